// The order of the bound rows: by the chosen field (reversed on a second
// request), by the default order (the host's, the remembered one or the
// INI file's), composed in the field-selection window, or passed by the
// host; shown on the Order button and its menu.

#include "vy_short_search/search_bar/searchBar_p.h"
#include "vy_short_search/search_bar/searchBarRules.h"

#include "forms_common/itfKestrelForms.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/controls/Toolbar.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "os/modOSWinUtil_ini.h"

#include "com/ComError.h"

namespace vy {

namespace {

const QString kOrderDescription = QStringLiteral("IMPOSTAZIONE ORDINAMENTO");

} // namespace

// The first source that answers wins: the host, then the order remembered in the settings, then
// the INI file. A host that sets `managed` is believed even with an empty order. Each call emits
// the signal anew, and one query search can ask several times, so a handler should be cheap and
// give the same answer each time.
QString VyShortSearch::Impl::getDefaultOrder()
{
    if (!m_objDataSource) return {};
    QString order;
    bool managed = false;
    emit q->OnGetOrderDefault(m_objDataSource, order, managed);
    if (managed) return order;
    if (!m_strSelLastOrder.isEmpty()) return m_strSelLastOrder;
    // The section is named after the table: for a table `Orders` the key `OrderBy` is read from
    // `Orders_ShortSearch`.
    return modOSWinUtil::ReadIniString(m_objDataSource->Database()->GetDefaultINIFile(),
                                       m_objDataSource->Table()->Name() + QStringLiteral("_ShortSearch"),
                                       QStringLiteral("OrderBy"), {});
}

QString VyShortSearch::GetDefaultOrder() { return d->getDefaultOrder(); }

bool VyShortSearch::Impl::applyOrder(bool useSelected, const com::Variant &customOrder)
{
    if (!m_objDataSource) return false;
    bool sortOrderSet = false;
    try {
        ui::Screen::setMousePointer(ui::vbHourglass);
        const QString defaultOrder = getDefaultOrder();
        const auto entry = menuEntry(QStringLiteral("Order"), QStringLiteral("OrderDefault"));
        // The tag keeps the plain caption from the first run. Later runs mark that text and not
        // the one already marked, so marks do not pile up.
        if (entry->Tag().isEmpty()) entry->setTag(entry->Text());
        entry->setText(searchbar::markedCaption(entry->Tag(), !defaultOrder.isEmpty()));

        QString order;
        const QString sortOrder = m_objDataSource->SortOrder();
        // The selected field takes precedence over a custom order. A missing custom order means
        // the default one, while a null one is treated as an empty text.
        if (useSelected) order = searchbar::toggledOrder(q->SearchFieldName(), sortOrder);
        else if (customOrder.isMissing()) order = defaultOrder;
        else order = searchbar::customOrder(customOrder.isNullish() ? QString() : customOrder.toString(), sortOrder);

        // The state of the two other buttons is kept here and put back below, so that whatever
        // setting the Order button does to its neighbours does not last.
        const int filterPressed = buttonValue(QStringLiteral("Filter"));
        const int searchPressed = buttonValue(QStringLiteral("Search"));
        const searchbar::OrderStatus status = searchbar::orderStatusOf(order);
        auto button = tbFunc->Buttons().Item(com::Variant(QStringLiteral("Order")));
        button->setImage(com::Variant(status.image));
        const auto current = menuEntry(QStringLiteral("Order"), QStringLiteral("OrderCurrent"));
        current->setText(status.caption);
        current->setEnabled(status.enabled);
        button->setValue(status.pressed ? ui::tbrPressed : ui::tbrUnpressed);
        setButtonValue(QStringLiteral("Filter"), filterPressed);
        setButtonValue(QStringLiteral("Search"), searchPressed);

        // Closed data are not sorted. An empty order goes on only when `m_blnOrderChanged` is set,
        // as `ClearOrder` does; otherwise having no order would count as nothing to do.
        if (!m_objDataSource->DataClosed() && (!order.isEmpty() || m_blnOrderChanged)) {
            bool managed = false;
            emit q->OnOrder(m_objDataSource, order, managed);
            // Sorting is skipped when the rows already come in this order: with no sort in force,
            // `SelOrderBy()` equal to `Name` and `order` also `Name`, nothing happens unless the
            // user asked for the field.
            if (!managed
                && (!m_objDataSource->SortOrder().isEmpty() || order != m_objDataSource->SelOrderBy() || useSelected)) {
                // Set before the attempt, so the outer handler shows only errors raised before
                // this point.
                sortOrderSet = true;
                try {
                    m_objDataSource->setSortOrder(order);
                } catch (const com::ComError &) {
                    // An order the rows cannot be sorted by leaves the one in force.
                }
            }
            m_blnOrderChanged = false;
        }
        if (m_blnSettingsChanged) saveSettings();
        ui::Screen::setMousePointer(ui::vbDefault);
    } catch (const com::ComError &e) {
        if (!sortOrderSet) showPlainError(e.description());
        ui::Screen::setMousePointer(ui::vbDefault);
    }
    return false;
}

bool VyShortSearch::ApplyOrder(bool &p_blnUseSelected, const com::Variant &p_strCustomOrder)
{
    return d->applyOrder(p_blnUseSelected, p_strCustomOrder);
}

void VyShortSearch::ClearOrder()
{
    // Cleared means cleared: the rows lose their sort order too, not only
    // the bar's status.
    d->m_blnOrderChanged = true;
    // The empty string is given on purpose: a missing value would bring the default order back.
    d->applyOrder(false, com::Variant(QString()));
}

// Returns true only when the window was confirmed. `order` is written at the very end, so a
// caller's value survives a missing library or a cancelled window.
bool VyShortSearch::Impl::chooseOrder(QString &order, const QString &start)
{
    // The field selection window is the forms library's: the bar reaches it
    // through the library's one entry object, over its own data source.
    modForm::CreateFormsLibraryObject();
    const auto forms = modForm::FormsLibraryObject();
    if (!forms) {
        ui::MsgBox(QStringLiteral("La finestra di selezione dei campi non è disponibile."), ui::vbExclamation);
        return false;
    }
    // A copy of the pointer goes out, which keeps the bar's own member as it is whatever the call
    // does with its argument.
    auto source = m_objDataSource;
    const auto form = forms->GetDataForm(source, parentForm(), {});
    QString list = start;
    if (!form || !form->ShowFieldsSelection(list, kOrderDescription, true)) return false;
    order = list;
    return true;
}

// The result is empty when the bar is unbound or the window was cancelled, and nothing is applied
// then.
QString VyShortSearch::Impl::activateOrderComplex()
{
    if (!m_objDataSource) return {};
    QString order;
    if (!chooseOrder(order, m_objDataSource->SortOrder())) return {};
    applyOrder(false, com::Variant(order));
    return order;
}

QString VyShortSearch::ActivateOrderComplex() { return d->activateOrderComplex(); }

void VyShortSearch::Impl::setDefaultOrder()
{
    QString order;
    if (!chooseOrder(order, getDefaultOrder())) return;
    bool managed = false;
    emit q->OnSetOrderDefault(m_objDataSource, order, managed);
    if (!managed) {
        m_strSelLastOrder = order;
        // Both flags must be set before `applyOrder` runs: it saves the settings and lets even an
        // empty order through because of them.
        m_blnSettingsChanged = true;
        m_blnOrderChanged = true;
    }
    applyOrder(false, com::Variant(order));
}

void VyShortSearch::Impl::cancelOrder()
{
    q->ClearOrder();
    QString none;
    bool managed = false;
    emit q->OnSetOrderDefault(m_objDataSource, none, managed);
    // The remembered order is dropped whatever the host answers. The flags wait for the next
    // `applyOrder` or `applySearch`, which writes the settings.
    if (!m_strSelLastOrder.isEmpty()) {
        m_strSelLastOrder.clear();
        m_blnSettingsChanged = true;
        m_blnOrderChanged = true;
    }
}

} // namespace vy
