// The main window's Next Shop commands as a person meets them: the box
// that says what the command does, the file dialog with its proposed name
// (Cancel ends the command quietly), and the run over the real progress
// window, whose end is the program's own box.

#include "SiblingFixture.h"

#include "quorvik/ui/exchange/NextShopCommands.h"

#include "ui/runtime/Prompts.h"

#include <QWidget>

namespace {

using namespace Qt::StringLiterals;

// Calls the menu functions directly, with a bare widget as main window and recorded prompts in
// place of the boxes and the file dialog. Each command goes through an information box, the file
// dialog, the run and a closing box, so a cancelled command leaves one box and a completed one
// leaves two. The dialog's answer must be queued with choose() before the command is called, since
// the command does not return until it has ended. The archive and the file helpers come from the
// base fixture.
class NextShopCommands : public qvtest::SiblingArchive {
protected:
    void SetUp() override
    {
        SiblingArchive::SetUp();
        ui::setPrompts(prompts);
    }
    void TearDown() override
    {
        // The prompts are installed program-wide, so they are taken out before the archive is torn
        // down and do not reach the next test.
        ui::setPrompts(nullptr);
        SiblingArchive::TearDown();
    }
    QStringList boxes() const
    {
        QStringList out;
        for (const auto &box : prompts->msgBoxes()) out << box.prompt;
        return out;
    }
    // Queues an accepted dialog with one path. Without it the dialog counts as cancelled, which
    // the first test relies on.
    void choose(const QString &path) { prompts->answerFileDialog({true, {path}, 1}); }

    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    QWidget mainWindow;
};

TEST_P(NextShopCommands, CancelInTheFileDialogEndsEachCommandQuietly)
{
    struct Case {
        void (*command)(QWidget *);
        const char16_t *title;
        const char16_t *proposed;
        const char16_t *sentence;
    };
    const Case cases[] = {
        {quorvik::mnuAcquireNEXTSHOPImport_Click, u"File Next Shop (da Stk2Asci o Doc2Asci)", u"",
         u"INFORMAZIONI\r\rQuesta operazione acquisisce le anagrafiche (Articoli, Clienti e Fornitori) mediante il file "
         u"esportato dal Software Next Shop (vedi utilità Stk2asci.exe), oppure i documenti (acquisti e vendite) mediante "
         u"il file esportato dal Software Next Shop (vedi utilità Doc2asci.exe)..."},
        {quorvik::mnuGenerateNEXTSHOPClient_Click, u"File delle variabili da generare", u"AcqNext.var",
         u"INFORMAZIONI\r\rQuesta operazione genera la traccia con i codici dei Clienti per l'acquisizione dei dati di "
         u"completamento da NextShop mediante il Software di digitazione (simulazione) utente Plectra..."},
        {quorvik::mnuGenerateNEXTSHOPForn_Click, u"File delle variabili da generare", u"AcqNext.var",
         u"INFORMAZIONI\r\rQuesta operazione genera la traccia con i codici dei Fornitori per l'acquisizione dei dati di "
         u"completamento da NextShop mediante il Software di digitazione (simulazione) utente Plectra..."},
        {quorvik::mnuAcquireNEXTSHOPCliFor_Click, u"File delle acquisizioni", u"AcqNext.acq",
         u"INFORMAZIONI\r\rQuesta operazione acquisisce i dati di completamento dei Clienti / Fornitori letti da NextShop "
         u"mediante il Software di digitazione (simulazione) utente Plectra..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.title).toStdString());
        // Each command must start with an empty record, or the counts and the index 0 below would
        // refer to the command before it.
        prompts->clear();

        c.command(&mainWindow);

        // A single box means that the command stopped after the dialog: neither an error nor a
        // closing box followed.
        EXPECT_EQ(boxes(), QStringList{QString::fromUtf16(c.sentence)});
        EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbInformation);
        ASSERT_EQ(prompts->fileDialogs().size(), 1u);
        const ui::FileDialogRequest &dialog = prompts->fileDialogs()[0];
        EXPECT_EQ(dialog.title, QString::fromUtf16(c.title));
        EXPECT_EQ(dialog.fileName, QString::fromUtf16(c.proposed));
        EXPECT_EQ(dialog.filter, u"Tutti|*.*"_s);
        // The dialog must accept a name that does not exist yet, as the trace commands create
        // their file.
        EXPECT_FALSE(dialog.fileMustExist);
    }
    EXPECT_TRUE(flagsDown());
}

TEST_P(NextShopCommands, TheImportRunsOverTheProgressWindowAndEndsWithItsBox)
{
    // Fields are separated by single backslashes, written double here. CP carries the code and CS
    // the name, which the check on customer W1 reads back.
    const QString path = writeFile(u"stk.txt"_s, {u"=CLI\\CP W1\\CS CLIENTE DA FINESTRA\\IN VIA UNO"_s});
    choose(path);

    quorvik::mnuAcquireNEXTSHOPImport_Click(&mainWindow);

    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[1], u"OPERAZIONE COMPLETATA."_s);
    EXPECT_EQ(row(u"Clienti"_s, u"Codice"_s, u"W1"_s)->ColValueStr(u"RagioneSociale"_s), u"CLIENTE DA FINESTRA"_s);
    EXPECT_TRUE(flagsDown());
}

TEST_P(NextShopCommands, TheTraceCommandWritesTheChosenFile)
{
    add("Clienti", {{"Codice", u"T1"_s}, {"RagioneSociale", u"TRACCIATO"_s}, {"Indirizzo", u"VIA UNO"_s}});
    // The name differs from the proposed AcqNext.var, so the file can only come from the dialog's
    // answer.
    const QString path = folder.filePath(u"traccia.var"_s);
    choose(path);

    quorvik::mnuGenerateNEXTSHOPClient_Click(&mainWindow);

    // Looks for the section instead of comparing the whole file, because the archive may hold
    // other customers.
    EXPECT_TRUE(bytesOf(path).contains("<CLIENTE_T1>\r\nCODICE=T1\r\n"));
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_TRUE(boxes()[1].startsWith(u"OPERAZIONE COMPLETATA.\r\rNumero Clienti: "_s)) << boxes()[1].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, NextShopCommands, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
