/*
 * Fits an editor widget to a column definition: its length limit, its mask and format, its width
 * and the value it shows. SetupFieldControl sets the limits first, then calls BindFieldControl,
 * and measures the width last, from the limit the editor then has. BindFieldControl prefers a live
 * DataBinding to the data source's record and falls back to writing the value itself. The small
 * helpers at the top hide the differences between Qt editors, the masked box and other widgets,
 * which are reached through named properties. GetColumnDisplayLength supplies the character counts
 * for both editors and reference texts.
 */
#include "forms_common/modForm_fields.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "ui/data/DataBinding.h"
#include "ui/data/MaskEdBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Twips.h"

#include "os/modOSWinUtil.h"
#include "com/ComError.h"
#include "com/TextValues.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

namespace modForm {

namespace {


// Widgets of other classes answer through a "MultiLine" property; where they have none, the empty
// variant reads as false.
bool isMultiLineTextBox(const QWidget *editor)
{
    return qobject_cast<const QPlainTextEdit *>(editor) || qobject_cast<const QTextEdit *>(editor)
        || editor->property("MultiLine").toBool();
}

int maxLengthOf(const QWidget *editor)
{
    // 32767 is QLineEdit's own default limit, so it is reported as 0, meaning no limit, as
    // setMaxLengthOf understands it.
    if (const auto *line = qobject_cast<const QLineEdit *>(editor)) return line->maxLength() == 32767 ? 0 : line->maxLength();
    if (const auto *mask = qobject_cast<const ui::MaskEdBox *>(editor)) return mask->MaxLength();
    return editor->property("MaxLength").toInt();
}

void setMaxLengthOf(QWidget *editor, int length)
{
    // A limit of 0 given to QLineEdit would let no character in, so 0 and negative lengths become
    // its default of 32767.
    if (auto *line = qobject_cast<QLineEdit *>(editor)) line->setMaxLength(length > 0 ? length : 32767);
    else if (auto *mask = qobject_cast<ui::MaskEdBox *>(editor)) mask->setMaxLength(length);
    else editor->setProperty("MaxLength", length);
}

// The editor's value: its text, or 0/1 for a check box.
QString editorValue(const QWidget *editor)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(editor)) return line->text();
    if (const auto *mask = qobject_cast<const ui::MaskEdBox *>(editor)) return mask->Text();
    if (const auto *check = qobject_cast<const QAbstractButton *>(editor)) return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(editor)) return plain->toPlainText();
    if (const auto *rich = qobject_cast<const QTextEdit *>(editor)) return rich->toPlainText();
    return editor->property("Text").toString();
}

void setEditorValue(QWidget *editor, const QString &value)
{
    // Only the exact text "1" checks a button; an empty value, as written for an invalid row,
    // unchecks it.
    if (auto *line = qobject_cast<QLineEdit *>(editor)) line->setText(value);
    else if (auto *mask = qobject_cast<ui::MaskEdBox *>(editor)) mask->setText(value);
    else if (auto *check = qobject_cast<QAbstractButton *>(editor)) check->setChecked(value == QLatin1String("1"));
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(editor)) plain->setPlainText(value);
    else if (auto *rich = qobject_cast<QTextEdit *>(editor)) rich->setPlainText(value);
    else editor->setProperty("Text", value);
}

// The formatted value of a column as editors and reference texts show it:
// no conversion, constant selections applied, no currency symbol.
QString shown(const clsDataSource &ds, const QString &column)
{
    return ds.FormattedColValue(com::Variant(column), false, false, com::Variant::missing(), false, false);
}

} // namespace

void SetupFieldControl(QWidget *editor, clsDataSource &ds, const clsDefColumn &column, const QWidget *measuringForm,
                       const QString &mask, int32_t extraCharacters, bool formatAware)
{
    SetupFieldControl(editor, &ds, column, measuringForm, mask, extraCharacters, formatAware);
}

