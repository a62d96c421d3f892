/*
 * Shows a modal form that adds a row to a recordset of company connections or edits its current
 * one. The free functions at the end go through runEntryEditor, which builds the dialog, runs it
 * and hands back whether a row was stored. The constructor builds the controls from a static
 * layout, connects the signals and then fills the inputs. OK validates the name, writes the inputs
 * to the row and updates it. The recordset is the caller's own, held by reference, and a save
 * attempt that gets past validation ends in update or cancelUpdate.
 */
#include "sylibfrmcompanyrecentedit.h"

#include <common/forms/controlprops.h>
#include <common/forms/formlayout.h>

#include <core/engine/recents.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::company {

namespace {

// Bound to cbo_provider in the layout as well; loadInputs reads it again by name to choose the
// item itself.
const QString kProvider = u"TMP_RECENT_PROVIDER"_s;
// This field and the next have no bound control in the layout, so loadInputs and storeInputs must
// both handle them, with the same marks.
const QString kArchive = u"TMP_RECENT_ARHIVA"_s;
const QString kDefault = u"TMP_RECENT_DEF"_s;

// A caption followed by the dotted leader the label cuts at its own width.
QString dotted(const QString &caption)
{
    return caption + u" . . . . . . . . . . . . . . . . . . . . "_s;
}

// Each label stands directly before the input it names (its buddy). The list and default
// marks are written by hand: the list keeps "1"/"0" and "1"/empty, not item numbers. The tab
// panel leaves room under the default box for the panel's own tab row.
const common::FormLayout &entryLayout()
{
    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{
        6600,
        5040,
        {
            {.kind = K::TabPanel, .name = u"tabone_veza"_s, .left = 120, .top = 120, .width = 6360, .height = 4260},
            {.kind = K::TabPage, .name = u"tab_veza"_s, .caption = u"&Veza na bazu"_s, .parent = u"tabone_veza"_s},
            {.kind = K::Label, .name = u"lbl_naziv"_s, .caption = dotted(u"&Naziv firme (konekcije):"_s), .left = 120, .top = 180, .width = 2520, .height = 315, .parent = u"tab_veza"_s},
            {.kind = K::TextBox, .name = u"txt_naziv"_s, .left = 2760, .top = 180, .width = 3360, .height = 315, .parent = u"tab_veza"_s, .field = u"TMP_RECENT_NAZ"_s, .listOrder = 1},
            {.kind = K::Label, .name = u"lbl_provider"_s, .caption = dotted(u"&Vrsta baze podataka:"_s), .left = 120, .top = 580, .width = 2520, .height = 315, .parent = u"tab_veza"_s},
            {.kind = K::ComboBox, .name = u"cbo_provider"_s, .caption = u"ACCESS|MSSQL"_s, .left = 2760, .top = 580, .width = 3360, .height = 315, .parent = u"tab_veza"_s, .field = u"TMP_RECENT_PROVIDER"_s, .listOrder = 2},
            {.kind = K::Label, .name = u"lbl_putanja"_s, .caption = dotted(u"Putanja:"_s), .left = 120, .top = 980, .width = 2520, .height = 315, .parent = u"tab_veza"_s},
            {.kind = K::TextBox, .name = u"txt_putanja"_s, .left = 2760, .top = 980, .width = 3360, .height = 315, .parent = u"tab_veza"_s, .field = u"TMP_RECENT_PATH"_s, .listOrder = 3},
            {.kind = K::Label, .name = u"lbl_datasource"_s, .caption = dotted(u"Data source:"_s), .left = 120, .top = 1380, .width = 2520, .height = 315, .parent = u"tab_veza"_s},
            {.kind = K::TextBox, .name = u"txt_datasource"_s, .left = 2760, .top = 1380, .width = 3360, .height = 315, .parent = u"tab_veza"_s, .field = u"TMP_RECENT_DATASOURCE"_s, .listOrder = 4},
            {.kind = K::Label, .name = u"lbl_initcatalog"_s, .caption = dotted(u"Init catalog:"_s), .left = 120, .top = 1780, .width = 2520, .height = 315, .parent = u"tab_veza"_s},
            {.kind = K::TextBox, .name = u"txt_initcatalog"_s, .left = 2760, .top = 1780, .width = 3360, .height = 315, .parent = u"tab_veza"_s, .field = u"TMP_RECENT_INITCATALOG"_s, .listOrder = 5},
            {.kind = K::Label, .name = u"lbl_username"_s, .caption = dotted(u"Korisničko ime:"_s), .left = 120, .top = 2180, .width = 2520, .height = 315, .parent = u"tab_veza"_s},
            {.kind = K::TextBox, .name = u"txt_username"_s, .left = 2760, .top = 2180, .width = 3360, .height = 315, .parent = u"tab_veza"_s, .field = u"TMP_RECENT_USERNAME"_s, .listOrder = 6},
            {.kind = K::Label, .name = u"lbl_password"_s, .caption = dotted(u"Lozinka:"_s), .left = 120, .top = 2580, .width = 2520, .height = 315, .parent = u"tab_veza"_s},
            {.kind = K::TextBox, .name = u"txt_password"_s, .left = 2760, .top = 2580, .width = 3360, .height = 315, .parent = u"tab_veza"_s, .field = u"TMP_RECENT_PASSWORD"_s, .listOrder = 7},
            {.kind = K::Label, .name = u"lbl_lista"_s, .caption = dotted(u"&Lista:"_s), .left = 120, .top = 2980, .width = 2520, .height = 315, .parent = u"tab_veza"_s},
            {.kind = K::ComboBox, .name = u"cbo_lista"_s, .caption = u"Produkcija|Arhiva"_s, .left = 2760, .top = 2980, .width = 3360, .height = 315, .parent = u"tab_veza"_s, .listOrder = 8},
            {.kind = K::CheckBox, .name = u"chk_default"_s, .caption = u"Unaprijed definirana firma (default)"_s, .left = 2760, .top = 3380, .width = 3360, .height = 315, .parent = u"tab_veza"_s, .listOrder = 9},
            {.kind = K::TabPage, .name = u"tab_udl"_s, .caption = u"&Univerzal data link"_s, .parent = u"tabone_veza"_s},
            {.kind = K::MemoInput, .name = u"txt_udl"_s, .left = 120, .top = 120, .width = 6000, .height = 3600, .parent = u"tab_udl"_s, .readOnly = true},
            {.kind = K::Button, .name = u"cmdb_ok"_s, .caption = u"&U redu"_s, .left = 4020, .top = 4560, .width = 1140, .height = 360},
            {.kind = K::Button, .name = u"cmdb_cancel"_s, .caption = u"&Odustani"_s, .left = 5340, .top = 4560, .width = 1140, .height = 360},
        }};
    // clang-format on
    return layout;
}

} // namespace

