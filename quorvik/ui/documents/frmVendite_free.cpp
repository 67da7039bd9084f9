// Free-article rows: the switch between warehouse and free rows, the
// free-article panel and its Enter key, the description help list, the
// search, and the adding of a free row.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/FreeArticlePanel.h"
#include "quorvik/ui/documents/SalesRowEntry.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"

#include "ui/controls/Timer.h"
#include "ui/data/DataCombo.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QLineEdit>

namespace quorvik {

using namespace salesform;

// Switches the sale between warehouse rows and free rows and runs the panel that types in a free
// row. The chosen kind is kept in m_liberoNoMagazzino, and a change of it rebuilds the form
// through Refresh_Form. In the panel, Enter, the help list and the search end in filling or adding
// one row of m_objDettagliVendite, with freePanel handing the same controls to the shared helpers.
void frmVendite::cboClassType_Click()
{
    try {
        const int index = cboClassType->ListIndex();
        if (index != 0 && index != 1) return;
        const bool free = index == 1;
        // Refresh_Form sets this combo again, so an unchanged kind must stop here or the form
        // could be rebuilt over and over.
        if (free == m_liberoNoMagazzino) return;
        m_liberoNoMagazzino = free;
        if (m_objVendite) Refresh_Form();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

void frmVendite::Toggle_ClassType()
{
    if (!cboClassType->isVisible()) return;
    cboClassType->setListIndex(cboClassType->ListIndex() == 0 ? 1 : 0);
    // Called outright so the switch happens whether or not setting the index raises a click; a
    // second call finds the kind unchanged.
    cboClassType_Click();
}

void frmVendite::KeyEnter_ArticoloLib(int16_t &keyAscii)
{
    // A highlighted help entry replaces the typed description, then the same Enter goes on to add
    // the row. With both price and description blank it confirms the sale instead; the quantity is
    // not looked at because it is preset to 1 or -1.
    if (keyAscii != 13) return;
    if (lstHelp_ArticoliLib->isVisible()) {
        if (lstHelp_ArticoliLib->ListIndex() >= 0) txtDescrizioneLib->setText(lstHelp_ArticoliLib->currentItem()->text());
        lstHelp_ArticoliLib->hide();
    }
    keyAscii = 0;
    if (!mskPrezzoLib->Text().isEmpty() || !txtDescrizioneLib->text().isEmpty()) cmdAdd_ArticoloLib_Click();
    else cmdConfirm_Click();
}

documentform::FreeArticleControls frmVendite::freePanel()
{
    return {this, picControls_Lib, txtDescrizioneLib, lstHelp_ArticoliLib, cmbTipo, mskPrezzoLib, mskQuantitaLib,
            cmbIVALib, cmbUMLib};
}

void frmVendite::cmdAdd_ArticoloLib_Click()
{
    try {
        const auto entry = documentform::ReadFreeArticle(freePanel());
        if (!entry) return;
        // A ComError here skips the clearing below, so the typed values stay in the panel.
        const com::Variant oid = m_objDettagliVendite->AddRow(documentform::SalesFreeRowValues(
            *entry, isChecked(chkPrzLibFinale), txtSconto->Text(), QStringLiteral("QuantitàScarico")));
        Refresh_Articoli(oid);
        txtDescrizioneLib->clear();
        mskPrezzoLib->setText({});
        mskQuantitaLib->setText(m_blnReso ? QStringLiteral("-1") : QStringLiteral("1"));
        lstHelp_ArticoliLib->hide();
        Set_FocusArticolo();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        Set_FocusArticolo();
    }
}

void frmVendite::tmtHelp_ArticoliLib_Timer()
{
    // Switched off before the refresh, so each start of the timer gives one refresh of the list.
    tmtHelp_ArticoliLib->setEnabled(false);
    if (m_objDettagliVendite) documentform::RefreshFreeArticleHelp(freePanel(), *m_objDettagliVendite);
}

void frmVendite::lstHelp_ArticoliLib_Click()
{
    documentform::ChooseFreeArticleHelp(freePanel(), [this](const QString &d) { Refresh_ArticoloLib(d); });
}

void frmVendite::Refresh_ArticoloLib(const QString &description)
{
    // The price is worked out by the callback, which reads the final-price box when it runs.
    documentform::FillFreeArticle(freePanel(), *m_objDettagliVendite, description, [this](clsDataSource &article) {
        return documentform::SalesFreeArticlePrice(article, isChecked(chkPrzLibFinale));
    });
}

void frmVendite::Search_ArticoloLib()
{
    if (!m_objDettagliVendite) return;
    documentform::SearchFreeArticle(
        freePanel(), *m_objDettagliVendite, [this](const QString &d) { Refresh_ArticoloLib(d); }, [this] { Set_FocusArticolo(); });
}

} // namespace quorvik
