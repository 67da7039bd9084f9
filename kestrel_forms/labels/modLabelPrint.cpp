#include "kestrel_forms/labels/modLabelPrint.h"

#include "kestrel_forms/common/NotAvailable.h"

namespace modLabelPrint {

namespace {
bool g_labelProfilesEnabled = false;

[[noreturn]] void raiseNotAvailable(const char *member)
{
    kforms::raiseNotAvailable(QStringLiteral("modLabelPrint"), QString::fromLatin1(member));
}
} // namespace

bool LabelProfilesEnabled() { return g_labelProfilesEnabled; }
void setLabelProfilesEnabled(bool enabled) { g_labelProfilesEnabled = enabled; }

bool LoadLabelProfile(std::shared_ptr<clsDataSource> &, bool, const QString &, LabelProfile &)
{
    if (!g_labelProfilesEnabled) return false;
    raiseNotAvailable("LoadLabelProfile");
}

com::Variant GetLabelProfileNames(const std::shared_ptr<clsDataSource> &)
{
    if (!g_labelProfilesEnabled) return {};
    raiseNotAvailable("GetLabelProfileNames");
}

int16_t PrintLabels(QWidget *, std::shared_ptr<clsDataSource> &, com::Variant *, bool, const QString &, int16_t, bool,
                    QObject *, int32_t, const QString &, bool, const QString &, QString &,
                    std::shared_ptr<itfProgress>, const QString &)
{
    raiseNotAvailable("PrintLabels");
}

bool PreviewLabel(QWidget *, std::shared_ptr<clsDataSource> &, const LabelProfile &, int32_t &, QString &)
{
    raiseNotAvailable("PreviewLabel");
}

} // namespace modLabelPrint

namespace kforms {

void frmLabelPrintSetting::EditSetting(QWidget *, std::shared_ptr<clsDatabase>, std::shared_ptr<clsConnection>,
                                       QString &, QString &)
{
    raiseNotAvailable(QStringLiteral("frmLabelPrintSetting"), QStringLiteral("EditSetting"));
}

void TabStampaEtichette::DefineIdentity(clsDefTableIdentity &)
{
    raiseNotAvailable(QStringLiteral("TabStampaEtichette"), QStringLiteral("DefineIdentity"));
}

void TabStampaEtichette::DefineStructure(clsDefColumns &, clsDefIndexes &, clsDefReferences &)
{
    raiseNotAvailable(QStringLiteral("TabStampaEtichette"), QStringLiteral("DefineStructure"));
}

} // namespace kforms