// Keeps a reference to rs, so the recordset must outlive the dialog; with edit true it must
// already stand on the row to change.
SyLibFrmCompanyRecentEdit::SyLibFrmCompanyRecentEdit(core::Recordset &rs, bool edit,
                                                     QWidget *parent)
    : common::WorkForm(
          {.name = u"SyLibFrmCompanyRecentEdit"_s, .caption = u"Uredi"_s, .windows1250Texts = true},
          parent)
    , m_rs(rs)
    , m_edit(edit)
{
    const common::FormLayout &layout = entryLayout();
    buildLayout(layout);
    // Pairs by position: lbl_naziv is followed by txt_naziv, so Alt+N from "&Naziv" moves to that
    // box. A control inserted between a label and its input would take over the shortcut. The
    // check against end() keeps a label in last place from reading past the list.
    for (auto c = layout.controls.begin(); c != layout.controls.end(); ++c)
        if (c->kind == common::LayoutKind::Label && std::next(c) != layout.controls.end())
            control<QLabel>(c->name)->setBuddy(control(std::next(c)->name));
    control<QLineEdit>(u"txt_password"_s)->setEchoMode(QLineEdit::Password);
    wireOkCancel(control<QPushButton>(u"cmdb_ok"_s), control<QPushButton>(u"cmdb_cancel"_s));

    // Connected before loadInputs, so a provider chosen there already passes through
    // providerChanged.
    connect(control<QComboBox>(u"cbo_provider"_s), &QComboBox::currentIndexChanged, this,
            &SyLibFrmCompanyRecentEdit::providerChanged);
    connect(control<QTabWidget>(u"tabone_veza"_s), &QTabWidget::currentChanged, this,
            [this](int index) {
                // Pages count from 0 in layout order: 0 is tab_veza, 1 is tab_udl. A page added
                // before tab_udl would shift this number.
                if (index != 1)
                    return;
                ProgramFill fill(this);
                // Rebuilt at each switch to the page and taken from the inputs, not the row, so
                // values typed but not yet saved show up in it.
                control<QPlainTextEdit>(u"txt_udl"_s)->setPlainText(connectionPreview());
            });
    loadInputs();
}

