// The keyboard of the document forms (function keys wherever the focus
// is, then the keys of the rows entry outside the header panel, "+" and
// "-" on the selected row), the rows and sectors grids' events and the
// rows grid's settings menu.

#include "quorvik/ui/documents/DocumentFormBase.h"

#include "quorvik/ui/documents/DeliveryNoteKeys.h"

#include "quorvik/ui/documents/DocumentGrids.h"
#include "quorvik/ui/documents/FreeArticlePanel.h"

#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "datasource/clsDataSource.h"

#include "ado/Recordset.h"
#include "ui/data/DataGrid.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace quorvik {

namespace {

// Keys the runtime's table leaves out.
enum : int16_t { kKeyF5 = 116, kKeyF8 = 119, kKeyF9 = 120, kKeyF10 = 121, kKeyW = 87 };

// Anything other than vbChecked becomes checked, so after a call the box is always either checked
// or unchecked.
void invert(ui::CheckBox *box) { box->setValue(box->Value() == ui::vbChecked ? ui::vbUnchecked : ui::vbChecked); }

// isAncestorOf doesn't count a widget as its own ancestor, so the equality test covers a control
// that holds the focus itself. No focus at all gives false; `control` itself must not be null.
bool within(const QWidget *focused, const QWidget *control)
{
    return focused && (focused == control || control->isAncestorOf(focused));
}

} // namespace

// ---- the keys ------------------------------------------------------------------------

void DocumentFormBase::Form_KeyDown(int16_t &keyCode, int16_t shift)
{
    // A form with its own key table answers through that table alone: the switches below never run
    // for it, and a key the table has no command for goes on with its code unchanged.
    if (m_traits.keyTable) {
        const deliverynote::KeyState state{
            .panelActive = panelActive(),
            .helpListShown = lstHelp_ArticoliLib->isVisible(),
            .codeFieldEmptyAndActive = ActiveControl() == txtCode_Articolo && txtCode_Articolo->text().isEmpty()};
        if (const auto command = m_traits.keyTable(keyCode, shift, state)) {
            // Zero marks the key as used up for whoever passed it in; dgDettagli_KeyDown, for one,
            // copies it back to the grid.
            keyCode = 0;
            runQuickCommand(*command);
        }
        return;
    }
    // Any one of the three modifiers is enough: Shift+F5 and Ctrl+F5 both flip
    // chkRequest_Quantita, while plain F5 edits the quantity.
    const bool modified = (shift & (ui::vbShiftMask | ui::vbCtrlMask | ui::vbAltMask)) != 0;
    // Wherever the focus is, the header panel included.
    switch (keyCode) {
    case ui::vbKeyF3:
        Toggle_ClassType();
        keyCode = 0;
        break;
    case ui::vbKeyF4:
        invert(chkPrintDocument);
        keyCode = 0;
        break;
    case kKeyF5:
        keyCode = 0;
        if (modified) invert(chkRequest_Quantita);
        else cmdEdit_Quantita_Click();
        break;
    case kKeyF8:
        // A form may lack this box; F8 then keeps its code and matches nothing further down.
        if (!chkSoloArticoliFornitore) break;
        // With a modifier the second box is flipped if the form has it; without one, or on a form
        // that lacks it, the first box is.
        invert(modified && chkFind_Aggiuntivo ? chkFind_Aggiuntivo : chkSoloArticoliFornitore);
        keyCode = 0;
        break;
    case kKeyF9:
        if (!m_traits.answersF9) break;
        keyCode = 0;
        cmdLoadFrom_Click();
        break;
    case kKeyF10:
        // The two F10 cases share one trait and exclude each other: here the key deletes wherever
        // the focus is, in the second switch only once the header panel has been ruled out.
        // Leaving the code unchanged is what lets it reach that second case.
        if (m_traits.deletesOutsidePanelOnly) break;
        keyCode = 0;
        cmdDeleteItem_Click();
        break;
    case ui::vbKeyF12:
        keyCode = 0;
        cmdEdit_Click();
        break;
    case kKeyW:
        // Compared for equality, not masked, so Ctrl+Alt+W or Shift+Alt+W doesn't count.
        if (shift != ui::vbAltMask) break;
        keyCode = 0;
        mnuOnLIneService_Click();
        break;
    default:
        break;
    }

    // Keys used above arrive here as 0 and match nothing below. The focus is read only now because
    // a command run above may have moved it.
    QWidget *focused = ActiveControl();
    if (within(focused, DataPanel)) return;
    // This stands before the rows entry keys so that the arrows walk the help list for as long as
    // it is shown, whichever control outside the panel has the focus.
    if ((keyCode == ui::vbKeyUp || keyCode == ui::vbKeyDown) && lstHelp_ArticoliLib->isVisible()) {
        documentform::MoveFreeArticleHelp(lstHelp_ArticoliLib, keyCode == ui::vbKeyDown);
        keyCode = 0;
        return;
    }
    switch (keyCode) {
    case ui::vbKeyRight:
        // With text in the field, Right has to stay a caret key; only an empty code field lets it
        // jump to the rows grid. Left in the grid's first column makes the way back, in
        // dgDettagli_KeyDown.
        if (!txtCode_Articolo->text().isEmpty() || focused != txtCode_Articolo) break;
        dgDettagli->setFocus();
        keyCode = 0;
        break;
    case ui::vbKeyF2:
        keyCode = 0;
        if (m_liberoNoMagazzino) Search_ArticoloLib();
        else cmdAutoAdd_Click();
        break;
    case kKeyF10:
        if (!m_traits.deletesOutsidePanelOnly) break;
        keyCode = 0;
        cmdDeleteItem_Click();
        break;
    case ui::vbKeyHome:
        if (!m_traits.homeEmptiesCode) break;
        txtCode_Articolo->clear();
        Set_FocusArticolo();
        break;
    default:
        break;
    }
}

