// Rows imported into a supplier note: from an open supplier order (or,
// while the note gives goods back, from an earlier note that loaded them,
// limited to the stock), and from an earlier note of the supplier for a
// return (its open quantities back, negative) or a re-entry (what was sent
// out comes back). The import menu and its deferred commands.

#include "quorvik/ui/documents/frmTrasportiFornitori.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/documents/fulfilment/modGlobal_openQuantities.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/tables/common/OpenDocuments.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <cmath>

namespace quorvik {

namespace {

const QString kQuantity = QStringLiteral("QuantitàTrasporto");
const QString kTaken = QStringLiteral("QuantitàCaricata");

// The first member names the column the quantity is read from, and LoadFrom_Ordine takes it from
// here as kFromOrder.quantity. The other two are the texts shown during the import and the
// selection.
const PurchaseDocumentForm::SourceKind kFromOrder = {QStringLiteral("QuantitàOrdine"), QStringLiteral("Importazione dati..."),
                                                     QStringLiteral("Selezione Dettagli da Ordine")};
// A return taken through the order entry keeps the order's words.
const PurchaseDocumentForm::SourceKind kFromLoadingNote = {kQuantity, QStringLiteral("Importazione dati..."),
                                                           QStringLiteral("Selezione Dettagli da Ordine")};
// Reads the same quantity column as the loading note above; only the texts differ.
const PurchaseDocumentForm::SourceKind kFromNote = {kQuantity,
                                                    QStringLiteral("Importazione documento di trasporto / bolla..."),
                                                    QStringLiteral("Selezione Dettagli da Documento di Trasporto / Bolla")};

double number(const clsDataSource &ds, const QString &column) { return ds.ColValue(column).toDouble(); }

// Callers use the result just to learn whether a document was chosen: a nullish value means the
// selection was abandoned. The document itself is then read from `sources`, which stands on the
// chosen row.
com::Variant chooseSource(const std::shared_ptr<clsDataSource> &sources)
{
    return kforms::clsKestrelForm::Implicit()->GetDataForm(sources)->ShowRows(-1, -1, true, {}, {}, false, false, true);
}

/// The supplier's code as the selections compare it.
QString supplierCode(clsDataSource &note)
{
    // Taken in its query form because the callers append it to a condition as it is, without
    // adding quotes.
    return note.GetReference(QStringLiteral("Fornitore"))->ColValueForQuery(QStringLiteral("Codice"));
}

} // namespace

// ---- the import menu ----------------------------------------------------------------

void frmTrasportiFornitori::bindImportMenu()
{
    // Each import has two halves that meet through a command name: the menu entry queues the name,
    // and addFunction says what the name runs. The names must match letter by letter. For the two
    // note imports the command is not the action's object name, which has "mnu" in front.
    mnuLoadFrom = new QMenu(QStringLiteral("Importa da..."), this);
    mnuLoadFrom->setObjectName(QStringLiteral("mnuLoadFrom"));
    const auto item = [this](const char *name, const QString &caption, const QString &command) {
        QAction *a = mnuLoadFrom->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        // The imports run deferred, once the menu has closed.
        connect(a, &QAction::triggered, this, [this, command] { queueFunction(command); });
    };
    item("mnuLoadFrom_Ordine", QStringLiteral("da Ordine / Preventivo..."), QStringLiteral("mnuLoadFrom_Ordine"));
    mnuLoadFrom->addSeparator();
    item("mnuLoadFrom_TrasportoReso", QStringLiteral("da Trasporto / Bolla per Reso..."),
         QStringLiteral("LoadFrom_TrasportoReso"));
    item("mnuLoadFrom_TrasportoRientro", QStringLiteral("da Trasporto / Bolla per Rientro..."),
         QStringLiteral("LoadFrom_TrasportoRientro"));
    mnuLoadFrom->addSeparator();
    QAction *online = mnuLoadFrom->addAction(QStringLiteral("Avvia Servizio in linea (&web)..."));
    online->setObjectName(QStringLiteral("mnuOnLIneService"));
    // Connected directly, unlike the imports, so the service starts from within the menu's own
    // signal and does not pass through the command queue.
    connect(online, &QAction::triggered, this, &frmTrasportiFornitori::mnuOnLIneService_Click);

    addFunction(QStringLiteral("mnuLoadFrom_Ordine"), [this] { LoadFrom_Ordine(); });
    // The return and the re-entry share one method; the flag decides which notes are offered and
    // the sign of the quantities.
    addFunction(QStringLiteral("LoadFrom_TrasportoReso"), [this] { LoadFrom_Trasporto(false); });
    addFunction(QStringLiteral("LoadFrom_TrasportoRientro"), [this] { LoadFrom_Trasporto(true); });
}

void frmTrasportiFornitori::cmdLoadFrom_Click()
{
    if (!m_objTrasporti) return;
    // popup() returns at once and leaves the menu open, its corner at the button's top left. What
    // the user picks arrives later through the actions.
    mnuLoadFrom->popup(cmdLoadFrom->mapToGlobal(QPoint(0, 0)));
}

// ---- from a supplier order, or a loading note for a return ---------------------------------

void frmTrasportiFornitori::LoadFrom_Ordine()
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    // Restores the mouse pointer, and closes each way out of this method, the error path included.
    // A new early return has to go through it too, or the hourglass stays.
    const auto done = [this] { ui::Screen::setMousePointer(ui::vbDefault); };
    // Read once: the table offered, the quantity rule, the sign, the texts and whether the
    // document is remembered all follow this one value through the whole import.
    const bool returning = m_blnReso;
    try {
        ui::Screen::setMousePointer(ui::vbHourglass);
        const QString code = supplierCode(*m_objTrasporti);
        // For a return the choice is among the supplier's confirmed notes of kind 1, whether still
        // open or not; otherwise among its open orders. Both lists start with the newest date.
        auto sources =
            returning ? modZentoFormUtility::GetTable(QStringLiteral("TrasportiFornitori"))
                            ->GetDataSource(program().connection, oqoComplete, false,
                                            tables::confirmedDocuments() + QStringLiteral(" AND Causali.TipoOperazione=")
                                                + QString::number(1) + QStringLiteral(" AND Fornitori.Codice=") + code,
                                            QStringLiteral("Data DESC"))
                      : modZentoFormUtility::GetTable(QStringLiteral("OrdiniFornitori"))
                            ->GetDataSource(program().connection, oqoComplete, false,
                                            tables::openDocuments() + QStringLiteral(" AND Fornitori.Codice=") + code,
                                            QStringLiteral("Data DESC"));
        // Having nothing to choose from is not an error: the user is told, and the header has not
        // been touched yet.
        if (sources->DataEmpty()) {
            ui::MsgBox(returning ? QStringLiteral("Non sono presenti Trasporti per questo fornitore...")
                                 : QStringLiteral("Non sono presenti Ordini da selezionare per questo fornitore..."),
                       ui::vbInformation);
            return done();
        }
        if (chooseSource(sources).isNullish()) {
            Refresh_Articoli();
            return done();
        }
        clsDataSource &source = *sources;
        const QString reference =
            returning ? QStringLiteral("DDT. N.") + source.ColValueStr(QStringLiteral("Documento"))
                            + QStringLiteral("  Del : ") + source.FormattedColValue(QStringLiteral("Data"))
                      : QStringLiteral("Ord. N.") + modGlobal::PadText(source.ColValueStr(QStringLiteral("Numero")), 6)
                            + QStringLiteral("  Del : ") + source.FormattedColValue(QStringLiteral("Data"));
        // The header is aligned before the rows come in. The causale follows an order only; in a
        // return it stays as chosen for the note, since the loading note's causale describes goods
        // coming in.
        if (!returning) alignCausale(source, QStringLiteral("del Trasporto"));
        alignVat(source);
        // The source's payment and bank replace those of the note, in a return as well. Equal
        // values are skipped, so the header is not written without need.
        for (const QString &name : {QStringLiteral("TipoPagamento"), QStringLiteral("BancaDiAppoggio")}) {
            const com::Variant theirs = source.ColReferenceOID(name);
            if (!clsKestrel::IsSameValue(theirs, m_objTrasporti->ColReferenceOID(name)))
                m_objTrasporti->SetReference(name, theirs);
        }
        // Filled by importRows while it works and handed to rememberSource for an order, so it has
        // to outlive the import call.
        modGlobal::OpenQuantitiesTaken taken;
        const bool imported = importRows(
            source, returning ? kFromLoadingNote : kFromOrder, false,
            [&](clsDataSource &row) {
                // What goes back is what came, as far as the stock still holds it.
                const double q = returning
                                     ? -std::min(number(row, kQuantity), number(row, QStringLiteral("Quantità")))
                                     : number(row, kFromOrder.quantity) - number(row, kTaken);
                // An order row of 10 with 4 already taken gives 6; with 10 taken it gives 0 and is
                // left out. In a return, a row of 10 with 3 in stock gives -3, and with no stock
                // it is left out.
                if (q == 0) return;
                addSourceRow(row, returning ? kQuantity : kFromOrder.quantity, q, {.sign = returning ? -1.0 : 1.0},
                             reference, nullptr, true);
            },
            &taken);
        message.Unload();
        // Only an order is remembered, with its charges and advances. A loading note used for a
        // return just supplies rows, so the confirmation has no link to write for it.
        if (imported && !returning) {
            takeChargesAndAdvance(source, false);
            rememberSource(m_colDocumentiImportati, source, &taken);
        }
        Refresh_Articoli();
        done();
    } catch (...) {
        // Catches every kind of exception, so none gets out into the command queue. The message
        // window is closed and the pointer restored here because the normal path was cut short.
        modZentoFormUtility::ShowCaughtError({}, {});
        message.Unload();
        Set_FocusArticolo();
        done();
    }
}

