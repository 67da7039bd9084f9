// The main window's exchanges with the sibling programs: Next Shop's files
// and completion data, Solvane's closed job orders, Pendrix's supplies and
// sales; the data view shown again after what changed the archive's
// documents.

#include "quorvik/ui/shell/tools/MainBatchTools.h"

#include "quorvik/ui/exchange/NextShopCommands.h"
#include "quorvik/ui/exchange/PendrixAcquire.h"
#include "quorvik/ui/exchange/SolvaneJobOrders.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/dataview/DataView.h"

namespace quorvik {

void MainBatchTools::connectExchangeCommands()
{
    m_frame.setCommand(QStringLiteral("mnuAcquireNEXTSHOPImport"), [this] { mnuAcquireNEXTSHOPImport_Click(m_window); });
    m_frame.setCommand(QStringLiteral("mnuGenerateNEXTSHOPClient"), [this] { mnuGenerateNEXTSHOPClient_Click(m_window); });
    m_frame.setCommand(QStringLiteral("mnuGenerateNEXTSHOPForn"), [this] { mnuGenerateNEXTSHOPForn_Click(m_window); });
    m_frame.setCommand(QStringLiteral("mnuAcquireNEXTSHOPCliFor"), [this] { mnuAcquireNEXTSHOPCliFor_Click(m_window); });
    m_frame.setCommand(QStringLiteral("mnuAcquireSolvane"), [this] { mnuAcquireSolvane_Click(); });
    const auto refresh = [this] { m_view.RefreshDetailView(); };
    m_frame.setCommand(QStringLiteral("mnuAcquirePendrixForniture"),
                       [this, refresh] { AcquirePendrixSupplies(m_window, refresh); });
    m_frame.setCommand(QStringLiteral("mnuAcquirePendrixVendite"), [this, refresh] { AcquirePendrixSales(m_window, refresh); });
}

void MainBatchTools::mnuAcquireSolvane_Click()
{
    QWidget *parent = m_window;
    if (GenerateJobOrderDocuments(parent)) m_view.RefreshDetailView({}, false);
}

} // namespace quorvik
