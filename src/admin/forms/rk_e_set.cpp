/*
 * Edits the settings of one document kind in a modal window that shows only that kind's tab. The
 * pages and inputs come from shared descriptions for all kinds; after building them the window
 * attaches the pickers, fills the lists, and loads the kind's row together with the cost names. On
 * OK the inputs are gathered into one settings object, validated and saved against the row read at
 * loading, and the window closes only if that succeeds. The row and the cost names as first shown
 * are kept between loading and saving, so both steps depend on the same read.
 */
#include "rk_e_set.h"

#include "optionpagebuilder.h"

#include <masterdata/forms/codeinput.h>
#include <schema/engine/tableregistry.h>

#include <common/engine/userrights.h>
#include <common/forms/formlayout.h>
#include <common/forms/sy_ctrla.h>

#include <core/engine/appservices.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

constexpr int SetWidthTwips = 10200;
constexpr int SetHeightTwips = 8400;
constexpr int SetMargin = 120;
// Height of the strip below the tabs that layOutFrames keeps free for the buttons.
constexpr int SetButtonsHeight = 600;
const QString KindWithCostNames = u"KAL"_s;

// Answers false when the company database cannot be opened; the tables are then not asked for at
// all.
bool ensureKindTables()
{
    core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
    return db && schema::TablesByCode(*db, {{u"TABLE101"_s, QString()},
                                            {u"TABLE104"_s, QString()},
                                            {u"TABLE121"_s, QString()},
                                            {u"TABLE127"_s, QString()},
                                            {u"TABLE132"_s, QString()},
                                            {u"TABLE831"_s, QString()}});
}

// Unlike ensureKindTables this never opens anything: it returns the connection the application
// already holds, or null when there is none or it is closed. The pointer stays owned by the
// application services, so callers only borrow it and must handle null.
core::SyLibClsDataBase *companyDatabase()
{
    if (!core::AppServices::exists())
        return nullptr;
    core::SyLibClsDataBase *db = core::app().CompanyDatabase.get();
    return db && db->isOpen() ? db : nullptr;
}

constexpr int CostNameWidth = 40;

// An input is as wide as `characters` are (with its drop-down button), never the whole line;
// a text input takes no more of them.
void fitInputToWidth(QLineEdit *input, int characters, bool text = true)
{
    // A width of 0 or less means the width is unknown, and the input keeps its natural size and
    // length.
    if (characters <= 0)
        return;
    if (text)
        input->setMaxLength(characters);
    const QFontMetrics metrics(input->font());
    // Measured with "W", a wide letter, plus one spare: 40 characters reserve room for 41 of them.
    // Two input heights are added for the frame and the drop-down button.
    const int room = metrics.horizontalAdvance(QString(characters + 1, u'W'));
    input->setFixedWidth(room + 2 * input->sizeHint().height());
    // It stands at the start of its place, beside its label.
    if (QWidget *holder = input->parentWidget(); holder && holder->layout())
        holder->layout()->setAlignment(input, Qt::AlignLeft);
}

// Array positions start at 0 and object names at 1, so index 0 belongs to the input ending in
// "_1".
QString costNameInput(size_t index)
{
    return u"tdbt_dcfg_trg_ndzt_%1"_s.arg(index + 1);
}

// The inputs that edit the kind's row (the cost names edit DCFG).
std::vector<OptionControl> rowControlsOf(const QString &kindCode)
{
    // A copy of its own, so dropping the controls without a column leaves the shared descriptions
    // untouched.
    std::vector<OptionControl> controls = documentKindControlsOf(kindCode);
    std::erase_if(controls, [](const OptionControl &c) { return c.column.isEmpty(); });
    return controls;
}

} // namespace

