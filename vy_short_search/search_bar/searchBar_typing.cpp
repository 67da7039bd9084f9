// Typing into the value box: the pause after which the bar searches by
// itself, the keys that start, repeat or cancel a search, the characters a
// numeric or date field accepts, and the text and selection kept while the
// focus is elsewhere.

#include "vy_short_search/search_bar/searchBar_p.h"
#include "vy_short_search/search_bar/searchBarRules.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"

#include "ui/controls/Timer.h"
#include "ui/controls/Toolbar.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QComboBox>
#include <QLineEdit>

namespace vy {

using namespace searchbar;

void VyShortSearch::Impl::startTimer(int interval)
{
    tmInteractive->setEnabled(false);
    tmInteractive->setInterval(interval);
    tmInteractive->setEnabled(true);
}

void VyShortSearch::Impl::timerTick()
{
    // A host that released its database without unbinding the bar leaves a
    // data source that can no longer search: the pending search is dropped.
    if (m_objDataSource && !m_objDataSource->Database()) {
        tmInteractive->setEnabled(false);
        return;
    }
    doSearch(true);
}

void VyShortSearch::Impl::resetLastText()
{
    m_strLastText.clear();
    m_intLastSelStart = 0;
    m_intLastSelLength = 0;
}

void VyShortSearch::Impl::textChanged()
{
    if (!m_objDataSource || m_blnLoadingCriterion) return;
    try {
        // Cleared whoever made the change, so code that fills the box has to set the flag after
        // the text, or textGotFocus treats the value as typed.
        m_blnValueSetByCode = false;
        const auto column = fieldColumn(cboFieldSelection->currentIndex());
        if (!column) return;
        if (isDateType(column->dataType())) {
            formatDateTimeTyping();
        } else if (m_blnInteractiveEnabled && m_lngInteractiveMode == simAutomatic) {
            const QString text = txtSearch->text();
            // Each change starts the pause afresh, so the search waits until typing stops. An
            // emptied box starts it only while data is open.
            tmInteractive->setEnabled(false);
            tmInteractive->setInterval(typingPause(int(text.size()), cboCompareType->currentIndex() == 0));
            if (!text.isEmpty() || !m_objDataSource->DataClosed()) tmInteractive->setEnabled(true);
        }
        // Only a change made in the focused box discards the remembered selection; text set while
        // m_blnSettingValue is on keeps it.
        if (txtSearch->hasFocus() && m_blnHasFocus && !m_blnSettingValue) resetLastText();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        showHandlerError(QStringLiteral("VyShortSearch.TextChanged: Operazione non riuscita"));
    }
}

void VyShortSearch::Impl::textGotFocus()
{
    // The stored positions belong to the text as it was when focus left, so they are used only if
    // it is unchanged. Otherwise an interactive bar puts the cursor at the end, where typing
    // extends the text; in the remaining cases all of it is selected, so typing replaces it.
    if (!m_strLastText.isEmpty() && m_strLastText == txtSearch->text()) {
        txtSearch->setSelection(m_intLastSelStart, m_intLastSelLength);
    } else if (m_blnInteractiveEnabled && !m_blnValueSetByCode) {
        txtSearch->setCursorPosition(int(txtSearch->text().size()));
    } else {
        txtSearch->selectAll();
    }
}

void VyShortSearch::Impl::textLostFocus()
{
    m_strLastText = txtSearch->text();
    const int start = txtSearch->hasSelectedText() ? txtSearch->selectionStart() : txtSearch->cursorPosition();
    m_intLastSelStart = int16_t(start);
    m_intLastSelLength = int16_t(txtSearch->selectionLength());
}

bool VyShortSearch::Impl::textKeyDown(int keyCode, Qt::KeyboardModifiers modifiers)
{
    // The mask drops other modifiers, such as the keypad one, which would make the exact
    // comparisons below fail.
    const Qt::KeyboardModifiers shift = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (keyCode == ui::vbKeyF3 && shift == Qt::NoModifier) {
        applySearch(true, false, false);
        return true;
    }
    if (keyCode == 'F' && shift == Qt::ControlModifier) {
        buttonClick(QStringLiteral("Filter"));
        return true;
    }
    if (keyCode == ui::vbKeyF3 && shift == Qt::ControlModifier) {
        viewFilterSettings({});
        return true;
    }
    // Backspace at the start of the text has nothing to delete, so it empties the box instead;
    // with a selection the key keeps its normal effect.
    if (keyCode == ui::vbKeyBack && shift == Qt::NoModifier && !txtSearch->text().isEmpty()
        && txtSearch->cursorPosition() == 0 && !txtSearch->hasSelectedText()) {
        txtSearch->clear();
        return true;
    }
    // Modifiers are ignored here. Closed data is searched first; for open data the host is told by
    // signal whether there are records. The key is consumed even without a data source.
    if (keyCode == ui::vbKeyDown || keyCode == ui::vbKeyPageDown) {
        if (!m_objDataSource) return true;
        if (m_objDataSource->DataClosed()) {
            applySearch(false, m_blnQueryMode, true);
        } else if (m_objDataSource->DataEmpty()) {
            bool managed = false;
            emit q->OnRequestedNotFound(m_objDataSource, managed);
        } else {
            bool byFilter = false;
            emit q->OnFound(m_objDataSource, byFilter);
        }
        return true;
    }
    return false;
}

// True means the key is consumed. False lets it go on, with keyAscii possibly replaced by the
// accepted character. Without a column every key passes unchanged, Enter and Escape included.
bool VyShortSearch::Impl::textKeyPress(int16_t &keyAscii)
{
    const auto column = fieldColumn(cboFieldSelection->currentIndex());
    if (!column) return false;
    if (keyAscii == ui::vbKeyReturn) {
        doSearch(false);
        // Stopped after the search, so a pause still running from the last keystroke doesn't start
        // the search again.
        tmInteractive->setEnabled(false);
        return true;
    }
    if (keyAscii == ui::vbKeyEscape) {
        clearFilter();
        return true;
    }
    const int16_t accepted = acceptedTypedChar(keyAscii, column->dataType(), column->NumericFieldType(false));
    if (accepted == 0) {
        ui::Beep();
        return true;
    }
    keyAscii = accepted;
    return false;
}

} // namespace vy
