// Rows by article code: the code field, the lookup, a new row or more of
// the same row, and the rows data sources rebuilt after every change.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/ArticleLookup.h"
#include "quorvik/ui/documents/salesForm_p.h"
#include "quorvik/ui/reminders/frmMsgBeep.h"

#include "quorvik/documents/flows/modGlobal_barcodes.h"
#include "quorvik/documents/rows/modGlobal_billOfMaterials.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/reports/modBarcodeReader.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Graphics.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace quorvik {

using namespace salesform;

namespace {

const QString kRowFields = QStringLiteral("*,Importo,QuantitàScarico,Descrizione");

std::shared_ptr<kforms::clsDataForm> dataForm(const std::shared_ptr<clsDataSource> &ds, QWidget *parent)
{
    return kforms::clsKestrelForm::Implicit()->GetDataForm(ds, parent);
}

} // namespace

std::shared_ptr<clsDataSource> &frmVendite::articles()
{
    if (!m_objArticoli)
        m_objArticoli = modZentoFormUtility::GetTable(QStringLiteral("Articoli"))
                            ->GetDataSource(program().connection, oqoSimple, false, {}, {}, {}, 0,
                                            QStringLiteral("*,PrezzoVendita,Descrizione,Deposito"));
    return m_objArticoli;
}

void frmVendite::cmdAutoAdd_Click()
{
    if (!cmdAutoAdd->isVisible() || !cmdAutoAdd->isEnabled()) return;
    try {
        addArticle();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        Set_FocusArticolo();
    }
}

