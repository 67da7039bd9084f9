#pragma once

// Small value objects the data-source parts use: a named counter, the
// nesting levels and counters of a data source's events, and a status
// holder.

#include "com/Variant.h"

#include <QString>

#include <cstdint>

/// A named counter with a tag; any client may make one.
class clsItemCount final {
public:
    int32_t Count() const { return m_count; }
    void setCount(int32_t value) { m_count = value; }
    QString Name() const { return m_name; }
    void setName(const QString &value) { m_name = value; }
    com::Variant Tag() const { return m_tag; }
    void setTag(const com::Variant &value) { m_tag = value; }
    /// The new count; past the 32-bit range the overflow error, the count unchanged.
    int32_t AddCount(int32_t p_lngValue = 1);
    int32_t SubCount(int32_t p_lngValue = 1);
    /// Sets count, name and tag; returns Empty.
    com::Variant StartCount(const QString &p_strItemName, int32_t p_lngCount = 1,
                            const com::Variant &p_vntTag = com::Variant::missing());

private:
    int32_t m_count = 0;
    QString m_name;
    com::Variant m_tag;
};

/// How deep each kind of a data source's events is nested, with counters.
/// `lngCount` is 16 bits wide although its name says long.
class clsEventLevelNotifyData final {
public:
    int16_t intBaseLevel = 0;
    int16_t lngCount = 0;
    int16_t intUpdateLevel = 0;
    int32_t lngUpdateCount = 0;
    int16_t intBeforeUpdateLevel = 0;
    int32_t lngBeforeUpdateCount = 0;
    int16_t intBeforeUpdateLevelError = 0;
    int16_t intUpdateLevelError = 0;
    bool blnDeleting = false;
    /// Every field back to zero but the processing level.
    void Reset();
    int16_t intProcessingLevel = 0;
};

/// A status holder.
class clsDataInfo final {
public:
    int16_t Status() const { return m_status; }
    void setStatus(int16_t value) { m_status = value; }

private:
    int16_t m_status = 0;
};
