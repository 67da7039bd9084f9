// Loading the supply form, a new supply with its supplier, document type
// and causale chosen, a supply opened for editing, and the header bound to
// the panel and followed through its events.

#include "quorvik/ui/documents/frmForniture.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/documents/opening/modGlobal_documentOpening.h"
#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "forms_common/clsGridSetting.h"
#include "kestrel_forms/common/frmMessage.h"
#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"

#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace quorvik {

namespace {

const QString kSection = QStringLiteral("Forniture");
const QString kEditMark = QStringLiteral(" - MODIFICA ");

/// A list of rows shown for a choice: the chosen OID, Empty for none.
com::Variant chooseFrom(const std::shared_ptr<clsDataSource> &rows, QWidget *parent, const QString &title = {})
{
    auto form = kforms::clsKestrelForm::Implicit()->GetDataForm(rows, parent);
    if (!title.isEmpty()) form->setShowRowsTitle(title);
    return form->ShowRows(-1, -1, true, {}, {}, false, false, false);
}

QString storedText(const QString &key) { return SettingsSection(kProductName, kSection).text(key); }

/// Joins the operation condition to a list's selection.
void applyFilter(clsDataSource &rows, const com::Variant &filter)
{
    if (filter.isNullish() || filter.toString().isEmpty()) return;
    const QString old = rows.SelWhere();
    rows.setSelWhere(old.isEmpty() ? filter.toString() : u'(' + old + QStringLiteral(") AND ") + filter.toString());
}

} // namespace

// ---- the entry points ----------------------------------------------------------

bool frmForniture::Add_Fornitura(std::shared_ptr<clsDataSource> &p_objForniture, QWidget *p_frmParent,
                                 int16_t p_nTipoOperazione)
{
    frmForniture &form = instance();
    if (!form.loadForUse()) return false;
    return form.addFornitura(p_objForniture, p_frmParent, p_nTipoOperazione);
}

void frmForniture::Edit_Fornitura(QWidget *p_frmParent, std::shared_ptr<clsDataSource> &p_objFornitura,
                                  bool p_blnForAdding, bool p_blnWaitExit)
{
    if (!p_objFornitura || p_objFornitura->RowInvalid()) return;
    frmForniture &form = instance();
    if (!form.loadForUse()) return;
    form.editFornitura(p_frmParent, p_objFornitura, p_blnForAdding, p_blnWaitExit);
}

// ---- a new supply ----------------------------------------------------------------

