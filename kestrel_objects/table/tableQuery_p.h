#pragma once

// Library-private: what the query builders of a table hand each other. A
// field conversion carries the join texts of the query being composed, its
// dialect and its switches through every step of a data path; a query
// command carries the options of one SELECT.

#include "table/clsTable.h"
#include "util/KestrelTypes.h"

#include "definitions/itfDefTable.h"

#include "com/Variant.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class clsDefColumn;
class clsDefReference;
class clsTable;

namespace kestrel::query {

/// The arguments of one field conversion (a data path made a field of the
/// query), shared by its steps. The join texts and the lists belong to the
/// query being composed.
struct FieldRequest {
    QString *joinFrom = nullptr;
    QString *joinWhere = nullptr;
    QString rename;
    /// The explicit items of the selection; null when there are none.
    QStringList *fieldList = nullptr;
    bool disableAsRename = false;
    bool joinChildTableSupport = false;
    QString tablePrefix;
    bool disableNestedQuery = false;
    Kestrel_DatabaseType dbType = krxtMSJet;
    QString userSchema;
    com::Variant originalCriteria = com::Variant::missing();
    bool adjustForCompare = false;
    int subQueryLevel = 0;
    Kestrel_QueryElements element = oqeUndefined;
    /// 0: no multiple reference met; -1: one lies ahead on the path; 1 or
    /// more: multiple references crossed. Shared by the steps of one field.
    int16_t *nestedReferences = nullptr;
    /// The step continues a path through a reference, a container or a
    /// table: naming nothing there is an error.
    bool withinPath = false;
    /// The whole path being converted, for the error that names it.
    QString fullPath;
};

/// A field of the query and what its path reached.
struct FieldResult {
    QString text;
    Kestrel_DataPathNodeType nodeType = dpntUnknown;
    DataPathObject object;
};

/// The options of one composed SELECT (or SHAPE) command.
struct QueryCommand {
    QString selFields;
    /// Tables of the parent chain that give columns, this one counted; 0
    /// and 1 this table only, negative all.
    int32_t includeParents = 0;
    Kestrel_QueryOptions completeInfo = oqoComplete;
    Kestrel_OptionBoolean excludeAllSysFields = vybDefault;
    Kestrel_OptionBoolean excludeMultipleReferenceCountFields = vybDefault;
    bool includeCurrencyConversionFields = false;
    bool shapeHierarchy = false;
    /// Reference or referenced-table names that get SHAPE chapters, or
    /// "PREFIX:" and a prefix for every table alias.
    QString shapeTableList;
    QString where;
    QString orderBy;
    QString groupBy;
    int32_t maxRows = 0;
    QString having;
    bool joinChildTableSupport = false;
    bool ignoreWhereAnalysis = false;
    bool disableDefaultOrderBy = false;
    bool includeFirstUniqueIndexRelateFields = false;
    Kestrel_DatabaseType dbType = krxtMSJet;
    QString userSchema;
    bool excludeExternalPathFields = false;
    bool disableNestedQuery = false;
    bool excludeInvisibleFields = true;
    bool excludeSegmentedFields = false;
    int nestingLevel = 0;

    bool operator==(const QueryCommand &) const = default;
};

/// The three texts of a row limit.
struct RowLimit {
    QString prefix;
    QString condition;
    QString suffix;
};

} // namespace kestrel::query
