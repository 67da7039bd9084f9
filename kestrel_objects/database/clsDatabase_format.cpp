// The database's ways of writing values: SQL literals per DBMS (through the
// dialect routines) and display text by data type; the current user's level,
// the language of the database's texts and the names of the system tables.

#include "database/clsDatabase.h"

#include "database/databaseState_p.h"
#include "database/itfDefCurrency.h"
#include "util/modGlobal_sql.h"

#include "com/Runtime.h"
#include "util/lib/hearing.h"

// String and number literals are built without a DBMS type, so the same text goes to every DBMS.
// Dates and booleans are written differently from one to another, hence their Ex forms, which take
// the type.
QString clsDatabase::FormatStringForQuery(const QString &p_strValue) { return modGlobal::QuoteSQLString(p_strValue); }
QString clsDatabase::FormatNumberForQuery(double p_dblValue) { return modGlobal::FormatNumberForSQL(p_dblValue); }

QString clsDatabase::FormatDateTimeForQuery(const com::Variant &p_dtValue, bool p_blnIncludeTime, bool p_blnIncludeDate)
{
    // The short form fixes the dialect at krxtMSJet. SQL meant for another DBMS has to go through
    // the Ex form with the connection's own type.
    return FormatDateTimeForQueryEx(p_dtValue, p_blnIncludeTime, p_blnIncludeDate, krxtMSJet);
}

QString clsDatabase::FormatDateTimeForQueryEx(const com::Variant &p_dtValue, bool p_blnIncludeTime,
                                              bool p_blnIncludeDate, Kestrel_DatabaseType p_DBType)
{
    // The value is turned into a date before the dialect routine sees it, so the variant must hold
    // something convertible to one.
    return modGlobal::FormatDateForSQL(p_dtValue.toDate(), p_blnIncludeTime, p_blnIncludeDate, p_DBType);
}

QString clsDatabase::FormatBooleanForQuery(bool p_blnValue) { return FormatBooleanForQueryEx(p_blnValue, krxtMSJet); }

QString clsDatabase::FormatBooleanForQueryEx(bool p_blnValue, Kestrel_DatabaseType p_DBType)
{
    return modGlobal::FormatBooleanForSQL(p_blnValue, p_DBType);
}

// No dialect is assumed here, unlike in the short date and boolean forms: the caller names both
// the data type and the DBMS.
QString clsDatabase::FormatValueForQuery(const com::Variant &p_vntValue, Kestrel_DataType p_dteType,
                                         Kestrel_DatabaseType p_DBType)
{
    return modGlobal::FormatValueForQuery(p_vntValue, p_dteType, p_DBType);
}

Kestrel_UserAccessLevel clsDatabase::UALevel() const { return d->uaLevel; }
void clsDatabase::setUALevel(Kestrel_UserAccessLevel value) { kestrel::setDeclared(d->uaLevel, value); }
Kestrel_LocaleLanguage clsDatabase::LocaleLanguage() const { return d->language; }
void clsDatabase::setLocaleLanguage(Kestrel_LocaleLanguage value) { kestrel::setDeclared(d->language, value); }

// Picks the display format in steps. For a currency amount, the conversion currency's format comes
// first if asked for and not empty, then the default currency's, then the generic one of
// DefaultDataFormat. Other types go straight to the generic one.
QString clsDatabase::DataFormat(Kestrel_DataType p_dteType, bool p_blnConvertFormat) const
{
    if (p_dteType == krxdCurrency) {
        if (p_blnConvertFormat && d->currencyConversion) {
            const QString converted = d->currencyConversion->OnGetFormat();
            if (!converted.isEmpty()) return converted;
        }
        // Returned even when empty: "Currency" from DefaultDataFormat is reached only if no
        // default currency is set.
        if (d->currencyDefault) return d->currencyDefault->OnGetFormat();
    }
    return DefaultDataFormat(p_dteType);
}

// An empty result means the type has no format of its own, which FormatValue takes as plain
// conversion to text.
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

// Only the look of the value changes, not the amount: with p_blnConvertFormat, 100 is still
// written as 100, in the conversion currency's format. Amounts to be shown converted must pass
// through ConvertCurrency or ConvertValueByType first.
QString clsDatabase::FormatValue(const com::Variant &p_vntValue, Kestrel_DataType p_dteType,
                                 bool p_blnConvertFormat) const
{
    const QString format = DataFormat(p_dteType, p_blnConvertFormat);
    if (format.isEmpty()) return vb::Format(p_vntValue).toString();
    // Sunday and the week of January 1 are Format's usual defaults; they matter only to formats
    // that show week or weekday numbers.
    return vb::Format(p_vntValue, com::Variant(format), com::Variant(int16_t(vb::vbSunday)),
                      com::Variant(int16_t(vb::vbFirstJan1)))
        .toString();
}

// LoadSchema looks these names up in existing archives, so a changed name would leave archives
// already written with the old one unrecognised.
QString clsDatabase::GetSysTableName_Tables() { return QStringLiteral("vy_MainProperties"); }
QString clsDatabase::GetSysTableName_Parameters() { return QStringLiteral("vy_Parameters"); }
QString clsDatabase::GetSysTableName_References() { return QStringLiteral("vy_References"); }
QString clsDatabase::GetSysTableName_Inheritances() { return QStringLiteral("vy_Inheritances"); }
QString clsDatabase::GetSysTableName_LoggedUsers() { return QStringLiteral("vy_LoggedUsers"); }
QString clsDatabase::GetSysTableName_LockedRows() { return QStringLiteral("vy_LockedRows"); }
QString clsDatabase::GetSysTableName_LockedCustomRows() { return QStringLiteral("vy_LockedCustomRows"); }
QString clsDatabase::GetSysTableName_DataChanges() { return QStringLiteral("vy_DataChanges"); }
