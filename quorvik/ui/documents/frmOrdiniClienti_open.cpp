// A new customer order, quote or pro-forma with its customer and causale
// chosen, a document opened for editing, and the header bound to the panel:
// the customer's discount and state, the destination options, the
// document's state, and the header followed through its events.

#include "quorvik/ui/documents/frmOrdiniClienti.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/DocumentFormFrame.h"
#include "quorvik/ui/documents/salesForm_p.h"
#include "quorvik/ui/rules/modGlobal_priceListNotice.h"

#include "quorvik/documents/opening/modGlobal_documentOpening.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "forms_common/clsGridSetting.h"
#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"

#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QApplication>
#include <cmath>
#include <QDate>
#include <QLabel>

namespace quorvik {

using namespace salesform;

namespace {

const QString kSection = QStringLiteral("OrdiniClienti");

/// A list of rows shown for a choice: the chosen OID, Empty for none.
com::Variant chooseFrom(const std::shared_ptr<clsDataSource> &rows, const QString &title = {})
{
    // The rows are shown from the position they already stand on, so a caller can place them on a
    // proposal first. Without a title the form keeps its own.
    auto form = kforms::clsKestrelForm::Implicit()->GetDataForm(rows, nullptr);
    if (!title.isEmpty()) form->setShowRowsTitle(title);
    return form->ShowRows(-1, -1, true, {}, {}, false, false, false);
}

} // namespace

// ---- the entry points ----------------------------------------------------------

bool frmOrdiniClienti::Add_Ordine(std::shared_ptr<clsDataSource> &p_objOrdini, QWidget *p_frmParent, int16_t p_Tipo,
                                  const com::Variant &p_vntOID_Cliente, const com::Variant &p_vntImportWebOrderOID)
{
    // Each call works on the one shared form. If it can't be loaded, nothing is begun and the
    // caller gets false.
    frmOrdiniClienti &form = instance();
    if (!form.loadForUse()) return false;
    return form.addOrdine(p_objOrdini, p_frmParent, p_Tipo, p_vntOID_Cliente, p_vntImportWebOrderOID);
}

void frmOrdiniClienti::Edit_Ordine(QWidget *p_frmParent, std::shared_ptr<clsDataSource> &p_objOrdini)
{
    // A missing source or one without a current row is ignored before the form is even loaded.
    if (!p_objOrdini || p_objOrdini->RowInvalid()) return;
    frmOrdiniClienti &form = instance();
    if (!form.loadForUse()) return;
    form.editOrdine(p_frmParent, p_objOrdini);
}

// ---- a new document ----------------------------------------------------------------

com::Variant frmOrdiniClienti::proposedCausale()
{
    // Tries three ways in turn: the causale remembered in the settings, the only one selectable,
    // and last a list for the user. An empty result means the user chose none, and addOrdine then
    // abandons the order.
    auto reasons = m_objOrdini->GetReferenceSelection(QStringLiteral("Causale"), {}, vybDefault, {}, 0, oqoComplete);
    reasons->Refresh();
    const QString remembered = SettingsSection(kProductName, kSection).text(QStringLiteral("CausaleDefault"));
    // The remembered OID is stored as text and read without regard to the local number format. It
    // counts only if it is still among the causali this order may take.
    if (!remembered.isEmpty() && reasons->FindRowOID(com::Variant(modOSWinUtil::ValInvariant(remembered)), false))
        return reasons->RowOID();
    if (reasons->RowCount(true) == 1) {
        reasons->RowFirst();
        return reasons->RowOID();
    }
    // The list stands on the reason the table gives a new order, so that
    // Enter keeps it, rather than on the first name in order.
    auto probe = m_objOrdini->Table()->GetDataSource(program().connection, oqoComplete, false, QStringLiteral("1=0"));
    probe->NewRow();
    const com::Variant held = probe->ColReferenceOID(QStringLiteral("Causale"));
    probe->CancelRow();
    // With no default, or one that is not selectable, the list opens on its first row.
    if (held.isNullish() || !reasons->FindRowOID(held, false)) reasons->RowFirst();
    return chooseFrom(reasons);
}

// Begins a transaction that is still open when the method returns true, since it must cover the
// rows entered later. Giving up and failing both roll it back here.
bool frmOrdiniClienti::addOrdine(std::shared_ptr<clsDataSource> p_objOrdini, QWidget *p_frmParent, int16_t p_Tipo,
                                 const com::Variant &p_vntOID_Cliente, const com::Variant &p_vntImportWebOrderOID)
{
    const std::shared_ptr<clsConnection> cn = program().connection;
    kforms::frmMessage &message = kforms::frmMessage::Default();
    // Undoes all that was set up before the row exists: transaction, Esc on the Cancel button,
    // source, listeners and form. It returns false so that a caller can leave with its result.
    const auto abandon = [&] {
        cn->RollbackTrans(false);
        cmdCancel->setCancel(true);
        m_objOrdini.reset();
        listenToHeader(nullptr);
        Unload();
        return false;
    };
    try {
        cn->BeginTrans(false);
        // Takes Esc away from the form's Cancel button while the customer and causale lists are
        // open. Each way out of this method gives it back.
        cmdCancel->setCancel(false);
        if (!p_objOrdini)
            p_objOrdini = modZentoFormUtility::GetTable(QStringLiteral("OrdiniClienti"))
                              ->GetDataSource(cn, oqoComplete, false, {});
        m_objOrdini = p_objOrdini;
        // The form listens before AddRow, so it also hears the events the new row raises.
        listenToHeader(m_objOrdini);
        m_lngTipologia = p_Tipo;
        // The form is reused, so its caption may still carry the mark that editOrdine added for an
        // earlier document.
        if (Caption().endsWith(kEditMark)) setCaption(Caption().chopped(kEditMark.size()));
        if (p_frmParent) Show(ui::vbModeless, p_frmParent);

        com::Variant customer = p_vntOID_Cliente;
        // Only an argument left out opens the customer list. One passed as null or empty is taken
        // as no customer and abandons the order below.
        if (modOSWinUtil::IsMissingValue(customer)) {
            auto customers =
                m_objOrdini->GetReferenceSelection(QStringLiteral("Cliente"), {}, vybDefault, {}, 0, oqoComplete);
            customer = chooseFrom(customers, QStringLiteral("SELEZIONE CLIENTE PER NUOVO ORDINE"));
        }
        if (customer.isNullish() || customer.toString().isEmpty()) return abandon();
        // The causale is asked for before any row is added, so a refusal leaves no half-made order
        // to cancel.
        const com::Variant reason = proposedCausale();
        if (reason.isNullish() || reason.toString().isEmpty()) return abandon();

        message.ShowMsg(QStringLiteral("Nuovo ordine..."), this);
        m_objOrdini->AddRow({{QStringLiteral("Cliente"), customer},
                             {QStringLiteral("Causale"), reason},
                             {QStringLiteral("Tipologia"), m_lngTipologia}});
        // The handler for a changed customer does nothing while the row is being added, so the
        // customer's discount, destination and state are brought in here, once the row is written.
        Refresh_Form();
        message.Unload();
        cmdCancel->setCancel(true);
        if (!modOSWinUtil::IsMissingValue(p_vntImportWebOrderOID) && !p_vntImportWebOrderOID.isNullish()
            && !p_vntImportWebOrderOID.toString().isEmpty()) {
            // Lets the form paint itself and handle waiting events before the web order's import
            // begins.
            QApplication::processEvents();
            LoadFromWeb_Ordine(p_vntImportWebOrderOID);
        }
        documentform::FocusThenLetEventsRun([this] { Set_FocusArticolo(); });
        // Events have run by now and may have released the document, in which case the order no
        // longer exists and the result is false.
        return m_objOrdini != nullptr;
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QStringLiteral("Impossibile completare l'operazione"), {});
        cn->RollbackTrans(false);
        message.Unload();
        cmdCancel->setCancel(true);
        if (!m_objOrdini) {
            Unload();
        } else if (m_objOrdini->RowAdding()) {
            m_objOrdini->CancelRow();
            Unload();
        } else if (m_objOrdini->RowInvalid()) {
            Unload();
        }
        return false;
    }
}

