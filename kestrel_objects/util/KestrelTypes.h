#pragma once

// The enumerations of the library's public interface, with the values that
// applications and stored data rely on.

#include "ado/AdoEnums.h"
#include <cstdint>

/// Error codes of the library; a raised error carries 80040000 hex + code.
enum Kestrel_ErrorCode : int32_t {
    krxrNone = 0,
    krxrUnsupportedDBMS = 101,
    krxrMissingTable = 102,
    krxrMissingCrossReference = 103,
    krxrMissingInheritance = 104,
    krxrInvalidArgument = 105,
    krxrRefWithoutCrossReferenceTable = 106,
    krxrInvalidProperty = 107,
    krxrReferenceTypeRedefinition = 108,
    krxrMissingTableMainProperties = 109,
    krxrMissingColumnSpec = 110,
    krxrMissingReferenceProperty = 111,
    krxrRecordNotFound = 112,
    krxrInvalidOperation = 113,
    krxrSetDataError = 114,
    krxrTableCreationFailed = 115,
    krxrSetReferenceError = 116,
    krxrInvalidTableVersion = 117,
    krxrDeleteDataError = 118,
    krxrUpdateDataError = 119,
    krxrCopyDataError = 120,
    krxrInvalidCurrencyType = 121,
    krxrMissingParentData = 122,
    krxrInhibitedOperation = 123,
    krxrInternalCancelException = 124,
    krxrInsufficientData = 125,
    krxrDataChangedAfterRead = 126,
    krxrReadDataError = 127,
    krxrGetFieldValueError = 128,
    krxrUpdateDuplicateError = 129,
    krxrValidateNullValue = 150,
    krxrInvalidSelectionValue = 151,
    krxrWrongKestrelStruct = 200,
    krxrCustomError = 500,
    krxrLastError = 500,
};

/// Steps and notifications reported to progress and notification objects.
enum Kestrel_ActionEvents : int32_t {
    krxeDefineDatabase = 1001,
    krxeBuildTableSchema = 1002,
    krxeAddSchemaTable = 1003,
    krxeLoadDatabaseSchema = 1004,
    krxeCheckUpdateDatabase = 1005,
    krxeCheckUpdateTable = 1006,
    krxeLoadTableSchema = 1007,
    krxeDeleteTable = 1008,
    krxeSetReferenceRow = 1009,
    krxeAddTableRow = 1010,
    krxeDatabaseReady = 1011,
    krxeDeleteDatabase = 1012,
    krxeUpdateTable = 1013,
    krxeDeleteTableRow = 1014,
    krxeSetTableRow = 1015,
    krxeDeleteReferenceRow = 1016,
    krxeCopyTableRow = 1017,
    krxeExportTableRow = 1018,
    krxeImportData = 1019,
    krxeDeleteComplete = 1020,
    krxeUpdateComplete = 1021,
    krxeAddComplete = 1022,
    krxeCopyEmbeddedFile = 1023,
    krxeDeleteTableRowValidation = 1024,
    krxeCopyConflict = 1025,
    krxeSearchData = 1026,
};

/// The index of a language's part in a "|"-separated multilingual text.
enum Kestrel_LocaleLanguage : int32_t {
    ollDefault = 0,
    ollItalian = 0,
    ollEnglish = 1,
    ollSpanish = 2,
    ollFrench = 3,
    ollGerman = 4,
    ollLast = 1,
};

/// The library's column data types.
enum Kestrel_DataType : int32_t {
    krxdText = 0,
    krxdUnicodeText = 1,
    krxdTextFilePath = 2,
    krxdImageFilePath = 3,
    krxdTextFileEmbedded = 4,
    krxdImageFileEmbedded = 5,
    krxdTextURL = 6,
    krxdUCaseText = 7,
    krxdLargeText = 8,
    krxdPassword = 9,
    krxdBigInt = 10,
    krxdInteger = 11,
    krxdSmallInt = 12,
    krxdTinyInt = 13,
    krxdBoolean = 14,
    krxdSingle = 15,
    krxdDouble = 16,
    krxdDate = 17,
    krxdTime = 18,
    krxdDateTime = 19,
    krxdCurrency = 20,
    krxdBlob = 21,
    krxdGUID = 22,
    krxdUserDefined = 23,
};
constexpr int kKestrelDataTypeCount = 24;

