// Rows taken into the open sale from a customer's order or quote, or from
// another confirmed sale with its quantities reversed: the document chosen,
// header values brought in line with it, its rows picked, its charges and
// advance offered, the document recorded for the confirmation to link.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/frmSelect_Righe.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/documents/flows/modGlobal_charges.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/documents/fulfilment/modGlobal_openQuantities.h"
#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/tables/common/OpenDocuments.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/data/DataGrid.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QScopeGuard>

namespace quorvik {

using namespace salesform;

/// How an import differs between an order or quote and another sale.
struct frmVendite::DocumentImport {
    // The filter ends in an open comparison, such as "Cliente.Codice=", and importDocument appends
    // the customer's code to it. The last two are texts for the user: nothing to choose from, and
    // a failed import.
    QString table, where, emptyList, failure;
    bool fromSale;
};

namespace {

/// The values of a sale row made from a source row of an order or of a
/// sale, in the order the row takes them: `sign` -1 reverses the quantity
/// and the amounts. The amounts are the source row's for the `quantity`
/// taken of its `whole`: a row delivered in part is billed for the part
/// still open, not for all of it.
clsDataSource::FieldValues importedRowValues(clsDataSource &source, const QString &parentReference, bool free,
                                             double quantity, double whole, double sign, const QString &reference)
{
    const auto num = [&](const char *column) { return source.ColValueNum(QString::fromUtf8(column)).toDouble(); };
    // An order row of 10 pieces with Importo 100 and 4 still open gives 1 * 100 * 4 / 10 = 40. A
    // sale row is taken whole, so its 100 becomes -100. The divisor `whole` must not be zero.
    const auto amount = [&](const char *column) { return sign * num(column) * quantity / whole; };
    clsDataSource::FieldValues v;
    v.emplace_back(QStringLiteral("MovimentaTotali"), source.ColValue(QStringLiteral("MovimentaTotali")));
    // A free row has no article behind it and carries its own description; a warehouse row points
    // to the article that is the parent of the source row.
    if (free) v.emplace_back(QStringLiteral("Descrizione"), source.ColValueStr(QStringLiteral("Descrizione")));
    else v.emplace_back(parentReference, source.ParentRowOID());
    v.emplace_back(QStringLiteral("IVAEsente"), source.ColValueBool(QStringLiteral("IVAEsente")));
    v.emplace_back(QStringLiteral("PercentualeSconto"), num("PercentualeSconto"));
    if (free) {
        v.emplace_back(QStringLiteral("IVA"), source.ColReferenceOID(QStringLiteral("IVA")));
        v.emplace_back(QStringLiteral("UnitaMisura"), source.ColReferenceOID(QStringLiteral("UnitaMisura")));
    }
    v.emplace_back(QStringLiteral("TipoArrotondamento"), num("TipoArrotondamento"));
    v.emplace_back(QStringLiteral("QuantitàScarico"), sign * quantity);
    // The unit price keeps its sign: 3 pieces at 20 come back as quantity -3, price 20 and amount
    // -60. Reversing the price too would make quantity times price positive again.
    v.emplace_back(QStringLiteral("PrezzoUnitario"), num("PrezzoUnitario"));
    v.emplace_back(modGlobal::kPrezzoUnitarioIvaCompresa, modGlobal::pricedWithVat(source));
    v.emplace_back(QStringLiteral("Importo"), amount("Importo"));
    v.emplace_back(QStringLiteral("ImportoListino"), amount("ImportoListino"));
    v.emplace_back(QStringLiteral("Riferimento"), reference);
    if (free) v.emplace_back(QStringLiteral("CodiceCorrelato"), source.ColValueStr(QStringLiteral("CodiceCorrelato")));
    return v;
}

} // namespace

// ---- shared steps -----------------------------------------------------------------------

bool frmVendite::runRowKindPasses(const std::function<bool()> &pass)
{
    // The starting kind marks the end of the loop: from warehouse rows the passes go warehouse,
    // free, and the second toggle returns the form to warehouse and stops. Without the
    // Use_NoMagazzino option there is one pass and no toggle. A pass that returns false ends the
    // loop at once, in the kind reached.
    const bool started = m_liberoNoMagazzino;
    for (;;) {
        if (!pass()) return false;
        if (!program().options.Use_NoMagazzino) return true;
        Toggle_ClassType();
        if (m_liberoNoMagazzino == started) return true;
    }
}

// Gives the sale the source document's default VAT. An empty value is filled silently; a different
// one is replaced after a message that informs and does not ask.
void frmVendite::takeDefaultVat(clsDataSource &source)
{
    const com::Variant theirs = source.ColReferenceOID(QStringLiteral("IVAPredefinita"));
    if (clsKestrel::IsSameValue(theirs, m_objVendite->ColReferenceOID(QStringLiteral("IVAPredefinita")))) return;
    if (!m_objVendite->ReferenceEmpty(QStringLiteral("IVAPredefinita")))
        ui::MsgBox(QStringLiteral("L'IVA predefinita del documento risulta differente da quella impostata..."),
                   ui::vbInformation);
    m_objVendite->SetReference(QStringLiteral("IVAPredefinita"), theirs);
}

// Offers the charges for either source, but the advance only from an order or quote: for a sale
// the test stops before AcquireDocumentAdvance is called. When both are taken, the payment group
// is shown last and stays in front.
void frmVendite::takeChargesAndAdvance(clsDataSource &source, bool fromSale, const std::function<void()> &taken)
{
    const auto show = [&](const char *group) {
        if (taken) taken();
        // By now the values are already acquired, so a panel that cannot switch group must not
        // make the import fail.
        try {
            DataPanel->SetActiveGroup(com::Variant(QString::fromUtf8(group)));
        } catch (const com::ComError &) {
        }
    };
    if (modGlobal::AcquireDocumentCharges(source, *m_objVendite, fromSale)) show("Oneri");
    if (!fromSale && modGlobal::AcquireDocumentAdvance(source, *m_objVendite)) show("Pagamento");
}

// Keeps the source document for the confirmation. `taken` may be null, and then no quantities are
// noted.
void frmVendite::recordSourceDocument(clsDataSource &source, const modGlobal::OpenQuantitiesTaken *taken)
{
    // The list can move to another row, so the record holds a clone of the current one.
    auto clone = source.CloneCurrent();
    try {
        if (!m_colDocumentiOrigine) m_colDocumentiOrigine = std::make_unique<SourceDocuments>();
        // The table name is part of the key because rows of two tables may share an OID. A
        // document already recorded keeps its first clone, and the quantities are noted only on a
        // new entry.
        if (m_colDocumentiOrigine->try_emplace(source.Table()->Name() + source.RowOID().toString(), clone).second
            && taken)
            taken->rememberOn(*clone);
    } catch (const com::ComError &) {
    }
}

// The returned number is read by walkSourceRows: 2 takes the rows listed in `chosen`, 3 takes the
// rows of the data source without using that list, and any other value takes none.
int32_t frmVendite::pickSourceRows(std::shared_ptr<clsDataSource> &rows, const QString &title,
                                   std::vector<com::Variant> &chosen)
{
    QWidget *parent = this;
    bool selectDefault = false;
    QString caption = title;
    return frmSelect_Righe::ShowQuestion(parent, rows, chosen, selectDefault, caption);
}

// Calls `take` with `rows` standing on the row to import, so `take` must not move it. Returns true
// only when the walk reached its end; false means that no rows were chosen, and runRowKindPasses
// then stops.
bool frmVendite::walkSourceRows(clsDataSource &rows, int32_t answer, const std::vector<com::Variant> &chosen,
                                const std::function<void()> &take)
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    // The progress lets the window's events run at every row: the rows
    // grid, bound, would follow and draw each row added. It is let go for
    // the walk and bound again at its end (on any way out), painted once.
    holdRowViewsPaint(true);
    dgDettagli->setDataSource(nullptr);
    const auto bindAtEnd = qScopeGuard([this] {
        // The guard also runs while a cancellation's exception unwinds the stack, and a second
        // exception leaving it would end the program. Catching the error here also lets the
        // painting be released below.
        try {
            kforms::clsKestrelForm::Implicit()
                ->GetDataForm(m_objDettagliVendite, this)
                ->BindDataGridEx(dgDettagli, m_objGridSetting, {QStringLiteral("OID"), QStringLiteral("Data")});
        } catch (const com::ComError &) {
            // The next refresh of the rows binds it.
        }
        holdRowViewsPaint(false);
    });
    const auto step = [&] {
        // Cancelling is turned into an exception, so it leaves the walk and the passes together
        // and reaches the importing method's catch. The check comes before `take`, so the row at
        // which the user cancels is not added.
        if (!message.Progress(0, false)) rows.RaiseException(QStringLiteral("Operazione annullata"));
        take();
    };
    if (answer == 2) {
        message.StartProgress(int32_t(chosen.size()), true);
        // Rows are taken in the order of the picked OIDs, not in that of the data source.
        for (const com::Variant &oid : chosen) {
            rows.MoveToRowOID(oid);
            step();
        }
    } else if (answer == 3) {
        message.StartProgress(rows.RowCount(true), true);
        // Starts at the current row and does not go back to the first, so the caller decides where
        // the walk begins.
        for (; !rows.EOF_(); rows.RowNext()) step();
    } else {
        return false;
    }
    message.Unload();
    return true;
}

