// Exports of a data source: the selection to files in every text format and
// through the recordset's persistence, as delimited text, and the current
// row to a file or the clipboard; progress, stops and failures that leave no
// partial file behind.

#include "datasource_export_fixture.h"

using com::Variant;
using namespace kotest::exporting;

// Compares the whole page as one string, so a change in any attribute, space or line break fails
// it. Amounts and quantities must come out right-aligned in Italian notation, and the last row
// adds them up: 1234.50 + 0.25 = 1.234,75 and 3 + 4 = 7.
TEST_P(DataSourceExport, TheHtmlTableHasHeadingRowsAlternatingAndTotals)
{
    auto ds = items();
    const QString oid = ds->Table()->OIDColumnName();
    // Riservato is asked for by name, yet the expected page has no heading, cell or total for it:
    // naming a column in the field list is not enough to bring it into the page.
    ds->ExportData(krxxHtm, path("voci.htm"), nullptr, oid + QStringLiteral(",Codice,Descrizione,Attivo,Importo,Quantita,Riservato"));

    // Each arg() call binds tighter than +, so it fills only the literal right before it: the
    // heading takes the OID column's presentation name, while the data rows take its raw name as
    // the CSS class. One call replaces both %1 marks of the two data rows.
    const QString expected = kHead + QStringLiteral("<TABLE ID=\"Voci\" BORDER=1>\r\n<TR ALIGN=CENTER CLASS=\"HeadRows\">\r\n")
        + QStringLiteral("<TD><b>%1</b></TD><TD><b>Codice</b></TD><TD><b>Descrizione</b></TD><TD><b>Attivo</b></TD>"
                         "<TD><b>Importo</b></TD><TD><b>Quantita</b></TD></TR>\r\n")
              .arg(ds->ColField(Variant(oid))->PresentationName())
        + QStringLiteral("<TR CLASS=\"DataRow\">\r\n"
                         "<TD ALIGN=RIGHT CLASS=\"%1\">1&nbsp;</TD><TD CLASS=\"Codice\">V1&nbsp;</TD>"
                         "<TD CLASS=\"Descrizione\">Caffè \"Arabica\" &lt;100g&gt; &amp; più&nbsp;</TD>"
                         "<TD ALIGN=CENTER CLASS=\"Attivo\">S\u00EC&nbsp;</TD><TD ALIGN=RIGHT CLASS=\"Importo\">1.234,50&nbsp;</TD>"
                         "<TD ALIGN=RIGHT CLASS=\"Quantita\">3&nbsp;</TD></TR>\r\n"
                         "<TR CLASS=\"AltDataRow\">\r\n"
                         "<TD ALIGN=RIGHT CLASS=\"%1\">2&nbsp;</TD><TD CLASS=\"Codice\">V2&nbsp;</TD>"
                         "<TD CLASS=\"Descrizione\">?mega;tè&nbsp;</TD>"
                         "<TD ALIGN=CENTER CLASS=\"Attivo\">No&nbsp;</TD><TD ALIGN=RIGHT CLASS=\"Importo\">0,25&nbsp;</TD>"
                         "<TD ALIGN=RIGHT CLASS=\"Quantita\">4&nbsp;</TD></TR>\r\n")
              .arg(oid)
        + QStringLiteral("<TR CLASS=\"TotRows\">\r\n<TD ALIGN=RIGHT><B>&nbsp;</B></TD><TD><B>&nbsp;</B></TD>"
                         "<TD><B>&nbsp;</B></TD><TD><B>&nbsp;</B></TD><TD ALIGN=RIGHT><B>1.234,75</B></TD>"
                         "<TD ALIGN=RIGHT><B>7</B></TD></TR>\r\n</TABLE></BODY></HTML>\r\n");
    EXPECT_EQ(text("voci.htm"), expected);
    // The walk moves the source's own cursor, so the position afterwards is part of what callers
    // can rely on.
    EXPECT_EQ(ds->ColValue(Variant(QStringLiteral("Codice"))).toString(), "V1") << "the export ends on the first row";
}

