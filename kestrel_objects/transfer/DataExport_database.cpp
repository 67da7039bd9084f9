// The export of a data source's selection into a local database file (the
// single-file SQLite database that serves the library as its local store):
// either a database of the library, its system tables and the table made
// from the declaration and filled by the multi-row copy, or a plain table
// of the exported columns filled field by field.

#include "transfer/export_p.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"
#include "util/modGlobal_connstring.h"
#include "util/modGlobal_types.h"
#include "util/modOSWinUtil.h"

#include "ado/AdoEnums.h"
#include "ado/Catalog.h"
#include "ado/Connection.h"
#include "ado/Recordset.h"

#include <QFileInfo>

namespace {

using transfer::exporting::Column;

constexpr Kestrel_DatabaseType kLocalDatabase = krxtSQLite;

/// The export's own connection, closed however the export ends: a
/// transaction the copy left open is rolled back, what it committed stays.
class OwnConnection {
public:
    OwnConnection() : cn(std::make_shared<clsConnection>()) {}
    ~OwnConnection()
    {
        try {
            cn->Disconnnect(true);
        } catch (...) {  // a failure on the way out must not hide the export's
        }
    }
    OwnConnection(const OwnConnection &) = delete;
    OwnConnection &operator=(const OwnConnection &) = delete;
    std::shared_ptr<clsConnection> cn;
};

/// The empty value a plain table takes in place of a missing value.
com::Variant emptyValueOf(const clsDefColumn &column)
{
    if (column.StringFieldType(false)) return com::Variant(QString());
    if (column.dataType() == krxdBoolean) return com::Variant(false);
    return com::Variant(int16_t(0));
}

} // namespace

namespace transfer::exporting {

void exportToLibraryDatabase(clsDataSource &ds, const QString &fileName, const std::shared_ptr<itfProgress> &progress,
                             bool overwriteRecord, const com::Variant &overwriteRelated, bool speedBySignatureTest,
                             bool basicCopy, const QString &forceCopyFileFieldNames, bool disableAllEvents,
                             const std::shared_ptr<itfDataConflict> &conflictManager)
{
    OwnConnection target;
    if (!QFileInfo::exists(fileName)) target.cn->CreateDatabase(kLocalDatabase, fileName);
    target.cn->Connect(kLocalDatabase, fileName, {}, {}, nullptr, 5, kratSingleUser, true, oloLockDefault, {}, vybDefault);

    const auto database = ds.Database();
    if (!database->Tables()->MissingStructTableInfo()) {
        database->DB_CheckUpdateSysTables(*target.cn, false, false, false);
        database->DB_SetParam(*target.cn, QStringLiteral("DBStructVersion"), com::Variant(database->Version()).toString());
    }
    const auto table = ds.Table();
    QString checked;
    table->DB_CheckUpdate(*target.cn, false, false, true, true, false, false, &checked);
    const auto destination =
        table->GetDataSource(target.cn, oqoSimple, false, {}, {}, {}, 0, {}, vybDefault, vybDefault, {}, true, false, {},
                             {}, false, false, disableAllEvents);
    ds.CopySelectedRows(*destination, overwriteRecord, overwriteRelated, nullptr, basicCopy, progress,
                        disableAllEvents, conflictManager, forceCopyFileFieldNames, speedBySignatureTest);
}

void exportToPlainTable(clsDataSource &ds, const QString &fileName, const std::shared_ptr<itfProgress> &progress,
                        const QString &fieldsSequence)
{
    const QString text = QStringLiteral("Provider=") + modGlobal::GetADOProviderName(kLocalDatabase)
        + QStringLiteral(";Data Source=") + fileName;
    const std::vector<Column> columns = exportedColumns(ds, fieldsSequence);
    const QString tableName = ds.Table()->Name();
    {
        auto catalog = ado::Catalog::create();
        if (QFileInfo::exists(fileName)) {
            auto cn = ado::Connection::create();
            cn->Open(text);
            catalog->setActiveConnection(com::Variant(std::static_pointer_cast<com::IDispatchable>(cn)));
        } else {
            catalog->Create(text);
        }
        // A table there already is used as it stands.
        if (!catalog->Tables()->find(tableName)) {
            auto table = ado::Table::create();
            table->setName(tableName);
            for (const Column &column : columns) {
                auto target = ado::Column::create();
                target->setParentCatalog(catalog);
                target->setName(column.def->Name());
                const int type = modGlobal::GetADODataTypeForDB(kLocalDatabase, column.def->dataType(), 0);
                target->setType(type);
                const bool text = column.def->StringFieldType(false);
                if (text && column.def->DataSize() != 0) target->setDefinedSize(column.def->DataSize());
                if ((text || !column.def->Required()) && type != ado::adBoolean) target->setAttributes(ado::adColNullable);
                table->Columns()->Append(com::Variant(std::static_pointer_cast<com::IDispatchable>(target)));
            }
            catalog->Tables()->Append(com::Variant(std::static_pointer_cast<com::IDispatchable>(table)));
        }
    }

    auto cn = ado::Connection::create();
    cn->Open(text);
    auto rows = ado::Recordset::create();
    rows->setCursorLocation(ado::adUseClient);
    rows->Open(com::Variant(tableName), com::Variant(std::static_pointer_cast<com::IDispatchable>(cn)), ado::adOpenKeyset,
               ado::adLockOptimistic, -1);
    if (!ds.DataEmpty()) {
        // Each column's pair of fields is found once, not by name on every row.
        struct FieldPair {
            ado::FieldPtr from, to;
            const clsDefColumn *def;
        };
        const auto source = ds.Recordset();
        std::vector<FieldPair> fields;
        fields.reserve(columns.size());
        for (const Column &column : columns) {
            const com::Variant name(column.def->Name());
            fields.push_back({source->Fields()->Item(name), rows->Fields()->Item(name), column.def.get()});
        }
        const int32_t total = walkRows(ds, progress, [&](int32_t) {
            rows->AddNew();
            for (const FieldPair &field : fields) {
                const com::Variant value = field.from->Value();
                field.to->setValue(modOSWinUtil::IsNullOrEmpty(value) ? emptyValueOf(*field.def) : value);
            }
            rows->Update();
        });
        endWalk(progress, total);
    }
    rows->Close();
}

} // namespace transfer::exporting
