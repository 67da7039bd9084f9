// The selectors that tell the page's author where the caret stands: the
// paragraph format, the font name and the font size.

#include "vy_data_panel/html_editor/clsHTMLEditor.h"

#include "ui/controls/Menus.h"
#include "ui/controls/Toolbar.h"

#include <QComboBox>

namespace vy {

namespace {

/// A selector whose command is disabled keeps its entry; an enabled one
/// shows the value, or no entry when none matches.
void showIn(QComboBox *box, int status, const QString &value, const QStringList *formats)
{
    if (status == 0 || status == 1) {
        box->setEnabled(false);
        return;
    }
    box->setEnabled(true);
    box->setCurrentIndex(-1);
    if (formats) {
        if (box->count() == 0) return;
        for (int k = 0; k < 16 && k < box->count(); ++k)
            if ((*formats)[2 * k].compare(value, Qt::CaseInsensitive) == 0 ||
                (*formats)[2 * k + 1].compare(value, Qt::CaseInsensitive) == 0) {
                box->setCurrentIndex(k);
                return;
            }
        return;
    }
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).compare(value, Qt::CaseInsensitive) == 0) {
            box->setCurrentIndex(i);
            return;
        }
}

const QString kMark = QStringLiteral("(*) ");

/// The drop-down button of the command on a toolbar: its entry of the value
/// marked "(*) ", the others unmarked.
void showOn(ui::Toolbar &toolbar, const QString &name, int status, const QString &value, bool byTag)
{
    const ui::ButtonPtr button = toolbar.Buttons().Item(name);
    if (status == 0 || status == 1) {
        button->setEnabled(false);
        return;
    }
    button->setEnabled(true);
    ui::ButtonMenus &entries = button->ButtonMenus();
    for (int i = 1; i <= entries.Count(); ++i) {
        const ui::ButtonMenuPtr entry = entries.Item(i);
        QString text = entry->Text();
        text.remove(kMark);
        const bool marked = text.compare(value, Qt::CaseInsensitive) == 0 ||
                            (byTag && entry->Tag().compare(value, Qt::CaseInsensitive) == 0);
        entry->setText(marked ? kMark + text : text);
    }
}

/// The elements of a menu array tagged with the command's name: the one of
/// the value checked.
void showOn(ui::MenuArray &menu, const QString &name, int status, const QString &value, bool byTag)
{
    for (int i = menu.LBound(); i <= menu.UBound(); ++i) {
        if (!menu.exists(i)) continue;
        ui::MenuItem *element = menu.Item(i);
        if (!element->Tag().startsWith(name)) continue;
        if (status == 0 || status == 1) {
            element->setEnabled(false);
            continue;
        }
        element->setEnabled(true);
        element->setChecked(false);
        if (element->Caption().compare(value, Qt::CaseInsensitive) == 0 ||
            (byTag && element->Tag().compare(value, Qt::CaseInsensitive) == 0))
            element->setChecked(true);
    }
}

void showSelector(QObject *toolbar, QWidget *selector, const QString &name, int status, const QString &value,
                  const QStringList *formats)
{
    if (auto *box = qobject_cast<QComboBox *>(selector)) {
        showIn(box, status, value, formats);
    } else if (auto *bar = qobject_cast<ui::Toolbar *>(toolbar)) {
        showOn(*bar, name, status, value, formats != nullptr);
    } else if (auto *menu = qobject_cast<ui::MenuArray *>(toolbar)) {
        showOn(*menu, name, status, value, formats != nullptr);
    }
}

} // namespace

void clsHTMLEditor::RefreshParagraphStatus(QObject *toolbar, QWidget *paragraph, QWidget *fontName, QWidget *fontSize)
{
    if (Busy()) return;
    const QStringList formats = BlockFormatList();
    showSelector(toolbar, paragraph, GetCommandName(10), QueryStatus(10), GetBlockFormat(), &formats);
    showSelector(toolbar, fontName, GetCommandName(11), QueryStatus(11), QueryCommandValue(5), nullptr);
    showSelector(toolbar, fontSize, GetCommandName(12), QueryStatus(6), QueryCommandValue(6), nullptr);
}

} // namespace vy
