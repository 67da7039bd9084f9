#include "quorvik/services/BackupRestore.h"

#include "quorvik/schema/db.h"
#include "quorvik/services/ArticleRecalculation.h"
#include "quorvik/services/BackupArchive.h"
#include "quorvik/services/BatchHost.h"
#include "quorvik/services/CardTotals.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/RestoreUnderWay.h"
#include "quorvik/services/SavedNumbers.h"
#include "quorvik/services/WholeArchiveCopy_p.h"

#include "connection/ScopedTransaction.h"
#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfProgress.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "util/modGlobal_types.h"

#include "ado/engine/Engine.h"
#include "com/CaughtError.h"
#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <optional>
#include <utility>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

using namespace backupbox;

/// Whether a whole-archive run leaves out or changes anything.
bool anyExclusion(const BackupRestoreChoices &c)
{
    return c.AllExclude_Movimenti || c.AllExclude_Articoli || c.AllOnly_ConGiacenza || c.AllReset_Articoli;
}

/// The connections and databases of one run; the connections the run opened
/// on the backup archive and on a file it fills are closed however the run
/// ends.
struct Run : wholecopy::Sides {
    std::shared_ptr<clsConnection> backupLink;
    /// The new working archive a whole restore fills beside the one in use.
    std::shared_ptr<clsConnection> buildingLink;
    /// The copy of the backup archive a whole restore reads, removed at the end.
    QString readCopy;
    /// A backup, or a working archive a whole restore fills table by table,
    /// is built under a temporary name and takes its name (`target`) only
    /// once whole; a run that ends before leaves the previous file as it was.
    QString building, target;
    /// `building` is a working archive, not a backup.
    bool restoring = false;
    /// A whole backup keeps the previous one as ".OLD".
    bool keepPrevious = false;
    /// A whole restore adds the saved rows to an archive not made anew.
    bool merged = false;
    /// The articles' and the cards' figures by the documents of the archive
    /// each row comes from (read before a merge).
    batch::WarehouseFigures warehouseBefore;
    batch::CardPayments cardsBefore;
    /// From the first change of the working archive until the restore is
    /// whole or has left the archive as it was.
    std::optional<RestoreUnderWay> underWay;

    static void close(std::shared_ptr<clsConnection> &link)
    {
        if (!link) return;
        try {
            link->Disconnect(true);
        } catch (const com::ComError &) {
            // The run is over either way; a closed file is all that matters.
        }
        link.reset();
    }
    void closeBackupLink() { close(backupLink); }
    void closeBuildingLink()
    {
        if (destinationConnection == buildingLink) destinationConnection.reset();
        close(buildingLink);
    }

    ~Run()
    {
        sourceDatabase.reset();
        destinationDatabase.reset();
        closeBackupLink();
        closeBuildingLink();
        if (!readCopy.isEmpty()) RemoveUnfinished(readCopy);
        if (!building.isEmpty()) RemoveUnfinished(building);
    }
};

/// A backup built whole takes the backup's name: closed, marked whole (and
/// so on the disk), then put in place in one step.
void finishBackup(Run &run)
{
    if (run.building.isEmpty() || run.restoring) return;
    run.destinationDatabase.reset();
    run.destinationConnection.reset();
    run.closeBackupLink();
    MarkBackupArchiveWhole(run.building, true);
    PutInPlace(run.building, run.target, run.keepPrevious);
    run.building.clear();
}

/// The working archive filled whole beside the one in use takes its place:
/// closed, then put in place in one step, the previous one kept as ".OLD",
/// and opened as the program's. False when it cannot be opened (the
/// program then ends, and its next start opens it).
bool finishRestore(Run &run, BackupHost &host)
{
    if (!run.restoring) return true;
    run.destinationDatabase.reset();
    run.closeBuildingLink();
    run.closeBackupLink();
    host.releaseDatabase();
    try {
        if (run.underWay) run.underWay->swapping(run.building, run.target);
        PutInPlace(run.building, run.target, true);
    } catch (const com::ComError &) {
        // The working archive is still under its name: it is opened again.
        if (!host.reopenDatabase()) host.endProgram();
        throw;
    }
    run.building.clear();
    run.restoring = false;
    if (run.underWay) run.underWay->restored();
    if (host.reopenDatabase()) return true;
    host.endProgram();
    return false;
}

