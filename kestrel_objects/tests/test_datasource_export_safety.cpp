// Exports that never lose the file they replace: a failure (a full disk, a
// progress object that raises) leaves the previous file as it was and
// nothing beside it; targets that cannot name a file are refused; values
// holding markup, separators or control characters keep their pages, lines
// and documents whole; totals and the plain table's columns as declared.

#include "datasource_export_fixture.h"

#include "ado/Catalog.h"

#include <functional>

using com::Variant;
using namespace kotest::exporting;

namespace {

class ExportSafety : public DataSourceExport {};

/// A way of writing the selection to a file, replacing what is there.
struct Writer {
    const char *target;
    bool database;  // a local database file, made by its engine
    std::function<void(clsDataSource &, const QString &)> write;
};

const Writer kWriters[] = {
    {"dati.xml", false, [](clsDataSource &ds, const QString &f) { ds.ExportData(krxxXml, f); }},
    {"dati.adtg", false, [](clsDataSource &ds, const QString &f) { ds.ExportData(krxxADTG, f); }},
    {"dati.tab", false, [](clsDataSource &ds, const QString &f) { ds.ExportData(krxxTxt, f); }},
    {"dati.htm", false, [](clsDataSource &ds, const QString &f) { ds.ExportData(krxxHtm, f); }},
    {"dati.txt", false, [](clsDataSource &ds, const QString &f) { ds.ExportData(krxxTxtExt, f); }},
    {"righe.htm", false, [](clsDataSource &ds, const QString &f) { ds.ExportData(krxxHtmExt, f); }},
    {"dati.csv", false, [](clsDataSource &ds, const QString &f) { ds.ExportDataCSV(f, QStringLiteral(";"), true); }},
    {"piano.sqlite", true, [](clsDataSource &ds, const QString &f) { ds.ExportData(krxxMDB, f); }},
    {"libreria.sqlite", true, [](clsDataSource &ds, const QString &f) { ds.ExportData(krxxMDBZento, f); }},
};
// Every format that writes a file, and the delimited text.
static_assert(std::size(kWriters) == krxxHtmExt + 2);

/// Raises at the row given, as a failing progress window would.
class FailingProgress final : public itfProgress {
public:
    explicit FailingProgress(int32_t at) : m_at(at) {}
    bool OnProgress(Kestrel_ActionEvents, int32_t, int32_t count, const std::shared_ptr<clsDataSource> &,
                    const std::shared_ptr<clsDataSource> &) override
    {
        if (count == m_at) throw com::ComError(com::vbErrPermissionDenied, QStringLiteral("Avanzamento"), QStringLiteral("rotto"));
        return true;
    }

private:
    int32_t m_at;
};

/// The rows of a table of a local database file.
int32_t rowsIn(const QString &file, const QString &table)
{
    auto cn = ado::Connection::create();
    cn->Open(QStringLiteral("Provider=SQLite;Data Source=") + file);
    auto rows = ado::Recordset::create();
    rows->Open(Variant(QStringLiteral("SELECT COUNT(*) FROM ") + table), Variant(std::static_pointer_cast<com::IDispatchable>(cn)));
    const int32_t n = rows->Fields()->Item(0)->Value().toLong();
    rows->Close();
    cn->Close();
    return n;
}

} // namespace

