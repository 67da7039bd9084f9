#include "util/sqlDialect_p.h"

namespace kestrel {

namespace {

using namespace adodb;
using CreatedText = SqlDialect::CreatedText;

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
    .autoincKey = "INT IDENTITY(1,1) NOT NULL",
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
    .autoincKey = "AUTOINCREMENT",
};

// Jet 4 stores every text as Unicode, sized: a text over 255 characters is a memo.
constexpr SqlDialect kJet = [] {
    SqlDialect d = kJet351;
    d.kind = krxtMSJet;
    d.createdText = CreatedText::AsUnicodeText;
    d.createdBooleanType = adBoolean;
    return d;
}();

// The ODBC kind speaks the MySQL dialect (tested on MariaDB): DOUBLE for
// doubles and an exact DECIMAL for money.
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
                  "IMAGE"},
    .largeTextSizedLimit = 0,
    .largeTextSized = nullptr,
    .defaultText = " DEFAULT ''",
    .defaultNumber = " DEFAULT 0",
    .defaultDate = " DEFAULT 0",
    .defaultBlob = nullptr,
    .defaultGuid = nullptr,
    .defaultUserDefined = nullptr,
    .notNullOnNewNonTextOnly = false,
    .autoincKey = "INT AUTO_INCREMENT PRIMARY KEY",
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
    // A sequence and a BEFORE INSERT trigger fill the column.
    .autoincKey = "NUMBER(10) DEFAULT (0)",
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
    // Only this form makes the key the row id that SQLite numbers itself.
    .autoincKey = "INTEGER PRIMARY KEY AUTOINCREMENT",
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
    .autoincKey = nullptr,
};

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
    default: return kOther;
    }
}

} // namespace kestrel
