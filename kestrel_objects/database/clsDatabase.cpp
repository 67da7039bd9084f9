#include "database/clsDatabase.h"

#include "connection/clsConnection.h"
#include "connection/clsConnectionInternal_p.h"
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

#include "com/Runtime.h"

class clsDatabase::Impl {
public:
    QString appName;
    Kestrel_LocaleLanguage language = ollItalian;
    std::shared_ptr<itfNotifyEvent> notify;
    std::shared_ptr<clsTables> tables;
    int16_t referenceCount = 0;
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
    clsTableInternal::DefineFrom(*table, definition, shared_from_this(), systemTable);
    clsTableInternal::SetProgressiveID(*table, int16_t(d->tables->Count() + 1));
    const auto references = table->References();
    for (int i = 1; i <= references->Count(); ++i)
        clsDefReferenceInternal::SetProgressiveID(*references->Item(i), ++d->referenceCount);
    clsTablesInternal::add(*d->tables, table);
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

QString clsDatabase::GetSysTableName_Tables() { return QStringLiteral("vy_MainProperties"); }
QString clsDatabase::GetSysTableName_References() { return QStringLiteral("vy_References"); }
QString clsDatabase::GetSysTableName_LoggedUsers() { return QStringLiteral("vy_LoggedUsers"); }
QString clsDatabase::GetSysTableName_LockedRows() { return QStringLiteral("vy_LockedRows"); }
QString clsDatabase::GetSysTableName_LockedCustomRows() { return QStringLiteral("vy_LockedCustomRows"); }
QString clsDatabase::GetSysTableName_DataChanges() { return QStringLiteral("vy_DataChanges"); }
