// The report runner and its script host on each engine: articles printed
// through a profile into a PDF file of the test printers, read back with
// poppler's pdftotext; copies, row limits, the refusals and the scripts'
// errors.

#include "BrowserArchive.h"

#include "kestrel_forms/reports/modCustomReport.h"

#include "printing/frmCustomReportPreview.h"

#include "ui/controls/Printing.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

using kftest::tblCategorie;

class tblProspetti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("TabProspettiStampa"));
        identity.setDescription(QStringLiteral("Prospetti di Stampa"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        for (const char *c : {"NomeTabellaOrigine", "NomeReference", "NomeProspetto", "NomeGruppo", "NomeStampante"})
            tblCategorie::optional(col, c, krxdText, 64);
        tblCategorie::optional(col, "RichiediSelezioneStampante", krxdBoolean);
        tblCategorie::optional(col, "NumeroColonne", krxdInteger);
        for (const char *c : {"AltezzaModulo", "LarghezzaModulo", "MargineSuperiore", "MargineSinistro",
                              "MargineSuperioreRighe", "MargineInferioreRighe", "AltezzaRigheDettaglio"})
            tblCategorie::optional(col, c, krxdSingle);
        tblCategorie::optional(col, "ImmagineSfondo", krxdText, 255);
        tblCategorie::optional(col, "MargineInferioreSfondo", krxdSingle);
        tblCategorie::optional(col, "OrientamentoOrizzontale", krxdBoolean);
        tblCategorie::optional(col, "IstruzioniStampa", krxdLargeText);
        tblCategorie::optional(col, "NumeroCopie", krxdInteger);
    }
};

class ReportDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override
    {
        tables.Add(std::make_shared<tblCategorie>());
        tables.Add(std::make_shared<kftest::tblArticoli>());
        tables.Add(std::make_shared<tblProspetti>());
    }
};

// Ten rows of 5 mm per module of 140 mm: two modules on the first A4 page,
// the third on the second. The mask numbers the module and, at the end,
// writes the total of the prices in cents.
const QString kListScript = QStringLiteral(
    "Function PrintReportMask(ds, prn, bTotal)\r\n"
    "  prn.TxtOut 5, 0, \"Modulo\" & prn.ReportModuleCount & \"-C\" & prn.CopyNumber\r\n"
    "  If bTotal Then prn.TxtOut 80, 0, \"Totale \" & CLng(prn.Nums(\"tot\") * 100)\r\n"
    "  PrintReportMask = True\r\n"
    "End Function\r\n"
    "Function PrintReportRow(dsRow, prn, nRow)\r\n"
    "  prn.TxtOut 0, 0, dsRow.ColValue(\"Codice\")\r\n"
    "  prn.TxtOutR 0, 100, \"R\" & nRow\r\n"
    "  prn.Nums(\"tot\") = prn.Nums(\"tot\") + dsRow.ColValue(\"Prezzo\")\r\n"
    "  PrintReportRow = True\r\n"
    "End Function\r\n");

struct Word {
    QString text;
    double x, y;   // millimetres from the page's top left
    int page;
};

std::vector<Word> pdfWords(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    std::vector<Word> words;
    int page = 0;
    const double mm = 25.4 / 72;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) ++page;
        else words.push_back({m.captured(3), m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm, page});
    }
    return words;
}

const Word *find(const std::vector<Word> &words, const QString &text)
{
    for (const Word &w : words)
        if (w.text == text) return &w;
    return nullptr;
}