// Everything cleared with the provider on "ACCESS" and the list on "Produkcija"; in edit mode
// then the current row, where only "MSSQL" exactly selects the server engine.
void SyLibFrmCompanyRecentEdit::loadInputs()
{
    auto *provider = control<QComboBox>(u"cbo_provider"_s);
    auto *list = control<QComboBox>(u"cbo_lista"_s);
    auto *byDefault = control<QCheckBox>(u"chk_default"_s);
    // Runs in both modes, so a new entry starts blank and an edited one carries nothing over from
    // before the load.
    clearRecord();
    // Lives until the function returns, so the field load and the marks set by hand all fall
    // within the program's own fill.
    ProgramFill fill(this);
    provider->setCurrentIndex(0);
    list->setCurrentIndex(0);
    byDefault->setChecked(false);
    if (m_edit) {
        // Must come before the three settings below: the provider box is bound, and the index
        // chosen by hand has to be the last word. A stored "mssql" in small letters, for example,
        // ends as index 0, ACCESS.
        loadRecord(m_rs);
        provider->setCurrentIndex(m_rs.text(kProvider) == u"MSSQL"_s ? 1 : 0);
        // Anything but exactly "1", an empty field included, means Produkcija here and an unticked
        // box below.
        list->setCurrentIndex(m_rs.text(kArchive) == u"1"_s ? 1 : 0);
        byDefault->setChecked(m_rs.text(kDefault) == u"1"_s);
    }
    // Called directly because currentIndexChanged is not emitted when the index stays the same:
    // with ACCESS already selected, setCurrentIndex(0) would leave the catalog box in its old
    // state.
    providerChanged();
    // Comes last, so that filling the inputs does not leave the form marked as changed.
    setChangedByUser(false);
}

void SyLibFrmCompanyRecentEdit::onActivate()
{
    focusControl(control(u"txt_naziv"_s));
}

// Fills the fields of the row without saving it; cmdURedu_Click follows with update or
// cancelUpdate. Bound inputs go first, then the two marks. The first failure ends the work and may
// leave the row partly filled.
core::Status SyLibFrmCompanyRecentEdit::storeInputs()
{
    if (const core::Status bound = binder().store(m_rs); !bound)
        return bound;
    const bool archived = control<QComboBox>(u"cbo_lista"_s)->currentIndex() == 1;
    const bool byDefault = control<QCheckBox>(u"chk_default"_s)->isChecked();
    // Arhiva with the box ticked gives "1" and "1"; Produkcija with it unticked gives "0" and a
    // null string. If the first setValue fails, the second is not tried.
    if (!m_rs.setValue(kArchive, archived ? u"1"_s : u"0"_s) ||
        !m_rs.setValue(kDefault, byDefault ? u"1"_s : QString()))
        return core::Failure{QString(), m_rs.lastError().description};
    return {};
}

// Greys the catalog box unless MSSQL (index 1 of "ACCESS|MSSQL") is selected, matching
// connectionPreview, which uses the catalog only in its server branch. The other inputs stay as
// they are for both providers.
void SyLibFrmCompanyRecentEdit::providerChanged()
{
    const bool server = control<QComboBox>(u"cbo_provider"_s)->currentIndex() == 1;
    common::setGreyed(control(u"txt_initcatalog"_s), !server);
}

