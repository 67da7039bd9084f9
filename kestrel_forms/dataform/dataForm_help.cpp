// The content-help list of the classic data form: while the user types into
// a uniquely indexed field of a parent level, the distinct stored values that
// begin with (or else contain) the typed text; and the list of the links a
// field's text holds, to open one of them (or one mail to all addresses).

#include "kestrel_forms/dataform/dataForm_p.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/dataform/dataForm_support.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Controls.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/KeyCodes.h"

#include "com/ComError.h"

#include <QApplication>
#include <QLineEdit>

namespace kforms {

using namespace dataform;

namespace {

const QString kMore = QStringLiteral(" ... ");
const QString kAll = QStringLiteral("[ tutti ]");

int caretOf(QWidget *editor)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) return line->cursorPosition();
    if (auto *box = qobject_cast<ui::MaskEdBox *>(editor)) return box->SelStart();
    if (auto *multi = qobject_cast<ui::MultiLineTextBox *>(editor)) return multi->SelStart();
    return -1;
}

void selectFrom(QWidget *editor, int start)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setCursorPosition(start);
        if (start < line->text().size()) line->setSelection(start, int(line->text().size()) - start);
    } else if (auto *box = qobject_cast<ui::MaskEdBox *>(editor)) {
        box->setSelStart(start);
        if (start < box->Text().size()) box->setSelLength(int(box->Text().size()) - start);
    }
}

} // namespace

void frmDataForm::Impl::HideFieldHelpList()
{
    if (ui::Tag(tmListFieldHelp).isEmpty() && !lstSelectionFieldHelp->isVisibleTo(q)) return;
    ui::setTag(tmListFieldHelp, {});
    tmListFieldHelp->setEnabled(false);
    lstSelectionFieldHelp->setVisible(false);
}

void frmDataForm::Impl::RestartFieldHelpTimer(QWidget *editor)
{
    const QString armed = ui::Tag(tmListFieldHelp);
    if (armed.isEmpty() || armed != GetControlFieldName(editor) || IsFieldLocked(armed)) return;
    tmListFieldHelp->setEnabled(false);
    tmListFieldHelp->setEnabled(true);
}

void frmDataForm::Impl::placeListUnder(QWidget *list, QWidget *editor, double widthDelta, double leftDelta)
{
    const double height = heightOf(list);
    const double below = topOf(editor) + heightOf(editor) - 1;
    const bool fits = height + topOf(editor) + heightOf(editor) - vsScroll->Value() * m_scrollUnit
                      < topOf(frmClip) + heightOf(frmClip);
    ui::setTwipsGeometry(list, {leftOf(editor) + leftDelta, fits ? below : topOf(editor) - height + 1,
                                widthOf(editor) + widthDelta, height});
}

