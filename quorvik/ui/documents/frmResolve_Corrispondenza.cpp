/*
 * Matches a customer or an article of Solvane with its row in Quorvik, through two modal dialogs
 * built on one base class. A Kind record supplies the controls, table and texts in which they
 * differ, while the base handles the list, the similarity question and the stored update option.
 * Each ShowSelections fills the members, shows the dialog and gives the OID back only if confirm
 * was reached. m_oid carries the state: Empty means no match yet, and Refresh_Form redraws the
 * controls from it. The article dialog can also create the missing article or change its price
 * before confirming.
 */
#include "quorvik/ui/documents/frmResolve_Corrispondenza.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "connection/ScopedTransaction.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "ui/data/MaskEdBox.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"
#include "com/Runtime.h"

#include <QLabel>
#include <QLineEdit>

#include <optional>
#include <span>

namespace quorvik {

/// Where the two dialogs differ.
struct SolvaneMatchDialog::Kind {
    // Becomes the dialog's object name.
    const char *name;
    // The form is held by reference and the controls as a span, so a Kind owns neither. Both must
    // outlive the dialogs, which the namespace-level tables below do.
    const ui::FormDesign &form;
    std::span<const ui::ControlDesign> controls;
    // The table searched for the match, and the column handed to the list along with Codice.
    const char *table, *descriptionColumn;
    // Names of controls that must occur in `controls`, followed by the configuration key under
    // which the state of the update box is kept.
    const char *selectButton, *updateBox, *setting;
    // Shortest Solvane word that counts as evidence of a match. With 5 for customers, a legal form
    // such as SRL proves nothing; articles use 3, as their words are often short.
    int minWordLength;
    const char *differentText;
    /// The customer's dialog closes when its list is left without a choice
    /// and it holds no customer.
    bool closesWithoutChoice;
};

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

// Container name shared by both control tables.
constexpr const char *kFrame = "fraMain";
constexpr const char *kPriceTip = "Prezzo di vendita dell'articolo (IVA esclusa)";
constexpr int64_t kRed = 0x0000FF;

/// Both dialogs: fixed, without minimise and maximise, out of the task bar.
constexpr ui::FormDesign matchForm(const char *caption)
{
    return {
        .Caption = caption,
        .Width = 5535,
        .Height = 2895,
        .Font = {"MS Sans Serif", 8.25},
        .BorderStyle = ui::vbFixedDialog,
        .KeyPreview = true,
        .MinButton = false,
        .MaxButton = false,
        .ShowInTaskbar = false,
    };
}

const ui::FormDesign kCustomerForm = matchForm("IMPOSTAZIONE CORRISPONDENZA CLIENTE");

// txtSolvane, txtQuorvik, cmdOK and cmdCancel must keep these names in both tables, because the
// base constructor fetches them by name. The select button and the update box are named by the
// Kind instead.
const ui::ControlDesign kCustomerControls[] = {
    {kFrame, Frame, {120, 60, 5295, 2100}},
    {"lblSolvane", Label, {120, 240, 5055, 255}, {.Caption = "Cliente in Solvane", .Container = kFrame}},
    {"txtSolvane", TextBox, {120, 495, 5055, 315}, {.ToolTipText = "Cliente in Solvane", .TabStop = false, .Container = kFrame}},
    {"lblQuorvik", Label, {120, 900, 4500, 255}, {.Caption = "Cliente in Quorvik", .Container = kFrame}},
    {"txtQuorvik", TextBox, {120, 1155, 4575, 315}, {.ToolTipText = "Cliente in Quorvik", .TabIndex = 0, .Container = kFrame}},
    {"cmdSel_Cliente", CommandButton, {4740, 1155, 435, 315},
     {.Caption = "F6", .ToolTipText = "Seleziona il Cliente", .TabIndex = 1, .Container = kFrame}},
    {"lnUpdate", Line, {120, 1590, 5175, 1590}, {.Container = kFrame}},
    {"chkChangeSolvane_Cliente", CheckBox, {120, 1680, 5055, 315},
     {.Caption = "Aggiorna la Ragione Sociale del Cliente in Solvane",
      .ToolTipText = "Aggiorna la Ragione Sociale del Cliente in Solvane con quella di Quorvik", .TabIndex = 2,
      .Container = kFrame}},
    {"cmdOK", ctlVyCommand, {2220, 2280, 0, 0}, {.Caption = "&Ok", .TabIndex = 3, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {3840, 2280, 0, 0},
     {.Caption = "&Esci", .TabIndex = 4, .Cancel = true, .Look = vy::ictBigCancel}},
};

const ui::FormDesign kArticleForm = matchForm("IMPOSTAZIONE CORRISPONDENZA ARTICOLO");

// Adds to the customer's layout the two prices and lblNew, which Refresh_Form shows only while no
// Quorvik article is matched.
const ui::ControlDesign kArticleControls[] = {
    {kFrame, Frame, {120, 60, 5295, 2100}},
    {"lblSolvane", Label, {120, 240, 3495, 255}, {.Caption = "Articolo in Solvane", .Container = kFrame}},
    {"txtSolvane", TextBox, {120, 495, 3495, 315}, {.ToolTipText = "Articolo in Solvane", .TabStop = false, .Container = kFrame}},
    {"lblSolvanePrice", Label, {3720, 240, 1455, 255}, {.Caption = "Prezzo Listino:", .Container = kFrame}},
    {"txtSolvanePrice", TextBox, {3720, 495, 1455, 315}, {.ToolTipText = kPriceTip, .TabStop = false, .Container = kFrame}},
    {"lblQuorvik", Label, {120, 900, 2340, 255}, {.Caption = "Articolo in Quorvik", .Container = kFrame}},
    {"lblNew", Label, {2520, 900, 1095, 255},
     {.Caption = "NUOVO", .Font = {.Bold = true}, .ToolTipText = "Indica che si tratta di articolo nuovo in Quorvik",
      .Container = kFrame, .ForeColor = kRed}},
    {"txtQuorvik", TextBox, {120, 1155, 3015, 315}, {.ToolTipText = "Articolo in Quorvik", .TabIndex = 0, .Container = kFrame}},
    {"cmdSel_Articolo", CommandButton, {3180, 1155, 435, 315},
     {.Caption = "F6", .ToolTipText = "Seleziona l'articolo", .TabIndex = 1, .Container = kFrame}},
    {"lblPrezzo", Label, {3720, 900, 1455, 255}, {.Caption = "Prezzo Listino:", .Container = kFrame}},
    {"mskPrezzo", MaskEdBox, {3720, 1155, 1455, 315}, {.ToolTipText = kPriceTip, .TabIndex = 2, .Container = kFrame}},
    {"lnUpdate", Line, {120, 1590, 5175, 1590}, {.Container = kFrame}},
    {"chkChangeSolvane_Articolo", CheckBox, {120, 1680, 5055, 315},
     {.Caption = "Aggiorna la Descrizione e il Prezzo in Solvane", .TabIndex = 3, .Container = kFrame}},
    {"cmdOK", ctlVyCommand, {2220, 2280, 0, 0}, {.Caption = "&Ok", .TabIndex = 4, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {3840, 2280, 0, 0},
     {.Caption = "&Esci", .TabIndex = 5, .Cancel = true, .Look = vy::ictBigCancel}},
};

const SolvaneMatchDialog::Kind kCustomers = {
    .name = "frmResolve_CorrispondenzaClienti",
    .form = kCustomerForm,
    .controls = kCustomerControls,
    .table = "Clienti",
    .descriptionColumn = "RagioneSociale",
    .selectButton = "cmdSel_Cliente",
    .updateBox = "chkChangeSolvane_Cliente",
    .setting = "ChangeSolvane_Cliente",
    .minWordLength = 5,
    .differentText = "La Ragione Sociale selezionata per Quorvik è completamente differente da quella"
                     " presente in Solvane...",
    .closesWithoutChoice = true,
};

const SolvaneMatchDialog::Kind kArticles = {
    .name = "frmResolve_CorrispondenzaArticoli",
    .form = kArticleForm,
    .controls = kArticleControls,
    .table = "Articoli",
    .descriptionColumn = "Descrizione",
    .selectButton = "cmdSel_Articolo",
    .updateBox = "chkChangeSolvane_Articolo",
    .setting = "ChangeSolvane_Articolo",
    .minWordLength = 3,
    .differentText = "L'Articolo selezionato per Quorvik è completamente differente da quello"
                     " presente in Solvane...",
    .closesWithoutChoice = false,
};

const QString kConfiguration = QStringLiteral("Configuration");

// Turns the plain table name of a Kind into the table object.
std::shared_ptr<clsTable> tableOf(const char *name)
{
    return modZentoFormUtility::GetTable(com::Variant(QString::fromLatin1(name)));
}

// Reads the choice that confirm() stored as "1" or "0", so the update box opens as it was last
// confirmed.
bool storedUpdate(const char *key)
{
    return SettingToBoolean(SettingsSection(kProductName, kConfiguration).text(QString::fromLatin1(key)));
}

// Drops spaces at the end only; leading spaces and other white space stay. A text of nothing but
// spaces becomes empty, the loop stopping at 0.
QString rtrimmed(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ') --end;
    return text.left(end);
}

} // namespace

// Accepts texts that are equal apart from case and trailing spaces, or a Quorvik text that
// contains at least one long enough word of Solvane's. With a minimum of 5, "Forno Centrale
// S.r.l." and "CENTRALE SRL" agree through CENTRALE, while SRL is too short to count. The order of
// the arguments matters, because the words are taken from Solvane's text alone.
bool SolvaneTextsSimilar(const QString &quorvikText, const QString &solvaneText, int minWordLength)
{
    if (rtrimmed(quorvikText).toUpper() == rtrimmed(solvaneText).toUpper()) return true;
    // Points are removed, not replaced by spaces, so "S.R.L." becomes the single word SRL.
    const QString quorvik = QString(quorvikText).remove(u'.').toUpper();
    const QString solvane = QString(solvaneText).remove(u'.').toUpper();
    // Doubled spaces yield empty words, which the length test drops. The search is for a
    // substring, so CARTA is also found inside CARTAPECORA.
    for (const QString &word : solvane.split(u' '))
        if (word.size() >= minWordLength && quorvik.contains(word)) return true;
    return false;
}

// ---- what both dialogs share ---------------------------------------------------------------

SolvaneMatchDialog::SolvaneMatchDialog(const Kind &kind, QWidget *owner) : ui::Form(owner), m_kind(kind)
{
    setObjectName(QString::fromLatin1(kind.name));
    ui::buildForm(this, kind.form, kind.controls);
    txtSolvane = ui::control<QLineEdit>(this, "txtSolvane");
    txtQuorvik = ui::control<QLineEdit>(this, "txtQuorvik");
    // Both texts are display only: the Quorvik side changes by choosing a row, not by typing.
    for (QLineEdit *locked : {txtSolvane, txtQuorvik}) locked->setReadOnly(true);
    chkChangeSolvane = ui::control<ui::CheckBox>(this, kind.updateBox);
    cmdOK = ui::control<vy::ctlVyCommand>(this, "cmdOK");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    connect(ui::control<ui::CommandButton>(this, kind.selectButton), &ui::CommandButton::Click, this,
            &SolvaneMatchDialog::cmdSel_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &SolvaneMatchDialog::cmdCancel_Click);
    // Keeps m_update in step with the box. Refresh_Form later writes the box from m_update, so a
    // redraw does not lose the user's tick.
    connect(chkChangeSolvane, &ui::CheckBox::Click, this,
            [this] { m_update = chkChangeSolvane->Value() == ui::vbChecked; });
}

SolvaneMatchDialog::~SolvaneMatchDialog() = default;

// Shared by both dialogs; the Refresh_Form called here is that of the derived class.
void SolvaneMatchDialog::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    m_confirmed = false;
    // Form_Activate does its opening step while this is set and clears it.
    m_firstActivation = true;
    try {
        Refresh_Form();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        // Queued so that the dialog closes after loading has returned.
        QMetaObject::invokeMethod(this, [this] { Unload(); }, Qt::QueuedConnection);
    }
}

void SolvaneMatchDialog::Form_KeyDown(int16_t &keyCode, int16_t)
{
    if (keyCode != ui::vbKeyF1 + 5) return;  // F6
    keyCode = 0;
    cmdSel_Click();
}

// Shows the list and takes over the chosen OID. Returns true when nothing was chosen, which
// includes a list that failed to open, and leaves m_oid as it was in that case.
bool SolvaneMatchDialog::runSelection()
{
    com::Variant chosen;
    // Each step on its own: a list that fails leaves the dialog as it was.
    try {
        auto rows = tableOf(m_kind.table)->GetDataSource(program().connection);
        rows->OpenData();
        QString keys;
        // A known row is looked up so that the list opens on it. Without one, Solvane's text
        // becomes the search key, so likely matches come up first.
        if (!m_oid.isEmpty()) rows->FindRowOID(m_oid);
        else keys = m_solvaneText;
        chosen = kforms::clsKestrelForm::Implicit()->GetDataForm(rows, this, keys)->ShowRows(
            -1, -1, true, QString::fromLatin1(m_kind.descriptionColumn), QStringLiteral("Codice"), false, false, false);
        if (!chosen.isEmpty()) m_oid = chosen;
    } catch (const com::ComError &) {
    }
    try {
        // Redraws in either case, so the controls agree with m_oid again.
        Refresh_Form();
    } catch (const com::ComError &) {
    }
    txtQuorvik->setFocus();
    return chosen.isEmpty();
}

// Closes the dialog only if the list was left without a choice, the Kind asks for it and no
// Quorvik name is shown. A customer matched earlier therefore keeps the dialog open, and the
// article dialog stays open in any case.
void SolvaneMatchDialog::cmdSel_Click()
{
    if (runSelection() && m_kind.closesWithoutChoice && txtQuorvik->text().isEmpty()) cmdCancel_Click();
}

void SolvaneMatchDialog::cmdCancel_Click()
{
    m_confirmed = false;
    Unload();
}

// Asks only when the two texts have nothing in common, and returns true if the user accepts the
// pair all the same. No is the default button, so pressing Enter without reading declines.
bool SolvaneMatchDialog::confirmSimilar(const QString &quorvikText) const
{
    if (SolvaneTextsSimilar(quorvikText, m_solvaneText, m_kind.minWordLength)) return true;
    return ui::MsgBox(QStringLiteral("<ATTENZIONE>\r\r") + QString::fromUtf8(m_kind.differentText)
                          + QStringLiteral("\r\rConfermi ?"),
                      ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2)
           == ui::vbYes;
}

// Last step of both Ok handlers. The update option is stored here and not when the box is clicked,
// so a cancelled dialog does not alter what the next one starts with.
void SolvaneMatchDialog::confirm()
{
    SettingsSection(kProductName, kConfiguration)
        .write(QString::fromLatin1(m_kind.setting), m_update ? QStringLiteral("1") : QStringLiteral("0"));
    m_confirmed = true;
    Unload();
}

// ---- the customer ---------------------------------------------------------------------

bool frmResolve_CorrispondenzaClienti::ShowSelections(QWidget *parent, QString &solvaneName, com::Variant &customer,
                                                      bool &update)
{
    // Everything is set before Show, since Form_Load draws the controls from these members.
    // `update` serves as output only: its starting value comes from the configuration.
    frmResolve_CorrispondenzaClienti dialog(parent);
    dialog.m_solvaneText = solvaneName;
    dialog.m_oid = customer;
    dialog.m_update = storedUpdate(kCustomers.setting);
    dialog.Show(ui::vbModal, parent);
    if (!dialog.m_confirmed) return false;
    customer = dialog.m_oid;
    update = dialog.m_update;
    return true;
}

frmResolve_CorrispondenzaClienti::frmResolve_CorrispondenzaClienti(QWidget *owner)
    : SolvaneMatchDialog(kCustomers, owner)
{
    connect(cmdOK, &vy::ctlVyCommand::Click, this, &frmResolve_CorrispondenzaClienti::cmdOK_Click);
}

// Draws the dialog from m_oid, m_solvaneText and m_update.
void frmResolve_CorrispondenzaClienti::Refresh_Form()
{
    try {
        txtQuorvik->clear();
        if (!m_oid.isEmpty()) {
            auto customers = tableOf(kCustomers.table)->GetDataSource(program().connection, oqoSimple);
            if (customers->FindRowOID(m_oid)) txtQuorvik->setText(customers->ColValueStr(QStringLiteral("RagioneSociale")));
            else m_oid = {};
        }
    } catch (const com::ComError &) {
    }
    txtSolvane->setText(m_solvaneText);
    // If this raises Click, the handler stores the same value in m_update again, so no guard flag
    // is needed.
    chkChangeSolvane->setValue(m_update ? ui::vbChecked : ui::vbUnchecked);
}

// Takes a user without a match straight to the list. It waits for the activation, so the message
// and the list appear over a dialog that is already on screen.
void frmResolve_CorrispondenzaClienti::Form_Activate()
{
    if (!m_firstActivation) return;
    // Cleared before the message box: closing that box or the list can activate the dialog again,
    // and the message must not start over.
    m_firstActivation = false;
    if (!m_oid.isEmpty()) return;
    ui::MsgBox(QStringLiteral("Il Cliente '") + m_solvaneText
                   + QStringLiteral("' non è stato identificato in Quorvik quindi è necessario selezionarlo oppure "
                                    "aggiungerlo...\r\rN.B.: Per verificare se lo stesso Cliente esiste già in "
                                    "Quorvik eliminare parte del nome nella ricerca."),
               ui::vbInformation);
    cmdSel_Click();
}

void frmResolve_CorrispondenzaClienti::cmdOK_Click()
{
    // Ok without a customer leads to the list and then returns. After a choice the user presses Ok
    // again and so sees the name before confirming it.
    if (m_oid.isEmpty()) {
        ui::MsgBox(QStringLiteral("Devi selezionare il Cliente corrispondente in Quorvik."), ui::vbOKOnly);
        cmdSel_Click();
        return;
    }
    // Answering No leaves the dialog open with the customer still chosen.
    if (!confirmSimilar(txtQuorvik->text())) return;
    confirm();
}

// ---- the article ----------------------------------------------------------------------

bool frmResolve_CorrispondenzaArticoli::ShowSelections(QWidget *parent, QString &solvaneDescription,
                                                       com::Currency &solvanePrice, com::Variant &article,
                                                       QString &code, com::Variant &sector, bool &update)
{
    // The code and the sector are only read: they serve to create a new article. The caller gets
    // back the OID, be it of a matched or a newly created article, and the update option.
    frmResolve_CorrispondenzaArticoli dialog(parent);
    dialog.m_solvaneText = solvaneDescription;
    dialog.m_solvanePrice = solvanePrice;
    dialog.m_oid = article;
    dialog.m_code = code;
    dialog.m_sector = sector;
    dialog.m_update = storedUpdate(kArticles.setting);
    dialog.Show(ui::vbModal, parent);
    if (!dialog.m_confirmed) return false;
    article = dialog.m_oid;
    update = dialog.m_update;
    return true;
}

frmResolve_CorrispondenzaArticoli::frmResolve_CorrispondenzaArticoli(QWidget *owner)
    : SolvaneMatchDialog(kArticles, owner)
{
    txtSolvanePrice = ui::control<QLineEdit>(this, "txtSolvanePrice");
    txtSolvanePrice->setReadOnly(true);
    mskPrezzo = ui::control<ui::MaskEdBox>(this, "mskPrezzo");
    lblNew = ui::control<QLabel>(this, "lblNew");
    connect(cmdOK, &vy::ctlVyCommand::Click, this, &frmResolve_CorrispondenzaArticoli::cmdOK_Click);
    // Selects the whole price on entry, so that typing replaces it.
    connect(mskPrezzo, &ui::MaskEdBox::GotFocus, this, [this] {
        mskPrezzo->setSelStart(0);
        mskPrezzo->setSelLength(int(mskPrezzo->Text().size()));
    });
}

// Shows the matched article, or proposes a new one from Solvane's data. Each lookup has its own
// try, so a failing price format, for one, does not keep the texts from being drawn.
void frmResolve_CorrispondenzaArticoli::Refresh_Form()
{
    const auto articles = [] { return tableOf(kArticles.table); };
    try {
        mskPrezzo->setFormat(articles()->col(com::Variant(QStringLiteral("PrezzoVendita")))->DataFormat());
    } catch (const com::ComError &) {
    }
    bool found = false;
    try {
        if (!m_oid.isEmpty()) {
            auto rows = articles()->GetDataSource(program().connection, oqoSimple);
            if (rows->FindRowOID(m_oid, true)) {
                found = true;
                txtQuorvik->setText(rows->ColValueStr(QStringLiteral("Descrizione")));
                mskPrezzo->setText(rows->ColValueStr(QStringLiteral("PrezzoVendita")));
            }
        }
    } catch (const com::ComError &) {
    }
    // With no article found, Solvane's description and price fill the Quorvik side as a proposal.
    // The emptied m_oid is what makes confirmArticle create a row instead of changing one.
    if (!found) {
        txtQuorvik->setText(m_solvaneText);
        mskPrezzo->setText(com::Variant(m_solvanePrice).toString());
        m_oid = {};
    }
    try {
        txtSolvanePrice->setText(program().database->FormatValue(com::Variant(m_solvanePrice), krxdCurrency));
    } catch (const com::ComError &) {
    }
    txtSolvane->setText(m_solvaneText);
    chkChangeSolvane->setValue(m_update ? ui::vbChecked : ui::vbUnchecked);
    // Has to follow the lookup, which may have emptied m_oid just above.
    lblNew->setVisible(m_oid.isEmpty());
}

void frmResolve_CorrispondenzaArticoli::Form_Activate()
{
    if (!m_firstActivation) return;
    m_firstActivation = false;
    // The price is the one text that can be edited here, so the focus starts on it.
    mskPrezzo->setFocus();
}

// Wraps confirmArticle so that an archive error is shown and the dialog stays open for another
// try. The pointer is reset after the catch, because an error can strike while the hourglass is
// on.
void frmResolve_CorrispondenzaArticoli::cmdOK_Click()
{
    try {
        confirmArticle();
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description());
    }
    ui::Screen::setMousePointer(ui::vbDefault);
}

