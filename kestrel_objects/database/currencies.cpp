// The library's currencies.

#include "database/itfDefCurrency.h"

#include "util/modLocale.h"

namespace {

// Lire in one euro.
constexpr double kLirePerEuro = 1936.27;

// Currencies recognise each other by this singular name, so "Euro" and "Lira" are lookup keys as
// well as display text: a different spelling in one class would turn its rates into 1. The pointer
// is dereferenced unchecked, so callers test it for null first.
QString singularName(const std::shared_ptr<itfDefCurrency> &currency) { return currency->OnGetName(false); }

/// What the locale's currency symbol says the currency is.
enum class LocaleCurrency { Euro, Lira, Dollar, Other };

LocaleCurrency localeCurrency()
{
    const QString symbol = modLocale::GetLocaleCurrencySymbol();
    // Reading the first character below needs a non-empty string.
    if (symbol.isEmpty()) return LocaleCurrency::Other;
    // Only the first UTF-16 unit decides, so "€" and "EUR" both give Euro. The euro sign fits in
    // one unit.
    switch (symbol.at(0).unicode()) {
    case 0x20AC: case 'e': case 'E': return LocaleCurrency::Euro;
    case 'L': case 'l': return LocaleCurrency::Lira;
    case '$': case 's': case 'S': return LocaleCurrency::Dollar;
    default: return LocaleCurrency::Other;
    }
}

} // namespace

// The interface's own members answer nothing, so that a program implements
// only what it needs.
itfDefCurrency::~itfDefCurrency() = default;
QString itfDefCurrency::OnGetSymbol(bool) { return {}; }
QString itfDefCurrency::OnGetName(bool) { return {}; }
QString itfDefCurrency::OnGetDescription() { return {}; }
QString itfDefCurrency::OnGetFormat() { return {}; }
// A class that does not override this answers a rate of 0, not the neutral 1 the classes below
// give for a pair they have no rate for.
double itfDefCurrency::OnGetConversionValue(const std::shared_ptr<itfDefCurrency> &) { return 0; }
int16_t itfDefCurrency::OnGetDecimal() { return 0; }

QString curLira::OnGetSymbol(bool p_blnShort) { return p_blnShort ? QStringLiteral("£") : QStringLiteral("Lit"); }
QString curLira::OnGetName(bool p_blnPlural) { return p_blnPlural ? QStringLiteral("Lire") : QStringLiteral("Lira"); }
QString curLira::OnGetDescription() { return QStringLiteral("Lire italiane"); }
QString curLira::OnGetFormat() { return QStringLiteral("#,##0"); }
int16_t curLira::OnGetDecimal() { return 0; }

double curLira::OnGetConversionValue(const std::shared_ptr<itfDefCurrency> &p_objCurrencyDefault)
{
    // Without a default currency the rate to the euro is the answer.
    if (p_objCurrencyDefault && singularName(p_objCurrencyDefault) != QLatin1String("Euro")) return 1.0;
    // Lire to euro: 10000 lire times this rate is about 5.16 euro.
    return 1.0 / kLirePerEuro;
}

QString curEuro::OnGetSymbol(bool p_blnShort) { return p_blnShort ? QStringLiteral("€") : QStringLiteral("Eur"); }
QString curEuro::OnGetName(bool) { return QStringLiteral("Euro"); }
QString curEuro::OnGetDescription() { return QStringLiteral("Euro (moneta unica europea)"); }
QString curEuro::OnGetFormat() { return QStringLiteral("#,##0.00"); }
int16_t curEuro::OnGetDecimal() { return 2; }

double curEuro::OnGetConversionValue(const std::shared_ptr<itfDefCurrency> &p_objCurrencyDefault)
{
    // The null test comes first so that the name is read only from a real currency. No default at
    // all takes the lira rate below, as a default named "Lira" does.
    if (p_objCurrencyDefault && singularName(p_objCurrencyDefault) != QLatin1String("Lira")) return 1.0;
    // The inverse of curLira's rate: 10 euro are 19362.7 lire.
    return kLirePerEuro;
}

QString curDefault::OnGetSymbol(bool p_blnShort)
{
    // The short symbol is the locale's own text, so it is given even for a currency that has no
    // names here.
    if (p_blnShort) return modLocale::GetLocaleCurrencySymbol();
    switch (localeCurrency()) {
    case LocaleCurrency::Euro: return QStringLiteral("Eur");
    case LocaleCurrency::Lira: return QStringLiteral("Lit");
    case LocaleCurrency::Dollar: return QStringLiteral("USA");
    case LocaleCurrency::Other: break;
    }
    return {};
}

// The singular forms must stay equal to those of curEuro and curLira, because OnGetConversionValue
// compares them as text.
QString curDefault::OnGetName(bool p_blnPlural)
{
    switch (localeCurrency()) {
    case LocaleCurrency::Euro: return QStringLiteral("Euro");
    case LocaleCurrency::Lira: return p_blnPlural ? QStringLiteral("Lire") : QStringLiteral("Lira");
    case LocaleCurrency::Dollar: return p_blnPlural ? QStringLiteral("Dollari") : QStringLiteral("Dollaro");
    case LocaleCurrency::Other: break;
    }
    return {};
}

QString curDefault::OnGetDescription()
{
    switch (localeCurrency()) {
    case LocaleCurrency::Euro: return QStringLiteral("Euro (moneta unica europea)");
    case LocaleCurrency::Lira: return QStringLiteral("Lire Italiane");
    case LocaleCurrency::Dollar: return QStringLiteral("Dollaro");
    case LocaleCurrency::Other: break;
    }
    return {};
}

int16_t curDefault::OnGetDecimal() { return modLocale::GetLocaleDigits(); }

QString curDefault::OnGetFormat()
{
    const int16_t digits = OnGetDecimal();
    // Without decimals the point is left out too, otherwise the format would end in a bare
    // "#,##0.".
    if (digits <= 0) return QStringLiteral("#,##0");
    // One zero for each decimal: 2 digits give "#,##0.00".
    return QStringLiteral("#,##0.") + QString(digits, QLatin1Char('0'));
}

double curDefault::OnGetConversionValue(const std::shared_ptr<itfDefCurrency> &p_objCurrencyDefault)
{
    // Without a default the rate is 1, unlike curLira and curEuro, which then answer their
    // euro-lira rate.
    if (!p_objCurrencyDefault) return 1.0;
    const QString own = OnGetName(false);
    const QString other = singularName(p_objCurrencyDefault);
    if (own == QLatin1String("Euro")) return other == QLatin1String("Lira") ? kLirePerEuro : 1.0;
    if (own == QLatin1String("Lira")) return other == QLatin1String("Euro") ? 1.0 / kLirePerEuro : 1.0;
    // Dollars and unnamed currencies have no rate here, so amounts keep their value.
    return 1.0;
}
