/*
 * Builds two windows from one form class, each a grid of sectors against price lists or taxes
 * whose cells hold a percentage or an amount. What differs between them sits in a constant table
 * of traits, which the constructor and the handlers consult instead of being overridden. Edit
 * creates the window if there is none, binds the grid and then the department list, and shows it.
 * Filter changes and visits to the row lists all end in the same rebuild of the grid. Closing
 * deletes the window, and the guarded pointers then make the next Edit start afresh.
 */
#include "quorvik/ui/documents/frmListini.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/common/RunReported.h"
#include "quorvik/ui/rules/modGlobal_sectorTaxes.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "forms_common/modForm_showing.h"
#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel_manager/ctlVyBidimData.h"
#include "vy_data_panel_manager/ctlVyDataPnlManager.h"
#include "vy_data_panel_manager/ctlVyDataSelection.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QPointer>

namespace quorvik {

/// Where the two windows differ.
struct SectorDefaultsForm::Traits {
    // Also the object name of the window, so it has to differ between the two.
    const char *name;
    const char *caption;
    const char *gridName;
    /// The columns' table, the sector's multiple reference to their values
    /// and the value column.
    const char *itemsTable, *reference, *valueField;
    /// The third button, opening the row list of the columns' table.
    const char *itemsButton, *itemsCaption;
    // Besides the visible differences this picks the grid call, the starting state of the
    // department filter and the question asked on closing.
    bool taxes;
    const char *rebuildMessage;
};

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;
// Control kinds for the design table, each pairing a class with its name. They are needed because
// the table creates its controls from a kind, not from a constructor call.
const ui::ControlKind ctlVyDataSelection = ui::kindOf<vy::ctlVyDataSelection>("ctlVyDataSelection");
const ui::ControlKind ctlVyBidimData = ui::kindOf<vy::ctlVyBidimData>("ctlVyBidimData");
const ui::ControlKind ctlVyDataPnlManager = ui::kindOf<vy::ctlVyDataPnlManager>("ctlVyDataPnlManager");

// Price lists: the cells hold a mark-up percentage, and the article update button stays hidden
// because taxes is false.
const SectorDefaultsForm::Traits kListini = {
    .name = "frmListini",
    .caption = "Gestione Percentuali di Ricarico Listini / Settori",
    .gridName = "obdListini",
    .itemsTable = "Listini",
    .reference = "ListiniPredefiniti",
    .valueField = "PercentualeRicarico",
    .itemsButton = "cmdListini",
    .itemsCaption = "LISTINI",
    .taxes = false,
    .rebuildMessage = "Lettura listini in corso...",
};

// Taxes: the cells hold an amount, and changed amounts reach the articles only through the update
// button, which this table makes visible.
const SectorDefaultsForm::Traits kTasse = {
    .name = "frmTasse",
    .caption = "Gestione Importi di Tassazione / Contribuzione per Settore",
    .gridName = "obdTasse",
    .itemsTable = "TipiTassa",
    .reference = "TassePredefinite",
    .valueField = "Importo",
    .itemsButton = "cmdTasse",
    .itemsCaption = "TASSE",
    .taxes = true,
    .rebuildMessage = "Lettura Importi Tasse in corso...",
};

constexpr int64_t kWhite = 0xFFFFFF;
// Band heights in twips. The design table uses them to place the grid between the bands, and
// resizing later reads the heights back from the frames themselves.
constexpr double kTopHeight = 555;
constexpr double kBottomHeight = 600;

// These guarded pointers become null by themselves when the window is deleted, which is how Edit
// and existing know that no window is there. A plain pointer would be left dangling after the
// deletion that follows closing.
QPointer<frmListini> g_listini;
QPointer<frmTasse> g_tasse;

// Shorthand for looking a table up by a Latin-1 name. The result is used at once by the callers,
// with no test for null.
std::shared_ptr<clsTable> table(const char *name)
{
    return modZentoFormUtility::GetTable(com::Variant(QString::fromLatin1(name)));
}

} // namespace

