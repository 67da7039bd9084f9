// While the user types into an indexed field, the values already stored in
// its column that begin with the typed text (or, from four characters,
// contain it) are listed under the field, at most ten; one of them is taken
// by a click (completing the text), a double click or Enter. Taken in a
// parent level's field, it identifies that parent row. The help can be
// switched off or on per field; the panel's settings file keeps the choice.

#include "vy_data_panel/panel/panel_p.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ini.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/Timer.h"
#include "ui/data/DataBinding.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>

namespace vy {

namespace {

// The prefix keeps this setting apart from the older one, which is stored under the bare field
// name: "CODICE" is now "_ContentHelp_CODICE".
QString helpKey(const QString &field) { return QStringLiteral("_ContentHelp_") + field; }

// Entry added when more values exist than are listed. It is not a value, so picking it must never
// write it into the field; the click, double-click and closing routines each compare with it.
const QString kMore = QStringLiteral(" ... ");

// Gives -1 for editors whose caret is not known here; callers then work with the whole text and
// skip placing the caret.
int selStart(const QWidget *editor)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(editor)) return line->cursorPosition();
    return -1;
}

// Up, Down and Enter in the field's editor reach the list while it shows.
class HelpKeys final : public QObject {
public:
    // The editor owns the filter, so it goes when the editor does. The panel is held by reference
    // and has to outlive its editors.
    HelpKeys(ctlVyDataPanel::Impl &panel, QWidget *editor) : QObject(editor), m_panel(panel)
    {
        editor->installEventFilter(this);
    }
    // Returns false for whatever it does not use, so that the key goes on to the editor. With the
    // list hidden that is every key.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        auto *list = m_panel.lstSelectionFieldHelp;
        if (!list || !list->isVisible()) return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            // ListIndex is -1 with nothing selected, so Down then selects entry 0. At either end
            // the index stays where it is, but the key is still consumed and does not reach the
            // editor.
            const int next = list->ListIndex() + (key == Qt::Key_Down ? 1 : -1);
            if (next >= 0 && next < list->ListCount()) list->setListIndex(next);
            return true;
        }
        // Enter without a selected entry is not taken here. UserControl_KeyDown also declines it
        // while the list shows, so the row is not confirmed by accident.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list->ListIndex() >= 0) {
            m_panel.contentHelpDoubleClicked();
            return true;
        }
        return false;
    }

private:
    ctlVyDataPanel::Impl &m_panel;
};

} // namespace

// List and timer belong to frmScroll, so the list sits among the fields and shares their
// coordinates, which placeContentHelp relies on.
void ctlVyDataPanel::Impl::setupContentHelp()
{
    tmListFieldHelp = new ui::TimerControl(frmScroll);
    tmListFieldHelp->setObjectName(QStringLiteral("tmListFieldHelp"));
    // The pause between the last keystroke and the search, in milliseconds; a query per letter
    // would hold up typing.
    tmListFieldHelp->setInterval(150);
    tmListFieldHelp->setEnabled(false);
    QObject::connect(tmListFieldHelp, &ui::TimerControl::Timer, q, [this] { contentHelpTick(); });
    lstSelectionFieldHelp = new ui::ListBox(frmScroll);
    lstSelectionFieldHelp->setObjectName(QStringLiteral("lstSelectionFieldHelp"));
    lstSelectionFieldHelp->setFont(QFont(QStringLiteral("Times New Roman"), 9));
    lstSelectionFieldHelp->setStyleSheet(QStringLiteral("QListWidget { background: rgb(224, 240, 240); }"));
    // Without this a click on the list would take the focus from the editor being completed.
    lstSelectionFieldHelp->setFocusPolicy(Qt::NoFocus);
    lstSelectionFieldHelp->hide();
    QObject::connect(lstSelectionFieldHelp, &ui::ListBox::Click, q, [this] { contentHelpClicked(); });
    QObject::connect(lstSelectionFieldHelp, &ui::ListBox::DblClick, q, [this] { contentHelpDoubleClicked(); });
}

