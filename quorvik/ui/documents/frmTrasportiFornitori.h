#pragma once

// The supplier delivery note form ("Documento di Trasporto Fornitore"): one
// note of goods received from a supplier or sent to it, kept inside the
// connection's transaction from its creation or opening until it is
// confirmed or cancelled. One instance serves the program:
//
//     std::shared_ptr<clsDataSource> notes = ...;   // the main grid's, or null
//     quorvik::frmTrasportiFornitori::Add_Trasporto(notes, mainWindow, 1);   // goods received
//     quorvik::frmTrasportiFornitori::Edit_Trasporto(mainWindow, notes);
//
// On the purchasing frame (PurchaseDocumentForm):
//   frmTrasportiFornitori.cpp          the design, the controls, the origin options
//   frmTrasportiFornitori_open.cpp     a new note, a note opened, the header followed, cancellation
//   frmTrasportiFornitori_confirm.cpp  confirmation, links of the imported notes and orders
//   frmTrasportiFornitori_import.cpp   rows from orders, earlier notes for return or re-entry

#include "quorvik/ui/documents/PurchaseDocumentForm.h"

#include <cstdint>
#include <memory>

class QMenu;
class clsDataSource;

namespace ui {
class OptionButton;
}

namespace quorvik {

class frmTrasportiFornitori final : public PurchaseDocumentForm {
    Q_OBJECT
public:
    /// A new note (operation kinds: 1 goods received, 2 sent, 3 a return,
    /// 9 any; 0 the form's own) added to `p_objTrasporti` (null: the
    /// form's own data source); True when one is open.
    static bool Add_Trasporto(std::shared_ptr<clsDataSource> &p_objTrasporti, QWidget *p_frmParent,
                              int16_t p_nTipoOperazione);
    /// The note `p_objTrasporti` stands on, opened for editing.
    static void Edit_Trasporto(QWidget *p_frmParent, std::shared_ptr<clsDataSource> &p_objTrasporti);
    static frmTrasportiFornitori &instance();
    static frmTrasportiFornitori *existing();
    /// The form's traits and design.
    static PurchaseFormSetup setup();

    ~frmTrasportiFornitori() override;

    void cmdConfirm_Click() override;
    void cmdCancel_Click() override;

protected:
    bool newDocument() override;
    bool cancelDocument() override { return Cancel_Trasporto(); }
    void Refresh_Form() override;
    void cmdLoadFrom_Click() override;
    void headerFieldChanged(clsDataSource &ds, const QString &column) override;
    void headerReferenceChanged(std::shared_ptr<clsDataSource> &referenced, const QString &reference) override;

private:
    explicit frmTrasportiFornitori(QWidget *owner = nullptr);
    bool addTrasporto(std::shared_ptr<clsDataSource> p_objTrasporti, QWidget *p_frmParent, int16_t p_nTipoOperazione);
    bool Cancel_Trasporto();
    // the origin of the goods
    void Refresh_Destinazione();
    void Refresh_OpzioniDestinazione();
    // confirmation (frmTrasportiFornitori_confirm.cpp)
    /// Whether the note's other origin becomes the supplier's address (asked).
    bool askOriginAddress();
    void writeOriginAddress();
    // imports (frmTrasportiFornitori_import.cpp)
    void bindImportMenu();
    void LoadFrom_Ordine();
    void LoadFrom_Trasporto(bool reentry);
    void Add_RigaTrasporto(clsDataSource &source, clsDataSource &destination, const QString &reference, bool free,
                           bool reentry);

    ui::OptionButton *optDest_Sede = nullptr, *optDest_Sped = nullptr, *optDest_Altro = nullptr;
    QLabel *lblStato = nullptr, *lblPrinterMsg = nullptr;
    QMenu *mnuLoadFrom = nullptr;

    /// The header data source under the note form's own name.
    std::shared_ptr<clsDataSource> &m_objTrasporti = m_objDocumento;
    /// Earlier notes imported for return or re-entry.
    std::unique_ptr<SourceDocuments> m_colDocumentiResi;
};

} // namespace quorvik
