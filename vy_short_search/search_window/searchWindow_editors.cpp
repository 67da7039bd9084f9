// What the search window's editors do while the user works in them: focus,
// keys, changes, checks before the focus leaves and completions after; the
// criteria they give on confirmation; and clearing and refilling them.

#include "vy_short_search/search_window/searchWindow_p.h"

#include "forms_common/modForm_fields.h"
#include "vy_command/ctlVyCommand.h"

#include "database/clsDatabase.h"
#include "database/itfDefCurrency.h"
#include "datasource/clsSearch.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"
#include "util/modGlobal_types.h"

#include "ui/controls/Menus.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/data/DecimalKey.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace vy::search {

namespace {

bool is(const QWidget *w, const char *name) { return w && w->objectName() == QLatin1String(name); }

// Switching the timer off and on starts its wait afresh, so a run of quick changes leads to one
// help lookup after the last of them.
void restartTimer(ui::TimerControl *timer)
{
    timer->setEnabled(false);
    timer->setEnabled(true);
}

// A date/time text as the platform writes it: the day alone at midnight.
QString dateTimeText(const QDateTime &value)
{
    return vb::CStr(com::Variant(com::fromQDateTime(value))).toString();
}

QDateTime asDateTime(const com::Variant &v) { return com::toQDateTime(v.toDate()); }

} // namespace

// ---- wiring ---------------------------------------------------------------------------------

void SearchWindow::wireRowControl(QWidget *control)
{
    // Masks, long texts and lists are told apart by class, the single-line editors by object name.
    // Each kind gets its own handlers and no control goes through two branches.
    const QString name = control->objectName();
    // With this filter the window sees the control's double clicks and presses in eventFilter
    // before the control does.
    control->installEventFilter(this);
    if (auto *mask = qobject_cast<ui::MaskEdBox *>(control)) {
        connect(mask, &ui::MaskEdBox::Change, this, [this] { restartTimer(tmFieldHelp); });
        connect(mask, &ui::MaskEdBox::ValidationError, this,
                [this, mask](const QString &text, int) { maskValidationError(mask, text); });
        connect(mask, &ui::MaskEdBox::KeyDown, this, [this, mask](int &key, int shift) { maskKeyDown(mask, key, shift); });
        connect(mask, &ui::MaskEdBox::KeyPress, this, [this, mask](int &key) { maskKeyPress(mask, key); });
        // The handler can set cancel, which keeps the focus in the editor when numberValidate
        // refuses the text.
        ui::setValidateHandler(mask, [this, mask](bool &cancel) { numberValidate(mask, cancel); });
        return;
    }
    if (name == QLatin1String("atxtString")) {
        auto *line = static_cast<QLineEdit *>(control);
        connect(line, &QLineEdit::textChanged, this, [this] { restartTimer(tmFieldHelp); });
        ui::setKeyDownHandler(line, [this, line](int16_t &key, int16_t shift) { textKeyDown(line, key, shift); });
        return;
    }
    if (name == QLatin1String("atxtDateTime") || name == QLatin1String("atxtDateTimeTo")) {
        auto *line = static_cast<QLineEdit *>(control);
        connect(line, &QLineEdit::textChanged, this, [this, line] { AutoSeparateDateTime(line); });
        ui::setKeyDownHandler(line, [this, line](int16_t &key, int16_t shift) { dateTimeKeyDown(line, key, shift); });
        ui::setKeyPressHandler(line, [](int16_t &key) {
            // A plus sign never enters a date's text; the keypad's plus belongs to
            // dateTimeKeyDown.
            if (key == '+') key = 0;
        });
        ui::setValidateHandler(line, [this, line](bool &cancel) { dateTimeValidate(line, cancel); });
        return;
    }
    if (auto *multi = qobject_cast<ui::MultiLineTextBox *>(control)) {
        ui::setKeyDownHandler(multi, [this, multi](int16_t &key, int16_t shift) { longTextKeyDown(multi, key, shift); });
        // The box has no limit of its own: a text past the column's size is
        // cut back to it, the caret at its end.
        connect(multi, &ui::MultiLineTextBox::Change, this, [multi] {
            const int limit = multi->property("MaxLength").toInt();
            const QString text = multi->Text();
            // An unset MaxLength reads as 0 and means no limit. With a limit of 50, a pasted text
            // of 60 characters keeps its first 50; if that raises Change again, the second pass
            // finds 50 and stops here.
            if (limit <= 0 || text.size() <= limit) return;
            multi->setText(text.left(limit));
            multi->setSelStart(limit);
        });
        // Mouse events over the text reach the viewport and not the box, so the viewport needs the
        // filter too; eventFilter steps from it back to the box.
        if (multi->viewport()) multi->viewport()->installEventFilter(this);
        return;
    }
    if (auto *list = qobject_cast<ui::ComboBox *>(control)) {
        // A match list reports only its choice. It gets neither the clearing keys nor the choice
        // by typed letter that the value lists get below.
        if (name == QLatin1String("alstMatchCriteria")) {
            connect(list, &ui::ComboBox::Click, this, [this, list] { alstMatchCriteria_Click(list); });
            return;
        }
        ui::setKeyDownHandler(list, [this, list](int16_t &key, int16_t) { selectionKeyDown(list, key); });
        ui::setKeyPressHandler(list, [this, list](int16_t &key) { SelectByTypedChar(list, key); });
    }
}

