/*
 * Lets the user choose a company from the list kept in a folder, and maintain that list. The
 * constructor reads the file into m_company, turns its entries into the recordset m_rs and binds
 * the grid to it; tabs, letters, sorting and the filter row then work on that one recordset.
 * Choosing, creating or browsing for a company ends in finishWith, which stores the entry and
 * closes the dialog. Adding, editing and deleting change m_rs first and then write the list
 * through SaveConnections, which refuses if the file could not be read at the start.
 */
#include "sylibfrmcompanyrecent.h"

#include "sylibfrmcompanyopen.h"
#include "sylibfrmcompanyprint.h"
#include "sylibfrmcompanyrecentedit.h"

#include <common/forms/controlprops.h>
#include <common/forms/datagrid.h>
#include <common/forms/gridfilter.h>
#include <common/forms/popupmenu.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appinfo.h>
#include <core/forms/formplacement.h>
#include <core/engine/appservices.h>
#include <core/engine/recents.h>
#include <core/engine/recordsetfilter.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/twips.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace zorvu::company {

using namespace Qt::Literals::StringLiterals;
using core::app;
using core::CompanyEntry;
using core::twipsToPixels;

namespace {

const QString kNaz = u"TMP_RECENT_NAZ"_s;
// The two tabs divide the list by this flag: '1' belongs to the archive, while '0' or an empty
// text counts as production.
const QString kProduction = u"TMP_RECENT_ARHIVA <> '1'"_s;
const QString kArchive = u"TMP_RECENT_ARHIVA = '1'"_s;

const char16_t *const kLetters[] = {u"Sve", u"A",  u"B", u"C", u"Č",  u"Ć", u"D", u"DŽ",
                                    u"Đ",   u"E",  u"F", u"G", u"H",  u"I", u"J", u"K",
                                    u"L",   u"LJ", u"M", u"N", u"NJ", u"O", u"P", u"R",
                                    u"S",   u"Š",  u"T", u"U", u"V",  u"Z", u"Ž"};

// Held in a function so that it exists from the first call, even one made while other static
// objects are being set up.
CompanyCreateEntry &createEntry()
{
    static CompanyCreateEntry entry;
    return entry;
}

} // namespace

// Handing back the previous wizard lets a caller restore it later. Installing an empty one
// switches cmdNova_Click off.
CompanyCreateEntry setCompanyCreateEntry(CompanyCreateEntry entry)
{
    return std::exchange(createEntry(), std::move(entry));
}

const CompanyCreateEntry &companyCreateEntry()
{
    return createEntry();
}

