// The help list of a reference row: while the user types, the referenced
// table's values that begin with the text drop down under the editor (at
// most 15, grouped, on the window's connection), and a choice writes the
// value into the editor.

#include "vy_short_search/search_window/searchWindow_p.h"

#include "forms_common/frmFieldHelp.h"
#include "forms_common/itfKestrelForms.h"
#include "vy_short_search/search_bar/searchBar_p.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsSearch.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "database/clsTables.h"

#include "os/modOSWinUtil_ui.h"
#include "ui/controls/Timer.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"
#include "ui/runtime/SendKeys.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QApplication>
#include <QLineEdit>

namespace vy::search {

namespace {

// Covers the single-line and the masked editors. Any other kind gives an empty text, which
// ShowHelpList treats as nothing typed.
QString editorText(const QWidget *editor)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(editor)) return line->text();
    if (const auto *mask = qobject_cast<const ui::MaskEdBox *>(editor)) return mask->Text();
    return {};
}

} // namespace

void SearchWindow::tmFieldHelp_Timer()
{
    // One tick for each start: the timer waits until the next change switches it on again.
    tmFieldHelp->setEnabled(false);
    if (!m_objConnection) return;
    QWidget *active = activeRowControl();
    if (!IsFieldControl(active, false)) return;
    if (!m_objTable->ColReference(GetFieldName(active))) return;
    if (helpListShown()) {
        // While the list is shown but another window is active, the lookup is given up and the
        // list closed.
        if (QApplication::activeWindow() != m_frmFieldHelp) {
            CloseHelpList();
            return;
        }
        // The focus goes back to the editor the list belongs to. If it does not arrive there, the
        // list is left as it is.
        if (m_objHelpEditor) m_objHelpEditor->setFocus();
        if (activeRowControl() != m_objHelpEditor) return;
    }
    ShowHelpList(0, active);
}

void SearchWindow::OpenHelpList()
{
    if (!m_objConnection) return;
    // On request the key works as a switch: mode 1 opens the list, mode 2 closes one already
    // shown. The timer uses mode 0.
    ShowHelpList(helpListShown() ? 2 : 1, activeRowControl());
}

