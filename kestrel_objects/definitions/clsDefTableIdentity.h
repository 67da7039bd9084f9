#pragma once

// What a table class says about its table before its structure: the names,
// the structure version and the access levels for adding and editing rows.

#include "definitions/itfDefTable.h"

#include <QString>

class clsDefTableIdentity {
public:
    /// The physical table name; empty when the class gives none.
    QString TableName() const { return m_tableName; }
    void setTableName(const QString &value) { m_tableName = value; }
    /// The object name; empty when the class gives none.
    QString ObjectName() const { return m_objectName; }
    void setObjectName(const QString &value) { m_objectName = value; }
    QString Description() const { return m_description; }
    void setDescription(const QString &value) { m_description = value; }
    double Version() const { return m_version; }
    void setVersion(double value) { m_version = value; }
    Kestrel_UserAccessLevel UALevelForAdd() const { return m_levelForAdd; }
    void setUALevelForAdd(Kestrel_UserAccessLevel value) { m_levelForAdd = value; }
    Kestrel_UserAccessLevel UALevelForEdit() const { return m_levelForEdit; }
    void setUALevelForEdit(Kestrel_UserAccessLevel value) { m_levelForEdit = value; }
    /// The database schema that holds the table; empty for the connection's own.
    QString UserSchema() const { return m_userSchema; }
    void setUserSchema(const QString &value) { m_userSchema = value; }

private:
    QString m_tableName;
    QString m_objectName;
    QString m_description;
    double m_version = 0;
    Kestrel_UserAccessLevel m_levelForAdd = krulUserMissingParam;
    Kestrel_UserAccessLevel m_levelForEdit = krulUserMissingParam;
    QString m_userSchema;
};