SyLibFrmCompanyRecent::SyLibFrmCompanyRecent(const QString &strPath, QWidget *parent)
    : common::WorkForm({.name = u"SyLibFrmCompanyRecent"_s,
                        .caption = u"Izbor firme..."_s,
                        .placement = common::FormPlacement::CenterTop},
                       parent)
    , m_path(strPath)
{
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(u"tabone_lista"_s);
    m_tabs->addTab(u"&Produkcija"_s);
    m_tabs->addTab(u"&Arhiva"_s);

    m_grid = new common::DataGrid(this);
    m_grid->setObjectName(u"grdData"_s);
    m_grid->setTypeSearch([this](int keyCode) { findByKey(keyCode); });
    const auto choose = [this] { this->ok(); };
    // Qt reports the main Enter key and the keypad one as different keys, so both are bound.
    bindKeys(m_grid->view(), {{Qt::Key_Return, Qt::NoModifier, common::KeyPhase::Press, choose},
                              {Qt::Key_Enter, Qt::NoModifier, common::KeyPhase::Press, choose}});

    m_alphabet = new QWidget(this);
    auto *letters = new QVBoxLayout(m_alphabet);
    letters->setContentsMargins(0, 0, 0, 0);
    letters->setSpacing(0);
    // A button's index is its place in kLetters, in m_letters and in its object name, so index 0
    // is "Sve".
    for (int i = 0; i < int(std::size(kLetters)); ++i) {
        auto *b = new QPushButton(QString::fromUtf16(kLetters[i]), m_alphabet);
        b->setObjectName(u"cmdb_abceda_"_s + QString::number(i));
        // A letter click leaves the focus where it was, so typing in the grid goes on finding
        // names.
        b->setFocusPolicy(Qt::NoFocus);
        letters->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdb_abceda_Click(i); });
        m_letters << b;
    }

    const auto button = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Buttons in a dialog are auto-default unless told otherwise, and Enter would then press
        // the focused one.
        b->setAutoDefault(false);
        // The order of creation is the order from top to bottom in resizeEvent.
        m_buttons << b;
        return b;
    };
    QPushButton *ok = button(u"cmdb_ok"_s, u"&U redu"_s);
    QPushButton *cancel = button(u"cmdb_cancel"_s, u"&Odustani"_s);
    wireOkCancel(ok, cancel);
    button(u"cmdb_help"_s, u"&Pomoć"_s);
    connect(button(u"cmdb_nova"_s, u"&Nova..."_s), &QPushButton::clicked, this,
            &SyLibFrmCompanyRecent::cmdNova_Click);
    connect(button(u"cmdb_istrazi"_s, u"&Istraži..."_s), &QPushButton::clicked, this,
            &SyLibFrmCompanyRecent::cmdIstrazi_Click);
    m_filter = button(u"cmdb_filter"_s, u"&Filter"_s);
    connect(m_filter, &QPushButton::clicked, this, &SyLibFrmCompanyRecent::cmdFilter_Click);
    m_filter->setToolTip(u"Uključi/isključi filtriranje podataka"_s);
    // This property is the on/off state that cmdFilter_Click and findByKey read. Without a
    // starting value the first click would take the switch-off branch.
    m_filter->setProperty("tag", u"filter_off"_s);
    connect(button(u"cmdb_ispis"_s, u"&Ispiši"_s), &QPushButton::clicked, this,
            &SyLibFrmCompanyRecent::cmdIspisi_Click);

    // As tall as the screen less a margin; the kit places it at the top, centred.
    const int height =
        std::max(3000, core::pixelsToTwips(core::availableScreenGeometry().height()) - 420);
    resize(twipsToPixels(11000), twipsToPixels(height));

    // The order matters: loadList creates m_rs, which setUpGrid binds to and the lines below use.
    loadList();
    setUpGrid();
    setUpPopUpMenu();

    m_result.reset();
    // Counted before a tab filter is set, so entries of both tabs enable OK. Whether the visible
    // tab has a row to choose is checked in cmdURedu_Click.
    ok->setEnabled(m_rs->recordCount() > 0);
    setWindowTitle(u"Izbor firme ("_s + m_path + u"\\Recents.dat)"_s);

    // Connected only now because adding the first tab already emits currentChanged, at a time when
    // there was no recordset to filter.
    connect(m_tabs, &QTabBar::currentChanged, this, &SyLibFrmCompanyRecent::tabone_lista_Click);
    m_tabs->setCurrentIndex(0);
    // Index 0 is current already, so setCurrentIndex emits nothing and the first filter has to be
    // applied here. The starting m_lastTab of -1 lets it through.
    applyTabFilter(false);
}

SyLibFrmCompanyRecent::~SyLibFrmCompanyRecent()
{
    // Hidden while the grid is whole: a grid hidden during its own destruction would draw
    // its headings from columns already gone.
    hide();
}

void SyLibFrmCompanyRecent::loadList()
{
    // A list that cannot be read shows empty, is said so once the dialog shows, and is never
    // saved over (SaveConnections).
    m_listRead = m_company.ReadRecentFile(m_path);
    core::Result<std::unique_ptr<core::Recordset>> list =
        core::recentListRecordset(core::companyEntries(m_company));
    if (list) {
        m_rs = std::move(list.value());
        return;
    }
    // The failure is only logged here; the empty recordset that follows keeps m_rs non-null for
    // the grid and for every method that uses it.
    if (app().ErrorLog)
        app().ErrorLog->Log(-1, list.failure().detail, core::programTitle(), QString(),
                            u"crTMPRECENT"_s, objectName(), false);
    // The dialog refuses to offer a choice without its list.
    m_rs = std::make_unique<core::Recordset>();
}

