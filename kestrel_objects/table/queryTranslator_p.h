#pragma once

// Library-private: the translation of the library's query expressions (SQL
// written the Jet way, with data paths for column names and the sub-query
// functions _QueryValue, _QueryValueCur and _GroupCount()) into the SQL of
// one DBMS. The translator reads the text once, left to right, and rewrites
// it in place; what belongs to the table (the field a word stands for, the
// sub-queries over the table) it asks of its host, which is the table.

#include "util/KestrelTypes.h"

#include "definitions/itfDefTable.h"

#include "com/Variant.h"

#include <QString>

namespace kestrel::query {

/// What the host made of one word of the expression.
struct WordField {
    /// The SQL text of the word; empty leaves the word as written.
    QString text;
    Kestrel_DataPathNodeType nodeType = dpntUnknown;
    /// The word is a column stored as Boolean, or as text.
    bool booleanColumn = false;
    bool textColumn = false;
};

/// The table side of a translation.
class TranslatorHost {
public:
    virtual ~TranslatorHost();
    /// The field a word stands for, with the joins it needs added to the
    /// caller's join texts.
    virtual WordField buildField(const QString &word, bool disableAsRename, bool disableNestedQuery,
                                 bool adjustForCompare, int subQueryLevel) = 0;
    /// A query over the table itself, nested in the one being translated.
    virtual QString composeSubQuery(const QString &fields, const QString &where, const QString &shapeTableList,
                                    int nestingLevel) = 0;
    /// One text expression of the DBMS made of "&"-joined columns.
    virtual QString customFieldExpression(const QString &definition) = 0;
    virtual QString objectName() const = 0;
    virtual QString oidColumnName() const = 0;
};

/// The arguments of one translation besides the host.
struct TranslateRequest {
    QString expression;
    /// The text is a condition.
    bool criteria = false;
    /// Data paths are joined into the query rather than read by sub-queries.
    bool disableNestedQuery = false;
    Kestrel_DatabaseType dbType = krxtMSJet;
    /// Qualifies the tables named in the FROM lists of the text.
    QString userSchema;
    Kestrel_QueryElements element = oqeUndefined;
    /// The query's GROUP BY: its fields are read by joins, never by sub-queries.
    QString groupBy;
    /// The WHERE, GROUP BY and HAVING the query's caller wrote, for the functions.
    com::Variant originalCriteria;
    /// The sub-query depth of the text.
    int nestingLevel = 0;
};

/// The expression in the SQL of `request.dbType`. Errors of the host reach
/// the caller unchanged; malformed text is left as written.
QString translateQueryExpression(TranslatorHost &host, const TranslateRequest &request);

} // namespace kestrel::query
