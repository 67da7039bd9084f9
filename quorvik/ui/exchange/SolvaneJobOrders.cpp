#include "quorvik/ui/exchange/SolvaneJobOrders.h"

#include "quorvik/exchange/siblings/SolvaneJobOrders.h"
#include "quorvik/ui/documents/frmResolve_Corrispondenza.h"
#include "quorvik/ui/exchange/frmParamImportSolvane.h"
#include "quorvik/ui/shell/tools/BatchHostWindow.h"

#include "quorvik/services/ProgramState.h"

namespace quorvik {

namespace {

class Windows final : public siblings::JobOrderDialogs {
public:
    explicit Windows(QWidget *parent) : m_parent(parent) {}

    bool parameters(siblings::JobOrderParameters &p) override
    {
        // The window always opens empty and in delivery-note mode.
        QString folder;
        com::Variant date, from, to, type, reason, equipment, machines, customer;
        bool ignore = false, invoices = false;
        if (!frmParamImportSolvane::ShowSelections(m_parent, folder, date, from, to, type, reason, equipment, machines,
                                                   customer, ignore, invoices))
            return false;
        p = {folder, date, from, to, type, reason, equipment, machines, customer.toString(), ignore, invoices};
        return true;
    }
    bool customerMatch(QString &name, com::Variant &customer, bool &change) override
    {
        return frmResolve_CorrispondenzaClienti::ShowSelections(m_parent, name, customer, change);
    }
    bool articleMatch(QString &description, com::Currency &price, com::Variant &article, QString &code,
                      com::Variant &sector, bool &change) override
    {
        return frmResolve_CorrispondenzaArticoli::ShowSelections(m_parent, description, price, article, code, sector,
                                                                 change);
    }
    std::shared_ptr<itfNotifyEvent> notifications() override { return program().eventReceiver; }

private:
    QWidget *m_parent;
};

} // namespace

bool GenerateJobOrderDocuments(QWidget *&parentForm)
{
    Windows windows(parentForm);
    BatchHostWindow host(parentForm);
    return siblings::GenerateJobOrderDocuments(host, windows);
}

} // namespace quorvik
