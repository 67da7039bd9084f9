#include "util/modGlobal_types.h"

#include "util/lib/sqlDialect.h"
#include "util/modGlobal_errors.h"
#include "util/modOSWinUtil.h"

namespace modGlobal {

namespace {

using namespace adodb;

bool isValidType(Kestrel_DataType t) { return t >= krxdText && t <= krxdUserDefined; }

[[noreturn]] void raiseUndefinedType(Kestrel_DataType dataType, const char *routine)
{
    RaiseLibraryError(nullptr, krxrInvalidProperty,
                      QStringLiteral("Tipo di dato [%1] non definito in %2").arg(int32_t(dataType)).arg(QLatin1String(routine)));
    Q_UNREACHABLE();
}

const kestrel::SqlDialect &ddlDialect(Kestrel_DatabaseType dbType, const char *routine)
{
    const kestrel::SqlDialect &dialect = kestrel::sqlDialect(dbType);
    if (!dialect.hasDdl)
        modOSWinUtil::RaiseErrorMsg(routine,
                                    QStringLiteral("Tipo di database da implementare per la modalità DDL mediante SQL"));
    return dialect;
}

} // namespace

bool IsTextFieldType(Kestrel_DataType dataType, bool excludeComplex)
{
    switch (dataType) {
    case krxdText: case krxdUnicodeText: case krxdUCaseText: case krxdPassword:
        return true;
    case krxdTextFilePath: case krxdImageFilePath: case krxdTextFileEmbedded: case krxdImageFileEmbedded:
    case krxdTextURL: case krxdLargeText:
        return !excludeComplex;
    default:
        return false;
    }
}

bool IsFilePathFieldType(Kestrel_DataType dataType)
{
    return dataType >= krxdTextFilePath && dataType <= krxdTextURL;
}

bool IsNumericFieldType(Kestrel_DataType dataType, bool excludeComplex)
{
    if (dataType >= krxdBigInt && dataType <= krxdTinyInt) return true;
    if (dataType >= krxdBoolean && dataType <= krxdCurrency) return !excludeComplex;
    return false;
}

bool IsNumberType(Kestrel_DataType dataType)
{
    switch (dataType) {
    case krxdBigInt:
    case krxdInteger:
    case krxdSmallInt:
    case krxdTinyInt:
    case krxdSingle:
    case krxdDouble:
    case krxdCurrency: return true;
    default: return false;
    }
}

bool IsAlignRightType(Kestrel_DataType dataType)
{
    switch (dataType) {
    case krxdBigInt: case krxdInteger: case krxdSmallInt: case krxdTinyInt:
    case krxdSingle: case krxdDouble: case krxdCurrency:
        return true;
    default:
        return false;
    }
}

bool IsJet4Database(Kestrel_DatabaseType dbType) { return dbType == krxtMSJet; }

bool IsJetDatabase(Kestrel_DatabaseType dbType) { return dbType == krxtMSJet351 || dbType == krxtMSJet; }

bool IsLocalFileDatabase(Kestrel_DatabaseType dbType)
{
    return IsJetDatabase(dbType) || dbType == krxtSQLite;
}

int32_t GetADODataType(Kestrel_DataType dataType, int16_t size, Kestrel_DatabaseType dbType)
{
    const kestrel::SqlDialect &dialect = kestrel::sqlDialect(dbType);
    switch (dataType) {
    case krxdText: case krxdUnicodeText: case krxdUCaseText: case krxdPassword:
        return size <= 255 ? adVarWChar : adLongVarWChar;
    case krxdTextFilePath: case krxdImageFilePath: case krxdTextFileEmbedded: case krxdImageFileEmbedded:
    case krxdTextURL:
        return adVarWChar;
    case krxdLargeText:
        if (dialect.largeTextVarLimit < 0 || size <= 0 || size > dialect.largeTextVarLimit) return adLongVarWChar;
        return adVarWChar;
    case krxdBigInt: return dialect.bigIntAsInteger ? adInteger : adBigInt;
    case krxdInteger: return adInteger;
    case krxdSmallInt: return adSmallInt;
    case krxdTinyInt: return adTinyInt;
    case krxdBoolean: return adBoolean;
    case krxdSingle: return adSingle;
    case krxdDouble: return adDouble;
    case krxdDate: return adDBDate;
    case krxdTime: return adDBTime;
    case krxdDateTime: return adDate;
    case krxdCurrency: return adCurrency;
    case krxdBlob: return adLongVarWChar;
    case krxdGUID: return adGUID;
    case krxdUserDefined: return adUserDefined;
    }
    raiseUndefinedType(dataType, "GetADODataType()");
}

int32_t GetADODataTypeForDB(Kestrel_DatabaseType dbType, Kestrel_DataType dataType, int16_t size)
{
    const kestrel::SqlDialect &dialect = kestrel::sqlDialect(dbType);
    const bool shortText = IsTextFieldType(dataType, false) && dataType != krxdLargeText;
    if (shortText) {
        switch (dialect.createdText) {
        case kestrel::SqlDialect::CreatedText::AsUnicodeText: return GetADODataType(krxdUnicodeText, size, dbType);
        case kestrel::SqlDialect::CreatedText::AlwaysVariable: return adVarWChar;
        case kestrel::SqlDialect::CreatedText::General: break;
        }
    }
    switch (dataType) {
    case krxdDate: case krxdTime: case krxdDateTime:
        if (dialect.createdDateType != 0) return dialect.createdDateType;
        break;
    case krxdBoolean: return dialect.createdBooleanType;
    case krxdSmallInt: return dialect.createdSmallIntType;
    case krxdLargeText:
        if (dialect.createdLargeTextType != 0) return dialect.createdLargeTextType;
        break;
    default:
        break;
    }
    return GetADODataType(dataType, size, dbType);
}

Kestrel_DataType GetDataTypeFromADOType(int32_t adoType)
{
    switch (adoType) {
    case adSmallInt: case adUnsignedSmallInt: return krxdSmallInt;
    case adInteger: case adError: case adUnsignedInt: return krxdInteger;
    case adSingle: case adDecimal: return krxdSingle;
    case adDouble: case adNumeric: case adVarNumeric: return krxdDouble;
    case adCurrency: return krxdCurrency;
    case adDate: case adDBTimeStamp: return krxdDateTime;
    case adBSTR: case adChar: case adVarChar: return krxdText;
    case adBoolean: return krxdBoolean;
    case adTinyInt: case adUnsignedTinyInt: return krxdTinyInt;
    case adBigInt: case adUnsignedBigInt: return krxdBigInt;
    case adGUID: return krxdGUID;
    case adWChar: case adVarWChar: return krxdUnicodeText;
    case adUserDefined: return krxdUserDefined;
    case adDBDate: return krxdDate;
    case adDBTime: return krxdTime;
    case adLongVarWChar: return krxdLargeText;
    default: return krxdBlob;
    }
}

QString GetADODataTypeNameForSQL(Kestrel_DataType dataType, int16_t size, Kestrel_DatabaseType dbType,
                                 int32_t nullability, bool addToExisting)
{
    const kestrel::SqlDialect &dialect = ddlDialect(dbType, "GetADODataTypeNameForSQL()");
    if (!isValidType(dataType)) raiseUndefinedType(dataType, "GetADODataTypeNameForSQL()");

    const QString sizeText = QString::number(size == 0 ? 255 : size);
    QString type;
    if (dataType == krxdLargeText && size >= 1 && size <= dialect.largeTextSizedLimit)
        type = QLatin1String(dialect.largeTextSized);
    else
        type = QLatin1String(dialect.typeTexts[dataType]);
    type.replace(QLatin1String("%n"), sizeText);

    if (nullability == kNullabilityNone) return type;

    if (dialect.notNullOnNewNonTextOnly) {
        if (nullability == kNotNull && !addToExisting && type != QLatin1String("LONG")
            && !type.contains(QLatin1String("VARCHAR")))
            type += QStringLiteral(" NOT NULL");
        return type;
    }

    if (nullability != kNotNull) return type + QStringLiteral(" NULL");
    type += QStringLiteral(" NOT NULL");
    if (addToExisting) {
        const char *fill = nullptr;
        if (IsTextFieldType(dataType, false)) fill = dialect.defaultText;
        else if (dataType == krxdDate || dataType == krxdTime || dataType == krxdDateTime) fill = dialect.defaultDate;
        else if (IsNumericFieldType(dataType, false)) fill = dialect.defaultNumber;
        else if (dataType == krxdBlob) fill = dialect.defaultBlob;
        else if (dataType == krxdGUID) fill = dialect.defaultGuid;
        else if (dataType == krxdUserDefined) fill = dialect.defaultUserDefined;
        if (fill) type += QLatin1String(fill);
    }
    return type;
}

QString GetAutoincFieldTypeForSQL(Kestrel_DatabaseType dbType)
{
    return QLatin1String(ddlDialect(dbType, "GetAutoincFieldTypeForSQL()").autoincKey);
}

Kestrel_DatabaseType GetConnectionDBType(const QString &connectionString, const QString &providerName,
                                         Kestrel_DatabaseType providerType)
{
    // SQLite's provider name contains "SQL", and its file paths may contain
    // any of the words below: it is recognised by its provider first.
    if (providerName.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0
        || connectionString.contains(QLatin1String("PROVIDER=SQLITE"), Qt::CaseInsensitive))
        return krxtSQLite;
    const QString text = (connectionString + QLatin1Char(';') + providerName).toUpper();
    if (text.contains(QLatin1String("JET"))) return text.contains(QLatin1String("3.51")) ? krxtMSJet351 : krxtMSJet;
    if (text.contains(QLatin1String("MSDASQL")) || text.contains(QLatin1String("ODBC"))) return krxtODBC;
    if (text.contains(QLatin1String("SQL"))) return krxtMSSQL;
    if (text.contains(QLatin1String("ORA"))) return krxtOracle;
    return providerType;
}

Kestrel_DataType GetOIDDataType() { return krxdInteger; }

Kestrel_DataType GetSignatureDataType() { return krxdDouble; }

} // namespace modGlobal
