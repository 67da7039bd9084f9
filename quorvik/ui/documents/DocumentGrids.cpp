/*
 * Carries out the commands that the grids of the document forms share, as free functions that keep
 * no state and work on the form, grid, rows and settings passed in. The menu is built first and
 * hands out its actions; choosing or resetting a sequence later sets the check mark of one of
 * them. Commands that alter the settings do so before binding the grid again through the form's
 * data form. Width, sorting and tool tip drop a ComError silently, showing all fields and choosing
 * an article report it, and the other commands let it through to the caller.
 */
#include "quorvik/ui/documents/DocumentGrids.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/shell/commands/modZentoFormUtility_view.h"

#include "forms_common/clsGridSetting.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "datasource/clsDataSource.h"

#include "ado/Recordset.h"
#include "ui/data/DataGrid.h"
#include "ui/data/DataGridColumns.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>
#include <QLineEdit>
#include <QMenu>

#include <cmath>

namespace quorvik::documentform {

namespace {

void rebind(QWidget *form, ui::DataGrid *grid, const std::shared_ptr<clsDataSource> &rows,
            const std::shared_ptr<kforms::clsGridSetting> &setting)
{
    // The binding call gets a local copy of the pointer, so the caller's pointer stays as it is
    // whatever the call does with its argument; the settings object itself is shared.
    auto kept = setting;
    kforms::clsKestrelForm::Implicit()->GetDataForm(rows, form)->BindDataGridEx(grid, kept, {});
}

} // namespace

QMenu *MakeGridSettingsMenu(QWidget *form, QAction *&all, QAction *&sequence, QAction *&reset)
{
    auto *menu = new QMenu(QStringLiteral("&Impostazione Griglia"), form);
    menu->setObjectName(QStringLiteral("mnuGridSetting"));
    const auto item = [menu](const char *name, const QString &caption, bool checkable) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(checkable);
        return a;
    };
    all = item("mnuGridFldAll", QStringLiteral("Visualizza &tutti i campi"), false);
    all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    menu->addSeparator();
    sequence = item("mnuGridFldSequence", QStringLiteral("Imposta &sequenza campi..."), true);
    sequence->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    reset = item("mnuGridCancel", QStringLiteral("Annulla sequenza campi e dimensioni"), false);
    // A shortcut works through the widgets its action belongs to, so the two actions that have one
    // are added to the form as well as to the menu.
    form->addActions({all, sequence});
    return menu;
}

void PlaceGridSettingsButton(QWidget *button, ui::DataGrid *grid)
{
    const auto *view = grid->findChild<QTableView *>();
    QWidget *parent = button->parentWidget();
    if (!view || !parent) return;
    // The corner starts inside the view's frame and is converted to the coordinates of the
    // button's parent, which setGeometry expects. mapTo needs that parent to be an ancestor of the
    // view.
    const QPoint corner = view->mapTo(parent, QPoint(view->frameWidth(), view->frameWidth()));
    const int width = view->verticalHeader()->width();
    const int height = view->horizontalHeader()->height();
    // While a header has no width or height, the button keeps its former place instead of
    // collapsing to nothing.
    if (width <= 0 || height <= 0) return;
    button->setGeometry(corner.x(), corner.y(), width, height);
    button->raise();
}

void RememberColumnWidth(const ui::DataGrid &grid, kforms::clsGridSetting *setting, int column)
{
    try {
        if (!setting) return;
        const ui::Column &c = grid.columns().Item(column);
        // The width is stored under the field's name, not the column's position, so it still fits
        // after the columns change places. It is rounded to a whole number: 1234.6 is kept as
        // 1235.
        setting->setFieldGridWidth(c.DataField(), int32_t(std::lround(c.Width())));
    } catch (const com::ComError &) {
    }
}

void SortByHeading(const ui::DataGrid &grid, const std::shared_ptr<clsDataSource> &rows, int column)
{
    try {
        auto sorted = rows;
        if (sorted) modZentoFormUtility::ToggleSortOrder(grid.columns().Item(column).DataField(), sorted);
    } catch (const com::ComError &) {
    }
}

