#pragma once

// What the three purchasing forms (supply, supplier order, supplier
// delivery note) do alike on top of the frame: rows by article code, the
// selected row's quantity, edit and deletion, "+" and "-", following the
// header data source, opening a document for editing, printing at
// confirmation and the cancellation that deletes a never-confirmed document
// and commits. A form derives from it instead of DocumentFormBase and gives
// its row differences as a PurchaseFormTraits:
//
//     const PurchaseFormTraits kRows = {.rowFields = "*,Importo,QuantitàOrdine,Descrizione", ...};
//     frmOrdiniFornitori() : PurchaseDocumentForm(kTraits, kRows) { ui::buildForm(...); bindFrame(); bindPurchase(); }
//
//   PurchaseDocumentForm.cpp          the header's events, editing, cancellation, confirmation's end
//   PurchaseDocumentForm_rows.cpp     rows by code, the rows data sources rebuilt
//   PurchaseDocumentForm_editing.cpp  a row's quantity, edit, deletion, the spinner, "+" and "-"
//   PurchaseFormDesign.cpp            the design table the three forms share

#include "quorvik/ui/documents/DocumentFormBase.h"
#include "quorvik/ui/documents/PurchaseFormDesign.h"
#include "quorvik/ui/documents/DocumentAsBefore.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class clsDataSource;
class clsDataSourceEvents;

namespace com {
class ComError;
}

namespace quorvik {

namespace modGlobal {
class OpenQuantitiesTaken;
}

/// How one purchasing form's rows differ from the others'.
struct PurchaseFormTraits {
    /// The fields the rows data sources select.
    QString rowFields = {};
    /// The rows' date column, hidden in the grids.
    QString hiddenDateField = {};
    /// The fields of the quantity data form, the quantity first.
    QString quantityFields = {};
    /// The title of the quantity prompt of a return; empty: the data form always.
    QString returnPromptTitle = {};
    /// The box of a failed entry by code; empty: the error's own text.
    QString addErrorText = {};
    /// The rows data sources read without the cache.
    bool rowsCacheOff = false;
    /// The article list of an empty code lists the parent table of the rows
    /// shown (articles, or free articles).
    bool articleListFromRows = false;
    /// After an entry, a row edit or a quantity edit the focus goes back to the code.
    bool focusBackAfterCommands = true;
    /// Nothing is looked up while the code is empty or the document prints.
    bool codeChangeGuarded = false;
    /// A row with a reference text (imported) never takes more of its article.
    bool importedRowsApart = false;
    /// "+" and "-" step the selected row here (the spinner sends them);
    /// false: they run the spinner's own handlers.
    bool keysStepQuantity = false;
    /// "-" on a quantity of 1 beeps and keeps it (orders never go below one).
    bool minusStopsAtOne = false;
};

/// All that tells one purchasing form from the others, for what must see
/// the three side by side (their key tables).
struct PurchaseFormSetup {
    const DocumentFormTraits &frame;
    const PurchaseFormTraits &rows;
    const documentform::PurchaseDesign &design;
};

class PurchaseDocumentForm : public DocumentFormBase {
    Q_OBJECT
public:
    ~PurchaseDocumentForm() override;

    void Refresh_Articoli(const com::Variant &vntSelectOID = com::Variant::missing()) override;
    void cmdAutoAdd_Click() override;
    void cmdEdit_Quantita_Click() override;
    void cmdEdit_Click() override;
    void cmdDeleteItem_Click() override;
    /// The spinner's arrows.
    void spinQuantita_UpClick();
    void spinQuantita_DownClick();

    /// What one kind of source shows while its rows are imported.
    struct SourceKind {
        QString quantity;    // the source rows' quantity column
        QString working;     // the message while rows are added
        QString rowsTitle;   // the rows dialog's title
    };
    using AddSourceRow = std::function<void(clsDataSource &row)>;
    /// How an imported row's amounts follow the source's.
    struct SourceAmounts {
        double sign = 1;
        /// The size of the source's amount (its sign dropped) times `sign`.
        bool magnitude = false;
    };
protected:
    PurchaseDocumentForm(const DocumentFormTraits &traits, const PurchaseFormTraits &rows, QWidget *owner = nullptr);

    /// Connects the rows entry's controls; a form calls it after bindFrame().
    void bindPurchase();
    bool stepQuantity(bool up) override;

    // ---- the header data source's events
    void listenToHeader(const std::shared_ptr<clsDataSource> &ds);
    void listenToRows(const std::shared_ptr<clsDataSource> &ds);
    /// A column of the header changed: totals and language by default.
    virtual void headerFieldChanged(clsDataSource &ds, const QString &column);
    /// A reference of the header changed: the causale's sign by default.
    virtual void headerReferenceChanged(std::shared_ptr<clsDataSource> &referenced, const QString &reference);
    void headerMoved(clsDataSource &ds);