TEST_P(ExportSafety, AFullDiskKeepsTheFileToReplaceAndLeavesNothingBesideIt)
{
    auto ds = source(articoli, {}, QStringLiteral("Codice"));
    ds->OpenData();
    for (const Writer &w : kWriters) {
        SCOPED_TRACE(w.target);
        const QString target = path(QString::fromLatin1(w.target));
        for (const bool previous : {true, false}) {
            if (previous) writeFileBytes(target, "precedente");
            else QFile::remove(target);
            std::pair<int32_t, QString> failure;
            {
                const kotest::FileSizeLimit limit(4096);
                failure = kotest::failureOf([&] { w.write(*ds, target); });
            }
            // The engine of a database file reports a full disk its own way.
            if (w.database) EXPECT_NE(failure.first, 0);
            else EXPECT_EQ(failure.first, com::vbErrDiskFull) << failure.second.toStdString();
            EXPECT_EQ(exportFiles(), previous ? QStringList(QString::fromLatin1(w.target)) : QStringList())
                << "no part of the new file, no journal or log beside it";
            if (previous) {
                EXPECT_EQ(readFileBytes(target), "precedente");
            }
            ds->RowFirst();
        }

        // With room, the new file takes the old one's place, alone.
        writeFileBytes(target, "precedente");
        w.write(*ds, target);
        EXPECT_EQ(exportFiles(), QStringList(QString::fromLatin1(w.target)));
        EXPECT_GT(QFileInfo(target).size(), 4096);
        QFile::remove(target);
    }
}

// A database file added to keeps what it held when the export fails half
// way: the rows go in beside it and replace it only at the end.
TEST_P(ExportSafety, AFailureWhileAddingToADatabaseFileLeavesItAsItWas)
{
    auto two = items();
    auto all = source(articoli, {}, QStringLiteral("Codice"));
    all->OpenData();
    const auto failing = std::make_shared<FailingProgress>(5);
    struct Case {
        const char *target;
        Kestrel_ExportDataFormat format;
    };
    for (const Case c : {Case{"piano.sqlite", krxxMDB}, Case{"libreria.sqlite", krxxMDBZento}}) {
        SCOPED_TRACE(c.target);
        const QString file = path(QString::fromLatin1(c.target));
        two->ExportDataEx(c.format, file, nullptr, {}, true);
        const QByteArray before = readFileBytes(file);

        // The articles go into the same file, beside the items' table.
        const auto failure = kotest::failureOf([&] { all->ExportDataEx(c.format, file, failing, {}, false); });

        EXPECT_NE(failure.first, 0);
        EXPECT_EQ(readFileBytes(file), before);
        EXPECT_EQ(rowsIn(file, QStringLiteral("Voci")), 2);
        EXPECT_EQ(exportFiles(), QStringList(QString::fromLatin1(c.target)));
        all->ExportDataEx(c.format, file, nullptr, {}, false);
        EXPECT_EQ(rowsIn(file, QStringLiteral("Articoli")), kArticles) << "with room, the rows are added";
        EXPECT_EQ(rowsIn(file, QStringLiteral("Voci")), 2);
        EXPECT_EQ(exportFiles(), QStringList(QString::fromLatin1(c.target)));
        QFile::remove(file);
    }
}

TEST_P(ExportSafety, ATargetThatCannotNameAFileIsRefusedBeforeAnythingIsWritten)
{
    auto ds = items();
    const QString targets[] = {path(QStringLiteral("nul")) + QChar(0) + QStringLiteral("x.out"),
                               path(QStringLiteral("cartella/"))};
    for (const QString &target : targets) {
        SCOPED_TRACE(QString(target).replace(QChar(0), QStringLiteral("\\0")).toStdString());
        std::vector<std::function<void()>> exports;
        for (const Writer &w : kWriters) exports.push_back([&] { w.write(*ds, target); });
        exports.push_back([&] { ds->ExportRow(krxyHtmExt, target); });
        for (const auto &write : exports) {
            const auto [number, text] = kotest::failureOf(write);
            EXPECT_EQ(number, modGlobal::kErrorBase + krxrInvalidArgument) << text.toStdString();
            EXPECT_TRUE(exportFiles().isEmpty()) << exportFiles().join(',').toStdString();
        }
    }
}

