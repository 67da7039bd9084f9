/*
 * Turns a QLocale into the separators, pictures and names the runtime works with, and keeps the
 * one in force for the whole process. localeFor builds a locale once per name and leaves it in
 * g_cache for good, so a reference from userLocale stays valid after setUserLocale switches to
 * another. g_current is only a pointer into that cache and is read without the mutex.
 */
#include "UserLocale.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <atomic>
#include <memory>

namespace com {

namespace {

// Qt's format letters to the runtime's pictures: Qt's "h" is a 24-hour hour
// unless the format shows AM/PM, the runtime's "h" is always 12-hour.
QString pictureFromQt(const QString &qt, bool expandYear)
{
    // Settled over the whole format first, because the designator may follow the hour: "h:mm AP"
    // becomes "h:mm tt", while "h:mm" becomes "H:mm".
    const bool twelveHour = qt.contains(QLatin1String("AP"), Qt::CaseInsensitive)
        || qt.contains(QLatin1Char('A')) || qt.contains(QLatin1Char('a'));
    QString out;
    for (qsizetype i = 0; i < qt.size();) {
        QChar c = qt[i];
        // Quoted text is copied with its quotes, so its letters are not taken for format letters;
        // without an end quote the rest of the format is copied.
        if (c == QLatin1Char('\'')) {
            qsizetype j = qt.indexOf(QLatin1Char('\''), i + 1);
            if (j < 0) j = qt.size() - 1;
            out += qt.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        qsizetype n = 1;
        while (i + n < qt.size() && qt[i + n] == c) ++n;
        QString run = qt.mid(i, n);
        i += n;
        switch (c.unicode()) {
        case 'h':
            out += twelveHour ? run : QString(n, QLatin1Char('H'));
            break;
        case 'A': case 'a':
            // "AP", "ap", "A", "a" all become the designator.
            if (i < qt.size() && (qt[i] == QLatin1Char('P') || qt[i] == QLatin1Char('p'))) ++i;
            out += QLatin1String("tt");
            break;
        case 't': case 'z':
            break;  // time zone and milliseconds are not shown by the runtime
        case 'y':
            // Only the short date asks for this: "dd/MM/yy" becomes "dd/MM/yyyy".
            out += (expandYear && n == 2) ? QStringLiteral("yyyy") : run;
            break;
        default:
            out += run;
        }
    }
    // A dropped time zone leaves its blank behind: "H:mm:ss t" has to end as "H:mm:ss".
    return out.trimmed();
}

QChar firstSeparator(const QString &picture, const QString &letters)
{
    for (QChar c : picture) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('\'') && !c.isSpace() && !letters.contains(c)) return c;
    }
    return QLatin1Char('/');
}

// A missing day or month has index -1 and leads to "DMY". In "M/d/yyyy" the M is at 0, the d at 2
// and the y at 4, so the first test fails and the second gives "MDY".
QString orderOf(const QString &picture)
{
    qsizetype d = picture.indexOf(QLatin1Char('d'));
    qsizetype m = picture.indexOf(QLatin1Char('M'));
    qsizetype y = picture.indexOf(QLatin1Char('y'));
    if (y >= 0 && y < m && y < d) return QStringLiteral("YMD");
    if (m >= 0 && m < d) return QStringLiteral("MDY");
    return QStringLiteral("DMY");
}

QMutex g_mutex;
QHash<QString, std::shared_ptr<const UserLocale>> g_cache;  // keeps every handed-out locale alive
std::atomic<const UserLocale *> g_current{nullptr};

const UserLocale *localeFor(const QLocale &locale)
{
    QMutexLocker lock(&g_mutex);
    // The name alone is the key, so a QLocale that differs just in its number options gets the
    // entry built first.
    auto &slot = g_cache[locale.name()];
    if (!slot) slot = std::make_shared<const UserLocale>(UserLocale::fromQLocale(locale));
    return slot.get();
}

QLocale defaultLocale()
{
    // A machine without regional settings (the C locale) gets the program's
    // own language, Italian, rather than the C locale's unusual formats.
    QLocale sys = QLocale::system();
    if (sys.language() == QLocale::C) return QLocale(QLocale::Italian, QLocale::Italy);
    return sys;
}

} // namespace

