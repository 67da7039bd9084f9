#pragma once

// The month calendar: one date chosen on a month's page.
//
// Events: DateClick when the user clicks a day (after Value took it),
// DblClick when the user double-clicks a day or presses Enter on it. Setting
// Value from the program raises neither.

#include <QDate>
#include <QWidget>

#include <memory>

namespace ui {

class MonthView : public QWidget {
    Q_OBJECT
public:
    explicit MonthView(QWidget *parent = nullptr);
    ~MonthView() override;

    /// The chosen day; today at start.
    QDate Value() const;
    /// Shows the month of `date` with that day chosen; an invalid date
    /// raises 380.
    void setValue(const QDate &date);

    /// Where the day `date` of the shown month is drawn, in the calendar's
    /// coordinates; empty when the page does not show it.
    QRect dayRect(const QDate &date) const;
    /// The widget that receives the mouse on the days.
    QWidget *daysWidget() const;

signals:
    void DateClick(const QDate &dateClicked);
    void DblClick();

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ui
