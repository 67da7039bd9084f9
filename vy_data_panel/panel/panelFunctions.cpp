// The fields' functions: which menu a field offers on F2 or a double click
// (its function kind), the menus themselves, the one deferred command of
// the 1 ms timer and its dispatcher, the program's calculator, the
// percentage from a formula and the conversion into and from the
// archive's conversion currency.

#include "vy_data_panel/panel/panel_p.h"

#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/itfDefCurrency.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"

#include "ui/controls/Calculator.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/data/DataBinding.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include <cmath>

namespace vy {

namespace {

// The reference and parent commands, which the reference services run.
bool referenceCommand(const QString &name)
{
    // Names are matched exactly, case included. RunDeferredFunction sends a queued name found here
    // to RunReferenceCommand, so a new reference command must be listed here as well, or the
    // dispatcher drops it without a word. mnuRebuildRef is absent because its menu item calls
    // RebuildReference directly.
    static const QStringList commands = {
        QStringLiteral("mnuAddRef"),       QStringLiteral("mnuSelRef"),       QStringLiteral("mnuDeleteRef"),
        QStringLiteral("mnuEditRef"),      QStringLiteral("mnuDuplicateRef"), QStringLiteral("mnuParentNew"),
        QStringLiteral("mnuParentCopyNew"), QStringLiteral("mnuParentSelect"),
    };
    return commands.contains(name);
}

} // namespace

// ---- the function kind --------------------------------------------------------------------

int16_t ctlVyDataPanel::Impl::GetFieldFunctionKind(const QString &field) const
{
    // The editor's object name decides first. Large text, reference, multi-reference and date
    // editors get their kind from it alone, before the lock, the column or
    // disableExtendedFunctions is looked at, so those keep their function even where the value
    // menus below are switched off.
    QWidget *editor = GetFieldEditor(field);
    const QString array = editor->objectName();
    if (array == QLatin1String("atxtLargeText")) return ffkLargeText;
    if (array == QLatin1String("atxtReference")) return ffkReference;
    if (array == QLatin1String("aflxMultiRef") || array == QLatin1String("adgMultiRef")) return ffkMultiReference;
    if (array == QLatin1String("atxtDateTime")) return ffkDateTime;
    if (array != QLatin1String("amskCustom") && array != QLatin1String("atxtString") && array != QLatin1String("atxtMultiLine"))
        return ffkNone;
    // From here the column decides between the value menus, so a field without a data source has
    // none.
    const DataSourcePtr level = GetFieldDataSource(field.toUpper());
    if (!level) return ffkNone;
    const auto column = level->ColField(com::Variant(field));
    // Maintenance mode overrides the switch that turns the value menus off.
    if (disableExtendedFunctions && !maintenanceData) return ffkNone;
    if (column->StringFieldType(false)) {
        const QString name = column->Name(false).toUpper();
        // A short text column with CODE or CODICE anywhere in its name counts as a code that can
        // be numbered progressively. ItemCode with size 20 gives ffkIndexCode; with size 40 it is
        // no longer a code, and with size 200 it gives ffkGeneral.
        const bool code = (name.contains(QLatin1String("CODE")) || name.contains(QLatin1String("CODICE")))
                          && column->DataSize() <= 32 && column->dataType() != krxdLargeText && column->dataType() != krxdBlob;
        // Numbering would write a new value, so a locked code offers nothing. The return comes
        // before the content help test, so a code field never gets ffkContentHelp.
        if (code) return IsFieldLocked(field, false) ? ffkNone : ffkIndexCode;
        // Long texts, from 128 up, get the file menu even when locked; ShowFieldFunctionMenu then
        // disables the file selection. Shorter ones get a menu only if they are the field the
        // search on existing data serves.
        if (column->DataSize() >= 128) return ffkGeneral;
        return !helpTarget.isEmpty() && field.compare(helpTarget, Qt::CaseInsensitive) == 0 ? ffkContentHelp : ffkNone;
    }
    // Big integers, autoincrement columns and GUIDs count as progressive keys only when indexed.
    // The same column without an index falls through to ffkNumeric, which is offered on locked
    // fields too, with the writing items disabled at display time.
    if ((column->dataType() == krxdBigInt || column->Autoincrement() || column->dataType() == krxdGUID)
        && column->IndexedField(true))
        return IsFieldLocked(field, false) ? ffkNone : ffkIndexCode;
    return ffkNumeric;
}

// ---- the menus ------------------------------------------------------------------------------

void ctlVyDataPanel::Impl::buildFunctionMenus()
{
    // The menus are built once, on first use, and kept. State that depends on the field or the row
    // therefore cannot be set here; ShowFieldFunctionMenu refreshes it before each popup.
    if (mnuCurrencyFunc) return;
    // The top entries stay hidden because they serve only as the menus handed to PopupMenu.
    const auto top = [this](const char *name) {
        auto *m = new ui::MenuItem(QString::fromLatin1(name), QString::fromLatin1(name), q);
        m->setVisible(false);
        return m;
    };
    const auto item = [](ui::MenuItem *parent, const char *name, const char *caption) {
        return parent->addItem(QString::fromLatin1(name), QString::fromUtf8(caption));
    };
    // These items only leave their name with the timer, so the command runs from
    // RunDeferredFunction after the click has returned, not inside the menu's own handler. The
    // name is copied into the lambda because it is needed long after this method has ended.
    const auto queued = [this](ui::MenuItem *m) {
        const QString name = m->Name();
        QObject::connect(m, &ui::MenuItem::Click, q, [this, name] { queueFunction(name); });
    };
    // Reference commands go through QueueReferenceCommand rather than straight into queueFunction.
    const auto referenceQueued = [this](ui::MenuItem *m) {
        const QString name = m->Name();
        QObject::connect(m, &ui::MenuItem::Click, q, [this, name] { QueueReferenceCommand(name); });
    };
    mnuReferenceFunc = top("mnuReferenceFunc");
    for (auto [name, caption] : {std::pair{"mnuAddRef", "&Aggiungi...      [+]"}, {"mnuSelRef", "&Seleziona..."},
                                 {"mnuDuplicateRef", "&Duplica..."}, {"mnuDeleteRef", "&Elimina"}}) {
        referenceQueued(item(mnuReferenceFunc, name, caption));
    }
    item(mnuReferenceFunc, "mnuReferenceBar1", "-");
    referenceQueued(item(mnuReferenceFunc, "mnuEditRef", "&Vis./Mod. Corrente..."));
    mnuRebuildRefBar = item(mnuReferenceFunc, "mnuRebuildRefBar", "-");
    mnuRebuildRef = item(mnuReferenceFunc, "mnuRebuildRef", "Rielabora tutti gli Elementi...");
    QObject::connect(mnuRebuildRef, &ui::MenuItem::Click, q, [this] { RebuildReference(); });
    mnuCurrencyFunc = top("mnuCurrencyFunc");
    mnuCalcUtility = item(mnuCurrencyFunc, "mnuCalcUtility", "&Calcolatrice...");
    mnuReadCalcUtility = item(mnuCurrencyFunc, "mnuReadCalcUtility", "&Leggi calcolatrice");
    mnuCalcPercFormula = item(mnuCurrencyFunc, "mnuCalcPercFormula", "Percentuale da &Formula...");
    item(mnuCurrencyFunc, "mnuCurrencyBar1", "-");
    mnuCurrencyConvert = item(mnuCurrencyFunc, "mnuCurrencyConvert", "Converti in");
    mnuCurrencySetFrom = item(mnuCurrencyFunc, "mnuCurrencySetFrom", "Imposta da");
    queued(mnuCalcUtility);
    queued(mnuReadCalcUtility);
    QObject::connect(mnuCalcPercFormula, &ui::MenuItem::Click, q, [this] { CalcPercFormula(); });
    QObject::connect(mnuCurrencyConvert, &ui::MenuItem::Click, q, [this] { CurrencyConvert(); });
    QObject::connect(mnuCurrencySetFrom, &ui::MenuItem::Click, q, [this] { CurrencySetFrom(); });
    mnuIndexCodeFunc = top("mnuIndexCodeFunc");
    // The editor is looked up at the click, not when the menu is built, since one menu serves many
    // fields. It is the right one because ShowFieldFunctionMenu gives the field the focus before
    // the popup; the other items using focusedEditor() rely on the same order.
    QObject::connect(item(mnuIndexCodeFunc, "mnuIndexCodeNew", "&Nuovo progressivo"), &ui::MenuItem::Click, q,
                     [this] { IndexCodeNew(focusedEditor()); });
    mnuIndexUsePrefix = item(mnuIndexCodeFunc, "mnuIndexUsePrefix", "Prefisso per nuovi: [nessuno]");
    mnuIndexUsePrefix->setVisible(false);
    // The field travels in the item's tag, which ShowFieldFunctionMenu sets before showing the
    // item.
    QObject::connect(mnuIndexUsePrefix, &ui::MenuItem::Click, q, [this] { IndexUsePrefix(mnuIndexUsePrefix->Tag()); });
    item(mnuIndexCodeFunc, "mnuIndexCodeBar1", "-");
    QObject::connect(item(mnuIndexCodeFunc, "mnuIndexCodeMax", "Progressivo maggiore"), &ui::MenuItem::Click, q,
                     [this] { IndexCodeExtreme(focusedEditor(), true); });
    QObject::connect(item(mnuIndexCodeFunc, "mnuIndexCodeMin", "Progressivo minore"), &ui::MenuItem::Click, q,
                     [this] { IndexCodeExtreme(focusedEditor(), false); });
    mnuGeneralFunc = top("mnuGeneralFunc");
    QObject::connect(item(mnuGeneralFunc, "mnuFileEditView", "&Visualizza / Avvia..."), &ui::MenuItem::Click, q,
                     [this] { ViewOrStart(focusedEditor()); });
    mnuFileSelect = item(mnuGeneralFunc, "mnuFileSelect", "&Seleziona file...");
    QObject::connect(mnuFileSelect, &ui::MenuItem::Click, q, [this] { SelectFieldFile(focusedEditor()); });
    item(mnuGeneralFunc, "mnuGeneralBar1", "-");
    queued(item(mnuGeneralFunc, "mnuFileImaging", "&Presentazione / Acquisizione..."));
    QObject::connect(item(mnuGeneralFunc, "mnuFileFolder", "&Apri cartella..."), &ui::MenuItem::Click, q,
                     [this] { OpenFieldFolder(focusedEditor()); });
    item(mnuGeneralFunc, "mnuGeneralBar2", "-");
    ui::MenuItem *fileNew = item(mnuGeneralFunc, "mnuFileNew", "Crea &Nuovo file");
    // The three file types differ only by command name, which RunFieldCommand tells apart.
    for (auto [name, caption] : {std::pair{"mnuFileNewTxt", "&Testo (txt)..."}, {"mnuFileNewDoc", "&Documento (doc)..."},
                                 {"mnuFileNewHtml", "&Internet (html)..."}}) {
        const QString command = QString::fromLatin1(name);
        QObject::connect(item(fileNew, name, caption), &ui::MenuItem::Click, q,
                         [this, command] { RunFieldCommand(command, focusedEditor()); });
    }
    item(mnuGeneralFunc, "mnuGeneralBar3", "-");
    QObject::connect(item(mnuGeneralFunc, "mnuRelativeBaseFilePath", "Indirizzario di base per Immagini/Documenti..."),
                     &ui::MenuItem::Click, q,
                     [this] { RunFieldCommand(QStringLiteral("mnuRelativeBaseFilePath"), focusedEditor()); });
    item(mnuGeneralFunc, "mnuGeneralBar4", "-");
    mnuGenEnableFieldContentHelp = item(mnuGeneralFunc, "mnuGenEnableFieldContentHelp", "Ricerca interattiva su dati esistenti");
    QObject::connect(mnuGenEnableFieldContentHelp, &ui::MenuItem::Click, q,
                     [this] { RunFieldCommand(QStringLiteral("mnuGenEnableFieldContentHelp"), focusedEditor()); });
    // This one-item menu is for text fields that qualify for neither the code nor the file menu.
    // Its item repeats the last one of the general menu, and refreshContentHelpItems keeps the two
    // in step.
    mnuMinimalContentHelpFunc = top("mnuMinimalContentHelpFunc");
    mnuMinEnableFieldContentHelp =
        item(mnuMinimalContentHelpFunc, "mnuMinEnableFieldContentHelp", "Ricerca interattiva su dati esistenti");
    QObject::connect(mnuMinEnableFieldContentHelp, &ui::MenuItem::Click, q,
                     [this] { RunFieldCommand(QStringLiteral("mnuMinEnableFieldContentHelp"), focusedEditor()); });
    refreshCurrencyItems();
}

// The conversion items name the archive's conversion currency, or stay off without one.
void ctlVyDataPanel::Impl::refreshCurrencyItems()
{
    // Without a data source or a conversion currency both items are disabled and keep the neutral
    // captions they were built with.
    const auto currency = ds ? ds->Database()->CurrencyConversion() : nullptr;
    mnuCurrencyConvert->setEnabled(bool(currency));
    mnuCurrencySetFrom->setEnabled(bool(currency));
    if (!currency) return;
    mnuCurrencyConvert->setCaption(QStringLiteral("&Converti in ") + currency->OnGetName(true));
    mnuCurrencySetFrom->setCaption(QStringLiteral("Imposta da ") + currency->OnGetName(true) + QStringLiteral("...   (")
                                   + currency->OnGetSymbol(true) + QLatin1Char(')'));
}

// The search on existing data is offered only for the field it serves,
// checked while it is switched on.
void ctlVyDataPanel::Impl::refreshContentHelpItems(const QString &field)
{
    // An empty helpTarget serves no field, even if the field name passed in were empty too. The
    // enabled state is asked for only when the field is served, so for other fields both items are
    // unchecked as well as disabled.
    const bool served = !helpTarget.isEmpty() && field.compare(helpTarget, Qt::CaseInsensitive) == 0;
    QString name = field;
    const bool on = served && q->GetFieldContentHelpEnabled(name) == vybTrue;
    for (ui::MenuItem *item : {mnuMinEnableFieldContentHelp, mnuGenEnableFieldContentHelp}) {
        item->setEnabled(served);
        item->setChecked(on);
    }
}

// Works in three steps: find the kind, focus the field, then either act at once (locked
// references, large texts, dates) or choose and adjust a menu. The variable menu stays null in the
// first case, and nothing pops up.
void ctlVyDataPanel::Impl::ShowFieldFunctionMenu(const QString &field)
{
    if (!ds || ds->RowInvalid() || !q->ExistFieldControl(field)) return;
    buildFunctionMenus();
    // Kind and field are stored before the ffkNone test, so functionField names the last field
    // asked about even when no menu follows. readCalculator and CalcPercFormula later use it as
    // their target.
    functionKind = GetFieldFunctionKind(field);
    functionField = field;
    if (functionKind == ffkNone) return;
    // Raised while the menu or the direct action is under way and lowered at the end, after a
    // caught error too. The ways out that skip the lowering all lie above this line.
    functionMenuUp = true;
    try {
        // The focus must move before anything is shown, because most menu handlers act on the
        // focused editor.
        q->SetFocusControl(field, false);
        const bool locked = IsFieldLocked(field, false);
        QWidget *editor = GetFieldEditor(field);
        const QString array = editor->objectName();
        ui::MenuItem *menu = nullptr;
        if (array == QLatin1String("atxtReference") || array == QLatin1String("aflxMultiRef")
            || array == QLatin1String("adgMultiRef")) {
            if (locked) {
                // A locked reference is only looked at: the whole row, or the element.
                if (array == QLatin1String("atxtReference")) {
                    OpenReferencedRow(editor, false);
                } else {
                    q->SetFocusControl(field, false);
                    OpenReferencedRow(editor, true);
                }
            } else {
                // The reference's own rules decide which items appear.
                const auto reference = GetFieldDataSource(field.toUpper())->ColReference(com::Variant(field));
                // Rebuilding all elements is for maintenance only; its separator goes with it so
                // that no loose bar is left at the end of the menu.
                mnuRebuildRefBar->setVisible(maintenanceData);
                mnuRebuildRef->setVisible(maintenanceData);
                const bool single = array == QLatin1String("atxtReference");
                for (QAction *a : mnuReferenceFunc->submenu()->actions()) {
                    // A single reference can be deleted only if none is required: with MinRequired
                    // 0 the item shows, with 1 it is hidden. For a multi-reference it always
                    // shows.
                    if (a->objectName() == QLatin1String("mnuDeleteRef")) a->setVisible(!single || reference->MinRequired() == 0);
                    if (single && a->objectName() == QLatin1String("mnuDuplicateRef"))
                        a->setVisible(reference->CanUserAdd() && reference->ReferencedTable()->CanUserAdd());
                }
                menu = mnuReferenceFunc;
            }
        } else if (functionKind == ffkLargeText || functionKind == ffkDateTime) {
            // Large texts and dates have no menu; the request for their manager takes its place.
            if (auto *line = qobject_cast<QLineEdit *>(editor)) line->deselect();
            RequestFieldManager(editor);
        } else {
            refreshContentHelpItems(field);
            const auto column = ds->ColField(com::Variant(field));
            if (column->StringFieldType(false)) {
                if (functionKind == ffkIndexCode && !locked) {
                    // The current prefix is read at each popup, so the caption follows a change
                    // made since the last one. An empty prefix is shown as [nessuno].
                    QString name = field;
                    const QString prefix = q->GetFieldProgressivePrefix(name);
                    mnuIndexUsePrefix->setTag(field);
                    mnuIndexUsePrefix->setCaption(QStringLiteral("Prefisso per nuovi: ")
                                                  + (prefix.isEmpty() ? QStringLiteral("[nessuno]") : prefix));
                    mnuIndexUsePrefix->setVisible(true);
                    menu = mnuIndexCodeFunc;
                }
                else if (functionKind == ffkGeneral) {
                    mnuFileSelect->setEnabled(!locked);
                    menu = mnuGeneralFunc;
                }
                else if (functionKind == ffkContentHelp) menu = mnuMinimalContentHelpFunc;
            } else {
                // Only currency columns can be converted. For other numbers the first item is
                // greyed and the second hidden, and both are set again each time because the menu
                // is shared by all numeric fields.
                const bool currency = column->dataType() == krxdCurrency;
                mnuCurrencyConvert->setEnabled(currency && ds->Database()->CurrencyConversion());
                mnuCurrencySetFrom->setVisible(currency);
                // The index menu is shared with text codes, for which the prefix item is shown, so
                // it has to be hidden again for numeric keys.
                mnuIndexUsePrefix->setVisible(false);
                if (functionKind == ffkIndexCode && !locked) menu = mnuIndexCodeFunc;
                else if (functionKind == ffkNumeric) {
                    // On a locked field the calculator can still be opened, but its result cannot
                    // be read back.
                    mnuReadCalcUtility->setEnabled(!locked);
                    // Setting from the other currency writes the field, so it needs both an
                    // unlocked field and a conversion currency, while the conversion above only
                    // displays a value.
                    mnuCurrencySetFrom->setEnabled(!locked && ds->Database()->CurrencyConversion());
                    menu = mnuCurrencyFunc;
                }
            }
        }
        if (menu) {
            // The position is in twips, and the top of frmScroll is added to that of the editor.
            const auto at = ui::twipsGeometry(editor);
            ui::PopupMenu(q, menu, 0, QPointF(at.left, at.top + ui::twipsGeometry(frmScroll).top));
        }
    } catch (const com::ComError &e) {
        // The message is shown here and goes no further, so the code after the catch still lowers
        // functionMenuUp.
        ui::MsgBox(modGlobal::ExtractPlainMessage(e.description()), ui::vbOKOnly);
        settingFocus = false;
    }
    functionMenuUp = false;
}

// ---- the deferred command --------------------------------------------------------------------

void ctlVyDataPanel::Impl::queueFunction(const QString &name)
{
    // There is a single slot: a name queued before the previous one has run replaces it. The tag
    // is set before the timer is enabled, so a tick finds the name in place.
    tmFunc->setTag(name);
    tmFunc->setEnabled(true);
}

void ctlVyDataPanel::Impl::RunDeferredFunction()
{
    // The command stays in the tag and the timer stays on in these cases, so it is put off, not
    // lost. This also keeps a tick that arrives while a command is running, for instance under an
    // open dialog, from starting a second one.
    if (functionRunning || !ds || ds->Connection()->Querying()) return;
    functionRunning = true;
    const QString name = tmFunc->Tag();
    // The slot is emptied before the command runs, so that a command may queue a follow-up without
    // having it wiped afterwards.
    tmFunc->setEnabled(false);
    tmFunc->setTag({});
    try {
        // A row gone, or changes that turned into another row, drop the command.
        if (ds->RowInvalid()) {
            // Each early return must lower functionRunning itself; a flag left up would block
            // every later command.
            functionRunning = false;
            return;
        }
        if (changedFields != processedFields) {
            // Only keys are looked at: changes of other fields need no busy
            // phase, which would take the focus from the editor being typed in.
            const auto keyChanged = [this] {
                // The comma list is searched up to the first indexed column. Names that are not
                // columns are passed over before ColField is asked for them.
                for (const QString &f : changedFields.split(QLatin1Char(','), Qt::SkipEmptyParts))
                    if (ds->IsColTypeField(com::Variant(f)) && ds->ColField(com::Variant(f))->IndexedField(true)) return true;
                return false;
            };
            QString none;
            if (!keyChanged()) {
                // Remembering the list spares the next command the same search. With NAME,CITY
                // changed and neither indexed, the list is noted once, and looked at again only
                // when it differs, say after CODE joins it.
                processedFields = changedFields;
            } else if (ProcessChangedFields(none, false, false)) {
                functionRunning = false;
                return;
            }
        }
        // A name known to no branch does nothing beyond the final ApplyRemarkableField.
        if (name == QLatin1String("mnuCalcUtility")) ui::Calculator::open();
        else if (name == QLatin1String("mnuReadCalcUtility")) readCalculator();
        else if (name == QLatin1String("PopUpControlMenu")) ShowFieldFunctionMenu(functionField);
        else if (referenceCommand(name)) {
            RunReferenceCommand(name);
            // A new parent row: the user goes on with the first field to fill.
            if (name == QLatin1String("mnuParentNew") || name == QLatin1String("mnuParentCopyNew"))
                MoveToNextValidControl(false, false);
        } else if (name == QLatin1String("mnuFileImaging")) {
            // The editor is looked up when the command runs, and without a focused one nothing is
            // requested.
            if (QWidget *editor = focusedEditor()) RequestImaging(editor);
        } else if (name == QLatin1String("ValidateGroupSelection")) {
            validateGroupSelection();
        }
        ApplyRemarkableField();
    } catch (const com::ComError &e) {
        // An error can leave a busy cursor behind, so it is taken off before the message. The
        // remarkable field is applied here as well, because the throw skipped the call above.
        q->unsetCursor();
        showMessage(e.description(), QStringLiteral("TimerAsyncFuncControl"));
        ApplyRemarkableField();
    }
    functionRunning = false;
}

// ---- calculator, percentage, currency ---------------------------------------------------------

void ctlVyDataPanel::Impl::CalcUtility() { queueFunction(QStringLiteral("mnuCalcUtility")); }

// Like CalcUtility, this takes the same queued route as the menu item, so both obey the checks in
// RunDeferredFunction.
void ctlVyDataPanel::Impl::ReadCalcUtility() { queueFunction(QStringLiteral("mnuReadCalcUtility")); }

namespace {
// A text put into an editor counts as the user's change, written when the
// editor is left.
void markChanged(QWidget *editor)
{
    // An editor without a data binding is simply not marked.
    if (ui::DataBinding *binding = ui::DataBinding::find(editor)) binding->setDataChanged(true);
}
// What the user reads elsewhere goes into the field's editor as if typed.
void typeInto(QWidget *editor, const QString &text)
{
    markChanged(editor);
    // A masked box that hands its focus to an inner editor is filled through that editor. The mark
    // above is set first, since the binding is looked up on the outer control.
    if (auto *mask = qobject_cast<ui::MaskEdBox *>(editor)) editor = mask->focusProxy() ? mask->focusProxy() : mask;
    // The text goes in at the cursor and replaces a selection: with 12 in the field and the cursor
    // at its end, a reading of 5 gives 125.
    if (auto *line = qobject_cast<QLineEdit *>(editor)) line->insert(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(editor)) plain->insertPlainText(text);
}
// Unlike typeInto, this replaces the whole content.
void setEditorText(QWidget *editor, const QString &text)
{
    markChanged(editor);
    if (auto *mask = qobject_cast<ui::MaskEdBox *>(editor)) mask->setText(text);
    else if (auto *line = qobject_cast<QLineEdit *>(editor)) line->setText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(editor)) plain->setPlainText(text);
}
} // namespace

