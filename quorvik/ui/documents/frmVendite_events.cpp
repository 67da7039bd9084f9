// The sales form follows its data sources' events, shows the totals, runs
// deferred functions one at a time, keeps the date current across midnight,
// makes its warnings blink and lays its grids out.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/DocumentFormFrame.h"
#include "quorvik/ui/documents/salesForm_p.h"
#include "quorvik/ui/rules/modGlobal_priceListNotice.h"

#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"

#include "ui/controls/Timer.h"
#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Screen.h"

#include "com/ComError.h"
#include "com/TextValues.h"

#include <QDate>
#include <QLabel>

namespace quorvik {

using namespace salesform;

// ---- listening ------------------------------------------------------------------

void frmVendite::listenToHeader(const std::shared_ptr<clsDataSource> &ds)
{
    // One fresh token is made for each header and passed to every connect below, so all
    // connections of a header share one owner, apart from the rows' token. Call this whenever
    // m_objVendite is pointed at another data source, as chkEnable_Accompagnatoria_Click does.
    m_headerListener = std::make_shared<int>(0);
    m_objEvents_Vendite = ds ? ds->Events() : nullptr;
    // A null data source is allowed: the old events are let go and nothing new is connected.
    if (!m_objEvents_Vendite) return;
    m_objEvents_Vendite->OnMove.connect(m_headerListener, [this](clsDataSource &s) { m_objEvents_Vendite_OnMove(s); });
    m_objEvents_Vendite->OnUpdateField.connect(
        m_headerListener, [this](clsDataSource &s, QString &column) { m_objEvents_Vendite_OnUpdateField(s, column); });
    m_objEvents_Vendite->OnUpdateReferenceComplete.connect(
        m_headerListener, [this](clsDataSource &s, std::shared_ptr<clsDataSource> &referenced, QString &name, bool &, bool &) {
            m_objEvents_Vendite_OnUpdateReferenceComplete(s, referenced, name);
        });
}

// Does for the rows what listenToHeader does for the header, with its own token, so that either
// source can be replaced without touching the other's connections.
void frmVendite::listenToRows(const std::shared_ptr<clsDataSource> &ds)
{
    m_rowsListener = std::make_shared<int>(0);
    m_objEvents_DettagliVendite = ds ? ds->Events() : nullptr;
    if (!m_objEvents_DettagliVendite) return;
    m_objEvents_DettagliVendite->OnExAfterUpdateRow.connect(
        m_rowsListener, [this](clsDataSource &s, bool, bool, bool) { m_objEvents_DettagliVendite_OnExAfterUpdateRow(s); });
    m_objEvents_DettagliVendite->OnUpdateReference.connect(
        m_rowsListener, [this](clsDataSource &s, std::shared_ptr<clsDataSource> &referenced, QString &name, bool &, bool &) {
            m_objEvents_DettagliVendite_OnUpdateReference(s, referenced, name);
        });
    m_objEvents_DettagliVendite->OnRefreshRecordset.connect(
        m_rowsListener, [this](clsDataSource &s) { m_objEvents_DettagliVendite_OnRefreshRecordset(s); });
}

// ---- the header's events ------------------------------------------------------------

void frmVendite::m_objEvents_Vendite_OnMove(clsDataSource &ds)
{
    if (ds.RowAdding() || !m_objVendite || m_objVendite->RowDeleted()) return;
    try {
        kforms::frmMessage::Default().ShowMsg(QStringLiteral("Lettura dati..."), this);
        Refresh_Form();
        // The message is unloaded before the focus is set, and in the catch block before the error
        // is shown, so that it does not stay in front of either.
        kforms::frmMessage::Default().Unload();
        Set_FocusArticolo();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        kforms::frmMessage::Default().Unload();
        modZentoFormUtility::ShowError({}, {});
        // An archive out of reach keeps the document here, for when it is back.
        if (!modZentoFormUtility::ArchiveOutOfReach(e)) Unload();
    }
}

// Sorts column changes by what they affect: amounts and quantities redraw only the totals, the
// destination's town or street selects the matching option again, and the report language reloads
// the rows. Other columns need nothing here. A new column shown among the totals has to be added
// to the list, or its changes will not be drawn.
void frmVendite::m_objEvents_Vendite_OnUpdateField(clsDataSource &ds, const QString &column)
{
    static const QStringList totals = {
        QStringLiteral("ImportoTotaleIVA"),         QStringLiteral("ImportoTotale"),
        QStringLiteral("QuantitàTotale"),           QStringLiteral("IVAEsente"),
        QStringLiteral("ImportoSpeseTrasporto"),    QStringLiteral("ImportoSpeseImballaggio"),
        QStringLiteral("ImportoSpeseAssicurative"), QStringLiteral("ImportoSpeseBolli"),
        QStringLiteral("ImportoSpeseBancarie")};
    if (totals.contains(column)) Refresh_Totali(ds);
    else if (column == QStringLiteral("OID_CittàDestinazione") || column == QStringLiteral("IndirizzoDestinazione"))
        Refresh_OpzioniDestinazione();
    else if (column == QStringLiteral("LinguaReport"))
        Refresh_Articoli();
}

// Reacts once a reference of the header has been updated. The document type redraws totals and
// type, the reason decides whether this is a return, and a new price list or customer refreshes
// the whole form.
void frmVendite::m_objEvents_Vendite_OnUpdateReferenceComplete(clsDataSource &ds,
                                                               std::shared_ptr<clsDataSource> &referenced,
                                                               const QString &reference)
{
    try {
        if (reference == QStringLiteral("TipoDocumento")) {
            Refresh_Totali(ds);
            Refresh_TipoDocumento();
        } else if (reference == QStringLiteral("Causale")) {
            // The reason can be cleared, in which case there is no source to read and m_blnReso
            // keeps its last value.
            if (referenced) setReso(*referenced);
        } else if (reference == QStringLiteral("Listino") || reference == QStringLiteral("Cliente")) {
            Refresh_Form();
            if (reference == QStringLiteral("Cliente") && m_objVendite) {
                const QString customer = m_objVendite->ColReferenceOID(QStringLiteral("Cliente")).toString();
                // The customer set as ClienteDefault in the settings skips the price list check;
                // choosing any other one runs it.
                if (customer != SettingsSection(kProductName, kSalesSection).text(QStringLiteral("ClienteDefault"))) {
                    QWidget *owner = this;
                    modGlobal::TestListinoCliente(m_objVendite, owner);
                }
            }
        }
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

// Decides from the reason whether the sale is a return, and starts the free entry quantity at -1
// or 1 to match. cmdEdit_Quantita_Click reads the flag later to force negative quantities. Both
// event handlers for the reason come through here, so flag and starting quantity change together.
void frmVendite::setReso(clsDataSource &reason)
{
    m_blnReso = modGlobal::MatchTipoOperazione(reason, modGlobal::kCustomerSide);
    mskQuantitaLib->setText(m_blnReso ? QStringLiteral("-1") : QStringLiteral("1"));
}

// ---- the rows' events ----------------------------------------------------------------

void frmVendite::m_objEvents_DettagliVendite_OnExAfterUpdateRow(clsDataSource &ds)
{
    try {
        // While the row is changing the grid update is left out; otherwise it runs as if the user
        // had moved to another row. An error here is dropped without a message.
        if (!ds.RowChanging()) dgDettagli_RowColChange();
    } catch (const com::ComError &) {
    }
}

void frmVendite::m_objEvents_DettagliVendite_OnUpdateReference(clsDataSource &ds,
                                                               std::shared_ptr<clsDataSource> &referenced,
                                                               const QString &reference)
{
    // References set while a row is being added are ignored, so adding an article does not refresh
    // the form for each one.
    if (ds.RowAdding()) return;
    if (reference == QStringLiteral("Cliente")) Refresh_Form();
    else if (reference == QStringLiteral("Causale") && referenced) setReso(*referenced);
    else if (reference == QStringLiteral("TipoDocumento")) Refresh_Totali(ds);
}

// Binds the grid again each time the rows' recordset is refreshed, since the grid has to show the
// new one. ThisDS gives the shared pointer that GetDataForm takes, as the event passes only a
// reference.
void frmVendite::m_objEvents_DettagliVendite_OnRefreshRecordset(clsDataSource &ds)
{
    try {
        kforms::clsKestrelForm::Implicit()
            ->GetDataForm(ds.ThisDS(), this)
            ->BindDataGridEx(dgDettagli, m_objGridSetting, {QStringLiteral("OID"), QStringLiteral("Data")});
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

// ---- totals ----------------------------------------------------------------------------

void frmVendite::Refresh_Totali(clsDataSource &header)
{
    documentform::ShowTotals(header, lblImponibile, lblIva, lblTotale, lblTotQnt);
}

// ---- layout ------------------------------------------------------------------------------

void frmVendite::Form_Resize() { queueFunction(QStringLiteral("Form_Resize")); }

void frmVendite::Arrange_Form()
{
    const std::optional<double> sectorsHeight =
        documentform::ArrangeGrids({this, dgDettagli, dgDettagli1, lblArticoli1, dgSettori, pnlBottom, cmdCancel, lnGrid,
                                 lnGridDiv, lnBottom, lnButtons, DataPanel, picControls_Lib});
    // The touch panel stands where the sectors do.
    if (sectorsHeight && pnlTouch->isVisible()) refreshTouch();
}

// ---- timers ---------------------------------------------------------------------------------

void frmVendite::queueFunction(const QString &name)
{
    tmFunc->setTag(name);
    tmFunc->setEnabled(true);
}

void frmVendite::tmFunc_Timer()
{
    // A request queued while another runs waits for a later tick.
    if (m_blnInTimer) return;
    m_blnInTimer = true;
    const QString name = tmFunc->Tag();
    // The timer is stopped and the tag emptied before the function runs. Done afterwards, this
    // would wipe out a request queued by the function itself or by events handled meanwhile.
    tmFunc->setEnabled(false);
    tmFunc->setTag({});
    try {
        if (name == QStringLiteral("Form_Resize")) Arrange_Form();
        else if (name == QStringLiteral("mnuLoadFrom_Ordine")) LoadFrom_Ordine();
        else if (name == QStringLiteral("mnuLoadFrom_Vendite")) LoadFrom_Vendita();
        else if (name == QStringLiteral("mnuLoadFrom_Trasporto")) LoadFrom_Trasporto(false);
        else if (name == QStringLiteral("mnuLoadFromAll_Trasporto")) LoadFrom_Trasporto(true);
        else if (name == QStringLiteral("mnuLoadTo_Trasporto")) LoadTo_Trasporto();
        else if (name == QStringLiteral("mnuLoadFromWeb_Ordine")) LoadFromWeb_Ordine();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        // A load that failed halfway may have left a busy pointer, so it is set back here.
        ui::Screen::setMousePointer(ui::vbDefault);
    }
    // Reached after success and after a caught ComError alike. If the flag stayed set, each later
    // tick would return at once and no queued function would run again.
    m_blnInTimer = false;
}

void frmVendite::tmRefresh_Timer()
{
    // Skips the tick unless a header is open, idle and on a valid row, since the date below is
    // written straight into that row.
    if (!m_objVendite || m_objVendite->DataClosed() || m_objVendite->DataQuerying() || m_objVendite->RowInvalid()) return;
    try {
        // The day of the month is kept as a memo on the data source itself, so another document
        // starts with its own. Suppose the memo says 14 and today is the 15th: the document's date
        // is set to now and the memo is emptied, and the next tick stores 15. A first tick with an
        // empty memo only records the day and leaves the date alone.
        const QString today = QString::number(com::toQDateTime(clock::today()).date().day());
        const QString memo = m_objVendite->MemoStrs(QStringLiteral("_CtrlDay")).toString();
        if (memo.isEmpty()) {
            m_objVendite->setMemoStrs(QStringLiteral("_CtrlDay"), today);
        } else if (memo != today) {
            m_objVendite->setColValue(QStringLiteral("Data"), com::Variant(clock::now()));
            m_objVendite->setMemoStrs(QStringLiteral("_CtrlDay"), QString());
        }
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description());
    }
}

void frmVendite::tmSignals_Timer()
{
    static const QColor red(Qt::red);
    // Each tick swaps the text between red and the form's disabled text colour. The current state
    // is read from the label's own palette, so no flag is needed. A disabled label is skipped and
    // keeps the colour it had.
    for (QLabel *label : {lblScontoElevato, lblSottoScorta}) {
        if (!label->isEnabled()) continue;
        QPalette p = label->palette();
        const bool isRed = p.color(QPalette::WindowText) == red;
        p.setColor(QPalette::WindowText, isRed ? palette().color(QPalette::Disabled, QPalette::WindowText) : red);
        label->setPalette(p);
    }
}

void frmVendite::imgStatus_Click()
{
    ui::MsgBox(imgStatus->property("Tag").toString(), ui::vbExclamation);
}

} // namespace quorvik
