#pragma once

// The customer delivery note form ("Documento di Trasporto Cliente"): one
// delivery note to a customer (goods delivered, or brought back on a
// return), kept inside the connection's transaction from its creation or
// opening until it is confirmed or cancelled; while a transaction is already
// open (a sale being converted into a note) the form joins it. One instance
// serves the program; the main window reaches it through the entry points
// of DocumentForms.h:
//
//     std::shared_ptr<clsDataSource> notes = ...;   // the main grid's, or null
//     quorvik::frmTrasportiClienti::Add_Trasporto(notes, mainWindow, 2);       // a new note
//     quorvik::frmTrasportiClienti::Edit_Trasporto(mainWindow, notes, false);  // the note `notes` stands on
//
// Split by road as the supply and sales forms are:
//   frmTrasportiClienti.cpp          the design table, the controls and their events, the frame's hooks
//   frmTrasportiClienti_open.cpp     loading, a new note, a note opened, cancellation, the header's events
//   frmTrasportiClienti_rows.cpp     rows by code, row editing, the discount, the grids
//   frmTrasportiClienti_confirm.cpp  confirmation and the association of open documents
//   frmTrasportiClienti_import.cpp   rows imported from orders, earlier notes and web orders
// The frame (loading, layout, activation, closing, the header panel's
// events, keys, deferred commands, the free-article panel) is
// DocumentFormBase's, what the customer forms share (the discount, free
// rows at sale prices, the rows grids, printing and commit, the web order
// import) CustomerDocumentForm's; the traits give this form's differences.

#include "quorvik/ui/documents/CustomerDocumentForm.h"
#include "quorvik/ui/documents/NewDocumentTransaction.h"
#include "quorvik/ui/documents/DocumentAsBefore.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class clsDataSource;
class clsDataSourceEvents;

namespace ui {
class CheckBox;
class MaskEdBox;
class OptionButton;
class PictureBox;
class TimerControl;
} // namespace ui
namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class frmTrasportiClienti final : public CustomerDocumentForm {
    Q_OBJECT
public:
    // ---- the entry points of the one instance (loaded on first use)
    /// A new note in the form (operation kinds 0-3 narrow the document types
    /// and causali offered, any other offers all); True when one is open.
    /// `p_objTrasporti` may be null: the form makes its own header data source.
    static bool Add_Trasporto(std::shared_ptr<clsDataSource> &p_objTrasporti, QWidget *p_frmParent,
                              int16_t p_nTipoOperazione);
    /// The note `p_objTrasporti` stands on, opened for editing; with
    /// `p_blnSkipInUseCheck` (a note just made from a sale) without asking
    /// whether it is in use elsewhere.
    static void Edit_Trasporto(QWidget *p_frmParent, std::shared_ptr<clsDataSource> &p_objTrasporti,
                               bool p_blnSkipInUseCheck);
    /// The one instance, made (not loaded) on first use.
    static frmTrasportiClienti &instance();
    /// The instance when one was made, else null (for tests and the shell).
    static frmTrasportiClienti *existing();

    ~frmTrasportiClienti() override;

    /// Brings the form, when it is shown, to the front.
    static void SetFocus();

    // ---- the commands a person reaches by buttons, menus and keys
    void cmdAutoAdd_Click() override;
    void cmdConfirm_Click() override;
    void cmdCancel_Click() override;
    void cmdEdit_Quantita_Click() override;
    void cmdDeleteItem_Click() override;
    void cmdCompleteData_Click();

protected:
    // ---- the frame's hooks
    bool newDocument() override;
    bool cancelDocument() override { return Cancel_Trasporto(); }
    void Refresh_Form() override;
    void documentFormLoaded() override;
    void documentFormUnloaded() override;
    void cmdLoadFrom_Click() override;
    bool stepQuantity(bool up) override;

private:
    explicit frmTrasportiClienti(QWidget *owner = nullptr);
    void findControls();
    void makeMenus();
    void connectControls();

    // opening, cancellation and the header (frmTrasportiClienti_open.cpp)
    bool addTrasporto(std::shared_ptr<clsDataSource> p_objTrasporti, QWidget *p_frmParent, int16_t p_nTipoOperazione);
    void editTrasporto(QWidget *p_frmParent, const std::shared_ptr<clsDataSource> &p_objTrasporti,
                       bool p_blnSkipInUseCheck);
    bool Cancel_Trasporto();
    void Refresh_Destinazione() override;
    void Refresh_OpzioniDestinazione();
    void listenToHeader(const std::shared_ptr<clsDataSource> &ds);
    void m_objEvents_Trasporti_OnMove(clsDataSource &ds);
    void m_objEvents_Trasporti_OnUpdateField(clsDataSource &ds, const QString &column);
    void m_objEvents_Trasporti_OnUpdateReferenceComplete(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced,
                                                          const QString &reference);
    void releaseDocument() override;
    void tmSignals_Timer();
    // rows (frmTrasportiClienti_rows.cpp)
    void addArticle();
    // confirmation (frmTrasportiClienti_confirm.cpp)
    /// Whether the note's other destination becomes the customer's shipping address (asked).
    bool askShippingAddress();
    void writeShippingAddress();
    void linkSources(const std::map<QString, std::shared_ptr<clsDataSource>> *sources, const QString &text,
                     const QString &reference);
    void associateOpen(bool returns);
    // imports (frmTrasportiClienti_import.cpp)
    void LoadFrom_Ordine();
    void LoadFrom_Trasporto(bool restitution);

    // ---- the delivery note's own controls (named as in the design)
    vy::ctlVyCommand *cmdLoad_Ordine = nullptr;
    ui::TimerControl *tmSignals = nullptr;
    QMenu *mnuLoadFrom = nullptr;
    QAction *mnuLoadFrom_Ordine = nullptr, *mnuLoadFrom_TrasportoReso = nullptr,
            *mnuLoadFrom_TrasportoRestituzione = nullptr, *mnuLoadFromWeb_Ordine = nullptr,
            *mnuOnLIneService = nullptr;

    // ---- the note's state
    /// The header data source under the delivery note's own name, and the other rows.
    std::shared_ptr<clsDataSource> &m_objTrasporti = m_objDocumento;
    std::shared_ptr<clsDataSource> &m_objDettagliAltri = m_objDettagli1;
    com::Variant m_vntData;
    /// The transaction a new note is taken in.
    documentform::NewDocumentTransaction m_transaction;
    /// A confirmed note's rows and header as it was opened, to put back
    /// when the edit is given up.
    documentform::DocumentAsBefore m_before;
    /// Source documents imported: key the table's name and the row's OID.
    std::unique_ptr<SourceDocuments> m_colDettagliOrdini;
    std::unique_ptr<SourceDocuments> m_colDettagliResi;
    com::Variant m_vntCodeBackColor;
    // The events objects the form listens to; the tokens own the handlers,
    // so letting a token go disconnects them.
    std::shared_ptr<clsDataSourceEvents> m_objEvents_Trasporti;
    std::shared_ptr<int> m_headerListener;
};

} // namespace quorvik
