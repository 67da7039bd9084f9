#pragma once

// The main window's commands on the rows of its view: open the current row
// (in its document form or in the generic data form), create a row or a
// document, delete the selected rows or every row shown, and the grid's and
// data panel's events that lead to them. Every command acts on the host's
// current data source and on its grid's current row and selection; a
// command that cannot act (no view, a hidden grid, no current row) beeps.
//
//     quorvik::ViewRowCommands commands(*this);   // the main window as host
//     commands.ViewEditData(false);                // the grid's double click
//
// Errors: the commands show what they meet in the common error box and put
// the pointer back; none reaches the caller.

#include "quorvik/ui/shell/commands/ViewCommandsHost.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;
class clsDataSource;
namespace ui {
class Form;
}

namespace quorvik {

/// ",Vendite,VenditeAccompagnatorie,...,": the tables whose rows are documents.
bool IsDocumentTable(const QString &objectName);

class ViewRowCommands {
public:
    /// The document forms' creating calls.
    enum Creation { SaleOfKind, CustomerNoteOfKind, SupplierNoteOfKind, SupplyOfKind, CustomerOrder, SupplierOrder };

    explicit ViewRowCommands(ViewCommandsHost &host) : m_host(host) {}

    // ---- opening a row
    /// Opens the grid's current row: with `p_blnEnableCustomForm` (and the
    /// right to edit) a document's row in its document form, a detail row in
    /// the form of its document; else in the generic data form, after which
    /// a changed row is read again.
    void ViewEditData(bool p_blnEnableCustomForm);
    /// The grid's double click (and the window's Enter key).
    void dgView_DblClick() { ViewEditData(false); }
    /// "&Modifica...": the document form, but in the backup archive.
    void mnuFileProperties_Click();
    /// A sales row with its send state marked, in the generic data form.
    void EditCurrent_FatturaElettronica();

    // ---- creating
    /// "&Nuovo...": a document of the view's table in its form, any other
    /// row in the generic data form.
    void mnuFileNew_Click();
    /// In the backup archive: whether to insert there all the same.
    static bool ConfirmInsertInBackup();

    // ---- new documents (menu "&NUOVA OPERAZIONE")
    /// A new-document item by its menu name ("mnuNewVendita" ...): after the
    /// backup-mode question, queues its function for the window's timer
    /// (one item runs at once). False for a name that is no such item.
    bool NewDocumentMenu_Click(const QString &menuName);
    /// Runs a queued document function ("mnuNewVendita_Click",
    /// "NewTrasportoClienti" ...): selects its section, rebuilds the view
    /// when the section changed, opens the form on a new document. False
    /// for a name that is no such function.
    bool RunDocumentFunction(const QString &name);
    /// The menu names NewDocumentMenu_Click knows.
    static QStringList NewDocumentMenus();
    /// The function names RunDocumentFunction runs.
    static QStringList DocumentFunctions();
    /// Where a new document opens: the document forms' add operations, or
    /// what a test puts in their place to see the calls made (an empty
    /// function gives the forms back).
    using DocumentOpener =
        std::function<void(Creation creation, std::shared_ptr<clsDataSource> &ds, QWidget *window, int16_t kind)>;
    static void setDocumentOpener(DocumentOpener opener);
    /// Opens the stored document `ds` stands on (a header of a document
    /// table) in its own document form, as "Vis./Mod." opens it; the form
    /// that took it, or none for a table without a document form.
    static ui::Form *EditInDocumentForm(std::shared_ptr<clsDataSource> &ds, QWidget *window);

    // ---- deleting
    /// "&Elimina": the selected rows (the current one when fewer than two
    /// are selected), after the user's confirmation.
    void mnuFileDelete_Click();
    /// "Elimina Tutti": every row shown, in one transaction; the view is
    /// rebuilt whatever the answer.
    void mnuDeleteAll_Click();

private:
    bool openInDocumentForm(std::shared_ptr<clsDataSource> &ds, const QString &tableName);
    /// A new row of a document table goes to its own form: true when that
    /// form took the request (or refused it), false for the generic data form.
    bool createInDocumentForm(std::shared_ptr<clsDataSource> &ds, const QString &tableName);
    /// Selects the section (rebuilding the view when it changed, failures
    /// ignored) and opens its form on a new document of `kind`.
    void createDocument(const QString &sectionKey, Creation creation, int16_t kind);
    void deleteCurrentRow(std::shared_ptr<clsDataSource> &ds, bool deleteContainer, bool withoutRelated);

    ViewCommandsHost &m_host;
};

} // namespace quorvik
