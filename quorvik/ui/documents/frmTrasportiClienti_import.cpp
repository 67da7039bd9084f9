// Rows imported into the open note, inside its transaction: from an order
// or quote of the customer (the quantities still to deliver), from an
// earlier note for a return or a restitution (the quantities not yet
// taken back); an order of the web shop is CustomerDocumentForm's. Each
// source is only recorded here; the confirmation links it. The on-line
// service on the note's rows.

#include "quorvik/ui/documents/frmTrasportiClienti.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/frmSelect_Righe.h"
#include "quorvik/ui/documents/WebOrderRows.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/documents/flows/modGlobal_charges.h"
#include "quorvik/documents/flows/modGlobal_rowAmounts.h"
#include "quorvik/documents/fulfilment/modGlobal_openQuantities.h"
#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/documents/opening/modGlobal_documentOpening.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modGlobal_webShop.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/tables/common/OpenDocuments.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "database/clsDataLink.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/data/DataGrid.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <cmath>
#include <functional>
#include <vector>

namespace quorvik {

using namespace salesform;

namespace {

/// The Jet criterion of the note customer's code, as the imports select by it.
QString customerCriterion(clsDataSource &header)
{
    // The value goes through ColValueForQuery because the text is pasted into a query. Callers
    // join it with AND, so it has to stay a single condition without a loose OR.
    return QStringLiteral("Clienti.Codice=") + header.GetReference(QStringLiteral("Cliente"))->ColValueForQuery(QStringLiteral("Codice"));
}

/// The key of a source in the form's collections: its table and OID.
QString sourceKey(clsDataSource &source) { return source.Table()->Name() + source.RowOID().toString(); }

// Column names arrive as UTF-8 because some are accented, such as QuantitàOrdine. The sign stored
// in the row is kept, and callers that need a magnitude take std::abs themselves.
double number(clsDataSource &ds, const char *column) { return ds.ColValueNum(QString::fromUtf8(column)).toDouble(); }

/// A source row's amount for the part of it imported (`taken` of its
/// `whole` quantity), of the sign given: a row partly delivered already
/// brings only the amount of what is left.
com::Variant amountFor(clsDataSource &source, const char *column, double taken, double whole, double sign)
{
    // The stored sign is dropped here; the result's sign comes from the caller alone, whatever
    // sign the source row carries.
    const double amount = std::abs(number(source, column));
    // An amount of 200 for 10 pieces gives 120 when 6 are taken. When the whole quantity is taken
    // the stored amount passes unchanged, so no rounding creeps in, and a whole of zero also keeps
    // it, which avoids a division by zero.
    const double part = whole != 0 && std::abs(taken) != std::abs(whole) ? amount * std::abs(taken) / std::abs(whole) : amount;
    return com::Variant(com::Currency::fromDouble(sign * part));
}

} // namespace

// ---- from an order or quote --------------------------------------------------------

void frmTrasportiClienti::LoadFrom_Ordine()
{
    // Without an open note there is nothing to import into, and leaving here comes before the
    // pointer is changed.
    if (!m_objTrasporti) return;
    // One shared message window serves the whole import and outlives this call, so the paths that
    // show it also have to unload it.
    kforms::frmMessage &message = kforms::frmMessage::Default();
    // Nothing restores the pointer automatically: a new way out of this method has to set it back
    // to the default, as the existing ones do.
    ui::Screen::setMousePointer(ui::vbHourglass);
    try {
        // Only open documents of the note's customer are offered, newest first. The list is
        // filtered by the query itself, so an empty result means this customer has nothing to
        // choose.
        auto orders = modZentoFormUtility::GetTable(QStringLiteral("OrdiniClienti"))
                          ->GetDataSource(program().connection, oqoComplete, false,
                                          tables::openDocuments() + QStringLiteral(" AND ") + customerCriterion(*m_objTrasporti),
                                          QStringLiteral("Data DESC"));
        if (orders->DataEmpty()) {
            ui::MsgBox(QStringLiteral("Non sono presenti Ordini / Preventivi da selezionare per questo cliente..."),
                       ui::vbInformation);
            ui::Screen::setMousePointer(ui::vbDefault);
            return;
        }
        orders->RowFirst();
        if (orders->ColValueNum(QStringLiteral("Tipologia")).toLong() == 2
            && ui::MsgBox(QStringLiteral("Si tratta di documento <Proforma>, continuare ?"), ui::vbYesNo | ui::vbQuestion)
                   != ui::vbYes) {
            ui::Screen::setMousePointer(ui::vbDefault);
            return;
        }
        const com::Variant chosen = kforms::clsKestrelForm::Implicit()->GetDataForm(orders)->ShowRows(
            -1, -1, true, {}, {}, false, false, true);
        // No row chosen in the list: the note is left as it was, and only the article view is
        // refreshed.
        if (chosen.isNullish()) {
            Refresh_Articoli();
            ui::Screen::setMousePointer(ui::vbDefault);
            return;
        }
        // The cursor is placed on the chosen document before anything is read from it.
        orders->MoveToRowOID(chosen);
        // This is an alias of the data source and not a copy of the row: moving the cursor of
        // orders changes what order reads.
        clsDataSource &order = *orders;
        clsDataSource &note = *m_objTrasporti;
        // Built once and written in the Riferimento of each row added below, so a note filled from
        // several orders still shows where each row came from.
        const QString reference = QStringLiteral("Ord. N.")
                                  + modGlobal::PadText(order.ColValueStr(QStringLiteral("Numero")), 6)
                                  + QStringLiteral("  Del : ") + order.FormattedColValue(QStringLiteral("Data"));

        // The header aligned with the order.
        const com::Variant orderReason = order.ColReferenceOID(QStringLiteral("Causale"));
        const com::Variant noteReason = note.ColReferenceOID(QStringLiteral("Causale"));
        // The question is asked only when both documents have a causale and the two differ; a note
        // without one does not take the order's here. This step has to precede the rows, because
        // the note's causale decides the sign of their quantities and amounts.
        if (!orderReason.isNullish() && !noteReason.isNullish() && orderReason.toDouble() != noteReason.toDouble()) {
            const QString theirs = order.GetReference(QStringLiteral("Causale"))->ColValueStr(QStringLiteral("Descrizione"));
            const QString ours = note.GetReference(QStringLiteral("Causale"))->ColValueStr(QStringLiteral("Descrizione"));
            if (ui::MsgBox(QStringLiteral("La causale (") + theirs
                               + QStringLiteral(") non corrispnde a quella del Trasporto (") + ours + QStringLiteral("),")
                               + QStringLiteral(" vuoi impostare la causale ") + theirs + QStringLiteral(" ?"),
                           ui::vbYesNo | ui::vbQuestion)
                == ui::vbYes)
                note.SetReference(QStringLiteral("Causale"), orderReason);
        }
        // Sets a reference only when it differs, so an equal value causes no write on the note. It
        // does not test for an empty one in the order, unlike the destination texts below.
        const auto align = [&](const char *reference) {
            const QString name = QString::fromUtf8(reference);
            const com::Variant theirs = order.ColReferenceOID(name);
            if (!clsKestrel::IsSameValue(theirs, note.ColReferenceOID(name))) note.SetReference(name, theirs);
        };
        // The order's default VAT wins in any case. The message appears only if the note already
        // had another one, since filling an empty value needs no warning.
        if (!clsKestrel::IsSameValue(order.ColReferenceOID(QStringLiteral("IVAPredefinita")),
                                     note.ColReferenceOID(QStringLiteral("IVAPredefinita")))) {
            if (!note.ReferenceEmpty(QStringLiteral("IVAPredefinita")))
                ui::MsgBox(QStringLiteral("L'IVA predefinita del documento risulta differente da quella impostata..."),
                           ui::vbInformation);
            note.SetReference(QStringLiteral("IVAPredefinita"), order.ColReferenceOID(QStringLiteral("IVAPredefinita")));
        }
        // These are aligned without asking the user, unlike the causale.
        for (const char *r : {"TipoPagamento", "BancaDiAppoggio", "TipoPorto", "CittàDestinazione"}) align(r);
        for (const char *column : {"Destinazione", "IndirizzoDestinazione"}) {
            // A blank text in the order is skipped, so a destination already typed in the note is
            // not wiped out.
            const QString text = order.ColValueStr(QString::fromUtf8(column));
            if (!text.trimmed().isEmpty())
                note.setColValue(QString::fromUtf8(column), text);
        }

        // The rows still to deliver, of each class; what each had open as
        // read here is what the note takes from the order.
        const QString kind = order.ColConstMatchValue(QStringLiteral("Tipologia"));
        // Declared outside the callback so that it gathers the rows of all the classes visited; it
        // is handed to the recorded order only at the end.
        modGlobal::OpenQuantitiesTaken taken;
        // The callback returns false to stop, which makes the import count as cancelled. It reads
        // m_liberoNoMagazzino and m_objDettagli again at each call, so the same code serves free
        // rows and article rows.
        const bool cancelled = !eachRowClass([&] {
            // The criterion leaves out rows already delivered in full: with 10 ordered and 4
            // delivered, 6 remain and the row is read; with 10 delivered it is not.
            auto rows = order.GetReference(m_liberoNoMagazzino ? QStringLiteral("DettagliLiberi")
                                                                  : QStringLiteral("Dettagli"),
                                           {}, com::Variant::missing(), vybDefault, {}, oqoMissingParam, 0, false,
                                           false, QStringLiteral("QuantitàOrdine-QuantitàScaricata>0"));
            if (rows && !rows->DataEmpty()) {
                message.ShowMsg(QStringLiteral("Importazione dati da ") + kind + QStringLiteral("..."), this);
                // The progress bar lets the window's events through at every row: the
                // rows grid, bound, would draw itself again for each row added. The
                // import ends by binding the grids again.
                dgDettagli->setDataSource(nullptr);
                // The order is read again after the rows, for its charges, its key and its clone,
                // so the cursor has to stand on the chosen document.
                orders->MoveToRowOID(chosen);
                const bool free = m_liberoNoMagazzino;
                // The link to the article is written in the note's rows, so its column name comes
                // from their table, while the OID comes from the order row.
                const QString parentReference = m_objDettagli->Table()->ParentReferenceName();
                // Goods coming back from the customer: negative quantities and
                // amounts. Nothing in the import changes the causale, so it is
                // read once for the class's rows.
                const double s = modGlobal::MatchTipoOperazione(*m_objTrasporti->GetReference(QStringLiteral("Causale")),
                                                                modGlobal::kCustomerSide)
                                     ? -1
                                     : 1;
                // Handed to importChosenRows, which runs it for the rows to import. It captures by
                // reference, so it must not outlive this callback.
                const auto importRow = [&](bool chosenRows) {
                    clsDataSource &source = *rows;
                    // With 10 ordered and 4 delivered this gives 6, or -6 when goods come back.
                    // Magnitudes are subtracted, so the stored signs do not matter.
                    const double q =
                        s * (std::abs(number(source, "QuantitàOrdine")) - std::abs(number(source, "QuantitàScaricata")));
                    // Called before the test for zero, so that skipped rows also move the progress
                    // forward.
                    advanceImport(source);
                    // Zero is still possible after the criterion above, which compares signed
                    // values: 5 ordered and -5 delivered differ by 10 there, yet by 0 here. Such a
                    // row is neither added nor counted as taken.
                    if (q == 0) return;
                    clsDataSource::FieldValues values;
                    const auto put = [&](const char *field, const com::Variant &value) {
                        values.emplace_back(QString::fromUtf8(field), value);
                    };
                    put("MovimentaTotali", source.ColValue(QStringLiteral("MovimentaTotali")));
                    // A free row has no article behind it, so it carries its own description;
                    // another row points to its article instead.
                    if (free) put("Descrizione", source.ColValue(QStringLiteral("Descrizione")));
                    else values.emplace_back(parentReference, source.ParentRowOID());
                    // When the flag is set these two fields are left out of the values altogether,
                    // so AddRow receives nothing for them, not a zero or a false.
                    if (!chosenRows) {
                        put("IVAEsente", source.ColValueBool(QStringLiteral("IVAEsente")));
                        put("PercentualeSconto", number(source, "PercentualeSconto"));
                    }
                    // VAT and unit of measure are copied from the row only for free rows, which
                    // have no article to refer to.
                    if (free) {
                        put("IVA", source.ColReferenceOID(QStringLiteral("IVA")));
                        put("UnitaMisura", source.ColReferenceOID(QStringLiteral("UnitaMisura")));
                    }
                    put("TipoArrotondamento", number(source, "TipoArrotondamento"));
                    put("QuantitàTrasporto", q);
                    put("PrezzoUnitario", number(source, "PrezzoUnitario"));
                    // Tells whether the unit price includes VAT. It has to travel with
                    // PrezzoUnitario: a price of 122 means something different when VAT is inside
                    // it.
                    values.emplace_back(modGlobal::kPrezzoUnitarioIvaCompresa, modGlobal::pricedWithVat(source));
                    const double ordered = number(source, "QuantitàOrdine");
                    // Both amounts follow the quantity imported: 200 for 10 ordered becomes 120
                    // for the 6 left, or -120 when s is -1.
                    put("Importo", amountFor(source, "Importo", q, ordered, s));
                    put("ImportoListino", amountFor(source, "ImportoListino", q, ordered, s));
                    put("Riferimento", reference);
                    if (free) put("CodiceCorrelato", source.ColValue(QStringLiteral("CodiceCorrelato")));
                    // Noted only for rows that really go into the note, and before the row is
                    // added, so the quantities are those the query read.
                    taken.take(source);
                    m_objDettagli->AddRow(values);
                };
                // False means the user gave up at the selection; the message window is closed
                // first either way.
                const bool answered = importChosenRows(
                    rows, QStringLiteral("Selezione Dettagli da ") + kind, importRow);
                message.Unload();
                if (!answered) return false;
            }
            // A class with no rows left to deliver also ends here, so it counts as done and does
            // not cancel the import.
            return true;
        });
        message.Unload();

        // A cancelled import brings no charges or advance, and the order is not recorded for the
        // confirmation.
        if (!cancelled) {
            try {
                if (modGlobal::AcquireDocumentCharges(order, note, false))
                    DataPanel->SetActiveGroup(QStringLiteral("Oneri"));
                // Comes after the charges, so when both were acquired the payment group is the one
                // left in front.
                if (modGlobal::AcquireDocumentAdvance(order, note)) DataPanel->SetActiveGroup(QStringLiteral("Pagamento"));
                // The collection is created at the first import, so a null pointer means that no
                // order has been recorded yet.
                if (!m_colDettagliOrdini) m_colDettagliOrdini = std::make_unique<SourceDocuments>();
                // A clone is stored because orders belongs to this call and its cursor can move,
                // while the collection has to keep this very document. A second import of the same
                // order finds the key present and leaves the first entry as it is.
                const auto [entry, added] = m_colDettagliOrdini->emplace(sourceKey(order), orders->CloneCurrent());
                // The quantities are attached to the stored clone, not to orders, so that they
                // last until the confirmation.
                if (added) taken.rememberOn(*entry->second);
            } catch (const com::ComError &) {
                // The document is recorded once; a panel group not shown changes nothing.
            }
        }
    } catch (...) {
        // Whatever was thrown ends here. Since the rows grid may have been unbound for the import,
        // it is bound again, the message window is closed and the pointer restored; otherwise the
        // form would stay with an empty grid.
        modZentoFormUtility::ShowCaughtError(QStringLiteral("Impossibile importare da Ordine / Preventivo"), {});
        message.Unload();
        bindRowsGrid();
        Set_FocusArticolo();
        ui::Screen::setMousePointer(ui::vbDefault);
        return;
    }
    // Reached after a cancelled import as well as a completed one, so the grids unbound during the
    // import are bound again in both cases.
    Refresh_Articoli();
    ui::Screen::setMousePointer(ui::vbDefault);
}

// ---- from an earlier note --------------------------------------------------------------

void frmTrasportiClienti::LoadFrom_Trasporto(bool restitution)
{
    // One method serves both cases: the flag decides which earlier notes are offered, how they are
    // cited and the sign of the quantities.
    if (!m_objTrasporti) return;
    kforms::frmMessage &message = kforms::frmMessage::Default();
    ui::Screen::setMousePointer(ui::vbHourglass);
    try {
        auto notes = modZentoFormUtility::GetTable(QStringLiteral("TrasportiClienti"))
                         ->GetDataSource(program().connection, oqoComplete, false, {});
        // Set before the search below, so that the notes found are listed newest first.
        notes->setSelOrderBy(QStringLiteral("Data DESC"));
        // The parentheses matter because this is joined with AND to the customer's criterion.
        // Without them the OR would bind last, and notes with operation kind 3 would be offered
        // for any customer, open or not.
        const QString kindCriterion = restitution ? QStringLiteral("(Causale.TipoOperazione=") + QString::number(1)
                                                        + QStringLiteral(" OR Causale.TipoOperazione=")
                                                        + QString::number(3) + u')'
                                                  : QStringLiteral("Causale.TipoOperazione=") + QString::number(2);
        // The table was opened without a filter; this search narrows it to the customer's open
        // notes of the kind wanted, and false means there are none.
        if (!notes->FindRow(tables::openDocuments() + QStringLiteral(" AND ") + customerCriterion(*m_objTrasporti)
                                + QStringLiteral(" AND ") + kindCriterion,
                            true, false)) {
            ui::MsgBox(QStringLiteral("Non sono presenti documenti di Trasporto / Bolle da selezionare per questo "
                                      "cliente..."),
                       ui::vbInformation);
            ui::Screen::setMousePointer(ui::vbDefault);
            return;
        }
        const com::Variant chosen = kforms::clsKestrelForm::Implicit()->GetDataForm(notes)->ShowRows(
            -1, -1, true, {}, {}, false, false, true);
        // Nothing chosen: no row is added and no source is recorded.
        if (chosen.isNullish()) {
            Refresh_Articoli();
            ui::Screen::setMousePointer(ui::vbDefault);
            return;
        }
        // As with orders, source below is an alias, so it reads whichever row the cursor stands
        // on.
        notes->MoveToRowOID(chosen);
        notes->setConfirmAllHierarchyModify(true);
        clsDataSource &source = *notes;
        clsDataSource &note = *m_objTrasporti;
        const QString document = source.ColValueStr(QStringLiteral("Documento"));
        QString reference = source.GetReference(QStringLiteral("TipoTrasporto"))->ColValueStr(QStringLiteral("Abbreviazione"))
                            + u' ';
        // A restitution cites the document's own text when there is one, any other case the padded
        // number. With abbreviation DDT and document 45/A, the rows read "DDT 45/A" followed by
        // the date; without that document they read "DDT N." and the number.
        reference += restitution && !document.isEmpty()
                         ? document
                         : QStringLiteral("N.") + modGlobal::PadText(source.ColValueStr(QStringLiteral("Numero")), 6);
        reference += QStringLiteral("  Del : ") + source.FormattedColValue(QStringLiteral("Data"));

        // Only the default VAT is aligned here. Causale, payment, carriage and destination stay as
        // the note has them, unlike an import from an order.
        if (!clsKestrel::IsSameValue(source.ColReferenceOID(QStringLiteral("IVAPredefinita")),
                                     note.ColReferenceOID(QStringLiteral("IVAPredefinita")))) {
            if (!note.ReferenceEmpty(QStringLiteral("IVAPredefinita")))
                ui::MsgBox(QStringLiteral("L'IVA predefinita del documento risulta differente da quella impostata..."),
                           ui::vbInformation);
            note.SetReference(QStringLiteral("IVAPredefinita"), source.ColReferenceOID(QStringLiteral("IVAPredefinita")));
        }

        const bool cancelled = !eachRowClass([&] {
            // The test is for a residual other than zero and not above zero, so a negative
            // residual is not discarded by the sign.
            auto rows = source.GetReference(
                m_liberoNoMagazzino ? QStringLiteral("DettagliLiberi") : QStringLiteral("Dettagli"), {},
                com::Variant::missing(), vybDefault, {}, oqoMissingParam, 0, false, false,
                modGlobal::BuildResidualQtyExpr(QStringLiteral("QuantitàTrasporto"), QStringLiteral("QuantitàScaricata"),
                                                true)
                    + QStringLiteral("<>0"));
            if (rows && !rows->DataEmpty()) {
                message.ShowMsg(QStringLiteral("Importazione documento di trasporto / bolla..."), this);
                // The progress bar lets the window's events through at every row: the
                // rows grid, bound, would draw itself again for each row added. The
                // import ends by binding the grids again.
                dgDettagli->setDataSource(nullptr);
                m_objDettagli->setConfirmAllHierarchyModify(true);
                const bool free = m_liberoNoMagazzino;
                // The flag for chosen rows is ignored: discount and VAT exemption are copied in
                // both cases, unlike in the import from an order.
                const auto importRow = [&](bool) {
                    clsDataSource &from = *rows;
                    advanceImport(from);
                    // Add_RigaTrasporto: what is left of the source row, negative on a return.
                    const double left =
                        std::abs(number(from, "QuantitàTrasporto")) - std::abs(number(from, "QuantitàScaricata"));
                    clsDataSource::FieldValues values;
                    const auto put = [&](const QString &field, const com::Variant &value) {
                        values.emplace_back(field, value);
                    };
                    put(QStringLiteral("MovimentaTotali"), from.ColValue(QStringLiteral("MovimentaTotali")));
                    // The same split as for orders, except that the name of the article link is
                    // taken from the source row's own table.
                    if (free) put(QStringLiteral("Descrizione"), from.ColValue(QStringLiteral("Descrizione")));
                    else put(from.Table()->ParentReferenceName(), from.ParentRowOID());
                    put(QStringLiteral("IVAEsente"), from.ColValueBool(QStringLiteral("IVAEsente")));
                    put(QStringLiteral("PercentualeSconto"), number(from, "PercentualeSconto"));
                    if (free) {
                        put(QStringLiteral("IVA"), from.ColReferenceOID(QStringLiteral("IVA")));
                        put(QStringLiteral("UnitaMisura"), from.ColReferenceOID(QStringLiteral("UnitaMisura")));
                    }
                    put(QStringLiteral("TipoArrotondamento"), number(from, "TipoArrotondamento"));
                    // With 10 delivered and 3 already taken back, 7 are left: a return stores -7,
                    // a restitution 7.
                    put(QStringLiteral("QuantitàTrasporto"), restitution ? left : -left);
                    put(QStringLiteral("PrezzoUnitario"), number(from, "PrezzoUnitario"));
                    // The VAT flag goes with the unit price here too, or the price would be read
                    // on the wrong basis.
                    put(modGlobal::kPrezzoUnitarioIvaCompresa, modGlobal::pricedWithVat(from));
                    // The full quantity of the source row is the base for the proportion: with 7
                    // left of 10, an amount of 50 counts for 35.
                    const double delivered = number(from, "QuantitàTrasporto");
                    put(QStringLiteral("Importo"), amountFor(from, "Importo", left, delivered, -1));
                    put(QStringLiteral("ImportoListino"), amountFor(from, "ImportoListino", left, delivered, -1));
                    put(QStringLiteral("Riferimento"), reference);
                    m_objDettagli->AddRow(values);
                };
                const bool answered = importChosenRows(
                    rows, QStringLiteral("Selezione Dettagli da Documento di Trasporto / Bolla"), importRow);
                message.Unload();
                // Giving up at the selection stops the remaining classes too, and the source note
                // is then not recorded.
                if (!answered) return false;
            }
            return true;
        });
        message.Unload();
        if (!cancelled) {
            // Returns and restitutions share this collection, which is separate from that of the
            // orders. No charges, advance or quantities taken are carried over from an earlier
            // note.
            if (!m_colDettagliResi) m_colDettagliResi = std::make_unique<SourceDocuments>();
            // The clone keeps the chosen note after notes is gone. Importing the same note again
            // does not replace the entry already there.
            m_colDettagliResi->emplace(sourceKey(source), notes->CloneCurrent());
        }
    } catch (...) {
        // The same recovery as for orders: close the message, bind the grid again, give the focus
        // back to the article and restore the pointer.
        modZentoFormUtility::ShowCaughtError(QStringLiteral("Impossibile importare da documento di trasporto / bolla"), {});
        message.Unload();
        bindRowsGrid();
        Set_FocusArticolo();
        ui::Screen::setMousePointer(ui::vbDefault);
        return;
    }
    Refresh_Articoli();
    ui::Screen::setMousePointer(ui::vbDefault);
}

} // namespace quorvik