// Stacks the three areas without gaps, giving the grid whatever the bands leave. For 9600 by 6600
// with bands of 555 and 600 the grid starts at 555 and is 5445 high, and the bottom band starts at
// 6000. The grid height can come out zero or negative in a small window, and the caller has to
// check for that.
SectorDefaultsLayout ArrangeSectorDefaults(double innerWidth, double innerHeight, double topHeight, double bottomHeight)
{
    SectorDefaultsLayout out;
    out.top = {0, 0, innerWidth, topHeight};
    out.grid = {0, out.top.top + topHeight, innerWidth, innerHeight - topHeight - bottomHeight};
    out.bottom = {0, out.grid.top + out.grid.height, innerWidth, bottomHeight};
    out.lineX2 = innerWidth;
    return out;
}

// The traits are kept by reference, so they must outlive the window; both sets are constants of
// this file. The order inside matters: controls are built, then looked up by name, then given
// starting values, and only then connected.
SectorDefaultsForm::SectorDefaultsForm(const Traits &traits, QWidget *owner) : ui::Form(owner), m_traits(traits)
{
    setObjectName(QString::fromLatin1(traits.name));
    const ui::FormDesign form = {
        .Caption = traits.caption,
        .Width = 9600,
        .Height = 6600,
        .Font = {"MS Sans Serif", 8.25},
        .BorderStyle = ui::vbSizable,
        .ShowInTaskbar = false,
    };
    // Controls with a container are placed relative to it, so the buttons' top of 90 counts from
    // the bottom band and not from the window.
    const ui::ControlDesign controls[] = {
        {"frmTop", Frame, {0, 0, 9600, kTopHeight}, {.BorderStyle = 0}},
        {"chkSel_Settore", CheckBox, {120, 150, 1500, 255},
         {.Caption = "Solo &Reparto", .ToolTipText = "Visualizza solo i Settori appartenenti ad un Reparto",
          .TabIndex = 0, .Container = "frmTop"}},
        {"cbsSelReparto", ctlVyDataSelection, {1680, 120, 4500, 315}, {.TabIndex = 1, .Container = "frmTop"}},
        {traits.gridName, ctlVyBidimData, {0, kTopHeight, 9600, 6600 - kTopHeight - kBottomHeight}, {.TabIndex = 2}},
        {"frmBottom", Frame, {0, 6600 - kBottomHeight, 9600, kBottomHeight}, {.BorderStyle = 0}},
        {"lnBottom", Line, {0, 0, 9600, 0}, {.Container = "frmBottom", .ForeColor = kWhite}},
        {"cmdSettori", ctlVyCommand, {120, 90, 1500, 420}, {.Caption = "SETTORI", .TabIndex = 3, .Container = "frmBottom"}},
        {traits.itemsButton, ctlVyCommand, {1740, 90, 1500, 420},
         {.Caption = traits.itemsCaption, .TabIndex = 4, .Container = "frmBottom"}},
        {"cmdRefresh_Articoli", ctlVyCommand, {3360, 90, 2280, 420},
         {.Caption = "&AGGIORNA ARTICOLI", .TabIndex = 5, .Visible = traits.taxes, .Container = "frmBottom"}},
        {"cmdClose", ctlVyCommand, {7920, 90, 1500, 420},
         {.Caption = "Chiudi", .TabIndex = 6, .Cancel = true, .Container = "frmBottom"}},
        {"pnlManager", ctlVyDataPnlManager, {9000, 0, 480, 480}, {.Visible = false}},
    };
    // Creates the controls; the lookups by name that follow find nothing before this has run.
    ui::buildForm(this, form, controls);
    frmTop = ui::control<ui::Frame>(this, "frmTop");
    frmBottom = ui::control<ui::Frame>(this, "frmBottom");
    chkSel_Settore = ui::control<ui::CheckBox>(this, "chkSel_Settore");
    cbsSelReparto = ui::control<vy::ctlVyDataSelection>(this, "cbsSelReparto");
    // The grid and the third button have a name that depends on the traits, so they are looked up
    // through them; a fixed name would fit only one of the two windows.
    m_grid = ui::control<vy::ctlVyBidimData>(this, traits.gridName);
    cmdClose = ui::control<vy::ctlVyCommand>(this, "cmdClose");
    cmdSettori = ui::control<vy::ctlVyCommand>(this, "cmdSettori");
    cmdItems = ui::control<vy::ctlVyCommand>(this, traits.itemsButton);
    cmdRefresh_Articoli = ui::control<vy::ctlVyCommand>(this, "cmdRefresh_Articoli");
    lnBottom = ui::control<ui::Line>(this, "lnBottom");

    // Measures for the printed grid only; the view on screen does not depend on them.
    m_grid->setPrnRowsHeight(11);
    m_grid->setPrnColsWidth(16);
    m_grid->setPrnRowsHeaderWidth(30);
    m_grid->setPrnColsHeaderHeight(15);
    m_grid->setPrnGridTopMargin(15);
    m_grid->setPrnGridBorder(0.25f);
    m_grid->setPrnTextMargin(1);
    m_grid->setPrnTopMargin(10);
    m_grid->setForeColorSel(255);
    m_grid->setBackColorSel(12648447);
    // The price lists start narrowed to a department, the taxes not.
    chkSel_Settore->setValue(traits.taxes ? ui::vbUnchecked : ui::vbChecked);
    cbsSelReparto->setVisible(!traits.taxes);

    connect(chkSel_Settore, &ui::CheckBox::Click, this, [this] { modZentoFormUtility::RunReported([this] { chkSel_Settore_Click(); }); });
    // The signal passes its value by reference, which a queued delivery could not carry, so the
    // connection is direct. The grid is rebuilt as soon as a department is found.
    connect(cbsSelReparto, &vy::ctlVyDataSelection::OnSearchFound, this,
            [this](com::Variant &) { modZentoFormUtility::RunReported([this] { Refresh_Griglia(); }); }, Qt::DirectConnection);
    // Sectors are listed with their code column. The columns' table below passes an empty name
    // instead, as it is shown without one.
    connect(cmdSettori, &vy::ctlVyCommand::Click, this,
            [this] { showRowList(QStringLiteral("Settori"), QStringLiteral("Codice")); });
    connect(cmdItems, &vy::ctlVyCommand::Click, this,
            [this] { showRowList(QString::fromLatin1(m_traits.itemsTable), QString()); });
    // The article update reports its own progress and end; what stops it
    // (the user's stop included) reaches the common error box.
    connect(cmdRefresh_Articoli, &vy::ctlVyCommand::Click, this,
            [this] { modZentoFormUtility::RunReported([this] { cmdRefresh_Articoli_Click(); }); });
    connect(cmdClose, &vy::ctlVyCommand::Click, this, &SectorDefaultsForm::cmdClose_Click);
    // Paired with the end signal below: the message opened here is the shared default one, and
    // that handler unloads it when the grid is done.
    connect(m_grid, &vy::ctlVyBidimData::OnRebuildStart, this, [this] {
        try {
            kforms::frmMessage::Default().ShowMsg(QString::fromUtf8(m_traits.rebuildMessage), this, -1, -1);
        } catch (const com::ComError &) {
            // The message is a courtesy: the grid builds without it.
        }
    });
    connect(m_grid, &vy::ctlVyBidimData::OnRebuildEnd, this, [] { kforms::frmMessage::Default().Unload(); });
    // The window goes with its closing; the next Edit makes it anew.
    connect(this, &ui::Form::unloaded, this, &QObject::deleteLater);
}

