// Free-article rows: the switch between warehouse and free rows, the
// free-article panel and its Enter key, the description help list, the
// search, the prices typed with VAT, and the adding of a free row.

#include "quorvik/ui/documents/frmTrasportiClienti.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/FreeArticlePanel.h"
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

documentform::FreeArticleControls frmTrasportiClienti::freePanel()
{
    return {this, picControls_Lib, txtDescrizioneLib, lstHelp_ArticoliLib, cmbTipo, mskPrezzoLib, mskQuantitaLib,
            cmbIVALib, cmbUMLib};
}

bool frmTrasportiClienti::prepareFreeRowControls()
{
    return documentform::PrepareFreeArticlePanel(freePanel(), txtCode_Articolo, QStringLiteral("DettagliDDTClientiLib"),
                                                 QStringLiteral("QuantitàTrasporto"));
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
        const auto entry = documentform::ReadFreeArticle(freePanel());
        if (!entry) return;
        com::Currency price = entry->price;
        // "Finale": the price typed includes VAT.
        if (isChecked(chkPrzLibFinale)) price = com::Currency::fromDouble(modGlobal::RemoveIVA(price, entry->vat, false));
        const com::Variant oid = m_objDettagli->AddRow({{QStringLiteral("Descrizione"), entry->description},
                                                        {QStringLiteral("PercentualeSconto"), txtSconto->Text()},
                                                        {QStringLiteral("PrezzoVendita"), com::Variant(price)},
                                                        {QStringLiteral("QuantitàTrasporto"), entry->quantity},
                                                        {QStringLiteral("IVA"), entry->vat},
                                                        {QStringLiteral("UnitaMisura"), entry->unit},
                                                        {QStringLiteral("Tipologia"), int16_t(entry->kind)}});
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
    if (m_objDettagli) documentform::RefreshFreeArticleHelp(freePanel(), *m_objDettagli);
}

void frmTrasportiClienti::lstHelp_ArticoliLib_Click()
{
    documentform::ChooseFreeArticleHelp(freePanel(), [this](const QString &d) { Refresh_ArticoloLib(d); });
}

void frmTrasportiClienti::Refresh_ArticoloLib(const QString &description)
{
    if (!m_objDettagli) return;
    documentform::FillFreeArticle(freePanel(), *m_objDettagli, description, [this](clsDataSource &article) {
        const double price = article.ColValueNum(QStringLiteral("PrezzoVendita")).toDouble();
        if (price == 0) return QString();
        if (!isChecked(chkPrzLibFinale)) return article.ColValueStr(QStringLiteral("PrezzoVendita"));
        return com::Variant(com::Currency::fromDouble(modGlobal::AddIVA(com::Currency::fromDouble(price),
                                                                        article.ColReferenceOID(QStringLiteral("IVA")),
                                                                        true)))
            .toString();
    });
}

void frmTrasportiClienti::Search_ArticoloLib()
{
    if (!m_objDettagli || !picControls_Lib->isEnabled()) return;
    documentform::SearchFreeArticle(
        freePanel(), *m_objDettagli, [this](const QString &d) { Refresh_ArticoloLib(d); }, [this] { Set_FocusArticolo(); });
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
