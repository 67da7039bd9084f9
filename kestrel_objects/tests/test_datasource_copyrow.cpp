// Copying rows between an SQLite archive and an archive of each engine: the
// parent rows and the referenced rows travel once each, the links of a
// multiple reference are rebuilt, duplicate data goes to the conflict
// manager, and a failure in the middle of a copy leaves the destination as
// it was.

#include "datasource_copyrow_fixture.h"

using com::Variant;
using kotest::copyrow::RelatedCase;
using kotest::copyrow::Rename;

// Statements run through admin prepare the destination without passing through the data sources
// under test, and column() and scalar() read back what is stored there. The source is changed with
// ExecuteQueryDirectSys. Expected values therefore do not depend on what a data source remembers.
class CopyRow : public kotest::CopyRowArchive {};


TEST_P(CopyRow, InvoicesTravelThereAndBackWithTheirParentsAndReferencedRowsOnceEach)
{
    // The destination numbers its rows from elsewhere, wants customers'
    // names unique and has a customer named as the source's C1.
    admin->execute(QStringLiteral("INSERT INTO Nazioni (Sigla) VALUES ('FR')"));
    // Z1 takes the name Rossi, which the source's C1 also has, so the unique index turns C1's copy
    // into a conflict. The inserted rows also take up keys, so a copy that carried the source's
    // OIDs over as they are would point at the wrong rows.
    admin->execute(QStringLiteral("INSERT INTO Clienti (Codice, Nome) VALUES ('Z1', 'Rossi')"));
    admin->execute(QStringLiteral("CREATE UNIQUE INDEX NomeUnico ON Clienti (Nome)"));
    const auto rename = std::make_shared<Rename>();
    const auto fatture = table(QStringLiteral("Fatture"));

    const auto from = fatture->GetDataSource(source, DataSourceQuery{});
    const auto to = fatture->GetDataSource(destination, DataSourceQuery{});
    // The seventh argument, true here, keeps the copy's row events off; the failure test below
    // passes false to have them on. The last one is the conflict manager, which settles C1's name
    // as "Rossi (C1)".
    EXPECT_TRUE(from->CopySelectedRows(*to, true, Variant(true), nullptr, false, nullptr, true, rename));

    // F1 and F2 both refer to C1, yet the manager is asked a single time: the second invoice must
    // find the customer already copied instead of copying it again and meeting the same conflict.
    EXPECT_EQ(rename->asked, QStringList({"C1 0"})) << "C1 is copied once, and its name is Z1's";
    const QStringList there = contents(*destination, *db);
    EXPECT_EQ(there[0], QStringLiteral("F1 1 C1 IT,F2 2 C1 IT,F3 3 C2 IT"));
    EXPECT_EQ(there[1], QStringLiteral("C1 E1,C1 E2"));
    EXPECT_EQ(there[2], QStringLiteral("C1 Rossi (C1),C2 Bianchi,Z1 Rossi"));
    EXPECT_EQ(there.mid(3), QStringList({"2", "2", "3", "2"})) << "FR and IT; each label, document and link once";
    // The copy must end with its cache and its transaction closed. A cache left active would
    // answer later copies with remembered rows, even after the destination has changed.
    EXPECT_FALSE(clsConnectionInternal::MultipleOperationCacheActive(*destination));
    EXPECT_FALSE(destination->TransStarted());

    // And back into an empty SQLite archive.
    const auto back = std::make_shared<clsConnection>();
    back->ConnectEx(kotest::newSqliteFile(folder.filePath(QStringLiteral("ritorno.sqlite"))), {}, {}, {}, krxtSQLite);
    // The new file holds no tables yet; DB_CheckUpdate creates them from the definition, so it has
    // to run before rows are copied into it.
    db->DB_CheckUpdate(*back);
    const auto again = fatture->GetDataSource(destination, DataSourceQuery{});
    const auto home = fatture->GetDataSource(back, DataSourceQuery{});
    EXPECT_TRUE(again->CopySelectedRows(*home, true, Variant::missing(), nullptr, false, nullptr, true, rename));
    const QStringList returned = contents(*back, *db);
    EXPECT_EQ(returned.mid(0, 2), there.mid(0, 2));
    EXPECT_EQ(returned[2], QStringLiteral("C1 Rossi (C1),C2 Bianchi")) << "only the customers the invoices point at";
    // One nation instead of two: FR was inserted in the destination alone and no invoice leads to
    // it, so only IT comes back. Labels, documents and links keep their counts of 2, 3 and 2.
    EXPECT_EQ(returned.mid(3), QStringList({"1", "2", "3", "2"}));
    EXPECT_EQ(rename->asked.size(), 1) << "no conflict on the way back";

    // A second copy finds every row and doubles nothing.
    const auto twice = fatture->GetDataSource(destination, DataSourceQuery{});
    EXPECT_TRUE(twice->CopySelectedRows(*home, true, Variant(true), nullptr, false, nullptr, true, rename));
    EXPECT_EQ(contents(*back, *db), returned);
}

