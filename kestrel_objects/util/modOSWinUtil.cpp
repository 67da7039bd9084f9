#include "util/modOSWinUtil.h"

#include "util/libraryState_p.h"
#include "util/modGlobal_errors.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

#include <QDateTime>
#include <QStringList>
#include <QSysInfo>

#include <cmath>
#include <iterator>
#include <limits>

#include <pwd.h>
#include <unistd.h>

namespace modOSWinUtil {

namespace {

constexpr int32_t kMessageErrorCode = 32755;

} // namespace

void RaiseError(const kestrel::ErrorSource &source, int32_t number, const QString &message)
{
    // The sum must stay a signed 32-bit number, as the platform computes it.
    const int64_t full = int64_t(modGlobal::kErrorBase) + number;
    if (full < std::numeric_limits<int32_t>::min() || full > std::numeric_limits<int32_t>::max())
        com::raiseError(com::vbErrOverflow);
    QString description = QLatin1Char('[') + source.name() + QLatin1Char(']');
    if (number != kMessageErrorCode) description += QStringLiteral(" , Err.: ") + QString::number(number);
    if (!message.isEmpty()) description += QStringLiteral(" \r") + message;
    throw com::ComError(int32_t(full), QString::fromLatin1(modGlobal::kLibraryProductName), description);
}

void RaiseErrorMsg(const kestrel::ErrorSource &source, const QString &message)
{
    RaiseError(source, kMessageErrorCode, message);
}

bool IsNullOrEmpty(const com::Variant &value) { return value.isNullish(); }

bool IsMissingValue(const com::Variant &value) { return IsNullOrEmpty(value); }

bool TextToBoolean(const QString &text)
{
    const QString t = text.trimmed().toUpper();
    static const QStringList falseWords = {QStringLiteral("FALSE"), QStringLiteral("FALSO"), QStringLiteral("NO"),
                                           QString(), QStringLiteral("NULL"), QStringLiteral("OFF")};
    static const QStringList trueWords = {QStringLiteral("TRUE"), QStringLiteral("SI"), QStringLiteral("YES"),
                                          QStringLiteral("OK"), QStringLiteral("VERO"), QStringLiteral("ON"),
                                          QStringLiteral("SÌ")};
    if (falseWords.contains(t)) return false;
    if (trueWords.contains(t)) return true;
    double number = 0;
    if (com::parseNumberText(text, number)) return number != 0;
    return false;
}

double TruncateDecimals(const com::Variant &value, int16_t decimals)
{
    if (value.isNullish()) return 0;
    // Every row signature is cut to its decimals: the usual powers of ten
    // are exact doubles, the same that std::pow gives, without computing them.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double power = decimals >= 0 && decimals < int16_t(std::size(kPowers)) ? kPowers[decimals]
                                                                                 : std::pow(10.0, decimals);
    return std::trunc(value.toDouble() * power) / power;
}

double ValInvariant(const QString &text)
{
    QString invariant = text;
    invariant.replace(QLatin1Char(','), QLatin1Char('.'));
    return vb::Val(invariant);
}

bool IsNumericValue(const com::Variant &value)
{
    using K = com::Variant::Kind;
    switch (value.kind()) {
    case K::Integer: case K::Long: case K::Single: case K::Double:
        return true;
    default:
        break;
    }
    if (IsMissingValue(value)) return false;
    try {
        double number = 0;
        return com::parseNumberText(value.toString(), number);
    } catch (const com::ComError &) {
        return false;  // no text form: not a number
    }
}

QString GetLocalUserName()
{
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

namespace {
QString &computerNameOverride()
{
    static QString name;
    return name;
}
} // namespace

QString GetLocalComputerName()
{
    const QString &name = computerNameOverride();
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

void OverrideLocalComputerName(const QString &name) { computerNameOverride() = name; }

QString ExtractFilePath(const QString &path)
{
    qsizetype sep = path.lastIndexOf(QLatin1Char('\\'));
    if (sep < 0) sep = path.lastIndexOf(QLatin1Char('/'));
    return sep < 0 ? QString() : path.left(sep);
}

float GetTimer()
{
    auto &state = kestrel::libraryState();
    if (state.timersDisabled) {
        state.testClock += 0.1f;
        return state.testClock;
    }
    return float(vb::MSecsSinceLocalMidnight()) / 1000.0f;
}

com::Date GetLibraryNow()
{
    if (kestrel::libraryState().timersDisabled) return com::makeDate(2008, 1, 1);
    return com::fromQDateTime(QDateTime::currentDateTime());
}

bool IsDebugMode() { return kestrel::libraryState().debugMode; }

void SetDebugMode(bool on)
{
    auto &state = kestrel::libraryState();
    state.debugMode = on;
    state.debugInfo.clear();
}

QString GetDebugInfo() { return kestrel::libraryState().debugInfo; }

void SetTimersDisabled(bool on) { kestrel::libraryState().timersDisabled = on; }

bool AreTimersDisabled() { return kestrel::libraryState().timersDisabled; }

} // namespace modOSWinUtil
