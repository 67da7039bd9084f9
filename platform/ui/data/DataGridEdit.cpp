// Editing in the data grid: what is typed goes into the current row's edit
// buffer, a new-row line adds rows, and BeforeUpdate may refuse a write.

#include "ui/data/DataGrid.h"
#include "datagrid_p.h"
#include "ui/data/DecimalKey.h"

#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"

#include "ado/AdoEnums.h"
#include "ado/Recordset.h"
#include "com/TextValues.h"

#include "com/ComError.h"

#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace ui {

using com::Variant;

// ------------------------------------------------------------------ Impl

bool DataGrid::Impl::cellEditable(const QModelIndex &index) const
{
    // The grid's own permission comes first: with allowUpdate off, the new-row line is not
    // editable either, whatever allowAddNew says.
    if (!allowUpdate || !source || !index.isValid() || index.column() >= columns.Count()) return false;
    const Column &c = columns.Item(index.column());
    if (c.Locked() || c.DataField().isEmpty()) return false;
    if (model->isNewRowLine(index.row())) return allowAddNew;
    return true;
}

// Turns the new-row line, when it is current, into a record of the source. Both the editor's first
// typed change and writeCell come here, so addingRow turns away a second call made while AddNew is
// still running.
bool DataGrid::Impl::addRowAtNewRowLine()
{
    if (!source || addingRow || row < 0 || !model->isNewRowLine(row)) return false;
    // Row may change while AddNew runs its handlers, so the line's number is kept here and put
    // back afterwards.
    const int line = row;
    addingRow = true;
    movingSource = true;
    bool added = false;
    try {
        source->AddNew();
        added = true;
    } catch (const com::ComError &) {
        // A handler of the recordset refused the row: the line stays empty.
    }
    movingSource = false;
    addingRow = false;
    if (!added) return false;
    // The line became the row added; the new-row line is the one after it.
    row = line;
    // Read only after AddNew has succeeded, when the source stands on the added record.
    bookmark = source->Bookmark();
    model->setCurrentRow(row);
    view->selectors()->refreshRow(row);
    // The selector below is refreshed too, since the asterisk of the new-row line belongs there
    // now.
    view->selectors()->refreshRow(row + 1);
    return true;
}

// Sets the field behind a column of the current row; false means the value was not written. On the
// new-row line the record is added first, and it stays added even if the field then refuses the
// value.
bool DataGrid::Impl::writeCell(int column, const Variant &v)
{
    if (!source || column < 0 || column >= columns.Count()) return false;
    if (model->isNewRowLine(row) && !addRowAtNewRowLine()) return false;
    if (row < 0) return false;
    try {
        source->Fields()->Item(columns.Item(column).DataField())->setValue(v);
    } catch (const com::ComError &) {
        // A value the field cannot hold leaves the cell as it was.
        return false;
    }
    model->valuesChanged();
    return true;
}

// Tells the user when typed text does not fit the field's type; true means the message was shown
// and the caller must not write. Blank text is never refused here.
bool DataGrid::Impl::refusesTyped(int column, const QString &text)
{
    if (!source || column < 0 || column >= columns.Count() || text.trimmed().isEmpty()) return false;
    int type = 0;
    try {
        type = source->Fields()->Item(columns.Item(column).DataField())->Type();
    } catch (const com::ComError &) {
        // Without a readable type there is nothing to judge by, so the text goes on to writeCell,
        // which catches a refusal of its own.
        return false;
    }
    com::TypedKind kind = com::TypedKind::Real;
    switch (type) {
    case ado::adTinyInt:
    case ado::adSmallInt:
    case ado::adInteger:
    case ado::adBigInt:
    case ado::adUnsignedTinyInt:
    case ado::adUnsignedSmallInt:
    case ado::adUnsignedInt:
    case ado::adUnsignedBigInt: kind = com::TypedKind::Whole; break;
    case ado::adSingle:
    case ado::adDouble:
    case ado::adDecimal:
    case ado::adNumeric:
    case ado::adVarNumeric: kind = com::TypedKind::Real; break;
    case ado::adCurrency: kind = com::TypedKind::Amount; break;
    case ado::adDate:
    case ado::adDBDate:
    case ado::adDBTimeStamp: kind = com::TypedKind::Day; break;
    case ado::adDBTime: kind = com::TypedKind::Time; break;
    // Text fields and other types not listed take what was typed without a check.
    default: return false;
    }
    if (com::typedTextFits(kind, text)) return false;
    MsgBox(TypedTextRefusal(text, columns.Item(column).Caption()), vbOKOnly);
    return true;
}