// F1 is copied before F2 fails, so the destination has real work to undo. The comparison covers
// the rows brought along as well as the invoices, and then the state a failed copy could leave
// behind: the transaction, the cache and the row begun in the target source.
TEST_P(CopyRow, AFailureInTheMiddleOfAMultiRowCopyLeavesTheDestinationAsItWas)
{
    // The table class refuses this amount when it hears of the row, which happens only with the
    // copy's events on. F2 is chosen because it lies between F1 and F3, so the failure falls in
    // the middle.
    source->ExecuteQueryDirectSys(QStringLiteral("UPDATE Fatture SET Imponibile=999 WHERE Protocollo='F2'"));
    admin->execute(QStringLiteral("INSERT INTO Clienti (Codice, Nome) VALUES ('Z1', 'Verdi')"));
    // Taken after Z1 is inserted and before the copy, so that Z1 counts as part of what must
    // remain.
    const QStringList before = contents(*destination, *db);
    const auto fatture = table(QStringLiteral("Fatture"));
    const auto from = fatture->GetDataSource(source, DataSourceQuery{});
    const auto to = fatture->GetDataSource(destination, DataSourceQuery{});

    // The table class hears of the rows: the copy's events are on.
    const com::ComError e = raisedError([&] {
        from->CopySelectedRows(*to, true, Variant(true), nullptr, false, nullptr, false);
    });

    // The literal does not fit a signed 32-bit integer as a positive value; the cast gives
    // -2147221384, the form in which number() reports it.
    EXPECT_EQ(e.number(), int32_t(0x80040078)) << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(QStringLiteral("Importo rifiutato"))) << e.description().toStdString();
    EXPECT_EQ(contents(*destination, *db), before) << "F1, its document, customer, nation and labels are gone again";
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Clienti")), QStringList({"Z1"}));
    EXPECT_FALSE(destination->TransStarted());
    EXPECT_FALSE(clsConnectionInternal::MultipleOperationCacheActive(*destination));
    EXPECT_FALSE(to->RowChanging()) << "the row the failing copy had begun is cancelled";

    // One row alone: its own transaction, the key in the report.
    const auto one = fatture->GetDataSource(source, QStringLiteral("Protocollo='F2'"));
    // The target source of the failed multi-row copy is used again here, which works only if that
    // failure left no row in progress. The report of a single row also names the destination and
    // the key, so the user can find the refused row.
    const com::ComError single = raisedError([&] { one->CopyRow(*to, true, Variant(true)); });
    EXPECT_EQ(single.number(), int32_t(0x80040078));
    EXPECT_TRUE(single.description().contains(QStringLiteral("DESTINAZIONE: [")) && single.description().contains(QStringLiteral("CHIAVE: [")))
        << single.description().toStdString();
    EXPECT_TRUE(single.description().contains(QStringLiteral("F2"))) << "the key names the row";
    EXPECT_EQ(contents(*destination, *db), before);
    EXPECT_FALSE(destination->TransStarted());
    EXPECT_FALSE(to->RowChanging());
}

