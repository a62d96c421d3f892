/*
 * Runs form procedures by name. A command target is resolved to an EntryCall, whose name is looked
 * up in one hash and whose arguments are passed on as a single list. Entries with and without an
 * answer are stored in the same form, so lookup and running are shared. Registration and removal
 * report through changed(), which emits the signal at once or leaves it to the Batch that ends
 * last.
 */
#include "entryregistry.h"

#include <QStringList>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

QString EntryCall::text() const
{
    QStringList parts;
    for (const QVariant &argument : arguments) {
        // An invalid value and an empty text stay distinct: 2, an invalid value and "a" give (2,
        // Nothing, "a").
        if (!argument.isValid())
            parts << u"Nothing"_s;
        else if (argument.typeId() == QMetaType::QString)
            parts << u'"' + argument.toString() + u'"';
        else
            parts << argument.toString();
    }
    return arguments.isEmpty() ? entry : entry + u'(' + parts.join(u", "_s) + u')';
}

EntryCall resolveEntryCall(const CommandTarget &target, const CommandSettings &settings)
{
    // Any DcfgPnObrazac other than 2, the default 0 included, picks pn_i_pn_obr1.
    switch (target.action) {
    case CommandAction::Entry:
        return target.call;
    case CommandAction::TravelOrderPrint:
        // Options, employee, date from, date to, order number from and to, PDF flag, text:
        // every order of every employee over the business year.
        return {settings.DcfgPnObrazac == 2 ? u"pn_i_pn_obr2.Form_Init"_s
                                            : u"pn_i_pn_obr1.Form_Init"_s,
                {0, 0, 0, 0, 0, 0, 0, QString()}};
    default:
        return {};
    }
}

QString unavailableText(const CommandTarget &target, const CommandSettings &settings)
{
    const EntryCall call = resolveEntryCall(target, settings);
    return EntryRegistry::instance().contains(call.entry) ? QString()
                                                          : u"Još nije dostupno: "_s + call.text();
}

EntryRegistry &EntryRegistry::instance()
{
    static EntryRegistry registry;
    return registry;
}

void EntryRegistry::registerEntry(const QString &name, Entry entry)
{
    // An empty function is stored empty, because the wrapper below would make it look callable and
    // throw when run; call() tests for an empty one and returns false.
    if (!entry) {
        registerResultEntry(name, {});
        return;
    }
    registerResultEntry(name, [entry = std::move(entry)](const QVariantList &arguments) {
        entry(arguments);
        return QVariant();
    });
}

void EntryRegistry::registerResultEntry(const QString &name, ResultEntry entry)
{
    m_entries.insert(name, std::move(entry));
    changed();
}

void EntryRegistry::unregisterEntry(const QString &name)
{
    // Removing an unknown name changes nothing, so no signal goes out.
    if (m_entries.remove(name))
        changed();
}

void EntryRegistry::changed()
{
    if (m_batches > 0)
        m_changedInBatch = true;
    else
        Q_EMIT entriesChanged();
}

EntryRegistry::Batch::Batch()
{
    ++instance().m_batches;
}

EntryRegistry::Batch::~Batch()
{
    EntryRegistry &registry = instance();
    // With nested batches the count goes 2, 1, 0, and only the step to 0 emits.
    if (--registry.m_batches == 0 && registry.m_changedInBatch) {
        // Cleared before the signal, so that a batch opened by a slot starts without the old mark.
        registry.m_changedInBatch = false;
        Q_EMIT registry.entriesChanged();
    }
}

bool EntryRegistry::contains(const QString &name) const
{
    return m_entries.contains(name);
}

QStringList EntryRegistry::names() const
{
    // QHash gives its keys in no fixed order.
    QStringList result = m_entries.keys();
    result.sort();
    return result;
}

bool EntryRegistry::call(const EntryCall &call) const
{
    const auto it = m_entries.constFind(call.entry);
    if (it == m_entries.constEnd() || !*it)
        return false;
    // A copy, so an entry that registers or removes entries cannot pull itself away.
    const ResultEntry entry = *it;
    entry(call.arguments);
    return true;
}

QVariant EntryRegistry::callForResult(const EntryCall &call) const
{
    const auto it = m_entries.constFind(call.entry);
    if (it == m_entries.constEnd() || !*it)
        return {};
    // Copied as in call(): the function must outlive its own removal from the table.
    const ResultEntry entry = *it;
    return entry(call.arguments);
}

ScopedEntry::~ScopedEntry()
{
    EntryRegistry::instance().unregisterEntry(m_name);
}

} // namespace zorvu::core
