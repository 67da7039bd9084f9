#pragma once

// Small helpers of the classic data form's files: the mouse pointer kept and
// given back, the field/value pair list, empty values, twips of widgets, the
// text of text editors.

#include "com/Variant.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

class clsDataSource;

namespace kforms::dataform {

/// The form's grey: locked editors and the labels' back colour.
inline constexpr uint32_t kFormGrey = 0xE0E0E0;
/// The carriage return that breaks lines in the form's message boxes.
inline const QString CR = QStringLiteral("\r");

/// Remembers the screen's mouse pointer; gives it back on restore() or when
/// it goes out of scope, whichever comes first.
class PointerKeeper {
public:
    PointerKeeper();
    ~PointerKeeper();
    PointerKeeper(const PointerKeeper &) = delete;
    PointerKeeper &operator=(const PointerKeeper &) = delete;
    void hourglass();
    void restore();

private:
    int16_t m_saved;
    bool m_restored = false;
};

/// The form shut to input while the data source works, and open again on
/// open() or at the end of the scope with the focus where it was: a disabled
/// window loses its focus, and the user goes on typing where he was.
class FormShut {
public:
    explicit FormShut(QWidget *form);
    ~FormShut();
    FormShut(const FormShut &) = delete;
    FormShut &operator=(const FormShut &) = delete;
    void open();

private:
    QPointer<QWidget> m_form;
    QPointer<QWidget> m_focus;
};

/// The pair list an argument holds: an array whose first element is itself
/// an array stands for that inner array; anything but an array is no list.
com::Variant unwrapPairs(const com::Variant &pairs);
/// The number of elements of a pair list (0 for none).
int pairCount(const com::Variant &pairs);

/// Tells the user that the operation ("Aggiunta", "Modifica",
/// "Visualizzazione") on the table's rows is not allowed.
void tellRefused(const char *operation, const clsDataSource &ds);

/// Missing, Null, Empty, a text of blanks, numeric 0 and False.
bool isEmptyValue(const com::Variant &value);
/// The text without its trailing blanks.
QString rtrim(const QString &text);

/// A widget's place in twips, in its parent's coordinates.
double leftOf(const QWidget *w);
double topOf(const QWidget *w);
double widthOf(const QWidget *w);
double heightOf(const QWidget *w);
void moveTo(QWidget *w, double left, double top);
void resizeTo(QWidget *w, double width, double height);

/// The back colour of an editor, and setting it (0x00BBGGRR).
uint32_t backColorOf(const QWidget *w);
void setBackColor(QWidget *w, uint32_t color);
/// The text colour of a label or editor.
void setForeColor(QWidget *w, uint32_t color);

/// The text of a text editor (one-line, masked or multi-line), and setting
/// it; other widgets have none and are left alone.
QString textOf(QWidget *editor);
void setTextOf(QWidget *editor, const QString &text);

} // namespace kforms::dataform