bool frmForniture::addFornitura(std::shared_ptr<clsDataSource> p_objForniture, QWidget *p_frmParent, int16_t kind)
{
    const std::shared_ptr<clsConnection> cn = program().connection;
    cn->BeginTrans(false);
    kforms::frmMessage &message = kforms::frmMessage::Default();
    const auto abandon = [&] {
        cn->RollbackTrans(false);
        Unload();
        return false;
    };
    try {
        if (!p_objForniture)
            p_objForniture = modZentoFormUtility::GetTable(QStringLiteral("Forniture"))
                                 ->GetDataSource(cn, oqoComplete, false, QStringLiteral("1=0"));
        m_objForniture = p_objForniture;
        if (p_frmParent) Show(ui::vbModeless, p_frmParent);
        m_objForniture->NewRow();

        // The supplier: always the list, the default its current row.
        auto suppliers = m_objForniture->GetReferenceSelection(QStringLiteral("Fornitore"), {}, vybDefault, {}, 0,
                                                               oqoComplete);
        suppliers->Refresh();
        const QString supplierDefault = storedText(QStringLiteral("FornitoreDefault"));
        if (!supplierDefault.isEmpty()) suppliers->FindRowOID(com::Variant(modOSWinUtil::ValInvariant(supplierDefault)));
        const com::Variant supplier = chooseFrom(suppliers, this, QStringLiteral("SELEZIONE FORNITORE PER NUOVA FORNITURA"));
        if (supplier.isNullish()) return abandon();

        const com::Variant filter = modGlobal::GetTipoOperazioneFilter(kind, modGlobal::kSupplierSide);

        // The document type: the only candidate, else the list.
        auto types = m_objForniture->GetReferenceSelection(QStringLiteral("TipoDocumento"));
        applyFilter(*types, filter);
        types->Refresh();
        const QString typeDefault = storedText(QStringLiteral("TipoDocDefault"));
        if (!typeDefault.isEmpty()) types->FindRowOID(com::Variant(modOSWinUtil::ValInvariant(typeDefault)));
        com::Variant type;
        if (types->RowCount(true) == 1) {
            types->RowFirst();
            type = types->RowOID();
        } else {
            type = chooseFrom(types, this);
        }
        if (type.isNullish()) return abandon();
        // The causali offered depend on the document type.
        m_objForniture->SetReference(QStringLiteral("TipoDocumento"), type);

        // The causale: the default or the only one, unless always asked.
        auto reasons = m_objForniture->GetReferenceSelection(QStringLiteral("Causale"));
        applyFilter(*reasons, filter);
        reasons->Refresh();
        com::Variant reason;
        const QString reasonDefault = storedText(QStringLiteral("CausaleDefault"));
        if (!reasonDefault.isEmpty() && reasons->FindRowOID(com::Variant(modOSWinUtil::ValInvariant(reasonDefault))))
            reason = reasons->RowOID();
        const bool always = program().options.Request_Causale;
        if (reason.isEmpty() && reasons->RowCount(true) == 1 && !always) {
            reasons->RowFirst();
            reason = reasons->RowOID();
        }
        if (reason.isEmpty() || always) {
            reason = chooseFrom(reasons, this);
            if (reason.isNullish()) return abandon();
        }

        message.ShowMsg(QStringLiteral("Nuova fornitura..."), this);
        auto payments = modZentoFormUtility::GetTable(QStringLiteral("AcquistoFornitori"))
                            ->GetDataSource(cn, oqoComplete, false, QStringLiteral("1=0"));
        const com::Variant payment = payments->AddRow({{QStringLiteral("Importo"), 0},
                                                       {QStringLiteral("TipoDocumento"), type},
                                                       {QStringLiteral("DataDocumento"), com::Variant(clock::today())},
                                                       {QStringLiteral("Fornitore"), supplier}});
        m_objForniture->SetValues({{QStringLiteral("Fornitore"), supplier},
                                   {QStringLiteral("TipoDocumento"), type},
                                   {QStringLiteral("ImportoTotale"), 0},
                                   {QStringLiteral("Pagamento"), payment},
                                   {QStringLiteral("Causale"), reason}});

        // A supply left unconfirmed with the same key.
        auto same = m_objForniture->GetSameIndexDataSource(QStringLiteral("Inx_Forniture"), 1, false);
        if (same && !same->DataEmpty() && !same->ColValueBool(QStringLiteral("Archiviato"))
            && ui::MsgBox(QStringLiteral("Esiste una precedente operazione non completata che equivale a quella "
                                         "corrente, vuoi eliminarla ?"),
                          ui::vbExclamation | ui::vbYesNo)
                   == ui::vbYes)
            same->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
        m_objForniture->UpdateRow(false);

        listenToHeader(m_objForniture);
        m_colDocumentiImportati = std::make_unique<SourceDocuments>();
        for (QLabel *l : {lblTotale, lblImponibile, lblIva, lblTotQnt}) l->setText(QStringLiteral("0"));
        Refresh_Form();
        message.Unload();
        QApplication::processEvents();
        Set_FocusArticolo();
        return true;
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QStringLiteral("Impossibile completare l'operazione"), {});
        cn->RollbackTrans(false);
        message.Unload();
        if (!m_objForniture) {
            Unload();
        } else if (m_objForniture->RowAdding()) {
            m_objForniture->CancelRow();
            Unload();
        } else if (m_objForniture->RowInvalid()) {
            Unload();
        }
        return false;
    }
}

// ---- a supply opened for editing ------------------------------------------------------

void frmForniture::editFornitura(QWidget *p_frmParent, const std::shared_ptr<clsDataSource> &p_objFornitura,
                                 bool p_blnForAdding, bool p_blnWaitExit)
{
    if (!p_blnForAdding && !modGlobal::CheckDocumentInUse(*p_objFornitura)) {
        Unload();
        return;
    }
    const std::shared_ptr<clsConnection> cn = program().connection;
    cn->BeginTrans(false);
    cmdCancel->setCancel(false);
    try {
        m_objForniture = p_objFornitura;
        listenToHeader(m_objForniture);
        m_blnExited = false;
        m_blnWaitExit = p_blnWaitExit;
        m_colDocumentiImportati = std::make_unique<SourceDocuments>();
        if (!Caption().endsWith(kEditMark)) setCaption(Caption() + kEditMark);
        Show(ui::vbModeless, p_frmParent);
        Refresh_Form();
        QApplication::processEvents();
        cmdCancel->setCancel(true);
        Set_FocusArticolo();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QStringLiteral("Impossibile modificare"), {});
        cn->RollbackTrans(false);
        Unload();
        return;
    }
    // The caller waits, the program still answering, until the form unloads.
    while (p_blnWaitExit && !m_blnExited) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// ---- the header --------------------------------------------------------------------

