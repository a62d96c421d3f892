#pragma once

#include <QHash>
#include <QMainWindow>

#include <functional>

class QLabel;
class QMdiArea;
class QToolBar;

namespace zorvu::core {

// The main window: a multiple-document area, the toolbar, the keyed status panels and the
// company-dependent state. Its first activation runs the company choice once.
class mainzorvu : public QMainWindow
{
    Q_OBJECT

public:
    explicit mainzorvu(QWidget *parent = nullptr);
    ~mainzorvu() override;

    // The program's main window, or null before it is made.
    static mainzorvu *instance();

    QMdiArea *mdiArea() const { return m_mdi; }
    bool companyChoiceDone() const { return m_companyChoiceDone; }

    // The company choice of the first activation and of "&Izbor firme...". Until a company
    // can be chosen it leaves the program idle without a company.
    void mnuFirma_Izbor_Click();
    void setCompanyChoiceEntry(std::function<void()> entry) { m_companyChoiceEntry = std::move(entry); }

    // Caption, status panels and company menus from the open company (none here yet).
    void RefreshCompanyState();
    void ShowMenuPanel();
    // Closes the helper and company databases and releases the services, then closes the
    // other windows from the last opened down.
    void Shut_down();

    void setStatusPanel(const QString &key, const QString &text);
    QString statusPanelText(const QString &key) const;
    void setToolbarVisible(bool visible);
    // Lays out the status panels for an inner width in twips.
    void resizeStatusPanels(int innerWidthTwips);
    int statusPanelWidthTwips(const QString &key) const;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void MDIForm_Activate();

    QMdiArea *m_mdi;
    QToolBar *m_toolbar;
    QHash<QString, QLabel *> m_panels;
    QHash<QString, int> m_panelWidths;
    bool m_companyChoiceDone = false;
    bool m_shutDown = false;
    std::function<void()> m_companyChoiceEntry;
};

} // namespace zorvu::core
