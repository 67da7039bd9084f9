// Free-article rows: the switch between warehouse and free rows, the
// free-article panel and its Enter key, the description help list, the
// search, the prices typed with VAT, and the adding of a free row.

#include "quorvik/ui/documents/frmTrasportiClienti.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/salesForm_p.h"

#include "quorvik/documents/flows/modGlobal_prices.h"
#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "vy_command/ctlVyCommand.h"

#include "database/clsDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "table/clsTable.h"

#include "ui/controls/Timer.h"
#include "ui/data/DataGrid.h"
#include "ui/data/DataCombo.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"

#include "com/ComError.h"
#include "os/modOSWinUtil.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace quorvik {

using namespace salesform;

namespace {

QString sqlText(const QString &text) { return clsDatabase::FormatStringForQuery(text); }

/// The rows of a code table in a free row's combo, by description, the
/// configured default chosen; false (the user told) when it has none.
bool fillCodeTable(ui::DataCombo *combo, const QString &table, const QString &defaultCode, const QString &missing)
{
    auto rows = modZentoFormUtility::GetTable(table)->GetDataSource(program().connection, oqoComplete, false, {},
                                                                     QStringLiteral("Descrizione"));
    if (rows->RowCount(false) == 0) {
        ui::MsgBox(missing, ui::vbExclamation);
        return false;
    }
    combo->setListField(QStringLiteral("Descrizione"));
    combo->setBoundColumn(QStringLiteral("OID"));
    combo->setRowSource(rows->Recordset());
    if (rows->FindRow(QStringLiteral("Codice=") + sqlText(defaultCode)))
        combo->setText(rows->ColValueStr(QStringLiteral("Descrizione")));
    return true;
}

/// The events a control has no signal for (focus, a label's click), seen
/// and passed on.
class EventHook final : public QObject {
public:
    EventHook(QObject *parent, std::function<void(QEvent::Type)> seen) : QObject(parent), m_seen(std::move(seen)) {}
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        m_seen(e->type());
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void(QEvent::Type)> m_seen;
};

} // namespace

void frmTrasportiClienti::connectFreeRows()
{
    connect(cboClassType, &ui::ComboBox::Click, this, &frmTrasportiClienti::cboClassType_Click);
    connect(cmdAdd_ArticoloLib, &vy::ctlVyCommand::Click, this, &frmTrasportiClienti::cmdAdd_ArticoloLib_Click);
    connect(chkPrzLibFinale, &ui::CheckBox::Click, this, &frmTrasportiClienti::chkPrzLibFinale_Click);
    connect(tmtHelp_ArticoliLib, &ui::TimerControl::Timer, this, &frmTrasportiClienti::tmtHelp_ArticoliLib_Timer);
    connect(txtDescrizioneLib, &QLineEdit::textEdited, this, [this] { tmtHelp_ArticoliLib->setEnabled(true); });
    connect(lstHelp_ArticoliLib, &ui::ListBox::Click, this, &frmTrasportiClienti::lstHelp_ArticoliLib_Click);
    for (QWidget *field :
         std::initializer_list<QWidget *>{txtDescrizioneLib, mskPrezzoLib, mskQuantitaLib, cmbIVALib, cmbUMLib})
        ui::setKeyPressHandler(field, [this](int16_t &key) { Enter_ArticoloLib(key); });
    txtDescrizioneLib->installEventFilter(new EventHook(txtDescrizioneLib, [this](QEvent::Type type) {
        if (type == QEvent::FocusIn) txtDescrizioneLib->selectAll();
        else if (type == QEvent::FocusOut) tmtHelp_ArticoliLib->setEnabled(true);
    }));
    lstHelp_ArticoliLib->installEventFilter(new EventHook(lstHelp_ArticoliLib, [this](QEvent::Type type) {
        if (type == QEvent::FocusOut) tmtHelp_ArticoliLib->setEnabled(true);
    }));
    for (ui::MaskEdBox *box : {mskPrezzoLib, mskQuantitaLib})
        connect(box, &ui::MaskEdBox::GotFocus, this, [box] {
            box->setSelStart(0);
            box->setSelLength(int(box->Text().size()));
        });
    ui::setKeyDownHandler(dgDettagli1, [this](int16_t &key, int16_t shift) { Form_KeyDown(key, shift); });
    lblArticoli1->installEventFilter(new EventHook(lblArticoli1, [this](QEvent::Type type) {
        if (type == QEvent::MouseButtonRelease) Switch_ClassType();
    }));
}