TEST_P(CopyRow, OneRowIsCopiedByItsOIDOrAsTheCurrentOneAndTheDestinationsSelectionStays)
{
    const auto clienti = table(QStringLiteral("Clienti"));
    const auto from = clienti->GetDataSource(source, QStringLiteral("Codice='C2'"));
    // The selection matches no customer, so it can be told from the lookups the copy makes on the
    // same source. It must read the same afterwards, or the caller's source would silently show
    // other rows.
    const auto to = clienti->GetDataSource(destination, QStringLiteral("Codice='ZZ'"));

    // The OID argument goes both ways. A missing value means the current row, and the copy writes
    // that row's source OID into it. The return value is the key in the destination instead, which
    // may be a different number; hence the two separate comparisons.
    Variant oid = Variant::missing();
    const Variant copied = from->CopyRow(*to, true, Variant::missing(), nullptr, false, false, &oid);
    EXPECT_EQ(oid.toString(), from->RowOID().toString()) << "the current row's OID is written back";
    EXPECT_EQ(copied.toString(), scalar(QStringLiteral("SELECT OID FROM Clienti WHERE Codice='C2'")).toString());
    EXPECT_EQ(to->SelWhere(), QStringLiteral("Codice='ZZ'")) << "the lookups' selections are undone";
    EXPECT_EQ(to->DataCopied(), 1);
    EXPECT_EQ(column(QStringLiteral("SELECT Sigla FROM Nazioni")), QStringList({"IT"})) << "the nation came along";

    // A row the source does not hold: Yes goes on with nothing copied, No fails.
    const auto all = clienti->GetDataSource(source, DataSourceQuery{});
    // No customer has OID 999, so the copy has to ask the user how to go on. An answer of Yes
    // gives an empty result instead of a key, and callers must expect it.
    Variant missing(int32_t(999));
    {
        // 6 and 7 are the message box results for Yes and No. Each BoxAnswers lives in its own
        // block, so the answer of one case is gone before the next one starts.
        kotest::BoxAnswers yes(6);
        EXPECT_TRUE(all->CopyRow(*to, true, Variant::missing(), nullptr, false, false, &missing).isEmpty());
        ASSERT_EQ(yes.asked.size(), 1);
        EXPECT_TRUE(yes.asked[0].contains(QStringLiteral("Record da copiare non trovato, OID [999], origine [Clienti], "
                                                          "destinazione [Clienti]")))
            << yes.asked[0].toStdString();
    }
    {
        kotest::BoxAnswers no(7);
        const com::ComError e = raisedError([&] { all->CopyRow(*to, true, Variant::missing(), nullptr, false, false, &missing); });
        EXPECT_EQ(e.number(), int32_t(0x80040078));
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("[clsDataSource]"))) << e.description().toStdString();
    }
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Clienti")), QStringList({"C2"}));
}

// In SQL a comparison with NULL is not true, so a lookup of the key by plain equality would miss
// the row copied first and add another. The row count of 1 after two copies shows that an empty
// reference is matched as empty.
TEST_P(CopyRow, ARowWhoseKeyHoldsAnEmptyReferenceIsCopiedWithTheReferenceEmpty)
{
    table(QStringLiteral("Sedi"))->GetDataSource(source, DataSourceQuery{})->AddRow(
        {{QStringLiteral("Nome"), Variant(QStringLiteral("Magazzino"))}});
    const auto sedi = table(QStringLiteral("Sedi"))->GetDataSource(source, DataSourceQuery{});
    ASSERT_TRUE(sedi->RowFirst());
    const auto copies = table(QStringLiteral("Sedi"))->GetDataSource(destination, DataSourceQuery{});

    sedi->CopyRow(*copies);
    sedi->CopyRow(*copies);

    const auto copied = table(QStringLiteral("Sedi"))->GetDataSource(destination, DataSourceQuery{});
    ASSERT_EQ(copied->RowCount(), 1) << "the second copy finds the first by the same key";
    ASSERT_TRUE(copied->RowFirst());
    EXPECT_EQ(copied->ColValueStr(QStringLiteral("Nome")), QStringLiteral("Magazzino"));
    EXPECT_TRUE(copied->ReferenceEmpty(QStringLiteral("Nazione")));
}

