#include "util/modOSWinUtil.h"

#include "util/libraryState_p.h"
#include "util/modGlobal_errors.h"

#include "com/ComError.h"
#include "com/TextValues.h"

#include <QDateTime>
#include <QStringList>
#include <QSysInfo>
#include <QTime>

#include <cmath>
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
    const double power = std::pow(10.0, decimals);
    return std::trunc(value.toDouble() * power) / power;
}

double ValInvariant(const QString &text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        // The leading-number reader skips blanks, tabs and line feeds wherever they stand.
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) continue;
        s += c == QLatin1Char(',') ? QLatin1Char('.') : c;
    }
    if (s.size() >= 2 && s.at(0) == QLatin1Char('&')) {
        const QChar kind = s.at(1).toUpper();
        const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (base != 0) {
            qsizetype end = 2;
            while (end < s.size() && QStringLiteral("0123456789ABCDEF").left(base).contains(s.at(end).toUpper())) ++end;
            bool ok = false;
            const qulonglong raw = s.mid(2, end - 2).toULongLong(&ok, base);
            if (!ok) return 0;
            // Up to 16 bits the digits are an Integer, up to 32 a Long, both signed.
            if (raw <= 0xFFFF) return double(int16_t(uint16_t(raw)));
            return double(int32_t(uint32_t(raw)));
        }
    }
    QString number;
    qsizetype i = 0;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) number += s.at(i++);
    bool digits = false;
    while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128) { number += s.at(i++); digits = true; }
    if (i < s.size() && s.at(i) == QLatin1Char('.')) {
        number += s.at(i++);
        while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128) { number += s.at(i++); digits = true; }
    }
    if (!digits) return 0;
    if (i < s.size() && (s.at(i).toUpper() == QLatin1Char('E') || s.at(i).toUpper() == QLatin1Char('D'))) {
        QString exponent = QStringLiteral("E");
        qsizetype j = i + 1;
        if (j < s.size() && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-'))) exponent += s.at(j++);
        bool expDigits = false;
        while (j < s.size() && s.at(j).isDigit() && s.at(j).unicode() < 128) { exponent += s.at(j++); expDigits = true; }
        if (expDigits) number += exponent;
    }
    return number.toDouble();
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

QString GetLocalComputerName() { return QSysInfo::machineHostName(); }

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
    return float(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

com::Date GetLibraryNow()
{
    if (kestrel::libraryState().timersDisabled) return com::makeDate(2008, 1, 1);
    return com::fromQDateTime(QDateTime::currentDateTime());
}

bool IsDebugMode() { return kestrel::libraryState().debugMode; }

void SetDebugMode(bool on) { kestrel::libraryState().debugMode = on; }

void SetTimersDisabled(bool on) { kestrel::libraryState().timersDisabled = on; }

bool AreTimersDisabled() { return kestrel::libraryState().timersDisabled; }

} // namespace modOSWinUtil
