#include "util/modGlobal_names.h"

#include <algorithm>

namespace modGlobal {

namespace {

// Oracle limits identifiers to 30 characters; the same limit holds on every
// DBMS so that a database moved between them keeps its names.
constexpr qsizetype kMaxNameLength = 30;

QString strip(const QString &name) { return StripNamePrefix(name, true); }

/// prefix + table + part, shortening the table, then the part, past the limit.
QString composeShortened(const QLatin1String &prefix, const QString &tableName, const QString &partName)
{
    QString name = prefix + strip(tableName) + strip(partName);
    if (name.size() <= kMaxNameLength) return name;
    name = prefix + CompressName(tableName) + strip(partName);
    if (name.size() <= kMaxNameLength) return name;
    return prefix + CompressName(tableName) + CompressName(partName);
}

} // namespace

QString GetRefOIDColumnName(const QString &name)
{
    if (name == QLatin1String("OID")) return name;
    return QStringLiteral("OID_") + name;
}

QString StripNamePrefix(const QString &name, bool foldAccents)
{
    static const QLatin1String prefixes[] = {
        QLatin1String("vyParent_"), QLatin1String("vy_xr_"), QLatin1String("vy_"), QLatin1String("OID"),
    };
    QString rest = name;
    for (const QLatin1String &prefix : prefixes) {
        if (name.startsWith(prefix, Qt::CaseSensitive)) {
            rest = name.mid(prefix.size());
            break;
        }
    }
    return foldAccents ? ReplaceAccents(rest) : rest;
}

QString ReplaceAccents(const QString &text)
{
    static const QString from = QStringLiteral("òàùèéì€ÒÀÙÈÉÌ");
    static const QString to = QStringLiteral("oaueeieOAUEEI");
    // Every accented letter is beyond ASCII: a plain name, nearly all of
    // them, is handed back as it is, without a copy.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) return text;
    QString result = text;
    for (QChar &c : result) {
        const qsizetype i = from.indexOf(c);
        if (i >= 0) c = to.at(i);
    }
    return result;
}

QString CompressName(const QString &name)
{
    const QString stripped = strip(name);
    QString result;
    result.reserve((stripped.size() + 1) / 2);
    for (qsizetype i = 0; i < stripped.size(); i += 2) result += stripped.at(i);
    return result;
}

QString GetRelationName(const QString &tableName, const QString &relationName)
{
    return composeShortened(QLatin1String("rl_"), tableName, relationName);
}

QString GetIndexName(const QString &tableName, const QString &indexName)
{
    return composeShortened(QLatin1String("ix_"), tableName, indexName);
}

QString GetSequenceName(const QString &tableName, const QString &columnName)
{
    const QString prefix = QStringLiteral("vy_");
    // System tables keep their column names whole: their sequences are few and fixed.
    if (tableName.startsWith(QLatin1String("vy_")) && !tableName.startsWith(QLatin1String("vy_xr_")))
        return prefix + strip(tableName) + columnName;
    const QString name = prefix + strip(tableName) + strip(columnName);
    if (name.size() <= kMaxNameLength) return name;
    return prefix + CompressName(tableName) + strip(columnName);
}

QString GetCrossRefTableName(const QString &containerTableName, const QString &referenceName, bool compress)
{
    const QString prefix = QStringLiteral("vy_xr_");
    const QString name = prefix + strip(containerTableName) + referenceName;
    if (compress && name.size() > kMaxNameLength) return prefix + CompressName(containerTableName) + referenceName;
    return name;
}

} // namespace modGlobal
