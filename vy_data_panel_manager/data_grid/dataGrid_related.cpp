// The data grid control's related data: the menu of the rows that refer to
// the current row, its child tables and the rows its references point to,
// each opened in the forms library's row list or data form from the
// deferred-function timer; and the analyses the grid menu queues there.

#include "vy_data_panel_manager/data_grid/dataGrid_p.h"

#include "vy_data_panel_manager/KestrelForms.h"

#include "forms_common/itfKestrelForms.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "ui/controls/Menus.h"
#include "ui/controls/Timer.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace vy {

namespace {


} // namespace

// Related tables travel through this code as numbers inside text requests. BuildRelatedDataMenu
// numbers the entries, a chosen entry queues a request such as "mnuContItem(4)" in the timer's
// tag, and tmFuncTick decodes it and calls the matching View method. Child tables and containers
// are numbered on through the parent tables, and the View methods undo this by subtracting the
// same counts while they climb. Both sides must therefore count alike. The menu must be built
// after mnuGridSetting and tmFunc exist, and its three disabled headers stay for good while the
// entries between them come and go.
void ctlVyDataGrid::Impl::buildRelatedMenu()
{
    mnuAssociation = new QMenu(QStringLiteral("&Dati correlati"), mnuGridSetting);
    mnuAssociation->setObjectName(QStringLiteral("mnuAssociation"));
    mnuGridSetting->addSeparator();
    mnuGridSetting->addMenu(mnuAssociation);
    mnuRefItem = mnuAssociation->addAction(QStringLiteral("< Riferimenti >"));
    mnuContItem = mnuAssociation->addAction(QStringLiteral("< Contenitori >"));
    mnuReferencedItem = mnuAssociation->addAction(QStringLiteral("< Referenziati >"));
    for (QAction *a : {mnuRefItem, mnuContItem, mnuReferencedItem}) a->setEnabled(false);
    QObject::connect(tmFunc, &ui::TimerControl::Timer, q, [this] { tmFuncTick(); });
}

// Brings the menu back to its three headers, all visible again because the last build may have
// hidden some. The member pointers to the headers stay valid, as only the other actions are
// deleted.
void ctlVyDataGrid::Impl::ClearRelatedDataMenu()
{
    mnuReferencedItem->setText(QStringLiteral("< Associati >"));
    mnuRefItem->setText(QStringLiteral("< Riferimenti >"));
    mnuContItem->setText(QStringLiteral("< Contenitori >"));
    // The list returned by actions() is a copy, so deleting an action, which also takes it out of
    // the menu, does not disturb the loop.
    for (QAction *a : mnuAssociation->actions())
        if (a != mnuRefItem && a != mnuContItem && a != mnuReferencedItem) delete a;
    for (QAction *a : {mnuRefItem, mnuContItem, mnuReferencedItem}) a->setVisible(true);
}

void ctlVyDataGrid::Impl::addRelatedItem(QAction *header, const char *prefix, const QString &caption, int index,
                                         bool canView)
{
    // Entries follow their header, before the next group's.
    const QList<QAction *> all = mnuAssociation->actions();
    // Stays null for the last group, and insertAction then appends at the end. For the other
    // groups it is the next header, so entries keep the order in which they were added.
    QAction *before = nullptr;
    for (qsizetype i = all.indexOf(header) + 1; i < all.size(); ++i)
        if (all[i] == mnuRefItem || all[i] == mnuContItem || all[i] == mnuReferencedItem) {
            before = all[i];
            break;
        }
    auto *item = new QAction(caption, mnuAssociation);
    item->setData(index);
    item->setEnabled(canView);
    mnuAssociation->insertAction(before, item);
    // The prefix carries its opening bracket, which keeps "mnuRefItem(" from matching a request
    // that starts with "mnuReferencedItem(".
    const QString request = QString::fromLatin1(prefix);
    QObject::connect(item, &QAction::triggered, q, [this, request, index] {
        // Looked at when the entry is chosen, not when it was made: the data source may have been
        // released or emptied in between.
        if (!ds || ds->DataEmpty()) return;
        queue(request + QString::number(index) + QLatin1Char(')'));
    });
}