void frmVendite::addArticle()
{
    const QString text = txtCode_Articolo->text();
    std::shared_ptr<clsDataSource> lookup;
    com::Variant article;
    double quantity = 0;
    com::Currency amount{};

    if (text.isEmpty()) {
        // The article list, by description.
        lookup = m_objDettagliVendite->GetParentSelection(vybDefault, oqoComplete, {}, false,
                                                          QStringLiteral("*,PrezzoVendita,Descrizione,Deposito,"),
                                                          QStringLiteral("Articoli.Descrizione"));
        article = dataForm(lookup, this)->ShowRows(-1, -1, true, QStringLiteral("Descrizione"), QStringLiteral("Codice"),
                                                   false, false, false);
        if (article.isNullish()) {
            Set_FocusArticolo();
            return;
        }
    } else {
        QString code = text;
        double decodedQuantity = 0;
        if (!modGlobal::ParseBarcodeData(text, code, decodedQuantity, amount)) {
            code = text;
            decodedQuantity = 0;
            amount = {};
        }
        quantity = decodedQuantity;
        lookup = articles();
        const bool found = documentrows::FindArticleByCode(*lookup, code);
        if (found) {
            if (lookup->RowCount(true) <= 1) {
                article = lookup->RowOID();
            } else {
                article = dataForm(lookup, this)->ShowRows(-1, -1, true, QStringLiteral("Descrizione"),
                                                           QStringLiteral("Codice"), false, false, false);
                if (article.isNullish()) {
                    txtCode_Articolo->clear();
                    Set_FocusArticolo();
                    return;
                }
            }
        } else {
            bool repeat = false;
            if (!frmMsgBeep::ShowMessage(this, QStringLiteral("Articolo non trovato...") + CR + CR
                                                   + QStringLiteral("Vuoi inserirlo ?"),
                                         {}, false, false, repeat)) {
                txtCode_Articolo->clear();
                return;
            }
            const int32_t size = lookup->ColField(QStringLiteral("Codice"))->DataSize();
            if (code.size() > size)
                lookup->RaiseException(QStringLiteral("Il Codice non può essere più di ") + QString::number(size)
                                       + QStringLiteral(" caratteri."));
            article = dataForm(lookup, this)->AddRow({QStringLiteral("CodiceAggiuntivo"), code});
            if (article.isNullish()) {
                txtCode_Articolo->clear();
                return;
            }
            if (lookup->RowAdded() && lookup->ColValueNum(QStringLiteral("Quantità")).toDouble() != 0) {
                quantity = lookup->ColValueNum(QStringLiteral("Quantità")).toDouble();
                lookup->setColValue(QStringLiteral("Quantità"), 0);
                lookup->UpdateRow();
            }
        }
    }

    const bool withAmount = amount.scaled != 0;
    if (quantity == 0 && !withAmount) quantity = m_blnReso ? -1 : 1;

    // More of a row already there, or a new row.
    bool newRow = isChecked(chkRequest_Quantita) || withAmount;
    if (!newRow) {
        lookup->FindRowOID(article, false);
        newRow = lookup->GetReference(QStringLiteral("UnitaMisura"))->ColValueBool(QStringLiteral("Decimali"));
    }
    const QString discount = txtSconto->Text();
    if (!newRow) {
        const QString where = m_objDettagliVendite->ColParentQueryString(QStringLiteral("Articoli"), false, article)
                              + QStringLiteral(" AND ")
                              + m_objDettagliVendite->ColQueryStringEx(QStringLiteral("PercentualeSconto"), false,
                                                                       discount, omcMatchEqual, com::Variant::missing(),
                                                                       QStringLiteral("%"), true, krxtMSJet);
        newRow = !m_objDettagliVendite->FindFilter(where)
                 || m_objDettagliVendite->ColValueNum(QStringLiteral("PrezzoUnitario")).toDouble()
                        != m_objDettagliVendite->ColValueNum(QStringLiteral("PrezzoVendita")).toDouble()
                 || !m_objDettagliVendite->ColValueStr(QStringLiteral("Riferimento")).isEmpty();
    }
    com::Variant rowOID;
    if (!newRow) {
        rowOID = m_objDettagliVendite->RowOID();
        m_objDettagliVendite->setColValue(QStringLiteral("QuantitàScarico"),
                                          m_objDettagliVendite->ColValueNum(QStringLiteral("QuantitàScarico")).toDouble()
                                              + quantity);
        m_objDettagliVendite->UpdateRow(false);
    } else {
        // The article first: a row takes its columns from its article, so
        // what the code says comes after and stays.
        clsDataSource::FieldValues values{{m_objDettagliVendite->Table()->ParentReferenceName(), article},
                                          {QStringLiteral("QuantitàScarico"), quantity}};
        // The rows declare no ImportoScarico: the amount read is the row's
        // Importo, from which its table derives the quantity.
        if (withAmount) values.emplace_back(QStringLiteral("Importo"), com::Variant(amount));
        values.emplace_back(QStringLiteral("PercentualeSconto"), discount);
        rowOID = m_objDettagliVendite->AddRow(values);
        bool edited = false;
        if (!withAmount && m_objDettagliVendite->ColValueNum(QStringLiteral("PrezzoUnitario")).toDouble() == 0) {
            ui::MsgBox(QStringLiteral("< ") + m_objDettagliVendite->ColValueStr(QStringLiteral("Descrizione"))
                           + QStringLiteral(" >") + CR + CR
                           + QStringLiteral("Prezzo di Vendita non identificato o dati incompleti..."),
                       ui::vbExclamation);
            m_objDettagliVendite->setRemarkableFieldName(QStringLiteral("PrezzoUnitario"));
            dataForm(m_objDettagliVendite, this)->EditRow(true, {}, false);
            edited = true;
        }
        if (isChecked(chkRequest_Quantita) && !edited) cmdEdit_Quantita_Click();
        auto assembly = m_objDettagliVendite->GetParent(true, vybDefault, oqoMissingParam, QStringLiteral("Articoli"));
        auto freeRows = m_objVendite->GetReference(QStringLiteral("DettagliLiberi"));
        modGlobal::AddDistintaBaseRows(*assembly, m_objDettagliVendite->ColValueNum(QStringLiteral("QuantitàScarico")).toDouble(),
                                       *m_objDettagliVendite, *freeRows,
                                       m_objDettagliVendite->ColValueNum(QStringLiteral("PercentualeSconto")).toDouble());
    }
    Refresh_Articoli(rowOID);
    txtCode_Articolo->clear();
}

