#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QEnterEvent>
#include <QEvent>
#include <QImage>
#include <QKeySequence>
#include <QCheckBox>
#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QScreen>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QToolTip>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

namespace ui::testing {

QString artifactDir()
{
    const QString dir = QStringLiteral(QUORVIK_BUILD_DIR "/ui-test-artifacts");
    QDir().mkpath(dir);
    return dir;
}

QString saveArtifact(const QImage &image, const QString &name)
{
    const QString path = artifactDir() + QLatin1Char('/') + name;
    image.save(path);
    return path;
}

QString saveWindowArtifact(QWidget *window, const QString &name)
{
    // With the window's own ground, as it shows: a see-through ground reads
    // as white in a picture viewer and hides what a grey panel would show.
    QImage shown(window->size(), QImage::Format_ARGB32);
    shown.fill(Qt::transparent);
    window->render(&shown, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    const QString path = saveArtifact(shown, name);
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        QCoreApplication::processEvents();
        const QRect frame = window->frameGeometry();
        const QPixmap shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        QString screenName = name;
        screenName.insert(screenName.lastIndexOf(QLatin1Char('.')), QLatin1String("-screen"));
        saveArtifact(shot.toImage(), screenName);
    }
    return path;
}

QImage renderWidget(QWidget *widget)
{
    QImage img(widget->size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    widget->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

namespace {

QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The caption's own width and height in its font, the access key's mark left
// out.
QSize captionSize(const QWidget *w, const QString &caption)
{
    QString shown = caption;
    shown.replace(QLatin1String("&&"), QLatin1String("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1String("\x01"), QLatin1String("&"));
    return QFontMetrics(w->font()).size(Qt::TextSingleLine, shown);
}

void captionFault(const QWidget *w, QStringList &faults)
{
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->text().isEmpty()) return;
        const QRect inside = label->contentsRect();
        const QSize caption = captionSize(w, label->text());
        const int needed = label->wordWrap() ? label->heightForWidth(inside.width()) : caption.height();
        const bool tooWide = !label->wordWrap() && caption.width() > inside.width();
        if (tooWide || needed > label->height())
            faults << QStringLiteral("%1: caption \"%2\" does not fit").arg(nameOf(w), label->text());
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
            if (button->sizeHint().width() > button->width())
                faults << QStringLiteral("%1: caption \"%2\" does not fit").arg(nameOf(w), button->text());
        }
    }
}

} // namespace

QStringList layoutFaults(const QWidget *form)
{
    QStringList faults;
    QList<QWidget *> containers = form->findChildren<QWidget *>();
    containers.prepend(const_cast<QWidget *>(form));
    for (const QWidget *container : containers) {
        QList<const QWidget *> shown;
        for (const QObject *o : container->children()) {
            const auto *w = qobject_cast<const QWidget *>(o);
            if (!w || w->isWindow() || !w->isVisibleTo(form) || w->objectName().isEmpty() ||
                w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            shown << w;
        }
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QWidget *w = shown[i];
            // A scrolled area's content is larger than its view on purpose.
            if (!container->rect().contains(w->geometry()) && !w->property("scrolledByDesign").toBool())
                faults << QStringLiteral("%1: outside %2").arg(nameOf(w), nameOf(container));
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                // A control laid over another on purpose (a button on a
                // grid's corner) says so through this property.
                if (w->property("overlapsByDesign").toBool() || shown[j]->property("overlapsByDesign").toBool())
                    continue;
                if (w->geometry().intersects(shown[j]->geometry()))
                    faults << QStringLiteral("%1 overlaps %2").arg(nameOf(w), nameOf(shown[j]));
            }
            captionFault(w, faults);
        }
    }
    return faults;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool waitUntilActive(QWidget *window)
{
    const QPointer<QWidget> alive(window);
    return QTest::qWaitFor([&alive] { return alive && alive->isActiveWindow(); }, 5000);
}

bool personIsOnX()
{
    static const bool onX = QGuiApplication::platformName() == QLatin1String("xcb") &&
                            !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
    return onX;
}

namespace {

/// A press through the window, to whatever widget is under the point, as
/// the platform delivers it, and its release already on its way: a handler
/// of the press that waits for the button to come up, letting events
/// through, sees it come up.
void pressAndRelease(QWindow *window, const QPoint &at)
{
    QPointer<QWindow> target(window);
    QTimer::singleShot(0, [target, at] {
        if (target) QTest::mouseRelease(target, Qt::LeftButton, {}, at);
    });
    QTest::mousePress(window, Qt::LeftButton, {}, at);
}

void xdotool(const QStringList &arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
    // The server has sent the events once xdotool is back; the program
    // reads them on its next rounds.
    QGuiApplication::sync();
    QTest::qWait(50);
    settle();
}

/// xdotool's arguments that bring the pointer to `onScreen` before a click.
QStringList pointerTo(const QPoint &onScreen)
{
    // xdotool's --sync waits for the pointer to move: where it already is,
    // it would wait for its own time limit.
    QStringList move = {QStringLiteral("mousemove"), QString::number(onScreen.x()), QString::number(onScreen.y())};
    if (QCursor::pos() != onScreen) move.insert(1, QStringLiteral("--sync"));
    return move;
}

} // namespace

QString personHovers(QWidget *widget, const QPoint &at)
{
    QToolTip::hideText();
    QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000);
    if (personIsOnX()) {
        // From elsewhere: a pointer that does not move asks for no new tip.
        const QPoint onScreen = widget->mapToGlobal(at);
        xdotool(pointerTo(onScreen + QPoint(onScreen.x() > 40 ? -40 : 40, 0)));
        xdotool(pointerTo(onScreen));
    } else {
        QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QCoreApplication::sendEvent(widget, &help);
    }
    // The window system asks for the tip once the pointer has rested.
    if (!QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000)) return {};
    return QToolTip::text();
}

