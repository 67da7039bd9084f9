#pragma once

#include "testing/ErrorNumber.h"

#include <QString>
#include <QStringList>
#include <Qt>

#include <QPoint>

#include <functional>
#include <ostream>
#include <vector>

class QImage;
class QProcess;
class QWidget;

namespace ui::testing {

/// A folder under the build folder where widget tests leave pictures for a
/// person to look at; created on first use.
QString artifactDir();
/// Saves `image` as `<artifactDir>/<name>`; returns the full path.
QString saveArtifact(const QImage &image, const QString &name);
/// Saves how `window` shows: as drawn by the widgets, and on a real display
/// server also the screen's own pixels of the window with its frame (as
/// `<name>` with "-screen" before the extension). Returns the first path.
QString saveWindowArtifact(QWidget *window, const QString &name);

/// The widget drawn into an image of its own size, as it would show.
QImage renderWidget(QWidget *widget);

/// What a person would see wrong in a form's layout, one line each: a shown
/// control that leaves its container's inside, two shown controls of one
/// container that overlap (unless one has the property "overlapsByDesign"),
/// a caption that does not fit its label, check box
/// or option button. Empty when the form is laid out well.
QStringList layoutFaults(const QWidget *form);

using quorviktest::errorNumberOf;

/// Lets queued events, timers of 0 ms and deferred deletes run.
void settle();

/// Waits, at most five seconds, until `window` is the active window, as a
/// window manager makes a new window a moment after it shows (offscreen at
/// once); true once it is. A person acts on a window only then, and a
/// window may do its first work when it is activated. QTest's own wait
/// answers for a modal window while its owner still has the keyboard.
bool waitUntilActive(QWidget *window);

/// A person's hand. On an X server with xdotool installed the click and the
/// keys go through the server, so that a window manager sees them and hands
/// out the keyboard as it would; elsewhere (offscreen) through the
/// platform's event queue: the click to `widget`'s window at the point,
/// for whatever widget is there, the keys to the window that has the
/// keyboard. `at` is in `widget`'s coordinates; `text` holds
/// letters and digits. Both let the events that follow run.
void personClicks(QWidget *widget, const QPoint &at);
void personDoubleClicks(QWidget *widget, const QPoint &at);
/// The pointer brought over `widget` at `at`, no button pressed.
void personPointsAt(QWidget *widget, const QPoint &at);
void personTypes(const QString &text);
/// A key that is not a letter or digit (F9, Return, Tab, arrows, Esc ...),
/// with the modifiers held, to the window that has the keyboard.
void personPresses(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
/// Types `text` through the X server at a person's pace, `msPerKey` from
/// one key to the next, while the program goes on working: a key may come
/// while it looks something up, or while a list it opened has the keyboard.
/// `afterwards` runs once the last key is sent and `answered` holds (at most
/// five seconds later), from whatever the program is doing then (a list it
/// shows modally may still be up): the place to read what the keys made and
/// to close what they opened. Returns once `afterwards` has run and the
/// program is back where the typing started. Off an X server the keys go at
/// once, one after another, each answered before the next.
void personTypesAtPace(const QString &text, int msPerKey, const std::function<bool()> &answered,
                       const std::function<void()> &afterwards);
/// A person's pointer brought to rest on `widget` at `at` (in its
/// coordinates) until the tool tip it asks for shows, as the window system
/// asks after the pointer has rested a while; off an X server the request
/// is made at once. The tip's text, empty when none shows within seconds.
QString personHovers(QWidget *widget, const QPoint &at);
/// Whether personClicks and personTypes go through an X server.
bool personIsOnX();

/// A person's clicks, keys and pauses sent in one go, as a hand that does
/// not wait for the screen: on an X server one xdotool process sends them
/// all while the program goes on working, so a key may come while what a
/// click started (a list closing, a field entered, a refresh) is still
/// running. Off an X server each step goes as personClicks and personTypes
/// send it, the pauses left out.
///
///     PersonHand().clicks(box, {8, 8}).pause(50).types("F123").presses(Qt::Key_Tab).go();
class PersonHand {
public:
    PersonHand() = default;
    PersonHand(const PersonHand &) = delete;
    PersonHand &operator=(const PersonHand &) = delete;
    PersonHand &clicks(QWidget *widget, const QPoint &at);
    PersonHand &types(const QString &text, int msPerKey = 10);
    PersonHand &presses(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    PersonHand &pause(int ms);
    /// A click at a place of the screen, where a person saw a field that
    /// is not made yet in this run.
    PersonHand &clicksAt(const QPoint &onScreen);
    /// Sends the steps; returns once the last is sent and `answered` holds
    /// (at most five seconds later), the program's events let through.
    /// Whether `answered` held.
    bool go(const std::function<bool()> &answered = {});
    /// Starts sending the steps and returns at once: the caller goes back
    /// to what it was doing (a list's loop that the first steps close), and
    /// `go` waits for the rest. Off an X server the steps are sent by `go`.
    void start();
    ~PersonHand();

private:
    struct Step {
        enum Kind { Click, Type, Press, Pause } kind;
        QWidget *widget = nullptr;
        QPoint at;
        QString text;
        int ms = 0;
        Qt::Key key = Qt::Key_unknown;
        Qt::KeyboardModifiers modifiers;
    };
    std::vector<Step> m_steps;
    QProcess *m_hand = nullptr;
    bool m_done = false;
};

} // namespace ui::testing

// Readable texts in failed assertions.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << "[\n";
    for (const QString &s : l) *os << "  " << s.toStdString() << "\n";
    *os << ']';
}
