#pragma once

// What the customer-side document forms on the frame (the customer order
// and the customer delivery note) do alike beyond the frame: the discount
// box and its formula, the destination options, the free rows at sale
// prices with their "Finale" option, the rows grids filled from the
// header's two references, the row editing buttons, the confirmation's
// printing and commit, and the import of an order of the web shop. A form
// derives from it instead of DocumentFormBase, builds its design with the
// names used here and calls bindCustomerControls() after bindFrame():
//
//     class frmOrdiniClienti final : public CustomerDocumentForm {
//         frmOrdiniClienti() : CustomerDocumentForm(kTraits) { ...; bindFrame(); bindCustomerControls(); }
//         void Refresh_Destinazione() override;   // the chosen address into the header
//         void releaseDocument() override;        // the document let go after its commit
//     };

#include "quorvik/ui/documents/AddressOptions.h"
#include "quorvik/ui/documents/DocumentFormBase.h"

#include "com/Variant.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class clsDataSource;
class clsDataSourceEvents;

namespace com {
class ComError;
}
namespace ui {
class CheckBox;
class MaskEdBox;
class OptionButton;
class PictureBox;
} // namespace ui

namespace quorvik {

class CustomerDocumentForm : public DocumentFormBase {
    Q_OBJECT
public:
    /// The header's warehouse and free rows read again, the grids bound,
    /// the grid of the other kind shown only when it has rows.
    void Refresh_Articoli(const com::Variant &vntSelectOID = com::Variant::missing()) final;
    void cmdEdit_Click() override;
    void cmdScontoFormula_Click();
    /// The rows of the web shop's order `webOrderOID` (chosen from the web
    /// orders when it is missing) added to the document, warehouse rows for
    /// the codes the shop has and free rows for the others, each with the
    /// order's reference text, which the header's note receives once.
    void LoadFromWeb_Ordine(const com::Variant &webOrderOID = com::Variant::missing());

protected:
    CustomerDocumentForm(const DocumentFormTraits &traits, QWidget *owner);

    /// Finds the controls named here and connects their events; after bindFrame().
    void bindCustomerControls();
    /// The header's destination copied from the customer's address of the option chosen.
    virtual void Refresh_Destinazione() = 0;
    /// The customer's address of the option chosen copied into `header`'s
    /// destination ("Altro" copies nothing), its town as `town` says, then
    /// the focus to the panel.
    void copyChosenDestination(clsDataSource &header, documentform::TownCopy town);
    /// The option that matches `header`'s destination selected, copying nothing.
    void selectMatchingDestination(clsDataSource &header);
    /// The document let go (after its commit or cancellation).
    virtual void releaseDocument() = 0;

    // ---- free rows at sale prices
    std::vector<std::pair<QString, com::Variant>> freeRowValues(const documentform::FreeArticleEntry &entry) override;
    QString freeArticlePrice(clsDataSource &article) override;
    /// The "Finale" option as the user last left it.
    void loadFreePriceOption();

    // ---- the header's and the rows' events
    void listenToRows(const std::shared_ptr<clsDataSource> &ds);
    /// The header moved to another row: the form shows it.
    void headerMoved(clsDataSource &ds);
    /// Whether a change of `column` of the header changes the totals shown.
    static bool isTotalColumn(const QString &column);
    /// The rows grid bound again to the rows as they are, without reading them again.
    void bindRowsGrid();
    /// The grid's selected row made current; a beep when there is none.
    bool selectedRowOrBeep();

    // ---- confirmation
    /// The document printed when its option is ticked, the transaction
    /// committed, the document copied to the backup archive when the
    /// configuration asks and let go; the header it stood on, refreshed.
    std::shared_ptr<clsDataSource> printAndCommit();
    /// A confirmation that failed: the error box, the buttons usable again,
    /// the document as the archive holds it (`start` as the confirmation
    /// began: read again where the engine undid its transaction), or let go
    /// and the form unloaded where the archive no longer holds it.
    void confirmationFailed(const com::ComError &e, const documentform::ConfirmationStart &start);
    /// "OPERAZIONE CONFERMATA." with the offer of another document: true on Yes.
    static bool anotherAfterConfirmation();

    // ---- imports of rows from other documents
    /// Positions `rows` on each row to import, by the row picker's answer
    /// (asked under `title` unless `answerKept` holds one), and calls
    /// `import` for it; false when the picker was cancelled.
    bool importChosenRows(std::shared_ptr<clsDataSource> &rows, const QString &title,
                          const std::function<void(bool chosen)> &import, std::vector<com::Variant> *remembered = nullptr,
                          int32_t *answerKept = nullptr);
    /// The import's progress advanced; its stop button ends the import as an error of `rows`.
    static void advanceImport(clsDataSource &rows);
    /// Imports the rows of the kind shown and, with free rows in use, of the
    /// other kind too, the form ending on the kind it started with; false
    /// when the import of a kind was cancelled.
    bool eachRowClass(const std::function<bool()> &importClass);

    // ---- the controls named alike in both designs
    ui::OptionButton *optDest_Sede = nullptr, *optDest_Sped = nullptr, *optDest_Altro = nullptr;
    ui::PictureBox *imgStatus = nullptr;
    QLabel *lblStato = nullptr, *lblPrinterMsg = nullptr;
    ui::MaskEdBox *txtSconto = nullptr;
    vy::ctlVyCommand *cmdScontoFormula = nullptr;
    ui::CheckBox *chkPrzLibFinale = nullptr;

    std::shared_ptr<clsDataSourceEvents> m_objEvents_Dettagli;
    std::shared_ptr<int> m_rowsListener;
    /// The options are being set to what the header holds: they copy nothing.
    bool m_settingDestination = false;

private:
    void txtCode_Articolo_Change();
    void chkRequest_Quantita_Click();
    void chkPrzLibFinale_Click();
    void txtSconto_LostFocus();
};

} // namespace quorvik
