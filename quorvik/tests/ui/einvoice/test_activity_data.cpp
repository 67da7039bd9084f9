// The activity data window on both engines, driven as a user would drive
// it offscreen: what a new archive proposes, OK's checks in their order,
// the keys written with their captions and the password scrambled, the
// correction mode's colours and questions, the automatic management's
// mailbox checks and interval; and the road of an invoice to correct,
// through this window and the customer's data form, to a valid e-invoice.

#include "../../einvoice/EInvoiceFixture.h"
#include "../../support/SharedChecks.h"
#include "../shell/ViewWindow.h"

#include "quorvik/app/frmMain.h"
#include "quorvik/ui/einvoice/InvoiceCorrectionWindows.h"
#include "quorvik/ui/einvoice/frmDataIdentity.h"

#include "kestrel_forms/dataform/frmDataForm.h"
#include "kestrel_forms/dataform/frmDataFormEx.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel_manager/ctlVyDataSelection.h"

#include "util/modGlobal_connstring.h"
#include "quorvik/einvoice/modXMLSDIUtility.h"

#include "ui/design/FormDesign.h"
#include "ui/controls/TabStrip.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

namespace {

using quorvik::frmDataIdentity;

// The recorder takes the place of real message boxes, so nothing waits for a person: a test queues
// its answers before the click that raises the questions and compares the recorded texts
// afterwards.
class ActivityData : public qvtest::EInvoiceShop {
protected:
    void SetUp() override
    {
        EInvoiceShop::SetUp();
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
    }
    void TearDown() override
    {
        // The recorder and the two hooks are global to the program, not members of the fixture, so
        // they would carry over into the next test if they were not emptied here.
        ui::setPrompts(nullptr);
        quorvik::modXMLSDIUtility::SetMessageBox({});
        quorvik::modXMLSDIUtility::SetAddressOpener({});
        EInvoiceShop::TearDown();
    }
    /// The archive as a new one has it: no activity data at all.
    void forgetActivity() { cn->ExecuteQueryDirect(QStringLiteral("DELETE FROM vy_Parameters WHERE Name LIKE 'SYS_%'")); }
    /// "caption/details" of a parameter.
    QString stored(const char *key)
    {
        // The caption also tells who wrote the value: after setActivity it is still the key
        // ("SYS_PIVA/..."), after the window's OK it is the window's own ("Partita IVA/...").
        // Missing details read as "-", which keeps them apart from details stored empty, such as
        // "ESENZIONE IVA/".
        return parameter(key) + u'/'
               + database->DB_GetParamDetails(*cn, QString::fromLatin1(key), com::Variant(QStringLiteral("-"))).toString();
    }
    // Holds the texts in the order they were asked, from the start of the test or from the last
    // prompts->clear().
    QStringList boxes() const { return qvtest::promptTexts(*prompts); }
    template <class T>
    static T *in(frmDataIdentity &f, const char *name)
    {
        return ui::control<T>(&f, name);
    }
    static QLineEdit *box(frmDataIdentity &f, const char *name) { return in<QLineEdit>(f, name); }
    // The click runs the checks and their questions before it returns, so each answer has to be
    // queued beforehand.
    static void ok(frmDataIdentity &f) { in<vy::ctlVyCommand>(f, "cmdOK")->Click(); }
    // Reads the Base role because that is where the correction mode puts its colour for a missing
    // value.
    static QColor back(frmDataIdentity &f, const char *name) { return ui::controlNamed(&f, name)->palette().color(QPalette::Base); }

    std::shared_ptr<ui::RecordingPrompts> prompts;
};

} // namespace

