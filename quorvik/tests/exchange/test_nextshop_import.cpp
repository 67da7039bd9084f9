// The import of Next Shop's export files on the program's archive of each
// engine: the master data of a Stk2Asci file with their lookups, a second
// import that finds the same rows again, the heads that end a record, the
// localities, and the bad files, Stop and errors with what stays written.

#include "SiblingFixture.h"

#include "quorvik/exchange/siblings/NextShopImport.h"

namespace {

using namespace Qt::StringLiterals;
using quorvik::siblings::ImportNextShopFile;

// Cases share one pattern: write an export file, run the import, then read the archive back
// through the inherited row and count helpers and the host that recorded messages, errors and
// progress.
class NextShopImport : public qvtest::SiblingArchive {
protected:
    // The two checks after the run hold for completed, stopped and failed imports alike, so a test
    // that uses this helper also proves that the flags are down and the progress window is closed.
    void import(const QStringList &lines)
    {
        ImportNextShopFile(host, writeFile(u"export.txt"_s, lines));
        EXPECT_TRUE(flagsDown());
        EXPECT_FALSE(host.progressOpen);
    }
    // Follows a reference from the row whose column holds the text and reads one field there. An
    // empty reference gives an empty string, so a lookup that failed shows up as a mismatch in the
    // comparison instead of a read from a row that isn't there.
    QString referenced(const QString &table, const QString &column, const QString &text, const QString &reference,
                       const QString &field)
    {
        auto ds = row(table, column, text);
        return ds->ReferenceEmpty(reference) ? QString() : ds->GetReference(reference)->ColValueStr(field);
    }

    // The order counts: a department stands before its sectors, since a sector whose department is
    // unknown ends the run. Lines without "=" continue the record above them, so C001 spans three
    // lines. The second-import test replaces the line at index 7, so a line inserted before it
    // moves that index.
    const QStringList masterData = {
        u"=IVA\\CI 22\\DE IVA 22%\\AL 2200"_s,
        u"=IVA\\CI 10\\DE IVA 10%\\AL 1000"_s,
        u"=REP\\CP A\\DP ALIMENTARI\\CI 10"_s,
        u"=REP\\CP A\\DS PASTA\\CS 1#2"_s,
        u"=REP\\CP a\\DS SUGHI\\CS 12"_s,
        u"=CLI\\CP C001\\CS ROSSI MARIO"_s,
        u"IN VIA ROMA 1\\LO 00100 ROMA (RM)\\PI 01234567890"_s,
        u"TE 06 123\\FX 06 124\\SC 10\\NO CLIENTE STORICO\\XX IGNOTO"_s,
        u"=cli\\CP C002\\CS BIANCHI SRL\\IN VIA PO 2\\LO MILANO"_s,
        u"=FOR\\CP F001\\CS FORNITORE SPA\\IN VIA VERDI 3\\LO 20100 MILANO (MILANO)\\TC 5"_s,
        u"=PRO\\CP ART1   \\DA PENNE RIGATE DI SEMOLA DI GRANO DURO\\DE PENNE RIGATE DI SEMOLA DI GRANO DURO"_s,
        u"RE A\\SR 1#2\\CI 10\\P1 1250\\CC CORR1\\AL 2200"_s,
        u"=PRO\\CP ART2\\DA SUGO\\DE SUGO\\RE A\\SR 12\\CI 22\\P1 300"_s,
    };
};

TEST_P(NextShopImport, AStk2AsciFileWritesTheMasterDataWithTheirLookups)
{
    import(masterData);

    // The unknown field XX in the record of C001 causes neither a message nor an error.
    EXPECT_EQ(host.told, QStringList{u"OPERAZIONE COMPLETATA."_s});
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'\n').toStdString();
    EXPECT_TRUE(host.flagsSeen);
    EXPECT_EQ(host.texts, QStringList{u"Acquisizione in corso..."_s});
    EXPECT_EQ(numberOf(*row(u"CodiciIva"_s, u"Codice"_s, u"IVA22"_s), "Percentuale"), 22);
    EXPECT_EQ(referenced(u"Reparti"_s, u"Descrizione"_s, u"ALIMENTARI"_s, u"IVAPredefinita"_s, u"Codice"_s), u"IVA10"_s);
    // The department code is read again without regard to case; the sector
    // codes keep their "#".
    EXPECT_EQ(referenced(u"Settori"_s, u"Descrizione"_s, u"PASTA"_s, u"Reparto"_s, u"Descrizione"_s), u"ALIMENTARI"_s);
    // A sector's code is its department's code followed by its own CS: A and 1#2 give A1#2.
    EXPECT_EQ(row(u"Settori"_s, u"Descrizione"_s, u"PASTA"_s)->ColValueStr(u"Codice"_s), u"A1#2"_s);
    // The line says CP a, yet the code starts with the department's capital A.
    EXPECT_EQ(row(u"Settori"_s, u"Descrizione"_s, u"SUGHI"_s)->ColValueStr(u"Codice"_s), u"A12"_s);

