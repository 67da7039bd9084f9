/*
 * Runs a calculator window that works from left to right, with no precedence between operations:
 * "2+3*4=" gives 20. Buttons, the keyboard and Press all end in key(), which changes the state in
 * Impl and then redraws the display from it. That state is the running result, the operation
 * waiting for its second number and the digits being typed. An empty entry means that the display
 * shows the result.
 */
#include "ui/controls/Calculator.h"

#include "com/UserLocale.h"

#include <QFont>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace ui {

namespace {
QPointer<Calculator> &instance()
{
    // Closing the window deletes it (WA_DeleteOnClose) and the QPointer then turns null by itself,
    // so the next open() makes a new one.
    static QPointer<Calculator> calc;
    return calc;
}
// The display speaks the user's number format, as the fields it is read into do.
QChar decimalSep() { return com::userLocale().decimalSep; }
} // namespace

class Calculator::Impl {
public:
    QLineEdit *display = nullptr;
    QString entry;          // the digits being typed; empty: the display shows `value`
    double value = 0;       // the running result
    QChar pending;          // the operation waiting for its second number
    bool error = false;

    // The entry is kept as the user sees it, so a copy gets the point that the C locale reads:
    // with a decimal comma, "12,5" gives 12.5.
    double shown() const { return entry.isEmpty() ? value : QLocale::c().toDouble(QString(entry).replace(decimalSep(), QLatin1Char('.'))); }
    void show()
    {
        if (error) {
            display->setText(QStringLiteral("Errore"));
            return;
        }
        if (!entry.isEmpty()) {
            display->setText(entry);
            return;
        }
        // Up to 12 significant digits, without trailing zeros.
        display->setText(QLocale::c().toString(value, 'g', 12).replace(QLatin1Char('.'), decimalSep()));
    }
    void apply()
    {
        // With nothing typed, the second number is the result itself: "5+=" gives 10.
        const double b = shown();
        if (pending == QLatin1Char('+')) value += b;
        else if (pending == QLatin1Char('-')) value -= b;
        else if (pending == QLatin1Char('*')) value *= b;
        else if (pending == QLatin1Char('/')) {
            if (b == 0) error = true;
            else value /= b;
        } else value = b;
        // A result past the largest number is no number to read into a field.
        if (!std::isfinite(value)) error = true;
        entry.clear();
    }
};

Calculator::Calculator() : QWidget(nullptr, Qt::Window), d(std::make_unique<Impl>())
{
    setObjectName(QStringLiteral("Calculator"));
    setWindowTitle(QStringLiteral("Calcolatrice"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    d->display = new QLineEdit(this);
    d->display->setReadOnly(true);
    d->display->setAlignment(Qt::AlignRight);
    d->display->setFocusPolicy(Qt::NoFocus);
    QFont big = d->display->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    d->display->setFont(big);
    layout->addWidget(d->display);
    auto *grid = new QGridLayout;
    // "~" and "<" are what key() takes for sign and backspace; only their captions differ.
    const char *keys[5][4] = {{"C", "~", "<", "/"}, {"7", "8", "9", "*"}, {"4", "5", "6", "-"},
                              {"1", "2", "3", "+"}, {"0", ",", "=", ""}};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 4; ++c) {
            const QString k = QString::fromLatin1(keys[r][c]);
            if (k.isEmpty()) continue;
            const QString caption = k == QLatin1String("~") ? QStringLiteral("\u00b1")
                                    : k == QLatin1String("<") ? QStringLiteral("\u2190") : k;
            auto *b = new QPushButton(caption, this);
            // Without focus on a button, Space cannot click it and typed keys go to keyPressEvent.
            b->setFocusPolicy(Qt::NoFocus);
            connect(b, &QPushButton::clicked, this, [this, k] { key(k.at(0)); });
            // "=" takes the last row's free place as well, as on a pocket calculator.
            grid->addWidget(b, r, c, 1, k == QLatin1String("=") ? 2 : 1);
        }
    }
    layout->addLayout(grid);
    d->show();
}

// Defined here because unique_ptr needs the complete Impl to delete it.
Calculator::~Calculator() = default;

Calculator *Calculator::open()
{
    if (!instance()) instance() = new Calculator();
    Calculator *calc = instance();
    calc->show();
    calc->raise();
    calc->activateWindow();
    return calc;
}

Calculator *Calculator::current() { return instance(); }

QString Calculator::Display() const { return d->display->text(); }

void Calculator::Press(const QString &keys)
{
    for (const QChar k : keys) key(k);
}

void Calculator::key(QChar k)
{
    // In "5/0=3" the 3 is dropped and the error stays shown.
    if (d->error && k != QLatin1Char('C')) return;
    if (k.isDigit()) {
        // A lone zero gives way to the next digit: "07" is entered as 7.
        if (d->entry == QLatin1String("0")) d->entry.clear();
        d->entry += k;
    } else if (k == QLatin1Char(',') || k == QLatin1Char('.')) {
        if (d->entry.isEmpty()) d->entry = QStringLiteral("0");
        if (!d->entry.contains(decimalSep())) d->entry += decimalSep();
    } else if (QStringLiteral("+-*/").contains(k)) {
        // A typed number first completes the waiting operation: in "2+3*" the "*" makes the result
        // 5. An operator right after another only replaces it, so "5+*2=" gives 10.
        if (!d->entry.isEmpty() || d->pending.isNull()) d->apply();
        d->pending = k;
    } else if (k == QLatin1Char('=') || k == QLatin1Char('\r') || k == QLatin1Char('\n')) {
        d->apply();
        // With nothing waiting, a new number replaces the result, while an operator carries on
        // from it: "12+3=" then "*2=" gives 30.
        d->pending = QChar();
    } else if (k == QLatin1Char('C') || k == QLatin1Char('c')) {
        d->entry.clear();
        d->value = 0;
        d->pending = QChar();
        d->error = false;
    } else if (k == QLatin1Char('~')) {
        if (d->entry.isEmpty()) d->value = -d->value;
        else if (d->entry.startsWith(QLatin1Char('-'))) d->entry.remove(0, 1);
        else d->entry.prepend(QLatin1Char('-'));
    } else if (k == QLatin1Char('<') || k == QChar(8)) {
        // An empty entry stays empty, so backspace leaves a result alone.
        d->entry.chop(1);
    } else {
        return;
    }
    d->show();
}

void Calculator::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Backspace) key(QChar(8));
    else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) key(QLatin1Char('='));
    else if (e->key() == Qt::Key_Escape) key(QLatin1Char('C'));
    else if (!e->text().isEmpty()) key(e->text().at(0));
    else QWidget::keyPressEvent(e);
}

} // namespace ui