// Checks the article, the price and the similarity in that order, then writes to the archive, then
// confirms. Nothing is written before the last question has been answered.
void frmResolve_CorrispondenzaArticoli::confirmArticle()
{
    // A proposal for a new article has a description but no OID, so only the lack of both counts
    // as missing.
    if (txtQuorvik->text().isEmpty() && m_oid.isEmpty()) {
        ui::MsgBox(QStringLiteral("Devi selezionare il Articolo corrispondente in Quorvik."), ui::vbOKOnly);
        cmdSel_Click();
        return;
    }
    // A point typed as the decimal separator reads as the comma.
    const com::Variant typed(QString(mskPrezzo->Text()).replace(u'.', u','));
    const com::Currency price = vb::CCur(typed).toCurrency();
    // Zero and negative prices are both refused.
    if (!(price > com::Currency())) {
        ui::MsgBox(QStringLiteral("Devi impostare il prezzo dell'Articolo corrispondente in Quorvik."), ui::vbOKOnly);
        mskPrezzo->setFocus();
        return;
    }
    if (!confirmSimilar(txtQuorvik->text())) return;
    ui::Screen::setMousePointer(ui::vbHourglass);
    // The condition 1=0 holds for no row, so the existing articles are not read just to add one.
    auto articles = tableOf(kArticles.table)->GetDataSource(program().connection, oqoSimple, false, QStringLiteral("1=0"));
    if (m_oid.isEmpty()) {
        clsDataSource::FieldValues values;
        // The code taken here and the article written with it share one
        // transaction, which holds the code till the article is stored:
        // another workstation's article waits and takes the next one.
        std::optional<ScopedTransaction> numbering;
        // A code given by the caller comes first. Without one, the next progressive is calculated
        // here when ProgrLen_Articoli is 0.
        if (!m_code.isEmpty()) {
            values.emplace_back(QStringLiteral("Codice"), com::Variant(m_code));
        } else if (program().options.ProgrLen_Articoli == 0) {
            // Opened before the number is calculated, so that the reading of the last code already
            // falls inside the transaction.
            numbering.emplace(*program().connection, true);
            values.emplace_back(QStringLiteral("Codice"), articles->CalculateColNextProgressive(QStringLiteral("Codice"), 5));
        }
        // Otherwise the article table numbers the row as it writes it.
        values.emplace_back(QStringLiteral("Descrizione"), com::Variant(txtQuorvik->text()));
        // Empty and Null both mean that no sector was given, and the column is then left out. A
        // sector with OID 7 is passed as "OID:7".
        if (!m_sector.isEmpty() && !m_sector.isNull())
            values.emplace_back(QStringLiteral("Settore"), com::Variant(QStringLiteral("OID:") + m_sector.toString()));
        values.emplace_back(QStringLiteral("PrezzoVendita"), com::Variant(price));
        const com::Variant made = articles->AddRow(values);
        // `numbering` holds a transaction only if the code was calculated here; in the other cases
        // there is nothing to commit.
        if (numbering) numbering->commit();
        // Taken over after the commit, so a failed write leaves m_oid Empty and the next Ok tries
        // to create the article again.
        m_oid = made;
    } else {
        // The article may have gone since it was chosen. The dialog then stays open and
        // unconfirmed.
        if (!articles->FindRowOID(m_oid, true)) {
            ui::MsgBox(QStringLiteral("L'articolo non è stato correttamente identificato."), ui::vbExclamation);
            ui::Screen::setMousePointer(ui::vbDefault);
            txtQuorvik->setFocus();
            return;
        }
        // Writes only when the price differs: 12,50 entered against a stored 12,50 leaves the row
        // untouched. The description of an existing article is not changed here.
        if (articles->ColValueNum(QStringLiteral("PrezzoVendita")).toCurrency() != price) {
            articles->setColValue(QStringLiteral("PrezzoVendita"), com::Variant(price));
            articles->UpdateRow();
        }
    }
    ui::Screen::setMousePointer(ui::vbDefault);
    confirm();
}

} // namespace quorvik