SectorDefaultsForm::~SectorDefaultsForm() = default;

void SectorDefaultsForm::showEdited(QWidget *owner)
{
    // A grid that cannot be bound is reported; the window still shows, its
    // lists at hand.
    modZentoFormUtility::RunReported([this] { Init_Selezioni(); });
    // Runs after the grid has been bound, so the window appears already filled. That is also why
    // the first build finds the grid not yet visible and sets no focus on it.
    modForm::ShowFormSafe(this, owner, true);
}

void SectorDefaultsForm::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    // Takes the same two flags as the saving call in Form_Unload, and the two should be changed
    // together.
    modZentoFormUtility::LoadFormPosition(this, false, false, -1, -1);
}

void SectorDefaultsForm::Form_Resize()
{
    // Band heights are read from the frames as they stand, so only the width of the bands and the
    // size of the grid follow the window. An inner height of 1100 gives 1100 - 555 - 600 = -55,
    // and nothing is moved.
    const SectorDefaultsLayout at = ArrangeSectorDefaults(ScaleWidth(), ScaleHeight(), ui::twipsGeometry(frmTop).height,
                                                          ui::twipsGeometry(frmBottom).height);
    // A window made too small for its bands keeps them as they were.
    if (at.grid.height <= 0) return;
    ui::setTwipsGeometry(frmTop, at.top);
    ui::setTwipsGeometry(m_grid, at.grid);
    ui::setTwipsGeometry(frmBottom, at.bottom);
    lnBottom->setPoints(0, 0, at.lineX2, 0);
}