// Builds the expected files from the fixture's list of shown name and value pairs, then applies
// the two conversions a file needs: the code page for both formats, and the markup escapes for the
// page only.
TEST_P(DataSourceExport, TextBlocksAndPagePerRowWriteEveryShownColumnAndTheReferencedLists)
{
    auto ds = items();
    // A field list is not theirs: both formats write every shown column.
    ds->ExportDataEx(krxxTxtExt, path("voci.txt"), nullptr, QStringLiteral("Codice"), true);
    ds->ExportDataEx(krxxHtmExt, path("voci.html"), nullptr, QStringLiteral("Codice"), true);

    // Non-Latin letters have no place in the ANSI code page.
    const auto ansi = [](QString s) { return s.replace(QStringLiteral("Ω"), QStringLiteral("?")); };
    // The page shows markup characters as text.
    const auto escaped = [](QString s) {
        // The ampersand has to be replaced first. Done last, it would hit the escapes just made,
        // and < would end as &amp;lt; instead of &lt;.
        return s.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    };
    // One row of the text file: a "name: value" line for each shown column, then a blank line that
    // closes the block.
    const auto block = [&](const QString &code) {
        QString out;
        for (const auto &[name, value] : shown(*ds, code)) out += name + QStringLiteral(": ") + ansi(value) + QStringLiteral("\r\n");
        return out + QStringLiteral("\r\n");
    };
    // V1 refers to two categories, so its block is followed by the Etichette title, two
    // tab-separated lines and a blank line. V2 has none and gets no title either. A further blank
    // line ends each row, with or without a list.
    EXPECT_EQ(text("voci.txt"), block("V1") + QStringLiteral("Etichette\r\nC1\tCategoria 1\r\nC2\tCategoria 2\r\n\r\n\r\n")
                                    + block("V2") + QStringLiteral("\r\n"));

    // One table per row: n goes into the table's ID and cls is the row class, which alternates
    // from one table to the next. The value is joined with + after arg() has run, so a percent
    // sign in the data can't be taken for a place marker. An empty value becomes &nbsp; to keep
    // its cell.
    const auto table = [&](const QString &code, int n, const char *cls) {
        QString out = QStringLiteral("<TABLE ID=\"Voci_%1\" BORDER=1>\r\n").arg(n);
        for (const auto &[name, value] : shown(*ds, code))
            out += QStringLiteral("<TR CLASS=\"%1\">\r\n<TD CLASS=\"%2\">%2</TD><TD>").arg(QLatin1String(cls), name)
                + (value.isEmpty() ? QStringLiteral("&nbsp;</TD></TR>") : escaped(ansi(value)) + QStringLiteral("</TD></TR>"));
        return out + QStringLiteral("</TABLE><BR>\r\n");
    };
    // Unlike the text file, the page is expected without the Etichette list of V1: its tables
    // follow each other directly.
    EXPECT_EQ(text("voci.html"), kHead + table("V1", 1, "DataRow") + table("V2", 2, "AltDataRow") + QStringLiteral("</BODY></HTML>\r\n"));
}

TEST_P(DataSourceExport, TabTextHoldsEveryFieldOfTheRecordset)
{
    auto ds = items(QStringLiteral("Codice = 'V2'"));
    ds->ExportData(krxxTxt, path("voci.tab"));
    // The selection holds one row and the file has no heading line, so splitting the whole text by
    // tabs gives that row's fields. The count must match exactly, which also rules out a tab after
    // the last field; that last piece carries the line break.
    const QStringList fields = text("voci.tab").split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), ds->Recordset()->Fields()->Count()) << text("voci.tab").toStdString();
    EXPECT_TRUE(fields.contains(QStringLiteral("V2")));
    EXPECT_TRUE(fields.contains(QStringLiteral("?mega;tè"))) << "system fields and all, in the ANSI code page";
    EXPECT_TRUE(text("voci.tab").endsWith(QStringLiteral("\r\n")));
}

TEST_P(DataSourceExport, AnEmptySelectionWritesTheFramesAndNoProgress)
{
    // A filter that matches nothing: each format must still write its fixed parts, and nothing
    // that depends on a row.
    auto ds = items(QStringLiteral("Codice = 'nessuno'"));
    auto progress = std::make_shared<RecordingProgress>();
    // The format's number becomes part of the file name, which is why the checks below read
    // vuoto1, vuoto2, vuoto6 and vuoto7, in the order of this list.
    for (auto format : {krxxTxt, krxxHtm, krxxTxtExt, krxxHtmExt})
        ds->ExportDataEx(format, path(QStringLiteral("vuoto%1").arg(format)), progress, {}, true);
    ds->ExportDataCSV(path("vuoto.csv"), QStringLiteral(";"), true, progress, QStringLiteral("Codice,Quantita"), true);

    EXPECT_EQ(text("vuoto1"), QString());
    EXPECT_TRUE(text("vuoto2").contains(QStringLiteral("<TD><b>Quantita</b></TD>")));
    // The end of the heading row is followed at once by the closing tags, which leaves no room for
    // a data or totals row.
    EXPECT_TRUE(text("vuoto2").endsWith(QStringLiteral("</TD></TR>\r\n</TABLE></BODY></HTML>\r\n"))) << "no data and no totals";
    EXPECT_EQ(text("vuoto6"), QString());
    EXPECT_EQ(text("vuoto7"), kHead + QStringLiteral("</BODY></HTML>\r\n"));
    // The heading line is written even without rows, but the totals line is not.
    EXPECT_EQ(text("vuoto.csv"), QStringLiteral("Codice;Quantita;\r\n"));
    // Not even a start or an end is reported, so a progress display must not count on being opened
    // by an export.
    EXPECT_TRUE(progress->calls.isEmpty()) << progress->calls.join(',').toStdString();
}