TEST_P(ActivityData, ANewArchiveProposesTheDefaultsAndOKWritesEveryKeyWithItsCaption)
{
    // Without this the window would load the shop's stored activity and the proposals would not
    // show.
    forgetActivity();
    // Registered before Show, because a modal Show returns only once the window has closed. The
    // handler works inside that wait and has to end with an OK that is accepted or with Cancel, or
    // the test would never go on.
    kftest::whenShown<frmDataIdentity>([&](frmDataIdentity &f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral(" DATI IDENTIFICATIVI E FISCALI DELL'ATTIVITA'"));
        EXPECT_TRUE(ui::testing::layoutFaults(&f).isEmpty()) << ui::testing::layoutFaults(&f).join(u'\n').toStdString();
        EXPECT_EQ(in<ui::ComboBox>(f, "cboCategory")->Text(), QStringLiteral("AZIENDA"));
        EXPECT_EQ(in<ui::MaskEdBox>(f, "txtTaxes")->Text(), QStringLiteral("22"));
        // The rate is proposed but locked while the first category, AZIENDA, is chosen; choosing
        // index 1 further down unlocks it.
        EXPECT_FALSE(in<ui::MaskEdBox>(f, "txtTaxes")->isEnabled());
        EXPECT_EQ(in<ui::MaskEdBox>(f, "txtContribution")->Text(), QStringLiteral("0"));
        EXPECT_EQ(box(f, "txtSDI")->text(), QStringLiteral("0000000"));
        EXPECT_EQ(box(f, "txtPECSMTPPort")->text(), QStringLiteral("465"));
        EXPECT_EQ(box(f, "txtPECIMAPPort")->text(), QStringLiteral("993"));
        EXPECT_EQ(in<ui::MaskEdBox>(f, "txtAutomaticEnvoiceMinutes")->Text(), QStringLiteral("10"));
        EXPECT_FALSE(in<ui::MaskEdBox>(f, "txtAutomaticEnvoiceMinutes")->isEnabled());
        EXPECT_EQ(in<ui::CheckBox>(f, "chkAutomaticEnvoiceManager")->Value(), ui::vbUnchecked);
        EXPECT_EQ(box(f, "txtCountry")->text(), QStringLiteral("IT"));
        EXPECT_EQ(box(f, "txtSenderCountry")->text(), QStringLiteral("IT"));
        EXPECT_EQ(box(f, "txtPECPassword")->echoMode(), QLineEdit::Password);
        auto *bar = in<ui::TabStrip>(f, "tabMain")->findChild<QTabBar *>();
        ASSERT_TRUE(bar);
        EXPECT_GT(bar->height(), 0) << "the tabs show";
        EXPECT_EQ(bar->tabText(0), QStringLiteral("Anagrafica e Dati Attività"));
        EXPECT_EQ(bar->tabText(1), QStringLiteral("Fatturazione Elettronica"));
        ui::testing::saveWindowArtifact(&f, QStringLiteral("frmDataIdentity-Anagrafica.png"));

        box(f, "txtName")->setText(QStringLiteral("Bottega Verdi"));
        // The case of the typed texts matters: the town and the SDI code are stored in capitals
        // (MILANO, ABC1234), the PEC address in small letters, while the name keeps its case.
        box(f, "txtCity")->setText(QStringLiteral("milano"));
        box(f, "txtPIVA")->setText(QStringLiteral("IT01234567897"));
        box(f, "txtCodFisc")->setText(QStringLiteral("RSSMRA80A01H501U"));
        in<ui::ComboBox>(f, "cboCategory")->setListIndex(1);
        EXPECT_TRUE(in<ui::MaskEdBox>(f, "txtTaxes")->isEnabled());
        in<ui::MaskEdBox>(f, "txtTaxes")->setFocus();
        ui::testing::settle();
        EXPECT_EQ(in<ui::MaskEdBox>(f, "txtTaxes")->SelText(), QStringLiteral("22")) << "selected whole";
        auto *tabs = in<ui::TabStrip>(f, "tabMain");
        // Tabs().Item counts from 1 and QTabBar's tabText from 0, so Item(2) is the tab read above
        // as tabText(1).
        tabs->setSelectedItem(tabs->Tabs().Item(2));
        ui::testing::settle();
        EXPECT_TRUE(box(f, "txtSDI")->isVisible());
        EXPECT_FALSE(box(f, "txtName")->isVisible());
        box(f, "txtSDI")->setText(QStringLiteral("abc1234"));
        box(f, "txtPEC")->setText(QStringLiteral("Bottega@PEC.it"));
        box(f, "txtPECPassword")->setText(QStringLiteral("segreta!"));
        // Index 1 is the second regime; what gets stored is its code, RF02.
        in<ui::ComboBox>(f, "cboTaxRegime")->setListIndex(1);
        ui::testing::saveWindowArtifact(&f, QStringLiteral("frmDataIdentity-Fatturazione.png"));
        prompts->answerMsgBox(ui::vbYes);
        ok(f);
    });

    frmDataIdentity identity;
    identity.Show(ui::vbModal);

    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Memorizzare i dati ?")});
    // Values the test never typed, such as CAP, port 465 and the 10 minutes, belong here too: OK
    // stores the proposals along with the entries. The category is stored as its list index, 1,
    // and not as its text. An empty part after the slash means that the key was written with an
    // empty value.
    const std::pair<const char *, const char *> keys[] = {
        {"SYS_Name", "NOME/Bottega Verdi"},
        {"SYS_City", "CITTA'/MILANO"},
        {"SYS_CAP", "CAP/00100"},
        {"SYS_PIVA", "Partita IVA/IT01234567897"},
        {"SYS_CodFisc", "Codice Fiscale/RSSMRA80A01H501U"},
        {"SYS_Category", "CATEGORIA/ATTIVITA'/1"},
        {"SYS_Taxes", "RITENUTA ACCONTO/22"},
        {"SYS_Contribution", "CONTRIBUTO INTGRATIVO (PREVIDENZA)/0"},
        {"SYS_SDI", "SDI/ABC1234"},
        {"SYS_PEC", "PEC/bottega@pec.it"},
        {"SYS_TaxRegime", "Regime Fiscale SDI/RF02"},
        {"SYS_PEC_SMTP_Port", "SMTP Service Port/465"},
        {"SYS_AutoEnvoice", "Gestione Automatica Fatt.Elettronica/FALSE"},
        {"SYS_AutoEnvoiceMinutes", "Intervallo Fatt.Elettronica Automatica/10"},
        {"SYS_EnvoiceReport", "Prospetto di stampa per il PDF di cortesia da allegare nella Fattura Elettronica/"},
        {"SYS_IVAFree", "ESENZIONE IVA/"},
    };
    for (const auto &[key, expected] : keys) EXPECT_EQ(stored(key), QString::fromUtf8(expected)) << key;
    const QString password =
        database->DB_GetParamDetails(*cn, QStringLiteral("SYS_PEC_Password"), com::Variant()).toString();
    // Both checks are needed: the first alone would also pass for a lost or damaged value, the
    // second shows that ScramblePassword with true brings back exactly what was typed.
    EXPECT_NE(password, QStringLiteral("segreta!"));
    EXPECT_EQ(modGlobal::ScramblePassword(password, true), QStringLiteral("segreta!"));
}