// ---- from an earlier note, for a return or a re-entry ---------------------------------------

void frmTrasportiFornitori::LoadFrom_Trasporto(bool reentry)
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    try {
        ui::Screen::setMousePointer(ui::vbHourglass);
        // The table is opened without a condition here; the order is set next, and the FindRow
        // below applies the selection. Its false result means that the supplier has no suitable
        // note.
        auto notes = modZentoFormUtility::GetTable(QStringLiteral("TrasportiFornitori"))
                         ->GetDataSource(program().connection, oqoComplete, false);
        notes->setSelOrderBy(QStringLiteral("Data DESC"));
        // A return takes back what was loaded; a re-entry what was sent out.
        const QString reason = reentry ? QStringLiteral("(Causale.TipoOperazione=") + QString::number(2)
                                             + QStringLiteral(" OR Causale.TipoOperazione=") + QString::number(3)
                                             + QStringLiteral(")")
                                       : QStringLiteral("Causale.TipoOperazione=") + QString::number(1);
        // The two kinds of a re-entry come in brackets because AND binds tighter than OR: without
        // them, notes of kind 3 from any supplier, open or not, would match as well.
        if (!notes->FindRow(tables::openDocuments() + QStringLiteral(" AND Fornitori.Codice=") + supplierCode(*m_objTrasporti)
                                + QStringLiteral(" AND ") + reason,
                            true)) {
            ui::MsgBox(QStringLiteral("Non sono presenti documenti di Trasporto / Bolle da selezionare per questo "
                                      "fornitore..."),
                       ui::vbInformation);
            ui::Screen::setMousePointer(ui::vbDefault);
            return;
        }
        if (chooseSource(notes).isNullish()) {
            Refresh_Articoli();
            ui::Screen::setMousePointer(ui::vbDefault);
            return;
        }
        notes->setConfirmAllHierarchyModify(true);
        const QString document = notes->ColValueStr(QStringLiteral("Documento"));
        // A return quotes the document's own number when it has one. A re-entry, or a note with
        // that field empty, shows "N." and the padded internal number.
        const QString label = !reentry && !document.isEmpty()
                                  ? document
                                  : QStringLiteral("N.") + modGlobal::PadText(notes->ColValueStr(QStringLiteral("Numero")), 6);
        const QString reference =
            notes->GetReference(QStringLiteral("TipoTrasporto"))->ColValueStr(QStringLiteral("Abbreviazione")) + u' '
            + label + QStringLiteral("  Del : ") + notes->FormattedColValue(QStringLiteral("Data"));
        // Done before the rows are added, as in the import from an order. Causale, payment and
        // bank are left as they are in this import.
        alignVat(*notes);
        const bool imported = importRows(*notes, kFromNote, false, [&](clsDataSource &row) {
            Add_RigaTrasporto(row, *m_objDettagli, reference, m_liberoNoMagazzino, reentry);
        });
        message.Unload();
        // A note whose rows came in joins the collection that the confirmation holds and links
        // under "TrasportiResi". An import that was abandoned leaves no trace there.
        if (imported) rememberSource(m_colDocumentiResi, *notes);
        Refresh_Articoli();
        ui::Screen::setMousePointer(ui::vbDefault);
    } catch (...) {
        modZentoFormUtility::ShowCaughtError(QStringLiteral("Impossibile importare da documento di trasporto / bolla"), {});
        message.Unload();
        Set_FocusArticolo();
        ui::Screen::setMousePointer(ui::vbDefault);
    }
}

// Turns one row of the earlier note into a row of this one for the quantity still open; reentry
// picks the direction.
void frmTrasportiFornitori::Add_RigaTrasporto(clsDataSource &source, clsDataSource &destination,
                                              const QString &reference, bool, bool reentry)
{
    // Magnitudes are compared because a note that gave goods back stores negative quantities. With
    // -10 moved and -4 taken, 10 - 4 leaves 6: a re-entry adds 6, a return -6.
    double q = std::abs(number(source, kQuantity)) - std::abs(number(source, kTaken));
    if (!reentry) q = -q;
    // The amounts always come negative, whichever way the goods move.
    addSourceRow(source, kQuantity, q, {.sign = -1, .magnitude = true}, reference, &destination);
}

} // namespace quorvik
