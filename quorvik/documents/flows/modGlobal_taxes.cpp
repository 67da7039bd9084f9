/*
 * Derives article-dependent figures: unit taxes, price history and the discount of a price band,
 * plus a notice for an article whose status is not 0. Results are set as column values on the row
 * passed in; no routine here updates that row, so saving it stays with the caller. The price
 * history compares pending values with the original ones and therefore has to run while the row's
 * changes are still unsaved. The band lookup reads its rules through the row's data source and
 * writes nothing, so it also serves a price that is not yet in a column.
 */
#include "quorvik/documents/flows/modGlobal_taxes.h"

#include "datasource/clsDataSource.h"

#include "com/Runtime.h"
#include "quorvik/services/Clock.h"

#include <optional>

namespace quorvik::modGlobal {

namespace {

const QString kPercentualeSconto = QStringLiteral("PercentualeSconto");
const QString kDataModificaPrezzi = QStringLiteral("DataModificaPrezzi");

// The tax rows of a reference, enabled kinds only, without the one going.
std::shared_ptr<clsDataSource> enabledTaxes(clsDataSource &owner, const QString &reference, const com::Variant &excluded)
{
    const auto taxes = owner.GetReference(reference);
    // A nullish key or an empty string excludes nothing; otherwise the row of that key is filtered
    // out by the query.
    if (!excluded.isNullish() && !(excluded.isString() && excluded.toString().isEmpty()))
        taxes->SelWhereAnd(taxes->RowOIDQueryString(true, excluded, omcMatchNotEqual));
    return taxes;
}

// The Tipo.Abilitato condition is added here, after the caller has chosen between the article's
// and the sector's taxes, and it stays on the data source passed in.
double sumOfEnabled(clsDataSource &taxes)
{
    taxes.SelWhereAnd(QStringLiteral("Tipo.Abilitato"));
    return taxes.CalculateColValueNum(QStringLiteral("Importo"), krxcSum);
}

/// The moment a write changes its prices, read from the clock at the first
/// price found changing and shared by both: most writes change no price,
/// and the local clock asks the system for its time zone at each read.
class PriceChangeMoment {
public:
    const com::Variant &take()
    {
        if (!m_now) m_now = com::Variant(clock::now());
        return *m_now;
    }

private:
    std::optional<com::Variant> m_now;
};

// One price's history: the previous value, the lowest and highest above 0
// with their dates, and the date of the change.
void trackPrice(clsDataSource &row, const QString &price, const QString &previous, const QString &lowest,
                const QString &highest, PriceChangeMoment &moment)
{
    // A price being set to Null leaves the whole history as it was, including the previous value.
    if (!row.ColValueChanging(price) || row.ColValueIsNull(price)) return;
    const com::Variant &now = moment.take();
    row.setColValue(previous, row.ColValueOriginal(price));
    row.setColValue(kDataModificaPrezzi, now);
    const double value = row.ColValueNum(price).toDouble();
    // A price of 0 or less still counts as a change, with its previous value and date written
    // above, but never becomes the lowest or highest.
    if (value <= 0) return;
    // With a lowest of 8 and a highest of 12, a change from 10 to 7 records 10 as previous and 7
    // as lowest, and leaves 12. With both still 0, a first price of 5 becomes lowest and highest
    // at once.
    const double lowestValue = row.ColValueNum(lowest).toDouble();
    if (lowestValue <= 0 || value < lowestValue) {
        row.setColValue(lowest, row.ColValue(price));
        row.setColValue(QStringLiteral("DataPrezziMinori"), now);
    }
    if (value > row.ColValueNum(highest).toDouble()) {
        row.setColValue(highest, row.ColValue(price));
        row.setColValue(QStringLiteral("DataPrezziMaggiori"), now);
    }
}

} // namespace

void CalcImportoTasseUnitario(clsDataSource &article, const com::Variant &excludedTax)
{
    auto taxes = enabledTaxes(article, QStringLiteral("TasseArticolo"), excludedTax);
    // The choice rests on whether the article has tax rows left after the exclusion, so deleting
    // its last one brings in the sector's defaults.
    if (taxes->DataEmpty()) {
        if (article.ReferenceEmpty(QStringLiteral("Settore"))) return;
        const auto sector = article.GetReference(QStringLiteral("Settore"));
        taxes = enabledTaxes(*sector, QStringLiteral("TassePredefinite"), excludedTax);
    }
    article.setColValue(QStringLiteral("ImportoTasseUnitario"), com::Variant(sumOfEnabled(*taxes)).toCurrency());
}

void NotifyArticleStatus(clsDataSource *article)
{
    // A null pointer, an invalid row and a status of 0 all end here without a message.
    if (!article || article->RowInvalid() || article->ColValueNum(QStringLiteral("Stato")).toDouble() == 0) return;
    QString text = QStringLiteral("< ATTENZIONE >\r\rArticolo:\r") + article->ColValueStr(QStringLiteral("Codice"))
                   + QStringLiteral(" - ") + article->ColValueStr(QStringLiteral("Descrizione"))
                   + QStringLiteral("\r\rStato:\r") + article->FormattedColValue(QStringLiteral("Stato"));
    const QString checked = QStringLiteral("DataUltimaVerifica");
    if (!article->ColValueIsNull(checked))
        text += QStringLiteral("\r\rUltima Verifica:\r") + article->FormattedColValue(checked);
    article->RaiseMessage(text);
}

// Both prices go first because trackPrice sets DataModificaPrezzi, which the last test then finds
// changing.
void TrackPriceHistory(clsDataSource &row)
{
    PriceChangeMoment moment;
    trackPrice(row, QStringLiteral("PrezzoVendita"), QStringLiteral("PrezzoVenditaPrecedente"),
               QStringLiteral("PrezzoVenditaMinore"), QStringLiteral("PrezzoVenditaMaggiore"), moment);
    trackPrice(row, QStringLiteral("PrezzoAcquisto"), QStringLiteral("PrezzoAcquistoPrecedente"),
               QStringLiteral("PrezzoAcquistoMinore"), QStringLiteral("PrezzoAcquistoMaggiore"), moment);
    // A price change stamps the date, so its former value moves along.
    if (row.ColValueChanging(kDataModificaPrezzi) && !row.ColValueIsNull(kDataModificaPrezzi))
        row.setColValue(QStringLiteral("DataPrezziPrecedenti"), row.ColValueOriginal(kDataModificaPrezzi));
}

void ApplyRegoleFascePrezzo(clsDataSource &row)
{
    const QString ruleColumn = QStringLiteral("TipoRegolaPrezzo");
    if (!row.ColExist(ruleColumn)) return;
    const QString table = row.ObjectName();
    const bool sale = table == QStringLiteral("DettagliVendite") || table == QStringLiteral("DettagliVenditeLib");
    // Clearing comes before the rule is looked at, so a row without a rule ends at Null, while a
    // rule with no matching band ends at 0.
    row.setColValue(kPercentualeSconto, com::Variant::null());
    if (row.ColValueIsNull(ruleColumn)) return;
    const double price = row.ColValueNum(sale ? QStringLiteral("PrezzoUnitarioFinale") : QStringLiteral("PrezzoAcquisto")).toDouble();
    row.setColValue(kPercentualeSconto, GetPercentualeFasciaPrezzo(row, price, row.ColValueNum(ruleColumn).toInteger()));
}

double GetPercentualeFasciaPrezzo(clsDataSource &row, double price, int16_t ruleType)
{
    const auto bands = row.GetDataSource(QStringLiteral("RegoleFascePrezzo"), oqoSimple);
    const com::Variant amount = com::Variant(price).toCurrency();
    // Builds "limit is empty or limit holds" for one end of a band. For bands up to 100 at 5 and
    // from 100.01 with no upper limit at 10, a price of 100 gives 5 and 250 gives 10.
    const auto open = [&](const QString &column, Kestrel_MatchCriteria holds) {
        return QLatin1Char('(') + bands->ColQueryString(column, true, com::Variant::null())
               + QStringLiteral(" OR ") + bands->ColQueryString(column, true, amount, holds) + QLatin1Char(')');
    };
    bands->setSelWhere(bands->ColQueryString(QStringLiteral("Tipo"), true, ruleType) + QStringLiteral(" AND ")
                       + open(QStringLiteral("DaImporto"), omcMatchLessOrEqual) + QStringLiteral(" AND ")
                       + open(QStringLiteral("AImporto"), omcMatchGreaterOrEqual));
    // No sort order is set here, so among overlapping bands the data source's own order decides.
    if (!bands->RowFirst()) return 0;
    return bands->ColValueNum(QStringLiteral("Percentuale")).toDouble();
}

} // namespace quorvik::modGlobal