void frmDataForm::Impl::tmListFieldHelp_Timer()
{
    const QString name = ui::Tag(tmListFieldHelp);
    if (name.isEmpty()) return;
    tmListFieldHelp->setEnabled(false);
    try {
        QWidget *editor = editorOf(name);
        if (!editor) return;
        if (activeControl() != editor) editor->setFocus(Qt::OtherFocusReason);
        if (activeControl() != editor) return;
        m_intHelpListMode = 0;
        QString value = GetFieldValue(name).toString();
        if (lstSelectionFieldHelp->isVisible() && lstSelectionFieldHelp->ListIndex() >= 0
            && lstSelectionFieldHelp->Text() == value)
            return;
        const int caret = caretOf(editor);
        if (caret != -1) value = value.left(caret);
        if (value.isEmpty()) {
            lstSelectionFieldHelp->setVisible(false);
            return;
        }
        const auto ds = GetFieldDataSource(name);
        if (!ds->ColField(com::Variant(name))->IndexedField(true)) return;
        const int16_t level = GetParentLevel(*ds);
        const com::Variant typed(com::SafeArray::fromList({com::Variant(name), com::Variant(value)}));
        const auto indexes = ds->Table()->Indexes();
        std::shared_ptr<clsDataSource> query;
        for (int i = 1; i <= indexes->Count(); ++i) {
            const auto index = indexes->Item(i);
            if (!index->Unique() || !index->ExistCol(name)) continue;
            if (level == 0) return;
            query = DataSource->GetParentDataSource(int16_t(level - 1))
                        ->GetParentSelection(vybDefault, oqoSimple, {}, false, QStringLiteral("DISTINCT ") + name, name, 11);
            const QString base = query->SelWhere();
            QString criteria = ds->GetIndexQueryCriteria(index->Name(), true, true, true, omcStrMatchInitial, typed);
            query->setSelWhere(base.isEmpty() ? criteria
                                              : QLatin1Char('(') + base + QStringLiteral(") AND (") + criteria + QLatin1Char(')'));
            if (query->DataEmpty() && value.size() > 3) {
                criteria = ds->GetIndexQueryCriteria(index->Name(), true, true, true, omcStrMatchInternal, typed);
                query->setSelWhere(base.isEmpty() ? criteria : base + QStringLiteral(" AND (") + criteria + QLatin1Char(')'));
            }
            if (!query->DataEmpty()) break;
            lstSelectionFieldHelp->setVisible(false);
            query.reset();
        }
        if (!query) return;
        lstSelectionFieldHelp->Clear();
        for (bool more = query->RowFirst(); more && !query->EOF_(); more = query->RowNext()) {
            if (lstSelectionFieldHelp->ListCount() == 10) {
                lstSelectionFieldHelp->AddItem(kMore);
                break;
            }
            lstSelectionFieldHelp->AddItem(query->ColValueStr(com::Variant(name)));
        }
        placeListUnder(lstSelectionFieldHelp, editor, -100, 50);
        ui::setTag(lstSelectionFieldHelp, name);
        lstSelectionFieldHelp->setVisible(true);
        lstSelectionFieldHelp->raise();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmDataForm::Impl::lstSelectionFieldHelp_Click()
{
    const int at = lstSelectionFieldHelp->ListIndex();
    if (at < 0 || m_intHelpListMode != 0 || lstSelectionFieldHelp->Text() == kMore) return;
    QWidget *editor = editorOf(ui::Tag(lstSelectionFieldHelp));
    if (!editor) return;
    const int caret = caretOf(editor);
    setTextOf(editor, lstSelectionFieldHelp->Text());
    if (activeControl() != editor) editor->setFocus(Qt::OtherFocusReason);
    if (caret != -1) selectFrom(editor, caret);
}

void frmDataForm::Impl::lstSelectionFieldHelp_DblClick()
{
    if (lstSelectionFieldHelp->ListIndex() < 0) return;
    ui::whenKeyUp(ui::vbKeyLButton, lstSelectionFieldHelp, [this] { pickFromHelpList(); });
}

void frmDataForm::Impl::pickFromHelpList()
{
    QString text;
    if (m_intHelpListMode == 1) {
        text = lstSelectionFieldHelp->Text();
        if (text == kAll) {
            QStringList all;
            for (int i = 0; i < lstSelectionFieldHelp->ListCount(); ++i) {
                if (lstSelectionFieldHelp->List(i) != kAll) all << lstSelectionFieldHelp->List(i);
            }
            text = all.join(QStringLiteral("; "));
        }
    }
    const QString field = ui::Tag(lstSelectionFieldHelp);
    QWidget *editor = editorOf(field);
    SetFocusControl(field);
    HideFieldHelpList();
    if (m_intHelpListMode == 1 && !text.isEmpty() && editor) OpenFileOrLink(editor, text);
}

bool frmDataForm::Impl::ShowLinkList(QWidget *editor)
{
    lstSelectionFieldHelp->setVisible(false);
    const QString field = GetControlFieldName(editor);
    const auto column = DataSource->ColField(com::Variant(field));
    QString text = rtrim(textOf(editor));
    bool mail = false;
    if (text.contains(QLatin1Char('\\')) || text.contains(QLatin1Char('/'))) mail = false;
    else if (text.contains(QLatin1Char('@'))) mail = true;
    else if (text.contains(QLatin1Char('|'))) mail = false;
    else {
        const QString upper = text.toUpper();
        if (upper.contains(QLatin1String("FILE:")) || upper.contains(QLatin1String("HTTP"))
            || upper.contains(QLatin1String("FTP:")))
            mail = false;
        else if (upper.contains(QLatin1String("MAILTO:"))) mail = true;
        else return false;
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    text.replace(QLatin1Char('|'), QLatin1Char('\r'));
    if (text.contains(QLatin1Char('@'))) text.replace(QLatin1Char(';'), QLatin1Char('\r'));
    lstSelectionFieldHelp->Clear();
    for (QString part : text.split(QLatin1Char('\r'))) {
        part = part.trimmed();
        if (part.isEmpty()) continue;
        if (part.left(7).toUpper() == QLatin1String("MAILTO:")) part = part.mid(7);
        lstSelectionFieldHelp->AddItem(part);
    }
    if (lstSelectionFieldHelp->ListCount() < 2) return false;
    if (mail) lstSelectionFieldHelp->AddItem(kAll);
    if (editor != editorOf(column->Name(false))) {
        if (QWidget *own = editorOf(column->Name(false))) own->setFocus(Qt::OtherFocusReason);
        return false;
    }
    m_intHelpListMode = 1;
    ui::setTag(lstSelectionFieldHelp, column->Name(false));
    placeListUnder(lstSelectionFieldHelp, editor, 100, -50);
    lstSelectionFieldHelp->setVisible(true);
    lstSelectionFieldHelp->raise();
    if (lstSelectionFieldHelp->ListIndex() < 0) lstSelectionFieldHelp->setListIndex(0);
    return true;
}

} // namespace kforms
