#pragma once

// The program's own calculator, in place of the desktop's: a small window
// titled "Calcolatrice" with a display and the keys of a pocket calculator
// (digits, the decimal comma, + - * /, =, C, the sign and backspace). Forms
// bring it to the front by its title and read what its display shows.
//
//     ui::Calculator *calc = ui::Calculator::open();   // the one window, shown
//     calc->Press(QStringLiteral("12+3="));             // as keys typed
//     calc->Display();                                   // "15"
//
// Keys typed on the keyboard while it has the focus work as its buttons.

#include <QString>
#include <QWidget>

#include <memory>

namespace ui {

class Calculator final : public QWidget {
    Q_OBJECT
public:
    /// The program's calculator, made on first use, shown and brought to the
    /// front.
    static Calculator *open();
    /// The calculator when it is open; null otherwise.
    static Calculator *current();

    ~Calculator() override;

    /// The number shown, in the user's number format ("12,5").
    QString Display() const;
    /// Keys as typed: digits, "," or ".", + - * /, "=" or Enter, "C" (clear),
    /// "~" (change sign), Backspace; other characters are ignored.
    void Press(const QString &keys);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    Calculator();
    void key(QChar k);

    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ui
