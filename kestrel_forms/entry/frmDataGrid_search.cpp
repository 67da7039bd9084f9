// The row browser: its menus, the search bar's answers, the related-data
// views, the deferred functions and the long-operation mode.

#include "kestrel_forms/entry/frmDataGrid.h"

#include "kestrel_forms/entry/dataGrid_p.h"

#include "vy_command/ctlVyCommand.h"
#include "vy_short_search/VyShortSearch.h"

#include "database/clsDatabase.h"
#include "database/itfNotifyEvent.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "table/clsTable.h"

#include "ui/controls/Menus.h"
#include "ui/controls/Timer.h"
#include "ui/data/DataGrid.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "ado/Recordset.h"
#include "com/ComError.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace kforms {

using datagrid::dataForm;
using datagrid::showException;

namespace {

// The three prefixes are shared by buildMenus, which appends a number and a closing parenthesis,
// and runCommand, which matches them and cuts the number out again. Both sides must keep the same
// form, for example "mnuRefItem(12)".
const QString kContItem = QStringLiteral("mnuContItem(");
const QString kRefItem = QStringLiteral("mnuRefItem(");
const QString kReferencedItem = QStringLiteral("mnuReferencedItem(");
constexpr int kHourglassFrames = 4;

// One picture of the waiting animation: sand falling through a glass that
// turns a quarter each frame.
QPixmap hourglassFrame(int frame)
{
    QPixmap picture(28, 28);
    // A new pixmap has undefined contents, so it is cleared before the painter draws on it.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the centre of the 28 by 28 picture before the rotation, so the glass
    // turns about its own waist and its points can be given symmetrically around zero.
    p.translate(14, 14);
    // Frames 1 to 4 stand at 0, 45, 90 and 135 degrees.
    p.rotate(45.0 * (frame - 1));
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(255, 255, 224));
    const QPointF glass[] = {{-8, -11}, {8, -11}, {1, 0}, {8, 11}, {-8, 11}, {-1, 0}};
    p.drawPolygon(glass, 6);
    p.setBrush(QColor(200, 150, 60));
    p.setPen(Qt::NoPen);
    // Half the width of the sand's upper edge, which is also its height above the base line at 11.
    // Frames 1, 2 and 3 give 4, 6 and 8, and frame 4 gives 2 because 4 % 4 is 0. The sand is drawn
    // in the rotated coordinates, so it turns with the glass.
    const double fill = 2.0 + 2.0 * (frame % kHourglassFrames);
    const QPointF sand[] = {{-fill, 11 - fill}, {fill, 11 - fill}, {6, 10}, {-6, 10}};
    p.drawPolygon(sand, 4);
    return picture;
}

} // namespace

// ---- the menus ------------------------------------------------------------------------

