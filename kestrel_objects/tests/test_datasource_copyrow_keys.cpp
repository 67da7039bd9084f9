// Copying rows whose keys and references need more than a plain copy: a
// reference of a table to itself, owned rows without keys, the basic copy
// that keeps keys aligned, and a row looked up before its parent.

#include "datasource_copyrow_fixture.h"

using com::Variant;
using kotest::copyrow::NoteRules;

// Copies rows between tables of a source and a destination connection, then reads the destination
// back with plain SQL, so the checks do not lean on the data sources that did the copying. The
// fixture supplies both connections, and admin writes rows straight into the destination where a
// test needs keys already taken. A test first shapes the source, then copies, then compares texts,
// keys or row counts. Tests that expect a refusal catch the error first and afterwards check that
// no row was added. Where a row is copied again, a new destination data source is opened for it.
class CopyRowKeys : public kotest::CopyRowArchive {};

TEST_P(CopyRowKeys, AReferenceOfATableToItselfPointsAtTheCopiesOnceTheyAreWritten)
{
    // C1 heads its own group and C2's.
    source->ExecuteQueryDirectSys(QStringLiteral("UPDATE Clienti SET OID_Capogruppo=(SELECT OID FROM Clienti c WHERE "
                                                 "c.Codice='C1')"));
    // The destination numbers its rows from elsewhere.
    admin->execute(QStringLiteral("INSERT INTO Clienti (Codice, Nome) VALUES ('Z1', 'Verdi')"));
    // Z1 took the first destination key, the one C1 has in the source. A group reference copied as
    // a bare number would therefore point at Z1 and read "C1 Z1" instead of "C1 C1".
    const auto clienti = table(QStringLiteral("Clienti"));
    const auto from = clienti->GetDataSource(source, QStringLiteral("Codice<>'Z1'"));
    const auto to = clienti->GetDataSource(destination, DataSourceQuery{});

    EXPECT_TRUE(from->CopySelectedRows(*to));

    // SQLite gets the || operator, the other engines CONCAT. The inner join drops Z1, which was
    // inserted without a group head, so just the copied rows are listed.
    const QString heads = kind() == krxtSQLite
        ? QStringLiteral("SELECT c.Codice || ' ' || g.Codice FROM Clienti c JOIN Clienti g ON g.OID=c.OID_Capogruppo ORDER BY c.Codice")
        : QStringLiteral("SELECT CONCAT(c.Codice, ' ', g.Codice) FROM Clienti c JOIN Clienti g ON g.OID=c.OID_Capogruppo ORDER BY c.Codice");
    EXPECT_EQ(column(heads), QStringList({"C1 C1", "C2 C1"}));
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Clienti ORDER BY Codice")), QStringList({"C1", "C2", "Z1"}));
}

TEST_P(CopyRowKeys, AnOwnedRowWithoutKeysIsCopiedNewAndTheOneItReplacesGoes)
{
    const auto fatture = table(QStringLiteral("Fatture"));
    // Changes to the source go through its data sources, which read what
    // they wrote.
    const auto f1 = fatture->GetDataSource(source, QStringLiteral("Protocollo='F1'"));
    // The note is stored as a row of its own first. The invoice points at it only after its key is
    // set and the invoice updated, which is why two more calls follow.
    const auto nota = f1->AddReferenceRow(QStringLiteral("Nota"), {{QStringLiteral("Testo"), Variant(QStringLiteral("Pagare entro il 10"))}});
    f1->SetValues({{QStringLiteral("Nota"), nota->RowOID()}});
    f1->UpdateRow();
    // Reading through OID_Nota shows the note the invoice really points at. The plain SELECT on
    // Note further down also sees notes left behind with no invoice.
    const QString notes = QStringLiteral("SELECT n.Testo FROM Fatture f JOIN Note n ON n.OID=f.OID_Nota");

    f1->CopyRow(*fatture->GetDataSource(destination, DataSourceQuery{}));
    EXPECT_EQ(column(notes), QStringList({"Pagare entro il 10"}));

    // Only the note changes here, the invoice stays as it was. The second copy must still carry
    // the new text over.
    nota->setColValue(QStringLiteral("Testo"), Variant(QStringLiteral("Pagato")));
    nota->UpdateRow();
    f1->CopyRow(*fatture->GetDataSource(destination, DataSourceQuery{}), true, Variant(QStringLiteral("@OnlyOwnerReferences@")));
    EXPECT_EQ(column(notes), QStringList({"Pagato"}));
    EXPECT_EQ(column(QStringLiteral("SELECT Testo FROM Note")), QStringList({"Pagato"})) << "the replaced note is deleted";

    // A source without its note takes the destination's away.
    f1->SetValues({{QStringLiteral("Nota"), Variant::null()}});
    f1->UpdateRow();
    f1->CopyRow(*fatture->GetDataSource(destination, DataSourceQuery{}), true, Variant(true));
    // The join would be empty as soon as the reference is cleared, so the next check is needed to
    // show that the note row itself is deleted.
    EXPECT_TRUE(column(notes).isEmpty());
    EXPECT_TRUE(column(QStringLiteral("SELECT Testo FROM Note")).isEmpty());
}