/// The working SQLite archive copied whole into `built`, a consistent
/// snapshot that a program writing meanwhile does not tear.
void copyWholeFile(clsConnection &working, const QString &file, const QString &built)
{
    working.Disconnect(true);
    try {
        ado::engine::copySqliteDatabase(file, built);
    } catch (const com::ComError &) {
        // The working file was only read: it is usable again at once.
        working.Reconnect(QString());
        throw;
    }
    working.Reconnect(QString());
}

/// Raises the engine's error when `file` is no SQLite archive whose
/// structure can be read (a file of another kind, a damaged schema).
void readableArchive(const QString &file)
{
    ado::engine::OpenParams params;
    params.database = file;
    params.readOnly = true;
    // The opening reads the structure itself.
    ado::engine::openSqlite(params);
}

/// The run's window as the host of the recalculations that follow a merge:
/// its progress texts and bar, no questions of their own.
class MergeHost final : public BatchHost {
public:
    explicit MergeHost(BackupHost &host) : m_host(host) {}
    bool ask(const QString &, Icon, bool) override { return true; }
    QString input(const QString &, const QString &, const QString &proposal) override { return proposal; }
    void tell(const QString &, Icon) override {}
    void showText(const QString &text) override { m_host.showProgress(text); }
    void startProgress(int32_t maximum) override
    {
        m_total = maximum;
        m_done = 0;
        m_progress = m_host.progress();
        if (m_progress) m_progress->OnStart(krxeUpdateTable, maximum);
    }
    bool advance() override
    {
        if (m_progress && !m_progress->OnProgress(krxeUpdateTable, m_total, ++m_done, nullptr, nullptr))
            m_stopped = true;
        return !m_stopped;
    }
    void closeProgress() override {}
    void showError(const QString &context) override { m_host.showError(context); }
    bool stopped() const { return m_stopped; }

private:
    BackupHost &m_host;
    std::shared_ptr<itfProgress> m_progress;
    int32_t m_total = 0, m_done = 0;
    bool m_stopped = false;
};

/// The saved rows added to an archive that keeps its own bring the stock
/// and the totals of the backup, while the documents made there since stay.
/// Before the copy: each article's and card's figures by the documents of
/// its archive, the backup's for the rows the copy brings.
void readFiguresBefore(const BackupRestoreChoices &c, Run &run)
{
    run.warehouseBefore = batch::WarehouseDocumentFigures(*run.destinationDatabase, run.destinationConnection);
    if (!c.AllExclude_Articoli)
        run.warehouseBefore.insert(batch::WarehouseDocumentFigures(
            *run.sourceDatabase, run.sourceConnection, c.AllOnly_ConGiacenza ? u"Articoli.Quantità<>0"_s : QString()));
    run.cardsBefore = batch::CardPaymentSums(*run.destinationDatabase, run.destinationConnection);
    run.cardsBefore.insert(batch::CardPaymentSums(*run.sourceDatabase, run.sourceConnection));
}

/// After the copy: the fulfilled quantities, then the articles' columns and
/// the cards' totals move by what the documents the archive now holds
/// change against those figures, each keeping what it held beyond its
/// documents (a stock typed by hand, movements moved out earlier). False
/// when the user stopped it.
bool reconcileMerged(const BackupRestoreChoices &c, Run &run, BackupHost &host)
{
    MergeHost batch(host);
    try {
        batch::RebuildWarehouseAfterMerge(batch, run.warehouseBefore);
        batch::RebuildCardTotals(batch, &run.cardsBefore);
    } catch (const com::ComError &) {
        if (batch.stopped()) return false;
        throw;
    }
    // The quantities asked zero stay zero.
    if (c.AllReset_Articoli) run.destinationConnection->ExecuteQueryDirect(u"UPDATE Articoli SET Quantità=0"_s);
    return true;
}

/// The copy of a restore matches a saved row to a working one by any unique
/// index: a document made since under a saved number would be written over
/// and lost. True, after the warning and with nothing written, when the
/// saved rows `copied` names would do so.
bool refusedOverDocumentsMadeSince(Run &run, const SavedRows &copied, BackupHost &host)
{
    const QStringList clashes = DocumentsHoldingSavedNumbers(*run.sourceDatabase, *run.sourceConnection,
                                                             *run.destinationDatabase, *run.destinationConnection, copied);
    if (clashes.isEmpty()) return false;
    host.closeProgress();
    host.msgBox(u"Ripristino non eseguito: documenti dell'archivio di lavoro hanno il numero di "
                "documenti diversi salvati nel backup, e il ripristino li sostituirebbe:"_s
                    + CR + CR + clashes.join(CR) + CR + CR
                    + u"Nessun dato è stato modificato. Cambiare il numero dei documenti "
                      "dell'archivio di lavoro e ripetere il ripristino."_s,
                vbExclamation, {});
    return true;
}