void frmDataGrid::buildMenus()
{
    // A hidden root that holds the other menus as its children.
    mnuStart = new ui::MenuItem(QStringLiteral("mnuStart"), QStringLiteral("MENU"), this);
    mnuStart->setVisible(false);

    mnuAssociation = mnuStart->addItem(QStringLiteral("mnuAssociation"), QStringLiteral("&Dati correlati"));
    // Makes the disabled caption entry that becomes element 0 of a menu array. Entries loaded
    // later follow it, so index 0 is a heading and never a choice.
    const auto header = [](ui::MenuItem *menu, const char *name, const char *caption) {
        auto *item = menu->addItem(QString::fromLatin1(name), QString::fromUtf8(caption));
        item->setEnabled(false);
        return item;
    };
    mnuReferencedItem = std::make_unique<ui::MenuArray>(header(mnuAssociation, "mnuReferencedItem", "< Referenziati >"));
    mnuRefItem = std::make_unique<ui::MenuArray>(header(mnuAssociation, "mnuRefItem", "< Riferimenti >"));
    mnuContItem = std::make_unique<ui::MenuArray>(header(mnuAssociation, "mnuContItem", "< Contenitori >"));

    mnuTools = mnuStart->addItem(QStringLiteral("mnuTools"), QStringLiteral("&Strumenti"));
    auto *count = mnuTools->addItem(QStringLiteral("mnuTotalCount"), QStringLiteral("Numero Elementi..."));
    auto *total = mnuTools->addItem(QStringLiteral("mnuTotal"), QStringLiteral("Calcola &totale"));
    mnuTotalItems = std::make_unique<ui::MenuArray>(header(total, "mnuTotalItems", "Totalizza in..."));
    auto *average = mnuTools->addItem(QStringLiteral("mnuAverage"), QStringLiteral("Calcola &media"));
    mnuAverageItems = std::make_unique<ui::MenuArray>(header(average, "mnuAverageItems", "Media in..."));
    mnuTools->addItem(QStringLiteral("mnuToolsSep"), QStringLiteral("-"));
    auto *analysis = mnuTools->addItem(QStringLiteral("mnuAnlyzeAndGraph"), QStringLiteral("Analsi Dati / Grafico..."));
    mnuQueryAnalyzer = mnuTools->addItem(QStringLiteral("mnuQueryAnalyzer"), QStringLiteral("Analisi Query..."));

    mnuSearch = mnuStart->addItem(QStringLiteral("mnuSearch"), QStringLiteral("Cerca su campi predefiniti"));
    mnuSearchCode = mnuSearch->addItem(QStringLiteral("mnuSearchCode"), QStringLiteral("Campo Codice (Alt+C)"));
    mnuSearchDescription =
        mnuSearch->addItem(QStringLiteral("mnuSearchDescription"), QStringLiteral("Campo Descrizione (Alt+D)"));

    mnuGrid = mnuStart->addItem(QStringLiteral("mnuGrid"), QStringLiteral("&Griglia"));
    auto *all = mnuGrid->addItem(QStringLiteral("mnuGridFldAll"), QStringLiteral("Visualizza &tutti i campi"),
                                 QKeySequence(Qt::CTRL | Qt::Key_T));
    mnuGridFldSequence = mnuGrid->addItem(QStringLiteral("mnuGridFldSequence"),
                                          QStringLiteral("Imposta &sequenza campi..."), QKeySequence(Qt::CTRL | Qt::Key_G));
    auto *reset = mnuGrid->addItem(QStringLiteral("mnuGridCancel"), QStringLiteral("Annulla sequenza campi e dimensioni"));
    auto *sizes = mnuGrid->addItem(QStringLiteral("mnuDimPosSetting"),
                                   QStringLiteral("Dimensione colonne e &posizione finestra"));

    mnuPrint = mnuStart->addItem(QStringLiteral("mnuPrint"), QStringLiteral("Stam&pe / Report"));
    auto *print = mnuPrint->addItem(QStringLiteral("mnuPrintDirect"), QStringLiteral("Stampa"));
    auto *preview = mnuPrint->addItem(QStringLiteral("mnuPrintPreview"), QStringLiteral("Anteprima..."));

    mnuExport = mnuStart->addItem(QStringLiteral("mnuExport"), QStringLiteral("&Esporta dati"));
    auto *file = mnuExport->addItem(QStringLiteral("mnuFileExport"), QStringLiteral("Esporta File..."));
    auto *excel = mnuExport->addItem(QStringLiteral("mnuExportGrid_EXCEL"), QStringLiteral("Esporta MS Excel..."));
    auto *calc = mnuExport->addItem(QStringLiteral("mnuExportGrid_CALC"), QStringLiteral("Esporta Open Office Calc..."));
    auto *browser = mnuExport->addItem(QStringLiteral("mnuBrowserExport"), QStringLiteral("Esporta su Browser..."));

    // The shortcuts of the grid menu work while its menu is hidden.
    addActions({all, mnuGridFldSequence});
    // The shortcuts have to answer anywhere in the window, since the items themselves sit under a
    // hidden root.
    for (QAction *a : {static_cast<QAction *>(all), static_cast<QAction *>(mnuGridFldSequence)})
        a->setShortcutContext(Qt::WindowShortcut);

    // Connects a whole array to the deferred functions. The lambda keeps a reference to the array,
    // so the array object must stay in place as long as the connection does; the form owns it
    // through a unique_ptr member. The number sent is the clicked item's Tag, not its index,
    // because BuildRelatedDataMenus skips some relations and the two then differ.
    const auto queueIndexed = [this](ui::MenuArray &list, const QString &prefix) {
        connect(&list, &ui::MenuArray::Click, this, [this, &list, prefix](int index) {
            if (!m_objDS || m_objDS->DataEmpty()) return;
            queueCommand(prefix + QString::number(list.Item(index)->Tag().toInt()) + QLatin1Char(')'));
        });
    };
    queueIndexed(*mnuReferencedItem, kReferencedItem);
    queueIndexed(*mnuRefItem, kRefItem);
    queueIndexed(*mnuContItem, kContItem);
    connect(count, &ui::MenuItem::Click, this, &frmDataGrid::mnuTotalCount_Click);
    // The Tag carries the column to work on, and the last argument chooses between total (false)
    // and average (true). These run directly from the click, not through the timer.
    connect(mnuTotalItems.get(), &ui::MenuArray::Click, this,
            [this](int index) { aggregate(mnuTotalItems->Item(index)->Tag(), false); });
    connect(mnuAverageItems.get(), &ui::MenuArray::Click, this,
            [this](int index) { aggregate(mnuAverageItems->Item(index)->Tag(), true); });
    connect(analysis, &ui::MenuItem::Click, this, &frmDataGrid::mnuAnlyzeAndGraph_Click);
    connect(mnuQueryAnalyzer, &ui::MenuItem::Click, this, &frmDataGrid::mnuQueryAnalyzer_Click);
    // The column name is read at the click, so a name assigned after the menus were built is still
    // the one used.
    connect(mnuSearchCode, &ui::MenuItem::Click, this, [this] { FocusSearchField(m_strCodeColumnName); });
    connect(mnuSearchDescription, &ui::MenuItem::Click, this, [this] { FocusSearchField(m_strDescriptionColumnName); });
    connect(all, &ui::MenuItem::Click, this, &frmDataGrid::mnuGridFldAll_Click);
    connect(mnuGridFldSequence, &ui::MenuItem::Click, this, &frmDataGrid::mnuGridFldSequence_Click);
    connect(reset, &ui::MenuItem::Click, this, &frmDataGrid::mnuGridCancel_Click);
    connect(sizes, &ui::MenuItem::Click, this, &frmDataGrid::mnuDimPosSetting_Click);
    // Printing is deferred like the related-data views, but without a data test here: runCommand
    // checks for a data source when the timer fires.
    connect(print, &ui::MenuItem::Click, this, [this] { tmFunc->setTag(QStringLiteral("mnuPrintDirect")); armTimer(); });
    connect(preview, &ui::MenuItem::Click, this, [this] { tmFunc->setTag(QStringLiteral("mnuPrintPreview")); armTimer(); });
    connect(file, &ui::MenuItem::Click, this, &frmDataGrid::mnuFileExport_Click);
    connect(excel, &ui::MenuItem::Click, this, [this] { exportSpreadsheet(false); });
    connect(calc, &ui::MenuItem::Click, this, [this] { exportSpreadsheet(true); });
    connect(browser, &ui::MenuItem::Click, this, &frmDataGrid::mnuBrowserExport_Click);
}

