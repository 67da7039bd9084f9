#include "database/clsDatabase.h"

#include "connection/clsConnection.h"
#include "connection/clsConnectionInternal_p.h"
#include "database/clsDatabaseInternal_p.h"
#include "database/clsTables.h"
#include "database/clsTablesInternal_p.h"
#include "database/itfNotifyEvent.h"
#include "database/modGlobal_schemaSource.h"
#include "database/systemTables_p.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefReferencesInternal_p.h"
#include "definitions/itfDefTable.h"
#include "table/clsTable.h"
#include "table/clsTableInternal_p.h"

#include "com/ComError.h"
#include "com/Runtime.h"

class clsDatabase::Impl {
public:
    QString appName;
    Kestrel_LocaleLanguage language = ollItalian;
    std::shared_ptr<itfNotifyEvent> notify;
    std::shared_ptr<clsTables> tables;
    int16_t referenceCount = 0;
    int16_t tableCount = 0;
    Kestrel_DatabaseState state = krxsEmpty;
    Kestrel_UserAccessLevel userLevel = krulUserDefault;
    bool compressLongNames = true;
    std::shared_ptr<itfDefCurrency> currencyDefault;
    std::shared_ptr<itfDefCurrency> currencyConversion;
};

clsDatabase::clsDatabase() : d(std::make_unique<Impl>()) {}
clsDatabase::~clsDatabase() = default;

std::shared_ptr<clsDatabase> clsDatabase::Create(const QString &appName, Kestrel_LocaleLanguage language)
{
    std::shared_ptr<clsDatabase> db(new clsDatabase());
    db->d->appName = appName;
    db->d->language = language;
    db->d->tables = std::make_shared<clsTables>(db);
    for (const auto &definition : kestrel::database::librarySystemTables()) db->registerTable(definition, true);
    return db;
}

std::shared_ptr<clsTable> clsDatabase::registerTable(const std::shared_ptr<itfDefTable> &definition, bool systemTable)
{
    auto table = clsTableInternal::Create();
    clsTableInternal::SetSystemTable(*table, systemTable);
    clsTableInternal::DefineTable(*table, d->tables, definition, {}, nullptr, {}, systemTable);
    const size_t registered = clsTablesInternal::GetCollection(*d->tables).size();
    try {
        clsTablesInternal::AddTable(*d->tables, table, systemTable);
        if (!systemTable) {
            // An application table is completed as soon as it is registered:
            // its references may lead to the tables registered before it.
            table->References()->ApplyCompleteDefinitions();
            clsTableInternal::CompleteReferences(*table);
            table->ApplyCompleteDefinitions(true);
            clsTableInternal::AddReferenceIndexes(*table);
        }
    } catch (...) {
        // A table that could not be completed leaves nothing behind: neither
        // itself, nor the cross-reference tables it added, nor its links in
        // the tables its references lead to.
        clsTablesInternal::Truncate(*d->tables, registered);
        for (const auto &other : clsTablesInternal::GetCollection(*d->tables))
            clsTableInternal::RemoveContainerReferences(*other, table->ObjectName());
        throw;
    }
    return table;
}

std::shared_ptr<clsTable> clsDatabase::AddTable(const std::shared_ptr<itfDefTable> &definition)
{
    return registerTable(definition, false);
}

void clsDatabase::CheckUpdate(clsConnection &connection)
{
    struct ReadyAfterwards {
        clsConnection &cn;
        ~ReadyAfterwards() { clsConnectionInternal::SetState(cn, krcsReady); }
    } ready{connection};
    clsConnectionInternal::SetState(connection, krcsCheckUpdating);
    QString checked;
    for (const auto &table : clsTablesInternal::GetCollection(*d->tables))
        table->DB_CheckUpdate(connection, checked);
}

com::Variant clsDatabase::ObjectSerialize(const com::Variant &p_vntDestination, bool) const
{
    return modGlobal::GenerateSchemaSource(*this, p_vntDestination);
}

