/*
 * Searches a business register through a window with two tabs, one by name and one by OIB. A name
 * search fills an in-memory recordset behind the grid; a double-click on a row fetches that
 * entity, copies its OIB to the second tab and runs the OIB search there. That search fills the
 * read-only inputs, which are the store of the entity's data: takeOver reads them back to build
 * the result. Each tab's search button also holds the tab's state in its caption, switching
 * between Pretraži and Novi upit.
 */
#include "sy_pondi_business_entities.h"

#include <common/engine/sy_json.h>
#include <common/forms/datagrid.h>
#include <common/forms/formbuilder.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/fieldtype.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

namespace {

// These captions double as state: the click handlers compare the button's text with
// NewQueryCaption to decide between clearing and searching, so the layout and the handlers must
// share the constants.
const QString SearchCaption = u"Pretraži"_s;
const QString NewQueryCaption = u"Novi upit"_s;
const QString NamePage = u"frame_tabonefind_naz"_s;
const QString OibPage = u"frame_tabonefind_oib"_s;
constexpr int InformationIcon = 64;
constexpr int CriticalIcon = 16;

// The entity inputs in two columns: a section heading where one begins, the label, the input.
struct EntityRow
{
    // Null where the row continues the section above; no heading is then placed.
    const char16_t *section;
    const char16_t *label;
};

// clang-format off
constexpr EntityRow EntityRows[RegisterEntityFieldCount] = {
    {nullptr, u"OIB subjekta:"}, {nullptr, u"MBS subjekta:"},
    {u"TVRTKA:", u"Naziv:"}, {nullptr, u"Skraćeni naziv:"},
    {u"SJEDIŠTE/ADRESA:", u"Ulica:"}, {nullptr, u"Kućni broj:"}, {nullptr, u"Šifra županije:"},
    {nullptr, u"Naziv županije:"}, {nullptr, u"Šifra općine:"}, {nullptr, u"Naziv općine:"},
    {nullptr, u"Poštanski broj naselja:"}, {nullptr, u"Šifra naselja:"}, {nullptr, u"Naziv naselja:"},
    {u"ADRESA ELEKTRONIČKE POŠTE:", u"Adresa:"},
    {u"PRAVNI OBLIK:", u"Naziv:"},
    {u"PRETEŽITA DJELATNOST:", u"Oznaka:"}, {nullptr, u"Naziv:"},
    {u"TEMELJNI KAPITAL:", u"Iznos:"},
    {u"TRGOVAČKI SUD:", u"Naziv:"},
    {u"DATUM OSNIVANJA:", u"Datum:"},
    {nullptr, u"Status:"},
};
// clang-format on

const common::FormLayout &registerLayout()
{
    using K = common::LayoutKind;
    // Built once at the first call and shared by later windows. The fixed controls come first,
    // then the loop appends the entity's labels and inputs to the OIB page.
    static const common::FormLayout layout = [] {
        // clang-format off
        common::FormLayout l{10800, 9800, {
            {.kind = K::TabPanel, .name = u"TabOneFind"_s, .left = 120, .top = 120, .width = 10560, .height = 9560},
            {.kind = K::TabPage, .name = NamePage, .caption = u"Pretraživanje po &nazivu"_s, .parent = u"TabOneFind"_s},
            {.kind = K::TabPage, .name = OibPage, .caption = u"Pretraživanje po &OIB-u"_s, .parent = u"TabOneFind"_s},
            {.kind = K::Label, .name = u"lbl_krit_naz"_s, .caption = u"Naziv subjekta (potrebno je upisati minimalno tri znaka):"_s, .left = 120, .top = 160, .width = 6000, .height = 285, .parent = NamePage},
            {.kind = K::TextBox, .name = u"tdbt_krit_naz"_s, .left = 120, .top = 480, .width = 8400, .height = 315, .parent = NamePage, .listOrder = 1},
            {.kind = K::Button, .name = u"cmdb_krit_naz"_s, .caption = SearchCaption, .left = 8640, .top = 440, .width = 1500, .height = 400, .parent = NamePage},
            {.kind = K::Label, .name = u"lbl_krit_oib"_s, .caption = u"OIB subjekta:"_s, .left = 120, .top = 160, .width = 3000, .height = 285, .parent = OibPage},
            {.kind = K::TextBox, .name = u"tdbt_krit_oib"_s, .left = 120, .top = 480, .width = 3000, .height = 315, .parent = OibPage, .listOrder = 2},
            {.kind = K::Button, .name = u"cmdb_krit_oib"_s, .caption = SearchCaption, .left = 3240, .top = 440, .width = 1500, .height = 400, .parent = OibPage},
            {.kind = K::Button, .name = u"cmdb_krit_oib_preuzmi"_s, .caption = u"Preuzmi podatke"_s, .left = 4860, .top = 440, .width = 1800, .height = 400, .parent = OibPage},
        }};
        // clang-format on
        // The entity and its seat on the left, the rest on the right.
        const auto &inputs = registerEntityInputs();
        // A running top in twips. EntityRows and registerEntityInputs are paired by index, so
        // reordering one alone would put labels beside the wrong inputs. Row 2 follows two rows of
        // 360 and starts at 1800: its heading stands there, its input at 2130 and its label 40
        // lower, at 2170.
        int top = 1080;
        for (int i = 0; i < RegisterEntityFieldCount; ++i) {
            // Indexes 0 to 12 fill the left column, which ends at 1080 + 13 * 360 + 2 * 330 =
            // 6420; index 13, the e-mail address, starts the right column back at 1080.
            const bool right = i >= 13;
            const int left = right ? 5280 : 120;
            if (i == 13)
                top = 1080;
            const QString number = QString::number(i + 1);
            if (EntityRows[i].section) {
                l.controls.push_back({.kind = K::Label,
                                      .name = u"lbl_sudreg_section_"_s + number,
                                      .caption = QString::fromUtf16(EntityRows[i].section),
                                      .left = left,
                                      .top = top,
                                      .width = 5000,
                                      .height = 285,
                                      .parent = OibPage});
                top += 330;
            }
            l.controls.push_back({.kind = K::Label,
                                  .name = u"lbl_sudreg_"_s + number,
                                  .caption = QString::fromUtf16(EntityRows[i].label),
                                  .left = left,
                                  .top = top + 40,
                                  .width = 2200,
                                  .height = 285,
                                  .parent = OibPage});
            l.controls.push_back({.kind = K::TextBox,
                                  .name = inputs[i],
                                  .left = left + 2280,
                                  .top = top,
                                  .width = 2760,
                                  .height = 315,
                                  .parent = OibPage,
                                  .readOnly = true});
            top += 360;
        }
        return l;
    }();
    return layout;
}

} // namespace

