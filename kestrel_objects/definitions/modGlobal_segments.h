#pragma once

// Custom segmented columns: the definition text read segment by segment, the
// SQL expression it stands for in each DBMS, and the rewriting of neutral
// SQL function names into each DBMS's dialect.

#include "util/KestrelTypes.h"

#include <QString>

#include <cstdint>
#include <memory>

class clsDefColumn;
class clsTable;

namespace modGlobal {

/// One segment taken from the front of a definition.
struct CustomSegment {
    QString field;      ///< the field as written, or the literal as written
    int32_t start = 0;  ///< first character, 0 for the whole field
    int32_t length = 0; ///< number of characters
    QString rest;       ///< the text after the separator, leading blanks removed
    QString op;         ///< the separator found; empty after the last segment
    QString error;      ///< why the segment could not be taken
    std::shared_ptr<clsDefColumn> column; ///< nothing for literals
    QString path;       ///< the data path in front of the column
};

/// Trimmed, with every SUBSTR( and then every SUBSTRING( written MID( (any case).
QString NormalizeCustomDefinition(const QString &definition);
/// True when the text begins with "'" or is a number: a literal segment.
bool IsLiteralSegment(const QString &segment);
/// Takes the first segment of `text`; False with the Italian reason in
/// `segment.error` when its field is not a column of the table or a MID( or
/// FORMAT( lacks its arguments.
bool ParseCustomFieldSegmentEx(const clsTable &table, const QString &text, CustomSegment &segment);
/// The same without column and path; on failure `rest` holds the reason.
bool ParseCustomFieldSegment(const clsTable &table, const QString &text, QString &field, int32_t &start,
                             int32_t &length, QString &rest, QString &op);
/// The arithmetic of a definition (numbers with a point, + - * /, signs,
/// parentheses); False, with the Italian reason, for anything else.
bool EvalCustomArithmetic(const QString &expression, double &value, QString &error);
/// The length a whole field stands for: its database size, or by type.
int32_t GetCustomFieldSize(const clsDefColumn &column);

/// The SQL expression of a definition, its segments joined by the DBMS's
/// concatenation operator. A segment that cannot be parsed, a part of a
/// column that is not text, or a column whose own definition is being
/// expanded raises krxrInvalidArgument with the table's object name as source.
QString GetCustomFieldExpression(const QString &definition, const clsTable &table, Kestrel_DatabaseType dbType,
                                 bool forCompare, const QString &tablePrefix, bool completeName);
/// The SQL text of one field segment; empty for a part of a non-text column.
QString GetCustomSegmentExpression(const clsDefColumn &column, Kestrel_DatabaseType dbType, int32_t start,
                                   int32_t length, bool forCompare, const QString &pathPrefix, bool completeName,
                                   const QString &fieldText);
/// The DBMS's substring call; the expression itself when start and length are 0.
QString GetSubstringExpression(const QString &expression, Kestrel_DatabaseType dbType, int32_t start,
                               int32_t length);
/// The number as a text of `length` digits with leading zeros; the
/// expression itself when the length is 0.
QString GetZeroPaddedExpression(const QString &expression, Kestrel_DatabaseType dbType, int32_t length);

/// Rewrites the neutral function names and concatenation operators of a text
/// for the DBMS, outside quoted literals.
QString TranslateSQLFunctions(const QString &text, Kestrel_DatabaseType dbType);
/// Translates the token at the 1-based `position` and moves past it; False,
/// with nothing moved, when no known token stands there.
bool TranslateSQLFunctionAt(QString &text, int32_t &position, Kestrel_DatabaseType dbType);
/// True when the text has the (upper-case) token at the 1-based position, in any case.
bool MatchTokenAt(const QString &text, const QString &token, int32_t position, int32_t &tokenLength);

} // namespace modGlobal