TEST_P(ActivityData, OKChecksTheCategoryTheVATNumberTheTaxCodeAndTheTransmitterInThisOrder)
{
    // No entry of the category list answers to 5, so the window loads with nothing selected (-1)
    // and the first OK has to stop there.
    setActivity("SYS_Category", "5");
    kftest::whenShown<frmDataIdentity>([&](frmDataIdentity &f) {
        EXPECT_EQ(in<ui::ComboBox>(f, "cboCategory")->ListIndex(), -1);
        // Right in length but wrong in its check digit: the digits in odd places give 1+3+5+7+9 =
        // 25, those in even places, doubled and reduced by 9 when above 9, give 4+8+3+7+0 = 22.
        // The sum 47 calls for a 3, and the number ends in 1. The tax code and the transmitter's
        // are simply too short.
        box(f, "txtPIVA")->setText(QStringLiteral("12345678901"));
        box(f, "txtCodFisc")->setText(QStringLiteral("XYZ"));
        box(f, "txtSender")->setText(QStringLiteral("123"));
        // The missing category is only reported, so no answer is queued for it, and the other
        // checks are not reached.
        ok(f);  // no category
        in<ui::ComboBox>(f, "cboCategory")->setListIndex(0);
        // Each OK starts the checks again from the first, so the queue has to repeat the answers
        // that lead up to the one under test: No; then Yes, No; then three times Yes and No. A
        // refusal leaves the window open for the next try.
        prompts->answerMsgBox(ui::vbNo);
        ok(f);  // the VAT number, refused
        EXPECT_EQ(QApplication::focusWidget(), box(f, "txtPIVA"));
        for (ui::VbMsgBoxResult answer : {ui::vbYes, ui::vbNo}) prompts->answerMsgBox(answer);
        ok(f);  // the tax code, refused
        for (ui::VbMsgBoxResult answer : {ui::vbYes, ui::vbYes, ui::vbYes, ui::vbNo}) prompts->answerMsgBox(answer);
        ok(f);  // every identifier let through, "Memorizzare i dati ?" refused
        // Cancel closes without a question, as the end of the expected list shows, and lets the
        // modal Show below return.
        in<vy::ctlVyCommand>(f, "cmdCancel")->Click();
    });

    frmDataIdentity identity;
    identity.Show(ui::vbModal);

    EXPECT_EQ(boxes(), (QStringList{QStringLiteral("Devi selezionare la categoria."),
                                    QStringLiteral("La Partita IVA non è conforme, confermare comunque ?"),
                                    QStringLiteral("La Partita IVA non è conforme, confermare comunque ?"),
                                    QStringLiteral("Il Codice Fiscale non è conforme, confermare comunque ?"),
                                    QStringLiteral("La Partita IVA non è conforme, confermare comunque ?"),
                                    QStringLiteral("Il Codice Fiscale non è conforme, confermare comunque ?"),
                                    QStringLiteral("Il Codice Fiscale del trasmittente non è conforme, confermare comunque ?"),
                                    QStringLiteral("Memorizzare i dati ?")}));
    // The caption is still the bare key given by the set-up; a store through OK would have made it
    // "Partita IVA" and put the typed number after it.
    EXPECT_EQ(stored("SYS_PIVA"), QStringLiteral("SYS_PIVA/IT01234567897")) << "nothing written";
}