rk_e_set::rk_e_set(const QString &kindCode, QWidget *parent)
    : WorkForm({.name = u"rk_e_set"_s,
                .caption = u"Postavke..."_s,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = SetWidthTwips,
                .heightTwips = SetHeightTwips},
               parent)
    , m_kindCode(kindCode)
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{SetWidthTwips, SetHeightTwips, {
        {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 5640, .top = 7860, .width = 1400, .height = 420},
        {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 7140, .top = 7860, .width = 1400, .height = 420},
        {.kind = K::Button, .name = u"cmdb_pomoc"_s, .caption = u"&Pomoć"_s, .left = 8640, .top = 7860, .width = 1400, .height = 420},
    }};
    // clang-format on
    buildLayout(layout);
    // Down and Up move along the kind's inputs in its lists too, as Enter does.
    controlList()->setArrowsLeaveComboBoxes(true);
    m_tabs = buildOptionPages(this, u"TabOne1"_s, documentKindPages(), documentKindControls(), {});
    // The panel is created after the buttons and would lie above them; lowering it keeps them
    // visible and clickable.
    m_tabs->lower();
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    // Three passes set the widths: cost names use a fixed width, texts of the row the width of
    // their database column, and numbers the length of their display format. For numbers that
    // length only sizes the box and does not limit typing, hence the false.
    for (const OptionControl &c : documentKindControls())
        if (c.kind == OptionKind::Text && !c.setting.isEmpty())
            if (auto *input = control<QLineEdit>(c.name))
                fitInputToWidth(input, CostNameWidth);
    for (const OptionControl &c : documentKindControls())
        if (c.kind == OptionKind::Text && !c.column.isEmpty())
            if (auto *input = control<QLineEdit>(c.name))
                fitInputToWidth(input, schema::DocumentKindRow::columnWidth(c.column));
    for (const OptionControl &c : documentKindControls())
        if (c.kind == OptionKind::Number)
            if (auto *input = control<QLineEdit>(c.name))
                fitInputToWidth(input, int(c.format.size()), false);
    // The order matters: the lists have to be filled before the settings are loaded, because
    // loading selects entries that are already in them.
    attachPickers();
    showKindTab();
    fillLists();
    LoadSettings();
}

int rk_e_set::Form_Init(const QString &kindCode)
{
    const common::FormGate gate{.module = u"rk_e_set"_s,
                                .checkAccess = true,
                                .accessModule = QString(),
                                .ensureTables = ensureKindTables};
    return common::openModalForm<rk_e_set>(gate, kindCode, QApplication::activeWindow());
}

void rk_e_set::attachPickers()
{
    for (const OptionControl &c : documentKindControls()) {
        if (c.picker.isEmpty())
            continue;
        auto *input = control<QLineEdit>(c.name);
        if (!input)
            continue;
        // The list code is copied into the handler, which runs long after this loop. The input can
        // be held as a plain pointer because it is a child of this window.
        const QString listCode = c.picker;
        masterdata::attachCodeInput(*this, input, [this, input, listCode] {
            if (listCode == u"PJED"_s)
                PickBusinessUnit(input);
            else if (listCode == u"RISP"_s)
                PickDocumentType(input);
            else if (listCode == u"DTXT"_s)
                PickText(input);
            else
                PickLedgerDocumentType(input);
        });
    }
}

void rk_e_set::showKindTab()
{
    // Hides all tabs first and then shows the one for the kind. An unknown kind leaves them all
    // hidden, with OK as the only control in the key order.
    m_tabs->setCurrentIndex(0);
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->setTabVisible(i, false);
    // The position of the code in the list of kinds is used as the tab index, so the kinds and the
    // pages must be kept in the same order.
    const qsizetype kind = documentKindCodes().indexOf(m_kindCode);
    if (kind >= 0) {
        m_tabs->setTabVisible(int(kind), true);
        m_tabs->setCurrentIndex(int(kind));
        std::vector<OptionControl> walk = documentKindControlsOf(m_kindCode);
        // An order of 0 or less keeps an input out of the walk by keys. The rest follow by
        // ascending number, and the stable sort leaves equal numbers in the order of the
        // descriptions.
        std::erase_if(walk, [](const OptionControl &c) { return c.order <= 0; });
        std::stable_sort(
            walk.begin(), walk.end(),
            [](const OptionControl &a, const OptionControl &b) { return a.order < b.order; });
        for (const OptionControl &c : walk)
            if (QWidget *input = control(c.name))
                listControls({input});
    }
    // Listed last, so the walk through the inputs ends on the OK button.
    listControls({okButton()});
}

void rk_e_set::fillLists()
{
    core::SyLibClsDataBase *db = companyDatabase();
    const auto fill = [this](const QString &name, const core::Result<QStringList> &entries) {
        auto *list = control<QComboBox>(name);
        if (!list)
            return;
        list->clear();
        // A list that cannot be read stays empty, as an empty table leaves it.
        if (entries)
            list->addItems(entries.value());
    };
    if (!db)
        return;
    // Only these three kinds have a list read from the database, and just the one for the edited
    // kind is read. Other lists keep the entries they were built with.
    if (m_kindCode == u"VAGAODV"_s)
        fill(u"cbox_vagaodv_def"_s, scaleEntries(*db));
    else if (m_kindCode == u"VAGAOBR"_s)
        fill(u"cbox_vagaobr_def"_s, unitEntries(*db));
    else if (m_kindCode == u"VAGAOBS"_s)
        fill(u"cbox_vagaobs_def"_s, unitEntries(*db));
}

