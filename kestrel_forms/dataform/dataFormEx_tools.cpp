// The extended data form's secondary commands: the related-data menu (the
// rows of child tables and of the tables referring to the row, over the
// whole parent chain), the tools menu's row exports, copy from another
// row, print of the window, lock information and the advanced entries
// (tracing, help editing, connection status, query analyzer), and the one
// deferred command that runs them after the event that asked for them.

#include "kestrel_forms/dataform/dataFormEx_p.h"

#include "kestrel_forms/analysis/frmDataAnalyzer.h"
#include "kestrel_forms/common/frmConnectionStatus.h"
#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/dataform/dataForm_support.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "forms_common/modForm_exportFiles.h"

#include "vy_data_panel/ctlVyDataPanel.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "ui/controls/Menus.h"
#include "ui/controls/Timer.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"

#include "com/ComError.h"

#include <QPointer>

namespace kforms {

using dataform::CR;

namespace {

// Builds the menus and runs what they start, in two ways. Exports, printing, lock information,
// tracing and the help switch run straight from the click, while related rows, the copy, the
// connection status and the query analyzer leave a name in the tag of tmFunc and run from
// RunDeferredFunction. That method lets the panel process its changed fields first, then picks the
// method by name. The commands work on m_objDS, the form's current data source, and those that
// open other rows reload the panel's references afterwards. buildAdvancedTools must run before
// BuildAssociationMenus, which dereferences the two menu arrays created there.
const QString kTraceOff = QStringLiteral("TRACCIATURA DISABILITATA.");

} // namespace

// ---- the menus ------------------------------------------------------------------------------------

void frmDataFormEx::Impl::buildRowTools()
{
    const auto item = [](ui::MenuItem *parent, const char *name, const char *caption) {
        return parent->addItem(QString::fromLatin1(name), QString::fromUtf8(caption));
    };
    const auto on = [this](ui::MenuItem *m, auto handler) { connect(m, &ui::MenuItem::Click, this, handler); };
    // The handlers capture only the form and read m_objDS when clicked, so they act on the data
    // source held at that moment. The last argument picks the format: 0 for text, 1 for html, as
    // in the clipboard entries below.
    on(item(mnuTools, "mnuExportText", "Esporta &Testo"),
       [this] { dataform::exportRowToFile(*m_objDS, m_objDS->Table()->ObjectName(), 0); });
    on(item(mnuTools, "mnuExportWeb", "Esporta &Web (html)"),
       [this] { dataform::exportRowToFile(*m_objDS, m_objDS->Table()->ObjectName(), 1); });
    item(mnuTools, "mnuToolsBar1", "-");
    ui::MenuItem *clipboard = item(mnuTools, "mnuExportClipboard", "Esporta su &Appunti");
    on(item(clipboard, "mnuExpClipText", "Formato Testo"), [this] { dataform::exportRowToClipboard(*m_objDS, 0); });
    on(item(clipboard, "mnuExpClipHtml", "Formato Html"), [this] { dataform::exportRowToClipboard(*m_objDS, 1); });
    // Deferred, unlike the exports around it: the copy opens another form and writes into this
    // row, so it runs from the timer, after the panel has processed its changed fields.
    on(item(mnuTools, "mnuCopyDataFrom", "Copia dati da altro elemento..."),
       [this] { queueFunction(QStringLiteral("mnuCopyDataFrom_Click")); });
    item(mnuTools, "mnuToolsBar2", "-");
    on(item(mnuTools, "mnuPrintForm", "Stampa videata..."), [this] { dataform::printFormImage(q); });
    on(item(mnuTools, "mnuViewLockInfo", "Informazioni sui dati bloccati..."), [this] { dataform::showLockInfo(*m_objDS); });
    item(mnuTools, "mnuToolBar3", "-");
}

void frmDataFormEx::Impl::buildAdvancedTools()
{
    const auto item = [this](const char *name, const char *caption) {
        return mnuAdvanced->addItem(QString::fromLatin1(name), QString::fromUtf8(caption));
    };
    const auto on = [this](ui::MenuItem *m, auto handler) { connect(m, &ui::MenuItem::Click, this, handler); };
    on(item("mnuTraceApplication", "Attiva/Disattiva tracciatura (debug) applicazione..."), [this] { switchTrace(); });
    on(item("mnuTraceView", "Visualizza traccia applicazione..."), [this] { viewTrace(); });
    mnuHelpEditMode = item("mnuHelpEditMode", "Attiva Modalità Help Editor");
    mnuHelpEditMode->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    on(mnuHelpEditMode, [this] { switchHelpEditMode(); });
    item("mnuAdvancedBar1", "-");
    on(item("mnuConnectionStaus", "Stato Connessione Dati..."), [this] { queueFunction(QStringLiteral("mnuConnectionStaus_Click")); });
    on(item("mnuDatabaseManager", "Analizza Query..."), [this] { queueFunction(QStringLiteral("mnuDatabaseManager_Click")); });
    mnuAdvanced->setVisible(false);

    // Kept hidden because it serves only as the popup that cmdAssociation opens; its entries are
    // filled in later by BuildAssociationMenus.
    mnuAssociation = new ui::MenuItem(QStringLiteral("mnuAssociation"), QStringLiteral("Dati associati"), q);
    mnuAssociation->setVisible(false);
    // Each array starts from one item, the element 0, which stays as a disabled heading.
    mnuRefItem = std::make_unique<ui::MenuArray>(mnuAssociation->addItem(QStringLiteral("mnuRefItem"), QStringLiteral("< Riferimenti >")));
    mnuContItem = std::make_unique<ui::MenuArray>(mnuAssociation->addItem(QStringLiteral("mnuContItem"), QStringLiteral("< Contenitori >")));
    mnuRefItem->Item(0)->setEnabled(false);
    mnuContItem->Item(0)->setEnabled(false);
    connect(mnuRefItem.get(), &ui::MenuArray::Click, this, [this](int index) {
        // The command carries the item's tag, not its position in the menu: an item tagged 7
        // queues "mnuRefItem(7)", and RunDeferredFunction reads the 7 back out of the name.
        queueFunction(QStringLiteral("mnuRefItem(") + QString::number(mnuRefItem->Item(index)->Tag().toInt()) + QLatin1Char(')'));
    });
    connect(mnuContItem.get(), &ui::MenuArray::Click, this, [this](int index) {
        queueFunction(QStringLiteral("mnuContItem(") + QString::number(mnuContItem->Item(index)->Tag().toInt()) + QLatin1Char(')'));
    });
    connect(cmdAssociation, &ui::CommandButton::Click, this, [this] { PopupMenuAtButton(mnuAssociation, cmdAssociation); });
}

// The button's offsets are added to those of pnlButtons because the popup point is given for the
// form: a panel at 100 with a button at 40 puts the menu at 140. The menu opens at the button's
// top left corner.
void frmDataFormEx::Impl::PopupMenuAtButton(ui::MenuItem *menu, QWidget *button)
{
    ui::PopupMenu(q, menu, ui::vbPopupMenuLeftAlign,
                  QPointF(dataform::leftOf(pnlButtons) + dataform::leftOf(button),
                          dataform::topOf(pnlButtons) + dataform::topOf(button)));
}

// Fills both menus from the current table, then decides which buttons show. The first function
// labels a reference by the table that contains it, with the reference's name in brackets, since
// one table may refer to this one more than once; the second labels a child table by its
// description alone.
void frmDataFormEx::Impl::BuildAssociationMenus()
{
    const bool any = dataform::fillAssociationMenus(
        *mnuRefItem, *mnuContItem, m_objDS->Table(),
        [](const clsDefReference &reference) {
            return reference.ContainerTable()->Description() + QStringLiteral(" (") + reference.PresentationName(false)
                   + QLatin1Char(')');
        },
        [](const clsTable &child) { return child.Description(); });
    // The application-wide switch wins over what was found: the menus have been filled, but both
    // buttons that lead to them and to the tools are hidden and m_blnAssociations is cleared.
    if (clsKestrelForm::Implicit()->DisableExtendedFunctions()) {
        m_blnAssociations = false;
        cmdAssociation->setVisible(false);
        cmdTools->setVisible(false);
        return;
    }
    m_blnAssociations = any;
    cmdAssociation->setVisible(any);
}

// ---- related rows ---------------------------------------------------------------------------------

bool frmDataFormEx::Impl::formReadOnly() const { return cdpControls->ReadOnly() && !cdpControls->MaintenanceData(); }

// The list opens with this form's own read-only state, so a row that can't be changed here doesn't
// open its related rows for editing. Maintenance mode lifts the restriction in both places.
void frmDataFormEx::Impl::listRelatedRows(const std::shared_ptr<clsDataSource> &rows)
{
    clsKestrelForm::Implicit()->GetDataForm(rows, q)->ShowRowsEx(false, {}, {}, false, com::Variant::missing(),
                                                                 formReadOnly(), vybDefault, false, vybTrue);
}

// The index comes from a menu item's tag and may concern a level further up the parent chain.
// childLevelOf finds the data source of that level, and n then selects the child there. An error
// up to the listing goes to the caller; only the reload is handled here.
void frmDataFormEx::ViewChildTable(int16_t p_intIndex)
{
    int16_t n = p_intIndex;
    const auto level = dataform::childLevelOf(d->m_objDS, n);
    d->listRelatedRows(level->GetChild(com::Variant(n), vybDefault, oqoMissingParam, vybFalse, {}, {}, false, {}, 0));
    // The list may have changed or deleted rows this form shows, so its references are read again.
    // If that fails, the row is taken as gone and the form closes, which is why
    // RunDeferredFunction checks that the form still exists.
    try {
        d->cdpControls->ReloadReference();
    } catch (const com::ComError &e) {
        modForm::ShowError(e, QStringLiteral("I dati potrebbero essere stati eliminati..."));
        Unload();
    }
}

// Works like ViewChildTable for the tables that refer to the row, but a failed reload only shows
// the error and leaves the form open.
void frmDataFormEx::ViewContainerRefTable(int16_t p_intIndex)
{
    int16_t n = p_intIndex;
    const auto level = dataform::containerLevelOf(d->m_objDS, n);
    const auto reference = level->Table()->ContainerReferenced(com::Variant(n), false);
    auto rows = level->GetContainer(com::Variant(n), vybDefault, oqoMissingParam, vylDefault, 0, false);
    // The one row an owner reference has is the row the user wants.
    if (reference->ReferencedOwner() && rows->RowCount(true) == 1) {
        // With no row, or with two or more, the list opens instead, even for an owner reference.
        // The single row opens for viewing or editing according to this form's own state.
        const auto form = clsKestrelForm::Implicit()->GetDataForm(rows, this);
        if (d->formReadOnly()) form->ShowRow();
        else form->EditRow();
    } else {
        d->listRelatedRows(rows);
    }
    try {
        d->cdpControls->ReloadReference();
    } catch (const com::ComError &e) {
        modForm::ShowError(e, QStringLiteral("I dati potrebbero essere stati eliminati..."));
    }
}

// ---- the deferred command -------------------------------------------------------------------------

void frmDataFormEx::Impl::queueFunction(const QString &name)
{
    // There is one slot: a second name queued before the timer fires replaces the first. The tag
    // is set before the timer is enabled, so a tick finds the name in place.
    tmFunc->setTag(name);
    tmFunc->setEnabled(true);
}

// Called by each tick of tmFunc. Returning while a command runs leaves the tag and the timer as
// they are, so a name queued meanwhile is tried again at the next tick.
void frmDataFormEx::Impl::RunDeferredFunction()
{
    // One at a time: a command still running keeps the next one waiting.
    if (m_blnFunctionRunning) return;
    m_blnFunctionRunning = true;
    // The name is copied and the slot emptied before anything runs, so the command runs once and
    // may queue another one itself. An empty name matches no branch below and does nothing.
    const QString name = tmFunc->Tag();
    tmFunc->setEnabled(false);
    tmFunc->setTag({});
    // A command can close this form and destroy it with its members. The pointer lives on the
    // stack and turns null in that case, so it can still be asked afterwards when no member may be
    // touched.
    const QPointer<frmDataFormEx> alive(q);
    try {
        // Changes that took the panel to another, existing row drop the command.
        if (cdpControls->ProcessChangedFields()) {
            m_blnFunctionRunning = false;
            return;
        }
        // Takes the number between the bracket and the end: for "mnuContItem(12)" the prefix is 12
        // characters, mid gives "12)" and dropping the last character leaves 12. The prefix
        // lengths passed below must match the names queued by the menus.
        const auto indexIn = [&name](int prefix) { return int16_t(name.mid(prefix).chopped(1).toInt()); };
        if (name == QLatin1String("cmdSeekDown_Click")) seek(true);
        else if (name == QLatin1String("cmdSeekUp_Click")) seek(false);
        else if (name == QLatin1String("mnuConnectionStaus_Click")) frmConnectionStatus().ShowStatus(q, m_objDS->Connection());
        else if (name == QLatin1String("mnuDatabaseManager_Click")) analyzeQuery();
        else if (name == QLatin1String("mnuCopyDataFrom_Click")) CopyDataFromElement();
        else if (name.startsWith(QLatin1String("mnuContItem("))) q->ViewChildTable(indexIn(12));
        else if (name.startsWith(QLatin1String("mnuRefItem("))) q->ViewContainerRefTable(indexIn(11));
    } catch (const com::ComError &e) {
        if (!alive) return;
        ui::Screen::setMousePointer(ui::vbDefault);
        modForm::ShowError(e);
    }
    if (alive) m_blnFunctionRunning = false;
}

// ---- the tools ------------------------------------------------------------------------------------

void frmDataFormEx::Impl::CopyDataFromElement()
{
    try {
        // A second data source on the same data serves for the choice, so browsing for the source
        // row doesn't move this form off its own.
        const auto other = m_objDS->GetDataSource({}, Kestrel_QueryOptions(255));
        const auto list = clsKestrelForm::Implicit()->GetDataForm(other, q);
        if (list->ShowRows(-1, -1, true, {}, {}, false, false, true).isEmpty()) return;
        if (ui::MsgBox(QStringLiteral("Verranno impostati i campi con gli stessi valori dell'elemento selezionato...") + CR
                           + CR + QStringLiteral("Confermi ?"),
                       ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
            != ui::vbYes)
            return;
        // Elements and owned rows belong to their row: left out unless the user says otherwise.
        const auto table = m_objDS->Table();
        QStringList names;
        // References are numbered from 1, so the loop includes RefCount itself.
        for (int16_t r = 1; r <= table->RefCount(); ++r) {
            const auto reference = table->ref(com::Variant(r));
            if (reference->MultipleElements() || reference->ReferencedOwner()) names << reference->Name();
        }
        QString excluded = names.join(QLatin1Char(','));
        // The conditions run in order. With nothing excluded no question is asked; "No" keeps the
        // list as built; "Yes" opens the selection, and only giving that up ends the copy.
        if (!excluded.isEmpty()
            && ui::MsgBox(QStringLiteral("Vuoi modificare l'esclusione dei campi dalla copia ?") + CR + CR
                              + QStringLiteral("ESCLUSI: ") + excluded,
                          ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
                   == ui::vbYes
            && !list->ShowFieldsSelection(excluded, QStringLiteral("SELEZIONE CAMPI DA ESCLUDERE"), true).toBool())
            return;
        QString all = QStringLiteral("ALL");
        // Done only after the last question, so a user who backs out leaves the panel's setting
        // unchanged.
        cdpControls->SetParentIdentifyDisable(all);
        // The row identifier is added after the user's selection, so it can't be taken off the
        // list: the row keeps its own identity and receives only the other's values.
        excluded += QLatin1Char(',') + table->OIDColumnName(false);
        other->CopyValues(*m_objDS, excluded, false, false, com::Variant::missing(), false, true);
        // The timer was stopped before this command began; stopping it again drops a command
        // queued while the dialogs or the copy were running.
        tmFunc->setEnabled(false);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

// Opens the analyzer on the form's own query, narrowed to the current row. Errors aren't caught
// here but in RunDeferredFunction, which starts it.
void frmDataFormEx::Impl::analyzeQuery()
{
    if (ui::MsgBox(QStringLiteral("ATTENZIONE") + CR + CR
                       + QStringLiteral("Questa funzione permette di modificare i dati senza vincoli di integrità da parte "
                                        "dell'applicazione, si consiglia quindi di usarla solo in caso di manutenzione e "
                                        "guidati da personale tecnico.")
                       + CR + CR + QStringLiteral("Continuare ?"),
                   ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
        != ui::vbYes)
        return;
    QString where = m_objDS->GetQueryWhere(false);
    if (m_objDS->ColExistOID()) {
        // The brackets keep an OR in the form's condition from escaping the added AND: "A=1 OR
        // B=2" with the row test "ID=5" becomes "(A=1 OR B=2)", a line break, then "AND ID=5".
        // With no condition the row test stands alone.
        if (!where.isEmpty()) where = QLatin1Char('(') + where + QStringLiteral(")\r\nAND ");
        where += m_objDS->RowOIDQueryString(true);
    }
    auto database = m_objDS->Database();
    auto connection = m_objDS->Connection();
    QString path = m_objDS->Table()->ObjectName(), fields = m_objDS->SelFields(), order = m_objDS->SelOrderBy(),
            group = m_objDS->SelGroupBy(), having = m_objDS->SelHaving();
    // A local copy, so whatever the analyzer writes through the pointer doesn't reach the data
    // source's own limit.
    int32_t maxRows = m_objDS->SelMaxRows();
    frmDataAnalyzer().ShowAnalyzer(q, database, connection, path, fields, where, order, group, having, &maxRows);
}

// Answering "No" to switching off goes on to the file prompt with the current name proposed, so
// the trace can be moved to another file. Any error ends with tracing off.
void frmDataFormEx::Impl::switchTrace()
{
    try {
        QString file = clsKestrel::LibraryTraceFile();
        bool ask = true;
        if (!file.isEmpty()
            && ui::MsgBox(QStringLiteral("Tracciatura dell'applicazione già attiva...") + CR + QStringLiteral("FILE: ") + file
                              + CR + CR + QStringLiteral("Vuoi disattivarla ?"),
                          ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
                   == ui::vbYes) {
            clsKestrel::setLibraryTraceFile({});
            ask = false;
        }
        if (ask)
            clsKestrel::setLibraryTraceFile(ui::InputBox(QStringLiteral("SPECIFICA IL NOME COMPLETO DEL FILE PER MEMORIZZARE LA TRACCIA..."),
                                                         QStringLiteral("TRACCIA (DEBUG) APPLICAZIONE"), file));
        // Read back instead of using the text typed, so the message reports the state really in
        // force; an empty name is reported as tracing disabled.
        file = clsKestrel::LibraryTraceFile();
        ui::MsgBox(file.isEmpty() ? kTraceOff : QStringLiteral("TRACCIATURA ABILITATA...") + CR + CR + QStringLiteral("FILE: ") + file,
                   ui::vbOKOnly);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        clsKestrel::setLibraryTraceFile({});
    }
}

void frmDataFormEx::Impl::viewTrace()
{
    try {
        const QString file = clsKestrel::LibraryTraceFile();
        if (file.isEmpty()) ui::MsgBox(kTraceOff, ui::vbOKOnly);
        else ::modForm::OpenDocument(file);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
        clsKestrel::setLibraryTraceFile({});
    }
}

void frmDataFormEx::Impl::switchHelpEditMode()
{
    // The mode belongs to the shared forms object and not to this window, so it outlasts the form;
    // the check mark is set from the value read back after the change.
    const auto forms = clsKestrelForm::Implicit();
    if (ui::MsgBox(QStringLiteral("Questa funzione permette di modificare / implementare la documentazione in linea "
                                  "dell'applicazione...")
                       + CR + CR + QStringLiteral("Vuoi ")
                       + (forms->HelpEditMode() ? QStringLiteral("DISABILITARLA") : QStringLiteral("ABILITARLA"))
                       + QStringLiteral(" ?"),
                   ui::vbYesNo | ui::vbQuestion)
        != ui::vbYes)
        return;
    forms->setHelpEditMode(!forms->HelpEditMode());
    mnuHelpEditMode->setChecked(forms->HelpEditMode());
}

} // namespace kforms