TEST_P(ActivityData, TheCorrectionModeColoursTheMissingBoxesAndAsksBeforeStoringWhatIsStillMissing)
{
    // Three values are emptied but only the name and the transmitter are expected in colour; the
    // missing PEC comes up later, as a question of its own.
    setActivity("SYS_Name", "");
    setActivity("SYS_Sender", "");
    setActivity("SYS_PEC", "");
    kftest::whenShown<frmDataIdentity>([&](frmDataIdentity &f) {
        const QColor missing(255, 192, 192);
        EXPECT_EQ(back(f, "txtName"), missing);
        EXPECT_EQ(back(f, "txtSender"), missing);
        EXPECT_NE(back(f, "txtCity"), missing);
        EXPECT_NE(back(f, "txtPIVA"), missing) << "no code of its own listed";
        ui::testing::saveWindowArtifact(&f, QStringLiteral("frmDataIdentity-correzione.png"));
        prompts->answerMsgBox(ui::vbNo);
        // The No leaves the window open with its boxes still editable, so the same handler can
        // fill them and try again.
        ok(f);  // something still missing: not stored
        box(f, "txtName")->setText(QStringLiteral("BOTTEGA VERDI S.R.L."));
        box(f, "txtSender")->setText(QStringLiteral("01234567897"));
        prompts->answerMsgBox(ui::vbYes);
        ok(f);  // all filled, but no PEC and no SDI code
        // Read after the accepted OK, so this relies on the window object outliving its closing
        // until the handler returns.
        EXPECT_NE(back(f, "txtName"), missing);
    });

    // The static call makes and shows the window itself, so no frmDataIdentity is created here,
    // and the handler above has to be registered first.
    frmDataIdentity::ValidateElettronicEnvoice({6, 3, 13, 20, 31});

    // One question for each OK: the first stops at the empty boxes, the second finds them filled
    // and asks about the missing address and SDI code. The usual "Memorizzare i dati ?" does not
    // appear in this mode.
    EXPECT_EQ(boxes(),
              (QStringList{QStringLiteral("<ATTENZIONE>\rUno o più campi necessari per la Fatturazione Elettronica non sono "
                                          "valorizzati\r\rConfermare comunque ?"),
                           QStringLiteral("Per inviare le fatture all'Agenzia delle Entrate è necessario specificare "
                                          "l'indirizzo di posta PEC oppure il Codice Destinatario (SDI).\r\rConfermare "
                                          "comunque ?")}));
    EXPECT_EQ(prompts->msgBoxes()[1].title, QStringLiteral("FATTURAZIONE ELETTRONICA"));
    EXPECT_EQ(stored("SYS_Name"), QStringLiteral("NOME/BOTTEGA VERDI S.R.L."));
    EXPECT_EQ(stored("SYS_Sender"), QStringLiteral("ID Trasmittente/01234567897"));
}