void frmVendite::Refresh_Articoli(const com::Variant &vntSelectOID)
{
    if (!m_objVendite) return;
    holdRowsPaint();
    auto warehouse = m_objVendite->GetReference(QStringLiteral("Dettagli"), {}, com::Variant::missing(), vybDefault,
                                                kRowFields, oqoMissingParam, 0, false, true);
    auto free = m_objVendite->GetReference(QStringLiteral("DettagliLiberi"), {}, com::Variant::missing(), vybDefault,
                                           kRowFields, oqoMissingParam, 0, false, true);
    modGlobal::AddReportTranslationField(*warehouse);
    modGlobal::AddReportTranslationField(*free);
    m_objDettagliVendite = m_liberoNoMagazzino ? free : warehouse;
    m_objDettagliVenditeAltri = m_liberoNoMagazzino ? warehouse : free;

    dgDettagli->setDataSource(nullptr);
    dgDettagli1->setDataSource(nullptr);
    listenToRows(m_objDettagliVendite);
    m_objDettagliVendite->Refresh(false, false, false);
    m_objDettagliVenditeAltri->Refresh(false, false, false);
    kforms::clsKestrelForm::Implicit()
        ->GetDataForm(m_objDettagliVenditeAltri, this)
        ->BindDataGridEx(dgDettagli1, m_objGridSetting, {QStringLiteral("OID"), QStringLiteral("Data")});

    lblArticoli1->setText(m_objDettagliVenditeAltri->Table()->Name() == free->Table()->Name()
                              ? QStringLiteral("> L I B E R I")
                              : QStringLiteral("> M A G A Z Z I N O"));
    const bool otherShown = !m_objDettagliVenditeAltri->DataEmpty();
    if (otherShown == dgDettagli1->isHidden()) {
        dgDettagli1->setVisible(otherShown);
        lblArticoli1->setVisible(otherShown);
        lnGridDiv->setVisible(otherShown);
        Form_Resize();
    }

    if (vntSelectOID.isEmpty() || modOSWinUtil::IsMissingValue(vntSelectOID)) {
        if (!m_objDettagliVendite->DataEmpty()) m_objDettagliVendite->RowLast();
    } else {
        m_objDettagliVendite->MoveToRowOID(vntSelectOID);
    }
    if (!m_objDettagliVendite->DataEmpty()) dgDettagli->setBookmark(m_objDettagliVendite->Recordset()->Bookmark());
    // An enlarged touch panel gives the rows their place back.
    if (m_blnTouchLarge) {
        m_blnTouchLarge = false;
        if (pnlTouch->isVisible()) refreshTouch();
    }

    letPendingEventsRun();
    Set_FocusArticolo();
}

void frmVendite::holdRowsPaint()
{
    // A scanner sends codes faster than anyone reads the rows: while codes
    // keep coming the grids are painted at most every tenth of a second,
    // and once more, with the last rows, when they stop.
    constexpr auto kPaintEvery = std::chrono::milliseconds(100);
    if (m_rowsPaintHeld || std::chrono::steady_clock::now() - m_rowsPaintedAt >= kPaintEvery) return;
    m_rowsPaintHeld = true;
    holdGridsPaint(true);
    QTimer::singleShot(kPaintEvery, this, [this] {
        m_rowsPaintHeld = false;
        holdGridsPaint(false);
    });
}

void frmVendite::holdGridsPaint(bool hold)
{
    m_gridsPaintHolds += hold ? 1 : -1;
    if (m_gridsPaintHolds > (hold ? 1 : 0)) return;
    // Enabling them again asks for the paint that was held back.
    for (QWidget *grid : std::initializer_list<QWidget *>{dgDettagli, dgDettagli1}) grid->setUpdatesEnabled(!hold);
}

void frmVendite::letPendingEventsRun()
{
    QApplication::processEvents();
    if (!m_rowsPaintHeld) m_rowsPaintedAt = std::chrono::steady_clock::now();
}

// ---- the code field -------------------------------------------------------------

void frmVendite::txtCode_Articolo_Change()
{
    const QString text = txtCode_Articolo->text();
    if (text.isEmpty() || lblPrinterMsg->isVisible()) return;
    const QString code = modBarcodeReader::FilterScannedCode(text);
    if (code.isEmpty()) return;
    const QSignalBlocker quiet(txtCode_Articolo);
    txtCode_Articolo->setText(code);
    cmdAutoAdd_Click();
}

void frmVendite::txtCode_Articolo_GotFocus()
{
    txtCode_Articolo->selectAll();
    if (m_vntCodeBackColor.isEmpty())
        m_vntCodeBackColor = com::Variant(int32_t(txtCode_Articolo->palette().color(QPalette::Base).rgb() & 0xFFFFFF));
    QPalette p = txtCode_Articolo->palette();
    p.setColor(QPalette::Base, QColor::fromRgb(QRgb(m_vntCodeBackColor.toLong()) | 0xFF000000u));
    txtCode_Articolo->setPalette(p);
}

void frmVendite::txtCode_Articolo_LostFocus()
{
    QPalette p = txtCode_Articolo->palette();
    p.setColor(QPalette::Base, Qt::white);
    txtCode_Articolo->setPalette(p);
}

void frmVendite::chkRequest_Quantita_Click()
{
    Set_FocusArticolo();
    SettingsSection(kProductName, kSalesSection).write(QStringLiteral("ChiediQuantità"), isChecked(chkRequest_Quantita));
}

void frmVendite::Set_FocusArticolo()
{
    if (m_liberoNoMagazzino) {
        if (txtDescrizioneLib->isVisible() && txtDescrizioneLib->isEnabled()) txtDescrizioneLib->setFocus();
        return;
    }
    if (ActiveControl() == dgSettori) return;
    if (txtCode_Articolo->isVisible() && txtCode_Articolo->isEnabled()) txtCode_Articolo->setFocus();
}

} // namespace quorvik
