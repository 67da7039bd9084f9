#pragma once

// Keys typed into a window just as a modal window of the program covers it:
// the window manager hands the keyboard to the new window a moment after it
// shows, and the keys the window system sends meanwhile are addressed to the
// window it now blocks, which drops them. While a KeysFollowModal lives they
// go to the modal window instead, as the person meant them for the program.
//
//     ui::KeysFollowModal follow(textBox->window(), &list);
//     list.Show(ui::vbModal, owner);

#include <QPointer>
#include <QWidget>

#include <memory>

namespace ui {

class KeysFollowModal {
public:
    KeysFollowModal(QWidget *behind, QWidget *modal);
    ~KeysFollowModal();
    KeysFollowModal(const KeysFollowModal &) = delete;
    KeysFollowModal &operator=(const KeysFollowModal &) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};

/// On an X server, from the first call on: the keyboard the window manager
/// hands to a program window only once that window is hidden again is not
/// taken (the keys stay with the window on screen). Called by the forms
/// runtime as it starts.
void ignoreLateFocusOfHiddenWindows();

} // namespace ui