sy_pondi_business_entities::sy_pondi_business_entities(QWidget *parent)
    : WorkForm({.name = u"sy_pondi_business_entities"_s,
                .caption = u"Provjera/preuzimanje podataka iz sudskog/obrtnog registra..."_s,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = 10800,
                .heightTwips = 9800},
               parent)
{
    buildLayout(registerLayout());
    common::FormBuilder builder(this);
    m_grid =
        builder.add<common::DataGrid>(u"TDBGridNaz"_s, 120, 1000, 10000, 7800, control(NamePage));
    common::DataGridColumn column;
    column.caption = u"Naziv subjekta"_s;
    column.dataField = u"TMP_NAZIV"_s;
    column.width = 9600;
    m_grid->setColumns({column});
    // The grid and the take-over button stay hidden until there is something to use them on:
    // FindByName shows the one, LookUpByOib the other.
    m_grid->hide();
    control<QPushButton>(u"cmdb_krit_oib_preuzmi"_s)->hide();
    // Esc on the kit closes; Enter in the name input searches once the name is long enough.
    auto *name = control<QLineEdit>(u"tdbt_krit_naz"_s);
    connect(name, &QLineEdit::returnPressed, this, [this, name] {
        // Counted without outer spaces: "ab " has two characters, so Enter does nothing. The
        // button has no such test and relies on checkRegisterSearch in its handler.
        if (name->text().trimmed().size() >= 3)
            nameButtonClicked();
    });
    connect(control<QPushButton>(u"cmdb_krit_naz"_s), &QPushButton::clicked, this,
            &sy_pondi_business_entities::nameButtonClicked);
    connect(control<QPushButton>(u"cmdb_krit_oib"_s), &QPushButton::clicked, this,
            &sy_pondi_business_entities::oibButtonClicked);
    connect(control<QPushButton>(u"cmdb_krit_oib_preuzmi"_s), &QPushButton::clicked, this,
            &sy_pondi_business_entities::takeOver);
    connect(m_grid, &common::DataGrid::dblClick, this, &sy_pondi_business_entities::chooseGridRow);
    auto *tabs = control<QTabWidget>(u"TabOneFind"_s);
    // The input of the tab just opened takes the focus unless it is disabled, as the name input is
    // after a name search.
    connect(tabs, &QTabWidget::currentChanged, this, [this, tabs] {
        auto *input = control<QLineEdit>(tabs->currentWidget()->objectName() == NamePage
                                             ? u"tdbt_krit_naz"_s
                                             : u"tdbt_krit_oib"_s);
        if (input->isEnabled())
            focusControl(input);
    });
    ClearEntityFields();
    if (core::AppServices::exists() && core::app().MainWindowHeight > 120)
        resize(width(), core::scaledTwips(this, core::app().MainWindowHeight - 120));
}

