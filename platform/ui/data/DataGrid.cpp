/*
 * Shows a recordset's rows in a table view and keeps the view's current cell and the recordset's
 * current row in step. The user's moves reach viewMoved(), which sets the recordset's bookmark;
 * the recordset's own moves come through the listener made in bind() and go to syncFromSource().
 * Both record the place reached in noteCurrent(), the source of RowColChange. The flags syncing
 * and movingSource keep one direction from answering the other, as building, applyingLayout and
 * the batch count do for column changes. Changes of the selection by mouse are made first, then
 * offered to SelChange, which can have them undone.
 */
#include "ui/data/DataGrid.h"
#include "datagrid_p.h"
#include "events_p.h"

#include "ui/data/KeyCodes.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QKeyEvent>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ui {

using com::Variant;
using detail::RecordsetModel;

namespace {

// Two missing bookmarks are equal, a missing and a present one are not. Others compare as numbers,
// so 3 and 3.0 are the same row; a bookmark without a number form matches nothing.
bool sameBookmark(const Variant &a, const Variant &b)
{
    if (a.isNullish() || b.isNullish()) return a.isNullish() && b.isNullish();
    try {
        return a.toDouble() == b.toDouble();
    } catch (const com::ComError &) {
        return false;
    }
}

// General alignment comes out as left here; applyColumns() passes it on separately in the
// `general` flag.
Qt::Alignment alignmentOf(int a)
{
    switch (a) {
    case dbgRight: return Qt::AlignRight;
    case dbgCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

} // namespace

// ------------------------------------------------------------------ Impl

DataGrid::Impl::Impl(DataGrid *grid) : q(grid), columns(grid), sel(grid)
{
    model = new RecordsetModel(this);
    // The model keeps the address of the selection's keys, so a changed selection needs a repaint
    // but no call to the model.
    model->setSelectedRows(&sel.keys());
    view = new detail::GridView(this, grid);
    view->setModel(model);
    headFont = grid->font();
    model->setHeadFont(headFont);
}

// The order matters: the old listener is cut off and an open editor closed while the old source is
// still in place, the bookmarks selected in it are dropped, and the new listener is attached when
// model and columns are ready.
void DataGrid::Impl::bind(const ado::RecordsetPtr &rs)
{
    if (listener) listener->detach();
    listener.reset();
    view->closeCellEditor();
    source = rs;
    sel.clear();
    setColumnSelection(-1, -1);
    // Columns are left as they are after HoldFields, and also when the recordset is closed, since
    // its fields are not asked for then.
    if (rs && !holdFields && rs->State() == ado::adStateOpen) buildColumnsFromFields();
    // The model's reset changes the view's current cell; without the flag viewMoved() would take
    // that for a move by the user and move the new recordset.
    syncing = true;
    model->setRecordset(rs);
    syncing = false;
    applyColumns(true);
    if (rs) {
        detail::RecordsetListener::Handlers h;
        h.moveComplete = [this](ado::EventReasonEnum, const com::ComError *) {
            // viewMoved() made this move and does the reloading and the follow-up itself once
            // setBookmark() returns.
            if (movingSource) return;
            // Stale rows are read again first, because syncFromSource() looks for the recordset's
            // place among them.
            if (model->reader().stale()) reload();
            syncFromSource();
        };
        h.willChangeRecord = [this](ado::EventReasonEnum reason, ado::EventStatusEnum &status) {
            beforeRowWrite(reason, status);
        };
        h.recordChangeComplete = [this](ado::EventReasonEnum reason) {
            switch (reason) {
            case ado::adRsnUpdate:
                if (model->heldBack()) {
                    // The row held back is written: the list takes it. A
                    // write refused leaves it held back, the rows as they were.
                    reload();
                    if (model->heldBack()) break;
                    if (!movingSource) syncFromSource();
                    emit q->RowsChanged();
                    break;
                }
                model->valuesChanged();
                break;
            case ado::adRsnFirstChange:
            case ado::adRsnUndoUpdate:
                model->valuesChanged();
                break;
            case ado::adRsnAddNew:
                // Added elsewhere (a row form): nothing shown changes yet.
                if (model->holdBackRowAdded()) break;
                // A row at the end: the view takes it without a reset, so
                // an editor open on the new-row line stays open.
                if (!model->reader().stale() && model->reader().count() == model->rows() + 1) {
                    model->rowAppended();
                    if (!movingSource) syncFromSource();
                } else {
                    reload();
                    if (!movingSource) syncFromSource();
                }
                emit q->RowsChanged();
                break;
            default:
                reload();
                if (!movingSource) syncFromSource();
                emit q->RowsChanged();
                break;
            }
        };
        // A changed value moves no row, so the cells are refreshed without a reset and position
        // and editor are left alone.
        h.fieldChangeComplete = [this] { model->valuesChanged(); };
        h.recordsetChangeComplete = [this](ado::EventReasonEnum reason) {
            // Requeried rows have new bookmarks; a closed recordset has none.
            sel.clear();
            syncing = true;
            model->setRecordset(source);
            syncing = false;
            syncFromSource();
            emit q->RowsChanged();
        };
        listener = detail::RecordsetListener::attach(rs, std::move(h));
    }
    // The old row number means nothing among the new rows.
    row = -1;
    syncFromSource();
}

// The wider of heading and content wins. A text field of size 50 is limited to 30 characters and
// one of size 2 raised to 6; with an average character of 7 pixels the first gives 30 * 7 + 6 =
// 216.
int DataGrid::Impl::defaultWidthPixels(const ado::Field &f, const QString &caption) const
{
    const QFontMetrics body(q->font());
    const QFontMetrics head(headFont);
    int chars = 12;
    if (detail::isTextType(f.Type())) chars = std::clamp(f.DefinedSize(), 6, 30);
    else if (f.Type() == ado::adBoolean) chars = 6;
    return std::max(head.horizontalAdvance(caption) + 10, body.averageCharWidth() * chars + 6);
}

void DataGrid::Impl::buildColumnsFromFields()
{
    std::vector<std::unique_ptr<Column>> items;
    const ado::FieldsPtr &fields = source->Fields();
    // While this is set columnsChanged() returns at once: the columns being filled in are not part
    // of the grid's collection yet, so there is nothing to apply.
    building = true;
    for (int i = 0; i < fields->Count(); ++i) {
        const ado::Field &f = *fields->Item(i);
        auto c = std::make_unique<Column>(q);
        c->setCaption(f.Name());
        c->setDataField(f.Name());
        c->setWidth(pixelsToTwipsX(defaultWidthPixels(f, f.Name())));
        items.push_back(std::move(c));
    }
    building = false;
    columns.reset(std::move(items));
}

// Two empty columns without a field are what the grid shows until a recordset or the program
// supplies others.
void DataGrid::Impl::blankColumns()
{
    std::vector<std::unique_ptr<Column>> items;
    items.push_back(std::make_unique<Column>(q));
    items.push_back(std::make_unique<Column>(q));
    columns.reset(std::move(items));
}

// Hands the columns to the model anew. With `layout` it also sets widths and visibility in the
// view; without it the widths on screen are left untouched.
void DataGrid::Impl::applyColumns(bool layout)
{
    std::vector<detail::ModelColumn> mc;
    mc.reserve(size_t(columns.Count()));
    for (int i = 0; i < columns.Count(); ++i) {
        const Column &c = columns.Item(i);
        detail::ModelColumn m;
        m.caption = c.Caption();
        m.field = c.DataField();
        // The function refers to the Column object itself, so the model must be given new columns
        // whenever the collection's objects are replaced. Columns without a format leave the text
        // to the model.
        if (c.DataFormat() || !c.NumberFormat().isEmpty()) m.text = [&c](const Variant &v) { return c.textOf(v); };
        m.alignment = alignmentOf(c.Alignment());
        m.general = c.Alignment() == dbgGeneral;
        m.wrap = c.WrapText();
        mc.push_back(std::move(m));
    }
    // Has to be worked out before setColumns(), after which both counts agree. A different count
    // loses the view's current cell, which the last line then restores.
    const bool reset = int(mc.size()) != model->columnCount();
    syncing = true;
    model->setColumns(std::move(mc));
    syncing = false;
    if (layout) {
        // Keeps the resizing below from being taken for a drag by the user.
        applyingLayout = true;
        QHeaderView *hh = view->horizontalHeader();
        for (int i = 0; i < columns.Count(); ++i) {
            const Column &c = columns.Item(i);
            view->setColumnHidden(i, !c.Visible());
            // A width that rounds to nothing still gets 1 pixel; hiding a column is left to
            // Visible.
            if (c.Visible()) hh->resizeSection(i, std::max(1, twipsToPixelsX(c.Width())));
        }
        applyingLayout = false;
        emit model->headerDataChanged(Qt::Horizontal, 0, std::max(0, columns.Count() - 1));
    }
    // With 2 columns left a current column of 4 becomes 1; with none left it becomes -1, which
    // stands for no column.
    if (col >= columns.Count()) col = columns.Count() - 1;
    if (reset) setViewCurrent(row, col);
}

void DataGrid::Impl::applyRowHeight()
{
    // Until setRowHeight() is called the height follows the grid's font, so it is worked out again
    // here on each call.
    if (!rowHeightSet) rowHeightTwips = pixelsToTwipsY(QFontMetrics(q->font()).height() + 3);
    const int px = std::max(1, twipsToPixelsY(rowHeightTwips));
    QHeaderView *vh = view->verticalHeader();
    vh->setMinimumSectionSize(1);
    vh->setDefaultSectionSize(px);
    view->horizontalHeader()->setFixedHeight(px);
}

void DataGrid::Impl::reload()
{
    syncing = true;
    model->reload();
    syncing = false;
    // The current row is kept by number: row 9 of a list that now has 5 rows leaves no current
    // cell. Finding the recordset's true row is the business of syncFromSource(), which callers
    // run afterwards where it is needed.
    setViewCurrent(row < model->rowCount() ? row : -1, col);
}

// ------------------------------------------------------------------ position

void DataGrid::Impl::setViewCurrent(int r, int c)
{
    syncing = true;
    // The recordset went on beyond the rows shown (a find, a row chosen by
    // its key) while they are still to be counted: it has read them.
    if (r >= model->rows() && model->countOwed()) model->showRowsHeld();
    if (r >= 0 && r < model->rowCount() && columns.Count() > 0) {
        const QModelIndex idx = model->index(r, std::clamp(c, 0, columns.Count() - 1));
        // NoUpdate leaves Qt's selection alone; selected rows and columns are kept by the grid in
        // `sel` and the column range.
        view->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
        view->scrollTo(idx, QAbstractItemView::EnsureVisible);
    } else {
        view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    syncing = false;
    view->verticalHeader()->viewport()->update();
}

// The former bookmark and column are copied before they are overwritten, as RowColChange hands
// them out. It is raised last, so a handler already reads the new place from the grid.
void DataGrid::Impl::noteCurrent(int r, int c)
{
    const Variant bm = r >= 0 ? model->bookmark(r) : Variant::null();
    const Variant lastRow = bookmark;
    const int lastCol = col;
    // Compares bookmarks, not row numbers: a row that slides from 5 to 6 because another was
    // inserted above it is still the same row and raises nothing.
    const bool changed = !sameBookmark(bm, bookmark) || c != col;
    view->selectors()->refreshRow(row);   // the marker leaves this row
    row = r;
    col = c;
    bookmark = bm;
    model->setCurrentRow(r);
    view->selectors()->refreshRow(r);
    if (changed) emit q->RowColChange(lastRow, lastCol);
}

void DataGrid::Impl::syncFromSource()
{
    const int r = model->reader().sourceRow();
    // On the row held back the grid keeps the row it showed as current.
    if (model->heldBack() && r >= model->rows()) return;
    // A grid without a current column takes the first one as soon as there is a row to stand on.
    const int c = r >= 0 && col < 0 && columns.Count() > 0 ? 0 : col;
    // The view goes first because it may make the model show further rows, and noteCurrent() then
    // reads the bookmark of one of them.
    setViewCurrent(r, c);
    noteCurrent(r, c);
}

// Called for a new current cell of the view. The recordset moves only if the row changes; a move
// within the row just records the column.
void DataGrid::Impl::viewMoved(const QModelIndex &current)
{
    if (syncing) return;
    const int r = current.isValid() ? current.row() : -1;
    const int c = current.isValid() ? current.column() : col;
    if (r < 0 || r == row || !source) {
        noteCurrent(r < 0 ? row : r, c);
        return;
    }
    // The editor's text belongs to the row being left, so it has to reach the field before the
    // recordset moves.
    view->commitCellEditor();
    if (model->isNewRowLine(r)) {
        // The row left is written first; the recordset stays on it until
        // something is typed in the new line.
        if (!completeRowEdit()) {
            // row and col still hold the former place, since noteCurrent() has not run, so this
            // takes the view back to it.
            setViewCurrent(row, col);
            return;
        }
        noteCurrent(r, c);
        return;
    }
    const Variant target = model->bookmark(r);
    Variant reached = Variant::null();
    // Holds off the listener's own follow-up while the bookmark is being set. Errors of the
    // recordset are caught below, so the flag comes down after a refused move too.
    movingSource = true;
    try {
        source->setBookmark(target);
        reached = source->Bookmark();
    } catch (const com::ComError &) {
        // A handler of the recordset refused the move; the grid stays on
        // the row the recordset stands on.
    }
    movingSource = false;
    if (model->reader().stale()) reload();
    // A handler may also have moved the recordset on: the grid follows.
    const int actual = sameBookmark(reached, target) ? r : model->reader().sourceRow();
    if (actual != r) setViewCurrent(actual, c);
    noteCurrent(actual, c);
}

// ------------------------------------------------------------------ user actions

void DataGrid::Impl::setColumnSelection(int first, int last)
{
    selStartCol = first;
    selEndCol = last;
    model->setSelectedColumns(first, last);
    view->viewport()->update();
}

// The handler sees the new selection in place when it is asked. Any value but 0 in `cancel` puts
// back the rows and columns the caller saved beforehand.
void DataGrid::Impl::askSelChange(const std::vector<Variant> &before, int startBefore, int endBefore)
{
    int cancel = 0;
    emit q->SelChange(cancel);
    if (cancel == 0) return;
    sel.assign(before);
    setColumnSelection(startBefore, endBefore);
}

void DataGrid::Impl::selectorPressed(int r, Qt::KeyboardModifiers m)
{
    if (!source || r < 0 || r >= model->rowCount()) return;
    const std::vector<Variant> before = sel.items();
    const int startBefore = selStartCol, endBefore = selEndCol;
    const Variant bm = model->bookmark(r);
    // Ctrl adds the row, or takes it out if it was selected; without Ctrl the row replaces the
    // whole selection.
    if (m & Qt::ControlModifier) {
        std::vector<Variant> items = before;
        auto it = std::find_if(items.begin(), items.end(), [&](const Variant &v) { return sameBookmark(v, bm); });
        if (it != items.end()) items.erase(it);
        else items.push_back(bm);
        sel.assign(items);
    } else {
        sel.assign({bm});
    }
    setColumnSelection(-1, -1);
    askSelChange(before, startBefore, endBefore);
    // Comes after the question to the handler and regardless of its answer: a cancelled selection
    // still makes the row current.
    view->setCurrentIndex(model->index(r, std::max(col, 0)));
    emit q->Click();
}

// Selecting a column drops the selected rows. HeadClick follows even when SelChange was cancelled,
// so sorting on a heading does not depend on the selection.
void DataGrid::Impl::headClicked(int c)
{
    const std::vector<Variant> before = sel.items();
    const int startBefore = selStartCol, endBefore = selEndCol;
    sel.assign({});
    setColumnSelection(c, c);
    askSelChange(before, startBefore, endBefore);
    emit q->HeadClick(c);
}

// Only a column selection is given up here; the selected rows stay, which is why their present
// list can serve as the state to restore.
void DataGrid::Impl::cellClicked()
{
    if (selStartCol >= 0) {
        const int startBefore = selStartCol, endBefore = selEndCol;
        setColumnSelection(-1, -1);
        askSelChange(sel.items(), startBefore, endBefore);
    }
    emit q->Click();
}

QKeyEvent *DataGrid::Impl::runKeys(QKeyEvent *e, std::unique_ptr<QKeyEvent> &replacement)
{
    return detail::runKeyHandlers(
        e, replacement, [this](int &code, int shift) { emit q->KeyDown(code, shift); },
        [this](int &ascii) { emit q->KeyPress(ascii); });
}

void DataGrid::Impl::emitMouse(QEvent::Type type, QWidget *from, QMouseEvent *e)
{
    // Positions are reported relative to the whole grid: the point is first carried over from the
    // part that was hit, then turned into twips.
    const QPoint p = from->mapTo(q, e->position().toPoint());
    const double x = pixelsToTwipsX(p.x()), y = pixelsToTwipsY(p.y());
    const int shift = shiftFromQt(e->modifiers());
    switch (type) {
    case QEvent::MouseButtonPress: emit q->MouseDown(mouseButtonsOf(e->button()), shift, x, y); break;
    case QEvent::MouseButtonRelease: emit q->MouseUp(mouseButtonsOf(e->button()), shift, x, y); break;
    // Qt reports no single button for a move, so the set of buttons held down is used instead.
    case QEvent::MouseMove: emit q->MouseMove(mouseButtonsOf(e->buttons()), shift, x, y); break;
    default: break;
    }
}

// Watches the open editor, both headers and the cell area. Returning true keeps the event from the
// widget; returning false lets Qt handle it after the grid's own signals.
bool DataGrid::Impl::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    // An editor a click on the current cell opened that only shows its text
    // (a cell that takes no typing): the second click of a double click,
    // which the window system hands it as a double click or, the editor
    // being new, as a press, is the grid's double click.
    if ((t == QEvent::MouseButtonDblClick || t == QEvent::MouseButtonPress) && editor && watched == editor.data()
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && qobject_cast<QLineEdit *>(editor.data())
        && static_cast<QLineEdit *>(editor.data())->isReadOnly()
        && (t == QEvent::MouseButtonDblClick
            || (editorOpenedByClick.isValid()
                && editorOpenedByClick.elapsed() <= QApplication::doubleClickInterval()))) {
        // Ends the wait for a second click, so a third quick press does not count as another
        // double click.
        editorOpenedByClick.invalidate();
        emit q->DblClick();
        return true;
    }
    if (t == QEvent::KeyPress && editor && watched == editor.data()) return decimalKeyTyped(static_cast<QKeyEvent *>(event));
    // From here on the event is a mouse event, which the casts below rely on.
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseMove) return false;
    auto *w = static_cast<QWidget *>(watched);
    auto *e = static_cast<QMouseEvent *>(event);
    emitMouse(t, w, e);
    QHeaderView *hh = view->horizontalHeader();
    QHeaderView *vh = view->verticalHeader();
    if (w == vh->viewport()) {
        // The record selectors select rows; nothing else of the heading acts.
        if (t == QEvent::MouseButtonPress && e->button() == Qt::LeftButton)
            selectorPressed(vh->logicalIndexAt(e->position().toPoint()), e->modifiers());
        return true;
    }
    if (w == hh->viewport()) {
        if (t == QEvent::MouseButtonPress) {
            // Tells the sectionResized handler that a size change comes from the mouse. The
            // handler then notes the section and its old size, and the release below reports them.
            headerPressed = true;
            resizingSection = -1;
        }
        if (t == QEvent::MouseButtonRelease) headerPressed = false;
        if (t == QEvent::MouseButtonRelease && resizingSection >= 0) {
            const int section = resizingSection;
            resizingSection = -1;
            // The handler reads the column's new width, as the old grid
            // showed it; a cancel puts the old one back.
            const bool known = section < columns.Count();
            const double before = known ? columns.Item(section).Width() : 0;
            // The header already has the dragged size, so the change that setWidth() reports must
            // not lay the columns out again.
            applyingLayout = true;
            if (known) columns.Item(section).setWidth(pixelsToTwipsX(hh->sectionSize(section)));
            applyingLayout = false;
            int cancel = 0;
            emit q->ColResize(section, cancel);
            if (cancel != 0) {
                applyingLayout = true;
                // After a drag from 80 to 120 pixels a cancel returns the header to 80. The column
                // gets its former twips back as they were, not converted from pixels, so no
                // rounding creeps in.
                hh->resizeSection(section, resizeFrom);
                if (known) columns.Item(section).setWidth(before);
                applyingLayout = false;
            }
        }
    }
    return false;
}

// ------------------------------------------------------------------ DataGrid

DataGrid::DataGrid(QWidget *parent) : QFrame(parent), d(std::make_unique<Impl>(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->captionBar = new QLabel(this);
    d->captionBar->setAlignment(Qt::AlignCenter);
    d->captionBar->setFrameShape(QFrame::Panel);
    d->captionBar->setFrameShadow(QFrame::Raised);
    d->captionBar->setAutoFillBackground(true);
    d->captionBar->hide();
    layout->addWidget(d->captionBar);
    layout->addWidget(d->view);
    setFocusProxy(d->view);
    setFocusPolicy(Qt::StrongFocus);
    setBorderStyle(dbgFixedSingle);
    d->applyRowHeight();
    d->blankColumns();

    QHeaderView *hh = d->view->horizontalHeader();
    connect(hh, &QHeaderView::sectionClicked, d.get(), [this](int c) { d->headClicked(c); });
    connect(hh, &QHeaderView::sectionResized, d.get(), [this](int section, int oldSize, int) {
        if (d->applyingLayout || !d->headerPressed) return;
        // A drag sends many size changes; keeping the first old size lets a cancel return to the
        // width before the drag rather than to its last step.
        if (d->resizingSection < 0) {
            d->resizingSection = section;
            d->resizeFrom = oldSize;
        }
    });
    hh->viewport()->installEventFilter(d.get());
    d->view->verticalHeader()->viewport()->installEventFilter(d.get());
    d->view->viewport()->installEventFilter(d.get());
    detail::watchFocus(this, [this] { emit GotFocus(); }, [this] { emit LostFocus(); });
    const auto scrolled = [this] {
        int cancel = 0;
        emit Scroll(cancel);
    };
    // The bar's value also changes when code scrolls, so setFirstRow() and a jump to a distant row
    // raise Scroll as well.
    connect(d->view->verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    connect(d->view->horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
}

DataGrid::~DataGrid()
{
    // The listener's handlers use the Impl, so they are cut off before anything is taken down.
    if (d->listener) d->listener->detach();
    // The view calls into the grid's state while it is destroyed.
    delete d->view;
}

ado::RecordsetPtr DataGrid::DataSource() const { return d->source; }
void DataGrid::setDataSource(const ado::RecordsetPtr &rs) { d->bind(rs); }
// From now on bind() keeps the present columns instead of building them from the recordset's
// fields.
void DataGrid::HoldFields() { d->holdFields = true; }

// Also lifts HoldFields(), so the next open recordset that is bound builds its own columns.
void DataGrid::ClearFields()
{
    d->holdFields = false;
    d->blankColumns();
}

// Reads the rows again and then takes the current row from the recordset, not from the row number
// the grid had.
void DataGrid::Refresh()
{
    d->reload();
    d->syncFromSource();
    d->view->viewport()->update();
}

bool DataGrid::RowsStale() const { return d->model->reader().stale(); }

Columns &DataGrid::columns() const { return d->columns; }

Variant DataGrid::Bookmark() const { return d->bookmark; }

// Goes straight to the recordset; the grid follows through the listener's moveComplete. Unlike a
// move by the user, a refusal reaches the caller as an error.
void DataGrid::setBookmark(const Variant &bookmark)
{
    if (!d->source) throw com::ComError::runtime(com::vbErrObjectNotSet, QStringLiteral("DataGrid"));
    d->source->setBookmark(bookmark);
}

static int topRow(const QTableView *v) { return v->rowAt(0); }

// Counts from the first row in view: with row 20 on top and row 23 current the result is 3. A
// current row scrolled out of view gives -1.
int DataGrid::Row() const
{
    const int top = topRow(d->view);
    if (d->row < 0 || top < 0) return -1;
    const int r = d->row - top;
    return r >= 0 && r < VisibleRows() ? r : -1;
}

// The reverse of Row(): 3 with row 20 on top makes row 23 current. It goes through the view, so
// the recordset moves as if the user had clicked there.
void DataGrid::setRow(int row)
{
    const int top = topRow(d->view);
    if (top < 0 || row < 0 || top + row >= d->model->rowCount())
        throw com::ComError::runtime(com::vbErrInvalidCall, QStringLiteral("DataGrid"));
    d->view->setCurrentIndex(d->model->index(top + row, std::max(d->col, 0)));
}

int DataGrid::Col() const { return d->col; }

void DataGrid::setCol(int col)
{
    if (col < 0 || col >= d->columns.Count()) throw com::ComError::runtime(com::vbErrInvalidCall, QStringLiteral("DataGrid"));
    if (d->row < 0) {
        // Without a current row there is no cell to go to; the column is noted for later and
        // RowColChange still reports it.
        d->noteCurrent(-1, col);
        return;
    }
    d->view->setCurrentIndex(d->model->index(d->row, col));
}

Variant DataGrid::FirstRow() const
{
    const int top = topRow(d->view);
    return top < 0 ? Variant::null() : d->model->bookmark(top);
}

void DataGrid::setFirstRow(const Variant &bookmark)
{
    const int r = d->model->reader().rowOf(bookmark);
    if (r < 0) throw com::ComError::runtime(com::vbErrInvalidCall, QStringLiteral("DataGrid"));
    // The scroll bar's value is used as a row number. The bar stops at its maximum, so one of the
    // last rows may end up below the top.
    d->view->verticalScrollBar()->setValue(r);
}

int DataGrid::LeftCol() const { return std::max(0, d->view->horizontalHeader()->logicalIndexAt(0)); }

void DataGrid::setLeftCol(int col)
{
    if (col < 0 || col >= d->columns.Count()) throw com::ComError::runtime(com::vbErrInvalidCall, QStringLiteral("DataGrid"));
    // The scroll bar counts the shown columns to the left.
    int shown = 0;
    // With column 1 hidden, asking for column 3 counts columns 0 and 2 and sets the bar to 2.
    for (int i = 0; i < col; ++i) shown += d->view->isColumnHidden(i) ? 0 : 1;
    d->view->horizontalScrollBar()->setValue(shown);
}

// A row cut off at the lower edge counts as visible. When the rows end above that edge the last
// row is the bottom one: top 20 and last row 24 give 5.
int DataGrid::VisibleRows() const
{
    const int top = topRow(d->view);
    if (top < 0) return 0;
    const int bottom = d->view->rowAt(d->view->viewport()->height() - 1);
    return (bottom < 0 ? d->model->rowCount() - 1 : bottom) - top + 1;
}

int DataGrid::VisibleCols() const
{
    const QHeaderView *hh = d->view->horizontalHeader();
    const int first = hh->visualIndexAt(0);
    if (first < 0) return 0;
    int last = hh->visualIndexAt(d->view->viewport()->width() - 1);
    if (last < 0) last = hh->count() - 1;
    int n = 0;
    // Walks in the order shown on screen, which may differ from the columns' own numbers, and
    // leaves out hidden ones.
    for (int v = first; v <= last; ++v) n += hh->isSectionHidden(hh->logicalIndex(v)) ? 0 : 1;
    return n;
}

// Counts from the first row in view, while GetBookmark() below counts from the current row.
Variant DataGrid::RowBookmark(int row) const
{
    const int top = topRow(d->view);
    return top < 0 ? Variant::null() : d->model->bookmark(top + row);
}

Variant DataGrid::GetBookmark(int offset) const
{
    return d->row < 0 ? Variant::null() : d->model->bookmark(d->row + offset);
}

int DataGrid::ApproxCount() const
{
    // Rows still to be counted are taken in first, so the call can be slow on a large recordset
    // just bound.
    d->model->takeCount();
    return d->model->rows();
}

void DataGrid::CountPendingRows() { d->model->takeCount(); }

SelBookmarks &DataGrid::selBookmarks() const { return d->sel; }
int DataGrid::SelStartCol() const { return d->selStartCol; }
int DataGrid::SelEndCol() const { return d->selEndCol; }

void DataGrid::setSelStartCol(int col)
{
    // Keeps start at or before end: with 2 to 4 selected, a start of 1 gives 1 to 4 and a start of
    // 5 gives 5 to 5. A negative start clears the selection, and SelChange is not asked.
    d->setColumnSelection(col, col < 0 ? -1 : std::max(col, d->selEndCol));
}

void DataGrid::setSelEndCol(int col)
{
    // The mirror case: with 2 to 4 selected, an end of 1 gives 1 to 1; with nothing selected, an
    // end of 3 gives 3 to 3.
    d->setColumnSelection(col < 0 ? -1 : std::min(d->selStartCol < 0 ? col : d->selStartCol, col), col);
}

void DataGrid::ClearSelCols() { d->setColumnSelection(-1, -1); }

double DataGrid::RowHeight() const { return d->rowHeightTwips; }

void DataGrid::setRowHeight(double twips)
{
    d->rowHeightTwips = twips;
    // From here on the height no longer follows the font.
    d->rowHeightSet = true;
    d->applyRowHeight();
}

QFont DataGrid::HeadFont() const { return d->headFont; }

void DataGrid::setHeadFont(const QFont &f)
{
    d->headFont = f;
    d->model->setHeadFont(f);
    d->view->horizontalHeader()->setFont(f);
    // New columns without layout: the headings are redone in the new font while the column widths
    // stay.
    d->applyColumns(false);
}

int DataGrid::BorderStyle() const { return frameShape() == QFrame::NoFrame ? dbgNoBorder : dbgFixedSingle; }

void DataGrid::setBorderStyle(int style)
{
    setFrameShape(style == dbgNoBorder ? QFrame::NoFrame : QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
}

QString DataGrid::Text() const
{
    // While a line editor is open its text is given, including what has not been stored yet;
    // otherwise the current cell's text as the model formats it.
    if (auto *le = qobject_cast<QLineEdit *>(d->editor.data())) return le->text();
    if (d->row < 0 || d->col < 0) return QString();
    return d->model->text(d->row, d->col);
}

// The number is the address of the editor object, not a window handle of the system; it is 0 while
// no editor is open.
qintptr DataGrid::hWndEditor() const { return d->editor ? qintptr(d->editor.data()) : 0; }

void DataGrid::columnsChanged(bool layout)
{
    // Drops reports that the grid causes itself: those made while columns are being built, and
    // layout changes made while widths are being applied.
    if (d->building || (d->applyingLayout && layout)) return;
    // Each change resets the model and measures every heading: a batch of
    // a hundred columns would do it a hundred times.
    if (d->columnBatches > 0) {
        d->columnsPending = true;
        return;
    }
    d->applyColumns(layout);
}

// Batches can be nested; the columns are applied when the outermost one ends.
void DataGrid::beginColumnBatch() { ++d->columnBatches; }

void DataGrid::endColumnBatch()
{
    // The test for 0 comes first, so an end without a beginning does not take the count below
    // zero. After two begins the first end leaves 1 and returns; the second applies the columns if
    // one of them changed.
    if (d->columnBatches == 0 || --d->columnBatches > 0 || !d->columnsPending) return;
    d->columnsPending = false;
    d->applyColumns(true);
}

void DataGrid::selectionChanged()
{
    d->view->viewport()->update();
    d->view->verticalHeader()->viewport()->update();
}

// A missing bookmark or one that is not among the rows gives a default Variant, not Null, so it
// can be told from a cell whose field holds Null.
Variant DataGrid::cellValue(const Column &c, const Variant &bookmark) const
{
    const int r = bookmark.isNullish() ? -1 : d->model->reader().rowOf(bookmark);
    return r < 0 ? Variant() : d->model->value(r, c.ColIndex());
}

} // namespace ui
