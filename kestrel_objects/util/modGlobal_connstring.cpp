#include "util/modGlobal_connstring.h"

#include "util/lib/blankTrim.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/Variant.h"

#include <QStringList>

#include <array>

namespace modGlobal {

namespace {

enum class Key { UserID, Password, EncryptedPwd, UserSchema, DatabaseType, EncryptedDatabasePwd, None };

// Tested in this order at the start of each entry: an entry is taken by the
// first key its beginning matches.
constexpr std::array<const char *, 6> kKeys = {
    "User ID", "Password", "vyEncryptedPwd", "vyUserSchema", "vyDatabaseType", "vyEncryptedDatabasePwd",
};

struct Provider {
    Kestrel_DatabaseType kind;
    const char *name;
};
constexpr Provider kProviders[] = {
    {krxtMSSQL, "SQLOLEDB"},
    {krxtMSJet351, "Microsoft.Jet.OLEDB.3.51"},
    {krxtMSJet, "Microsoft.Jet.OLEDB.4.0"},
    {krxtODBC, "MSDASQL"},
    {krxtOracle, "MSDAORA"},
    {krxtMSADS_LDAP, "ADSDSOObject"},
    {krxtMSIndex, "MSIDXS"},
    {krxtSQLite, "SQLite"},
};

Key keyOf(const QString &entry)
{
    for (size_t i = 0; i < kKeys.size(); ++i) {
        if (entry.startsWith(QLatin1String(kKeys[i]), Qt::CaseInsensitive)) return Key(i);
    }
    return Key::None;
}

bool startsWithAt(const QString &s, const QString &prefix) { return s.startsWith(prefix, Qt::CaseInsensitive); }

/// The index of the "}" that closes the braced value opened at `open`, "}}"
/// standing for a "}" inside it; -1 when none does.
qsizetype closingBrace(const QString &text, qsizetype open)
{
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('}')) continue;
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('}')) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

/// The entries of a connection string, split at the ";" that end them; a
/// value in braces may hold ";". A brace that is never closed quotes nothing.
QStringList splitEntries(const QString &text)
{
    QStringList entries;
    qsizetype start = 0;
    qsizetype i = 0;
    bool valueStarted = false;  // past the "=" and its blanks
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(';')) {
            entries.append(text.mid(start, i - start));
            start = ++i;
            valueStarted = false;
            continue;
        }
        if (!valueStarted && c == QLatin1Char('=')) {
            qsizetype v = i + 1;
            while (v < text.size() && text.at(v) == QLatin1Char(' ')) ++v;
            valueStarted = true;
            if (v < text.size() && text.at(v) == QLatin1Char('{')) {
                const qsizetype close = closingBrace(text, v);
                if (close >= 0) {
                    i = close + 1;
                    continue;
                }
            }
        }
        ++i;
    }
    entries.append(text.mid(start));
    return entries;
}

/// The value of an entry written in braces, "}}" read as "}"; False when the
/// value (after its leading blanks) is not one braced text and nothing more.
bool bracedValue(const QString &raw, QString &value)
{
    qsizetype open = 0;
    while (open < raw.size() && raw.at(open) == QLatin1Char(' ')) ++open;
    if (open >= raw.size() || raw.at(open) != QLatin1Char('{')) return false;
    const qsizetype close = closingBrace(raw, open);
    if (close < 0 || !kestrel::trimRightBlanks(raw.mid(close + 1)).isEmpty()) return false;
    value = raw.mid(open + 1, close - open - 1).replace(QStringLiteral("}}"), QStringLiteral("}"));
    return true;
}

/// A credential entry: its key names a password.
bool isCredentialEntry(const QString &entry, qsizetype eq)
{
    const QString key = entry.left(eq).trimmed().toUpper();
    return key.contains(QLatin1String("PASSWORD")) || key.contains(QLatin1String("PWD"));
}

} // namespace

QList<ConnectionStringEntry> ConnectionStringEntries(const QString &text)
{
    QList<ConnectionStringEntry> entries;
    for (const QString &entry : splitEntries(text)) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq < 0) {
            const QString bare = entry.trimmed();
            if (!bare.isEmpty()) entries.append({bare, {}, true});
            continue;
        }
        ConnectionStringEntry read{entry.left(eq).trimmed(), {}, false};
        const QString raw = entry.mid(eq + 1);
        if (!bracedValue(raw, read.value)) read.value = raw.trimmed();
        if (!read.key.isEmpty()) entries.append(read);
    }
    return entries;
}