/// Empties the article history of the working archive; False when stopped
/// or failed (the error shown).
bool cleanTemporaryData(BackupHost &host, bool showMessage)
{
    const ProgramState &state = program();
    bool shown = false;
    try {
        const auto tables = state.database->Tables();
        if (!tables->Exist(u"StoriaArticolo"_s)) return true;
        const auto ds =
            tables->Item(com::Variant(u"StoriaArticolo"_s))->GetDataSource(state.connection, oqoSimple, false, {});
        if (ds->DataEmpty()) return true;
        if (showMessage) {
            host.showProgress(u"Pulizia dati temporanei..."_s);
            shown = true;
        }
        const bool done =
            ds->DeleteSelectedRows(true, shown ? host.progress() : nullptr, false, false, true, false, false);
        if (shown) host.closeProgress();
        return done;
    } catch (const com::ComError &e) {
        com::Err().set(e);
        host.showError(QString());
        if (shown) host.closeProgress();
        return false;
    }
}

/// The end of a backup: the external program, awaited when it is one.
void runExternalProgram(const QString &program, BackupHost &host)
{
    QString name = program;
    while (name.endsWith(u' ')) name.chop(1);
    if (name.isEmpty()) return;
    host.showProgress(u"Attesa completamento esecuzione programma esterno..."_s);
    bool failed = false;
    try {
        if (name.right(4).toUpper() == u".EXE"_s) host.runAndWait(name);
        else failed = !host.open(name);
    } catch (const com::ComError &e) {
        com::Err().set(e);
        failed = true;
    }
    if (failed) host.showError(u"Programma esterno ["_s + name + u"] non eseguito correttamente"_s);
    host.closeProgress();
}

/// The program's database on the backup archive, its structure brought up
/// to date (with the data a new working archive is given, `defaultData`),
/// its attached files in the working archive's folder; the physical tables
/// the archive lacked before go to `missing`.
std::shared_ptr<clsDatabase> definedBackupDatabase(clsConnection &backupLink, BackupHost &host,
                                                   QSet<QString> *missing = nullptr, bool defaultData = false)
{
    const ProgramState &state = program();
    auto database =
        clsKestrel::DefineDatabase(std::make_shared<db>(), kExecutableName, host.notifications(), nullptr, ollDefault);
    if (missing) {
        const auto tables = database->Tables();
        for (int32_t i = 1; i <= tables->Count(); ++i) {
            const QString physical = tables->Item(com::Variant(i))->Name();
            if (!backupLink.ExistTable(physical)) missing->insert(physical);
        }
    }
    ShareDocumentFolder(*state.database, *state.connection, *database, backupLink);
    database->DB_CheckUpdate(backupLink, defaultData, false, false, false, host.progress());
    return database;
}

/// The tables of temporary data a table-by-table restore leaves out, emptied
/// in an archive that came whole from the backup's snapshot.
void emptyTemporaryTables(clsDatabase &database, clsConnection &cn)
{
    const auto tables = database.Tables();
    QSet<QString> emptied;
    for (int32_t i = 1; i <= tables->Count(); ++i) {
        const auto table = tables->Item(com::Variant(i));
        if (!table->TemporaryData() || table->SystemTable() || emptied.contains(table->Name())) continue;
        emptied.insert(table->Name());
        if (cn.ExistTable(table->Name())) cn.ExecuteQueryDirect(u"DELETE FROM "_s + table->Name());
    }
}