    // ---- opening, confirming and cancelling
    /// Opens the document `ds` stands on for editing, inside a transaction;
    /// false when it was refused or failed (the form then unloads).
    bool openForEditing(QWidget *parent, const std::shared_ptr<clsDataSource> &ds, bool checkInUse = true);
    /// Sets `reference` of each imported source to the open document and
    /// writes it, so that the source's fulfilment follows.
    void linkSources(const SourceDocuments *sources, const QString &text, const QString &reference);
    /// The open documents of the supplier the user may link by hand, asked
    /// again after each link.
    struct OpenAssociation {
        QString table = {}, reference = {}, question = {}, extraWhere = {}, codeColumn = {};
        /// When nothing is chosen; when the chosen one is now fulfilled; when not.
        QString noneText = {}, fulfilledText = {}, openText = {};
        /// What the document took its rows from, and the open documents'
        /// reference to them (for those fulfilled through one of them).
        const SourceDocuments *sources = nullptr;
        QString through = {};
    };
    void associateOpen(const OpenAssociation &association);
    /// The transaction committed, the document copied to the backup archive
    /// when the options ask it, then let go: its data source shows the
    /// stored row; returns that data source.
    std::shared_ptr<clsDataSource> commitAndRelease();
    /// The form lets the document go; returns its data source.
    std::shared_ptr<clsDataSource> releaseDocument();
    /// A confirmation failed: the error shown, the buttons usable again,
    /// the document as the archive holds it (`start` as the confirmation
    /// began: read again where the engine undid its transaction), or let go
    /// and the form unloaded where the archive no longer holds it.
    void confirmationFailed(const com::ComError &e, QLabel *busyLabel, const documentform::ConfirmationStart &start);
    /// "-  GESTIONE DATI  -": the header's whole row in the data form.
    void editWholeHeader();
    /// "OPERAZIONE CONFERMATA." and the offer of another document.
    /// Asks for another document, the header still shown (`shown` ends once
    /// answered), and starts it.
    void offerAnother(const std::function<bool()> &another, std::optional<HeaderShownMeanwhile> &shown);
    /// The Cancel button: the question for a never-confirmed document with
    /// rows, the cancellation and the offer of another one.
    void cancelCommand(const QString &question, const std::function<bool()> &cancel,
                       const std::function<bool()> &another);
    /// Ends the open document: a never-confirmed one is deleted with its
    /// rows, a confirmed one loses its pending header changes when
    /// `undoConfirmedHeader` and gets back the rows, payment and header it
    /// was opened with; then the transaction commits.
    bool cancelOpenDocument(bool undoConfirmedHeader);
    /// The confirmation's writes are the archive's: the document is what
    /// it was confirmed as, and a later cancel keeps it.
    void confirmationWritten() { m_before = {}; }
    /// A new document is ready: the message window closed, Esc back on
    /// "Annulla", the focus on the article entry; whether one is open.
    bool creationDone();
    /// Creating a new document failed: the error shown, the transaction
    /// rolled back, a row half added dropped and the form unloaded unless it
    /// still holds a valid document; always false.
    bool creationFailed(const com::ComError &e);
    /// A document's abandoned creation: rolled back and the form unloaded; false.
    bool creationAbandoned();
    /// The list a document's supplier, type or causale is chosen from.
    com::Variant chooseRow(const std::shared_ptr<clsDataSource> &rows, const QString &title = {});
    /// A new document's type (reference `typeReference`, set on the header)
    /// and causale, both narrowed by the operation kind, from the defaults of
    /// the form's section or the lists; false when a list was closed.
    bool chooseTypeAndReason(const QString &typeReference, int16_t kind, com::Variant &type, com::Variant &reason);

    // ---- rows from other documents (PurchaseDocumentForm_import.cpp)
    /// The source's causale offered when it differs ("...quella " + `ours`).
    void alignCausale(clsDataSource &source, const QString &ours);
    /// The source's default VAT taken, with a message when ours differed.
    void alignVat(clsDataSource &source);
    /// The row passes of one source (both kinds with free rows in use): its
    /// rows still open, chosen in the rows dialog or all; false when the
    /// dialog was cancelled. Stop raises "Operazione annullata". What each
    /// row walked had open, as read here, goes into `taken` (an order's).
    bool importRows(clsDataSource &source, const SourceKind &kind, bool everyRow, const AddSourceRow &add,
                    modGlobal::OpenQuantitiesTaken *taken = nullptr);
    void takeChargesAndAdvance(clsDataSource &source, bool spreadsCharges);
    /// The source's row copied into the rows shown (or `destination`): its
    /// article or description, prices, `quantity` and, when the whole of the
    /// source row is taken, its amounts; a part takes them from the row's rules.
    void addSourceRow(clsDataSource &row, const QString &sourceQuantity, double quantity, SourceAmounts amounts,
                      const QString &reference, clsDataSource *destination = nullptr, bool correlatedCode = false);
    /// The source remembered under its table's name and OID (a second import
    /// keeps the first), an order with what the document took from it.
    static void rememberSource(std::unique_ptr<SourceDocuments> &list, clsDataSource &source,
                               const modGlobal::OpenQuantitiesTaken *taken = nullptr);
    /// The source's unfulfilled documents of the open document's supplier.
    QString supplierCondition() const;

    const PurchaseFormTraits &rowTraits() const { return m_rows; }

    /// The articles the codes are looked up in.
    std::shared_ptr<clsDataSource> m_objArticoli;
    // The events objects the form listens to; the tokens own the handlers,
    // so letting a token go disconnects them.
    std::shared_ptr<clsDataSourceEvents> m_objEvents_Documento;
    std::shared_ptr<clsDataSourceEvents> m_objEvents_Dettagli;

private:
    void addArticle();
    void txtCode_Articolo_Change();
    void chkRequest_Quantita_Click();
    void bindRows(clsDataSource &rows);
    bool selectedRowOrBeep();
    void spinStep(bool up);

    const PurchaseFormTraits &m_rows;
    /// A confirmed document's rows, payment and header as it was opened, to put back when the edit is given up.
    documentform::DocumentAsBefore m_before;
    std::shared_ptr<int> m_headerListener;
    std::shared_ptr<int> m_rowsListener;
};

} // namespace quorvik
