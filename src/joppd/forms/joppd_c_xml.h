#pragma once

#include <common/forms/workform.h>

class QListWidget;

namespace zorvu::joppd {

// The XML file of one JOPPD form: the submitter and compiler inputs, the creation with its
// progress list, then validation against the shipped schema, viewing and copying. One file a
// opening: afterwards only validation, view, copy and closing are left.
class joppd_c_xml : public common::WorkForm
{
    Q_OBJECT

public:
    explicit joppd_c_xml(const QString &ident, QWidget *parent = nullptr);

    // The read right and the year's form tables, then the window modally.
    static void Form_Init(const QString &pvarIdent, QWidget *parent = nullptr);

    // The folder and the name of the file, derived afresh from the company each time.
    QString fileFolder() const;
    QString fileName() const;

protected:
    void onCancel() override;

private:
    void loadHeaderInputs();
    void start();
    void Xml_Kreiraj();
    void addLine(const QString &text);
    void setFileCommands(bool enabled);
    QString input(const char *name) const;
    QString schemaPath() const;

    QString m_ident;
    QListWidget *m_progress = nullptr;
    bool m_running = false;
};

} // namespace zorvu::joppd
