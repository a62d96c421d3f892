#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <type_traits>

namespace zorvu::core {

// One call of a form's entry procedure: its name ("pn_i_pnk.Form_Init") and its arguments.
struct EntryCall
{
    QString entry;
    QVariantList arguments;

    // "pn_i_pnk.Form_Init(2)", texts quoted: how a not yet available command names itself.
    QString text() const;
    bool operator==(const EntryCall &other) const = default;
};

// The company settings that choose between entries of one command.
struct CommandSettings
{
    int DcfgPnObrazac = 0; // 2 = travel orders print in layout 2
};

// What a menu item, toolbar button or menu-panel node does.
enum class CommandAction {
    None,             // group and heading nodes, separators, submenus
    Entry,            // a fixed entry call
    TravelOrderPrint, // layout 1 or 2 of the travel-order print by DcfgPnObrazac
    CompanyChoice,    // mnuFirma_Izbor_Click of the main window
    Exit,             // close the main window (it asks first)
    TileHorizontal,
    TileVertical,
    Cascade,
    CloseActiveWindow, // hide the active child window
    WindowList,
    QueryTool, // outside programs
    Calculator,
    SupportTeamViewer,
    SupportAnyDesk,
    VersionHistory,
    NoFunction, // items kept in the menu without a function: shown disabled
};

struct CommandTarget
{
    CommandAction action = CommandAction::None;
    EntryCall call;                     // for Entry
    bool refreshesCompanyState = false; // the main window refreshes its state afterwards
};

// The entry call of a command for the given settings; an empty entry name for commands that
// are not entries.
EntryCall resolveEntryCall(const CommandTarget &target, const CommandSettings &settings);

// Empty while the command's entry is registered; otherwise the text that says the command is
// not available yet and names the entry it waits for. Call only for commands that resolve to
// an entry.
QString unavailableText(const CommandTarget &target, const CommandSettings &settings);

// The process-wide table of callable entry procedures. Menus, toolbar and menu panel resolve
// their commands to entry calls and run them here; a form's library registers its entry
// procedures by name as it is built, and a command whose entry is not registered shows
// itself disabled. Runs on the user-interface thread only.
class EntryRegistry : public QObject
{
    Q_OBJECT

public:
    using Entry = std::function<void(const QVariantList &arguments)>;
    // An entry whose caller needs its answer (a print that reports whether its file was
    // written, a mail that reports whether it was sent).
    using ResultEntry = std::function<QVariant(const QVariantList &arguments)>;

    static EntryRegistry &instance();

    // Makes `name` callable; a later registration of the same name replaces the earlier one.
    void registerEntry(const QString &name, Entry entry);
    void registerResultEntry(const QString &name, ResultEntry entry);
    void unregisterEntry(const QString &name);
    bool contains(const QString &name) const;
    // Every registered name, sorted.
    QStringList names() const;
    // Runs the entry with the call's arguments; false, with nothing run, when no entry of that
    // name is registered.
    bool call(const EntryCall &call) const;
    // Runs the entry and gives its answer: an invalid value when no entry of that name is
    // registered or the entry gives no answer.
    QVariant callForResult(const EntryCall &call) const;

    // Holds entriesChanged back while it lives and emits it once at its end if an entry came or
    // went: the start-up registers every form's entry one by one, and the main window would
    // check every command again after each.
    class Batch
    {
    public:
        Batch();
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
    };

Q_SIGNALS:
    // Emitted after every registration or removal (outside a batch), so commands can update
    // their state.
    void entriesChanged();

private:
    EntryRegistry() = default;
    void changed();
    QHash<QString, ResultEntry> m_entries;
    int m_batches = 0;
    bool m_changedInBatch = false;
};

// Registers an entry for the life of the object and removes it afterwards (tests, and forms
// that offer an entry only while they exist).
class ScopedEntry
{
public:
    // An entry that answers (returns a value) is registered as a result entry.
    template <typename Function>
    ScopedEntry(const QString &name, Function entry)
        : m_name(name)
    {
        if constexpr (std::is_void_v<std::invoke_result_t<Function &, const QVariantList &>>)
            EntryRegistry::instance().registerEntry(name, std::move(entry));
        else
            EntryRegistry::instance().registerResultEntry(name, std::move(entry));
    }
    ~ScopedEntry();
    ScopedEntry(const ScopedEntry &) = delete;
    ScopedEntry &operator=(const ScopedEntry &) = delete;

private:
    QString m_name;
};

} // namespace zorvu::core
