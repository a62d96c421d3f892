#pragma once

#include <common/forms/workform.h>

class QLabel;

namespace zorvu::company {

// "O programu": the program's title and version, the open company's database structure
// version and the maker's logo and links. Shown modally from the help menu.
class sy_about : public common::WorkForm
{
    Q_OBJECT

public:
    // `databaseVersion` is the open company's structure version (empty without a company).
    explicit sy_about(const QString &databaseVersion = QString(), QWidget *parent = nullptr);

    // Opens a link label's target (its tag); a failure shows its message.
    void openLink(QLabel *link);

private:
    void makeLink(const QString &name, const QString &text, const QString &target);
};

} // namespace zorvu::company
