/*
 * Edits the price bands on a working copy, m_bands, which is shown line by line in a list box.
 * Form_Load fills the copy from roundingRanges(), the add and remove buttons change copy and list
 * together, and only cmdOK_Click writes the copy back and saves it. The list box shows text alone,
 * so a line's position is its sole link to the band it stands for.
 */
#include "quorvik/ui/configuration/frmOptionsRound.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/data/MaskEdBox.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Colors.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "com/UserLocale.h"

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kBandsForm = {
    .Caption = "Arrotondamenti per Fascia di Prezzo",
    .Width = 7095,
    .Height = 3330,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .StartUpPosition = 2,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

// Captions and tooltips may change freely, but the names are what the constructor looks up.
const ui::ControlDesign kBandsControls[] = {
    {"lblFrom", Label, {120, 180, 495, 255}, {.Caption = "Da: "}},
    {"txtFrom", MaskEdBox, {660, 120, 1335, 315},
     {.ToolTipText = "Limite iniziale dell'importo da arrotondare", .TabIndex = 0}},
    {"lblTo", Label, {120, 600, 495, 255}, {.Caption = "A: "}},
    {"txtTo", MaskEdBox, {660, 540, 1335, 315},
     {.ToolTipText = "Limite finale dell'importo da arrotondare", .TabIndex = 1}},
    {"lblRound", Label, {120, 1020, 495, 255}, {.Caption = "Arrot:"}},
    {"txtRound", MaskEdBox, {660, 960, 855, 315},
     {.ToolTipText = "Valore di arrotondamento per la fascia di prezzo", .TabIndex = 2}},
    {"cmdAdd", CommandButton, {2100, 360, 1155, 375},
     {.Caption = "< &Aggiungi", .ToolTipText = "Aggiunge gli estremi del nuovo arrotondamento", .TabIndex = 3}},
    {"cmdRemove", CommandButton, {2100, 840, 1155, 375},
     {.Caption = "&Elimina >",
      .ToolTipText = "Elimina gli estremi dell'arrotondamento selezionato nella lista", .TabIndex = 4}},
    {"lstRanges", ListBox, {3360, 120, 3615, 2220},
     {.Font = {"Courier New", 8.25, true}, .ToolTipText = "Arrotondamenti configurati", .TabIndex = 5,
      .BackColor = ui::vbInfoBackground, .ForeColor = 0x800000}},
    {"cmdOK", ctlVyCommand, {3840, 2460, 1500, 495}, {.Caption = "&OK", .TabIndex = 6, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {5460, 2460, 1500, 495},
     {.Caption = "&Esci", .TabIndex = 7, .Cancel = true, .Look = vy::ictBigCancel}},
};

/// A field's text without the prompts of its unfilled places; empty when
/// nothing was typed (the step's separator alone is no value).
QString typed(const ui::MaskEdBox &box)
{
    // ClipText leaves out the mask's own characters. An untouched step field still has its
    // separator in Text, so testing Text would take it for filled.
    if (box.ClipText().trimmed().isEmpty()) return {};
    QString text = box.Text();
    // Only a masked field shows prompts; in the bounds, which have no mask, the same character
    // would be the user's own typing and stays. With "_" as the prompt, a step shown as "0,5___"
    // gives "0,5".
    if (!box.Mask().isEmpty()) text.remove(box.PromptChar());
    return text.trimmed();
}

/// The text as a number; a text that is none raises the runtime's Type
/// mismatch (13), whose description the caller shows.
double number(const QString &text) { return com::Variant(text).toDouble(); }

} // namespace

// The controls must exist before they are looked up, and the step's mask is set here once, from
// the locale in force when the window is made.
frmOptionsRound::frmOptionsRound(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmOptionsRound"_s);
    ui::buildForm(this, kBandsForm, kBandsControls);
    txtFrom = ui::control<ui::MaskEdBox>(this, "txtFrom");
    txtTo = ui::control<ui::MaskEdBox>(this, "txtTo");
    txtRound = ui::control<ui::MaskEdBox>(this, "txtRound");
    for (ui::MaskEdBox *bound : {txtFrom, txtTo}) bound->setMaxLength(64);
    // One digit and four decimals, with the separator the user's numbers have,
    // so that the step's text converts as the number it shows.
    txtRound->setMask(u"#"_s + QString(com::userLocale().decimalSep) + u"####"_s);
    lstRanges = ui::control<ui::ListBox>(this, "lstRanges");
    cmdAdd = ui::control<ui::CommandButton>(this, "cmdAdd");
    cmdRemove = ui::control<ui::CommandButton>(this, "cmdRemove");
    cmdOK = ui::control<vy::ctlVyCommand>(this, "cmdOK");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    connect(cmdAdd, &ui::CommandButton::Click, this, &frmOptionsRound::cmdAdd_Click);
    connect(cmdRemove, &ui::CommandButton::Click, this, &frmOptionsRound::cmdRemove_Click);
    connect(cmdOK, &vy::ctlVyCommand::Click, this, &frmOptionsRound::cmdOK_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmOptionsRound::cmdCancel_Click);
}

frmOptionsRound::~frmOptionsRound() = default;

// The amounts take the general text form of a currency, not the four-decimal format of the entry
// fields. The text is for display only and is never read back.
QString frmOptionsRound::BandLine(const clsRoundItem &band)
{
    const auto general = [](com::Currency value) { return com::Variant(value).toString(); };
    return u"da  "_s + general(band.FromValue) + u"  a  "_s + general(band.ToValue) + u"   ->  "_s
           + general(band.RoundValue);
}

// Both the copy and the list are emptied first, so a repeated load does not show the bands twice.
void frmOptionsRound::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    for (ui::MaskEdBox *bound : {txtFrom, txtTo}) bound->setFormat(u"#,##0.0000"_s);
    m_bands.clear();
    lstRanges->Clear();
    for (const clsRoundItem &band : roundingRanges()) addLine(band);
}

