// The touch panel: large keys in place of the sectors grid, leading from
// the shop's departments to their sectors and from a sector to its
// articles; an article's key adds it as its typed code would. Only the rows
// marked for quick selection show; the panel pages and can be enlarged over
// the rows area.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/controls/Tag.h"
#include "ui/data/DataGrid.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"

#include <QLineEdit>

#include <algorithm>

namespace quorvik {

using namespace salesform;

namespace {

// Keeps the panel's place in m_intTouchLevel (0 departments, 1 sectors, 2 articles), m_strTouchKey
// (the tag of the key pressed) and m_lngTouchFirst with m_intTouchPageSize (the page). The click
// handlers change this state and call refreshTouch; Refresh_Touch then reads the level's rows
// through touchRows, may move to another level, and lays out and fills the keys. touchRows leaves
// the departments and sectors in members, because the next level down is reached from their
// current row. buildTouchPanel has to run first, as it sets the control pointers the other methods
// use.
const QString kResizing = QStringLiteral("RESIZING");

/// The rows shown on keys: those marked for quick selection, or not marked.
void quickSelectionOnly(clsDataSource &ds)
{
    const QString marked = ds.ColQueryString(QStringLiteral("AbilitaAnteprima"), true, true, omcMatchEqual,
                                             com::Variant::missing(), QStringLiteral("%"), false);
    // A null mark needs its own condition, since in SQL a null never equals a value. Rows whose
    // mark is explicitly false meet neither condition and stay hidden.
    const QString unmarked = ds.ColQueryString(QStringLiteral("AbilitaAnteprima"), true, com::Variant::null(),
                                               omcMatchEqual, com::Variant::missing(), QStringLiteral("%"), false);
    ds.SelWhereAnd(marked + QStringLiteral(" OR ") + unmarked);
}

/// Positions `upper` on the row whose `column` is `key` (among the rows read),
/// or on its first row.
void findChosen(clsDataSource &upper, const QString &column, const QString &key)
{
    // An empty key, or one that is not found, falls through to the first row. That suits a level
    // that was skipped because it had a single row: no key was pressed, and the first row is the
    // one wanted.
    if (!key.isEmpty()
        && upper.FindRow(upper.ColQueryString(column, false, key, omcMatchEqual, com::Variant::missing(),
                                              QStringLiteral("%"), true)))
        return;
    upper.RowFirst();
}

} // namespace

// Builds the query for the current level. Levels 1 and 2 take the container of the chosen row
// above, or the whole table when the level above was never read.
std::shared_ptr<clsDataSource> frmVendite::touchRows()
{
    const auto table = [](const char *name) { return modZentoFormUtility::GetTable(QString::fromUtf8(name)); };
    std::shared_ptr<clsDataSource> rows;
    switch (m_intTouchLevel) {
    case 0:
        m_objReparti = table("Reparti")->GetDataSource(program().connection, oqoSimple, false, QStringLiteral("Descrizione<>''"),
                                                       QStringLiteral("Descrizione"), {}, 0,
                                                       QStringLiteral("Descrizione,Immagine"));
        rows = m_objReparti;
        break;
    case 1:
        if (m_objReparti) {
            findChosen(*m_objReparti, QStringLiteral("Descrizione"), m_strTouchKey);
            rows = m_objReparti->GetContainer(com::Variant(QStringLiteral("Settori")), vybDefault, oqoSimple,
                                              vylDefault, 0, false, QString());
            rows->SelWhereAnd(QStringLiteral("Descrizione<>''"));
        } else {
            rows = table("Settori")->GetDataSource(program().connection, oqoSimple, false,
                                                   QStringLiteral("Descrizione<>''"));
        }
        rows->setSelFields(QStringLiteral("Descrizione,Codice,Immagine"));
        rows->setSelOrderBy(QStringLiteral("Descrizione"));
        // Kept for level 2, which positions this same source on the chosen sector before asking
        // for its articles.
        m_objSettori = rows;
        break;
    default:
        if (m_objSettori) {
            findChosen(*m_objSettori, QStringLiteral("Codice"), m_strTouchKey);
            rows = m_objSettori->GetContainer(com::Variant(QStringLiteral("Articoli")), vybDefault, oqoSimple,
                                                   vylDefault, 0, false, QString());
        } else {
            rows = table("Articoli")->GetDataSource(program().connection, oqoSimple, false);
        }
        // The short description wins when it has text; when it is empty or null the full one is
        // taken. The alias lets Refresh_Touch use Descrizione as the caption column at each level.
        rows->setSelFields(QStringLiteral("IIF(DescrizioneBreve>'',DescrizioneBreve,Descrizione) AS Descrizione,Codice,"
                                          "File,FileAnteprima"));
        rows->setSelOrderBy(QStringLiteral("Descrizione"));
        break;
    }
    // Added before Refresh, so that the rows read and their count already leave out the hidden
    // ones.
    quickSelectionOnly(*rows);
    rows->Refresh(false, false, false);
    return rows;
}

// Shows the current level, or moves to another and calls itself when there is nothing to choose.
// The flags tell which way a level was reached and stop it from bouncing: one department without
// sectors goes from level 0 to 1 with fromAbove set, and stays there empty. Without the flag it
// would go back up to 0, down again, and so on without end.
void frmVendite::Refresh_Touch(bool &fromAbove, bool &fromBelow)
{
    try {
        const ui::TwipsRect back = ui::twipsGeometry(cmdTouchReturn);
        // Leaves a column for the four command keys: a return key at left 60 and 500 wide puts the
        // first article key at 2 * 60 + 500 + 50 = 670.
        const double firstLeft = 2 * back.left + back.width + 50;
        ui::Screen::setMousePointer(ui::vbHourglass);
        auto rows = touchRows();
        const int32_t count = rows->DataEmpty() ? 0 : rows->RowCount(true);
        // Refresh_Touch takes references to non-const bools, which cannot bind to a literal such
        // as true. The parameters here give it variables.
        const auto again = [&](bool above, bool below) {
            ui::Screen::setMousePointer(ui::vbDefault);
            Refresh_Touch(above, below);
        };
        if (m_intTouchLevel == 0 && !fromBelow && count <= 1) {
            m_intTouchLevel = 1;
            m_strTouchKey.clear();
            return again(true, fromBelow);
        }
        if (m_intTouchLevel == 1) {
            if (count == 1) {
                rows->RowFirst();
                m_intTouchLevel = 2;
                m_strTouchKey = rows->ColValueStr(QStringLiteral("Codice"));
                return again(fromAbove, fromBelow);
            }
            // No sectors to show, so the departments are offered instead. fromBelow is then true,
            // which keeps level 0 on screen even with one department or none.
            if (!fromAbove && count == 0) {
                m_intTouchLevel = 0;
                m_strTouchKey.clear();
                return again(fromAbove, true);
            }
        }
        pnlTouch->show();
        cmdTouchReturn->setEnabled(m_intTouchLevel != 0);
        cmdTouchLarge->setEnabled(true);
        // Done before the keys are filled in, so that they are laid out in the panel's final size.
        Arrange_Touch();
        // The tag must be the column touchRows searches one level down: departments are found by
        // Descrizione, sectors by Codice. At level 2 it is the article code to be typed.
        const QString tag = m_intTouchLevel == 0 ? QStringLiteral("Descrizione") : QStringLiteral("Codice");
        const QString picture = m_intTouchLevel == 2 ? QStringLiteral("FileAnteprima") : QStringLiteral("Immagine");
        // The click handlers set the page size to 0, and the two tests below rely on the size this
        // call leaves in m_intTouchPageSize.
        modZentoFormUtility::FillDataButtonPanel(rows, QStringLiteral("Descrizione"), tag, picture, {}, pnlTouch,
                                                 *cmdTouchKeys, 0, 0, firstLeft, 0, 150, 100, m_lngTouchFirst,
                                                 m_intTouchPageSize);
        // With 30 rows and pages of 12: at first row 0 just the next key is on, at 12 both are (12
        // + 12 < 30), at 24 just the previous one. The test for a size above 0 keeps the key off
        // when no keys fit.
        cmdTouchPrev->setEnabled(m_intTouchPageSize > 0 && m_lngTouchFirst >= m_intTouchPageSize);
        cmdTouchNext->setEnabled(m_lngTouchFirst + m_intTouchPageSize < count);
        cmdTouchLarge->setCaption(m_blnTouchLarge ? QStringLiteral("2") : QStringLiteral("1"));
        ui::Screen::setMousePointer(ui::vbDefault);
        // Gives the focus back to the code box, so that typing can go on after a touch.
        if (txtCode_Articolo->isEnabled()) txtCode_Articolo->setFocus();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QStringLiteral("AGGIORNAMENTO PANNELLO TOUCH NON RIUSCITO"), {});
        ui::Screen::setMousePointer(ui::vbDefault);
        txtCode_Articolo->setFocus();
    }
}

