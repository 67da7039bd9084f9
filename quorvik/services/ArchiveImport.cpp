#include "quorvik/services/ArchiveImport.h"

#include "quorvik/services/BatchHost.h"
#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfProgress.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"

#include "com/ComError.h"

#include <QFileInfo>

namespace quorvik::batch {

namespace {

/// The copy's progress in the host's progress window; its Stop ends the copy.
class HostProgress final : public itfProgress {
public:
    explicit HostProgress(BatchHost &host) : m_host(host) {}
    void OnStart(Kestrel_ActionEvents, int32_t total) override { m_host.startProgress(total); }
    bool OnProgress(Kestrel_ActionEvents, int32_t, int32_t, const std::shared_ptr<clsDataSource> &,
                    const std::shared_ptr<clsDataSource> &) override
    {
        return m_host.advance();
    }

private:
    BatchHost &m_host;
};

/// The destination's OID column declared on the file's table when its
/// definition has none of that name: the rows are keyed on it.
void declareOIDColumn(clsTable &fileTable, const clsTable &destination)
{
    const QString name = destination.OIDColumnName();
    const auto columns = fileTable.Columns();
    if (columns->Exist(name)) return;
    const auto oid = destination.OIDColumn();
    columns->Add(name, oid->dataType(), oid->DataSize(), oid->CustomDefinition());
    columns->setCustomOIDColumnName(name);
}

} // namespace

QString ArchiveConnectionString(const QString &fileName)
{
    if (QFileInfo(fileName).suffix().compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + fileName;
    return QStringLiteral("Provider=SQLite;Data Source=") + fileName;
}

bool ImportFromArchive(const QString &fileName, clsDataSource &destination, BatchHost &host,
                       const std::function<void(const std::shared_ptr<clsDataSource> &rows)> &showRows)
{
    const std::shared_ptr<clsConnection> main = program().connection;
    auto file = std::make_shared<clsConnection>();
    std::shared_ptr<clsDataSource> rows;
    bool inTransaction = false;
    bool imported = false;
    const auto close = [&] {
        try {
            if (file->Connected()) file->Disconnect(true);
        } catch (const com::ComError &) {
            // The archive file was only read.
        }
        host.closeProgress();
    };
    try {
        const bool jet = QFileInfo(fileName).suffix().compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0;
        file->Connect(jet ? krxtMSJet : krxtSQLite, ArchiveConnectionString(fileName), {}, {}, nullptr, 5,
                      kratSingleUser, true);
        host.showText(QStringLiteral("Analisi dei dati..."));
        const std::shared_ptr<clsTable> own = destination.Table();
        const QString presentation = own->PresentationName();
        const auto loaded =
            clsKestrel::LoadDatabase(*file, nullptr, own->Name() + QLatin1Char(',') + own->ObjectName());
        const auto tables = loaded->Tables();
        if (!tables->Exist(own->ObjectName()) && !tables->Exist(own->Name())) {
            host.closeProgress();
            host.tell(QStringLiteral("L'archivio selezionato non contiene dati < ") + presentation
                          + QStringLiteral(" > da importare!"),
                      BatchHost::Information);
            close();
            return false;
        }
        // The archive's table under whichever of the two names it holds.
        const std::shared_ptr<clsTable> fileTable =
            tables->Item(com::Variant(tables->Exist(own->Name()) ? own->Name() : own->ObjectName()));
        declareOIDColumn(*fileTable, *own);
        rows = fileTable->GetDataSource(file, oqoComplete, false, {});
        host.closeProgress();
        if (rows->DataEmpty()) {
            host.tell(QStringLiteral("L'archivio non contiene dati da importare"), BatchHost::Information);
            rows->CloseData();
            close();
            return false;
        }
        if (host.ask(QStringLiteral("Vuoi visualizzare i dati che verranno importati ?"), BatchHost::Question, false))
            showRows(rows);
        if (!host.ask(QStringLiteral("Confermi l'importazione ?"), BatchHost::Question, false)) {
            rows->CloseData();
            close();
            return false;
        }
        host.showText(QStringLiteral("Importazione <") + presentation + QStringLiteral(" > in corso..."));
        main->BeginTrans(false);
        inTransaction = true;
        const auto progress = std::make_shared<HostProgress>(host);
        const bool copied = rows->CopySelectedRows(destination, true, com::Variant(true), nullptr, false, progress, true,
                                                   nullptr, {}, true);
        if (copied) {
            host.closeProgress();
            host.tell(QStringLiteral("OPERAZIONE COMPLETATA."), BatchHost::Information);
            main->CommitTrans(false);
        } else {
            main->RollbackTrans(false);
        }
        inTransaction = false;
        rows->CloseData();
        imported = true;
    } catch (const com::ComError &e) {
        if (inTransaction) {
            try {
                main->RollbackTrans(false);
            } catch (const com::ComError &) {
                // The error box tells the first failure.
            }
        }
        host.closeProgress();
        com::Err().set(e);
        host.showError(QStringLiteral("Impossibile importare i dati"));
        close();
        return false;
    }
    close();
    return imported;
}

} // namespace quorvik::batch