// Each record stays one line with its number of fields, and an XML
// document stays well formed, whatever separators and control characters
// the values hold.
TEST_P(ExportSafety, SeparatorsLineBreaksAndControlCharactersInValuesKeepTheRecordsWhole)
{
    struct Case {
        QString value, tabText, xml;
    };
    const Case cases[] = {
        {QStringLiteral("a\tb"), QStringLiteral("a b"), QStringLiteral("a\tb")},
        {QStringLiteral("riga\r\nnuova"), QStringLiteral("riga  nuova"), QStringLiteral("riga\r\nnuova")},
        {QStringLiteral("solo\rritorno"), QStringLiteral("solo ritorno"), QStringLiteral("solo\rritorno")},
        {QStringLiteral("solo\navanti"), QStringLiteral("solo avanti"), QStringLiteral("solo\navanti")},
        // XML has no form for it: left out of the document.
        {QStringLiteral("ctrl") + QChar(1) + QStringLiteral("x"), QStringLiteral("ctrl") + QChar(1) + QStringLiteral("x"),
         QStringLiteral("ctrlx")},
    };
    auto add = source(voci);
    add->OpenData();
    int n = 0;
    for (const Case &c : cases)
        add->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("W%1").arg(++n))},
                     {QStringLiteral("Descrizione"), Variant(c.value)},
                     {voci->ReferenceOIDColumnName(QStringLiteral("Categoria")), Variant(int32_t(1))}});
    auto ds = items(QStringLiteral("Codice LIKE 'W%'"));
    const int fieldCount = ds->Recordset()->Fields()->Count();
    const int column = ds->Recordset()->Fields()->Item(Variant(QStringLiteral("Descrizione")))->index();

    ds->ExportData(krxxTxt, path(QStringLiteral("w.tab")));
    ds->ExportData(krxxXml, path(QStringLiteral("w.xml")));

    QStringList lines = text(QStringLiteral("w.tab")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.takeLast(), QString());
    ASSERT_EQ(lines.size(), int(std::size(cases)));
    auto back = ado::Recordset::create();
    back->Open(Variant(path(QStringLiteral("w.xml"))));
    ASSERT_EQ(back->RecordCount(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QStringList fields = lines[int(i)].split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), fieldCount) << lines[int(i)].toStdString();
        EXPECT_EQ(fields[column], cases[i].tabText);
        EXPECT_EQ(back->Fields()->Item(Variant(QStringLiteral("Descrizione")))->Value().toString(), cases[i].xml);
        back->MoveNext();
    }
}

TEST_P(ExportSafety, MarkupInValuesIsShownAsTextOnEveryPage)
{
    auto add = source(voci);
    add->OpenData();
    add->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("X"))},
                 {QStringLiteral("Descrizione"), Variant(QStringLiteral("<script>alert(\"x\")</script> & co"))},
                 {voci->ReferenceOIDColumnName(QStringLiteral("Categoria")), Variant(int32_t(1))}});
    auto clipboard = std::make_shared<RecordingClipboard>();
    com::setSystemClipboard(clipboard);
    auto ds = items(QStringLiteral("Codice = 'X'"));

    ds->ExportData(krxxHtm, path(QStringLiteral("x.htm")));
    ds->ExportData(krxxHtmExt, path(QStringLiteral("x.html")));
    ds->ExportRow(krxyHtmExt, path(QStringLiteral("riga.htm")));
    ds->ExportRow(krxyHtmExt);
    com::setSystemClipboard(nullptr);

    const QString shown = QStringLiteral("&lt;script&gt;alert(\"x\")&lt;/script&gt; &amp; co");
    ASSERT_EQ(clipboard->calls.size(), 2);
    const QString pages[] = {text(QStringLiteral("x.htm")), text(QStringLiteral("x.html")), text(QStringLiteral("riga.htm")),
                             clipboard->calls[1]};
    for (const QString &page : pages) {
        EXPECT_TRUE(page.contains(shown)) << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("<script>"), Qt::CaseInsensitive)) << page.toStdString();
    }
}

