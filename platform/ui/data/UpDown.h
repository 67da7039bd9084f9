#pragma once

// The up-down control: two arrow buttons that step a value between Min and
// Max, optionally kept in a buddy control, with the old control's members
// and events.
//
//     auto *spin = new ui::UpDown(form);
//     spin->setBuddyControl(txtQty);     // its text follows Value
//     connect(spin, &ui::UpDown::UpClick, form, [=] { ... });
//
// A click on the up arrow (or the Up key) raises UpClick and moves Value one
// Increment towards Max; the down arrow raises DownClick and moves towards
// Min. Min may be above Max: up then counts down. At the end of the range
// Value stays, or with Wrap goes round to the other end; the click events
// come in any case, Change only when Value changed. With SyncBuddy the
// buddy's property (its text unless BuddyProperty names another) shows
// Value, and a number typed into the buddy is where the next step starts.

#include <QPointer>
#include <QWidget>

#include <memory>

namespace ui {

/// UpDown.Orientation.
enum OrientationConstants : int { cc2OrientationVertical = 0, cc2OrientationHorizontal = 1 };

class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget *parent = nullptr);
    ~UpDown() override;

    int Value() const;
    /// A value outside Min to Max raises 380.
    void setValue(int value);
    int Min() const;
    void setMin(int v);
    int Max() const;
    void setMax(int v);
    /// The step; at least 1 (anything less raises 380).
    int Increment() const;
    void setIncrement(int v);
    bool Wrap() const;
    void setWrap(bool v);
    int Orientation() const;
    void setOrientation(int v);

    QWidget *BuddyControl() const;
    void setBuddyControl(QWidget *buddy);
    /// The buddy's property that shows Value; empty for its text.
    QString BuddyProperty() const;
    void setBuddyProperty(const QString &name);
    /// Whether the buddy shows Value; True by default.
    bool SyncBuddy() const;
    void setSyncBuddy(bool v);

    QSize sizeHint() const override;

    class Impl;

signals:
    void Change();
    void UpClick();
    void DownClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    std::unique_ptr<Impl> d;
};

} // namespace ui
