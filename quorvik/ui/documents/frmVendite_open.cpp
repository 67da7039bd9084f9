// Loading the sales form, a new document and a document opened for editing.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/DocumentFormFrame.h"
#include "quorvik/ui/documents/NewDocumentChoices.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/documents/opening/modGlobal_documentOpening.h"
#include "quorvik/services/ArchiveProfiles.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/common/frmMessage.h"
#include "forms_common/clsGridSetting.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"

#include "connection/ScopedTransaction.h"
#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "table/clsTable.h"

#include "ui/controls/Timer.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Layout.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Layout.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

#include <utility>

namespace quorvik {

using namespace salesform;

QString salesform::freeArticleKinds()
{
    return modZentoFormUtility::GetTable(QStringLiteral("ArticoliLiberi"))
        ->Columns()->Item(QStringLiteral("Tipologia"))->ConstSelections();
}

// ---- the entry points ----------------------------------------------------------

bool frmVendite::Add_Vendita(std::shared_ptr<clsDataSource> &p_objVendite, QWidget *p_frmParent,
                             int16_t p_nTipoOperazione)
{
    frmVendite &form = instance();
    if (!form.loadForUse()) return false;
    return form.addVendita(p_objVendite, p_frmParent, p_nTipoOperazione);
}

void frmVendite::ActivateAdd(std::shared_ptr<clsDataSource> &p_objVendite, QWidget *p_frmParent,
                             bool p_blnAccompagnatoria)
{
    frmVendite &form = instance();
    if (!form.loadForUse()) return;
    form.m_blnAccompagnatoria = p_blnAccompagnatoria;
    form.addVendita(p_objVendite, p_frmParent, 2);
}

void frmVendite::Edit_Vendita(QWidget *p_frmParent, std::shared_ptr<clsDataSource> &p_objVendite)
{
    frmVendite &form = instance();
    // One document at a time: while one is open, another opening (or the
    // same one again) only brings the form forward. Taking the new one in
    // would leave the open document's changes, or a new document never
    // confirmed, inside the transaction for the next commit.
    if (form.isLoaded() && form.m_objVendite && !form.m_objVendite->DataClosed() && !form.m_objVendite->RowInvalid()) {
        form.raise();
        form.activateWindow();
        return;
    }
    if (!form.loadForUse()) return;
    form.editVendita(p_frmParent, p_objVendite);
}

bool frmVendite::loadForUse()
{
    if (isLoaded()) return true;
    // A form loaded afresh starts as a sale: the accompanying invoice it
    // last held is not the next document's kind.
    m_blnAccompagnatoria = false;
    m_loadRefused = false;
    Load();
    if (m_loadRefused) {
        Unload();
        return false;
    }
    return isLoaded();
}

// ---- loading ------------------------------------------------------------------

void frmVendite::Form_Load()
{
    modZentoFormUtility::ApplyProgramFormFont(this);
    m_blnFirstActivate = true;
    txtCode_Articolo->clear();
    txtNote->setText({});
    txtDescrizioneLib->clear();
    for (QLabel *l : {lblTotale, lblImponibile, lblIva, lblTotQnt}) l->clear();
    mskPrezzoLib->setText({});
    mskQuantitaLib->setText({});

    const SettingsSection sales(kProductName, kSalesSection);
    const ConfigurationValues &options = program().options;
    chkRequest_Quantita->setValue(sales.boolean(QStringLiteral("ChiediQuantità"), QStringLiteral("0")) ? ui::vbChecked
                                                                                                      : ui::vbUnchecked);
    chkPrzLibFinale->setValue(
        SettingsSection(kProductName, kFreeArticlesSection).boolean(QStringLiteral("UsaPrezzoVenditaFinale"), QStringLiteral("0"))
            ? ui::vbChecked
            : ui::vbUnchecked);
    chkFiscalRecord->setEnabled(options.FiscalPrinterEnabled);

    // The class combo sits just above the code field.
    const ui::TwipsRect code = ui::twipsGeometry(txtCode_Articolo);
    const ui::TwipsRect combo = ui::twipsGeometry(cboClassType);
    ui::moveTwips(cboClassType, combo.left, code.top - combo.height);
    cboClassType->setVisible(options.Use_NoMagazzino);

    m_vntDataDocumento = com::Variant();
    m_intTouchLevel = 0;

    if (!requiredTablesPresent()) {
        m_loadRefused = true;
        return;
    }
    modZentoFormUtility::FillCodeCombo(cmbTipo, freeArticleKinds(), true);
    modZentoFormUtility::LoadFormPosition(this, false, false, -1, -1);
    mnuLoadFromWeb_Ordine->setEnabled(options.Enable_WebFunctions);
    mnuLoadFrom_Ordine->setEnabled(options.Use_Ordini);

    const QString dataFolder = GetAppDataFolder(false, false);
    QDir().mkpath(dataFolder);
    m_objGridSetting = kforms::clsKestrelForm::Implicit()->GetGridSetting(
        dataFolder + QLatin1Char('/') + kExecutableName + QStringLiteral(".INI"),
        QStringLiteral("VenditaArticoli"));
    mnuGridFldSequence->setChecked(m_objGridSetting && !m_objGridSetting->CustomSequence().isEmpty());

    Load_Impostazioni();
    program().DocumentFormOpen = true;
    tmRefresh->setEnabled(true);
    tmSignals->setEnabled(true);
}

bool frmVendite::requiredTablesPresent()
{
    struct Required {
        const char *table;
        const char *orderBy;
        const char *message;
        int32_t icon;
    };
    const Required required[] = {
        {"TipiPagamento", "", "E' necessario impostare almeno un tipo di pagamento valido", ui::vbCritical},
        {"Causali", "Descrizione", "E' necessario impostare almeno un tipo di causale", ui::vbExclamation},
        {"TipiPorto", "Descrizione", "E' necessario impostare almeno un tipo porto", ui::vbExclamation},
    };
    for (const Required &r : required) {
        auto rows = modZentoFormUtility::GetTable(QString::fromLatin1(r.table))
                        ->GetDataSource(program().connection, oqoComplete, false, {}, QString::fromLatin1(r.orderBy));
        if (rows->RowCount(false) == 0) {
            ui::MsgBox(QString::fromUtf8(r.message), r.icon);
            return false;
        }
    }
    return true;
}

void frmVendite::Load_Impostazioni()
{
    const SettingsSection sales(kProductName, kSalesSection);
    mnuSetDefault_ScontrinoManuale->setChecked(sales.boolean(QStringLiteral("ScontrinoManuale"), QStringLiteral("FALSE")));
    mnuShowMessage_Scontrino->setChecked(program().options.VisualizzaMessaggioScontrino);
    mnuSetDefault_NuovaVendita->setChecked(sales.boolean(QStringLiteral("NuovaVenditaAutomatica"), QStringLiteral("TRUE")));
    mnuEnableTouchFunctions->setChecked(sales.boolean(QStringLiteral("AbilitaFunzioniTouch"), QStringLiteral("FALSE")));
}

void frmVendite::Form_Activate()
{
    if (!m_objVendite && m_blnFirstActivate) {
        m_blnFirstActivate = false;
        m_blnAccompagnatoria = false;
        std::shared_ptr<clsDataSource> none;
        if (!addVendita(none, nullptr, 0)) {
            Unload();
            return;
        }
    }
    m_blnFirstActivate = false;
}

// ---- a new document ------------------------------------------------------------

namespace {

/// The stored default's OID when its row is among `rows`; Empty otherwise.
com::Variant storedDefault(const QString &key, clsDataSource &rows)
{
    const QString text = SettingsSection(kProductName, kSalesSection).text(key);
    if (text.isEmpty()) return {};
    const com::Variant oid(modOSWinUtil::ValInvariant(text));
    return rows.FindRowOID(oid, false) ? oid : com::Variant();
}

/// Whether the document type is the one a shop gives most of the sales of
/// the kind: a receipt (kind 2) goes to the fiscal register, a return (3)
/// is a credit note, any other sale is an invoice. Told by what the type
/// does, not by its name, which the shop may change.
bool usualType(clsDataSource &type, int16_t kind)
{
    const QString exchangeCode = type.ColValueStr(QStringLiteral("CodiceSDI"));
    if (kind == 2) return type.ColValueNum(QStringLiteral("Ambito")).toLong() == 3 && type.ColValueBool(QStringLiteral("Contabilizza"));
    if (kind == 3) return exchangeCode == u"TD04";
    return exchangeCode == u"TD01";
}

/// The list of document types opens on the usual type of the kind, when it
/// offers it.
void startOnUsualType(clsDataSource &types, int16_t kind)
{
    documentform::startOnUsual(types, QStringLiteral("TipiDocumento"),
                               [kind](clsDataSource &type) { return usualType(type, kind); });
}

} // namespace

bool frmVendite::addVendita(std::shared_ptr<clsDataSource> p_objVendite, QWidget *p_frmParent, int16_t kind)
{
    const std::shared_ptr<clsConnection> cn = program().connection;
    m_transaction.begin(*cn);
    cmdCancel->setCancel(false);
    bool locked = false;
    kforms::frmMessage &message = kforms::frmMessage::Default();
    const auto abandon = [&] {
        // A choice given up may have unloaded the form with its header.
        if (locked && m_objVendite) m_objVendite->LockTable(false, true, false, 5);
        cn->RollbackTrans(false);
        Unload();
        return false;
    };
    try {
        if (!p_objVendite) {
            p_objVendite = modZentoFormUtility::GetTable(m_blnAccompagnatoria ? kAccompanyingTable : kSalesTable)
                               ->GetDataSource(cn, oqoComplete, false, QStringLiteral("1=0"));
        } else {
            m_blnAccompagnatoria = p_objVendite->Table()->Name() == kAccompanyingTable;
        }
        m_objVendite = p_objVendite;
        m_before = {};
        listenToHeader(m_objVendite);
        m_objVendite->LockTable(true, false, false, 5);
        locked = true;
        if (p_frmParent) Show(ui::vbModeless, p_frmParent);
        picSel_Destinazione->hide();
        setChecked(chkEnable_Accompagnatoria, m_blnAccompagnatoria);
        m_colDocumentiOrigine = std::make_unique<SourceDocuments>();
        m_objVendite->NewRow();

        // The customer: the stored default when its row exists, else the list.
        auto customers = m_objVendite->GetReferenceSelection(QStringLiteral("Cliente"), {}, vybDefault, {}, 0, oqoSimple);
        com::Variant customer = storedDefault(QStringLiteral("ClienteDefault"), *customers);
        if (customer.isEmpty()) {
            customers = m_objVendite->GetReferenceSelection(QStringLiteral("Cliente"), {}, vybDefault, {}, 0, oqoComplete);
            customers->Refresh();
            customer = documentform::chooseFrom(customers, this, QStringLiteral("SELEZIONE CLIENTE PER NUOVA VENDITA"));
        }
        if (customer.isNullish()) return abandon();
        const com::Variant usualPayment = customers->ColValue(QStringLiteral("OID_TipoPagamentoAbituale"));

        const com::Variant filter = modGlobal::GetTipoOperazioneFilter(kind, modGlobal::kCustomerSide);

        // The document type: the only candidate, else the default, else the list.
        auto types = m_objVendite->GetReferenceSelection(QStringLiteral("TipoDocumento"), {}, vybDefault, {}, 0, oqoSimple);
        documentform::applyOperationFilter(*types, filter);
        if (kind != 0) types->SelWhereAnd(QStringLiteral("TipoOperazione=") + QString::number(kind));
        // The list opens on the type of the sale before, else on the usual one.
        const com::Variant previousType = std::exchange(m_vntTipoSuccessivo, {});
        const auto startOn = [&] {
            if (types->DataClosed()) types->OpenData();
            if (previousType.isNullish() || types->DataEmpty() || !types->FindRowOID(previousType, false))
                startOnUsualType(*types, kind);
        };
        com::Variant type;
        if (types->RowCount(true) == 1) {
            types->RowFirst();
            type = types->RowOID();
        } else if (!SettingsSection(kProductName, kSalesSection).text(QStringLiteral("TipoDocDefault")).isEmpty()) {
            type = storedDefault(QStringLiteral("TipoDocDefault"), *types);
            if (type.isEmpty()) {
                if (types->RowCount(true) == 1) {
                    types->RowFirst();
                    type = types->RowOID();
                } else {
                    startOn();
                    type = documentform::chooseFrom(types, this);
                }
            }
        } else {
            startOn();
            type = documentform::chooseFrom(types, this);
        }
        if (type.isNullish()) return abandon();
        m_objVendite->SetReference(QStringLiteral("TipoDocumento"), type);

        // The causale: the default among the candidates, else the only one,
        // else a choice among all of them.
        auto reasons = m_objVendite->GetReferenceSelection(QStringLiteral("Causale"), {}, vybDefault, {}, 0, oqoSimple);
        documentform::applyOperationFilter(*reasons, filter);
        if (kind != 0)
            reasons->SelWhereAnd(QStringLiteral("TipoOperazione=") + QString::number(kind)
                                 + QStringLiteral(" OR TipoOperazione=0"));
        com::Variant reason = storedDefault(QStringLiteral("CausaleDefault"), *reasons);
        if (reason.isEmpty() && reasons->RowCount(true) == 1) {
            reasons->RowFirst();
            reason = reasons->RowOID();
        }
        if (reason.isEmpty()) {
            // The reasons of sales that the document type allows, on a
            // selection of their own without the operation's filter, opened
            // on the reason the new document already holds: Enter keeps it.
            auto offered = m_objVendite->GetReferenceSelection(QStringLiteral("Causale"), {}, vybDefault, {}, 0,
                                                               oqoComplete);
            offered->Refresh();
            documentform::startOnHeldReference(*m_objVendite, QStringLiteral("Causale"), *offered);
            reason = documentform::chooseFrom(offered, this);
            if (reason.isNullish()) return abandon();
        }

        message.ShowMsg(QStringLiteral("Nuova vendita..."), this);
        const QString paymentText = com::Variant(clock::now()).toString() + QStringLiteral(" (")
                                    + modOSWinUtil::GetLocalComputerName() + u')';
        const com::Variant date = modOSWinUtil::IsMissingValue(m_vntDataDocumento) || m_vntDataDocumento.isNullish()
                                      ? com::Variant(clock::now())
                                      : m_vntDataDocumento;
        // The payment and the sale that names it are one write, also where
        // the connection keeps its transactions off: a stop between the two
        // would leave a payment, and its cash-book movement, of no sale.
        ScopedTransaction bothOrNeither(*cn, true);
        m_objPagamentiCliente = modZentoFormUtility::GetTable(QStringLiteral("PagamentiCliente"))
                                    ->GetDataSource(cn, oqoComplete, false, QStringLiteral("1=0"));
        const com::Variant payment = m_objPagamentiCliente->AddRow({{QStringLiteral("Importo"), 0},
                                                                    {QStringLiteral("Cliente"), customer},
                                                                    {QStringLiteral("TipoPagamento"), usualPayment},
                                                                    {QStringLiteral("TipoDocumento"), type},
                                                                    {QStringLiteral("DataDocumento"), date},
                                                                    {QStringLiteral("Documento"), paymentText},
                                                                    {QStringLiteral("Saldato"), false}});
        {
            // The header's events refresh the form as the customer and its
            // price list land; the rows of a sale not stored yet are none,
            // and are read once it is, below.
            m_newSaleValues = true;
            const auto valuesSet = qScopeGuard([this] { m_newSaleValues = false; });
            m_objVendite->SetValues({{QStringLiteral("Cliente"), customer},
                                     {QStringLiteral("Data"), date},
                                     {QStringLiteral("TipoDocumento"), type},
                                     {QStringLiteral("Pagamento"), payment},
                                     {QStringLiteral("Causale"), reason}});
        }
        if (!m_objVendite) return false;  // an event's refresh failed and unloaded the form
        m_objVendite->UpdateRow(false);
        bothOrNeither.commit();
        m_transaction.headerWritten(*cn);

        Refresh_Form();
        if (!m_objVendite) return false;  // the header's refresh unloaded the form
        m_objVendite->LockTable(false, true, false, 5);
        locked = false;
        message.Unload();
        cmdCancel->setCancel(true);
        documentform::FocusThenLetEventsRun([this] { Set_FocusArticolo(); });
        return true;
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QStringLiteral("Impossibile completare l'operazione"), {});
        if (locked && m_objVendite) m_objVendite->LockTable(false, true, false, 5);
        cn->RollbackTrans(false);
        message.Unload();
        if (!m_objVendite) {
            Unload();
        } else if (m_objVendite->RowAdding()) {
            m_objVendite->CancelRow();
            Unload();
        } else if (m_objVendite->RowInvalid()) {
            Unload();
        }
        return false;
    }
}