void frmForniture::Refresh_Form()
{
    if (!m_objForniture) return;
    modZentoFormUtility::CommitBoundControls(this);
    auto reason = m_objForniture->GetReference(QStringLiteral("Causale"));
    m_blnReso = modGlobal::MatchTipoOperazione(*reason, modGlobal::kSupplierSide);
    if (m_liberoNoMagazzino && !prepareFreeArticles()) return;
    showEntryMode();
    DataPanel->setDataSource(m_objForniture);
    mskQuantitaLib->setText(m_blnReso ? QStringLiteral("-1") : QStringLiteral("1"));
    for (QLabel *warning : {lblSottoScorta, lblReso}) warning->setEnabled(false);
    cmdImport->hide();
    Refresh_Articoli();
    if (m_objForniture) Refresh_Totali(*m_objForniture);
}

void frmForniture::listenToHeader(const std::shared_ptr<clsDataSource> &ds)
{
    m_headerListener = std::make_shared<int>(0);
    m_objEvents_Forniture = ds ? ds->Events() : nullptr;
    if (!m_objEvents_Forniture) return;
    m_objEvents_Forniture->OnMove.connect(m_headerListener, [this](clsDataSource &s) { m_objEvents_Forniture_OnMove(s); });
    m_objEvents_Forniture->OnUpdateField.connect(
        m_headerListener, [this](clsDataSource &s, QString &column) { m_objEvents_Forniture_OnUpdateField(s, column); });
    m_objEvents_Forniture->OnUpdateReference.connect(
        m_headerListener, [this](clsDataSource &, std::shared_ptr<clsDataSource> &referenced, QString &name, bool &, bool &) {
            m_objEvents_Forniture_OnUpdateReference(referenced, name);
        });
}

void frmForniture::listenToRows(const std::shared_ptr<clsDataSource> &ds)
{
    m_rowsListener = std::make_shared<int>(0);
    m_objEvents_Dettagli = ds ? ds->Events() : nullptr;
    if (!m_objEvents_Dettagli) return;
    m_objEvents_Dettagli->OnRefreshRecordset.connect(m_rowsListener, [this](clsDataSource &s) { bindRows(s); });
}

void frmForniture::bindRows(clsDataSource &rows)
{
    kforms::clsKestrelForm::Implicit()
        ->GetDataForm(rows.ThisDS(), this)
        ->BindDataGridEx(dgDettagli, m_objGridSetting, {QStringLiteral("OID"), QStringLiteral("DataCarico")});
}

void frmForniture::m_objEvents_Forniture_OnMove(clsDataSource &ds)
{
    if (ds.RowAdding() || !m_objForniture || m_objForniture->RowDeleted()) return;
    try {
        kforms::frmMessage::Default().ShowMsg(QStringLiteral("Lettura dati..."), this);
        Refresh_Form();
        kforms::frmMessage::Default().Unload();
        Set_FocusArticolo();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        kforms::frmMessage::Default().Unload();
        modZentoFormUtility::ShowError({}, {});
        Unload();
    }
}

void frmForniture::m_objEvents_Forniture_OnUpdateReference(std::shared_ptr<clsDataSource> &referenced,
                                                           const QString &reference)
{
    if (reference != QStringLiteral("Causale") || !referenced) return;
    m_blnReso = modGlobal::MatchTipoOperazione(*referenced, modGlobal::kSupplierSide);
    mskQuantitaLib->setText(m_blnReso ? QStringLiteral("-1") : QStringLiteral("1"));
}

void frmForniture::m_objEvents_Forniture_OnUpdateField(clsDataSource &ds, const QString &column)
{
    if (!m_objForniture) return;
    static const QStringList totals = {
        QStringLiteral("ImportoTotaleIVA"),         QStringLiteral("ImportoTotale"),
        QStringLiteral("IVAEsente"),                QStringLiteral("QuantitàTotale"),
        QStringLiteral("ImportoSpeseTrasporto"),    QStringLiteral("ImportoSpeseImballaggio"),
        QStringLiteral("ImportoSpeseAssicurative"), QStringLiteral("ImportoSpeseBolli"),
        QStringLiteral("ImportoSpeseBancarie")};
    if (totals.contains(column)) Refresh_Totali(ds);
    else if (column == QStringLiteral("LinguaReport")) Refresh_Articoli();
}

} // namespace quorvik