// ---- a document opened for editing ------------------------------------------------------

void frmOrdiniClienti::editOrdine(QWidget *p_frmParent, const std::shared_ptr<clsDataSource> &p_objOrdini)
{
    // The check comes before the transaction, so a document refused here needs no rollback.
    if (!modGlobal::CheckDocumentInUse(*p_objOrdini)) {
        Unload();
        return;
    }
    const std::shared_ptr<clsConnection> cn = program().connection;
    try {
        cn->BeginTrans(false);
        m_objOrdini = p_objOrdini;
        listenToHeader(m_objOrdini);
        // The mark is added only if it isn't there yet, since the shared form may already carry it
        // from another edit.
        if (!Caption().endsWith(kEditMark)) setCaption(Caption() + kEditMark);
        Show(ui::vbModeless, p_frmParent);
        Refresh_Form();
        documentform::FocusThenLetEventsRun([this] { Set_FocusArticolo(); });
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QStringLiteral("Impossibile modificare"), {});
        cn->RollbackTrans(false);
        Unload();
    }
}

// ---- the header --------------------------------------------------------------------

void frmOrdiniClienti::Refresh_Form()
{
    if (!m_objOrdini) return;
    // Whatever is still being typed in bound controls goes to the source first, before the source
    // is read and the panel bound again.
    modZentoFormUtility::CommitBoundControls(this);
    auto customer = m_objOrdini->GetReference(QStringLiteral("Cliente"));
    // The box is filled from the customer, and addArticle takes the discount of new rows from it.
    // A refresh therefore replaces a discount typed by hand.
    txtSconto->setText(customer->ColValueStr(QStringLiteral("PercentualeSconto")));
    selectMatchingDestination(*m_objOrdini);
    const QString status = customer->ColValueStr(QStringLiteral("Stato"));
    // The describing text is looked up only for a customer that has a state. Without one the icon
    // is hidden and its texts are cleared.
    const QString text = status.isEmpty() ? QString() : customer->ColConstMatchValue(QStringLiteral("Stato"));
    imgStatus->setVisible(!status.isEmpty());
    imgStatus->setProperty("Tag", status.isEmpty() ? QString() : QStringLiteral("< STATO CLIENTE >") + CR + CR + text);
    imgStatus->setToolTip(status.isEmpty() ? QString() : QStringLiteral("STATO CLIENTE: ") + CR + text);

    // If free rows can't be prepared the refresh stops here, before the panel, the state and the
    // totals are touched.
    if (m_liberoNoMagazzino && !prepareFreeArticles()) return;
    showEntryMode();
    DataPanel->setDataSource(m_objOrdini);
    Refresh_Stato();
    Refresh_Articoli();
    // The calls above can let events run that release the document, so the pointer is tested again
    // before it is dereferenced.
    if (m_objOrdini) Refresh_Totali(*m_objOrdini);
}

