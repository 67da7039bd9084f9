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

const QString kQuantity = QStringLiteral("QuantitàCarico");
const QString kTaken = QStringLiteral("QuantitàCaricata");
constexpr char16_t CR = u'\r';

} // namespace

/// What tells one source kind's import from the other's.
struct frmForniture::SourceKind {
    QString quantity;    // the source rows' quantity column
    QString working;     // the message while rows are added
    QString rowsTitle;   // the rows dialog's title
};

namespace {

const frmForniture::SourceKind kOrder = {QStringLiteral("QuantitàOrdine"), QStringLiteral("Importazione dati da Ordine..."),
                           QStringLiteral("Selezione Dettagli da Ordine")};
const frmForniture::SourceKind kNote = {QStringLiteral("QuantitàTrasporto"),
                          QStringLiteral("Importazione documento di trasporto / bolla..."),
                          QStringLiteral("Selezione Dettagli da Documento di Trasporto / Bolla")};

double number(const clsDataSource &ds, const QString &column) { return ds.ColValue(column).toDouble(); }

/// The source's unfulfilled documents of the supply's supplier.
QString unfulfilledOf(clsDataSource &supply)
{
    return QStringLiteral("Not Evaso AND Fornitori.Codice=")
           + supply.GetReference(QStringLiteral("Fornitore"))->ColValueForQuery(QStringLiteral("Codice"));
}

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
    connect(all, &QAction::triggered, this, [this] { queueFunction(QStringLiteral("mnuLoadFromAll_Trasporto")); });
    mnuLoadFrom->addSeparator();
    QAction *online = item("mnuOnLIneService", QStringLiteral("Avvia Servizio in linea (&web)..."));
    connect(online, &QAction::triggered, this, &frmForniture::mnuOnLIneService_Click);

    addFunction(QStringLiteral("mnuLoadFrom_Ordine"), [this] { LoadFrom_Ordine(); });
    addFunction(QStringLiteral("mnuLoadFrom_Trasporto"), [this] { LoadFrom_Trasporto(false); });
    addFunction(QStringLiteral("mnuLoadFromAll_Trasporto"), [this] { LoadFrom_Trasporto(true); });
}

void frmForniture::cmdLoadFrom_Click()
{
    if (!m_objForniture) return;
    if (!program().options.Use_Ordini) {
        queueFunction(QStringLiteral("mnuLoadFrom_Trasporto"));
        return;
    }
    mnuLoadFrom->popup(cmdLoadFrom->mapToGlobal(QPoint(0, 0)));
}

// ---- what both imports do alike -------------------------------------------------------

void frmForniture::alignWithSource(clsDataSource &source)
{
    const com::Variant theirs = source.ColReferenceOID(QStringLiteral("Causale"));
    const com::Variant ours = m_objForniture->ColReferenceOID(QStringLiteral("Causale"));
    if (!theirs.isNullish() && !ours.isNullish() && !clsKestrel::IsSameValue(theirs, ours)) {
        const QString sourceReason = source.GetReference(QStringLiteral("Causale"))->ColValueStr(QStringLiteral("Descrizione"));
        const QString supplyReason =
            m_objForniture->GetReference(QStringLiteral("Causale"))->ColValueStr(QStringLiteral("Descrizione"));
        if (ui::MsgBox(QStringLiteral("La causale (") + sourceReason + QStringLiteral(") non corrispnde a quella della Fornitura (")
                           + supplyReason + QStringLiteral("),") + QStringLiteral(" vuoi impostare la causale ")
                           + sourceReason + QStringLiteral(" ?"),
                       ui::vbYesNo | ui::vbQuestion)
            == ui::vbYes)
            m_objForniture->SetReference(QStringLiteral("Causale"), QStringLiteral("OID:") + theirs.toString());
    }
    const com::Variant sourceVat = source.ColReferenceOID(QStringLiteral("IVAPredefinita"));
    const com::Variant supplyVat = m_objForniture->ColReferenceOID(QStringLiteral("IVAPredefinita"));
    if (!clsKestrel::IsSameValue(sourceVat, supplyVat)) {
        if (!m_objForniture->ReferenceEmpty(QStringLiteral("IVAPredefinita")))
            ui::MsgBox(QStringLiteral("L'IVA predefinita del documento risulta differente da quella impostata..."),
                       ui::vbInformation);
        m_objForniture->SetReference(QStringLiteral("IVAPredefinita"),
                                     sourceVat.isNullish() ? com::Variant() : com::Variant(QStringLiteral("OID:") + sourceVat.toString()));
    }
}

