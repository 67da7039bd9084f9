#include "quorvik/services/BackupRestore.h"

#include "quorvik/schema/db.h"
#include "quorvik/services/ArticleRecalculation.h"
#include "quorvik/services/BackupArchive.h"
#include "quorvik/services/BatchHost.h"
#include "quorvik/services/CardTotals.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SavedNumbers.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfProgress.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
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
#include <QSet>

#include <algorithm>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

using namespace backupbox;

const QString kMovementTables = u",PrimaNota,PagamentiCliente,AcquistoFornitori,StoriaArticolo,"_s;
const QString kArticleTables = u",Articoli,ArticoliLiberi,DettagliListinoArticoli,DettagliPrezziFornitori,StoriaArticolo,"_s;
const char16_t *const kMovementPrefixes[] = {u"Dettagli", u"Ordini", u"Trasporti", u"Vendite", u"Forniture", u"Inventari"};

bool leftOut(const QString &name, const BackupRestoreChoices &c)
{
    if (c.AllExclude_Movimenti) {
        for (const char16_t *prefix : kMovementPrefixes)
            if (name.startsWith(QString::fromUtf16(prefix))) return true;
        if (kMovementTables.contains(u","_s + name + u","_s)) return true;
    }
    return c.AllExclude_Articoli && kArticleTables.contains(u","_s + name + u","_s);
}

/// Whether a whole-archive run leaves out or changes anything.
bool anyExclusion(const BackupRestoreChoices &c)
{
    return c.AllExclude_Movimenti || c.AllExclude_Articoli || c.AllOnly_ConGiacenza || c.AllReset_Articoli;
}

/// The connections and databases of one run; the connection the run opened
/// on the backup archive is closed however the run ends.
struct Run {
    std::shared_ptr<clsConnection> backupLink;
    std::shared_ptr<clsConnection> sourceConnection, destinationConnection;
    std::shared_ptr<clsDatabase> sourceDatabase, destinationDatabase;
    /// The copy of the backup archive a whole restore reads, removed at the end.
    QString readCopy;
    /// The physical tables the backup archive lacks: a whole transfer skips them.
    QSet<QString> missingTables;
    /// A backup is built under a temporary name and takes the backup's name
    /// (`target`) only once whole; a run that ends before leaves the
    /// previous backup as it was.
    QString building, target;
    /// A whole backup keeps the previous one as ".OLD".
    bool keepPrevious = false;
    /// A whole restore adds the saved rows to an archive not made anew.
    bool merged = false;
    /// The articles' and the cards' figures by the documents of the archive
    /// each row comes from (read before a merge).
    batch::WarehouseFigures warehouseBefore;
    batch::CardPayments cardsBefore;

    void closeBackupLink()
    {
        if (!backupLink) return;
        try {
            backupLink->Disconnect(true);
        } catch (const com::ComError &) {
            // The run is over either way; a closed file is all that matters.
        }
        backupLink.reset();
    }

    ~Run()
    {
        sourceDatabase.reset();
        destinationDatabase.reset();
        closeBackupLink();
        if (!readCopy.isEmpty()) RemoveUnfinished(readCopy);
        if (!building.isEmpty()) RemoveUnfinished(building);
    }
};

/// A backup built whole takes the backup's name: closed, marked whole (and
/// so on the disk), then put in place in one step.
void finishBackup(Run &run)
{
    if (run.building.isEmpty()) return;
    run.destinationDatabase.reset();
    run.destinationConnection.reset();
    run.closeBackupLink();
    MarkBackupArchiveWhole(run.building, true);
    PutInPlace(run.building, run.target, run.keepPrevious);
    run.building.clear();
}

/// Gives `file` (and the write-ahead log and index SQLite keeps beside it)
/// the name `file` + ".OLD", replacing an older one.
void setAside(const QString &file)
{
    for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s}) {
        const QString old = file + u".OLD"_s + suffix;
        if (QFileInfo::exists(old) && !QFile::remove(old))
            throw com::ComError(75, u"BackupRestoreData"_s, u"Impossibile eliminare il file ["_s + old + u"]"_s);
        const QString current = file + suffix;
        if (QFileInfo::exists(current) && !QFile::rename(current, old))
            throw com::ComError(75, u"BackupRestoreData"_s,
                                u"Impossibile rinominare il file ["_s + current + u"] in ["_s + old + u"]"_s);
    }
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

std::shared_ptr<clsDataSource> rowsOf(const clsTable &table, const std::shared_ptr<clsConnection> &cn,
                                      const QString &where)
{
    return const_cast<clsTable &>(table).GetDataSource(cn, oqoSimple, false, where);
}

