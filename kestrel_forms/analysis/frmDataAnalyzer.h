#pragma once

// The query analyzer: composes a query on the database's tables (data path,
// fields, conditions, order, grouping) and shows its rows. Not available
// yet: ShowAnalyzer says so (error 113 of the forms library).

#include <QString>

#include <cstdint>
#include <memory>

class QWidget;
class clsConnection;
class clsDatabase;

namespace kforms {

class frmDataAnalyzer final {
public:
    /// Opens the analyzer on the parts of a query; the composed query text.
    QString ShowAnalyzer(QWidget *p_objParentForm, std::shared_ptr<clsDatabase> &p_objDatabase,
                         std::shared_ptr<clsConnection> &p_objConnection, QString &p_strDataPath,
                         QString &p_strSelFields, QString &p_strSelWhere, QString &p_strSelOrderBy,
                         QString &p_strSelGroupBy, QString &p_strSelHaving, int32_t &p_strSelMax);
};

} // namespace kforms
