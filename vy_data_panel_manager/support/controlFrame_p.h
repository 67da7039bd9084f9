#pragma once

// What the reference box and the selection combo share of their frame:
// the library's field help pop-up, the controls' own error message,
// colours, stored flags read as texts, type names as the font routine
// spells them, and two small tests.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

#include <memory>

class QMouseEvent;
class QObject;
class QLineEdit;
class QWidget;
class clsDataSource;

namespace com {
class ComError;
}
namespace kforms {
class frmFieldHelp;
}
namespace ui {
class ListBox;
class PropertyBag;
}

namespace vy {

/// The stored state of the frame that the reference box and the selection
/// combo share, with the property-bag keys both read and write.
struct InputFrame {
    bool enabled = true;
    bool disableSelection = false;
    bool readOnly = false;
    bool locked = false;
    bool selectionOnly = false;   ///< the reference box's only
    bool autoBoundManger = true;
    bool managerLookedUp = false;
    bool initialized = false;
    QPointer<QWidget> dataPanelManager;
    QString fontNames, curFontName, contextName;
    float fontSizeSpin = 0;
    int32_t foreColor = int32_t(0x80000008u);
    int32_t backColor = int32_t(0x80000005u);

    /// Reads the keys (SelectionOnly when asked); clears the looked-up and
    /// first-initialization flags. Never fails: a bad key keeps its default.
    void readFrame(const ui::PropertyBag &bag, bool withSelectionOnly);
    /// Writes the keys in the controls' order, SelectionOnly after Enabled when asked.
    void writeFrame(ui::PropertyBag &bag, bool withSelectionOnly) const;
};

/// Moves the focus to the next control after `control` in its window's tab order.
void focusNextControl(QWidget *control);
/// Up and Down in an open help list: the first item when none is chosen,
/// else the next or previous one, stopping at the ends; the key is consumed.
void moveListSelection(ui::ListBox &list, int16_t &keyCode);
/// The pop-up under the text box's bottom-left corner, as wide as the box,
/// above it when it would pass the screen's bottom.
void placeHelpUnder(kforms::frmFieldHelp &help, QWidget *textBox);

/// The field help pop-up of this library: one for all its boxes.
kforms::frmFieldHelp &libraryFieldHelp();
/// The control's own message for an error: the context and ": ", or the
/// description alone when there is no context. The saved error is cleared.
void showControlError(const QString &context, const com::ComError &e);
/// The text and background colours (OLE colours) of a text box.
void applyColors(QWidget *w, int32_t fore, int32_t back);
/// A stored flag read as a text ("1", "Sì", "VERO", "ON" ...); the fallback
/// when the key is absent or unreadable.
bool readTextBool(const ui::PropertyBag &bag, const char *key, bool fallback);
/// The runtime's name of the control's kind ("TextBox" for a line edit).
QString kindName(const QObject *o);
/// The first installed font of `fontNames` (else the control's own) given
/// by name to the control's inner controls but command buttons, menus,
/// timers, toolbars and lines; the forms library's default font name when
/// it has none. The name applied.
QString ApplyFontNames(QWidget *control, const QString &fontNames);
/// The Button and Shift arguments of a mouse event.
int mouseButtonOf(const QMouseEvent *e);
int mouseShiftOf(const QMouseEvent *e);
/// The data source's connection is running a query.
bool connectionQuerying(const std::shared_ptr<clsDataSource> &ds);
/// Types the keys of a send-keys text ("a", "{+}", "{BACKSPACE}") into the
/// text box, each as a press and a release, so that its own handlers run;
/// a text that cannot be typed is ignored.
void typeKeysInto(QWidget *textBox, const QString &keys);
/// The field help shown modally for `owner`. The keys typed at the owner's
/// window before the help has the keyboard (during the lookup, or while the
/// window manager hands the keyboard over) go to the help too, which gives
/// them back to the box: the window they were typed at is blocked by then.
void showHelpModal(kforms::frmFieldHelp &help, QWidget *owner);
/// A key that came to the help's window itself, which no list of it held
/// the keyboard for yet (the window manager hands it over a moment after
/// the help shows): its list never sees it, and the help gives it back to
/// the box as the list would.
bool keyCameToTheHelpItself(const kforms::frmFieldHelp *help);
/// A text box left: its text shown from its start again, unless the focus
/// went to the window of the box's own list (`ownList`, null when none),
/// whose keys come back to be typed at the caret where the typing stopped.
void textBoxLeft(QLineEdit *textBox, const QWidget *ownList);
/// The text without its trailing blanks.
QString rightTrimmed(const QString &text);

} // namespace vy
