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

/// Runs a step whose failure the grid's handlers pass over.
template <class F>
void quietly(F step)
{
    try {
        step();
    } catch (const com::ComError &) {
    }
}

} // namespace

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
    quietly([&] { lblReso->setEnabled(rows->ColValueNum(QStringLiteral("QuantitàScarico")).toDouble() < 0); });
    quietly([&] {
        if (rows->ReferenceEmpty(QStringLiteral("IVA")) || m_liberoNoMagazzino) {
            lblScontoElevato->setEnabled(false);
            return;
        }
        const double percent = rows->GetReference(QStringLiteral("IVA"))->ColValueNum(QStringLiteral("Percentuale")).toDouble();
        const double gross = rows->ColValueNum(QStringLiteral("PrezzoAcquistoMedio")).toDouble() * (1 + percent / 100);
        const bool high = gross >= rows->ColValueNum(QStringLiteral("PrezzoUnitarioFinale")).toDouble();
        lblScontoElevato->setEnabled(high);
        if (high)
            lblScontoElevato->setToolTip(QStringLiteral("Prezzo di acquisto Lordo: ")
                                         + rows->FormattedColValue(QStringLiteral("PrezzoAcquistoMedio"), false, false,
                                                                   com::Variant(gross)));
    });
    quietly([&] {
        lblSottoScorta->setEnabled(!m_liberoNoMagazzino
                                   && rows->ColValueNum(QStringLiteral("Quantità")).toDouble()
                                          <= rows->ColValueNum(QStringLiteral("ScortaMinima")).toDouble());
    });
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
