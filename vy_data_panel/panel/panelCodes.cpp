// A code field proposes the next progressive code: after the greatest
// stored code with the field's prefix (a numeric part of fixed width,
// decimal or hexadecimal), or after the greatest code at all. Nothing is
// written to the row here: the editor gets the text and commits it as the
// user's typing would.

#include "vy_data_panel/panel/panel_p.h"

#include "forms_common/modForm_codes.h"
#include "forms_common/modForm_config.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"
#include "util/modGlobal_errors.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ini.h"

#include "ui/data/DataBinding.h"
#include "ui/data/MaskEdBox.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QLineEdit>

namespace vy {

namespace {

// Proposes codes for a field's editor from what is already stored, and keeps the per-field prefix
// setting that steers the proposal. IndexUsePrefix checks the setting and stores it in an INI
// file; IndexCodeNew reads it back and takes either the prefixed path or the plain one. Both paths
// ask the data source for a maximum through greatestCode and work out the text after it.
// IndexCodeExtreme puts the smallest or greatest stored code in the editor unchanged. The three
// Index operations catch ComError and show it, while the prefix getter and setter leave errors to
// their caller.
const QString CR = QStringLiteral("\r");

// Getter and setter both build the INI key here, under a section named after the table. A change
// to this text would leave settings already stored unread.
QString prefixKey(const QString &field) { return QStringLiteral("_ProgrPrefix_") + field; }

// Tells whether there is no code to count on from. Just the exact text "0" counts as zero: "00" is
// taken as a stored code.
bool emptyOrZero(const com::Variant &v)
{
    return v.isEmpty() || v.isNull() || v.toString().isEmpty() || v.toString() == QLatin1String("0");
}

// Removes trailing spaces but no other white space. A setting made of spaces alone becomes empty,
// and IndexCodeNew then treats the field as having no prefix.
QString rightTrimmed(QString s)
{
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

// Gives an empty text for a widget of another kind, so a non-empty proposal never compares equal
// to it.
QString textOf(const QWidget *editor)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(editor)) return line->text();
    if (const auto *mask = qobject_cast<const ui::MaskEdBox *>(editor)) return mask->Text();
    return {};
}

// The proposed code is what the user would have typed: the editor commits
// it on leaving.
void setEditorText(QWidget *editor, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) line->setText(text);
    else if (auto *mask = qobject_cast<ui::MaskEdBox *>(editor)) mask->setText(text);
    // QLineEdit::setText does not count as user editing (textEdited is not emitted), so the
    // binding is told explicitly that its data changed. An editor without a binding just shows the
    // text.
    if (ui::DataBinding *binding = ui::DataBinding::find(editor)) binding->setDataChanged(true);
}

// Pads on the left and never cuts: 42 with width 4 gives "0042", while 100 with width 2 stays
// "100". IndexCodeNew relies on that extra length to notice an overflow.
QString zeros(double number, int width) { return QString::number(qulonglong(number)).rightJustified(width, QLatin1Char('0')); }

} // namespace

QString ctlVyDataPanel::GetFieldProgressivePrefix(QString &p_sFieldName) const
{
    // Without a data source there is no table to name the section, and the field simply counts as
    // having no prefix. The setter treats the same case as an error.
    if (!d->ds) return {};
    return ::modOSWinUtil::ReadIniString(panelSettingsFile(), d->ds->Table()->ObjectName(), prefixKey(p_sFieldName));
}

void ctlVyDataPanel::SetFieldProgressivePrefix(QString &p_sFieldName, QString &p_sPrefix)
{
    const QString file = panelSettingsFile();
    if (!d->ds || !::modOSWinUtil::WriteIniString(file, d->ds->Table()->ObjectName(), prefixKey(p_sFieldName), p_sPrefix))
        ::modOSWinUtil::RaiseComponentError(QStringLiteral("VyDataPanel"), GetParenForm() ? GetParenForm()->objectName() : QString(), 1,
                                   QStringLiteral("Errore in scrittura del valore <") + p_sPrefix
                                       + QStringLiteral("> nella proprietà <ProgrPrefix_") + p_sFieldName
                                       + QStringLiteral("> del file <") + file + QLatin1Char('>'));
}

// Custom control names are accepted before any column is looked up, so the text type, the limit of
// 32 and the lock test apply to the other fields only.
bool ctlVyDataPanel::Impl::IsIndexCodeField(const QString &field) const
{
    if (q->IsCustomControlName(field)) return true;
    const auto column = ds->ColField(com::Variant(field));
    return column && column->StringFieldType(false) && column->DataSize() <= 32 && !IsFieldLocked(field, false);
}

