#pragma once

#include <admin/forms/adminentries.h>
#include <joppd/forms/joppdentries.h>
#include <ledger/forms/ledgerentries.h>
#include <masterdata/forms/masterdataentries.h>
#include <partners/forms/partnerentries.h>
#include <pickers/forms/pickerentries.h>
#include <report/forms/reportentries.h>
#include <trade/forms/tradeentries.h>
#include <travel/forms/travelentries.h>

#include <schema/engine/tableregistry.h>

#include <common/engine/dataexport.h>
#include <common/forms/commonentries.h>
#include <common/forms/datagrid.h>
#include <common/forms/registerform.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>

#include <support/enginefixture.h>
#include <support/testsupport.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>

namespace zorvu::test {

inline QWidget *registerGrid(QWidget *form);

// A company of working year 2025 on either engine, open as the process's company database
// with every table the registers' editors write, a row of each master list they look codes up
// in, and every entry installed as the program installs them. The logged-in user "ana" is an
// administrator; db() is another workstation on the same company.
class RegistryTest : public EngineTest
{
protected:
    static constexpr int Year = 2025;

    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &app = services().services();
        app.CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
        ASSERT_TRUE(openSecondConnection(*app.CompanyDatabase));
        core::SyLibClsCompany &company = *app.CurrentCompany;
        company.CompanyGod = QString::number(Year);
        company.CompanyNaz = QStringLiteral("Firma d.o.o.");
        company.CompanyMje = QStringLiteral("Zagreb");
        company.CompanyOib = QStringLiteral("69435151530");
        company.CompanyPath = services().programFolder() + QStringLiteral("/FIRMA");
        company.CompanyGodROd = company.CompanyROd = QStringLiteral("01.01.2025");
        company.CompanyGodRDo = company.CompanyRDo = QStringLiteral("31.12.2025");
        app.user.SessionUserLogin = QStringLiteral("ana");
        app.user.SessionUserType = 0;
        app.settings.DcfgVal = QStringLiteral("EUR");
        app.settings.DcfgPnRelacija = 1;
        // The entries make sure of the tables they need, as a company that checks them does.
        app.settings.ScfgChecktableexist = 1;
        schema::TableRunSettings settings;
        settings.CompanyGod = Year;
        for (const char *code :
             {"TABLE001", "TABLE002", "TABLE003", "TABLE005", "TABLE012", "TABLE101", "TABLE103",
              "TABLE104", "TABLE202", "TABLE204", "TABLE102", "TABLE107", "TABLE108", "TABLE109",
              "TABLE110", "TABLE114", "TABLE118", "TABLE126", "TABLE169", "TABLE128", "TABLE131",
              "TABLE132", "TABLE137", "TABLE138", "TABLE167", "TABLE165", "TABLE166", "TABLE168",
              "TABLE188", "TABLE189", "TABLE214", "TABLE219", "TABLE220", "TABLE221", "TABLE224",
              "TABLE257", "TABLE300", "TABLE301", "TABLE305", "TABLE306", "TABLE309", "TABLE321",
              "TABLE329", "TABLE351", "TABLE352", "TABLE353", "TABLE354", "TABLE781", "TABLE851",
              "TABLE852", "TABLE853", "TABLE854", "TABLE855", "TABLE857", "TABLE858"})
            ASSERT_TRUE(schema::TableByCode(db(), QString::fromLatin1(code), QString(), settings))
                << code;
        run(QStringLiteral("INSERT INTO SUSR (SUSR_LOG, SUSR_NAZ, SUSR_TYP) VALUES ('ana', "
                           "'Ana', 0)"));
        run(QStringLiteral("INSERT INTO DZAP (DZAP_MB, DZAP_IME, DZAP_PRE) "
                           "VALUES (7, 'Ivan', 'Horvat')"));
        run(QStringLiteral("INSERT INTO DREL (DREL_SIF, DREL_OD, DREL_DO, DREL_UDA) "
                           "VALUES ('ZG-ST', 'Zagreb', 'Split', 240)"));
        run(QStringLiteral("INSERT INTO DVPS (DVPS_SIF, DVPS_NAZ) VALUES ('ZG-1', 'Škoda')"));
        run(QStringLiteral("INSERT INTO FKON (FKON_SIF, FKON_NAZ, FKON_TIP, FKON_ANA) "
                           "VALUES ('1200', 'Kupci u zemlji', 1, 1)"));
        run(QStringLiteral("INSERT INTO FKON (FKON_SIF, FKON_NAZ, FKON_TIP, FKON_ANA) "
                           "VALUES ('1020', 'Blagajna', 1, 0)"));
        run(QStringLiteral("INSERT INTO DFBL (DFBL_SIF, DFBL_NAZ, DFBL_KON) "
                           "VALUES ('BL1', 'Glavna blagajna', '1020')"));
        run(QStringLiteral("INSERT INTO DVUI (DVUI_SIF, DVUI_NAZ, DVUI_KON) "
                           "VALUES ('U01', 'Naplata', '1200')"));
        installEntries();
        // The administrator's password is asked by a dialog of its own before the forms it
        // guards; the tests open the guarded forms themselves.
        common::sy_util::SetAdministratorLock({});
    }

    void TearDown() override
    {
        if (core::AppServices::exists() && core::app().CompanyDatabase)
            core::app().CompanyDatabase->Connection_Close();
        EngineTest::TearDown();
    }