// The result is copied out while the form still exists, since the form is a local of the lambda.
// It starts as nullopt and stays so unless the lambda reaches that copy.
std::optional<QStringList> sy_pondi_business_entities::Form_Init(bool pvar_krit_preuzmi,
                                                                 QWidget *parent)
{
    Q_UNUSED(pvar_krit_preuzmi);
    std::optional<QStringList> taken;
    common::runFormEntry(u"sy_pondi_business_entities"_s, u"Form_Init"_s, [&] {
        sy_pondi_business_entities form(parent);
        form.exec();
        taken = form.taken();
    });
    return taken;
}

void sy_pondi_business_entities::onActivate()
{
    // Just the first activation chooses the page and the focus; a later one must not move a user
    // who is working on the OIB tab.
    if (m_activated)
        return;
    m_activated = true;
    control<QTabWidget>(u"TabOneFind"_s)->setCurrentWidget(control(NamePage));
    focusControl(control(u"tdbt_krit_naz"_s));
}

// Sizes the tab panel first, since the grid is fitted to the page inside it. Both keep a margin of
// 120 twips, and the maximum with 0 prevents negative sizes in a very small window.
void sy_pondi_business_entities::layOutFrames()
{
    auto *tabs = control<QTabWidget>(u"TabOneFind"_s);
    const int margin = core::scaledTwips(this, 120);
    tabs->resize(std::max(0, width() - tabs->x() - margin),
                 std::max(0, height() - tabs->y() - margin));
    QWidget *page = control(NamePage);
    m_grid->resize(std::max(0, page->width() - m_grid->x() - margin),
                   std::max(0, page->height() - m_grid->y() - margin));
}

QString sy_pondi_business_entities::text(const QString &input) const
{
    return findChild<QLineEdit *>(input)->text();
}

RegisterEntity sy_pondi_business_entities::entity() const
{
    RegisterEntity values;
    for (int i = 0; i < RegisterEntityFieldCount; ++i)
        values[i] = text(registerEntityInputs()[i]);
    return values;
}

