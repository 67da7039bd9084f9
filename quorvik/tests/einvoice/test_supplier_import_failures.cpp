// An import of a supplier's e-invoice that fails, on both engines, whatever
// the failure: nothing of it stays, no transaction is left open for the next
// work to join, and the next import is stored whole; a file whose entities
// would swell it is refused within a small budget of memory.

#include "SupplierImportFixture.h"

#include "xml/tests/ScarceXmlMemory.h"

#include <QFile>

#include <functional>
#include <new>
#include <stdexcept>

namespace {

using qvtest::kYes;
using namespace qvtest::supplierimport;

/// A figure of the process's /proc status, in kB ("VmRSS", "VmHWM").
long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

/// Starts the peak of resident memory again from what the process holds now.
bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

class SupplierImportFailures : public SupplierImport {};

// The invoice of version 1.2.2 fails at its new article's question, after
// its new supplier and town were written: memory run out, or any other
// failure. The import's error box tells why, and every table and the
// connection are as before; the agency's FPR01 imported next is stored
// whole, and is still there once the program has connected again.
TEST_P(SupplierImportFailures, AFailureOfAnyKindLeavesNothingOpenAndTheNextImportIsStoredWhole)
{
    const QString invoice = invoice122();
    qvtest::AnsweredBoxes boxes;
    boxes.answers = std::deque<int>(40, kYes);
    answers->answers = std::deque<bool>(40, true);
    const QStringList before = archiveCounts();
    struct Case {
        const char *name;
        std::function<void()> failure;
        const char *told;
    };
    const Case cases[] = {
        {"memoria esaurita", [] { throw std::bad_alloc(); }, "error Memoria esaurita"},
        {"altro errore", [] { throw std::runtime_error("lettura del listino interrotta"); },
         "error Errore interno"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        windows->asked.clear();
        windows->atNewArticle = c.failure;
        std::shared_ptr<clsDataSource> supply;

        EXPECT_FALSE(import(supply, invoice));

        ASSERT_FALSE(windows->asked.isEmpty());
        EXPECT_EQ(windows->asked.last(), QString::fromUtf8(c.told)) << windows->asked.join(u'\n').toStdString();
        EXPECT_FALSE(cn->TransStarted());
        EXPECT_FALSE(supply->RowAdding());
        EXPECT_EQ(archiveCounts(), before);
    }

    windows->atNewArticle = nullptr;
    std::shared_ptr<clsDataSource> supply;
    ASSERT_TRUE(import(supply, example("IT01234567890_FPR01.xml"))) << windows->asked.join(u'\n').toStdString();
    supply->UpdateRow();
    EXPECT_FALSE(cn->TransStarted());
    const QStringList stored = archiveCounts();
    supply.reset();
    cn->Disconnect(true);
    cn->Reconnect();

    EXPECT_EQ(archiveCounts(), stored);
    for (const char *table : {"Forniture", "DettagliFornitureLib", "AcquistoFornitori", "DettagliAcquistoFornitori"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(count(table, "1=1"), 1);
    }
}

// FPR01 whose description is one entity of 4,500 characters written 20,000
// times: 90 MB of text out of a file of 64 KB. The file is refused with the
// parser's reason before any row is started, and the process's memory grows
// by less than 32 MB meanwhile.
TEST_P(SupplierImportFailures, AFileWhoseEntitiesWouldSwellItIsRefusedWithinASmallMemoryBudget)
{
    QByteArray text = exampleText("IT01234567890_FPR01.xml");
    const qsizetype root = text.indexOf("<p:FatturaElettronica");
    ASSERT_GT(root, 0);
    text.insert(root, "<!DOCTYPE p:FatturaElettronica [<!ENTITY e \"" + QByteArray(4500, 'X') + "\">]>\n");
    const QByteArray description = "<Descrizione>DESCRIZIONE DELLA FORNITURA</Descrizione>";
    ASSERT_TRUE(text.contains(description));
    text.replace(description, "<Descrizione>" + QByteArray("&e;").repeated(20000) + "</Descrizione>");
    const QString path = file("IT01234567890_FPR01.xml", text);
    ASSERT_LT(QFile(path).size(), 128 * 1024);
    const QStringList before = archiveCounts();
    qvtest::AnsweredBoxes boxes;
    boxes.answers = std::deque<int>(8, kYes);
    answers->answers = std::deque<bool>(8, true);
    std::shared_ptr<clsDataSource> supply;
    ASSERT_TRUE(resetPeak());
    const long start = statusKb("VmRSS");

    EXPECT_FALSE(import(supply, path));

    const long grown = statusKb("VmHWM") - start;
    EXPECT_LT(grown, 32 * 1024) << grown << " kB more at the peak";
    EXPECT_TRUE(refusalOf(boxes, path).startsWith(
        QStringLiteral("Il documento, espandendo le sue entità (ripetute o annidate), supera il limite consentito (riga ")))
        << boxes.prompts.join(u'\n').left(300).toStdString();
    EXPECT_EQ(supply, nullptr);
    EXPECT_EQ(archiveCounts(), before);
}

// FPR01 whose description is 4 MB long, read where libxml2 may have 10.5 MB
// in all: the parser stops part way through the description. The file is
// refused with that reason and nothing is stored; the same invoice read
// next with the memory there is stored whole (not refused as loaded before).
TEST_P(SupplierImportFailures, AFileTheParserStopsForWantOfMemoryIsRefusedAndTheNextIsStored)
{
    QByteArray text = exampleText("IT01234567890_FPR01.xml");
    const QByteArray description = "<Descrizione>DESCRIZIONE DELLA FORNITURA</Descrizione>";
    ASSERT_TRUE(text.contains(description));
    text.replace(description, "<Descrizione>" + QByteArray(4 * 1024 * 1024, 'X') + "</Descrizione>");
    const QString path = file("IT01234567890_FPR01.xml", text);
    const QStringList before = archiveCounts();
    qvtest::AnsweredBoxes boxes;
    boxes.answers = std::deque<int>(8, kYes);
    answers->answers = std::deque<bool>(8, true);
    std::shared_ptr<clsDataSource> supply;
    {
        const xmltest::ScarceXmlMemory scarce(10752 * 1024);
        EXPECT_FALSE(import(supply, path));
    }
    EXPECT_TRUE(refusalOf(boxes, path).startsWith(
        QStringLiteral("Memoria insufficiente per leggere il documento: la lettura è stata interrotta (riga ")));
    EXPECT_EQ(supply, nullptr);
    EXPECT_EQ(archiveCounts(), before);

    ASSERT_TRUE(import(supply, example("IT01234567890_FPR01.xml"))) << windows->asked.join(u'\n').toStdString();
    supply->UpdateRow();
    EXPECT_EQ(count("Forniture", "1=1"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplierImportFailures, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