void SyLibFrmCompanyRecent::setUpGrid()
{
    // The grid gets a plain pointer; the form keeps ownership of the recordset.
    m_grid->setRecordset(m_rs.get());
    QList<common::DataGridColumn> columns;
    const std::pair<const char16_t *, const char16_t *> captions[] = {
        {u"", u"TMP_RECENT_PIC"},
        {u"Firma", u"TMP_RECENT_NAZ"},
        {u"DataSource", u"TMP_RECENT_DATASOURCE"},
        {u"Putanja", u"TMP_RECENT_PATH"},
        {u"Provider", u"TMP_RECENT_PROVIDER"},
        {u"InitCatalog", u"TMP_RECENT_INITCATALOG"},
        {u"Username", u"TMP_RECENT_USERNAME"},
        {u"Password", u"TMP_RECENT_PASSWORD"},
        {u"Arhiva", u"TMP_RECENT_ARHIVA"},
        {u"Def.", u"TMP_RECENT_DEF"},
    };
    for (const auto &[caption, field] : captions) {
        common::DataGridColumn c;
        c.caption = QString::fromUtf16(caption);
        c.dataField = QString::fromUtf16(field);
        // Widths are in twips: the name gets 3600, the column without a caption 300 and the others
        // 1800.
        c.width = c.dataField == kNaz ? 3600 : c.caption.isEmpty() ? 300 : 1800;
        // The password stays off the screen.
        c.visible = c.dataField != u"TMP_RECENT_PASSWORD"_s;
        if (c.caption.isEmpty())
            c.headingPicture = QIcon();
        columns << c;
    }
    m_grid->setColumns(columns);
    m_grid->reBind();
    connect(m_grid, &common::DataGrid::headClick, this, &SyLibFrmCompanyRecent::grdData_HeadClick);
    connect(m_grid, &common::DataGrid::dblClick, this, &common::WorkForm::ok);
    // The position arrives in twips and the menu wants pixels, relative to the viewport of the
    // grid's view.
    connect(m_grid, &common::DataGrid::mouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
                if (b == Qt::RightButton)
                    m_popup->PopupMenu(m_grid->view()->viewport(),
                                       QPoint(twipsToPixels(x), twipsToPixels(y)));
            });
    connect(m_grid, &common::DataGrid::filterChange, this, [this](int, const QString &) {
        common::sy_util::ApplyGridFilter(*m_grid, *m_rs, common::GridFilterMode::Workstation);
    });
}

void SyLibFrmCompanyRecent::setUpPopUpMenu()
{
    m_popup = new common::syLibClsPopUpMenu(this);
    const std::pair<const char16_t *, const char16_t *> items[] = {
        {u"open_conn", u"&Otvori izabranu konekciju"},
        {nullptr, nullptr},
        {u"add_conn", u"&Dodaj novu konekciju"},
        {u"edit_conn", u"&Uredi izabranu konekcije"},
        {u"del_conn", u"&Obriši izabranu konekciju"},
        {nullptr, nullptr},
        {u"save_conn", u"&Pohrani popis konekcija"},
        {nullptr, nullptr},
        {u"filter_conn", u"&Uključi/isključi filter"},
        {nullptr, nullptr},
        {u"print_conn", u"&Ispiši popis konekcija"},
        {nullptr, nullptr},
        {u"new_conn", u"&Nova..."},
        {u"find_conn", u"&Istraži..."},
    };
    // An entry without a key becomes a separator. The other keys must match those compared in
    // PopUpMenu1_ItemClick, or the item does nothing.
    for (const auto &[key, caption] : items) {
        if (!key)
            m_popup->AddItem(QString(), QString(), common::syLibClsPopUpMenu::Separator);
        else
            m_popup->AddItem(QString::fromUtf16(key), QString::fromUtf16(caption));
    }
    connect(m_popup, &common::syLibClsPopUpMenu::ItemClick, this,
            &SyLibFrmCompanyRecent::PopUpMenu1_ItemClick);
}

