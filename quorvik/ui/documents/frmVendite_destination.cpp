// The accompanying invoice: switching a sale to one and back, its
// destination options, the print flags of the bottom panel and the tools
// button's menu.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/DocumentFormFrame.h"
#include "quorvik/ui/documents/AddressOptions.h"
#include "quorvik/ui/documents/salesForm_p.h"
#include "quorvik/ui/einvoice/EnvoiceTools.h"

#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/plain/Buttons.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "vy_command/ctlVyCommand.h"

#include <QApplication>
#include <QMenu>

namespace quorvik {

using namespace salesform;

namespace {

bool accompanying(const std::shared_ptr<clsDataSource> &header)
{
    return header && header->Table()->Name() == kAccompanyingTable;
}

} // namespace

// Does nothing unless the flag m_blnAccompagnatoria is set and the header in hand really is the
// accompanying table, so a plain sale never gets destination data. The town is copied with
// WhenDifferent, and OID_CittàDestinazione is one of the columns whose update leads back to this
// method through m_objEvents_Vendite_OnUpdateField.
void frmVendite::Refresh_Destinazione()
{
    if (!m_blnAccompagnatoria || !accompanying(m_objVendite)) return;
    documentform::CopyAddress(*m_objVendite, documentform::kDestination, optDest_Sede->Value(), optDest_Sped->Value(),
                              documentform::TownCopy::WhenDifferent);
    try {
        DataPanel->setFocus();
    } catch (const com::ComError &) {
    }
}

// Works from the data to the buttons: MatchingAddress finds which of the three options fits the
// destination already stored, that option is selected, and the copy then runs with the selection
// as it now stands.
void frmVendite::Refresh_OpzioniDestinazione()
{
    if (!accompanying(m_objVendite)) return;
    ui::OptionButton *chosen = documentform::MatchingAddress(*m_objVendite, documentform::kDestination, optDest_Sede,
                                                             optDest_Sped, optDest_Altro);
    // Choosing an option from here must not copy an address yet: the copy
    // follows below, once.
    m_settingDestination = true;
    chosen->setValue(true);
    m_settingDestination = false;
    Refresh_Destinazione();
}

void frmVendite::optDest_Click()
{
    if (!m_settingDestination) Refresh_Destinazione();
}

// Swaps m_objVendite between the sale and its accompanying child. The box, m_blnAccompagnatoria
// and m_objVendite have to agree when this ends, since Refresh_Destinazione tests both the flag
// and the table.
void frmVendite::chkEnable_Accompagnatoria_Click()
{
    if (!chkEnable_Accompagnatoria->isEnabled()) return;
    const bool checked = isChecked(chkEnable_Accompagnatoria);
    // Ends the call when the box already agrees with the flag, which also covers a box put back by
    // the code below.
    if (!m_objVendite || m_blnAccompagnatoria == checked) return;
    try {
        if (checked) {
            auto child = m_objVendite->GetChild(kAccompanyingTable);
            if (!child || child->DataEmpty()) {
                auto table = m_objVendite->Table(kAccompanyingTable);
                // The filter 1=0 matches no row, so the data source opens empty and AddRow
                // supplies its one row, tied to the sale by the parent OID column.
                auto invoice = table->GetDataSource(m_objVendite->Connection(), oqoComplete, false, QStringLiteral("1=0"));
                invoice->AddRow({{table->ParentOIDColumnName(), m_objVendite->RowOID()}});
                m_objVendite = invoice;
            } else {
                m_objVendite = child->ThisDS();
            }
            // Set only once the new header is in place. If a call above throws, the flag is still
            // false and the catch block clears the box to match.
            m_blnAccompagnatoria = true;
        } else {
            if (ui::MsgBox(QStringLiteral("Confermi l'eliminazione dei dati accompagnatori ?"), ui::vbQuestion | ui::vbYesNo)
                != ui::vbYes) {
                setChecked(chkEnable_Accompagnatoria, m_blnAccompagnatoria);
                return;
            }
            m_blnAccompagnatoria = false;
            // The local pointer keeps the invoice alive while m_objVendite moves up to the parent,
            // so the form already holds the sale when the invoice row is deleted.
            auto invoice = m_objVendite;
            m_objVendite = invoice->GetParent(true);
            invoice->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, true);
        }
        // The header is now a different data source, so the form has to listen to its events
        // before it is shown again.
        listenToHeader(m_objVendite);
        Refresh_Form();
        documentform::FocusThenLetEventsRun([this] { Set_FocusArticolo(); });
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        if (m_blnAccompagnatoria != isChecked(chkEnable_Accompagnatoria))
            setChecked(chkEnable_Accompagnatoria, m_blnAccompagnatoria);
    }
}

void frmVendite::chkPrint_Ricevute_Click()
{
    // Works one way only: turning the receipt on clears the fiscal record, while turning it off
    // leaves the other box as it is.
    if (isChecked(chkPrint_Ricevute) && isChecked(chkFiscalRecord)) setChecked(chkFiscalRecord, false);
}

void frmVendite::cmdCompleteData_Click()
{
    // QMenu::exec takes screen coordinates, so the button's top left corner is converted first.
    const QPoint corner = cmdCompleteData->mapToGlobal(QPoint(0, 0));
    mnuTools->exec(corner);
}

void frmVendite::mnuToolsEnvoiceSubjFromQRCode_Click()
{
    if (SetSubjectFromQRCode(m_objVendite, QStringLiteral("Cliente"), this)) Refresh_Form();
}

} // namespace quorvik
