// Rows by article code: the code field, the lookup, a new row or more of
// the same row, and the rows read again after every change: whole, or
// after a code only the rows it touched while the rest stand as read.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/DocumentRowEntry.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/reports/modBarcodeReader.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "table/clsTable.h"

#include "connection/clsConnection.h"

#include "ado/Recordset.h"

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
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace quorvik {

using namespace salesform;

namespace {

const QString kRowFields = QStringLiteral("*,Importo,QuantitàScarico,Descrizione");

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
        // A code the archive could not answer for goes as one not found
        // goes: the next code scanned is read alone, not after it.
        txtCode_Articolo->clear();
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        Set_FocusArticolo();
    }
}

void frmVendite::addArticle()
{
    documentform::ArticleRowEntry entry{QStringLiteral("QuantitàScarico"), m_blnReso ? -1.0 : 1.0,
                                        isChecked(chkRequest_Quantita)};
    entry.discount = txtSconto->Text();
    entry.keepsImportedRows = true;
    entry.newCodeAdditional = true;
    entry.articles = articles();
    entry.editQuantities = [this] { cmdEdit_Quantita_Click(); };
    const bool asRead = rowsStandAsRead();
    const std::shared_ptr<clsDataSource> rowsBefore = m_objDettagliVendite;
    const int countBefore = asRead ? rowsBefore->Recordset()->RecordCount() : 0;
    // The warnings told of the rows as read still stand after the add for
    // the rows it does not touch; the add's writes void them meanwhile.
    const auto forget = qScopeGuard([this] { m_rowWarningsBeforeAdd.reset(); });
    if (const auto stamp = asRead ? rowWarningsStamp() : std::nullopt; stamp && m_rowWarnings.standsFor(*stamp))
        m_rowWarningsBeforeAdd = std::exchange(m_rowWarnings, {});
    const documentform::ArticleRowOutcome added =
        documentform::AddArticleRow(this, *m_objVendite, m_objDettagliVendite, entry, txtCode_Articolo->text());
    if (added.written) {
        if (!asRead || m_objDettagliVendite != rowsBefore || !readTouchedRows(added, countBefore)) {
            // Empty free rows that nothing of the add reached read empty again.
            const bool freeRowsAsRead = !added.edited && (!added.freeRows || added.freeRows->DataClosed())
                                        && !m_liberoNoMagazzino && m_objDettagliVenditeAltri
                                        && !m_objDettagliVenditeAltri->DataClosed()
                                        && m_objDettagliVenditeAltri->DataEmpty() && dgDettagli1->isHidden();
            refreshRows(added.row, freeRowsAsRead);
        }
        txtCode_Articolo->clear();
        return;
    }
    if (added.clearCode) txtCode_Articolo->clear();
    if (added.refocus) Set_FocusArticolo();
}

void frmVendite::Refresh_Articoli(const com::Variant &vntSelectOID) { refreshRows(vntSelectOID, false); }

void frmVendite::refreshRows(const com::Variant &vntSelectOID, bool freeRowsAsRead)
{
    if (!m_objVendite || m_newSaleValues) return;
    holdRowsPaint();
    m_rowWarnings = {};
    const auto rowsOf = [this](const QString &reference) {
        auto rows = m_objVendite->GetReference(reference, {}, com::Variant::missing(), vybDefault, kRowFields,
                                               oqoMissingParam, 0, false, true);
        modGlobal::AddReportTranslationField(*rows);
        return rows;
    };
    auto warehouse = rowsOf(QStringLiteral("Dettagli"));
    if (freeRowsAsRead) {
        m_objDettagliVendite = warehouse;
    } else {
        auto free = rowsOf(QStringLiteral("DettagliLiberi"));
        m_objDettagliVendite = m_liberoNoMagazzino ? free : warehouse;
        m_objDettagliVenditeAltri = m_liberoNoMagazzino ? warehouse : free;
    }

    dgDettagli->setDataSource(nullptr);
    if (!freeRowsAsRead) dgDettagli1->setDataSource(nullptr);
    listenToRows(m_objDettagliVendite);
    m_objDettagliVendite->Refresh(false, false, false);
    if (!freeRowsAsRead) {
        m_objDettagliVenditeAltri->Refresh(false, false, false);
        kforms::clsKestrelForm::Implicit()
            ->GetDataForm(m_objDettagliVenditeAltri, this)
            ->BindDataGridEx(dgDettagli1, m_objGridSetting, {QStringLiteral("OID"), QStringLiteral("Data")});
    }
    noteRowsRead();

    lblArticoli1->setText(m_objDettagliVenditeAltri->Table()->Name() != warehouse->Table()->Name()
                              ? QStringLiteral("> L I B E R I")
                              : QStringLiteral("> M A G A Z Z I N O"));
    const bool otherShown = !m_objDettagliVenditeAltri->DataEmpty();
    if (otherShown == dgDettagli1->isHidden()) {
        dgDettagli1->setVisible(otherShown);
        lblArticoli1->setVisible(otherShown);
        lnGridDiv->setVisible(otherShown);
        Form_Resize();
    }
    showRowsAt(vntSelectOID);
}

