// The selectors that tell the page's author where the caret stands: the
// paragraph format, the font name and the font size.

#include "vy_data_panel/html_editor/clsHTMLEditor.h"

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

} // namespace

void clsHTMLEditor::RefreshParagraphStatus(QWidget *toolbar, QWidget *paragraph, QWidget *fontName, QWidget *fontSize)
{
    Q_UNUSED(toolbar);
    if (Busy()) return;
    const QStringList formats = BlockFormatList();
    if (auto *box = qobject_cast<QComboBox *>(paragraph)) showIn(box, QueryStatus(10), GetBlockFormat(), &formats);
    if (auto *box = qobject_cast<QComboBox *>(fontName)) showIn(box, QueryStatus(11), QueryCommandValue(5), nullptr);
    if (auto *box = qobject_cast<QComboBox *>(fontSize)) showIn(box, QueryStatus(6), QueryCommandValue(6), nullptr);
}

} // namespace vy
