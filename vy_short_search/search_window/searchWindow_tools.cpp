// The search window's profiles (named searches saved, loaded and deleted
// through the search object's store), its tools menu (printing, views,
// search kinds, field selection), its currency and calculator commands and
// the deferred-command runner.

#include "vy_short_search/search_window/searchWindow_p.h"

#include "vy_short_search/search_bar/searchBar_p.h"

#include "forms_common/frmFieldSelection.h"
#include "forms_common/frmTimeSetting.h"

#include "database/clsDatabase.h"
#include "database/itfDefCurrency.h"
#include "datasource/clsSearch.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "os/UserSettings.h"
#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ui.h"
#include "ui/controls/Calculator.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Printing.h"
#include "ui/controls/Timer.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QApplication>
#include <QLineEdit>

namespace vy::search {

namespace {

// Tries the masked box first, then a plain line edit. A null pointer or another kind of widget
// fails both casts and reads as empty text, so callers need no type test of their own.
QString editorText(const QWidget *w)
{
    if (const auto *mask = qobject_cast<const ui::MaskEdBox *>(w)) return mask->Text();
    if (const auto *line = qobject_cast<const QLineEdit *>(w)) return line->text();
    return {};
}

// Mirrors editorText with the same order of casts. A null pointer or an unsupported widget is left
// alone without an error.
void setEditorText(QWidget *w, const QString &text)
{
    if (auto *mask = qobject_cast<ui::MaskEdBox *>(w)) mask->setText(text);
    else if (auto *line = qobject_cast<QLineEdit *>(w)) line->setText(text);
}

// Looks for the calculator window by its Italian title, then by the English one, which is tried
// only when the first call fails. A false result tells RunDeferredCommand to open the program's
// own calculator.
bool bringCalculatorForward()
{
    return modOSWinUtil::ActivateWindowByTitle(QStringLiteral("Calcolatrice"))
           || modOSWinUtil::ActivateWindowByTitle(QStringLiteral("Calculator"));
}

// Works on its own copy, so the caller's string keeps its trailing blanks. Only spaces are cut:
// "Rossi  " becomes "Rossi" and "   " becomes empty, while a trailing tab stays. The profile
// commands use it just to test for a blank name and pass the name on untrimmed.
QString trimmedRight(QString text)
{
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

} // namespace

// Creates the menu items and then wires them. It has to run before any code that uses the mnu
// pointers, and the connections must come after the items they refer to.
void SearchWindow::buildMenus()
{
    mnuTools = new ui::MenuItem(QStringLiteral("mnuTools"), QStringLiteral("Strumenti"), this);
    mnuPrintForm = mnuTools->addItem(QStringLiteral("mnuPrintForm"), QStringLiteral("Stampa videata..."));
    // A caption of "-" marks a separator line, as in classic VB menus; its item is not kept
    // because nothing is connected to it.
    mnuTools->addItem(QStringLiteral("mnuSep1"), QStringLiteral("-"));
    mnuAggregate = mnuTools->addItem(QStringLiteral("mnuAggregate"), QStringLiteral("Rappresentazione Aggregata"));
    mnuEssential = mnuTools->addItem(QStringLiteral("mnuEssential"), QStringLiteral("Solo dati essenziali"));
    mnuTools->addItem(QStringLiteral("mnuSep2"), QStringLiteral("-"));
    mnuSearchString = mnuTools->addItem(QStringLiteral("mnuSearchString"), QStringLiteral("Ricerca Testo"));
    mnuSearchNumber = mnuTools->addItem(QStringLiteral("mnuSearchNumber"), QStringLiteral("Ricerca Numeri"));
    mnuSearchCurrency = mnuTools->addItem(QStringLiteral("mnuSearchCurrency"), QStringLiteral("Ricerca Importi"));
    mnuSearchDateTime = mnuTools->addItem(QStringLiteral("mnuSearchDateTime"), QStringLiteral("Ricerca Date / Orari"));
    mnuTools->addItem(QStringLiteral("mnuSep3"), QStringLiteral("-"));
    mnuFieldsSelection = mnuTools->addItem(QStringLiteral("mnuFieldsSelection"), QStringLiteral("Selezione campi..."));

    mnuCurrencyFunc = new ui::MenuItem(QStringLiteral("mnuCurrencyFunc"), QStringLiteral("CurrencyFunc"), this);
    mnuCalcUtility = mnuCurrencyFunc->addItem(QStringLiteral("mnuCalcUtility"), QStringLiteral("&Calcolatrice..."));
    mnuReadCalcUtility =
        mnuCurrencyFunc->addItem(QStringLiteral("mnuReadCalcUtility"), QStringLiteral("&Leggi calcolatrice"));
    mnuCurrencyFunc->addItem(QStringLiteral("mnuSep4"), QStringLiteral("-"));
    mnuCurrencyConvert = mnuCurrencyFunc->addItem(QStringLiteral("mnuCurrencyConvert"), QStringLiteral("Converti in"));
    mnuCurrencySetFrom = mnuCurrencyFunc->addItem(QStringLiteral("mnuCurrencySetFrom"), QStringLiteral("Imposta da"));

    connect(mnuPrintForm, &ui::MenuItem::Click, this, &SearchWindow::mnuPrintForm_Click);
    connect(mnuAggregate, &ui::MenuItem::Click, this, &SearchWindow::mnuAggregate_Click);
    connect(mnuEssential, &ui::MenuItem::Click, this, &SearchWindow::mnuEssential_Click);
    // The four search kinds share one handler. The item pointer is captured by value because the
    // loop variable no longer exists when a click arrives.
    for (ui::MenuItem *kind : {mnuSearchString, mnuSearchNumber, mnuSearchCurrency, mnuSearchDateTime})
        connect(kind, &ui::MenuItem::Click, this, [this, kind] { searchKind_Click(kind); });
    connect(mnuFieldsSelection, &ui::MenuItem::Click, this, &SearchWindow::mnuFieldsSelection_Click);
    // The calculator commands do not run inside the click. The item's name is left in the timer's
    // tag for RunDeferredCommand, which compares it with literal strings, so renaming either item
    // here means changing the text there too. A second click before the run replaces the first
    // tag, and only the later command is carried out.
    for (ui::MenuItem *calc : {mnuCalcUtility, mnuReadCalcUtility}) {
        connect(calc, &ui::MenuItem::Click, this, [this, calc] {
            tmFunc->setTag(calc->Name());
            // Enabled after the tag is set, so the timer is not started without a command to find.
            tmFunc->setEnabled(true);
        });
    }
    connect(mnuCurrencyConvert, &ui::MenuItem::Click, this, &SearchWindow::mnuCurrencyConvert_Click);
    connect(mnuCurrencySetFrom, &ui::MenuItem::Click, this, &SearchWindow::mnuCurrencySetFrom_Click);
}

void SearchWindow::showLoadError(const com::ComError &error)
{
    // showFormsError is given only the heading, so the error itself is placed in the shared Err
    // object before the call.
    com::Err().set(error);
    showFormsError(QStringLiteral("Errore in attivazione filtro complesso..."));
}

// ---- profiles ----------------------------------------------------------------------------------

void SearchWindow::FillProfileList()
{
    cboSelProfile->Clear();
    const QString names = m_objSearch->GetProfileDescriptions(false);
    // Splitting an empty string gives one empty part, which would add a blank row to the list;
    // with no profiles the list just stays cleared.
    if (names.isEmpty()) return;
    // The store returns all descriptions in one string parted by "|": "Clienti|Fornitori" adds two
    // rows.
    for (const QString &name : names.split(QLatin1Char('|'))) cboSelProfile->AddItem(name);
}

void SearchWindow::LoadProfileByName()
{
    const QString name = cboSelProfile->Text();
    // The box may hold text that names no stored profile. In that case both the search and the
    // fields on screen stay as they are.
    if (name.isEmpty() || !m_objSearch->ProfileExist(name, false)) return;
    m_objSearch->LoadProfile(name, false);
    // The profile is loaded into the search object first; only then can the fields be filled from
    // it.
    LoadFieldValues();
}

void SearchWindow::cboSelProfile_Click()
{
    try {
        ui::Screen::setMousePointer(ui::vbHourglass);
        LoadProfileByName();
        ui::Screen::setMousePointer(ui::vbDefault);
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
        // The pointer is restored on the failure path as well, otherwise the hourglass would
        // remain after a load that threw.
        ui::Screen::setMousePointer(ui::vbDefault);
    }
}

void SearchWindow::cmdSaveProfile_Click()
{
    const QString name = cboSelProfile->Text();
    if (trimmedRight(name).isEmpty()) {
        ui::MsgBox(QStringLiteral("Devi impostare una descrizione relativa alla ricerca"), ui::vbInformation);
        cboSelProfile->setFocus();
        return;
    }
    // Read before saving, because afterwards the name would exist in either case. The answer
    // decides both whether to ask and whether the list needs a new row.
    const bool overwrite = m_objSearch->ProfileExist(name, false);
    // The second button, No, is the default, so pressing Enter without reading keeps the stored
    // profile.
    if (overwrite
        && ui::MsgBox(QStringLiteral("Un profilo con stesso nome esiste già...\r\rVuoi sovrascriverlo ?"),
                      ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
               == ui::vbNo)
        return;
    try {
        // The criteria are gathered into a new search object made with the same two settings as
        // the current one, so m_objSearch is not the object being filled and saved.
        const auto profile = m_objTable->NewSearch(m_objSearch->ForADOLocal(), m_objSearch->UseDataSourceFields());
        CollectCriteria(*profile);
        profile->SaveProfile(profile->Description(), false, false);
        // An overwritten profile already has its row, and adding it again would show the name
        // twice. The row takes the description held by the new search, the same one it was saved
        // under.
        if (!overwrite) cboSelProfile->AddItem(profile->Description());
        ui::MsgBox(QStringLiteral("Profilo salvato."), ui::vbInformation);
    } catch (const com::ComError &e) {
        // Shown once; the user decides whether to try again.
        ui::MsgBox(e.description(), ui::vbExclamation);
    }
}

void SearchWindow::cmdDeleteProfile_Click()
{
    const QString name = cboSelProfile->Text();
    if (trimmedRight(name).isEmpty()) {
        ui::MsgBox(QStringLiteral("Devi selezionare il profilo da eliminare"), ui::vbInformation);
        cboSelProfile->setFocus();
        return;
    }
    // Checked before the confirmation, so the user is not asked to approve deleting a name that is
    // not stored.
    if (!m_objSearch->ProfileExist(name, false)) {
        ui::MsgBox(QStringLiteral("Non esiste un profilo con questo nome"), ui::vbExclamation);
        return;
    }
    if (ui::MsgBox(QStringLiteral("Il profilo verrà eliminato...\r\rContinuare ?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
        == ui::vbNo)
        return;
    try {
        m_objSearch->DeleteProfile(name, false);
        // The list is rebuilt from the store rather than by removing one row. If DeleteProfile
        // throws, this is skipped and the list stays as it was.
        FillProfileList();
        // Rebuilding clears the box, so the name is put back. It no longer matches a stored
        // profile, and saving under it again would add a new one.
        cboSelProfile->setText(name);
        ui::MsgBox(QStringLiteral("Profilo eliminato."), ui::vbInformation);
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbExclamation);
    }
}

// ---- views, kinds, fields --------------------------------------------------------------------------

void SearchWindow::mnuAggregate_Click()
{
    // Flipped before the layout call, which takes the new value as an argument, and before the
    // setting is written.
    m_blnAggregateView = !m_blnAggregateView;
    ArrangeControls(m_blnPlaceCommands, m_blnAggregateView, m_blnEssentialView);
    FocusNextField(false);
    // The choice is stored under the product and the table's object name, so each table remembers
    // its own. The key's spelling is part of the stored data: changing it would lose choices
    // already saved.
    vb::SaveSetting(m_productName, m_objTable->ObjectName(), QStringLiteral("AggregrateSearch"),
                    m_blnAggregateView ? QStringLiteral("1") : QStringLiteral("0"));
}

void SearchWindow::mnuEssential_Click()
{
    m_blnEssentialView = !m_blnEssentialView;
    ArrangeControls(m_blnPlaceCommands, m_blnAggregateView, m_blnEssentialView);
    vb::SaveSetting(m_productName, m_objTable->ObjectName(), QStringLiteral("EssentialSearch"),
                    m_blnEssentialView ? QStringLiteral("1") : QStringLiteral("0"));
}

void SearchWindow::searchKind_Click(ui::MenuItem *item)
{
    // The handler flips the check mark itself, before the controls are arranged again. The
    // essential view is passed as false for this layout, while m_blnEssentialView keeps its value.
    item->setChecked(!item->Checked());
    ArrangeControls(m_blnPlaceCommands, m_blnAggregateView, false);
}

void SearchWindow::mnuPrintForm_Click()
{
    try {
        // Tested first because the question below names the current printer, which needs at least
        // one to be installed.
        if (ui::Printers().empty()) {
            ui::MsgBox(QStringLiteral("Nessuna stampante definita"), ui::vbExclamation);
            return;
        }
        if (ui::MsgBox(QStringLiteral("Stampa della videata in <") + ui::Printer().DeviceName
                           + QStringLiteral(">\r\rConfermi ?"),
                       ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton1)
            == ui::vbYes)
            ui::PrintForm(this);
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
    }
}

// ---- currency and calculator ----------------------------------------------------------------------

void SearchWindow::mnuCurrencyConvert_Click()
{
    // Only displays a converted amount; the field's own text is not changed. The errors thrown
    // inside the block land in its own catch, so a missing field or currency is reported in the
    // same way as a failed call.
    try {
        QWidget *focused = activeRowControl();
        const QString field = GetFieldName(focused);
        if (field.isEmpty())
            throw com::ComError(91, QStringLiteral("frmSearchForm"), QStringLiteral("Nessun campo importo attivo"));
        const QString text = editorText(focused);
        // Text that is not a number, including an empty field, counts as 0, so the command still
        // shows a result.
        const double value = vb::IsNumeric(com::Variant(text)) ? com::Variant(text).toDouble() : 0;
        const auto currency = m_objTable->Database()->CurrencyConversion();
        if (!currency)
            throw com::ComError(91, QStringLiteral("frmSearchForm"), QStringLiteral("Nessuna valuta di conversione"));
        const QString name = currency->OnGetName(true);
        const QString shown =
            m_objTable->ColField(field)->FormatValue(com::Variant(com::Currency::fromDouble(value)), true, false, false, false);
        ui::MsgBox(QStringLiteral("Campo: < ") + field + QStringLiteral(" >\r\rValore in ") + name
                       + QStringLiteral(": < ") + shown + QStringLiteral(" >"),
                   ui::vbOKOnly);
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbExclamation);
    }
}

void SearchWindow::mnuCurrencySetFrom_Click()
{
    try {
        // The target is taken before the input box opens and takes the focus, so the amount goes
        // to the row that was active when the command was chosen.
        QWidget *focused = activeRowControl();
        const QString field = GetFieldName(focused);
        if (field.isEmpty())
            throw com::ComError(91, QStringLiteral("frmSearchForm"), QStringLiteral("Nessun campo importo attivo"));
        const auto database = m_objTable->Database();
        const auto currency = database->CurrencyConversion();
        if (!currency)
            throw com::ComError(91, QStringLiteral("frmSearchForm"), QStringLiteral("Nessuna valuta di conversione"));
        const QString name = currency->OnGetName(true);
        const QString answer = ui::InputBox(QStringLiteral("Specificare l'importo in ") + name
                                            + QStringLiteral(" da impostare nel campo\r\r<") + field
                                            + QLatin1Char('>'));
        // An empty answer covers both Cancel and a blank entry, and ends the command without a
        // message.
        if (answer.isEmpty()) return;
        // The check comes before toCurrency, so text that is no number gets this message and the
        // field keeps its value.
        if (!vb::IsNumeric(com::Variant(answer))) {
            ui::MsgBox(QStringLiteral("Importo non valido per la conversione"), ui::vbExclamation);
            return;
        }
        const com::Currency amount = com::Variant(answer).toCurrency();
        const com::Currency converted = database->ConvertCurrency(amount, true, true);
        setEditorText(focused, vb::CStr(com::Variant(converted)).toString());
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbExclamation);
    }
}

// Runs the command named in the timer's tag, once. An unknown or empty tag does nothing beyond
// stopping the timer.
void SearchWindow::RunDeferredCommand()
{
    // Message boxes and processEvents let further timer events in while a command is still
    // running. Such a call leaves here with the tag and timer untouched, so a newly requested
    // command stays pending.
    if (m_blnRunnerBusy) return;
    m_blnRunnerBusy = true;
    const QString tag = tmFunc->Tag();
    // The timer is stopped and the tag cleared before the command runs, not after. It cannot
    // repeat at the next tick, and a tag set while it runs is not wiped out.
    tmFunc->setEnabled(false);
    tmFunc->setTag({});
    try {
        if (tag == QLatin1String("cmdOk")) {
            // The row Enter left refused what it holds and kept the focus:
            // the search is not confirmed without it, as a click on OK that
            // the refusal stops is not.
            if (!m_rowRefused) cmdOk_Click();
        } else if (tag == QLatin1String("mnuCalcUtility")) {
            // The program's own calculator stands in for the desktop's.
            if (!bringCalculatorForward()) ui::Calculator::open();
        } else if (tag == QLatin1String("mnuReadCalcUtility")) {
            // When no calculator window comes forward, one is opened and nothing is read this
            // time; the user chooses the command again after calculating. If a window came forward
            // but the program has no calculator of its own open, the field is left alone.
            if (!bringCalculatorForward()) {
                ui::Calculator::open();
            } else if (ui::Calculator *calculator = ui::Calculator::current()) {
                // Its display read directly, in place of copying it and
                // typing the clipboard.
                QApplication::processEvents();
                // Bringing the calculator forward took the activation away. This window takes it
                // back, and the events are processed on both sides so that the focus has settled
                // before the active row is looked up.
                activateWindow();
                QApplication::processEvents();
                QWidget *focused = activeRowControl();
                if (focused && focused->isVisible() && focused->isEnabled()) {
                    const QString shown = calculator->Display();
                    // An empty display does not erase what the field already holds.
                    if (!shown.isEmpty()) setEditorText(focused, shown);
                }
            }
        }
    } catch (const com::ComError &e) {
        ui::Screen::setMousePointer(ui::vbDefault);
        ui::MsgBox(e.description(), ui::vbOKOnly);
    }
    // Reached after a normal run and after a caught error. A return added inside the try block
    // would leave the flag set and block all later commands.
    m_blnRunnerBusy = false;
}

} // namespace vy::search

namespace vy::search {

void SearchWindow::mnuFieldsSelection_Click()
{
    kforms::FieldSource source = m_objTable;
    // The table offers the fields by default; a data source, when the search has one to use,
    // replaces it.
    if (const auto ds = m_objSearch->UseDataSourceFields()) source = ds;
    kforms::frmFieldSelection dialog;
    if (!dialog.ShowSelection(this, source, m_strSelectedNames, QStringLiteral("Campi di Ricerca"), false)) return;
    m_objSearch->setNeededNames(m_strSelectedNames);
    // Read back after being set, so the member holds the list as the search object reports it,
    // ready for the next time the dialog opens.
    m_strSelectedNames = m_objSearch->GetSelectedNames();
    ArrangeControls(m_blnPlaceCommands, m_blnAggregateView, false);
}

void SearchWindow::showDateTimeSetting(QLineEdit *editor)
{
    const auto column = rowColumn(editor);
    // An editor without a column has no type or caption to offer, so no dialog opens.
    if (!column) return;
    const Kestrel_DataType type = column->dataType();
    const QString text = editor->text();
    com::Variant initial;
    // A readable date in the field is the starting value. Otherwise a krxdDate column starts from
    // today and other types from the current date and time.
    if (vb::IsDate(com::Variant(text))) initial = com::Variant(com::Variant(text).toDate());
    else initial = type == krxdDate ? vb::Date() : vb::Now();
    // Placed by the field: its place on the screen, in twips.
    const QPoint at = editor->mapToGlobal(QPoint(0, 0));
    kforms::frmTimeSetting dialog;
    // The position is passed as Y first, then X. At 96 dpi a pixel is 15 twips, so a field 200
    // pixels down the screen gives 3000.
    const com::Variant chosen =
        dialog.SetDateTime(initial, column->PresentationName(false), type, this,
                           int32_t(ui::pixelsToTwipsY(at.y())), int32_t(ui::pixelsToTwipsX(at.x())), false);
    // An empty result leaves the field's text as it was.
    if (!chosen.isEmpty()) editor->setText(vb::CStr(chosen).toString());
}

} // namespace vy::search