bool frmForniture::importRows(clsDataSource &source, const SourceKind &kind, bool everyRow, const AddSourceRow &add)
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    const bool shownFirst = m_liberoNoMagazzino;
    do {
        const QString child = m_liberoNoMagazzino ? QStringLiteral("DettagliLiberi") : QStringLiteral("Dettagli");
        source.setConfirmAllHierarchyModify(true);
        auto rows = source.GetReference(child, {}, com::Variant::missing(), vybDefault, {}, oqoMissingParam, 0, false,
                                        false, modGlobal::BuildResidualQtyExpr(kind.quantity, kTaken, true)
                                                   + QStringLiteral("<>0"));
        if (!rows->DataEmpty()) {
            message.ShowMsg(kind.working, this);
            m_objDettagli->setConfirmAllHierarchyModify(true);
            int32_t answer = 3;
            std::vector<com::Variant> chosen;
            if (!everyRow) {
                QWidget *parent = this;
                bool selectDefault = false;
                QString title = kind.rowsTitle;
                answer = frmSelect_Righe::ShowQuestion(parent, rows, chosen, selectDefault, title);
            }
            const auto step = [&] {
                if (!message.Progress()) rows->RaiseException(QStringLiteral("Operazione annullata"));
                add(*rows);
            };
            if (answer == 2) {
                message.StartProgress(int32_t(chosen.size()), true);
                for (const com::Variant &oid : chosen) {
                    rows->MoveToRowOID(oid);
                    step();
                }
            } else if (answer == 3) {
                message.StartProgress(rows->RowCount(true), true);
                for (; !rows->EOF_(); rows->RowNext()) step();
            } else {
                message.Unload();
                return false;
            }
            message.EndProgress();
            message.Unload();
        }
        if (!program().options.Use_NoMagazzino) break;
        Toggle_ClassType();
    } while (m_liberoNoMagazzino != shownFirst);
    return true;
}

void frmForniture::takeChargesAndAdvance(clsDataSource &source, bool spreadsCharges)
{
    if (modGlobal::AcquireDocumentCharges(source, *m_objForniture, false)) {
        if (spreadsCharges && source.ColValueBool(QStringLiteral("DistribuisciCostoOneri")))
            m_objForniture->setColValue(QStringLiteral("DistribuisciCostoOneri"), true);
        try {
            DataPanel->SetActiveGroup(QStringLiteral("Oneri"));
        } catch (const com::ComError &) {
        }
    }
    if (modGlobal::AcquireDocumentAdvance(source, *m_objForniture)) {
        try {
            DataPanel->SetActiveGroup(QStringLiteral("Pagamento"));
        } catch (const com::ComError &) {
        }
    }
}

void frmForniture::rememberSource(clsDataSource &source)
{
    try {
        auto copy = source.CloneCurrent();
        if (!m_colDocumentiImportati) m_colDocumentiImportati = std::make_unique<SourceDocuments>();
        // The first import of a document keeps its entry.
        m_colDocumentiImportati->emplace(copy->Table()->Name() + copy->RowOID().toString(), copy);
    } catch (const com::ComError &) {
    }
}

// ---- from a supplier order -------------------------------------------------------------