void frmVendite::refreshTouch()
{
    // Neither flag is set on a refresh from outside, so levels may be skipped in both directions.
    bool fromAbove = false, fromBelow = false;
    Refresh_Touch(fromAbove, fromBelow);
}

void frmVendite::Arrange_Touch()
{
    // Marks the panel as being moved by this code; the tag is emptied once the last key is in
    // place.
    ui::setTag(pnlTouch, kResizing);
    const ui::TwipsRect sectors = ui::twipsGeometry(dgSettori);
    if (m_blnTouchLarge) {
        const ui::TwipsRect selector = ui::twipsGeometry(cboClassType);
        // Enlarged, the panel runs from the selector's top left corner to the right edge of the
        // rows grid and the bottom of the sectors grid. With the selector at left 100 and the rows
        // at left 3000, 6000 wide, it is 8900 wide.
        const ui::TwipsRect rows = ui::twipsGeometry(dgDettagli);
        ui::moveTwips(pnlTouch, selector.left, selector.top, rows.left + rows.width - selector.left,
                      sectors.top + sectors.height - selector.top);
    } else {
        ui::moveTwips(pnlTouch, sectors.left, sectors.top, sectors.width, sectors.height);
    }
    // Measured after the move, since the return key's height depends on the new size.
    const ui::TwipsRect panel = ui::twipsGeometry(pnlTouch);
    const ui::TwipsRect prev = ui::twipsGeometry(cmdTouchPrev);
    const ui::TwipsRect large = ui::twipsGeometry(cmdTouchLarge);
    const ui::TwipsRect next = ui::twipsGeometry(cmdTouchNext);
    // A panel lower than the other three keys leaves the return key no height.
    const double backHeight = std::max(0.0, panel.height - prev.height - large.height - next.height - 2 * prev.top);
    ui::moveTwips(cmdTouchLarge, prev.left, prev.top + prev.height, large.width, large.height);
    ui::moveTwips(cmdTouchReturn, prev.left, prev.top + prev.height + large.height, ui::twipsGeometry(cmdTouchReturn).width,
                  backHeight);
    // The return key takes up the slack, which puts this key at the bottom with the same margin as
    // at the top. A panel 4000 high, keys of 600 and a top of 50 give 2100 for the return key;
    // this one starts at 3350 and ends at 3950.
    ui::moveTwips(cmdTouchNext, prev.left, prev.top + prev.height + large.height + backHeight, next.width, next.height);
    ui::setTag(pnlTouch, QString());
}