TEST_P(CopyRowKeys, ABasicCopyRefusesKeysItCannotKeepAligned)
{
    // The destination's first customer has the OID of the source's C1.
    admin->execute(QStringLiteral("INSERT INTO Clienti (Codice, Nome) VALUES ('Z1', 'Verdi')"));
    const auto clienti = table(QStringLiteral("Clienti"));
    const QString oidIndex = clienti->Indexes()->GetOIDIndexName();
    struct Case {
        const char *name;
        QString index;
        const char *text;
    };
    // Both cases end in the same error number, so the text tells them apart. By ClienteCodice no
    // destination row matches C1, yet its OID is already held by Z1; by the OID index the refusal
    // is about the engine.
    for (const Case &c : {Case{"another index", QStringLiteral("ClienteCodice"), "(OID disallineati)"},
                          Case{"the OID index", oidIndex, "supportata solo per Microsoft Jet (MDB)"}}) {
        SCOPED_TRACE(c.name);
        const auto from = clienti->GetDataSource(source, QStringLiteral("Codice='C1'"));
        // The case depends on this clash of keys, so it is checked before copying. The query has
        // no filter because Z1 is the sole customer in the destination.
        ASSERT_EQ(from->RowOID().toString(), scalar(QStringLiteral("SELECT OID FROM Clienti")).toString());
        const auto to = clienti->GetDataSource(destination, DataSourceQuery{});
        // CopyRow takes a pointer to a modifiable string, while the case is const, so each round
        // passes its own copy.
        QString index = c.index;
        const com::ComError e = raisedError([&] { from->CopyRow(*to, true, Variant::missing(), &index, true); });
        // The literal does not fit a signed 32-bit integer. The cast turns it into the negative
        // value number() is compared with, -2147221384.
        EXPECT_EQ(e.number(), int32_t(0x80040078));
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.text))) << e.description().toStdString();
        EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Clienti")), QStringList({"Z1"}));
    }
}

TEST_P(CopyRowKeys, ABasicCopyByTheKeyIndexRefusesARowFoundWithAnotherKey)
{
    // The stamp B1 has no numeric key to look the seal up by: the seal that
    // holds the same values is found, and its key is another.
    const auto bolli = table(QStringLiteral("Bolli"));
    bolli->GetDataSource(source, DataSourceQuery{})->AddRow(
        {{QStringLiteral("Codice"), Variant(QStringLiteral("B1"))}, {QStringLiteral("Nome"), Variant(QStringLiteral("Tondo"))}});
    // A0 goes in ahead so that the seal B1 gets a later key than it would alone. If stamp and seal
    // shared a key, there would be nothing to refuse.
    admin->execute(QStringLiteral("INSERT INTO Sigilli (Codice, Nome) VALUES ('A0', 'Ovale'), ('B1', 'Tondo')"));
    const auto sigilli = table(QStringLiteral("Sigilli"));
    const auto from = bolli->GetDataSource(source, QStringLiteral("Codice='B1'"));
    const auto to = sigilli->GetDataSource(destination, DataSourceQuery{});
    QString index = sigilli->Indexes()->GetOIDIndexName();

    const com::ComError e = raisedError([&] { from->CopyRow(*to, true, Variant::missing(), &index, true); });

    EXPECT_EQ(e.number(), int32_t(0x80040078));
    EXPECT_TRUE(e.description().contains(QStringLiteral(
        "I dati nella destinazione non possono essere allineati usando questa modalita' base (OID differenti)")))
        << e.description().toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Sigilli ORDER BY Codice")), QStringList({"A0", "B1"}));
}