// Two separate rules. In the loop the copied values stay in a row being added, which the caller
// must save or cancel. After it, with the multiple-operation cache on, the second copy of a source
// row returns the key of the first without touching the destination.
TEST_P(CopyRow, APartialCopyIsLeftToTheCallerAndInsideOneOperationARowIsCopiedOnce)
{
    const auto clienti = table(QStringLiteral("Clienti"));
    const auto from = clienti->GetDataSource(source, QStringLiteral("Codice='C1'"));

    // Leaving a column out, or writing into the current row, leaves the
    // row to the caller: nothing is saved.
    struct Case {
        const char *name;
        QString exclude;
        bool currentRow;
    };
    // The excluded name is given with a blank inside and in lower case, and still has to match the
    // column Nome. In the second case no column is excluded, so Nome arrives as Rossi in the row
    // the caller began.
    for (const Case &c : {Case{"exclude", QStringLiteral(" no me "), false}, Case{"current row", {}, true}}) {
        SCOPED_TRACE(c.name);
        const auto target = clienti->GetDataSource(destination, DataSourceQuery{});
        // Copying into the current row needs a row to write to, so the caller starts one first; in
        // the other case the copy adds the row itself.
        if (c.currentRow) target->NewRow();
        from->CopyRow(*target, true, Variant::missing(), nullptr, false, false, nullptr, c.exclude, false, c.currentRow);
        EXPECT_TRUE(target->RowAdding());
        EXPECT_EQ(target->ColValueStr(QStringLiteral("Codice")), QStringLiteral("C1"));
        EXPECT_EQ(target->ColValueStr(QStringLiteral("Nome")), c.currentRow ? QStringLiteral("Rossi") : QString())
            << "\"no me\" names Nome, blanks aside";
        target->CancelRow();
    }
    EXPECT_TRUE(column(QStringLiteral("SELECT Codice FROM Clienti")).isEmpty());

    const auto to = clienti->GetDataSource(destination, DataSourceQuery{});
    // Passing false with the source opens the cache for copies from that connection, and true with
    // no source closes it. The two calls must be paired, since the cache belongs to the connection
    // and outlives this data source.
    clsConnectionInternal::SetMultipleOperationCache(*destination, false, source);
    const Variant first = from->CopyRow(*to);
    // Changes the copied row behind the cache. Had the second copy written it again, the name
    // would be back to Rossi.
    admin->execute(QStringLiteral("UPDATE Clienti SET Nome='Cambiato'"));
    const Variant second = from->CopyRow(*to);
    clsConnectionInternal::SetMultipleOperationCache(*destination, true, nullptr);
    EXPECT_EQ(second.toString(), first.toString());
    EXPECT_EQ(column(QStringLiteral("SELECT Nome FROM Clienti")), QStringList({"Cambiato"})) << "the second copy touched nothing";
}

TEST_P(CopyRow, AnOverwriteRelatedValueChoosesWhichReferencedRowsAreWrittenAgain)
{
    const auto fatture = table(QStringLiteral("Fatture"));
    const auto from = fatture->GetDataSource(source, QStringLiteral("Protocollo='F1'"));
    const auto to = fatture->GetDataSource(destination, DataSourceQuery{});
    from->CopyRow(*to);
    // Names are compared whole, regardless of case and of blanks around them, and may be the
    // reference's (Cliente) or the referenced table's (Clienti). "Client" begins both and must
    // match neither. Empty text counts as all references, unlike a missing value, which counts as
    // none.
    const RelatedCase cases[] = {
        {"not given", Variant::missing(), false},
        {"False", Variant(false), false},
        {"True", Variant(true), true},
        {"empty text", Variant(QString()), true},
        {"by name, any case", Variant(QStringLiteral("Nazione,cliente")), true},
        {"blanks around a name", Variant(QStringLiteral("Nazione, Cliente ")), true},
        {"by the referenced object", Variant(QStringLiteral("Clienti")), true},
        {"never a part of a name", Variant(QStringLiteral("Client")), false},
        {"owned only", Variant(QStringLiteral("@OnlyOwnerReferences@")), false},
    };
    for (const RelatedCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Without a signature the row does not count as copied already.
        admin->execute(QStringLiteral("UPDATE Clienti SET Nome='Vecchio', vy_Signature=NULL"));
        // CopyReferenceEx works on the target's current row, so the target is placed on the one
        // invoice of the destination before each copy. The customer to overwrite is then reached
        // through that invoice.
        to->FindRowOID(scalar(QStringLiteral("SELECT OID FROM Fatture")), true);
        from->CopyReferenceEx(Variant(QStringLiteral("Cliente")), *to, c.related);
        EXPECT_EQ(column(QStringLiteral("SELECT Nome FROM Clienti")),
                  QStringList({c.overwritten ? QStringLiteral("Rossi") : QStringLiteral("Vecchio")}));
    }
}

