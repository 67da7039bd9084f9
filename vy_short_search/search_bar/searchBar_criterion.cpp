// The criterion the bar shows: the field, the comparison and the value with
// its editor (a text box, or a list of constant selections or of yes and
// no), the members that read and set them, and the keys of the lists.

#include "vy_short_search/search_bar/searchBar_p.h"
#include "vy_short_search/search_bar/searchBarRules.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsSearch.h"
#include "definitions/clsDefColumn.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/KeyboardState.h"
#include "ui/controls/Timer.h"
#include "ui/controls/Toolbar.h"
#include "ui/runtime/KeyCodes.h"

#include "os/modOSWinUtil.h"

#include "com/ComError.h"

#include <QComboBox>
#include <QLineEdit>

namespace vy {

using namespace searchbar;

// Each item carries its criteria number as data, which SearchCompare and setSearchCompare rely on.
// The rows must stay in the order of compareEntries, because compareChosen uses the row number to
// find the tooltip. Signals are blocked so that emptying and filling the list does not count as a
// choice.
void VyShortSearch::Impl::fillCompareTypes()
{
    const QSignalBlocker quiet(cboCompareType);
    cboCompareType->clear();
    for (const CompareEntry &e : compareEntries()) cboCompareType->addItem(QString::fromLatin1(e.text), int(e.criteria));
}

// Turns a row of the field list into its column. The item data is a position in m_colFieldNames
// counted from 1, so data 3 reads name 2 of the zero-based list. A negative row, a missing data
// source or a position without a name gives nullptr.
std::shared_ptr<clsDefColumn> VyShortSearch::Impl::fieldColumn(int index) const
{
    if (index < 0 || !m_objDataSource) return nullptr;
    const QString name = m_colFieldNames.value(cboFieldSelection->itemData(index).toInt() - 1);
    return name.isEmpty() ? nullptr : m_objDataSource->ColField(com::Variant(name));
}

void VyShortSearch::Impl::fieldChosen()
{
    // While this is set, assignValue puts values into the editor without starting an interactive
    // search.
    m_blnFieldChanging = true;
    try {
        const int index = cboFieldSelection->currentIndex();
        const auto column = fieldColumn(index);
        // Without a usable column the editors are locked, but the toolbar stays enabled as long as
        // the list has fields to offer.
        if (index < 0 || !column) {
            txtSearch->setEnabled(false);
            cboSelection->setEnabled(false);
            cboCompareType->setEnabled(false);
            tbFunc->setEnabled(cboFieldSelection->count() > 0);
        } else {
            tbFunc->setEnabled(true);
            txtSearch->setEnabled(true);
            cboSelection->setEnabled(true);
            cboCompareType->setEnabled(true);
            if (cboCompareType->count() > 0) q->setSearchCompare(Kestrel_MatchCriteria(m_lngSelLastCompareType));
            const QString name = q->SearchFieldName();
            // The default field is remembered as an empty name, so a stored choice of "default"
            // follows the default field if that changes.
            if (!name.isEmpty()) m_strSelLastField = name == m_strDefaultFieldName ? QString() : name;
            // Focus on the list tells a user's choice from one made by code; only the former marks
            // the settings for saving.
            if (cboFieldSelection->hasFocus()) m_blnSettingsChanged = true;
            // Outside query mode automatic search is on for every field. In query mode it is on
            // only for indexed text fields.
            if (m_lngInteractiveMode == simAutomatic)
                m_blnInteractiveEnabled = !m_blnQueryMode || (column->StringFieldType(false) && column->IndexedField(false));

            QStringList values, descriptions;
            // Constant selections are tried before the type, so a yes/no column that has its own
            // list shows that list.
            if (column->GetConstSelectionList(values, descriptions)) {
                fillSelectionList(values, descriptions);
                m_intValueEditor = veConstList;
            } else if (column->dataType() == krxdBoolean) {
                const QSignalBlocker quiet(cboSelection);
                cboSelection->clear();
                // The data -2 stands for "no choice", which currentValue reads as null. 0 is no
                // and -1 is yes, matching the numbers that currentValue returns and
                // selectSelectionItem looks for.
                cboSelection->addItem(QString(), -2);
                cboSelection->addItem(QStringLiteral(" NO "), 0);
                cboSelection->addItem(QStringLiteral(" SI "), -1);
                cboSelection->setCurrentIndex(0);
                m_intValueEditor = veYesNoList;
            } else {
                m_intValueEditor = veTextBox;
            }
            // Exactly one of the two editors is shown. compareChosen tests their visibility to
            // decide which one to search from.
            txtSearch->setVisible(m_intValueEditor == veTextBox);
            cboSelection->setVisible(m_intValueEditor != veTextBox);

            // Loads the criterion the filter already holds for this field, or empties the editor
            // if there is none. This must come after m_intValueEditor is set, because the value is
            // written to the editor it names.
            if (m_objFilterData) {
                if (m_objFilterData->Exist(column->Name(false))) {
                    const auto item = m_objFilterData->Item(com::Variant(column->Name(false)));
                    q->setSearchValue(item->Value());
                    q->setSearchCompare(item->MatchCriteria());
                } else {
                    q->setSearchValue(com::Variant(QString()));
                    q->setSearchCompare(Kestrel_MatchCriteria(m_lngSelLastCompareType));
                }
            }
            refreshSearchMenu();
            if (m_blnHasFocus) setFocusSearch();
        }
    } catch (const com::ComError &e) {
        // The error is recorded in com::Err() and the changing flag is dropped before the message
        // appears, so events arriving while it is open are not taken as part of the field change.
        com::Err().set(e);
        m_blnFieldChanging = false;
        showHandlerError({});
    }
    m_blnFieldChanging = false;
    resetLastText();
}

// Remembers the comparison, so that fieldChosen can restore it for the next field. Only a change
// made with the focus on the list marks the settings for saving and counts as new input for the
// interactive search.
void VyShortSearch::Impl::compareChosen()
{
    const int index = cboCompareType->currentIndex();
    if (index < 0) return;
    const auto entries = compareEntries();
    if (index < int(entries.size()) && entries[index].toolTip)
        cboCompareType->setToolTip(QString::fromUtf8(entries[index].toolTip));
    m_lngSelLastCompareType = cboCompareType->itemData(index).toInt();
    if (cboCompareType->hasFocus()) {
        m_blnSettingsChanged = true;
        // isVisibleTo asks whether the editor would show inside the bar, so the answer holds even
        // while the bar itself is hidden.
        if (cboSelection->isVisibleTo(q)) selectionClicked();
        else if (txtSearch->isVisibleTo(q)) textChanged();
    }
    if (m_blnHasFocus) setFocusSearch();
}

// Selects the row for a name, which may be a column name or the caption shown to the user, in any
// letter case. An unknown name leaves no field selected.
void VyShortSearch::Impl::selectField(const QString &name)
{
    QString resolved;
    // Asks the source for the column's own name, so that a name it accepts can still be matched
    // with a row listed under another. This is tried only while the data is open.
    if (m_objDataSource && !m_objDataSource->DataClosed() && m_objDataSource->ColExist(name)) {
        if (const auto column = m_objDataSource->ColField(com::Variant(name))) resolved = column->Name(false);
    }
    for (int i = 0; i < cboFieldSelection->count(); ++i) {
        const auto column = fieldColumn(i);
        if (!column) continue;
        const QString columnName = column->Name(false);
        if (name.compare(columnName, Qt::CaseInsensitive) == 0
            || name.compare(column->PresentationName(false), Qt::CaseInsensitive) == 0
            || (!resolved.isEmpty() && columnName.compare(resolved, Qt::CaseInsensitive) == 0)) {
            // Setting the index only when it differs avoids needless work on a field already
            // selected.
            if (cboFieldSelection->currentIndex() != i) cboFieldSelection->setCurrentIndex(i);
            return;
        }
    }
    // The source knows the column but the list does not, so it is added. Its name is then the last
    // in m_colFieldNames and its data equals the size: with four names before, the new row is
    // found by data 5.
    if (!resolved.isEmpty()) {
        addFieldItem(m_objDataSource->ColField(com::Variant(name)), true);
        const int added = cboFieldSelection->findData(int(m_colFieldNames.size()));
        cboFieldSelection->setCurrentIndex(added);
        return;
    }
    cboFieldSelection->setCurrentIndex(-1);
}

QString VyShortSearch::SearchFieldName() const
{
    const auto column = d->fieldColumn(d->cboFieldSelection->currentIndex());
    return column ? column->Name(false) : QString();
}

void VyShortSearch::setSearchFieldName(const QString &value) { d->selectField(value); }

std::shared_ptr<clsDefColumn> VyShortSearch::SearchField() const
{
    return d->fieldColumn(d->cboFieldSelection->currentIndex());
}

// With no comparison selected the answer is omcMatchEqual.
Kestrel_MatchCriteria VyShortSearch::SearchCompare() const
{
    const int index = d->cboCompareType->currentIndex();
    return index < 0 ? omcMatchEqual : Kestrel_MatchCriteria(d->cboCompareType->itemData(index).toInt());
}

// A criterion missing from the list falls back to the first entry instead of leaving none
// selected. An empty list is left alone.
void VyShortSearch::setSearchCompare(Kestrel_MatchCriteria value)
{
    QComboBox *list = d->cboCompareType;
    const int found = list->findData(int(value));
    const int index = found >= 0 ? found : (list->count() > 0 ? 0 : -1);
    if (index >= 0 && index != list->currentIndex()) list->setCurrentIndex(index);
}

// Reads the value from the editor in use. No field gives an empty variant, while a field with
// nothing picked in its list gives null.
com::Variant VyShortSearch::Impl::currentValue() const
{
    const auto column = fieldColumn(cboFieldSelection->currentIndex());
    if (!column) return {};
    switch (m_intValueEditor) {
    case veConstList:
        if (cboSelection->currentIndex() < 0) return com::Variant::null();
        return com::Variant(selectionItemValue(cboSelection->currentText()));
    case veYesNoList: {
        const int index = cboSelection->currentIndex();
        // The blank entry and no selection both mean null, so "NO" stays distinct as the number 0
        // and "SI" as -1.
        if (index < 0 || cboSelection->itemData(index).toInt() == -2) return com::Variant::null();
        return com::Variant(int32_t(cboSelection->itemData(index).toInt()));
    }
    default:
        // An empty text is null for date columns, but an empty string for the other types.
        if (txtSearch->text().isEmpty() && isDateType(column->dataType())) return com::Variant::null();
        return com::Variant(txtSearch->text());
    }
}

com::Variant VyShortSearch::SearchValue() const { return d->currentValue(); }

void VyShortSearch::Impl::assignValue(const com::Variant &value)
{
    // Kept so that the end of the method can tell a real change from assigning the same value
    // again.
    const com::Variant before = currentValue();
    try {
        if (m_intValueEditor == veYesNoList) {
            if (value.isNullish() || (value.isString() && value.rawString().isEmpty())) {
                cboSelection->setCurrentIndex(0);
            } else {
                // The value goes through its text to a Boolean, which selectSelectionItem matches
                // by the stored -1 or 0 rather than by caption.
                selectSelectionItem(modGlobal::GetTypeValueFromStr(value.toString(), krxdBoolean));
            }
        } else if (m_intValueEditor == veConstList) {
            selectSelectionItem(value);
        } else {
            const QString text = modOSWinUtil::IsMissingValue(value) ? QString() : value.toString();
            // Marks the text change as made by code while setText runs. The catch block drops the
            // flag too, so a failure cannot leave it set.
            m_blnSettingValue = true;
            txtSearch->setText(text);
            m_blnSettingValue = false;
            m_blnValueSetByCode = true;
        }
    } catch (const com::ComError &) {
        // The assignment simply does not happen.
        m_blnSettingValue = false;
    }
    if (m_blnFieldChanging) return;
    // Searches at once instead of waiting for the timer, but only if the timer is on, the value
    // really changed, and there is either text to look for or open data.
    if (!modGlobal::IsSameValue(currentValue(), before) && tmInteractive->Enabled()
        && (!txtSearch->text().isEmpty() || (m_objDataSource && !m_objDataSource->DataClosed())))
        timerTick();
}

void VyShortSearch::setSearchValue(const com::Variant &value) { d->assignValue(value); }

// A missing description counts as empty, so the second list may be shorter. Qt selects the first
// item added to an empty list, hence the reset to -1 at the end.
void VyShortSearch::Impl::fillSelectionList(const QStringList &values, const QStringList &descriptions)
{
    const QSignalBlocker quiet(cboSelection);
    cboSelection->clear();
    for (int i = 0; i < values.size(); ++i) cboSelection->addItem(constEntryText(values[i], descriptions.value(i)));
    cboSelection->setCurrentIndex(-1);
}

// Null clears the selection, and so does a value that no entry matches. Entries are compared by
// their value part, ignoring case; a Boolean is also compared with the item data, so True finds
// the entry holding -1.
void VyShortSearch::Impl::selectSelectionItem(const com::Variant &value)
{
    if (value.isNull()) {
        cboSelection->setCurrentIndex(-1);
        return;
    }
    const bool boolean = value.varType() == com::vbBoolean;
    const QString text = value.isNullish() ? QString() : value.toString();
    for (int i = 0; i < cboSelection->count(); ++i) {
        const bool match = selectionItemValue(cboSelection->itemText(i)).compare(text, Qt::CaseInsensitive) == 0
                           || (boolean && cboSelection->itemData(i).toInt() == (value.toBool() ? -1 : 0));
        if (match) {
            if (cboSelection->currentIndex() != i) cboSelection->setCurrentIndex(i);
            return;
        }
    }
    if (cboSelection->currentIndex() != -1) cboSelection->setCurrentIndex(-1);
}

// The current row is passed along with the typed character, and a negative answer leaves the
// selection as it is.
void VyShortSearch::Impl::selectItemByKey(QComboBox *list, int16_t keyAscii)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    const int chosen = entryForTypedChar(entries, list->currentIndex(), QChar(char16_t(keyAscii)));
    if (chosen >= 0) list->setCurrentIndex(chosen);
}

