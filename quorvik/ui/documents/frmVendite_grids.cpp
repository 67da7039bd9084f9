// The rows grid (widths, sort, keys, the current row's warnings, its
// settings menu) and the sectors grid that leads to a sector's articles.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/DocumentGrids.h"
#include "quorvik/ui/documents/salesForm_p.h"
#include "quorvik/ui/shell/commands/modZentoFormUtility_view.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "forms_common/clsGridSetting.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

#include "ado/Recordset.h"
#include "ui/data/DataGrid.h"
#include "ui/data/DataGridColumns.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace quorvik {

using namespace salesform;

namespace {

/// Runs a step whose failure the grid's handlers pass over; false when it
/// failed.
template <class F>
bool quietly(F step)
{
    try {
        step();
        return true;
    } catch (const com::ComError &) {
        return false;
    }
}

} // namespace

std::optional<frmVendite::RowWarningsMemo> frmVendite::rowWarningsStamp() const
{
    const auto &rows = m_objDettagliVendite;
    const auto cn = rows ? rows->Connection() : nullptr;
    const std::optional<uint64_t> others = cn ? cn->OthersCommitMark() : std::nullopt;
    if (!others || rows->RowChanging()) return std::nullopt;
    RowWarningsMemo stamp;
    stamp.rows = rows.get();
    stamp.at = cn->WriteGeneration();
    stamp.others = *others;
    stamp.free = m_liberoNoMagazzino;
    return stamp;
}

void frmVendite::dgDettagli_RowColChange()
{
    const auto allOff = [this] {
        for (QLabel *l : {lblSottoScorta, lblReso, lblScontoElevato}) l->setEnabled(false);
    };
    auto &rows = m_objDettagliVendite;
    bool stop = false;
    quietly([&] {
        // A grid let go of its rows has no row to tell of: the rows are not
        // counted (a closed data source would count them by a query).
        if (!rows || dgDettagli->Bookmark().isNullish() || rows->RowCount(false) == 0 || rows->RowAdding()
            || rows->RowDeleting()) {
            allOff();
            stop = true;
        }
    });
    if (stop || !rows) return;
    quietly([&] {
        rows->Recordset()->setBookmark(dgDettagli->Bookmark());
        if (rows->RowInvalid()) {
            allOff();
            stop = true;
        }
    });
    if (stop) return;

    // A row the grid comes back to (as it does to the first row after each
    // code) lights what it lit while nothing was written: its article and
    // VAT code are not read again.
    std::optional<RowWarningsMemo> stamp;
    QString row;
    quietly([&] {
        stamp = rowWarningsStamp();
        if (stamp) row = rows->RowOID().toString();
    });
    if (stamp && !m_rowWarnings.standsFor(*stamp)) m_rowWarnings = *stamp;
    if (stamp && !row.isEmpty()) {
        if (const auto known = m_rowWarnings.byRow.find(row); known != m_rowWarnings.byRow.end()) {
            const RowWarnings &w = known->second;
            lblReso->setEnabled(w.reso);
            lblScontoElevato->setEnabled(w.highDiscount);
            if (w.highDiscount) lblScontoElevato->setToolTip(w.highDiscountTip);
            lblSottoScorta->setEnabled(w.lowStock);
            return;
        }
    }

    RowWarnings lit;
    bool told = quietly([&] {
        lit.reso = rows->ColValueNum(QStringLiteral("QuantitàScarico")).toDouble() < 0;
        lblReso->setEnabled(lit.reso);
    });
    told = quietly([&] {
               if (rows->ReferenceEmpty(QStringLiteral("IVA")) || m_liberoNoMagazzino) {
                   lblScontoElevato->setEnabled(false);
                   return;
               }
               const double percent =
                   rows->GetReference(QStringLiteral("IVA"))->ColValueNum(QStringLiteral("Percentuale")).toDouble();
               const double gross =
                   rows->ColValueNum(QStringLiteral("PrezzoAcquistoMedio")).toDouble() * (1 + percent / 100);
               lit.highDiscount = gross >= rows->ColValueNum(QStringLiteral("PrezzoUnitarioFinale")).toDouble();
               lblScontoElevato->setEnabled(lit.highDiscount);
               if (lit.highDiscount) {
                   lit.highDiscountTip = QStringLiteral("Prezzo di acquisto Lordo: ")
                                         + rows->FormattedColValue(QStringLiteral("PrezzoAcquistoMedio"), false, false,
                                                                   com::Variant(gross));
                   lblScontoElevato->setToolTip(lit.highDiscountTip);
               }
           })
           && told;
    told = quietly([&] {
               lit.lowStock = !m_liberoNoMagazzino
                              && rows->ColValueNum(QStringLiteral("Quantità")).toDouble()
                                     <= rows->ColValueNum(QStringLiteral("ScortaMinima")).toDouble();
               lblSottoScorta->setEnabled(lit.lowStock);
           })
           && told;
    // Reads that wrote (none is expected) leave the memo to the next stamp.
    if (!told || !stamp || row.isEmpty()) return;
    std::optional<RowWarningsMemo> after;
    quietly([&] { after = rowWarningsStamp(); });
    if (after && after->standsFor(*stamp) && m_rowWarnings.standsFor(*stamp)) m_rowWarnings.byRow[row] = lit;
}

void frmVendite::dgDettagli_ColResize(int column)
{
    documentform::RememberColumnWidth(*dgDettagli, m_objGridSetting.get(), column);
}

void frmVendite::dgDettagli_HeadClick(int column)
{
    documentform::SortByHeading(*dgDettagli, m_objDettagliVendite, column);
}

void frmVendite::dgDettagli_KeyDown(int &keyCode, int)
{
    if (keyCode == Qt::Key_Delete || keyCode == 46) {
        keyCode = 0;
        cmdDeleteItem_Click();
    } else if (keyCode == 37 && dgDettagli->Col() == 0) {
        keyCode = 0;
        Set_FocusArticolo();
    }
}

void frmVendite::dgSettori_Articles()
{
    documentform::ChooseSectorArticle(this, m_objSettori, txtCode_Articolo, [this] { cmdAutoAdd_Click(); });
}

void frmVendite::dgSettori_KeyDown(int &keyCode, int)
{
    // Up or Page Up on the top visible row goes back to the code.
    if (documentform::SectorsKeyDown(*dgSettori, txtCode_Articolo, keyCode)) keyCode = 0;
}

void frmVendite::mnuGridFldAll_Click()
{
    documentform::ShowAllFields(this, dgDettagli, m_objDettagliVendite, m_objGridSetting);
}

void frmVendite::mnuGridFldSequence_Click()
{
    documentform::ChooseFieldSequence(this, dgDettagli, m_objDettagliVendite, m_objGridSetting, mnuGridFldSequence);
}

void frmVendite::mnuGridCancel_Click()
{
    documentform::ResetGridSettings(this, dgDettagli, m_objDettagliVendite, m_objGridSetting, mnuGridFldSequence);
}

} // namespace quorvik
