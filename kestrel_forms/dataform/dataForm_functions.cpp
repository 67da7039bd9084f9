// The field functions of the classic data form (F2, the "F2" button, a double
// click in the long-text editors): which menu a field gets, and the
// progressive-code, calculator, percentage-formula and currency functions.

#include "kestrel_forms/dataform/dataForm_p.h"

#include "kestrel_forms/common/modForm.h"
#include "forms_common/modForm_fields.h"
#include "kestrel_forms/dataform/dataForm_support.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "database/itfDefCurrency.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"

#include "ui/controls/Calculator.h"
#include "ui/controls/Menus.h"
#include "ui/controls/Tag.h"
#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Prompts.h"

#include "os/modOSWinUtil_ui.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QApplication>
#include <QLineEdit>

#include <cmath>

namespace kforms {

using namespace dataform;

namespace {

// Text typed at the caret of the focused editor, as keys typed there would.
void typeInto(QWidget *editor, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) line->insert(text);
    else if (auto *box = qobject_cast<ui::MaskEdBox *>(editor)) box->setText(box->Text() + text);
    else if (auto *multi = qobject_cast<ui::MultiLineTextBox *>(editor)) multi->insertPlainText(text);
}

bool isTextType(Kestrel_DataType type) { return type >= krxdText && type <= krxdPassword; }

QString zeroPadded(double value, qsizetype width)
{
    return vb::Format(com::Variant(value), com::Variant(QString(width, QLatin1Char('0')))).toString();
}

} // namespace

// ---- choosing the menu ----------------------------------------------------------------------------

void frmDataForm::Impl::ShowFieldFunctions(const QString &field)
{
    try {
        SetFocusControl(field);
        const bool locked = IsFieldLocked(field);
        QPointF at;
        if (cmdFunc->isVisibleTo(q)) at = QPointF(leftOf(cmdFunc), topOf(cmdFunc));
        else if (QWidget *active = activeControl()) at = QPointF(leftOf(active), topOf(active));
        at.ry() += topOf(frmScroll);
        const auto popup = [&](ui::MenuItem *menu) { ui::PopupMenu(q, menu, ui::vbPopupMenuLeftAlign, at); };
        QWidget *editor = editorOf(field);
        if (!editor) return;
        switch (kindOf(editor)) {
        case EditorKind::Masked:
        case EditorKind::String:
        case EditorKind::MultiLine: break;
        case EditorKind::Reference:
            if (locked) {
                EditReferenceRow(editor, true);
            } else {
                mnuDeleteRef->setVisible(false);
                popup(mnuReferenceFunc);
            }
            return;
        case EditorKind::MultiRef:
            if (locked) {
                SetFocusControl(field);
                EditReferenceRow(editor, true);
            } else {
                mnuDeleteRef->setVisible(true);
                popup(mnuReferenceFunc);
                frmClip->update();
            }
            return;
        case EditorKind::DateTime: editorDblClick(editor); return;
        default: return;
        }
        const auto column = DataSource->ColField(com::Variant(field));
        const Kestrel_DataType type = column->dataType();
        if (isTextType(type)) {
            if (type == krxdLargeText || column->DataSize() > 32) {
                mnuFileSelect->setEnabled(!locked);
                popup(mnuGeneralFunc);
            } else if (!locked) {
                popup(mnuIndexCodeFunc);
            }
            return;
        }
        mnuCurrencyConvert->setEnabled(type == krxdCurrency);
        mnuCurrencySetFrom->setVisible(type == krxdCurrency);
        if (column->IndexedField(true) && (type == krxdBigInt || type == krxdGUID || column->Autoincrement())) {
            if (!locked) popup(mnuIndexCodeFunc);
            return;
        }
        mnuReadCalcUtility->setEnabled(!locked);
        mnuCurrencySetFrom->setEnabled(!locked && DataSource->Database()->CurrencyConversion() != nullptr);
        popup(mnuCurrencyFunc);
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description());
        m_blnSettingFocus = false;
    }
}