// The walk stops when the progress object says so; the totals still cover
// the whole selection and the page is closed.
TEST_P(DataSourceExport, AStoppedWalkKeepsTotalsAndClosesThePage)
{
    auto ds = source(articoli, {}, QStringLiteral("Codice"));
    ds->OpenData();
    auto progress = std::make_shared<RecordingProgress>();
    // The recorder asks for the stop at its third progress call.
    progress->stopAt = 3;
    ds->ExportDataEx(krxxHtm, path("articoli.htm"), progress, QStringLiteral("Codice,Quantita"), true);

    // The end is reported after a stop too, with the full count of 300, so a caller can always
    // pair it with the start seen here.
    EXPECT_EQ(progress->calls, QStringList({"start 1018 300", "progress 1018 1/300", "progress 1018 2/300",
                                            "progress 1018 3/300", "end 1018 300"}));
    const QString page = text("articoli.htm");
    // Progress is reported before a row is written: the stop at 3/300 leaves rows 1 and 2 in the
    // page. Heading cells carry no CLASS attribute, so the count sees data cells only.
    EXPECT_EQ(page.count(QStringLiteral("CLASS=\"Codice\"")), 2);
    // Quantities are i % 7 for i = 1..300: 42 full weeks of 21, then 1..6.
    EXPECT_TRUE(page.endsWith(QStringLiteral("<TR CLASS=\"TotRows\">\r\n<TD><B>&nbsp;</B></TD>"
                                             "<TD ALIGN=RIGHT><B>903</B></TD></TR>\r\n</TABLE></BODY></HTML>\r\n")))
        << page.right(200).toStdString();
    EXPECT_EQ(cn->DefaultProgress(), nullptr) << "the connection's default progress was the export's only";
}

// Runs the same selection through three delimiters. A point as delimiter turns the decimal sign
// into a comma, so 1234.5 becomes 1234,5; with a semicolon or a comma the point stays.
TEST_P(DataSourceExport, CsvQuotesTextsAndTurnsDecimalsAwayFromTheDelimiter)
{
    auto ds = items();
    struct Case {
        const char *delimiter;
        QString v1, v2, totals;
    };
    // Codice, Descrizione, Giorno, Importo, Peso, Quantita; the totals are
    // the columns' shown totals without their digit grouping.
    const Case cases[] = {
        {";", "\"V1\";\"Caffè \"\"Arabica\"\" <100g> & più\";\"05/03/2026\";1234.5;12.5;3;",
         "\"V2\";\"?mega;tè\";\"\";0.25;;4;", ";;;1234.75;;7;"},
        {".", "\"V1\".\"Caffè \"\"Arabica\"\" <100g> & più\".\"05/03/2026\".1234,5.12,5.3.",
         "\"V2\".\"?mega;tè\".\"\".0,25..4.", "...1234,75..7."},
        {",", "\"V1\",\"Caffè \"\"Arabica\"\" <100g> & più\",\"05/03/2026\",1234.5,12.5,3,",
         "\"V2\",\"?mega;tè\",\"\",0.25,,4,", ",,,1234.75,,7,"},
    };
    for (const Case &c : cases) {
        const QString delimiter = QString::fromUtf8(c.delimiter);
        // All three rounds write to the same path, so the last argument must let the export
        // replace the file of the round before.
        ds->ExportDataCSV(path("voci.csv"), delimiter, true, nullptr,
                          QStringLiteral("Codice,Descrizione,Giorno,Importo,Peso,Quantita"), true);
        const QStringList lines = text("voci.csv").split(QStringLiteral("\r\n"));
        // Heading, two rows and totals make four lines; the fifth piece is the empty text after
        // the last line break.
        ASSERT_EQ(lines.size(), 5) << c.delimiter;
        EXPECT_EQ(lines[0], QStringLiteral("Codice%1Descrizione%1Giorno%1Importo%1Peso%1Quantita%1").arg(delimiter));
        EXPECT_EQ(lines[1], c.v1) << c.delimiter;
        EXPECT_EQ(lines[2], c.v2) << c.delimiter;
        EXPECT_EQ(lines[3], c.totals) << c.delimiter;
        EXPECT_EQ(lines[4], QString());
    }
}

