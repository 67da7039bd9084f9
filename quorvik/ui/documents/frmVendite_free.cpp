// Free-article rows: the switch between warehouse and free rows, the
// free-article panel and its Enter key, the description help list, the
// search, and the adding of a free row.

#include "quorvik/ui/documents/frmVendite.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/documents/flows/modGlobal_prices.h"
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

namespace {

QString sqlText(const QString &text) { return clsDatabase::FormatStringForQuery(text); }

} // namespace

void frmVendite::cboClassType_Click()
{
    try {
        const int index = cboClassType->ListIndex();
        if (index != 0 && index != 1) return;
        const bool free = index == 1;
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
    cboClassType_Click();
}

void frmVendite::KeyEnter_ArticoloLib(int16_t &keyAscii)
{
    if (keyAscii != 13) return;
    if (lstHelp_ArticoliLib->isVisible()) {
        if (lstHelp_ArticoliLib->ListIndex() >= 0) txtDescrizioneLib->setText(lstHelp_ArticoliLib->currentItem()->text());
        lstHelp_ArticoliLib->hide();
    }
    keyAscii = 0;
    if (!mskPrezzoLib->Text().isEmpty() || !txtDescrizioneLib->text().isEmpty()) cmdAdd_ArticoloLib_Click();
    else cmdConfirm_Click();
}

void frmVendite::cmdAdd_ArticoloLib_Click()
{
    try {
        QString description = txtDescrizioneLib->text();
        while (!description.isEmpty() && description.back().unicode() <= 32) description.chop(1);
        if (description.trimmed().isEmpty()) {
            ui::MsgBox(QStringLiteral("La descrizione dell'articolo non è valida."));
            txtDescrizioneLib->setFocus();
            return;
        }
        const QString priceText = mskPrezzoLib->Text().replace(u'.', u',');
        if (!modOSWinUtil::IsNumericValue(com::Variant(priceText))) {
            ui::MsgBox(QStringLiteral("Il prezzo unitario non è valido."));
            mskPrezzoLib->setFocus();
            return;
        }
        const QString quantityText = mskQuantitaLib->Text().replace(u'.', u',');
        if (!modOSWinUtil::IsNumericValue(com::Variant(quantityText))) {
            ui::MsgBox(QStringLiteral("La quantità non è valida."));
            mskQuantitaLib->setFocus();
            return;
        }
        com::Currency price = com::Currency::fromDouble(modOSWinUtil::ValInvariant(priceText));
        const double quantity = modOSWinUtil::ValInvariant(quantityText);
        const auto find = [](const QString &table, const QString &text) {
            return modZentoFormUtility::GetTable(table)->GetDataSource(program().connection, oqoComplete, false,
                                                                        QStringLiteral("Descrizione=") + sqlText(text));
        };
        auto vat = find(QStringLiteral("CodiciIva"), cmbIVALib->Text());
        if (vat->DataEmpty()) {
            ui::MsgBox(QStringLiteral("Devi selezionare l'IVA."));
            cmbIVALib->setFocus();
            return;
        }
        auto unit = find(QStringLiteral("UnitaMisura"), cmbUMLib->Text());
        if (unit->DataEmpty()) {
            ui::MsgBox(QStringLiteral("Devi selezionare l'unità di misura."));
            cmbUMLib->setFocus();
            return;
        }
        if (cmbTipo->ListIndex() < 0) {
            ui::MsgBox(QStringLiteral("Devi selezionare la tipologia."));
            cmbTipo->setFocus();
            return;
        }
        if (isChecked(chkPrzLibFinale)) price = com::Currency::fromDouble(modGlobal::RemoveIVA(price, vat->RowOID(), false));
        const com::Variant oid = m_objDettagliVendite->AddRow({{QStringLiteral("Descrizione"), description},
                                                               {QStringLiteral("PercentualeSconto"), txtSconto->Text()},
                                                               {QStringLiteral("PrezzoVendita"), com::Variant(price)},
                                                               {QStringLiteral("QuantitàScarico"), quantity},
                                                               {QStringLiteral("IVA"), vat->RowOID()},
                                                               {QStringLiteral("UnitaMisura"), unit->RowOID()},
                                                               {QStringLiteral("Tipologia"), cmbTipo->ListIndex()}});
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
    tmtHelp_ArticoliLib->setEnabled(false);
    try {
        QWidget *active = ActiveControl();
        if (active != txtDescrizioneLib && active != lstHelp_ArticoliLib && !lstHelp_ArticoliLib->isAncestorOf(active)) {
            lstHelp_ArticoliLib->hide();
            return;
        }
        if (active != txtDescrizioneLib) {
            txtDescrizioneLib->setFocus();
            if (ActiveControl() != txtDescrizioneLib) return;
        }
        QString typed = txtDescrizioneLib->text();
        if (typed.isEmpty()) {
            lstHelp_ArticoliLib->hide();
            return;
        }
        if (lstHelp_ArticoliLib->isVisible() && lstHelp_ArticoliLib->ListIndex() >= 0
            && typed == lstHelp_ArticoliLib->currentItem()->text())
            return;
        const int caret = txtDescrizioneLib->hasSelectedText() ? txtDescrizioneLib->selectionStart()
                                                               : txtDescrizioneLib->cursorPosition();
        if (caret > 0) typed = typed.left(caret);

        std::shared_ptr<clsDataSource> found;
        auto indexes = m_objDettagliVendite->GetParentSelection()->Table()->Indexes();
        for (int i = 1; i <= indexes->Count() && !found; ++i) {
            auto index = indexes->Item(i);
            if (!index->Unique() || !index->ExistCol(QStringLiteral("Descrizione"))) continue;
            for (Kestrel_MatchCriteria match : {omcStrMatchInitial, omcStrMatchInternal}) {
                if (match == omcStrMatchInternal && typed.size() <= 3) break;
                auto selection = m_objDettagliVendite->GetParentSelection(
                    vybDefault, oqoSimple, {}, false, QStringLiteral("DISTINCT Descrizione"),
                    QStringLiteral("Descrizione"), 11);
                const QString own = selection->SelWhere();
                const QString criteria = selection->GetIndexQueryCriteria(
                    index->Name(), true, false, true, match,
                    com::Variant(com::SafeArray::fromList({QStringLiteral("Descrizione"), typed})));
                selection->setSelWhere(own.isEmpty() ? criteria : u'(' + own + QStringLiteral(") AND (") + criteria + u')');
                if (!selection->DataEmpty()) {
                    found = selection;
                    break;
                }
            }
        }
        lstHelp_ArticoliLib->hide();
        if (!found) return;
        lstHelp_ArticoliLib->Clear();
        for (bool more = found->RowFirst(); more; more = found->RowNext()) {
            if (lstHelp_ArticoliLib->ListCount() == 10) {
                lstHelp_ArticoliLib->AddItem(QStringLiteral(" ... "));
                break;
            }
            lstHelp_ArticoliLib->AddItem(found->ColValueStr(QStringLiteral("Descrizione")));
        }
        const ui::TwipsRect panel = ui::twipsGeometry(picControls_Lib);
        const ui::TwipsRect list = ui::twipsGeometry(lstHelp_ArticoliLib);
        ui::moveTwips(lstHelp_ArticoliLib, panel.left + 50, panel.top - list.height);
        lstHelp_ArticoliLib->show();
        lstHelp_ArticoliLib->raise();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        lstHelp_ArticoliLib->hide();
    }
}

void frmVendite::lstHelp_ArticoliLib_Click()
{
    const int at = lstHelp_ArticoliLib->ListIndex();
    if (at < 0 || lstHelp_ArticoliLib->currentItem()->text() == QStringLiteral(" ... ")) return;
    const int caret = txtDescrizioneLib->cursorPosition();
    try {
        Refresh_ArticoloLib(lstHelp_ArticoliLib->currentItem()->text());
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        lstHelp_ArticoliLib->hide();
        return;
    }
    if (ActiveControl() != txtDescrizioneLib) txtDescrizioneLib->setFocus();
    const int length = int(txtDescrizioneLib->text().size());
    if (caret < length) txtDescrizioneLib->setSelection(caret, length - caret);
    else txtDescrizioneLib->setCursorPosition(caret);
}

void frmVendite::Refresh_ArticoloLib(const QString &description)
{
    {
        // Showing the picked description is no typing: it starts no help.
        const QSignalBlocker quiet(txtDescrizioneLib);
        txtDescrizioneLib->setText(description);
    }
    auto article = m_objDettagliVendite->GetParentSelection(vybDefault, oqoSimple,
                                                            QStringLiteral("Descrizione=") + sqlText(description));
    if (article->DataEmpty()) {
        mskPrezzoLib->setText({});
        return;
    }
    article->RowFirst();
    const double price = article->ColValueNum(QStringLiteral("PrezzoVendita")).toDouble();
    if (price == 0) mskPrezzoLib->setText({});
    else if (isChecked(chkPrzLibFinale))
        mskPrezzoLib->setText(com::Variant(com::Currency::fromDouble(modGlobal::AddIVA(com::Currency::fromDouble(price),
                                                                           article->ColReferenceOID(QStringLiteral("IVA")),
                                                                           true)))
                                  .toString());
    else mskPrezzoLib->setText(article->ColValueStr(QStringLiteral("PrezzoVendita")));
    cmbIVALib->setText(article->GetReference(QStringLiteral("IVA"))->ColValueStr(QStringLiteral("Descrizione")));
    cmbUMLib->setText(article->GetReference(QStringLiteral("UnitaMisura"))->ColValueStr(QStringLiteral("Descrizione")));
    cmbTipo->setListIndex(article->ColValueNum(QStringLiteral("Tipologia")).toLong());
}

void frmVendite::Search_ArticoloLib()
{
    if (!picControls_Lib->isEnabled()) return;
    try {
        lstHelp_ArticoliLib->hide();
        const QString typed = txtDescrizioneLib->text();
        const QString where = typed.isEmpty() ? QString()
                                              : QStringLiteral("ArticoliLiberi.Descrizione Like ")
                                                    + sqlText(u'%' + typed + u'%');
        auto selection = m_objDettagliVendite->GetParentSelection(vybDefault, oqoComplete, where, false,
                                                                  QStringLiteral("*,PrezzoAcquisto,PrezzoVendita"),
                                                                  QStringLiteral("ArticoliLiberi.Descrizione"));
        const com::Variant chosen = kforms::clsKestrelForm::Implicit()->GetDataForm(selection)->ShowRows(
            -1, -1, true, QStringLiteral("Descrizione"), {}, false, false, false);
        if (chosen.isNullish()) {
            Set_FocusArticolo();
            return;
        }
        selection->MoveToRowOID(chosen);
        Refresh_ArticoloLib(selection->ColValueStr(QStringLiteral("Descrizione")));
        const QString price = mskPrezzoLib->Text();
        if (price != QStringLiteral("0") && !price.isEmpty()) mskQuantitaLib->setFocus();
        else mskPrezzoLib->setFocus();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

} // namespace quorvik