// Refills the three related-data lists from the current table, so it needs m_objDS to be set. Each
// entry's Tag is a number that the View methods can turn back into a relation, and the numbering
// here must therefore match the counting in levelOf.
void frmDataGrid::BuildRelatedDataMenus()
{
    const auto reset = [](ui::MenuArray &list, const QString &caption) {
        list.Item(0)->setCaption(caption);
        list.Item(0)->setVisible(true);
        // Element 0 is the heading and stays. The others are unloaded from the top down, and the
        // exists test allows for gaps in the indexes.
        for (int i = list.UBound(); i > 0; --i) {
            if (list.exists(i)) list.Unload(i);
        }
    };
    reset(*mnuReferencedItem, QStringLiteral("< Associati >"));
    reset(*mnuRefItem, QStringLiteral("< Riferimenti >"));
    reset(*mnuContItem, QStringLiteral("< Contenitori >"));
    // Appends one entry after the last index. An entry the user may not view is still listed, but
    // disabled.
    const auto add = [](ui::MenuArray &list, const QString &caption, int tag, bool enabled) {
        auto *item = list.Load(list.UBound() + 1);
        item->setCaption(caption);
        item->setTag(QString::number(tag));
        item->setVisible(true);
        item->setEnabled(enabled);
    };

    auto table = m_objDS->Table();
    const auto references = table->References();
    // References are numbered from 1. A system reference is skipped in the menu but keeps its
    // number: if the second of three is a system one, the entries carry the tags 1 and 3.
    for (int i = 1; i <= references->Count(); ++i) {
        const auto reference = references->Item(i);
        if (reference->SystemReference()) continue;
        add(*mnuReferencedItem, reference->PresentationName(false), i, reference->CanUserView());
    }
    // The offsets let one number name a relation at any level of the parent chain. They add up the
    // counts of the levels already passed. With 3 containers on the table and 2 on its parent, the
    // parent's second container gets the tag 3 + 2 = 5.
    int containerOffset = 0;
    int childOffset = 0;
    for (auto t = table; t;) {
        for (int i = 1; i <= t->ContainerCount(); ++i) {
            const auto container = t->ContainerReferenced(com::Variant(int32_t(i)), false);
            // Skipped containers still count in ContainerCount, so leaving them out of the menu
            // does not shift the tags of the others.
            if (!container || container->SystemReference()) continue;
            const auto holder = container->ContainerTable();
            if (holder && holder->TemporaryData()) continue;
            // The caption is the holding table's description followed by the reference's name in
            // parentheses. Without a holding table the description part is empty.
            add(*mnuRefItem,
                (holder ? holder->Description() : QString()) + QStringLiteral(" (") + container->PresentationName(false)
                    + QLatin1Char(')'),
                containerOffset + i, container->CanUserView());
        }
        for (int i = 1; i <= t->ChildCount(); ++i) {
            const auto child = t->Child(com::Variant(int32_t(i)));
            if (!child || child->SystemTable()) continue;
            add(*mnuContItem, child->Description(), i + childOffset, child->CanUserView());
        }
        if (!t->HaveParent()) break;
        // The counts must be added before t moves to the parent, since they belong to the level
        // just finished.
        containerOffset += t->ContainerCount();
        childOffset += t->ChildCount();
        t = t->ParentTable();
    }
    // Element 0 is always there, so a count of 1 means that the list has no real entry. Such a
    // heading is hidden, and the whole menu is disabled when all three lists are bare.
    const bool any = mnuReferencedItem->Count() > 1 || mnuRefItem->Count() > 1 || mnuContItem->Count() > 1;
    mnuReferencedItem->Item(0)->setVisible(mnuReferencedItem->Count() > 1);
    mnuRefItem->Item(0)->setVisible(mnuRefItem->Count() > 1);
    mnuContItem->Item(0)->setVisible(mnuContItem->Count() > 1);
    mnuAssociation->setEnabled(any);
}

