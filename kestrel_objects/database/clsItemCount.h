#pragma once

// A named counter. The data sources that share one recordset share one of
// these to know how many of them still use it.

#include "com/Variant.h"

#include <QString>

#include <cstdint>

class clsItemCount final {
public:
    int32_t Count() const { return m_count; }
    void setCount(int32_t value) { m_count = value; }
    QString Name() const { return m_name; }
    void setName(const QString &value) { m_name = value; }
    com::Variant Tag() const { return m_tag; }
    void setTag(const com::Variant &value) { m_tag = value; }
    /// Adds the value and returns the new count; a result outside 32 bits
    /// raises the overflow error (6) and leaves the count as it was.
    int32_t AddCount(int32_t value = 1);
    int32_t SubCount(int32_t value = 1);
    /// Sets the name, the count and the tag; returns Empty.
    com::Variant StartCount(const QString &itemName, int32_t count = 1, const com::Variant &tag = {});

private:
    int32_t m_count = 0;
    QString m_name;
    com::Variant m_tag;
};
