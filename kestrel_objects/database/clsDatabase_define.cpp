// The definition pass: a database from the program's definition object, in
// memory only. All tables are registered (system tables first) before any
// reference is completed, because a reference names its table by object
// name and that table may be declared later.

#include "database/clsDatabaseInternal_p.h"

#include "connection/clsConnection.h"
#include "database/clsDefTables.h"
#include "database/clsTablesInternal_p.h"
#include "database/databaseState_p.h"
#include "database/itfDefCurrency.h"
#include "database/itfDefDatabase.h"
#include "database/database_p.h"
#include "definitions/clsDefReferences.h"
#include "table/table_p.h"
#include "util/modGlobal_errors.h"
#include "util/modGlobal_names.h"
#include "util/modLocale.h"

namespace {

/// The default currency when the definition names none: the locale's own
/// when its symbol is the euro's (or none at all), else the euro.
std::shared_ptr<itfDefCurrency> localeDefaultCurrency()
{
    const QString symbol = modLocale::GetLocaleCurrencySymbol();
    if (QStringLiteral("E,e,€").contains(symbol)) return std::make_shared<curDefault>();
    return std::make_shared<curEuro>();
}

} // namespace

void clsDatabaseInternal::DefineSchema(clsDatabase &db, const std::shared_ptr<itfDefDatabase> &definition,
                                       const QString &appName, Kestrel_UserAccessLevel level,
                                       const std::shared_ptr<itfDefCurrency> &currency,
                                       Kestrel_LocaleLanguage language)
{
    db.d->version = kestrel::database::kStructVersion;
    db.d->state = krxsDefining;
    db.d->uaLevel = level;
    db.d->appName = appName;
    if (appName.isEmpty())
        modGlobal::RaiseLibraryError(&db, krxrInvalidArgument,
                                     QStringLiteral("Nome identificativo dell'applicazione mancante."));
    db.d->language = language;
    db.d->currencyDefault = currency ? currency : localeDefaultCurrency();

    const QString className = definition ? modGlobal::GetDefDatabaseClassName(*definition) : QString();
    if (definition) db.notifyEvent(krxeDefineDatabase, className);
    const auto tables = db.Tables();
    if (tables->Count() > 0)
        modGlobal::RaiseLibraryError(&db, krxrInvalidOperation,
                                     QStringLiteral("Definizione del database [") + className
                                         + QStringLiteral("] gia' effettuata"));

    clsDefTables list;
    if (definition) {
        definition->Define(list);
        tables->setDefaultNumericFieldsValue(list.DefaultNumericFieldsValue());
        tables->setDefaultTextFieldsValue(list.DefaultTextFieldsValue());
        tables->setDefaultTextFillerChar(list.DefaultTextFillerChar());
        tables->setMissingStructTableInfo(list.MissingStructTableInfo());
        tables->setImproveReferencesIndexing(list.ImproveReferencesIndexing());
        db.d->compressLongNames = list.CompressLongNames();
    }
    if (!tables->MissingStructTableInfo()) AddSystemTables(db, false);
    for (int i = 1; i <= list.Count(); ++i)
        clsTablesInternal::AddTableDefinition(*tables, list.Item(com::Variant(i)), com::Variant::missing(),
                                              com::Variant::missing(), false, false);

    // Every table is registered before any reference is completed: a
    // reference may lead to a table declared after it. The cross-reference
    // tables that join the collection meanwhile complete as they join.
    const auto &all = clsTablesLibrary::GetCollection(*tables);
    const size_t registered = all.size();
    for (size_t i = 0; i < registered; ++i) all[i]->References()->ApplyCompleteDefinitions();
    for (size_t i = 0; i < registered; ++i) {
        const auto table = all[i];
        clsTableLibrary::CompleteReferences(*table);
        table->ApplyCompleteDefinitions(true);
        clsTableLibrary::AddReferenceIndexes(*table);
    }

    db.d->state = krxsReady;
    db.notifyEvent(krxeDatabaseReady, {});
}

void clsDatabaseInternal::AddSystemTables(clsDatabase &db, bool completeNow)
{
    const auto tables = db.Tables();
    for (const auto &definition : kestrel::database::librarySystemTables()) {
        const auto table = clsTablesInternal::AddTableDefinition(*tables, definition, com::Variant::missing(),
                                                                 com::Variant::missing(), true, completeNow);
        clsTableLibrary::SetSystemTable(*tables->Item(com::Variant(table->ObjectName())), true);
    }
}
