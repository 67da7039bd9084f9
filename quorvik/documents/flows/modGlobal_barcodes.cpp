/*
 * Finds the CodiciBarre row for a scanned text, copies its columns into a plain BarcodeLayout and
 * leaves the cutting to readBarcode, so the database side stays here and the arithmetic works on
 * values alone.
 */
#include "quorvik/documents/flows/modGlobal_barcodes.h"

#include "quorvik/documents/arith/modGlobal_barcodes.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

namespace quorvik::modGlobal {

namespace {

int32_t whole(const clsDataSource &layout, const char *column)
{
    return layout.ColValueNum(QString::fromUtf8(column)).toLong();
}

// Copies the row by value, so the reading that follows no longer depends on where the data source
// stands. The column names must match those of CodiciBarre exactly.
BarcodeLayout layoutOf(const clsDataSource &row)
{
    BarcodeLayout layout;
    layout.PosizioneCodice = whole(row, "PosizioneCodice");
    layout.LunghezzaCodice = whole(row, "LunghezzaCodice");
    layout.PosizioneQuantita = whole(row, "PosizioneQuantita");
    layout.LunghezzaQuantita = whole(row, "LunghezzaQuantita");
    layout.PosizioneImporto = whole(row, "PosizioneImporto");
    layout.LunghezzaImporto = whole(row, "LunghezzaImporto");
    layout.ConversioneValuta = row.ColValueBool(QStringLiteral("ConversioneValuta"));
    layout.CoefficienteValuta = row.ColValueNum(QStringLiteral("CoefficienteValuta")).toDouble();
    return layout;
}

} // namespace

bool ParseBarcodeData(const QString &barcode, QString &code, double &quantity, Currency &amount)
{
    const auto layouts = modZentoFormUtility::GetTable(com::Variant(QStringLiteral("CodiciBarre")))
                             ->GetDataSource(program().connection, oqoSimple);
    // The scanned text reaches the query as the dialect writes a value.
    layouts->setSelWhere(layouts->ColQueryString(QStringLiteral("PrefissoCodice"), true, barcode.left(1)));
    // Leaves before any output is written. When several layouts share a prefix, the first row read
    // decides, and no order is set here.
    if (!layouts->RowFirst()) return false;

    const auto database = layouts->Database();
    // The conversion is handed over as a callback, because readBarcode has the amount only after
    // cutting the text.
    const BarcodeReading reading = readBarcode(barcode, layoutOf(*layouts), [&](Currency converted) {
        return database->ConvertCurrency(converted, true, true);
    });
    code = reading.code;
    // An empty optional leaves the caller's preset standing: a quantity preset to 1 stays 1.
    if (reading.quantity) quantity = *reading.quantity;
    if (reading.amount) amount = *reading.amount;
    return true;
}

} // namespace quorvik::modGlobal
