/*
 * Gives tests a small document whose rows react to typed values. Setting a column raises
 * OnUpdateField, which calls the rule for that column; the rule writes further columns, and their
 * events carry the change on until amounts, VAT and final amount agree. The locks that the rules
 * hold tell an event whether the change came from a rule or from the user. DocumentRows opens the
 * three tables and creates one document, from which newSaleRow and newPurchaseRow make rows.
 * RigheVenditaProva::refusedColumn is shared by all sale rows and has to be cleared between tests.
 */
#pragma once

// A document with sale and purchase rows, made for the tests of the row
// rules: the rows carry the amount columns of the program's document rows
// and their classes call the rules from their field events as the document
// row classes do, so that a typed value sets off the same cascade.

#include "quorvik/documents/flows/CalculationLock.h"
#include "quorvik/documents/flows/modGlobal_rounding.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/tables/common/TableDesign.h"
#include "quorvik/tables/common/TableRules.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"

#include "../../support/ProgramTables.h"

namespace qvtest {

// The rules are told by name which column holds the quantity, which lets one rule such as
// Calculate_IVA serve sale and purchase rows alike.
inline const QString kSaleQuantity = QStringLiteral("QuantitàScarico");
inline const QString kPurchaseQuantity = QStringLiteral("QuantitàCarico");

namespace fixture {
using namespace quorvik::tables;
// With no column required, a test can type a single value and leave the others empty.
constexpr ColumnProps kOptional = {.Required = false};
// Declared by both row classes, since the shared rules find these columns by name on either kind
// of row.
inline const ColumnDesign kAmountColumns[] = {
    {"PercentualeSconto", krxdDouble, 0, kOptional},  {"ImportoListino", krxdCurrency, 0, kOptional},
    {"Importo", krxdCurrency, 0, kOptional},          {"ImportoIVA", krxdCurrency, 0, kOptional},
    {"PrezzoUnitario", krxdCurrency, 0, kOptional},   {"IVAEsente", krxdBoolean, 0, kOptional},
    {"PrezzoAcquisto", krxdCurrency, 0, kOptional},
};
inline const ColumnDesign kSaleColumns[] = {
    {"QuantitàScarico", krxdDouble, 0, kOptional},     {"ImportoFinale", krxdCurrency, 0, kOptional},
    {"PrezzoUnitarioFinale", krxdCurrency, 0, kOptional}, {"AliquotaIVA", krxdDouble, 0, kOptional},
    {"TipoArrotondamento", krxdSmallInt, 0, kOptional},
};
inline const ColumnDesign kPurchaseColumns[] = {
    {"QuantitàCarico", krxdDouble, 0, kOptional},
    {"PrezzoListino", krxdCurrency, 0, kOptional},
};
// MinRequired 0 lets a row exist without a VAT code, which newRow makes when it is given a null
// code.
inline const ReferenceDesign kRowReferences[] = {
    {"IVA", "CodiciIva", {.CodeColumn = "Codice", .MinRequired = 0}},
    {"UnitaMisura", "UnitaMisura", {.CodeColumn = "Codice", .MinRequired = 0}},
};
} // namespace fixture

/// Sale rows: the amounts follow quantity, price and discount; VAT follows
/// the net amount; the final amount follows both and is split back when typed.
class RigheVenditaProva final : public quorvik::tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("RigheVenditaProva")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        quorvik::tables::declare(col, fixture::kAmountColumns);
        quorvik::tables::declare(col, fixture::kSaleColumns);
        quorvik::tables::declare(ref, fixture::kRowReferences);
    }
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override
    {
        // Raised before the value is taken. As the rules write through the same event, a rule that
        // reaches this column fails halfway, and a test can see what it leaves behind.
        if (column == refusedColumn) ds.RaiseException(QStringLiteral("Valore rifiutato"));
    }
    // Some columns pass through more than one block. A change of Importo first runs Calculate_IVA
    // and then Round_ImportoFinale, in this order, so that the final amount is built on the VAT of
    // the new net.
    void OnUpdateField(clsDataSource &row, QString &column) override
    {
        using namespace quorvik::modGlobal;
        const auto is = [&](std::initializer_list<const char *> names) {
            for (const char *n : names)
                if (column == QString::fromUtf8(n)) return true;
            return false;
        };
        // The VAT is left alone while one of the two locks on the final amount is held: Importo is
        // then being written by a rule that settles the final amount, and a fresh Calculate_IVA
        // would overwrite the VAT that belongs to that split.
        if (is({"QuantitàScarico", "PrezzoUnitario", "PercentualeSconto", "TipoArrotondamento"}))
            Calculate_ImportoVendita(row, kSaleQuantity);
        else if (is({"IVAEsente", "Importo"}) && !anyHeld(row, {locks::VerifyRound_ImportoFinale, locks::Round_ImportoFinale}))
            Calculate_IVA(row, false, kSaleQuantity);
        if (is({"Importo", "ImportoIVA", "TipoArrotondamento"})) Round_ImportoFinale(row, kSaleQuantity);
        else if (is({"ImportoFinale"})) VerifyRound_ImportoFinale(row, kSaleQuantity);
        if (is({"PrezzoUnitarioFinale"})) VerifyRound_PrezzoFinale(row, kSaleQuantity);
    }
    // A new VAT code arrives as a change of reference and not of a field, so the VAT has to follow
    // it from here. An exempt row is passed over, as its code has no VAT to bring.
    void OnUpdateReference(clsDataSource &row, std::shared_ptr<clsDataSource> &, QString &reference, bool &, bool &) override
    {
        if (reference == QStringLiteral("IVA") && !row.ColValueBool(QStringLiteral("IVAEsente")))
            quorvik::modGlobal::Calculate_IVA(row, false, kSaleQuantity);
    }

    /// A column whose change the class refuses, to see a failure inside a rule.
    inline static QString refusedColumn;
};

