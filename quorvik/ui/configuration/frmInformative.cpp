#include "quorvik/ui/configuration/frmInformative.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/controls/Printing.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Picture.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kNoticeForm = {
    .Caption = "Informativa",
    .Width = 7695,
    .Height = 6135,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .StartUpPosition = ui::vbStartUpOwner,
    .KeyPreview = true,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

constexpr ui::DesignFont kNoticeHeading = {"MS Sans Serif", 8.25, true};

const ui::ControlDesign kNoticeControls[] = {
    {"lblWarning", Label, {240, 120, 7215, 255}, {.Caption = "AVVERTENZA", .Font = kNoticeHeading, .ForeColor = 0x80}},
    {"lblDescription", Label, {240, 390, 7215, 480}},
    {"lblResponsabilityTitle", Label, {240, 960, 7215, 255},
     {.Caption = "RESPONSABILITA'", .Font = kNoticeHeading, .ForeColor = 0x80}},
    {"lblResponsability", Label, {240, 1230, 7215, 2145}},
    {"lblInformationTitle", Label, {240, 3465, 7215, 255},
     {.Caption = "INFORMATIVA", .Font = kNoticeHeading, .ForeColor = 0x80}},
    {"lblInformation1", Label, {240, 3735, 7215, 990}},
    {"lblInformation2", Label, {240, 4785, 7215, 495}},
    {"cmdPrint", CommandButton, {240, 5460, 495, 495}, {.ToolTipText = "Stampa...", .TabIndex = 2,
                                                       .Style = ui::vbButtonGraphical}},
    {"cmdOk", ctlVyCommand, {2880, 5460, 0, 0}, {.Caption = "&ACCETTO LE CONDIZIONI", .TabIndex = 0,
                                                .Look = vy::ictBigBaseLong}},
    {"cmdCancel", ctlVyCommand, {5220, 5460, 0, 0}, {.Caption = "&RIFIUTO LE CONDIZIONI", .TabIndex = 1,
                                                    .Look = vy::ictBigBaseLong}},
};

} // namespace

frmInformative::frmInformative(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmInformative"_s);
    ui::buildForm(this, kNoticeForm, kNoticeControls);
    lblDescription = ui::control<QLabel>(this, "lblDescription");
    lblResponsability = ui::control<QLabel>(this, "lblResponsability");
    lblInformation1 = ui::control<QLabel>(this, "lblInformation1");
    lblInformation2 = ui::control<QLabel>(this, "lblInformation2");
    cmdOk = ui::control<vy::ctlVyCommand>(this, "cmdOk");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    cmdPrint = ui::control<ui::CommandButton>(this, "cmdPrint");
    cmdPrint->setPicture(std::make_shared<ui::Picture>(
        QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(24, 24).toImage()));
    for (QLabel *text : {lblDescription, lblResponsability, lblInformation1, lblInformation2})
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(cmdOk, &vy::ctlVyCommand::Click, this, [this] { decide(true); });
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, [this] { decide(false); });
    connect(cmdPrint, &ui::CommandButton::Click, this, &frmInformative::cmdPrint_Click);
}

frmInformative::~frmInformative() = default;

QString frmInformative::MakerName()
{
    const QString company = SettingsSection(kProductName, u"Configuration"_s).text(u"MakerCompany"_s).trimmed();
    // Without the maker's name set the conditions still read as sentences.
    return company.isEmpty() ? u"il produttore del software"_s : company;
}

void frmInformative::setDecisionButtonsVisible(bool visible)
{
    cmdOk->setVisible(visible);
    cmdCancel->setVisible(visible);
}

void frmInformative::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    m_accepted = false;
    if (m_strPartyName.trimmed().isEmpty()) m_strPartyName = MakerName();
    const QString party = m_strPartyName.trimmed();
    lblDescription->setText(u"Il presente software e qualsiasi materiale ad esso correlato non possono essere "
                            u"ceduti o trasferiti a terzi, in nessuna forma."_s);
    lblResponsability->setText(
        u"Nella misura massima consentita dalla legge vigente, in nessun caso "_s + party
        + u" e i suoi fornitori saranno responsabili per danni speciali, incidentali, diretti o indiretti (inclusi, "
          u"senza limitazioni, i danni per perdita di profitti, interruzione dell'attività, perdita di informazioni "
          u"o altre perdite economiche) derivanti dall'uso del software o dall'impossibilità di utilizzarlo, o dalla "
          u"fornitura o mancata fornitura del servizio di assistenza tecnica, anche nel caso in cui "_s
        + party + u" sia stato avvisato della possibilità di tali danni.\n"_s + u"Inoltre "_s + party
        + u" non si assume alcuna responsabilità, diretta o indiretta, per qualsiasi conseguenza derivante da errori "
          u"del sistema o da un utilizzo non corretto dello stesso: l'utilizzo avviene a completo rischio del "
          u"cliente e ne implica l'accettazione incondizionata delle presenti norme."_s);
    lblInformation1->setText(u"Ai sensi dell'art. 10 della Legge n. 675/1996, i dati del cliente sono conservati "
                             u"nell'archivio informatico della società e saranno utilizzati dalla stessa e da enti "
                             u"e società esterne ad essa collegate solo per l'invio di materiale amministrativo, "
                             u"commerciale e promozionale inerente alla propria attività."_s);
    lblInformation2->setText(u"Ai sensi dell'art. 13 della stessa legge, l'interessato ha diritto di conoscere, "
                             u"aggiornare, cancellare e rettificare i propri dati od opporsi al loro utilizzo, se "
                             u"trattati in violazione della legge."_s);
}

void frmInformative::Form_KeyDown(int16_t &keyCode, int16_t)
{
    if (keyCode != 27) return;
    keyCode = 0;
    decide(false);
}

void frmInformative::decide(bool accepted)
{
    m_accepted = accepted;
    Unload();
}

void frmInformative::cmdPrint_Click()
{
    try {
        if (ui::Printers().empty()) {
            ui::MsgBox(u"Nessuna stampante definita"_s, ui::vbExclamation);
            return;
        }
        if (ui::MsgBox(u"Stampa della videata in <"_s + ui::Printer().DeviceName + u">\r\rConfermi ?"_s,
                       ui::vbYesNo | ui::vbQuestion)
            == ui::vbYes)
            ui::PrintForm(this);
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbOKOnly);
    }
}

} // namespace quorvik
