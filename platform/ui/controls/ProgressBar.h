#pragma once

// The progress bar of long operations: Min, Max and Value as the old control
// has them.

#include <QWidget>

#include <memory>

namespace ui {

class ProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget *parent = nullptr);
    ~ProgressBar() override;

    /// 0 and 100 at start. Max not above Min raises 380; moving a bound past
    /// Value brings Value along to it.
    int Min() const;
    void setMin(int value);
    int Max() const;
    void setMax(int value);
    int Value() const;
    /// A value outside Min..Max raises 380 and leaves the bar as it was.
    void setValue(int value);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ui