// To be called once per editor: every call adds another key filter and another connection.
void ctlVyDataPanel::Impl::watchContentHelp(QWidget *editor)
{
    new HelpKeys(*this, editor);
    const auto restart = [this, editor] {
        // Several editors are watched, but typing counts just in the one whose field is the
        // current help target. Clearing helpTarget is thus enough to silence them all.
        if (helpTarget.isEmpty() || GetControlFieldName(editor, false) != helpTarget) return;
        if (IsFieldLocked(helpTarget, false)) return;
        // Off and on again, so that the wait starts over: keystrokes at 0, 100 and 200 ms lead to
        // one search at about 350 ms.
        tmListFieldHelp->setEnabled(false);
        tmListFieldHelp->setEnabled(true);
    };
    // textEdited reports the user's typing but not setText, so an entry written by
    // contentHelpClicked does not start another search. Editors of other kinds get the keys but no
    // search while typing.
    if (auto *line = qobject_cast<QLineEdit *>(editor)) QObject::connect(line, &QLineEdit::textEdited, q, restart);
    else if (auto *mask = qobject_cast<ui::MaskEdBox *>(editor)) QObject::connect(mask, &ui::MaskEdBox::Change, q, restart);
    else if (auto *multi = qobject_cast<ui::MultiLineTextBox *>(editor))
        QObject::connect(multi, &ui::MultiLineTextBox::Change, q, restart);
}

// Looks in three places: the field's own key, the older key, then the column, where an index turns
// the help on. The answer is vybTrue or vybFalse, not vybDefault; a field whose data source is
// unknown gives vybFalse.
Kestrel_OptionBoolean ctlVyDataPanel::GetFieldContentHelpEnabled(QString &p_sFieldName) const
{
    // One reading of the section serves the key and its older form.
    const ::modOSWinUtil::IniSection section = ::modOSWinUtil::ReadIniSection(panelSettingsFile(), d->settingsSection());
    QString text = section.value(helpKey(p_sFieldName));
    if (text.isEmpty()) {
        const QString older = section.value(p_sFieldName);
        // Under the bare field name just "0" and "1" are accepted as this setting; other text is
        // ignored.
        if (older == QLatin1String("0") || older == QLatin1String("1")) text = older;
    }
    if (!text.isEmpty()) return ::modOSWinUtil::TextToBoolean(text) ? vybTrue : vybFalse;
    const DataSourcePtr level = d->GetFieldDataSource(p_sFieldName);
    const auto columns = level ? level->Table()->Columns() : nullptr;
    return columns && columns->Exist(p_sFieldName, false) && columns->Item(p_sFieldName)->IndexedField(false) ? vybTrue
                                                                                                             : vybFalse;
}

// vybDefault is written as empty text, which the reader above treats as no setting, so the choice
// falls back to the older key or the index. A failed write is raised as an error to the caller.
void ctlVyDataPanel::SetFieldContentHelpEnabled(QString &p_sFieldName, Kestrel_OptionBoolean &p_bEnable)
{
    const QString value = p_bEnable == vybTrue ? QStringLiteral("1") : (p_bEnable == vybDefault ? QString() : QStringLiteral("0"));
    if (!::modOSWinUtil::WriteIniString(panelSettingsFile(), d->settingsSection(), helpKey(p_sFieldName), value))
        ::modOSWinUtil::RaiseComponentError(
            QStringLiteral("VyDataPanel"), GetParenForm() ? GetParenForm()->objectName() : QString(), 1,
            QStringLiteral("Errore in scrittura del valore <") + (p_bEnable == vybTrue ? QStringLiteral("1") : QStringLiteral("0"))
                + QStringLiteral("> nella proprietà <") + p_sFieldName + QStringLiteral("> del file <") + panelSettingsFile()
                + QLatin1Char('>'));
}