void SearchWindow::ShowHelpList(int mode, QWidget *editor)
{
    try {
        const auto reference = m_objTable->ColReference(GetFieldName(editor));
        if (!reference) return;
        QString text = editorText(editor);
        // Mode 0 goes on only with some text typed, mode 1 also with an empty editor, and mode 2
        // always ends here with the list closed.
        if (!((!text.isEmpty() && mode != 2) || mode == 1)) {
            CloseHelpList();
            return;
        }
        if (helpListShown() && m_frmFieldHelp->isVisible() && m_lstFieldHelp->ListIndex() >= 0) {
            const QString shown = m_lstFieldHelp->List(m_lstFieldHelp->ListIndex());
            const qsizetype dash = shown.indexOf(QLatin1String(" - "));
            const qsizetype bar = shown.indexOf(QLatin1String(" | "));
            // The item's key is the part before " - ", or else before " | ", or else the whole
            // item. With "RM - Roma" selected and "RM" in the editor there is nothing new to look
            // up.
            const QString key = dash >= 0 ? shown.left(dash) : bar >= 0 ? shown.left(bar) : shown;
            if (key == text) return;
        }
        // A selection that starts inside the text is left out of the lookup: with "Roma" in the
        // editor and its last letter selected, "Rom" is searched. A selection from the start
        // leaves the whole text in use.
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && line->hasSelectedText() && line->selectionStart() > 0)
            text = text.left(line->selectionStart());
        ui::Screen::setMousePointer(ui::vbHourglass);
        if (!m_frmFieldHelp) {
            // The form is built at the first need with the window as its parent and then used
            // again. Its handlers are connected only here, or each opening would add another set.
            m_frmFieldHelp = new kforms::frmFieldHelp(this);
            connect(m_frmFieldHelp, &kforms::frmFieldHelp::KeyDown, this,
                    [this](int16_t &key, int16_t) {
                        // Tab closes the list and is then sent again, so that it moves the focus
                        // in the search window; Escape only closes.
                        if (key == 9) {
                            CloseHelpList();
                            key = 0;
                            ui::SendKeys(QStringLiteral("{TAB}"));
                        } else if (key == 27) {
                            CloseHelpList();
                            key = 0;
                        }
                    });
            connect(m_frmFieldHelp, &ui::Form::unloaded, this, [this] { CloseHelpList(); });
            connect(m_frmFieldHelp->lstFieldHelp, &ui::ListBox::DblClick, this, &SearchWindow::helpList_DblClick);
            ui::setKeyDownHandler(m_frmFieldHelp->lstFieldHelp,
                                  [this](int16_t &key, int16_t shift) { helpList_KeyDown(key, shift); });
            ui::setKeyPressHandler(m_frmFieldHelp->lstFieldHelp, [this](int16_t &key) {
                if (key == 13) {
                    key = 0;
                    helpList_DblClick();
                }
            });
        }
        m_objHelpEditor = editor;
        m_lstFieldHelp = m_frmFieldHelp->lstFieldHelp;
        m_lstFieldHelp->Clear();
        // A code field lists the code with its description, any other field the description alone.
        // Without a description column the list stays empty and is closed below.
        if (reference->IsCodeQueryField(GetFieldName(editor)))
            FillHelpList(*reference, reference->CodeColumnName(), text, reference->DescriptionColumnName(), mode == 1);
        else if (!reference->DescriptionColumnName().isEmpty())
            FillHelpList(*reference, reference->DescriptionColumnName(), text, {}, mode == 1);
        ui::Screen::setMousePointer(ui::vbDefault);
        if (m_lstFieldHelp->ListCount() == 0) {
            CloseHelpList();
            return;
        }
        const ui::TwipsRect e = ui::twipsGeometry(editor);
        // The editor's geometry is relative to its parent, so the parent maps it to the screen.
        // The point is the editor's lower left corner, turned into pixels for the mapping and back
        // into twips for Move.
        const QPoint corner = editor->parentWidget()->mapToGlobal(
            QPoint(ui::twipsToPixels(e.left, ui::screenDpiX()), ui::twipsToPixels(e.top + e.height, ui::screenDpiY())));
        const double x = ui::pixelsToTwipsX(corner.x());
        const double y = ui::pixelsToTwipsY(corner.y());
        const double width = ui::twipsGeometry(frmClip).width - e.left - 300;
        const double height = m_frmFieldHelp->Height();
        // The editor's place already counts the scroll offset (the rows'
        // frame moved up by it), so the list hangs right under it.
        double top = y;
        // A list that would pass the bottom of the screen goes above the editor. With y 10000, a
        // list of 3000, a screen of 12000 and an editor 300 high, 13000 is too far down, so the
        // top becomes 6700.
        if (top + height > ui::Screen::Height()) top = y - e.height - height;
        m_frmFieldHelp->Move(x, top, width);
        QString font;
        if (const auto forms = modForm::FormsLibraryObject()) font = forms->DefaultFontName();
        else font = libraryFontName();
        if (!font.isEmpty()) {
            QFont f = m_lstFieldHelp->font();
            f.setFamily(font);
            m_lstFieldHelp->setFont(f);
        }
        // Set before the modal Show, so that it is already in place when the focus comes back and
        // rowGotFocus asks for it.
        m_blnHelpReturn = true;
        m_frmFieldHelp->Show(ui::vbModal, this);
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
        CloseHelpList();
        // The error may have come while the hourglass was on, so the pointer is put back here as
        // well.
        ui::Screen::setMousePointer(ui::vbDefault);
    }
}

