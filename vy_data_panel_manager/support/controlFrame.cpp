/*
 * Gives the input controls their common behaviour: stored frame state, fonts and colours, focus
 * and key handling, and the pop-up list of a lookup. InputFrame holds the state; the rest are free
 * functions working on the widget passed in. One pop-up from libraryFieldHelp serves them all, so
 * placeHelpUnder has to fit it to the current box before showHelpModal blocks on it. Keys meant
 * for the box are replayed by typeKeysInto, and textBoxLeft decides whether the caret stays where
 * typing stopped.
 */
#include "vy_data_panel_manager/support/controlFrame_p.h"

#include "vy_data_panel_manager/ctlVyDataPnlManager.h"

#include "vy_data_panel_manager/support/controlSupport.h"
#include "vy_data_panel_manager/support/stopButton_p.h"

#include "forms_common/frmFieldHelp.h"
#include "forms_common/itfKestrelForms.h"

#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "util/modGlobal_errors.h"

#include "ui/runtime/Colors.h"
#include "ui/runtime/Prompts.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/ModalKeys.h"
#include "ui/runtime/PropertyBag.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/SendKeys.h"
#include "ui/runtime/StdFont.h"
#include "ui/runtime/Twips.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

#include <cmath>

namespace vy {

namespace {

// Qt's class name carries its namespace: "vy::ctlVyCommand" is cut after the last "::" to
// "ctlVyCommand", the form the skip list of ApplyFontNames compares with.
QString plainTypeName(const QObject *o)
{
    QString name = QString::fromLatin1(o->metaObject()->className());
    const auto colons = name.lastIndexOf(QStringLiteral("::"));
    return colons < 0 ? name : name.mid(colons + 2);
}

} // namespace

// The runtime's names of Qt's own kinds, as the skip list spells them.
QString kindName(const QObject *o)
{
    if (qobject_cast<const QLineEdit *>(o)) return QStringLiteral("TextBox");
    return plainTypeName(o);
}

// A colour that cannot be translated leaves its palette role as it was, so one bad value does not
// spoil the other.
void applyColors(QWidget *w, int32_t fore, int32_t back)
{
    QPalette p = w->palette();
    if (const auto c = ui::translateColor(ui::OleColor(fore))) p.setColor(QPalette::Text, *c);
    if (const auto c = ui::translateColor(ui::OleColor(back))) p.setColor(QPalette::Base, *c);
    w->setPalette(p);
}

bool readTextBool(const ui::PropertyBag &bag, const char *key, bool fallback)
{
    // The fallback goes in as 1 or 0, so an absent key takes the same text conversion as a stored
    // one. A Null value or a failed conversion ends in the fallback as well.
    const com::Variant v = bag.ReadProperty(QString::fromLatin1(key), com::Variant(fallback ? 1 : 0));
    try {
        if (v.isNullish()) return fallback;
        return ::modOSWinUtil::TextToBoolean(v.toString());
    } catch (const com::ComError &) {
        return fallback;
    }
}

kforms::frmFieldHelp &libraryFieldHelp()
{
    // QPointer turns null when the form is destroyed, so a later call builds a new one instead of
    // returning a dangling reference. The form has no parent; aboutToQuit has it deleted.
    static QPointer<kforms::frmFieldHelp> help;
    if (!help) {
        help = new kforms::frmFieldHelp;
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, help, &QObject::deleteLater);
    }
    return *help;
}

void showControlError(const QString &context, const com::ComError &e)
{
    // Shown, the error is no longer pending: a saved error left behind would
    // fail the next unrelated read of the data layer.
    modGlobal::ClearError();
    ui::MsgBox(context.isEmpty() ? e.description() : context + QStringLiteral(": ") + e.description(), ui::vbOKOnly);
}

QString ApplyFontNames(QWidget *control, const QString &fontNames)
{
    // The commas around every entry and around the name looked up make only whole names match:
    // ",Line," does not catch a kind such as "LineBox".
    static const QString skipped = QStringLiteral(",ctlVyCommand,Menu,Timer,Toolbar,Line,");
    QString name = FirstInstalledFont(fontNames);
    if (name.isEmpty()) name = control->font().family();
    for (QObject *o : control->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || skipped.contains(QLatin1Char(',') + kindName(w) + QLatin1Char(','))) continue;
        // Only the family changes; size and weight stay each control's own. The loop covers direct
        // children, not widgets nested deeper.
        QFont f = w->font();
        f.setFamily(name);
        w->setFont(f);
    }
    // Set only while empty, so the first control to get here decides the library's default and
    // later ones leave it alone.
    if (const auto forms = ::modForm::FormsLibraryObject(); forms && forms->DefaultFontName().isEmpty())
        forms->setDefaultFontName(name);
    return name;
}

