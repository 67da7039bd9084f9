#pragma once

// The list box and the combo box with the old runtime's members: items by
// position from 0, a number per item (ItemData), the item chosen
// (ListIndex, -1 for none) and the position of the item added last
// (NewIndex).
//
//     auto *lst = new ui::ListBox(form);
//     lst->AddItem("Codice");
//     lst->setItemData(lst->NewIndex(), 7);
//     lst->setListIndex(0);                 // raises Click
//     connect(lst, &ui::ListBox::Click, form, [=] { use(lst->ItemData(lst->ListIndex())); });
//
// Adding and removing items never raise Click: the chosen item stays chosen
// where it moves, and removing it leaves nothing chosen. A combo box with a
// text box whose text is no longer the chosen item's holds free text: no
// item is chosen (ListIndex -1) until one is chosen again.
// Errors: a ListIndex outside -1 .. ListCount - 1 raises 380; ItemData of a
// position that holds no item 381; AddItem past the end and RemoveItem of a
// missing item 5.

#include <QComboBox>
#include <QListWidget>

#include <cstdint>

namespace ui {

/// The members both list controls share, over the Qt list `Base`
/// (QListWidget or QComboBox).
template <class Base>
class ListMembers : public Base {
public:
    using Base::Base;

    /// Adds `item` at `index`, or at the end (in sorted place when Sorted).
    void AddItem(const QString &item, int index = -1);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const;
    /// The text of the item at `index`; empty outside the list.
    QString List(int index) const;
    void setList(int index, const QString &text);
    int32_t ItemData(int index) const;
    void setItemData(int index, int32_t data);
    int ListIndex() const;
    /// Chooses an item (-1: none); a new choice raises Click.
    void setListIndex(int index);
    /// The position of the item added last; -1 when none was added or an
    /// item was removed since.
    int NewIndex() const { return m_newIndex; }
    /// Items added without a position go to their place in alphabetical
    /// order (without regard to case).
    bool Sorted() const { return m_sorted; }
    void setSorted(bool sorted) { m_sorted = sorted; }

private:
    void checkItem(int index, int32_t number) const;

    int m_newIndex = -1;
    bool m_sorted = false;
};

extern template class ListMembers<QListWidget>;
extern template class ListMembers<QComboBox>;

/// The list box: one item chosen at a time.
class ListBox : public ListMembers<QListWidget> {
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent = nullptr);

    /// The text of the chosen item.
    QString Text() const { return List(ListIndex()); }

signals:
    /// The choice changed, by the user or by code.
    void Click();
    void DblClick();

protected:
    void focusInEvent(QFocusEvent *e) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

/// Styles of the combo box, with the old runtime's values.
enum ComboBoxConstants : int16_t {
    vbComboDropdown = 0,     // a text box with a drop-down list
    vbComboSimple = 1,
    vbComboDropdownList = 2, // the list only: no typing
};

/// The combo box.
class ComboBox : public ListMembers<QComboBox> {
    Q_OBJECT
public:
    explicit ComboBox(QWidget *parent = nullptr);
    /// A control array's new element beside `templ`, of its style: a box
    /// made a drop-down list from the start instead of made with a text box
    /// that the copy of the template's properties then throws away.
    static ComboBox *likeTemplate(const ComboBox *templ);

    int16_t Style() const { return m_style; }
    void setStyle(int16_t style);
    /// The text typed, or the chosen item's text in a drop-down list.
    QString Text() const;
    /// A drop-down list takes only the text of one of its items (else 380).
    void setText(const QString &text);

signals:
    void Click();
    /// The text typed changed.
    void Change();

private:
    ComboBox(QWidget *parent, int16_t style);

    int16_t m_style = vbComboDropdown;
};

} // namespace ui