// ---- the deferred functions -----------------------------------------------------------

// The activation starts the timer and nothing stops it until the window
// unloads; a command queued before the first activation starts it itself.
void frmDataGrid::armTimer()
{
    if (!m_blnUnloaded) tmFunc->setEnabled(true);
}

// The timer's Tag is a single slot, not a list: a command queued before the next tick replaces the
// one waiting. The work starts from the timer, after the menu's click handler has returned.
void frmDataGrid::queueCommand(const QString &command)
{
    tmFunc->setTag(command);
    armTimer();
}

// Runs the waiting command, or the new row proposed by a failed search. Ticks go on while the
// window is open, so many find an empty Tag, which matches nothing in runCommand and does nothing.
void frmDataGrid::tmFunc_Timer()
{
    // A command can open a message box or a form, whose event loop may let this timer fire again.
    // The flag turns such nested ticks away, and their command stays in the Tag for a later tick.
    if (m_blnTimerBusy) return;
    m_blnTimerBusy = true;
    m_blnFunctionRunning = true;
    // The command may end with this form deleted. The guarded pointer is then null, and the
    // members below must not be touched.
    QPointer<frmDataGrid> alive(this);
    const QString command = tmFunc->Tag();
    // The Tag is emptied before the command runs, not after. Otherwise a command queued during the
    // run would be wiped, and the timer would find the old one again.
    tmFunc->setTag({});
    try {
        // Set by searchBar_OnRequestedNotFound. The flag is cleared before the call so that the
        // next tick does not open a second new row.
        if (m_blnProposeAddNew) {
            m_blnProposeAddNew = false;
            cmdAdd_Click();
        } else {
            runCommand(command);
        }
    } catch (const com::ComError &e) {
        showException(e);
    }
    if (!alive) return;
    m_blnTimerBusy = false;
    m_blnFunctionRunning = false;
}