// An empty table name stands for the panel's own table, and an empty condition takes in all its
// codes. On a text column the maximum follows text order, not numeric order, which is why callers
// restrict the length when they need the two to agree.
com::Variant ctlVyDataPanel::Impl::greatestCode(const QString &table, const QString &field, const QString &where)
{
    const DataSourcePtr query = ds->GetDataSource(table, oqoMissingParam, false, where);
    return query->CalculateColValue(field, krxcMax, false, false);
}

void ctlVyDataPanel::Impl::IndexCodeNew(QWidget *editor)
{
    try {
        const QString field = GetControlFieldName(editor, false);
        const QString table = GetControlTableName(editor) == ds->ObjectName() ? QString() : GetControlTableName(editor);
        QString name = field;
        // IndexUsePrefix stores the answer as it was typed, so trailing spaces are dropped here,
        // before the setting is tested and parsed.
        const QString setting = rightTrimmed(q->GetFieldProgressivePrefix(name));
        const auto column = ds->ColField(com::Variant(field));
        QString result;
        if (!setting.isEmpty()) {
            int16_t width = 0;
            bool hex = false;
            QString ignored;
            const QString prefix = modForm::ParseProgressivePrefix(setting, width, hex, ignored);
            // A setting without a width uses the room left in the column: prefix "BB" in a column
            // of 8 gives 6 digits. Width stays 0 only when the prefix already fills the column.
            if (width == 0) width = prefix.size() < column->DataSize() ? int16_t(column->DataSize() - prefix.size()) : 0;
            QString where = ds->ColQueryString(com::Variant(field), true, com::Variant(prefix), omcStrMatchInitial,
                                               com::Variant::missing(), QStringLiteral("%"), false);
            // Codes of one length sort alike as text and as numbers. With "BB:2" only
            // four-character codes compete; otherwise "BB9" would rank above "BB10" and the count
            // would go on from the wrong code.
            if (width > 0)
                where += QStringLiteral(" AND Len(") + field + QStringLiteral(")=") + QString::number(prefix.size() + width);
            const com::Variant greatest = greatestCode(table, field, where);
            if (!emptyOrZero(greatest)) {
                const QString m = greatest.toString();
                // The part after the prefix is what gets advanced: from "BB07" the text "07" is
                // passed on with the width and the base. A code no longer than its prefix has no
                // number to advance and is proposed as it is.
                result = m.size() > prefix.size() ? prefix + modForm::NextProgressiveNumber(m.mid(prefix.size()), width, hex)
                                                  : m;
            } else if (width > 0) {
                // No code with this prefix and length exists yet, so the series starts with the
                // number following "0".
                result = prefix + modForm::NextProgressiveNumber(QStringLiteral("0"), width, hex);
            } else {
                result = greatest.isNull() || greatest.isEmpty() ? QString() : greatest.toString();
            }
            if (result.isEmpty())
                ui::MsgBox(QStringLiteral("Impossibile determinare il progressivo successivo con prefisso '") + prefix
                               + QLatin1Char('\''),
                           ui::vbExclamation);
        } else {
            const com::Variant m = greatestCode(table, field, {});
            const bool text = column->StringFieldType(false);
            if (vb::IsNumeric(m) && text) {
                // The width of an unprefixed code comes from the digits of the stored text. A
                // number that does not arrive as text carries no leading zeros to count, so the
                // user is asked for a starting code, and the early return leaves the editor as it
                // was.
                if (!m.isString()) {
                    ui::MsgBox(QStringLiteral("PROGRESSIVO NON INIZIALIZZATO...") + CR + CR
                                   + QStringLiteral("Impostare il progressivo di partenza preceduto da eventuali zeri (0)")
                                   + QStringLiteral(" in modo da raggiungere la lunghezza richiesta per il codice (Es. 01, "
                                                    "001, 0001, ...)"),
                               ui::vbInformation);
                    return;
                }
                // The greatest code sets the width for the next one: "0041" gives width 4 and
                // number 41, hence "0042".
                const int width = int(m.toString().size());
                const double number = m.toDouble();
                result = zeros(number + 1, width);
                if (result.size() > width) {
                    // The width overflowed ("99" gives "100"): the codes of the
                    // new width may go on further already.
                    const com::Variant longer = greatestCode(table, field, QStringLiteral("Len(") + field + QStringLiteral(")=")
                                                                            + QString::number(result.size()));
                    // In text order "99" ranks above "120", so the first query could not see the
                    // longer codes. If "120" is the greatest of three characters, the proposal
                    // moves from "100" to "121".
                    if (longer.toDouble() > width) result = zeros(longer.toDouble() + 1, width);
                    // The editor already shows this proposal, so a repeated request looks for
                    // another one: it leaves the codes starting with 9 aside and continues the
                    // series below them at the old width.
                    if (result == textOf(editor)) {
                        const com::Variant below = greatestCode(table, field, field + QStringLiteral("<'9' AND Len(") + field
                                                                                  + QStringLiteral(")=")
                                                                                  + QString::number(width));
                        // With "99" the greatest and "41" the greatest below '9', 99 differs from
                        // 42 and "42" is proposed. With "9" and "8" the two series meet, nothing
                        // is free between them, and the data source is asked for the next code
                        // instead.
                        if (number != below.toDouble() + 1) {
                            result = zeros(below.toDouble() + 1, width);
                        } else {
                            const QString next = ds->GetDataSource(table, oqoMissingParam)->CalculateColNextCode(field, {});
                            if (!next.isEmpty()) result = next;
                        }
                    }
                }
            } else if (vb::IsNumeric(m)) {
                result = QString::number(m.toDouble() + 1);
            } else {
                // Reached when the maximum is not numeric, for instance a code with letters. Only
                // a text column can have such a code advanced by the data source; any other goes
                // straight to the message.
                const QString next = text ? ds->GetDataSource(table, oqoMissingParam)->CalculateColNextCode(field, {}) : QString();
                if (!next.isEmpty()) {
                    result = next;
                } else {
                    ui::MsgBox(QStringLiteral("Impossibile determinare il progressivo successivo di '") + m.toString()
                                   + QLatin1Char('\''),
                               ui::vbExclamation);
                }
            }
        }
        // The prefixed and plain paths meet here. A ComError raised earlier skips this step, so
        // the editor keeps its text.
        setEditorText(editor, result);
    } catch (const com::ComError &e) {
        showMessage(e.description());
    }
}