// The one place where a band is added, which keeps m_bands and lstRanges equal in length and
// order. cmdRemove_Click relies on that.
void frmOptionsRound::addLine(const clsRoundItem &band)
{
    m_bands.push_back(band);
    lstRanges->AddItem(BandLine(band));
}

// Checks that the three fields are filled, then that the bounds are in order, and appends the band
// at the end of the list. Nothing is stored yet.
void frmOptionsRound::cmdAdd_Click()
{
    const QString from = typed(*txtFrom), to = typed(*txtTo), step = typed(*txtRound);
    if (from.isEmpty() || to.isEmpty() || step.isEmpty()) {
        ui::MsgBox(u"Devi impostare i parametri di arrotondamento."_s, ui::vbOKOnly);
        txtFrom->setFocus();
        return;
    }
    try {
        // Compared as amounts, not as text, where "10" would come before "9". Equal bounds pass,
        // so a band may cover a single amount.
        if (com::Variant(from).toCurrency() > com::Variant(to).toCurrency()) {
            ui::MsgBox(u"La fascia di prezzo non è valida."_s, ui::vbOKOnly);
            txtFrom->setFocus();
            return;
        }
        // The three conversions finish before addLine is entered, so a text that is no number
        // leaves both copy and list untouched.
        addLine({com::Currency::fromDouble(number(from)), com::Currency::fromDouble(number(to)),
                 com::Currency::fromDouble(number(step))});
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
        return;
    }
    // The step keeps its text, which saves typing when several bands share it.
    txtFrom->setText(QString());
    txtTo->setText(QString());
    txtFrom->setFocus();
}

void frmOptionsRound::cmdRemove_Click()
{
    // The index is negative when no line is selected; then nothing is removed and only the focus
    // moves. Otherwise the same index is valid in both containers.
    const int chosen = lstRanges->ListIndex();
    if (chosen >= 0) {
        m_bands.erase(m_bands.begin() + chosen);
        lstRanges->RemoveItem(chosen);
    }
    txtFrom->setFocus();
}

void frmOptionsRound::cmdOK_Click()
{
    try {
        // SaveRoundingRanges takes no argument and works from the list in force, so the copy has
        // to be put there first.
        roundingRanges() = m_bands;
        SaveRoundingRanges();
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
        // After a failed save the window stays open with the edited list.
        return;
    }
    Unload();
}

// The edits live in m_bands alone, so closing is enough to drop them.
void frmOptionsRound::cmdCancel_Click() { Unload(); }

} // namespace quorvik
