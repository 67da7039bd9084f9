#include "quorvik/ui/shell/commands/ViewRowCommands.h"

#include "quorvik/documents/charges/modGlobal_activity.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/configuration/BackupRows.h"
#include "quorvik/ui/shell/commands/viewCommands_p.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/data/DataGrid.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <vector>

namespace quorvik {

using namespace Qt::StringLiterals;

ViewCommandsHost::~ViewCommandsHost() = default;

bool IsDocumentTable(const QString &objectName)
{
    static const QString kDocuments =
        u",Vendite,VenditeAccompagnatorie,Forniture,OrdiniClienti,OrdiniFornitori,TrasportiClienti,TrasportiFornitori,"_s;
    return !objectName.isEmpty() && kDocuments.contains(u","_s + objectName + u","_s);
}

namespace viewcommands {

void showPendingError(const com::ComError &e)
{
    com::Err().set(e);
    modZentoFormUtility::ShowError(QString(), QString());
}

bool viewReady(ViewCommandsHost &host)
{
    ui::DataGrid *grid = host.viewGrid();
    return grid && grid->DataSource() && grid->isVisible() && host.viewDataSource();
}

namespace {

/// A document whose copy the backup archive keeps in step with this one.
bool keepsBackupCopy(clsDataSource &ds)
{
    const ProgramState &state = program();
    return state.options.BkpCopyRowAuto && !state.BackupMode && IsDocumentTable(ds.Table()->ObjectName())
           && ds.ColExist(u"CopiatoBackup"_s);
}

} // namespace

void copyToBackupWhenKept(ViewCommandsHost &host, std::shared_ptr<clsDataSource> &ds, bool added)
{
    if (!keepsBackupCopy(*ds)) return;
    const bool changed = added ? ds->RowAdded()
                               : ds->RowChanged(false, false) && ds->ColValueBool(u"CopiatoBackup"_s);
    if (!changed) return;
    modGlobal::PrepareDocumentCopyConflicts();
    modGlobal::CopyMoveRowToBackup(host.viewWindow(), ds, true, true, host.viewConflictHandler(), true, false);
}

} // namespace viewcommands

using namespace viewcommands;

// ---- opening a row ------------------------------------------------------------------

void ViewRowCommands::mnuFileProperties_Click() { ViewEditData(!program().BackupMode); }

void ViewRowCommands::EditCurrent_FatturaElettronica()
{
    if (auto &ds = m_host.viewDataSource()) ds->setRemarkableFieldName(u"StatoInvio"_s);
    ViewEditData(false);
}

void ViewRowCommands::ViewEditData(bool p_blnEnableCustomForm)
{
    ui::DataGrid *grid = m_host.viewGrid();
    // A double click on a column header selects the column: nothing to open.
    if (grid && grid->SelStartCol() >= 0) return;
    if (!viewReady(m_host) || grid->Bookmark().isNull()) {
        ui::Beep();
        return;
    }
    BusyPointer busy(m_host.viewWindow());
    try {
        std::shared_ptr<clsDataSource> &ds = m_host.viewDataSource();
        const com::Variant bookmark = grid->Bookmark();
        if (!isSameBookmark(bookmark, ds->Bookmark())) ds->setBookmark(bookmark);
        if (ds->RowInvalid()) return;
        const auto table = ds->Table();
        const bool inDocumentForm =
            p_blnEnableCustomForm && ds->CanUserEdit() && openInDocumentForm(ds, table->Name());
        if (!inDocumentForm) {
            QString keys;
            auto form = kforms::clsKestrelForm::Implicit()->GetDataForm(ds, m_host.viewWindow(), keys);
            const com::Variant result = form->EditRow(true, QString(), true);
            if (!result.isEmpty()) copyToBackupWhenKept(m_host, ds, false);
        }
        if (ds && ds->RowChanged(false, false)) {
            ds->Refresh(true, false, false);
            if (clsDatabase::GetSysTableName_Parameters() == table->ObjectName()) modGlobal::ClearActivityParameters();
        }
    } catch (const com::ComError &e) {
        busy.restore();
        showPendingError(e);
    }
}

// ---- creating a row -----------------------------------------------------------------

bool ViewRowCommands::ConfirmInsertInBackup()
{
    return ui::MsgBox(u"< ATTENZIONE >\r\rL'archivio correntemente gestito è quello di backup...\r\r"
                      u"Continuare con l'inserimento ?"_s,
                      ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
           != ui::vbNo;
}

void ViewRowCommands::mnuFileNew_Click()
{
    try {
        std::shared_ptr<clsDataSource> &ds = m_host.viewDataSource();
        if (!ds || m_host.selectedSectionKey().contains(u"Lista "_s)) {
            ui::Beep();
            return;
        }
        if (program().BackupMode) {
            // In the backup archive every table, documents too, takes the generic data form.
            if (!ConfirmInsertInBackup()) return;
        } else if (createInDocumentForm(ds, ds->Table()->Name())) {
            return;
        }
        QString keys;
        auto form = kforms::clsKestrelForm::Implicit()->GetDataForm(ds, m_host.viewWindow(), keys);
        if (form->AddRow({}).isEmpty()) return;
        copyToBackupWhenKept(m_host, ds, true);
        ds->RefreshIfNeeded();
    } catch (const com::ComError &e) {
        showPendingError(e);
    }
}

// ---- deleting rows ------------------------------------------------------------------

void ViewRowCommands::deleteCurrentRow(std::shared_ptr<clsDataSource> &ds, bool deleteContainer, bool withoutRelated)
{
    if (keepsBackupCopy(*ds) && ds->ColValueBool(u"CopiatoBackup"_s))
        modGlobal::DeleteRowFromBackup(m_host.viewWindow(), ds, true, false);
    ds->DeleteRow(com::Variant::missing(), true, nullptr, !withoutRelated, deleteContainer, withoutRelated,
                  withoutRelated, false);
}

void ViewRowCommands::mnuFileDelete_Click()
{
    BusyPointer busy(m_host.viewWindow());
    MessageWindowScope message;
    try {
        std::shared_ptr<clsDataSource> ds = m_host.viewDataSource();
        ui::DataGrid *grid = m_host.viewGrid();
        // Grouped or totalled views have no OID column: their rows are no table rows.
        if (!ds || !grid || grid->Bookmark().isNull() || !ds->ColExist(ds->Table()->OIDColumnName())) {
            ui::Beep();
            return;
        }
        if (ui::MsgBox(u"Confermi l'eliminazione dei dati selezionati ?"_s, ui::vbOKCancel | ui::vbQuestion)
            == ui::vbCancel)
            return;
        const bool deleteContainer = ds->Table()->Name() == clsDatabase::GetSysTableName_LoggedUsers();
        bool withoutRelated = false;
        if (program().BackupMode)
            withoutRelated = ui::MsgBox(u"Eliminare senza coinvolgere eventuali dati correlati ?\r\r"
                                        u"N.B: premere [Si] solo se questo archivio di backup non verrà più "
                                        u"aggiornato da quello principale."_s,
                                        ui::vbYesNo | ui::vbQuestion, u"ELIMINAZIONE DA BACKUP"_s)
                             == ui::vbYes;
        kforms::frmMessage &window = message.show(u"Eliminazione in corso..."_s, m_host.viewWindow());
        // The grid follows each deletion through the data source's events,
        // which also change its selection: walk the selection as it was.
        const std::vector<com::Variant> selected = grid->selBookmarks().items();
        if (selected.size() < 2) {
            ds->setBookmark(grid->Bookmark());
            if (ds->RowInvalid()) return;
            if (withoutRelated) {
                ds->setConfirmAllInformationMessage(true);
                ds->setConfirmAllRequestMessage(true);
            }
            try {
                deleteCurrentRow(ds, deleteContainer, withoutRelated);
            } catch (const com::ComError &) {
                ds->setConfirmAllInformationMessage(false);
                ds->setConfirmAllRequestMessage(false);
                throw;
            }
            ds->setConfirmAllInformationMessage(false);
            ds->setConfirmAllRequestMessage(false);
            return;
        }
        window.StartProgress(int32_t(selected.size()), true);
        for (const com::Variant &bookmark : selected) {
            if (!window.Progress()) ds->RaiseException(u"Operazione interrotta"_s);
            ds->setBookmark(bookmark);
            if (ds->RowInvalid()) continue;
            deleteCurrentRow(ds, deleteContainer, withoutRelated);
        }
    } catch (const com::ComError &e) {
        message.close();
        busy.restore();
        showPendingError(e);
    }
}

void ViewRowCommands::mnuDeleteAll_Click()
{
    {
        BusyPointer busy(m_host.viewWindow());
        MessageWindowScope message;
        try {
            std::shared_ptr<clsDataSource> ds = m_host.viewDataSource();
            if (!ds) {
                ui::Beep();
            } else if (ui::MsgBox(u"Confermi l'eliminazione di TUTTI i dati visualizzati ?"_s,
                                  ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
                       == ui::vbYes) {
                kforms::frmMessage &window = message.show(u"Eliminazione in corso..."_s, m_host.viewWindow());
                ds->DeleteSelectedRows(true, window.ProgressReceiver(), true, false, false, false, false);
            }
        } catch (const com::ComError &e) {
            message.close();
            busy.restore();
            showPendingError(e);
        }
    }
    m_host.rebuildView(QString(), false);
}

} // namespace quorvik
