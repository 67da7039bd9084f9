// Currencies: the library's lira, euro and locale currency, the conversion
// and rounding of amounts between a database's default and conversion
// currencies, and the default currency a definition takes from the locale.

#include "database/clsDatabase.h"
#include "database/clsDatabaseInternal_p.h"
#include "database/itfDefCurrency.h"

#include "com/ComError.h"
#include "com/UserLocale.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using com::Currency;
using com::Variant;

namespace {

// Inputs and expected amounts both pass through this conversion, so the tests compare Currency
// values with each other and not raw doubles.
Currency money(double amount) { return Currency::fromDouble(amount); }

/// A database of the application with the two currencies given.
std::shared_ptr<clsDatabase> withCurrencies(const std::shared_ptr<itfDefCurrency> &standard,
                                            const std::shared_ptr<itfDefCurrency> &conversion = nullptr)
{
    // The currencies are set after Create, because a new definition already has a default taken
    // from the user's locale. Replacing it makes these tests independent of the machine's
    // settings. A null conversion currency means the database has none.
    auto db = clsDatabaseInternal::Create(QStringLiteral("Negozio"));
    db->setCurrencyDefault(standard);
    db->setCurrencyConversion(conversion);
    return db;
}

/// A currency of the program's own with a fixed rate.
class Fixed final : public itfDefCurrency {
public:
    // The rate is returned whatever currency is asked about, so a test can inject a value the
    // library's own currencies never give, such as 0.
    explicit Fixed(double rate, int16_t decimals = 2) : m_rate(rate), m_decimals(decimals) {}
    double OnGetConversionValue(const std::shared_ptr<itfDefCurrency> &) override { return m_rate; }
    int16_t OnGetDecimal() override { return m_decimals; }

private:
    double m_rate;
    int16_t m_decimals;
};

} // namespace

TEST(Currencies, RoundingGoesHalfUpToAMultipleOfTheStepAtTheCurrencysDecimals)
{
    // The step counts units of the currency's last decimal: cents for the euro, whole lire for the
    // lira.
    struct Case {
        double amount;
        float step;
        bool lira;
        double expected;
    };
    // The scaled amount plus one half is rounded down, so ties go towards positive infinity: 2.345
    // is 234.5 cents and gives 235, while -234.5 gives -234. With a step of 5, 1234 cents is 246.8
    // steps, which becomes 247 and so 12.35. With a step of 10, 12345 lire becomes 1235 steps, or
    // 12350. A step of 0 must not divide by zero and leaves 12.34 as it is.
    const Case cases[] = {
        {2.345, 1, false, 2.35},   {2.344, 1, false, 2.34}, {-2.345, 1, false, -2.34}, {12.34, 5, false, 12.35},
        {12345, 10, true, 12350},  {12.34, 0, false, 12.34}, {1936.5, 1, true, 1937},   {0.005, 1, false, 0.01},
    };
    for (const Case &c : cases) {
        // One branch needs the explicit base pointer, since pointers to the two currency classes
        // don't convert to each other and the conditional would have no common type.
        const auto db = withCurrencies(c.lira ? std::shared_ptr<itfDefCurrency>(std::make_shared<curLira>())
                                              : std::make_shared<curEuro>());
        EXPECT_EQ(db->RoundCurrencyValue(money(c.amount), false, c.step), money(c.expected))
            << c.amount << " step " << c.step;
    }
}

TEST(Currencies, ConversionDividesByTheRateAndRoundsToTheTargetsDecimals)
{
    // The rate comes from the conversion currency, asked about the default one. The lira answers 1
    // / 1936.27 for the euro, so dividing 1 euro by it gives 1936.27 lire. The third argument
    // turns off the final rounding.
    const auto euroToLira = withCurrencies(std::make_shared<curEuro>(), std::make_shared<curLira>());
    EXPECT_EQ(euroToLira->ConvertCurrency(money(1), false, false), money(1936.27));
    EXPECT_EQ(euroToLira->ConvertCurrency(money(1)), money(1936)) << "the lira has no decimals";
    // With true as second argument the amount goes the other way, from the conversion currency
    // back to the default, and is rounded to the euro's two decimals.
    EXPECT_EQ(euroToLira->ConvertCurrency(money(1936.27), true), money(1));

    const auto liraToEuro = withCurrencies(std::make_shared<curLira>(), std::make_shared<curEuro>());
    // 1000 / 1936.27 is 0.51646, and even unrounded it holds only the four decimals of a Currency:
    // 0.5165.
    EXPECT_EQ(liraToEuro->ConvertCurrency(money(1000), false, false), money(0.5165));
    EXPECT_EQ(liraToEuro->ConvertCurrency(money(1000)), money(0.52));

    const auto noConversion = withCurrencies(std::make_shared<curEuro>());
    // Without a conversion currency the amount passes through unchanged, and only the rounding
    // still applies.
    EXPECT_EQ(noConversion->ConvertCurrency(money(12.345), false, false), money(12.345));
    EXPECT_EQ(noConversion->ConvertCurrency(money(12.345)), money(12.35)) << "the default currency's decimals";

    const auto zeroRate = withCurrencies(std::make_shared<curEuro>(), std::make_shared<Fixed>(0));
    // A rate of 0 yields an amount of 0 instead of a division error.
    EXPECT_EQ(zeroRate->ConvertCurrency(money(99.99)), money(0));
}

