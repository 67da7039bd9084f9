#pragma once

// The supply form ("Operazione Fornitore / Acquisto"): one supply (a stock
// load from a supplier, or a return to it) with its supplier payment, kept
// inside the connection's transaction from its creation or opening until it
// is confirmed or cancelled. One instance serves the program; the main
// window reaches it through the two static entry points:
//
//     std::shared_ptr<clsDataSource> supplies = ...;   // the main grid's, or null
//     quorvik::frmForniture::Add_Fornitura(supplies, mainWindow, 0);          // a new supply
//     quorvik::frmForniture::Edit_Fornitura(mainWindow, supplies, false, false);
//
// The first of the purchasing forms (supply, supplier order, supplier
// delivery note), which share one frame: the header panel, the rows grid and
// the grid of rows of the other kind, entry by code, the sectors grid, the
// totals and the two buttons. It copies the sales form's split by road:
//   frmForniture.cpp          the design table, the controls, the frame's events
//   frmForniture_open.cpp     a new supply, a supply opened, the header bound
//   frmForniture_import.cpp   rows from the supplier's orders and delivery notes
//   frmForniture_tools.cpp    the tools menu, the e-invoice commands, the on-line service
//   frmForniture_confirm.cpp  confirmation, the payment, cancellation
// The frame itself (loading, layout, closing, the header panel's events,
// totals, deferred commands) is DocumentFormBase's, the rows entry and the
// row commands PurchaseDocumentForm's; this form gives its differences and
// its own roads.

#include "quorvik/ui/documents/PurchaseDocumentForm.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class clsDataSource;
class clsDataSourceEvents;

namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmForniture final : public PurchaseDocumentForm {
    Q_OBJECT
public:
    // ---- the entry points of the one instance (loaded on first use)
    /// A new supply in the form (operation kinds 0-3 narrow the document
    /// types and causali offered); True when one is open. `p_objForniture`
    /// may be null: the form makes its own header data source.
    static bool Add_Fornitura(std::shared_ptr<clsDataSource> &p_objForniture, QWidget *p_frmParent,
                              int16_t p_nTipoOperazione);
    /// The supply `p_objFornitura` stands on, opened for editing; with
    /// `p_blnWaitExit` the call returns once the form has unloaded.
    static void Edit_Fornitura(QWidget *p_frmParent, std::shared_ptr<clsDataSource> &p_objFornitura,
                               bool p_blnForAdding, bool p_blnWaitExit);
    /// The one instance, made (not loaded) on first use.
    static frmForniture &instance();
    /// The instance when one was made, else null (for tests and the shell).
    static frmForniture *existing();
    /// The form's traits and design.
    static PurchaseFormSetup setup();

    ~frmForniture() override;

    // ---- the commands a person reaches by buttons and keys
    void cmdConfirm_Click() override;
    void cmdCancel_Click() override;

protected:
    bool newDocument() override;
    bool cancelDocument() override { return Cancel_Fornitura(); }
    void Refresh_Form() override;
    void documentFormLoaded() override;
    void documentFormUnloaded() override;
    void cmdLoadFrom_Click() override;

private:
    explicit frmForniture(QWidget *owner = nullptr);
    void connectControls();
    // the tools menu and the on-line service (frmForniture_tools.cpp)
    void bindToolsMenu();
    void cmdCompleteData_Click();
    void mnuToolsEdit_Click();
    void mnuToolsRecalcTotals_Click();
    void mnuToolsEnvoiceXMLPreview_Click();
    void mnuToolsEnvoiceXMLFolder_Click();
    void mnuToolsEnvoiceSubjFromQRCode_Click();

    // opening and the header (frmForniture_open.cpp)
    bool addFornitura(std::shared_ptr<clsDataSource> p_objForniture, QWidget *p_frmParent, int16_t p_nTipoOperazione);
    void editFornitura(QWidget *p_frmParent, const std::shared_ptr<clsDataSource> &p_objFornitura, bool p_blnForAdding,
                       bool p_blnWaitExit);
    // imports from orders and delivery notes (frmForniture_import.cpp)
    void bindImportMenu();
    void LoadFrom_Ordine();
    void LoadFrom_Trasporto(bool all);
    void Add_RigaTrasporto(clsDataSource &row, clsDataSource &destination, const QString &reference, bool free);
    void alignWithSource(clsDataSource &source);
    static QString noteReference(clsDataSource &note);
    // confirmation and cancellation (frmForniture_confirm.cpp)
    bool Update_Pagamento();
    void associateSources();
    void associateFurther(const QString &table);
    bool Cancel_Fornitura();

    // ---- the supply form's own controls
    vy::ctlVyCommand *cmdImport = nullptr;
    QMenu *mnuTools = nullptr, *mnuLoadFrom = nullptr;

    // ---- the supply's state
    /// The header data source under the supply form's own name.
    std::shared_ptr<clsDataSource> &m_objForniture = m_objDocumento;
    bool m_blnExited = true;
    bool m_blnWaitExit = false;
};

} // namespace quorvik