// The destination starts with links to E1 and E3, the source has E1 and E2. Without removal the
// result is the union E1, E2, E3, with E1 not doubled; with removal it is E1, E2. Both calls run
// on the same rows, so the second one has exactly E3 to take away.
TEST_P(CopyRow, CopiedLinksReplaceTheDestinationsUnlessAskedToKeepThem)
{
    const auto clienti = table(QStringLiteral("Clienti"));
    const auto from = clienti->GetDataSource(source, QStringLiteral("Codice='C1'"));
    const auto to = clienti->GetDataSource(destination, DataSourceQuery{});
    from->CopyRow(*to);
    // The link table of a multiple reference has a name worked out by the library, so the
    // statements ask the reference for it instead of spelling it out.
    const QString cross = clienti->References()->Item(QStringLiteral("Etichette"))->CrossReferenceTableName();
    const QString labels = QStringLiteral("SELECT e.Nome FROM %1 x JOIN Etichette e ON e.OID=x.OID_ReferencedTable ORDER BY e.Nome").arg(cross);
    ASSERT_EQ(column(labels), QStringList({"E1", "E2"}));
    // The destination's C1 carries E3 and has lost E2.
    admin->execute(QStringLiteral("INSERT INTO Etichette (Nome) VALUES ('E3')"));
    admin->execute(QStringLiteral("INSERT INTO %1 (OID_ContainerTable, OID_ReferencedTable) SELECT c.OID, e.OID FROM "
                                  "Clienti c, Etichette e WHERE e.Nome='E3'").arg(cross));
    admin->execute(QStringLiteral("DELETE FROM %1 WHERE OID_ReferencedTable IN (SELECT OID FROM Etichette WHERE Nome='E2')").arg(cross));

    from->CopyReferenceEx(Variant(QStringLiteral("Etichette")), *to, Variant::missing(), false, false, false);
    EXPECT_EQ(column(labels), QStringList({"E1", "E2", "E3"})) << "without the removal E3 stays";

    from->CopyReference(Variant(QStringLiteral("Etichette")), *to);
    EXPECT_EQ(column(labels), QStringList({"E1", "E2"}));
    EXPECT_EQ(column(QStringLiteral("SELECT Nome FROM Etichette ORDER BY Nome")), QStringList({"E1", "E2", "E3"}))
        << "a shared element loses its link, not its row";
}

TEST_P(CopyRow, EachCopiedCustomerTakesItsOwnLinksInTheirOrderHoweverFarApartAndOutOfOrderTheirKeys)
{
    // Customers met in descending code order, their keys far apart: C5
    // (no labels) just past C4 (E2 linked before E1), C3 (E1) thousands of
    // keys beyond, then C2 (none) and C1 (E1, E2) near the start.
    const auto clienti = table(QStringLiteral("Clienti"));
    const QString cross = clienti->References()->Item(QStringLiteral("Etichette"))->CrossReferenceTableName();
    const auto rows = clienti->GetDataSource(source, DataSourceQuery{});
    for (const char *code : {"C3", "C4", "C5"})
        rows->AddRow({{QStringLiteral("Codice"), Variant(QString::fromLatin1(code))},
                      {QStringLiteral("Nome"), Variant(QStringLiteral("Nuovo"))}});
    // The keys are changed before the links are inserted, because the links hold the keys
    // themselves; changed afterwards, they would leave links pointing at no customer.
    for (const auto &[code, oid] : {std::pair{"C3", 9000}, std::pair{"C4", 4000}, std::pair{"C5", 4001}})
        source->ExecuteQueryDirectSys(
            QStringLiteral("UPDATE Clienti SET OID=%1 WHERE Codice='%2'").arg(oid).arg(QString::fromLatin1(code)));
    // C4's links are stored as E2 and then E1, against the order of the names. A copy that sorted
    // by label would give E1 first and fail the comparison below.
    for (const auto &[oid, label] : {std::pair{4000, "E2"}, std::pair{4000, "E1"}, std::pair{9000, "E1"}})
        source->ExecuteQueryDirectSys(QStringLiteral("INSERT INTO %1 (OID_ContainerTable, OID_ReferencedTable) SELECT "
                                                     "%2, OID FROM Etichette WHERE Nome='%3'")
                                          .arg(cross)
                                          .arg(oid)
                                          .arg(QString::fromLatin1(label)));

    // Descending codes give the keys 4001, 4000, 9000 and then two low ones: neither rising nor
    // falling. Links read ahead for several customers must still be shared out by key. C5 at 4001
    // has none, and would show C4's if the two neighbours were mixed up.
    const auto from = clienti->GetDataSource(source, DataSourceQuery{{}, {}, QStringLiteral("Codice DESC")});
    const auto to = clienti->GetDataSource(destination, DataSourceQuery{});
    EXPECT_TRUE(from->CopySelectedRows(*to, true, Variant::missing(), nullptr, false, nullptr, true, nullptr));

    // SQLite joins texts with ||, while the statement for the other engines uses CONCAT, so the
    // expression depends on the engine under test.
    const QString concat = GetParam().kind == krxtSQLite ? QStringLiteral("c.Codice || ' ' || e.Nome")
                                                         : QStringLiteral("CONCAT(c.Codice, ' ', e.Nome)");
    // Sorting by the link's own OID within a customer shows the order in which the links were
    // written, so "C4 E2" has to come before "C4 E1". Sorting by name would hide a changed order.
    EXPECT_EQ(column(QStringLiteral("SELECT %1 FROM %2 x JOIN Clienti c ON c.OID=x.OID_ContainerTable JOIN Etichette "
                                    "e ON e.OID=x.OID_ReferencedTable ORDER BY c.Codice, x.OID")
                         .arg(concat, cross)),
              QStringList({"C1 E1", "C1 E2", "C3 E1", "C4 E2", "C4 E1"}));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM Etichette")), QStringList({"2"})) << "each label copied once";
}