// Types a "," or "." into the open editor of a numeric column; false leaves the key to its usual
// handling. Whole-number, date and text columns are left out, so a point in a date stays as typed.
bool DataGrid::Impl::decimalKeyTyped(QKeyEvent *key)
{
    auto *le = qobject_cast<QLineEdit *>(editor.data());
    if (!le || le->isReadOnly() || (key->text() != QLatin1String(",") && key->text() != QLatin1String("."))) return false;
    const QModelIndex at = view->currentIndex();
    if (!source || !at.isValid() || at.column() >= columns.Count()) return false;
    int type = 0;
    try {
        type = source->Fields()->Item(columns.Item(at.column()).DataField())->Type();
    } catch (const com::ComError &) {
        return false;
    }
    switch (type) {
    case ado::adSingle:
    case ado::adDouble:
    case ado::adDecimal:
    case ado::adNumeric:
    case ado::adVarNumeric:
    case ado::adCurrency: break;
    default: return false;
    }
    int16_t typed = int16_t(key->text().at(0).unicode());
    typeDecimalKey(le, typed);
    // insert replaces the selected text, as typing the key would. It comes after typeDecimalKey,
    // which may have rewritten the box and restored its selection or caret.
    le->insert(QString(QChar(char16_t(typed))));
    return true;
}

void DataGrid::Impl::beforeRowWrite(ado::EventReasonEnum reason, ado::EventStatusEnum &status)
{
    // Other kinds of change pass untouched, as do updates while the grid does not allow them:
    // BeforeUpdate is not raised for those.
    if (reason != ado::adRsnUpdate || !allowUpdate) return;
    // What the cell editor holds belongs to the row being written.
    if (view->editing() && editor) {
        if (auto *le = qobject_cast<QLineEdit *>(editor.data())) {
            const QModelIndex at = view->currentIndex();
            if (at.isValid() && cellEditable(at) && le->text() != model->text(at.row(), at.column())) {
                try {
                    source->Fields()->Item(columns.Item(at.column()).DataField())->setValue(Variant(le->text()));
                } catch (const com::ComError &) {
                }
            }
        }
    }
    // Raised after the editor's text has gone into its field, so a handler reading the fields
    // finds what was just typed. A nonzero cancel refuses the whole row, not just that cell.
    int cancel = 0;
    emit q->BeforeUpdate(cancel);
    if (cancel != 0) status = ado::adStatusCancel;
}

// Writes a pending row edit. True means nothing is left pending, which includes no source, a
// closed one and a row without changes; false means Update threw.
bool DataGrid::Impl::completeRowEdit()
{
    if (!source || source->State() != ado::adStateOpen) return true;
    try {
        if (source->CurrentEditMode() == ado::adEditNone) return true;
        source->Update();
    } catch (const com::ComError &) {
        return false;
    }
    return true;
}

void DataGrid::Impl::applyEditTriggers()
{
    // EditKeyPressed stays on even without updates: createEditor then gives a read-only box, in
    // which the text can still be selected.
    view->setEditTriggers(allowUpdate ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                      : QAbstractItemView::EditKeyPressed);
    model->setNewRowLine(allowAddNew);
    // Taking the new-row line away can leave row one past the end: with 10 records it was row 10,
    // and now rows stop at 9.
    if (row >= model->rowCount()) row = -1;
    setViewCurrent(row, col);
}

// ------------------------------------------------------------------ DataGrid

bool DataGrid::AllowUpdate() const { return d->allowUpdate; }

