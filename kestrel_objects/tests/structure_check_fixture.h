// The structure check's test fixture: a shop whose tables, versions, extra
// columns, links and new-row values each test chooses, on an empty archive.

#pragma once


#include "database_fixture.h"

#include "connection/modGlobal_catalog.h"
#include "util/modGlobal_names.h"
#include "util/modGlobal_sql.h"
#include "util/modGlobal_errors.h"
#include "util/modOSWinUtil.h"

#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefRelations.h"
#include "definitions/clsDefRelationsInternal_p.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "table/clsTable.h"

#include "ado/Catalog.h"

#include <functional>


namespace sctest {

using com::Variant;


constexpr int32_t kCancelled = int32_t(0x8004007C);
constexpr int32_t kTableCreationFailed = int32_t(0x80040073);

/// A shop table whose version, extra columns and new-row values the test
/// chooses; it records its structure notifications.
class Shop final : public itfDefTable, public itfSetData, public std::enable_shared_from_this<Shop> {
public:
    Shop(QString name, double version) : name(std::move(name)), version(version) {}
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(name);
        if (!objectName.isEmpty()) identity.setObjectName(objectName);
        identity.setDescription(name + QStringLiteral(" del negozio"));
        identity.setVersion(version);
        if (!presentation.isEmpty()) identity.AddLanguage(ollItalian, presentation);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 20);
        col.Add(QStringLiteral("Descrizione"), krxdText, 50, {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, false);
        inx.Add(QStringLiteral("Codice"), true);
        if (extra) extra(col, inx);
        if (references) references(ref);
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &setData) override { setData = shared_from_this(); }
    void OnUpdatedTableStruct(clsDataSource &, double current, double old, bool created) override
    {
        structure << QStringLiteral("%1 %2 %3").arg(current).arg(old).arg(created ? "created" : "existing");
        if (created && defaultRows) defaultRows();
    }
    void OnNewRow(clsDataSource &ds) override
    {
        for (const auto &[column, value] : newRow) ds.setColValue(column, value);
    }

    QString name;
    /// The name the program knows the table by, where its physical name differs.
    QString objectName;
    double version;
    /// The Italian caption shown in the check's messages; none by default.
    QString presentation;
    std::function<void(clsDefColumns &, clsDefIndexes &)> extra;
    std::function<void(clsDefReferences &)> references;
    std::vector<std::pair<QString, Variant>> newRow;
    /// Writes the rows a new table starts with.
    std::function<void()> defaultRows;
    QStringList structure;
};

/// The services of an article, each for a customer, and the customer billed.
class Servizi final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Servizi"));
        identity.setParentTableName(QStringLiteral("Articoli"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Ore"), krxdDouble);
        col.Add(QStringLiteral("Fatturato"), krxdInteger, 0, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        ref.Add(QStringLiteral("Cliente"), QStringLiteral("Clienti"));
    }
};

class ShopDefinition final : public itfDefDatabase {
public:
    std::vector<std::shared_ptr<itfDefTable>> tables;
    void Define(clsDefTables &list) override
    {
        for (const auto &t : tables) list.Add(t);
    }
};

class StructureCheck : public kotest::EmptyArchive {
protected:
    void SetUp() override
    {
        EmptyArchive::SetUp();
        articoli = std::make_shared<Shop>(QStringLiteral("Articoli"), 1);
        clienti = std::make_shared<Shop>(QStringLiteral("Clienti"), 1);
        cn = connect();
    }

    /// A new database of the shop's current classes, as a program start defines it.
    std::shared_ptr<clsDatabase> start()
    {
        auto definition = std::make_shared<ShopDefinition>();
        definition->tables = {articoli, clienti};
        for (const auto &t : more) definition->tables.push_back(t);
        if (services) definition->tables.push_back(std::make_shared<Servizi>());
        notify = std::make_shared<kotest::Notifications>();
        return clsKestrel::DefineDatabase(definition, QStringLiteral("Negozio"), notify);
    }
    QString param(const QString &name, const QString &column = QStringLiteral("Value")) const
    {
        const Variant v = scalar(QStringLiteral("SELECT %1 FROM vy_Parameters WHERE Name='%2'").arg(column, name));
        return v.isNullish() ? QString() : v.toString();
    }
    /// The referenced table and column of each of the table's foreign keys, as the engine lists them.
    QStringList referencedColumnsOf(const QString &table) const;
    /// A check of the shop as it starts now, cancelled at Zone's turn.
    void checkStoppedAtZonesTurn();
    QStringList columnsOf(const QString &table) const
    {
        return column(kind() == krxtSQLite
                          ? QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table)
                          : QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                           "table_schema=DATABASE() AND table_name='%1' ORDER BY ordinal_position")
                                .arg(table));
    }

    std::shared_ptr<Shop> articoli;
    std::shared_ptr<Shop> clienti;
    std::vector<std::shared_ptr<Shop>> more;
    /// The services' table follows the shop's tables.
    bool services = false;
    std::shared_ptr<clsConnection> cn;
    std::shared_ptr<kotest::Notifications> notify;
};

} // namespace sctest