void frmVendite::cmdTouchKeys_Click(int index)
{
    const QString tag = ui::Tag((*cmdTouchKeys)(index));
    // At the last level the key stands for an article. The level and page stay as they are, so
    // further articles can be added from the same keys.
    if (m_intTouchLevel == 2) {
        txtCode_Articolo->setText(tag);
        cmdAutoAdd_Click();
        ui::Beep();
        return;
    }
    m_strTouchKey = tag;
    ++m_intTouchLevel;
    // The first row and page size belong to the level just left. Kept, they could start the new
    // level past its last row.
    m_lngTouchFirst = 0;
    m_intTouchPageSize = 0;
    refreshTouch();
}

void frmVendite::cmdTouchReturn_Click()
{
    if (m_intTouchLevel == 0) return;
    --m_intTouchLevel;
    // The key was chosen for the level being left: a sector's Codice would otherwise be looked up
    // among the departments' Descrizione.
    m_strTouchKey.clear();
    m_blnTouchLarge = false;
    m_lngTouchFirst = 0;
    m_intTouchPageSize = 0;
    refreshTouch();
}

void frmVendite::cmdTouchPrev_Click()
{
    // Stops at the first row: from row 5 with pages of 12 it gives 0 and not -7.
    m_lngTouchFirst = std::max<int32_t>(0, m_lngTouchFirst - m_intTouchPageSize);
    refreshTouch();
}

void frmVendite::cmdTouchNext_Click()
{
    // There is no upper bound here; the next key is enabled just while rows remain after the page
    // shown.
    m_lngTouchFirst += m_intTouchPageSize;
    refreshTouch();
}

void frmVendite::cmdTouchLarge_Click()
{
    m_blnTouchLarge = !m_blnTouchLarge;
    // The other size holds a different number of keys, so the old page boundaries no longer apply
    // and paging starts over.
    m_lngTouchFirst = 0;
    m_intTouchPageSize = 0;
    Arrange_Touch();
    refreshTouch();
}

void frmVendite::mnuEnableTouchFunctions_Click()
{
    SettingsSection(kProductName, kSalesSection)
        .write(QStringLiteral("AbilitaFunzioniTouch"), mnuEnableTouchFunctions->isChecked());
    // Starts again from the departments, whatever level was showing when the option was switched.
    m_intTouchLevel = 0;
    m_lngTouchFirst = 0;
    m_intTouchPageSize = 0;
    if (m_objVendite) Refresh_Form();
}

void frmVendite::buildTouchPanel()
{
    cmdTouchKeys = &ui::controlArray<ui::CommandButton>(this, "cmdTouchKeys");
    cmdTouchPrev = ui::control<ui::CommandButton>(this, "cmdTouchPrev");
    cmdTouchLarge = ui::control<ui::CommandButton>(this, "cmdTouchLarge");
    cmdTouchReturn = ui::control<ui::CommandButton>(this, "cmdTouchReturn");
    cmdTouchNext = ui::control<ui::CommandButton>(this, "cmdTouchNext");
    // The wiring receives a key with its index, and the click handler captures that index by value
    // because it outlives this call.
    cmdTouchKeys->setWiring([this](ui::CommandButton *key, int index) {
        connect(key, &ui::CommandButton::Click, this, [this, index] { cmdTouchKeys_Click(index); });
    });
    connect(cmdTouchReturn, &ui::CommandButton::Click, this, &frmVendite::cmdTouchReturn_Click);
    connect(cmdTouchPrev, &ui::CommandButton::Click, this, &frmVendite::cmdTouchPrev_Click);
    connect(cmdTouchNext, &ui::CommandButton::Click, this, &frmVendite::cmdTouchNext_Click);
    connect(cmdTouchLarge, &ui::CommandButton::Click, this, &frmVendite::cmdTouchLarge_Click);
}

} // namespace quorvik
