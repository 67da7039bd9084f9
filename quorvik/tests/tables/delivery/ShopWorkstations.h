#pragma once

// The customer shop (CustomerShop.h) with its supplier F1 too, and
// workstations of its own archive: connections as a till or an office has
// them (several users, the rows they edit locked for the others), each with
// its transactions on or off, all disconnected at the end.

#include "CustomerShop.h"

#include "connection/clsConnection.h"
#include "util/modOSWinUtil.h"

#include <memory>
#include <vector>

namespace qvtest {

class ShopWorkstations : public CustomerShop {
protected:
    void SetUp() override
    {
        CustomerShop::SetUp();
        supplier = add("Fornitori", {{"RagioneSociale", "Oleificio Sud"}, {"Codice", "F1"}, {"PEC", "o@pec.it"},
                                     {"Indirizzo", "Via Roma 1"}});
    }
    void TearDown() override
    {
        disconnectWorkstations();
        modOSWinUtil::OverrideLocalComputerName({});
        CustomerShop::TearDown();
    }
    /// A workstation logged in as `user` on `computer`; a row another one
    /// holds is refused at once (the workstations of a test run in one
    /// thread), a number another holds waited for `numberWait` seconds.
    std::shared_ptr<clsConnection> workstation(const char *computer, const char *user, bool transactions,
                                               int numberWait = 30)
    {
        modOSWinUtil::OverrideLocalComputerName(QString::fromUtf8(computer));
        auto ws = std::make_shared<clsConnection>();
        ws->ConnectEx(connectionString, {}, {}, {}, GetParam().kind, nullptr, 0, kratMultiUser,
                      transactions ? vybTrue : vybFalse, oloLockEditRow, mlmInfrastructure, {}, vybFalse);
        ws->UserLogin(QString::fromUtf8(user), database);
        ws->setLockTimeout(0);
        ws->setCommandTimeout(numberWait);
        workstations.push_back(ws);
        return ws;
    }
    void disconnectWorkstations()
    {
        for (const auto &ws : workstations) ws->Disconnect(true);
        workstations.clear();
    }

    com::Variant supplier;
    std::vector<std::shared_ptr<clsConnection>> workstations;
};

} // namespace qvtest