TEST_P(CopyRowKeys, AReferenceWhoseRowCannotBeCopiedNamesTheReferenceAndLeavesTheEventsOn)
{
    const auto fatture = table(QStringLiteral("Fatture"));
    const auto f1 = fatture->GetDataSource(source, QStringLiteral("Protocollo='F1'"));
    // The invoice is copied while it has no note yet, so the destination has a row to receive the
    // reference and any note found there later would come from the failed copy.
    f1->CopyRow(*fatture->GetDataSource(destination, DataSourceQuery{}));
    const auto nota = f1->AddReferenceRow(QStringLiteral("Nota"), {{QStringLiteral("Testo"), Variant(QStringLiteral("Vietata"))}});
    f1->SetValues({{QStringLiteral("Nota"), nota->RowOID()}});
    f1->UpdateRow();
    const auto to = fatture->GetDataSource(destination, DataSourceQuery{});
    ASSERT_TRUE(to->RowFirst());
    // Set after the source note is written, so that the rule can stop only the copy. The flag is
    // static and outlives the test, hence the guard, which resets it even if an assertion returns
    // early.
    NoteRules::refuse = true;
    const auto allow = qScopeGuard([] { NoteRules::refuse = false; });

    // With the events on, the table class of the notes is heard.
    const com::ComError e = raisedError(
        [&] { f1->CopyReference(Variant(QStringLiteral("Nota")), *to, Variant::missing(), false, false); });

    // The message starts with the reference being copied and keeps the rule's own text after it,
    // so both parts are checked.
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("COPY REFERENCE [Nota], "))) << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(QStringLiteral("Nota rifiutata"))) << e.description().toStdString();
    EXPECT_FALSE(to->Events()->DisableContainerEvents()) << "the owned reference's events are on again";
    // The failed copy may leave the destination row in the middle of a change, which is dropped
    // before the notes are counted.
    if (to->RowChanging()) to->CancelRow();
    EXPECT_TRUE(column(QStringLiteral("SELECT Testo FROM Note")).isEmpty());
}

TEST_P(CopyRowKeys, OwnedElementsOfAListAreCopiedNewInPlaceOfTheDestinationsOwn)
{
    const auto clienti = table(QStringLiteral("Clienti"));
    const auto c1 = clienti->GetDataSource(source, QStringLiteral("Codice='C1'"));
    const auto recapiti = table(QStringLiteral("Recapiti"))->GetDataSource(source, DataSourceQuery{});
    for (const char *numero : {"0461 111", "0461 222"}) {
        const Variant oid = recapiti->AddRow({{QStringLiteral("Numero"), Variant(QString::fromLatin1(numero))}});
        // Setting a list reference adds an element and does not replace the earlier one: after two
        // rounds the customer has both numbers.
        c1->SetValues({{QStringLiteral("Recapiti"), oid}});
    }
    const QString numbers = QStringLiteral("SELECT Numero FROM Recapiti ORDER BY Numero");

    c1->CopyRow(*clienti->GetDataSource(destination, DataSourceQuery{}));
    EXPECT_EQ(column(numbers), QStringList({"0461 111", "0461 222"}));
    // The keys are kept because equal numbers after the second copy could also mean that the old
    // rows were left untouched.
    const QStringList firstKeys = column(QStringLiteral("SELECT OID FROM Recapiti"));

    // Copied again over the existing customer: the owned numbers are made
    // new and the old ones go, never doubled.
    c1->CopyRow(*clienti->GetDataSource(destination, DataSourceQuery{}), true, Variant(QStringLiteral("@OnlyOwnerReferences@")));
    EXPECT_EQ(column(numbers), QStringList({"0461 111", "0461 222"}));
    const QString cross = clienti->References()->Item(QStringLiteral("Recapiti"))->CrossReferenceTableName();
    // The links are counted apart from the numbers: two stale links beside the two new ones would
    // give 4 here.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(cross)).toLong(), 2);
    for (const QString &key : column(QStringLiteral("SELECT OID FROM Recapiti")))
        EXPECT_FALSE(firstKeys.contains(key)) << "rows made anew: " << key.toStdString();
}

TEST_P(CopyRowKeys, WithRelateFieldsTheRowIsLookedUpBeforeItsParentAndFoundAgain)
{
    const auto fatture = table(QStringLiteral("Fatture"));
    // The first pass inserts the invoice into an empty table, the second has to find that row and
    // write over it. Both open fresh data sources, so the match must come from the stored data.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        const auto from = fatture->GetDataSource(source, QStringLiteral("Protocollo='F3'"));
        const auto to = fatture->GetDataSource(destination, DataSourceQuery{});
        to->setQueryUniqueIndexRelateFields(true);
        const Variant oid = from->CopyRow(*to, true, Variant(true));
        // The key CopyRow returns is that of the destination row. A second invoice would also show
        // in the counts compared below.
        EXPECT_EQ(oid.toString(), scalar(QStringLiteral("SELECT OID FROM Fatture")).toString());
        EXPECT_EQ(contents(*destination, *db)[0], QStringLiteral("F3 3 C2 IT"));
        EXPECT_EQ(contents(*destination, *db).mid(3), QStringList({"1", "0", "1", "0"})) << "nothing doubled";
    }
}

// Runs the tests above once for each engine in kEngines, with engineName making the suffix of the
// test names.
INSTANTIATE_TEST_SUITE_P(Engines, CopyRowKeys, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