// A spreadsheet reading the file by the quote-doubling rules gets back every
// text as it was, separators, quotes and line breaks included.
TEST_P(DataSourceExport, CsvTextsSurviveASpreadsheetReader)
{
    // Each value breaks a simpler writer or reader in its own way: a delimiter, quotes at both
    // ends, a line break, letters outside ASCII, and quotes around a delimiter. The last one, "";"
    // in the table, must be written as """"";""" in the file.
    const QString awkward[] = {QStringLiteral("a;b"), QStringLiteral("\"tra virgolette\""), QStringLiteral("riga\r\nnuova"),
                               QStringLiteral("però ß"), QStringLiteral("\"\";\"")};
    auto ds = source(voci);
    ds->OpenData();
    int n = 0;
    for (const QString &value : awkward)
        ds->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("W%1").arg(++n))},
                    {QStringLiteral("Descrizione"), Variant(value)},
                    {voci->ReferenceOIDColumnName(QStringLiteral("Categoria")), Variant(int32_t(1))}});
    // Reads the new rows back through a source of its own. The checks below pair records with
    // values by position, so the rows must come in the order W1 to W5.
    auto w = items(QStringLiteral("Codice LIKE 'W%'"));
    w->ExportDataCSV(path("w.csv"), QStringLiteral(";"), false, nullptr, QStringLiteral("Codice,Descrizione"));

    // Records split where a line break stands outside quotes.
    const QString all = text("w.csv");
    QStringList records;
    QString record;
    // Tells whether the reader stands inside a quoted text. A doubled quote flips it twice and so
    // leaves it as it was, which makes a plain toggle enough to find the record ends.
    bool quoted = false;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i] == QLatin1Char('"')) quoted = !quoted;
        // The line break in "riga\r\nnuova" is met while quoted is true and stays in the record.
        // Outside quotes it ends the record, and the extra ++i steps over the second character of
        // the pair. Text after the last line break would not be stored, so an unfinished last
        // record shows up as a wrong count.
        if (!quoted && all.mid(i, 2) == QStringLiteral("\r\n")) {
            records << record;
            record.clear();
            ++i;
            continue;
        }
        record += all[i];
    }
    ASSERT_EQ(records.size(), 5) << all.toStdString();
    for (int i = 0; i < 5; ++i) {
        const QStringList fields = splitDelimited(records[i], QLatin1Char(';'));
        // Two columns give three pieces, since the delimiter after the second leaves an empty one
        // at the end.
        ASSERT_EQ(fields.size(), 3) << records[i].toStdString();
        EXPECT_EQ(fields[0], QStringLiteral("W%1").arg(i + 1));
        EXPECT_EQ(fields[1], awkward[i]);
        EXPECT_EQ(fields[2], QString()) << "every field ends with the delimiter";
    }
}

