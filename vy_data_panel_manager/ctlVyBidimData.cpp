#include "ctlVyBidimData.h"

#include "os/modOSWinUtil.h"

namespace vy {

namespace {

[[noreturn]] void raiseNotAvailable(const QString &member)
{
    ::modOSWinUtil::RaiseNotAvailable(QStringLiteral("VyDataPanelManager"), QStringLiteral("ctlVyBidimData"), member);
}

} // namespace

ctlVyBidimData::ctlVyBidimData(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("ctlVyBidimData")); }

ctlVyBidimData::~ctlVyBidimData() = default;

com::Variant ctlVyBidimData::CurrentVaue() const { raiseNotAvailable(QStringLiteral("CurrentVaue")); }
int32_t ctlVyBidimData::CurrentX() const { raiseNotAvailable(QStringLiteral("CurrentX")); }
int32_t ctlVyBidimData::CurrentY() const { raiseNotAvailable(QStringLiteral("CurrentY")); }
QString ctlVyBidimData::GetGridValue(int32_t, int32_t) const { raiseNotAvailable(QStringLiteral("GetGridValue")); }

bool ctlVyBidimData::TestItemExistenceInternal(bool) { raiseNotAvailable(QStringLiteral("TestItemExistenceInternal")); }

std::shared_ptr<clsDataSource> ctlVyBidimData::GetItemData() { raiseNotAvailable(QStringLiteral("GetItemData")); }

void ctlVyBidimData::RefreshCustomFixedCell(int16_t, int16_t, const QString &)
{
    raiseNotAvailable(QStringLiteral("RefreshCustomFixedCell"));
}

void ctlVyBidimData::RefreshCell(int16_t, int16_t) { raiseNotAvailable(QStringLiteral("RefreshCell")); }

void ctlVyBidimData::SetCustomFixedCellHeader(const QString &, int16_t, int32_t, int32_t, bool, bool, bool, bool)
{
    raiseNotAvailable(QStringLiteral("SetCustomFixedCellHeader"));
}

com::Variant ctlVyBidimData::GetCustomFixedCell(int16_t, int16_t, bool &, Kestrel_InteractionType &, int32_t &,
                                                int32_t &, bool &, bool &, bool &)
{
    raiseNotAvailable(QStringLiteral("GetCustomFixedCell"));
}

void ctlVyBidimData::Refresh() { raiseNotAvailable(QStringLiteral("Refresh")); }
int32_t ctlVyBidimData::ForeColorSel() const { raiseNotAvailable(QStringLiteral("ForeColorSel")); }
void ctlVyBidimData::setForeColorSel(int32_t) { raiseNotAvailable(QStringLiteral("ForeColorSel")); }
int32_t ctlVyBidimData::BackColorSel() const { raiseNotAvailable(QStringLiteral("BackColorSel")); }
void ctlVyBidimData::setBackColorSel(int32_t) { raiseNotAvailable(QStringLiteral("BackColorSel")); }

} // namespace vy
