// Rows imported into a supply from the supplier's unfulfilled orders and
// delivery notes: the import menu and its deferred commands, the source
// chosen (or every note at once), the causale and default VAT aligned, the
// rows still to load chosen and added at their open quantity, the charges
// and advance offered, and the source remembered for the confirmation to
// link.

#include "quorvik/ui/documents/frmForniture.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/frmSelect_Righe.h"

#include "quorvik/documents/flows/modGlobal_charges.h"
#include "quorvik/documents/fulfilment/modGlobal_openQuantities.h"
#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/documents/opening/modGlobal_documentOpening.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QAction>
#include <QMenu>

#include <cmath>

namespace quorvik {

namespace {

// Column of a source row holding what earlier loads already took from it. Both imports subtract it
// from the quantity column of their kind to get what is still open.
const QString kTaken = QStringLiteral("QuantitàCaricata");
constexpr char16_t CR = u'\r';

// The first text is the column the order import measures open quantities on; it must be a column
// of the order's rows, because the row callback reads it by this name.
const PurchaseDocumentForm::SourceKind kOrder = {QStringLiteral("QuantitàOrdine"),
                                                 QStringLiteral("Importazione dati da Ordine..."),
                                                 QStringLiteral("Selezione Dettagli da Ordine")};
// Same layout as the order kind. Only the column differs in the arithmetic: notes are measured on
// the transported quantity, not the ordered one.
const PurchaseDocumentForm::SourceKind kNote = {QStringLiteral("QuantitàTrasporto"),
                                                QStringLiteral("Importazione documento di trasporto / bolla..."),
                                                QStringLiteral("Selezione Dettagli da Documento di Trasporto / Bolla")};

double number(const clsDataSource &ds, const QString &column) { return ds.ColValue(column).toDouble(); }

// Lets the user pick one source document from a list. A nullish result means nothing was picked,
// and both callers then stop. They never look the returned value up: they go on reading the same
// data source, so they rely on the list leaving it on the chosen row.
com::Variant chooseSource(const std::shared_ptr<clsDataSource> &sources)
{
    return kforms::clsKestrelForm::Implicit()->GetDataForm(sources)->ShowRows(-1, -1, true, {}, {}, false, false, true);
}

} // namespace

// ---- the import menu ----------------------------------------------------------------

void frmForniture::bindImportMenu()
{
    mnuLoadFrom = new QMenu(QStringLiteral("&da Trasp. / Ordine"), this);
    mnuLoadFrom->setObjectName(QStringLiteral("mnuLoadFrom"));
    // The object name given here is also the key under which the command is queued, so it has to
    // match a name registered with addFunction below.
    const auto item = [this](const char *name, const QString &caption) {
        QAction *a = mnuLoadFrom->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    // The imports run deferred, once the menu has closed.
    for (QAction *import : {item("mnuLoadFrom_Trasporto", QStringLiteral("da Trasporto / Bolla...")),
                            item("mnuLoadFrom_Ordine", QStringLiteral("da Ordine..."))})
        connect(import, &QAction::triggered, this, [this, import] { queueFunction(import->objectName()); });
    mnuLoadFrom->addSeparator();
    QAction *all = item("mnuLoadFromAll_Trasporto", QStringLiteral("da Tutti i D.d.T. inevasi..."));
    // Queued like the two imports above, under its own name, because it ends in the same method
    // with a different argument.
    connect(all, &QAction::triggered, this, [this] { queueFunction(QStringLiteral("mnuLoadFromAll_Trasporto")); });
    mnuLoadFrom->addSeparator();
    // The one entry that is not queued: its handler runs directly from the click.
    QAction *online = item("mnuOnLIneService", QStringLiteral("Avvia Servizio in linea (&web)..."));
    connect(online, &QAction::triggered, this, &frmForniture::mnuOnLIneService_Click);

    // Ties each queued name to its work. The two note commands share one method, and the flag
    // alone decides between one chosen note (false) and every matching note (true).
    addFunction(QStringLiteral("mnuLoadFrom_Ordine"), [this] { LoadFrom_Ordine(); });
    addFunction(QStringLiteral("mnuLoadFrom_Trasporto"), [this] { LoadFrom_Trasporto(false); });
    addFunction(QStringLiteral("mnuLoadFromAll_Trasporto"), [this] { LoadFrom_Trasporto(true); });
}

void frmForniture::cmdLoadFrom_Click()
{
    // With no supply open there is nothing to import into, so the button does nothing.
    if (!m_objForniture) return;
    // With orders switched off in the options there is no choice to offer: the single-note import
    // is queued at once under the same name the menu entry uses, and the menu stays closed.
    if (!program().options.Use_Ordini) {
        queueFunction(QStringLiteral("mnuLoadFrom_Trasporto"));
        return;
    }
    mnuLoadFrom->popup(cmdLoadFrom->mapToGlobal(QPoint(0, 0)));
}

// ---- what both imports do alike -------------------------------------------------------

void frmForniture::alignWithSource(clsDataSource &source)
{
    // Both imports call this once the source is known and before any of its rows is added. When
    // several notes are loaded it runs again for each note, on the note about to be imported.
    alignCausale(source, QStringLiteral("della Fornitura"));
    alignVat(source);
}

// ---- from a supplier order -------------------------------------------------------------

void frmForniture::LoadFrom_Ordine()
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    // Puts the mouse pointer back. Each way out of this method has to pass through it, the error
    // path included, or the hourglass would stay on.
    const auto done = [this] { ui::Screen::setMousePointer(ui::vbDefault); };
    try {
        ui::Screen::setMousePointer(ui::vbHourglass);
        // Only the orders that meet the supplier condition are listed, the latest date first.
        auto orders = modZentoFormUtility::GetTable(QStringLiteral("OrdiniFornitori"))
                          ->GetDataSource(program().connection, oqoComplete, false, supplierCondition(),
                                          QStringLiteral("Data DESC"));
        if (orders->DataEmpty()) {
            ui::MsgBox(QStringLiteral("Non sono presenti Ordini / Preventivi da selezionare per questo fornitore..."),
                       ui::vbInformation);
            return done();
        }
        // Nothing picked: the article rows are shown again and the supply keeps its causale and
        // VAT, since the alignment has not run yet.
        if (chooseSource(orders).isNullish()) {
            Refresh_Articoli();
            return done();
        }
        alignWithSource(*orders);
        // Passed by address to importRows and then on to rememberSource, so it must outlive both
        // calls. The note import keeps no such record.
        modGlobal::OpenQuantitiesTaken taken;
        const bool imported = importRows(
            *orders, kOrder, false,
            [this](clsDataSource &row) {
                // An order row for 10 with 4 already taken adds 6. With 10 taken the result is 0,
                // with 12 it is -2, and in both cases the row is skipped, so an order never loads
                // a negative quantity.
                const double left = number(row, kOrder.quantity) - number(row, kTaken);
                if (left <= 0) return;
                addSourceRow(row, kOrder.quantity, left, {}, {});
            },
            &taken);
        message.Unload();
        // When importRows reports that nothing was imported, the charges are not offered and the
        // order is not remembered, so the confirmation has no link to make to it.
        if (!imported) {
            Refresh_Articoli();
            return done();
        }
        takeChargesAndAdvance(*orders, false);
        // Comes after the rows are in, so that only an order really imported is on the list the
        // confirmation works from.
        rememberSource(m_colDocumentiImportati, *orders, &taken);
        Refresh_Articoli();
        done();
    } catch (...) {
        // Takes no exception argument, so it has to be called inside the catch block, while the
        // caught error is still the current one.
        modZentoFormUtility::ShowCaughtError(QStringLiteral("Impossibile importare da Ordine / Preventivo"), {});
        message.Unload();
        Set_FocusArticolo();
        done();
    }
}

// ---- from supplier delivery notes ------------------------------------------------------

QString frmForniture::noteReference(clsDataSource &note)
{
    // The note's own document text wins; the number, padded to width 6 after "N.", stands in only
    // when that text is empty. With abbreviation "DT" and document "A/12" the result starts "DT
    // A/12  Del : " and ends with the formatted date.
    const QString document = note.ColValueStr(QStringLiteral("Documento"));
    const QString label = !document.isEmpty()
                              ? document
                              : QStringLiteral("N.") + modGlobal::PadText(note.ColValueStr(QStringLiteral("Numero")), 6);
    return note.GetReference(QStringLiteral("TipoTrasporto"))->ColValueStr(QStringLiteral("Abbreviazione")) + u' ' + label
           + QStringLiteral("  Del : ") + note.FormattedColValue(QStringLiteral("Data"));
}

void frmForniture::LoadFrom_Trasporto(bool all)
{
    // Loading every note needs a supply without rows in either detail set. The test comes before
    // the pointer changes, so this exit has nothing to restore.
    if (all && (m_objDettagli->RowCount(false) > 0 || m_objDettagli1->RowCount(false) > 0)) {
        ui::MsgBox(QStringLiteral("La fornitura deve essere vuota per importare D.d.T. multipli..."), ui::vbInformation);
        return;
    }
    kforms::frmMessage &message = kforms::frmMessage::Default();
    // Unlike its namesake in the order import, this one also redraws the article rows, because
    // notes loaded earlier in the loop may already have added some.
    const auto done = [this] {
        Refresh_Articoli();
        ui::Screen::setMousePointer(ui::vbDefault);
    };
    try {
        ui::Screen::setMousePointer(ui::vbHourglass);
        auto notes = modZentoFormUtility::GetTable(QStringLiteral("TrasportiFornitori"))
                         ->GetDataSource(program().connection, oqoComplete, false);
        // The supplier condition always applies. For all notes at once it is narrowed to those
        // dated no later than the supply and carrying the supply's own causale: a note of the same
        // day is taken, one of the day after is left out.
        QString where = supplierCondition();
        if (all)
            where += QStringLiteral(" AND ")
                     + notes->ColQueryString(QStringLiteral("Data"), true, m_objForniture->ColValue(QStringLiteral("Data")),
                                             omcMatchLessOrEqual)
                     + QStringLiteral(" AND ")
                     + m_objForniture->GetReference(QStringLiteral("Causale"))->RowOIDQueryString(true);
        // Loading all goes through the notes from the oldest, so their rows enter in date order;
        // the list for a single choice shows the newest first.
        notes->setSelOrderBy(all ? QStringLiteral("Data") : QStringLiteral("Data DESC"));
        if (!notes->FindRow(where, true)) {
            ui::MsgBox(QStringLiteral("Non sono presenti documenti di Trasporto / Bolle da selezionare per questo "
                                      "fornitore..."),
                       ui::vbInformation);
            ui::Screen::setMousePointer(ui::vbDefault);
            return;
        }
        if (all) {
            // Any answer but Yes leaves before the first note is touched.
            if (ui::MsgBox(QStringLiteral("Sono presenti ") + QString::number(notes->RowCount(true))
                               + QStringLiteral(" D.d.T. da caricare...") + CR + CR + QStringLiteral("Continuare ?"),
                           ui::vbYesNo | ui::vbQuestion)
                != ui::vbYes)
                return done();
            notes->RowFirst();
        } else if (chooseSource(notes).isNullish()) {
            return done();
        }
        // A single chosen note goes round once, because the false flag stops the condition before
        // RowNext can move. With all notes, RowNext moves on until the end is reached.
        do {
            notes->setConfirmAllHierarchyModify(true);
            const QString reference = noteReference(*notes);
            alignWithSource(*notes);
            const bool imported = importRows(*notes, kNote, all, [&](clsDataSource &row) {
                Add_RigaTrasporto(row, *m_objDettagli, reference, m_liberoNoMagazzino);
            });
            message.Unload();
            // Ends the whole run, not just this note. Notes finished in earlier rounds keep their
            // rows and stay remembered.
            if (!imported) return done();
            takeChargesAndAdvance(*notes, true);
            rememberSource(m_colDocumentiImportati, *notes);
        } while (all && notes->RowNext() && !notes->EOF_());
        done();
    } catch (...) {
        modZentoFormUtility::ShowCaughtError(QStringLiteral("Impossibile importare da documento di trasporto / bolla"), {});
        message.Unload();
        Set_FocusArticolo();
        ui::Screen::setMousePointer(ui::vbDefault);
    }
}

void frmForniture::Add_RigaTrasporto(clsDataSource &row, clsDataSource &destination, const QString &reference,
                                     bool)
{
    // Works on magnitudes, so notes stored with negative quantities count the same: -10 with -4
    // taken gives 6, just as 10 with 4 does.
    double left = std::abs(number(row, kNote.quantity)) - std::abs(number(row, kTaken));
    int sign = 1;
    // Goods given back load negative quantities and amounts.
    if (modGlobal::MatchTipoOperazione(*m_objForniture->GetReference(QStringLiteral("Causale")),
                                       modGlobal::kSupplierSide)) {
        // For a return the 6 left becomes -6, and the sign travels with the row so that its
        // amounts turn negative as well.
        left = -left;
        sign = -1;
    }
    // A row taken in full, 10 against 10, leaves 0 and adds nothing.
    if (left == 0) return;
    addSourceRow(row, kNote.quantity, left, {.sign = double(sign), .magnitude = true}, reference, &destination);
}

} // namespace quorvik