void personClicks(QWidget *widget, const QPoint &at)
{
    if (!personIsOnX()) {
        QWidget *window = widget->window();
        pressAndRelease(window->windowHandle(), widget->mapTo(window, at));
        settle();
        return;
    }
    xdotool(pointerTo(widget->mapToGlobal(at)) + QStringList{QStringLiteral("click"), QStringLiteral("1")});
}

namespace {

/// The X server's name of a key, as xdotool takes it.
QString keyName(Qt::Key key)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return u'F' + QString::number(key - Qt::Key_F1 + 1);
    switch (key) {
    case Qt::Key_Return: return QStringLiteral("Return");
    case Qt::Key_Enter: return QStringLiteral("KP_Enter");
    case Qt::Key_Tab: return QStringLiteral("Tab");
    case Qt::Key_Backtab: return QStringLiteral("shift+Tab");
    case Qt::Key_Escape: return QStringLiteral("Escape");
    case Qt::Key_Backspace: return QStringLiteral("BackSpace");
    case Qt::Key_Delete: return QStringLiteral("Delete");
    case Qt::Key_Up: return QStringLiteral("Up");
    case Qt::Key_Down: return QStringLiteral("Down");
    case Qt::Key_Left: return QStringLiteral("Left");
    case Qt::Key_Right: return QStringLiteral("Right");
    case Qt::Key_Home: return QStringLiteral("Home");
    case Qt::Key_End: return QStringLiteral("End");
    case Qt::Key_PageUp: return QStringLiteral("Prior");
    case Qt::Key_PageDown: return QStringLiteral("Next");
    case Qt::Key_Space: return QStringLiteral("space");
    case Qt::Key_Plus: return QStringLiteral("plus");
    case Qt::Key_Minus: return QStringLiteral("minus");
    default: return QKeySequence(key).toString().toLower();
    }
}

QString keyWithModifiers(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QString name = keyName(key);
    if (modifiers & Qt::ShiftModifier) name.prepend(QStringLiteral("shift+"));
    if (modifiers & Qt::ControlModifier) name.prepend(QStringLiteral("ctrl+"));
    if (modifiers & Qt::AltModifier) name.prepend(QStringLiteral("alt+"));
    return name;
}

} // namespace