TEST_P(CopyRow, IntoEmptyTablesAlikeRowsStayTwoAndARowBroughtAlongIsNotCopiedAgain)
{
    // Two phone numbers alike in every value (no key of their own tells
    // them apart), and C2 heading its group C1, so C2's copy brings C1
    // before C1's own turn.
    const auto recapiti = table(QStringLiteral("Recapiti"));
    const auto numbers = recapiti->GetDataSource(source, DataSourceQuery{});
    for (int i = 0; i < 2; ++i) numbers->AddRow({{QStringLiteral("Numero"), Variant(QStringLiteral("0471 123456"))}});
    const auto clienti = table(QStringLiteral("Clienti"));
    source->ExecuteQueryDirectSys(QStringLiteral("UPDATE Clienti SET OID_Capogruppo=(SELECT OID FROM Clienti WHERE "
                                                 "Codice='C1') WHERE Codice='C2'"));

    const auto fromNumbers = recapiti->GetDataSource(source, DataSourceQuery{});
    const auto toNumbers = recapiti->GetDataSource(destination, DataSourceQuery{});
    EXPECT_TRUE(fromNumbers->CopySelectedRows(*toNumbers, true, Variant::missing(), nullptr, false, nullptr, true, nullptr));
    // Both numbers must arrive. Looking for the second row by its values would find the copy of
    // the first and leave a single row.
    EXPECT_EQ(column(QStringLiteral("SELECT Numero FROM Recapiti")), QStringList({"0471 123456", "0471 123456"}));

    // Descending order makes C2 the first row copied, and C2 brings C1 through its reference. When
    // C1's own turn comes, the copy must know it is already there, although the table was empty at
    // the start and rows need no lookup for that reason.
    const auto from = clienti->GetDataSource(source, DataSourceQuery{{}, {}, QStringLiteral("Codice DESC")});
    const auto to = clienti->GetDataSource(destination, DataSourceQuery{});
    EXPECT_TRUE(from->CopySelectedRows(*to, true, Variant::missing(), nullptr, false, nullptr, true, nullptr));
    // The left join keeps customers without a head, so C1 is listed with <null>. C2 naming C1
    // shows that the reference was set to the destination's key, and two rows in all show that C1
    // was not copied twice.
    EXPECT_EQ(rows(QStringLiteral("SELECT c.Codice, g.Codice FROM Clienti c LEFT JOIN Clienti g ON "
                                  "g.OID=c.OID_Capogruppo ORDER BY c.Codice")),
              QStringList({"C1|<null>", "C2|C1"}));

    // Into a table that holds rows already the rows are looked up again:
    // the second copy finds both customers and adds none.
    const auto again = clienti->GetDataSource(source, DataSourceQuery{});
    EXPECT_TRUE(again->CopySelectedRows(*to, true, Variant::missing(), nullptr, false, nullptr, true, nullptr));
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Clienti ORDER BY Codice")), QStringList({"C1", "C2"}));
}