// The recordset's own persistence reads back with the same rows and types.
TEST_P(DataSourceExport, XmlAndBinaryExportsReadBackAndNeverOverwrite)
{
    auto ds = source(articoli, QStringLiteral("Prezzo <= 120"), QStringLiteral("Codice"));
    ds->OpenData();
    for (auto format : {krxxXml, krxxADTG}) {
        const QString file = path(QStringLiteral("articoli%1").arg(format));
        ds->ExportData(format, file);
        // A new recordset opened with the file name alone, without a connection: rows, columns and
        // types can come only from the file.
        auto back = std::make_shared<ado::Recordset>();
        back->Open(Variant(file));
        ASSERT_EQ(back->RecordCount(), 120);
        const auto original = ds->Recordset();
        ASSERT_EQ(back->Fields()->Count(), original->Fields()->Count());
        // The export may have left the source's recordset elsewhere, and the values below are
        // compared row against row, so both must stand on the first one.
        original->MoveFirst();
        for (int i = 0; i < original->Fields()->Count(); ++i) {
            EXPECT_EQ(back->Fields()->Item(i)->Type(), original->Fields()->Item(i)->Type()) << i;
            // Gives Null a text of its own, so that a Null read back as an empty string counts as
            // a difference. Inside this loop the name hides the fixture's function.
            const auto shown = [](const Variant &v) { return v.isNull() ? QStringLiteral("(Null)") : v.toString(); };
            EXPECT_EQ(shown(back->Fields()->Item(i)->Value()), shown(original->Fields()->Item(i)->Value())) << i;
        }
        back->MoveLast();
        EXPECT_EQ(back->Fields()->Item(QStringLiteral("Codice"))->Value().toString(), "A120");

        // Takes the bytes before the refused export, so the comparison afterwards covers the
        // content and not just the file's existence.
        const QByteArray before = readFileBytes(file);
        const auto [number, description] = kotest::failureOf([&] {
            ds->ExportDataEx(format, file, nullptr, {}, false);
        });
        EXPECT_EQ(number, ado::AdoErrors::kFileExists) << description.toStdString();
        EXPECT_EQ(readFileBytes(file), before) << "an existing file is left as it was";
    }
}

TEST_P(DataSourceExport, OtherFormatsOnlyDeleteTheFile)
{
    auto ds = items();
    writeFileBytes(path("vecchio.htm"), "vecchio");
    // Replacing removes the old file before the format is looked at, so a number without a writer
    // leaves neither the old file nor a new one, and raises no error.
    ds->ExportDataEx(Kestrel_ExportDataFormat(8), path("vecchio.htm"), nullptr, {}, true);
    EXPECT_FALSE(QFile::exists(path("vecchio.htm")));
    // Without replacing, the text formats write over an existing file.
    writeFileBytes(path("vecchio.htm"), "vecchio");
    ds->ExportDataEx(krxxHtmExt, path("vecchio.htm"), nullptr, {}, false);
    // The page head at the very start shows that the old content was overwritten, not added to.
    EXPECT_TRUE(text("vecchio.htm").startsWith(kHead));
}

// Failures raise the runtime's file errors or the column's error and leave
// no partial file in the target's place, nor temporary files beside it.
TEST_P(DataSourceExport, FailuresLeaveNoPartialFile)
{
    // Goes from failures that come before any writing (missing folder, folder as target, unknown
    // column) to those in the middle of it, where what was already written has to be taken back.
    auto ds = source(articoli, {}, QStringLiteral("Codice"));
    ds->OpenData();
    EXPECT_EQ(kotest::failureOf([&] { ds->ExportData(krxxHtm, path("manca/articoli.htm")); }).first,
              com::vbErrPathNotFound);
    QDir(folder.path()).mkdir(QStringLiteral("cartella"));
    EXPECT_NE(kotest::failureOf([&] { ds->ExportData(krxxHtm, path("cartella")); }).first, 0);
    EXPECT_TRUE(QFileInfo(path("cartella")).isDir()) << "a folder at the path stops the export before anything";
    const auto unknown = kotest::failureOf([&] { ds->ExportData(krxxHtm, path("a.htm"), nullptr, QStringLiteral("Codice,Sconosciuta")); });
    // The message must name the column at fault, since the error number is the same for any bad
    // argument.
    EXPECT_EQ(unknown.first, modGlobal::kErrorBase + krxrInvalidArgument) << unknown.second.toStdString();
    EXPECT_NE(unknown.second.indexOf(QStringLiteral("Sconosciuta")), -1) << unknown.second.toStdString();
    EXPECT_FALSE(QFile::exists(path("a.htm")));

    // A full disk: the process may not grow a file past 4 KB.
    writeFileBytes(path("pieno.csv"), "precedente\r\n");
    // Declared outside the block below so that the limit is lifted again before the results are
    // checked: it holds for the whole process, the test's own output included.
    std::pair<int32_t, QString> full, fullCsv, fullRow;
    {
        const kotest::FileSizeLimit limit(4096);
        // A single row fits under the limit. Its size is the unit for the check at the end, so it
        // has to be the same row that the loop appends later.
        ds->ExportRow(krxyTxtExt, path("una.txt"));
        full = kotest::failureOf([&] { ds->ExportData(krxxHtm, path("pieno.htm")); });
        fullCsv = kotest::failureOf([&] { ds->ExportDataCSV(path("pieno.csv"), QStringLiteral(";"), true); });
        ds->RowFirst();  // the CSV export left it past the last row
        // Rows of 21 bytes are enough for 200 appends to pass 4096 bytes, so the loop is sure to
        // hit the limit after some rows have been written whole.
        fullRow = kotest::failureOf([&] {
            for (int i = 0; i < 200; ++i) ds->ExportRow(krxyTxtExt, path("righe.txt"), true);
        });
    }
    EXPECT_EQ(full.first, com::vbErrDiskFull) << full.second.toStdString();
    EXPECT_EQ(fullCsv.first, com::vbErrDiskFull) << fullCsv.second.toStdString();
    EXPECT_EQ(fullRow.first, com::vbErrDiskFull) << fullRow.second.toStdString();
    // The full list of the folder: neither pieno.htm nor a.htm is there, while righe.txt stays
    // because its earlier appends succeeded.
    EXPECT_EQ(exportFiles(), QStringList({"cartella", "pieno.csv", "righe.txt", "una.txt"}))
        << "no partial page, no temporary files";
    EXPECT_EQ(readFileBytes(path("pieno.csv")), "precedente\r\n") << "the CSV to replace is kept";
    const qint64 one = QFileInfo(path("una.txt")).size(), appended = QFileInfo(path("righe.txt")).size();
    // Needed beside the next check, since an empty file would also give a remainder of 0.
    EXPECT_GT(appended, 0);
    // If a row took 50 bytes, the file would have to end at 4050 and not at 4096: the append that
    // fails is cut off again.
    EXPECT_EQ(appended % one, 0) << "the appended file holds whole rows only";
}

