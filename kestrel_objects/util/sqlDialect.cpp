#include "util/lib/sqlDialect.h"

namespace kestrel {

namespace {

using namespace adodb;
using CreatedText = SqlDialect::CreatedText;
using Creation = SqlDialect::Creation;

// SQL Server's LIKE takes "[" and "%" literally only inside brackets.
constexpr TextEscape kBracketWildcards[] = {{"[", "[[]"}, {"%", "[%]"}};
// MySQL reads a backslash in any string literal as an escape.
constexpr TextEscape kBackslashAlways[] = {{"\\", "\\\\"}};
// A LIKE escaping with backslashes needs a literal backslash doubled in the
// pattern: once more on top of MySQL's string escape, once in SQLite, whose
// strings take a backslash literally and whose LIKE reads it through the
// ESCAPE clause only.
constexpr TextEscape kBackslashLikeEscapes[] = {{"\\", "\\\\"}, {"_", "\\_"}, {"%", "\\%"}};

// Function forms: a token kept, or replaced by another text.
constexpr FunctionForm kKeep{};
constexpr FunctionForm to(const char *text) { return {FunctionForm::Kind::Replace, text}; }
// Jet's First and Last of a group have no aggregate of their own elsewhere:
// the smallest and the largest value stand for them (the first and last
// document of a group, numbered in order).
constexpr FunctionForm kFirstAsMin = to("MIN(");
constexpr FunctionForm kLastAsMax = to("MAX(");
constexpr FunctionForm kLeftAsSubstr{FunctionForm::Kind::LeftAsSubstr, nullptr};
constexpr FunctionForm toChar(const char *format) { return {FunctionForm::Kind::DatePartToChar, format}; }
constexpr FunctionForm strftime(const char *format) { return {FunctionForm::Kind::DatePartStrftime, format}; }

constexpr const char *kDataSource = "Data Source=";
constexpr const char *kMySqlFoundRowsHint = "\r\nATTENZIONE: con ODBC che accede a MySQL nella stringa di connessione "
                                            "potrebbe essere necessario aggiungere ;OPTION=3";

// The ODBC escape forms of dates, which SQL Server and ODBC drivers read.
constexpr const char *kOdbcDate = "{d '{Y}-{M}-{D}'}";
constexpr const char *kOdbcTime = "{t '{h}:{n}:{s}'}";
constexpr const char *kOdbcDateTime = "{ts '{Y}-{M}-{D} {h}:{n}:{s}'}";
// Jet's Format, which the general rules also read, pads with its zero mask.
constexpr const char *kFormatZeros = "FORMAT({expr},'{zeros}')";
// Puts the time of day on today's date, the form the time literals compare with.
constexpr const char *kTimeOnToday =
    "CAST(CONVERT(nvarchar(10),GETDATE(),12) + ' ' + CONVERT(nvarchar(8),{expr},8) AS datetime)";

// SQL Server: Unicode long text up to 4000 characters stays variable; dates
// come back as timestamps; a SMALLINT column is read as INT.
constexpr SqlDialect kMSSQL = {
    .kind = krxtMSSQL,
    .largeTextVarLimit = 4000,
    .bigIntAsInteger = false,
    .createdText = CreatedText::General,
    .createdDateType = adDBTimeStamp,
    .createdBooleanType = adBoolean,
    .createdSmallIntType = adInteger,
    .createdLargeTextType = 0,
    .hasDdl = true,
    .typeTexts = {"VARCHAR(%n)", "VARCHAR(%n)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)",
                  "VARCHAR(255)", "VARCHAR(%n)", "NTEXT", "VARCHAR(%n)", "BIGINT", "INT", "SMALLINT", "TINYINT",
                  "BIT", "REAL", "FLOAT", "DATETIME", "DATETIME", "DATETIME", "MONEY", "TEXT", "CHAR(35)", "IMAGE"},
    .largeTextSizedLimit = 0,
    .largeTextSized = nullptr,
    .defaultText = " DEFAULT ''",
    .defaultNumber = " DEFAULT 0",
    .defaultDate = " DEFAULT 0",
    .defaultBlob = nullptr,
    .defaultGuid = nullptr,
    .defaultUserDefined = nullptr,
    .notNullOnNewNonTextOnly = false,
    .addColumn = "ALTER TABLE {table} ADD {column}",
    .autoincKey = "INT IDENTITY(1,1) NOT NULL",
    .oneLongColumnPerTable = false,
    .booleansRequired = false,
    .repairsAutoincSeeds = false,
    .foreignKeysByRebuild = false,
    .foreignKeyNamesRelatedColumns = false,
    .dropForeignKey = " DROP CONSTRAINT ",
    .deleteSubqueryNeedsDerivedTable = false,
    .textEscapes = {},
    .wildcardEscapes = kBracketWildcards,
    .likeEscapeClause = "",
    .emptyTextIsNull = false,
    .dateLiteral = kOdbcDate,
    .timeLiteral = kOdbcTime,
    .dateTimeLiteral = kOdbcDateTime,
    .trueLiteral = "1",
    .falseLiteral = "0",
    .timeFieldForQuery = kTimeOnToday,
    .booleanFieldForQuery = nullptr,
    .aliasKeyword = " AS ",
    .concatOperator = " + ",
    .nameOpen = "[",
    .nameClose = "]",
    .substringFunction = "SUBSTRING(",
    .zeroPadded = "RIGHT('{zeros}'+CONVERT(varchar({n}),CONVERT(bigint,{expr})),{n})",
    // SQL Server: SUBSTRING and LEN for the text functions, "+" joins texts.
    .functions = {.mid = to("SUBSTRING("), .left = kKeep, .substr = to("SUBSTRING("), .substring = kKeep,
                  .length = to("LEN("), .len = kKeep, .format = kKeep, .toChar = to("FORMAT("),
                  .toDate = to("CDate("), .upper = to("UCase("), .ucase = kKeep, .year = kKeep, .month = kKeep,
                  .day = kKeep, .ampersand = to("+"), .doublePipe = to("+"), .first = kFirstAsMin,
                  .last = kLastAsMax, .now = to("GETDATE()")},
    // A string without a source names a database of the local server.
    .sourcePrefix = "Data Source=(local); Initial Catalog=",
    .transactions = true,
    .schemaBatchBefore = nullptr,
    .schemaBatchAfter = nullptr,
    .schemaBatchKeyCheck = nullptr,
    .snapshotTransactions = false,
    .locksReleasedInCommit = false,
    // SQL Server hands the identity back with the insert.
    .identityKnownAfterInsert = true,
    .identityQuery = "SELECT @@IDENTITY",
    .deleteStar = false,
    .idleReleasesReadLocks = false,
    .indexSchemaByName = true,
    .tableSchemaByName = false,
    .writesRowsBySql = false,
    .filteredRecordDeletesBySql = false,
    .rowUpdateRetryHint = nullptr,
    .creation = Creation::SqlServerDatabase,
    .sqlLogins = false,
    .missingDatabaseError = 0,
    .autoincKeyByCatalog = false,
    .autoincKeyBySequence = false,
    .plainTextLimit = 0,
    .tableSchemas = true,
    .indexNamesPerSchema = false,
    .textsEqualWithoutCaseAlone = false,
    .rowLimit = SqlDialect::RowLimit::Top,
    .iifAsCase = true,
    .decode = SqlDialect::Decode::Case,
    .booleanNeedsCompare = true,
    .nestedJoins = false,
    // Reading does not wait for the locks of writers.
    .tableHint = " WITH (NOLOCK)",
    .selectAllShortcut = true,
    .bareCriteriaForLocalFilter = false,
    .autoincKeyWritableByCopy = false,
    .rowCountByStar = false,
    .textLength = "LEN({0})",
    .numericTextTest = "ISNUMERIC({0})<>0",
    // ROUND of money and decimals rounds half away from zero.
    .amountRounded = "ROUND({0}, {1})",
    .rowLockSuffix = nullptr,
    .resyncByQuery = false,
    .namedLock = nullptr,
    .namedUnlock = nullptr,
    .namedLockKey = nullptr,
};

// Jet has no 64-bit integer and stores every date and time as one date type;
// its defaults are written in parentheses.
constexpr SqlDialect kJet351 = {
    .kind = krxtMSJet351,
    .largeTextVarLimit = 255,
    .bigIntAsInteger = true,
    .createdText = CreatedText::General,
    .createdDateType = adDate,
    // A Jet 3.51 database reports a created Boolean column as a 16-bit integer.
    .createdBooleanType = adSmallInt,
    .createdSmallIntType = adSmallInt,
    .createdLargeTextType = 0,
    .hasDdl = true,
    .typeTexts = {"VARCHAR(%n)", "VARCHAR(%n)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)",
                  "VARCHAR(255)", "VARCHAR(%n)", "TEXT", "VARCHAR(%n)", "LONG", "INTEGER", "SMALLINT", "TINYINT",
                  "BIT", "REAL", "FLOAT", "DATETIME", "DATETIME", "DATETIME", "MONEY", "TEXT", "CHAR(35)", "IMAGE"},
    .largeTextSizedLimit = 0,
    .largeTextSized = nullptr,
    .defaultText = " DEFAULT ('')",
    .defaultNumber = " DEFAULT (0)",
    .defaultDate = " DEFAULT (0)",
    .defaultBlob = nullptr,
    .defaultGuid = nullptr,
    .defaultUserDefined = nullptr,
    .notNullOnNewNonTextOnly = false,
    .addColumn = "ALTER TABLE {table} ADD COLUMN {column}",
    .autoincKey = "AUTOINCREMENT",
    .oneLongColumnPerTable = false,
    // Jet's Boolean (BIT) holds no Null.
    .booleansRequired = true,
    .repairsAutoincSeeds = false,
    .foreignKeysByRebuild = false,
    .foreignKeyNamesRelatedColumns = false,
    .dropForeignKey = " DROP CONSTRAINT ",
    .deleteSubqueryNeedsDerivedTable = false,
    .textEscapes = {},
    .wildcardEscapes = {},
    .likeEscapeClause = "",
    .emptyTextIsNull = false,
    .dateLiteral = "#{Y}/{M}/{D}#",
    .timeLiteral = "#{h}:{n}:{s}#",
    .dateTimeLiteral = "#{Y}/{M}/{D} {h}:{n}:{s}#",
    .trueLiteral = "True",
    .falseLiteral = "False",
    .timeFieldForQuery = "CDate(Format({expr},'Hh.Nn.Ss'))",
    .booleanFieldForQuery = nullptr,
    .aliasKeyword = " AS ",
    .concatOperator = " & ",
    .nameOpen = "[",
    .nameClose = "]",
    .substringFunction = "MID(",
    .zeroPadded = kFormatZeros,
    // Jet takes its own VBA functions (MID, LEN, FORMAT, CDate, UCase) and "&".
    .functions = {.mid = kKeep, .left = kKeep, .substr = to("MID("), .substring = to("MID("),
                  .length = to("LEN("), .len = kKeep, .format = kKeep, .toChar = to("FORMAT("),
                  .toDate = to("CDate("), .upper = to("UCase("), .ucase = kKeep, .year = kKeep, .month = kKeep,
                  .day = kKeep, .ampersand = kKeep, .doublePipe = to("&")},
    .sourcePrefix = kDataSource,
    // Jet 3.51's provider has no transactions.
    .transactions = false,
    .schemaBatchBefore = nullptr,
    .schemaBatchAfter = nullptr,
    .schemaBatchKeyCheck = nullptr,
    .snapshotTransactions = false,
    .locksReleasedInCommit = false,
    // A local file is written through the cursor that reads the new key at once.
    .identityKnownAfterInsert = true,
    .identityQuery = "SELECT @@IDENTITY",
    .deleteStar = true,
    .idleReleasesReadLocks = true,
    .indexSchemaByName = true,
    .tableSchemaByName = false,
    .writesRowsBySql = false,
    .filteredRecordDeletesBySql = false,
    .rowUpdateRetryHint = nullptr,
    .creation = Creation::Catalog,
    .sqlLogins = false,
    .missingDatabaseError = 0,
    .autoincKeyByCatalog = false,
    .autoincKeyBySequence = false,
    .plainTextLimit = 0,
    // A Jet file has no schemas.
    .tableSchemas = false,
    .indexNamesPerSchema = false,
    .textsEqualWithoutCaseAlone = false,
    .rowLimit = SqlDialect::RowLimit::Top,
    .iifAsCase = false,
    .decode = SqlDialect::Decode::NestedIif,
    .booleanNeedsCompare = false,
    // Jet wants every join but the innermost in parentheses.
    .nestedJoins = true,
    .tableHint = "",
    .selectAllShortcut = true,
    .bareCriteriaForLocalFilter = false,
    .autoincKeyWritableByCopy = false,
    .rowCountByStar = false,
    .textLength = "Len({0})",
    .numericTextTest = "IsNumeric({0})<>0",
    // Jet's Round rounds an exact half to even: the amount is made whole
    // in currency (exact) and half a unit added to its size.
    .amountRounded = "Sgn({0})*Int(CCur(Abs({0})*10^{1})+0.5)/10^{1}",
    .rowLockSuffix = nullptr,
    .resyncByQuery = false,
    .namedLock = nullptr,
    .namedUnlock = nullptr,
    .namedLockKey = nullptr,
};

// Jet 4 stores every text as Unicode, sized: a text over 255 characters is a memo.
constexpr SqlDialect kJet = [] {
    SqlDialect d = kJet351;
    d.kind = krxtMSJet;
    d.createdText = CreatedText::AsUnicodeText;
    d.createdBooleanType = adBoolean;
    // A Jet 4 counter can be left with a seed below the rows' highest key
    // (rows copied in with their keys): the next insert would collide.
    d.repairsAutoincSeeds = true;
    d.transactions = true;
    // A Jet 4 file is read through a client cursor, whose filter takes the
    // criteria written without table names, and whose rows take any key.
    d.bareCriteriaForLocalFilter = true;
    d.autoincKeyWritableByCopy = true;
    return d;
}();

// The ODBC kind speaks the MySQL dialect (tested on MariaDB): DOUBLE for
// doubles, an exact DECIMAL for money, and LONGBLOB for user-defined data,
// MySQL having no IMAGE type.
constexpr SqlDialect kODBC = {
    .kind = krxtODBC,
    .largeTextVarLimit = 255,
    .bigIntAsInteger = false,
    .createdText = CreatedText::General,
    .createdDateType = 0,
    .createdBooleanType = adSmallInt,
    .createdSmallIntType = adSmallInt,
    .createdLargeTextType = 0,
    .hasDdl = true,
    .typeTexts = {"VARCHAR(%n)", "VARCHAR(%n)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)",
                  "VARCHAR(255)", "VARCHAR(%n)", "TEXT", "VARCHAR(%n)", "BIGINT", "INT", "SMALLINT", "TINYINT",
                  "BIT", "REAL", "DOUBLE", "DATETIME", "DATETIME", "DATETIME", "DECIMAL(16,5)", "TEXT", "CHAR(35)",
                  "LONGBLOB"},
    .largeTextSizedLimit = 0,
    .largeTextSized = nullptr,
    .defaultText = " DEFAULT ''",
    .defaultNumber = " DEFAULT 0",
    .defaultDate = " DEFAULT 0",
    .defaultBlob = nullptr,
    .defaultGuid = nullptr,
    .defaultUserDefined = nullptr,
    .notNullOnNewNonTextOnly = false,
    .addColumn = "ALTER TABLE {table} ADD {column}",
    .autoincKey = "INT AUTO_INCREMENT PRIMARY KEY",
    .oneLongColumnPerTable = false,
    .booleansRequired = false,
    .repairsAutoincSeeds = false,
    // MySQL names the related columns always, drops a key as a FOREIGN KEY and
    // cannot delete from a table a subquery of the DELETE reads.
    .foreignKeysByRebuild = false,
    .foreignKeyNamesRelatedColumns = true,
    .dropForeignKey = " DROP FOREIGN KEY ",
    .deleteSubqueryNeedsDerivedTable = true,
    .textEscapes = kBackslashAlways,
    .wildcardEscapes = kBackslashLikeEscapes,
    // MySQL's LIKE escapes with a backslash by default.
    .likeEscapeClause = "",
    .emptyTextIsNull = false,
    .dateLiteral = kOdbcDate,
    .timeLiteral = kOdbcTime,
    .dateTimeLiteral = kOdbcDateTime,
    .trueLiteral = "1",
    .falseLiteral = "0",
    // MariaDB has no CONVERT styles; a TIME compares with the time literal as it is.
    .timeFieldForQuery = "TIME({expr})",
    .booleanFieldForQuery = nullptr,
    .aliasKeyword = " AS ",
    .concatOperator = " || ",
    .nameOpen = "",
    .nameClose = "",
    .substringFunction = "SUBSTRING(",
    .zeroPadded = "LPAD({expr},{n},'0')",
    // MySQL: the standard names, LEFT as SUBSTR from the first character,
    // "||" joins texts.
    .functions = {.mid = to("SUBSTR("), .left = kLeftAsSubstr, .substr = kKeep, .substring = to("SUBSTR("),
                  .length = kKeep, .len = to("LENGTH("), .format = to("TO_CHAR("), .toChar = kKeep,
                  .toDate = kKeep, .upper = kKeep, .ucase = to("UPPER("), .year = kKeep, .month = kKeep,
                  .day = kKeep, .ampersand = to("||"), .doublePipe = kKeep, .first = kFirstAsMin,
                  .last = kLastAsMax, .now = to("NOW()")},
    .sourcePrefix = kDataSource,
    .transactions = true,
    .schemaBatchBefore = nullptr,
    .schemaBatchAfter = nullptr,
    .schemaBatchKeyCheck = nullptr,
    // The sessions run READ COMMITTED (the engine sets it as it connects).
    .snapshotTransactions = false,
    .locksReleasedInCommit = false,
    .identityKnownAfterInsert = false,
    .identityQuery = "SELECT LAST_INSERT_ID()",
    .deleteStar = false,
    .idleReleasesReadLocks = false,
    // A session setting, so it holds for the statements that follow until
    // it is set back to what the engine set at connection.
    .uncommittedReads = "SET SESSION TRANSACTION ISOLATION LEVEL READ UNCOMMITTED",
    .committedReads = "SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED",
    // ODBC's statistics call, behind the index rowset, takes no index name.
    .indexSchemaByName = false,
    .tableSchemaByName = false,
    .writesRowsBySql = true,
    .filteredRecordDeletesBySql = false,
    // The MySQL driver counts changed rows, not matched ones, unless told otherwise; an
    // update that writes the values already there then looks refused.
    .rowUpdateRetryHint = kMySqlFoundRowsHint,
    // The server makes the database; its users get rights and passwords through SQL.
    .creation = Creation::ServerDatabase,
    .sqlLogins = true,
    // ER_BAD_DB_ERROR, "Unknown database".
    .missingDatabaseError = 1049,
    .autoincKeyByCatalog = false,
    .autoincKeyBySequence = false,
    .plainTextLimit = 0,
    // A schema is a database of the same server.
    .tableSchemas = true,
    .indexNamesPerSchema = false,
    .textsEqualWithoutCaseAlone = false,
    // MySQL knows neither TOP nor FIRST: the limit closes the statement.
    .rowLimit = SqlDialect::RowLimit::Limit,
    .iifAsCase = true,
    .decode = SqlDialect::Decode::Case,
    .booleanNeedsCompare = true,
    .nestedJoins = false,
    .tableHint = "",
    .selectAllShortcut = true,
    .bareCriteriaForLocalFilter = false,
    .autoincKeyWritableByCopy = false,
    // ODBC drivers count the rows of a query faster than a column's values.
    .rowCountByStar = true,
    .textLength = "CHAR_LENGTH({0})",
    .numericTextTest = "{0} REGEXP ('^-*[0-9,.]+$')",
    // Money is an exact DECIMAL, which ROUND rounds half away from zero.
    .amountRounded = "ROUND({0}, {1})",
    .rowLockSuffix = nullptr,
    .resyncByQuery = true,
    // Workstations taking numbers of one column wait in turn on the named
    // lock (one for the whole server: the database's name goes in it, hashed
    // to the 64 characters a name may have, the same for every length; case
    // dropped: a table spelled two ways is one lock, and two tables told apart
    // by case alone only wait in turn), held until the taker's
    // transaction ends; reading committed rows, the next one then sees the
    // number written. The highest is read without row locks: they would
    // hold every row it was read over (a sale's stamp, the edit of an older
    // document) until the taker's transaction ends, and a taker would wait
    // for any other's open edit of such a row.
    // A schema is a database here: the one given, else the connection's, so
    // a workstation naming its own database shares the lock of one that
    // names none.
    .namedLock = "SELECT GET_LOCK({key},{seconds})",
    .namedUnlock = "SELECT RELEASE_LOCK({key})",
    .namedLockKey = "SHA1(LOWER(CONCAT(COALESCE(NULLIF({schema},''),DATABASE()),'.',{name})))",
};

// Oracle keeps long text in LONG (VARCHAR2 up to 4000), numbers as NUMBER,
// and stores an empty text as NULL: text columns never get NOT NULL, and no
// column gets a DEFAULT.
constexpr SqlDialect kOracle = {
    .kind = krxtOracle,
    .largeTextVarLimit = -1,
    .bigIntAsInteger = false,
    .createdText = CreatedText::General,
    .createdDateType = 0,
    .createdBooleanType = adSmallInt,
    .createdSmallIntType = adSmallInt,
    .createdLargeTextType = 0,
    .hasDdl = true,
    .typeTexts = {"VARCHAR(%n)", "VARCHAR2(%n)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)", "VARCHAR(255)",
                  "VARCHAR(255)", "VARCHAR(%n)", "LONG", "VARCHAR(%n)", "NUMBER(12)", "NUMBER(10)", "NUMBER(5)",
                  "NUMBER(3)", "NUMBER(1)", "FLOAT", "FLOAT", "DATE", "DATE", "DATE", "FLOAT", "LONG", "CHAR(35)",
                  "LONG"},
    .largeTextSizedLimit = 4000,
    .largeTextSized = "VARCHAR2(%n)",
    .defaultText = nullptr,
    .defaultNumber = nullptr,
    .defaultDate = nullptr,
    .defaultBlob = nullptr,
    .defaultGuid = nullptr,
    .defaultUserDefined = nullptr,
    .notNullOnNewNonTextOnly = true,
    .addColumn = "ALTER TABLE {table} ADD ({column})",
    // A sequence and a BEFORE INSERT trigger fill the column.
    .autoincKey = "NUMBER(10) DEFAULT (0)",
    // LONG is allowed once per table.
    .oneLongColumnPerTable = true,
    .booleansRequired = false,
    .repairsAutoincSeeds = false,
    .foreignKeysByRebuild = false,
    .foreignKeyNamesRelatedColumns = false,
    .dropForeignKey = " DROP CONSTRAINT ",
    .deleteSubqueryNeedsDerivedTable = false,
    .textEscapes = {},
    .wildcardEscapes = {},
    .likeEscapeClause = "",
    .emptyTextIsNull = true,
    // The dots are what the format masks expect.
    .dateLiteral = "TO_DATE('{Y}-{M}-{D}','YYYY-MM-DD')",
    .timeLiteral = "TO_DATE('{h}.{n}.{s}','HH24.MI.SS')",
    .dateTimeLiteral = "TO_DATE('{Y}-{M}-{D} {h}.{n}.{s}','YYYY-MM-DD HH24.MI.SS')",
    .trueLiteral = "1",
    .falseLiteral = "0",
    .timeFieldForQuery = "TO_DATE(TO_CHAR({expr},'HH24.MI.SS'),'HH24.MI.SS')",
    .booleanFieldForQuery = nullptr,
    .aliasKeyword = " ",
    .concatOperator = " || ",
    .nameOpen = "",
    .nameClose = "",
    .substringFunction = "SUBSTR(",
    .zeroPadded = "TO_CHAR({expr},'FM{zeros}')",
    // Oracle has no LEFT, YEAR, MONTH or DAY: SUBSTR and TO_CHAR's masks stand in.
    .functions = {.mid = to("SUBSTR("), .left = kLeftAsSubstr, .substr = kKeep, .substring = to("SUBSTR("),
                  .length = kKeep, .len = to("LENGTH("), .format = to("TO_CHAR("), .toChar = kKeep,
                  .toDate = kKeep, .upper = kKeep, .ucase = to("UPPER("), .year = toChar("yyyy"),
                  .month = toChar("MM"), .day = toChar("DD"), .ampersand = to("||"), .doublePipe = kKeep,
                  .first = kFirstAsMin, .last = kLastAsMax, .now = to("SYSDATE")},
    .sourcePrefix = kDataSource,
    .transactions = true,
    .schemaBatchBefore = nullptr,
    .schemaBatchAfter = nullptr,
    .schemaBatchKeyCheck = nullptr,
    .snapshotTransactions = false,
    .locksReleasedInCommit = false,
    .identityKnownAfterInsert = false,
    .identityQuery = nullptr,
    .deleteStar = false,
    .idleReleasesReadLocks = false,
    .indexSchemaByName = true,
    .tableSchemaByName = false,
    .writesRowsBySql = true,
    .filteredRecordDeletesBySql = true,
    .rowUpdateRetryHint = nullptr,
    .creation = Creation::Catalog,
    .sqlLogins = false,
    .missingDatabaseError = 0,
    .autoincKeyByCatalog = false,
    // Oracle numbers keys through a sequence and a trigger.
    .autoincKeyBySequence = true,
    // Longer texts, and any large value, are written as command parameters.
    .plainTextLimit = 4000,
    .tableSchemas = true,
    .indexNamesPerSchema = true,
    .textsEqualWithoutCaseAlone = false,
    .rowLimit = SqlDialect::RowLimit::Rownum,
    .iifAsCase = true,
    .decode = SqlDialect::Decode::AsWritten,
    .booleanNeedsCompare = true,
    .nestedJoins = false,
    .tableHint = "",
    // A column list is needed where the engine adds pseudo-columns.
    .selectAllShortcut = false,
    .bareCriteriaForLocalFilter = false,
    .autoincKeyWritableByCopy = false,
    .rowCountByStar = false,
    .textLength = "LENGTH({0})",
    .numericTextTest = "REGEXP_LIKE({0}, '^-*[0-9,.]+$')",
    .amountRounded = "ROUND({0}, {1})",
    .rowLockSuffix = " FOR UPDATE",
    .resyncByQuery = false,
    .namedLock = nullptr,
    .namedUnlock = nullptr,
    .namedLockKey = nullptr,
};

// SQLite, the embedded archive, takes the local-file branch of Jet. Its
// declared types carry the library's type and size, so the data layer reads
// values back typed (dates from ISO text, Currency from REAL) and the catalog
// reports the sizes the structure check compares; text compares without
// regard to case like the other engines. ALTER TABLE ADD COLUMN refuses a NOT
// NULL column without a non-null default, so every type has one there (dates
// at day 0 in the ISO text the layer stores).
constexpr SqlDialect kSQLite = {
    .kind = krxtSQLite,
    .largeTextVarLimit = 255,
    .bigIntAsInteger = false,
    .createdText = CreatedText::AlwaysVariable,
    .createdDateType = adDate,
    .createdBooleanType = adBoolean,
    .createdSmallIntType = adSmallInt,
    .createdLargeTextType = adLongVarWChar,
    .hasDdl = true,
    .typeTexts = {"VARCHAR(%n) COLLATE NOCASE", "VARCHAR(%n) COLLATE NOCASE", "VARCHAR(255) COLLATE NOCASE",
                  "VARCHAR(255) COLLATE NOCASE", "VARCHAR(255) COLLATE NOCASE", "VARCHAR(255) COLLATE NOCASE",
                  "VARCHAR(255) COLLATE NOCASE", "VARCHAR(%n) COLLATE NOCASE", "TEXT COLLATE NOCASE",
                  "VARCHAR(%n) COLLATE NOCASE", "BIGINT", "INTEGER", "SMALLINT", "TINYINT", "BIT", "REAL", "DOUBLE",
                  "DATETIME", "DATETIME", "DATETIME", "CURRENCY", "TEXT", "CHAR(35)", "BLOB"},
    .largeTextSizedLimit = 0,
    .largeTextSized = nullptr,
    .defaultText = " DEFAULT ''",
    .defaultNumber = " DEFAULT 0",
    .defaultDate = " DEFAULT '1899-12-30 00:00:00'",
    .defaultBlob = " DEFAULT ''",
    .defaultGuid = " DEFAULT ''",
    .defaultUserDefined = " DEFAULT X''",
    .notNullOnNewNonTextOnly = false,
    .addColumn = "ALTER TABLE {table} ADD COLUMN {column}",
    // Only this form makes the key the row id that SQLite numbers itself.
    .autoincKey = "INTEGER PRIMARY KEY AUTOINCREMENT",
    .oneLongColumnPerTable = false,
    .booleansRequired = false,
    .repairsAutoincSeeds = false,
    // SQLite has no ALTER TABLE ADD CONSTRAINT: keys come with the table, so the
    // catalog rebuilds it (rows kept) to add or drop one.
    .foreignKeysByRebuild = true,
    .foreignKeyNamesRelatedColumns = false,
    .dropForeignKey = "",
    .deleteSubqueryNeedsDerivedTable = false,
    .textEscapes = {},
    .wildcardEscapes = kBackslashLikeEscapes,
    .likeEscapeClause = " ESCAPE '\\'",
    .emptyTextIsNull = false,
    // Dates are stored as full ISO text, so literals take the same form to
    // compare equal and to sort: a date at midnight, a time on day 0.
    .dateLiteral = "'{Y}-{M}-{D} 00:00:00'",
    .timeLiteral = "'1899-12-30 {h}:{n}:{s}'",
    .dateTimeLiteral = "'{Y}-{M}-{D} {h}:{n}:{s}'",
    // 1, as on every DBMS but Jet, and as the data layer binds True.
    .trueLiteral = "1",
    .falseLiteral = "0",
    .timeFieldForQuery = "strftime('1899-12-30 %H:%M:%S',{expr})",
    // Archives written before True was bound as 1 hold -1 too: a Boolean
    // compares by whether it is 0.
    .booleanFieldForQuery = "({expr}<>0)",
    .aliasKeyword = " AS ",
    .concatOperator = " || ",
    // Brackets, unlike double quotes, never turn an unknown name into a text.
    .nameOpen = "[",
    .nameClose = "]",
    // SQLite knows SUBSTRING only from 3.34 on; substr everywhere.
    .substringFunction = "SUBSTR(",
    // SQLite's printf pads a whole number with zeros.
    .zeroPadded = "printf('%0{n}d',{expr})",
    // SQLite has no MID, LEFT, LEN or UCASE and only recent versions know
    // SUBSTRING: it takes substr and length; its date parts come from
    // strftime as numbers.
    .functions = {.mid = to("SUBSTR("), .left = kLeftAsSubstr, .substr = kKeep, .substring = to("SUBSTR("),
                  .length = kKeep, .len = to("LENGTH("), .format = kKeep, .toChar = to("FORMAT("),
                  .toDate = kKeep, .upper = kKeep, .ucase = to("UPPER("), .year = strftime("%Y"),
                  .month = strftime("%m"), .day = strftime("%d"), .ampersand = to("||"), .doublePipe = kKeep,
                  .first = kFirstAsMin, .last = kLastAsMax,
                  .now = to("datetime('now','localtime')")},
    .sourcePrefix = kDataSource,
    .transactions = true,
    .schemaBatchBefore = "PRAGMA foreign_keys = OFF",
    .schemaBatchAfter = "PRAGMA foreign_keys = ON",
    .schemaBatchKeyCheck = "SELECT COUNT(*) FROM pragma_foreign_key_check",
    // WAL: a transaction reads from the snapshot its first read took.
    .snapshotTransactions = true,
    // One writer holds the file from its transaction's beginning: the row
    // locks the transaction took go with its commit, not in a write after it
    // that the next writer, holding the file, would make wait on itself.
    .locksReleasedInCommit = true,
    // A local file is written through the cursor that reads the new key at once.
    .identityKnownAfterInsert = true,
    .identityQuery = "SELECT last_insert_rowid()",
    .deleteStar = false,
    .idleReleasesReadLocks = false,
    .indexSchemaByName = true,
    .tableSchemaByName = true,
    .writesRowsBySql = false,
    .filteredRecordDeletesBySql = false,
    .rowUpdateRetryHint = nullptr,
    .creation = Creation::Catalog,
    .sqlLogins = false,
    .missingDatabaseError = 0,
    // ALTER TABLE cannot add a key column; the catalog rebuilds the table.
    .autoincKeyByCatalog = true,
    .autoincKeyBySequence = false,
    .plainTextLimit = 0,
    // The archive is one file: a name before the table's would be an attached file, which the
    // library never attaches.
    .tableSchemas = false,
    .indexNamesPerSchema = true,
    .textsEqualWithoutCaseAlone = true,
    .rowLimit = SqlDialect::RowLimit::Limit,
    // SQLite has iif() of its own.
    .iifAsCase = false,
    .decode = SqlDialect::Decode::Case,
    // True is stored as -1, which "= TRUE" (1) would miss.
    .booleanNeedsCompare = true,
    .nestedJoins = false,
    .tableHint = "",
    .selectAllShortcut = true,
    .bareCriteriaForLocalFilter = false,
    .autoincKeyWritableByCopy = false,
    .rowCountByStar = false,
    .textLength = "length({0})",
    .numericTextTest = "({0} GLOB '*[0-9]*' AND NOT {0} GLOB '*[^0-9.,-]*')",
    // Money is a REAL held to four decimals. ROUND to decimals rounds the
    // binary value, and since 3.43 exactly: 1.005 (binary 1.00499...) reads
    // 1.00 where its cell reads 1.01 (and older versions take some halves
    // down too: a percentage of 3.125 made of two prices reads 3.12). The
    // amount is made whole in units of its last exact decimal first (the
    // ten-thousandths of money), and the whole number of units of the last
    // decimal kept is taken by ROUND to no decimals, which adds a half and
    // cuts, away from zero, on every version.
    .amountRounded = "ROUND(ROUND(({0}) * {4}) / {2}) / {3}",
    // SQLite has no XOR. Each operand becomes 1, 0 or NULL (any number but
    // zero is true) and "<>" of two such truths is their exclusive or, NULL
    // when either is NULL. The parentheses keep the operand whole, whatever
    // binds it ("=" and "<>" are one level in SQLite: "1 = 1 <> 2 = 3" would
    // read as "((1 = 1) <> 2) = 3").
    .xorOperand = "(({0}) <> 0)",
    .xorOperator = " <> ",
    .rowLockSuffix = nullptr,
    .resyncByQuery = false,
    // The transaction takes the file's write lock before the highest number
    // is read: no other workstation reads or writes a number until it ends.
    .namedLock = nullptr,
    .namedUnlock = nullptr,
    .namedLockKey = nullptr,
};

// Directory services, the indexing service, custom connections and unknown
// kinds have no SQL dialect; where a routine still answers, it answers with
// the general rules.
constexpr SqlDialect kOther = {
    .kind = krxtUnknown,
    .largeTextVarLimit = 255,
    .bigIntAsInteger = false,
    .createdText = CreatedText::General,
    .createdDateType = 0,
    .createdBooleanType = adSmallInt,
    .createdSmallIntType = adSmallInt,
    .createdLargeTextType = 0,
    .hasDdl = false,
    .typeTexts = {},
    .largeTextSizedLimit = 0,
    .largeTextSized = nullptr,
    .defaultText = nullptr,
    .defaultNumber = nullptr,
    .defaultDate = nullptr,
    .defaultBlob = nullptr,
    .defaultGuid = nullptr,
    .defaultUserDefined = nullptr,
    .notNullOnNewNonTextOnly = false,
    .addColumn = "ALTER TABLE {table} ADD {column}",
    .autoincKey = nullptr,
    .oneLongColumnPerTable = false,
    .booleansRequired = false,
    .repairsAutoincSeeds = false,
    .foreignKeysByRebuild = false,
    .foreignKeyNamesRelatedColumns = false,
    .dropForeignKey = " DROP CONSTRAINT ",
    .deleteSubqueryNeedsDerivedTable = false,
    .textEscapes = {},
    .wildcardEscapes = {},
    .likeEscapeClause = "",
    .emptyTextIsNull = false,
    .dateLiteral = kOdbcDate,
    .timeLiteral = kOdbcTime,
    .dateTimeLiteral = kOdbcDateTime,
    .trueLiteral = "1",
    .falseLiteral = "0",
    .timeFieldForQuery = kTimeOnToday,
    .booleanFieldForQuery = nullptr,
    .aliasKeyword = " AS ",
    .concatOperator = " || ",
    .nameOpen = "",
    .nameClose = "",
    .substringFunction = "SUBSTRING(",
    .zeroPadded = kFormatZeros,
    // A kind without a dialect of its own keeps the functions as written.
    .functions = {},
    .sourcePrefix = kDataSource,
    .transactions = true,
    .schemaBatchBefore = nullptr,
    .schemaBatchAfter = nullptr,
    .schemaBatchKeyCheck = nullptr,
    .snapshotTransactions = false,
    .locksReleasedInCommit = false,
    .identityKnownAfterInsert = false,
    .identityQuery = nullptr,
    .deleteStar = false,
    .idleReleasesReadLocks = false,
    .indexSchemaByName = true,
    .tableSchemaByName = false,
    .writesRowsBySql = false,
    .filteredRecordDeletesBySql = false,
    .rowUpdateRetryHint = nullptr,
    .creation = Creation::Catalog,
    .sqlLogins = false,
    .missingDatabaseError = 0,
    .autoincKeyByCatalog = false,
    .autoincKeyBySequence = false,
    .plainTextLimit = 0,
    .tableSchemas = false,
    .indexNamesPerSchema = false,
    .textsEqualWithoutCaseAlone = false,
    .rowLimit = SqlDialect::RowLimit::First,
    .iifAsCase = false,
    .decode = SqlDialect::Decode::AsWritten,
    .booleanNeedsCompare = true,
    .nestedJoins = false,
    .tableHint = "",
    .selectAllShortcut = true,
    .bareCriteriaForLocalFilter = false,
    .autoincKeyWritableByCopy = false,
    .rowCountByStar = false,
    .textLength = "Len({0})",
    .numericTextTest = "IsNumeric({0})<>0",
    .amountRounded = "ROUND({0}, {1})",
    .rowLockSuffix = nullptr,
    .resyncByQuery = false,
    .namedLock = nullptr,
    .namedUnlock = nullptr,
    .namedLockKey = nullptr,
};

// A custom connection's provider reads the SQL Server way of limiting rows.
constexpr SqlDialect kCustom = [] {
    SqlDialect d = kOther;
    d.kind = krxtCustom;
    d.rowLimit = SqlDialect::RowLimit::Top;
    return d;
}();

} // namespace

const SqlDialect &sqlDialect(Kestrel_DatabaseType kind)
{
    switch (kind) {
    case krxtMSSQL: return kMSSQL;
    case krxtMSJet351: return kJet351;
    case krxtMSJet: return kJet;
    case krxtODBC: return kODBC;
    case krxtOracle: return kOracle;
    case krxtSQLite: return kSQLite;
    case krxtCustom: return kCustom;
    default: return kOther;
    }
}

QString applyEscapes(QString text, std::span<const TextEscape> escapes)
{
    for (const TextEscape &e : escapes) text.replace(QLatin1String(e.from), QLatin1String(e.to));
    return text;
}

} // namespace kestrel