// Sets the recordset's filter to the current tab alone, which also drops a letter chosen earlier.
// Without force, an unchanged tab is left as it is; "Sve" needs force because it clears the letter
// while the tab stays the same.
void SyLibFrmCompanyRecent::applyTabFilter(bool force)
{
    const int tab = m_tabs->currentIndex();
    if (!force && tab == m_lastTab)
        return;
    m_lastTab = tab;
    m_rs->setFilter(tab == 1 ? kArchive : kProduction);
    m_grid->refresh();
}

void SyLibFrmCompanyRecent::tabone_lista_Click()
{
    applyTabFilter(false);
}

void SyLibFrmCompanyRecent::cmdb_abceda_Click(int index)
{
    if (index < 0 || index >= m_letters.size())
        return;
    const QString caption = m_letters.at(index)->text().trimmed().toUpper();
    if (caption == u"SVE"_s) {
        applyTabFilter(true);
        return;
    }
    // The letter narrows the current tab and does not replace its condition: "B" on the archive
    // tab asks for flag '1' and a name matching B*. Recording the tab here keeps m_lastTab in step
    // with the filter set below.
    m_lastTab = m_tabs->currentIndex();
    // Names compare without regard to case; "D" also finds "DŽ", "L" "LJ" and "N" "NJ".
    m_rs->setFilter((m_lastTab == 1 ? kArchive : kProduction) + u" AND "_s + kNaz + u" LIKE "_s +
                    core::filterTextLiteral(caption + u'*'));
    m_grid->refresh();
}

void SyLibFrmCompanyRecent::cmdFilter_Click()
{
    if (m_filter->property("tag").toString() == u"filter_off"_s) {
        m_filter->setProperty("tag", u"filter_on"_s);
        m_grid->setFilterBar(true);
    } else {
        m_filter->setProperty("tag", u"filter_off"_s);
        m_grid->setFilterBar(false);
        common::sy_util::ClearGridFilter(*m_grid, *m_rs);
    }
    m_grid->refresh();
    m_grid->view()->setFocus();
}

// The first click on a heading sorts ascending with a down arrow, the next one descending with an
// up arrow, and a third ascending again. Another column starts ascending.
void SyLibFrmCompanyRecent::grdData_HeadClick(int colIndex)
{
    if (colIndex < 0 || colIndex >= m_grid->columnCount())
        return;
    const QString field = m_grid->column(colIndex).dataField;
    // A column may show a field that the recordset does not have; such a heading sorts nothing.
    if (m_rs->fieldIndex(field) < 0)
        return;
    // This is a working copy: each arrow is cleared, the clicked column gets its new one, and
    // setColumns hands the result back to the grid.
    QList<common::DataGridColumn> columns = m_grid->columns();
    for (common::DataGridColumn &c : columns)
        c.headingPicture = QIcon();
    common::DataGridColumn &c = columns[colIndex];
    if (m_rs->sort() == field + u" ASC"_s) {
        m_rs->setSort(field + u" DESC"_s);
        c.headingPicture = style()->standardIcon(QStyle::SP_ArrowUp);
    } else {
        m_rs->setSort(field + u" ASC"_s);
        c.headingPicture = style()->standardIcon(QStyle::SP_ArrowDown);
    }
    m_grid->setColumns(columns);
    m_grid->refresh();
}

// A new character searches from the first row; the same one again moves on to the next match and
// wraps at the end. With Alfa, Beta and Brod, pressing B three times gives Beta, Brod, Beta. Does
// nothing on an empty list or while the filter row is on.
void SyLibFrmCompanyRecent::findByKey(int keyCode)
{
    if (m_rs->recordCount() == 0 || m_filter->property("tag").toString() == u"filter_on"_s)
        return;
    const QChar c = QChar(keyCode).toUpper();
    const core::Recordset::Bookmark start = m_rs->bookmark();
    const QString criterion = kNaz + u" LIKE "_s + core::filterTextLiteral(QString(c) + u'%');
    if (c != m_lastChar) {
        m_lastChar = c;
        m_rs->moveFirst();
        m_rs->find(criterion);
    } else {
        m_rs->find(criterion, 1);
    }
    if (m_rs->isEOF()) {
        m_rs->moveFirst();
        m_rs->find(criterion);
        // No name starts with the character, so the row that was current before the search is
        // restored.
        if (m_rs->isEOF() && start > 0)
            m_rs->setBookmark(start);
    }
}