void frmVendite::showRowsAt(const com::Variant &vntSelectOID)
{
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

// ---- the rows a code touched ------------------------------------------------------

namespace {

/// A row's place in the rows' order (Riferimento, Posizione, OID), the
/// article it sells and where it stands in the rows read.
struct ReadRow {
    com::Variant reference, position, oid, article, bookmark;
};

/// Whether `a` comes before `b` in the rows' query order on every engine:
/// references that are not the same text (or both none) leave it open.
bool comesBefore(const ReadRow &a, const ReadRow &b)
{
    const bool sameReference = a.reference.isNull() == b.reference.isNull()
                               && (a.reference.isNull() || a.reference.toString() == b.reference.toString());
    if (!sameReference || a.position.isNull() || b.position.isNull()) return false;
    const double from = a.position.toDouble(), to = b.position.toDouble();
    if (from != to) return from < to;
    return a.oid.toDouble() < b.oid.toDouble();
}

} // namespace

bool frmVendite::rowsStandAsRead() const
{
    if (!m_rowsReadAtWrite || m_liberoNoMagazzino || !m_objDettagliVendite || m_objDettagliVendite->DataClosed())
        return false;
    // Another workstation may change any row's article or VAT code between
    // two codes: where the engine cannot tell whether one did (a server),
    // only a read of every row shows it.
    const auto cn = m_objDettagliVendite->Connection();
    return cn && cn->WriteGeneration() == m_rowsReadAtWrite && cn->OthersCommitMark() == m_rowsReadAtOthers;
}

void frmVendite::noteRowsRead()
{
    const auto cn = m_objDettagliVendite ? m_objDettagliVendite->Connection() : nullptr;
    m_rowsReadAtOthers = cn ? cn->OthersCommitMark() : std::nullopt;
    m_rowsReadAtWrite = m_rowsReadAtOthers ? cn->WriteGeneration() : 0;
}

bool frmVendite::readTouchedRows(const documentform::ArticleRowOutcome &added, int rowsBefore)
{
    // A form opened on the rows or components among the free rows: the
    // rows are read whole.
    if (added.edited || (added.freeRows && !added.freeRows->DataClosed())) return false;
    clsDataSource &rows = *m_objDettagliVendite;
    const ado::RecordsetPtr rs = rows.Recordset();
    if (!rs || rs->RowsPending()) return false;
    // The rows the add made stand after those read.
    const int appended = rs->RecordCount() - rowsBefore;
    if (appended < 0 || (appended > 0) != added.newRow) return false;

    const ado::RecordsetPtr walk = rs->Clone();
    const ado::FieldsPtr &fields = walk->Fields();
    const ado::FieldPtr reference = fields->find(QStringLiteral("Riferimento")),
                        position = fields->find(QStringLiteral("Posizione")), oid = fields->find(QStringLiteral("OID")),
                        article = fields->find(rows.Table()->ParentOIDColumnName());
    if (!reference || !position || !oid || !article) return false;
    std::vector<ReadRow> read;
    read.reserve(size_t(rowsBefore + appended));
    for (walk->MoveFirst(); !walk->EOF_(); walk->MoveNext())
        read.push_back({reference->Value(), position->Value(), oid->Value(), article->Value(), walk->Bookmark()});
    if (int(read.size()) != rowsBefore + appended) return false;

    // A read of the rows would show the new ones where they stand: last,
    // in the order the engine gives rows that have none (as their links to
    // the sale were written), or where the sale rows' order puts them, which
    // is told here only for new rows that come after the others.
    const QString table = rows.Table()->Name();
    const QString order = rows.SelOrderBy();
    if (!order.isEmpty()) {
        if (order != table + QStringLiteral(".Riferimento,") + table + QStringLiteral(".Posizione,") + table
                         + QStringLiteral(".OID"))
            return false;
        for (size_t i = size_t(std::max(rowsBefore, 1)); i < read.size(); ++i)
            if (!comesBefore(read[i - 1], read[i])) return false;
    }
    // The articles whose stock the add moved: every row of theirs shows it.
    std::vector<com::Variant> touched;
    bool changedRowSeen = false;
    for (size_t i = 0; i < read.size(); ++i) {
        const bool changed = read[i].oid.toString() == added.row.toString();
        changedRowSeen = changedRowSeen || changed;
        if ((changed || int(i) >= rowsBefore) && !read[i].article.isNullish()) touched.push_back(read[i].article);
    }
    if (!changedRowSeen) return false;
    const auto isTouched = [&touched](const com::Variant &a) {
        return std::any_of(touched.begin(), touched.end(),
                           [&a](const com::Variant &t) { return t.toString() == a.toString(); });
    };

    std::vector<QString> touchedRows;
    for (size_t i = 0; i < read.size(); ++i)
        if (int(i) >= rowsBefore || read[i].oid.toString() == added.row.toString() || isTouched(read[i].article))
            touchedRows.push_back(read[i].oid.toString());
    carryRowWarnings(touchedRows);

    holdRowsPaint();
    for (const ReadRow &r : read) {
        if (!isTouched(r.article)) continue;
        rows.setBookmark(r.bookmark);
        rows.ResyncCurrentRow(false);
    }
    noteRowsRead();
    if (appended > 0) dgDettagli->Refresh();
    // As rows bound anew: shown from the first, which the grid stands on
    // (its warnings told) before the current row is brought into view.
    if (!read.empty()) {
        const com::Variant &first = read.front().bookmark;
        dgDettagli->setFirstRow(first);
        if (dgDettagli->Bookmark().toString() == first.toString()) dgDettagli_RowColChange();
        else dgDettagli->setBookmark(first);
    }
    showRowsAt(added.row);
    return true;
}

void frmVendite::carryRowWarnings(const std::vector<QString> &touchedRows)
{
    if (!m_rowWarningsBeforeAdd) return;
    RowWarningsMemo carried = std::move(*m_rowWarningsBeforeAdd);
    m_rowWarningsBeforeAdd.reset();
    const std::optional<RowWarningsMemo> now = rowWarningsStamp();
    if (!now) return;
    // The add's own writes moved the stamp: they are what `touchedRows` covers.
    carried.at = now->at;
    if (!carried.standsFor(*now)) return;
    for (const QString &row : touchedRows) carried.byRow.erase(row);
    m_rowWarnings = std::move(carried);
}

void frmVendite::holdRowsPaint()
{
    // A scanner sends codes faster than anyone reads the rows: while codes
    // keep coming the rows, the row's panel and the totals are painted at
    // most every tenth of a second, and once more, with the last rows, when
    // they stop. The code field is painted as it is typed.
    constexpr auto kPaintEvery = std::chrono::milliseconds(100);
    if (m_rowsPaintHeld || std::chrono::steady_clock::now() - m_rowsPaintedAt >= kPaintEvery) return;
    m_rowsPaintHeld = true;
    holdRowViewsPaint(true);
    QTimer::singleShot(kPaintEvery, this, [this] {
        m_rowsPaintHeld = false;
        holdRowViewsPaint(false);
    });
}

void frmVendite::holdRowViewsPaint(bool hold)
{
    m_rowViewsPaintHolds += hold ? 1 : -1;
    if (m_rowViewsPaintHolds > (hold ? 1 : 0)) return;
    // Enabling them again asks for the paint that was held back.
    for (QWidget *view : std::initializer_list<QWidget *>{dgDettagli, dgDettagli1, DataPanel, pnlBottom})
        if (view) view->setUpdatesEnabled(!hold);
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
