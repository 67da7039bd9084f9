// The toolbar's commands: the Search, Filter, Order and Clear buttons, the
// entries of their menus, the options switched from the Search menu and
// how that menu shows them.

#include "vy_short_search/search_bar/searchBar_p.h"
#include "vy_short_search/search_bar/searchBarRules.h"

#include "datasource/clsDataSource.h"

#include "ui/controls/Toolbar.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <functional>

namespace vy {

namespace {

/// The toolbar's commands go on past a failing step, telling nothing: the
/// operations they call tell their own failures.
void step(const std::function<void()> &work)
{
    // Only com::ComError stops here. Any other exception type passes through and also ends the
    // caller's remaining steps.
    try {
        work();
    } catch (const com::ComError &) {
        // Skipped; the next step runs.
    }
}

} // namespace

// Reads the rows again without the limit, but only when a limit is set and the source reports that
// it was exceeded. A limit of 0 means none, so nothing can have been cut off and no second read is
// made.
void VyShortSearch::Impl::askAllRows()
{
    if (m_lngMaxElements > 0 && q->FoundTooMuchRecords()) {
        bool ask = false;
        q->RefreshWithoutMaxRecords(ask);
    }
}

void VyShortSearch::Impl::filterButton()
{
    // Comes first so that the filter is laid on the full set of rows, not on the part the row
    // limit let through.
    step([this] { askAllRows(); });
    // Outside query mode the bar either seeks or filters while the user types. This button moves
    // it from seek to filter; the Search button in buttonClick makes the opposite move.
    step([this] {
        if (!m_blnQueryMode && m_blnInteractiveUseSeek) {
            m_blnInteractiveUseSeek = false;
            m_blnInteractiveUseFilter = true;
        }
    });
    step([this] {
        // The return leaves only this lambda. A filter that must run as a query never reaches the
        // row filter or the question below.
        if (filterByQuery()) {
            runFilterQuery(true);
            return;
        }
        // Passing true twice takes in the criterion shown and makes the button a toggle: pressing
        // it again with an unchanged filter clears it. A false result covers missing filter data,
        // no rows, and an error already shown; the user is then offered the filter window.
        if (applyFilter(true, true)) return;
        if (ui::MsgBox(QStringLiteral("Attivare il filtro complesso ?"), ui::vbYesNo | ui::vbQuestion) == ui::vbYes)
            viewFilterSettings({});
    });
}

void VyShortSearch::Impl::orderButton()
{
    step([this] { askAllRows(); });
    step([this] { applyOrder(true, com::Variant::missing()); });
}

// Focus moves first for every key, so a key that matches no branch does nothing more than that.
// Each action is a step of its own, so a failing one does not stop those after it.
void VyShortSearch::Impl::buttonClick(const QString &key)
{
    step([this] { setFocusSearch(); });
    if (key == QLatin1String("Search")) {
        step([this] {
            // The two flags trade places, and the field's criterion leaves the filter so that it
            // no longer narrows the rows being searched.
            if (!m_blnQueryMode && m_blnInteractiveUseFilter) {
                m_blnInteractiveUseFilter = false;
                m_blnInteractiveUseSeek = true;
                clearFilterField();
            }
        });
        step([this] { applySearch(false, m_blnQueryMode, false); });
    } else if (key == QLatin1String("Filter")) {
        filterButton();
    } else if (key == QLatin1String("Order")) {
        orderButton();
    } else if (key == QLatin1String("Clear")) {
        step([this] { clearAll(); });
        step([this] { setFocusSearch(); });
    }
}

// Runs the entry with the given key and then returns the focus to the search editor, whichever
// branch was taken. OrderField orders the rows as they are, while OrderCurrent goes through
// orderButton and so lifts the row limit first.
void VyShortSearch::Impl::menuClick(const QString &key)
{
    if (key == QLatin1String("FilterField")) filterButton();
    else if (key == QLatin1String("CancelFilter")) step([this] { clearFilter(); });
    else if (key == QLatin1String("ViewFilter")) step([this] { viewFilterSettings({}); });
    else if (key == QLatin1String("OrderField")) step([this] { applyOrder(true, com::Variant::missing()); });
    else if (key == QLatin1String("OrderCancel")) step([this] { cancelOrder(); });
    else if (key == QLatin1String("OrderComplex")) {
        step([this] { askAllRows(); });
        step([this] { activateOrderComplex(); });
    } else if (key == QLatin1String("OrderCurrent")) orderButton();
    else if (key == QLatin1String("OrderDefault")) step([this] { setDefaultOrder(); });
    else if (key == QLatin1String("SearchField")) step([this] { applySearch(false, m_blnQueryMode, false); });
    else if (key == QLatin1String("SearchNext")) step([this] { applySearch(true, m_blnQueryMode, false); });
    else if (key == QLatin1String("InteractiveSearch")) step([this] { switchInteractive(); });
    else if (key == QLatin1String("SearchOnEnty")) {
        // The flag changes before the menu is redrawn, because the check mark is read from it.
        // Saving is a separate step and still happens if the redraw fails.
        step([this] { m_blnStartSearchOnEntry = !m_blnStartSearchOnEntry; });
        step([this] { refreshSearchMenu(); });
        step([this] { saveSettings(); });
    } else if (key == QLatin1String("RapidSimpleView")) {
        step([this] { m_blnRapidSimpleView = !m_blnRapidSimpleView; });
        step([this] { refreshSearchMenu(); });
        step([this] { saveSettings(); });
    } else if (key == QLatin1String("MaxRecords")) step([this] { setRowLimit(); });
    else if (key.startsWith(QLatin1String("FilterPrf_"))) step([this, key] { chooseSavedFilter(key); });
    step([this] { setFocusSearch(); });
}

void VyShortSearch::Impl::switchInteractive()
{
    // Automatic mode can be on while the search itself is off, as fieldChosen does for some fields
    // in query mode. The first click then only turns it on, and the next one moves to user mode.
    // From user mode a click always returns to automatic and on.
    switch (m_lngInteractiveMode) {
    case simAutomatic:
        if (!m_blnInteractiveEnabled) m_blnInteractiveEnabled = true;
        else m_lngInteractiveMode = simUserMode;
        break;
    case simUserMode:
        m_lngInteractiveMode = simAutomatic;
        m_blnInteractiveEnabled = true;
        break;
    case simDisabled:
        break;
    }
    refreshSearchMenu();
    ui::MsgBox(m_lngInteractiveMode == simAutomatic
                   ? QStringLiteral("Attivato ricerca automatica durante la digitazione del criterio...")
                   : QStringLiteral("Disattivato ricerca automatica, per cercare usare l'apposito tasto oppure [INVIO]..."),
               ui::vbInformation | ui::vbOKOnly);
    saveSettings();
}

void VyShortSearch::Impl::setRowLimit()
{
    const QString answer =
        ui::InputBox(QStringLiteral("Imposta il numero massimo di elementi per ridurre i tempi di ricerca...\r\r"
                                    "(0 per nussun limite)"),
                     QStringLiteral("RICERCA"), QString::number(m_lngMaxElements));
    // InputBox gives an empty text on Cancel, so the limit and the settings stay untouched.
    if (answer.isEmpty()) return;
    bool invalid = false;
    // There are three outcomes: a number, an invalid answer, or neither. In the last case the old
    // limit stays, yet it is still applied and saved below.
    const std::optional<int32_t> limit = searchbar::rowLimitAnswer(answer, invalid);
    if (invalid) {
        ui::MsgBox(QStringLiteral("Il valore impostato non è valido"), ui::vbExclamation | ui::vbOKOnly);
        return;
    }
    if (limit) m_lngMaxElements = *limit;
    if (m_lngMaxElements == 0)
        ui::MsgBox(QStringLiteral("Questa operazione potrebbe richiedere molte risorse e tempi i risposta prolungati..."),
                   ui::vbInformation | ui::vbOKOnly, QStringLiteral("ATTENZIONE"));
    applyRowLimit(true);
    saveSettings();
}

void VyShortSearch::Impl::refreshSearchMenu()
{
    const auto interactive = menuEntry(QStringLiteral("Search"), QStringLiteral("InteractiveSearch"));
    // A disabled mode hides the entry altogether, releases the Search button and puts back the
    // plain caption.
    if (m_lngInteractiveMode == simDisabled) {
        interactive->setVisible(false);
        setButtonValue(QStringLiteral("Search"), ui::tbrUnpressed);
        interactive->setText(interactive->Tag());
    } else {
        interactive->setVisible(true);
        interactive->setEnabled(true);
        // The caption is built from the Tag each time, not from the current text, so marks cannot
        // pile up. The mark needs both automatic mode and the search being on.
        interactive->setText(searchbar::markedCaption(interactive->Tag(),
                                                      m_lngInteractiveMode == simAutomatic && m_blnInteractiveEnabled));
    }
    const auto onEntry = menuEntry(QStringLiteral("Search"), QStringLiteral("SearchOnEnty"));
    onEntry->setText(searchbar::markedCaption(onEntry->Tag(), m_blnStartSearchOnEntry));
    const auto rapid = menuEntry(QStringLiteral("Search"), QStringLiteral("RapidSimpleView"));
    // This option can be switched only in query mode, but its mark shows the stored value in
    // either mode.
    rapid->setEnabled(m_blnQueryMode);
    rapid->setText(searchbar::markedCaption(rapid->Tag(), m_blnRapidSimpleView));
    menuEntry(QStringLiteral("Search"), QStringLiteral("SearchNext"))->setEnabled(!m_blnInteractiveEnabled);
}

} // namespace vy
