// The design the three purchasing forms share, in twips: the header panel
// across the top, the command row, the article entry and sectors on the
// left, the rows grids on the right and the bottom panel with the totals
// and the two buttons. What differs between the forms comes as data.

#include "quorvik/ui/documents/PurchaseFormDesign.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel_manager/ctlVyDataPnlManager.h"

#include "ui/design/ControlKinds.h"


namespace quorvik::documentform {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;
// Both kinds have to be defined above the tables. kHeader reads them while it is itself being
// initialised, and within one file such objects are initialised in the order they are written.
const ui::ControlKind ctlVyDataPanel = ui::kindOf<vy::ctlVyDataPanel>("ctlVyDataPanel");
const ui::ControlKind ctlVyDataPnlManager = ui::kindOf<vy::ctlVyDataPnlManager>("ctlVyDataPnlManager");

// These three names serve twice: as the name of a picture box's own row and as the Container of
// the rows inside it. One constant for both keeps the two from drifting apart. Places inside a
// container count from its own corner, so {0, 0} in kFree is the top left of that panel, not of
// the form.
constexpr const char *kBottom = "pnlBottom";
constexpr const char *kFree = "picControls_Lib";
constexpr const char *kDest = "picSel_Destinazione";
// Colours carry blue in the high byte and red in the low one, the reverse of the web's order:
// 0x0000FF is red here, and 0x800000 a half-strength blue.
constexpr int64_t kRed = 0x0000FF;
constexpr int64_t kDarkBlue = 0x800000;
constexpr ui::DesignFont kCodeFont = {"MS Sans Serif", 12, true};
constexpr ui::DesignFont kBold = {.Bold = true};
constexpr ui::DesignFont kTotalFont = {"MS Sans Serif", 14, true};

// The four numbers of a control are left, top, width and height; those of a Line are its two ends.
// The data panel ends at 30 + 9705 = 9735, which leaves the strip to its right free for the import
// button.
const ui::ControlDesign kHeader[] = {
    {"DataPanel", ctlVyDataPanel, {30, 30, 9705, 2445}, {.TabIndex = 0}},
    {"ctlVyDataPnlManager1", ctlVyDataPnlManager, {10400, 1500, 480, 480}},
};

// Kept out of kHeader because only a form with importButton set has it. Its right edge, 9810 +
// 1095 = 10905, is also that of the rows grid and of cmdLoadFrom.
const ui::ControlDesign kImport = {"cmdImport", ctlVyCommand, {9810, 420, 1095, 405},
                                   {.Caption = "&Importa",
                                    .ToolTipText = "Attiva l'importazione della fornitura attraverso il tracciato dati impostato",
                                    .TabStop = false}};

// The box chkSoloArticoliFornitore ends at 2625 + 240 = 2865, so the optional chkFind_Aggiuntivo
// fits under it at 2880 and ends at 3120, where cboClassType starts.
const ui::ControlDesign kCommandRow[] = {
    {kDest, PictureBox, {0, 0, 1395, 1185}, {.Visible = false, .BorderStyle = 0}},
    {"optDest_Sede", OptionButton, {60, 60, 1260, 285}, {.Caption = "Sede", .Container = kDest}},
    {"optDest_Sped", OptionButton, {60, 420, 1260, 285}, {.Caption = "Spedizione", .Container = kDest}},
    {"optDest_Altro", OptionButton, {60, 780, 1260, 285}, {.Caption = "Altro", .Container = kDest}},
    // The command row.
    {"lnButtons", Line, {30, 2550, 10875, 2550}},
    {"chkSoloArticoliFornitore", CheckBox, {60, 2625, 3300, 240},
     {.Caption = "Solo articoli del fornitore [F8]", .TabStop = false}},
};

// The buttons run left to right with gaps of 15: the box ends at 3735, cmdEdit_Quantita at 5205,
// the spin at 5475. PurchaseControls carries on from 5550, so a wider button here runs into
// Modifica or Elimina.
const ui::ControlDesign kRowButtons[] = {
    {"chkRequest_Quantita", CheckBox, {3480, 2700, 255, 255},
     {.ToolTipText = "Attiva la richiesta della quantità per ogni articolo inserito (Shift + F5)", .TabStop = false}},
    {"cmdEdit_Quantita", ctlVyCommand, {3750, 2640, 1455, 405},
     {.Caption = "Qnt. / Prz. [F5]", .ToolTipText = "Modifica la quantità dell'articolo selezionato", .TabStop = false}},
    {"spinQuantita", UpDown, {5220, 2640, 255, 405}, {.TabStop = false}},
};

const ui::ControlDesign kLeft[] = {
    // The left column: article entry and sectors.
    {"cboClassType", ComboBox, {30, 3120, 3255, 315}, {.TabStop = false, .Style = 2}},
};

// dgDettagli is given the full height, 3060 to 6960, and the divider, lblArticoli1 and dgDettagli1
// lie over its lower part but start hidden. Refresh_Articoli shows these three together when the
// other kind has rows, and has the form resized then. Tab indexes start again at 1 inside kFree.
// The bottom panel closes the window: 6975 + 1545 = 8520, the height in PurchaseWindow.
const ui::ControlDesign kRowsAndBottom[] = {
    {"txtCode_Articolo", TextBox, {30, 3630, 2355, 330}, {.Font = kCodeFont, .TabIndex = 1}},
    {"cmdAutoAdd", ctlVyCommand, {2400, 3660, 885, 315},
     {.Caption = "Ric. [F2]", .ToolTipText = "Aggiunge l'articolo del codice; senza codice apre l'elenco degli articoli [F2]",
      .TabStop = false}},
    {"dgSettori", DataGrid, {30, 3975, 3255, 2940}, {.TabIndex = 3}},
    // Free articles, over the code field and the sectors in their mode.
    {kFree, PictureBox, {30, 3630, 3255, 3300}, {.Visible = false, .BorderStyle = 0}},
    {"txtDescrizioneLib", TextBox, {0, 0, 3255, 330},
     {.ToolTipText = "Descrizione dell'articolo (cercare con [F2])", .TabIndex = 1, .Container = kFree}},
    {"lblPrezzoLib", Label, {0, 420, 1560, 210}, {.Caption = "Prezzo :", .Container = kFree}},
    {"mskPrezzoLib", MaskEdBox, {0, 630, 1560, 315},
     {.ToolTipText = "Prezzo unitario per l'articolo da aggiungere", .TabIndex = 2, .Container = kFree}},
    {"lblQuantitaLib", Label, {1695, 420, 1560, 210}, {.Caption = "Quantità :", .Container = kFree}},
    {"mskQuantitaLib", MaskEdBox, {1695, 630, 1560, 315},
     {.ToolTipText = "Quantità per l'articolo da aggiungere", .TabIndex = 3, .Container = kFree}},
    {"lblIVALib", Label, {0, 1020, 3255, 210}, {.Caption = "IVA:", .Container = kFree}},
    {"cmbIVALib", DataCombo, {0, 1230, 3255, 315},
     {.ToolTipText = "Aliquota IVA per l'articolo da aggiungere", .TabIndex = 4, .Container = kFree}},
    {"lblUMLib", Label, {0, 1620, 3255, 210}, {.Caption = "U.M.:", .Container = kFree}},
    {"cmbUMLib", DataCombo, {0, 1830, 3255, 315},
     {.ToolTipText = "Unità di misura per l'articolo da aggiungere", .TabIndex = 5, .Container = kFree}},
    {"lblTipo", Label, {0, 2220, 3255, 210}, {.Caption = "Tipo:", .Container = kFree}},
    {"cmbTipo", ComboBox, {0, 2430, 3255, 315},
     {.ToolTipText = "Tipologia dell'articolo da aggiungere", .TabIndex = 6, .Container = kFree, .Style = 2}},
    {"cmdAdd_ArticoloLib", ctlVyCommand, {0, 2850, 3255, 420},
     {.Caption = "Aggiungi    [Invio]", .ToolTipText = "Aggiunge l'articolo  ([Invio])", .TabIndex = 7,
      .Container = kFree}},
    // The description help, above the free-article panel when it shows.
    {"lstHelp_ArticoliLib", ListBox, {80, 2130, 3255, 1500}, {.Visible = false, .TabStop = false}},
    // The rows area.
    {"lnGrid", Line, {3480, 3060, 3480, 6960}},
    {"dgDettagli", DataGrid, {3510, 3060, 7395, 3900}, {.TabIndex = 2}},
    {"cmdGridSetting", ctlVyCommand, {3480, 3060, 345, 225},
     {.Caption = "#", .ToolTipText = "Impostazione Griglia", .TabStop = false}},
    {"lnGridDiv", Line, {3480, 5400, 10905, 5400}, {.Visible = false}},
    {"lblArticoli1", Label, {3510, 5460, 195, 1500},
     {.Caption = "> L I B E R I", .Font = kBold, .Visible = false, .ForeColor = kDarkBlue}},
    {"dgDettagli1", DataGrid, {3720, 5460, 7185, 1500}, {.TabIndex = 4, .Visible = false}},
    // The bottom panel: totals, warnings, print option, the two buttons.
    {kBottom, PictureBox, {0, 6975, 11100, 1545}, {.Align = ui::vbAlignBottom, .BorderStyle = 0}},
    {"lnBottom", Line, {30, 30, 11040, 30}, {.Container = kBottom}},
    {"lblImponibileCap", Label, {120, 240, 1020, 240}, {.Caption = "Imponibile:", .Container = kBottom}},
    {"lblImponibile", Label, {1140, 210, 1500, 300}, {.Font = kBold, .Container = kBottom}},
    {"lblIvaCap", Label, {120, 600, 1020, 240}, {.Caption = "Iva:", .Container = kBottom}},
    {"lblIva", Label, {1140, 570, 1500, 300}, {.Font = kBold, .Container = kBottom}},
    {"lblTotaleCap", Label, {2760, 240, 780, 240}, {.Caption = "Totale:", .Font = kBold, .Container = kBottom}},
    {"lblTotale", Label, {3540, 150, 1860, 420}, {.Font = kTotalFont, .Container = kBottom, .ForeColor = kDarkBlue}},
    {"lblTotQnt", Label, {3540, 630, 1860, 300},
     {.ToolTipText = "Quantità totale degli articoli", .Container = kBottom}},
    {"chkPrintDocument", CheckBox, {120, 1080, 2400, 285},
     {.Caption = "Stampa documento [F4] ", .TabStop = false, .Container = kBottom}},
};

// Placed right of the status labels and cmdCompleteData, which end at 5520 + 1740 = 7260.
const ui::ControlDesign kButtons[] = {
    {"cmdConfirm", ctlVyCommand, {7380, 210, 1365, 945},
     {.Caption = "Conferma", .TabStop = false, .Container = kBottom, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {8850, 210, 1365, 945},
     {.Caption = "Annulla", .TabStop = false, .Cancel = false, .Container = kBottom, .Look = vy::ictBigCancel}},
};

// N is deduced from the array itself, so a table can gain or lose rows with no count to update. A
// plain pointer does not compile here.
template <std::size_t N>
void append(std::vector<ui::ControlDesign> &rows, const ui::ControlDesign (&more)[N])
{
    // The rows hold references: copied one by one, never assigned.
    for (const ui::ControlDesign &row : more) rows.push_back(row);
}

ui::ControlDesign statusLabel(const char *name, const char *caption, double left, double top, double width)
{
    // Designated initialisers must follow the order in which the members are declared; members
    // left out keep their defaults.
    return {name, Label, {left, top, width, 240},
            {.Caption = caption, .Font = kBold, .Enabled = false, .Container = kBottom, .ForeColor = kRed}};
}

} // namespace

// Joins the fixed tables with the rows that depend on `d`. A control switched off has no row at
// all rather than a hidden one, so code shared by the forms must allow for its absence, as
// txtCode_Articolo_Change does with lblPrinterMsg. Each container's row comes before the rows
// inside it.
std::vector<ui::ControlDesign> PurchaseControls(const PurchaseDesign &d)
{
    std::vector<ui::ControlDesign> rows;
    append(rows, kHeader);
    if (d.importButton) rows.push_back(kImport);
    append(rows, kCommandRow);
    // Only null leaves the box out; an empty caption would still add it.
    if (d.findAggiuntivo)
        rows.push_back({"chkFind_Aggiuntivo", CheckBox, {60, 2880, 3300, 240}, {.Caption = d.findAggiuntivo, .TabStop = false}});
    append(rows, kRowButtons);
    // The supply has Modifica before Elimina, the other two the other way round.
    const double editLeft = d.deleteBeforeEdit ? 7050 : 5550;
    // The mirror of editLeft: the two buttons swap the places 5550 and 7050. Both are 1485 wide,
    // so the left one ends at 7035 whichever it is. Change the two lines together, or the buttons
    // land on each other.
    const double deleteLeft = d.deleteBeforeEdit ? 5550 : 7050;
    rows.push_back({"cmdEdit", ctlVyCommand, {editLeft, 2640, 1485, 405},
                    {.Caption = "Modifica [F12]", .ToolTipText = "Modifica l'articolo selezionato", .TabStop = false}});
    rows.push_back({"cmdDeleteItem", ctlVyCommand, {deleteLeft, 2640, 1485, 405},
                    {.Caption = "Elimina [F10]", .ToolTipText = "Elimina l'articolo selezionato", .TabStop = false}});
    // Every form gets this button, even one that leaves loadFromCaption null.
    rows.push_back({"cmdLoadFrom", ctlVyCommand, {8670, 2640, 2235, 405},
                    {.Caption = d.loadFromCaption, .ToolTipText = d.loadFromTip, .TabStop = false}});
    append(rows, kLeft);
    rows.push_back({"Label10", Label, {30, 3330, 3255, 285}, {.Caption = d.label10, .Font = kBold, .ForeColor = kDarkBlue}});
    append(rows, kRowsAndBottom);
    // The status labels, over the tools button.
    if (d.stateLabel)
        rows.push_back({"lblStato", Label, {5520, 150, 1740, 300},
                        {.Caption = "STATO", .Font = kBold, .Container = kBottom, .ForeColor = kRed}});
    // With lblStato, which ends at 150 + 300 = 450, the warnings go below it at 510.
    const double warningsTop = d.stateLabel ? 510 : 240;
    // With the state label, RESO and SCORTA share one line: 5520 to 6360 and 6420 to 7260. Without
    // it they are stacked at 240 and 540, each 1500 wide. Either way they end above
    // cmdCompleteData at 900. SCORTA keeps its place when the form has no RESO.
    if (d.returnLabel) rows.push_back(statusLabel("lblReso", "RESO", 5520, warningsTop, d.stateLabel ? 840 : 1500));
    if (d.stockLabel)
        rows.push_back(d.stateLabel ? statusLabel("lblSottoScorta", "SCORTA", 6420, warningsTop, 840)
                                    : statusLabel("lblSottoScorta", "SCORTA", 5520, 540, 1500));
    // txtCode_Articolo_Change finds this label by its name and, where codeChangeGuarded is set,
    // ignores the code field while it is visible. Under another name the label would not be found,
    // and that check would silently stop working.
    if (d.printerLabel)
        rows.push_back({"lblPrinterMsg", Label, {2760, 1080, 2640, 285},
                        {.Caption = "Stampa in corso...", .Font = kBold, .Visible = false, .Container = kBottom,
                         .ForeColor = kRed}});
    rows.push_back({"cmdCompleteData", ctlVyCommand, {5520, 900, 1740, 390},
                    {.Caption = d.completeDataCaption, .TabStop = false, .Container = kBottom}});
    append(rows, kButtons);
    return rows;
}

ui::FormDesign PurchaseWindow(const char *caption)
{
    // KeyPreview lets the form see keys before the focused control does, which shortcuts such as
    // [F2] and [F10] in the captions need wherever the focus is.
    return {
        .Caption = caption,
        .Width = 11100,
        .Height = 8520,
        .Font = {"MS Sans Serif", 8.25},
        .BorderStyle = ui::vbSizable,
        .KeyPreview = true,
        .ShowInTaskbar = false,
    };
}

} // namespace quorvik::documentform