void sy_pondi_business_entities::setEntity(const RegisterEntity &values)
{
    for (int i = 0; i < RegisterEntityFieldCount; ++i)
        control<QLineEdit>(registerEntityInputs()[i])->setText(values[i]);
    auto *status = control<QLineEdit>(u"tdbt_sudreg_status"_s);
    QPalette palette = status->palette();
    // The second choice matters as much as the red: it takes the ordinary background from the
    // application's palette, or the red of an inactive entity would remain under the next one.
    palette.setColor(QPalette::Base, registerEntityInactive(values)
                                         ? QColor(255, 0, 0)
                                         : QApplication::palette(status).color(QPalette::Base));
    status->setPalette(palette);
}

// The blanks go through setEntity, so the status background is worked out anew as well, and an
// earlier result is dropped with them.
void sy_pondi_business_entities::ClearEntityFields()
{
    setEntity(RegisterEntity());
    m_taken.reset();
}

std::optional<common::HttpResponse> sy_pondi_business_entities::ask(RegisterPath path,
                                                                    const QString &searched)
{
    const core::CompanySettings *settings =
        core::AppServices::exists() ? &core::app().settings : nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const core::Result<common::HttpResponse> answer =
        askRegister(settings ? settings->ScfgSudregurl : QString(),
                    settings ? settings->ScfgSudregapikey : QString(), path, searched,
                    common::workstationHttpOptions());
    // Restored before the message boxes, or the wait cursor would hang over them.
    QApplication::restoreOverrideCursor();
    if (!answer) {
        core::app().MessageService->MsgBox(answer.failure().userText, CriticalIcon, QString());
        return std::nullopt;
    }
    // The service did answer, so its own body text is shown, as information. For the caller it
    // still counts as no answer, just like a failed request.
    if (answer.value().status != 200) {
        core::app().MessageService->MsgBox(answer.value().text(), InformationIcon, QString());
        return std::nullopt;
    }
    return answer.value();
}

// One button, two roles. Under Novi upit it clears the entity, hides the grid and unlocks the
// name; under Pretraži it checks the text, searches, then locks the name so that it stays the one
// the list was searched with.
void sy_pondi_business_entities::nameButtonClicked()
{
    auto *button = control<QPushButton>(u"cmdb_krit_naz"_s);
    auto *name = control<QLineEdit>(u"tdbt_krit_naz"_s);
    if (button->text() == NewQueryCaption) {
        ClearEntityFields();
        name->setEnabled(true);
        m_grid->hide();
        button->setText(SearchCaption);
        focusControl(name);
        return;
    }
    if (const core::Validation problem = checkRegisterSearch(RegisterPath::Find, name->text())) {
        showProblem(*problem);
        return;
    }
    FindByName(name->text());
    name->setEnabled(false);
    button->setText(NewQueryCaption);
}

void sy_pondi_business_entities::FindByName(const QString &name)
{
    // A new name list, bound to the grid (crTmpRs).
    auto *names = new core::Recordset(this);
    if (!names->appendField(u"TMP_NAZIV"_s, core::FieldType::Text, 255) || !names->openInMemory()) {
        core::app().ErrorLog->Log(0, names->lastError().description, core::executableName(),
                                  u"sy_pondi_business_entities"_s, u"crTmpRs"_s,
                                  u"sy_pondi_business_entities"_s, false);
        delete names;
        return;
    }
    // The grid is moved to the new recordset before the old one is deleted, so that it isn't left
    // on a dead one. Binding before the request also means that a failed search leaves an empty
    // list and not the previous names.
    m_grid->setRecordset(names);
    delete m_names;
    m_names = names;
    auto *input = control<QLineEdit>(u"tdbt_krit_naz"_s);
    const std::optional<common::HttpResponse> answer = ask(RegisterPath::Find, name);
    if (!answer) {
        if (input->isEnabled())
            focusControl(input);
        return;
    }
    const core::Result<QStringList> found = registerNames(answer->text());
    if (!found) {
        core::app().MessageService->MsgBox(found.failure().userText, CriticalIcon, QString());
        focusControl(input);
        return;
    }
    for (const QString &entry : found.value()) {
        if (!names->addNew() || !names->setValue(u"TMP_NAZIV"_s, entry) || !names->update())
            break;
    }
    (void)names->moveFirst();
    // Bound again now that the rows are in and the cursor is back on the first.
    m_grid->setRecordset(names);
    m_grid->show();
}