void ctlVyDataPanel::Impl::readCalculator()
{
    ui::Calculator *calculator = ui::Calculator::current();
    // With no calculator open there is nothing to read, so one is opened and the user reads it
    // with a second command.
    if (!calculator) {
        ui::Calculator::open();
        return;
    }
    // The display is read before the focus goes back to the panel and then to the field.
    const QString shown = calculator->Display();
    q->setFocus(Qt::OtherFocusReason);
    // The target is the field of the last menu request, not the focused one, as the focus may have
    // been in the calculator. If it has no control now, or one that is disabled or hidden, the
    // reading is dropped.
    if (!q->ExistFieldControl(functionField)) return;
    QWidget *editor = GetFieldEditor(functionField);
    if (!editor->isEnabled() || !editor->isVisible()) return;
    editor->setFocus(Qt::OtherFocusReason);
    if (!shown.isEmpty()) typeInto(editor, shown);
}

void ctlVyDataPanel::Impl::CalcPercFormula()
{
    try {
        // The field of the last menu request goes first; the focused editor counts only when there
        // has been none.
        const QString field = functionField.isEmpty() ? GetControlFieldName(focusedEditor(), false) : functionField;
        if (field.isEmpty() || !q->ExistFieldControl(field)) return;
        QWidget *editor = GetFieldEditor(field);
        if (!IsDataControl(editor, false)) return;
        // Asks until a formula gives a result other than zero, or until the answer is empty, which
        // leaves the field untouched.
        for (;;) {
            const QString answer = ui::InputBox(QStringLiteral("< CALCOLO PERCENTUALE DA FORMULA >\r\rsono supportati i segni '+' e '-'"),
                                                QStringLiteral("PERCENTUALE FORMULA"));
            if (answer.isEmpty()) return;
            const double p = ::modOSWinUtil::EvalPercFormula(answer);
            if (p == 0) {
                ui::MsgBox(QStringLiteral("Formula non valida"), ui::vbOKOnly);
                continue;
            }
            // The percentage is kept to one decimal: 12.34 becomes 123.4, is rounded to 123 and
            // written as 12.3. It goes into the editor only, marked as changed, not into the row.
            setEditorText(editor, vb::CStr(com::Variant(std::round(p * 10) / 10)).toString());
            return;
        }
    } catch (const com::ComError &e) {
        // A formula the rules cannot read leaves the field as it was.
    }
}

