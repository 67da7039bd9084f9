// The related-data menus of the main window and the rows they show: the
// rows of other tables that point to the current row ("< Riferimenti >"),
// its child rows ("< Contenitori >") and the rows it points to
// ("< Associati >"), over the section's table and the tables it extends.

#include "quorvik/ui/shell/commands/modZentoFormUtility_view.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "ui/controls/Menus.h"
#include "ui/runtime/Prompts.h"

#include <QWidget>

namespace modZentoFormUtility {

using namespace Qt::StringLiterals;

// The array is kept as a named direct child of the window, so later calls return the same object
// with its loaded items. The helpers below accept a null array, so a window may have only some of
// the three menus.
ui::MenuArray *RelatedMenuArray(QWidget *window, RelatedMenu which)
{
    // The entries follow the order of RelatedMenu, which indexes them: Containers is 1 and picks
    // mnuRefItem. Reordering one without the other would fill the wrong menu.
    static const char *const names[] = {"mnuReferencedItem", "mnuRefItem", "mnuContItem"};
    if (!window) return nullptr;
    const QString name = QString::fromLatin1(names[int(which)]);
    if (auto *array = window->findChild<ui::MenuArray *>(name, Qt::FindDirectChildrenOnly)) return array;
    auto *element0 = window->findChild<ui::MenuItem *>(name + u"(0)"_s);
    if (!element0) return nullptr;
    auto *array = new ui::MenuArray(element0, window);
    // Without this name the search above would miss the array, and each call would build another
    // over the same element.
    array->setObjectName(name);
    return array;
}

namespace {

// Element 0 is the heading and stays loaded. The elements above it go, so the next item loaded
// gets index 1.
void resetArray(ui::MenuArray *array, const QString &caption)
{
    if (!array) return;
    array->Item(0)->setCaption(caption);
    array->Item(0)->setVisible(true);
    // The highest element first, as the elements were loaded.
    while (array->UBound() > 0) array->Unload(array->UBound());
}

// The menu index and the Tag are separate numbers: the index has no gaps, while the Tag counts
// skipped elements too. If reference 1 is a system one, reference 2 becomes menu element 1 with
// Tag 2.
void appendItem(ui::MenuArray *array, const QString &caption, int tag, bool enabled)
{
    if (!array) return;
    ui::MenuItem *item = array->Load(array->UBound() + 1);
    item->setCaption(caption);
    item->setTag(QString::number(tag));
    item->setEnabled(enabled);
    item->setVisible(true);
    array->Item(0)->setVisible(true);
}

// The heading is counted, so 1 means a list without items; 0 stands for an array the window does
// not have.
int count(const ui::MenuArray *array) { return array ? array->Count() : 0; }

} // namespace

void RefreshRelatedMenus(QWidget *window, std::shared_ptr<clsDataSource> &ds, bool resetOnly)
{
    ui::MenuArray *references = RelatedMenuArray(window, RelatedMenu::References);
    ui::MenuArray *containers = RelatedMenuArray(window, RelatedMenu::Containers);
    ui::MenuArray *children = RelatedMenuArray(window, RelatedMenu::Children);
    resetArray(references, u"< Associati >"_s);
    resetArray(containers, u"< Riferimenti >"_s);
    resetArray(children, u"< Contenitori >"_s);

    if (!resetOnly && ds) {
        // Each item's number runs on over the levels: the own table's
        // elements first, then those of the table it extends, and so on,
        // counting also the elements that are not listed.
        const auto own = ds->Table();
        // With 4 references in the own table, reference 2 of the table it extends gets 2 + 4 = 6.
        // Each kind needs its own offset, since a table's references, containers and children can
        // differ in number.
        int referenceOffset = 0, containerOffset = 0, childOffset = 0;
        for (auto level = own; level;) {
            const auto declared = level->References();
            for (int i = 1; i <= declared->Count(); ++i) {
                const auto reference = declared->Item(i);
                if (reference->SystemReference()) continue;
                appendItem(references, reference->PresentationName(false), i + referenceOffset,
                           reference->CanUserView());
            }
            for (int i = 1; i <= level->ContainerCount(); ++i) {
                const auto container = level->ContainerReferenced(com::Variant(int32_t(i)), false);
                if (!container || container->SystemReference()) continue;
                // A container without a holder table is still listed, with empty parentheses after
                // its name.
                const auto holder = container->ContainerTable();
                if (holder && holder->TemporaryData()) continue;
                appendItem(containers,
                           container->PresentationName(false) + u" ("_s
                               + (holder ? holder->PresentationName(false) : QString()) + u")"_s,
                           i + containerOffset, container->CanUserView());
            }
            for (int i = 1; i <= level->ChildCount(); ++i) {
                const auto child = level->Child(com::Variant(int32_t(i)));
                if (!child || child->SystemTable()) continue;
                QString caption = child->Description();
                if (level != own) {
                    const QString name = level->PresentationName(false);
                    caption += GetConStessoText(name, false) + name;
                }
                appendItem(children, caption, i + childOffset, child->CanUserView());
            }
            if (!level->HaveParent()) break;
            // The full counts are added, skipped elements included, because levelOf subtracts the
            // same counts. Adding just the listed items would make a click open another element's
            // rows.
            referenceOffset += declared->Count();
            containerOffset += level->ContainerCount();
            childOffset += level->ChildCount();
            level = level->ParentTable();
        }
    }

    // With no items in any list the headings stay visible as resetArray left them; a reset or a
    // null data source also ends here.
    if (count(references) < 2 && count(containers) < 2 && count(children) < 2) return;
    for (ui::MenuArray *array : {containers, children, references})
        if (array) array->Item(0)->setVisible(array->Count() > 1);
}

namespace {

/// The level of `ds` that holds element `n` of a kind (counted over the
/// levels as the menus number them), with `n` made the element's number
/// there; null after saying so when the rows carry no OID to follow.
std::shared_ptr<clsDataSource> levelOf(std::shared_ptr<clsDataSource> ds, int &n, int (*countAt)(const clsTable &))
{
    if (!ds) return nullptr;
    // A data source whose columns leave out the OID is turned away here, before any level is
    // climbed.
    if (!ds->ColExist(ds->Table()->OIDColumnName(false))) {
        ui::MsgBox(u"Operazione non abilitata in questa fase"_s, ui::vbInformation, quorvik::kProductName);
        return nullptr;
    }
    // Undoes the numbering of RefreshRelatedMenus: with 4 elements in the own table, n = 6 becomes
    // 2 on the parent's data source, while n = 4 stays at the own level. The pointer is a copy, so
    // the caller's data source is not replaced.
    while (n > countAt(*ds->Table()) && ds->Table()->HaveParent()) {
        n -= countAt(*ds->Table());
        ds = ds->GetParent(true, vybDefault, oqoMissingParam, {}, false);
    }
    return ds;
}

void showError(const com::ComError &e, const QString &message)
{
    // The error is stored as the pending one first, since ShowError is handed just the message,
    // which may be empty.
    com::Err().set(e);
    ShowError(message, {});
}

} // namespace

void ShowChildRows(std::shared_ptr<clsDataSource> &ds, int n)
{
    try {
        // The counting function must match the count RefreshRelatedMenus used for this menu.
        // levelOf changes n, which from here on is the 1-based number within the returned level.
        const auto level = levelOf(ds, n, [](const clsTable &t) { return int(t.ChildCount()); });
        if (!level) return;
        const auto rows =
            level->GetChild(com::Variant(int32_t(n)), vybDefault, oqoMissingParam, vybFalse, {}, {}, false, {}, 0);
        kforms::clsKestrelForm::Implicit()->GetDataForm(rows)->ShowRowsEx(
            false, {}, {}, false, com::Variant::missing(), false, vybDefault, false, vybTrue, -1, -1);
    } catch (const com::ComError &e) {
        showError(e, u"Si e' verificato un errore:\r\r"_s + e.description());
    }
}

void ShowContainerRows(std::shared_ptr<clsDataSource> &ds, int n)
{
    try {
        const auto level = levelOf(ds, n, [](const clsTable &t) { return int(t.ContainerCount()); });
        if (!level) return;
        const auto rows = level->GetContainer(com::Variant(int32_t(n)), vybDefault, oqoMissingParam, vylUnlink, 0, false);
        kforms::clsKestrelForm::Implicit()->GetDataForm(rows)->ShowRowsEx(
            false, {}, {}, false, com::Variant::missing(), false, vybDefault, false, vybTrue, -1, -1);
    } catch (const com::ComError &e) {
        showError(e, {});
    }
}

void ShowReferencedRows(std::shared_ptr<clsDataSource> &ds, int n)
{
    try {
        const auto level = levelOf(ds, n, [](const clsTable &t) { return int(t.References()->Count()); });
        if (!level) return;
        const auto reference = level->Table()->References()->Item(n);
        const auto rows = level->GetReference(reference->Name(), {}, com::Variant::missing(), vybDefault, {},
                                              oqoMissingParam, 0, false, false, {}, false);
        const auto form = kforms::clsKestrelForm::Implicit()->GetDataForm(rows);
        if (reference->MultipleElements()) {
            // The rows are read again before the list opens on them, and not while it is showing.
            if (reference->ReferencedOwner()) rows->Refresh(false, false, false);
            form->ShowRows(-1, -1, false, {}, {}, false, false, false, com::Variant::missing(), vybDefault);
        } else {
            form->EditRow(true, {}, false);
        }
    } catch (const com::ComError &e) {
        showError(e, {});
    }
}

} // namespace modZentoFormUtility