// ---- an order or quote, another sale ---------------------------------------------------

void frmVendite::LoadFrom_Ordine()
{
    importDocument({QStringLiteral("OrdiniClienti"), tables::openDocuments() + QStringLiteral(" And Clienti.Codice="),
                    QStringLiteral("Non sono presenti Ordini / Preventivi da selezionare per questo cliente..."),
                    QStringLiteral("Impossibile importare da Ordine / Preventivo"), false});
}

void frmVendite::LoadFrom_Vendita()
{
    importDocument({kSalesTable, QStringLiteral("Cliente.Codice="),
                    QStringLiteral("Non sono presenti Vendite/Fatture da selezionare per questo cliente..."),
                    QStringLiteral("Impossibile importare da altra Vendita/Fattura"), true});
}

// The common path of both imports: it lists the customer's documents, lets one be chosen and hands
// it to takeDocument. Giving up the choice still reaches the refresh at the end, and exceptions
// from the steps below, a cancelled walk included, are reported here with the failure text of
// `how`.
void frmVendite::importDocument(const DocumentImport &how)
{
    if (!m_objVendite) return;
    kforms::frmMessage &message = kforms::frmMessage::Default();
    ui::Screen::setMousePointer(ui::vbHourglass);
    try {
        const QString code = m_objVendite->GetReference(QStringLiteral("Cliente"))->ColValueForQuery(QStringLiteral("Codice"));
        auto list = modZentoFormUtility::GetTable(how.table)->GetDataSource(program().connection, oqoComplete, false,
                                                                           how.where + code, QStringLiteral("Data DESC"));
        if (how.fromSale) {
            list->SelWhereFixedAnd(QStringLiteral("Archiviato"));
            // A stored sale must not be offered as its own source. One still being added has no
            // stored row to leave out.
            if (!m_objVendite->RowAdding())
                list->SelWhereFixedAnd(m_objVendite->RowOIDQueryString(true, com::Variant::missing(), omcMatchNotEqual));
        }
        if (list->DataEmpty()) {
            ui::MsgBox(how.emptyList, ui::vbInformation);
            ui::Screen::setMousePointer(ui::vbDefault);
            return;
        }
        list->RowFirst();
        if (!how.fromSale && list->ColValueNum(QStringLiteral("Tipologia")).toLong() == 2
            && ui::MsgBox(QStringLiteral("Si tratta di documento <Proforma>, continuare ?"),
                          ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2)
                   == ui::vbNo) {
            ui::Screen::setMousePointer(ui::vbDefault);
            return;
        }
        com::Variant chosen = kforms::clsKestrelForm::Implicit()->GetDataForm(list)->ShowRows(-1, -1, true, {}, {},
                                                                                              false, false, true);
        if (!chosen.isNullish() && how.fromSale) {
            // A credit note cancels a sale, and the reverse: the two causales
            // must move the goods in opposite directions.
            const bool theirs = modGlobal::MatchTipoOperazione(*list->GetReference(QStringLiteral("Causale")),
                                                               modGlobal::kCustomerSide);
            const bool ours = modGlobal::MatchTipoOperazione(*m_objVendite->GetReference(QStringLiteral("Causale")),
                                                             modGlobal::kCustomerSide);
            // True against false goes on; two equal values are refused, as the reversed rows would
            // then not cancel anything.
            if (theirs == ours) {
                list->RaiseMessage(QStringLiteral("La causale deve essere di segno opposto rispetto a quelle di "
                                                  "destinazione, selezionare una Vendita/Fattura per una Nota di "
                                                  "Credito/Reso (o viceversa)"));
                // Emptying the choice instead of returning keeps one way out, through the refresh
                // and the pointer reset.
                chosen = com::Variant();
            }
        }
        if (!chosen.isNullish()) {
            // takeDocument reads number, date and header values from the list's current row, so
            // the list is moved first.
            list->MoveToRowOID(chosen);
            takeDocument(*list, chosen, how);
        }
        Refresh_Articoli();
        ui::Screen::setMousePointer(ui::vbDefault);
    } catch (...) {
        modZentoFormUtility::ShowCaughtError(how.failure, {});
        message.Unload();
        Set_FocusArticolo();
        ui::Screen::setMousePointer(ui::vbDefault);
    }
}