void SetupFieldControl(QWidget *editor, clsDataSource *ds, const clsDefColumn &column, const QWidget *measuringForm,
                       const QString &mask, int32_t extraCharacters, bool formatAware)
{
    bool multiLine = false;
    const int32_t length = GetColumnDisplayLength(column, multiLine);
    auto *maskBox = qobject_cast<ui::MaskEdBox *>(editor);
    if (!maskBox) {
        const Kestrel_DataType type = column.dataType();
        // The full DataSize is the limit when there is no display length, or when a format-aware
        // column's type is its own custom format type. For a text of DataSize 200 that is no file
        // path, the display length stops at 127, yet a format-aware editor of such a column still
        // takes 200 characters.
        if (((type == column.CustomFormatType() && formatAware) || length == 0) && column.DataSize() > 0)
            setMaxLengthOf(editor, column.DataSize());
        else if (length > 0 && type != krxdLargeText && type != krxdBlob)
            setMaxLengthOf(editor, length);
    } else {
        // A masked box is limited to 64 characters at most, so a display length of 127 gives 64. A
        // display length of 0 leaves its limit as it was.
        maskBox->setFormat(column.DataFormat(false));
        maskBox->setMask(mask);
        if (length > 0) maskBox->setMaxLength(std::min(length, 64));
    }
    // Binding comes after the limits, so they are in force when the value arrives, and before the
    // measuring, so a null measuring form skips only the width.
    BindFieldControl(editor, ds, column.Name(false), formatAware);
    if (!measuringForm) return;
    // The longest of limit, mask and format decides the width. With a limit of 10, a mask of 8
    // characters and 2 extra characters, the editor becomes 12 '#' wide.
    qsizetype characters = std::max<qsizetype>(maxLengthOf(editor), mask.size());
    if (maskBox) characters = std::max<qsizetype>(characters, maskBox->Format().size());
    if (isMultiLineTextBox(editor)) return;
    // Measured in the editor's own font, which the old forms took on for
    // the measure; the form's font itself is left as it is.
    const double hash = ui::pixelsToTwipsX(QFontMetricsF(editor->font()).horizontalAdvance(QLatin1Char('#')));
    // The present geometry is read back and only its width replaced, which keeps the editor's
    // position and height.
    ui::TwipsRect place = ui::twipsGeometry(editor);
    place.width = double(extraCharacters + characters) * hash;
    ui::setTwipsGeometry(editor, place);
}

void BindFieldControl(QWidget *editor, clsDataSource *ds, const QString &columnName, bool formatAware)
{
    if (!ds || !editor) return;
    try {
        // On a deleted row, or when its state cannot be read, the editor and its binding stay
        // exactly as they are.
        if (ds->RowDeleted()) return;
    } catch (const com::ComError &) {
        return;
    }
    bool failed = false;
    ui::DataBinding *binding = ui::DataBinding::find(editor);
    // An editor moving to a named field first gives up its old one. The changed mark is cleared
    // before source and field go, so no edit is pending when they are dropped.
    if (binding && !binding->DataField().isEmpty() && !columnName.isEmpty()) {
        binding->setDataChanged(false);
        binding->setDataSource(nullptr);
        binding->setDataField({});
    }
    bool bindable = false;
    try {
        const auto column = ds->ColField(com::Variant(columnName));
        // A format-aware editor is not bound to a time column or to one whose type differs from
        // its custom format type, since it has to show formatted text. Custom fields are never
        // bound.
        bindable = !(formatAware && (column->dataType() == krxdTime || column->dataType() != column->CustomFormatType()))
            && !column->CustomField();
    } catch (const com::ComError &) {
        failed = true;
    }
    if (bindable && !failed) {
        try {
            binding = ui::DataBinding::of(editor);
            const auto record = ds->Record();
            if (binding->DataSource() != record) binding->setDataSource(record);
            if (!columnName.isEmpty()) {
                binding->setDataField(columnName);
                binding->setDataSource(record);
            }
            // Only a binding that was set up without an error ends here; a ComError falls through
            // to writing the value below.
            return;
        } catch (const com::ComError &) {
            failed = true;
        }
    }
    // A binding cannot serve: the value is written and counts as no edit.
    try {
        // The source is detached before the text is written, so the binding no longer points at a
        // record while the editor changes.
        if (binding) binding->setDataSource(nullptr);
        // Assumed invalid until the data source says otherwise: if RowInvalid raises, the editor
        // is emptied and shows no stale value.
        bool invalid = true;
        try {
            invalid = ds->RowInvalid();
        } catch (const com::ComError &) {
        }
        if (invalid) {
            setEditorValue(editor, {});
        } else if (ds->ColValueStr(com::Variant(columnName)) != editorValue(editor)) {
            // An editor already holding the column's value is not written again. Check boxes are
            // recognised by "Check" in their class name and get the column's truth value instead
            // of its formatted text.
            if (QString::fromLatin1(editor->metaObject()->className()).contains(QLatin1String("Check")))
                setEditorValue(editor, ds->ColValueBool(com::Variant(columnName)) ? QStringLiteral("1") : QStringLiteral("0"));
            else
                setEditorValue(editor, shown(*ds, columnName));
        }
        if (binding) binding->setDataChanged(false);
    } catch (const com::ComError &) {
        // The editor keeps what it showed.
    }
}