TEST(Currencies, OnlyCurrencyValuesAreConvertedByType)
{
    const auto db = withCurrencies(std::make_shared<curEuro>(), std::make_shared<curLira>());

    // 2 euro are 3872.54 lire, rounded to 3873. A Double with the same number stays 2, and a Null
    // of currency type raises an error instead of passing through.
    EXPECT_EQ(db->ConvertValueByType(krxdCurrency, Variant(2.0)).toCurrency(), money(3873));
    EXPECT_EQ(db->ConvertValueByType(krxdDouble, Variant(2.0)).toDouble(), 2.0);
    EXPECT_THROW(db->ConvertValueByType(krxdCurrency, Variant::null()), com::ComError);
}

TEST(Currencies, TheLibrarysCurrenciesNameTheRateToEachOther)
{
    const auto lira = std::make_shared<curLira>();
    const auto euro = std::make_shared<curEuro>();
    const auto fixed = std::make_shared<Fixed>(3);

    // A null default currency gets the same rate as the other library currency. A currency that is
    // neither gets 1 from the euro, which leaves amounts unchanged.
    EXPECT_DOUBLE_EQ(lira->OnGetConversionValue(nullptr), 1 / 1936.27);
    EXPECT_DOUBLE_EQ(euro->OnGetConversionValue(nullptr), 1936.27);
    EXPECT_DOUBLE_EQ(lira->OnGetConversionValue(euro), 1 / 1936.27);
    EXPECT_DOUBLE_EQ(euro->OnGetConversionValue(lira), 1936.27);
    EXPECT_DOUBLE_EQ(euro->OnGetConversionValue(fixed), 1.0) << "another default currency";
    EXPECT_EQ(lira->OnGetSymbol(), QStringLiteral("£"));
    EXPECT_EQ(euro->OnGetSymbol(false), QStringLiteral("Eur"));
    EXPECT_EQ(lira->OnGetName(true), QStringLiteral("Lire"));
    EXPECT_EQ(euro->OnGetFormat(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(lira->OnGetFormat(), QStringLiteral("#,##0"));
}

TEST(Currencies, TheLocaleCurrencyFollowsTheFirstCharacterOfTheLocaleSymbol)
{
    // Only the euro has a real rate against the lira. The Honduran symbol starts with L and is
    // therefore taken for the lira, and the yen matches nothing, which leaves the names empty and
    // the rate 1.
    struct Case {
        QLocale locale;
        const char *longSymbol;
        const char *name;
        const char *plural;
        double rateFromLira;  // its conversion value with the lira as default
    };
    const Case cases[] = {
        {QLocale(QLocale::Italian, QLocale::Italy), "Eur", "Euro", "Euro", 1936.27},
        {QLocale(QLocale::Spanish, QLocale::Honduras), "Lit", "Lira", "Lire", 1.0},
        {QLocale(QLocale::English, QLocale::UnitedStates), "USA", "Dollaro", "Dollari", 1.0},
        {QLocale(QLocale::Japanese, QLocale::Japan), "", "", "", 1.0},
    };
    const auto lira = std::make_shared<curLira>();
    for (const Case &c : cases) {
        // The locale has to be in place before the currency object is created and must last
        // through its checks, hence one scope for each case.
        com::ScopedUserLocale locale{c.locale};
        curDefault current;
        EXPECT_EQ(current.OnGetSymbol(), com::userLocale().currencySymbol) << c.name;
        EXPECT_EQ(current.OnGetSymbol(false), QString::fromUtf8(c.longSymbol)) << c.name;
        EXPECT_EQ(current.OnGetName(), QString::fromUtf8(c.name));
        EXPECT_EQ(current.OnGetName(true), QString::fromUtf8(c.plural));
        EXPECT_DOUBLE_EQ(current.OnGetConversionValue(lira), c.rateFromLira) << c.name;
        // Unlike curEuro, which answers 1936.27 here, the locale currency answers 1 for a null
        // default even when it is the euro.
        EXPECT_DOUBLE_EQ(current.OnGetConversionValue(nullptr), 1.0);
    }
    com::ScopedUserLocale italian{QLocale(QLocale::Italian, QLocale::Italy)};
    curDefault euro;
    EXPECT_EQ(euro.OnGetDecimal(), 2);
    EXPECT_EQ(euro.OnGetFormat(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(euro.OnGetDescription(), QStringLiteral("Euro (moneta unica europea)"));
}

TEST(Currencies, ADefinitionWithoutACurrencyTakesTheLocaleOneOnlyWhenItIsTheEuro)
{
    {
        // The inner block ends the Italian locale's scope before the next one begins.
        com::ScopedUserLocale locale{QLocale(QLocale::Italian, QLocale::Italy)};
        const auto db = clsDatabaseInternal::Create(QStringLiteral("Negozio"));
        EXPECT_NE(std::dynamic_pointer_cast<curDefault>(db->CurrencyDefault()), nullptr);
    }
    com::ScopedUserLocale locale{QLocale(QLocale::Spanish, QLocale::Honduras)};
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Negozio"));
    // The Honduran locale currency isn't the euro, so the definition falls back to the library's
    // fixed curEuro. No conversion currency is set in either case.
    EXPECT_NE(std::dynamic_pointer_cast<curEuro>(db->CurrencyDefault()), nullptr);
    EXPECT_EQ(db->CurrencyConversion(), nullptr);
}
