// Typed entry in the plain editors: the selection on entry, upper case,
// numbers only where a number goes, the decimal comma of amounts, "+" and
// "-" stepping a whole number, date and time separators typed for the
// user, constants picked by a letter or cleared; and the write of the
// value when the editor is left, with the stored value shown again when
// the data source refuses it.

#include "vy_data_panel/panel/panel_p.h"
#include "vy_command/ctlVyCommand.h"

#include "forms_common/modForm_fields.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/Tag.h"
#include "ui/data/DataBinding.h"
#include "ui/data/DecimalKey.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"

#include "os/modOSWinUtil_ui.h"

#include "com/ComError.h"
#include "vy_command/ctlVyCommand.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace vy {

namespace {

// Blanks at the end go, leading ones and other white space stay: "AB   " becomes "AB", and a text
// of blanks alone becomes empty.
QString trimmedRight(QString text)
{
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

// The selection an editor takes when the focus enters it.
class EntrySelection final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter only watches. It returns false on every path, so the editor still handles the
        // event itself.
        if (event->type() != QEvent::FocusIn) return false;
        if (auto *line = qobject_cast<QLineEdit *>(watched)) {
            const QString name = line->objectName();
            // After Qt's own selection on a tab entry, which would select all.
            QMetaObject::invokeMethod(line, [line, name] {
                // In a plain string editor the selection stops before the padding: for "AB   " it
                // covers two characters. The other editors are selected whole. The line is the
                // context of the queued call, so the call is dropped if the editor is destroyed
                // first.
                if (name == QLatin1String("atxtString")) line->setSelection(0, int(trimmedRight(line->text()).size()));
                else line->selectAll();
            }, Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

// The key, pointer and colour hooks are common; after them each kind of editor gets its own
// handlers. Most kinds write when they are left, while a combo writes as soon as an entry is
// chosen.
void ctlVyDataPanel::Impl::wireEditor(QWidget *editor)
{
    hookPanelKeys(editor);
    hookPointer(editor);
    ApplyControlColors(editor, {});
    if (auto *combo = qobject_cast<ui::ComboBox *>(editor)) {
        // Qt emits activated for a choice made by the user and not for an index set in code, so
        // showing the stored value in the combo does not write it back.
        QObject::connect(combo, &QComboBox::activated, q, [this, combo](int) { comboClick(combo); });
        ui::setKeyDownHandler(combo, [this, combo](int16_t &code, int16_t) {
            // Delete and Backspace empty the choice by storing null. The key is consumed even if
            // the field is locked or the row refuses, so the combo does not act on it as well.
            if (code != ui::vbKeyDelete && code != ui::vbKeyBack) return;
            const QString field = GetControlFieldName(combo, false);
            const HandlerScope inHandler(handlerDepth);
            try {
                if (!IsFieldLocked(field, false)) GetControlDataSource(combo)->setColValue(com::Variant(field), com::Variant::null());
            } catch (const com::ComError &e) {
                showMessage(e.description());
            }
            code = 0;
        });
        ui::setKeyPressHandler(combo, [combo](int16_t &keyAscii) {
            // The typed letter is sought anywhere in the entries, and the entry where it stands
            // nearest to the start wins. For N, "Nero" at position 0 beats "Bianco" at position 3.
            // Entries that tie are remembered as first and last.
            if (!modForm::IsPrintableKeyAscii(keyAscii)) return;
            const QString c = QString(QChar(keyAscii)).toUpper();
            qsizetype best = -1;
            int first = -1, last = -1;
            for (int i = 0; i < combo->count(); ++i) {
                const qsizetype at = combo->itemText(i).toUpper().indexOf(c);
                if (at < 0) continue;
                if (best < 0 || at < best) {
                    best = at;
                    first = last = i;
                } else if (at == best) {
                    last = i;
                }
            }
            if (first < 0) return;
            // Among "Nero", "Bianco", "Blu" the letter B ties entries 1 and 2. From entry 0 the
            // choice goes to 2, pressed again it goes to 1, then back to 2.
            const int chosen = last > combo->currentIndex() ? last : first;
            if (chosen != combo->currentIndex()) {
                combo->setCurrentIndex(chosen);
                // Setting the index in code does not emit activated, so it is emitted by hand;
                // without it the choice would show but never reach the row.
                emit combo->activated(chosen);
            }
            keyAscii = 0;
        });
        return;
    }
    if (auto *check = qobject_cast<QCheckBox *>(editor)) {
        // The value is written when the box is left and not at each click, so toggling it back and
        // forth gives a single write.
        ui::setValidateHandler(check, [this, check](bool &cancel) { checkValidate(check, cancel); });
        return;
    }
    if (auto *mask = qobject_cast<ui::MaskEdBox *>(editor)) {
        ui::setValidateHandler(mask, [this, mask](bool &cancel) { ValidateEditorChange(mask, cancel); });
        QObject::connect(mask, &ui::MaskEdBox::KeyPress, q, [this, mask](int &keyAscii) { maskedKeyPress(mask, keyAscii); });
        QObject::connect(mask, &ui::MaskEdBox::GotFocus, q, [mask] {
            mask->setSelStart(0);
            // The selection spans the longer of text and mask, since a box without a mask has only
            // its text to measure.
            mask->setSelLength(int(std::max(mask->Text().size(), mask->Mask().size())));
        });
        QObject::connect(mask, &ui::MaskEdBox::ValidationError, q, [this, mask](const QString &text, int) {
            const QLabel *label = labelOf(mask);
            ui::MsgBox(ui::TypedTextRefusal(text, label ? label->text() : QString()), ui::vbOKOnly);
        });
        return;
    }
    // The reference box validates its typed text itself, and the grids of
    // a multiple reference write nothing when they are left.
    const QString type = panelTypeName(editor);
    if (type == QLatin1String("ctlVyDataReference") || type == QLatin1String("ctlVyDataGrid")
        || type == QLatin1String("MSFlexGrid"))
        return;
    ui::setValidateHandler(editor, [this, editor](bool &cancel) { ValidateEditorChange(editor, cancel); });
    auto *line = qobject_cast<QLineEdit *>(editor);
    // Large and multi-line texts are no QLineEdit: they stop here, with the check on leaving as
    // their only handler of this kind.
    if (!line) return;
    // The filter has the line as its parent and is destroyed with it.
    line->installEventFilter(new EntrySelection(line));
    if (line->objectName() == QLatin1String("atxtDateTime")) {
        // Insert and the keypad's + and - open the date and time editor, as
        // a double click and F2 do; the character of the key that opened it
        // is not typed.
        auto opened = std::make_shared<bool>(false);
        // "+" is dropped at any time, as it has no use in a date. "-" is dropped only when its key
        // press opened the editor, since typed otherwise it may separate the parts of a date. Both
        // handlers share the flag, which lives as long as they do.
        ui::setKeyPressHandler(line, [opened](int16_t &keyAscii) {
            if (keyAscii == '+' || (*opened && keyAscii == '-')) keyAscii = 0;
            *opened = false;
        });
        ui::setKeyDownHandler(line, [this, line, opened](int16_t &code, int16_t shift) {
            *opened = false;
            if (shift != 0 || (code != ui::vbKeyInsert && code != ui::vbKeyAdd && code != ui::vbKeySubtract)) return;
            *opened = true;
            OpenDateTimeEditor(line);
            code = 0;
        });
        // textEdited follows the user's typing alone, so the separators that dateTimeTyped sets in
        // code do not call it again. textChanged also follows values set by the program, which
        // keeps the remembered text current when another row is shown.
        QObject::connect(line, &QLineEdit::textEdited, q, [this, line] { dateTimeTyped(line); });
        QObject::connect(line, &QLineEdit::textChanged, q, [this](const QString &text) { lastDateTimeText = text; });
    } else {
        ui::setKeyPressHandler(line, [this, line](int16_t &keyAscii) {
            const QString field = GetControlFieldName(line, false);
            // A locked field gets its key unchanged; the refusal is left to the other handlers.
            if (field.isEmpty() || IsFieldLocked(field, false)) return;
            if (ds->ColField(com::Variant(field))->dataType() == krxdUCaseText && keyAscii > 0)
                keyAscii = int16_t(QChar(keyAscii).toUpper().unicode());
        });
        ui::setKeyDownHandler(line, [this, line](int16_t &code, int16_t shift) { stringKeyDown(line, code, shift); });
    }
}

void ctlVyDataPanel::Impl::OpenDateTimeEditor(QLineEdit *editor)
{
    editor->deselect();
    RequestFieldManager(editor);
}

// The steps run from the most special to the plainest: Ctrl+F2 for the field's file, then the
// search from a locked field, then the padding. The first two consume the key, while the last one
// changes the text and lets the key be typed.
void ctlVyDataPanel::Impl::stringKeyDown(QLineEdit *line, int16_t &code, int16_t shift)
{
    QString keyText;
    const bool hasText = ::modOSWinUtil::KeyCodeToSendKeys(code, keyText);
    try {
        if (code == ui::vbKeyF2 && shift == ui::vbCtrlMask) {
            // The button's tag holds the field whose file is shown. The key is consumed even when
            // the button is hidden.
            if (cmdViewImage->isVisible()) ViewFieldFile(ui::Tag(cmdViewImage));
            code = 0;
            return;
        }
        // A key typed into a locked key field searches the stored rows for
        // it (Tab still moves on).
        const QString field = GetControlFieldName(line, false);
        if (hasText && code != ui::vbKeyTab && !field.isEmpty() && IsFieldLocked(field, false) && cmdFind->isVisible()
            && cmdFind->isEnabled()) {
            // The text has to be stored before the search starts, because cmdFindClick runs at
            // once.
            pendingSendKeys = keyText;
            cmdFindClick();
            code = 0;
            return;
        }
    } catch (const com::ComError &e) {
        showError(e, QStringLiteral("String_KeyDown"));
        code = 0;
        return;
    }
    // A padded text: the typed key replaces it whole, or goes in front of
    // it without its trailing blanks.
    if (shift != 0 || line->cursorPosition() != 0 || !hasText) return;
    const QString trimmed = trimmedRight(line->text());
    // Equal sizes mean there is no padding, and the key is left to the editor.
    if (trimmed.size() == line->text().size()) return;
    const int selected = int(line->selectedText().size());
    // A selection at least as long as the trimmed text counts as the whole, so the blanks behind
    // it go too. A text of blanks alone trims to size 0 and is cleared even with nothing selected.
    // A partial selection is left for the editor to replace.
    if (selected >= trimmed.size()) line->clear();
    else if (selected == 0) {
        line->setText(trimmed);
        // setText moves the cursor to the end, so it is put back to the start, where the key was
        // typed.
        line->setCursorPosition(0);
    }
}

void ctlVyDataPanel::Impl::comboClick(ui::ComboBox *combo)
{
    // While the panel is loading, the changes come from the row itself and must not be written
    // back.
    if (loading || !ds || combo->currentIndex() < 0) return;
    const HandlerScope inHandler(handlerDepth);
    const QString field = GetControlFieldName(combo, false);
    try {
        if (IsFieldLocked(field, false)) {
            // The combo already shows the new choice, so the stored one has to be shown again.
            RebindField(field);
            return;
        }
        const DataSourcePtr level = GetControlDataSource(combo);
        // The position in the list serves as the index of the constant. The entries must therefore
        // stay in the order of the column's list: a sorted combo would store the wrong values.
        const QString value = level->ColField(com::Variant(field))->GetConstValueByIndex(int16_t(combo->currentIndex()));
        // Choosing the value already stored writes nothing, so the row does not count as changed.
        if (!modGlobal::IsSameValue(com::Variant(level->ColValueStr(com::Variant(field))), com::Variant(value)))
            level->setColValue(com::Variant(field), com::Variant(value));
    } catch (const com::ComError &e) {
        showMessage(e.description());
        RebindField(field);
    }
}

void ctlVyDataPanel::Impl::checkValidate(QCheckBox *check, bool &cancel)
{
    ui::DataBinding *binding = ui::DataBinding::find(check);
    if (loading || !binding || !binding->DataChanged()) return;
    const HandlerScope inHandler(handlerDepth);
    const QString field = GetControlFieldName(check, false);
    const bool wasBusy = busy;
    // The mark is cleared before the write, so a second validation during it, as the focus moves,
    // finds nothing left to do.
    binding->setDataChanged(false);
    if (!wasBusy) SetBusy(true, false);
    try {
        const auto state = check->checkState();
        // The third state of the box stands for no value and is stored as null.
        const com::Variant value = state == Qt::PartiallyChecked ? com::Variant::null() : com::Variant(state == Qt::Checked);
        GetControlDataSource(check)->setColValue(com::Variant(field), value);
        // The frame disabled meanwhile took the focus from the control it
        // was moving to: leaving the busy state gives it back there.
        if (!wasBusy) SetBusy(false, false);
    } catch (const com::ComError &) {
        // The focus stays on the box, which is bound again so that it shows what the row still
        // holds.
        cancel = true;
        binding->setDataChanged(false);
        modForm::BindFieldControl(check, GetControlDataSource(check).get(), field, true);
        if (!wasBusy) SetBusy(false, true);
    }
}

// Besides the editor being left, maskedKeyPress calls this to store pending text before it steps a
// number. cancel is set on a refusal and never cleared, so the caller must pass it as false.
void ctlVyDataPanel::Impl::ValidateEditorChange(QWidget *editor, bool &cancel)
{
    if (loading || !ds) return;
    const HandlerScope inHandler(handlerDepth);
    const QString field = GetControlFieldName(editor, false);
    if (field.isEmpty()) return;
    ui::DataBinding *binding = ui::DataBinding::find(editor);
    const bool dataChanged = binding && binding->DataChanged();
    const bool wasBusy = busy;
    const DataSourcePtr level = GetControlDataSource(editor);
    try {
        if (IsFieldLocked(field, false)) {
            // Text typed into a locked field is thrown away and the stored value shown again.
            // cancel is not touched, so the user can still leave the editor.
            if (!dataChanged) return;
            binding->setDataChanged(false);
            if (!wasBusy) SetBusy(true, false);
            modForm::BindFieldControl(editor, level.get(), field, true);
            if (!wasBusy) SetBusy(false, true);
            return;
        }
        const bool bound = binding && binding->DataSource();
        // A bound editor that reports no change has nothing to write. One without a source cannot
        // be trusted to report it, so its text is compared with the stored value below.
        if (bound && !dataChanged) return;
        bool changed = dataChanged;
        if (binding) binding->setDataChanged(false);
        if (!wasBusy) SetBusy(true, false);
        const QString text = editorText(editor);
        try {
            if (text != level->FormattedColValue(com::Variant(field), false, false, com::Variant::missing(), false, false))
                changed = true;
        } catch (const com::ComError &) {
            // If the stored value cannot be formatted, the text counts as changed, and the write
            // decides whether it is acceptable.
            changed = true;
        }
        if (changed) {
            const auto column = ds->ColField(com::Variant(field));
            // Blank text skips the test of the typed form: emptying a number or a date is a way to
            // clear it.
            if (!text.trimmed().isEmpty() && !modForm::TypedTextFits(column->dataType(), text)) {
                // Refused with the field's message, told to the host as the
                // row's refusals are; the field shows, and the row keeps,
                // the value it held.
                const QLabel *label = labelOf(editor);
                const QString refusal = ui::TypedTextRefusal(text, label ? label->text() : QString());
                raise([&] { emit q->OnNotifyMessages(refusal, field); });
                ui::MsgBox(refusal, ui::vbOKOnly);
                cancel = true;
                modForm::BindFieldControl(editor, level.get(), field, true);
                if (!wasBusy) SetBusy(false, false);
                return;
            }
            switch (column->dataType()) {
            case krxdTextFileEmbedded:
            // For embedded files the text is the name of a file and not the content, so it goes
            // through a call of its own.
            case krxdImageFileEmbedded: level->setColValueFileName(com::Variant(field), text); break;
            case krxdDate:
            case krxdTime:
            case krxdDateTime:
                level->setColValue(com::Variant(field), modGlobal::GetTypeValueFromStr(text, column->dataType()));
                break;
            default:
                // An emptied editor holds no value, so that a required
                // field reads as missing rather than as an empty text.
                level->setColValue(com::Variant(field), text.isEmpty() ? com::Variant::null() : com::Variant(text));
            }
        }
        // The frame disabled meanwhile took the focus from the control it
        // was moving to: leaving the busy state gives it back there.
        if (!wasBusy) SetBusy(false, false);
    } catch (const com::ComError &e) {
        // The host hears the reason before the editor is reset. The row's value then replaces the
        // refused text, and cancel keeps the focus here.
        raise([&] { emit q->OnNotifyMessages(e.description(), field); });
        cancel = true;
        if (binding) binding->setDataChanged(false);
        modForm::BindFieldControl(editor, level.get(), field, true);
        if (!wasBusy) SetBusy(false, false);
    }
}

void ctlVyDataPanel::Impl::dateTimeTyped(QLineEdit *line)
{
    if (ui::Tag(line).isEmpty() || !ds) return;
    const QString t = line->text();
    // Separators are added or dropped only with the cursor at the end, so a correction in the
    // middle of the text is left alone.
    const bool atEnd = line->cursorPosition() == t.size();
    const auto append = [line](const QString &s) {
        line->setText(line->text() + s);
        line->setCursorPosition(int(line->text().size()));
    };
    const auto dropLast = [line] {
        QString text = line->text();
        text.chop(1);
        line->setText(text);
        line->setCursorPosition(int(text.size()));
    };
    // Only text that continues the last one is completed. After a change further left, the new
    // text no longer begins with the old one and gets no separator.
    if (t.startsWith(lastDateTimeText)) {
        const Kestrel_DataType type = ds->ColField(com::Variant(GetControlFieldName(line, false)))->dataType();
        QString timePart;
        bool timeRules = false;
        if (type == krxdTime) {
            timePart = t;
            timeRules = true;
        } else if ((t.size() == 2 || t.size() == 5) && atEnd) {
            // After two characters, and again after five, the separator is supplied: "12" becomes
            // "12/".
            append(QStringLiteral("/"));
        } else if ((t.size() == 4 || t.size() == 7) && atEnd && (t.endsWith(QLatin1Char('/')) || t.endsWith(QLatin1Char('-')))) {
            // A user who types the separator as well would double it: "12/" followed by "/" gives
            // "12//", four characters, and the last is taken off again. A "-" typed there goes the
            // same way.
            dropLast();
        } else if (t.size() == 10 && atEnd && !t.contains(QLatin1Char(' '))) {
            append(QStringLiteral(" "));
        } else if (t.size() == 9 || t.size() >= 11) {
            // The time is what follows the last blank. Without a blank there is no time yet, and
            // its rules do not run.
            const qsizetype blank = t.lastIndexOf(QLatin1Char(' '));
            timePart = blank < 0 ? QString() : t.mid(blank + 1);
            timeRules = true;
        }
        if (timeRules && !timePart.isEmpty()) {
            // The time is completed with a point: "10" becomes "10." and "10.30" becomes "10.30.".
            // A separator typed on top of it, as in "10.." or "10.:", is removed.
            if ((timePart.size() == 2 || timePart.size() == 5) && atEnd) append(QStringLiteral("."));
            else if ((timePart.size() == 4 || timePart.size() == 7) && atEnd
                     && (timePart.endsWith(QLatin1Char('.')) || timePart.endsWith(QLatin1Char(':'))))
                dropLast();
        }
    }
    // The text is remembered with the separators just added, or the next key would be compared
    // with a text the editor no longer shows.
    lastDateTimeText = line->text();
}

void ctlVyDataPanel::Impl::maskedKeyPress(ui::MaskEdBox *mask, int &keyAscii)
{
    const QString field = GetControlFieldName(mask, false);
    if (field.isEmpty() || !ds) return;
    // A locked field swallows the key here, so the box never shows a text that would have to be
    // taken back.
    if (IsFieldLocked(field, false)) {
        keyAscii = 0;
        return;
    }
    const auto column = ds->ColField(com::Variant(field));
    if ((keyAscii == '+' || keyAscii == '-') && column->NumericFieldType(false) && column->dataType() != krxdCurrency) {
        try {
            // Stepping needs a selection from the start of a number other than 0. In an empty box,
            // at 0, or with the cursor inside the number, the key is typed as a sign, so that a
            // negative number can be begun.
            if (mask->SelStart() != 0 || mask->SelLength() < 1 || mask->Text() == QLatin1String("0") || mask->Text().isEmpty())
                return;
            bool cancel = false;
            // Typed text is stored before the step, so that counting starts from what the box
            // shows: 7 typed over a stored 3, then "+", gives 8 and not 4.
            ValidateEditorChange(mask, cancel);
            if (cancel) return;
            if (keyAscii == '+') ds->setColValueAdd(com::Variant(field), 1);
            else ds->setColValueSub(com::Variant(field), 1);
            keyAscii = 0;
            const bool wasBusy = busy;
            // The flag is set directly, because SetBusy would disable the frame and the box could
            // not take the focus. The whole number is selected again, which is the condition for
            // the next "+" or "-" to step once more.
            busy = true;
            mask->setFocus();
            mask->setSelStart(0);
            mask->setSelLength(int(mask->Text().size()));
            busy = wasBusy;
        } catch (const com::ComError &) {
            // The character is left to the box, which types it as a sign.
        }
        return;
    }
    const auto own = GetControlDataSource(mask)->ColField(com::Variant(field));
    const Kestrel_DataType type = own->dataType();
    if ((type == krxdCurrency || type == krxdSingle || type == krxdDouble) && (keyAscii == ',' || keyAscii == '.')) {
        // Comma and point are treated alike here, so the keypad's point serves for amounts and
        // fractions as well.
        ui::typeDecimalKey(mask, keyAscii);
        return;
    }
    const bool digit = keyAscii >= '0' && keyAscii <= '9';
    // Printable characters other than digits are swallowed for numeric types. The minus sign,
    // comma, point and Backspace (8) pass this test and are left to the box. Other column types
    // take any character their mask allows.
    if (keyAscii != '-' && keyAscii != ',' && keyAscii != '.' && keyAscii != 8 && modForm::IsPrintableKeyAscii(int16_t(keyAscii))
        && !digit) {
        switch (type) {
        case krxdBigInt:
        case krxdInteger:
        case krxdSmallInt:
        case krxdTinyInt:
        case krxdSingle:
        case krxdDouble: keyAscii = 0; break;
        case krxdCurrency:
            // The currency conversion comes with the field functions.
            keyAscii = 0;
            break;
        default: break;
        }
    }
}

} // namespace vy