// Dispatches by the text of the command. The indexed commands are matched by prefix, the rest by
// their whole name, and an unknown or empty text falls through without effect.
void frmDataGrid::runCommand(const QString &command)
{
    // Takes what lies between the prefix and the closing parenthesis. "mnuRefItem(12)" has 14
    // characters and its prefix 11, so 14 - 11 - 1 = 2 characters are read, giving 12.
    const auto number = [&](const QString &prefix) {
        return int16_t(command.mid(prefix.size(), command.size() - prefix.size() - 1).toInt());
    };
    if (command.startsWith(kContItem)) return ViewChildTable(number(kContItem));
    if (command.startsWith(kRefItem)) return ViewContainerRefTable(number(kRefItem));
    if (command.startsWith(kReferencedItem)) return ViewReferencedTable(number(kReferencedItem));
    if (command == QLatin1String("mnuPrintDirect") || command == QLatin1String("mnuPrintPreview")) {
        if (!m_objDS) return;
        const QString title = m_objDS->Table()->PresentationName(false);
        // The form does not print by itself: it passes the request to the database's notification
        // object, and without one nothing happens.
        if (const auto notify = m_objDS->Database()->EventNotificationObject()) {
            notify->OnReportRequest(m_objDS,
                                    command == QLatin1String("mnuPrintDirect") ? rpfPrint : rpfPreview, title, {});
        }
        return;
    }
    if (command == QLatin1String("mnuAnlyzeAndGraph")) {
        // The source is handed over in a local variable and stored back afterwards, so a
        // replacement made through that variable becomes the grid's source.
        std::shared_ptr<clsDataSource> ds = m_objDS;
        clsKestrelForm::Implicit()->EditBiDimDataGrid(ds, this);
        m_objDS = ds;
    }
    if (command == QLatin1String("mnuQueryAnalyzer")) {
        // The second button, No, is the default, so pressing Enter at the warning does not open
        // the analyzer.
        if (ui::MsgBox(QStringLiteral("ATTENZIONE\r\rQuesta funzione permette di gestire i dati senza vincoli di "
                                      "integrità da parte dell'applicazione, si consiglia quindi di usarla solo in "
                                      "caso di manutenzione e guidati da personale tecnico.\r\rContinuare ?"),
                       ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2)
            == ui::vbYes) {
            auto database = m_objDS->Database();
            auto connection = m_objDS->Connection();
            // The parts of the query are copied into locals because they are passed by address.
            // Nothing is read back, so changes made to these copies do not reach m_objDS.
            QString dataPath = m_objDS->Table()->ObjectName(), fields = m_objDS->SelFields(),
                    where = m_objDS->GetQueryWhere(false), orderBy = m_objDS->SelOrderBy(),
                    groupBy = m_objDS->SelGroupBy(), having = m_objDS->SelHaving();
            int32_t maxRows = m_objDS->SelMaxRows();
            clsKestrelForm::Implicit()->ShowAnalyzerEx(this, database, connection, &dataPath, &fields, &where,
                                                       &orderBy, &groupBy, &having, &maxRows);
        }
    }
}

