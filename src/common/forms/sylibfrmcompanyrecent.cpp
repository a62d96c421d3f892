/*
 * Lets the user choose a company from the list in Recents.dat, edit that list, or open a company
 * by its folder. The list is read into m_company and copied to the in-memory recordset m_rs, which
 * the grid shows and the tabs, letters and headings filter or sort. The entry editor changes that
 * recordset only; SaveConnections then collects the rows and writes the file. The folder dialog
 * instead reads and writes the file itself. A choice travels back as an optional entry, which
 * stays empty when the user cancels.
 */
#include "sylibfrmcompanyrecent.h"

#include "controlprops.h"
#include "datagrid.h"
#include "gridfilter.h"
#include "popupmenu.h"
#include "reportfailure.h"
#include "sy_cont.h"
#include "sylibfrmcompanyprint.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;
using core::app;
using core::CompanyEntry;
using core::twipsToPixels;

namespace {

// Ties a field's name and width to the CompanyEntry member that holds it. crTMPRECENT, entryAt and
// writeEntry all loop over one table of these, so a new field needs a single row there to be
// created, read and written.
struct ListField
{
    const char16_t *name;
    int width;
    QString CompanyEntry::*member;
};

// The list recordset's fields with the characters each keeps.
const ListField kFields[] = {
    {u"TMP_RECENT_NAZ", 80, &CompanyEntry::naz},
    {u"TMP_RECENT_PATH", 125, &CompanyEntry::path},
    {u"TMP_RECENT_PROVIDER", 20, &CompanyEntry::provider},
    {u"TMP_RECENT_DATASOURCE", 125, &CompanyEntry::dataSource},
    {u"TMP_RECENT_INITCATALOG", 80, &CompanyEntry::initCatalog},
    {u"TMP_RECENT_USERNAME", 40, &CompanyEntry::userName},
    {u"TMP_RECENT_PASSWORD", 40, &CompanyEntry::password},
    {u"TMP_RECENT_ARHIVA", 1, &CompanyEntry::arhiva},
    {u"TMP_RECENT_DEF", 1, &CompanyEntry::def},
};

const QString kNaz = u"TMP_RECENT_NAZ"_s;
// Whatever is not marked '1' counts as production, so an entry with "0" or an empty mark still
// appears on a tab.
const QString kProduction = u"TMP_RECENT_ARHIVA <> '1'"_s;
const QString kArchive = u"TMP_RECENT_ARHIVA = '1'"_s;

// The position becomes the button's index, but cmdb_abceda_Click works from the caption, so the
// order here matters only for display. The first caption lifts the letter filter.
const char16_t *const kLetters[] = {u"Sve", u"A", u"B", u"C", u"Č", u"Ć", u"D", u"DŽ",
                                    u"Đ",   u"E", u"F", u"G", u"H", u"I", u"J", u"K",
                                    u"L",   u"LJ", u"M", u"N", u"NJ", u"O", u"P", u"R",
                                    u"S",   u"Š", u"T", u"U", u"V", u"Z", u"Ž"};

// Reads the row under the cursor, so callers first make sure there is one.
CompanyEntry entryAt(const core::Recordset &rs)
{
    CompanyEntry e;
    for (const ListField &f : kFields)
        e.*f.member = rs.text(QString::fromUtf16(f.name));
    return e;
}

// Each value is cut to its field, so only a set without a row to fill refuses one.
bool writeEntry(core::Recordset &rs, const CompanyEntry &e)
{
    // A refused value stops the loop with earlier values already set on the row, so a caller that
    // gets false must call cancelUpdate. A name of 90 characters is stored as its first 80.
    for (const ListField &f : kFields)
        if (!rs.setValue(QString::fromUtf16(f.name), (e.*f.member).left(f.width)))
            return false;
    return true;
}

const QString kListNotSaved = u"Popis firmi nije spremljen!"_s;

// Writes the company list held by `company` to Recents.dat in `folder`.
core::Status writeList(core::SyLibClsCompany &company, const QString &folder)
{
    // Turns the plain yes or no of the write into a Status that callers can pass to
    // reportIfFailed, with the folder in the details.
    if (company.WriteRecentFile(folder))
        return core::Status::success();
    return core::Failure{kListNotSaved, u"Recents.dat nije zapisan u "_s + folder};
}

// Doubles inner quotes so that a value cannot end its literal early: D'Or becomes 'D''Or'.
QString quotedLiteral(const QString &text)
{
    QString out = text;
    out.replace(u'\'', u"''"_s);
    return u'\'' + out + u'\'';
}

// The one handler shared by the setter and the getter below. As a local static it is created on
// first use, so it can be set even while other static objects are being initialized.
CompanyCreateEntry &createEntry()
{
    static CompanyCreateEntry entry;
    return entry;
}

QString dottedLabel(const QString &caption)
{
    return caption + u" . . . . . . . . . . . . . . . . . . . . "_s;
}

} // namespace

// Returns the handler that was set before, so a caller can put it back later.
CompanyCreateEntry setCompanyCreateEntry(CompanyCreateEntry entry)
{
    return std::exchange(createEntry(), std::move(entry));
}

// The handler may be empty, and calling an empty one throws, so test it first as cmdNova_Click
// does.
const CompanyCreateEntry &companyCreateEntry()
{
    return createEntry();
}

