#include "quorvik/exchange/migration/ConnectionSecrets.h"

#include "util/modGlobal_connstring.h"

#include <QStringList>

#include <functional>

namespace quorvik::migration {

namespace {

const QString kScrambled = QStringLiteral("vyEncryptedPwd");

bool isPlainPassword(const QString &key)
{
    return key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0
        || key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0;
}

bool isScrambledPassword(const QString &key) { return key.compare(kScrambled, Qt::CaseInsensitive) == 0; }

/// The string written again entry by entry, each passed through `rewrite`
/// (which may change its key and value).
QString rewritten(const QString &text, const std::function<void(modGlobal::ConnectionStringEntry &)> &rewrite)
{
    QStringList out;
    for (modGlobal::ConnectionStringEntry entry : modGlobal::ConnectionStringEntries(text)) {
        if (entry.bare) {
            out << entry.key;
            continue;
        }
        rewrite(entry);
        out << entry.key + QLatin1Char('=') + modGlobal::QuoteConnectionStringValue(entry.value);
    }
    return out.join(QLatin1Char(';'));
}

} // namespace

QString StoredConnectionString(const QString &text)
{
    return rewritten(text, [](modGlobal::ConnectionStringEntry &e) {
        if (!isPlainPassword(e.key) || e.value.isEmpty()) return;
        e.key = kScrambled;
        e.value = modGlobal::ScramblePassword(e.value, false);
    });
}

QString OpenableConnectionString(const QString &stored)
{
    if (!stored.contains(kScrambled, Qt::CaseInsensitive)) return stored;
    return rewritten(stored, [](modGlobal::ConnectionStringEntry &e) {
        if (!isScrambledPassword(e.key)) return;
        e.key = QStringLiteral("Password");
        e.value = modGlobal::ScramblePassword(e.value, true);
    });
}

QString ConnectionStringForDisplay(const QString &text)
{
    return rewritten(text, [](modGlobal::ConnectionStringEntry &e) {
        if (isScrambledPassword(e.key)) e.key = QStringLiteral("Password");
        if (isPlainPassword(e.key)) e.value = QStringLiteral("****");
    });
}

} // namespace quorvik::migration