// Puts the inputs of all kinds into a known start state, needed because loading leaves some of
// them alone when a value is missing or unknown. Lists fall back to their first entry, except
// those stored by text and empty ones, which get no selection.
void rk_e_set::clearInputs()
{
    for (const OptionControl &c : documentKindControls()) {
        QWidget *w = control(c.name);
        if (auto *box = qobject_cast<QComboBox *>(w))
            box->setCurrentIndex(c.encoding == OptionEncoding::ComboText || box->count() == 0 ? -1
                                                                                              : 0);
        else if (auto *check = qobject_cast<QCheckBox *>(w))
            check->setChecked(false);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->clear();
    }
}

void rk_e_set::LoadSettings()
{
    ProgramFill fill(this);
    clearInputs();
    // Both are emptied before anything is read. If the database or the row cannot be read, m_row
    // stays empty and SaveSettings refuses to save, so blank inputs cannot overwrite stored
    // values.
    m_row.reset();
    m_costNamesShown.reset();
    core::SyLibClsDataBase *db = companyDatabase();
    if (!db)
        return;
    if (core::Result<schema::DocumentKindRow> read = schema::DocumentKindRow::read(*db, m_kindCode);
        read) {
        m_row = read.value();
        const schema::DocumentKindRow &row = *m_row;
        // The row's own code chooses the inputs it fills: the database found it case-blind,
        // the program compares exactly.
        if (row.isStored()) {
            // A kind without a stored row skips this and shows the cleared inputs, but m_row stays
            // set, so saving can still go on from it.
            const QString stored = row.storedCode();
            loadOptionControls(this, rowControlsOf(stored), [&row, &stored](const QString &column) {
                return shownDocumentKindValue(stored, column, row.value(column));
            });
        }
    }
    if (core::Result<std::optional<CostNames>> names = storedCostNames(*db);
        names && names.value()) {
        // Kept as shown, so that saving can tell whether the user changed a name.
        m_costNamesShown = names.value();
        for (size_t i = 0; i < m_costNamesShown->size(); ++i)
            if (auto *input = control<QLineEdit>(costNameInput(i)))
                input->setText((*m_costNamesShown)[i]);
    }
}

// Trailing blanks are cut, so a space typed after a name does not by itself count as a change. A
// name whose input does not exist stays empty.
CostNames rk_e_set::costNamesTyped() const
{
    CostNames names;
    for (size_t i = 0; i < names.size(); ++i)
        if (auto *input = control<QLineEdit>(costNameInput(i)))
            names[i] = core::rightTrimmed(input->text());
    return names;
}

DocumentKindSettings rk_e_set::settingsFromInputs() const
{
    DocumentKindSettings settings;
    settings.kindCode = m_kindCode;
    const std::vector<OptionControl> controls = rowControlsOf(m_kindCode);
    // Points into the local `controls`, which must stay unchanged while the map is in use. A
    // description with two columns joined by "+" is entered once under each, as the setter is
    // called per column.
    QHash<QString, const OptionControl *> byColumn;
    for (const OptionControl &c : controls)
        for (const QString &column : c.column.split(u'+'))
            byColumn.insert(column, &c);
    // The const_cast is needed only for the parameter type: storing looks up the widgets and reads
    // them. This setter accepts every value and merely collects it, so bad numbers are left to the
    // validation in SaveSettings and the returned box is not used.
    storeOptionControls(
        const_cast<rk_e_set *>(this), controls,
        [&settings, &byColumn](const QString &column, const QVariant &value) {
            const OptionControl *c = byColumn.value(column);
            QString label = c ? (c->label.isEmpty() ? c->caption : c->label) : column;
            // The label as a message names it: no accelerator, leader of
            // dots or colon.
            static const QRegularExpression leader(u"(\\s\\.)+$"_s);
            // "&Rok . . ." loses its "&", then the run of blank and dot pairs at the end, and is
            // named "Rok".
            label.remove(u'&');
            label.remove(leader);
            label = label.trimmed();
            if (label.endsWith(u':'))
                label.chop(1);
            settings.values.push_back({column, value, c ? c->name : QString(), label});
            return true;
        });
    // For other kinds both stay unset, which tells the save and the memory update that the cost
    // names are not part of this edit.
    if (m_kindCode == KindWithCostNames) {
        settings.costNames = costNamesTyped();
        settings.costNamesShown = m_costNamesShown;
    }
    return settings;
}

