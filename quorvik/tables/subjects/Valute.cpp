/*
 * Sets up the currency table and answers the library's currency questions from one of its rows.
 * The table events build the structure from the constant designs below, seed two rows at creation
 * and refuse to delete "Euro". The currency questions that depend on a row go through
 * MoveToSelectedCurrency, which keeps its data source in m_currency and stands it on the right row
 * before a value is read. The format and the number of decimals are constants and open no data
 * source.
 */
#include "quorvik/tables/subjects/Valute.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/tables/common/TableDesign.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"

namespace quorvik {

namespace {

using namespace tables;

const IdentityDesign kIdentity = {.Version = 1.1};

const ColumnDesign kColumns[] = {
    {"Descrizione", krxdText, 128, {.Info = "Descrizione della valuta"}},
    {"Simbolo", krxdText, 16, {.Info = "Simbolo della valuta"}},
    {"RapportoDiCambio", krxdDouble, 0,
     {.Info = "Rapporto di cambio utilizzato per il calcolo del prezzo di listino nella valuta del cliente"}},
};

const IndexDesign kIndexes[] = {{"Descrizione", true}};

void keepEuroInArchive(clsDataSource &ds)
{
    // The row is recognised by its description, so this text must keep matching the one written by
    // seedCurrencies.
    if (textIs(ds, QStringLiteral("Descrizione"), QStringLiteral("Euro"))) refuseDeletion(ds);
}

void seedCurrencies(clsDataSource &ds)
{
    addRow(ds, {{"Descrizione", "Euro"}, {"Simbolo", "€"}, {"RapportoDiCambio", 1.0}});
    addRow(ds, {{"Descrizione", "Dollaro"}, {"Simbolo", "$"}, {"RapportoDiCambio", 1.0}});
}

} // namespace

Valute::Valute() = default;
Valute::~Valute() = default;

void Valute::DefineIdentity(clsDefTableIdentity &identity) { declare(identity, kIdentity); }

void Valute::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &)
{
    declare(col, kColumns);
    declare(inx, kIndexes);
}

void Valute::OnDeleteRow(clsDataSource &ds) { keepEuroInArchive(ds); }

void Valute::OnUpdatedTableStruct(clsDataSource &ds, double, double, bool created)
{
    // A structure upgrade passes created as false and so adds neither row a second time.
    if (created) seedCurrencies(ds);
}

clsDataSource &Valute::MoveToSelectedCurrency()
{
    ProgramState &state = program();
    // The data source is opened at the first call and kept in the object; later calls just move
    // it.
    if (!m_currency) {
        if (!state.database) com::raiseError(com::vbErrObjectNotSet);
        m_currency = modZentoFormUtility::GetTable(com::Variant(QStringLiteral("Valute")))
                         ->GetDataSource(state.connection, oqoComplete);
    }
    // The row of the archive's default currency, else the first one.
    const auto currency = state.database->CurrencyDefault();
    // The order of the test matters: with no default currency the symbol is not asked for. If the
    // default's symbol is "$", the row whose Simbolo is "$" is taken; a symbol found in no row
    // leads to the first row.
    if (!currency || !m_currency->FindRowColValue(QStringLiteral("Simbolo"), com::Variant(currency->OnGetSymbol(true))))
        m_currency->RowFirst();
    // The caller gets the shared data source itself, so it should read its value before another
    // call moves the row.
    return *m_currency;
}

QString Valute::OnGetSymbol(bool) { return MoveToSelectedCurrency().ColValueStr(QStringLiteral("Simbolo")); }

QString Valute::OnGetName(bool) { return MoveToSelectedCurrency().ColValueStr(QStringLiteral("Descrizione")); }

QString Valute::OnGetDescription() { return MoveToSelectedCurrency().ColValueStr(QStringLiteral("Descrizione")); }

QString Valute::OnGetFormat() { return QStringLiteral("#,##0"); }

double Valute::OnGetConversionValue(const std::shared_ptr<itfDefCurrency> &)
{
    // The currency passed in plays no part: the rate is the one stored in the row, 1.0 for a row
    // as seeded.
    return MoveToSelectedCurrency().ColValueNum(QStringLiteral("RapportoDiCambio")).toDouble();
}

int16_t Valute::OnGetDecimal() { return 2; }

} // namespace quorvik