// Searches the stored values for the text before the caret and fills the list. It walks the
// table's indexes that contain the field and stops at the first one that yields rows.
void ctlVyDataPanel::Impl::contentHelpTick()
{
    const QString field = helpTarget;
    // These returns leave the timer on, so while the connection reads, the next tick tries again.
    // Beyond this line the tick happens once, until the next keystroke.
    if (field.isEmpty() || !ds || (ds->Connection() && ds->Connection()->Querying())) return;
    tmListFieldHelp->setEnabled(false);
    if (!q->ExistFieldControl(field)) return;
    QWidget *editor = GetFieldEditor(field);
    // The list belongs to the active editor. If the focus cannot be brought back to it, nothing is
    // shown.
    if (activeEditor() != editor) {
        q->SetFocusControl(field, false);
        if (activeEditor() != editor) return;
    }
    try {
        const com::Variant typed = q->GetFieldValue(field);
        if (typed.isNull() || typed.isEmpty()) return;
        QString value = typed.toString();
        // Mode 2 is a field of the panel's own table, where a pick just fills the field. Mode 0 is
        // a field of a parent level, where a pick also identifies the parent row.
        helpListMode = ds->Table()->Columns()->Exist(field, false) ? 2 : 0;
        // The field already holds the selected entry, so searching again would replace the list
        // the user is moving through.
        if (lstSelectionFieldHelp->isVisible() && lstSelectionFieldHelp->ListIndex() >= 0
            && lstSelectionFieldHelp->Text() == value)
            return;
        const int caret = selStart(editor);
        // What stands after the caret may be a completion and not typed text: with "ROSSI" and the
        // caret after the third letter, "ROS" is searched.
        if (caret != -1) value = value.left(caret);
        if (value.isEmpty()) {
            lstSelectionFieldHelp->hide();
            return;
        }
        // A copy, because the getter takes a reference that is not const.
        QString name = field;
        if (q->GetFieldContentHelpEnabled(name) == vybFalse) return;
        const DataSourcePtr fds = GetFieldDataSource(field);
        const auto table = fds->Table();
        const auto column = table->ColField(field, false);
        const com::Variant pair(com::SafeArray::fromList({com::Variant(field), com::Variant(value)}));
        const auto indexes = table->Indexes();
        DataSourcePtr found;
        for (int i = 1; i <= indexes->Count() && !found; ++i) {
            const auto index = indexes->Item(i);
            if (!index->ExistCol(field)) continue;
            // In a unique index of one column no value can repeat. In a longer or non-unique index
            // it can, and the list would show duplicates without DISTINCT.
            const QString distinct = index->ColCount() < 2 && index->Unique() ? QString() : QStringLiteral("DISTINCT ");
            const int16_t level = GetParentLevel(*fds);
            // A field of the panel's own level is read from its table; for parent level n the
            // selection is built by the data source at level n - 1.
            DataSourcePtr query =
                level == 0 ? ds->GetDataSource(table->ObjectName(), oqoSimple, false, {}, field, {}, 11, distinct + field,
                                               vybDefault, vybDefault, {}, true, false, {}, {}, false, false, true)
                           : ds->GetParentDataSource(int16_t(level - 1))
                                 ->GetParentSelection(vybDefault, oqoSimple, {}, false, distinct + field, field, 11);
            // The result is tested right after opening, so the query has to finish within
            // OpenData.
            query->setQueryModeAsync(false);
            const QString base = query->SelWhere();
            QString criterion =
                column && column->StringFieldType(false)
                    ? table->GetFieldQueryCriteriaEx(field, com::Variant(value), true, omcStrMatchInitial,
                                                     com::Variant::missing(), QStringLiteral("%"), false,
                                                     ds->Connection()->ProviderType())
                    : fds->GetIndexQueryCriteria(index->Name(), true, true, true, omcStrMatchInitial, pair);
            // The parentheses keep an OR inside the existing condition from changing meaning when
            // the criterion is added with AND.
            query->setSelWhere(base.isEmpty() ? criterion : QLatin1Char('(') + base + QStringLiteral(") AND (") + criterion + QLatin1Char(')'));
            // Opened at once: the values listed are read by the statement that finds them.
            query->OpenData();
            if (query->DataEmpty() && value.size() >= 4) {
                // This criterion takes the place of the first one. Joined to it, the query would
                // stay empty, since a value beginning with the text also contains it.
                criterion = fds->GetIndexQueryCriteria(index->Name(), true, true, true, omcStrMatchInternal, pair);
                query->setSelWhere(base.isEmpty() ? criterion : base + QStringLiteral(" AND (") + criterion + QLatin1Char(')'));
                query->OpenData();
            }
            if (query->DataEmpty()) {
                // Hides the list of an earlier search while the remaining indexes are tried, so no
                // outdated values stay on screen if none of them finds any.
                lstSelectionFieldHelp->hide();
                continue;
            }
            found = query;
        }
        if (!found) return;
        lstSelectionFieldHelp->Clear();
        for (; !found->EOF_(); found->RowNext()) {
            // Reached with ten entries listed and a further row at hand. For a parent field the
            // extra entry says so; for the panel's own fields the list just ends.
            if (lstSelectionFieldHelp->ListCount() == 10) {
                if (helpListMode == 0) lstSelectionFieldHelp->AddItem(kMore);
                break;
            }
            lstSelectionFieldHelp->AddItem(found->ColValueStr(com::Variant(field)));
        }
        // Comes after the filling, because the height depends on the number of entries.
        placeContentHelp(editor);
        // The click, double-click and closing routines read the field from here, not from
        // helpTarget, which may have been cleared or moved on.
        lstSelectionFieldHelp->setProperty("Tag", field);
        lstSelectionFieldHelp->raise();
        lstSelectionFieldHelp->show();
    } catch (const com::ComError &e) {
        showMessage(e.description(), QStringLiteral("ListFieldHelp"));
    }
}

