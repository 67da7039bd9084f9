// A new supplier note with its supplier, document type and causale chosen,
// a note opened for editing, and the cancellation: a never-confirmed note
// deleted with its rows, a confirmed one left as stored; then a commit.

#include "quorvik/ui/documents/frmTrasportiFornitori.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/common/frmMessage.h"
#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QApplication>

namespace quorvik {

// False also when the form cannot be loaded for use, in which case nothing has been started.
bool frmTrasportiFornitori::Add_Trasporto(std::shared_ptr<clsDataSource> &p_objTrasporti, QWidget *p_frmParent,
                                          int16_t p_nTipoOperazione)
{
    frmTrasportiFornitori &form = instance();
    if (!form.loadForUse()) return false;
    return form.addTrasporto(p_objTrasporti, p_frmParent, p_nTipoOperazione);
}

void frmTrasportiFornitori::Edit_Trasporto(QWidget *p_frmParent, std::shared_ptr<clsDataSource> &p_objTrasporti)
{
    // With no data source, or one not standing on a valid row, the call does nothing and shows no
    // message.
    if (!p_objTrasporti || p_objTrasporti->RowInvalid()) return;
    frmTrasportiFornitori &form = instance();
    if (!form.loadForUse()) return;
    // The single form is used again for note after note; imports remembered for an earlier one
    // would otherwise be linked to this note at its confirmation.
    form.m_colDocumentiResi.reset();
    form.openForEditing(p_frmParent, p_objTrasporti);
}

// The data source is taken by value, so the one created below for a null argument stays with the
// form and the caller's pointer remains null.
bool frmTrasportiFornitori::addTrasporto(std::shared_ptr<clsDataSource> p_objTrasporti, QWidget *p_frmParent,
                                         int16_t kind)
{
    const std::shared_ptr<clsConnection> cn = program().connection;
    kforms::frmMessage &message = kforms::frmMessage::Default();
    try {
        // Opened before the new row, so that the row and everything written after it belong to the
        // transaction. The ways out below go through creationAbandoned, creationDone or
        // creationFailed.
        cn->BeginTrans(false);
        cmdCancel->setCancel(false);
        m_colDocumentiImportati = std::make_unique<SourceDocuments>();
        m_colDocumentiResi.reset();
        if (!p_objTrasporti)
            p_objTrasporti = modZentoFormUtility::GetTable(QStringLiteral("TrasportiFornitori"))
                                 ->GetDataSource(cn, oqoComplete, false, {});
        m_objTrasporti = p_objTrasporti;
        listenToHeader(m_objTrasporti);
        // No parent means that the form is already in use, as when another note follows one
        // confirmed or cancelled.
        if (p_frmParent) Show(ui::vbModeless, p_frmParent);
        m_objTrasporti->NewRow();

        auto suppliers = m_objTrasporti->GetReferenceSelection(QStringLiteral("Fornitore"), {}, vybDefault, {}, 0,
                                                               oqoComplete);
        const com::Variant supplier = chooseRow(suppliers, QStringLiteral("SELEZIONE FORNITORE PER NUOVO D.D.T."));
        if (supplier.isNullish()) return creationAbandoned();
        com::Variant type, reason;
        if (!chooseTypeAndReason(QStringLiteral("TipoTrasporto"), kind, type, reason)) return creationAbandoned();

        message.ShowMsg(QStringLiteral("Nuovo trasporto..."), this);
        // No date given: every new supplier note takes today's.
        m_objTrasporti->SetValues({{QStringLiteral("Fornitore"), supplier},
                                   {QStringLiteral("TipoTrasporto"), type},
                                   {QStringLiteral("Causale"), reason}});
        // The row is stored with its supplier, type and causale before the form is refreshed from
        // it.
        m_objTrasporti->UpdateRow(false);

        Refresh_Form();
        return creationDone();
    } catch (const com::ComError &e) {
        return creationFailed(e);
    }
}

void frmTrasportiFornitori::cmdCancel_Click()
{
    // Copied before the cancellation, which may let go of the member; the next note is added to
    // this same data source.
    const std::shared_ptr<clsDataSource> kept = m_objTrasporti;
    cancelCommand(QStringLiteral("Confermi l'annullamento dell'operazione ?"), [this] { return Cancel_Trasporto(); },
                  [this, kept] { return addTrasporto(kept, nullptr, 0); });
}

bool frmTrasportiFornitori::Cancel_Trasporto()
{
    // When the cancellation does not go through, the notes imported for return stay remembered,
    // since the note is still open.
    if (!cancelOpenDocument(true)) return false;
    m_colDocumentiResi.reset();
    return true;
}

} // namespace quorvik