    auto rossi = row(u"Clienti"_s, u"Codice"_s, u"C001"_s);
    EXPECT_EQ(rossi->ColValueStr(u"RagioneSociale"_s), u"ROSSI MARIO"_s);
    EXPECT_EQ(rossi->ColValueStr(u"Indirizzo"_s), u"VIA ROMA 1"_s);
    EXPECT_EQ(rossi->ColValueStr(u"PartitaIva"_s), u"01234567890"_s);
    EXPECT_EQ(rossi->ColValueStr(u"Telefono"_s), u"06 123"_s);
    EXPECT_EQ(rossi->ColValueStr(u"Fax"_s), u"06 124"_s);
    EXPECT_EQ(rossi->ColValueStr(u"Note"_s), u"CLIENTE STORICO"_s);
    EXPECT_EQ(numberOf(*rossi, "PercentualeSconto"), 10);
    // C002 comes from a head written "=cli", so heads are recognised in lower case too.
    EXPECT_EQ(referenced(u"Clienti"_s, u"Codice"_s, u"C002"_s, u"Città"_s, u"Descrizione"_s), u"MILANO"_s);
    auto supplier = row(u"Fornitori"_s, u"Codice"_s, u"F001"_s);
    EXPECT_EQ(numberOf(*supplier, "TempoConsegna"), 5);
    // The brackets hold the province's full name, MILANO, which is stored as its two letters.
    EXPECT_EQ(supplier->GetReference(u"Città"_s)->ColValueStr(u"Provincia"_s), u"MI"_s);

    auto penne = row(u"Articoli"_s, u"Codice"_s, u"ART1"_s);
    EXPECT_EQ(penne->ColValueStr(u"Descrizione"_s), u"PENNE RIGATE DI SEMOLA DI GRANO DURO"_s);
    // The short description keeps the first 24 of the 36 characters. DA and DE hold the same text
    // here, so the test doesn't tell which of them fills which column.
    EXPECT_EQ(penne->ColValueStr(u"DescrizioneBreve"_s), u"PENNE RIGATE DI SEMOLA D"_s);
    // Quick codes are numbered in the order of the articles: ART1 gets 101# and ART2, further
    // down, 102#. Swapping them in masterData would swap these values.
    EXPECT_EQ(penne->ColValueStr(u"CodiceRapido"_s), u"101#"_s);
    // P1 is in hundredths: 1250 is 12.50, and 300 for ART2 is 3.00.
    EXPECT_EQ(amountOf(*penne, "PrezzoVendita"), qvtest::money(12.50));
    // The record holds both CI 10 and AL 2200; CI decides the VAT code.
    EXPECT_EQ(referenced(u"Articoli"_s, u"Codice"_s, u"ART1"_s, u"IVA"_s, u"Codice"_s), u"IVA10"_s);
    // SR 1#2 after RE A names the sector A12: the "#" goes, so PASTA (A1#2)
    // is not the one found.
    EXPECT_EQ(referenced(u"Articoli"_s, u"Codice"_s, u"ART1"_s, u"Settore"_s, u"Descrizione"_s), u"SUGHI"_s);
    EXPECT_EQ(penne->GetReference(u"CodiciCorrelati"_s)->ColValueStr(u"Codice"_s), u"CORR1"_s);
    EXPECT_EQ(row(u"Articoli"_s, u"Codice"_s, u"ART2"_s)->ColValueStr(u"CodiceRapido"_s), u"102#"_s);
    EXPECT_EQ(amountOf(*row(u"Articoli"_s, u"Codice"_s, u"ART2"_s), "PrezzoVendita"), qvtest::money(3.00));
}