// Tries three places in turn: under the field, above it, beside it. All sizes are in twips, so
// pixel values are converted first.
void ctlVyDataPanel::Impl::placeContentHelp(QWidget *editor)
{
    const ui::TwipsRect e = ui::twipsGeometry(editor);
    const ui::TwipsRect frame = ui::twipsGeometry(frmScroll);
    // Ten rows at most; with the extra entry the list has eleven and scrolls.
    const double rows = std::min(lstSelectionFieldHelp->ListCount(), 10);
    const double height = ui::pixelsToTwipsY(lstSelectionFieldHelp->sizeHintForRow(0) * rows + 4);
    const double scrolled = ui::pixelsToTwipsY(vsScroll->value());
    ui::TwipsRect place{e.left + 50, 0, e.width - 100, height};
    // With a frame 3000 high at top 0, no scrolling, a field at 1000 of height 300 and a list of
    // 1500, the sum is 2800: it fits, and the top becomes 1299, overlapping the field's edge by
    // one. With the field at 1500 the sum is 3300, so the list goes above, at 1.
    if (e.top + height + e.height - scrolled < frame.top + frame.height) {
        place.top = e.top + e.height - 1;
    } else {
        place.top = e.top - height + 1;
        // No room above either: in the same frame a field at 1300 would put the list at -199, so
        // it moves to the field's right.
        if (place.top - scrolled < 0) {
            place.top = e.top + 1;
            place.left = e.left + e.width;
            if (e.left + e.width >= frame.width) {
                QString text;
                if (const auto *line = qobject_cast<const QLineEdit *>(editor)) text = line->text();
                // When the field reaches the frame's edge, the list covers its unused part,
                // starting after the text plus the width of five asterisks, so what was typed
                // stays readable.
                place.left = e.left + ui::pixelsToTwipsX(QFontMetricsF(editor->font()).horizontalAdvance(text + QStringLiteral("*****")));
            }
        }
    }
    ui::setTwipsGeometry(lstSelectionFieldHelp, place);
}

// Hides the list and ends the search for the current field. The flag stops a nested call, which
// the processing below could cause by moving the focus.
void ctlVyDataPanel::Impl::CloseFieldContentHelp()
{
    if (closingHelp || !lstSelectionFieldHelp) return;
    closingHelp = true;
    try {
        // A parent value chosen in the list but not yet processed is taken before the list goes,
        // so leaving the field has the effect of confirming it.
        if (lstSelectionFieldHelp->isVisible() && helpListMode == 0 && lstSelectionFieldHelp->ListIndex() >= 0) {
            try {
                QString field = lstSelectionFieldHelp->property("Tag").toString();
                const QString entry = lstSelectionFieldHelp->Text();
                // The entry counts just while the field still holds it and changes are waiting;
                // text edited after the pick is left alone.
                if (entry != kMore && q->ExistFieldControl(field) && IsDataControl(GetFieldEditor(field), false)
                    && entry == q->GetFieldValue(field).toString() && changedFields != processedFields)
                    q->ProcessChangedFields(field, true, false);
            } catch (const com::ComError &) {
                // Taking the pick is a courtesy: closing goes on.
            }
        }
        if (!helpTarget.isEmpty() || lstSelectionFieldHelp->isVisible()) {
            // With no target, typing no longer restarts the timer.
            helpTarget.clear();
            tmListFieldHelp->setEnabled(false);
            lstSelectionFieldHelp->hide();
        }
    } catch (const com::ComError &e) {
        ui::MsgBox(modGlobal::ExtractPlainMessage(e.description()), ui::vbOKOnly);
    }
    closingHelp = false;
}