    static void installEntries()
    {
        common::installCommonEntries();
        pickers::installPickerEntries();
        report::installReportEntries();
        masterdata::installMasterDataEntries();
        travel::installTravelEntries();
        joppd::installJoppdEntries();
        admin::installAdminEntries();
        ledger::installLedgerEntries();
        partners::installPartnerEntries();
        trade::installTradeEntries();
    }

    // A statement on the other workstation's connection, which must succeed.
    void run(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(db().Connection());
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // The rows of a statement, each as its values joined by "|".
    QStringList rows(const QString &sql)
    {
        QStringList result;
        QSqlQuery q(db().Connection());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            result << row.join(u'|');
        }
        return result;
    }

    QStringList prompts() { return services().messages().prompts(); }

    // Every editor the entry registry reaches, by the entry that reaches it: each entry form
    // ("<module>_e_<name>.Form_Init", the house's name for a form that enters data) opened
    // without arguments and, where it is a register, its add key pressed; and each editor
    // registered as an entry of its own ("<form>.Stavka_Add", "<form>.Isprava_Edit", ...).
    // A new register or editor entry joins this list by itself, so the tables over the
    // editors cannot forget it.
    std::map<QString, QString> registryEditors()
    {
        std::map<QString, QString> editors;
        for (const QString &entry : core::EntryRegistry::instance().names()) {
            const QString form = entry.section(u'.', 0, 0);
            const QString procedure = entry.section(u'.', 1);
            if (procedure.startsWith(QStringLiteral("Stavka_")) ||
                procedure.startsWith(QStringLiteral("Isprava_"))) {
                editors.try_emplace(form, entry);
                continue;
            }
            if (procedure != QStringLiteral("Form_Init") || !form.contains(QStringLiteral("_e_")))
                continue;
            QString editor;
            ModalDriver registerForm([&](QWidget *w) {
                if (!qobject_cast<common::RegisterForm *>(w)) {
                    static_cast<QDialog *>(w)->reject();
                    return;
                }
                QApplication::setActiveWindow(w);
                // The first window other than the register that comes up is its editor.
                QTimer watch;
                watch.setInterval(10);
                watch.callOnTimeout([&] {
                    QWidget *opened = QApplication::activeModalWidget();
                    if (!opened || opened == w || !opened->isVisible())
                        return;
                    watch.stop();
                    editor = opened->objectName();
                    if (auto *dialog = qobject_cast<QDialog *>(opened))
                        dialog->reject();
                    else
                        opened->close();
                });
                watch.start();
                QTest::keyClick(registerGrid(w), Qt::Key_F9);
                watch.stop();
                if (w->isVisible())
                    static_cast<QDialog *>(w)->reject();
            });
            EXPECT_TRUE(core::EntryRegistry::instance().call({entry, {}})) << entry.toStdString();
            registerForm.stop();
            if (!editor.isEmpty())
                editors.try_emplace(editor, entry);
        }
        return editors;
    }

    // Every editor the registry reaches has exactly one of a case (the `editor` of a row of
    // `cases`) and a declared reason (`exceptions`), and every reason is of an editor still
    // reached.
    template <typename Cases>
    void expectEveryEditorCovered(const Cases &cases, const std::map<QString, QString> &exceptions)
    {
        QSet<QString> covered;
        for (const auto &c : cases)
            covered << c.editor;
        const std::map<QString, QString> editors = registryEditors();
        EXPECT_GE(editors.size(), std::size_t(covered.size()));
        for (const auto &[editor, entry] : editors)
            EXPECT_TRUE(covered.contains(editor) != exceptions.contains(editor))
                << editor.toStdString() << " (reached by " << entry.toStdString()
                << ") needs exactly one of a case and a declared reason";
        for (const auto &[editor, reason] : exceptions)
            EXPECT_TRUE(editors.contains(editor))
                << editor.toStdString() << " is no longer reached";
    }
};

// Puts `text` into the input `name` of `form` as typed (a line or a multi-line input, or a
// drop-down list).
inline void typeInto(QWidget *form, const QString &name, const QString &text)
{
    QWidget *w = form->findChild<QWidget *>(name);
    ASSERT_NE(w, nullptr) << name.toStdString();
    if (auto *line = qobject_cast<QLineEdit *>(w)) {
        line->setFocus();
        line->selectAll();
        line->insert(text);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
        plain->setPlainText(text);
    } else if (auto *rich = qobject_cast<QTextEdit *>(w)) {
        rich->setPlainText(text);
    } else if (auto *box = qobject_cast<QComboBox *>(w)) {
        // An editable list takes the text, another one chooses the item that shows it.
        box->setFocus();
        if (box->isEditable()) {
            box->setEditText(text);
        } else {
            ASSERT_GE(box->findText(text), 0) << name.toStdString() << ": " << text.toStdString();
            box->setCurrentIndex(box->findText(text));
        }
    } else {
        FAIL() << name.toStdString() << " takes no text";
    }
}

// Chooses the item `index` of the drop-down list `name` of `form`.
inline void chooseIn(QWidget *form, const QString &name, int index)
{
    auto *box = form->findChild<QComboBox *>(name);
    ASSERT_NE(box, nullptr) << name.toStdString();
    ASSERT_LT(index, box->count()) << name.toStdString();
    box->setCurrentIndex(index);
}

// The grid of a register's list, where its keys are typed.
inline QWidget *registerGrid(QWidget *form)
{
    auto *registerForm = qobject_cast<common::RegisterForm *>(form);
    return registerForm ? static_cast<QWidget *>(registerForm->grid()->view()) : form;
}

} // namespace zorvu::test