// Works in a fixed order: header values, rows, charges and advance, then the record of the source.
// The last two need the row passes to have completed, so a refused selection neither offers
// charges nor records the document.
bool frmVendite::takeDocument(clsDataSource &list, const com::Variant &chosen, const DocumentImport &how)
{
    list.setConfirmAllHierarchyModify(true);
    const QString date = QStringLiteral("  Del : ") + list.FormattedColValue(QStringLiteral("Data"));
    const QString reference =
        how.fromSale ? QStringLiteral("Doc. N.") + list.FormattedColValue(QStringLiteral("Numero")) + date
                     : QStringLiteral("Ord. N.") + modGlobal::PadText(list.ColValueStr(QStringLiteral("Numero")), 6) + date;

    if (!how.fromSale) {
        const com::Variant theirs = list.ColReferenceOID(QStringLiteral("Causale"));
        const com::Variant ours = m_objVendite->ColReferenceOID(QStringLiteral("Causale"));
        // Asked only when both causales are set and differ; answering no keeps the sale's own and
        // the import continues. For another sale the question would make no sense, since
        // importDocument has already required opposite causales.
        if (!theirs.isNullish() && !ours.isNullish() && !clsKestrel::IsSameValue(theirs, ours)) {
            const QString d = list.GetReference(QStringLiteral("Causale"))->ColValueStr(QStringLiteral("Descrizione"));
            const QString v = m_objVendite->GetReference(QStringLiteral("Causale"))->ColValueStr(QStringLiteral("Descrizione"));
            if (ui::MsgBox(QStringLiteral("La causale (") + d + QStringLiteral(") non corrispnde a quella della Vendita (")
                               + v + QStringLiteral("),") + QStringLiteral(" vuoi impostare la causale ") + d
                               + QStringLiteral(" ?"),
                           ui::vbQuestion | ui::vbYesNo)
                == ui::vbYes)
                m_objVendite->SetReference(QStringLiteral("Causale"), theirs);
        }
    }
    takeDefaultVat(list);
    m_objVendite->setColValue(QStringLiteral("TipoArrotondamento"), list.ColValue(QStringLiteral("TipoArrotondamento")));
    // Only an accompanying invoice takes over the delivery data, and only from an order or quote.
    if (!how.fromSale && m_objVendite->Table()->Name() == kAccompanyingTable) {
        for (const char *name : {"TipoPorto", "CittàDestinazione"}) {
            const QString ref = QString::fromUtf8(name);
            const com::Variant theirs = list.ColReferenceOID(ref);
            if (!clsKestrel::IsSameValue(theirs, m_objVendite->ColReferenceOID(ref))) m_objVendite->SetReference(ref, theirs);
        }
        for (const char *name : {"Destinazione", "IndirizzoDestinazione"}) {
            const QString column = QString::fromUtf8(name);
            // A blank text in the order must not wipe a destination already entered in the sale.
            if (!withoutTrailingBlanks(list.ColValueStr(column)).isEmpty()) m_objVendite->setColValue(column, list.ColValue(column));
        }
    }

    kforms::frmMessage &message = kforms::frmMessage::Default();
    const QString kind = how.fromSale ? QString() : list.ColConstMatchValue(QStringLiteral("Tipologia"));
    // What each order row had open as read here is what the sale takes from the order.
    modGlobal::OpenQuantitiesTaken taken;
    // Here the picker is asked in each pass that has rows, since each kind has its own list, and
    // `picked` starts empty every time.
    const bool completed = runRowKindPasses([&] {
        // For an order the condition leaves out rows delivered in full: 10 ordered and 10
        // delivered gives 0. A sale's rows are read without a condition.
        auto rows = list.GetReference(m_liberoNoMagazzino ? QStringLiteral("DettagliLiberi") : QStringLiteral("Dettagli"),
                                      {}, com::Variant::missing(), vybDefault, {}, oqoMissingParam, 0, false, false,
                                      how.fromSale ? QString() : QStringLiteral("QuantitàOrdine-QuantitàScaricata>0"));
        // No rows of this kind counts as done, so the other kind still gets its pass.
        if (rows->DataEmpty()) return true;
        message.ShowMsg(how.fromSale ? QStringLiteral("Importazione dati...")
                                     : QStringLiteral("Importazione dati da ") + kind + QStringLiteral("..."),
                        this);
        list.MoveToRowOID(chosen);
        m_objDettagliVendite->setConfirmAllHierarchyModify(true);
        std::vector<com::Variant> picked;
        const int32_t answer = pickSourceRows(
            rows, how.fromSale ? QStringLiteral("Selezione Dettagli") : QStringLiteral("Selezione Dettagli da ") + kind, picked);
        const QString parent = m_objDettagliVendite->Table()->ParentReferenceName();
        return walkSourceRows(*rows, answer, picked, [&] {
            const double whole = rows->ColValueNum(how.fromSale ? QStringLiteral("QuantitàScarico")
                                                                : QStringLiteral("QuantitàOrdine"))
                                     .toDouble();
            // With 10 ordered and 4 delivered, q is 6 and the amounts are scaled by 6/10. For a
            // sale q equals `whole`, so the amounts are only reversed.
            const double q =
                how.fromSale ? whole : whole - rows->ColValueNum(QStringLiteral("QuantitàScaricata")).toDouble();
            // Sale rows with zero or negative quantity are passed over, so a row that is itself a
            // reversal is not reversed again.
            if (q <= 0) return;
            // Placed after the quantity check, so only rows that are really taken are noted.
            // recordSourceDocument later stores these quantities with the clone of the document.
            taken.take(*rows);
            m_objDettagliVendite->AddRow(
                importedRowValues(*rows, parent, m_liberoNoMagazzino, q, whole, how.fromSale ? -1 : 1, reference));
        });
    });
    // walkSourceRows closes the message only after a full walk; when no rows were chosen it is
    // still open here.
    message.Unload();
    if (!completed) return false;
    takeChargesAndAdvance(list, how.fromSale);
    recordSourceDocument(list, &taken);
    return true;
}

} // namespace quorvik
