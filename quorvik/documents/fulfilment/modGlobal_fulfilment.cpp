/*
 * Keeps count, on the rows of an order or delivery note, of the quantities that later documents
 * bring, and tells whether the rows have reached what they must. The work is done by apply, which
 * a Pairing steers to the right rows and columns; the Update_Evasione functions only bind it to
 * one pairing each. The Update_Evaso functions go through refresh, which runs a warehouse and a
 * free-row variant over each linked document and sets Evaso on the target. Adding and removing are
 * exact opposites, so a document must be taken out with the same quantities it was put in with.
 */
#include "quorvik/documents/fulfilment/modGlobal_fulfilment.h"

#include "quorvik/documents/fulfilment/fulfilment_p.h"

#include "quorvik/services/ProgramState.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include <cmath>
#include <vector>

namespace quorvik::modGlobal {

namespace fulfilment {

namespace {

const QString kDescrizione = QStringLiteral("Descrizione");

} // namespace

// Warehouse rows are identified by their parent row, the article; free rows by their text.
com::Variant goodsOf(const clsDataSource &row, bool byDescription)
{
    return byDescription ? com::Variant(row.ColValueStr(kDescrizione)) : row.ParentRowOID();
}

std::vector<SourceLine> sourceLines(clsDataSource &source, const Pairing &p)
{
    std::vector<SourceLine> lines;
    auto rows = source.GetReference(QString::fromUtf8(p.rows));
    const QString quantity = QString::fromUtf8(p.sourceQuantity);
    // Rows are not merged here: an article on two source rows gives two lines, which apply adds
    // up.
    for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
        lines.push_back({goodsOf(*rows, p.byDescription), rows->ColValueNum(quantity).toDouble()});
    return lines;
}

// Descriptions must match exactly, letter case included, so "Vite" and "vite" are different goods.
// The flag has to be the one goodsOf was called with.
bool sameGoods(const com::Variant &a, const com::Variant &b, bool byDescription)
{
    return byDescription ? a.toString() == b.toString() : clsKestrel::IsSameOID(a, b);
}

} // namespace fulfilment

using namespace fulfilment;

namespace {

// Returns true when no target row falls short, which also holds for a target without rows. For an
// order of 10 with 4 fulfilled, source lines of 3 and 3 raise it to 10 and the answer is true;
// removing them brings back 4 and false.
bool apply(clsDataSource &target, clsDataSource &source, bool remove, const Pairing &p)
{
    // The source is read once into memory, since its lines are searched again for each target row.
    const std::vector<SourceLine> lines = sourceLines(source, p);
    auto rows = target.GetReference(QString::fromUtf8(p.rows));
    rows->setConfirmAllHierarchyModify(true);
    const QString fulfilled = QString::fromUtf8(p.fulfilled);
    const QString ordered = QString::fromUtf8(p.ordered);
    bool result = true;
    for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext()) {
        const com::Variant goods = goodsOf(*rows, p.byDescription);
        double sum = 0;
        for (const SourceLine &line : lines)
            if (sameGoods(goods, line.goods, p.byDescription)) sum += line.quantity;
        // Rows the source does not touch are not written, yet they still take part in the test
        // below, as the answer concerns the whole target.
        if (sum != 0) {
            const double now = rows->ColValueNum(fulfilled).toDouble();
            rows->setColValue(fulfilled, remove ? now - sum : now + sum);
            rows->UpdateRow();
        }
        // Absolute values let negative quantities count too: -5 ordered is reached by -5
        // fulfilled, not by -3.
        if (std::abs(rows->ColValueNum(ordered).toDouble()) > std::abs(rows->ColValueNum(fulfilled).toDouble()))
            result = false;
    }
    return result;
}

using Apply = bool (*)(clsDataSource &, clsDataSource &, bool);

/// Every linked document out and in again; Evaso from the last answer.
void refresh(clsDataSource &target, const QString &association, Apply warehouse, Apply free)
{
    auto linked = target.GetReference(association);
    target.setConfirmAllHierarchyModify(true);
    // Without linked documents the loop is skipped and Evaso keeps its value.
    const bool any = !linked->DataEmpty();
    if (any) target.EditRow();
    for (bool more = any && linked->RowFirst(); more; more = linked->RowNext()) {
        const bool freeRows = program().options.Use_NoMagazzino;
        // Taking out and putting back leaves a quantity already counted unchanged: 10 less 4 is 6,
        // plus 4 is 10 again. The answer of the removal is ignored because the document's goods
        // are missing at that point.
        warehouse(target, *linked, true);
        if (freeRows) free(target, *linked, true);
        bool done = warehouse(target, *linked, false);
        // The free rows are called on the left of && so that they run even when the warehouse rows
        // fall short; the other way round, their quantities would stay removed.
        if (freeRows) done = free(target, *linked, false) && done;
        if (target.ColValueBool(QStringLiteral("Evaso")) != done) target.setColValue(QStringLiteral("Evaso"), done);
    }
    target.UpdateRow();
}

} // namespace