void frmDataForm::Impl::cmdFunc_Click()
{
    const QString field = ui::Tag(cmdFunc);
    if (!field.isEmpty()) ShowFieldFunctions(field);
}

bool frmDataForm::Impl::CanUseIndexCode(const QString &field)
{
    if (!DataSource->IsColTypeField(com::Variant(field))) return false;
    const auto column = DataSource->ColField(com::Variant(field));
    return column->StringFieldType(false) && column->DataSize() <= 32 && !IsFieldLocked(field);
}

// ---- progressive codes ------------------------------------------------------------------------------

void frmDataForm::Impl::mnuIndexCode(int which)
{
    try {
        QWidget *editor = activeControl();
        if (!IsDataControl(editor, false)) return;
        const QString field = GetControlFieldName(editor);
        const auto tables = DataSource->Database()->Tables();
        const QString tableName = which == 0 ? GetControlTableName(editor) : DataSource->Table()->Name();
        const auto table = tables->Item(com::Variant(tableName));
        const auto rows = [&](const QString &where) {
            return table->GetDataSource(DataSource->Connection(), oqoComplete, false, where, {}, {}, 0, {}, vybDefault,
                                        vybDefault, {}, true);
        };
        const auto greatest = [&](const QString &where, Kestrel_QueryCalcFunction f = krxcMax) {
            return rows(where)->CalculateColValue(field, f, false, false);
        };
        if (which != 0) {
            setTextOf(editor, greatest({}, which == 1 ? krxcMax : krxcMin).toString());
            return;
        }
        const com::Variant max = greatest({});
        const auto column = table->ColField(field);
        const bool none = max.isNullish() || (!max.isString() && com::Variant(max).toDouble() == 0);
        if (!none && !vb::IsNumeric(max)) {
            ui::MsgBox(QStringLiteral("Impossibile determinare il progressivo successivo di < ") + max.toString()
                           + QStringLiteral(" >"),
                       ui::vbExclamation);
            setTextOf(editor, max.toString());
            return;
        }
        const double value = none ? 0 : vb::Val(max);
        if (!column->StringFieldType(false)) {
            setTextOf(editor, QString::number(value + 1, 'f', 0));
            return;
        }
        if (none) {
            ui::MsgBox(QStringLiteral("PROGRESSIVO NON INIZIALIZZATO...") + CR + CR
                           + QStringLiteral("Impostare il progressivo di partenza preceduto da eventuali zeri (0)")
                           + QStringLiteral(" in modo da raggiungere la lunghezza richiesta per il codice (Es. 01, 001, 0001, ...)"),
                       ui::vbInformation);
            return;
        }
        const qsizetype n = max.toString().size();
        QString v = zeroPadded(value + 1, n);
        if (v.size() != n) {
            const com::Variant m2 = greatest(QStringLiteral("Len(") + field + QStringLiteral(")=") + QString::number(v.size()));
            const double m2Value = m2.isNullish() ? 0 : vb::Val(m2);
            if (m2Value > double(n)) v = zeroPadded(m2Value + 1, n);
            if (v == textOf(editor)) {
                const com::Variant m3 = greatest(field + QStringLiteral("<'9' AND Len(") + field + QStringLiteral(")=")
                                                 + QString::number(n));
                const double m3Value = m3.isNullish() ? 0 : vb::Val(m3);
                if (value != m3Value + 1) v = zeroPadded(m3Value + 1, n);
            }
        }
        setTextOf(editor, v);
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

// ---- calculator and percentage formula ------------------------------------------------------------------

void frmDataForm::Impl::mnuCalcUtility_Run()
{
    if (::modOSWinUtil::ActivateWindowByTitle(QStringLiteral("Calcolatrice"))) return;
    if (::modOSWinUtil::ActivateWindowByTitle(QStringLiteral("Calculator"))) return;
    ui::Calculator::open();
}

void frmDataForm::Impl::mnuReadCalcUtility_Run()
{
    QWidget *window = ::modOSWinUtil::FindWindowByTitle(QStringLiteral("Calcolatrice"));
    if (!window) window = ::modOSWinUtil::FindWindowByTitle(QStringLiteral("Calculator"));
    auto *calculator = qobject_cast<ui::Calculator *>(window);
    if (!calculator) {
        ui::Calculator::open();
        return;
    }
    ::modOSWinUtil::ForceForegroundWindow(calculator);
    const QString shown = calculator->Display();
    QApplication::processEvents();
    q->activateWindow();
    QApplication::processEvents();
    QWidget *editor = editorOf(ui::Tag(cmdFunc));
    if (!editor || !editor->isEnabled() || !editor->isVisibleTo(q) || shown.isEmpty()) return;
    editor->setFocus(Qt::OtherFocusReason);
    typeInto(editor, shown);
}

void frmDataForm::Impl::mnuCalcPercFormula_Click()
{
    QWidget *editor = editorOf(ui::Tag(cmdFunc));
    if (!IsDataControl(editor, false)) return;
    while (true) {
        const QString answer = ui::InputBox(QStringLiteral("< CALCOLO PERCENTUALE DA FORMULA >") + CR + CR
                                                + QStringLiteral("sono supportati i segni '+' e '-'"),
                                            QStringLiteral("PERCENTUALE FORMULA"));
        if (answer.isEmpty()) return;
        double result = 0;
        try {
            result = modForm::EvalPercFormula(answer);
        } catch (const com::ComError &) {
            result = 0;
        }
        if (result == 0) {
            ui::MsgBox(QStringLiteral("Formula non valida"));
            continue;
        }
        // One decimal, halves to the even digit; shown in the user's number format.
        const double rounded = std::nearbyint(result * 10) / 10;
        try {
            editor->setFocus(Qt::OtherFocusReason);
            setTextOf(editor, com::Variant(rounded).toString());
        } catch (const com::ComError &) {
            // The field that cannot take the result ends the command.
        }
        return;
    }
}

// ---- currency -----------------------------------------------------------------------------------------------

void frmDataForm::Impl::mnuCurrencyConvert_Click()
{
    try {
        QWidget *editor = activeControl();
        const auto currency = DataSource->Database()->CurrencyConversion();
        if (!IsDataControl(editor, false) || !currency) return;
        const QString field = GetControlFieldName(editor);
        ui::MsgBox(QStringLiteral("Campo: < ") + field + QStringLiteral(" >") + CR + CR + QStringLiteral("Valore in ")
                   + currency->OnGetName(true) + QStringLiteral(": < ")
                   + DataSource->FormattedColValue(com::Variant(field), true, false, com::Variant::missing(), false, false)
                   + QStringLiteral(" >"));
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmDataForm::Impl::mnuCurrencySetFrom_Click()
{
    try {
        QWidget *editor = activeControl();
        const auto database = DataSource->Database();
        const auto currency = database->CurrencyConversion();
        if (!IsDataControl(editor, false) || !currency) return;
        const QString field = GetControlFieldName(editor);
        const QString answer = ui::InputBox(QStringLiteral("Specificare l'importo in ") + currency->OnGetName(true)
                                            + QStringLiteral(" da impostare nel campo") + CR + CR + QLatin1Char('<') + field
                                            + QLatin1Char('>'));
        if (answer.isEmpty()) return;
        if (!vb::IsNumeric(com::Variant(answer))) {
            ui::MsgBox(QStringLiteral("Importo non valido per la conversione"), ui::vbExclamation);
            return;
        }
        QString text = answer;
        text.replace(QLatin1Char('.'), QLatin1Char(','));
        // Val stops at the first comma: only the whole part is taken.
        const double amount = vb::Val(com::Variant(text));
        const com::Currency converted = database->ConvertCurrency(com::Variant(amount).toCurrency(), true, true);
        DataSource->setColValue(com::Variant(field), com::Variant(converted));
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

} // namespace kforms