/// Purchase rows: the unit cost follows quantity, list price and discount.
class RigheAcquistoProva final : public quorvik::tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("RigheAcquistoProva")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        quorvik::tables::declare(col, fixture::kAmountColumns);
        quorvik::tables::declare(col, fixture::kPurchaseColumns);
        quorvik::tables::declare(ref, fixture::kRowReferences);
    }
    void OnUpdateField(clsDataSource &row, QString &column) override
    {
        using namespace quorvik::modGlobal;
        // The VAT is reached through Importo alone: a quantity, price or discount moves the
        // amount, and the event of that amount calls Calculate_IVA. The true passed there, against
        // false in the sale class, goes with the purchase side.
        if (column == kPurchaseQuantity || column == QStringLiteral("PrezzoListino")
            || column == QStringLiteral("PercentualeSconto"))
            Calculate_ImportoAcquisto(row, kPurchaseQuantity);
        else if (column == QStringLiteral("Importo"))
            Calculate_IVA(row, true, kPurchaseQuantity);
    }
};

/// The document: its own VAT code and its two kinds of rows.
class DocumentiProva final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("DocumentiProva")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        using namespace quorvik::tables;
        declare(col, ColumnDesign{"Numero", krxdInteger, 0, fixture::kOptional});
        // newRow reaches the row tables by the names of these references, not by table name:
        // Dettagli holds the sales and DettagliAcquisto the purchases. IVAPredefinita stays unset
        // until a test sets it.
        const ReferenceDesign references[] = {
            {"IVAPredefinita", "CodiciIva", {.CodeColumn = "Codice", .MinRequired = 0}},
            {"Dettagli", "RigheVenditaProva", {.Multiple = true, .Owner = true}},
            {"DettagliAcquisto", "RigheAcquistoProva", {.Multiple = true, .Owner = true}},
        };
        declare(ref, references);
    }
};

class DocumentRows : public ProgramTables {
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the refused column is cleared before any row is
        // written, and the tables are opened before the document that lives in them.
        ProgramTables::SetUp();
        RigheVenditaProva::refusedColumn.clear();
        open(std::make_shared<ProgramDefinitionAnd>(std::vector<std::function<std::shared_ptr<itfDefTable>()>>{
            [] { return std::make_shared<RigheVenditaProva>(); },
            [] { return std::make_shared<RigheAcquistoProva>(); },
            [] { return std::make_shared<DocumentiProva>(); }}));
        // The condition matches no row, so the data source opens empty and the document added next
        // is its only row.
        document = rows(QStringLiteral("DocumentiProva"), QStringLiteral("1=0"));
        document->AddRow({{QStringLiteral("Numero"), com::Variant(int32_t(1))}});
    }
    void TearDown() override
    {
        // The column name is static and outlives the fixture; left set, it would refuse a write in
        // the next test.
        RigheVenditaProva::refusedColumn.clear();
        ProgramTables::TearDown();
    }

    /// A new row of the document, its VAT code set.
    std::shared_ptr<clsDataSource> newRow(const char *reference, const char *vatCode = "IVADEF")
    {
        auto row = document->NewReferenceRow(QString::fromUtf8(reference));
        // Set before any amount is typed: RigheAcquistoProva does not handle a change of the code,
        // so a later one would leave its VAT as it was.
        if (vatCode) row->SetReference(QStringLiteral("IVA"), QString::fromUtf8(vatCode));
        return row;
    }
    std::shared_ptr<clsDataSource> newSaleRow(const char *vatCode = "IVADEF") { return newRow("Dettagli", vatCode); }
    std::shared_ptr<clsDataSource> newPurchaseRow(const char *vatCode = "IVADEF")
    {
        return newRow("DettagliAcquisto", vatCode);
    }

    std::shared_ptr<clsDataSource> document;
};

} // namespace qvtest
