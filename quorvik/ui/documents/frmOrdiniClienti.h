#pragma once

// The customer order form ("Ordine Cliente/ Preventivo / Proforma"): one
// customer order, quote or pro-forma (Tipologia 0, 1, 2: a value of the
// row, the same form), kept inside the connection's transaction from its
// creation or opening until it is confirmed or cancelled. One instance
// serves the program; the main window reaches it through the entry points
// of DocumentForms.h:
//
//     std::shared_ptr<clsDataSource> orders = ...;   // the main grid's, or null
//     quorvik::frmOrdiniClienti::Add_Ordine(orders, mainWindow, 1);   // a new quote
//     quorvik::frmOrdiniClienti::Edit_Ordine(mainWindow, orders);     // the order `orders` stands on
//
// Built on the document frame (DocumentFormBase) as the purchasing forms
// are, with the customer-side rows of SalesRowEntry.h:
//   frmOrdiniClienti.cpp          the design table, the controls, the frame's hooks and keys
//   frmOrdiniClienti_open.cpp     a new document, one opened, the header and its events
//   frmOrdiniClienti_rows.cpp     rows by code, the row buttons, the discount, free rows
//   frmOrdiniClienti_confirm.cpp  confirmation, cancellation, copying from another order

#include "quorvik/ui/documents/CustomerDocumentForm.h"

#include "com/Variant.h"

#include <cstdint>
#include <memory>

class QAction;
class QMenu;
class clsDataSource;
class clsDataSourceEvents;

namespace ui {
class OptionButton;
}

namespace quorvik {

class frmOrdiniClienti final : public CustomerDocumentForm {
    Q_OBJECT
public:
    // ---- the entry points of the one instance (loaded on first use)
    /// A new document of kind `p_Tipo` in the form; True when one is open.
    /// With no `p_vntOID_Cliente` the customer is chosen from a list; a
    /// given `p_vntImportWebOrderOID` is imported into the new document.
    static bool Add_Ordine(std::shared_ptr<clsDataSource> &p_objOrdini, QWidget *p_frmParent, int16_t p_Tipo,
                           const com::Variant &p_vntOID_Cliente = com::Variant::missing(),
                           const com::Variant &p_vntImportWebOrderOID = com::Variant::missing());
    /// The document `p_objOrdini` stands on, opened for editing.
    static void Edit_Ordine(QWidget *p_frmParent, std::shared_ptr<clsDataSource> &p_objOrdini);
    /// The one instance, made (not loaded) on first use.
    static frmOrdiniClienti &instance();
    /// The instance when one was made, else null (for tests and the shell).
    static frmOrdiniClienti *existing();

    ~frmOrdiniClienti() override;

    // ---- the commands a person reaches by buttons, menus and keys
    void cmdAutoAdd_Click() override;
    void cmdConfirm_Click() override;
    void cmdCancel_Click() override;
    void cmdEdit_Quantita_Click() override;
    void cmdDeleteItem_Click() override;
    void cmdCompleteData_Click();
    /// Copies rows, charges and advance of another order (the "Copia da..." menu).
    void LoadFrom_Ordine();
    /// Queues a deferred function on `tmFunc` (a menu entry's import).
    using DocumentFormBase::queueFunction;

protected:
    bool newDocument() override;
    bool cancelDocument() override { return Cancel_Ordine(); }
    void Refresh_Form() override;
    void documentFormLoaded() override;
    void cmdLoadFrom_Click() override;
    bool stepQuantity(bool up) override;

private:
    explicit frmOrdiniClienti(QWidget *owner = nullptr);
    void connectControls();
    void makeMenu();

    // opening and the header (frmOrdiniClienti_open.cpp)
    bool addOrdine(std::shared_ptr<clsDataSource> p_objOrdini, QWidget *p_frmParent, int16_t p_Tipo,
                   const com::Variant &customer, const com::Variant &webOrder);
    void editOrdine(QWidget *p_frmParent, const std::shared_ptr<clsDataSource> &p_objOrdini);
    com::Variant proposedCausale();
    void Refresh_Stato();
    void Refresh_Destinazione() override;
    void listenToHeader(const std::shared_ptr<clsDataSource> &ds);
    void m_objEvents_Ordini_OnMove(clsDataSource &ds);
    void m_objEvents_Ordini_OnUpdateField(clsDataSource &ds, const QString &column);
    void m_objEvents_Ordini_OnUpdateReferenceComplete(const QString &reference);
    void releaseDocument() override;
    // rows (frmOrdiniClienti_rows.cpp)
    void addArticle();
    // confirmation and cancellation (frmOrdiniClienti_confirm.cpp)
    bool Cancel_Ordine();

    // ---- the order form's own controls
    QMenu *mnuLoadFrom = nullptr;
    QAction *mnuLoadFrom_Ordine = nullptr, *mnuLoadFromWeb_Ordine = nullptr, *mnuOnLIneService = nullptr;

    // ---- the document's state
    /// The header data source under the order form's own name.
    std::shared_ptr<clsDataSource> &m_objOrdini = m_objDocumento;
    std::shared_ptr<clsDataSource> &m_objDettagliAltri = m_objDettagli1;
    /// The kind of the next new document.
    int32_t m_lngTipologia = 0;
    // The events objects the form listens to; the tokens own the handlers,
    // so letting a token go disconnects them.
    std::shared_ptr<clsDataSourceEvents> m_objEvents_Ordini;
    std::shared_ptr<int> m_headerListener;
};

} // namespace quorvik