// Builds display text from the current inputs. With ACCESS and the path C:\DATA the second line
// reads "Data Source=C:\DATA\VORAK.MDB;": the path box holds a folder and the file name is added
// here.
QString SyLibFrmCompanyRecentEdit::connectionPreview() const
{
    const auto text = [this](const QString &name) { return control<QLineEdit>(name)->text(); };
    // A fixed text: txt_password is not read at all, so neither its length nor whether it is empty
    // can be seen in the preview.
    const QString masked = u"*********"_s;
    QStringList lines;
    if (control<QComboBox>(u"cbo_provider"_s)->currentIndex() == 1)
        lines << u"Provider=SQLOLEDB"_s << u"Data Source="_s + text(u"txt_datasource"_s)
              << u"Initial Catalog="_s + text(u"txt_initcatalog"_s)
              << u"User ID="_s + text(u"txt_username"_s) << u"Password="_s + masked;
    else
        lines << u"Provider=Microsoft.Jet.OLEDB.4.0"_s
              << u"Data Source="_s + text(u"txt_putanja"_s) + u"\\VORAK.MDB"_s
              << u"Jet OLEDB:Database Password="_s + masked;
    QString preview;
    // Each line, the last one too, ends with a semicolon and a Windows line break.
    for (const QString &l : lines)
        preview += l + u";\r\n"_s;
    return preview;
}

// Validates, fills and updates in that order, and closes the dialog only when all three succeed.
// After a problem the form stays open with the inputs as typed.
void SyLibFrmCompanyRecentEdit::cmdURedu_Click()
{
    // Runs before addNew, so a refused name leaves the recordset untouched. The bookmark tells the
    // check which row is being edited, as that row already holds its own name; a new entry passes
    // 0.
    const core::Validation problem = core::validateRecentEntry(
        control<QLineEdit>(u"txt_naziv"_s)->text(), m_rs, m_edit ? m_rs.bookmark() : 0);
    if (problem) {
        showProblem(*problem);
        return;
    }
    core::Status stored = core::Status::success();
    // Edit mode skips addNew and goes straight to storeInputs on the current row; in add mode the
    // inputs are stored only once the new row exists.
    if (!m_edit && !m_rs.addNew())
        stored = core::Failure{QString(), m_rs.lastError().description};
    else
        stored = storeInputs();
    if (stored && !m_rs.update())
        stored = core::Failure{QString(), m_rs.lastError().description};
    if (!stored) {
        // Drops the pending changes, so another press of OK begins again with a fresh addNew or
        // the unchanged row.
        m_rs.cancelUpdate();
        // Only the detail of the earlier failure is kept; the user text is replaced by the common
        // one for a list that was not saved.
        report(core::Failure{core::RecentListNotSavedText, stored.failure().detail},
               u"cmdURedu_Click"_s);
        return;
    }
    // Set only after update has succeeded, and before accept, because runEntryEditor reads it once
    // exec returns.
    m_confirmed = true;
    accept();
}

namespace {

bool runEntryEditor(core::Recordset &list, bool edit, const QString &procedure, QWidget *parent)
{
    // Declared outside the lambda and false from the start, so a dialog that fails before its end
    // counts as not confirmed.
    bool confirmed = false;
    common::runFormEntry(u"SyLibFrmCompanyRecentEdit"_s, procedure, [&] {
        SyLibFrmCompanyRecentEdit dialog(list, edit, parent);
        dialog.exec();
        confirmed = dialog.confirmed();
    });
    return confirmed;
}

} // namespace

bool dwCompanyRecentAdd(core::Recordset &prsTMPRECENT, QWidget *parent)
{
    return runEntryEditor(prsTMPRECENT, false, u"dwCompanyRecentAdd"_s, parent);
}

// The row to edit is the current one of prsTMPRECENT, so the caller must position the list first.
bool dwCompanyRecentEdit(core::Recordset &prsTMPRECENT, QWidget *parent)
{
    return runEntryEditor(prsTMPRECENT, true, u"dwCompanyRecentEdit"_s, parent);
}

} // namespace zorvu::company