// The current row to the clipboard: its shown columns by position, as
// name-value lines or one HTML table on a single line.
TEST_P(DataSourceExport, TheRowGoesToTheClipboardAsPlainText)
{
    auto clipboard = std::make_shared<RecordingClipboard>();
    // The replacement holds for the whole process, so it must be undone before the test ends, or
    // later tests would write into this recorder.
    com::setSystemClipboard(clipboard);
    auto ds = items(QStringLiteral("Codice = 'V2'"));
    ds->ExportRow(krxyTxtExt);
    ds->ExportRow(krxyHtmExt);
    // A format without a writer still empties the clipboard and sets an empty text.
    ds->ExportRow(Kestrel_ExportRowFormat(2));
    ds->RowNext();
    ds->ExportRow(krxyTxtExt);  // past the last row: nothing
    com::setSystemClipboard(nullptr);

    // The number in the ID is the record's, not its place in the selection: V2 is the only row
    // here and still gets Voci_2.
    QString lines, table = QStringLiteral("<TABLE ID=\"Voci_2\" BORDER=1>");
    // The values are used as they are: the clipboard takes Unicode text, so the Ω that files lose
    // to the code page is kept.
    for (const auto &[name, value] : shown(*ds, "V2")) {
        lines += name + QStringLiteral(": ") + value + QStringLiteral("\r\n");
        table += QStringLiteral("<TR><TD>") + name + QStringLiteral("</TD><TD>")
            + (value.isEmpty() ? QStringLiteral("&nbsp;</TD></TR>") : value + QStringLiteral("</TD></TR>"));
    }
    table += QStringLiteral("</TABLE><BR>");
    // Three exports make three pairs of clear and text. The fourth, past the last row, adds no
    // call at all, so what the clipboard held before survives it.
    EXPECT_EQ(clipboard->calls, QStringList({"clear", "text " + lines, "clear", "text " + table, "clear", "text "}));
}