// ---- choice dialog

SyLibFrmCompanyRecent::SyLibFrmCompanyRecent(const QString &strPath, QWidget *parent)
    : QDialog(parent)
    , m_path(strPath)
{
    setObjectName(u"SyLibFrmCompanyRecent"_s);
    setWindowTitle(u"Izbor firme..."_s);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(u"tabone_lista"_s);
    m_tabs->addTab(u"&Produkcija"_s);
    m_tabs->addTab(u"&Arhiva"_s);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"grdData"_s);
    // The grid's view gets the keys first; eventFilter takes Enter and the search letters from it.
    m_grid->view()->installEventFilter(this);

    m_alphabet = new QWidget(this);
    auto *letters = new QVBoxLayout(m_alphabet);
    letters->setContentsMargins(0, 0, 0, 0);
    letters->setSpacing(0);
    for (int i = 0; i < int(std::size(kLetters)); ++i) {
        auto *b = new QPushButton(QString::fromUtf16(kLetters[i]), m_alphabet);
        b->setObjectName(u"cmdb_abceda_"_s + QString::number(i));
        // A click on a letter leaves the keyboard focus in the grid, so searching by key goes on
        // working.
        b->setFocusPolicy(Qt::NoFocus);
        letters->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdb_abceda_Click(i); });
        m_letters << b;
    }

    // Creates, names and connects a button and appends it to m_buttons. resizeEvent stacks the
    // buttons in that order, so the order of these calls is the order on screen.
    const auto button = [this](const QString &name, const QString &caption, auto slot) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        m_buttons << b;
        return b;
    };
    m_ok = button(u"cmdb_ok"_s, u"&U redu"_s, &SyLibFrmCompanyRecent::cmdURedu_Click);
    button(u"cmdb_cancel"_s, u"&Odustani"_s, &SyLibFrmCompanyRecent::cmdOdustani_Click);
    button(u"cmdb_help"_s, u"&Pomoć"_s, [] {});
    button(u"cmdb_nova"_s, u"&Nova..."_s, &SyLibFrmCompanyRecent::cmdNova_Click);
    button(u"cmdb_istrazi"_s, u"&Istraži..."_s, &SyLibFrmCompanyRecent::cmdIstrazi_Click);
    m_filter = button(u"cmdb_filter"_s, u"&Filter"_s, &SyLibFrmCompanyRecent::cmdFilter_Click);
    m_filter->setToolTip(u"Uključi/isključi filtriranje podataka"_s);
    // This tag is the state of the filter bar; cmdFilter_Click flips it and findByKey reads it.
    m_filter->setProperty("tag", u"filter_off"_s);
    button(u"cmdb_ispis"_s, u"&Ispiši"_s, &SyLibFrmCompanyRecent::cmdIspisi_Click);
    // Buttons in a dialog are auto-default, so Enter could click one of them. Here Enter is left
    // to the grid's event filter.
    for (QPushButton *b : std::as_const(m_buttons))
        b->setAutoDefault(false);

    // Opening: size and place, list, grid, menu, result, caption, tab.
    int height = 6000;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        height = std::max(3000, core::pixelsToTwips(screen->availableGeometry().height()) - 420);
    resize(twipsToPixels(11000), twipsToPixels(height));
    sy_cont::ApplyFormStyle(this);
    core::sy_util::CenterFormTop(this);

    // loadList creates the recordset, so it must run before the grid is given the pointer. The
    // dialog keeps ownership and does not replace the set afterwards.
    loadList();
    m_grid->setRecordset(m_rs.get());
    QList<DataGridColumn> columns;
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
        DataGridColumn c;
        c.caption = QString::fromUtf16(caption);
        c.dataField = QString::fromUtf16(field);
        // In twips: 3600 for the name, 300 for the column without a caption, 1800 for the others.
        c.width = c.dataField == kNaz ? 3600 : c.caption.isEmpty() ? 300 : 1800;
        // The password stays off the screen.
        c.visible = c.dataField != u"TMP_RECENT_PASSWORD"_s;
        if (c.caption.isEmpty())
            c.headingPicture = QIcon();
        columns << c;
    }
    m_grid->setColumns(columns);
    m_grid->reBind();
    connect(m_grid, &DataGrid::headClick, this, &SyLibFrmCompanyRecent::grdData_HeadClick);
    connect(m_grid, &DataGrid::dblClick, this, &SyLibFrmCompanyRecent::cmdURedu_Click);
    connect(m_grid, &DataGrid::mouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
                if (b == Qt::RightButton)
                    m_popup->PopupMenu(m_grid->view()->viewport(), QPoint(twipsToPixels(x), twipsToPixels(y)));
            });
    connect(m_grid, &DataGrid::filterChange, this, [this](int, const QString &) {
        sy_util::ApplyGridFilter(*m_grid, *m_rs, GridFilterMode::Workstation);
    });

    m_popup = new syLibClsPopUpMenu(this);
    const std::pair<const char16_t *, const char16_t *> items[] = {
        {u"open_conn", u"&Otvori izabranu konekciju"}, {nullptr, nullptr},
        {u"add_conn", u"&Dodaj novu konekciju"},       {u"edit_conn", u"&Uredi izabranu konekcije"},
        {u"del_conn", u"&Obriši izabranu konekciju"},  {nullptr, nullptr},
        {u"save_conn", u"&Pohrani popis konekcija"},   {nullptr, nullptr},
        {u"filter_conn", u"&Uključi/isključi filter"}, {nullptr, nullptr},
        {u"print_conn", u"&Ispiši popis konekcija"},   {nullptr, nullptr},
        {u"new_conn", u"&Nova..."},                    {u"find_conn", u"&Istraži..."},
    };
    for (const auto &[key, caption] : items) {
        // A null key marks a separator. The other keys must match those tested in
        // PopUpMenu1_ItemClick.
        if (!key)
            m_popup->AddItem(QString(), QString(), syLibClsPopUpMenu::Separator);
        else
            m_popup->AddItem(QString::fromUtf16(key), QString::fromUtf16(caption));
    }
    connect(m_popup, &syLibClsPopUpMenu::ItemClick, this, &SyLibFrmCompanyRecent::PopUpMenu1_ItemClick);

    m_result.reset();
    // No filter is set yet, so this counts the entries of both tabs.
    m_ok->setEnabled(m_rs && m_rs->recordCount() > 0);
    setWindowTitle(u"Izbor firme ("_s + m_path + u"\\Recents.dat)"_s);

    connect(m_tabs, &QTabBar::currentChanged, this, &SyLibFrmCompanyRecent::tabone_lista_Click);
    // The first added tab is already current, so this emits no signal; the direct call below is
    // what brings in the first filter.
    m_tabs->setCurrentIndex(0);
    applyTabFilter(false);
}

