#pragma once

// The user locale's items that the library reads by their platform codes.

#include <QString>

#include <cstdint>

namespace modLocale {

/// Platform locale information codes the library answers.
enum LocaleInfo : int16_t {
    LOCALE_SDECIMAL = 14,
    LOCALE_STHOUSAND = 15,
    LOCALE_IDIGITS = 17,
    LOCALE_SCURRENCY = 20,
    LOCALE_ICURRDIGITS = 25,
    LOCALE_SDATE = 29,
    LOCALE_STIME = 30,
    LOCALE_SSHORTDATE = 31,
    LOCALE_SLONGDATE = 32,
};

/// The item of the user locale for a code; empty for a code it does not know.
QString GetLocaleText(int16_t infoType);
/// The local currency symbol (code 20).
QString GetLocaleCurrencySymbol();
/// The number of fractional digits (code 17).
int16_t GetLocaleDigits();

} // namespace modLocale
