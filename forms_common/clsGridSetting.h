#pragma once

// A row list's layout kept in one INI section: the grid's fields in order
// with their widths, a custom column sequence, a default sort order and the
// placement of the window. The same section format serves the row browser,
// the data forms, the program's document grids and the control libraries'
// grids.
//
//     kforms::clsGridSetting gs;
//     gs.Define(iniFile, QStringLiteral("Articoli"));     // loads [Articoli]
//     gs.setFieldGridWidth(QStringLiteral("Codice"), 1200);
//     gs.setPosX(600);
//     if (gs.SettingsChanged()) gs.SaveSetting();
//
// Section: the table name, or "Table_Context". Keys, in the order a save
// writes them: n_FieldName and n_GridWidth for n = 1, 2 ... (the list ends at
// the first empty name), PosX, PosY, DimX, DimY (twips, -1 when not stored),
// OrderBy, CustomSequence (field names separated by ",").
//
// Errors: loading never fails. A save that cannot write raises error 1 of
// the forms library naming the key and the file; what was written before
// stays. AddField of a field already listed (in any case) raises 457; a
// position outside the list raises 9; the field members before the first
// load or reset raise 91.

#include "util/KeyedCollection.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace kforms {

/// One column of a layout: its field and its width in the grid's units (0:
/// none stored, the grid then chooses one by data type).
class clsFieldInfo final {
public:
    QString strFieldName;
    int32_t lngGridWidth = 0;
};

class clsGridSetting final {
public:
    /// Sets the file, then the context when given and not empty, then the
    /// table when given and not empty (which loads the section).
    void Define(const QString &p_strINIFile, const QString &p_strTableName = {},
                const QString &p_strContextName = {});

    QString INIFile() const { return m_iniFile; }
    /// Loads when a table is set.
    void setINIFile(const QString &value);
    QString TableName() const { return m_tableName; }
    /// Always loads.
    void setTableName(const QString &value);
    QString ContextName() const { return m_contextName; }
    /// Loads when a table is set.
    void setContextName(const QString &value);
    /// The section of the layout: the table name, "_" and the context when there is one.
    QString GetSectionName() const;

    /// Reads the section: a fresh field list, then the placement, sort order
    /// and sequence (a value that is no number leaves its property as it
    /// was). Never fails.
    void LoadSetting();
    /// Forgets the layout in memory: no fields, -1 placements, empty texts.
    void ResetSetting();
    /// Replaces the section with the layout in memory.
    void SaveSetting();

    /// The field's width; -1 when the field is not listed.
    int32_t FieldGridWidth(const QString &p_strFieldName) const;
    /// Sets the width of a listed field, else lists the field with it.
    void setFieldGridWidth(const QString &p_strFieldName, int32_t width);
    /// The name of the field at a position from 1.
    QString FieldNameFromIndex(int16_t p_intFieldIndex) const;
    int32_t FieldCount() const;
    void AddField(const QString &p_strFieldName, int32_t p_lngWidth = 0);
    bool ExistField(const QString &p_strFieldName) const;

    int32_t PosX() const { return m_posX; }
    void setPosX(int32_t value);
    int32_t PosY() const { return m_posY; }
    void setPosY(int32_t value);
    int32_t DimX() const { return m_dimX; }
    void setDimX(int32_t value);
    int32_t DimY() const { return m_dimY; }
    void setDimY(int32_t value);
    QString OrderBy() const { return m_orderBy; }
    void setOrderBy(const QString &value);
    QString CustomSequence() const { return m_customSequence; }
    void setCustomSequence(const QString &value);
    bool SettingsChanged() const { return m_changed; }

    /// Lists this layout's fields in the destination after its own, then
    /// sets its sequence, size, order and position; stops at the first field
    /// the destination lists already (457).
    void CopyTo(clsGridSetting &p_objDest) const;

private:
    using Fields = kestrel::KeyedCollection<clsFieldInfo>;
    Fields &fields() const;

    QString m_iniFile;
    QString m_tableName;
    QString m_contextName;
    std::unique_ptr<Fields> m_fields;  // none before the first load or reset
    int32_t m_posX = 0;
    int32_t m_posY = 0;
    int32_t m_dimX = 0;
    int32_t m_dimY = 0;
    QString m_orderBy;
    QString m_customSequence;
    bool m_changed = false;
};

} // namespace kforms