// Only shows the value in the conversion currency; neither field nor row is changed, which is why
// the menu offers it on locked fields too.
void ctlVyDataPanel::Impl::CurrencyConvert()
{
    try {
        const QString field = GetControlFieldName(focusedEditor(), false);
        const auto currency = ds->Database()->CurrencyConversion();
        if (field.isEmpty() || !currency) return;
        ui::MsgBox(QStringLiteral("Campo: < ") + field + QStringLiteral(" >\r\rValore in ") + currency->OnGetName(true)
                       + QStringLiteral(": < ")
                       + ds->FormattedColValue(com::Variant(field), true, false, com::Variant::missing(), false, false)
                       + QStringLiteral(" >"),
                   ui::vbOKOnly);
    } catch (const com::ComError &e) {
        showMessage(e.description());
    }
}

// The reverse of CurrencyConvert: an amount typed in the conversion currency is converted and
// stored in the focused field.
void ctlVyDataPanel::Impl::CurrencySetFrom()
{
    try {
        const QString field = GetControlFieldName(focusedEditor(), false);
        const auto currency = ds->Database()->CurrencyConversion();
        if (field.isEmpty() || !currency) return;
        const QString answer = ui::InputBox(QStringLiteral("Specificare l'importo in ") + currency->OnGetName(true)
                                            + QStringLiteral(" da impostare nel campo\r\r<") + field + QLatin1Char('>'));
        if (answer.isEmpty()) return;
        // A point and a comma both stand for the decimal separator.
        QString typed = answer.trimmed();
        // The text then has to be a plain number: 12,5 is read as 12.5, while 1.234,56 becomes
        // 1.234.56 and is refused, so grouped thousands cannot be typed together with decimals.
        typed.replace(QLatin1Char(','), QLatin1Char('.'));
        bool number = false;
        const double amount = typed.toDouble(&number);
        if (!number) {
            ui::MsgBox(QStringLiteral("Importo non valido per la conversione"), ui::vbExclamation);
            return;
        }
        const com::Currency value = ds->Database()->ConvertCurrency(com::Variant(amount).toCurrency(), true, true);
        // The value goes straight into the data source, not through the editor as in
        // CalcPercFormula, so the field must be bound again to show it.
        ds->setColValue(com::Variant(field), com::Variant(value));
        RebindField(field);
    } catch (const com::ComError &e) {
        showMessage(e.description());
    }
}

} // namespace vy
