// The in-cell editor: placed over the current cell and loaded with its
// value, its own keys (arrows, F2, Delete, the numeric filter), the keys the
// control handles for it and for the grid (Escape, "+", "-", Enter), and the
// commit of the typed text when it loses the focus.

#include "vy_data_panel_manager/bidim_data/bidim_p.h"
#include "vy_data_panel_manager/support/controlSupport.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "util/modGlobal_errors.h"

#include "ui/data/FlexGrid.h"
#include "ui/data/DecimalKey.h"
#include "ui/data/MaskEdBox.h"
#include "ui/data/UpDown.h"
#include "ui/runtime/Colors.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace vy {

namespace {

// The trim leans on elementKey: chopped(1) drops the last character of its result, so this works
// only while elementKey ends its key with one extra character.
QString rtrimmed(const QString &s) { return bidim::elementKey(s).chopped(1); }

// A key sent to one of the control's own children, as typing would.
void sendKey(QWidget *to, int qtKey, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and its effects are complete when the call returns.
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
}

} // namespace

// ---- placing and loading ----------------------------------------------------------------

void ctlVyBidimData::Impl::PlaceCellEditor()
{
    const ui::MSFlexGrid &g = *dgData;
    const int left = g.x() + ui::twipsToPixelsX(g.CellLeft() - 10);
    const int top = g.y() + ui::twipsToPixelsY(g.CellTop() - 10);
    const int height = ui::twipsToPixelsY(g.CellHeight() + 60);
    // The grid measures in twips and the widgets in pixels. The visible up-down takes its width
    // out of the cell's: at 15 twips a pixel, a cell of 1500 twips and an up-down of 16 pixels
    // leave 1500 - 240 + 20 = 1280 twips for the editor.
    const double width = udValue->isVisible() && mebValue->isEnabled()
                             ? g.CellWidth() - ui::pixelsToTwipsX(udValue->width()) + 20
                             : g.CellWidth() + 20;
    mebValue->setGeometry(left, top, ui::twipsToPixelsX(width), height);
    QPalette colours = mebValue->palette();
    // A cell colour of 0 means that none was set. Only a colour that differs from the grid's
    // background is carried to the editor; otherwise it takes the selection colours.
    const bool ownColour = g.CellBackColor() != 0 && g.CellBackColor() != g.BackColor();
    colours.setColor(QPalette::Base, ui::colorFromOle(ownColour ? g.CellBackColor() : ui::OleColor(m_lngBackColorSel)));
    colours.setColor(QPalette::Text, ui::colorFromOle(ownColour ? g.CellForeColor() : ui::OleColor(m_lngForeColorSel)));
    mebValue->setPalette(colours);
    // The up-down is placed from the editor's geometry, so the editor has to be positioned first.
    udValue->setGeometry(mebValue->x() + mebValue->width(), mebValue->y(), udValue->width(), mebValue->height());
    mebValue->raise();
}

void ctlVyBidimData::Impl::LoadCellEditor(const com::Variant &value)
{
    // Hiding the editor or setting its text can raise its own events. While this flag is set,
    // EditorCommit and EditorKeyPress do nothing with them, so a value being loaded is not written
    // back as if typed.
    const FlagScope updating(m_blnUpdatingEditor);
    if (mebValue->isVisible() && mebValue->isEnabled()) mebValue->hide();
    bool ownBack = true;
    // A disabled editor only displays: the value is shown as text, without a column format.
    if ((mebValue->isVisible() || m_blnEditorAllowed) && !mebValue->isEnabled()) {
        mebValue->setFormat(QString());
        mebValue->setText(cellText(value));
    } else if (q->TestItemExistence()) {
        // In the names modes the value field depends on the cell, so it is selected before the
        // column is looked up by that name.
        if (m_blnXNamesMode || m_blnYNamesMode) SelectCellValueField(dgData->Row(), dgData->Col());
        if (!m_strValueFieldName.isEmpty()) {
            const auto c = IdentifyBaseElement()->ColField(com::Variant(m_strValueFieldName));
            mebValue->setFormat(c->DataFormat(false));
            // The length is capped at 64, which also serves when the column gives no size: a size
            // of 0 gives 64, 10 gives 10 and 200 gives 64.
            mebValue->setMaxLength(c->DataSize() <= 0 ? 64 : std::min<int>(c->DataSize(), 64));
            // The three flags are cleared together, as they steer the key filter and the date
            // formatting and must not survive from the previous cell's column.
            m_blnValueIsNumeric = m_blnValueIsDate = m_blnValueIsTime = false;
            switch (c->dataType()) {
            case krxdDateTime:
            case krxdDate:
                m_blnValueIsDate = true;
                break;
            case krxdTime:
                m_blnValueIsTime = true;
                break;
            default:
                m_blnValueIsNumeric = c->NumericFieldType(false);
            }
            if (::modOSWinUtil::IsNullOrEmpty(value)) {
                mebValue->setText(QString());
            } else if (c->StringFieldType(false) || m_blnValueIsDate || m_blnValueIsTime) {
                mebValue->setText(cellText(value));
            } else {
                // Blanks are removed before the numeric test, so "1 234" is loaded as 1234. A text
                // that still is no number is shown unchanged.
                QString digits = cellText(value);
                digits.remove(QLatin1Char(' '));
                mebValue->setText(vb::IsNumeric(com::Variant(digits))
                                      ? vb::CDbl(com::Variant(digits)).toString()
                                      : cellText(value));
                m_blnValueIsNumeric = true;
            }
        }
        ownBack = false;
    } else {
        mebValue->setFormat(QString());
        mebValue->setMaxLength(64);
        mebValue->setText(q->CurGridValue().toString());
    }
    if (ownBack) {
        QPalette colours = mebValue->palette();
        colours.setColor(QPalette::Base, ui::colorFromOle(dgData->BackColor()));
        mebValue->setPalette(colours);
    }
    // The editor is shown before it is placed, and only when editing is allowed; otherwise it
    // stays hidden with its value loaded.
    if (m_blnEditorAllowed) {
        mebValue->show();
        PlaceCellEditor();
    }
}