TEST_P(CopyRow, AFileColumnBringsItsFileIntoTheDestinationsStoreAndAPathColumnOnlyItsPath)
{
    QTemporaryDir sourceFiles;
    ASSERT_TRUE(sourceFiles.isValid());
    // The files of a file column lie under the base path in a folder for the table and one for the
    // column, here Clienti/Scheda. The column itself stores just "c1.txt", so the file must be
    // created in that folder to be found.
    source->setForceRelativeBaseFilePath(sourceFiles.path());
    ASSERT_TRUE(QDir().mkpath(sourceFiles.path() + QStringLiteral("/Clienti/Scheda")));
    QFile card(sourceFiles.path() + QStringLiteral("/Clienti/Scheda/c1.txt"));
    ASSERT_TRUE(card.open(QIODevice::WriteOnly));
    card.write("scheda di C1");
    card.close();
    source->ExecuteQueryDirectSys(
        QStringLiteral("UPDATE Clienti SET Scheda='c1.txt', Percorso='contratti/c1.pdf' WHERE Codice='C1'"));
    const auto clienti = table(QStringLiteral("Clienti"));
    struct Case {
        const char *name;
        bool sourceIgnores;
        bool destinationIgnores;
        const char *forced = "";  // the columns whose files are always copied
    };
    // A forced column overrides the destination's wish to ignore files; the list is matched
    // regardless of case and blanks, so "SCHEDA " names Scheda. The four cases use the same source
    // row and differ in these switches alone.
    for (const Case &c : {Case{"files copied", false, false}, Case{"the source ignores files", true, false},
                          Case{"the destination ignores files", false, true},
                          Case{"a forced column, named in another case", false, true, "Nome, SCHEDA "}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir destinationFiles;
        ASSERT_TRUE(destinationFiles.isValid());
        destination->setForceRelativeBaseFilePath(destinationFiles.path());
        // The customer must be missing again at each pass, so that the copy adds it anew. Its
        // links are deleted first, since they point at the customer deleted next.
        admin->execute(QStringLiteral("DELETE FROM %1").arg(clienti->References()->Item(QStringLiteral("Etichette"))->CrossReferenceTableName()));
        admin->execute(QStringLiteral("DELETE FROM Clienti"));
        const auto from = clienti->GetDataSource(source, QStringLiteral("Codice='C1'"));
        const auto to = clienti->GetDataSource(destination, DataSourceQuery{});
        from->setIgnoreEmbeddedFilesCopy(c.sourceIgnores);
        to->setIgnoreEmbeddedFilesCopy(c.destinationIgnores);
        from->setForceCopyFileFieldNames(QString::fromLatin1(c.forced));

        from->CopyRow(*to);

        QFile copied(destinationFiles.path() + QStringLiteral("/Clienti/Scheda/c1.txt"));
        // By case this gives true, false, false, true. The copied file opens for reading only if
        // it exists, so comparing the result of open() checks the absence of the file as well as
        // its presence.
        const bool copies = !c.sourceIgnores && (!c.destinationIgnores || *c.forced);
        EXPECT_EQ(copied.open(QIODevice::ReadOnly), copies) << "the file is in the destination's store";
        if (copies) {
            EXPECT_EQ(copied.readAll(), QByteArray("scheda di C1"));
        }
        // A destination that leaves files alone takes the text naming the
        // source's file by its folders, which reads as the same file.
        const bool named = c.destinationIgnores && !*c.forced;
        EXPECT_EQ(column(QStringLiteral("SELECT Scheda FROM Clienti")),
                  QStringList(named ? QStringLiteral("Clienti/Scheda/c1.txt") : QStringLiteral("c1.txt")));
        // The full name is the same in all four cases, whether the column holds the bare name or
        // the one with its folders, and whether the file is there or not. Both sides go through
        // cleanPath so that a different spelling of one path does not count.
        EXPECT_EQ(QDir::cleanPath(to->ColValueFileName(QStringLiteral("Scheda"))), QDir::cleanPath(copied.fileName()));
        EXPECT_EQ(column(QStringLiteral("SELECT Percorso FROM Clienti")), QStringList({"contratti/c1.pdf"}));
        EXPECT_FALSE(QDir(destinationFiles.path() + QStringLiteral("/contratti")).exists()) << "a path column copies no file";
        EXPECT_TRUE(card.exists()) << "the source's file stays";
    }
}

TEST_P(CopyRow, DuplicateDataFailsTheCopyUnlessTheConflictManagerSettlesIt)
{
    // The destination wants customers' names unique and has a Rossi.
    admin->execute(QStringLiteral("INSERT INTO Clienti (Codice, Nome) VALUES ('Z1', 'Rossi')"));
    admin->execute(QStringLiteral("CREATE UNIQUE INDEX NomeUnico ON Clienti (Nome)"));
    const auto clienti = table(QStringLiteral("Clienti"));
    struct Case {
        const char *name;
        bool handler;
        bool answer;
        bool fails;
    };
    // The renamed case has to come last: it is the one that leaves C1 in the destination, and a
    // later pass would then find the row instead of meeting the conflict. The two failing cases
    // leave the table as they found it.
    for (const Case &c : {Case{"no manager", false, false, true}, Case{"refused", true, false, true},
                          Case{"renamed", true, true, false}}) {
        SCOPED_TRACE(c.name);
        const auto notifications = std::make_shared<kotest::Notifications>();
        const auto from = clienti->GetDataSource(source, QStringLiteral("Codice='C1'"));
        from->setGlobalNotificationObject(notifications);
        const auto to = clienti->GetDataSource(destination, DataSourceQuery{});
        const auto rename = std::make_shared<Rename>();
        rename->answer = c.answer;
        const auto copy = [&] {
            // Without a manager the argument is null, and the duplicate goes straight to the
            // caller as an error. A manager that answers false ends the same way, but has been
            // asked first.
            from->CopyRow(*to, true, Variant::missing(), nullptr, false, false, nullptr, {}, false, false, false,
                          c.handler ? rename : nullptr);
        };
        if (c.fails) {
            const com::ComError e = raisedError(copy);
            EXPECT_EQ(e.number(), int32_t(0x80040078));
            EXPECT_TRUE(e.description().contains(QStringLiteral("duplicat"), Qt::CaseInsensitive)) << e.description().toStdString();
        } else {
            copy();
        }
        EXPECT_EQ(rename->asked, c.handler ? QStringList({"C1 0"}) : QStringList());
        // Notification 1025 is counted once in both cases with a manager, refused or renamed, and
        // not at all without one: it goes with the question, not with its outcome.
        EXPECT_EQ(notifications->actions().count(QStringLiteral("1025")), c.handler ? 1 : 0);
        EXPECT_EQ(notifications->actions().count(QStringLiteral("1017")), 1)
            << "the customer; the nation is read by a data source of its own";
        // Ordered by code, C1 comes before Z1. On failure only Z1's Rossi is there; after the
        // renaming C1 is stored as "Rossi (C1)" and Z1 keeps its name.
        EXPECT_EQ(column(QStringLiteral("SELECT Nome FROM Clienti ORDER BY Codice")),
                  c.fails ? QStringList({"Rossi"}) : QStringList({"Rossi (C1)", "Rossi"}));
        EXPECT_FALSE(destination->TransStarted());
    }
}

TEST_P(CopyRow, AFoundParentRowIsWrittenAgainOnlyWhenTheOverwriteRelatedValueNamesIt)
{
    const auto fatture = table(QStringLiteral("Fatture"));
    // This first copy puts F1 and its parent document in the destination, so that the copies in
    // the loop find both and have to decide whether to write the document again.
    fatture->GetDataSource(source, QStringLiteral("Protocollo='F1'"))
        ->CopyRow(*fatture->GetDataSource(destination, DataSourceQuery{}));
    source->ExecuteQueryDirectSys(QStringLiteral("UPDATE Documenti SET Oggetto='Nuovo', vy_Signature=NULL"));
    // For a parent row the value can be a word or number meaning true, or a list of tables
    // compared whole and regardless of case. "Clienti,documenti" therefore names the parent
    // Documenti, while "Clienti" alone does not.
    const RelatedCase cases[] = {
        {"not given", Variant::missing(), false},
        {"a true word", Variant(QStringLiteral("SI")), true},
        {"a number", Variant(QStringLiteral("1")), true},
        {"the parent table", Variant(QStringLiteral("Clienti,documenti")), true},
        {"blanks around the parent table", Variant(QStringLiteral("Clienti, Documenti")), true},
        {"owned references only", Variant(QStringLiteral("@OnlyOwnerReferences@")), false},
        {"another table", Variant(QStringLiteral("Clienti")), false},
    };
    for (const RelatedCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the old text back before each copy, so that a pass cannot succeed on what an
        // earlier one wrote: "Nuovo" can come only from this pass's copy.
        admin->execute(QStringLiteral("UPDATE Documenti SET Oggetto='Vecchio'"));
        const auto from = fatture->GetDataSource(source, QStringLiteral("Protocollo='F1'"));
        from->CopyRow(*fatture->GetDataSource(destination, DataSourceQuery{}), true, c.related);
        EXPECT_EQ(column(QStringLiteral("SELECT Oggetto FROM Documenti")),
                  QStringList({c.overwritten ? QStringLiteral("Nuovo") : QStringLiteral("Vecchio")}));
        EXPECT_EQ(column(QStringLiteral("SELECT Protocollo FROM Fatture")), QStringList({"F1"})) << "nothing doubled";
    }
}

// Repeats the suite for each engine as the destination; the source stays SQLite, so the SQLite run
// copies between two archives of the same kind.
INSTANTIATE_TEST_SUITE_P(Engines, CopyRow, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