// Carries out what the key table chose, through the same handlers that Form_KeyDown's switches
// call, so a change in one of those handlers reaches both kinds of form. The caller has already
// zeroed the key.
void DocumentFormBase::runQuickCommand(deliverynote::QuickCommand command)
{
    using deliverynote::QuickCommand;
    switch (command) {
    case QuickCommand::SwitchClass: Toggle_ClassType(); break;
    case QuickCommand::ToggleAskQuantity: invert(chkRequest_Quantita); break;
    case QuickCommand::EditQuantity: cmdEdit_Quantita_Click(); break;
    case QuickCommand::ImportMenu: cmdLoadFrom_Click(); break;
    case QuickCommand::EditRow: cmdEdit_Click(); break;
    case QuickCommand::TogglePrint: invert(chkPrintDocument); break;
    case QuickCommand::DeleteRow: cmdDeleteItem_Click(); break;
    case QuickCommand::OnLineService: mnuOnLIneService_Click(); break;
    case QuickCommand::HelpUp: documentform::MoveFreeArticleHelp(lstHelp_ArticoliLib, false); break;
    case QuickCommand::HelpDown: documentform::MoveFreeArticleHelp(lstHelp_ArticoliLib, true); break;
    case QuickCommand::RowsGrid: dgDettagli->setFocus(); break;
    case QuickCommand::AddOrSearch:
        if (m_liberoNoMagazzino) Search_ArticoloLib();
        else cmdAutoAdd_Click();
        break;
    }
}

// Lets "+" and "-" change the selected row's quantity, but only with the focus in the rows grid,
// the article code or the free description, and only while neither of those two fields holds
// visible text.
void DocumentFormBase::Form_KeyPress(int16_t &keyAscii)
{
    if (keyAscii != u'+' && keyAscii != u'-') return;
    QWidget *focused = ActiveControl();
    if (!within(focused, dgDettagli) && focused != txtCode_Articolo && focused != txtDescrizioneLib) return;
    // Typed into a code or a description, they are text.
    const auto blank = [](const QLineEdit *box) { return box->text().isEmpty() || !box->isVisible(); };
    if (!blank(txtCode_Articolo) || !blank(txtDescrizioneLib)) return;
    // The sign is swallowed only if stepQuantity reports that it did something; otherwise it goes
    // on to the focused control as an ordinary character.
    if (stepQuantity(keyAscii == u'+')) keyAscii = 0;
}

bool DocumentFormBase::gridRowSelected() const { return !dgDettagli->Bookmark().isNullish(); }

// Brings the rows' data source to the row selected in the grid, so that column reads and edits
// that follow concern that row. False without a data source or a selection, with the record
// position untouched, and also for an invalid row, when the position has already moved.
bool DocumentFormBase::selectGridRow()
{
    if (!m_objDettagli || !gridRowSelected()) return false;
    m_objDettagli->Recordset()->setBookmark(dgDettagli->Bookmark());
    return !m_objDettagli->RowInvalid();
}

// ---- the grids -------------------------------------------------------------------------

