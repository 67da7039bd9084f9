// The rows grid (widths, sort, keys, the current row's warnings, its
// settings menu) and the sectors grid that leads to a sector's articles.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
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
        if (!rows || rows->RowCount(false) == 0 || rows->RowAdding() || rows->RowDeleting()
            || dgDettagli->Bookmark().isNullish()) {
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
    quietly([&] {
        if (!m_objGridSetting) return;
        const ui::Column &c = dgDettagli->columns().Item(column);
        m_objGridSetting->setFieldGridWidth(c.DataField(), int32_t(std::lround(c.Width())));
    });
}

void frmVendite::dgDettagli_HeadClick(int column)
{
    quietly([&] {
        if (m_objDettagliVendite)
            modZentoFormUtility::ToggleSortOrder(dgDettagli->columns().Item(column).DataField(), m_objDettagliVendite);
    });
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
    try {
        if (!m_objSettori || m_objSettori->RowCount(false) == 0) return;
        auto articlesOf = m_objSettori->GetContainer(QStringLiteral("Articoli.Settore"));
        const com::Variant chosen = kforms::clsKestrelForm::Implicit()->GetDataForm(articlesOf, this)->ShowRowsEx(
            true, QStringLiteral("Descrizione"), {}, false, com::Variant::missing(), false, vybDefault, true);
        if (chosen.isNullish()) return;
        articlesOf->MoveToRowOID(chosen);
        txtCode_Articolo->setText(articlesOf->ColValueStr(QStringLiteral("Codice")));
        cmdAutoAdd_Click();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

void frmVendite::dgSettori_KeyDown(int &keyCode, int)
{
    // Up or Page Up on the top visible row goes back to the code.
    if ((keyCode == 38 || keyCode == 33) && dgSettori->Row() == 0 && txtCode_Articolo->isVisible()
        && txtCode_Articolo->isEnabled()) {
        txtCode_Articolo->setFocus();
        keyCode = 0;
    }
}

void frmVendite::rebindRows()
{
    kforms::clsKestrelForm::Implicit()->GetDataForm(m_objDettagliVendite, this)->BindDataGridEx(dgDettagli, m_objGridSetting, {});
}

void frmVendite::mnuGridFldAll_Click()
{
    if (!m_objGridSetting || !m_objDettagliVendite) return;
    try {
        const QString kept = m_objGridSetting->CustomSequence();
        m_objGridSetting->setCustomSequence({});
        rebindRows();
        m_objGridSetting->setCustomSequence(kept);
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description());
    }
}

void frmVendite::mnuGridFldSequence_Click()
{
    if (!dgDettagli->isVisible() || !m_objDettagliVendite || !m_objGridSetting) return;
    QString sequence = m_objGridSetting->CustomSequence();
    const com::Variant chosen = kforms::clsKestrelForm::Implicit()
                                    ->GetDataForm(m_objDettagliVendite, this)
                                    ->ShowFieldsSelection(sequence, QStringLiteral("Sequenza di Visualizzazione Campi"),
                                                          false, false);
    mnuGridFldSequence->setChecked(!m_objGridSetting->CustomSequence().isEmpty());
    if (!chosen.toBool()) return;
    m_objGridSetting->setCustomSequence(sequence);
    mnuGridFldSequence->setChecked(!m_objGridSetting->CustomSequence().isEmpty());
    rebindRows();
}

void frmVendite::mnuGridCancel_Click()
{
    if (!dgDettagli->isVisible() || !m_objDettagliVendite || !m_objGridSetting) return;
    if (ui::MsgBox(QStringLiteral("Vuoi ripristinare le impostazioni predefinite per la griglia corrente?"),
                   ui::vbQuestion | ui::vbYesNo)
        != ui::vbYes)
        return;
    m_objGridSetting->ResetSetting();
    rebindRows();
    mnuGridFldSequence->setChecked(false);
}

} // namespace quorvik