TEST_P(ActivityData, TheAutomaticManagementChecksTheMailboxAndAnIntervalBelowOneSwitchesItOff)
{
    setActivity("SYS_AutoEnvoice", "TRUE");
    // A server name without a dot fails the SMTP check, and with the management stored as TRUE the
    // window checks the mailbox as soon as it loads.
    setActivity("SYS_PEC_SMTP", "smtp-senza-punto");
    const QString smtpMessage =
        QStringLiteral("I parametri di invio della posta tramite SMTP non sono validi oppure sono incompleti");
    const QString imapMessage =
        QStringLiteral("I parametri di accesso all'Account della posta tramite IMAP non sono validi oppure sono incompleti");
    kftest::whenShown<frmDataIdentity>([&](frmDataIdentity &f) {
        auto *automatic = in<ui::CheckBox>(f, "chkAutomaticEnvoiceManager");
        // Both messages are already recorded when the handler starts, because loading comes before
        // showing; the failed checks have also taken the tick away, though TRUE is stored.
        EXPECT_EQ(boxes(), (QStringList{smtpMessage, imapMessage})) << "both checks failed at load";
        EXPECT_EQ(automatic->Value(), ui::vbUnchecked);

        auto *tabs = in<ui::TabStrip>(f, "tabMain");
        tabs->setSelectedItem(tabs->Tabs().Item(2));
        box(f, "txtPECSMTP")->setText(QStringLiteral("smtps.pec.example.it"));
        box(f, "txtPECUser")->setText(QStringLiteral("bottega"));
        box(f, "txtPECPassword")->setText(QStringLiteral("segreta!"));
        automatic->setFocus();
        // Drops the two messages of the load, so that the count below sees only what the click
        // brings up.
        prompts->clear();
        // The point lies 6 pixels from the left edge at half the height, on the tick box itself.
        // The default, the middle of the widget, could fall beyond a short caption, where a check
        // box does not react.
        QTest::mouseClick(automatic, Qt::LeftButton, {}, QPoint(6, automatic->height() / 2));
        EXPECT_EQ(automatic->Value(), ui::vbChecked);
        EXPECT_TRUE(in<ui::MaskEdBox>(f, "txtAutomaticEnvoiceMinutes")->isEnabled());
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes()[0].startsWith(QStringLiteral("Assicurarsi di aver inserito correttamente"))) << boxes()[0].toStdString();
        EXPECT_EQ(prompts->msgBoxes()[0].title, QStringLiteral("GESTIONE AUTOMATICA FATTURAZIONE ELETTRONICA"));

        // The interval is stored as typed, 0, but the management is stored as FALSE even though
        // its box is still ticked when OK is pressed.
        in<ui::MaskEdBox>(f, "txtAutomaticEnvoiceMinutes")->setText(QStringLiteral("0"));
        prompts->answerMsgBox(ui::vbYes);
        ok(f);
    });

    frmDataIdentity identity;
    identity.Show(ui::vbModal);

    EXPECT_EQ(stored("SYS_AutoEnvoice"), QStringLiteral("Gestione Automatica Fatt.Elettronica/FALSE"));
    EXPECT_EQ(stored("SYS_AutoEnvoiceMinutes"), QStringLiteral("Intervallo Fatt.Elettronica Automatica/0"));
    EXPECT_EQ(stored("SYS_PEC_SMTP"), QStringLiteral("SMTP Server (PEC)/smtps.pec.example.it"));
}

