#pragma once

// One database bound to one connection, so that the program asks for a
// table's rows by object name alone. Made by clsKestrel::DefineDataLink.
//
//     auto link = clsKestrel::DefineDataLink(db, cn);
//     auto clienti = link->GetDataSource(QStringLiteral("Clienti"), {.where = QStringLiteral("Citta='Roma'")});

#include "database/DataSourceQuery.h"
#include "definitions/itfDefTable.h"
#include "util/KestrelTypes.h"

#include <QString>

#include <memory>

class clsConnection;
class clsDatabase;
class clsDataSource;
class clsTable;

class clsDataLink final {
public:
    /// Keeps both, replacing an earlier pair; neither opens nor closes the connection.
    void Define(const std::shared_ptr<clsDatabase> &p_objDatabase, const std::shared_ptr<clsConnection> &p_objConnection);
    std::shared_ptr<clsDatabase> Database() const { return m_database; }
    std::shared_ptr<clsConnection> Connection() const { return m_connection; }
    /// The table's data source on the link's connection, with the table's
    /// own arguments after the connection; the query options left out are
    /// oqoMissingParam, which the data source settles by the connection. A
    /// name that matches no table raises the table collection's error.
    std::shared_ptr<clsDataSource>
    GetDataSource(const QString &p_strObjectName, Kestrel_QueryOptions p_CompleteInfo = oqoMissingParam,
                  bool p_blnShapeHierarchy = false, const QString &p_strSQLWhere = {},
                  const QString &p_strSQLOrderBy = {}, const QString &p_strSQLGroupBy = {}, int32_t p_intMaxRows = 0,
                  const QString &p_strSQLFields = {}, Kestrel_OptionBoolean p_UseCache = vybDefault,
                  Kestrel_OptionBoolean p_blnExcludeAllSysFields = vybDefault, const QString &p_strShapeTableList = {},
                  bool p_blnExcludeMultipleReferenceCountFields = true,
                  bool p_blnIncludeCurrencyConversionFields = false, const QString &p_strSQLHaving = {},
                  const QString &p_strIncludeContainerTableFields = {}, bool p_blnReadOnly = false,
                  bool p_blnJoinChildTableSupport = false) const;
    /// The table's own columns with the selection given, read at once.
    std::shared_ptr<clsDataSource> GetDataSource(const QString &p_strObjectName, const DataSourceQuery &p_query) const;
    /// The database's structure check on the link's connection.
    void CheckUpdateDatabase(bool p_blnSetDefaultData = true, bool p_blnCompleteCheck = false,
                             bool p_blnDeleteInvalidRecords = false, bool p_blnIgnoreMultiUserLogged = false) const;
    /// The table of that object name.
    std::shared_ptr<clsTable> Table(const QString &p_strObjectName) const;

private:
    /// Before Define every member raises the missing-object error.
    void requireDefined() const;

    std::shared_ptr<clsDatabase> m_database;
    std::shared_ptr<clsConnection> m_connection;
};