void ShowAllFields(QWidget *form, ui::DataGrid *grid, const std::shared_ptr<clsDataSource> &rows,
                   const std::shared_ptr<kforms::clsGridSetting> &setting)
{
    if (!setting || !rows) return;
    try {
        // The stored sequence is emptied just for the binding and put back afterwards, so that the
        // next ordinary binding follows it again.
        const QString kept = setting->CustomSequence();
        setting->setCustomSequence({});
        rebind(form, grid, rows, setting);
        setting->setCustomSequence(kept);
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description());
    }
}

void ChooseFieldSequence(QWidget *form, ui::DataGrid *grid, const std::shared_ptr<clsDataSource> &rows,
                         const std::shared_ptr<kforms::clsGridSetting> &setting, QAction *sequence)
{
    if (!grid->isVisible() || !rows || !setting) return;
    QString chosen = setting->CustomSequence();
    const com::Variant confirmed = kforms::clsKestrelForm::Implicit()->GetDataForm(rows, form)->ShowFieldsSelection(
        chosen, QStringLiteral("Sequenza di Visualizzazione Campi"), false, false);
    // A click has already toggled this checkable action, so its mark is taken from the stored
    // sequence before a cancelled dialog returns; otherwise cancelling would leave the mark wrong.
    sequence->setChecked(!setting->CustomSequence().isEmpty());
    if (!confirmed.toBool()) return;
    setting->setCustomSequence(chosen);
    sequence->setChecked(!setting->CustomSequence().isEmpty());
    rebind(form, grid, rows, setting);
}

void ResetGridSettings(QWidget *form, ui::DataGrid *grid, const std::shared_ptr<clsDataSource> &rows,
                       const std::shared_ptr<kforms::clsGridSetting> &setting, QAction *sequence)
{
    if (!grid->isVisible() || !rows || !setting) return;
    if (ui::MsgBox(QStringLiteral("Vuoi ripristinare le impostazioni predefinite per la griglia corrente?"),
                   ui::vbQuestion | ui::vbYesNo)
        != ui::vbYes)
        return;
    // The settings go back to their defaults before the binding, which would otherwise still work
    // with the old ones.
    setting->ResetSetting();
    rebind(form, grid, rows, setting);
    sequence->setChecked(false);
}

void ChooseSectorArticle(QWidget *form, const std::shared_ptr<clsDataSource> &sectors, QLineEdit *code,
                         const std::function<void()> &addByCode)
{
    try {
        if (!sectors || sectors->DataEmpty()) return;
        auto articlesOf = sectors->GetContainer(QStringLiteral("Articoli.Settore"));
        const com::Variant chosen = kforms::clsKestrelForm::Implicit()->GetDataForm(articlesOf, form)->ShowRowsEx(
            true, QStringLiteral("Descrizione"), {}, false, com::Variant::missing(), false, vybDefault, true);
        if (chosen.isNullish()) return;
        // The list returns just the row's OID, so the source has to stand on that row before its
        // code can be read.
        articlesOf->MoveToRowOID(chosen);
        code->setText(articlesOf->ColValueStr(QStringLiteral("Codice")));
        addByCode();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

bool SectorsKeyDown(const ui::DataGrid &sectors, QLineEdit *code, int keyCode)
{
    // On any row but the first, or when the code box cannot take the focus, the key is left to the
    // grid.
    if ((keyCode != 38 && keyCode != 33) || sectors.Row() != 0 || !code->isVisible() || !code->isEnabled()) return false;
    code->setFocus();
    return true;
}

void ShowSectorTip(ui::DataGrid *grid, const std::shared_ptr<clsDataSource> &sectors)
{
    try {
        if (!sectors || sectors->DataEmpty()) return;
        // The source is moved to the grid's current row before its text is read, and it stays
        // there afterwards.
        sectors->Recordset()->setBookmark(grid->Bookmark());
        grid->setToolTip(sectors->ColValueStr(QStringLiteral("Settore")));
    } catch (const com::ComError &) {
    }
}

} // namespace quorvik::documentform