void ctlVyDataPanel::Impl::IndexUsePrefix(const QString &field)
{
    try {
        const auto column = ds->ColField(com::Variant(field));
        QString name = column->Name(false);
        QString answer = q->GetFieldProgressivePrefix(name);
        const int size = column->DataSize();
        const QString prompt =
            QStringLiteral("Imposta il prefisso per l'identificazione dei nuovi progressivi (numeri o lettere, max ")
            + QString::number(size - 1) + QStringLiteral(" car.)") + CR + CR
            + QStringLiteral("Oltre al prefisso è possibile specificare la lunghezza del progressivo (max ")
            + QString::number(size)
            + QStringLiteral(" compresso il prefisso) e la base (decimale/esadecimale) aggiungendo la 'x', es.:") + CR
            + QStringLiteral("BB:2  -> Pref. BB e progr. 2") + CR + QStringLiteral("C:2x  -> Pref. C e progr. 2 esadecimale")
            + CR;
        const QString title = QLatin1Char('<') + column->PresentationName(false) + QLatin1Char('>');
        // Asks again until the answer fits. The rejected text is offered as the next default, so
        // the user corrects it rather than retyping it.
        for (;;) {
            answer = ui::InputBox(prompt, title, answer);
            // An empty answer ends the dialog without writing, and the stored setting stays as it
            // was.
            if (answer.isEmpty()) return;
            int16_t width = 0;
            bool hex = false;
            QString error;
            const QString prefix = modForm::ParseProgressivePrefix(answer, width, hex, error);
            // In a column of 4, "BB:2" fits exactly, while "BB:3" needs 5 and is refused. The
            // prefix must also be strictly shorter than the column, so that a setting without a
            // width still leaves IndexCodeNew at least one digit.
            if (size >= prefix.size() + width && prefix.size() < size) {
                if (error.isEmpty()) break;
                ui::MsgBox(error, ui::vbExclamation);
            } else {
                ui::MsgBox(QStringLiteral("La dimensione totale (") + QString::number(prefix.size() + width)
                               + QStringLiteral(") non può superare quella del campo (") + QString::number(size)
                               + QStringLiteral(") e quella de prefisso deve essere inferiore"),
                           ui::vbInformation);
            }
        }
        // The whole answer is stored, width and base included, because IndexCodeNew parses it
        // again on each use.
        q->SetFieldProgressivePrefix(name, answer);
    } catch (const com::ComError &e) {
        showMessage(e.description());
    }
}

void ctlVyDataPanel::Impl::IndexCodeExtreme(QWidget *editor, bool greatest)
{
    try {
        const QString field = GetControlFieldName(editor, false);
        const com::Variant value =
            ds->GetDataSource(QString(), oqoMissingParam)->CalculateColValue(field, greatest ? krxcMax : krxcMin, false, false);
        // With no stored code the editor is emptied rather than left with its former text.
        setEditorText(editor, value.isNull() || value.isEmpty() ? QString() : value.toString());
    } catch (const com::ComError &e) {
        showMessage(e.description());
    }
}

} // namespace vy
