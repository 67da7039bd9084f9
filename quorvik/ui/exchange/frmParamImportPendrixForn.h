#pragma once

// The choices of an acquisition of Pendrix's supplies ("Importazione
// Forniture da Pendrix"): as the sales' dialog, with the Pendrix document
// types that tell delivery notes, invoices and returns apart in place of
// the kinds' boxes, one supplier or one supply, and the supplies taken
// without their rows.
//
//     if (frmParamImportPendrixForn::ShowSelections(window, profile, date, from, to, ...))
//         ... acquire ...

#include "quorvik/ui/exchange/PendrixParamDialog.h"

namespace quorvik {

class frmParamImportPendrixForn final : public PendrixParamDialog {
    Q_OBJECT
public:
    /// Modal over `parent`. True after Ok, every argument set; False leaves
    /// them as they were. An empty profile takes the one used last.
    static bool ShowSelections(QWidget *parent, QString &profile, com::Variant &date, com::Variant &from,
                               com::Variant &to, com::Variant &noteOrigin, com::Variant &invoiceOrigin,
                               com::Variant &returnOrigin, com::Variant &noteType, com::Variant &invoiceType,
                               com::Variant &returnType, com::Variant &reason, com::Variant &returnReason,
                               com::Variant &supplier, com::Variant &supply, bool &passThrough, bool &notifyNews,
                               bool &update, bool &withoutDetails);

    explicit frmParamImportPendrixForn(QWidget *owner = nullptr);

protected:
    void activateOwn() override;
    void refreshAfter() override;
    void archiveOpened() override;
    void archiveClosing() override;
    bool wantsNotes() const override { return !m_origin[0].isEmpty(); }
    bool wantsInvoices() const override { return !m_origin[1].isEmpty(); }
    bool wantsReturns() const override { return !m_origin[2].isEmpty(); }
    bool checkOwn() override;
    void saveOrigins() override;
    void saveAfter() override;
    DocumentList documentList() override;
    QString documentText(clsDataSource &chosen) override;

private:
    void originChanged(int which);

    std::array<ui::DataCombo *, 3> m_origins{};
    ui::CheckBox *chkWithoutDetails = nullptr;
    /// Pendrix's document types, the list of the three origin combos.
    std::shared_ptr<clsDataSource> m_pendrixTypes;
    std::array<com::Variant, 3> m_origin;
    bool m_withoutDetails = false;
};

} // namespace quorvik