SyLibFrmCompanyRecent::~SyLibFrmCompanyRecent()
{
    // Hidden while the grid is whole: a grid hidden during its own destruction would draw
    // its headings from columns already gone.
    hide();
}

// Builds the empty list set from kFields. It is prepared aside and moved to m_rs only once it has
// opened, so a failure leaves m_rs as it was.
bool SyLibFrmCompanyRecent::crTMPRECENT()
{
    auto rs = std::make_unique<core::Recordset>();
    for (const ListField &f : kFields)
        rs->appendField(QString::fromUtf16(f.name), core::FieldType::Text, f.width);
    if (!rs->openInMemory()) {
        if (app().ErrorLog)
            app().ErrorLog->Log(-1, rs->lastError().description, core::programTitle(),
                                rs->lastError().source, u"crTMPRECENT"_s,
                                u"SyLibFrmCompanyRecent"_s, false);
        return false;
    }
    m_rs = std::move(rs);
    return true;
}

// Fills the recordset from the file. m_rs points to an object on either way out, which lets the
// other methods use it without a null test.
void SyLibFrmCompanyRecent::loadList()
{
    m_company.ReadRecentFile(m_path);
    if (!crTMPRECENT()) {
        // The dialog refuses to offer a choice without its list.
        m_rs = std::make_unique<core::Recordset>();
        return;
    }
    for (const CompanyEntry &e : core::companyEntries(m_company)) {
        // Entries without a name are not shown, and so are not among the rows SaveConnections
        // later collects.
        if (e.naz.isEmpty())
            continue;
        // The steps run in order and stop at the first failure. The half-filled row is then
        // cancelled and logged, and the loop goes on with the next entry.
        if (!m_rs->addNew() || !writeEntry(*m_rs, e) || !m_rs->update()) {
            m_rs->cancelUpdate();
            if (app().ErrorLog)
                app().ErrorLog->Log(-1, m_rs->lastError().description, core::programTitle(),
                                    e.naz, u"loadList"_s, u"SyLibFrmCompanyRecent"_s, false);
        }
    }
    // Adding leaves the cursor on the last row, so it is put back to the first.
    m_rs->moveFirst();
}

// Sets the filter for the current tab, replacing the previous one with any letter in it. Without
// force, nothing happens while the tab is the one last applied. "Sve" needs force: after a click
// on B the tab is unchanged, yet the letter must go.
void SyLibFrmCompanyRecent::applyTabFilter(bool force)
{
    const int tab = m_tabs->currentIndex();
    if (!force && tab == m_lastTab)
        return;
    m_lastTab = tab;
    m_rs->setFilter(tab == 1 ? kArchive : kProduction);
    m_grid->refresh();
}

// A change of tab also drops the chosen letter, since the new filter holds the tab's condition
// alone.
void SyLibFrmCompanyRecent::tabone_lista_Click()
{
    applyTabFilter(false);
}

void SyLibFrmCompanyRecent::cmdb_abceda_Click(int index)
{
    if (index < 0 || index >= m_letters.size())
        return;
    // Upper case makes the caption "Sve" match the test below.
    const QString caption = m_letters.at(index)->text().trimmed().toUpper();
    if (caption == u"SVE"_s) {
        applyTabFilter(true);
        return;
    }
    // The letter narrows the current tab and does not search both. Š on the archive tab gives:
    // TMP_RECENT_ARHIVA = '1' AND TMP_RECENT_NAZ LIKE 'Š*'.
    m_lastTab = m_tabs->currentIndex();
    // Names compare without regard to case; "D" also finds "DŽ", "L" "LJ" and "N" "NJ".
    m_rs->setFilter((m_lastTab == 1 ? kArchive : kProduction) + u" AND "_s + kNaz + u" LIKE "_s
                    + quotedLiteral(caption + u'*'));
    m_grid->refresh();
}