// Lays the form out in twips: grid on the left, letter strip beside it, buttons at the right. At a
// width of 11000 the grid takes 9000 from 60, the letters 380 from 9060 and the buttons 1400 from
// 9560, ending at 10960.
void SyLibFrmCompanyRecent::resizeEvent(QResizeEvent *event)
{
    common::WorkForm::resizeEvent(event);
    const int w = core::pixelsToTwips(width());
    const int h = core::pixelsToTwips(height());
    const int gridWidth = std::max(1000, w - 2000);
    const int tabHeight = 360;
    m_tabs->setGeometry(twipsToPixels(60), twipsToPixels(60), twipsToPixels(gridWidth),
                        twipsToPixels(tabHeight));
    const int gridTop = 60 + tabHeight;
    const int gridHeight = std::max(1000, h - 740);
    // The lower limit of 1000 could push the grid past the bottom of a very low window, so the
    // room left also caps it: at a height of 1400 it gets 1400 - 420 - 60 = 920.
    m_grid->setGeometry(twipsToPixels(60), twipsToPixels(gridTop), twipsToPixels(gridWidth),
                        twipsToPixels(std::min(gridHeight, h - gridTop - 60)));
    const int alphaLeft = 60 + gridWidth;
    m_alphabet->setGeometry(twipsToPixels(alphaLeft), m_grid->y(), twipsToPixels(380),
                            m_grid->height());
    int top = gridTop;
    for (QPushButton *b : std::as_const(m_buttons)) {
        b->setGeometry(twipsToPixels(alphaLeft + 380 + 120), twipsToPixels(top),
                       twipsToPixels(1400), twipsToPixels(360));
        top += 420;
    }
}

void SyLibFrmCompanyRecent::onActivate()
{
    m_grid->view()->setFocus();
    if (m_listRead || m_unreadListShown)
        return;
    // Set before the message is queued, because closing the message activates the dialog again and
    // would otherwise queue another.
    m_unreadListShown = true;
    // Said over the dialog once it stands, so the user sees which list is meant.
    QMetaObject::invokeMethod(
        this,
        [this] {
            common::reportFailure(
                core::withCause(u"Popis firmi nije pročitan: prikazan je prazan i neće se "
                                u"spremiti."_s,
                                m_listRead.failure()),
                u"ReadRecentFile"_s, objectName());
        },
        Qt::QueuedConnection);
}

// A filter without matches or a failed search can leave the recordset off any row. Methods that
// read, edit or delete the current record ask here first.
bool SyLibFrmCompanyRecent::hasCurrentRow() const
{
    return m_rs->recordCount() > 0 && !m_rs->isEOF() && !m_rs->isBOF();
}

void SyLibFrmCompanyRecent::finishWith(const CompanyEntry &entry)
{
    m_result = entry;
    accept();
}

// Without a current row nothing happens and the dialog stays open.
void SyLibFrmCompanyRecent::cmdURedu_Click()
{
    if (hasCurrentRow())
        finishWith(core::recentEntryAt(*m_rs));
}

void SyLibFrmCompanyRecent::cmdOdustani_Click()
{
    m_result.reset();
    reject();
}

void SyLibFrmCompanyRecent::cmdNova_Click()
{
    // With no wizard installed the command does nothing.
    if (!companyCreateEntry())
        return;
    const QString name = companyCreateEntry()(m_path, m_company);
    if (name.isEmpty())
        return;
    // The new company is looked up in the list file because m_rs was filled when the dialog
    // opened. A found entry closes the dialog with it; a failed read or a missing name leaves it
    // open.
    const auto entry = core::lastRecentEntryNamed(m_path, name);
    // The company is made and listed; a list that cannot be read back is said, not passed over.
    if (!entry)
        report(core::companyNotOpened(name, entry.failure()), u"cmdNova_Click"_s);
    else if (entry.value())
        finishWith(*entry.value());
}

