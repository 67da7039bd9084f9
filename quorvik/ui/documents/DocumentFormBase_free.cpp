// Free rows: the switch between warehouse and free rows, the free-article
// panel over the code field, its Enter key, the new free row and the
// description help.

#include "quorvik/ui/common/EventHook.h"
#include "quorvik/ui/documents/DocumentFormBase.h"

#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/documents/FreeArticlePanel.h"

#include "quorvik/services/modZentoFormUtility.h"

#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"

#include "ui/controls/Timer.h"
#include "ui/data/DataCombo.h"
#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/PictureBox.h"
#include "ui/runtime/Controls.h"

#include "com/ComError.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace quorvik {

// Keeps the two ways of entering rows behind one flag, m_liberoNoMagazzino, and carries a free
// article from the panel into the document's active rows. The selector, or a click on the other
// rows' label, flips the flag and has the form refreshed; showEntryMode then shows the controls
// that fit it. Typing starts a short timer whose tick refreshes the description help, and Enter
// either confirms the document or adds a row. The reading, filling and searching are left to the
// documentform functions, which get the controls bundled by freePanel.
documentform::FreeArticleControls DocumentFormBase::freePanel()
{
    // Positional, so the order must match FreeArticleControls. The pointers are those
    // bindFreeArticlePanel has set.
    return {this, picControls_Lib, txtDescrizioneLib, lstHelp_ArticoliLib, cmbTipo, mskPrezzoLib, mskQuantitaLib,
            cmbIVALib, cmbUMLib};
}

// Finds only the panel's own controls: cboClassType, lblArticoli1 and dgDettagli1 must already be
// set, since events are connected to them here.
void DocumentFormBase::bindFreeArticlePanel()
{
    picControls_Lib = ui::control<ui::PictureBox>(this, "picControls_Lib");
    cmbTipo = ui::control<ui::ComboBox>(this, "cmbTipo");
    txtDescrizioneLib = ui::control<QLineEdit>(this, "txtDescrizioneLib");
    mskPrezzoLib = ui::control<ui::MaskEdBox>(this, "mskPrezzoLib");
    mskQuantitaLib = ui::control<ui::MaskEdBox>(this, "mskQuantitaLib");
    cmbIVALib = ui::control<ui::DataCombo>(this, "cmbIVALib");
    cmbUMLib = ui::control<ui::DataCombo>(this, "cmbUMLib");
    cmdAdd_ArticoloLib = ui::control<vy::ctlVyCommand>(this, "cmdAdd_ArticoloLib");
    lstHelp_ArticoliLib = ui::control<ui::ListBox>(this, "lstHelp_ArticoliLib");
    // The help list pops up over the controls above the panel.
    lstHelp_ArticoliLib->setProperty("overlapsByDesign", true);
    tmtHelp_ArticoliLib = new ui::TimerControl(picControls_Lib);
    tmtHelp_ArticoliLib->setObjectName(QStringLiteral("tmtHelp_ArticoliLib"));
    tmtHelp_ArticoliLib->setInterval(150);
    tmtHelp_ArticoliLib->setEnabled(false);

    connect(cboClassType, &ui::ComboBox::Click, this, &DocumentFormBase::cboClassType_Click);
    connect(cmdAdd_ArticoloLib, &vy::ctlVyCommand::Click, this, &DocumentFormBase::cmdAdd_ArticoloLib_Click);
    // Each tick disables the timer first, so one edit or focus change gives one refresh, 150 ms or
    // so later. By then the document may be gone, hence the test on m_objDettagli.
    connect(tmtHelp_ArticoliLib, &ui::TimerControl::Timer, this, [this] {
        tmtHelp_ArticoliLib->setEnabled(false);
        if (m_objDettagli) documentform::RefreshFreeArticleHelp(freePanel(), *m_objDettagli);
    });
    // textEdited fires for the user's typing but not for setText, so a description filled in by
    // code does not start the help timer.
    connect(txtDescrizioneLib, &QLineEdit::textEdited, this, [this] { tmtHelp_ArticoliLib->setEnabled(true); });
    connect(lstHelp_ArticoliLib, &ui::ListBox::Click, this, [this] {
        documentform::ChooseFreeArticleHelp(freePanel(), [this](const QString &d) { Refresh_ArticoloLib(d); });
    });
    // The masked boxes and the combos take their keys in an inner editor.
    for (QWidget *field : std::initializer_list<QWidget *>{txtDescrizioneLib, mskPrezzoLib, mskQuantitaLib, cmbIVALib, cmbUMLib})
        ui::setKeyPressHandler(field->focusProxy() ? field->focusProxy() : field,
                               [this](int16_t &key) { Enter_ArticoloLib(key); });
    for (QWidget *field : std::initializer_list<QWidget *>{txtDescrizioneLib, lstHelp_ArticoliLib})
        new EventHook(field, [this, field](QEvent *e) {
            if (e->type() == QEvent::FocusOut) tmtHelp_ArticoliLib->setEnabled(true);
            else if (e->type() == QEvent::FocusIn && field == txtDescrizioneLib) txtDescrizioneLib->selectAll();
        });
    for (ui::MaskEdBox *box : {mskPrezzoLib, mskQuantitaLib})
        connect(box, &ui::MaskEdBox::GotFocus, this, [box] {
            box->setSelStart(0);
            box->setSelLength(int(box->Text().size()));
        });
    lblArticoli1->setToolTip(QStringLiteral("Lista degli elementi secondari (cliccare oppure usare l'apposita "
                                            "selezione per cambiare la modalità di modifica di quelli primari)"));
    new EventHook(lblArticoli1, [this](QEvent *e) {
        if (e->type() == QEvent::MouseButtonRelease) Toggle_ClassType();
    });
    // With the focus in this grid, its keys still reach the form's shortcuts; the key goes by
    // reference, so the form can change it.
    ui::setKeyDownHandler(dgDettagli1, [this](int16_t &key, int16_t shift) { Form_KeyDown(key, shift); });
}

