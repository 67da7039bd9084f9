#include "ui/plain/ListControls.h"

#include "ui/runtime/UiErrors.h"

#include "com/ComError.h"

#include <QLineEdit>

namespace ui {

namespace {

// The few operations the two Qt lists name differently.
int chosen(const QListWidget *l) { return l->currentRow(); }
// A combo box with a text box holds free text once its text is no longer
// the chosen item's: no item is chosen then, as the old control had it.
int chosen(const QComboBox *c)
{
    const int index = c->currentIndex();
    if (index >= 0 && c->isEditable() && c->currentText() != c->itemText(index)) return -1;
    return index;
}
void choose(QListWidget *l, int index)
{
    l->setCurrentRow(index);
    if (index < 0) l->clearSelection();
}
void choose(QComboBox *c, int index)
{
    // Free text typed over the chosen item: choosing that item again is a
    // new choice, which puts its text back and raises Click.
    if (index >= 0 && index == c->currentIndex() && chosen(c) < 0) c->setCurrentIndex(-1);
    c->setCurrentIndex(index);
}
QString textAt(const QListWidget *l, int index) { return l->item(index)->text(); }
QString textAt(const QComboBox *c, int index) { return c->itemText(index); }
void setTextAt(QListWidget *l, int index, const QString &text) { l->item(index)->setText(text); }
void setTextAt(QComboBox *c, int index, const QString &text) { c->setItemText(index, text); }
int32_t dataAt(const QListWidget *l, int index) { return l->item(index)->data(Qt::UserRole).toInt(); }
int32_t dataAt(const QComboBox *c, int index) { return c->itemData(index).toInt(); }
void setDataAt(QListWidget *l, int index, int32_t data) { l->item(index)->setData(Qt::UserRole, data); }
void setDataAt(QComboBox *c, int index, int32_t data) { c->setItemData(index, data); }
void insertAt(QListWidget *l, int index, const QString &text) { l->insertItem(index, text); }
void insertAt(QComboBox *c, int index, const QString &text) { c->insertItem(index, text); }
void removeAt(QListWidget *l, int index) { delete l->takeItem(index); }
void removeAt(QComboBox *c, int index) { c->removeItem(index); }
const QString &sourceOf(const QListWidget *)
{
    static const QString s = QStringLiteral("ListBox");
    return s;
}
const QString &sourceOf(const QComboBox *)
{
    static const QString s = QStringLiteral("ComboBox");
    return s;
}

} // namespace

// ---------------------------------------------------------------- ListMembers

template <class Base>
void ListMembers<Base>::checkItem(int index, int32_t number) const
{
    if (index >= 0 && index < this->count()) return;
    if (number == com::vbErrInvalidCall) throw com::ComError::runtime(number, sourceOf(this));
    throw uiError(number, sourceOf(this));
}

template <class Base>
void ListMembers<Base>::AddItem(const QString &item, int index)
{
    const int n = this->count();
    if (index > n || index < -1) throw com::ComError::runtime(com::vbErrInvalidCall, sourceOf(this));
    int at = index >= 0 ? index : n;
    if (index < 0 && m_sorted) {
        at = 0;
        while (at < n && QString::compare(textAt(this, at), item, Qt::CaseInsensitive) <= 0) ++at;
    }
    // The chosen item stays chosen where it moves (Qt would choose the first
    // item of an empty drop-down list), without a Click.
    const int wasChosen = chosen(this);
    const QString typed = this->property("currentText").toString();
    const QSignalBlocker blocker(this);
    insertAt(this, at, item);
    choose(this, wasChosen >= at ? wasChosen + 1 : wasChosen);
    if constexpr (std::is_same_v<Base, QComboBox>) {
        if (this->isEditable() && wasChosen < 0) this->setEditText(typed);
    }
    m_newIndex = at;
}

template <class Base>
void ListMembers<Base>::RemoveItem(int index)
{
    checkItem(index, com::vbErrInvalidCall);
    const int wasChosen = chosen(this);
    const int stillChosen = wasChosen == index ? -1 : wasChosen > index ? wasChosen - 1 : wasChosen;
    const QSignalBlocker blocker(this);
    removeAt(this, index);
    choose(this, stillChosen);
    m_newIndex = -1;
}

template <class Base>
void ListMembers<Base>::Clear()
{
    this->clear();
    m_newIndex = -1;
}

template <class Base>
int ListMembers<Base>::ListCount() const
{
    return this->count();
}

template <class Base>
QString ListMembers<Base>::List(int index) const
{
    return index >= 0 && index < this->count() ? textAt(this, index) : QString();
}

template <class Base>
void ListMembers<Base>::setList(int index, const QString &text)
{
    checkItem(index, uiErrInvalidArrayIndex);
    setTextAt(this, index, text);
}

template <class Base>
int32_t ListMembers<Base>::ItemData(int index) const
{
    checkItem(index, uiErrInvalidArrayIndex);
    return dataAt(this, index);
}

template <class Base>
void ListMembers<Base>::setItemData(int index, int32_t data)
{
    checkItem(index, uiErrInvalidArrayIndex);
    setDataAt(this, index, data);
}

template <class Base>
int ListMembers<Base>::ListIndex() const
{
    return chosen(this);
}

template <class Base>
void ListMembers<Base>::setListIndex(int index)
{
    if (index < -1 || index >= this->count()) throw uiError(uiErrInvalidPropertyValue, sourceOf(this));
    choose(this, index);
}

template class ListMembers<QListWidget>;
template class ListMembers<QComboBox>;

// ---------------------------------------------------------------- ListBox

ListBox::ListBox(QWidget *parent) : ListMembers<QListWidget>(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) emit Click();
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { emit DblClick(); });
}

void ListBox::focusInEvent(QFocusEvent *e)
{
    // Qt makes the first item current when a list without a current item
    // takes the focus; the old list box chooses nothing until a key or a
    // click does (the first Down then chooses the first item).
    if (currentRow() >= 0) return QListWidget::focusInEvent(e);
    const QSignalBlocker blocker(this);
    QListWidget::focusInEvent(e);
    setCurrentRow(-1);
}

QModelIndex ListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // With nothing chosen Qt starts every move at the first item; End and
    // Page Down go to the last, as they do in the old list box.
    if (currentRow() < 0 && count() > 0 && (action == MoveEnd || action == MovePageDown))
        return model()->index(count() - 1, 0);
    return QListWidget::moveCursor(action, modifiers);
}

// ---------------------------------------------------------------- ComboBox

ComboBox::ComboBox(QWidget *parent) : ComboBox(parent, vbComboDropdown) {}

ComboBox::ComboBox(QWidget *parent, int16_t style) : ListMembers<QComboBox>(parent)
{
    setStyle(style);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) emit Click();
    });
    connect(this, &QComboBox::editTextChanged, this, [this] { emit Change(); });
}

ComboBox *ComboBox::likeTemplate(const ComboBox *templ) { return new ComboBox(templ->parentWidget(), templ->Style()); }

void ComboBox::setStyle(int16_t style)
{
    if (style < vbComboDropdown || style > vbComboDropdownList) throw uiError(uiErrInvalidPropertyValue, QStringLiteral("ComboBox"));
    m_style = style;
    setEditable(style != vbComboDropdownList);
}

QString ComboBox::Text() const { return currentText(); }

void ComboBox::setText(const QString &text)
{
    if (isEditable()) {
        setEditText(text);
        return;
    }
    const int at = findText(text, Qt::MatchFixedString);
    if (at < 0) throw uiError(uiErrInvalidPropertyValue, QStringLiteral("ComboBox"));
    setCurrentIndex(at);
}

} // namespace ui