int32_t SearchWindow::FillHelpList(const clsDefReference &reference, const QString &column, const QString &typed,
                                   const QString &secondColumn, bool onDemand)
{
    const auto referenced = m_objTable->Tables()->Item(com::Variant(reference.ReferencedObjectName()));
    const QString oid = referenced->OIDColumnName(false);
    // For the columns CODE and DESCR with the OID column ID, the grouping is "CODE,DESCR" and the
    // selected list "CODE,DESCR,MIN(ID) AS ID".
    const QString group = secondColumn.isEmpty() ? column : column + QLatin1Char(',') + secondColumn;
    // The grouping lists each value (or pair) once, with its smallest OID.
    const auto ds = referenced->GetDataSource(m_objConnection, oqoComplete, false, {}, column, group, 16,
                                              group + QStringLiteral(",MIN(") + oid + QStringLiteral(") AS ") + oid,
                                              vybDefault, vybDefault, {}, true, false, {}, {}, true);
    // The source's own condition is kept apart, because each filter tried below is built from it
    // anew and must not drop it.
    const QString own = ds->SelWhere();
    // The typed text reaches the query as a literal written by the data
    // layer's own quoting, never as SQL of its own.
    const auto criterion = [&](Kestrel_MatchCriteria match) {
        return ds->ColQueryString(com::Variant(column), true, com::Variant(typed), match, com::Variant::missing(),
                                  QStringLiteral("%"), false);
    };
    // On request all values are listed, and the typed text serves only to find the item to select.
    if (onDemand) {
        ds->setSelWhere(own);
    } else {
        // The parentheses keep an OR inside either condition from changing how the two are joined.
        const QString k = criterion(omcStrMatchInitial);
        ds->setSelWhere(own.isEmpty() ? k : QLatin1Char('(') + own + QStringLiteral(") AND (") + k + QLatin1Char(')'));
    }
    bool retried = false;
    if (ds->DataEmpty()) {
        const auto col = ds->ColField(com::Variant(column));
        // When no value begins with the text, an indexed column is tried again for values that
        // contain it: "oma" begins nothing but is found in "Roma".
        if (col && col->IndexedField(false)) {
            if (!onDemand) {
                const QString k2 = criterion(omcStrMatchInternal);
                ds->setSelWhere(own.isEmpty() ? k2 : own + QStringLiteral(" AND (") + k2 + QLatin1Char(')'));
            } else {
                ds->setSelWhere(own);
            }
            retried = true;
        }
    }
    if (ds->DataEmpty()) return 0;
    bool selected = false;
    while (!ds->EOF_()) {
        // The sixteenth row is not listed. It only shows that there are more, which the " ... "
        // item tells the user.
        if (m_lstFieldHelp->ListCount() == 15) {
            m_lstFieldHelp->AddItem(QStringLiteral(" ... "));
            break;
        }
        QString text = ds->ColValueStr(com::Variant(column));
        // A value of several lines shows its first line only, up to the carriage return.
        if (!text.isEmpty()) text = text.section(QLatin1Char('\r'), 0, 0);
        if (!secondColumn.isEmpty()) {
            QString second = ds->ColValueStr(com::Variant(secondColumn));
            while (second.endsWith(QLatin1Char(' '))) second.chop(1);
            text += QStringLiteral(" - ") + second;
        }
        m_lstFieldHelp->AddItem(text);
        const int at = m_lstFieldHelp->ListCount() - 1;
        // The item's data is its place in m_avntHelpOID, where helpList_DblClick finds the OID of
        // the chosen row.
        m_lstFieldHelp->setItemData(at, at);
        m_avntHelpOID[at] = ds->RowOID(false);
        // A list opened on request selects the value equal to the typed text, whatever the case:
        // "rm" selects "RM".
        if (onDemand && !typed.isEmpty()
            && ds->ColValueStr(com::Variant(column)).compare(typed, Qt::CaseInsensitive) == 0) {
            m_lstFieldHelp->setListIndex(at);
            selected = true;
        }
        ds->RowNext();
    }
    const int32_t rows = ds->RowCount(false);
    // Otherwise the first item is selected, but not after the second try: those values only
    // contain the text, so the choice is left to the user.
    if (rows >= 1 && !retried && !selected) m_lstFieldHelp->setListIndex(0);
    return rows;
}

