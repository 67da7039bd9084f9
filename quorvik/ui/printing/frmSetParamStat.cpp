#include "quorvik/ui/printing/frmSetParamStat.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/services/ProgramState.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel_manager/frmDateSetting.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/data/DataCombo.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/SharedForm.h"

#include "com/Runtime.h"
#include "com/TextValues.h"

#include <QEvent>

namespace quorvik {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "Impostazione criteri di ricerca",
    .Width = 5595,
    .Height = 2595,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .StartUpPosition = ui::vbStartUpOwner,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kControls[] = {
    {"lblTipoDoc", Label, {120, 180, 1455, 255}, {.Caption = "Tipo Documento :", .TabIndex = 0}},
    {"cmbTipoDoc", DataCombo, {1620, 120, 3735, 315}, {.TabIndex = 1}},
    {"lblDaData", Label, {120, 660, 1455, 255}, {.Caption = "Da Data :    ", .TabIndex = 2}},
    {"txtDaData", MaskEdBox, {1620, 600, 1335, 315}, {.TabIndex = 3}},
    {"cmdSelFromDate", CommandButton, {3000, 600, 375, 315},
     {.Caption = "...", .ToolTipText = "Seleziona la data di inizio", .TabIndex = 4}},
    {"lblAData", Label, {120, 1140, 1455, 255}, {.Caption = "A Data :    ", .TabIndex = 5}},
    {"txtAData", MaskEdBox, {1620, 1080, 1335, 315}, {.TabIndex = 6}},
    {"cmdSelToDate", CommandButton, {3000, 1080, 375, 315},
     {.Caption = "...", .ToolTipText = "Seleziona la data di fine", .TabIndex = 7}},
    {"cmdClear", ctlVyCommand, {120, 1680, 1605, 495},
     {.Caption = "&Pulisci", .ToolTipText = "Pulisce tutte le selezioni per una nuova ricerca", .TabIndex = 8,
      .Look = vy::ictBigBase}},
    {"cmdSearch", ctlVyCommand, {1995, 1680, 1605, 495},
     {.Caption = "&Ricerca", .ToolTipText = "Conferma la ricerca", .TabIndex = 9, .Default = true,
      .Look = vy::ictBigBase}},
    {"cmdCancel", ctlVyCommand, {3750, 1680, 1605, 495},
     {.Caption = "&Annulla", .ToolTipText = "Annulla la ricerca", .TabIndex = 10, .Cancel = true,
      .Look = vy::ictBigBase}},
};

const QString kMask = QStringLiteral("##/##/####");
const QString kEmptyDate = QStringLiteral("  /  /    ");

QString boxText(const QDate &date) { return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : kEmptyDate; }

} // namespace

frmSetParamStat::frmSetParamStat(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmSetParamStat"));
    ui::buildForm(this, kForm, kControls);
    cmbTipoDoc = ui::control<ui::DataCombo>(this, "cmbTipoDoc");
    txtDaData = ui::control<ui::MaskEdBox>(this, "txtDaData");
    txtAData = ui::control<ui::MaskEdBox>(this, "txtAData");
    cmdSearch = ui::control<vy::ctlVyCommand>(this, "cmdSearch");
    for (ui::MaskEdBox *box : {txtDaData, txtAData}) {
        box->setMask(kMask);
        box->setPromptChar(QStringLiteral(" "));
        box->installEventFilter(this);
        for (QWidget *inner : box->findChildren<QWidget *>()) inner->installEventFilter(this);
    }
    connect(ui::control<vy::ctlVyCommand>(this, "cmdClear"), &vy::ctlVyCommand::Click, this,
            &frmSetParamStat::cmdClear_Click);
    connect(cmdSearch, &vy::ctlVyCommand::Click, this, &frmSetParamStat::cmdSearch_Click);
    connect(ui::control<vy::ctlVyCommand>(this, "cmdCancel"), &vy::ctlVyCommand::Click, this, [this] {
        m_confirmed = false;
        Unload();
    });
    connect(ui::control<ui::CommandButton>(this, "cmdSelFromDate"), &ui::CommandButton::Click, this,
            [this] { pickDate(txtDaData); });
    connect(ui::control<ui::CommandButton>(this, "cmdSelToDate"), &ui::CommandButton::Click, this,
            [this] { pickDate(txtAData); });
}