/// The kinds of database the library reaches. SQLite is this system's
/// embedded default archive.
enum Kestrel_DatabaseType : int32_t {
    krxtUnknown = 0,
    krxtMSSQL = 1,
    krxtMSJet351 = 2,
    krxtMSJet = 3,
    krxtODBC = 4,
    krxtOracle = 5,
    krxtMSADS_LDAP = 6,
    krxtMSIndex = 7,
    krxtSQLite = 8,
    krxtCustom = 1000,
};

/// The data access layer's data type numbers that the library maps its
/// types to and from (the layer's own enumeration, under the name the
/// library's code uses).
namespace adodb = ado;

/// The aggregate a data source computes over its selection.
enum Kestrel_QueryCalcFunction : int32_t { krxcSum = 0, krxcAvg = 1, krxcMax = 2, krxcMin = 3 };

/// The file formats of a data source's export.
enum Kestrel_ExportDataFormat : int32_t {
    krxxXml = 0,       // the recordset persisted as XML
    krxxTxt = 1,       // tab-separated text, every field
    krxxHtm = 2,       // an HTML page with one table
    krxxMDBZento = 3,  // a database prepared by the library
    krxxMDB = 4,       // a plain table of a local database
    krxxADTG = 5,      // the recordset persisted in binary form
    krxxTxtExt = 6,    // name-value lines per row, with the referenced lists
    krxxHtmExt = 7,    // an HTML page with a table per row
};

/// The forms of a single row's export.
enum Kestrel_ExportRowFormat : int32_t { krxyTxtExt = 0, krxyHtmExt = 1 };

/// How a search compares a column with a value.
enum Kestrel_MatchCriteria : int32_t {
    omcMatchEqual = 0,
    omcMatchNotEqual = 1,
    omcMatchGreaterOrEqual = 2,
    omcMatchLessOrEqual = 3,
    omcMatchGreater = 4,
    omcMatchLess = 5,
    omcMatchFromTo = 6,
    omcStrMatchInitial = 256,
    omcStrMatchInternal = 257,
    omcStrNotMatchInitial = 258,
    omcStrNotMatchInternal = 259,
};

/// The kind of one step of a data path.
enum Kestrel_DataPathNodeType : int32_t {
    dpntColumn = 0,
    dpntReference = 1,
    dpntRedefined = 2,
    dpntContainer = 3,
    dpntChild = 4,
    dpntSwitchTable = 5,
    dpntUnknown = 6,
};

/// The clause of a query a text belongs to.
enum Kestrel_QueryElements : int32_t {
    oqeUndefined = 0,
    oqeSelFields = 1,
    oqeSelWhere = 2,
    oqeSelOrderBy = 3,
    oqeSelGroupBy = 4,
    oqeSelHaving = 5,
};

/// A Boolean option that may be left to a default.
enum Kestrel_OptionBoolean : int32_t {
    vybDefault = -2,
    vybTrue = -1,
    vybFalse = 0,
};

/// Which totals, or which empty elements, a bidimensional grid shows or hides.
enum Kestrel_XYSelection : int32_t {
    oxyNone = 0,
    oxyAll = 1,
    oxyOnlyRows = 2,
    oxyOnlyCols = 3,
};

/// The look and behaviour of a custom fixed cell that a host fills.
enum Kestrel_InteractionType : int32_t {
    oitDefault = 0,
    oitLabel = 1,
    oitButton = 2,
    oitCheck = 3,
    oitImage = 4,
    oitCombo = 5,
    oitLink = 6,
};

/// How a data source built on the container rows is bound to the data
/// source that asked for it.
enum Kestrel_OptionDataLink : int32_t {
    vylDefault = -2,
    vylLink = -1,
    vylUnlink = 0,
    vylLinkOnlyAvailableData = 1,
};
