#include "datagrid_p.h"
#include "events_p.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace ui::detail {

// ------------------------------------------------------------------ headings

QSize FixedHeader::sizeHint() const
{
    // Only a thickness the grid fixed is known without measuring.
    if (orientation() == Qt::Horizontal && minimumHeight() == maximumHeight())
        return {std::max(length(), 1), maximumHeight()};
    if (orientation() == Qt::Vertical && minimumWidth() == maximumWidth())
        return {maximumWidth(), std::max(length(), 1)};
    return QHeaderView::sizeHint();
}

// ------------------------------------------------------------------ record selectors

RecordSelectors::RecordSelectors(DataGrid::Impl *grid, QWidget *parent)
    : FixedHeader(Qt::Vertical, parent), m_grid(grid)
{
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
}

void RecordSelectors::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    const bool selected = !m_grid->sel.keys().isEmpty() && m_grid->sel.contains(m_grid->model->bookmark(logicalIndex));
    if (selected) painter->fillRect(rect.adjusted(1, 1, -1, -1), palette().brush(QPalette::Highlight));
    if (m_grid->model->isNewRowLine(logicalIndex) && logicalIndex != m_grid->row) {
        painter->drawText(rect, Qt::AlignCenter, QStringLiteral("*"));
    } else if (logicalIndex == m_grid->row) {
        // The current row's marker: a small triangle pointing at the row.
        const int h = std::max(3, std::min(rect.height(), rect.width()) / 3);
        const QPoint c = rect.center();
        const QPolygon tri({QPoint(c.x() - h / 2, c.y() - h), QPoint(c.x() - h / 2, c.y() + h),
                            QPoint(c.x() + h / 2 + 1, c.y())});
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(Qt::NoPen);
        painter->setBrush(selected ? palette().brush(QPalette::HighlightedText) : palette().brush(QPalette::WindowText));
        painter->drawPolygon(tri);
        painter->restore();
    }
}

// ------------------------------------------------------------------ cell editor

CellDelegate::CellDelegate(DataGrid::Impl *grid, QObject *parent) : QStyledItemDelegate(parent), m_grid(grid) {}

QWidget *CellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(!m_grid->cellEditable(index));
    if (!e->isReadOnly() && m_grid->model->isNewRowLine(index.row()))
        // The first change typed on the new-row line adds the row.
        QObject::connect(e, &QLineEdit::textEdited, m_grid, [grid = m_grid] { grid->addRowAtNewRowLine(); });
    e->setFrame(false);
    // Its mouse buttons are the grid's too: a right click is the grid's
    // MouseDown, not the text box's own menu.
    e->setContextMenuPolicy(Qt::NoContextMenu);
    e->installEventFilter(m_grid);
    m_grid->editor = e;
    return e;
}

void CellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Values written elsewhere in the row leave what is being typed alone.
    if (auto *le = qobject_cast<QLineEdit *>(editor); le && le->isModified()) return;
    QStyledItemDelegate::setEditorData(editor, index);
}

void CellDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    // Only a grid that allows updates writes, and only what changed.
    auto *le = qobject_cast<QLineEdit *>(editor);
    if (!le || le->isReadOnly() || !m_grid->cellEditable(index)) return;
    const bool newLine = m_grid->model->isNewRowLine(index.row());
    if (!newLine && le->text() == m_grid->model->text(index.row(), index.column())) return;
    if (newLine && le->text().isEmpty()) return;
    // A text the field cannot hold whole is told and not written: the cell
    // shows the value it held.
    if (m_grid->refusesTyped(index.column(), le->text())) return;
    m_grid->writeCell(index.column(), com::Variant(le->text()));
}

void CellDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (m_grid->editor == editor) m_grid->editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void CellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto &cols = m_grid->model->columns();
    if (index.column() < int(cols.size()) && cols[size_t(index.column())].wrap)
        option->features |= QStyleOptionViewItem::WrapText;
    else
        option->features &= ~QStyleOptionViewItem::WrapText;
}

