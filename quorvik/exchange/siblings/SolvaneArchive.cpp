/*
 * Finds and opens Solvane's archive, and prepares the sectors that articles taken from its job
 * orders need. The folder comes from the settings or the caller, SolvaneFolderRefusal can test it
 * for an archive file, and OpenSolvaneArchive then connects and loads the definitions. The sector
 * part works on the program's own archive instead: describedRow finds or adds a row by its
 * description, and prepareSector uses it to fill an OID the caller passes by reference.
 */
#include "quorvik/exchange/siblings/SolvaneArchive.h"

#include "quorvik/exchange/siblings/SiblingFiles_p.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"

#include "os/UserSettings.h"
#include "os/modOSWinUtil.h"

#include <QDir>

namespace quorvik::siblings {

using namespace Qt::StringLiterals;

namespace {

const QString kConfiguration = u"Configuration"_s;

/// The row of the table whose description is the text, added when missing.
com::Variant describedRow(const QString &table, const QString &description, clsDataSource::FieldValues more = {})
{
    auto rows = tableSource(table);
    if (rows->FindRow(rows->ColQueryString(u"Descrizione"_s, true, description), true)) return rows->RowOID();
    // The row is built from the description, the caller's extra columns and, for a sector, the
    // next progressive code, all gathered before the single AddRow.
    more.insert(more.begin(), {u"Descrizione"_s, description});
    if (table == u"Settori")
        more.emplace_back(u"Codice"_s, rows->CalculateColNextProgressive(u"Codice"_s, 3));
    return rows->AddRow(more);
}

void prepareSector(com::Variant &sector, const QString &description, const com::Variant &department)
{
    // An OID that finds no sector is emptied first, so that the next line treats it like one never
    // given.
    if (!sector.isEmpty() && !tableSource(u"Settori"_s)->FindRowOID(sector, true)) sector = com::Variant();
    if (sector.isEmpty()) sector = describedRow(u"Settori"_s, description, {{u"Reparto"_s, department}});
}

} // namespace

QString SolvaneArchivePath(const QString &folder) { return QDir(folder).filePath(u"Solvane.sqlite"_s); }

QString SolvaneFolderRefusal(const QString &folder)
{
    if (!folder.isEmpty() && modOSWinUtil::FileExists(SolvaneArchivePath(folder))) return {};
    QString refusal = u"L'indirizzario selezionato non contiene un archivio di Solvane."_s;
    if (!folder.isEmpty() && modOSWinUtil::FileExists(QDir(folder).filePath(u"Solvane.mdb"_s)))
        refusal += u"\r\r(Solvane.mdb: il provider di quel formato di archivio non è disponibile)"_s;
    return refusal;
}

QString GetSolvaneRootDir() { return vb::GetSetting(u"Solvane"_s, kConfiguration, u"RootDir"_s, QString()); }

// Solvane's root folder is read anew as the default on each call, so until a folder is saved here
// the result follows Solvane's own setting.
QString SavedSolvaneDir() { return vb::GetSetting(u"Quorvik"_s, kConfiguration, u"SolvaneDir"_s, GetSolvaneRootDir()); }

void SaveSolvaneDir(const QString &folder) { vb::SaveSetting(u"Quorvik"_s, kConfiguration, u"SolvaneDir"_s, folder); }

SolvaneArchive OpenSolvaneArchive(const QString &folder, const std::shared_ptr<itfNotifyEvent> &notify)
{
    SolvaneArchive archive;
    archive.connection = std::make_shared<clsConnection>();
    // The connection has to be open before LoadDatabase reads the definitions through it. Both are
    // handed back together, since a data source on one of the database's tables is opened with
    // this connection.
    archive.connection->Connect(krxtSQLite, SolvaneArchivePath(folder), {}, {}, nullptr, 5, kratMultiUser, true);
    archive.database = clsKestrel::LoadDatabase(*archive.connection, notify);
    return archive;
}

void PrepareJobOrderSectors(com::Variant &equipment, com::Variant &machines)
{
    if (!equipment.isEmpty() && !machines.isEmpty()) return;
    // New sectors are linked to this department, so it is found or added before either of them.
    const com::Variant department = describedRow(u"Reparti"_s, u"COMMESSE PRODUZIONE"_s);
    prepareSector(equipment, u"ATTREZZATURE"_s, department);
    prepareSector(machines, u"MACCHINE"_s, department);
}

} // namespace quorvik::siblings
