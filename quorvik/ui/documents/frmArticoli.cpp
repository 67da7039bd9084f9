/*
 * Takes article codes one at a time, looks each up in the Articoli table and opens the article
 * data form for those not found. Input arrives by the button, by Enter, or by a text change ending
 * in "|", and all three lead to cmdAutoAdd_Click. The window stays open between codes, with the
 * focus put back in the code box after each; Escape closes it.
 */
#include "quorvik/ui/documents/frmArticoli.h"

#include "quorvik/documents/flows/modGlobal_barcodes.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/design/ControlKinds.h"
#include "ui/runtime/Prompts.h"

#include "com/Variant.h"

#include <QLabel>
#include <QLineEdit>

namespace quorvik {

namespace {

using namespace ui::kind;

// KeyPreview lets the form see a key before the text box does, which Form_KeyPress relies on to
// catch Escape.
const ui::FormDesign kForm = {
    .Caption = "Aggiunta Articoli",
    .Width = 5145,
    .Height = 1140,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedToolWindow,
    .StartUpPosition = 3,  // placed by the system
    .KeyPreview = true,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

// The bytes run blue, green, red from the highest down: in 0xFFFFC0 the lowest byte, 0xC0, is the
// red 192.
constexpr int64_t kLightCyan = 0xFFFFC0;  // RGB 192, 255, 255
constexpr int64_t kDarkBlue = 0x800000;   // RGB 0, 0, 128

// The constructor looks these controls up by name and type, so a name changed here must change
// there too. Default on the button makes Enter in the code box add the article.
const ui::ControlDesign kControls[] = {
    {"Label5", Label, {240, 420, 855, 255}, {.Caption = "Articolo:", .Font = {nullptr, 0, true}}},
    {"txtCode_Articolo", TextBox, {1140, 360, 2415, 360},
     {.Font = {nullptr, 0, true}, .TabIndex = 0, .BackColor = kLightCyan, .ForeColor = kDarkBlue}},
    {"cmdAutoAdd", vy::kind::ctlVyCommand, {3600, 360, 1275, 375}, {.Caption = "&Aggiungi", .TabIndex = 1, .Default = true}},
};

} // namespace

frmArticoli::frmArticoli(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmArticoli"));
    ui::buildForm(this, kForm, kControls);
    ui::control<QLabel>(this, "Label5")->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtCode_Articolo = ui::control<QLineEdit>(this, "txtCode_Articolo");
    cmdAutoAdd = ui::control<vy::ctlVyCommand>(this, "cmdAutoAdd");
    connect(txtCode_Articolo, &QLineEdit::textChanged, this, &frmArticoli::txtCode_Articolo_Change);
    connect(cmdAutoAdd, &vy::ctlVyCommand::Click, this, &frmArticoli::cmdAutoAdd_Click);
}

frmArticoli::~frmArticoli() = default;

void frmArticoli::Form_Load() { txtCode_Articolo->clear(); }

void frmArticoli::Form_Activate() { txtCode_Articolo->setFocus(); }

void frmArticoli::Form_KeyPress(int16_t &keyAscii)
{
    // 27 is Escape. Setting the key to 0 consumes it, so the text box does not receive it as well.
    if (keyAscii != 27) return;
    keyAscii = 0;
    Unload();
}

void frmArticoli::txtCode_Articolo_Change()
{
    // A scanner set to end its codes with "|" adds by itself.
    const QString text = txtCode_Articolo->text();
    if (!text.endsWith(u'|')) return;
    // setText raises textChanged again and re-enters this method. For "ABC|" the inner call sees
    // "ABC" and returns at the test above, so the article is added once, by the outer call.
    txtCode_Articolo->setText(text.chopped(1));
    cmdAutoAdd_Click();
}

void frmArticoli::cmdAutoAdd_Click()
{
    const QString text = txtCode_Articolo->text();
    if (text.isEmpty()) {
        ui::MsgBox(QStringLiteral("Devi inserire il codice dell'articolo da aggiungere"), ui::vbInformation);
        txtCode_Articolo->setFocus();
        return;
    }
    QString code;
    double quantity = 0;
    com::Currency amount;
    // When the text parses as barcode data, only the code in it is used and the quantity and
    // amount are ignored. Any other text is itself the code.
    if (!modGlobal::ParseBarcodeData(text, code, quantity, amount)) code = text;
    auto articles = modZentoFormUtility::GetTable(QStringLiteral("Articoli"))
                        ->GetDataSource(program().connection, oqoComplete, false);
    // The code is formatted as a query string because it is typed text and may hold quote
    // characters.
    if (articles->FindRow(QStringLiteral("Codice=") + clsDatabase::FormatStringForQuery(code))) {
        ui::MsgBox(QStringLiteral("L'articolo esiste in archivio"), ui::vbInformation);
        txtCode_Articolo->clear();
    } else {
        const com::Variant added =
            kforms::clsKestrelForm::Implicit()->GetDataForm(articles)->AddRow({QStringLiteral("Codice"), code});
        // With no article added, the typed code stays in the box to be corrected or tried again;
        // the other outcomes clear it for the next code.
        if (added.isEmpty()) {
            txtCode_Articolo->setFocus();
            return;
        }
        txtCode_Articolo->clear();
    }
    txtCode_Articolo->setFocus();
}

} // namespace quorvik