TEST_P(ActivityData, TheStoredReportProfileIsChosenAndAnUntickedBoxStoresNone)
{
    for (const char *name : {"Fattura PDF", "Fattura Cortesia"})
        add("TabProspettiStampa", {{"NomeTabellaOrigine", "Vendite"}, {"NomeProspetto", name}, {"NomeStampante", ""},
                                   {"MargineSuperioreRighe", 0.0}, {"MargineInferioreRighe", 0.0},
                                   {"AltezzaRigheDettaglio", 5.0}, {"IstruzioniStampa", ""}, {"LanguageType", 0}});
    struct Case {
        const char *stored;
        bool untick;
        const char *shown;  ///< the item chosen; null: none
        const char *after;
    };
    // The first name differs from the profile only in case: it is found all the same, and OK
    // stores the list's spelling. The second is found but unticked, so an empty value replaces it.
    // The third matches no profile, so nothing is chosen, the box stays clear and OK empties the
    // stored name.
    const Case cases[] = {
        {"fattura cortesia", false, "Fattura Cortesia", "Fattura Cortesia"},
        {"Fattura PDF", true, "Fattura PDF", ""},
        {"Prospetto cancellato", false, nullptr, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        setActivity("SYS_EnvoiceReport", c.stored);
        prompts->clear();
        kftest::whenShown<frmDataIdentity>([&](frmDataIdentity &f) {
            auto *list = in<ui::ComboBox>(f, "cboAttachEnvoicePDF");
            auto *attach = in<ui::CheckBox>(f, "chkAttachEnvoicePDF");
            EXPECT_EQ(list->ListCount(), 3) << "the two and the new archive's own profile";
            // Both sides turn "nothing chosen" into "-", so a null in the table can be compared
            // without building a text from it.
            EXPECT_EQ(list->ListIndex() < 0 ? QStringLiteral("-") : list->Text(),
                      c.shown ? QString::fromUtf8(c.shown) : QStringLiteral("-"));
            EXPECT_EQ(attach->Value(), c.shown ? ui::vbChecked : ui::vbUnchecked);
            // The list can be used only while the box is ticked, both at load and after the box is
            // cleared by hand.
            EXPECT_EQ(list->isEnabled(), c.shown != nullptr);
            if (c.untick) {
                attach->setValue(ui::vbUnchecked);
                EXPECT_FALSE(list->isEnabled());
            }
            prompts->answerMsgBox(ui::vbYes);
            ok(f);
        });

        // Each pass needs a new window, because the stored profile is read when the window loads.
        frmDataIdentity identity;
        identity.Show(ui::vbModal);

        EXPECT_EQ(stored("SYS_EnvoiceReport"),
                  QStringLiteral("Prospetto di stampa per il PDF di cortesia da allegare nella Fattura Elettronica/")
                      + QString::fromUtf8(c.after));
    }
}

namespace {

/// A data form that only notes the new row it was asked for.
/// The table and the field=value pairs a row was asked to be added with.
QString addedRow(clsDataSource &ds, const com::Variant &fields)
{
    QStringList values{ds.Table()->Name()};
    // A Variant that holds no array gives an empty list, and the result is then the table's name
    // alone.
    const std::vector<com::Variant> list = fields.rawArray() ? fields.rawArray()->values() : std::vector<com::Variant>();
    // Names and values alternate, so the step is 2: Causale, Art. 72, Esenzione, True become
    // "Causale=Art. 72 Esenzione=True". Testing i + 1 against the size leaves out a last name
    // without a value and, unlike size() - 1, cannot wrap round on an empty list.
    for (size_t i = 0; i + 1 < list.size(); i += 2) values << list[i].toString() + u'=' + list[i + 1].toString();
    return values.join(u' ');
}

class AddingForm final : public kforms::frmDataForm {
public:
    explicit AddingForm(QStringList &added) : m_added(added) {}
    // Takes the place of the real entry, so no second window opens during the test. The empty
    // Variant returned means that no row comes back to the caller.
    com::Variant AddRow(std::shared_ptr<clsDataSource> &ds, const com::Variant &fields) override
    {
        m_added << addedRow(*ds, fields);
        return {};
    }

private:
    // Refers to the list of the test that set the maker, so that list has to outlive the form.
    QStringList &m_added;
};

/// The same for the extended form, which the program opens.
class AddingFormEx final : public kforms::frmDataFormEx {
public:
    explicit AddingFormEx(QStringList &added) : m_added(added) {}
    // The extended form has a longer signature; the window and the two switches are left unnamed
    // because only the table and the fields are noted.
    com::Variant AddRow(std::shared_ptr<clsDataSource> &ds, QWidget *&, bool, bool, const com::Variant &fields) override
    {
        m_added << addedRow(*ds, fields);
        return {};
    }

private:
    QStringList &m_added;
};

} // namespace

TEST_P(ActivityData, TheExemptionIsChosenAmongTheArchivesAndAnUnknownOneIsOfferedForInsertion)
{
    for (const char *reason : {"Esente art. 10", "Escluso art. 15"})
        add("EsenzioniIva", {{"Causale", reason}, {"Esenzione", true}});
    // The new exemption is offered in the row form the setting chooses.
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended form" : "classic form");
        // Implicit() is the instance the whole program shares, so the choice has to be made before
        // the window asks for a row form.
        kforms::clsKestrelForm::Implicit()->setUseExendedForms(extended);
        setActivity("SYS_IVAFree", "Escluso art. 15");
        kftest::whenShown<frmDataIdentity>([&](frmDataIdentity &f) {
            auto *exemption = in<vy::ctlVyDataSelection>(f, "odsEsenzioneIVA");
            EXPECT_EQ(exemption->SelectedDescription().toString(), QStringLiteral("Escluso art. 15")) << "the stored one";

            exemption->txtSelContent()->setFocus();
            exemption->txtSelContent()->setText(QStringLiteral("Art. 99"));
            // The search starts when the focus leaves the field, not when the text is set. The
            // answer therefore has to be queued before the focus moves to the name.
            prompts->answerMsgBox(ui::vbNo);
            box(f, "txtName")->setFocus();
            ui::testing::settle();
            EXPECT_EQ(boxes(), QStringList{QStringLiteral("Esenzione non trovata, vuoi inserirla ?")});

            // Yes opens the exemptions' data form on a new row with the typed reason.
            exemption->txtSelContent()->setFocus();
            exemption->txtSelContent()->setText(QStringLiteral("Art. 72"));
            prompts->answerMsgBox(ui::vbYes);
            box(f, "txtName")->setFocus();
            ui::testing::settle();

            // Puts a known exemption in place of the typed one, whose form returned no row, so
            // that the value stored by OK can be told from "Art. 72".
            exemption->setSelectedDescription(com::Variant(QStringLiteral("Esente art. 10")));
            prompts->answerMsgBox(ui::vbYes);
            ok(f);
        });
        QStringList added;
        // Set before Show, since the form is asked for while the window is open. Only the kind
        // this pass expects gets a maker: a request to the other kind would leave the list empty
        // and fail the check below.
        if (extended) kforms::frmDataFormEx::setMaker([&added] { return new AddingFormEx(added); });
        else kforms::frmDataForm::setMaker([&added] { return new AddingForm(added); });

        frmDataIdentity identity;
        identity.Show(ui::vbModal);

        // The makers hold a reference to this pass's list, so they have to go before the list does
        // at the end of the loop body.
        kforms::frmDataForm::setMaker({});
        kforms::frmDataFormEx::setMaker({});
        // A single entry also shows that the No given for "Art. 99" asked for no row.
        EXPECT_EQ(added, QStringList{QStringLiteral("EsenzioniIva Causale=Art. 72 Esenzione=True")});
        EXPECT_EQ(stored("SYS_IVAFree"), QStringLiteral("ESENZIONE IVA/Esente art. 10"));
        // The next pass compares the whole record after its first question, so this pass's texts
        // must not be in it.
        prompts->clear();
    }
}

