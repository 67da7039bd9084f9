#pragma once

// The twin windows of what a sector of goods hands to its articles: the
// mark-up of every price list by sector ("Gestione Percentuali di Ricarico
// Listini / Settori") and the amount of every tax or contribution type by
// sector ("Gestione Importi di Tassazione / Contribuzione per Settore").
// One cross table each, sectors by rows, price lists or tax types by
// columns; "Solo &Reparto" narrows the rows to one department, and the
// buttons open the plain lists of the tables involved. The cells are
// written by the grid itself. Both windows are modeless, made at the first
// Edit, owned by the window that opened them.
//
//     QWidget *owner = mainWindow;
//     quorvik::frmListini::Edit(owner);     // shown, or shown again with its grid rebuilt
//     quorvik::frmTasse::Edit(owner);

#include "ui/runtime/Form.h"
#include "ui/runtime/Layout.h"

class QWidget;

namespace ui {
class CheckBox;
class Frame;
class Line;
}
namespace vy {
class ctlVyBidimData;
class ctlVyCommand;
class ctlVyDataSelection;
}

namespace quorvik {

/// Where the three bands of the windows go (twips), for an inner size and
/// the heights of the top and bottom frames: the top frame, then the grid
/// down to the bottom frame, which follows it.
struct SectorDefaultsLayout {
    ui::TwipsRect top, grid, bottom;
    double lineX2 = 0;
};
SectorDefaultsLayout ArrangeSectorDefaults(double innerWidth, double innerHeight, double topHeight,
                                           double bottomHeight);

/// What the two windows share; each window is one of its two subclasses.
class SectorDefaultsForm : public ui::Form {
    Q_OBJECT
public:
    struct Traits;
    ~SectorDefaultsForm() override;

    /// The grid rebuilt, then the department choice bound again.
    void Init_Selezioni();
    /// The sectors (of the chosen department while "Solo &Reparto" is
    /// ticked) bound into the grid again.
    void Refresh_Griglia();

    vy::ctlVyBidimData *Grid() const { return m_grid; }

protected:
    SectorDefaultsForm(const Traits &traits, QWidget *owner);
    /// Init_Selezioni, then the window shown modeless with `owner`.
    void showEdited(QWidget *owner);

    void Form_Load() override;
    void Form_Resize() override;
    void Form_Unload(bool &cancel) override;

private:
    void chkSel_Settore_Click();
    void showRowList(const QString &table, const QString &codeColumn);
    void cmdRefresh_Articoli_Click();
    void cmdClose_Click();

    const Traits &m_traits;
    ui::Frame *frmTop = nullptr, *frmBottom = nullptr;
    ui::CheckBox *chkSel_Settore = nullptr;
    vy::ctlVyDataSelection *cbsSelReparto = nullptr;
    vy::ctlVyBidimData *m_grid = nullptr;
    vy::ctlVyCommand *cmdClose = nullptr, *cmdSettori = nullptr, *cmdItems = nullptr, *cmdRefresh_Articoli = nullptr;
    ui::Line *lnBottom = nullptr;
};

/// The mark-ups of the price lists by sector.
class frmListini final : public SectorDefaultsForm {
    Q_OBJECT
public:
    /// Shows the window owned by `owner` (made at the first call); an open
    /// window binds its grid and department choice again.
    static void Edit(QWidget *&owner);
    /// The window while it is loaded, else null.
    static frmListini *existing();

private:
    explicit frmListini(QWidget *owner);
};

/// The tax and contribution amounts by sector, with the update of the
/// sector's articles.
class frmTasse final : public SectorDefaultsForm {
    Q_OBJECT
public:
    static void Edit(QWidget *&owner);
    static frmTasse *existing();

private:
    explicit frmTasse(QWidget *owner);
};

} // namespace quorvik