bool SearchWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    // The watched object can be an inner part of an editor, such as a long text's viewport. One
    // step up to the parent finds the field control that the tests below expect.
    if (w && !numericTagged(w) && w->parentWidget() && numericTagged(w->parentWidget())) w = w->parentWidget();
    if (event->type() == QEvent::MouseButtonDblClick && w) {
        // A double click in a single-line field puts the caret at the start, and for a date it
        // opens the setting as well. Returning true keeps the event from the editor, so its usual
        // selection of a word does not happen.
        if (auto *line = qobject_cast<QLineEdit *>(w); line && numericTagged(line)) {
            if (is(line, "atxtDateTime") || is(line, "atxtDateTimeTo")) {
                line->setCursorPosition(0);
                showDateTimeSetting(line);
            } else {
                line->setCursorPosition(0);
            }
            return true;
        }
        if (qobject_cast<ui::MultiLineTextBox *>(w) && numericTagged(w)) {
            ShowFieldFunctions(GetFieldName(w));
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto *label = qobject_cast<QLabel *>(watched); label && ui::controlIndex(label) > 0
                                                              && label->objectName() == QLatin1String("alblCtrl")) {
            // A press of any button on a row's label is used up here, but only the left one moves
            // the focus to the label's field.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) FocusField(GetLabelFieldName(label));
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

bool SearchWindow::numericTagged(const QWidget *w) const { return IsFieldControl(w, false); }

void SearchWindow::onFocusChanged(QWidget *old, QWidget *now)
{
    if (!isVisible()) return;
    // Climbs to the widget that sits directly on the scrolled frame or on the window, so a focus
    // move between the inner parts of one editor does not count as leaving it. A widget under
    // neither of them gives null.
    const auto rowOf = [this](QWidget *w) -> QWidget * {
        while (w && w->parentWidget() != frmScroll && w->parentWidget() != this) w = w->parentWidget();
        return w;
    };
    QWidget *lost = rowOf(old);
    QWidget *got = rowOf(now);
    // The row left is finished before the new one is entered: leaving a lower date can fill the
    // upper one, and rowGotFocus must then select the text already filled in.
    if (lost && lost != got && IsFieldControl(lost, false)) rowLostFocus(lost);
    if (!got || got == lost) return;
    if (IsFieldControl(got, false)) rowGotFocus(got);
    else if (got == cmdOk || got == cmdCancel || got == cmdClear) HighlightActiveField();
}

void SearchWindow::rowGotFocus(QWidget *control)
{
    // When ProcessFieldFocus answers false, the editor's selection and caret stay as they are.
    if (!ProcessFieldFocus()) return;
    if (auto *mask = qobject_cast<ui::MaskEdBox *>(control)) {
        mask->setSelStart(0);
        // The longer of mask and text is selected, so that the whole content is covered: a mask of
        // 10 with a text of 4 selects 10, no mask with a text of 6 selects 6.
        mask->setSelLength(int(std::max(mask->Mask().size(), mask->Text().size())));
    } else if (is(control, "atxtDateTime") || is(control, "atxtDateTimeTo")) {
        static_cast<QLineEdit *>(control)->selectAll();
    } else if (is(control, "atxtString")) {
        auto *line = static_cast<QLineEdit *>(control);
        // On the way back from the help list the caret goes to the end with nothing selected, so
        // the next key adds to the text instead of replacing it. The flag serves one return and is
        // then dropped.
        if (helpListShown() || m_blnHelpReturn) {
            line->deselect();
            line->setCursorPosition(int(line->text().size()));
            m_blnHelpReturn = false;
        } else {
            line->selectAll();
        }
    }
}

void SearchWindow::rowLostFocus(QWidget *control)
{
    if (auto *line = qobject_cast<QLineEdit *>(control); line && is(line, "atxtDateTime")) dateTimeLostFocus(line);
    else if (line && is(line, "atxtDateTimeTo")) dateTimeLostFocus(line);
}

// ---- masked editors ------------------------------------------------------------------------

void SearchWindow::maskValidationError(ui::MaskEdBox *box, const QString &text)
{
    QString message = ui::TypedTextRefusal(text, rowLabel(box) ? rowLabel(box)->text() : QString());
    // A pending runtime error adds its own description below the refusal.
    if (com::Err().isSet()) message += QStringLiteral("\r\r") + com::Err().description;
    ui::MsgBox(message, ui::vbOKOnly);
}

void SearchWindow::maskKeyDown(ui::MaskEdBox *box, int &keyCode, int shift)
{
    // Down without a modifier opens the help list, but only while none is shown. F2 (113) goes
    // through ShowFieldFunctions. A key that was used is set to 0 so that the editor does not act
    // on it too.
    if (keyCode == 40 && shift == 0 && !helpListShown()) {
        OpenHelpList();
        keyCode = 0;
    } else if (keyCode == 113) {
        ShowFieldFunctions(GetFieldName(box));
        keyCode = 0;
    }
}

void SearchWindow::maskKeyPress(ui::MaskEdBox *box, int &keyAscii)
{
    const auto table = GetFieldTable(box);
    const auto column = table ? table->ColField(GetFieldName(box)) : nullptr;
    if (!column) return;
    const QChar c(keyAscii);
    if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
        // For amounts and floating numbers typeDecimalKey handles both separators. Other columns
        // that hold no text take one comma at most: a point after "12" becomes a comma, a second
        // separator after "12,5" is dropped. Text columns keep the key as typed.
        const Kestrel_DataType kind = column->dataType();
        if (kind == krxdCurrency || kind == krxdSingle || kind == krxdDouble) {
            ui::typeDecimalKey(box, keyAscii);
            return;
        }
        if (!column->StringFieldType(false)) {
            if (box->Text().contains(QLatin1Char(','))) keyAscii = 0;
            else keyAscii = ',';
            return;
        }
    }
    // Minus, separators, Backspace, digits and unprintable keys pass unchanged; what follows deals
    // with letters and other signs only.
    if (c == QLatin1Char('-') || c == QLatin1Char(',') || c == QLatin1Char('.') || keyAscii == 8 || c.isDigit()
        || !modForm::IsPrintableKeyAscii(int16_t(keyAscii)))
        return;
    const Kestrel_DataType type = column->dataType();
    // The range test relies on the whole number types standing together in the enumeration, from
    // krxdBigInt to krxdTinyInt.
    if ((type >= krxdBigInt && type <= krxdTinyInt) || type == krxdSingle || type == krxdDouble) {
        keyAscii = 0;
    } else if (type == krxdCurrency) {
        const auto database = m_objTable->Database();
        const auto currency = database ? database->CurrencyConversion() : nullptr;
        if (currency) {
            const QString symbol = currency->OnGetSymbol(true).toLower();
            // In an amount, letters are commands and not text. The "c" is tested first, so with a
            // symbol like "chf" it still runs mnuCurrencyConvert and not mnuCurrencySetFrom.
            if (c == QLatin1Char('c')) mnuCurrencyConvert->Click();
            else if (!symbol.isEmpty() && c == symbol.front()) mnuCurrencySetFrom->Click();
        }
        // The letter is dropped whether or not it ran a command, so it never lands in the amount.
        keyAscii = 0;
    }
}

// ---- text editors -----------------------------------------------------------------------------

void SearchWindow::textKeyDown(QWidget *editor, int16_t &keyCode, int16_t shift)
{
    try {
        if (keyCode == 40 && shift == 0 && !helpListShown()) {
            OpenHelpList();
            keyCode = 0;
        } else if (keyCode == 113) {
            ShowFieldFunctions(GetFieldName(editor));
            keyCode = 0;
        }
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
    }
}

void SearchWindow::longTextKeyDown(ui::MultiLineTextBox *editor, int16_t &keyCode, int16_t shift)
{
    if (keyCode == 113) {
        ShowFieldFunctions(GetFieldName(editor));
        keyCode = 0;
    } else if (keyCode == 13 && shift == 0) {
        const QString text = editor->Text();
        // Enter in a long text with nothing in it, or with a lone line break, confirms the search
        // instead of starting a new line. Once there is text, Enter keeps its usual effect in the
        // box.
        if (text.isEmpty() || text == QLatin1String("\r\n")) {
            editor->setText({});
            keyCode = 0;
            ConfirmAfterTab();
        }
    }
}

void SearchWindow::selectionKeyDown(ui::ComboBox *list, int16_t &keyCode)
{
    // Delete (46) and Backspace (8) take the choice away: index -1 means that no item is chosen.
    if (keyCode == 46 || keyCode == 8) {
        list->setListIndex(-1);
        keyCode = 0;
    }
}

void SearchWindow::SelectByTypedChar(ui::ComboBox *list, int16_t keyAscii)
{
    if (!modForm::IsPrintableKeyAscii(keyAscii)) return;
    QStringList items;
    for (int i = 0; i < list->ListCount(); ++i) items << list->List(i);
    // The search starts from the current item's index, and itemByTypedChar decides which item
    // fits. A negative answer leaves the choice alone, and the item already chosen is not set
    // again.
    const int best = itemByTypedChar(items, list->ListIndex(), QChar(keyAscii));
    if (best >= 0 && best != list->ListIndex()) list->setListIndex(best);
}

void SearchWindow::ShowFieldFunctions(const QString &key)
{
    QWidget *editor = GetFieldCtrl(key);
    if (!editor) return;
    // The focus moves first because OpenHelpList works on whichever row control is active, not on
    // an editor handed to it. Editors of other kinds get the focus and nothing more.
    editor->setFocus(Qt::OtherFocusReason);
    if (is(editor, "atxtDateTime")) {
        auto *line = static_cast<QLineEdit *>(editor);
        line->setCursorPosition(0);
        showDateTimeSetting(line);
    } else if (is(editor, "atxtString") || is(editor, "amskCustom") || is(editor, "amskCustomTo")) {
        OpenHelpList();
    }
}

// ---- date and time editors ----------------------------------------------------------------------

void SearchWindow::AutoSeparateDateTime(QLineEdit *editor)
{
    // An editor with an empty tag is left out of the typing aid.
    if (ui::Tag(editor).isEmpty()) return;
    const auto column = rowColumn(editor);
    const bool timeOnly = column && column->dataType() == krxdTime;
    const QString text = editor->text();
    // The aid is told whether the caret stands at the end with nothing selected, so that it can
    // tell typing on from a correction in the middle.
    const bool atEnd = editor->cursorPosition() == text.size() && !editor->hasSelectedText();
    const SeparatedText out = autoSeparateDateTime(text, atEnd, m_strLastDateTime, timeOnly);
    if (out.changed) {
        // Stored before setText, because setText raises textChanged and runs this method again:
        // the inner pass must compare with the text just typed and not with an older one. The last
        // line then records what the editor finally shows.
        m_strLastDateTime = text;
        editor->setText(out.text); // runs the aid once more on the new text
        editor->setCursorPosition(int(out.text.size()));
    }
    m_strLastDateTime = editor->text();
}

void SearchWindow::dateTimeKeyDown(QLineEdit *editor, int16_t &keyCode, int16_t)
{
    // F2, Insert, and the keypad's plus and minus open the date/time setting.
    if (keyCode == 113 || keyCode == 45 || keyCode == 107 || keyCode == 109) {
        editor->setCursorPosition(0);
        showDateTimeSetting(editor);
        keyCode = 0;
    }
}

// A number's row takes the text the row form's field would take: what is no
// number, or more decimals than an amount holds, is refused with the
// field's message and the focus stays.
void SearchWindow::numberValidate(ui::MaskEdBox *box, bool &cancel)
{
    const auto column = rowColumn(box);
    // Columns that hold no number are not checked here, and an empty field always passes, so a
    // criterion can be removed.
    if (!column || !modGlobal::IsNumberType(column->dataType())) return;
    const QString text = box->Text().trimmed();
    if (text.isEmpty() || modForm::TypedTextFits(column->dataType(), text)) return;
    ui::MsgBox(ui::TypedTextRefusal(text, rowLabel(box) ? rowLabel(box)->text() : QString()), ui::vbOKOnly);
    // The cancel flag keeps the focus here; m_rowRefused carries the refusal beyond this handler
    // and is not reset in it.
    cancel = true;
    m_rowRefused = true;
}

void SearchWindow::dateTimeValidate(QLineEdit *editor, bool &cancel)
{
    QString text = editor->text();
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    // The one reading of a typed date, the row form's: no day and month swapped.
    if (text.isEmpty() || text == QLatin1String("0") || com::typedTextFits(com::TypedKind::Day, text)) return;
    ui::MsgBox(QStringLiteral("La data/ora impostata non risulta valida\r\rPremi F2 per usare l'impostazione guidata"),
               ui::vbInformation, rowLabel(editor) ? rowLabel(editor)->text() : QString());
    cancel = true;
    m_rowRefused = true;
}

void SearchWindow::dateTimeLostFocus(QLineEdit *editor)
{
    try {
        const auto column = rowColumn(editor);
        // Only columns with both date and time are completed; a column of another type keeps the
        // text as it was typed.
        if (!column || column->dataType() != krxdDateTime) return;
        QString text = editor->text();
        while (text.endsWith(QLatin1Char(' '))) text.chop(1);
        if (!vb::IsDate(com::Variant(text))) return;
        if (is(editor, "atxtDateTime")) {
            // Twelve characters or more are taken to hold a time as well: "05/03/2024" has 10 and
            // is widened to the whole day, "05/03/2024 08:30" has 16 and stays an exact match. A
            // criterion other than equal is the user's own choice and is respected.
            if (text.size() >= 12 || GetMatchCriteria(editor) != omcMatchEqual) return;
            const QDate day = asDateTime(GetEditorValue(editor)).date();
            editor->setText(dateTimeText(QDateTime(day, QTime(0, 0))));
            // An equal match on a day alone would find midnight only. For 5 March 2024 the row
            // becomes a from-to range, with the lower end at 00:00:00 and the upper end at
            // 23:59:59 of that day.
            SetMatchCriteria(GetMatchList(editor), omcMatchFromTo);
            if (auto *upper = qobject_cast<QLineEdit *>(GetUpperEditor(editor))) {
                const QDate again = asDateTime(GetEditorValue(editor)).date();
                upper->setText(dateTimeText(QDateTime(again, QTime(23, 59, 59))));
            }
        } else if (!text.contains(QLatin1Char('.'))) {
            // This is the upper editor, reached when its text holds no point. Its value is read
            // through the field's first editor with the upper flag set, and the time becomes
            // 23:59:59 so that the last day counts in full.
            const QDate day = asDateTime(GetEditorValue(GetFieldCtrl(GetFieldName(editor)), true)).date();
            editor->setText(dateTimeText(QDateTime(day, QTime(23, 59, 59))));
        }
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
    }
}

// ---- criteria ---------------------------------------------------------------------------------

void SearchWindow::CollectCriteria(clsSearch &target)
{
    // Outside simple mode the criteria are built from nothing. In simple mode the target keeps
    // what it holds, and the rows below change it item by item.
    if (!m_blnSimpleMode) target.Clear();
    for (const auto &c : m_loaded) {
        // Companion controls are skipped because their content is read through the row's first
        // editor; taken alone they would give the field a second time.
        if (!IsFieldControl(c, false) || IsCompanionControl(c)) continue;
        const QString key = GetFieldName(c);
        // Simple mode updates only the shown fields' criteria: a row the
        // field list hides keeps its criterion as the caller gave it.
        if (m_blnSimpleMode && c->isHidden()) continue;
        // A hidden row counts as empty, whatever its editor still holds.
        com::Variant value = c->isHidden() ? com::Variant::null() : GetEditorValue(c);
        const auto *list = qobject_cast<const ui::ComboBox *>(GetMatchList(c));
        // Without a match list, or with nothing chosen in it, the value is -1.
        const int32_t chosen = list && list->ListIndex() >= 0 ? list->ItemData(list->ListIndex()) : -1;
        const auto column = m_objSearch->ColField(com::Variant(key));
        const bool textColumn = column && column->StringFieldType(false);
        bool gives = !value.isNullish();
        if (!gives && list && chosen >= 0) {
            // Some match criteria make sense without a value. Equal, from-to, initial and internal
            // need one, so an empty row with one of these gives no criterion; with any other
            // choice it does.
            gives = !(chosen == omcMatchEqual || chosen == omcMatchFromTo || chosen == omcStrMatchInitial
                      || chosen == omcStrMatchInternal);
            if (gives && column && column->Required() && textColumn) value = com::Variant(QString());
        }
        const bool exists = target.Exist(key);
        if (!gives) {
            // An emptied row must also take away the criterion the target had for that field, or
            // the search would go on using it.
            if (exists) target.Delete(com::Variant(key));
            continue;
        }
        std::shared_ptr<clsSearchItem> item;
        if (exists) {
            // An existing item is changed in place. A new one starts with an equal match, which is
            // replaced below by the row's own.
            item = target.Item(com::Variant(key));
            item->setValue(value);
        } else {
            item = target.Add(key, value, omcMatchEqual);
        }
        // A row with no match list compares for equality. A row whose list has no choice falls
        // back to a match inside the text.
        const int32_t criteria = list ? (chosen >= 0 ? chosen : int32_t(omcStrMatchInternal)) : int32_t(omcMatchEqual);
        // On a text column an empty string can be a criterion only with an equal match; with any
        // other match the item is taken out again.
        if (textColumn && list && criteria != omcMatchEqual && value.isString() && value.toString().isEmpty()) {
            target.Delete(com::Variant(key));
            continue;
        }
        item->setMatchCriteria(Kestrel_MatchCriteria(criteria));
        // The upper value is written every time, as null where the row has no upper editor, so no
        // old range end stays in an item that is used again.
        item->setValueTo(list && GetUpperEditor(c) ? GetEditorValue(c, true) : com::Variant::null());
    }
    target.setNeededNames(m_strSelectedNames);
    target.setDescription(cboSelProfile->Text());
}

// ---- clearing and refilling ---------------------------------------------------------------------

void SearchWindow::cmdClear_Click()
{
    m_strSelectedNames = m_strDefaultSelections;
    if (m_blnSimpleMode) {
        // The index moves on only when an item is kept, since a deletion brings the next item to
        // the same place. With A, B and C, of which only B is fixed: A goes, B is now 1 and stays,
        // C at 2 goes, and the loop ends with a count of 1.
        for (int i = 1; i <= m_objSearch->Count();) {
            const auto item = m_objSearch->Item(com::Variant(i));
            if (!nameInList(item->FieldName(), m_strFixedSelections)) {
                m_objSearch->Delete(com::Variant(i));
                continue;
            }
            // A fixed field keeps its item and its match criterion and loses only its values.
            item->setValue(com::Variant());
            item->setValueTo(com::Variant());
            ++i;
        }
    } else {
        m_objSearch->Clear();
    }
    ClearFieldValues();
    cboSelProfile->setText({});
    m_objSearch->setDescription({});
    // The layout comes last, when the names, the criteria and the editors have all been reset.
    ArrangeControls(m_blnPlaceCommands, m_blnAggregateView, false);
}

void SearchWindow::ClearFieldValues()
{
    for (const auto &c : m_loaded) {
        if (!IsFieldControl(c, false) || IsCompanionControl(c)) continue;
        SetEditorValue(c, com::Variant::null());
        // In simple mode the match lists stay as they are set; only the row's first value is
        // emptied.
        if (m_blnSimpleMode) continue;
        if (QWidget *list = GetMatchList(c)) {
            ResetMatchCriteria(list);
            if (GetUpperEditor(c)) SetEditorValue(c, com::Variant::null(), true);
        }
    }
}

void SearchWindow::LoadFieldValues()
{
    // Everything is emptied first, so a field without a criterion does not keep the value of an
    // earlier search.
    ClearFieldValues();
    m_strSelectedNames = m_objSearch->GetSelectedNames();
    // The rows are arranged for the loaded names before any value goes in.
    ArrangeControls(m_blnPlaceCommands, m_blnAggregateView, false);
    for (const auto &c : m_loaded) {
        if (!IsFieldControl(c, false) || IsCompanionControl(c)) continue;
        const QString key = GetFieldName(c);
        if (!m_objSearch->Exist(key)) continue;
        const auto item = m_objSearch->Item(com::Variant(key));
        SetEditorValue(c, item->Value());
        if (QWidget *list = GetMatchList(c)) {
            // The match criterion goes in before the upper value, and a row without a match list
            // takes its first value only.
            SetMatchCriteria(list, item->MatchCriteria());
            if (GetUpperEditor(c)) SetEditorValue(c, item->ValueTo(), true);
        }
    }
    // Written only when it differs, so an unchanged profile name causes no change in the box.
    if (cboSelProfile->Text() != m_objSearch->Description()) cboSelProfile->setText(m_objSearch->Description());
    // Filling the editors raised their change handlers, which started the help timer. Without this
    // stop a list could drop down though nobody typed.
    tmFieldHelp->setEnabled(false);
}

} // namespace vy::search
