#include "kestrel_forms/entry/clsGridSetting.h"

#include "kestrel_forms/common/NotAvailable.h"

namespace kforms {

namespace {
const QString kClass = QStringLiteral("clsGridSetting");
}

void clsGridSetting::Define(const QString &p_strINIFile, const QString &p_strTableName,
                            const QString &p_strContextName)
{
    m_iniFile = p_strINIFile;
    if (!p_strContextName.isEmpty()) m_contextName = p_strContextName;
    if (!p_strTableName.isEmpty()) raiseNotAvailable(kClass, QStringLiteral("TableName"));
}

QString clsGridSetting::CustomSequence() const { raiseNotAvailable(kClass, QStringLiteral("CustomSequence")); }
bool clsGridSetting::ExistField(const QString &) const { raiseNotAvailable(kClass, QStringLiteral("ExistField")); }
int32_t clsGridSetting::FieldGridWidth(const QString &) const
{
    raiseNotAvailable(kClass, QStringLiteral("FieldGridWidth"));
}

} // namespace kforms