// Switching on only shows the bar; rows are filtered once filterChange reports a text. Switching
// off also has to clear that filter, or rows would stay hidden with no bar to explain it.
void SyLibFrmCompanyRecent::cmdFilter_Click()
{
    if (m_filter->property("tag").toString() == u"filter_off"_s) {
        m_filter->setProperty("tag", u"filter_on"_s);
        m_grid->setFilterBar(true);
    } else {
        m_filter->setProperty("tag", u"filter_off"_s);
        m_grid->setFilterBar(false);
        sy_util::ClearGridFilter(*m_grid, *m_rs);
    }
    m_grid->refresh();
    // The click moved the focus to the button; the grid needs it back for its keys.
    m_grid->view()->setFocus();
}

// Sorts by the clicked column. The first click sorts upwards, the next one on the same column
// downwards, then upwards again; another column starts upwards. SaveConnections takes over this
// order, so it also reaches the file.
void SyLibFrmCompanyRecent::grdData_HeadClick(int colIndex)
{
    if (colIndex < 0 || colIndex >= m_grid->columnCount())
        return;
    const QString field = m_grid->column(colIndex).dataField;
    // The picture column names a field the recordset does not have, so a click on its heading ends
    // here.
    if (m_rs->fieldIndex(field) < 0)
        return;
    // This is a copy. The pictures are cleared in it so that just the sorted column gets an arrow,
    // and setColumns must hand it back for the change to show.
    QList<DataGridColumn> columns = m_grid->columns();
    for (DataGridColumn &c : columns)
        c.headingPicture = QIcon();
    DataGridColumn &c = columns[colIndex];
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

// Jumps to a name beginning with the typed letter. With Alfa, Beta and Bor in the list, B finds
// Beta, a second B finds Bor, and a third runs off the end and starts again at Beta. While the
// filter bar is on, keys do not search.
void SyLibFrmCompanyRecent::findByKey(int keyCode)
{
    if (m_rs->recordCount() == 0 || m_filter->property("tag").toString() == u"filter_on"_s)
        return;
    const QChar c = QChar(keyCode).toUpper();
    // Kept so that a letter no name begins with leaves the cursor where it was.
    const core::Recordset::Bookmark start = m_rs->bookmark();
    const QString criterion = kNaz + u" LIKE "_s + quotedLiteral(QString(c) + u'%');
    // A new letter searches from the top; the same letter again goes on from the current row.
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
        // Bookmarks of real rows are above 0, so only then is there a row to return to.
        if (m_rs->isEOF() && start > 0)
            m_rs->setBookmark(start);
    }
}

bool SyLibFrmCompanyRecent::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->view() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only Shift, Ctrl and Alt are kept. Enter on the number pad comes with the keypad
        // modifier, which would otherwise make the test for no modifiers fail.
        const Qt::KeyboardModifiers mods =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (mods == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            cmdURedu_Click();
            return true;
        }
        // From 0x01000000 on Qt numbers its special keys, such as arrows and function keys; those
        // go on to the grid.
        if (mods == Qt::NoModifier && key->key() >= 32 && key->key() < 0x01000000) {
            findByKey(key->key());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Places everything by hand in twips: tabs above the grid, letters to its right, buttons beside
// the letters. In a dialog 11000 wide the grid takes 9000, the letters start at 9060 and the
// buttons run from 9560 to 10960.
void SyLibFrmCompanyRecent::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = core::pixelsToTwips(width());
    const int h = core::pixelsToTwips(height());
    const int gridWidth = std::max(1000, w - 2000);
    const int tabHeight = 360;
    m_tabs->setGeometry(twipsToPixels(60), twipsToPixels(60), twipsToPixels(gridWidth), twipsToPixels(tabHeight));
    const int gridTop = 60 + tabHeight;
    // At a height of 6000 this gives 5260, which is used. The smaller value below counts only
    // under a height of 1480, where the minimum of 1000 would run past the bottom edge.
    const int gridHeight = std::max(1000, h - 740);
    m_grid->setGeometry(twipsToPixels(60), twipsToPixels(gridTop), twipsToPixels(gridWidth),
                        twipsToPixels(std::min(gridHeight, h - gridTop - 60)));
    const int alphaLeft = 60 + gridWidth;
    m_alphabet->setGeometry(twipsToPixels(alphaLeft), m_grid->y(), twipsToPixels(380), m_grid->height());
    int top = gridTop;
    for (QPushButton *b : std::as_const(m_buttons)) {
        b->setGeometry(twipsToPixels(alphaLeft + 380 + 120), twipsToPixels(top), twipsToPixels(1400),
                       twipsToPixels(360));
        // A step of 420 leaves a gap of 60 between buttons 360 high.
        top += 420;
    }
}

void SyLibFrmCompanyRecent::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The letter search and Enter work as soon as the dialog appears, without a click in the grid.
    m_grid->view()->setFocus();
}

CompanyEntry SyLibFrmCompanyRecent::currentEntry() const
{
    return entryAt(*m_rs);
}