// ---- the editor's own events ------------------------------------------------------------

void ctlVyBidimData::Impl::EditorGotFocus()
{
    // Selecting the whole text makes the next typed character replace it. GridKeyPress calls this
    // for the same effect.
    mebValue->setSelStart(0);
    mebValue->setSelLength(int(mebValue->Text().size()));
}

// Setting keyCode to 0 marks the key as used up; keys left unchanged go on to the editor.
void ctlVyBidimData::Impl::EditorKeyDown(int &keyCode, int shift)
{
    try {
        switch (keyCode) {
        case ui::vbKeyLeft:
        case ui::vbKeyRight:
        case ui::vbKeyDown:
        case ui::vbKeyUp: {
            static const std::pair<int, int> arrows[] = {{ui::vbKeyLeft, Qt::Key_Left},
                                                        {ui::vbKeyRight, Qt::Key_Right},
                                                        {ui::vbKeyDown, Qt::Key_Down},
                                                        {ui::vbKeyUp, Qt::Key_Up}};
            int qtKey = Qt::Key_Down;
            for (const auto &[vb, qt] : arrows)
                if (vb == keyCode) qtKey = qt;
            keyCode = 0;
            // The focus goes to the grid, the text is committed while its cell is still the
            // current one, and only then is the arrow sent for the grid to move. Sending the arrow
            // earlier would let the commit meet another cell.
            FocusGrid();
            EditorCommit();
            sendKey(dgData, qtKey);
            return;
        }
        case 113:   // F2
            keyCode = 0;
            GridDblClick();
            return;
        case ui::vbKeyDelete:
            keyCode = 0;
            DeleteCurrentValue();
            return;
        case ui::vbKeyReturn:
            // Plain Enter is left for the key press, where ControlKeyPress commits and moves on.
            // With Shift, Ctrl or Alt it opens the cell as a double click does.
            if (shift == 0) return;
            keyCode = 0;
            GridDblClick();
            return;
        default:
            return;
        }
    } catch (const com::ComError &) {
    }
}

void ctlVyBidimData::Impl::EditorKeyPress(int &keyAscii)
{
    if (m_blnUpdatingEditor) {
        keyAscii = 0;
        return;
    }
    if (m_blnValueIsNumeric) {
        if (keyAscii == '.' || keyAscii == ',') {
            ui::typeDecimalKey(mebValue, keyAscii);
            return;
        }
        // For numbers, printable characters other than digits and the minus sign are dropped: 'a'
        // (97) is swallowed, while Backspace (8) and Enter (13) pass through to ControlKeyPress.
        const bool printable = keyAscii == 8 || (keyAscii >= 32 && keyAscii <= 126);
        if (printable && keyAscii != '-' && keyAscii != 8 && !QChar(keyAscii).isDigit()) {
            keyAscii = 0;
            return;
        }
    }
    ControlKeyPress(keyAscii);
}

void ctlVyBidimData::Impl::EditorCommit()
{
    if (m_blnUpdatingEditor) return;
    try {
        // An empty text is not committed, so leaving a blank editor does not change the cell;
        // clearing a value goes through the Delete key. A hidden or disabled editor commits
        // nothing either.
        if (!mebValue->Text().isEmpty() && mebValue->isEnabled() && mebValue->isVisible())
            ApplyCellChange(com::Variant(mebValue->Text()));
    } catch (const com::ComError &e) {
        showBidimError(e);
    }
}