/// Opens the restore's source and, for a whole restore of a working SQLite
/// file, sets that file aside and puts the backup's snapshot in its place
/// (`copiedWhole`). False when the run ends here.
bool openRestore(const BackupRestoreChoices &c, const QString &path, const QString &title, Run &run,
                 BackupHost &host, bool &copiedWhole)
{
    ProgramState &state = program();
    const bool wholeRestore = c.AllData && !c.RemoveOnly;
    if (c.RemoveOnly) {
        host.showProgress(u"Analisi archivio sorgente per il eliminazione..."_s);
    } else {
        // A working archive that is no local file is not made anew: the
        // backup's rows are added to its own, and the user is told so.
        const QString adding = wholeRestore && !modGlobal::IsLocalFileDatabase(state.connection->ProviderType())
                                   ? u"I dati salvati verranno aggiunti a quelli presenti nell'archivio di lavoro, "_s
                                     u"che non viene svuotato: giacenze degli articoli e totali di clienti e "_s
                                     u"fornitori saranno poi ricalcolati dai documenti."_s
                                         + CR + CR
                                   : QString();
        if (host.msgBox(u"Verranno ripristinati i dati dall'archivio:"_s + CR + path + CR + CR + adding + u"Confermi ?"_s,
                        vbQuestion | vbYesNo, title)
            != vbYes)
            return false;
        host.showProgress(u"Analisi archivio sorgente per il ripristino..."_s);
    }
    if (!QFileInfo::exists(path)) {
        host.msgBox(u"Archivio di ripristino (backup) non presente"_s + CR + CR + u"Archivio: "_s + path,
                    vbExclamation | vbOKCancel, {});
        host.closeProgress();
        return false;
    }
    if (!BackupArchiveIsWhole(path)) {
        host.msgBox(u"Archivio di ripristino (backup) non completo: il salvataggio che lo ha prodotto non è terminato"_s
                        + CR + CR + u"Archivio: "_s + path,
                    vbExclamation | vbOKCancel, {});
        host.closeProgress();
        return false;
    }
    const QString file = wholeRestore ? state.connection->GetConnectionFile() : QString();
    const bool intoLocalFile = wholeRestore && modGlobal::IsLocalFileDatabase(state.connection->ProviderType())
        && !file.isEmpty() && QFileInfo::exists(file);
    // A whole restore reads a copy of the backup archive; into a working
    // SQLite file it fills a new one beside it. A program stopped before
    // the end leaves them, which its next start removes as it tells the
    // user of the restore that did not end.
    const QString readCopy = wholeRestore && !(intoLocalFile && !anyExclusion(c))
                                 ? modOSWinUtil::BuildFilePath(modOSWinUtil::GetTempFolder(),
                                                               u"quorvik-restore-"_s
                                                                   + QString::number(QCoreApplication::applicationPid())
                                                                   + u".sqlite"_s)
                                 : QString();
    const QString partial = intoLocalFile ? file + u".partial"_s : QString();
    if (!c.RemoveOnly) run.underWay.emplace(path, QStringList{readCopy, partial});
    if (intoLocalFile && !anyExclusion(c)) {
        // Into a new, empty archive every row of the backup goes: its
        // snapshot takes the working file's place. The snapshot is made,
        // under a temporary name, brought to the program's structure and
        // emptied of temporary data before the working archive is let go: a
        // backup that cannot be copied, read or brought up to date leaves
        // the program with its archive, never a torn file under its name.
        RemoveUnfinished(partial);
        try {
            ado::engine::copySqliteDatabase(path, partial);
            readableArchive(partial);
            const auto link = OpenBackupArchive(partial, kratSingleUser, true);
            try {
                const auto restored = definedBackupDatabase(*link, host);
                emptyTemporaryTables(*restored, *link);
            } catch (...) {
                link->Disconnect(true);
                throw;
            }
            link->Disconnect(true);
            // The working archive made from it is no backup.
            MarkBackupArchiveWhole(partial, false);
        } catch (const com::ComError &) {
            RemoveUnfinished(partial);
            throw;
        }
        host.releaseDatabase();
        try {
            // The working file is at every moment the previous archive or
            // the restored one, the previous one kept as ".OLD".
            if (run.underWay) run.underWay->swapping(partial, file);
            PutInPlace(partial, file, true);
        } catch (const com::ComError &) {
            // The working archive is still under its name: it is opened again.
            RemoveUnfinished(partial);
            if (!host.reopenDatabase()) host.endProgram();
            throw;
        }
        if (run.underWay) run.underWay->restored();
        copiedWhole = true;
        if (!host.reopenDatabase()) {
            host.endProgram();
            return false;
        }
        run.destinationConnection = state.connection;
        run.destinationDatabase = state.database;
        return true;
    }
    // A whole restore only reads the backup archive: it reads a copy of it,
    // so that bringing the structure up to date leaves the backup as it was.
    // A period restore deletes from the archive itself.
    QString source = path;
    if (wholeRestore) {
        run.readCopy = readCopy;
        QFile::remove(run.readCopy);
        ado::engine::copySqliteDatabase(path, run.readCopy);
        source = run.readCopy;
    }
    run.backupLink = OpenBackupArchive(source, kratSingleUser, true);
    run.sourceConnection = run.backupLink;
    // The backup archive has the program's structure: it is read through the
    // program's own definition, brought up to date as the copy link does.
    run.sourceDatabase = definedBackupDatabase(*run.backupLink, host, &run.missingTables);
    if (intoLocalFile) {
        // What the options leave out stays out: a new archive, made as the
        // program's opening makes one, is filled table by table beside the
        // working one and takes its place only once whole (finishRestore).
        // Stopped, failed or ended midway, the run leaves the working
        // archive as it was, untouched until then.
        run.building = partial;
        run.target = file;
        run.restoring = true;
        RemoveUnfinished(run.building);
        run.buildingLink = OpenBackupUnderConstruction(run.building);
        run.destinationConnection = run.buildingLink;
        run.destinationDatabase = definedBackupDatabase(*run.buildingLink, host, nullptr, true);
        return true;
    }
    run.merged = wholeRestore;
    run.destinationConnection = state.connection;
    run.destinationDatabase = state.database;
    return true;
}