// The way out for a chosen entry, whether picked, newly created or found by folder. The result is
// stored before accept ends exec, because dwCompanyRecent reads it right after.
void SyLibFrmCompanyRecent::finishWith(const CompanyEntry &entry)
{
    m_result = entry;
    accept();
}

// Double click, Enter and the menu also come here and do not depend on whether the button is
// enabled, so the row is checked again.
void SyLibFrmCompanyRecent::cmdURedu_Click()
{
    if (m_rs->recordCount() == 0 || m_rs->isEOF() || m_rs->isBOF())
        return;
    finishWith(currentEntry());
}

void SyLibFrmCompanyRecent::cmdOdustani_Click()
{
    m_result.reset();
    reject();
}

// Reads the file afresh into a list of its own, leaving m_company and the grid alone. The name
// must match exactly, letter case included.
std::optional<CompanyEntry> SyLibFrmCompanyRecent::entryByName(const QString &name) const
{
    core::SyLibClsCompany list;
    list.ReadRecentFile(m_path);
    const std::vector<CompanyEntry> entries = core::companyEntries(list);
    // A new entry is appended: of several of that name the last is the new one.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->naz == name)
            return *it;
    return std::nullopt;
}

// Hands the work to the registered handler, which returns the new company's name, or an empty one
// if there is none. If that name is not in the file afterwards, the dialog stays open.
void SyLibFrmCompanyRecent::cmdNova_Click()
{
    if (!companyCreateEntry())
        return;
    const QString name = companyCreateEntry()(m_path, m_company);
    if (name.isEmpty())
        return;
    if (const auto entry = entryByName(name))
        finishWith(*entry);
}

void SyLibFrmCompanyRecent::cmdIstrazi_Click()
{
    // The folder dialog has already written the list by now, so an entry coming back only has to
    // end the choice. On cancel this dialog stays open.
    if (const auto entry = dwCompanyOpen(m_path, this))
        finishWith(*entry);
}

// The print dialog is given only its parent and builds the list itself, so the tab, letter and
// sort order chosen here do not affect the printout.
void SyLibFrmCompanyRecent::cmdIspisi_Click()
{
    syLibFrmCompanyPrint print(this);
    print.exec();
}

void SyLibFrmCompanyRecent::AddConnection()
{
    // The editor changes the recordset but not the file, so each confirmed change is saved at
    // once.
    if (dwCompanyRecentAdd(*m_rs, this))
        reportIfFailed(SaveConnections(), u"AddConnection"_s, objectName());
    m_ok->setEnabled(m_rs->recordCount() > 0);
}

void SyLibFrmCompanyRecent::EditConnection()
{
    // The editor reads the current row as soon as it is created, so there must be one.
    if (m_rs->recordCount() == 0 || m_rs->isEOF() || m_rs->isBOF())
        return;
    if (dwCompanyRecentEdit(*m_rs, this))
        reportIfFailed(SaveConnections(), u"EditConnection"_s, objectName());
}

void SyLibFrmCompanyRecent::DeleteConnection()
{
    if (m_rs->recordCount() == 0 || m_rs->isEOF() || m_rs->isBOF())
        return;
    // The row is shown in red while the question is open, and its colour is restored whatever the
    // answer.
    const QColor previous = m_grid->highlightRowColor();
    m_grid->setHighlightRowColor(QColor(255, 0, 0));
    const int answer = app().MessageService->MsgBox(
        u"Ova operacija briše konekciju na bazu podataka.\r\nBaza podataka se ne briše.\r\nJeste li sigurni da želite obrisati konekcije na bazu podataka?"_s,
        68, core::programTitle());
    // Only the answer 6 deletes.
    if (answer == 6)
        m_rs->deleteRecord();
    m_grid->setHighlightRowColor(previous);
    m_grid->view()->setFocus();
    if (answer == 6) {
        // Lets the grid repaint without the deleted row before the file is written.
        QCoreApplication::processEvents();
        reportIfFailed(SaveConnections(), u"DeleteConnection"_s, objectName());
    }
}

// Collects the rows and writes the file. It walks a clone, so the grid's own cursor does not move.
// The sort order is copied to the clone and gives the order in the file; the tab or letter filter
// is not passed on.
core::Status SyLibFrmCompanyRecent::SaveConnections()
{
    BusyPointer busy;
    const std::unique_ptr<core::Recordset> all = m_rs->clone();
    all->setSort(m_rs->sort());
    std::vector<CompanyEntry> entries;
    all->moveFirst();
    for (; !all->isEOF(); all->moveNext())
        entries.push_back(entryAt(*all));
    core::setCompanyEntries(m_company, entries);
    return writeList(m_company, m_path);
}

// Sends each menu key to the method the matching button uses, or to the list editing that has no
// button. A key not listed does nothing.
void SyLibFrmCompanyRecent::PopUpMenu1_ItemClick(const QString &sItemKey)
{
    if (sItemKey == u"open_conn"_s)
        cmdURedu_Click();
    else if (sItemKey == u"add_conn"_s)
        AddConnection();
    else if (sItemKey == u"edit_conn"_s)
        EditConnection();
    else if (sItemKey == u"del_conn"_s)
        DeleteConnection();
    else if (sItemKey == u"save_conn"_s)
        reportIfFailed(SaveConnections(), u"SaveConnections"_s, objectName());
    else if (sItemKey == u"filter_conn"_s)
        cmdFilter_Click();
    else if (sItemKey == u"print_conn"_s)
        cmdIspisi_Click();
    else if (sItemKey == u"new_conn"_s)
        cmdNova_Click();
    else if (sItemKey == u"find_conn"_s)
        cmdIstrazi_Click();
}

