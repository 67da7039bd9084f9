/*
 * Makes each counter at its first use, unless one was taken over from another data source before,
 * and lets it go on request.
 */
#include "datasource/query/recordsetShares_p.h"

#include "database/clsItemCount.h"

namespace {

const std::shared_ptr<clsItemCount> &madeCounter(std::shared_ptr<clsItemCount> &counter, const QString &name)
{
    if (!counter) {
        counter = std::make_shared<clsItemCount>();
        // The parameter refers to the member itself, so later calls return this counter and ignore
        // their name.
        counter->StartCount(name, 0);
    }
    return counter;
}

} // namespace

const std::shared_ptr<clsItemCount> &datasource::RecordsetShares::byReference(const QString &name)
{
    return madeCounter(m_byReference, name);
}

const std::shared_ptr<clsItemCount> &datasource::RecordsetShares::clones(const QString &name)
{
    return madeCounter(m_clones, name);
}

int32_t datasource::RecordsetShares::byReferenceCount() const { return m_byReference ? m_byReference->Count() : 0; }
int32_t datasource::RecordsetShares::cloneCount() const { return m_clones ? m_clones->Count() : 0; }

void datasource::RecordsetShares::dropByReference()
{
    // Only this object's reference goes; the counter lives on while another holder keeps one.
    m_byReference.reset();
    m_holdsByReference = false;
}

void datasource::RecordsetShares::dropClones()
{
    m_clones.reset();
    m_clone = false;
}