void DocumentFormBase::bindGrids()
{
    // Comes first because the connections below need the menu and its three actions.
    mnuGridSetting = documentform::MakeGridSettingsMenu(this, mnuGridFldAll, mnuGridFldSequence, mnuGridCancel);
    connect(cmdGridSetting, &vy::ctlVyCommand::Click, this, [this] {
        // exec returns once the menu has closed, with or without a choice, so the focus goes back
        // to the article code in both cases.
        mnuGridSetting->exec(QCursor::pos());
        Set_FocusArticolo();
    });
    connect(mnuGridFldAll, &QAction::triggered, this, &DocumentFormBase::mnuGridFldAll_Click);
    connect(mnuGridFldSequence, &QAction::triggered, this, &DocumentFormBase::mnuGridFldSequence_Click);
    connect(mnuGridCancel, &QAction::triggered, this, &DocumentFormBase::mnuGridCancel_Click);

    // The lambda reads m_objGridSetting at each event instead of keeping a pointer, so it follows
    // the member if that is replaced.
    connect(dgDettagli, &ui::DataGrid::ColResize, this,
            [this](int column, int &) { documentform::RememberColumnWidth(*dgDettagli, m_objGridSetting.get(), column); });
    connect(dgDettagli, &ui::DataGrid::HeadClick, this,
            [this](int column) { documentform::SortByHeading(*dgDettagli, m_objDettagli, column); });
    connect(dgDettagli, &ui::DataGrid::KeyDown, this, &DocumentFormBase::dgDettagli_KeyDown);
    connect(dgDettagli, &ui::DataGrid::DblClick, this, &DocumentFormBase::cmdEdit_Click);
    // The handler uses lblReso without testing it, so it is connected only on forms that have the
    // label.
    if (lblReso) connect(dgDettagli, &ui::DataGrid::RowColChange, this, &DocumentFormBase::dgDettagli_RowColChange);

    connect(dgSettori, &ui::DataGrid::SelChange, this, [this](int &) { dgSettori_Choose(); });
    connect(dgSettori, &ui::DataGrid::DblClick, this, &DocumentFormBase::dgSettori_Choose);
    connect(dgSettori, &ui::DataGrid::KeyPress, this, [this](int &key) {
        if (key == 13) dgSettori_Choose();
    });
    connect(dgSettori, &ui::DataGrid::KeyDown, this, [this](int &key, int) {
        // A true result means the helper has used the key, and zeroing it keeps the grid from
        // acting on it too.
        if (documentform::SectorsKeyDown(*dgSettori, txtCode_Articolo, key)) key = 0;
    });
    connect(dgSettori, &ui::DataGrid::RowColChange, this,
            [this] { documentform::ShowSectorTip(dgSettori, m_objSettori); });
}

void DocumentFormBase::dgDettagli_KeyDown(int &keyCode, int shift)
{
    // The grid's own keys are tested before the form's, so these two never reach Form_KeyDown from
    // here, even on forms whose grid passes its keys on.
    if (keyCode == 46) {
        keyCode = 0;
        cmdDeleteItem_Click();
    } else if (keyCode == ui::vbKeyLeft && dgDettagli->Col() == 0) {
        keyCode = 0;
        Set_FocusArticolo();
    } else if (m_traits.rowsGridPassesKeys) {
        // Form_KeyDown takes 16-bit values by reference, so the code goes in through a copy and
        // comes back out; without the copy back, a key used by the form would still act on the
        // grid.
        int16_t key = int16_t(keyCode);
        Form_KeyDown(key, int16_t(shift));
        keyCode = key;
    }
}

void DocumentFormBase::dgDettagli_RowColChange()
{
    // The warnings of the current row; failures leave them as they are.
    const auto allOff = [this] {
        lblReso->setEnabled(false);
        if (lblSottoScorta) lblSottoScorta->setEnabled(false);
    };
    try {
        auto &rows = m_objDettagli;
        // The null test must come first, as the rest call through the pointer. A row being added
        // or deleted, or no selection, puts both warnings out.
        if (!rows || rows->RowCount(false) == 0 || rows->RowAdding() || rows->RowDeleting() || !gridRowSelected()) {
            allOff();
            return;
        }
        // The column reads below take the current record, which must first be moved to the grid's
        // row.
        rows->Recordset()->setBookmark(dgDettagli->Bookmark());
        if (rows->RowInvalid()) {
            allOff();
            return;
        }
        // Only a quantity below zero lights the label: -1 does, 0 doesn't.
        lblReso->setEnabled(rows->ColValueNum(m_traits.quantityColumn).toDouble() < 0);
        // Equality counts as low: 3 against a minimum of 3 lights the label, 4 against 3 doesn't.
        // While m_liberoNoMagazzino is set it stays unlit whatever the quantities.
        if (lblSottoScorta)
            lblSottoScorta->setEnabled(!m_liberoNoMagazzino
                                       && rows->ColValueNum(QStringLiteral("Quantità")).toDouble()
                                              <= rows->ColValueNum(QStringLiteral("ScortaMinima")).toDouble());
    } catch (const com::ComError &) {
    }
}

void DocumentFormBase::dgSettori_Choose()
{
    // Adding the article is passed as a callback, so the helper, not this method, decides whether
    // it follows the choice.
    documentform::ChooseSectorArticle(this, m_objSettori, txtCode_Articolo, [this] { cmdAutoAdd_Click(); });
}

void DocumentFormBase::mnuGridFldAll_Click()
{
    documentform::ShowAllFields(this, dgDettagli, m_objDettagli, m_objGridSetting);
}

void DocumentFormBase::mnuGridFldSequence_Click()
{
    documentform::ChooseFieldSequence(this, dgDettagli, m_objDettagli, m_objGridSetting, mnuGridFldSequence);
}

void DocumentFormBase::mnuGridCancel_Click()
{
    documentform::ResetGridSettings(this, dgDettagli, m_objDettagli, m_objGridSetting, mnuGridFldSequence);
}

} // namespace quorvik
