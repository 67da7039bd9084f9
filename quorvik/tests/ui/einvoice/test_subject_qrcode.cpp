// "Identifica Cliente da QR Code..." of the sales and the supply form, on
// both engines, as a user runs it: the code read from a picture file, shown,
// the question answered; a subject already there chosen from the matches, a
// new one completed in the data form and stored with its town, and the
// document's customer or supplier set to it. Refusing changes nothing; the
// scan opens the image manager on the scanned picture's file.

#include "../documents/SalesFormFixture.h"
#include "../shell/ViewWindow.h"

#include "quorvik/einvoice/modEEnvoiceTools.h"
#include "quorvik/ui/documents/frmForniture.h"

#include "kestrel_forms/common/frmTextEdit.h"
#include "kestrel_forms/devices/frmImaging.h"
#include "wrappertools/WrapperTools.h"

#include "ui/plain/TextBoxes.h"

#include <QAction>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

/// The members of a subject's QR code, as another program writes them.
struct Code {
    const char *name, *country, *vat, *fiscal, *street, *town, *cap, *province, *nation, *sdi, *pec;
};

class SubjectFromQRCode : public qvtest::SalesFormWindow {
protected:
    void SetUp() override
    {
        SalesFormWindow::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(temp.isValid());
        wrappertools::registerFactories();
        defaults("C1", "SCONTRINO FISCALE", "VENDITA");
    }
    void TearDown() override
    {
        if (quorvik::frmForniture *supply = quorvik::frmForniture::existing()) {
            supply->Unload();
            delete supply;
        }
        SalesFormWindow::TearDown();
    }

    /// The picture of the code, written by the e-invoice tools.
    QString picture(const Code &c)
    {
        const com::Variant data = modEEnvoiceTools::GetQRCodeData(QString());
        const com::DispatchPtr party = com::getProperty(data.toObject(), u"DatiAnagrafici"_s).toObject();
        const com::DispatchPtr seat = com::getProperty(party, u"DomicilioFiscale"_s).toObject();
        const com::DispatchPtr sdi = com::getProperty(data.toObject(), u"Sdi"_s).toObject();
        const std::pair<com::DispatchPtr, std::pair<const char *, const char *>> members[] = {
            {party, {"Denominazione", c.name}}, {party, {"IdPaese", c.country}}, {party, {"PartitaIva", c.vat}},
            {party, {"CodiceFiscale", c.fiscal}}, {seat, {"Indirizzo", c.street}}, {seat, {"Comune", c.town}},
            {seat, {"Cap", c.cap}}, {seat, {"Provincia", c.province}}, {seat, {"Nazione", c.nation}},
            {sdi, {"CodiceSdI", c.sdi}}, {sdi, {"IndirizzoPec", c.pec}},
        };
        for (const auto &[object, member] : members)
            com::letProperty(object, QString::fromLatin1(member.first), com::Variant(QString::fromUtf8(member.second)));
        const QString path = temp.filePath(u"codice.jpg"_s);
        modEEnvoiceTools::SaveDataToQRCode(data, path, 300, 300, 1);
        return path;
    }
    /// Not scanned: the picture chosen in the file dialog; the text viewer
    /// closed once read (then `next` readies what comes after it), and the
    /// question answered.
    void answerFromFile(const QString &path, ui::VbMsgBoxResult identify, std::function<void()> next = {})
    {
        prompts->answerMsgBox(ui::vbNo);
        prompts->answerFileDialog({true, {path}, 1});
        prompts->answerMsgBox(identify);
        kftest::whenShown<kforms::frmTextEdit>([this, next = std::move(next)](kforms::frmTextEdit &viewer) {
            shownTitle = viewer.windowTitle();
            auto *box = viewer.findChild<ui::MultiLineTextBox *>();
            shownText = box ? box->Text() : QString();
            shownReadOnly = box && box->Locked();
            kftest::press(viewer, Qt::Key_Escape);
            if (next) next();
        });
    }
    static void run(QWidget &form)
    {
        QAction *item = form.findChild<QAction *>(u"mnuToolsEnvoiceSubjFromQRCode"_s);
        ASSERT_NE(item, nullptr);
        item->trigger();
        ui::testing::settle();
    }
    QString subjectOf(const std::shared_ptr<clsDataSource> &header, const char *reference)
    {
        return header->GetReference(QString::fromLatin1(reference))->ColValueStr(u"Codice"_s);
    }

    QTemporaryDir temp;
    QString shownTitle, shownText;
    bool shownReadOnly = false;
};

TEST_P(SubjectFromQRCode, OnTheSalesFormACustomerWhoseNameMatchesIsChosenFromTheList)
{
    add("Clienti", {{"RagioneSociale", "Rossi Mario e Figli"}, {"Codice", "C2"}});
    ASSERT_TRUE(newSale());
    const int64_t customers = complete(u"Clienti"_s, u"1=1"_s)->RowCount(true);
    std::vector<ListShown> lists;
    answerFromFile(picture({"Rossi Mario", "IT", "", "RSSMRA80A01H501U", "Via Po 1", "ROMA", "00100", "RM", "IT", "", ""}),
                   ui::vbYes, [&] { answerLists({{u"Codice"_s, u"C2"_s}}, lists); });

    run(form());

    EXPECT_EQ(asked(), (QStringList{u"Vuoi scannerizzare il QRCode ?\r\r([No] per selezionare un file con l'immagine del QR Code)"_s,
                                    u"QR Code del Cliente decodificato:\r\rRossi Mario\r\rVuoi identificare/importare l'anagrafica ?"_s}));
    ASSERT_EQ(prompts->fileDialogs().size(), 1u);
    EXPECT_EQ(prompts->fileDialogs()[0].fileName, u"QRCode.gif");
    EXPECT_EQ(prompts->fileDialogs()[0].filter, u"Immagine|*.bmp;*.gif;*.jpg|Tutti|*.*");
    EXPECT_EQ(shownTitle, u"Impostazione <FATTURAZIONE ELETTRONICA>");
    EXPECT_TRUE(shownText.contains(u"RSSMRA80A01H501U")) << shownText.toStdString();
    EXPECT_TRUE(shownReadOnly);
    // Both names contain the code's; the tax code matches neither.
    ASSERT_EQ(lists.size(), 1u);
    QStringList listed = lists[0].rows;
    listed.sort();
    EXPECT_EQ(listed, (QStringList{u"C1"_s, u"C2"_s}));
    EXPECT_EQ(subjectOf(form().header(), "Cliente"), u"C2");
    EXPECT_EQ(complete(u"Clienti"_s, u"1=1"_s)->RowCount(true), customers) << "no customer made";
    EXPECT_EQ(prompts->unusedAnswers(), 0u);
}