void frmDataGrid::mnuAnlyzeAndGraph_Click()
{
    if (!m_objDS) return;
    // Closed and empty data get different messages, so the closed state is tested first. The
    // command is queued only when there are rows to analyze.
    if (m_objDS->DataClosed()) {
        ui::MsgBox(QStringLiteral("Devi selezionare i dati da analizzare..."));
    } else if (m_objDS->DataEmpty()) {
        ui::MsgBox(QStringLiteral("Nessun dato da analizzare..."));
    } else {
        queueCommand(QStringLiteral("mnuAnlyzeAndGraph"));
    }
}

void frmDataGrid::mnuQueryAnalyzer_Click() { queueCommand(QStringLiteral("mnuQueryAnalyzer")); }

// ---- the related rows -------------------------------------------------------------------

std::shared_ptr<clsDataSource> frmDataGrid::levelOf(int16_t &n, int (*countAt)(const clsDataSource &))
{
    // Undoes the offsets of BuildRelatedDataMenus: it climbs the parents until the number falls
    // within a level, returns that level's source and leaves in n the position there. With 3
    // containers on the table and 2 on its parent, 5 becomes 5 - 3 = 2 on the parent. If the
    // parents run out first, n stays above the last count and is passed on as it is.
    auto ds = m_objDS;
    while (countAt(*ds) < n && ds->Table()->HaveParent()) {
        // The count belongs to the current level, so it is subtracted before ds moves to the
        // parent.
        n = int16_t(n - countAt(*ds));
        ds = ds->GetParent(true, vybDefault, oqoMissingParam, {}, false);
    }
    return ds;
}

void frmDataGrid::ViewChildTable(int16_t n)
{
    try {
        // levelOf changes n, so it must come before GetChild, which expects the position within
        // the level found. The lambda captures nothing, as it has to convert to a plain function
        // pointer.
        auto ds = levelOf(n, [](const clsDataSource &d) { return int(d.Table()->ChildCount()); });
        auto rows = ds->GetChild(com::Variant(n), vybDefault, oqoMissingParam, vybFalse, {}, {}, false, {}, 0);
        // The new window opens 200 units below and to the right of this one, so that it does not
        // cover it exactly, and it inherits the read-only state.
        dataForm(rows, this)->ShowRowsEx(false, {}, {}, false, com::Variant::missing(), m_blnReadOnly, vybDefault,
                                         false, vybTrue, int32_t(Top() + 200), int32_t(Left() + 200));
    } catch (const com::ComError &e) {
        showException(e);
    }
}

void frmDataGrid::ViewContainerRefTable(int16_t n)
{
    try {
        // Same steps as ViewChildTable, but counted by containers: each view must count the same
        // kind of relation that its menu was numbered by.
        auto ds = levelOf(n, [](const clsDataSource &d) { return int(d.Table()->ContainerCount()); });
        auto rows = ds->GetContainer(com::Variant(n), vybDefault, oqoMissingParam, vylDefault, 0, false, {});
        dataForm(rows, this)->ShowRowsEx(false, {}, {}, false, com::Variant::missing(), m_blnReadOnly, vybDefault,
                                         false, vybTrue, int32_t(Top() + 200), int32_t(Left() + 200));
    } catch (const com::ComError &e) {
        showException(e);
    }
}