// Lists the table's own references, then the containers and child tables of the table and of each
// parent above it. Needs a bound data source.
void ctlVyDataGrid::Impl::BuildRelatedDataMenu()
{
    ClearRelatedDataMenu();
    const auto table = ds->Table();
    bool any[3] = {false, false, false};
    const auto references = table->References();
    for (int i = 1; references && i <= references->Count(); ++i) {
        const auto r = references->Item(i);
        // A skipped item still uses up its number, here and in the loops below. Numbering only the
        // shown entries would make the View methods open the wrong one.
        if (!r || r->SystemReference()) continue;
        addRelatedItem(mnuReferencedItem, "mnuReferencedItem(", r->PresentationName(false), i, r->CanUserView());
        any[2] = true;
    }
    // How many containers and children the levels already passed hold. If the table has 2 children
    // and its parent 3, the parent's second child is numbered 2 + 2 = 4.
    int containerOffset = 0, childOffset = 0;
    for (auto level = table; level;) {
        for (int j = 1; j <= level->ContainerCount(); ++j) {
            const auto r = level->ContainerReferenced(com::Variant(int32_t(j)), true);
            if (!r || r->SystemReference()) continue;
            const auto holder = r->ContainerTable();
            if (!holder || holder->TemporaryData()) continue;
            addRelatedItem(mnuRefItem, "mnuRefItem(", holder->PresentationName(false), containerOffset + j,
                           r->CanUserView());
            any[0] = true;
        }
        for (int g = 1; g <= level->ChildCount(); ++g) {
            const auto child = level->Child(com::Variant(int32_t(g)));
            if (!child || child->SystemTable()) continue;
            addRelatedItem(mnuContItem, "mnuContItem(", child->Description(), childOffset + g, child->CanUserView());
            any[1] = true;
        }
        if (!level->HaveParent()) break;
        // The offsets grow by the full counts of the level being left, so this must happen before
        // level moves to the parent.
        containerOffset += level->ContainerCount();
        childOffset += level->ChildCount();
        level = level->ParentTable();
    }
    // With no entry at all the headers stay visible, but the submenu as a whole is disabled.
    const bool some = any[0] || any[1] || any[2];
    if (some) {
        mnuRefItem->setVisible(any[0]);
        mnuContItem->setVisible(any[1]);
        mnuReferencedItem->setVisible(any[2]);
    }
    mnuAssociation->setEnabled(some);
}

// There is room for one request only: a second one queued before the timer has taken the first
// replaces it.
void ctlVyDataGrid::Impl::queue(const QString &request)
{
    tmFunc->setTag(request);
    tmFunc->setEnabled(true);
}

void ctlVyDataGrid::Impl::tmFuncTick()
{
    // Returning here, or while the connection is querying, leaves the tag set and the timer
    // enabled, so the request is not lost and a later tick can take it up.
    if (funcBusy || !ds) return;
    try {
        if (ds->Connection() && ds->Connection()->Querying()) return;
    } catch (const com::ComError &) {
        return;
    }
    // Guards against a second run: message boxes opened below process events, so the timer may
    // tick again before this call has ended.
    funcBusy = true;
    const QString request = tmFunc->Tag();
    // The timer is stopped and the tag emptied before the request runs; done afterwards, it would
    // wipe out a request queued in the meantime.
    tmFunc->setEnabled(false);
    tmFunc->setTag({});
    try {
        // Cuts off the prefix and the closing bracket: "mnuContItem(4)" has 14 characters, the
        // prefix 12, so one character is left and the result is 4.
        const auto number = [&request](int prefixLength) {
            return int16_t(vb::Val(com::Variant(request.mid(prefixLength, request.size() - prefixLength - 1))));
        };
        if (request == QLatin1String("mnuAnlyzeAndGraph")) {
            auto source = ds;
            RequireKestrelForms().EditBiDimDataGrid(source, q);
            ds = source;
        } else if (request == QLatin1String("mnuQueryAnalyzer")) {
            runQueryAnalyzer();
        } else if (request.startsWith(QLatin1String("mnuContItem("))) {
            q->ViewChildTable(number(12));
        } else if (request.startsWith(QLatin1String("mnuRefItem("))) {
            q->ViewContainerRefTable(number(11));
        } else if (request.startsWith(QLatin1String("mnuReferencedItem("))) {
            q->ViewReferencedTable(number(18));
        }
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly | ui::vbCritical);
    }
    funcBusy = false;
}