// The totals line of the delimited text shows each total as its column
// does (a currency with its decimals), turned away from the delimiter.
TEST_P(ExportSafety, CsvTotalsAreTheColumnsShownTotals)
{
    auto ds = items(QStringLiteral("Codice = 'V1'"));
    struct Case {
        const char *delimiter, *totals;
    };
    for (const Case c : {Case{";", ";1234.50;3;"}, Case{".", ".1234,50.3."}, Case{",", ",1234.50,3,"}}) {
        ds->ExportDataCSV(path(QStringLiteral("v1.csv")), QString::fromLatin1(c.delimiter), false, nullptr,
                          QStringLiteral("Codice,Importo,Quantita"), true);
        const QStringList lines = text(QStringLiteral("v1.csv")).split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 3) << c.delimiter;
        EXPECT_EQ(lines[1], QString::fromLatin1(c.totals)) << c.delimiter;
    }
}

// The plain table takes each exported column with the type of its data
// type, its size for texts, and NOT NULL only for a required column that is
// no text (and for every Boolean).
TEST_P(ExportSafety, ThePlainTableDeclaresEachColumnsTypeSizeAndNullability)
{
    struct Expected {
        const char *name;
        int type;
        int size;
        bool nullable;
    };
    struct Case {
        std::shared_ptr<clsTable> table;
        QString fields;
        std::vector<Expected> columns;
    };
    // The OID column, a plain integer: required, so NOT NULL.
    const QString oid = voci->OIDColumnName();
    const Case cases[] = {
        {voci, oid + QStringLiteral(",Codice,Descrizione,Attivo,Giorno,Importo,Peso,Quantita"),
         {{"OID", ado::adInteger, 0, false},
          {"Codice", ado::adVarWChar, 10, true},
          {"Descrizione", ado::adVarWChar, 60, true},
          {"Attivo", ado::adBoolean, 0, false},
          {"Giorno", ado::adDate, 0, true},
          {"Importo", ado::adCurrency, 0, true},
          {"Peso", ado::adDouble, 0, true},
          {"Quantita", ado::adInteger, 0, true}}},
        {articoli, QStringLiteral("Codice,Prezzo,Quantita"),
         {{"Codice", ado::adVarWChar, 20, true}, {"Prezzo", ado::adDouble, 0, false}, {"Quantita", ado::adInteger, 0, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table->Name().toStdString());
        auto ds = source(c.table);
        ds->OpenData();
        const QString file = path(QStringLiteral("piano.sqlite"));
        ds->ExportDataEx(krxxMDB, file, nullptr, c.fields, true);

        auto cn = ado::Connection::create();
        cn->Open(QStringLiteral("Provider=SQLite;Data Source=") + file);
        auto catalog = ado::Catalog::create();
        catalog->setActiveConnection(Variant(std::static_pointer_cast<com::IDispatchable>(cn)));
        const auto table = catalog->Tables()->find(c.table->Name());
        ASSERT_TRUE(table);
        ASSERT_EQ(table->Columns()->Count(), int(c.columns.size()));
        EXPECT_EQ(table->Keys()->Count(), 0) << "no key";
        EXPECT_EQ(table->Indexes()->Count(), 0) << "no index";
        for (const Expected &e : c.columns) {
            SCOPED_TRACE(e.name);
            const QString name = QString::fromLatin1(e.name) == QLatin1String("OID") ? oid : QString::fromLatin1(e.name);
            const auto column = table->Columns()->Item(Variant(name));
            EXPECT_EQ(column->Type(), e.type);
            if (e.size) {
                EXPECT_EQ(column->DefinedSize(), e.size);
            }
            EXPECT_EQ((column->Attributes() & ado::adColNullable) != 0, e.nullable);
            const auto autoIncrement = column->Properties()->Item(Variant(QStringLiteral("Autoincrement")));
            EXPECT_FALSE(autoIncrement->Value().toBool()) << "numbers are copied, never made";
        }
        cn->Close();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ExportSafety, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
