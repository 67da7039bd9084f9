#pragma once

// What one rebuild of the main window's data view asks of the database: the
// section cases fill it from the selected section, the common tail of the
// view composes the data source from it. Every field starts empty or false
// at each rebuild; the view sets TableName and SelOrderBy before the cases.

#include <QString>

namespace quorvik {

struct SectionQuery {
    QString TableName;             ///< table whose data source is built
    QString SelWhere;              ///< WHERE text in the query-expression language; empty: all rows
    QString SelFields;             ///< field list; empty: the library's default fields
    QString SelOrderBy;            ///< ORDER BY text
    QString SelGroupBy;            ///< GROUP BY text
    QString DateColumn;            ///< column or data path of the period filter; empty: no period filter
    bool KeepDateColumn = false;   ///< the tail keeps DateColumn instead of taking the table's
    QString SelWhereFixed;         ///< selection the data source keeps through every search
    bool JoinChildTableSupport = false;
    bool OpenAlways = false;       ///< open even a data source left closed with no selection
    bool UnlimitedShortSearch = false;
    QString ViewCaption;           ///< caption of the view, also read by the view's reports
};

/// The section tree's selected node as the cases read it.
struct SectionNode {
    QString Key;   ///< the section key: the one identifier of a section
    QString Text;  ///< the caption shown in the tree
};

} // namespace quorvik