QString QuoteConnectionStringValue(const QString &value)
{
    const bool needed = value.contains(QLatin1Char(';')) || value.startsWith(QLatin1Char('{'))
        || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needed) return value;
    return QLatin1Char('{') + QString(value).replace(QStringLiteral("}"), QStringLiteral("}}")) + QLatin1Char('}');
}

QString ConnectionStringWithoutPasswords(const QString &text, const QString &original)
{
    // The rest of a password that was written without braces and cut at a
    // ";": the entries without "=" that follow a credential entry.
    QStringList rests;
    const auto collect = [&rests](const QStringList &entries) {
        bool afterCredential = false;
        for (const QString &entry : entries) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            if (eq < 0 && afterCredential) {
                rests.append(entry.trimmed());
                continue;
            }
            afterCredential = eq >= 0 && isCredentialEntry(entry, eq);
        }
    };
    const QStringList entries = splitEntries(text);
    collect(entries);
    collect(splitEntries(original));

    QStringList shown;
    for (const QString &entry : entries) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq < 0 && !entry.trimmed().isEmpty() && rests.contains(entry.trimmed())) continue;
        shown.append(eq >= 0 && isCredentialEntry(entry, eq) ? entry.left(eq + 1) : entry);
    }
    return shown.join(QLatin1Char(';'));
}

void ParseConnectionString(const QString &text, QString &baseString, QString &userID, QString &password,
                           QString &userSchema, Kestrel_DatabaseType &databaseType, QString &databasePassword,
                           int16_t &scrambledCount, QString &fileName)
{
    baseString.clear();
    databaseType = krxtUnknown;
    scrambledCount = 0;

    for (const QString &entry : splitEntries(text)) {
        const Key key = keyOf(entry);
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const bool hasValue = eq >= 0;
        const QString raw = hasValue ? entry.mid(eq + 1) : QString();
        // A value in braces is taken exactly; one without is trimmed as it
        // always was.
        QString braced;
        const bool isBraced = hasValue && bracedValue(raw, braced);
        const auto plain = [&](const QString &unbraced) { return isBraced ? braced : unbraced; };
        switch (key) {
        case Key::UserID:
            if (hasValue) userID = plain(kestrel::trimBlanks(raw));
            break;
        case Key::Password:
            if (hasValue) password = plain(kestrel::trimBlanks(raw));
            break;
        case Key::UserSchema:
            if (hasValue) userSchema = plain(kestrel::trimBlanks(raw));
            break;
        case Key::DatabaseType:
            if (hasValue) {
                try {
                    databaseType = Kestrel_DatabaseType(com::Variant(kestrel::trimBlanks(raw)).toLong());
                } catch (const com::ComError &) {
                    // A kind that is not a number is ignored, as stored strings may carry anything.
                }
            }
            break;
        case Key::EncryptedPwd:
            // The stored form may end with blanks that belong to the password.
            if (hasValue) password = ScramblePassword(plain(kestrel::trimLeftBlanks(raw)), true);
            ++scrambledCount;
            break;
        case Key::EncryptedDatabasePwd:
            if (hasValue) databasePassword = ScramblePassword(plain(kestrel::trimBlanks(raw)), true);
            ++scrambledCount;
            break;
        case Key::None:
            if (!entry.isEmpty()) {
                if (!baseString.isEmpty()) baseString += QLatin1Char(';');
                baseString += entry;
            }
            break;
        }
    }

    fileName = ExtractFileFromConnectionString(baseString);

    if (databaseType == krxtUnknown) {
        const QString upper = text.toUpper();
        for (const Provider &p : kProviders) {
            if (upper.contains(QStringLiteral("PROVIDER=") + QString::fromLatin1(p.name).toUpper())) {
                databaseType = p.kind;
                break;
            }
        }
    }
    if (databaseType == krxtUnknown && !fileName.isEmpty()) {
        if (fileName.contains(QLatin1String(".mdb"), Qt::CaseInsensitive)) databaseType = krxtMSJet;
        else if (fileName.contains(QLatin1String(".mdf"), Qt::CaseInsensitive)) databaseType = krxtMSSQL;
        else if (fileName.contains(QLatin1String(".sqlite"), Qt::CaseInsensitive)) databaseType = krxtSQLite;
    }
}