void sy_pondi_business_entities::chooseGridRow()
{
    // A current row is needed: with no list yet, an empty one or a cursor past either end there is
    // no name to read.
    if (!m_names || m_names->recordCount() == 0 || m_names->isEOF() || m_names->isBOF())
        return;
    LookUpByName(m_names->text(u"TMP_NAZIV"_s));
}

// Fetches the entity by the chosen name to learn its OIB, then leaves the display to the OIB
// search, which sends a request of its own.
void sy_pondi_business_entities::LookUpByName(const QString &name)
{
    const std::optional<common::HttpResponse> answer = ask(RegisterPath::Name, name);
    if (!answer)
        return;
    const common::JsonValue parsed = common::sy_json::ParseJson(answer->text());
    const common::JsonObject *object = parsed.object();
    if (parsed.isEmpty()) {
        core::app().MessageService->MsgBox(u"Odgovor servisa nije ispravan JSON dokument."_s,
                                           CriticalIcon, QString());
        return;
    }
    // JSON that isn't an object, or an object with no members, ends the lookup without a message.
    if (!object || object->Count() == 0)
        return;
    control<QLineEdit>(u"tdbt_krit_oib"_s)->setText(common::JsonMemberText(object->Item(u"oib"_s)));
    control<QTabWidget>(u"TabOneFind"_s)->setCurrentWidget(control(OibPage));
    // Needed when the OIB tab still shows an earlier entity: with Novi upit on the button,
    // oibButtonClicked would clear the fields instead of searching.
    control<QPushButton>(u"cmdb_krit_oib"_s)->setText(SearchCaption);
    oibButtonClicked();
}

// Unlike on the name tab, a search doesn't change the caption here: LookUpByOib sets Novi upit
// itself, on success alone, so after a failure the next click searches again. The OIB input is not
// locked in either state.
void sy_pondi_business_entities::oibButtonClicked()
{
    auto *button = control<QPushButton>(u"cmdb_krit_oib"_s);
    auto *oib = control<QLineEdit>(u"tdbt_krit_oib"_s);
    if (button->text() == NewQueryCaption) {
        ClearEntityFields();
        button->setText(SearchCaption);
        focusControl(oib);
        return;
    }
    if (const core::Validation problem = checkRegisterSearch(RegisterPath::Oib, oib->text())) {
        showProblem(*problem);
        return;
    }
    LookUpByOib(oib->text());
}

void sy_pondi_business_entities::LookUpByOib(const QString &oib)
{
    const std::optional<common::HttpResponse> answer = ask(RegisterPath::Oib, oib);
    if (!answer)
        return;
    const common::JsonValue parsed = common::sy_json::ParseJson(answer->text());
    if (parsed.isEmpty()) {
        core::app().MessageService->MsgBox(u"Odgovor servisa nije ispravan JSON dokument."_s,
                                           CriticalIcon, QString());
        return;
    }
    const common::JsonObject *object = parsed.object();
    if (!object || object->Count() == 0)
        return;
    // Starts from the texts on screen, so a field that applyRegisterEntity doesn't set keeps what
    // it showed.
    RegisterEntity values = entity();
    applyRegisterEntity(*object, values);
    setEntity(values);
    control<QPushButton>(u"cmdb_krit_oib"_s)->setText(NewQueryCaption);
    control<QPushButton>(u"cmdb_krit_oib_preuzmi"_s)->show();
}

// The result is read from the inputs and stored before accept ends the modal loop, because
// Form_Init collects it right after exec returns.
void sy_pondi_business_entities::takeOver()
{
    m_taken = registerResult(entity());
    accept();
}

} // namespace zorvu::partners