void SectorDefaultsForm::Form_Unload(bool &)
{
    // Saved as the window unloads, before the deferred deletion removes it.
    modZentoFormUtility::SaveFormPosition(this, false, false);
}

void SectorDefaultsForm::Init_Selezioni()
{
    // On a new window no department is selected yet, so even the price lists, whose filter starts
    // ticked, show all sectors here.
    Refresh_Griglia();
    // Bound after the grid: the first grid is never narrowed to a department.
    auto departments = table("Reparti")->GetDataSource(program().connection, QStringLiteral("1=1"));
    // If building the grid throws, this is never reached and the department list stays unbound;
    // the error is reported by showEdited.
    cbsSelReparto->ManageSelection(departments, QString(), QStringLiteral("Descrizione"));
}

void SectorDefaultsForm::Refresh_Griglia()
{
    // The row side starts as all sectors by description. Both later conditions only narrow this
    // selection.
    auto sectors = table("Settori")->GetDataSource(program().connection, oqoSimple, false, QString(),
                                                   QStringLiteral("Descrizione"));
    if (chkSel_Settore->Value() == ui::vbChecked) {
        // A ticked box alone does not filter. With no department selected the condition is left
        // out and all sectors appear, instead of none.
        const com::Variant department = cbsSelReparto->SelectedOID();
        if (!department.isEmpty() && !department.isNull())
            sectors->setSelWhere(sectors->ColRefQueryString(QStringLiteral("Reparto"), true, department, omcMatchEqual));
    }
    std::shared_ptr<clsDataSource> base = sectors->ThisDS();
    // The column side: the price lists or the taxes, according to the traits. It does not depend
    // on the chosen department.
    auto xItems = sectors->GetDataSource(QString::fromLatin1(m_traits.itemsTable), oqoSimple);
    // Taken after the department condition has been set on the sectors, and used as the row side
    // of the grid. The update button later reads its current row as a sector.
    auto yItems = sectors->Clone(true);
    std::shared_ptr<kforms::clsGridSetting> noSetting;
    const QString values = QString::fromLatin1(m_traits.valueField);
    const QString reference = QString::fromLatin1(m_traits.reference);
    // Both calls get the same data, value column and reference; they differ only in the closing
    // options.
    if (m_traits.taxes)
        m_grid->SetDataEx(base, values, reference, QStringLiteral("OID"), QString(), com::Variant::missing(), xItems,
                          yItems, noSetting, false, false, oxyOnlyRows, oxyNone);
    else
        m_grid->SetData(base, values, reference, QStringLiteral("OID"), QString(), com::Variant::missing(), xItems,
                        yItems, noSetting, false, false, false);
    // Focus is given only to a grid that is enabled and on screen, so a build before the window
    // shows leaves it alone.
    if (m_grid->Enabled() && m_grid->isVisible()) m_grid->setFocus();
}

void SectorDefaultsForm::chkSel_Settore_Click()
{
    // Ticking only opens the department choice. The grid keeps its present content until the
    // selection reports a find, which triggers the rebuild.
    if (chkSel_Settore->Value() == ui::vbChecked) {
        // The grid follows once a department is found.
        cbsSelReparto->setVisible(true);
        cbsSelReparto->SetFocusSelection();
        return;
    }
    cbsSelReparto->setVisible(false);
    // The old department is forgotten as well as hidden, so ticking the box again starts with no
    // choice instead of silently reusing the last one.
    cbsSelReparto->ClearSelection();
    Refresh_Griglia();
}

