#include "util/modLocale.h"

#include "com/UserLocale.h"

namespace modLocale {

QString GetLocaleText(int16_t infoType)
{
    const com::UserLocale &locale = com::userLocale();
    switch (infoType) {
    case LOCALE_SDECIMAL: return QString(locale.decimalSep);
    case LOCALE_STHOUSAND: return QString(locale.thousandSep);
    // The locale keeps one count of fractional digits, the monetary one,
    // which is what the library asks the number of digits for.
    case LOCALE_IDIGITS:
    case LOCALE_ICURRDIGITS: return QString::number(locale.currencyDigits);
    case LOCALE_SCURRENCY: return locale.currencySymbol;
    case LOCALE_SDATE: return QString(locale.dateSep);
    case LOCALE_STIME: return QString(locale.timeSep);
    case LOCALE_SSHORTDATE: return locale.shortDateFormat;
    case LOCALE_SLONGDATE: return locale.longDateFormat;
    default: return {};
    }
}

QString GetLocaleCurrencySymbol() { return GetLocaleText(LOCALE_SCURRENCY); }

// The count itself, not its text read back: amounts are rounded to the
// currency's decimals one at a time, and each asks it.
int16_t GetLocaleDigits() { return int16_t(com::userLocale().currencyDigits); }

} // namespace modLocale