// Runs in a fixed order: the row must have been read, then the inputs are gathered, validated and
// saved, and only then is the program's memory updated. An early return leaves the window open
// with the typed values in place.
bool rk_e_set::SaveSettings()
{
    core::SyLibClsDataBase *db = companyDatabase();
    if (!db || !m_row)
        return report(core::Failure{u"Postavke nisu spremljene."_s,
                                    u"DOBR "_s + m_kindCode + u": the row was not read"_s},
                      u"SaveSettings"_s);
    const DocumentKindSettings settings = settingsFromInputs();
    if (const core::Validation problem = validateDocumentKindSettings(*m_row, settings)) {
        showProblem(*problem);
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const core::Status saved = saveDocumentKindSettings(*db, *m_row, settings);
    // Restored before the result is looked at, so a failure message does not appear under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!saved)
        return report(core::asSaveFailure(saved.failure()), u"SaveSettings"_s);
    // Memory follows the names the commit wrote.
    if (settings.costNames && settings.costNamesShown &&
        *settings.costNames != *settings.costNamesShown) {
        // Reached only when the names were edited for this kind, were known at loading and really
        // differ. The running program reads them from here, so without this step it would go on
        // with the old names.
        core::CompanySettings &memory = core::app().settings;
        memory.DcfgTrgNdzt1 = (*settings.costNames)[0];
        memory.DcfgTrgNdzt2 = (*settings.costNames)[1];
        memory.DcfgTrgNdzt3 = (*settings.costNames)[2];
        memory.DcfgTrgNdzt4 = (*settings.costNames)[3];
    }
    return true;
}

void rk_e_set::onOk()
{
    if (SaveSettings())
        accept();
}

void rk_e_set::onActivate()
{
    m_tabs->update();
}

void rk_e_set::layOutFrames()
{
    // The panel is created only after the buttons' layout is built, so a call before that has
    // nothing to place.
    if (!m_tabs)
        return;
    const int margin = core::scaledTwips(this, SetMargin);
    const int buttons = core::scaledTwips(this, SetButtonsHeight);
    // At the design size of 10200 by 8400 twips the panel is 10200 - 240 = 9960 wide and 8400 -
    // 240 - 600 = 7560 high. In a very small window the size stops at 0 instead of turning
    // negative.
    m_tabs->setGeometry(margin, margin, qMax(0, width() - 2 * margin),
                        qMax(0, height() - 2 * margin - buttons));
    // At the design height this is 8400 - 600 + 60 = 7860 twips, the same top as in the
    // constructor's layout.
    const int top = height() - buttons + core::scaledTwips(this, 60);
    int right = width() - margin;
    // Placed from the right edge inwards, so help comes first here and OK ends up leftmost. With
    // buttons 1400 wide at the design width, the left edges are 8680, 7180 and 5680 twips.
    for (const QString &name : {u"cmdb_pomoc"_s, u"cmdb_odustani"_s, u"cmdb_uredu"_s}) {
        QWidget *button = control(name);
        right -= button->width();
        button->move(right, top);
        right -= core::scaledTwips(this, 100);
    }
}

// Shared by the four pickers below, which differ only in the list code. A code without a picker
// description does nothing. The input takes the focus before the list opens, unless it is
// disabled.
void rk_e_set::pick(QLineEdit *input, const QString &listCode)
{
    const DocumentKindPicker *picker = documentKindPicker(listCode);
    if (!picker)
        return;
    if (input->isEnabled())
        input->setFocus();
    masterdata::pickCode(input, picker->listCode, picker->statement, picker->keyField,
                         picker->addEdit);
}

void rk_e_set::PickBusinessUnit(QLineEdit *input)
{
    pick(input, u"PJED"_s);
}

void rk_e_set::PickDocumentType(QLineEdit *input)
{
    pick(input, u"RISP"_s);
}

void rk_e_set::PickText(QLineEdit *input)
{
    pick(input, u"DTXT"_s);
}

// Also reached for picker codes that attachPickers does not name, and it opens the FISP list for
// those as well.
void rk_e_set::PickLedgerDocumentType(QLineEdit *input)
{
    pick(input, u"FISP"_s);
}

} // namespace zorvu::admin