class ReportRunner : public kftest::BrowserArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openArchive(std::make_shared<ReportDefinition>()));
        printers = std::make_shared<ui::PdfFilePrinters>(folder.path(), QStringList{"Ufficio"});
        ui::setPrinterCatalog(printers);
    }
    void TearDown() override
    {
        ui::setPrinterCatalog(nullptr);
        BrowserArchive::TearDown();
    }

    void addProfile(const QString &name, const QString &script, int copies = 1, const QString &printer = "Ufficio")
    {
        auto profiles = table("TabProspettiStampa")->GetDataSource(cn, QStringLiteral("1=0"));
        profiles->AddRow({{QStringLiteral("NomeTabellaOrigine"), com::Variant(QStringLiteral("Articoli"))},
                          {QStringLiteral("NomeReference"), com::Variant(QString())},
                          {QStringLiteral("NomeProspetto"), com::Variant(name)},
                          {QStringLiteral("NomeGruppo"), com::Variant(QString())},
                          {QStringLiteral("NomeStampante"), com::Variant(printer)},
                          {QStringLiteral("RichiediSelezioneStampante"), com::Variant(false)},
                          {QStringLiteral("NumeroColonne"), com::Variant(int16_t(1))},
                          {QStringLiteral("AltezzaModulo"), com::Variant(140.0f)},
                          {QStringLiteral("LarghezzaModulo"), com::Variant(190.0f)},
                          {QStringLiteral("MargineSuperiore"), com::Variant(10.0f)},
                          {QStringLiteral("MargineSinistro"), com::Variant(10.0f)},
                          {QStringLiteral("MargineSuperioreRighe"), com::Variant(20.0f)},
                          {QStringLiteral("MargineInferioreRighe"), com::Variant(70.0f)},
                          {QStringLiteral("AltezzaRigheDettaglio"), com::Variant(5.0f)},
                          {QStringLiteral("ImmagineSfondo"), com::Variant(QString())},
                          {QStringLiteral("MargineInferioreSfondo"), com::Variant(0.0f)},
                          {QStringLiteral("OrientamentoOrizzontale"), com::Variant(false)},
                          {QStringLiteral("IstruzioniStampa"), com::Variant(script)},
                          {QStringLiteral("NumeroCopie"), com::Variant(int16_t(copies))}});
    }

    bool print(std::shared_ptr<clsDataSource> ds, QString name = QStringLiteral("Listino"), int32_t maxRow = 0,
               int16_t copies = 0)
    {
        QString printer;
        return modCustomReport::PrintCustomReport(nullptr, ds, nullptr, {}, name, maxRow, false, copies, {}, nullptr,
                                                  {}, {}, nullptr, false, printer, false);
    }

    std::shared_ptr<ui::PdfFilePrinters> printers;
};

TEST_P(ReportRunner, ArticlesPrintAtTheirPlacesWithPageBreaksAndTheTotalOnce)
{
    fillArticles(30);
    addProfile(QStringLiteral("Listino"), kListScript);

    EXPECT_TRUE(print(openArticles()));

    EXPECT_TRUE(prompts->msgBoxes().empty()) << prompts->msgBoxes().front().prompt.toStdString();
    ASSERT_EQ(printers->jobs().size(), 1);
    const auto words = pdfWords(printers->jobs().front());
    struct Expected {
        const char *text;
        double x, y;
        int page;
    };
    const Expected expected[] = {
        {"ART000001", 10, 10 + 20, 1},       // the first row: no advance
        {"ART000010", 10, 10 + 20 + 45, 1},  // the tenth: nine rows of 5 mm down
        {"ART000011", 10, 150 + 20, 1},      // the second module, 140 mm lower
        {"ART000021", 10, 10 + 20, 2},       // the third module on a new page
        {"ART000030", 10, 10 + 20 + 45, 2},
        {"Modulo0-C1", 10, 10 + 5, 1},
        {"Modulo2-C1", 10, 10 + 5, 2},
        {"11625", 0, 10 + 80, 2},            // 0,25 + 0,50 + ... + 7,50 = 116,25
    };
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.text);
        const Word *w = find(words, QString::fromLatin1(e.text));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->page, e.page);
        if (e.x > 0) {
            EXPECT_NEAR(w->x, e.x, 0.3);
        }
        EXPECT_NEAR(w->y, e.y, 0.3);
    }
    int totals = 0;
    for (const Word &w : words) totals += w.text == QLatin1String("Totale");
    EXPECT_EQ(totals, 1);
    const Word *rightAligned = find(words, QStringLiteral("R1"));
    ASSERT_NE(rightAligned, nullptr);
    EXPECT_LT(rightAligned->x, 10 + 100);
}