// Shared by both list buttons. The grid is rebuilt at the end because sectors, price lists or
// taxes may have been added, renamed or removed in the list.
void SectorDefaultsForm::showRowList(const QString &tableName, const QString &codeColumn)
{
    // Each step on its own: a list that cannot open still leaves the grid rebuilt.
    std::shared_ptr<clsDataSource> rows;
    try {
        // Assigned before the data is opened. If opening fails the list is still tried on this
        // source; if the source itself cannot be had, the pointer stays null and the list is
        // skipped.
        rows = modZentoFormUtility::GetTable(com::Variant(tableName))->GetDataSource(program().connection);
        rows->OpenData();
    } catch (const com::ComError &) {
    }
    try {
        if (rows) {
            QString keys;
            kforms::clsKestrelForm::Implicit()->GetDataForm(rows, this, keys)->ShowRows(
                -1, -1, false, QStringLiteral("Descrizione"), codeColumn, false, false, false);
        }
    } catch (const com::ComError &) {
    }
    // Runs whatever happened above, as COM errors of the earlier steps have been absorbed. One
    // raised here is absorbed too, so nothing is reported to the user; other exception types still
    // get out.
    try {
        Refresh_Griglia();
    } catch (const com::ComError &) {
    }
}

void SectorDefaultsForm::cmdRefresh_Articoli_Click()
{
    // The update works on one sector only, that of the grid's current row. Without a current row
    // the button does nothing.
    const com::Variant current = m_grid->GetCurY_OID();
    if (current.isEmpty() || current.isNull()) return;
    auto sector = table("Settori")->GetDataSource(program().connection, oqoSimple);
    // The sector is looked up again in a data source of its own, so the update does not move the
    // grid's. If the row is no longer found nothing is updated.
    if (!sector->FindRowOID(current, true)) return;
    QWidget *form = this;
    modGlobal::UpdateSectorArticleTaxes(sector, form);
}

void SectorDefaultsForm::cmdClose_Click()
{
    // The reminder is for the taxes window only, since its amounts do not reach the articles until
    // the update button is pressed. The price lists skip the question and close at once. Only No
    // keeps the window open. The question belongs to this button, which Esc also presses;
    // Form_Unload does not ask it.
    if (m_traits.taxes
        && ui::MsgBox(QStringLiteral("< ATTENZIONE >\rPer aggiornare gli articoli appartenenti ad un determinato settore "
                                     "per il quale sono stati modificati gli importi di tassazione/contribuzione è "
                                     "necessario premere il tasto [Aggiorna Articoli] in corrispondenza del Settore "
                                     "modificato...\r\rUscire ?"),
                      ui::vbInformation | ui::vbYesNo)
               == ui::vbNo)
        return;
    Unload();
}

// Only hands the traits on; all behaviour is in the shared class.
frmListini::frmListini(QWidget *owner) : SectorDefaultsForm(kListini, owner) {}

void frmListini::Edit(QWidget *&owner)
{
    // The owner becomes the parent only when the window is created. While one exists it is reused,
    // bound again and brought up for the new owner, so there is at most one created through here.
    if (!g_listini) g_listini = new frmListini(owner);
    g_listini->showEdited(owner);
}

// Null when no window is there, so callers have to test the result. It never creates one.
frmListini *frmListini::existing() { return g_listini; }

frmTasse::frmTasse(QWidget *owner) : SectorDefaultsForm(kTasse, owner) {}

void frmTasse::Edit(QWidget *&owner)
{
    // Works like the price lists' Edit but with its own pointer, so both windows can exist at the
    // same time.
    if (!g_tasse) g_tasse = new frmTasse(owner);
    g_tasse->showEdited(owner);
}

frmTasse *frmTasse::existing() { return g_tasse; }

} // namespace quorvik
