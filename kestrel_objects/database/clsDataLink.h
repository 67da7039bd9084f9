#pragma once

// One database bound to one connection, so that the program asks for a
// table's rows by object name alone. Made by clsKestrel::DefineDataLink.
//
//     auto link = clsKestrel::DefineDataLink(db, cn);
//     auto clienti = link->GetDataSource(QStringLiteral("Clienti"), {.where = QStringLiteral("Citta='Roma'")});

#include "datasource/clsDataSource.h"

#include <QString>

#include <memory>

class clsConnection;
class clsDatabase;
class clsTable;

class clsDataLink final {
public:
    /// Keeps both, replacing an earlier pair; neither opens nor closes the connection.
    void Define(const std::shared_ptr<clsDatabase> &p_objDatabase, const std::shared_ptr<clsConnection> &p_objConnection);
    std::shared_ptr<clsDatabase> Database() const { return m_database; }
    std::shared_ptr<clsConnection> Connection() const { return m_connection; }
    /// The table's data source on the link's connection; a name that matches
    /// no table raises the table collection's error.
    std::shared_ptr<clsDataSource> GetDataSource(const QString &p_strObjectName, const DataSourceQuery &p_query = {}) const;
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