void personPresses(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (!personIsOnX()) {
        if (QWindow *focused = QGuiApplication::focusWindow()) QTest::keyClick(focused, key, modifiers);
        settle();
        return;
    }
    xdotool({QStringLiteral("key"), keyWithModifiers(key, modifiers)});
}

void personPointsAt(QWidget *widget, const QPoint &at)
{
    if (!personIsOnX()) {
        QWidget *window = widget->window();
        const QPoint inWindow = widget->mapTo(window, at);
        QTest::mouseMove(window->windowHandle(), inWindow);
        // No pointer moves offscreen: the widgets under the point, from the
        // innermost out, are told that it entered them.
        for (QWidget *under = window->childAt(inWindow); under && under != window; under = under->parentWidget()) {
            QEnterEvent enter(under->mapFrom(window, QPointF(inWindow)), QPointF(inWindow),
                              QPointF(window->mapToGlobal(inWindow)));
            QApplication::sendEvent(under, &enter);
        }
        settle();
        return;
    }
    xdotool(pointerTo(widget->mapToGlobal(at)));
}

void personDoubleClicks(QWidget *widget, const QPoint &at)
{
    if (!personIsOnX()) {
        QWidget *window = widget->window();
        const QPoint global = widget->mapToGlobal(at);
        pressAndRelease(window->windowHandle(), window->mapFromGlobal(global));
        // The second press within the double-click time (the click left the
        // clock a double-click time ahead to keep clicks apart), to the
        // window now under the point: the first may have closed a pop-up.
        QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
        if (QWidget *under = QApplication::widgetAt(global)) {
            QWidget *now = under->window();
            pressAndRelease(now->windowHandle(), now->mapFromGlobal(global));
        }
        settle();
        return;
    }
    xdotool(pointerTo(widget->mapToGlobal(at)) + QStringList{QStringLiteral("click"), QStringLiteral("--repeat"),
                                                            QStringLiteral("2"), QStringLiteral("--delay"),
                                                            QStringLiteral("80"), QStringLiteral("1")});
}

void personTypes(const QString &text)
{
    if (!personIsOnX()) {
        for (const QChar c : text) {
            if (QWindow *focused = QGuiApplication::focusWindow()) QTest::keyClick(focused, c.toLatin1());
        }
        settle();
        return;
    }
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), text});
}