// ---- entry editor

SyLibFrmCompanyRecentEdit::SyLibFrmCompanyRecentEdit(core::Recordset &rs, bool edit, QWidget *parent)
    : QDialog(parent)
    , m_rs(rs)
    , m_edit(edit)
{
    // The dialog keeps a reference to the caller's recordset, which must outlive it. In edit mode
    // the row that is current now is the one changed later, so the cursor must not move in
    // between.
    setObjectName(u"SyLibFrmCompanyRecentEdit"_s);
    setWindowTitle(u"Uredi"_s);
    auto *outer = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"tabone_veza"_s);
    outer->addWidget(m_tabs);

    auto *first = new QWidget(m_tabs);
    auto *grid = new QGridLayout(first);
    int row = 0;
    // Puts a label and its control on the next row; the row counter is captured by reference, so
    // the order of calls is the order on screen. The buddy lets the label's shortcut letter move
    // the focus to the control.
    const auto add = [&](const QString &caption, QWidget *control, const QString &name) {
        control->setObjectName(name);
        auto *label = new QLabel(dottedLabel(caption), first);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row, 1);
        ++row;
    };
    m_naziv = new QLineEdit(first);
    m_provider = new QComboBox(first);
    m_provider->addItems({u"ACCESS"_s, u"MSSQL"_s});
    m_putanja = new QLineEdit(first);
    m_dataSource = new QLineEdit(first);
    m_initCatalog = new QLineEdit(first);
    m_userName = new QLineEdit(first);
    m_password = new QLineEdit(first);
    m_password->setEchoMode(QLineEdit::Password);
    m_lista = new QComboBox(first);
    m_lista->addItems({u"Produkcija"_s, u"Arhiva"_s});
    add(u"&Naziv firme (konekcije):"_s, m_naziv, u"txt_naziv"_s);
    add(u"&Vrsta baze podataka:"_s, m_provider, u"cbo_provider"_s);
    add(u"Putanja:"_s, m_putanja, u"txt_putanja"_s);
    add(u"Data source:"_s, m_dataSource, u"txt_datasource"_s);
    add(u"Init catalog:"_s, m_initCatalog, u"txt_initcatalog"_s);
    add(u"Korisničko ime:"_s, m_userName, u"txt_username"_s);
    add(u"Lozinka:"_s, m_password, u"txt_password"_s);
    add(u"&Lista:"_s, m_lista, u"cbo_lista"_s);
    m_default = new QCheckBox(u"Unaprijed definirana firma (default)"_s, first);
    m_default->setObjectName(u"chk_default"_s);
    // The checkbox has its own caption, so it skips the helper. After eight calls the counter is
    // 8, the next free row.
    grid->addWidget(m_default, row, 1);
    m_tabs->addTab(first, u"&Veza na bazu"_s);

    m_preview = new QPlainTextEdit(m_tabs);
    m_preview->setObjectName(u"txt_udl"_s);
    m_preview->setReadOnly(true);
    m_tabs->addTab(m_preview, u"&Univerzal data link"_s);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(u"&U redu"_s, this);
    ok->setObjectName(u"cmdb_ok"_s);
    auto *cancel = new QPushButton(u"&Odustani"_s, this);
    cancel->setObjectName(u"cmdb_cancel"_s);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &SyLibFrmCompanyRecentEdit::cmdURedu_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_provider, &QComboBox::currentIndexChanged, this, &SyLibFrmCompanyRecentEdit::providerChanged);
    // The text is made anew at each switch to the second tab, so it follows what was typed on the
    // first.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            m_preview->setPlainText(connectionPreview());
    });

    // Opening: everything cleared, then the current row in edit mode.
    m_provider->setCurrentIndex(0);
    m_lista->setCurrentIndex(0);
    m_default->setChecked(false);
    if (m_edit) {
        const CompanyEntry e = entryAt(m_rs);
        m_naziv->setText(e.naz);
        // Any provider other than MSSQL is shown as ACCESS, and confirming the dialog stores the
        // text shown.
        m_provider->setCurrentIndex(e.provider == u"MSSQL"_s ? 1 : 0);
        m_putanja->setText(e.path);
        m_dataSource->setText(e.dataSource);
        m_initCatalog->setText(e.initCatalog);
        m_userName->setText(e.userName);
        m_password->setText(e.password);
        m_lista->setCurrentIndex(e.arhiva == u"1"_s ? 1 : 0);
        m_default->setChecked(e.def == u"1"_s);
    }
    // When the index stays at 0 the combo box sends no signal, so without this call the catalog
    // field would not be greyed for an ACCESS entry.
    providerChanged();
    sy_cont::ApplyFormStyle(this);
    core::sy_util::CenterForm(this);
}

