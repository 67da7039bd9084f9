#pragma once

// A row list's layout kept in one INI section (field order and widths,
// window placement, sort order). So far it only keeps where its section is;
// reading and writing the layout comes with the row browser, and until then
// those members raise the library's "not available yet" error.

#include <QString>

#include <cstdint>

namespace kforms {

class clsGridSetting final {
public:
    /// Sets the file, then the context and the table when given. Defining a
    /// table loads its section, which is not available yet.
    void Define(const QString &p_strINIFile, const QString &p_strTableName = {},
                const QString &p_strContextName = {});
    QString INIFile() const { return m_iniFile; }
    QString ContextName() const { return m_contextName; }
    QString TableName() const { return m_tableName; }

    // Not available yet.
    QString CustomSequence() const;
    bool ExistField(const QString &p_strFieldName) const;
    int32_t FieldGridWidth(const QString &p_strFieldName) const;

private:
    QString m_iniFile;
    QString m_contextName;
    QString m_tableName;
};

} // namespace kforms