void ctlVyDataGrid::Impl::runQueryAnalyzer()
{
    const QString question = QStringLiteral(
        "ATTENZIONE\r\rQuesta funzione permette di modificare i dati senza vincoli di integrità da parte "
        "dell'applicazione, si consiglia quindi di usarla solo in caso di manutenzione e guidati da personale "
        "tecnico.\r\rContinuare ?");
    // No is the default button, so pressing Enter without reading does not go on.
    if (ui::MsgBox(question, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2) != ui::vbYes) return;
    auto db = ds->Database();
    auto cn = ds->Connection();
    RequireKestrelForms().ShowAnalyzerEx(q, db, cn, ds->Table()->ObjectName(), ds->SelFields(), ds->GetQueryWhere(false),
                                  ds->SelOrderBy(), ds->SelGroupBy(), ds->SelHaving(), ds->SelMaxRows());
}

// The related rows opened: a row list, or the one referenced row in its data form.
void ctlVyDataGrid::Impl::openRows(std::shared_ptr<clsDataSource> related)
{
    auto form = RequireKestrelForms().GetDataForm(related, q, {});
    form->ShowRows(-1, -1, false, {}, {}, readOnly, com::Variant::missing());
}

// Receives no error of its own; the callers put theirs into com::Err() first.
void ctlVyDataGrid::Impl::showRelatedError()
{
    modForm::ShowFormsError({});
}

// Takes the running number given by BuildRelatedDataMenu. With 2 children here and 3 in the
// parent, 4 exceeds 2, becomes 2, and opens the parent's second child.
void ctlVyDataGrid::ViewChildTable(int16_t nChildIndex)
{
    try {
        int n = nChildIndex;
        auto level = d->ds;
        while (n > level->Table()->ChildCount()) {
            n -= level->Table()->ChildCount();
            // Climbs through data sources rather than tables, because GetChild has to be called on
            // the source of the level that owns the child.
            level = level->GetParent(true);
        }
        d->openRows(level->GetChild(com::Variant(int32_t(n)), vybDefault, oqoMissingParam, vybFalse));
    } catch (const com::ComError &e) {
        com::Err().set(e);
        d->showRelatedError();
    }
}

// Same climb as for child tables, counted by ContainerCount as in the menu's containerOffset: with
// 1 container here, number 3 becomes the parent's second.
void ctlVyDataGrid::ViewContainerRefTable(int16_t nContainerRefIndex)
{
    try {
        int n = nContainerRefIndex;
        auto level = d->ds;
        while (n > level->Table()->ContainerCount()) {
            n -= level->Table()->ContainerCount();
            level = level->GetParent(true);
        }
        d->openRows(level->GetContainer(com::Variant(int32_t(n))));
    } catch (const com::ComError &e) {
        com::Err().set(e);
        d->showRelatedError();
    }
}

// The menu numbers only the table's own references, so its requests end at the first level; a
// larger number from another caller climbs to the parents.
void ctlVyDataGrid::ViewReferencedTable(int16_t nReferenceIndex)
{
    try {
        int n = nReferenceIndex;
        auto level = d->ds;
        while (n > level->Table()->References()->Count()) {
            n -= level->Table()->References()->Count();
            level = level->GetParent(true);
        }
        const auto reference = level->Table()->References()->Item(n);
        // Raised inside the try block, so a missing reference is reported like a failure of the
        // data source.
        if (!reference) com::raiseError(com::vbErrSubscript);
        auto related = level->GetReference(reference->Name());
        // A reference to several elements opens as a list. A single one opens in its form, for
        // viewing or editing according to readOnly, and an empty one only beeps.
        if (reference->MultipleElements()) {
            d->openRows(related);
        } else if (related->DataEmpty()) {
            ui::Beep();
        } else {
            auto form = RequireKestrelForms().GetDataForm(related, nullptr, {});
            if (d->readOnly) form->ShowRow(false);
            else form->EditRow(false);
        }
    } catch (const com::ComError &e) {
        com::Err().set(e);
        d->showRelatedError();
    }
}

void ctlVyDataGrid::PopUpMenuRowRelatedData()
{
    // Shows the entries of the last BuildRelatedDataMenu call without rebuilding them, and does
    // nothing when that call found none.
    if (d->mnuAssociation->isEnabled()) ui::popupPresenter().popup(d->mnuAssociation, QCursor::pos());
}

} // namespace vy