int mouseButtonOf(const QMouseEvent *e)
{
    switch (e->button()) {
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    // The left button, and any button without a code of its own, is reported as 1.
    default: return 1;
    }
}

// The codes are bits and add up: Shift with Alt gives 1 + 4 = 5.
int mouseShiftOf(const QMouseEvent *e)
{
    int shift = 0;
    if (e->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (e->modifiers() & Qt::ControlModifier) shift |= 2;
    if (e->modifiers() & Qt::AltModifier) shift |= 4;
    return shift;
}

void InputFrame::readFrame(const ui::PropertyBag &bag, bool withSelectionOnly)
{
    double size = bag.readDouble(QStringLiteral("FontSizeSpin"), -9999);
    // -9999 stands for an absent FontSizeSpin, and only then is the second key tried. A stored 0
    // is a real value and is kept.
    if (size == -9999) size = bag.readDouble(QStringLiteral("FontSizeUpDown"), 0);
    fontSizeSpin = float(size);
    fontNames = bag.readString(QStringLiteral("FontNames"), fontNames);
    enabled = bag.readBool(QStringLiteral("Enabled"), true);
    if (withSelectionOnly) selectionOnly = bag.readBool(QStringLiteral("SelectionOnly"), false);
    autoBoundManger = readTextBool(bag, "AutoBoundManger", true);
    disableSelection = readTextBool(bag, "DisableSelection", false);
    readOnly = readTextBool(bag, "ReadOnly", false);
    locked = readTextBool(bag, "Locked", false);
    foreColor = bag.readLong(QStringLiteral("ForeColor"), int32_t(0x80000008u));
    backColor = bag.readLong(QStringLiteral("BackColor"), int32_t(0x80000005u));
    managerLookedUp = false;
    initialized = false;
}

void InputFrame::writeFrame(ui::PropertyBag &bag, bool withSelectionOnly) const
{
    // Flags are stored as the numbers 1 and 0, and the default is given in the same form so that
    // the bag compares like with like.
    const auto flag = [&bag](const char *key, bool value, bool fallback) {
        bag.WriteProperty(QString::fromLatin1(key), com::Variant(int16_t(value ? 1 : 0)),
                          com::Variant(int16_t(fallback ? 1 : 0)));
    };
    bag.WriteProperty(QStringLiteral("FontSizeSpin"), com::Variant(fontSizeSpin), com::Variant(-9999.0f));
    bag.WriteProperty(QStringLiteral("ContextName"), com::Variant(contextName), com::Variant(QString()));
    flag("AutoBoundManger", autoBoundManger, true);
    flag("DisableSelection", disableSelection, false);
    flag("ReadOnly", readOnly, false);
    flag("Locked", locked, false);
    flag("Enabled", enabled, true);
    if (withSelectionOnly) flag("SelectionOnly", selectionOnly, false);
    bag.WriteProperty(QStringLiteral("ForeColor"), com::Variant(foreColor), com::Variant(int32_t(0x80000008u)));
    bag.WriteProperty(QStringLiteral("BackColor"), com::Variant(backColor), com::Variant(int32_t(0x80000005u)));
}

void focusNextControl(QWidget *control)
{
    // The focus chain is a ring, so coming back to the control ends the search and leaves the
    // focus where it was. The control's own inner widgets are passed over, otherwise Tab would
    // land inside the control being left.
    for (QWidget *w = control->nextInFocusChain(); w && w != control; w = w->nextInFocusChain()) {
        if (control->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled())
            continue;
        if (w->window() != control->window()) continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

void moveListSelection(ui::ListBox &list, int16_t &keyCode)
{
    const int count = list.ListCount();
    if (count > 0) {
        const int at = list.ListIndex();
        if (at < 0) list.setListIndex(0);
        else if (keyCode == ui::vbKeyDown && at < count - 1) list.setListIndex(at + 1);
        else if (keyCode == ui::vbKeyUp && at > 0) list.setListIndex(at - 1);
    }
    // Consumed even when the list is empty or already at its end, so the key does not also act
    // elsewhere.
    keyCode = 0;
}

void placeHelpUnder(kforms::frmFieldHelp &help, QWidget *textBox)
{
    const QRect box = textBox->geometry();
    int32_t x = int32_t(std::lround(ui::pixelsToTwipsX(box.left())));
    int32_t y = int32_t(std::lround(ui::pixelsToTwipsY(box.top() + box.height())));
    // The geometry is relative to the box's parent, which is the origin ClientToScreenPoint
    // converts from.
    modOSWinUtil::ClientToScreenPoint(textBox, x, y);
    help.setWidth(ui::pixelsToTwipsX(box.width()));
    help.setLeft(x);
    // With a screen 16200 twips high, y at 15000, a help of 2400 and a box of 300, the bottom
    // would be 17400, so the top becomes 15000 - 2400 - 300 = 12300, just above the box.
    help.setTop(help.Height() + y > ui::Screen::Height() ? y - help.Height() - ui::pixelsToTwipsY(box.height()) : y);
}

bool connectionQuerying(const std::shared_ptr<clsDataSource> &ds)
{
    const auto cn = ds ? ds->Connection() : nullptr;
    return cn && cn->Querying();
}

void typeKeysInto(QWidget *textBox, const QString &keys)
{
    try {
        // The whole text is parsed before the first key is sent, so a text that fails to parse
        // types nothing. sendEvent returns after the handlers have run, which keeps the keys in
        // order.
        for (const ui::SentKey &key : ui::ParseSendKeys(keys)) {
            if (!textBox) return;
            const auto modifiers = Qt::KeyboardModifiers(key.modifiers);
            QKeyEvent press(QEvent::KeyPress, key.qtKey, modifiers, key.text);
            QApplication::sendEvent(textBox, &press);
            QKeyEvent release(QEvent::KeyRelease, key.qtKey, modifiers, key.text);
            QApplication::sendEvent(textBox, &release);
        }
    } catch (const com::ComError &) {
        // A key that cannot be typed is left out, as the user's typing goes on.
    }
}

void showHelpModal(kforms::frmFieldHelp &help, QWidget *owner)
{
    // A named local, since it has to live for as long as Show blocks; an unnamed temporary would
    // be gone before the help opens.
    const ui::KeysFollowModal follow(owner, &help);
    help.Show(ui::vbModal, owner);
}

bool keyCameToTheHelpItself(const kforms::frmFieldHelp *help)
{
    if (!help) return false;
    const QWidget *focused = help->focusWidget();
    return !focused || focused == help;
}

void textBoxLeft(QLineEdit *textBox, const QWidget *ownList)
{
    // A list held for a lookup is not yet where the keyboard goes: a box
    // left for another field while its lookup waits for more keys shows its
    // text from the start like any other. Between two windows the keyboard
    // belongs to none for a moment; a modal list being shown is its next.
    const QWidget *coming = QApplication::focusWidget();
    const QWidget *to = coming ? coming->window() : QApplication::activeModalWidget();
    // Without a list of its own the box is always reset. With one, the caret is kept only if the
    // keyboard goes to that list's window.
    if (ownList && to == ownList->window()) return;
    textBox->setSelection(0, 0);
    textBox->setCursorPosition(0);
}

QString rightTrimmed(const QString &text) { return vb::RTrim(com::Variant(text)).toString(); }

// The button starts hidden and belongs to its parent; the caller shows it when there is work to
// stop. Webdings draws the letter r as a cross.
ctlVyCommand *createStopButton(QWidget *parent)
{
    auto *stop = new ctlVyCommand(parent);
    stop->setObjectName(QStringLiteral("cmdStop"));
    stop->setCommandType(7);
    stop->setCaption(QStringLiteral("r"));
    stop->setFont(std::make_shared<ui::StdFont>(QStringLiteral("Webdings"), 9.75, true));
    stop->setColor(0xFFFFFF);
    stop->setFocusColor(0x00FFFF);
    stop->setMoveForeColor(0xC0E0FF);
    stop->setToolTip(QStringLiteral("Interrompe l'operazione in corso"));
    stop->resize(ui::twipsToPixelsX(315), ui::twipsToPixelsY(315));
    stop->hide();
    return stop;
}

} // namespace vy
