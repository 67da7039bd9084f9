#include "database/clsItemCount.h"

#include "com/ComError.h"

#include <limits>

namespace {

int32_t checked(int64_t value)
{
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        com::raiseError(com::vbErrOverflow);
    return int32_t(value);
}

} // namespace

int32_t clsItemCount::AddCount(int32_t p_lngValue)
{
    m_count = checked(int64_t(m_count) + p_lngValue);
    return m_count;
}

int32_t clsItemCount::SubCount(int32_t p_lngValue)
{
    m_count = checked(int64_t(m_count) - p_lngValue);
    return m_count;
}

com::Variant clsItemCount::StartCount(const QString &p_strItemName, int32_t p_lngCount, const com::Variant &p_vntTag)
{
    m_count = p_lngCount;
    m_name = p_strItemName;
    m_tag = p_vntTag.isMissing() ? com::Variant() : p_vntTag;
    return {};
}

void clsEventLevelNotifyData::Reset()
{
    const int16_t processing = intProcessingLevel;
    *this = clsEventLevelNotifyData();
    intProcessingLevel = processing;
}