QString ComposeConnectionString(const QString &baseString, const QString &userID, const QString &password,
                                const QString &userSchema, bool scramblePassword, Kestrel_DatabaseType databaseType,
                                const QString &databasePassword)
{
    QStringList kept;
    for (const QString &entry : splitEntries(baseString)) {
        if (!entry.isEmpty() && keyOf(entry) == Key::None) kept.append(entry);
    }
    QString result = kept.join(QLatin1Char(';'));

    // A value that holds a ";", begins with a brace or has blanks at its ends
    // (as a scrambled password may) goes in braces, so that it reads back whole.
    auto append = [&result](const char *key, const QString &value) {
        result += QLatin1Char(';') + QLatin1String(key) + QLatin1Char('=') + QuoteConnectionStringValue(value);
    };
    if (!userID.isEmpty()) append(kKeys[size_t(Key::UserID)], userID);
    if (!password.isEmpty()) {
        if (scramblePassword) append(kKeys[size_t(Key::EncryptedPwd)], ScramblePassword(password, false));
        else append(kKeys[size_t(Key::Password)], password);
    }
    if (!userSchema.isEmpty()) append(kKeys[size_t(Key::UserSchema)], userSchema);
    if (databaseType != krxtUnknown) append(kKeys[size_t(Key::DatabaseType)], QString::number(int32_t(databaseType)));
    if (!databasePassword.isEmpty())
        append(kKeys[size_t(Key::EncryptedDatabasePwd)], ScramblePassword(databasePassword, false));

    if (result.startsWith(QLatin1Char(';'))) result.remove(0, 1);
    return result;
}

QString ScramblePassword(const QString &text, bool toPlain)
{
    if (kestrel::trimRightBlanks(text).isEmpty()) return {};
    const qsizetype n = text.size();
    const bool oddLength = n % 2 == 1;
    QString result(n, QChar());
    for (qsizetype i = 0; i < n; ++i) {
        const int c = vb::ansiByte(text.at(i));
        if (c < 0) {
            result[i] = text.at(i);
            continue;
        }
        const bool oddPosition = (i + 1) % 2 == 1;
        int r;
        if (!toPlain) {
            r = (c >> 1) | ((c & 1) << 7);  // rotate the 8-bit code right by one
            if (oddPosition && oddLength) r ^= 0x80;
        } else {
            r = ((c & 0x7F) << 1) | ((c & 0x80) >> 7);  // and back
            if (oddPosition && oddLength) r ^= 0x01;
        }
        result[i] = vb::fromAnsi(QByteArray(1, char(r))).at(0);
    }
    return result;
}

QString GetADOProviderName(Kestrel_DatabaseType databaseType)
{
    for (const Provider &p : kProviders) {
        if (p.kind == databaseType) return QString::fromLatin1(p.name);
    }
    return {};
}

QString ExtractFileFromConnectionString(const QString &text)
{
    if (text.isEmpty()) return {};
    const QStringList entries = text.split(QLatin1Char(';'));
    if (entries.size() == 1) return kestrel::trimBlanks(text);

    static const char *const fileKeys[] = {"DATA SOURCE=", "DSN=", "FILE=", "DATABASE="};
    for (const QString &e : entries) {
        const QString entry = kestrel::trimBlanks(e);
        for (const char *key : fileKeys) {
            if (startsWithAt(entry, QLatin1String(key))) return entry.mid(qsizetype(qstrlen(key)));
        }
        const bool uncPath = entry.startsWith(QLatin1String("\\\\"));
        const bool drivePath = entry.mid(1, 2) == QLatin1String(":\\");
        // An absolute path of this system names a file as a drive path does.
        const bool absolutePath = entry.startsWith(QLatin1Char('/'));
        if (uncPath || drivePath || absolutePath) return entry;
    }
    return {};
}

int16_t ReplaceTextAt(QString &text, int position, int length, const QString &newText)
{
    text = text.left(position - 1) + newText + text.mid(position + length - 1);
    return int16_t(newText.size());
}

} // namespace modGlobal
