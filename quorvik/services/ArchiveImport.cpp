/*
 * Reads another archive's table into the destination through a temporary connection, with the host
 * as the only user interface. Control runs through connecting, finding the table, reading its
 * rows, two questions and the copy; each early exit shuts down what was opened so far. The rows
 * depend on the file's connection, so they are closed before it. HostProgress links the copy
 * routine to the host's progress window.
 */
#include "quorvik/services/ArchiveImport.h"

#include "quorvik/services/BatchHost.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/itfProgress.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"
#include "transfer/modGlobal_import.h"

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
        // The host's answer goes back unchanged, so false here is what stops the copy.
        return m_host.advance();
    }

private:
    BatchHost &m_host;
};

} // namespace

QString ArchiveConnectionString(const QString &fileName)
{
    // Only the text after the last dot counts, in any case: "dati.2.MDB" gives the Jet string,
    // while "dati.krx" or a name without a suffix gives the SQLite one.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + fileName;
    return QStringLiteral("Provider=SQLite;Data Source=") + fileName;
}

bool ImportFromArchive(const QString &fileName, clsDataSource &destination, BatchHost &host,
                       const std::function<void(const std::shared_ptr<clsDataSource> &rows)> &showRows)
{
    auto file = std::make_shared<clsConnection>();
    std::shared_ptr<clsDataSource> rows;
    bool imported = false;
    // Shared by every exit. The Connected test is needed because a failed Connect also ends here,
    // with nothing to disconnect. It can run after the progress window was already closed, so
    // closeProgress must bear repeated calls.
    const auto close = [&] {
        try {
            if (file->Connected()) file->Disconnect(true);
        } catch (const com::ComError &) {
            // The archive file was only read.
        }
        host.closeProgress();
    };
    try {
        // Must agree with the test in ArchiveConnectionString, or the driver type and the
        // connection string would name different engines.
        const bool jet = QFileInfo(fileName).suffix().compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0;
        file->Connect(jet ? krxtMSJet : krxtSQLite, ArchiveConnectionString(fileName), {}, {}, nullptr, 5,
                      kratSingleUser, true);
        host.showText(QStringLiteral("Analisi dei dati..."));
        const std::shared_ptr<clsTable> own = destination.Table();
        const QString presentation = own->PresentationName();
        // Declared before fileTable and thus destroyed after it, so whatever database the call
        // hands back lasts while the table is in use.
        std::shared_ptr<clsDatabase> loaded;
        const auto fileTable = ::modGlobal::LoadArchiveTable(*file, *own, nullptr, loaded);
        if (!fileTable) {
            host.closeProgress();
            host.tell(QStringLiteral("L'archivio selezionato non contiene dati < ") + presentation
                          + QStringLiteral(" > da importare!"),
                      BatchHost::Information);
            close();
            return false;
        }
        rows = fileTable->GetDataSource(file, oqoComplete, false, {});
        host.closeProgress();
        if (rows->DataEmpty()) {
            host.tell(QStringLiteral("L'archivio non contiene dati da importare"), BatchHost::Information);
            rows->CloseData();
            close();
            return false;
        }
        // This answer only decides whether the rows are shown; the import depends on the next
        // question alone.
        if (host.ask(QStringLiteral("Vuoi visualizzare i dati che verranno importati ?"), BatchHost::Question, false))
            showRows(rows);
        if (!host.ask(QStringLiteral("Confermi l'importazione ?"), BatchHost::Question, false)) {
            rows->CloseData();
            close();
            return false;
        }
        host.showText(QStringLiteral("Importazione <") + presentation + QStringLiteral(" > in corso..."));
        const auto progress = std::make_shared<HostProgress>(host);
        // One transaction of the destination's connection: all rows or none.
        if (::modGlobal::CopyRowsInOneTransaction(*rows, destination, progress)) {
            host.closeProgress();
            host.tell(QStringLiteral("OPERAZIONE COMPLETATA."), BatchHost::Information);
        }
        rows->CloseData();
        imported = true;
    } catch (const com::ComError &e) {
        host.closeProgress();
        // The error is recorded before showError, which receives only the heading, and before
        // close(), whose own disconnect may fail as well.
        com::Err().set(e);
        host.showError(QStringLiteral("Impossibile importare i dati"));
        close();
        return false;
    }
    close();
    return imported;
}

} // namespace quorvik::batch
