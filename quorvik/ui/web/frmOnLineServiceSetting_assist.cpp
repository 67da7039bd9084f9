// The script box's help in the on-line services' settings window: the line
// of the caret, the search (CERCA [F3], F3 again), and the two menus of
// members offered right after the page object's or the data object's dot.

#include "quorvik/ui/web/frmOnLineServiceSetting.h"

#include "vy_command/ctlVyCommand.h"

#include "ui/design/FormDesign.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

struct AssistItem {
    const char *caption;
    const char *insertion; ///< null: a heading
};

const AssistItem kPageItems[] = {
    {" - Naviga all'indirizzo", "navigate \"http://www.\""},
    {" - Elemento nella pagina", "document.all.[name].value"},
};

const AssistItem kDataItems[] = {
    {"Posizionamento record:", nullptr},
    {"   Record Successivo", "RowNext"},
    {"   Record Precedente", "RowPrevious"},
    {"   Record Primo", "RowFirst"},
    {"   Record Ultimo", "RowLast"},
    {"Informazioni sui dati:", nullptr},
    {" = Test Dati Vuoti", "DataEmpty"},
    {" = Test Validità Record Corrente", "RowInvalid"},
    {" = Numero Record", "RowCount(True)"},
};

QMenu *assistMenu(QWidget *owner, const char *name, const QString &heading, std::span<const AssistItem> items)
{
    auto *menu = new QMenu(owner);
    menu->setObjectName(QString::fromLatin1(name));
    QAction *title = menu->addAction(heading);
    title->setEnabled(false);
    for (const AssistItem &item : items) {
        QAction *action = menu->addAction(QString::fromUtf8(item.caption));
        const QString insertion = item.insertion ? QString::fromUtf8(item.insertion) : QString();
        action->setData(insertion);
        action->setEnabled(!insertion.isEmpty());
    }
    return menu;
}

} // namespace

void frmOnLineServiceSetting::buildAssistMenus()
{
    delete mnuOutputInstructions;
    delete mnuDataInstructions;
    mnuOutputInstructions = assistMenu(this, "mnuOutputInstructions", u"Istruzioni (prn.):"_s, kPageItems);
    mnuDataInstructions = assistMenu(this, "mnuDataInstructions", u"Istruzioni (ds.):"_s, kDataItems);
    for (QMenu *menu : {mnuOutputInstructions, mnuDataInstructions})
        connect(menu, &QMenu::triggered, this, &frmOnLineServiceSetting::menuItemChosen);
    txtVBScript->installEventFilter(this);
    txtVBScript->viewport()->installEventFilter(this);
}

void frmOnLineServiceSetting::UpdateLineIndicator()
{
    auto *label = ::ui::control<QLabel>(this, "lblLine");
    const int line = txtVBScript->LineFromChar(txtVBScript->SelStart());
    label->setText(line < 0 ? QString() : QString::number(line + 1) + u" / "_s + QString::number(txtVBScript->LineCount()));
}

void frmOnLineServiceSetting::scriptChanged()
{
    // The box's own text: one position per line end, as its caret counts.
    const QString text = txtVBScript->toPlainText();
    const int caret = txtVBScript->SelStart();
    const auto before = [&](int n) { return caret >= n ? text.mid(caret - n, n) : QString(); };
    const QString page = u"objWebPage."_s;
    const QString data = DataObjectName() + u'.';
    if (before(page.size()).compare(page, Qt::CaseInsensitive) == 0) {
        PopupAssistMenu(mnuOutputInstructions);
    } else if (caret >= data.size()
               && (before(3) == u"\")."_s || before(data.size()).compare(data, Qt::CaseInsensitive) == 0)) {
        PopupAssistMenu(mnuDataInstructions);
    }
    UpdateLineIndicator();
}

void frmOnLineServiceSetting::PopupAssistMenu(QMenu *menu)
{
    menu->popup(txtVBScript->mapToGlobal(txtVBScript->rect().center()));
}

void frmOnLineServiceSetting::menuItemChosen(QAction *item)
{
    // The text goes in once the menu has closed and given the box back.
    m_chosenItem = item;
    QTimer::singleShot(0, this, &frmOnLineServiceSetting::InsertMenuItemText);
}

void frmOnLineServiceSetting::InsertMenuItemText()
{
    if (m_inserting || !m_chosenItem) return;
    m_inserting = true;
    const QString insertion = m_chosenItem->data().toString();
    m_chosenItem = nullptr;
    if (!insertion.isEmpty()) {
        // A selection is kept after what goes in, not replaced.
        QTextCursor cursor = txtVBScript->textCursor();
        cursor.setPosition(std::min(cursor.position(), cursor.anchor()));
        cursor.insertText(insertion);
        txtVBScript->setTextCursor(cursor);
        txtVBScript->setFocus();
    }
    m_inserting = false;
}

void frmOnLineServiceSetting::FindScriptText(const QString &text, bool fromSelection)
{
    if (text.isEmpty()) return;
    const int from = fromSelection ? txtVBScript->SelStart() + txtVBScript->SelLength() : 0;
    const int hit = int(txtVBScript->toPlainText().toUpper().indexOf(text.toUpper(), from));
    if (hit < 0) {
        ::ui::MsgBox(u"non trovato"_s, ::ui::vbOKOnly, u"VB SCRIPT"_s);
    } else {
        txtVBScript->setSelStart(hit);
        txtVBScript->setSelLength(int(text.size()));
    }
    txtVBScript->setFocus();
}

void frmOnLineServiceSetting::cmdSearch_Click()
{
    m_searchText = ::ui::InputBox(u"TESTO DA CERCARE:"_s, u"VB SCRIPT"_s, m_searchText);
    FindScriptText(m_searchText, false);
}

bool frmOnLineServiceSetting::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == txtVBScript || watched == txtVBScript->viewport()) {
        switch (e->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(e)->key() == Qt::Key_F3) {
                UpdateLineIndicator();
                if (!m_searchText.isEmpty() && static_cast<QKeyEvent *>(e)->modifiers() == Qt::NoModifier)
                    FindScriptText(m_searchText, true);
                else
                    cmdSearch_Click();
                return true;
            }
            break;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease: QTimer::singleShot(0, this, &frmOnLineServiceSetting::UpdateLineIndicator); break;
        default: break;
        }
    }
    return ::ui::Form::eventFilter(watched, e);
}

} // namespace quorvik