void SyLibFrmCompanyRecentEdit::providerChanged()
{
    // Index 1 is MSSQL, the only kind that uses a catalog name.
    const bool server = m_provider->currentIndex() == 1;
    setGreyed(m_initCatalog, !server);
}

// Builds text for display only; it is not stored with the entry. A server uses the data source,
// catalog and user fields, while the other kind uses just the folder and adds the database file
// name to it.
QString SyLibFrmCompanyRecentEdit::connectionPreview() const
{
    // A fixed mask, so neither the password nor its length can be read from the preview.
    const QString masked = u"*********"_s;
    QStringList lines;
    if (m_provider->currentIndex() == 1)
        lines << u"Provider=SQLOLEDB"_s << u"Data Source="_s + m_dataSource->text()
              << u"Initial Catalog="_s + m_initCatalog->text() << u"User ID="_s + m_userName->text()
              << u"Password="_s + masked;
    else
        lines << u"Provider=Microsoft.Jet.OLEDB.4.0"_s
              << u"Data Source="_s + m_putanja->text() + u"\\VORAK.MDB"_s
              << u"Jet OLEDB:Database Password="_s + masked;
    QString text;
    for (const QString &l : lines)
        text += l + u";\r\n"_s;
    return text;
}

void SyLibFrmCompanyRecentEdit::cmdURedu_Click()
{
    // Cut to the width writeEntry will store, so that names differing only after the 80th
    // character are recognized as equal.
    const QString name = m_naziv->text().left(80);
    // Two entries of one name would make a look-up by name open the wrong company.
    if (!name.isEmpty()) {
        const std::unique_ptr<core::Recordset> all = m_rs.clone();
        // The edited row must not count as its own duplicate, or saving without a new name would
        // be refused. For a new entry 0 matches no row.
        const core::Recordset::Bookmark self = m_edit ? m_rs.bookmark() : 0;
        all->moveFirst();
        for (; !all->isEOF(); all->moveNext()) {
            if (all->bookmark() != self && all->text(kNaz) == name) {
                app().MessageService->MsgBox(u"Firma (konekcija) s tim nazivom već postoji na popisu!"_s,
                                             48, core::programTitle());
                m_naziv->setFocus();
                return;
            }
        }
    }
    CompanyEntry e;
    e.naz = name;
    e.path = m_putanja->text();
    e.provider = m_provider->currentText();
    e.dataSource = m_dataSource->text();
    e.initCatalog = m_initCatalog->text();
    e.userName = m_userName->text();
    e.password = m_password->text();
    e.arhiva = m_lista->currentIndex() == 1 ? u"1"_s : u"0"_s;
    // The default mark is "1" or empty, while the list mark is "1" or "0"; the constructor tests
    // both against "1" only.
    e.def = m_default->isChecked() ? u"1"_s : QString();
    // A new entry first needs a row of its own; in edit mode the values go straight to the current
    // one. The first step to fail ends the chain.
    if ((!m_edit && !m_rs.addNew()) || !writeEntry(m_rs, e) || !m_rs.update()) {
        // Read before cancelUpdate, which could change the last error.
        const QString why = m_rs.lastError().description;
        m_rs.cancelUpdate();
        reportFailure(core::Failure{kListNotSaved, why}, u"cmdURedu_Click"_s, objectName());
        // The dialog stays open with the typed values, and m_confirmed stays unset, so the caller
        // does not save the list.
        return;
    }
    m_confirmed = true;
    accept();
}

// ---- open by folder

SyLibFrmCompanyOpen::SyLibFrmCompanyOpen(const QString &strPath, QWidget *parent)
    : QDialog(parent)
    , m_path(strPath)
{
    setObjectName(u"SyLibFrmCompanyOpen"_s);
    setWindowTitle(u"Otvaranje firme"_s);
    auto *grid = new QGridLayout(this);
    auto *pathLabel = new QLabel(u"Putanja:"_s, this);
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(u"txt_putanja"_s);
    auto *browse = new QPushButton(u"..."_s, this);
    browse->setObjectName(u"cmdb_putanja"_s);
    auto *nameLabel = new QLabel(u"Naziv firme:"_s, this);
    m_list = new QListWidget(this);
    m_list->setObjectName(u"lst_firme"_s);
    m_ok = new QPushButton(u"&U redu"_s, this);
    m_ok->setObjectName(u"cmdb_ok"_s);
    // Stays off until scan finds at least one company folder.
    m_ok->setEnabled(false);
    auto *cancel = new QPushButton(u"&Odustani"_s, this);
    cancel->setObjectName(u"cmdb_cancel"_s);
    auto *help = new QPushButton(u"&Pomoć"_s, this);
    help->setObjectName(u"cmdb_help"_s);
    for (QPushButton *b : {m_ok, cancel, help})
        b->setAutoDefault(false);
    // Enter in the folder field opens the folder choice.
    browse->setDefault(true);
    grid->addWidget(pathLabel, 0, 0);
    grid->addWidget(m_folder, 0, 1);
    grid->addWidget(browse, 0, 2);
    grid->addWidget(nameLabel, 1, 0);
    grid->addWidget(m_list, 2, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    grid->addLayout(buttons, 3, 0, 1, 3);

    connect(m_folder, &QLineEdit::textChanged, this, &SyLibFrmCompanyOpen::scan);
    // An empty answer means no folder was chosen, and the typed path is kept. A chosen one
    // triggers scan through textChanged.
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = sy_shf::BrowseForPath(u"Izbor putanje"_s);
        if (!chosen.isEmpty())
            m_folder->setText(chosen);
    });
    connect(m_ok, &QPushButton::clicked, this, &SyLibFrmCompanyOpen::cmdURedu_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &SyLibFrmCompanyOpen::cmdURedu_Click);
    m_list->installEventFilter(this);

    sy_cont::ApplyFormStyle(this);
    core::sy_util::CenterForm(this);
    // Comes last because it starts the first scan through textChanged, which needs the connection
    // and the widgets in place. An empty path changes nothing, so the list then stays empty and
    // the button off.
    m_folder->setText(m_path);
}