bool frmVendite::addNextVendita(std::shared_ptr<clsDataSource> kept, const com::Variant &previousType)
{
    m_vntTipoSuccessivo = previousType;
    return addVendita(std::move(kept), nullptr, 0);
}

// ---- a document opened for editing ------------------------------------------------

void frmVendite::editVendita(QWidget *p_frmParent, const std::shared_ptr<clsDataSource> &p_objVendite)
{
    if (!p_objVendite || p_objVendite->RowInvalid()) return;
    if (!modGlobal::CheckDocumentInUse(*p_objVendite)) {
        Unload();
        return;
    }
    const std::shared_ptr<clsConnection> cn = program().connection;
    cn->BeginTrans(false);
    m_blnAccompagnatoria = false;
    try {
        if (p_objVendite->Table()->Name() == kAccompanyingTable) {
            m_objVendite = p_objVendite;
            m_blnAccompagnatoria = true;
        } else {
            auto child = p_objVendite->GetChild(kAccompanyingTable);
            if (!child || child->DataEmpty()) {
                m_objVendite = p_objVendite;
            } else {
                m_objVendite = child;
                m_blnAccompagnatoria = true;
            }
        }
        m_before = documentform::DocumentAsBefore::ofConfirmed(*m_objVendite);
        // The events heard are the given data source's, also when the
        // document is its accompanying-invoice child.
        listenToHeader(p_objVendite);
        if (!Caption().endsWith(kEditMark)) setCaption(Caption() + kEditMark);
        Show(ui::vbModeless, p_frmParent);
        Refresh_Form();
        documentform::FocusThenLetEventsRun([this] { Set_FocusArticolo(); });
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError(QStringLiteral("Impossibile modificare"), {});
        cn->RollbackTrans(false);
        Unload();
    }
}

} // namespace quorvik