/// Opens the backup's destination, or copies a working SQLite file whole
/// (`copiedWhole`). False when the run ends here.
bool openBackup(const BackupRestoreChoices &c, const QString &path, const QString &title, Run &run,
                BackupHost &host, bool &copiedWhole)
{
    ProgramState &state = program();
    run.sourceConnection = state.connection;
    run.sourceDatabase = state.database;
    if (c.RemoveOnly) return true;
    if (host.msgBox(u"Verranno salvati i dati nell'archivio:"_s + CR + path + CR + CR + u"Confermi ?"_s,
                    vbQuestion | vbYesNo, title)
        != vbYes)
        return false;
    host.showProgress(u"Analisi archivio destinazione per il salvataggio..."_s);
    // What is saved can then be told, on a restore, from a row made since
    // under the same number.
    StampArchiveIdentities(*state.database, *state.connection);
    // Built under a temporary name: the backup under its own name stays the
    // previous one until the new one is whole (a whole backup keeps the
    // previous one as ".OLD" then).
    run.building = path + u".partial"_s;
    run.target = path;
    run.keepPrevious = c.AllData;
    QDir().mkpath(QFileInfo(path).absolutePath());
    RemoveUnfinished(run.building);
    const QString file = state.connection->GetConnectionFile();
    if (c.AllData && modGlobal::IsLocalFileDatabase(state.connection->ProviderType()) && !file.isEmpty()) {
        host.showProgress(u"Copia archivio nella destinazione per il salvataggio..."_s);
        copyWholeFile(*state.connection, file, run.building);
        copiedWhole = true;
        return true;
    }
    if (!c.AllData && QFileInfo::exists(path)) {
        // A period's movements are added to the backup there is, in a copy of it.
        RefuseUnfinishedBackup(path);
        ado::engine::copySqliteDatabase(path, run.building);
        MarkBackupArchiveWhole(run.building, false);
    }
    run.backupLink = OpenBackupUnderConstruction(run.building);
    run.destinationConnection = run.backupLink;
    run.destinationDatabase = definedBackupDatabase(*run.backupLink, host);
    return true;
}

} // namespace