TEST_P(NextShopImport, ASecondImportFindsTheSameRowsAndChangesOnlyTheFieldsItHolds)
{
    import(masterData);
    auto penne = row(u"Articoli"_s, u"Codice"_s, u"ART1"_s);
    // Neither this price nor the e-mail below has a field in the file. They show what a second
    // import does to values entered in the program: the customer's e-mail stays, the article's
    // purchase price goes back to 0.
    penne->setColValue(u"PrezzoAcquisto"_s, 3.5);
    penne->UpdateRow();
    auto rossi = row(u"Clienti"_s, u"Codice"_s, u"C001"_s);
    rossi->setColValue(u"EMail"_s, u"rossi@example.it"_s);
    rossi->UpdateRow();
    const char *tables[] = {"CodiciIva", "Reparti", "Settori", "Clienti", "Fornitori", "Comuni", "Articoli",
                            "CodiciCorrelati"};
    std::vector<int32_t> before;
    for (const char *t : tables) before.push_back(count(t));

    QStringList again = masterData;
    // The new line replaces the whole old one, so FX, SC and NO are gone from the file too. That
    // is why the fax checked below must still be the one from the first import.
    again[7] = u"TE 06 999"_s;
    import(again);

    for (size_t i = 0; i < std::size(tables); ++i) EXPECT_EQ(count(tables[i]), before[i]) << tables[i];
    // Read again, because the earlier row object was fetched before the second import.
    rossi = row(u"Clienti"_s, u"Codice"_s, u"C001"_s);
    EXPECT_EQ(rossi->ColValueStr(u"Telefono"_s), u"06 999"_s);
    EXPECT_EQ(rossi->ColValueStr(u"Fax"_s), u"06 124"_s);
    EXPECT_EQ(rossi->ColValueStr(u"EMail"_s), u"rossi@example.it"_s);
    EXPECT_EQ(amountOf(*row(u"Articoli"_s, u"Codice"_s, u"ART1"_s), "PrezzoAcquisto"), qvtest::money(0));
}

TEST_P(NextShopImport, ALocalityGivesTheTownItsPostalCodeAndProvince)
{
    struct Case {
        const char16_t *locality, *town, *postalCode, *province;
    };
    // The postal code in front and the province in brackets are both optional. MILANO appears
    // twice with different details, and both expectations are checked after the whole import, so
    // the two customers must refer to different town rows.
    const Case cases[] = {
        {u"00100 ROMA (RM)", u"ROMA", u"00100", u"RM"},
        {u"MILANO", u"MILANO", u"", u""},
        {u"20100 MILANO (MILANO)", u"MILANO", u"20100", u"MI"},
        {u"CASTEL DI SANGRO (AQ)", u"CASTEL DI SANGRO", u"", u"AQ"},
    };
    QStringList lines;
    int n = 0;
    for (const Case &c : cases)
        lines << u"=CLI\\CP L%1\\CS CLIENTE %1\\IN VIA UNO\\LO %2"_s.arg(++n).arg(QString::fromUtf16(c.locality));

    import(lines);

    // Restarts the numbering so that L1 to L4 match the customers made in the first loop.
    n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.locality).toStdString());
        auto town = row(u"Clienti"_s, u"Codice"_s, u"L%1"_s.arg(++n))->GetReference(u"Città"_s);
        EXPECT_EQ(town->ColValueStr(u"Descrizione"_s), QString::fromUtf16(c.town));
        EXPECT_EQ(town->ColValueStr(u"CAP"_s), QString::fromUtf16(c.postalCode));
        EXPECT_EQ(town->ColValueStr(u"Provincia"_s), QString::fromUtf16(c.province));
    }
}

// Another head ends the record before it: its own fields, and those of the
// lines after it, belong to nobody.
TEST_P(NextShopImport, AnotherHeadEndsTheRecordAndItsFieldsAreIgnored)
{
    import({u"=CLI\\CP C3\\CS VERDI\\IN VIA UNO"_s, u"\\CP ART1\\QA 1\\VA 100"_s, u"IN VIA NUOVA"_s,
            u"=CLI\\CP C4\\CS NERI\\IN VIA DUE"_s, u"=XYZ\\CS CAMBIATO"_s, u"IN VIA TRE"_s});

    // The second line begins with a backslash and no record name; it still counts as a head, so
    // the address after it doesn't reach C3.
    EXPECT_EQ(row(u"Clienti"_s, u"Codice"_s, u"C3"_s)->ColValueStr(u"Indirizzo"_s), u"VIA UNO"_s);
    auto neri = row(u"Clienti"_s, u"Codice"_s, u"C4"_s);
    EXPECT_EQ(neri->ColValueStr(u"RagioneSociale"_s), u"NERI"_s);
    EXPECT_EQ(neri->ColValueStr(u"Indirizzo"_s), u"VIA DUE"_s);
    EXPECT_EQ(count("Vendite"), 0);
}