/// Rows of a table a whole save reads at once.
constexpr int32_t kPageRows = 5000;

/// One bar for a table read in pages: the window hears the table's start
/// once, each page's rows counted on from the pages before it, and the end
/// once, after the last page.
class PagedProgress final : public itfProgress {
public:
    PagedProgress(std::shared_ptr<itfProgress> window, int32_t total) : m_window(std::move(window)), m_total(total) {}

    bool OnProgress(Kestrel_ActionEvents action, int32_t, int32_t count, const std::shared_ptr<clsDataSource> &source,
                    const std::shared_ptr<clsDataSource> &destination) override
    {
        // Rows added to the table since it was counted stretch the bar.
        const int32_t done = m_done + count;
        return m_window->OnProgress(action, std::max(m_total, done), done, source, destination);
    }
    bool OnStopped() override { return m_window->OnStopped(); }
    void OnStart(Kestrel_ActionEvents action, int32_t) override
    {
        if (m_started) return;
        m_started = true;
        m_window->OnStart(action, m_total);
    }
    void OnEnd(Kestrel_ActionEvents, int32_t) override {}

    void pageCopied(int32_t rows) { m_done += rows; }
    void tableCopied()
    {
        if (m_started) m_window->OnEnd(krxeCopyTableRow, std::max(m_total, m_done));
    }

private:
    std::shared_ptr<itfProgress> m_window;
    int32_t m_total = 0, m_done = 0;
    bool m_started = false;
};

/// Whether the table is the object named as its physical table.
bool ownObject(const clsTable &table) { return table.ObjectName().compare(table.Name(), Qt::CaseInsensitive) == 0; }

/// The physical tables (folded) that a whole transfer copies through their
/// own object.
template <class Copied>
QSet<QString> tablesCopiedWhole(clsTables &tables, const Copied &copied)
{
    QSet<QString> whole;
    for (int32_t i = 1; i <= tables.Count(); ++i) {
        const auto table = tables.Item(com::Variant(i));
        if (ownObject(*table) && copied(table)) whole.insert(table->Name().toCaseFolded());
    }
    return whole;
}

/// Whether every column and reference of `other` is one of `own`'s, by name.
bool definedWithin(const clsTable &other, const clsTable &own)
{
    const auto theirColumns = other.Columns(), ourColumns = own.Columns();
    for (int32_t i = 1; i <= theirColumns->Count(); ++i)
        if (!ourColumns->Exist(theirColumns->Item(i)->Name())) return false;
    const auto theirs = other.References(), ours = own.References();
    for (int32_t i = 1; i <= theirs->Count(); ++i)
        if (!ours->Exist(theirs->Item(i)->Name())) return false;
    return true;
}

/// The articles a run of articles with stock selects: those with stock, and
/// every part of a bill of materials (the lines of another object over the
/// articles, the components, name it their parent). A part without stock
/// comes along all the same, as the parent of its line, but under the
/// components' object, which holds no bill: its own turn brings its bill.
/// Lines the run does not copy (`copied` false: an older backup lacks them,
/// an option leaves them out) bring no bill and are not read.
template <class Copied>
QString articlesWithStock(const clsTable &articles, const Copied &copied)
{
    QString where = u"Articoli.Quantità<>0"_s;
    const auto key = articles.OIDColumn();
    if (!key) return where;
    const auto references = articles.References();
    for (int32_t i = 1; i <= references->Count(); ++i) {
        const auto reference = references->Item(i);
        if (!reference->MultipleElements() || !reference->ReferencedOwner()) continue;
        const auto lines = reference->ReferencedTable();
        const auto parts = lines && lines->HaveParent() ? lines->ParentTable() : nullptr;
        if (!parts || ownObject(*parts) || parts->Name().compare(articles.Name(), Qt::CaseInsensitive) != 0
            || !copied(*lines))
            continue;
        where += u" OR "_s + key->CompleteObjectName() + u" IN (SELECT "_s + lines->ParentOIDColumnName()
            + u" FROM "_s + lines->Name() + u")"_s;
    }
    return where;
}