TEST_P(ActivityData, ChangedBankDetailsRemindOfTheOwnBankBeforeTheyAreStored)
{
    kftest::whenShown<frmDataIdentity>([&](frmDataIdentity &f) {
        box(f, "txtBank")->setText(QStringLiteral("ABI: 03069 CAB: 05020"));
        // One answer is enough: the reminder that follows only informs. It depends on the bank box
        // having changed, since a store that leaves the box alone brings up "Memorizzare i dati ?"
        // and nothing else.
        prompts->answerMsgBox(ui::vbYes);
        ok(f);
    });

    frmDataIdentity identity;
    identity.Show(ui::vbModal);

    EXPECT_EQ(boxes(), (QStringList{QStringLiteral("Memorizzare i dati ?"),
                                    QStringLiteral("<INFORMAZIONI>\r\rIn caso di modifica delle coordinate bancarie è "
                                                   "necessario configurare/aggiornare la Banca Propria nella tabella "
                                                   "Banche...")}));
    EXPECT_EQ(stored("SYS_Bank"), QStringLiteral("BANCA/ABI: 03069 CAB: 05020"));
}

TEST_P(ActivityData, TheMainWindowsMenuOpensItBesideTheWindow)
{
    quorvik::frmMain main;
    main.Load();

    // Opened from the menu the window is not modal, so trigger() returns while it is still open
    // and the test can work on it directly, without a whenShown handler.
    main.menuItem(QStringLiteral("mnuDataIdentify"))->trigger();
    ui::testing::settle();

    // Searching among the main window's children also shows that the main window is its parent.
    auto *identity = main.findChild<frmDataIdentity *>();
    ASSERT_TRUE(identity);
    EXPECT_TRUE(identity->isVisible());
    EXPECT_FALSE(identity->isShownModal());
    EXPECT_EQ(box(*identity, "txtName")->text(), QStringLiteral("BOTTEGA VERDI S.R.L."));
    in<vy::ctlVyCommand>(*identity, "cmdCancel")->Click();
    ui::testing::settle();
    EXPECT_TRUE(prompts->msgBoxes().empty());
    main.Unload();
}