void DataGrid::setAllowUpdate(bool v)
{
    d->allowUpdate = v;
    d->applyEditTriggers();
}

bool DataGrid::AllowAddNew() const { return d->allowAddNew; }

void DataGrid::setAllowAddNew(bool v)
{
    d->allowAddNew = v;
    d->applyEditTriggers();
}

bool DataGrid::EditActive() const { return d->view->editing() && d->editor; }

// Switching off commits what was typed, it does not discard it. Switching on does nothing when an
// editor is already open or no cell is current.
void DataGrid::setEditActive(bool v)
{
    if (!v) {
        d->view->commitCellEditor();
        return;
    }
    if (EditActive() || d->row < 0 || d->col < 0) return;
    const QModelIndex at = d->model->index(d->row, d->col);
    if (!at.isValid()) return;
    d->view->setFocus();
    d->view->edit(at);
    // Puts the caret behind the text without selecting it, so the next key adds to the value.
    if (auto *le = qobject_cast<QLineEdit *>(d->editor.data())) le->end(false);
}

int DataGrid::SelStart() const
{
    auto *le = qobject_cast<QLineEdit *>(d->editor.data());
    if (!le) return 0;
    // The caret may stand at either end of a selection, so with one the answer is its left edge.
    return le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
}

// Moving the caret drops the selection, so a caller sets the start first and the length after it.
void DataGrid::setSelStart(int v)
{
    if (auto *le = qobject_cast<QLineEdit *>(d->editor.data())) le->setCursorPosition(std::clamp(v, 0, int(le->text().size())));
}

int DataGrid::SelLength() const
{
    auto *le = qobject_cast<QLineEdit *>(d->editor.data());
    return le ? int(le->selectedText().size()) : 0;
}

void DataGrid::setSelLength(int v)
{
    auto *le = qobject_cast<QLineEdit *>(d->editor.data());
    if (!le) return;
    const int start = SelStart();
    // The length is cut to what follows the start: in "12345" with start 3, a length of 10 becomes
    // 2.
    le->setSelection(start, std::clamp(v, 0, int(le->text().size()) - start));
}

// Row counts from the first row in view, not from the first record. The result is in twips
// relative to the grid, so the viewport's offset below caption and headings is included.
double DataGrid::RowTop(int row) const
{
    const int top = d->view->rowAt(0);
    if (top < 0) return 0;
    const int y = d->view->rowViewportPosition(top + row);
    return pixelsToTwipsY(d->view->viewport()->mapTo(this, QPoint(0, y)).y());
}

QString DataGrid::Caption() const { return d->captionBar->text(); }

void DataGrid::setCaption(const QString &caption)
{
    d->captionBar->setText(caption);
    d->captionBar->setVisible(!caption.isEmpty());
}

bool DataGrid::onNewRowLine() const { return d->model->isNewRowLine(d->row); }

// An open editor on this column wins over the field, whose value lags behind while the user types.
QString DataGrid::currentText(const Column &c) const
{
    if (auto *le = qobject_cast<QLineEdit *>(d->editor.data()); le && d->view->currentIndex().column() == c.ColIndex())
        return le->text();
    return c.textOf(c.Value());
}

// Writes a value set by code. An editor open on the column gets the text first, so a later commit
// does not put back what was typed before. A refused write becomes an error for the caller.
void DataGrid::writeCurrent(const Column &c, const Variant &v)
{
    const int column = c.ColIndex();
    if (auto *le = qobject_cast<QLineEdit *>(d->editor.data()); le && d->view->currentIndex().column() == column)
        le->setText(d->model->plainText(v));
    if (!d->writeCell(column, v)) throw com::ComError::runtime(com::vbErrInvalidCall, QStringLiteral("DataGrid"));
}

double DataGrid::columnLeft(const Column &c) const
{
    const int x = d->view->columnViewportPosition(c.ColIndex());
    return pixelsToTwipsX(d->view->viewport()->mapTo(this, QPoint(x, 0)).x());
}

} // namespace ui