void frmForniture::LoadFrom_Ordine()
{
    kforms::frmMessage &message = kforms::frmMessage::Default();
    const auto done = [this] { ui::Screen::setMousePointer(ui::vbDefault); };
    try {
        ui::Screen::setMousePointer(ui::vbHourglass);
        auto orders = modZentoFormUtility::GetTable(QStringLiteral("OrdiniFornitori"))
                          ->GetDataSource(program().connection, oqoComplete, false, unfulfilledOf(*m_objForniture),
                                          QStringLiteral("Data DESC"));
        if (orders->DataEmpty()) {
            ui::MsgBox(QStringLiteral("Non sono presenti Ordini / Preventivi da selezionare per questo fornitore..."),
                       ui::vbInformation);
            return done();
        }
        if (chooseSource(orders).isNullish()) {
            Refresh_Articoli();
            return done();
        }
        alignWithSource(*orders);
        const bool imported = importRows(*orders, kOrder, false, [this](clsDataSource &row) {
            const double left = number(row, kOrder.quantity) - number(row, kTaken);
            if (left <= 0) return;
            addSourceRow(row, kOrder.quantity, left, 1, {});
        });
        message.Unload();
        if (!imported) {
            Refresh_Articoli();
            return done();
        }
        takeChargesAndAdvance(*orders, false);
        rememberSource(*orders);
        Refresh_Articoli();
        done();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QStringLiteral("Impossibile importare da Ordine / Preventivo"), {});
        message.Unload();
        Set_FocusArticolo();
        done();
    }
}

// ---- from supplier delivery notes ------------------------------------------------------

QString frmForniture::noteReference(clsDataSource &note)
{
    const QString document = note.ColValueStr(QStringLiteral("Documento"));
    const QString label = !document.isEmpty()
                              ? document
                              : QStringLiteral("N.") + modGlobal::PadText(note.ColValueStr(QStringLiteral("Numero")), 6);
    return note.GetReference(QStringLiteral("TipoTrasporto"))->ColValueStr(QStringLiteral("Abbreviazione")) + u' ' + label
           + QStringLiteral("  Del : ") + note.FormattedColValue(QStringLiteral("Data"));
}

void frmForniture::LoadFrom_Trasporto(bool all)
{
    if (all && (m_objDettagli->RowCount(false) > 0 || m_objDettagli1->RowCount(false) > 0)) {
        ui::MsgBox(QStringLiteral("La fornitura deve essere vuota per importare D.d.T. multipli..."), ui::vbInformation);
        return;
    }
    kforms::frmMessage &message = kforms::frmMessage::Default();
    const auto done = [this] {
        Refresh_Articoli();
        ui::Screen::setMousePointer(ui::vbDefault);
    };
    try {
        ui::Screen::setMousePointer(ui::vbHourglass);
        auto notes = modZentoFormUtility::GetTable(QStringLiteral("TrasportiFornitori"))
                         ->GetDataSource(program().connection, oqoComplete, false);
        QString where = unfulfilledOf(*m_objForniture);
        if (all)
            where += QStringLiteral(" AND ")
                     + notes->ColQueryString(QStringLiteral("Data"), true, m_objForniture->ColValue(QStringLiteral("Data")),
                                             omcMatchLessOrEqual)
                     + QStringLiteral(" AND ")
                     + m_objForniture->GetReference(QStringLiteral("Causale"))->RowOIDQueryString(true);
        notes->setSelOrderBy(all ? QStringLiteral("Data") : QStringLiteral("Data DESC"));
        if (!notes->FindRow(where, true)) {
            ui::MsgBox(QStringLiteral("Non sono presenti documenti di Trasporto / Bolle da selezionare per questo "
                                      "fornitore..."),
                       ui::vbInformation);
            ui::Screen::setMousePointer(ui::vbDefault);
            return;
        }
        if (all) {
            if (ui::MsgBox(QStringLiteral("Sono presenti ") + QString::number(notes->RowCount(true))
                               + QStringLiteral(" D.d.T. da caricare...") + CR + CR + QStringLiteral("Continuare ?"),
                           ui::vbYesNo | ui::vbQuestion)
                != ui::vbYes)
                return done();
            notes->RowFirst();
        } else if (chooseSource(notes).isNullish()) {
            return done();
        }
        do {
            notes->setConfirmAllHierarchyModify(true);
            const QString reference = noteReference(*notes);
            alignWithSource(*notes);
            const bool imported = importRows(*notes, kNote, all, [&](clsDataSource &row) {
                Add_RigaTrasporto(row, *m_objDettagli, reference, m_liberoNoMagazzino);
            });
            message.Unload();
            if (!imported) return done();
            takeChargesAndAdvance(*notes, true);
            rememberSource(*notes);
        } while (all && notes->RowNext() && !notes->EOF_());
        done();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QStringLiteral("Impossibile importare da documento di trasporto / bolla"), {});
        message.Unload();
        Set_FocusArticolo();
        ui::Screen::setMousePointer(ui::vbDefault);
    }
}