// In all these functions t is the document being fulfilled and s the later one, with r true to
// take s out again. Each answers for its own kind of rows only, so a caller needs both the
// warehouse and the Lib answer for the whole document.
bool Update_EvasioneOrdiniFornitori_Forniture(clsDataSource &t, clsDataSource &s, bool r) { return apply(t, s, r, kSupplyOnOrder); }
bool Update_EvasioneOrdiniFornitori_FornitureLib(clsDataSource &t, clsDataSource &s, bool r) { return apply(t, s, r, kFreeSupplyOnOrder); }
// Notes fill the same QuantitàCaricata that supplies fill on an order, so both kinds add up in one
// column.
bool Update_EvasioneOrdiniFornitori_DDTFornitori(clsDataSource &t, clsDataSource &s, bool r) { return apply(t, s, r, kNoteOnSupplierOrder); }
bool Update_EvasioneOrdiniFornitori_DDTFornitoriLib(clsDataSource &t, clsDataSource &s, bool r) { return apply(t, s, r, kFreeNoteOnSupplierOrder); }
bool Update_EvasioneOrdiniClienti_Vendite(clsDataSource &t, clsDataSource &s, bool r) { return apply(t, s, r, kSaleOnOrder); }
bool Update_EvasioneOrdiniClienti_VenditeLib(clsDataSource &t, clsDataSource &s, bool r) { return apply(t, s, r, kFreeSaleOnOrder); }
bool Update_EvasioneOrdiniClienti_DDTClienti(clsDataSource &t, clsDataSource &s, bool r) { return apply(t, s, r, kNoteOnCustomerOrder); }
bool Update_EvasioneOrdiniClienti_DDTClientiLib(clsDataSource &t, clsDataSource &s, bool r) { return apply(t, s, r, kFreeNoteOnCustomerOrder); }
// From here on the target is a note, and the quantity to reach is its QuantitàTrasporto.
bool Update_EvasioneDDTFornitori_Forniture(clsDataSource &t, clsDataSource &s, bool r) { return apply(t, s, r, kSupplyOnNote); }
bool Update_EvasioneDDTFornitori_FornitureLib(clsDataSource &t, clsDataSource &s, bool r) { return apply(t, s, r, kFreeSupplyOnNote); }
bool Update_EvasioneDDTClienti_Vendite(clsDataSource &t, clsDataSource &s, bool r) { return apply(t, s, r, kSaleOnNote); }
bool Update_EvasioneDDTClienti_VenditeLib(clsDataSource &t, clsDataSource &s, bool r) { return apply(t, s, r, kFreeSaleOnNote); }

bool Update_EvasioneDDT_DDT(clsDataSource &note, clsDataSource &returned, bool remove, bool freeRows)
{
    // The note's table name decides the column filled: QuantitàCaricata for a supplier's note,
    // QuantitàScaricata for others. Both documents carry QuantitàTrasporto, so 4 returned on a
    // note of 10 leaves it unfulfilled.
    const bool supplier = note.Table()->Name().contains(QStringLiteral("Fornitor"), Qt::CaseInsensitive);
    const Pairing p{freeRows ? "DettagliLiberi" : "Dettagli", "QuantitàTrasporto",
                    supplier ? "QuantitàCaricata" : "QuantitàScaricata", "QuantitàTrasporto", false};
    return apply(note, returned, remove, p);
}

void Update_EvasoOrdiniFornitori_Forniture(clsDataSource &t)
{
    refresh(t, QStringLiteral("FornitureAssociate"), Update_EvasioneOrdiniFornitori_Forniture,
            Update_EvasioneOrdiniFornitori_FornitureLib);
}
void Update_EvasoOrdiniFornitori_DDTFornitori(clsDataSource &t)
{
    // Customer orders use the same association name; the functions passed along make the
    // difference, so name and functions must be changed together.
    refresh(t, QStringLiteral("TrasportiAssociati"), Update_EvasioneOrdiniFornitori_DDTFornitori,
            Update_EvasioneOrdiniFornitori_DDTFornitoriLib);
}
void Update_EvasoOrdiniClienti_Vendite(clsDataSource &t)
{
    refresh(t, QStringLiteral("VenditeAssociate"), Update_EvasioneOrdiniClienti_Vendite,
            Update_EvasioneOrdiniClienti_VenditeLib);
}
void Update_EvasoOrdiniClienti_DDTClienti(clsDataSource &t)
{
    refresh(t, QStringLiteral("TrasportiAssociati"), Update_EvasioneOrdiniClienti_DDTClienti,
            Update_EvasioneOrdiniClienti_DDTClientiLib);
}
void Update_EvasoDDTFornitori_Forniture(clsDataSource &t)
{
    refresh(t, QStringLiteral("FornitureAssociate"), Update_EvasioneDDTFornitori_Forniture,
            Update_EvasioneDDTFornitori_FornitureLib);
}
// Sales linked to a customer note are measured against the quantity transported, not against an
// order.
void Update_EvasoDDTClienti_Vendite(clsDataSource &t)
{
    refresh(t, QStringLiteral("VenditeAssociate"), Update_EvasioneDDTClienti_Vendite,
            Update_EvasioneDDTClienti_VenditeLib);
}

} // namespace quorvik::modGlobal