bool TypedTextFits(Kestrel_DataType type, const QString &text)
{
    // Types are grouped by the kind of text they accept: the four integer types share one check,
    // and dates share theirs with date-times. A type not listed takes any text.
    switch (type) {
    case krxdBigInt:
    case krxdInteger:
    case krxdSmallInt:
    case krxdTinyInt: return com::typedTextFits(com::TypedKind::Whole, text);
    case krxdSingle:
    case krxdDouble: return com::typedTextFits(com::TypedKind::Real, text);
    case krxdCurrency: return com::typedTextFits(com::TypedKind::Amount, text);
    case krxdDate:
    case krxdDateTime: return com::typedTextFits(com::TypedKind::Day, text);
    case krxdTime: return com::typedTextFits(com::TypedKind::Time, text);
    default: return true;
    }
}

// Codes such as 9, 13, 127 or 233 give false, and so do negative ones.
bool IsPrintableKeyAscii(int16_t keyAscii) { return keyAscii == 8 || (keyAscii >= 32 && keyAscii <= 126); }

double EvalPercFormula(const QString &formula) { return ::modOSWinUtil::EvalPercFormula(formula); }

// ---- references and selections --------------------------------------------------

int32_t GetReferenceTextLength(const clsDefReference &reference)
{
    bool multiLine = false;
    int32_t width = 6;
    // A code column of 10 characters gives 21 here; a single description of 40 makes it 61, and
    // the closing 2 make it 63. Without a code column the count starts from 6.
    if (!reference.CodeColumnName().isEmpty()) width = GetColumnDisplayLength(*reference.CodeColumn(), multiLine) + 11;
    const QString multiple = reference.DescriptionMultipleColumnNames();
    if (!multiple.isEmpty()) {
        const auto table = reference.ReferencedTable();
        // Each listed column adds its caption and 4 characters to its own length: a caption of 8
        // with a length of 30 adds 42. Columns not found or not open to the user add nothing. The
        // single description column counts only when this list is empty.
        for (const QString &name : multiple.split(QLatin1Char(','))) {
            const auto column = table->ColField(name.trimmed());
            if (column && column->CanUserView())
                width += 4 + int32_t(column->PresentationName(true).size()) + GetColumnDisplayLength(*column, multiLine);
        }
    } else if (!reference.DescriptionColumnName().isEmpty()) {
        width += GetColumnDisplayLength(*reference.DescriptionColumn(), multiLine);
    }
    return width + 2;
}

void FillSelectionCombo(QComboBox *combo, const QStringList &codes, const QStringList &descriptions,
                        const QWidget *measuringForm, bool withItemData)
{
    // The narrowest width in twips, which a measured combo gets even with an empty list.
    double widest = 350;
    double hash = 0;
    if (measuringForm) hash = ui::pixelsToTwipsX(QFontMetricsF(combo->font()).horizontalAdvance(QLatin1Char('#')));
    for (int i = 0; i < codes.size(); ++i) {
        // A missing description reads as empty, so the second list may be shorter than the codes.
        // Entries are added to those the combo already has.
        const QString entry = QLatin1Char('[') + codes.at(i) + QStringLiteral("]  ") + descriptions.value(i);
        if (withItemData) {
            // The code as a whole number, as the item data holds it.
            const com::Variant code(codes.at(i));
            combo->addItem(entry, int(code.toLong()));
        } else {
            combo->addItem(entry);
        }
        if (measuringForm) {
            // With a '#' of 120 twips, "[A]  Alta" has 9 characters and asks for 9 * 120 + 350 =
            // 1430. Entries of 128 characters or more all ask for 127 * 120 = 15240.
            const double candidate = entry.size() < 128 ? double(entry.size()) * hash + 350 : 127 * hash;
            widest = std::max(widest, candidate);
        }
    }
    if (measuringForm) {
        ui::TwipsRect place = ui::twipsGeometry(combo);
        place.width = widest;
        ui::setTwipsGeometry(combo, place);
    }
}

} // namespace modForm