void frmForniture::Add_RigaTrasporto(clsDataSource &row, clsDataSource &destination, const QString &reference,
                                     bool free)
{
    double left = std::abs(number(row, kNote.quantity)) - std::abs(number(row, kTaken));
    int sign = 1;
    // Goods given back load negative quantities and amounts.
    if (modGlobal::MatchTipoOperazione(*m_objForniture->GetReference(QStringLiteral("Causale")),
                                       modGlobal::kSupplierSide)) {
        left = -left;
        sign = -1;
    }
    if (left == 0) return;
    addSourceRow(row, kNote.quantity, left, sign, reference, &destination, free);
}

void frmForniture::addSourceRow(clsDataSource &row, const QString &sourceQuantity, double quantity, int sign,
                                const QString &reference, clsDataSource *destination, std::optional<bool> free)
{
    clsDataSource &to = destination ? *destination : *m_objDettagli;
    const bool freeRow = free.value_or(m_liberoNoMagazzino);
    const auto amount = [&](const char *column) {
        const com::Variant stored = row.ColValue(QString::fromUtf8(column));
        // An order's amounts come as stored; a note's as their size with the supply's sign.
        return reference.isNull() ? stored : com::Variant(sign * std::abs(stored.toDouble()));
    };
    clsDataSource::FieldValues values{{QStringLiteral("MovimentaTotali"), row.ColValue(QStringLiteral("MovimentaTotali"))}};
    if (freeRow) values.emplace_back(QStringLiteral("Descrizione"), row.ColValue(QStringLiteral("Descrizione")));
    else values.emplace_back(to.Table()->ParentReferenceName(), row.ParentRowOID());
    values.emplace_back(QStringLiteral("IVAEsente"), row.ColValueBool(QStringLiteral("IVAEsente")));
    values.emplace_back(QStringLiteral("PrezzoListino"), row.ColValueNum(QStringLiteral("PrezzoListino")));
    values.emplace_back(QStringLiteral("PercentualeSconto"), row.ColValue(QStringLiteral("PercentualeSconto")));
    values.emplace_back(QStringLiteral("PrezzoUnitario"), row.ColValue(QStringLiteral("PrezzoUnitario")));
    if (freeRow) {
        values.emplace_back(QStringLiteral("IVA"), row.ColReferenceOID(QStringLiteral("IVA")));
        values.emplace_back(QStringLiteral("UnitaMisura"), row.ColReferenceOID(QStringLiteral("UnitaMisura")));
    }
    values.emplace_back(kQuantity, quantity);
    // The source's amounts are worth its whole quantity: a row that loads
    // only what is left takes the amounts of that part from the row's rules.
    if (std::abs(quantity) == std::abs(number(row, sourceQuantity))) {
        values.emplace_back(QStringLiteral("Importo"), amount("Importo"));
        values.emplace_back(QStringLiteral("ImportoListino"), amount("ImportoListino"));
    }
    if (!reference.isNull()) values.emplace_back(QStringLiteral("Riferimento"), reference);
    to.AddRow(values);
}

} // namespace quorvik
