#pragma once

#include <admin/engine/userlistprint.h>

#include <report/forms/printwindow.h>

#include <vector>

namespace zorvu::admin {

// "Korisnici - ispis": every user of the company in login order with type, rights flags and
// inactive mark, built when the window first shows, saved as "IZV100061". No password is
// printed.
class mp_i_kor : public report::PrintWindow
{
    Q_OBJECT

public:
    explicit mp_i_kor(std::vector<UserListLine> lines, QWidget *parent = nullptr);

    // The general read right, SUSR made sure of and read, then the window modally.
    static void Form_Init(QWidget *parent = nullptr);

    void BuildReport();

protected:
    void onActivate() override;
    void rebuildDocument() override { BuildReport(); }

private:
    std::vector<UserListLine> m_lines;
    bool m_built = false;
};

} // namespace zorvu::admin