void SyLibFrmCompanyRecent::cmdIstrazi_Click()
{
    // Cancelling the folder dialog returns here with the choice still open.
    if (const auto entry = dwCompanyOpen(m_path, this))
        finishWith(*entry);
}

void SyLibFrmCompanyRecent::cmdIspisi_Click()
{
    // The print receives only a parent, so the tab, filter and sort of the grid do not affect what
    // it lists.
    syLibFrmCompanyPrint print(this);
    print.exec();
}

void SyLibFrmCompanyRecent::AddConnection()
{
    if (dwCompanyRecentAdd(*m_rs, this))
        report(SaveConnections(), u"AddConnection"_s);
    // The first entry added to an empty list makes OK usable.
    okButton()->setEnabled(m_rs->recordCount() > 0);
}

void SyLibFrmCompanyRecent::EditConnection()
{
    if (!hasCurrentRow())
        return;
    if (dwCompanyRecentEdit(*m_rs, this))
        report(SaveConnections(), u"EditConnection"_s);
}

void SyLibFrmCompanyRecent::DeleteConnection()
{
    if (!hasCurrentRow())
        return;
    // The row is shown in red while the question stands, and its former colour returns whatever
    // the answer. Only answer 6 deletes.
    const QColor previous = m_grid->highlightRowColor();
    m_grid->setHighlightRowColor(QColor(255, 0, 0));
    const int answer = app().MessageService->MsgBox(
        u"Ova operacija briše konekciju na bazu podataka.\r\nBaza podataka se ne briše.\r\nJeste li sigurni da želite obrisati konekcije na bazu podataka?"_s,
        68, core::programTitle());
    if (answer == 6)
        m_rs->deleteRecord();
    m_grid->setHighlightRowColor(previous);
    m_grid->view()->setFocus();
    if (answer == 6) {
        // Lets waiting events run, repaints among them, before the list is written.
        QCoreApplication::processEvents();
        report(SaveConnections(), u"DeleteConnection"_s);
    }
}

// The caller must report the returned status; nothing is shown from here.
core::Status SyLibFrmCompanyRecent::SaveConnections()
{
    // A list that could not be read shows empty; writing it would wipe every entry of the file.
    if (!m_listRead)
        return core::unreadRecentList(m_path);
    common::BusyPointer busy;
    return core::saveRecentList(m_company, *m_rs, m_path);
}

// Sorting does not save by itself, so "save_conn" is how a new order alone reaches the file. An
// unknown key is ignored.
void SyLibFrmCompanyRecent::PopUpMenu1_ItemClick(const QString &sItemKey)
{
    if (sItemKey == u"open_conn"_s)
        ok();
    else if (sItemKey == u"add_conn"_s)
        AddConnection();
    else if (sItemKey == u"edit_conn"_s)
        EditConnection();
    else if (sItemKey == u"del_conn"_s)
        DeleteConnection();
    else if (sItemKey == u"save_conn"_s)
        report(SaveConnections(), u"SaveConnections"_s);
    else if (sItemKey == u"filter_conn"_s)
        cmdFilter_Click();
    else if (sItemKey == u"print_conn"_s)
        cmdIspisi_Click();
    else if (sItemKey == u"new_conn"_s)
        cmdNova_Click();
    else if (sItemKey == u"find_conn"_s)
        cmdIstrazi_Click();
}

std::optional<CompanyEntry> dwCompanyRecent(const QString &strPath, QWidget *parent)
{
    std::optional<CompanyEntry> result;
    common::runFormEntry(u"SyLibFrmCompanyRecent"_s, u"dwCompanyRecent"_s, [&] {
        SyLibFrmCompanyRecent dialog(strPath, parent);
        dialog.exec();
        // Copied while the dialog still exists, since result() refers to a member of it. The
        // form's own result() hides the integer one of QDialog. If the dialog fails before this
        // point, the outer value stays empty.
        result = dialog.result();
    });
    // The dialog is gone; what it left queued runs before the company opens.
    QCoreApplication::processEvents();
    return result;
}

} // namespace zorvu::company