void BackupRestoreData(const BackupRestoreChoices &c, BackupHost &host)
{
    ProgramState &state = program();
    // The run lets the window's timers run while it copies (its Stop
    // button): what they would write into the archive under it (a scheduled
    // event, the e-invoices' cycle) waits for its end. A restore's rows are
    // one transaction, which would take their writes in and undo them with it.
    const bool nested = std::exchange(state.BackupRestoreRunning, true);
    const auto ended = qScopeGuard([nested] { program().BackupRestoreRunning = nested; });
    QString folder = state.options.BackupDir;
    if (c.AllData) {
        // The chooser stands on the backup folder only where it exists: one
        // not made yet (no backup ran since it was set) would open it on
        // the nearest folder there is, the working one, which the run then
        // refuses. The run makes it anyway.
        if (!folder.trimmed().isEmpty() && !QFileInfo::exists(folder) && !BackupRunFolderIsWorkingFolder(folder))
            QDir().mkpath(folder);
        folder = host.chooseFolder(folder);
        if (folder.isEmpty()) return;
    }
    if (BackupRunFolderIsWorkingFolder(folder)) {
        host.msgBox(WorkingFolderRefusal(folder), vbExclamation, {});
        return;
    }
    host.closeBackupLink();
    const QString path = BackupFilePath(folder);
    const QString title = c.RemoveOnly ? u"Analisi dei dati"_s : c.Restore ? u"Ripristino dei dati"_s
                                                                          : u"Salvataggio dei dati"_s;
    host.setConflictContext(!c.Restore, c.ConflictAutoResolution);
    Run run;
    try {
        bool copiedWhole = false;
        const bool opened = c.Restore ? openRestore(c, path, title, run, host, copiedWhole)
                                      : openBackup(c, path, title, run, host, copiedWhole);
        if (!opened) {
            host.closeProgress();
            return;
        }
        if (!copiedWhole) {
            // A working archive filled anew has no temporary data, and the
            // one in use is left as it is until the new one takes its place.
            if (!run.restoring && !cleanTemporaryData(host, true)) return;
            host.showProgress(title + u"..."_s);
            bool finished = true;
            // A restore into the working archive itself writes it in one
            // transaction, forced where the archive keeps its transactions
            // off: stopped, failed or ended midway (the program killed, the
            // computer off), it leaves the archive as it was, never some of
            // the saved rows (a month's sale without its cash movements) or
            // the rows without the totals worked out again from them.
            std::optional<ScopedTransaction> whole;
            const auto beginWhole = [&] { whole.emplace(*run.destinationConnection, true); };
            const auto commitWhole = [&] {
                if (!whole) return;
                if (run.underWay) run.underWay->committing(*run.destinationDatabase, *run.destinationConnection);
                whole->commit();
                if (run.underWay) run.underWay->restored();
            };
            if (!c.AllData) {
                if (c.Restore && !c.RemoveOnly
                    && refusedOverDocumentsMadeSince(
                        run, PeriodMovementRows(c, *run.sourceDatabase, *run.sourceConnection), host))
                    return;
                if (c.Restore && !c.RemoveOnly) beginWhole();
                // The movements a backup saved are deleted from the working
                // archive only once the backup holding them has its name; a
                // restore's are deleted from the backup once they are in the
                // working archive.
                finished = TransferPeriodMovements(c, title, run.sourceConnection, *run.sourceDatabase,
                                                   run.destinationConnection, run.destinationDatabase.get(), host,
                                                   [&] {
                                                       commitWhole();
                                                       finishBackup(run);
                                                   });
            } else if (!c.RemoveOnly) {
                if (run.merged) {
                    const auto copied = [&](const clsTable &saved) -> std::optional<QString> {
                        if (run.missingTables.contains(saved.Name()) || wholecopy::LeftOut(saved.ObjectName(), c)
                            || wholecopy::LeftOut(saved.Name(), c))
                            return std::nullopt;
                        return QString();
                    };
                    if (refusedOverDocumentsMadeSince(run, copied, host)) return;
                    readFiguresBefore(c, run);
                    beginWhole();
                }
                finished = wholecopy::CopyWholeArchive(c, title, run, host) && (!run.merged || reconcileMerged(c, run, host));
                if (finished) commitWhole();
            }
            if (!finished) {
                host.closeProgress();
                return;
            }
        }
        finishBackup(run);
        if (!finishRestore(run, host)) {
            host.closeProgress();
            return;
        }
        if (!c.Restore) runExternalProgram(c.ExecuteProgram, host);
        host.closeProgress();
        host.setStatus(u"OPERAZIONE COMPLETATA."_s);
        host.msgBox(u"OPERAZIONE COMPLETATA."_s, vbInformation, {});
    } catch (...) {
        const com::ComError e = com::caughtError(u"BackupRestore"_s);
        com::Err().set(e);
        host.showError(u"Si e' verificato un errore:"_s + CR + CR + e.description() + CR + CR
                       + u"CHIUDERE COMPLETAMENTE IL PROGRAMMA E RIPROVARE."_s);
        host.closeProgress();
    }
}

} // namespace quorvik
