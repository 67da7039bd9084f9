#pragma once

// A database as the library knows it: the application that uses it, the
// language of its messages, the program's notification object, and the
// registered tables (the library's system tables first). Its structure check
// brings the physical tables of a connection to their declarations.
//
//     auto db = clsDatabase::Create(QStringLiteral("Negozio"));
//     db->AddTable(std::make_shared<tblArticoli>());
//     db->CheckUpdate(*cn);          // creates what the archive lacks

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <memory>

class clsConnection;
class clsTable;
class clsTables;
class itfDefTable;
class itfNotifyEvent;

class clsDatabase final : public std::enable_shared_from_this<clsDatabase> {
public:
    /// A database of the application with the library's system tables
    /// registered: vy_MainProperties, vy_LoggedUsers, vy_LockedRows,
    /// vy_LockedCustomRows, vy_DataChanges and vy_References.
    static std::shared_ptr<clsDatabase> Create(const QString &appName, Kestrel_LocaleLanguage language = ollItalian);
    ~clsDatabase();
    clsDatabase(const clsDatabase &) = delete;
    clsDatabase &operator=(const clsDatabase &) = delete;

    /// A Variant holding the application name.
    com::Variant AppName() const;
    /// ollItalian selects the Italian texts of the database's messages, any
    /// other value the English ones.
    Kestrel_LocaleLanguage LocaleLanguage() const;
    void setLocaleLanguage(Kestrel_LocaleLanguage value);
    /// The program's notification object; null when it set none.
    std::shared_ptr<itfNotifyEvent> EventNotificationObject() const;
    void setEventNotificationObject(const std::shared_ptr<itfNotifyEvent> &value);
    std::shared_ptr<clsTables> Tables() const;

    /// Registers the table a table class declares, after those registered
    /// before; a reference gets the next progressive number of the database.
    std::shared_ptr<clsTable> AddTable(const std::shared_ptr<itfDefTable> &definition);
    /// Checks every table on the connection in registration order (the
    /// state of the connection is krcsCheckUpdating meanwhile). Errors
    /// reach the caller; the state is krcsReady afterwards in any case.
    void CheckUpdate(clsConnection &connection);

    /// Writes the source that declares the database's application tables
    /// (modGlobal::GenerateSchemaSource): the function that registers their
    /// classes, then each class as a file of its own. The compatibility flag
    /// changes nothing. Returns Empty.
    com::Variant ObjectSerialize(const com::Variant &p_vntDestination, bool p_blnNetCompatibility = false) const;

    /// The display format of a data type: "Yes/No", "Short Date", "hh:mm:ss",
    /// "General Date", "Currency"; empty for the others.
    QString DataFormat(Kestrel_DataType p_dteType, bool p_blnConvertFormat = false) const;
    /// The same without a conversion currency; for columns outside a database.
    static QString DefaultDataFormat(Kestrel_DataType p_dteType);
    /// The value as display text with the format of its data type.
    QString FormatValue(const com::Variant &p_vntValue, Kestrel_DataType p_dteType,
                        bool p_blnConvertFormat = false) const;

    static QString GetSysTableName_Tables();
    static QString GetSysTableName_References();
    static QString GetSysTableName_LoggedUsers();
    static QString GetSysTableName_LockedRows();
    static QString GetSysTableName_LockedCustomRows();
    static QString GetSysTableName_DataChanges();

private:
    clsDatabase();
    std::shared_ptr<clsTable> registerTable(const std::shared_ptr<itfDefTable> &definition, bool systemTable);

    class Impl;
    std::unique_ptr<Impl> d;
};
