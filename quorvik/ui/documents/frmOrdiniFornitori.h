#pragma once

// The supplier order form ("Ordine Fornitore"): one order to a supplier,
// kept inside the connection's transaction from its creation or opening
// until it is confirmed or cancelled. One instance serves the program:
//
//     std::shared_ptr<clsDataSource> orders = ...;   // the main grid's, or null
//     quorvik::frmOrdiniFornitori::Add_Ordine(orders, mainWindow);
//     quorvik::frmOrdiniFornitori::Edit_Ordine(mainWindow, orders);
//
// On the purchasing frame (PurchaseDocumentForm):
//   frmOrdiniFornitori.cpp          the design, the controls, the header refresh
//   frmOrdiniFornitori_open.cpp     a new order, an order opened, confirmation, cancellation
//   frmOrdiniFornitori_copy.cpp     rows copied from another order or from a customer order
//   frmOrdiniFornitori_reorder.cpp  the proposals from under-stock and needs, the menu

#include "quorvik/ui/documents/PurchaseDocumentForm.h"

#include "com/Variant.h"

#include <memory>

class QMenu;
class clsDataSource;

namespace quorvik {

class frmOrdiniFornitori final : public PurchaseDocumentForm {
    Q_OBJECT
public:
    /// A new order added to `p_objOrdini` (null: the form's own data
    /// source); True when one is open.
    static bool Add_Ordine(std::shared_ptr<clsDataSource> &p_objOrdini, QWidget *p_frmParent);
    /// The order `p_objOrdini` stands on, opened for editing.
    static void Edit_Ordine(QWidget *p_frmParent, std::shared_ptr<clsDataSource> &p_objOrdini);
    static frmOrdiniFornitori &instance();
    static frmOrdiniFornitori *existing();
    /// The form's traits and design.
    static PurchaseFormSetup setup();

    ~frmOrdiniFornitori() override;

    void cmdConfirm_Click() override;
    void cmdCancel_Click() override;

    /// The filter of the articles a reorder proposal offers: `minimum` the
    /// column name "ScortaMinima" or a whole number, a department or a
    /// sector OID (Empty for none), the needs entry, the supplier (Empty:
    /// all suppliers).
    static QString reorderFilter(clsDataSource &articles, const QString &minimum, const com::Variant &department,
                                 const com::Variant &sector, bool needs, bool useOrders, const com::Variant &supplier);
    /// The quantity proposed for the article `articles` stands on.
    static double reorderProposal(clsDataSource &articles, const com::Variant &minimum, bool needs, bool useOrders);
    /// A typed minimum read in the user's locale and rounded half to even
    /// (negative: 0); Empty when it is no number.
    static com::Variant typedMinimum(const QString &answer);

protected:
    bool newDocument() override;
    bool cancelDocument() override { return Cancel_Ordine(); }
    void Refresh_Form() override;
    void cmdLoadFrom_Click() override;
    void headerReferenceChanged(std::shared_ptr<clsDataSource> &, const QString &) override {}

private:
    explicit frmOrdiniFornitori(QWidget *owner = nullptr);
    bool addOrdine(std::shared_ptr<clsDataSource> p_objOrdini, QWidget *p_frmParent);
    bool Cancel_Ordine();
    // copies and proposals
    void bindImportMenu();
    void LoadFrom_Ordine();
    void LoadFrom_Cliente();
    void LoadFrom_Riordino(bool p_blnRiordino, const com::Variant &p_vntReparto = {},
                           const com::Variant &p_vntSettore = {});
    /// The department or sector chosen for an under-stock run; Empty for none.
    com::Variant chooseGroup(const QString &table, const QString &title, const QString &descriptionColumn);

    QLabel *lblStato = nullptr, *lblPrinterMsg = nullptr;
    QMenu *mnuLoadFrom = nullptr;
    /// The header data source under the order form's own name.
    std::shared_ptr<clsDataSource> &m_objOrdini = m_objDocumento;
};

} // namespace quorvik
