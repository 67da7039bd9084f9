#pragma once

// Fulfilment of orders and delivery notes by the later documents linked to
// them: a link adds the linked document's quantities, article by article,
// to the fulfilled quantity of the earlier document's rows, an unlink takes
// them away, and the answer says whether every row is then fulfilled (the
// fulfilled quantity reaches the ordered or transported one in absolute
// value). The refresh routines take every linked document out and in again
// and put the answer into Evaso. How a rule module is written: see
// arith/modGlobal_rowAmounts.h.
//
//     // a supply linked to a supplier's delivery note:
//     const bool done = Update_EvasioneDDTFornitori_Forniture(note, supply, false)
//                       && (!Use_NoMagazzino || Update_EvasioneDDTFornitori_FornitureLib(note, supply, false));

class clsDataSource;

namespace quorvik::modGlobal {

/// Supplies and supplier delivery notes fulfilling a supplier order.
bool Update_EvasioneOrdiniFornitori_Forniture(clsDataSource &order, clsDataSource &supply, bool remove);
bool Update_EvasioneOrdiniFornitori_FornitureLib(clsDataSource &order, clsDataSource &supply, bool remove);
bool Update_EvasioneOrdiniFornitori_DDTFornitori(clsDataSource &order, clsDataSource &note, bool remove);
bool Update_EvasioneOrdiniFornitori_DDTFornitoriLib(clsDataSource &order, clsDataSource &note, bool remove);
/// Sales and customer delivery notes fulfilling a customer order.
bool Update_EvasioneOrdiniClienti_Vendite(clsDataSource &order, clsDataSource &sale, bool remove);
bool Update_EvasioneOrdiniClienti_VenditeLib(clsDataSource &order, clsDataSource &sale, bool remove);
bool Update_EvasioneOrdiniClienti_DDTClienti(clsDataSource &order, clsDataSource &note, bool remove);
bool Update_EvasioneOrdiniClienti_DDTClientiLib(clsDataSource &order, clsDataSource &note, bool remove);
/// Supplies fulfilling a supplier's delivery note; sales a customer's.
bool Update_EvasioneDDTFornitori_Forniture(clsDataSource &note, clsDataSource &supply, bool remove);
bool Update_EvasioneDDTFornitori_FornitureLib(clsDataSource &note, clsDataSource &supply, bool remove);
bool Update_EvasioneDDTClienti_Vendite(clsDataSource &note, clsDataSource &sale, bool remove);
bool Update_EvasioneDDTClienti_VenditeLib(clsDataSource &note, clsDataSource &sale, bool remove);
/// A returned delivery note fulfilling a delivery note, warehouse rows or
/// (`freeRows`) free rows, both matched by their article.
bool Update_EvasioneDDT_DDT(clsDataSource &note, clsDataSource &returned, bool remove, bool freeRows);

/// Evaso of the document again from every document its association lists;
/// the document is written, also with nothing linked (Evaso then stays).
void Update_EvasoOrdiniFornitori_Forniture(clsDataSource &order);
void Update_EvasoOrdiniFornitori_DDTFornitori(clsDataSource &order);
void Update_EvasoOrdiniClienti_Vendite(clsDataSource &order);
void Update_EvasoOrdiniClienti_DDTClienti(clsDataSource &order);
void Update_EvasoDDTFornitori_Forniture(clsDataSource &note);
void Update_EvasoDDTClienti_Vendite(clsDataSource &note);

} // namespace quorvik::modGlobal