// Writes the entry into a line editor and keeps the caret where the user stopped typing. Other
// editors just get the focus.
void ctlVyDataPanel::Impl::contentHelpClicked()
{
    const int index = lstSelectionFieldHelp->ListIndex();
    if (index < 0 || helpListMode == 1 || lstSelectionFieldHelp->Text() == kMore) return;
    const QString field = lstSelectionFieldHelp->property("Tag").toString();
    if (!q->ExistFieldControl(field)) return;
    QWidget *editor = GetFieldEditor(field);
    // Read before setText, which moves the cursor to the end of the new text.
    const int caret = selStart(editor);
    const QString entry = lstSelectionFieldHelp->Text();
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(entry);
        // Text set by code does not count as an edit, so the binding is told that the data
        // changed.
        if (ui::DataBinding *binding = ui::DataBinding::find(line)) binding->setDataChanged(true);
    }
    if (activeEditor() != editor) q->SetFocusControl(field, false);
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && caret != -1) {
        // What the user did not type is selected, so that typing on replaces it.
        if (caret < entry.size()) line->setSelection(caret, int(entry.size()) - caret);
        else line->setCursorPosition(caret);
    }
}

// Takes the selected entry for good, by mouse or by Enter through HelpKeys: makes sure the field
// holds it, closes the list, then acts according to the mode.
void ctlVyDataPanel::Impl::contentHelpDoubleClicked()
{
    const int index = lstSelectionFieldHelp->ListIndex();
    if (index < 0) return;
    // Waits for the mouse button to be released, handling events meanwhile. The limit of 100
    // rounds keeps a button held down from blocking the panel.
    for (int i = 0; i < 100 && ui::GetAsyncKeyState(ui::vbKeyLButton) < 0; ++i) QCoreApplication::processEvents();
    QString entry = lstSelectionFieldHelp->Text();
    QString field = lstSelectionFieldHelp->property("Tag").toString();
    // Entry, field and mode are copied before the list is closed and further routines run, as
    // these may change them.
    const int mode = helpListMode;
    // This entry stands for all the others, which are joined with "; "; it leaves itself out by
    // its index.
    if (mode == 1 && entry == QLatin1String("[ tutti ]")) {
        QStringList all;
        for (int i = 0; i < lstSelectionFieldHelp->ListCount(); ++i)
            if (i != index) all << lstSelectionFieldHelp->List(i);
        entry = all.join(QStringLiteral("; "));
    }
    // Enter comes without the click that puts the entry into the editor.
    if (mode != 1 && entry != kMore && q->GetFieldValue(field).toString() != entry) contentHelpClicked();
    if (GetControlFieldName(activeEditor(), false) != field) q->SetFocusControl(field, false);
    // Closed before the work below, so the list is not left standing over a file view or a
    // message.
    CloseFieldContentHelp();
    try {
        if (mode == 1 && !entry.isEmpty()) {
            // Mode 1 lists files, so the entry is opened from the field's editor instead of being
            // written into it.
            if (q->ExistFieldControl(field)) ViewStartFile(GetFieldEditor(field), entry);
        } else if (mode == 0) {
            bool stop = false;
            // The completed value is used to look up the parent row. In mode 2 nothing follows,
            // since the entry is already in the field.
            CheckUniqueIndexData(field, false, false, true, stop);
        }
    } catch (const com::ComError &e) {
        showMessage(e.description());
    }
}

} // namespace vy
