#include "quorvik/ui/configuration/BackupRows.h"

#include "quorvik/services/BackupArchive.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SavedNumbers.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/tables/common/DocumentColumns.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/rules/modGlobal_dataConflicts.h"
#include "quorvik/ui/shell/commands/ViewRowCommands.h"

#include "kestrel_forms/common/frmMessage.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QWidget>

namespace quorvik::modGlobal {

using namespace Qt::StringLiterals;

namespace {

const QString kMemo = u"PreviousIndexForBackup"_s;
/// The row the memo was taken from: a data source moves between rows, and
/// the key of one must never remove the copy of another.
const QString kMemoRow = u"PreviousIndexForBackupOID"_s;
const QString kCopied = u"CopiatoBackup"_s;
const QString kMoved = u"SpostatoBackup"_s;
constexpr char16_t CR = u'\r';

std::shared_ptr<clsConnection> &link()
{
    static std::shared_ptr<clsConnection> connection;
    return connection;
}

/// The message window of a routine that shows one.
class Messages {
public:
    Messages(bool shown, QWidget *parent) : m_shown(shown), m_parent(parent) {}
    void show(const QString &text)
    {
        if (m_shown) kforms::frmMessage::Default().ShowMsg(text, m_parent);
    }
    std::shared_ptr<itfProgress> progress() const
    {
        return m_shown ? kforms::frmMessage::Default().ProgressReceiver() : nullptr;
    }
    void close()
    {
        if (m_shown) kforms::frmMessage::Default().Unload();
    }

private:
    bool m_shown;
    QWidget *m_parent;
};

/// False, after the warning, when the backup folder is the working
/// archive's own: a copy there would overwrite the archive it copies.
bool folderAccepted()
{
    const ProgramState &state = program();
    const QString folder = state.options.BackupDir;
    if (!BackupFolderIsWorkingFolder(folder)) return true;
    ui::MsgBox(WorkingFolderRefusal(folder), ui::vbExclamation);
    return false;
}

void openLink(clsDataSource &ds, Messages &messages, const QString &title)
{
    messages.show(u"Analisi archivio di backup..."_s);
    if (!link()) {
        auto cn = OpenBackupArchive(BackupFilePath(program().options.BackupDir),
                                    program().connection ? program().connection->AccessType() : kratSingleUser);
        ShareDocumentFolder(*ds.Database(), *ds.Connection(), *ds.Database(), *cn);
        ds.Database()->DB_CheckUpdate(*cn, false, false, false, false, messages.progress());
        link() = cn;
    }
    messages.show(title + u"..."_s);
}

/// The end of a routine: a batch keeps the link open with an emptied
/// cache, a single-document command closes it.
void finish(bool batch, Messages &messages)
{
    if (!batch) CloseBackupConnection();
    else if (link()) link()->ReleaseCache();
    messages.close();
}

/// Empties the memo when it is the current row's (a memo of another row
/// still waits for that row's next copy).
void forgetPreviousKey(clsDataSource &ds)
{
    const QString row = ds.MemoStrs(com::Variant(kMemoRow)).toString();
    if (!row.isEmpty() && row != ds.RowOID().toString()) return;
    ds.setMemoStrs(com::Variant(kMemo), com::Variant(QString()));
    ds.setMemoStrs(com::Variant(kMemoRow), com::Variant(QString()));
}

/// The destination rows filed under the memo's key, when it differs from
/// the current one, are deleted and the memo emptied.
void dropCopyUnderPreviousKey(clsDataSource &source, clsDataSource &destination)
{
    const QString memo = source.MemoStrs(com::Variant(kMemo)).toString();
    if (memo.isEmpty() || memo == PreviousIndexCriteria(source)) return;
    const QString row = source.MemoStrs(com::Variant(kMemoRow)).toString();
    if (!row.isEmpty() && row != source.RowOID().toString()) return;
    if (destination.FindQuery(memo) > 0)
        destination.DeleteRow(com::Variant::missing(), true, nullptr, false, false, true, true, false);
    forgetPreviousKey(source);
}

void setFlags(clsDataSource &ds, bool copied, bool moved)
{
    ds.setColValue(com::Variant(kCopied), com::Variant(copied));
    ds.setColValue(com::Variant(kMoved), com::Variant(moved));
}

/// The rows of the document's archive get the identities a backup gives,
/// so that its copy can be told, on a restore, from a row made since under
/// its number. The copy takes the document's values from the data source:
/// its row is read again when it was given one.
void giveIdentities(clsDataSource &ds)
{
    if (!StampArchiveIdentities(*ds.Database(), *ds.Connection())) return;
    const QString identity = QString::fromUtf8(tables::kArchiveIdentityName);
    if (ds.ColExist(identity) && ds.ColValue(com::Variant(identity)).isNullish() && !ds.RowAdding() && !ds.RowEditing())
        ds.Refresh(true);
}

/// The linked documents of a supply: the supplier orders and delivery notes
/// that list it, copied or moved with it.
void carryLinkedDocuments(QWidget *parent, clsDataSource &supply, bool showProgress,
                          const std::shared_ptr<itfDataConflict> &conflicts, bool copy)
{
    const auto table = supply.Table();
    for (int16_t i = 1; i <= table->ContainerCount(); ++i) {
        const auto reference = table->ContainerReferenced(com::Variant(int32_t(i)));
        if (!reference || !IsDocumentTable(reference->ContainerObjectName())) continue;
        auto containers = supply.GetContainer(com::Variant(reference->CompleteObjectName()), vybDefault,
                                              oqoMissingParam, vylDefault, 0, false);
        if (!containers || containers->DataEmpty()) continue;
        if (!copy) {
            const QString question = u"Questa fornitura è collegata ad "_s + QString::number(containers->RowCount(false))
                                     + u" ["_s + containers->Table()->PresentationName() + u"] da spostare per "_s
                                     + u"completare l'operazione..."_s + CR + CR + u"Continuare ?"_s;
            if (ui::MsgBox(question, ui::vbYesNo | ui::vbQuestion) != ui::vbYes) return;
        }
        while (!containers->EOF_() && !containers->RowInvalid()) {
            std::shared_ptr<clsDataSource> row = containers->ThisDS();
            if (!CopyMoveRowToBackup(parent, row, true, showProgress, conflicts, copy, false)) break;
            containers->RowNext();
        }
    }
}

bool copyOrMove(QWidget *parent, std::shared_ptr<clsDataSource> &ds, bool noConfirmation, bool showProgress,
                const std::shared_ptr<itfDataConflict> &conflicts, bool copy)
{
    const bool backupMode = program().BackupMode;
    const auto table = ds->Table();
    const QString title = (copy ? u"Copia elemento <"_s : u"Spostamento elemento <"_s) + table->PresentationName()
                          + u"> "_s + (backupMode ? u"da backup"_s : u"in backup"_s);
    Messages messages(showProgress, parent);
    QString failure;
    try {
        if (!noConfirmation) {
            const QString text = u"< ATTENZIONE >"_s + CR + CR + u"L'elemento selezionato verrà "_s
                                 + (copy ? u"copiato"_s : u"spostato"_s)
                                 + (backupMode ? u" nell'archivio principale:"_s : u" nell'archivio di backup:"_s) + CR
                                 + BackupFilePath(program().options.BackupDir) + CR + CR + u"Confermi ?"_s;
            if (ui::MsgBox(text, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, title) != ui::vbYes)
                return false;
        }
        openLink(*ds, messages, title);
        const auto destination = table->GetDataSource(link(), oqoComplete, false, u"1=0"_s);
        dropCopyUnderPreviousKey(*ds, *destination);
        giveIdentities(*ds);
        ds->CopyRow(*destination, true, com::Variant(!backupMode), nullptr, false, true, nullptr, {}, false, false,
                    false, conflicts, !backupMode);
        // A supply's linked documents go first: their copies bring the supply
        // along as a related row, which would take back the flags written
        // on its copy.
        if (table->ObjectName() == u"Forniture"_s) carryLinkedDocuments(parent, *ds, showProgress, conflicts, copy);
        ds->setHierarchyIntegrityDisabled(true);
        destination->setHierarchyIntegrityDisabled(true);
        if (ds->ColExist(kCopied)) {
            if (copy) {
                setFlags(*ds, true, false);
                ds->UpdateRow();
                setFlags(*destination, true, false);
            } else {
                setFlags(*destination, false, !backupMode);
            }
            destination->UpdateRow();
        }
        ds->setHierarchyIntegrityDisabled(false);
        destination->setHierarchyIntegrityDisabled(false);
        destination->CloseData(true);
        // The copy stands under the document's present key: the flags just
        // written must not leave a key behind for the next row.
        forgetPreviousKey(*ds);
        bool done = true;
        if (!copy) {
            try {
                done = ds->DeleteRow(com::Variant::missing(), true, nullptr, true, false, true, false, false);
            } catch (const com::ComError &e) {
                throw com::ComError(e.number(), e.source(),
                                    u"Operazione di spostamento non completata correttamente, la copia nella "_s
                                        u"destinazione è stata effettuata correttamente mentre non è stato possibile "_s
                                        u"cancellare i dati dall'origine, ulteriori dettagli:"_s
                                        + CR + CR + e.description());
            }
        }
        finish(noConfirmation, messages);
        return done;
    } catch (const com::ComError &e) {
        com::Err().set(e);
        failure = e.description();
    }
    CloseBackupConnection();
    messages.close();
    const QString kind = copy ? u"COPIA"_s : u"SPOSTAMENTO"_s;
    if (ui::MsgBox(kind + u" DATI NON RIUSCITA, RIPROVARE ?"_s, ui::vbExclamation | ui::vbYesNo, u"BACKUP"_s)
        == ui::vbYes)
        return CopyMoveRowToBackup(parent, ds, noConfirmation, showProgress, conflicts, copy, false);
    modZentoFormUtility::ShowError(u"COPIA / SPOSTAMENTO DATI NON RIUSCITA, DETTAGLI:"_s + CR + CR + failure + CR + CR
                                       + u"CHIUDERE COMPLETAMENTE IL PROGRAMMA E RIPROVARE."_s,
                                   {});
    return false;
}

} // namespace

std::shared_ptr<clsConnection> BackupConnection() { return link(); }

QString PreviousIndexCriteria(clsDataSource &ds)
{
    return ds.GetFirstUniqueIndexQueryCriteriaEx(true, false, false, true, false);
}

void PrepareDocumentCopyConflicts() { SetDataConflictContext(!program().BackupMode, false); }

void RememberBackupKey(clsDataSource &ds)
{
    // Values put back by a cancel change nothing of the copy (the row may
    // be one deleted meanwhile, whose values cannot be read).
    if (ds.RowCanceling()) return;
    const auto table = ds.Table();
    if (!table || !IsDocumentTable(table->ObjectName()) || !ds.ColExist(kCopied) || !ds.ColValueBool(com::Variant(kCopied)))
        return;
    if (!ds.MemoStrs(com::Variant(kMemo)).toString().isEmpty()) return;
    ds.setMemoStrs(com::Variant(kMemo), com::Variant(PreviousIndexCriteria(ds)));
    ds.setMemoStrs(com::Variant(kMemoRow), com::Variant(ds.RowOID().toString()));
}

bool CopyMoveRowToBackup(QWidget *parent, std::shared_ptr<clsDataSource> &ds, bool noConfirmation,
                         bool progressMessages, const std::shared_ptr<itfDataConflict> &conflictHandler, bool copy,
                         bool)
{
    if (!ds || !folderAccepted()) return false;
    const auto table = ds->Table();
    if (!IsDocumentTable(table->ObjectName())) {
        modZentoFormUtility::ShowError(u"L'elemento <"_s + table->PresentationName() + u"> non può essere spostato."_s,
                                       {});
        return false;
    }
    if (ds->RowInvalid()) {
        ui::MsgBox(u"Nessun elemento da spostare."_s, ui::vbOKOnly);
        return false;
    }
    return copyOrMove(parent, ds, noConfirmation, progressMessages, conflictHandler, copy);
}

void CloseBackupConnection()
{
    std::shared_ptr<clsConnection> cn = std::move(link());
    link().reset();
    if (!cn) return;
    try {
        cn->Disconnnect(true);
    } catch (const com::ComError &) {
        // Closing is best effort: the link is forgotten either way.
    }
}

bool DeleteRowFromBackup(QWidget *parent, std::shared_ptr<clsDataSource> &ds, bool silent, bool progressWindow)
{
    if (!ds || !folderAccepted()) return false;
    const auto table = ds->Table();
    if (!IsDocumentTable(table->ObjectName())) {
        modZentoFormUtility::ShowError(
            u"L'elemento <"_s + table->PresentationName() + u"> non può essere eliminato dal backup."_s, {});
        return false;
    }
    if (ds->RowInvalid()) {
        ui::MsgBox(u"Nessun elemento da eliminare dal backup."_s, ui::vbOKOnly);
        return false;
    }
    const QString title = u"Cancellazione elemento <"_s + table->Name() + u"> in backup"_s;
    Messages messages(progressWindow, parent);
    try {
        if (!silent) {
            const QString text = u"< ATTENZIONE >"_s + CR + CR
                                 + u"L'elemento selezionato verrà eliminato dall'archivio di backup:"_s + CR
                                 + BackupFilePath(program().options.BackupDir) + CR + CR + u"Confermi ?"_s;
            if (ui::MsgBox(text, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, title) != ui::vbYes)
                return false;
        }
        openLink(*ds, messages, title);
        const auto destination = table->GetDataSource(link(), oqoComplete, false, u"1=0"_s);
        dropCopyUnderPreviousKey(*ds, *destination);
        if (destination->FindQuery(ds->GetFirstUniqueIndexQueryCriteriaEx(true, false, false, true, true)) > 0)
            destination->DeleteRow(com::Variant::missing(), true, nullptr, false, false, true, true, false);
        ds->setHierarchyIntegrityDisabled(true);
        if (ds->ColExist(kCopied)) setFlags(*ds, false, false);
        ds->UpdateRow();
        ds->setHierarchyIntegrityDisabled(false);
        destination->CloseData(true);
        forgetPreviousKey(*ds);
        finish(silent, messages);
        return true;
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(u"Si e' verificato un errore:"_s + CR + CR + e.description() + CR + CR
                                           + u"CHIUDERE COMPLETAMENTE IL PROGRAMMA E RIPROVARE."_s,
                                       {});
    }
    CloseBackupConnection();
    messages.close();
    return false;
}

} // namespace quorvik::modGlobal
