/*
 * Each event override appends one line to a log and then, where the event can be answered, runs
 * the test's callback or hands back its flag. Since the line is written first, it holds the
 * arguments as they arrived, not as a callback changed them. Several forms can write to one list,
 * and the name before each event then shows whose it was and in which order they came.
 */
#pragma once

#include "ui/runtime/Form.h"

#include <QStringList>

#include <functional>

namespace ui::testing {

/// A form that writes down every event it gets, and lets a test answer the
/// events with arguments by reference.
class RecordingForm : public ui::Form {
public:
    // A list passed as `log` is not owned and must outlive the form; without one the form writes
    // to its own.
    explicit RecordingForm(const QString &name, QStringList *log = nullptr, QWidget *owner = nullptr)
        : Form(owner), m_name(name), m_log(log ? log : &m_ownLog)
    {
        setObjectName(name);
        resize(300, 200);
    }

    QStringList &log() { return *m_log; }

    // These two flags overwrite the `cancel` argument of their events, whatever it held before;
    // true asks for the window to stay open.
    bool cancelQueryUnload = false;
    bool cancelUnload = false;
    std::function<void()> onLoad;
    std::function<void()> onActivate;
    // The key callbacks get the code by reference: what they assign goes back to the caller of the
    // event.
    std::function<void(int16_t &keyCode, int16_t shift)> onKeyDown;
    std::function<void(int16_t &keyAscii)> onKeyPress;
    std::function<void(int16_t &keyCode, int16_t shift)> onKeyUp;
    // False keeps the Resize lines out of the log; the other events are still written.
    bool recordResize = true;

protected:
    void Form_Initialize() override { add(QStringLiteral("Initialize")); }
    void Form_Load() override
    {
        add(QStringLiteral("Load"));
        if (onLoad) onLoad();
    }
    void Form_Activate() override
    {
        add(QStringLiteral("Activate"));
        if (onActivate) onActivate();
    }
    void Form_Deactivate() override { add(QStringLiteral("Deactivate")); }
    void Form_QueryUnload(bool &cancel, int16_t mode) override
    {
        add(QStringLiteral("QueryUnload(%1)").arg(mode));
        cancel = cancelQueryUnload;
    }
    void Form_Unload(bool &cancel) override
    {
        add(QStringLiteral("Unload"));
        cancel = cancelUnload;
    }
    void Form_Terminate() override { add(QStringLiteral("Terminate")); }
    void Form_Resize() override
    {
        if (recordResize) add(QStringLiteral("Resize"));
    }
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override
    {
        add(QStringLiteral("KeyDown(%1,%2)").arg(keyCode).arg(shift));
        if (onKeyDown) onKeyDown(keyCode, shift);
    }
    void Form_KeyPress(int16_t &keyAscii) override
    {
        add(QStringLiteral("KeyPress(%1)").arg(keyAscii));
        if (onKeyPress) onKeyPress(keyAscii);
    }
    void Form_KeyUp(int16_t &keyCode, int16_t shift) override
    {
        add(QStringLiteral("KeyUp(%1,%2)").arg(keyCode).arg(shift));
        if (onKeyUp) onKeyUp(keyCode, shift);
    }

private:
    // A form named "A" writes "A.Load", or "A.KeyDown(65,0)" for key code 65 with no shift.
    void add(const QString &event) { m_log->append(m_name + QLatin1Char('.') + event); }

    QString m_name;
    QStringList m_ownLog;
    QStringList *m_log;
};

} // namespace ui::testing