TEST_P(ReportRunner, CopiesAndRowLimits)
{
    fillArticles(12);
    struct Case {
        const char *name;
        int16_t profileCopies, copies;
        int32_t maxRow;
        bool result;
        int rows;   // rows printed over all copies
        int copiesPrinted;
    };
    const Case cases[] = {
        {"exactly three", 5, -3, 0, true, 36, 3},
        {"the profile's five over two", 5, 2, 0, true, 60, 5},
        {"one", 0, 0, 0, true, 12, 1},
        {"five rows", 1, 0, 5, false, 5, 1},
        {"the first module", 1, 0, -1, false, 11, 1},   // the row that did not fit is in the second
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("P%1").arg(++n);
        addProfile(name, kListScript, c.profileCopies);
        const qsizetype jobsBefore = printers->jobs().size();

        const bool result = print(openArticles(), name, c.maxRow, c.copies);

        EXPECT_EQ(result, c.result);
        ASSERT_EQ(printers->jobs().size(), jobsBefore + 1);
        const auto words = pdfWords(printers->jobs().back());
        int rows = 0;
        QSet<QString> copies;
        for (const Word &w : words) {
            if (w.text.startsWith(QLatin1String("ART"))) ++rows;
            if (w.text.startsWith(QLatin1String("Modulo"))) copies.insert(w.text.section(QLatin1Char('-'), 1));
        }
        EXPECT_EQ(rows, c.rows);
        if (c.maxRow == 0) {
            EXPECT_EQ(copies.size(), c.copiesPrinted);
        }
    }
}

TEST_P(ReportRunner, RefusalsSayWhyAndPrintNothing)
{
    // No rows.
    EXPECT_FALSE(print(openArticles()));
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes().back().prompt, QStringLiteral("Nessun elemento da stampare"));

    // No profile.
    fillArticles(3);
    EXPECT_FALSE(print(openArticles()));
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes().back().prompt,
              QStringLiteral("Report non trovato/i\r\rConfigurare almeno un Report per i dati <Articoli di magazzino>..."));
    EXPECT_TRUE(printers->jobs().isEmpty());
}

TEST_P(ReportRunner, ScriptFailuresShowTheirLineAndStopTheRun)
{
    fillArticles(5);
    QString syntax = kListScript;
    syntax += QStringLiteral("x = 1 + * 2\r\n");   // line 12 of the script
    struct Case {
        const char *name;
        QString script;
        QString heading;
        int line;   // 0: no message at all
    };
    const Case cases[] = {
        {"a syntax error", syntax, QStringLiteral("Errore di inizializzazione del codice di stampa: "), 12},
        {"a run-time error in the third row",
         QString(kListScript).replace(QStringLiteral("  PrintReportRow = True\r\n"),
                                      QStringLiteral("  If nRow = 3 Then x = 1 / 0\r\n  PrintReportRow = True\r\n")),
         QStringLiteral("Errore nel codice di stampa per il (3) record: "), 10},
        {"a hook that answers nothing", QString(kListScript).remove(QStringLiteral("  PrintReportRow = True\r\n")),
         QString(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts->clear();
        const QString name = QString::fromLatin1(c.name);
        addProfile(name, c.script);

        EXPECT_FALSE(print(openArticles(), name));

        if (c.line == 0) {
            EXPECT_TRUE(prompts->msgBoxes().empty());
            continue;
        }
        ASSERT_EQ(prompts->msgBoxes().size(), 1u);
        const QString text = prompts->msgBoxes().front().prompt;
        EXPECT_TRUE(text.startsWith(c.heading)) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("\rLinea VB: %1").arg(c.line))) << text.toStdString();
        if (c.line == 12) {
            EXPECT_FALSE(QFileInfo::exists(printers->jobs().value(printers->jobs().size() - 1))) << "nothing printed";
        }
    }
}

TEST(ReportScriptHost, MissingBlocksAreAddedUnlessTheScriptNamesThemInAnyCase)
{
    const QString note = modCustomReport::DefaultPrintNoteRowBlock();
    const QString mask = modCustomReport::DefaultRunReportMaskBlock();
    ASSERT_EQ(note.count(QStringLiteral("\r\n")), 18);
    ASSERT_EQ(mask.count(QStringLiteral("\r\n")), 13);
    EXPECT_TRUE(note.startsWith(QStringLiteral("' ") + QString(71, QLatin1Char('=')) + QStringLiteral("\r\n")));
    EXPECT_TRUE(mask.endsWith(QStringLiteral("End Function\r\n\r\n")));

    struct Case {
        QString script;
        bool notes;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("x"), true, QStringLiteral("x") + note + mask},
        {QStringLiteral("x"), false, QStringLiteral("x") + mask},
        {QStringLiteral("' printnoterow( runreportmask("), true, QStringLiteral("' printnoterow( runreportmask(")},
    };
    for (const Case &c : cases) EXPECT_EQ(modCustomReport::ReportScriptText(c.script, c.notes), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportRunner, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