// Enter in the list opens the selected company. Left alone, it would reach the dialog and click
// the default button, which is the folder choice.
bool SyLibFrmCompanyOpen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdURedu_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Lists the company folders directly under the typed path. Both levels need a Details.stf: if the
// folder has one and its subfolders are A with the file and B without, the list shows A. Without
// one in the folder itself, the subfolders are not looked at.
void SyLibFrmCompanyOpen::scan()
{
    // A call that arrives while a scan is running is dropped, so the list is not filled twice.
    if (m_scanning)
        return;
    m_scanning = true;
    m_list->clear();
    {
        // The inner block ends the busy pointer before the focus and the button are updated.
        BusyPointer busy;
        const QString folder = QString(m_folder->text()).replace(u'\\', u'/');
        const QDir dir(folder);
        if (!folder.isEmpty() && QFileInfo::exists(core::findFileCaseBlind(folder, u"Details.stf"_s))) {
            const QStringList subfolders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString &sub : subfolders)
                if (QFileInfo::exists(core::findFileCaseBlind(dir.filePath(sub), u"Details.stf"_s)))
                    m_list->addItem(sub);
        }
    }
    m_list->setFocus();
    if (m_list->count() > 0) {
        // With a row selected, Enter and the button have something to open at once.
        m_list->setCurrentRow(0);
        m_ok->setEnabled(true);
    } else {
        m_ok->setEnabled(false);
    }
    m_scanning = false;
}

void SyLibFrmCompanyOpen::cmdURedu_Click()
{
    const QListWidgetItem *item = m_list->currentItem();
    // The text is joined to the path below, so it must be one folder name and not lead elsewhere.
    if (!item || !core::isSinglePathComponent(item->text()))
        return;
    QString base = m_folder->text();
    // Either separator counts as an ending. C:\Data with F1 becomes C:\Data/F1, and only the
    // folder test below uses a copy with all separators turned to '/'.
    if (!base.endsWith(u'\\') && !base.endsWith(u'/'))
        base += u'/';
    const QString folder = base + item->text();
    if (!QFileInfo(QString(folder).replace(u'\\', u'/')).isDir()) {
        app().MessageService->MsgBox(u"Folder ne postoji!!!"_s, 0, QString());
        return;
    }
    // The order matters: the company is loaded, then the stored list, and only then is the company
    // added. Writing without reading first would lose the entries already in the file.
    m_company.GetFirma(folder, QString());
    m_company.ReadRecentFile(m_path);
    m_company.AddRecentFile(m_path);
    // The chosen company still opens; only the list did not keep it.
    reportIfFailed(writeList(m_company, m_path), u"cmdURedu_Click"_s, objectName());
    const std::vector<CompanyEntry> entries = core::companyEntries(m_company);
    // The company just added stands last in the list, so that entry is the result. With no entries
    // the result stays empty.
    if (!entries.empty())
        m_result = entries.back();
    accept();
}

// ---- entries

std::optional<CompanyEntry> dwCompanyRecent(const QString &strPath, QWidget *parent)
{
    // The return value of exec is not needed: the result is empty unless a company was chosen.
    SyLibFrmCompanyRecent dialog(strPath, parent);
    dialog.exec();
    const std::optional<CompanyEntry> result = dialog.result();
    // Windows uncovered by the closed dialog can repaint before the caller goes on.
    QCoreApplication::processEvents();
    return result;
}

// Adds to the caller's recordset only. True means a row was added, and writing the file is then up
// to the caller.
bool dwCompanyRecentAdd(core::Recordset &prsTMPRECENT, QWidget *parent)
{
    SyLibFrmCompanyRecentEdit dialog(prsTMPRECENT, false, parent);
    dialog.exec();
    return dialog.confirmed();
}

// Changes the current row of the caller's recordset, so the cursor must stand on one. Saving is
// again left to the caller.
bool dwCompanyRecentEdit(core::Recordset &prsTMPRECENT, QWidget *parent)
{
    SyLibFrmCompanyRecentEdit dialog(prsTMPRECENT, true, parent);
    dialog.exec();
    return dialog.confirmed();
}

// Differs from the two above in that the dialog writes Recents.dat itself before it returns the
// entry.
std::optional<CompanyEntry> dwCompanyOpen(const QString &strPath, QWidget *parent)
{
    SyLibFrmCompanyOpen dialog(strPath, parent);
    dialog.exec();
    return dialog.result();
}

} // namespace zorvu::common
