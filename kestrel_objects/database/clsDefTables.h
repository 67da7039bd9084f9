#pragma once

// The table declaration list that the program's itfDefDatabase fills: one
// object per table class, in declaration order, and the database-wide
// defaults the definition pass copies to the table collection.

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class itfDefTable;

class clsDefTables final {
public:
    /// Appends the table class; the same class twice stays twice.
    void Add(const std::shared_ptr<itfDefTable> &p_objTableDef);
    int16_t Count() const { return int16_t(m_items.size()); }
    /// The table class at a position from 1; a position outside raises
    /// Subscript out of range.
    std::shared_ptr<itfDefTable> Item(const com::Variant &p_vntItem) const;

    QString DefaultTextFillerChar() const { return m_textFillerChar; }
    /// More than one character raises krxrInvalidArgument and keeps the old one.
    void setDefaultTextFillerChar(const QString &value);
    com::Variant DefaultTextFieldsValue() const { return m_textFieldsValue; }
    /// A missing, Null or Empty value stores Empty.
    void setDefaultTextFieldsValue(const com::Variant &value);
    com::Variant DefaultNumericFieldsValue() const { return m_numericFieldsValue; }
    void setDefaultNumericFieldsValue(const com::Variant &value);
    /// Physical names longer than 30 characters are compressed; always True.
    bool CompressLongNames() const { return m_compressLongNames; }
    /// The archive has no registry tables: no system table is registered.
    bool MissingStructTableInfo() const { return m_missingStructTableInfo; }
    void setMissingStructTableInfo(bool value) { m_missingStructTableInfo = value; }
    /// Each single reference gets an index of its own.
    bool ImproveReferencesIndexing() const { return m_improveReferencesIndexing; }
    void setImproveReferencesIndexing(bool value) { m_improveReferencesIndexing = value; }

private:
    std::vector<std::shared_ptr<itfDefTable>> m_items;
    QString m_textFillerChar;
    com::Variant m_textFieldsValue;
    com::Variant m_numericFieldsValue;
    bool m_compressLongNames = true;
    bool m_missingStructTableInfo = false;
    bool m_improveReferencesIndexing = false;
};
