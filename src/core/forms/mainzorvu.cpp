#include "mainzorvu.h"

#include "formplacement.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/statuspanels.h>
#include <core/engine/twips.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {
mainzorvu *s_instance = nullptr;
}

mainzorvu::mainzorvu(QWidget *parent)
    : QMainWindow(parent)
{
    s_instance = this;
    setObjectName(u"mainzorvu"_s);

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(u"mdiArea"_s);
    setCentralWidget(m_mdi);

    m_toolbar = addToolBar(QString());
    m_toolbar->setObjectName(u"tbar_mdi"_s);
    m_toolbar->setMovable(false);

    QStatusBar *bar = statusBar();
    bar->setObjectName(u"sbar_mdi"_s);
    QFont font(u"Tahoma"_s);
    font.setPointSize(10);
    bar->setFont(font);
    bar->setSizeGripEnabled(false);
    for (const auto &spec : statusPanelSpecs()) {
        const QString key = QString::fromUtf16(spec.key);
        auto *label = new QLabel(bar);
        label->setObjectName(key);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        if (spec.centred)
            label->setAlignment(Qt::AlignCenter);
        label->setVisible(spec.visible);
        bar->addWidget(label);
        m_panels.insert(key, label);
    }
    const QDateTime now = QDateTime::currentDateTime();
    m_panels.value(u"td"_s)->setText(now.toString(u"dd.MM.yyyy"_s));
    m_panels.value(u"tv"_s)->setText(now.toString(u"HH:mm"_s));
    auto *clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, [this] {
        const QDateTime t = QDateTime::currentDateTime();
        m_panels.value(u"td"_s)->setText(t.toString(u"dd.MM.yyyy"_s));
        m_panels.value(u"tv"_s)->setText(t.toString(u"HH:mm"_s));
    });
    clock->start(15000);

    setWindowTitle(titleWithVersion());
    setWindowState(Qt::WindowMaximized);
    sy_util::CenterForm(this);
    RefreshCompanyState();
    m_companyChoiceDone = false;
}

mainzorvu::~mainzorvu()
{
    if (s_instance == this)
        s_instance = nullptr;
}

mainzorvu *mainzorvu::instance()
{
    return s_instance;
}

void mainzorvu::mnuFirma_Izbor_Click()
{
    m_companyChoiceDone = true;
    if (m_companyChoiceEntry)
        m_companyChoiceEntry();
}

void mainzorvu::RefreshCompanyState()
{
    setWindowTitle(titleWithVersion() + u" []"_s);
    setStatusPanel(u"nf"_s, QString());
    setStatusPanel(u"tg"_s, u"][-"_s);
    setStatusPanel(u"rk"_s, u"-"_s);
}

void mainzorvu::ShowMenuPanel()
{
}

void mainzorvu::Shut_down()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    if (AppServices::exists())
        app().shutDownServices();
    // The other windows close from the last opened down; the main window itself stays.
    const auto subWindows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subWindows.crbegin(); it != subWindows.crend(); ++it)
        (*it)->close();
    const auto windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (*it != this && (*it)->isVisible())
            (*it)->close();
    }
}

void mainzorvu::setStatusPanel(const QString &key, const QString &text)
{
    QLabel *label = m_panels.value(key);
    const QString shown = zorvu::core::statusPanelText(key, text);
    if (label && !shown.isNull())
        label->setText(shown);
}

QString mainzorvu::statusPanelText(const QString &key) const
{
    const QLabel *label = m_panels.value(key);
    return label ? label->text() : QString();
}

void mainzorvu::setToolbarVisible(bool visible)
{
    m_toolbar->setVisible(visible);
}

void mainzorvu::resizeStatusPanels(int innerWidthTwips)
{
    for (const auto &panel : statusPanelWidths(innerWidthTwips)) {
        m_panelWidths.insert(panel.key, int(panel.width));
        if (QLabel *label = m_panels.value(panel.key))
            label->setFixedWidth(qMax(0, twipsToPixels(panel.width) - 4));
    }
}

int mainzorvu::statusPanelWidthTwips(const QString &key) const
{
    return m_panelWidths.value(key, 0);
}

void mainzorvu::MDIForm_Activate()
{
    setFocus();
    if (!m_companyChoiceDone)
        mnuFirma_Izbor_Click();
    ShowMenuPanel();
}

bool mainzorvu::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate)
        MDIForm_Activate();
    return handled;
}

void mainzorvu::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    resizeStatusPanels(pixelsToTwips(width()));
}

void mainzorvu::closeEvent(QCloseEvent *event)
{
    if (m_shutDown) {
        event->accept();
        return;
    }
    const int answer = AppServices::exists() && app().MessageService
        ? app().MessageService->MsgBox(u"Jeste li sigurni da želite prekinuti rad programa?"_s, 68, programTitle())
        : int(ResultYes);
    if (answer != ResultYes) {
        event->ignore();
        return;
    }
    Shut_down();
    event->accept();
    QCoreApplication::exit(0);
}

} // namespace zorvu::core