bool frmTrasportiClienti::prepareFreeRowControls()
{
    const ui::TwipsRect code = ui::twipsGeometry(txtCode_Articolo);
    ui::moveTwips(picControls_Lib, code.left, code.top);
    picControls_Lib->setBorderStyle(0);
    const ConfigurationValues &options = program().options;
    if (!fillCodeTable(cmbIVALib, QStringLiteral("CodiciIva"), options.Default_CodiceIVA,
                       QStringLiteral("E' necessario impostare almeno una tipoligia IVA"))
        || !fillCodeTable(cmbUMLib, QStringLiteral("UnitaMisura"), options.Default_UnitaMisura,
                          QStringLiteral("E' necessario impostare almeno una unità di misura")))
        return false;
    cmbTipo->setListIndex(0);
    auto freeRows = modZentoFormUtility::GetTable(QStringLiteral("DettagliDDTClientiLib"));
    mskPrezzoLib->setFormat(freeRows->Columns()->Item(QStringLiteral("PrezzoUnitario"))->DataFormat());
    mskQuantitaLib->setFormat(freeRows->Columns()->Item(QStringLiteral("QuantitàTrasporto"))->DataFormat());
    return true;
}

// ---- the class switch ----------------------------------------------------------------

void frmTrasportiClienti::cboClassType_Click()
{
    try {
        const int index = cboClassType->ListIndex();
        if (index != 0 && index != 1) return;
        const bool free = index == 1;
        if (free == m_blnLiberoNoMagazzino) return;
        m_blnLiberoNoMagazzino = free;
        if (m_objTrasporti) Refresh_Form();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        Unload();
    }
}

void frmTrasportiClienti::Switch_ClassType()
{
    if (!cboClassType->isVisible()) return;
    cboClassType->setListIndex(cboClassType->ListIndex() == 0 ? 1 : 0);
    cboClassType_Click();
}

// ---- the panel -------------------------------------------------------------------------

void frmTrasportiClienti::Enter_ArticoloLib(int16_t &keyAscii)
{
    if (keyAscii != 13) return;
    keyAscii = 0;
    if (!mskPrezzoLib->Text().isEmpty() || !txtDescrizioneLib->text().isEmpty()) cmdAdd_ArticoloLib_Click();
    else cmdConfirm_Click();
}

