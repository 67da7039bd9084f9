#include "util/modGlobal_connstring.h"

#include "util/blankTrim_p.h"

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

} // namespace

void ParseConnectionString(const QString &text, QString &baseString, QString &userID, QString &password,
                           QString &userSchema, Kestrel_DatabaseType &databaseType, QString &databasePassword,
                           int16_t &scrambledCount, QString &fileName)
{
    baseString.clear();
    databaseType = krxtUnknown;
    scrambledCount = 0;

    for (const QString &entry : text.split(QLatin1Char(';'))) {
        const Key key = keyOf(entry);
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const bool hasValue = eq >= 0;
        const QString raw = hasValue ? entry.mid(eq + 1) : QString();
        switch (key) {
        case Key::UserID:
            if (hasValue) userID = kestrel::trimBlanks(raw);
            break;
        case Key::Password:
            if (hasValue) password = kestrel::trimBlanks(raw);
            break;
        case Key::UserSchema:
            if (hasValue) userSchema = kestrel::trimBlanks(raw);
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
            if (hasValue) password = ScramblePassword(kestrel::trimLeftBlanks(raw), true);
            ++scrambledCount;
            break;
        case Key::EncryptedDatabasePwd:
            if (hasValue) databasePassword = ScramblePassword(kestrel::trimBlanks(raw), true);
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
    for (const QString &entry : baseString.split(QLatin1Char(';'))) {
        if (!entry.isEmpty() && keyOf(entry) == Key::None) kept.append(entry);
    }
    QString result = kept.join(QLatin1Char(';'));

    auto append = [&result](const char *key, const QString &value) {
        result += QLatin1Char(';') + QLatin1String(key) + QLatin1Char('=') + value;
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