void ctlVyBidimData::CommitEditingData()
{
    if (d->mebValue->isVisible()) d->EditorCommit();
}

// ---- keys the control handles for its children -----------------------------------------

void ctlVyBidimData::Impl::GridKeyPress(int &keyAscii)
{
    try {
        // The minus sign is kept out of this shortcut, because on the grid ControlKeyPress uses it
        // to lower the value by one.
        if (mebValue->isEnabled() && mebValue->isVisible() && keyAscii != '-') {
            int16_t key = int16_t(keyAscii);
            if (vy::modOSWinUtil::IsNumericKeyAscii(key, false) && keyAscii >= 32) {
                // A digit typed on the grid replaces the cell's text in the editor.
                mebValue->setFocus();
                EditorGotFocus();
                // The key goes to the focus proxy when there is one, since that is the widget that
                // really receives the typing.
                sendKey(mebValue->focusProxy() ? mebValue->focusProxy() : mebValue, Qt::Key_unknown,
                        QString(QChar(keyAscii)));
                keyAscii = 0;
                return;
            }
        }
    } catch (const com::ComError &) {
    }
    ControlKeyPress(keyAscii);
}

void ctlVyBidimData::Impl::ControlKeyPress(int &keyAscii)
{
    try {
        QWidget *active = QApplication::focusWidget();
        const bool inEditor = active && (active == mebValue || mebValue->isAncestorOf(active));
        if (keyAscii == ui::vbKeyEscape) {
            if (!inEditor) return;
            // The cell is synchronised before the focus leaves, because losing the focus commits
            // whatever text the editor holds at that moment.
            SyncCurrentCell(false, false);
            FocusGrid();
            return;
        }
        if (!mebValue->isEnabled()) return;
        const QString text = mebValue->Text();
        const bool numeric = vb::IsNumeric(com::Variant(text));
        const com::Variant v = numeric ? vb::CDbl(com::Variant(text)) : com::Variant(text);
        if (keyAscii == '+' && numeric) {
            keyAscii = 0;
            ApplyCellChange(com::Variant(v.toDouble() + 1));
        } else if (keyAscii == '-' && numeric) {
            // Inside the editor a minus may be the sign of a number. With "5" and nothing selected
            // the key is typed as usual; with "-5", or with text selected, it subtracts one, so
            // "-5" becomes -6.
            if (inEditor && !text.contains(QLatin1Char('-')) && mebValue->SelLength() == 0) return;
            keyAscii = 0;
            ApplyCellChange(com::Variant(v.toDouble() - 1));
        } else if (keyAscii == ui::vbKeyReturn) {
            ui::MSFlexGrid &g = *dgData;
            // Enter passes on an empty text too, unlike EditorCommit. Cells beyond Rows() or
            // Cols() are not written.
            if (g.Row() < q->Rows() && g.Col() < q->Cols()) ApplyCellChange(v);
            int col = m_nCurCol, row = m_nCurRow;
            // Enter moves right, then to the start of the next row, and from the last cell back to
            // the first. With 5 columns, 4 rows and one fixed of each, column 4 of row 2 leads to
            // column 1 of row 3, and column 4 of row 3 to column 1 of row 1.
            if (g.FixedCols() < g.Cols() && g.FixedRows() < g.Rows()) {
                if (m_nCurCol < q->Cols() - 1) {
                    col = m_nCurCol + 1;
                } else if (m_nCurRow < q->Rows() - 1) {
                    col = g.FixedCols();
                    row = m_nCurRow + 1;
                } else {
                    col = g.FixedCols();
                    row = g.FixedRows();
                }
            }
            keyAscii = 0;
            SetCurrentCell(col, row);
            SyncCurrentCell(false, false);
        }
    } catch (const com::ComError &e) {
        showBidimError(e);
        // After a failed change the grid is built again, so that it does not keep showing a value
        // that was not accepted.
        RebuildGrid();
    }
}

void ctlVyBidimData::Impl::EditorChange()
{
    // Only date and time columns are formatted while typing; the flags come from LoadCellEditor,
    // and the time flag chooses between the two formats.
    if (!m_blnValueIsDate && !m_blnValueIsTime) return;
    if (auto *box = mebValue->findChild<QLineEdit *>()) vy::modForm::AutoFormatDateTimeInput(box, m_blnValueIsTime);
}

// Trailing blanks of a grid text, as the editor is loaded with it.
QString ctlVyBidimData::Impl::currentCellText() const
{
    return rtrimmed(dgData->TextMatrix(m_nCurRow, m_nCurCol));
}

} // namespace vy