// On failure the form is already unloading when this returns false, so the caller must stop there.
bool DocumentFormBase::prepareFreeArticles()
{
    if (documentform::PrepareFreeArticlePanel(freePanel(), txtCode_Articolo, m_traits.freeRowsTable,
                                              m_traits.quantityColumn))
        return true;
    Unload();
    return false;
}

// Reads the mode but never changes it, so m_liberoNoMagazzino must be set beforehand.
void DocumentFormBase::showEntryMode()
{
    picControls_Lib->setVisible(m_liberoNoMagazzino);
    // The description help belongs to the free-article panel.
    if (!m_liberoNoMagazzino) lstHelp_ArticoliLib->hide();
    for (QWidget *warehouse : std::initializer_list<QWidget *>{txtCode_Articolo, cmdAutoAdd, dgSettori, chkRequest_Quantita})
        warehouse->setVisible(!m_liberoNoMagazzino);
    // Tested on its own because a form may lack this box; the controls in the list above must
    // exist.
    if (chkFind_Aggiuntivo) chkFind_Aggiuntivo->setVisible(!m_liberoNoMagazzino);
    // The click that follows finds the mode unchanged.
    cboClassType->setListIndex(m_liberoNoMagazzino ? 1 : 0);
}

void DocumentFormBase::cboClassType_Click()
{
    try {
        const int index = cboClassType->ListIndex();
        if (index != 0 && index != 1) return;
        const bool free = index == 1;
        // Stops the Click raised by showEntryMode setting the selector to the mode already in
        // force; without it the form would be refreshed again.
        if (free == m_liberoNoMagazzino) return;
        // Set before Refresh_Form so that the refresh sees the new mode. With no document open,
        // only the flag changes.
        m_liberoNoMagazzino = free;
        if (m_objDocumento) Refresh_Form();
    } catch (const com::ComError &e) {
        com::Err().set(e);
        modZentoFormUtility::ShowError({}, {});
        // An archive out of reach keeps the document here, for when it is back.
        if (!modZentoFormUtility::ArchiveOutOfReach(e)) Unload();
    }
}