void frmTrasportiClienti::cmdAdd_ArticoloLib_Click()
{
    if (!m_objDettagli) return;
    try {
        QString description = txtDescrizioneLib->text();
        while (!description.isEmpty() && description.back().unicode() <= 32) description.chop(1);
        if (description.isEmpty()) {
            ui::MsgBox(QStringLiteral("La descrizione dell'articolo non è valida."));
            txtDescrizioneLib->setFocus();
            return;
        }
        if (!modOSWinUtil::IsNumericValue(com::Variant(mskPrezzoLib->Text()))) {
            ui::MsgBox(QStringLiteral("Il prezzo unitario non è valido."));
            mskPrezzoLib->setFocus();
            return;
        }
        if (!modOSWinUtil::IsNumericValue(com::Variant(mskQuantitaLib->Text()))) {
            ui::MsgBox(QStringLiteral("La quantità non è valida."));
            mskQuantitaLib->setFocus();
            return;
        }
        // A point typed is read as the decimal comma.
        com::Currency price =
            com::Currency::fromDouble(modOSWinUtil::ValInvariant(mskPrezzoLib->Text().replace(u'.', u',')));
        const double quantity = modOSWinUtil::ValInvariant(mskQuantitaLib->Text().replace(u'.', u','));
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
        vat->RowFirst();
        unit->RowFirst();
        if (isChecked(chkPrzLibFinale))
            price = com::Currency::fromDouble(modGlobal::RemoveIVA(price, vat->RowOID(), false));
        const com::Variant oid = m_objDettagli->AddRow({{QStringLiteral("Descrizione"), description},
                                                        {QStringLiteral("PercentualeSconto"), txtSconto->Text()},
                                                        {QStringLiteral("PrezzoVendita"), com::Variant(price)},
                                                        {QStringLiteral("QuantitàTrasporto"), quantity},
                                                        {QStringLiteral("IVA"), vat->RowOID()},
                                                        {QStringLiteral("UnitaMisura"), unit->RowOID()},
                                                        {QStringLiteral("Tipologia"), int16_t(cmbTipo->ListIndex())}});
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

// ---- the description help and the search ----------------------------------------------

void frmTrasportiClienti::tmtHelp_ArticoliLib_Timer()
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
        auto indexes = m_objDettagli->GetParentSelection()->Table()->Indexes();
        for (int i = 1; i <= indexes->Count() && !found; ++i) {
            auto index = indexes->Item(i);
            if (!index->Unique() || !index->ExistCol(QStringLiteral("Descrizione"))) continue;
            // A text of four characters or more is also looked for inside the descriptions.
            for (Kestrel_MatchCriteria match : {omcStrMatchInitial, omcStrMatchInternal}) {
                if (match == omcStrMatchInternal && typed.size() <= 3) break;
                auto selection = m_objDettagli->GetParentSelection(vybDefault, oqoSimple, {}, false,
                                                                   QStringLiteral("DISTINCT Descrizione"),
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
        // Under the description, over the rest of the panel.
        const ui::TwipsRect panel = ui::twipsGeometry(picControls_Lib);
        const ui::TwipsRect box = ui::twipsGeometry(txtDescrizioneLib);
        ui::moveTwips(lstHelp_ArticoliLib, panel.left + 30, panel.top + box.top + box.height);
        lstHelp_ArticoliLib->show();
        lstHelp_ArticoliLib->raise();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        lstHelp_ArticoliLib->hide();
    }
}

void frmTrasportiClienti::lstHelp_ArticoliLib_Click()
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

void frmTrasportiClienti::Refresh_ArticoloLib(const QString &description)
{
    {
        // Showing the picked description is no typing: it starts no help.
        const QSignalBlocker quiet(txtDescrizioneLib);
        txtDescrizioneLib->setText(description);
    }
    auto article =
        m_objDettagli->GetParentSelection(vybDefault, oqoSimple, QStringLiteral("Descrizione=") + sqlText(description));
    if (article->DataEmpty()) {
        mskPrezzoLib->setText({});
        return;
    }
    article->RowFirst();
    const double price = article->ColValueNum(QStringLiteral("PrezzoVendita")).toDouble();
    if (price == 0)
        mskPrezzoLib->setText({});
    else if (isChecked(chkPrzLibFinale))
        mskPrezzoLib->setText(com::Variant(com::Currency::fromDouble(modGlobal::AddIVA(
                                               com::Currency::fromDouble(price),
                                               article->ColReferenceOID(QStringLiteral("IVA")), true)))
                                  .toString());
    else
        mskPrezzoLib->setText(article->ColValueStr(QStringLiteral("PrezzoVendita")));
    cmbIVALib->setText(article->GetReference(QStringLiteral("IVA"))->ColValueStr(QStringLiteral("Descrizione")));
    cmbUMLib->setText(article->GetReference(QStringLiteral("UnitaMisura"))->ColValueStr(QStringLiteral("Descrizione")));
    cmbTipo->setListIndex(article->ColValueNum(QStringLiteral("Tipologia")).toLong());
}

void frmTrasportiClienti::Search_ArticoloLib()
{
    if (!picControls_Lib->isEnabled() || !m_objDettagli) return;
    try {
        lstHelp_ArticoliLib->hide();
        const QString typed = txtDescrizioneLib->text();
        const QString where = typed.isEmpty()
                                  ? QString()
                                  : QStringLiteral("ArticoliLiberi.Descrizione Like ") + sqlText(u'%' + typed + u'%');
        auto selection = m_objDettagli->GetParentSelection(vybDefault, oqoComplete, where, false,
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
        if (!price.isEmpty() && price != QStringLiteral("0")) mskQuantitaLib->setFocus();
        else mskPrezzoLib->setFocus();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
    }
}

void frmTrasportiClienti::chkPrzLibFinale_Click()
{
    SettingsSection(kProductName, kFreeArticlesSection)
        .write(QStringLiteral("UsaPrezzoVenditaFinale"), isChecked(chkPrzLibFinale));
    try {
        if (txtDescrizioneLib->text().isEmpty()) {
            txtDescrizioneLib->setFocus();
        } else {
            Refresh_ArticoloLib(txtDescrizioneLib->text());
            mskPrezzoLib->setFocus();
        }
    } catch (const com::ComError &) {
    }
}

} // namespace quorvik