frmSetParamStat::~frmSetParamStat() = default;

frmSetParamStat &frmSetParamStat::instance() { return ui::sharedForm<frmSetParamStat>(); }

void frmSetParamStat::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    m_confirmed = false;
    m_types = modZentoFormUtility::GetTable(com::Variant(QStringLiteral("TipiDocumento")))
                  ->GetDataSource(program().connection, oqoComplete, false, QString(), QStringLiteral("Descrizione"));
    m_types->Refresh();
    cmbTipoDoc->setListField(QStringLiteral("Descrizione"));
    cmbTipoDoc->setRowSource(m_types->Recordset());
    cmbTipoDoc->setText(m_documentType);
    txtDaData->setText(boxText(m_fromDate));
    txtAData->setText(boxText(m_toDate));
}

bool frmSetParamStat::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        auto *widget = qobject_cast<QWidget *>(watched);
        const bool to = widget && (widget == txtAData || txtAData->isAncestorOf(widget));
        const bool from = widget && (widget == txtDaData || txtDaData->isAncestorOf(widget));
        QDate date;
        if (to && readDate(txtDaData, date) == Entry::Valid) txtAData->setText(txtDaData->Text());
        ui::MaskEdBox *box = to ? txtAData : (from ? txtDaData : nullptr);
        if (box) {
            box->setSelStart(0);
            box->setSelLength(box->Text().size());
        }
    }
    return ui::Form::eventFilter(watched, event);
}

frmSetParamStat::Entry frmSetParamStat::readDate(const ui::MaskEdBox *box, QDate &date)
{
    const QString text = box->Text();
    if (text.contains(QStringLiteral("  /"))) return Entry::Unset;
    if (!vb::IsDate(com::Variant(text))) return Entry::Invalid;
    date = com::toQDateTime(vb::CDate(com::Variant(text)).toDate()).date();
    return Entry::Valid;
}

void frmSetParamStat::cmdClear_Click()
{
    cmbTipoDoc->setText(QString());
    txtDaData->setText(kEmptyDate);
    txtAData->setText(kEmptyDate);
}

bool frmSetParamStat::takeDate(ui::MaskEdBox *box, QDate &stored, const QString &unset, const QString &invalid)
{
    QDate date;
    switch (readDate(box, date)) {
    case Entry::Unset:
        stored = QDate();
        ui::MsgBox(unset);
        break;
    case Entry::Invalid:
        ui::MsgBox(invalid);
        break;
    case Entry::Valid:
        stored = date;
        return true;
    }
    box->setFocus();
    return false;
}

void frmSetParamStat::cmdSearch_Click()
{
    m_documentType = cmbTipoDoc->Text().trimmed().isEmpty() ? QString() : cmbTipoDoc->Text();
    if (!takeDate(txtDaData, m_fromDate, QStringLiteral("Impostare il campo Da Data"),
                  QStringLiteral("Campo Da Data non valido")))
        return;
    if (!takeDate(txtAData, m_toDate, QStringLiteral("Impostare il campo a Data"),
                  QStringLiteral("Campo A Data non valido")))
        return;
    if (m_toDate.isValid() && m_toDate < m_fromDate) {
        ui::MsgBox(QStringLiteral("-Il campo \"A Data\" non può contenere un valore minore del campo \"Da Data\"."),
                   ui::vbInformation);
        txtDaData->setFocus();
        return;
    }
    m_confirmed = true;
    Unload();
}

void frmSetParamStat::pickDate(ui::MaskEdBox *box)
{
    QDate date;
    const com::Variant preset = readDate(box, date) == Entry::Valid
        ? com::Variant(com::fromQDateTime(date.startOfDay()))
        : com::Variant::null();
    const com::Variant chosen = vy::frmDateSetting::SetDate(preset, -1, -1);
    if (chosen.isEmpty()) return;
    box->setText(com::toQDateTime(chosen.toDate()).date().toString(QStringLiteral("dd/MM/yyyy")));
}

} // namespace quorvik