// Changes only the selector; the switch itself happens in cboClassType_Click. Index 0 becomes 1,
// and whatever else, including no selection, becomes 0.
void DocumentFormBase::Toggle_ClassType()
{
    if (!cboClassType->isVisible()) return;
    cboClassType->setListIndex(cboClassType->ListIndex() == 0 ? 1 : 0);
}

void DocumentFormBase::Enter_ArticoloLib(int16_t &keyAscii)
{
    if (keyAscii != 13) return;
    // Taken before the emptiness test below, so a choice from the list with an otherwise empty
    // panel adds a row instead of confirming the document. Only the description is copied: the
    // price is not looked up as it is after a click. The kMoreFreeArticles entry is never taken as
    // a description.
    if (m_traits.enterTakesHelpChoice && lstHelp_ArticoliLib->isVisible()) {
        const QString chosen = lstHelp_ArticoliLib->Text();
        if (lstHelp_ArticoliLib->ListIndex() >= 0 && chosen != documentform::kMoreFreeArticles)
            txtDescrizioneLib->setText(chosen);
        lstHelp_ArticoliLib->hide();
    }
    keyAscii = 0;
    // The quantity does not count, as it is preset after each add. With price and description both
    // empty, Enter confirms; with price "5" and no description it still goes to the add.
    if (mskPrezzoLib->Text().isEmpty() && txtDescrizioneLib->text().isEmpty()) cmdConfirm_Click();
    else cmdAdd_ArticoloLib_Click();
}

void DocumentFormBase::cmdAdd_ArticoloLib_Click()
{
    if (!m_objDettagli) return;
    try {
        const auto entry = documentform::ReadFreeArticle(freePanel());
        // Nothing to add: the panel keeps what was typed.
        if (!entry) return;
        const com::Variant oid = m_objDettagli->AddRow(freeRowValues(*entry));
        Refresh_Articoli(oid);
        // Reached only once the row is added and shown, so if AddRow throws, the typed values
        // remain. Kind, VAT and unit are not reset here and carry over to the next row.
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

void DocumentFormBase::Refresh_ArticoloLib(const QString &description)
{
    if (!m_objDettagli) return;
    documentform::FillFreeArticle(freePanel(), *m_objDettagli, description,
                                  [this](clsDataSource &article) { return freeArticlePrice(article); });
}

std::vector<std::pair<QString, com::Variant>>
DocumentFormBase::freeRowValues(const documentform::FreeArticleEntry &entry)
{
    // Price and quantity columns come from the traits because their names differ between forms;
    // the other names are fixed.
    return {{QStringLiteral("Descrizione"), entry.description},
            {m_traits.freePriceColumn, com::Variant(entry.price)},
            {m_traits.quantityColumn, entry.quantity},
            {QStringLiteral("IVA"), entry.vat},
            {QStringLiteral("UnitaMisura"), entry.unit},
            {QStringLiteral("Tipologia"), int16_t(entry.kind)}};
}

QString DocumentFormBase::freeArticlePrice(clsDataSource &article)
{
    const double price = article.ColValueNum(m_traits.freePriceColumn).toDouble();
    // With freePriceEmptyWhenZero, a price of 0 gives an empty text, which Enter_ArticoloLib
    // counts as no price; without it, 0 is shown as the column's own text. A price of 12.5 gives
    // the column's text either way.
    return price == 0 && m_traits.freePriceEmptyWhenZero ? QString() : article.ColValueStr(m_traits.freePriceColumn);
}

void DocumentFormBase::Search_ArticoloLib()
{
    if (!m_objDettagli || !picControls_Lib->isEnabled()) return;
    documentform::SearchFreeArticle(
        freePanel(), *m_objDettagli, [this](const QString &d) { Refresh_ArticoloLib(d); }, [this] { Set_FocusArticolo(); });
}

} // namespace quorvik