// The row to a file walks the inherited tables: the service's own columns
// with the OID, then the article's, each level with its references.
TEST_P(DataSourceExport, TheRowToAFileWalksTheInheritedTablesAndReferences)
{
    auto item = items(QStringLiteral("Codice = 'V1'"));
    item->ExportRow(krxyTxtExt, path("voce.txt"));
    item->ExportRow(krxyHtmExt, path("voce.htm"));
    const QString oid = voci->OIDColumnName();
    // After the row's own columns and a blank line come its references: the single one as a line
    // with code and description, the list under its title, one line per entry.
    EXPECT_EQ(text("voce.txt"),
              QStringLiteral("Codice: V1\r\nDescrizione: Caffè \"Arabica\" <100g> & più\r\nAttivo: S\u00EC\r\n"
                             "Giorno: 05/03/2026\r\nImporto: 1.234,50\r\nPeso: 12,5\r\nQuantita: 3\r\n%1: 1\r\n\r\n"
                             "Categoria: C1 - Categoria 1\r\nEtichette\r\nC1\tCategoria 1\r\nC2\tCategoria 2\r\n\r\n")
                  .arg(oid));
    // The same content with each reference in a table of its own. Data cells have no &nbsp; and no
    // class here, unlike in the selection's page, and markup characters are escaped.
    EXPECT_EQ(text("voce.htm"),
              QStringLiteral("<TABLE ID=\"Voci_1\" BORDER=1>\r\n<TR><TD>Codice</TD><TD>V1</TD></TR>"
                             "<TR><TD>Descrizione</TD><TD>Caffè \"Arabica\" &lt;100g&gt; &amp; più</TD></TR>"
                             "<TR><TD>Attivo</TD><TD>S\u00EC</TD></TR><TR><TD>Giorno</TD><TD>05/03/2026</TD></TR>"
                             "<TR><TD>Importo</TD><TD>1.234,50</TD></TR><TR><TD>Peso</TD><TD>12,5</TD></TR>"
                             "<TR><TD>Quantita</TD><TD>3</TD></TR><TR><TD>%1</TD><TD>1</TD></TR></TABLE><BR>\r\n"
                             "<TABLE ID=\"Categoria\" BORDER=1>\r\n<TR><TD>Categoria</TD><TD>C1 - Categoria 1</TD></TR></TABLE>\r\n"
                             "<TABLE ID=\"Etichette\" BORDER=1>\r\n<TR><TD>Etichette</TD></TR>\r\n"
                             "<TR>\r\n<TD>C1</TD>\r\n<TD>Categoria 1</TD>\r\n</TR>\r\n"
                             "<TR>\r\n<TD>C2</TD>\r\n<TD>Categoria 2</TD>\r\n</TR>\r\n</TABLE><BR>\r\n")
                  .arg(oid));

    // The columns come in their table's order (the OID after the declared
    // ones). A service: its own level (its columns and the OID), then the
    // article's columns without a second OID, and the article's category
    // (shown by its code); appended after what the file holds.
    auto service = source(servizi, QStringLiteral("Ore = 3"));
    service->OpenData();
    // Text already in the file, to show that the last argument of the export below makes it append
    // instead of replace.
    writeFileBytes(path("servizio.txt"), "prima\r\n");
    service->ExportRow(krxyTxtExt, path("servizio.txt"), true);
    EXPECT_EQ(text("servizio.txt"),
              QStringLiteral("prima\r\nOre: 3\r\n%1: %2\r\n\r\nCodice: A030\r\nDescrizione: Articolo 271\r\nPrezzo: 30\r\n"
                             "Quantita: 2\r\n\r\nCategoria: C5\r\n")
                  .arg(servizi->OIDColumnName(), service->ColValue(Variant(servizi->OIDColumnName())).toString()));

    // Type 2 with a file deletes it and writes nothing.
    item->ExportRow(Kestrel_ExportRowFormat(2), path("voce.htm"));
    EXPECT_FALSE(QFile::exists(path("voce.htm")));
}

// This is the value before any file conversion: the Ω is still there, Null gives an empty text,
// and numbers come in Italian notation.
TEST_P(DataSourceExport, PresentationValueIsTheTextAsItStandsOrTheFormattedValue)
{
    auto ds = items(QStringLiteral("Codice = 'V2'"));
    EXPECT_EQ(ds->PresentationValue(Variant(QStringLiteral("Descrizione"))), QStringLiteral("Ωmega;tè"));
    EXPECT_EQ(ds->PresentationValue(Variant(QStringLiteral("Peso"))), QString()) << "Null";
    EXPECT_EQ(ds->PresentationValue(Variant(QStringLiteral("Importo"))), QStringLiteral("0,25"));
    const int16_t position = ds->ColIndex(QStringLiteral("Codice"));
    // The same call takes a name or a position, told apart by the type in the Variant, so the
    // index is passed as a number.
    EXPECT_EQ(ds->PresentationValue(Variant(int32_t(position))), QStringLiteral("V2")) << "by position";
}

