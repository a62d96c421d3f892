/*
 * Answers how particular list codes behave and which field-map entries feed a control. The rules
 * are plain comparisons with fixed codes and keep no state. The last picked positions do:
 * rememberPosition() writes them to one table and rememberedPosition() reads them back.
 */
#include "pickerrules.h"

#include <QHash>
#include <QStringList>

namespace zorvu::pickers {

using namespace Qt::Literals::StringLiterals;

QList<int> fieldMapMatches(const FieldMap &map, const QString &controlName, int controlIndex)
{
    QList<int> found;
    for (int i = 0; i < map.size(); ++i) {
        const FieldMapEntry &entry = map.at(i);
        // An entry without an index takes the control at any index, -1 included; one with index 2
        // takes only member 2.
        if (entry.control.compare(controlName, Qt::CaseInsensitive) == 0 &&
            (!entry.index || *entry.index == controlIndex))
            found << i;
    }
    return found;
}

namespace ListRules {

namespace {

const QStringList &articleLists()
{
    static const QStringList codes = {u"DART"_s, u"DARTDCIJ"_s, u"DCZPDART"_s};
    return codes;
}

} // namespace

int startingFilterMode(const QString &listCode, int optFilterText)
{
    return listCode == u"FKON"_s ? 1 : optFilterText;
}

bool isNeverResorted(const QString &listCode)
{
    static const QStringList codes = {u"ODOPAR"_s, u"ODUPAR"_s,    u"ODAPAR"_s,
                                      u"ODSPAR"_s, u"JOPPDTSPO"_s, u"JOPPDTPOD"_s};
    return codes.contains(listCode);
}

int fixedSortColumn(const QString &listCode)
{
    return listCode == u"ODTDJESEL"_s ? 1 : -1;
}

bool remembersRowPosition(const QString &listCode)
{
    return listCode == u"PART"_s;
}

bool remembersBookmark(const QString &listCode)
{
    return articleLists().contains(listCode);
}

bool showsStateAndCard(const QString &listCode)
{
    return listCode == u"PART"_s || articleLists().contains(listCode);
}

bool isArticleList(const QString &listCode)
{
    return articleLists().contains(listCode);
}

} // namespace ListRules

namespace {

QHash<QString, int> &positions()
{
    // One number per code is enough, because no code remembers both a row position and a bookmark.
    static QHash<QString, int> table;
    return table;
}

} // namespace

int rememberedPosition(const QString &listCode)
{
    return positions().value(listCode, 0);
}

void rememberPosition(const QString &listCode, int position)
{
    // Other codes are dropped silently, so rememberedPosition() keeps giving 0 for them.
    if (ListRules::remembersRowPosition(listCode) || ListRules::remembersBookmark(listCode))
        positions().insert(listCode, position);
}

} // namespace zorvu::pickers