void personTypesAtPace(const QString &text, int msPerKey, const std::function<bool()> &answered,
                       const std::function<void()> &afterwards)
{
    if (!personIsOnX()) {
        personTypes(text);
        if (afterwards) afterwards();
        settle();
        return;
    }
    // xdotool types from a process of its own, so the program reads each key
    // while it works, as it would a person's. What follows the last key runs
    // inside the program's loops too (a list the keys opened may hold the
    // keyboard modally), so it hangs on the process's end, not on a call.
    QProcess typing;
    bool done = false;
    QDeadlineTimer answerLimit;
    QTimer poll;
    poll.setInterval(10);
    const auto finish = [&] {
        poll.stop();
        if (afterwards) afterwards();
        done = true;
    };
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if ((answered && answered()) || answerLimit.hasExpired()) finish();
    });
    QObject::connect(&typing, &QProcess::finished, [&] {
        // A failure shows as the text that did not arrive, read at the limit.
        answerLimit.setRemainingTime(5000);
        if (!answered || answered()) finish();
        else poll.start();
    });
    // xdotool's delay is that between two events, a key's press and its
    // release among them.
    typing.start(QStringLiteral("xdotool"),
                 {QStringLiteral("type"), QStringLiteral("--delay"), QString::number(msPerKey * 2), QStringLiteral("--"),
                  text});
    if (!typing.waitForStarted()) {
        if (afterwards) afterwards();
        return;
    }
    // A key takes two delays; the rest is room for a loaded machine.
    const QDeadlineTimer typingLimit(qint64(text.size()) * msPerKey * 2 + 30000);
    while (!done) {
        if (typingLimit.hasExpired() && typing.state() != QProcess::NotRunning) {
            typing.kill();
            typing.waitForFinished(1000);
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    settle();
}

PersonHand &PersonHand::clicks(QWidget *widget, const QPoint &at)
{
    m_steps.push_back({Step::Click, widget, at, {}, 0, Qt::Key_unknown, {}});
    return *this;
}

PersonHand &PersonHand::types(const QString &text, int msPerKey)
{
    m_steps.push_back({Step::Type, nullptr, {}, text, msPerKey, Qt::Key_unknown, {}});
    return *this;
}

PersonHand &PersonHand::presses(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    m_steps.push_back({Step::Press, nullptr, {}, {}, 0, key, modifiers});
    return *this;
}

PersonHand &PersonHand::pause(int ms)
{
    m_steps.push_back({Step::Pause, nullptr, {}, {}, ms, Qt::Key_unknown, {}});
    return *this;
}

namespace {

QString shellQuoted(const QString &word)
{
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

PersonHand &PersonHand::clicksAt(const QPoint &onScreen)
{
    m_steps.push_back({Step::Click, nullptr, onScreen, {}, 0, Qt::Key_unknown, {}});
    return *this;
}

PersonHand::~PersonHand()
{
    if (!m_hand) return;
    if (m_hand->state() != QProcess::NotRunning) {
        m_hand->kill();
        m_hand->waitForFinished(1000);
    }
    delete m_hand;
}

void PersonHand::start()
{
    if (!personIsOnX() || m_hand) return;
    // The places are taken now, before anything moves: the hand aims at
    // what it sees. Clicks, keys and pauses go in one xdotool, its commands
    // chained, up to a text typed, which ends a command line: the events
    // come as close together as a person's. The shell runs the lines one
    // after the other while the program reads the events as it works.
    QStringList script;
    QString line;
    QPoint pointer = QCursor::pos();
    const auto command = [&line](const QString &c) {
        line += (line.isEmpty() ? QStringLiteral("xdotool ") : QStringLiteral(" ")) + c;
    };
    for (const Step &s : m_steps) {
        switch (s.kind) {
        case Step::Click: {
            const QPoint onScreen = s.widget ? s.widget->mapToGlobal(s.at) : s.at;
            const QString sync = onScreen == pointer ? QString() : QStringLiteral("--sync ");
            pointer = onScreen;
            command(QStringLiteral("mousemove %1%2 %3 click 1").arg(sync).arg(onScreen.x()).arg(onScreen.y()));
            break;
        }
        case Step::Type:
            // A key takes two delays, its press and its release.
            command(QStringLiteral("type --delay %1 -- %2").arg(s.ms * 2).arg(shellQuoted(s.text)));
            script << line;
            line.clear();
            break;
        case Step::Press: command(QStringLiteral("key ") + keyWithModifiers(s.key, s.modifiers)); break;
        case Step::Pause:
            if (s.ms > 0) command(QStringLiteral("sleep ") + QString::number(s.ms / 1000.0, 'f', 3));
            break;
        }
    }
    if (!line.isEmpty()) script << line;
    m_hand = new QProcess;
    QObject::connect(m_hand, &QProcess::finished, [this] { m_done = true; });
    m_hand->start(QStringLiteral("sh"), {QStringLiteral("-c"), script.join(QStringLiteral("; "))});
    if (!m_hand->waitForStarted()) m_done = true;
}

bool PersonHand::go(const std::function<bool()> &answered)
{
    if (!personIsOnX()) {
        for (const Step &s : m_steps) {
            switch (s.kind) {
            case Step::Click:
                if (s.widget) personClicks(s.widget, s.at);
                else if (QWidget *under = QApplication::widgetAt(s.at)) personClicks(under, under->mapFromGlobal(s.at));
                break;
            case Step::Type: personTypes(s.text); break;
            case Step::Press: personPresses(s.key, s.modifiers); break;
            case Step::Pause: break;
            }
        }
    } else {
        start();
        const QDeadlineTimer limit(30000);
        while (!m_done && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QGuiApplication::sync();
        settle();
    }
    if (!answered) return true;
    QDeadlineTimer limit(5000);
    while (!answered() && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return answered();
}

} // namespace ui::testing