void frmDataGrid::ViewReferencedTable(int16_t n)
{
    try {
        // The menu lists only the table's own references, so a number from it is never above the
        // first count and levelOf stays on this level.
        auto ds = levelOf(n, [](const clsDataSource &d) { return int(d.Table()->References()->Count()); });
        const auto reference = ds->Table()->References()->Item(n);
        auto rows = ds->GetReference(reference->Name(), {}, com::Variant::missing(), vybDefault, {}, oqoMissingParam,
                                     0, false, false, {}, false);
        // A reference that can hold several elements opens as a list, even an empty one. A single
        // one opens its row in a data form, to view or to edit depending on the read-only state,
        // and only beeps when no row is referenced.
        if (reference->MultipleElements()) {
            dataForm(rows, this)->ShowRows(int32_t(Top() + 200), int32_t(Left() + 200), false, {}, {}, false, false,
                                           m_blnReadOnly);
        } else if (rows->DataEmpty()) {
            ui::Beep();
        } else {
            auto form = clsKestrelForm::Implicit()->GetDataForm(rows);
            if (m_blnReadOnly) form->ShowRow();
            else form->EditRow();
        }
    } catch (const com::ComError &e) {
        showException(e);
    }
}

// ---- the search bar's answers -----------------------------------------------------------

void frmDataGrid::searchBar_OnQuery()
{
    // A further query while the panel is already showing leaves the running animation alone.
    if (frmWaiting->isVisible()) return;
    frmWaiting->setVisible(true);
    // Painted at once, because a query that holds this thread would keep an ordinary update
    // waiting in the event loop.
    frmWaiting->repaint();
    tmHourglass->setEnabled(true);
}

void frmDataGrid::tmHourglass_Timer()
{
    // The frame counts 1, 2, 3, 4 and then 1 again. It is not reset when the panel hides, so the
    // next wait goes on from the last picture.
    if (++m_intHourglassFrame > kHourglassFrames) m_intHourglassFrame = 1;
    imgHourglass->setPixmap(hourglassFrame(m_intHourglassFrame));
}

void frmDataGrid::searchBar_OnEndQuery() { hideWaiting(); }

void frmDataGrid::hideWaiting()
{
    tmHourglass->setEnabled(false);
    frmWaiting->setVisible(false);
}

void frmDataGrid::searchBar_OnFound(std::shared_ptr<clsDataSource> &ds)
{
    // The panel is taken down here as well, so the result does not depend on the end-of-query
    // event having come first.
    if (frmWaiting->isVisible()) hideWaiting();
    if (!dgView->DataSource()) return;
    try {
        // The position is read from the source the search bar hands over. The old selection is
        // cleared before the move, so that only the found row ends up selected.
        const com::Variant bookmark = ds->Recordset()->Bookmark();
        dgView->selBookmarks().assign({});
        dgView->setBookmark(bookmark);
        dgView->selBookmarks().Add(bookmark);
        focusGrid();
    } catch (const com::ComError &) {
        // A grid that refuses a step keeps what it shows.
    }
}