TEST_P(NextShopImport, ABadFileOrValueEndsTheRunAndWhatWasWrittenStays)
{
    QStringList fiftySix;
    for (int i = 1; i <= 56; ++i) fiftySix << u"=CLI\\CP B%1\\CS CLIENTE %1\\IN VIA UNO"_s.arg(i);
    struct Case {
        const char *name;
        QStringList lines;
        QStringList told;
        QString errorContext;  // empty: no error box
        int32_t customers;
    };
    const Case cases[] = {
        {"not a head", {u"CIAO"_s, u"=CLI\\CP X1\\CS X\\IN VIA UNO"_s},
         {u"Formato non riconosciuto (linea 1)"_s, u"OPERAZIONE COMPLETATA."_s}, {}, 0},
        {"empty first line", {QString(), u"=CLI\\CP X1\\CS X\\IN VIA UNO"_s},
         {u"Formato non riconosciuto (linea 1)"_s, u"OPERAZIONE COMPLETATA."_s}, {}, 0},
        {"empty file", {}, {u"OPERAZIONE COMPLETATA."_s}, {}, 0},
        {"sector before its department", {u"=CLI\\CP X1\\CS X\\IN VIA UNO"_s, u"=REP\\CP Z\\DS SETTORE\\CS 1"_s}, {},
         u"Elaborazione Linea 2"_s, 1},
        // The marker of a department is read with its case: this is a sector.
        {"department marker in lower case", {u"=REP\\CP B\\dp REPARTO"_s}, {}, u"Elaborazione Linea 1"_s, 0},
        {"department twice", {u"=REP\\CP B\\DP UNO"_s, u"=REP\\CP b\\DP DUE"_s}, {}, u"Elaborazione Linea 2"_s, 0},
        {"date on line 57", fiftySix + QStringList{u"=MOV\\TD FATTURA\\NU 1\\DM 31/02/20XX"_s}, {},
         u"Elaborazione Linea 57"_s, 56},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without a new archive, X1 from the sector case would be counted in the next case, which
        // expects no customers.
        startEmptyArchive();
        open();
        host = {};

        import(c.lines);

        EXPECT_EQ(host.told, c.told);
        // The else belongs to this if: GoogleTest's macros are built so that their inner if can't
        // capture it.
        if (c.errorContext.isEmpty()) EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'\n').toStdString();
        else {
            // ASSERT leaves the test when the count is wrong, so errors[0] below is read only if
            // it exists. The cases after it are then not run.
            ASSERT_EQ(host.errors.size(), 1);
            EXPECT_TRUE(host.errors[0].startsWith(c.errorContext + u'|')) << host.errors[0].toStdString();
        }
        EXPECT_EQ(count("Clienti", u"Codice LIKE 'X%' OR Codice LIKE 'B%'"_s), c.customers);
    }
}

TEST_P(NextShopImport, AMissingFileIsCreatedEmpty)
{
    const QString path = folder.filePath(u"nuovo.txt"_s);

    // Called directly, because the import helper would write the file first.
    ImportNextShopFile(host, path);

    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(host.told, QStringList{u"OPERAZIONE COMPLETATA."_s});
    EXPECT_TRUE(flagsDown());
}

// The bar counts characters, each line with its two line-end characters,
// against the file's size; Stop drops the record being read.
TEST_P(NextShopImport, StopDropsThePendingRecordAndKeepsTheOnesBefore)
{
    QStringList lines;
    // Padding to two digits makes the lines equally long, which the size sums below rely on, and
    // lets the codes sort as text in number order.
    for (int i = 1; i <= 20; ++i) lines << u"=CLI\\CP S%1\\CS CLIENTE %1\\IN VIA UNO"_s.arg(i, 2, 10, QChar(u'0'));
    // A record is written when the next head ends it. S10 is still waiting for that when the run
    // stops, so S09 is the last one kept.
    host.stopAt = 11;

    import(lines);

    EXPECT_EQ(texts(u"Clienti"_s, u"Codice"_s, u"Codice"_s, u"Codice LIKE 'S%'"_s),
              (QStringList{u"S01"_s, u"S02"_s, u"S03"_s, u"S04"_s, u"S05"_s, u"S06"_s, u"S07"_s, u"S08"_s, u"S09"_s}));
    EXPECT_EQ(host.told, QStringList{u"OPERAZIONE COMPLETATA."_s});
    // The first line has 36 characters, so a step is 38: the maximum is 760 and the first two
    // positions are 38 and 76.
    const int32_t lineSize = int32_t(lines[0].size()) + 2;
    EXPECT_EQ(host.maxima, QList<int32_t>{lineSize * 20});
    EXPECT_EQ(host.positions.mid(0, 2), (QList<int32_t>{lineSize, 2 * lineSize}));
}

INSTANTIATE_TEST_SUITE_P(Engines, NextShopImport, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
