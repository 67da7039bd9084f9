#pragma once

// A database as the library knows it: the application that uses it, the
// language of its messages, the program's notification object, and the
// registered tables (the library's system tables first). Its structure check
// brings the physical tables of a connection to their declarations.
//
//     auto db = clsDatabase::Create(QStringLiteral("Negozio"));
//     db->AddTable(std::make_shared<tblArticoli>());
//     db->CheckUpdate(*cn);          // creates what the archive lacks

#include "definitions/itfDefTable.h"
#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <memory>

class clsConnection;
class clsTable;
class itfDefCurrency;
class clsTables;
class itfDefTable;
class itfNotifyEvent;

/// Where a database stands in its passes.
enum Kestrel_DatabaseState : int32_t {
    krxsEmpty = 0,
    krxsDefining = 1,
    krxsCheckUpdating = 2,
    krxsLoading = 3,
    krxsDeleting = 4,
    krxsReady = 5,
};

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

    Kestrel_DatabaseState State() const;
    /// The current user's level, which the access checks compare against.
    Kestrel_UserAccessLevel UALevel() const;
    void setUALevel(Kestrel_UserAccessLevel level);
    /// Physical names longer than 30 characters are compressed; True at creation.
    bool CompressLongNames() const;
    /// Hands the message to the notification object's OnInternalMessage; nothing without one.
    void RaiseMessage(const QString &message);

    /// The currency of stored amounts, and the one they are converted into
    /// for display or entry (null: none).
    std::shared_ptr<itfDefCurrency> CurrencyDefault() const;
    void setCurrencyDefault(const std::shared_ptr<itfDefCurrency> &currency);
    std::shared_ptr<itfDefCurrency> CurrencyConversion() const;
    void setCurrencyConversion(const std::shared_ptr<itfDefCurrency> &currency);
    /// An amount converted from the default currency into the conversion one
    /// (back with `invert`), rounded to the target's decimals when asked;
    /// unchanged without a conversion currency but for the rounding.
    com::Currency ConvertCurrency(com::Currency value, bool invert = false, bool round = true) const;
    /// Rounds half up to a multiple of `step` units of the currency's last
    /// decimal (the conversion currency's with `convertedValue`).
    com::Currency RoundCurrencyValue(com::Currency value, bool convertedValue = false, float step = 1.0f) const;
    /// A Currency value converted by ConvertCurrency; other types unchanged.
    com::Variant ConvertValueByType(Kestrel_DataType type, const com::Variant &value, bool invert = false,
                                    bool round = true) const;

    static QString GetSysTableName_Tables();
    static QString GetSysTableName_References();
    static QString GetSysTableName_LoggedUsers();
    static QString GetSysTableName_LockedRows();
    static QString GetSysTableName_LockedCustomRows();
    static QString GetSysTableName_DataChanges();

private:
    // What only the library may call is in clsDatabaseInternal (clsDatabaseInternal_p.h).
    friend class clsDatabaseInternal;
    clsDatabase();
    std::shared_ptr<clsTable> registerTable(const std::shared_ptr<itfDefTable> &definition, bool systemTable);

    class Impl;
    std::unique_ptr<Impl> d;
};