// Answers a search without a match: it offers a new row, explains why the text cannot be one, or
// just says that nothing was found. Each of these ends sets managed to true, including the quiet
// case without a message.
void frmDataGrid::searchBar_OnRequestedNotFound(bool &managed)
{
    if (frmWaiting->isVisible()) hideWaiting();
    const bool mayPropose = m_objDS && m_objDS->CanUserAdd() && !m_blnReadOnly;
    const QString value = ctlShortSearch->SearchValue().toString();
    const QString field = ctlShortSearch->SearchFieldName();
    bool offer = false;
    int32_t fieldSize = 0;
    QString fieldLabel;
    // A new row is offered only for a non-empty text searched in the default, code or description
    // field, and only if rows may be added and the form is not read-only.
    if (!value.isEmpty() && mayPropose
        && (field == ctlShortSearch->DefaultFieldName() || field == m_strCodeColumnName
            || field == m_strDescriptionColumnName)) {
        try {
            const auto column = m_objDS->ColField(com::Variant(field));
            offer = (column->IndexedField(false) || column->CanUserAdd()) && column->CanUserView();
            // The size stays 0 for fields that are not text, and 0 means that no length is checked
            // below.
            if (column->StringFieldType(false)) fieldSize = column->DataSize();
            fieldLabel = column->PresentationName(false);
        } catch (const com::ComError &) {
            // If the column cannot be examined, the plain not-found message is used instead of the
            // offer.
            offer = false;
        }
    }
    // When the bar searches on entry, an empty value is not a request by the user, so no message
    // appears for it.
    const bool quiet = ctlShortSearch->StartSearchOnEntry() && value.isEmpty();
    const QString title = QStringLiteral("Ricerca in ") + field;
    // A new row would start with the text searched for, which the field
    // cannot hold whole: it is neither cut nor offered.
    if (offer && fieldSize > 0 && value.size() > fieldSize) {
        // With a field of 10 characters, a text of 12 gets this message and no offer, while one of
        // exactly 10 is still offered.
        ui::MsgBox(QLatin1Char('\'') + value + QStringLiteral("' non trovato\r\rIl campo <") + fieldLabel
                       + QStringLiteral("> contiene al massimo ") + QString::number(fieldSize)
                       + QStringLiteral(" caratteri: il valore non può essere inserito."),
                   ui::vbInformation, title);
        managed = true;
        return;
    }
    if (offer) {
        if (!quiet
            && ui::MsgBox(QStringLiteral(" '") + value + QStringLiteral("' non trovato...\r\rVuoi inserirlo?"),
                          ui::vbYesNo | ui::vbInformation | ui::vbDefaultButton2, title)
                == ui::vbYes) {
            // The row is not opened here: the value and the flag are left for tmFunc_Timer, which
            // calls cmdAdd_Click on a later tick, once the search bar has its answer back.
            m_strNewRowValue = value;
            m_blnProposeAddNew = true;
            armTimer();
        }
    } else if (!quiet) {
        ui::MsgBox(value.isEmpty() ? QStringLiteral("Non trovato...")
                                   : QLatin1Char('\'') + value + QStringLiteral("' non trovato"),
                   ui::vbInformation, title);
    }
    managed = true;
}

void frmDataGrid::FocusSearchField(const QString &fieldName)
{
    // The field is set before the focus moves, so that what is typed next is searched in the right
    // column.
    ctlShortSearch->setSearchFieldName(fieldName);
    ctlShortSearch->SetFocusSearch();
}

// ---- long operations -----------------------------------------------------------------

void frmDataGrid::EnableCommands(bool p_blnEnable)
{
    // A long operation can finish after the window has unloaded. Its closing call must then leave
    // the controls alone.
    if (m_blnUnloaded) return;
    pnlBottom->setEnabled(p_blnEnable);
    dgView->setEnabled(p_blnEnable);
    if (!p_blnEnable) {
        // The stop button keeps its size and moves to the grid's top left corner. The position is
        // taken anew each time, so it follows a resized grid, and raise puts the button above the
        // grid.
        const ui::TwipsRect grid = ui::twipsGeometry(dgView);
        ui::TwipsRect stop = ui::twipsGeometry(cmdStop);
        stop.left = grid.left;
        stop.top = grid.top;
        ui::setTwipsGeometry(cmdStop, stop);
        cmdStop->raise();
    }
    cmdStop->setVisible(!p_blnEnable);
    // The request is cleared when enabling as well as when disabling. A caller that needs to know
    // whether the user stopped must read the flag before calling this, as mnuFileExport_Click
    // does.
    m_blnStopRequested = false;
}

void frmDataGrid::OnStart(Kestrel_ActionEvents, int32_t)
{
    EnableCommands(false);
    m_blnStopRequested = false;
}

bool frmDataGrid::OnProgress(Kestrel_ActionEvents, int32_t, int32_t, const std::shared_ptr<clsDataSource> &,
                             const std::shared_ptr<clsDataSource> &)
{
    // Without this the click on the stop button would wait until the operation was over, since the
    // work runs on the same thread as the window.
    QCoreApplication::processEvents();
    // False asks the operation to stop: the row loop of exportSpreadsheet breaks on it, and the
    // rows written so far stay in the sheet.
    return !m_blnStopRequested;
}

// Only reads the flag. Unlike OnProgress it handles no events, so a click still waiting in the
// queue is not seen here.
bool frmDataGrid::OnStopped() { return m_blnStopRequested; }

void frmDataGrid::OnEnd(Kestrel_ActionEvents, int32_t) { EnableCommands(true); }

} // namespace kforms
