#include "database/clsItemCount.h"

#include "com/ComError.h"

namespace {

int32_t checkedSum(int32_t count, int64_t change)
{
    const int64_t result = int64_t(count) + change;
    if (result < INT32_MIN || result > INT32_MAX) com::raiseError(com::vbErrOverflow);
    return int32_t(result);
}

} // namespace

int32_t clsItemCount::AddCount(int32_t value)
{
    m_count = checkedSum(m_count, value);
    return m_count;
}

int32_t clsItemCount::SubCount(int32_t value)
{
    m_count = checkedSum(m_count, -int64_t(value));
    return m_count;
}

com::Variant clsItemCount::StartCount(const QString &itemName, int32_t count, const com::Variant &tag)
{
    m_name = itemName;
    m_count = count;
    m_tag = tag;
    return {};
}
