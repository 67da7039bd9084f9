#pragma once

// Small helpers of the classic data form's files: the mouse pointer kept and
// given back, the field/value pair list, empty values, twips of widgets, the
// text of text editors.

#include "com/Variant.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class clsDataSource;
class clsDefReference;
class clsTable;

namespace ui {
class MenuArray;
}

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

/// The row's tools that both data forms offer. The row written to
/// "<stem>Row.txt" (format 0) or "<stem>Row.htm" (1) of the temporary folder,
/// replacing an earlier export, and opened with the desktop's program; a
/// failure is shown, a cancelled one is not.
void exportRowToFile(clsDataSource &ds, const QString &stem, int16_t format);
/// The row put on the clipboard as text (0) or HTML (1).
void exportRowToClipboard(clsDataSource &ds, int16_t format);
/// The window's picture printed once the user agrees; only a warning
/// without a printer.
void printFormImage(QWidget *form);
/// What is known of the lock on the row.
void showLockInfo(clsDataSource &ds);
/// The related-data menu's two arrays filled again for the table and each
/// of its parents: the references of other tables pointing at them and
/// their child tables, numbered over the whole chain, each caption made by
/// the form's rule. The section titles show only over items of their own;
/// True when anything was listed.
bool fillAssociationMenus(ui::MenuArray &refItems, ui::MenuArray &contItems, std::shared_ptr<clsTable> table,
                          const std::function<QString(const clsDefReference &)> &referenceCaption,
                          const std::function<QString(const clsTable &)> &childCaption);
/// The level of the parent chain whose own child tables (or container
/// references) hold the chain number `n`, with `n` made the position there.
std::shared_ptr<clsDataSource> childLevelOf(std::shared_ptr<clsDataSource> ds, int16_t &n);
std::shared_ptr<clsDataSource> containerLevelOf(std::shared_ptr<clsDataSource> ds, int16_t &n);

/// The text of a text editor (one-line, masked or multi-line), and setting
/// it; other widgets have none and are left alone.
QString textOf(QWidget *editor);
void setTextOf(QWidget *editor, const QString &text);

} // namespace kforms::dataform