TEST_P(ActivityData, AnInvoiceToCorrectOpensTheActivityDataThenTheCustomerAndIsWrittenOnceRight)
{
    quorvik::InstallElectronicInvoiceWindows();
    // Two gaps are made on purpose, the activity's town and the customer's address, so that the
    // export has to pass through both windows before it can write the file.
    setActivity("SYS_City", "");
    auto customer = row(QStringLiteral("Clienti"), QStringLiteral("Codice"), QStringLiteral("BETA"));
    customer->setColValue(QStringLiteral("Indirizzo"), QString());
    customer->UpdateRow();
    auto s = sale("BETA", "FATTURA");
    s->add({articles[0], 2, 10});
    s->pay(QStringLiteral("CONTANTI"));
    const com::Variant oid = s->confirm();
    // Control and answers alternate inside the one export call: this Yes opens the activity data,
    // whose OK leads to a second question; the Yes queued there opens the customer's form, and its
    // OK lets the export finish.
    prompts->answerMsgBox(ui::vbYes);  // correct the activity's town
    kftest::whenShown<frmDataIdentity>([&](frmDataIdentity &f) {
        EXPECT_EQ(back(f, "txtCity"), QColor(255, 192, 192));
        box(f, "txtCity")->setText(QStringLiteral("Roma"));
        prompts->answerMsgBox(ui::vbYes);  // then the customer's address
        // The test gets control back only when the export ends, so the handler for the second
        // window has to be in place before this OK.
        qvtest::whenDataFormShown([](kforms::frmDataForm &form) {
            ui::testing::saveWindowArtifact(&form, QStringLiteral("frmDataForm-correzione-cliente.png"));
            qvtest::retype(form, "Indirizzo", QStringLiteral("Via Tevere 3"));
            form.impl().cmdOK_Click();
        });
        ok(f);
    });

    QString progressive, fileName;
    const auto doc =
        quorvik::modImportExport::ExportElectronicInvoiceXML(invoice(oid), QString(), progressive, fileName);

    // An empty result means that no document was made; the recorded questions are printed because
    // they name what was still missing.
    ASSERT_TRUE(doc.has_value()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(qvtest::schemaProblems(*doc).toStdString(), "");
    // The name is made of the country and VAT number, an underscore and the progressive in five
    // digits, here the first.
    EXPECT_EQ(fileName, QStringLiteral("IT01234567897_00001"));
    const QStringList asked = boxes();
    ASSERT_EQ(asked.size(), 2) << asked.join(u'\n').toStdString();
    EXPECT_TRUE(asked[0].contains(QStringLiteral("CORREZIONI NECESSARIE:\r - Comune non specificato nei dati "
                                                 "identificativi dell'attività\r - Indirizzo non specificato "
                                                 "nell'anagrafica del soggetto")))
        << asked[0].toStdString();
    // The blank line straight after the address shows that the list ends there: the town,
    // corrected in between, is no longer asked for.
    EXPECT_TRUE(asked[1].contains(QStringLiteral("CORREZIONI NECESSARIE:\r - Indirizzo non specificato "
                                                 "nell'anagrafica del soggetto\r\r")))
        << asked[1].toStdString();
    // The seller's Sede comes before the customer's in the document, so index 1 is the customer
    // and first() the activity. The activity's town was typed as "Roma" and comes out as "ROMA",
    // the customer's keeps its case.
    EXPECT_EQ(leaves(doc->getElementsByTagName(QStringLiteral("Sede"))[1]),
              QStringLiteral("Via Tevere 3/00118/Roma/RM/IT"));
    EXPECT_EQ(first(*doc, "Sede"), QStringLiteral("Via Appia 10/00179/ROMA/RM/IT"));
}

// The window opens where its tab order begins, the activity's name: what a
// person types at once lands there, not in the exemption at the bottom.
TEST_P(ActivityData, TheWindowOpensOnTheNameAndWhatIsTypedAtOnceLandsThere)
{
    // The name has to start empty, or the typed text would be compared together with the stored
    // one.
    forgetActivity();
    // Copied out of the handler, because the window has been closed by the time the values are
    // compared.
    QString focusedAtOpening, name, exemption;
    kftest::whenShown<frmDataIdentity>([&](frmDataIdentity &f) {
        // Qt gives a focus widget only for the active window, so reading the focus or typing
        // before that would miss the field.
        if (!ui::testing::waitUntilActive(&f)) ADD_FAILURE() << "the window never became active";
        QWidget *focus = QApplication::focusWidget();
        focusedAtOpening = focus ? focus->objectName() : QString();
        // No target is named: the keys go wherever the focus is, which is the very thing under
        // test.
        ui::testing::personTypes(QStringLiteral("Bottega"));
        name = box(f, "txtName")->text();
        exemption = ui::controlNamed(&f, "odsEsenzioneIVA")->findChild<QLineEdit *>(QStringLiteral("txtSelContent"))->text();
        in<vy::ctlVyCommand>(f, "cmdCancel")->Click();
    });
    frmDataIdentity identity;
    identity.Show(ui::vbModal);

    EXPECT_EQ(focusedAtOpening, QStringLiteral("txtName"));
    EXPECT_EQ(name, QStringLiteral("Bottega"));
    EXPECT_EQ(exemption, QString());
}

// A TEST_P runs only through an instantiation. This one repeats each test of the fixture for every
// entry of kEngines, with engineName giving the readable suffix.
INSTANTIATE_TEST_SUITE_P(Engines, ActivityData, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
