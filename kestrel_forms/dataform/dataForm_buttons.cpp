// The buttons that follow the active editor (field functions, reference
// buttons, the image button, the find button of parent fields), the masked
// editor's keys and refused entries, the selection and check-box editors
// that write their values themselves, and the functions of a parent head.

#include "kestrel_forms/dataform/dataForm_p.h"

#include "kestrel_forms/common/modForm.h"
#include "forms_common/modForm_fields.h"
#include "kestrel_forms/dataform/dataForm_support.h"

#include "database/clsDatabase.h"
#include "database/itfDefCurrency.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "table/clsTable.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/Menus.h"
#include "ui/controls/Tag.h"
#include "ui/controls/Timer.h"
#include "ui/data/DataBinding.h"
#include "ui/data/FlexGrid.h"
#include "ui/data/DecimalKey.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

#include <QLabel>

namespace kforms {

using namespace dataform;

// ---- side buttons -----------------------------------------------------------------------------

void frmDataForm::Impl::HideFieldButtons()
{
    // The find button is left out here because PlaceFindButton hides and places that one by
    // itself.
    for (QWidget *b : std::initializer_list<QWidget *>{cmdRefAdd, cmdRefDel, cmdFunc, cmdViewRef, cmdViewImage})
        b->setVisible(false);
    // With its tag emptied, the hidden function button no longer names the field of the editor
    // that was left. The other four keep their old tag, and PlaceFieldButtons writes a new one in
    // the same call that shows them.
    ui::setTag(cmdFunc, {});
}

// Puts the side buttons at the active editor's right edge, in the twips of the editor's own
// container. With an editor at left 1000 and width 3000 and a button 300 wide, outside gives left
// = 4000, next to the editor, and inside gives 3700, over its right end. Hiding comes first, so an
// early return leaves no button behind from the previous editor.
void frmDataForm::Impl::PlaceFieldButtons(bool show, bool outside)
{
    HideFieldButtons();
    if (!show) return;
    QWidget *active = activeControl();
    // isVisibleTo asks whether the editor would show once the form does, so the placing also works
    // while the form itself is still hidden.
    if (!active || !active->isVisibleTo(q)) return;
    const QString field = GetControlFieldName(active);
    const double top = topOf(active), height = heightOf(active);
    const double right = leftOf(active) + widthOf(active);
    const double left = outside ? right : right - widthOf(cmdFunc);
    double funcTop = top, funcHeight = height;
    if (active->objectName() == QLatin1String("aflxMultiRef")) {
        const double add = heightOf(cmdRefAdd), del = heightOf(cmdRefDel), view = heightOf(cmdViewRef);
        // The full stack needs room for add, delete and twice the view button. At 300 twips each
        // that is 1200, so a grid 1100 high gets the view button alone, as does a locked field of
        // any height, because adding and deleting make no sense there.
        if (IsFieldLocked(field) || height < add + del + 2 * view) {
            moveTo(cmdViewRef, left, top);
            funcTop = top + view;
            funcHeight = height - view - 1;
            cmdViewRef->setVisible(true);
        } else {
            moveTo(cmdRefAdd, left, top);
            moveTo(cmdRefDel, left, top + add + 1);
            moveTo(cmdViewRef, left, top + add + 1 + del + 1);
            // The function button takes the height that remains: for a grid 1500 high with buttons
            // of 300, funcHeight = 1500 - 900 - 1 = 599.
            funcTop = top + add + del + view;
            funcHeight = height - (add + del + view) - 1;
            for (QWidget *b : std::initializer_list<QWidget *>{cmdRefAdd, cmdRefDel, cmdViewRef}) b->setVisible(true);
        }
        // The three are tagged and raised even when just the view button is shown. Raising is
        // needed because they lie over the grid, which would otherwise cover them.
        for (QWidget *b : std::initializer_list<QWidget *>{cmdRefAdd, cmdRefDel, cmdViewRef}) {
            ui::setTag(b, field);
            b->raise();
        }
    } else if (DataSource->IsColTypeField(com::Variant(field))
               && DataSource->ColField(com::Variant(field))->FilePathFieldType()) {
        // The image button sits directly left of the function button: with left = 3700 and a width
        // of 300 it starts at 3400. ColField is asked about the column after IsColTypeField has
        // accepted the name.
        ui::setTwipsGeometry(cmdViewImage, {left - widthOf(cmdViewImage), funcTop, widthOf(cmdViewImage), height});
        ui::setTag(cmdViewImage, field);
        cmdViewImage->setVisible(true);
        cmdViewImage->raise();
    }
    // Reached for grids and plain editors alike: without a grid, funcTop and funcHeight are still
    // the editor's own top and height, so the button is as tall as the editor.
    ui::setTwipsGeometry(cmdFunc, {left, funcTop, widthOf(cmdFunc), funcHeight});
    ui::setTag(cmdFunc, field);
    cmdFunc->setToolTip(active->toolTip());
    cmdFunc->setVisible(true);
    cmdFunc->raise();
}

void frmDataForm::Impl::PlaceFindButton()
{
    // The button starts disabled and hidden, so each return below means that this editor has no
    // find button.
    cmdFind->setEnabled(false);
    cmdFind->setVisible(false);
    HideFieldHelpList();
    QWidget *active = activeControl();
    if (!active) return;
    const auto eds = GetControlDataSource(active);
    // Fields of the form's own row stop here. What remains are editors bound to another data
    // source, the parent fields.
    if (!eds || eds == DataSource) return;
    const QString field = GetControlFieldName(active);
    // A locked field gets the button just while its source's row is changing.
    if (!eds->RowChanging(false, false) && IsFieldLocked(field)) return;
    if (eds->IsColTypeReference(com::Variant(field))) return;
    const auto column = eds->ColField(com::Variant(field));
    const bool unique = column->IndexedField(true);
    // A column with a unique index qualifies whatever its type. Without one it must be a string
    // column that is indexed at all.
    if (!unique && !(column->StringFieldType(false) && column->IndexedField(false))) return;
    const auto indexes = eds->Table()->Indexes();
    // Indexes count from 1. The loop looks for one index that holds the column, and for a unique
    // column it passes over the non-unique ones. The first match places the button and ends the
    // search, so later matches change nothing.
    for (int i = 1; i <= indexes->Count(); ++i) {
        const auto index = indexes->Item(i);
        if (!index->ExistCol(field) || (unique && !index->Unique())) continue;
        ui::setTwipsGeometry(cmdFind, {leftOf(active) + widthOf(active) + 1, topOf(active), widthOf(cmdFind),
                                       heightOf(active)});
        ui::setTag(cmdFind, field);
        ui::setTag(tmListFieldHelp, field);
        cmdFind->setEnabled(true);
        // Enabled but hidden is a possible state: the button shows while the form's own source is
        // adding a row, not the parent's. editorKeyDown tests both properties before it sends a
        // key to the search.
        cmdFind->setVisible(DataSource->RowAdding());
        cmdFind->raise();
        // The next tab position after the editor lets the Tab key go from the field straight to
        // its find button.
        ui::setTabIndex(cmdFind, ui::TabIndex(active) + 1);
        break;
    }
}

// ---- the masked editor ------------------------------------------------------------------------

void frmDataForm::Impl::MaskedEditorKeyDown(ui::MaskEdBox *box, int16_t &keyCode, int16_t)
{
    // F2 is tested ahead of the lock, so the functions of a locked field can still be opened.
    if (keyCode == ui::vbKeyF2) {
        ShowFieldFunctions(GetControlFieldName(box));
        keyCode = 0;
        return;
    }
    // On a locked field the paging keys still pass. Other keys are cleared here, and the flag is
    // set as well, because the character arrives in a separate KeyPress that would otherwise still
    // change the text.
    if (keyCode != ui::vbKeyPageUp && keyCode != ui::vbKeyPageDown && IsFieldLocked(GetControlFieldName(box))) {
        keyCode = 0;
        m_swallowMaskedKey = true;
    }
}

void frmDataForm::Impl::MaskedEditorKeyPress(ui::MaskEdBox *box, int16_t &keyAscii)
{
    // The flag is cleared as it is used, so one refused KeyDown takes away one KeyPress.
    if (m_swallowMaskedKey) {
        m_swallowMaskedKey = false;
        keyAscii = 0;
        return;
    }
    const auto eds = GetControlDataSource(box);
    const auto column = eds->ColField(com::Variant(GetControlFieldName(box)));
    const Kestrel_DataType type = column->dataType();
    const bool decimals = type == krxdCurrency || type == krxdSingle || type == krxdDouble;
    // In a currency, single or double column both comma and dot count as the decimal key, and
    // typeDecimalKey deals with the character in place of the normal typing.
    if (decimals && (keyAscii == ',' || keyAscii == '.') && !column->StringFieldType(false)) {
        ui::typeDecimalKey(box, keyAscii);
        return;
    }
    // The minus sign and backspace (8) pass for every column type. A comma or dot gets this far
    // when the decimal branch did not take it.
    if (keyAscii == '-' || keyAscii == ',' || keyAscii == '.' || keyAscii == 8) return;
    // Control characters and digits are accepted as typed, so the switch below sees just letters
    // and other printable signs.
    if (!modForm::IsPrintableKeyAscii(keyAscii) || QChar(keyAscii).isDigit()) return;
    switch (type) {
    case krxdBigInt:
    case krxdInteger:
    case krxdSmallInt:
    case krxdTinyInt:
    case krxdSingle:
    case krxdDouble: keyAscii = 0; break;
    case krxdCurrency: {
        const auto currency = DataSource->Database()->CurrencyConversion();
        const QChar typed(keyAscii);
        // A letter in a currency field is a shortcut and not text, so it is cleared before the
        // lookup and stays out of the box even without a conversion object. The letter c is tested
        // first and therefore wins over a symbol that also begins with c. A symbol such as EUR
        // answers to e.
        keyAscii = 0;
        if (!currency) break;
        if (typed == QLatin1Char('c')) mnuCurrencyConvert_Click();
        else if (typed == currency->OnGetSymbol(false).left(1).toLower().at(0)) mnuCurrencySetFrom_Click();
        break;
    }
    default: break;
    }
}

void frmDataForm::Impl::ShowMaskValidationError(QWidget *editor, const QString &text)
{
    // An editor may have no label. The message then gets an empty caption and still appears.
    const QLabel *label = labelOf(editor);
    ui::MsgBox(ui::TypedTextRefusal(text, label ? label->text() : QString()), ui::vbOKOnly);
}

// ---- selection and check-box editors --------------------------------------------------------------

void frmDataForm::Impl::acboSelection_Click(ui::ComboBox *combo)
{
    // Without a field name in the tag or a chosen item (ListIndex -1) there is nothing to store.
    if (ui::Tag(combo).isEmpty() || combo->ListIndex() < 0) return;
    const QString name = GetControlFieldName(combo);
    const auto pds = GetControlDataSource(combo);
    try {
        // The click has already changed what the combo shows, so a locked field must be put back
        // to the value of its row.
        if (IsFieldLocked(name)) {
            ShowSelectionValue(combo, *pds, name);
            return;
        }
        // The position in the list is the key to the column's constant, so the items have to stand
        // in the order of the column's constants.
        const QString value = pds->ColField(com::Variant(name))->GetConstValueByIndex(int16_t(combo->ListIndex()));
        // Choosing the item that is already stored writes nothing, so the row does not count as
        // changed for it.
        if (!modGlobal::IsSameValue(com::Variant(pds->ColValueStr(com::Variant(name))), com::Variant(value)))
            pds->setColValue(com::Variant(name), com::Variant(value));
    } catch (const com::ComError &e) {
        // After a refused write the user sees the reason, then the combo returns to the stored
        // value.
        modForm::ShowError(e);
        try {
            ShowSelectionValue(combo, *pds, name);
        } catch (const com::ComError &) {
            // The combo keeps what it shows.
        }
    }
}

void frmDataForm::Impl::acboSelection_KeyDown(ui::ComboBox *combo, int16_t &keyCode)
{
    // Backspace and Delete empty the field by storing null. The key is cleared afterwards whether
    // the field was locked, the write failed or it succeeded.
    if (keyCode != ui::vbKeyBack && keyCode != ui::vbKeyDelete) return;
    const QString name = GetControlFieldName(combo);
    try {
        if (!IsFieldLocked(name)) GetControlDataSource(combo)->setColValue(com::Variant(name), com::Variant::null());
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
    keyCode = 0;
}

void frmDataForm::Impl::acboSelection_KeyPress(ui::ComboBox *combo, int16_t &keyAscii)
{
    if (!modForm::IsPrintableKeyAscii(keyAscii)) return;
    const QString typed = QString(QChar(keyAscii)).toUpper();
    int candidate = -1;
    qsizetype best = 0;
    const int current = combo->ListIndex();
    for (int i = 0; i < combo->ListCount(); ++i) {
        // The position counts from 1, so 0 means that the character is absent. The item with the
        // earliest occurrence wins: typing b with Alba (3) and Bari (1) in the list picks Bari.
        // Both sides are upper-cased, so case does not matter.
        const qsizetype p = combo->List(i).toUpper().indexOf(typed) + 1;
        if (p <= 0) continue;
        if (candidate < 0 || p < best || (p == best && i > current)) {
            candidate = i;
            best = p;
        }
    }
    if (candidate >= 0 && candidate != current) combo->setListIndex(candidate);
    // The combo's own search must not choose another item after this one.
    keyAscii = 0;
}

void frmDataForm::Impl::achkBoolean_Validate(ui::CheckBox *check, bool &cancel)
{
    ui::DataBinding *binding = ui::DataBinding::find(check);
    // Leaving a check box that was not changed must not write to the row.
    if (!binding || !binding->DataChanged()) return;
    const QString name = GetControlFieldName(check);
    const auto pds = GetControlDataSource(check);
    try {
        const int16_t v = check->Value();
        // The check box has three states: 0 stores false, 1 stores true and 2, the grey state,
        // stores null.
        pds->setColValue(com::Variant(name), v == 2 ? com::Variant::null() : com::Variant(v == 1));
        binding->setDataChanged(false);
    } catch (const com::ComError &) {
        // A refused value cancels the Validate. The change mark is dropped and the control is
        // bound again, so the refused state is no longer waiting to be written.
        cancel = true;
        binding->setDataChanged(false);
        modForm::BindFieldControl(check, pds.get(), name, false);
    }
}

// ---- parent heads ---------------------------------------------------------------------------------

void frmDataForm::Impl::ShowParentFunctions(QWidget *head)
{
    try {
        const int16_t level = GetHeaderParentLevel(head);
        const auto ppds = DataSource->GetParentDataSource(level);
        // Outside add mode the row already exists with its parent, so the user must confirm first.
        // No is the default button, and an Enter pressed in haste changes nothing.
        if (!m_blnAddMode) {
            const QString question = QStringLiteral("INFORMAZIONE") + CR
                                     + QStringLiteral("Questa funzione permette di modificare i dati di ")
                                     + ppds->Table()->PresentationName(false) + QStringLiteral(" relativi a ")
                                     + DataSource->Table()->PresentationName(false) + CR + CR
                                     + QStringLiteral("Continuare ?");
            if (ui::MsgBox(question, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2) != ui::vbYes) return;
        }
        // The menu offers a choice between selecting and creating a parent. It is skipped for
        // direct selection when the parent is already a new row without an OID, or when the user
        // may not add one.
        if ((modOSWinUtil::IsNullOrEmpty(ppds->RowOID(false)) && ppds->RowAdding()) || !ppds->CanUserAdd()) {
            SelectParentRow(level);
            return;
        }
        // The level travels in the tags of the two menu items, so it has to be there before the
        // menu opens.
        ui::setTag(mnuParentSelect, QString::number(level));
        ui::setTag(mnuParentNew, QString::number(level));
        // The head's top counts from the scrolled frame, and the menu wants form coordinates. With
        // the head at 2400, the frame scrolled to -1000 and the clip at 300, the menu opens at
        // 1700.
        ui::PopupMenu(q, mnuParentFunc, ui::vbPopupMenuLeftAlign,
                      QPointF(leftOf(head), topOf(head) + topOf(frmScroll) + topOf(frmClip)));
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

} // namespace kforms