// Needs an order in place. Fulfilled wins over expired, so an order fulfilled after its end date
// still shows EVASO.
void frmOrdiniClienti::Refresh_Stato()
{
    QString state = QStringLiteral("DA EVADERE");
    QColor colour(255, 0, 255);
    const com::Variant end = m_objOrdini->ColValue(QStringLiteral("DataFineValidità"));
    if (m_objOrdini->ColValueBool(QStringLiteral("Evaso"))) {
        state = QStringLiteral("EVASO");
        colour = QColor(0, 255, 0);
    } else if (!end.isNullish() && !end.toString().isEmpty() && std::floor(end.toDate().serial) < std::floor(clock::today().serial)) {
        state = QStringLiteral("SCADUTO");
        colour = QColor(255, 0, 0);
    }
    lblStato->setText(state);
    QPalette p = lblStato->palette();
    p.setColor(QPalette::WindowText, colour);
    lblStato->setPalette(p);
}

void frmOrdiniClienti::Refresh_Destinazione()
{
    // The town is copied only where it differs from the one the header already has.
    if (m_objOrdini) copyChosenDestination(*m_objOrdini, documentform::TownCopy::WhenDifferent);
}

void frmOrdiniClienti::listenToHeader(const std::shared_ptr<clsDataSource> &ds)
{
    // Each connection below is tied to this token. Replacing it lets go of the handlers of the
    // previous document, and passing a null source does just that and connects nothing new.
    m_headerListener = std::make_shared<int>(0);
    m_objEvents_Ordini = ds ? ds->Events() : nullptr;
    if (!m_objEvents_Ordini) return;
    m_objEvents_Ordini->OnMove.connect(m_headerListener, [this](clsDataSource &s) { m_objEvents_Ordini_OnMove(s); });
    m_objEvents_Ordini->OnUpdateField.connect(
        m_headerListener, [this](clsDataSource &s, QString &column) { m_objEvents_Ordini_OnUpdateField(s, column); });
    m_objEvents_Ordini->OnUpdateReferenceComplete.connect(
        m_headerListener, [this](clsDataSource &, std::shared_ptr<clsDataSource> &, QString &name, bool &, bool &) {
            m_objEvents_Ordini_OnUpdateReferenceComplete(name);
        });
}

void frmOrdiniClienti::m_objEvents_Ordini_OnMove(clsDataSource &ds) { headerMoved(ds); }

void frmOrdiniClienti::m_objEvents_Ordini_OnUpdateField(clsDataSource &ds, const QString &column)
{
    if (!m_objOrdini) return;
    // A change to a column that counts in the totals recalculates them. A new report language
    // reloads the rows instead.
    if (isTotalColumn(column)) Refresh_Totali(ds);
    else if (column == QStringLiteral("LinguaReport")) Refresh_Articoli();
}

void frmOrdiniClienti::m_objEvents_Ordini_OnUpdateReferenceComplete(const QString &reference)
{
    // A customer chosen while the order is being added is refreshed once it is written.
    if (!m_objOrdini || m_objOrdini->RowAdding()) return;
    // A new price list or customer refreshes the whole form, but only a new customer leads to the
    // price list check. The order is tested again because the refresh may have released it.
    if (reference == QStringLiteral("Listino") || reference == QStringLiteral("Cliente")) Refresh_Form();
    if (reference == QStringLiteral("Cliente") && m_objOrdini) {
        QWidget *self = this;
        modGlobal::TestListinoCliente(m_objOrdini, self);
    }
}

void frmOrdiniClienti::releaseDocument()
{
    // The order is cleared first, so an event arriving during the release meets the null checks in
    // the handlers and does nothing. The grid and panel are then unbound from the sources.
    m_objOrdini.reset();
    m_objDettagli.reset();
    listenToHeader(nullptr);
    listenToRows(nullptr);
    dgDettagli->setDataSource(nullptr);
    releaseHeaderPanel();
}

} // namespace quorvik
