#include "quorvik/ui/startup/frmSelectOper.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/design/ControlKinds.h"
#include "ui/design/FormDesign.h"

#include "com/ComError.h"

#include <QComboBox>

namespace quorvik {

namespace {

using namespace ui::kind;
using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "",
    .Width = 4695,
    .Height = 1500,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedDialog,
    .ControlBox = false,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kControls[] = {
    {"lblOperatore", Label, {120, 180, 1095, 255}, {.Caption = "OPERATORE", .Font = {"MS Sans Serif", 8.25, true}}},
    {"CmbOperatore", ComboBox, {1260, 135, 3195, 315}, {.TabIndex = 0, .Style = 2}},
    {"cmdConfirm", ctlVyCommand, {1260, 600, 0, 0},
     {.Caption = "&Conferma", .TabIndex = 1, .Default = true, .Look = vy::ictBigConfirm}},
    {"cmdCancel", ctlVyCommand, {2820, 600, 0, 0},
     {.Caption = "&Annulla", .TabIndex = 2, .Cancel = true, .Look = vy::ictBigCancel}},
};

} // namespace

frmSelectOper::frmSelectOper(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmSelectOper"));
    ui::buildForm(this, kForm, kControls);
    CmbOperatore = ui::control<QComboBox>(this, "CmbOperatore");
    cmdConfirm = ui::control<vy::ctlVyCommand>(this, "cmdConfirm");
    cmdCancel = ui::control<vy::ctlVyCommand>(this, "cmdCancel");
    connect(cmdConfirm, &vy::ctlVyCommand::Click, this, &frmSelectOper::cmdConfirm_Click);
    connect(cmdCancel, &vy::ctlVyCommand::Click, this, &frmSelectOper::cmdCancel_Click);
}

frmSelectOper::~frmSelectOper() = default;

void frmSelectOper::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    try {
        if (m_strTableName.isEmpty()) m_strTableName = QStringLiteral("Operatori");
        const auto table = modZentoFormUtility::GetTable(com::Variant(m_strTableName));
        const auto ds = table->GetDataSource(program().connection, QString(), QStringLiteral("Nome"));
        const QString oidColumn = table->OIDColumnName(false);
        int chosen = -1;
        for (bool more = ds->RowFirst(); more; more = ds->RowNext()) {
            const QString name = ds->ColValueStr(QStringLiteral("Nome"));
            CmbOperatore->addItem(name);
            m_keys.push_back(ds->ColValue(oidColumn));
            if (chosen < 0 && !m_strOperatore.isEmpty() && name == m_strOperatore) chosen = CmbOperatore->count() - 1;
        }
        if (CmbOperatore->count() > 0) CmbOperatore->setCurrentIndex(chosen < 0 ? 0 : chosen);
        m_strOperatore.clear();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QString(), QString());
        m_strOperatore.clear();
        QMetaObject::invokeMethod(this, [this] { Unload(); }, Qt::QueuedConnection);
    }
}

void frmSelectOper::cmdConfirm_Click()
{
    if (!CmbOperatore->currentText().isEmpty()) {
        m_strOperatore = CmbOperatore->currentText();
        const int row = CmbOperatore->currentIndex();
        if (row >= 0 && size_t(row) < m_keys.size()) m_vntOID_Operatore = m_keys[size_t(row)];
    }
    Unload();
}

void frmSelectOper::cmdCancel_Click()
{
    m_strOperatore.clear();
    Unload();
}

} // namespace quorvik