// A pick made while the bar lacks the focus starts no search. Otherwise the search is left to the
// timer.
void VyShortSearch::Impl::selectionClicked()
{
    if (!m_blnHasFocus) return;
    startTimer(200);
}

// Delete and Backspace undo the pick, which currentValue then reads as null. Other keys are
// handled as in the text box.
bool VyShortSearch::Impl::selectionKeyDown(int keyCode, Qt::KeyboardModifiers modifiers)
{
    if (keyCode == ui::vbKeyDelete || keyCode == ui::vbKeyBack) {
        cboSelection->setCurrentIndex(-1);
        return true;
    }
    return textKeyDown(keyCode, modifiers);
}

// Enter searches at once without the timer, and Escape clears the whole filter, not just this
// field.
bool VyShortSearch::Impl::selectionKeyPress(int16_t keyAscii)
{
    if (keyAscii == ui::vbKeyReturn) {
        doSearch(false);
        return true;
    }
    if (keyAscii == ui::vbKeyEscape) {
        clearFilter();
        return true;
    }
    selectItemByKey(cboSelection, keyAscii);
    // The pick is the list's own answer to the key, not the list's search by
    // the typed text.
    return true;
}

// GetAsyncKeyState sets the highest bit while the key is down, which makes the signed result
// negative.
bool VyShortSearch::Impl::isKeyPressed(int virtualKey) { return ui::GetAsyncKeyState(virtualKey) < 0; }

void VyShortSearch::Impl::formatDateTimeTyping()
{
    const auto column = fieldColumn(cboFieldSelection->currentIndex());
    if (!column) return;
    const QString text = txtSearch->text();
    const bool caretAtEnd = txtSearch->cursorPosition() == text.size();
    const DateTyping typed = dateTimeTyping(text, m_strPreviousDateText, caretAtEnd, column->dataType());
    // Stored before setText, so that a change notice caused by the rewrite already finds its own
    // text as the previous one.
    m_strPreviousDateText = typed.text;
    if (typed.changed) {
        txtSearch->setText(typed.text);
        txtSearch->setCursorPosition(typed.text.size());
    }
}

} // namespace vy