// The local database formats write into an SQLite file whatever the source's
// engine: a plain table of the exported columns, or a database of the
// library with its system tables, filled by the multi-row copy.
TEST_P(DataSourceExport, ThePlainTableTakesTheExportedColumnsAndTypedEmptyValues)
{
    auto ds = items();
    const QString file = path("piano.sqlite");
    ds->ExportDataEx(krxxMDB, file, nullptr, QStringLiteral("Codice,Descrizione,Attivo,Giorno,Peso"), true);
    ds->ExportDataEx(krxxMDB, file, nullptr, QStringLiteral("Codice,Descrizione,Attivo,Giorno,Peso"), false);

    // Opens the file through a plain connection, without the library's table classes, so the check
    // sees the table as it really is. The local name hides the fixture's connection.
    auto cn = ado::Connection::create();
    cn->Open(QStringLiteral("Provider=SQLite;Data Source=") + file);
    auto rows = ado::Recordset::create();
    rows->Open(Variant(QStringLiteral("SELECT * FROM Voci ORDER BY Codice")),
               Variant(std::static_pointer_cast<com::IDispatchable>(cn)));
    ASSERT_EQ(rows->Fields()->Count(), 5);
    ASSERT_EQ(rows->RecordCount(), 4) << "a second export without replacing appends the rows again";
    // Two exports of two rows give V1, V1, V2, V2 in code order, so the last row is a V2, the one
    // with the Null weight and date.
    rows->MoveLast();
    const auto field = [&](const char *name) { return rows->Fields()->Item(Variant(QString::fromLatin1(name)))->Value(); };
    EXPECT_EQ(field("Codice").toString(), "V2");
    EXPECT_EQ(field("Descrizione").toString(), QStringLiteral("Ωmega;tè")) << "the database holds any character";
    EXPECT_EQ(field("Attivo").toBool(), false);
    EXPECT_EQ(field("Peso").toDouble(), 0.0) << "a Null number becomes 0";
    EXPECT_EQ(field("Giorno").toDouble(), 0.0) << "a Null date becomes day 0 (30 December 1899)";
    // Both are closed before the file is replaced, because an open connection would go on holding
    // the old one. They are opened again on the new file below.
    rows->Close();
    cn->Close();

    // Replacing starts from a new file: only the columns of this field list.
    ds->ExportDataEx(krxxMDB, file, nullptr, QStringLiteral("Codice,Quantita"), true);
    cn->Open(QStringLiteral("Provider=SQLite;Data Source=") + file);
    rows->Open(Variant(QStringLiteral("SELECT * FROM Voci")), Variant(std::static_pointer_cast<com::IDispatchable>(cn)));
    // Two columns and two rows: neither the five columns nor the four rows of the earlier file are
    // left.
    EXPECT_EQ(rows->Fields()->Count(), 2);
    EXPECT_EQ(rows->RecordCount(), 2);
}

TEST_P(DataSourceExport, TheLibraryDatabaseGetsSystemTablesTheTableAndTheRows)
{
    auto ds = items();
    const QString file = path("copia.sqlite");
    auto progress = std::make_shared<RecordingProgress>();
    ds->ExportDataEx(krxxMDBZento, file, progress, QStringLiteral("Codice"), true);
    EXPECT_EQ(progress->calls.first(), "start 1017 2") << "the copy reports its own progress";

    auto target = std::make_shared<clsConnection>();
    // Connects as SQLite whichever engine the test runs on, since the copy is always an SQLite
    // file.
    target->ConnectEx(QStringLiteral("Provider=SQLite;Data Source=") + file, {}, {}, {}, krxtSQLite);
    // The version can be read only if the system tables exist and were filled, and it must equal
    // that of the source's library.
    EXPECT_EQ(db->DB_GetParam(*target, QStringLiteral("DBStructVersion"), {}, false), Variant(db->Version()).toString());
    // Uses the same table definition over the other connection, so the copy must fit the library's
    // own structure and not just hold the data.
    auto copied = voci->GetDataSource(target, oqoSimple, false, {}, QStringLiteral("Codice"));
    ASSERT_EQ(copied->RowCount(true), 2) << "the field list is not the copy's: whole rows";
    copied->RowFirst();
    EXPECT_EQ(copied->ColValue(Variant(QStringLiteral("Descrizione"))).toString(), QStringLiteral("Caffè \"Arabica\" <100g> & più"));
    // This column is left out of the HTML page even when asked for, but a copy of the table must
    // carry it.
    EXPECT_EQ(copied->ColValue(Variant(QStringLiteral("Riservato"))).toString(), QStringLiteral("segreto"));
    target->Disconnect(true);
    EXPECT_EQ(ds->ColValue(Variant(QStringLiteral("Codice"))).toString(), "V1") << "the export ends on the first row";
}

// Runs each test above once per engine in the fixture's list, with the engine in the test's name.
// Without this line the parameterised tests would not run.
INSTANTIATE_TEST_SUITE_P(Engines, DataSourceExport, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
