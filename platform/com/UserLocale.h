#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace com {

/// The user's regional settings as the runtime uses them: number and currency
/// texts, date and time formats and names. Read from QLocale; tests fix it
/// with setUserLocale.
///
/// Date and time formats use the picture letters d, dd, ddd, dddd, M, MM,
/// MMM, MMMM, yy, yyyy, h, hh (12-hour), H, HH (24-hour), m, mm, s, ss, tt
/// (AM/PM designator), with text between single quotes.
struct UserLocale {
    QLocale qlocale;
    QChar decimalSep;
    QChar thousandSep;
    QString currencySymbol;
    int currencyDigits = 2;
    /// true: "€ 1,00"; false: "1,00 €".
    bool currencyPrefix = false;
    bool currencySpace = true;
    /// true: negative currency in parentheses, as English locales show it.
    bool currencyNegativeParens = false;
    QString shortDateFormat;
    QString longDateFormat;
    QString longTimeFormat;
    QString shortTimeFormat;
    QChar dateSep;
    QChar timeSep;
    QString amDesignator;
    QString pmDesignator;
    QStringList monthNames;       // 12, January first
    QStringList monthShortNames;
    QStringList dayNames;         // 7, Sunday first
    QStringList dayShortNames;
    /// Order of day, month and year in the short date: "DMY", "MDY" or "YMD".
    QString dateOrder;

    static UserLocale fromQLocale(const QLocale &locale);
};

/// The locale the runtime reads and writes texts with.
const UserLocale &userLocale();
/// Replaces it (tests, and the program at start with the system's).
void setUserLocale(const QLocale &locale);

/// Sets the locale for the life of the object and restores the old one after.
class ScopedUserLocale {
public:
    explicit ScopedUserLocale(const QLocale &locale);
    ~ScopedUserLocale();
    ScopedUserLocale(const ScopedUserLocale &) = delete;
    ScopedUserLocale &operator=(const ScopedUserLocale &) = delete;

private:
    QLocale m_previous;
};

} // namespace com