void SearchWindow::helpList_DblClick()
{
    try {
        if (!m_lstFieldHelp) return;
        if (m_lstFieldHelp->ListIndex() < 0) {
            CloseHelpList();
            return;
        }
        const QString text = m_lstFieldHelp->List(m_lstFieldHelp->ListIndex());
        const com::Variant oid = m_avntHelpOID[m_lstFieldHelp->ItemData(m_lstFieldHelp->ListIndex())];
        if (text != QLatin1String(" ... ")) {
            // Caught here and not by the outer handler, so that the list is still closed after a
            // choice that failed.
            try {
                PickHelpValue(m_objHelpEditor, oid);
            } catch (const com::ComError &e) {
                ui::MsgBox(e.description(), ui::vbOKOnly);
            }
        } else {
            ui::MsgBox(QStringLiteral("Sono presenti ulteriori elementi, impostare un criterio più restrittivo..."),
                       ui::vbInformation);
        }
        // Closed only after the pick, because closing forgets m_objHelpEditor, the editor the
        // value goes into.
        CloseHelpList();
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
    }
}

void SearchWindow::helpList_KeyDown(int16_t &keyCode, int16_t)
{
    // Letters, digits, signs and Backspace go back to the editor; arrows
    // stay with the list.
    QString keys;
    // A key with no text to send stays with the list.
    if (!modOSWinUtil::KeyCodeToSendKeys(keyCode, keys)) return;
    // With this flag rowGotFocus puts the caret at the end instead of selecting all. After "Ro",
    // an "m" pressed in the list gives "Rom"; without the flag it would replace the text.
    m_blnHelpReturn = true;
    CloseHelpList();
    keyCode = 0;
    // Sent only after the list is closed, so that the key reaches the editor and not the list.
    ui::SendKeys(keys);
}

void SearchWindow::PickHelpValue(QWidget *editor, const com::Variant &oid)
{
    const QString key = GetFieldName(editor);
    const auto reference = m_objTable->ColReference(key);
    if (!reference) return;
    const auto referenced = m_objTable->Tables()->Item(com::Variant(reference->ReferencedObjectName()));
    const auto ds = referenced->GetDataSource(m_objConnection, oqoComplete, false, {}, {}, {}, 0, {}, vybDefault,
                                              vybDefault, {}, true);
    // The list holds only shown texts and OIDs, so the row is looked up again in the referenced
    // table. If it is not found, the editor keeps its text.
    if (!ds->FindRowOID(oid, true)) return;
    QString text;
    if (!ds->DataEmpty()) {
        // The column's name comes from the searched table, its value from the referenced row. What
        // is written is therefore the field's own value and not the "code - description" text of
        // the list.
        const auto column = m_objTable->ColField(key, true);
        text = ds->ColValueStr(com::Variant(column->Name(false)));
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(text);
        if (activeRowControl() == line) line->selectAll();
    } else if (auto *mask = qobject_cast<ui::MaskEdBox *>(editor)) {
        mask->setText(text);
    }
    // Writing the text started the help timer through the editor's change handler; it is stopped
    // so that the list does not open again on the value just chosen.
    tmFieldHelp->setEnabled(false);
    m_blnHelpReturn = false;
}

void SearchWindow::CloseHelpList()
{
    // A guarded copy, which turns null if the form is destroyed. The list and editor pointers are
    // cleared before Hide, so whatever hiding sets off finds no list in use. The form itself is
    // kept for the next opening.
    QPointer<kforms::frmFieldHelp> help = m_frmFieldHelp;
    m_lstFieldHelp = nullptr;
    m_objHelpEditor = nullptr;
    if (help && help->isVisible()) help->Hide();
    if (tmFieldHelp) tmFieldHelp->setEnabled(false);
}

} // namespace vy::search
