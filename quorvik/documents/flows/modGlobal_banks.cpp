/*
 * Picks default banks for a data source and tells how many decimals amounts take.
 * SetFirstBankReference writes its choice into the row, while OwnBanksToldOnce hands back the own
 * banks placed on the first one and uses NotifyMultipleOwnBanks when there are several.
 */
#include "quorvik/documents/flows/modGlobal_banks.h"

#include "quorvik/fiscal/FiscalPrinterParam.h"
#include "quorvik/services/ProgramState.h"

#include "database/clsDatabase.h"
#include "database/itfDefCurrency.h"
#include "datasource/clsDataSource.h"

#include <QRegularExpression>

namespace quorvik::modGlobal {

bool SetFirstBankReference(clsDataSource &ds, const QString &bankReference)
{
    const auto banks = ds.GetReferenceSelection(bankReference, {}, vybDefault, {}, 0, oqoComplete, false);
    banks->SelWhereAnd(banks->ColQueryString(QStringLiteral("Nome"), true, QString()));
    banks->SelWhereAnd(banks->ColQueryString(QStringLiteral("Agenzia"), true, QString()));
    if (banks->DataEmpty()) {
        ds.SetReference(bankReference, com::Variant::null());
        return false;
    }
    // The order is set before moving to the first row, since it decides which bank is chosen when
    // several qualify.
    banks->setSelOrderBy(QStringLiteral("NumeroConto,ABI,CAB,CodiceIBAN,CodiceSWIFT"));
    banks->RowFirst();
    ds.SetReference(bankReference, banks->RowOID());
    return true;
}

void NotifyMultipleOwnBanks(clsDataSource &ownBanks)
{
    const QString iban = ownBanks.ColValueStr(QStringLiteral("CodiceIBAN"));
    // Trailing spaces are stripped from a copy just for this test: an IBAN made of spaces alone
    // counts as missing, and the message shows NumeroConto instead.
    const bool hasIban = !QString(iban).remove(QRegularExpression(QStringLiteral(" +$"))).isEmpty();
    ownBanks.RaiseMessage(
        QStringLiteral("< INFORMAZIONI BANCA PROPRIA >\r\rSono state identificate [")
        + QString::number(ownBanks.RowCount())
        + QStringLiteral("] Banche Proprie da utilizzare per il pagamento tramite Banca (bonifico), verificare che "
                         "l'informazione 'Banca Propria' presente nell'anagrafica Banche/Conti Bancari sia correttamente "
                         "impostata su quella effettivamente attiva, evitando di selezionarne più di una...\r\r"
                         "Verrà preimpostata la prima Banca identificata:\r")
        + ownBanks.ColValueStr(QStringLiteral("Nome")) + ownBanks.ColValueStr(QStringLiteral("Agenzia"))
        + QStringLiteral(" [") + (hasIban ? iban : ownBanks.ColValueStr(QStringLiteral("NumeroConto")))
        + QLatin1Char(']'));
}

std::shared_ptr<clsDataSource> OwnBanksToldOnce(clsDataSource &ds)
{
    auto own = ds.GetDataSource(QStringLiteral("Banche"), oqoComplete, false, QStringLiteral("BancaPropria"));
    if (own->DataEmpty()) return nullptr;
    own->RowFirst();
    const QString told = QStringLiteral("Info_BancaPropria");
    // The memo on the data source limits the message to one showing: with 3 own banks the first
    // call reports [3] and the next stays silent. During a batch operation neither the message nor
    // the mark is made, so a later call outside the batch can still tell the user. The move to the
    // first row comes earlier because the message names the current row's bank.
    if (own->RowCount() > 1 && ds.MemoStrs(told).toString().isEmpty() && !program().BatchOperationInProgress) {
        NotifyMultipleOwnBanks(*own);
        ds.setMemoStrs(told, QStringLiteral("TRUE"));
    }
    return own;
}

int16_t GetCurrencyDecimals()
{
    const clsDatabase &database = *program().database;
    // With conversion on, the conversion currency decides and the default one is not consulted; a
    // missing currency gives 0 decimals either way.
    if (fiscalPrinterParam().CurrencyConversion) {
        const auto conversion = database.CurrencyConversion();
        return conversion ? conversion->OnGetDecimal() : int16_t(0);
    }
    const auto currency = database.CurrencyDefault();
    return currency ? currency->OnGetDecimal() : int16_t(0);
}

} // namespace quorvik::modGlobal