bool copyWholeArchive(const BackupRestoreChoices &c, const QString &title, Run &run, BackupHost &host)
{
    // One map from the source's rows to their copies for the whole transfer:
    // the keys are the engine's own on both sides, so a row that came along
    // with another table's (a document's rows, a payment's cash-book entry)
    // is known when its own table's turn comes, and is not copied twice.
    clsConnection &destinationLink = *run.destinationConnection;
    const bool ownMap = !destinationLink.MultipleOperationCacheStarted();
    if (ownMap) destinationLink.MultipleOperationCacheStartEx(run.sourceConnection);
    struct MapEnd {
        clsConnection &link;
        bool own;
        ~MapEnd()
        {
            if (!own) return;
            try {
                link.MultipleOperationCacheStop();
            } catch (const com::ComError &) {
                // The transfer's own outcome is the one to tell.
            }
        }
    } mapEnd{destinationLink, ownMap};
    const auto destinationTables = run.destinationDatabase->Tables();
    const auto sourceTables = run.sourceDatabase->Tables();
    // The source table a whole transfer copies under the object's name; null
    // when it is skipped.
    // Another object over a table the options name (the components over
    // the articles) reads the same rows: the options hold for it too.
    const auto copiedSource = [&](const clsTable &source) {
        const QString physical = source.Name();
        return !run.missingTables.contains(physical) && !source.SystemTable() && !source.TemporaryData()
            && !leftOut(source.ObjectName(), c) && !leftOut(physical, c);
    };
    const auto copied = [&](const std::shared_ptr<clsTable> &destination) -> std::shared_ptr<clsTable> {
        const QString name = destination->ObjectName();
        if (!sourceTables->Exist(name)) return nullptr;
        auto source = sourceTables->Item(com::Variant(name));
        return copiedSource(*source) ? source : nullptr;
    };
    const QSet<QString> copiedWhole = tablesCopiedWhole(*destinationTables, copied);
    for (int32_t i = 1; i <= destinationTables->Count(); ++i) {
        const auto destination = destinationTables->Item(com::Variant(i));
        const QString name = destination->ObjectName();
        const auto source = copied(destination);
        if (!source) continue;
        const QString physical = source->Name();
        // An object over a table that its own object copies (the components
        // over the articles), with no column or reference the own object
        // lacks, reads rows the own object copies anyway: they go once,
        // through the own object, with every reference. Copied first under the other object,
        // the own object's turn found them alike and left out the references
        // the other lacks (an article's bill of materials).
        if (copiedWhole.contains(physical.toCaseFolded()) && !ownObject(*destination)
            && definedWithin(*destination, *destinationTables->Item(com::Variant(physical))))
            continue;
        host.showProgress(title + u" <"_s + name + u">..."_s);
        const bool articles = physical == u"Articoli"_s;
        const QString where = articles && c.AllOnly_ConGiacenza ? articlesWithStock(*source, copiedSource) : QString();
        // A page of rows at a time in the order of a numeric key: a large
        // table is never held whole, neither the rows read nor the rows
        // written (a data source keeps the rows added through it).
        const auto key = source->OIDColumn();
        const bool paged = key && !key->CustomField() && key->NumericFieldType();
        const QString keyName = paged ? key->CompleteObjectName() : QString();
        const auto window = host.progress();
        std::shared_ptr<PagedProgress> pages;
        if (paged && window)
            pages = std::make_shared<PagedProgress>(window, rowsOf(*source, run.sourceConnection, where)->RowCount(false));
        const std::shared_ptr<itfProgress> progress = pages ? pages : window;
        // The table's end reaches the window however the pages end (stopped, failed).
        struct Ended {
            std::shared_ptr<PagedProgress> pages;
            ~Ended()
            {
                try {
                    if (pages) pages->tableCopied();
                } catch (...) {
                    // A window that fails to close its bar ends nothing here.
                }
            }
        } ended{pages};
        QString after;
        for (;;) {
            const QString page = after.isEmpty() ? where
                : (where.isEmpty() ? QString() : u"("_s + where + u") AND "_s) + keyName + u" > "_s + after;
            const auto from = rowsOf(*source, run.sourceConnection, page);
            // A document's rows are listed with the document's date, a column
            // the rows do not store: read for each row through the links it
            // costs the engine a pass over them per row (the most time a large
            // archive's save took). The copy writes the table's own columns.
            from->setSelFields(QString());
            const auto to = rowsOf(*destination, run.destinationConnection, {});
            if (paged) {
                // By the key alone: a table's own order would page wrongly (and slowly).
                from->setSelOrderByDisableDefault(true);
                from->setSelOrderBy(keyName);
                from->setSelMaxRows(kPageRows);
            }
            if (!from->CopySelectedRows(*to, true, com::Variant::missing(), nullptr, true, progress, true,
                                        host.conflicts(), {}, true))
                return false;
            const int32_t pageRows = from->RowCount(false);
            if (pages) pages->pageCopied(pageRows);
            if (!paged || pageRows < kPageRows) break;
            from->RowLast();
            after = from->RowOID().toString();
        }
        if (articles && c.AllReset_Articoli)
            run.destinationConnection->ExecuteQueryDirect(u"UPDATE Articoli SET Quantità=0"_s);
    }
    return true;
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
                    + u"Nessun dato e' stato modificato. Cambiare il numero dei documenti "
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
        const auto ds = rowsOf(*tables->Item(com::Variant(u"StoriaArticolo"_s)), state.connection, {});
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
/// to date, its attached files in the working archive's folder; the
/// physical tables the archive lacked before go to `missing`.
std::shared_ptr<clsDatabase> definedBackupDatabase(clsConnection &backupLink, BackupHost &host,
                                                   QSet<QString> *missing = nullptr)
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
    database->DB_CheckUpdate(backupLink, false, false, false, false, host.progress());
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
    if (intoLocalFile && !anyExclusion(c)) {
        // Into a new, empty archive every row of the backup goes: its
        // snapshot takes the working file's place. The snapshot is made,
        // under a temporary name, and brought to the program's structure
        // before the working archive is let go: a backup that cannot be
        // copied, read or brought up to date leaves the program with its
        // archive, never a torn file under its name.
        const QString partial = file + u".partial"_s;
        RemoveUnfinished(partial);
        try {
            ado::engine::copySqliteDatabase(path, partial);
            readableArchive(partial);
            // Its structure brought up to date while the program still holds
            // its archive: a backup the check refuses never takes its place.
            const auto link = OpenBackupArchive(partial, kratSingleUser, true);
            try {
                definedBackupDatabase(*link, host);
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
            PutInPlace(partial, file, true);
        } catch (const com::ComError &) {
            // The working archive is still under its name: it is opened again.
            RemoveUnfinished(partial);
            if (!host.reopenDatabase()) host.endProgram();
            throw;
        }
        copiedWhole = true;
        if (!host.reopenDatabase()) {
            host.endProgram();
            return false;
        }
        emptyTemporaryTables(*state.database, *state.connection);
        run.destinationConnection = state.connection;
        run.destinationDatabase = state.database;
        return true;
    }
    // A whole restore only reads the backup archive: it reads a copy of it,
    // so that bringing the structure up to date leaves the backup as it was.
    // A period restore deletes from the archive itself.
    QString source = path;
    if (wholeRestore) {
        run.readCopy = modOSWinUtil::BuildFilePath(
            modOSWinUtil::GetTempFolder(), u"quorvik-restore-"_s + QString::number(QCoreApplication::applicationPid())
                                               + u".sqlite"_s);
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
        // What the options leave out stays out: the opening makes the
        // archive anew, empty, and the rows come table by table.
        host.releaseDatabase();
        setAside(file);
        if (!host.reopenDatabase()) {
            host.endProgram();
            return false;
        }
    }
    run.merged = wholeRestore && !intoLocalFile;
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
    QString folder = state.options.BackupDir;
    if (c.AllData) {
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
            if (!cleanTemporaryData(host, true)) return;
            host.showProgress(title + u"..."_s);
            bool finished = true;
            if (!c.AllData) {
                if (c.Restore && !c.RemoveOnly
                    && refusedOverDocumentsMadeSince(
                        run, PeriodMovementRows(c, *run.sourceDatabase, *run.sourceConnection), host))
                    return;
                // The movements a backup saved are deleted from the working
                // archive only once the backup holding them has its name.
                finished = TransferPeriodMovements(c, title, run.sourceConnection, *run.sourceDatabase,
                                                   run.destinationConnection, run.destinationDatabase.get(), host,
                                                   [&run] { finishBackup(run); });
            } else if (!c.RemoveOnly) {
                if (run.merged) {
                    const auto copied = [&](const clsTable &saved) -> std::optional<QString> {
                        if (run.missingTables.contains(saved.Name()) || leftOut(saved.ObjectName(), c)
                            || leftOut(saved.Name(), c))
                            return std::nullopt;
                        return QString();
                    };
                    if (refusedOverDocumentsMadeSince(run, copied, host)) return;
                    readFiguresBefore(c, run);
                }
                finished = copyWholeArchive(c, title, run, host) && (!run.merged || reconcileMerged(c, run, host));
            }
            if (!finished) {
                host.closeProgress();
                return;
            }
        }
        finishBackup(run);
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