com::Variant clsDatabase::AppName() const { return com::Variant(d->appName); }
Kestrel_LocaleLanguage clsDatabase::LocaleLanguage() const { return d->language; }
void clsDatabase::setLocaleLanguage(Kestrel_LocaleLanguage value) { d->language = value; }
std::shared_ptr<itfNotifyEvent> clsDatabase::EventNotificationObject() const { return d->notify; }
void clsDatabase::setEventNotificationObject(const std::shared_ptr<itfNotifyEvent> &value) { d->notify = value; }
std::shared_ptr<clsTables> clsDatabase::Tables() const { return d->tables; }

QString clsDatabase::DataFormat(Kestrel_DataType p_dteType, bool) const { return DefaultDataFormat(p_dteType); }

QString clsDatabase::DefaultDataFormat(Kestrel_DataType p_dteType)
{
    switch (p_dteType) {
    case krxdBoolean: return QStringLiteral("Yes/No");
    case krxdDate: return QStringLiteral("Short Date");
    case krxdTime: return QStringLiteral("hh:mm:ss");
    case krxdDateTime: return QStringLiteral("General Date");
    case krxdCurrency: return QStringLiteral("Currency");
    default: return {};
    }
}

QString clsDatabase::FormatValue(const com::Variant &p_vntValue, Kestrel_DataType p_dteType,
                                 bool p_blnConvertFormat) const
{
    const QString format = DataFormat(p_dteType, p_blnConvertFormat);
    if (format.isEmpty()) return vb::Format(p_vntValue).toString();
    return vb::Format(p_vntValue, com::Variant(format), com::Variant(int16_t(vb::vbSunday)),
                      com::Variant(int16_t(vb::vbFirstJan1)))
        .toString();
}

Kestrel_DatabaseState clsDatabase::State() const { return d->state; }
void clsDatabaseInternal::SetState(clsDatabase &database, Kestrel_DatabaseState state) { database.d->state = state; }
Kestrel_UserAccessLevel clsDatabase::UALevel() const { return d->userLevel; }
void clsDatabase::setUALevel(Kestrel_UserAccessLevel level) { d->userLevel = level; }
bool clsDatabase::CompressLongNames() const { return d->compressLongNames; }
void clsDatabaseInternal::SetCompressLongNames(clsDatabase &database, bool on)
{
    database.d->compressLongNames = on;
}
std::shared_ptr<itfDefCurrency> clsDatabase::CurrencyDefault() const { return d->currencyDefault; }
void clsDatabase::setCurrencyDefault(const std::shared_ptr<itfDefCurrency> &currency) { d->currencyDefault = currency; }
std::shared_ptr<itfDefCurrency> clsDatabase::CurrencyConversion() const { return d->currencyConversion; }
void clsDatabase::setCurrencyConversion(const std::shared_ptr<itfDefCurrency> &currency)
{
    d->currencyConversion = currency;
}

namespace {

int16_t nextNumber(int16_t &counter)
{
    if (counter == INT16_MAX) com::raiseError(com::vbErrOverflow);
    return ++counter;
}

} // namespace

int16_t clsDatabaseInternal::NextReferenceProgressiveID(clsDatabase &database)
{
    return nextNumber(database.d->referenceCount);
}

int16_t clsDatabaseInternal::NextTableProgressiveID(clsDatabase &database)
{
    return nextNumber(database.d->tableCount);
}

void clsDatabase::RaiseMessage(const QString &message)
{
    if (d->notify) d->notify->OnInternalMessage(shared_from_this(), message);
}

QString clsDatabase::GetSysTableName_Tables() { return QStringLiteral("vy_MainProperties"); }
QString clsDatabase::GetSysTableName_References() { return QStringLiteral("vy_References"); }
QString clsDatabase::GetSysTableName_LoggedUsers() { return QStringLiteral("vy_LoggedUsers"); }
QString clsDatabase::GetSysTableName_LockedRows() { return QStringLiteral("vy_LockedRows"); }
QString clsDatabase::GetSysTableName_LockedCustomRows() { return QStringLiteral("vy_LockedCustomRows"); }
QString clsDatabase::GetSysTableName_DataChanges() { return QStringLiteral("vy_DataChanges"); }
