// Free-article rows: the switch between warehouse and free rows, the
// free-article panel and its Enter key, the description help list, the
// search, and the adding of a free row.

#include "quorvik/ui/documents/frmTrasportiClienti.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "datasource/clsDataSource.h"

#include "ui/controls/Timer.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QLineEdit>

namespace quorvik {

using namespace salesform;

void frmTrasportiClienti::connectFreeRows()
{
    connect(cboClassType, &ui::ComboBox::Click, this, &frmTrasportiClienti::cboClassType_Click);
}

void frmTrasportiClienti::cboClassType_Click()
{
    try {
        const int index = cboClassType->ListIndex();
        if (index != 0 && index != 1) return;
        const bool free = index == 1;
        if (free == m_blnLiberoNoMagazzino) return;
        if (free) {
            // The free-article panel comes with the form's free rows.
            ui::MsgBox(QStringLiteral("L'inserimento di articoli liberi nel documento di trasporto non è ancora "
                                      "disponibile."),
                       ui::vbInformation);
            cboClassType->setListIndex(0);
            return;
        }
        m_blnLiberoNoMagazzino = free;
        if (m_objTrasporti) Refresh_Form();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

void frmTrasportiClienti::Switch_ClassType()
{
    if (!cboClassType->isVisible()) return;
    cboClassType->setListIndex(cboClassType->ListIndex() == 0 ? 1 : 0);
    cboClassType_Click();
}

bool frmTrasportiClienti::prepareFreeRowControls() { return true; }

void frmTrasportiClienti::Enter_ArticoloLib(int16_t &) {}
void frmTrasportiClienti::cmdAdd_ArticoloLib_Click() {}
void frmTrasportiClienti::tmtHelp_ArticoliLib_Timer() {}
void frmTrasportiClienti::lstHelp_ArticoliLib_Click() {}
void frmTrasportiClienti::Refresh_ArticoloLib(const QString &) {}
void frmTrasportiClienti::Search_ArticoloLib() {}
void frmTrasportiClienti::chkPrzLibFinale_Click() {}

} // namespace quorvik