bool CellDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Keys typed in the cell editor are the grid's keys as well.
    if (event->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(event);
        // The key that opened the editor, or a changed key sent on below,
        // already ran through the handlers.
        if (e == m_grid->view->forwarding || e == m_replaying) return QStyledItemDelegate::eventFilter(object, event);
        std::unique_ptr<QKeyEvent> replacement;
        QKeyEvent *ev = m_grid->runKeys(e, replacement);
        if (!ev) return true;
        m_grid->view->dispatched = ev;
        if (ev != e) {
            // A handler changed the character: the editor types the new one.
            m_replaying = ev;
            QCoreApplication::sendEvent(object, ev);
            m_replaying = nullptr;
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ------------------------------------------------------------------ view

GridView::GridView(DataGrid::Impl *grid, QWidget *parent) : QTableView(parent), m_grid(grid)
{
    setHorizontalHeader(new FixedHeader(Qt::Horizontal, this));
    setVerticalHeader(new RecordSelectors(grid, this));
    setItemDelegate(new CellDelegate(grid, this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->setFixedWidth(15);
    QHeaderView *hh = horizontalHeader();
    hh->setSectionsClickable(true);
    hh->setHighlightSections(false);
    hh->setSectionsMovable(false);
    hh->setSectionResizeMode(QHeaderView::Interactive);
    hh->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A click on a heading selects nothing by itself: the grid decides.
    disconnect(hh, &QHeaderView::sectionPressed, this, nullptr);
    disconnect(hh, &QHeaderView::sectionEntered, this, nullptr);
    disconnect(verticalHeader(), &QHeaderView::sectionPressed, this, nullptr);
    disconnect(verticalHeader(), &QHeaderView::sectionEntered, this, nullptr);
}

void GridView::closeCellEditor()
{
    if (editing() && m_grid->editor) closeEditor(m_grid->editor, QAbstractItemDelegate::NoHint);
}

void GridView::commitCellEditor()
{
    if (!editing() || !m_grid->editor) return;
    QWidget *e = m_grid->editor;
    commitData(e);
    if (m_grid->editor == e) closeEditor(e, QAbstractItemDelegate::NoHint);
}

void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    m_grid->viewMoved(current);
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // A key goes by every row (to the last, a page down): those still to
    // read are counted first.
    m_grid->model->takeCount();
    return QTableView::moveCursor(action, modifiers);
}

void GridView::keyPressEvent(QKeyEvent *e)
{
    // A key the cell editor left comes on from it, already handled; the
    // remembered event may be long gone and its address reused by a key
    // that comes to the view itself, which has the focus then.
    const bool fromEditor = e == dispatched && !hasFocus();
    dispatched = nullptr;
    if (fromEditor) {
        QTableView::keyPressEvent(e);
        return;
    }
    std::unique_ptr<QKeyEvent> replacement;
    finishKeyPress(e, m_grid->runKeys(e, replacement), [this](QKeyEvent *k) {
        // A key that opens the cell editor reaches it as it is now.
        forwarding = k;
        QTableView::keyPressEvent(k);
        forwarding = nullptr;
    });
}

void GridView::keyReleaseEvent(QKeyEvent *e)
{
    releaseKey(e, [this](int &code, int shift) { emit m_grid->q->KeyUp(code, shift); },
               [this](QKeyEvent *k) { QTableView::keyReleaseEvent(k); });
}

void GridView::keyboardSearch(const QString &)
{
    // Typing does not look rows up: the forms give typed keys a meaning of
    // their own, and a search would read every row.
}

void GridView::focusInEvent(QFocusEvent *e)
{
    // The item view would make the first cell current when none is; the
    // grid keeps the recordset's position, even when there is none.
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
}

void GridView::mousePressEvent(QMouseEvent *e)
{
    const QModelIndex at = indexAt(e->position().toPoint());
    m_pressedOnCurrent = at.isValid() && at == currentIndex() && e->button() == Qt::LeftButton ? at : QModelIndex();
    QTableView::mousePressEvent(e);
}

void GridView::mouseReleaseEvent(QMouseEvent *e)
{
    QTableView::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton) return;
    const QModelIndex at = indexAt(e->position().toPoint());
    if (!at.isValid()) return;
    const bool openEditor = m_pressedOnCurrent.isValid() && at == m_pressedOnCurrent && !editing();
    m_pressedOnCurrent = QModelIndex();
    m_grid->cellClicked();
    if (openEditor && at == currentIndex()) {
        edit(at);
        m_grid->editorOpenedByClick.start();
    }
}

void GridView::mouseDoubleClickEvent(QMouseEvent *e)
{
    QTableView::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid()) emit m_grid->q->DblClick();
}

} // namespace ui::detail
