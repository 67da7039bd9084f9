#include "quorvik/services/WholeArchiveCopy_p.h"

#include "quorvik/services/BackupRestore.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "database/itfProgress.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "com/ComError.h"

#include <algorithm>

namespace quorvik::wholecopy {

using namespace Qt::StringLiterals;

namespace {

const QString kMovementTables = u",PrimaNota,PagamentiCliente,AcquistoFornitori,StoriaArticolo,"_s;
const QString kArticleTables = u",Articoli,ArticoliLiberi,DettagliListinoArticoli,DettagliPrezziFornitori,StoriaArticolo,"_s;
const char16_t *const kMovementPrefixes[] = {u"Dettagli", u"Ordini", u"Trasporti", u"Vendite", u"Forniture", u"Inventari"};

} // namespace

bool LeftOut(const QString &name, const BackupRestoreChoices &c)
{
    if (c.AllExclude_Movimenti) {
        for (const char16_t *prefix : kMovementPrefixes)
            if (name.startsWith(QString::fromUtf16(prefix))) return true;
        if (kMovementTables.contains(u","_s + name + u","_s)) return true;
    }
    return c.AllExclude_Articoli && kArticleTables.contains(u","_s + name + u","_s);
}

namespace {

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

} // namespace

bool CopyWholeArchive(const BackupRestoreChoices &c, const QString &title, const Sides &run, BackupHost &host)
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
            && !LeftOut(source.ObjectName(), c) && !LeftOut(physical, c);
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

} // namespace quorvik::wholecopy