TEST_P(SubjectFromQRCode, RefusingTheCodeOrFailingToScanItLeavesTheCustomerAlone)
{
    ASSERT_TRUE(newSale());
    const QString path =
        picture({"Bianchi Luisa", "IT", "01234567897", "", "Via Po 1", "ROMA", "00100", "RM", "IT", "", ""});

    answerFromFile(path, ui::vbNo);
    run(form());
    ASSERT_EQ(asked().size(), 2);
    EXPECT_EQ(asked()[1], u"QR Code del Cliente decodificato:\r\rBianchi Luisa\r\rVuoi identificare/importare l'anagrafica ?");

    // The scan: the image manager opens on the scanned picture's file;
    // closed without a picture, nothing follows.
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);
    QString managed;
    kftest::whenShown<kforms::frmImaging>([&](kforms::frmImaging &manager) {
        managed = manager.findChild<QLineEdit *>(u"txtImagePath"_s)->text();
        kftest::press(manager, Qt::Key_Escape);
    });
    run(form());
    EXPECT_TRUE(managed.startsWith(u"Quorvik_AcquireQRCode.jpg"_s)) << managed.toStdString();
    EXPECT_EQ(asked().size(), 1);
    EXPECT_TRUE(prompts->fileDialogs().empty());

    EXPECT_EQ(subjectOf(form().header(), "Cliente"), u"C1");
    EXPECT_EQ(complete(u"Clienti"_s, u"Codice='IT01234567897'"_s)->RowCount(true), 0);
}

TEST_P(SubjectFromQRCode, OnTheSupplyFormANewSupplierIsCompletedStoredWithItsTownAndTaken)
{
    add("Fornitori", {{"RagioneSociale", "Oleificio Sud"}, {"Codice", "F1"}});
    quorvik::SettingsSection(quorvik::kProductName, u"Forniture"_s)
        .write(u"CausaleDefault"_s, row(u"Causali"_s, u"Descrizione"_s, u"ACQUISTO"_s)->RowOID().toString());
    std::vector<ListShown> lists;
    answerLists({{u"Codice"_s, u"F1"_s}, {u"Descrizione"_s, u"FATTURA"_s}}, lists);
    std::shared_ptr<clsDataSource> none;
    ASSERT_TRUE(quorvik::frmForniture::Add_Fornitura(none, window, 0));
    ui::testing::settle();
    auto &supplyForm = quorvik::frmForniture::instance();
    QString formCode;
    // Nothing shares the name or the VAT number: the data form opens on the
    // new supplier, which the user confirms.
    answerFromFile(picture({"Frantoio Verdi S.r.l.", "IT", "01234567897", "", "Via Olivi 3", "SPELLO", "06038", "PG", "IT",
                            "ABC1234", "frantoio@pec.it"}),
                   ui::vbYes, [&] {
                       qvtest::whenDataFormShown([&](kforms::frmDataForm &dataForm) {
                           formCode = dataForm.impl().DataSource->ColValueStr(u"Codice"_s);
                           dataForm.impl().cmdOK_Click();
                       });
                   });

    run(supplyForm);

    ASSERT_GE(asked().size(), 2);
    EXPECT_EQ(asked()[1],
              u"QR Code del Fornitore decodificato:\r\rFrantoio Verdi S.r.l.\r\rVuoi identificare/importare l'anagrafica ?");
    EXPECT_EQ(formCode, u"IT01234567897");
    auto stored = complete(u"Fornitori"_s, u"Codice='IT01234567897'"_s);
    ASSERT_EQ(stored->RowCount(true), 1);
    stored->RowFirst();
    EXPECT_EQ(QStringList({stored->ColValueStr(u"RagioneSociale"_s), stored->ColValueStr(u"Indirizzo"_s),
                           stored->ColValueStr(u"PartitaIva"_s), stored->ColValueStr(u"CodiceSDI"_s),
                           stored->ColValueStr(u"PEC"_s)})
                  .join(u'|'),
              u"Frantoio Verdi S.r.l.|Via Olivi 3|IT01234567897|ABC1234|frantoio@pec.it");
    auto town = stored->GetReference(u"Città"_s);
    EXPECT_EQ(town->ColValueStr(u"Descrizione"_s) + u'|' + town->ColValueStr(u"CAP"_s) + u'|' + town->ColValueStr(u"Provincia"_s),
              u"SPELLO|06038|PG");
    EXPECT_EQ(subjectOf(supplyForm.header(), "Fornitore"), u"IT01234567897");
}

INSTANTIATE_TEST_SUITE_P(Engines, SubjectFromQRCode, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
