// The two arrangements of the free-article panel: what the rows say is the
// same, only the places differ.

#include "quorvik/ui/documents/FreeArticlePanelDesign.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/design/ControlKinds.h"

#include <array>

namespace quorvik::documentform {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

// Each control row below names this as its Container, so the rectangles in both tables count from
// the panel's corner, not from the window's.
constexpr const char *kFree = "picControls_Lib";

/// The panel's controls in tab order; the add button closes it.
enum Slot {
    // The order here is the index into both tables of places, so a slot added or moved needs its
    // rectangle at the same position in each. kSlots stays last: it counts the 14 slots and sizes
    // the arrays. A table left one rectangle short would still compile, with its last place at the
    // default.
    lblDescrizione, txtDescrizione, lblTipo, cmbTipo, lblPrezzo, mskPrezzo, chkFinale, lblIVA, cmbIVA, lblUM, cmbUM,
    lblQuantita, mskQuantita, cmdAdd, kSlots
};

using Places = std::array<ui::TwipsRect, kSlots>;

// Left, top, width and height. The right edge is 3255: a combo reaches it as 1020 + 2235, the
// price line with its check box as 2280 + 975.
constexpr Places kColumn = {{
    {0, 0, 3255, 210},       {0, 225, 3255, 330},     {0, 645, 960, 210},     {1020, 600, 2235, 315},
    {0, 1035, 960, 210},     {1020, 990, 1200, 330},  {2280, 1020, 975, 270}, {0, 1425, 960, 210},
    {1020, 1380, 2235, 330}, {0, 1815, 960, 210},     {1020, 1770, 2235, 330}, {0, 2205, 960, 210},
    {1020, 2160, 1200, 330}, {0, 2640, 3255, 450},
}};

// Each field begins 60 twips after the one before it ends: the description's 3300 gives the type's
// 3360. The button runs from 10080 to 11640, the width a form must leave for the panel.
constexpr Places kRow = {{
    {0, 0, 3300, 210},      {0, 240, 3300, 360},    {3360, 0, 1140, 210},   {3360, 240, 1140, 315},
    {4560, 0, 960, 210},    {4560, 240, 960, 360},  {5580, 270, 780, 300},  {6420, 0, 1680, 210},
    {6420, 240, 1680, 360}, {8160, 0, 1140, 210},   {8160, 240, 1140, 360}, {9360, 0, 780, 210},
    {9360, 240, 660, 360},  {10080, 120, 1560, 480},
}};

} // namespace

// Eight controls take tab stops, from firstTabIndex to firstTabIndex + 7, and the labels set none.
// With 4 the description gets 4 and the add button 11, so the form's next control can start at 12.
std::vector<ui::ControlDesign> FreeArticlePanelRows(FreePanelLayout layout, ui::TwipsRect place, int firstTabIndex)
{
    const Places &at = layout == FreePanelLayout::Column ? kColumn : kRow;
    const int tab = firstTabIndex;
    return {
        {kFree, PictureBox, place, {.Visible = false, .BorderStyle = 0}},
        {"lblDescrizioneLib", Label, at[lblDescrizione], {.Caption = "Descrizione:", .Container = kFree}},
        {"txtDescrizioneLib", TextBox, at[txtDescrizione],
         {.ToolTipText = "Descrizione dell'articolo (cercare con [F2])", .TabIndex = tab, .Container = kFree}},
        {"lblTipo", Label, at[lblTipo], {.Caption = "Tipo:", .Container = kFree}},
        {"cmbTipo", ComboBox, at[cmbTipo],
         {.ToolTipText = "Tipologia dell'articolo da aggiungere", .TabIndex = tab + 1, .Container = kFree, .Style = 2}},
        {"lblPrezzoLib", Label, at[lblPrezzo], {.Caption = "Prezzo :", .Container = kFree}},
        {"mskPrezzoLib", MaskEdBox, at[mskPrezzo],
         {.ToolTipText = "Prezzo unitario per l'articolo da aggiungere", .TabIndex = tab + 2, .Container = kFree}},
        {"chkPrzLibFinale", CheckBox, at[chkFinale],
         {.Caption = "&Finale",
          .ToolTipText = "Indica di gestire il prezzo Finale Lordo (ivato) anzichè quello imponibile (netto)",
          .TabIndex = tab + 3,
          .Container = kFree}},
        {"lblIVALib", Label, at[lblIVA], {.Caption = "IVA:", .Container = kFree}},
        {"cmbIVALib", DataCombo, at[cmbIVA],
         {.ToolTipText = "Aliquota IVA per l'articolo da aggiungere", .TabIndex = tab + 4, .Container = kFree}},
        {"lblUMLib", Label, at[lblUM], {.Caption = "U.M.:", .Container = kFree}},
        {"cmbUMLib", DataCombo, at[cmbUM],
         {.ToolTipText = "Unità di misura per l'articolo da aggiungere", .TabIndex = tab + 5, .Container = kFree}},
        {"lblQuantitaLib", Label, at[lblQuantita], {.Caption = "Quantità :", .Container = kFree}},
        {"mskQuantitaLib", MaskEdBox, at[mskQuantita],
         {.ToolTipText = "Quantità per l'articolo da aggiungere", .TabIndex = tab + 6, .Container = kFree}},
        {"cmdAdd_ArticoloLib", ctlVyCommand, at[cmdAdd],
         {.Caption = "Aggiungi    [Invio]", .ToolTipText = "Aggiunge l'articolo  ([Invio])", .TabIndex = tab + 7,
          .Container = kFree}},
    };
}

// The parts are views and must stay alive during the call; their rows are copied in the order
// given, an empty part adding none. Repeated names or tab indexes are not looked for.
std::vector<ui::ControlDesign> JoinDesign(std::initializer_list<std::span<const ui::ControlDesign>> parts)
{
    std::vector<ui::ControlDesign> out;
    // Summed first, so that one allocation serves all the copies.
    size_t size = 0;
    for (const auto &part : parts) size += part.size();
    out.reserve(size);
    for (const auto &part : parts)
        for (const ui::ControlDesign &row : part) out.push_back(row);
    return out;
}

} // namespace quorvik::documentform