UserLocale UserLocale::fromQLocale(const QLocale &locale)
{
    UserLocale u;
    u.qlocale = locale;
    u.decimalSep = locale.decimalPoint().at(0);
    u.thousandSep = locale.groupSeparator().isEmpty() ? QChar(u' ') : locale.groupSeparator().at(0);
    u.currencySymbol = locale.currencySymbol(QLocale::CurrencySymbol);
    u.currencyDigits = 2;

    // The place of the symbol is read off a sample: in "1,00 €" the symbol at 5 comes after the
    // first digit at 0, so it is no prefix, and it lies more than one past the last digit at 3, so
    // there is a space.
    const QString positive = locale.toCurrencyString(1.0);
    const QString negative = locale.toCurrencyString(-1.0);
    qsizetype sym = positive.indexOf(u.currencySymbol);
    qsizetype digit = positive.indexOf(QLatin1Char('1'));
    u.currencyPrefix = sym >= 0 && sym < digit;
    if (u.currencyPrefix) {
        u.currencySpace = positive.mid(sym + u.currencySymbol.size(), digit - sym - u.currencySymbol.size())
                              .trimmed().isEmpty() && digit > sym + u.currencySymbol.size();
    } else {
        qsizetype lastDigit = positive.lastIndexOf(QRegularExpression(QStringLiteral("[0-9]")));
        u.currencySpace = sym > lastDigit + 1;
    }
    u.currencyNegativeParens = negative.contains(QLatin1Char('('));

    u.shortDateFormat = pictureFromQt(locale.dateFormat(QLocale::ShortFormat), true);
    u.longDateFormat = pictureFromQt(locale.dateFormat(QLocale::LongFormat), false);
    u.longTimeFormat = pictureFromQt(locale.timeFormat(QLocale::LongFormat), false);
    u.shortTimeFormat = pictureFromQt(locale.timeFormat(QLocale::ShortFormat), false);
    u.dateSep = firstSeparator(u.shortDateFormat, QStringLiteral("dMy"));
    u.timeSep = firstSeparator(u.longTimeFormat, QStringLiteral("hHmst"));
    u.amDesignator = locale.amText();
    u.pmDesignator = locale.pmText();
    for (int m = 1; m <= 12; ++m) {
        u.monthNames << locale.standaloneMonthName(m, QLocale::LongFormat);
        u.monthShortNames << locale.standaloneMonthName(m, QLocale::ShortFormat);
    }
    for (int d = 0; d < 7; ++d) {
        int qtDay = d == 0 ? 7 : d;  // Qt counts from Monday
        u.dayNames << locale.dayName(qtDay, QLocale::LongFormat);
        u.dayShortNames << locale.dayName(qtDay, QLocale::ShortFormat);
    }
    u.dateOrder = orderOf(u.shortDateFormat);
    return u;
}

const UserLocale &userLocale()
{
    const UserLocale *cur = g_current.load(std::memory_order_acquire);
    if (!cur) {
        cur = localeFor(defaultLocale());
        const UserLocale *expected = nullptr;
        // If another thread set a locale meanwhile, the exchange fails and leaves that one in
        // expected; the default must not overwrite it.
        if (!g_current.compare_exchange_strong(expected, cur)) cur = expected;
    }
    return *cur;
}

void setUserLocale(const QLocale &locale) { g_current.store(localeFor(locale), std::memory_order_release); }

// The change shows in all threads, and nested objects must end in reverse order to restore the
// right locale.
ScopedUserLocale::ScopedUserLocale(const QLocale &locale) : m_previous(userLocale().qlocale)
{
    setUserLocale(locale);
}

ScopedUserLocale::~ScopedUserLocale() { setUserLocale(m_previous); }

} // namespace com
