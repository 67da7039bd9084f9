/*
 * Splits a connection string into an ordered list of entries, looks up or replaces one by its key,
 * and joins the list back into text. Parsing takes braces and doubled "}" off a value and
 * composing puts them back only where the value needs them, so a string that makes the round trip
 * can change in spacing and bracing while its entries keep their order. The entries live in the
 * caller's vector; the functions keep no data between calls.
 */
#include "ConnectionString.h"

#include <QRegularExpression>
#include <QStringList>

namespace ado::engine {

std::vector<ConnectionEntry> parseConnectionString(const QString &text)
{
    std::vector<ConnectionEntry> out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype semi = text.indexOf(QLatin1Char(';'), i);
        if (semi < 0) semi = n;
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        ConnectionEntry e;
        // The next "=" may belong to a later entry: in "a.db;UID=x" the ";" is at 4 and the "=" at
        // 8, so "a.db" becomes a bare entry.
        if (eq < 0 || eq > semi) {
            e.key = text.mid(i, semi - i).trimmed();
            e.bare = true;
            i = semi + 1;
            if (!e.key.isEmpty()) out.push_back(std::move(e));
            continue;
        }
        e.key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && text[i].isSpace()) ++i;
        if (i < n && text[i] == QLatin1Char('{')) {
            // Up to the brace that closes it; "}}" is a brace of the value.
            for (++i; i < n; ++i) {
                if (text[i] == QLatin1Char('}')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('}')) {
                        e.value += QLatin1Char('}');
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                e.value += text[i];
            }
            // The ";" found at the top of the loop may lie inside the braces, as in
            // "PWD={a;b};UID=x", so the end of the entry is searched again from behind the closing
            // brace.
            semi = text.indexOf(QLatin1Char(';'), i);
            if (semi < 0) semi = n;
        } else {
            e.value = text.mid(i, semi - i).trimmed();
        }
        i = semi + 1;
        if (!e.key.isEmpty()) out.push_back(std::move(e));
    }
    return out;
}

namespace {

QString quoteValue(const QString &value)
{
    static const QRegularExpression special(QStringLiteral("[;{}=]|^\\s|\\s$"));
    if (!value.contains(special)) return value;
    // Doubling keeps an inner brace from ending the value: "a}b" is written "{a}}b}", which the
    // parser reads back as "a}b".
    return QLatin1Char('{') + QString(value).replace(QLatin1String("}"), QLatin1String("}}")) + QLatin1Char('}');
}

} // namespace

QString composeConnectionString(const std::vector<ConnectionEntry> &entries)
{
    QStringList parts;
    for (const ConnectionEntry &e : entries) parts << (e.bare ? e.key : e.key + QLatin1Char('=') + quoteValue(e.value));
    return parts.join(QLatin1Char(';'));
}

const ConnectionEntry *findEntry(const std::vector<ConnectionEntry> &entries, const char *key)
{
    // The result points into the caller's vector, so an entry added later, by setEntry for one,
    // may leave it dangling.
    for (const ConnectionEntry &e : entries)
        if (!e.bare && e.key.compare(QLatin1String(key), Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

void setEntry(std::vector<ConnectionEntry> &entries, const char *key, const QString &value)
{
    for (ConnectionEntry &e : entries) {
        if (!e.bare && e.key.compare(QLatin1String(key), Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    }
    entries.push_back({QLatin1String(key), value});
}

} // namespace ado::engine
