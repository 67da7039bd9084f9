#pragma once

// The choices of an acquisition of Pendrix's completed sales ("Importazione
// Vendite da Pendrix"): the Pendrix profile, the period, what the sales
// become (delivery notes, sales documents or returns) with their Quorvik
// types and reasons, one customer or one sale, and the two flags. The
// dialog only collects, checks and remembers them; the main window runs
// the acquisition.
//
//     if (frmParamImportPendrixCli::ShowSelections(window, profile, date, from, to, ...))
//         ... acquire ...

#include "quorvik/ui/exchange/PendrixParamDialog.h"

namespace ui {
class OptionButton;
}

namespace quorvik {

class frmParamImportPendrixCli final : public PendrixParamDialog {
    Q_OBJECT
public:
    /// Modal over `parent`. True after Ok, every argument set; False leaves
    /// them as they were. An empty profile takes the one used last.
    static bool ShowSelections(QWidget *parent, QString &profile, com::Variant &date, com::Variant &from,
                               com::Variant &to, com::Variant &asNotes, com::Variant &asInvoices,
                               com::Variant &asReturns, com::Variant &noteType, com::Variant &invoiceType,
                               com::Variant &returnType, com::Variant &reason, com::Variant &returnReason,
                               com::Variant &customer, com::Variant &sale, bool &passThrough, bool &notifyNews,
                               bool &update, bool &receiptsOnly);

    explicit frmParamImportPendrixCli(QWidget *owner = nullptr);

protected:
    void activateOwn() override;
    void refreshBefore() override;
    bool wantsNotes() const override { return !m_asNotes.isEmpty(); }
    bool wantsInvoices() const override { return !m_asInvoices.isEmpty(); }
    bool wantsReturns() const override { return !m_asReturns.isEmpty(); }
    DocumentList documentList() override;
    QString documentText(clsDataSource &chosen) override;

private:
    void chkSoloDDT_Click();
    void chkSoloFatture_Click();
    void chkSoloResi_Click();
    void option_Click(bool receiptsOnly);
    bool listsReceipts() const;

    ui::CheckBox *chkSoloDDT = nullptr, *chkSoloFatture = nullptr, *chkSoloResi = nullptr;
    ui::OptionButton *optVendite = nullptr, *optFatture = nullptr;
    com::Variant m_asNotes, m_asInvoices, m_asReturns;
    bool m_receiptsOnly = false;
};

} // namespace quorvik
