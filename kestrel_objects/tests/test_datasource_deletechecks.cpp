// The checks a row passes before it is deleted, over the archive of files:
// rows of other tables that refer to it block (through a single or a
// multiple reference, owned or not) unless told to let go, a skipped row
// keeps the links that carry it, child rows are refused when asked, and
// the rows a row owns are checked like itself.

#include "datasource_deletion_fixture.h"

using com::Variant;
using kotest::failureOf;

namespace {

class DeletionChecks : public kotest::DeletionArchive {};

/// Envelopes own their seal, keeping the seal's code rather than its OID;
/// a seal leaves prints (child rows), and registers refer to prints.
/// Seals S1 (with the print I1, in the register R1) and S2; the envelope
/// B1 owns S1, B2 owns S2.
class SealsByCode : public kotest::DataSourceArchive {
protected:
    void addTables() override
    {
        using kotest::deletion::table;
        const auto add = [&](const std::shared_ptr<itfDefTable> &cls) {
            return clsDatabaseInternal::AddTable(*db, cls);
        };
        sigilli = add(table("Sigilli", [](clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) {
            col.Add(QStringLiteral("Codice"), krxdText, 10);
            inx.Add(QStringLiteral("Codice"), true);
        }));
        impronte = add(table(
            "Impronte",
            [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) { col.Add(QStringLiteral("Segno"), krxdText, 10); },
            nullptr, "Sigilli"));
        buste = add(table("Buste", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
            col.Add(QStringLiteral("Testo"), krxdText, 10);
            kotest::deletion::optional(col, "CodSigillo", krxdText, 10);
            ref.Add(QStringLiteral("Sigillo"), QStringLiteral("Sigilli"), false, true, {}, {}, krulUserMissingParam,
                    krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0)
                ->SetCustomDefinition(QStringLiteral("CodSigillo"), QStringLiteral("Codice"), {}, vybFalse);
        }));
        registri = add(table("Registri", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
            col.Add(QStringLiteral("Testo"), krxdText, 10);
            ref.Add(QStringLiteral("Impronta"), QStringLiteral("Impronte"), false, false, {}, {}, krulUserMissingParam,
                    krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        }));
    }
    void SetUp() override
    {
        DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        // Deletions roll back through the connection's transactions.
        cn = ScratchArchive::connect(kratSingleUser, vybTrue);
        admin->execute(QStringLiteral("INSERT INTO Sigilli (Codice) VALUES ('S1'), ('S2')"));
        admin->execute(QStringLiteral("INSERT INTO Impronte (%1, Segno) VALUES (1, 'I1')").arg(impronte->ParentOIDColumnName()));
        admin->execute(QStringLiteral("INSERT INTO Buste (Testo, CodSigillo) VALUES ('B1', 'S1'), ('B2', 'S2')"));
        admin->execute(QStringLiteral("INSERT INTO Registri (Testo, %1) VALUES ('R1', 1)")
                           .arg(registri->ReferenceOIDColumnName(QStringLiteral("Impronta"))));
    }
    std::shared_ptr<clsDataSource> envelope(const char *text)
    {
        auto ds = source(buste, QStringLiteral("Testo = '%1'").arg(QLatin1String(text)));
        EXPECT_TRUE(ds->RowFirst()) << text;
        return ds;
    }
    QStringList seals() { return column(QStringLiteral("SELECT Codice FROM Sigilli ORDER BY Codice")); }
    QStringList envelopes() { return column(QStringLiteral("SELECT Testo FROM Buste ORDER BY Testo")); }

    std::shared_ptr<clsTable> sigilli, impronte, buste, registri;
};

} // namespace

TEST_P(DeletionChecks, ReferringRowsBlockUnlessTheyAreToldToLetGo)
{
    const QStringList before = snapshot();

    // S1 refers to P2: refused as a cancel naming the reminders, nothing touched.
    auto p2 = file(QStringLiteral("P2"));
    const auto refused = failureOf([&] { p2->DeleteRow(); });
    EXPECT_EQ(refused.first, modGlobal::kErrorBase + krxrInternalCancelException);
    EXPECT_TRUE(refused.second.contains(QStringLiteral("alcuni dati della tabella [") + solleciti->PresentationName(false)
                                        + QStringLiteral("] vi fanno riferimento")))
        << refused.second.toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(p2->RowDeleting());
    EXPECT_FALSE(cn->TransStarted());

    // Quietly: False and the notice that it stays.
    actions->heard.clear();
    EXPECT_FALSE(p2->DeleteRow(Variant::missing(), true, nullptr, true, false, false, true));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(actions->heard.filter(QStringLiteral("1014 L'elemento [")).join(u',').endsWith(
        QStringLiteral(" non viene eliminato perchè risulta referenziato")))
        << actions->heard.join(u',').toStdString();

    // Child rows kept by the caller block with a delete error naming the phases.
    auto p1 = file(QStringLiteral("P1"));
    const auto withChildren = failureOf([&] { p1->DeleteRow(Variant::missing(), false); });
    EXPECT_EQ(withChildren.first, modGlobal::kErrorBase + krxrDeleteDataError);
    EXPECT_TRUE(withChildren.second.contains(QStringLiteral("[") + fasi->PresentationName(false) + QLatin1Char(']')))
        << withChildren.second.toStdString();
    EXPECT_EQ(snapshot(), before);

    // Told to let go: the reminder keeps its row with an empty reference;
    // the renewal, whose reference needs an element, goes with P3.
    EXPECT_TRUE(file(QStringLiteral("P2"))->DeleteRow(Variant::missing(), true, nullptr, true, true));
    EXPECT_EQ(rows(QStringLiteral("SELECT Testo, %1 FROM Solleciti")
                       .arg(solleciti->ReferenceOIDColumnName(QStringLiteral("Pratica")))),
              QStringList{QStringLiteral("S1|<null>")});
    EXPECT_TRUE(file(QStringLiteral("P3"))->DeleteRow(Variant::missing(), true, nullptr, true, true));
    EXPECT_TRUE(values(rinnovi, "Testo").isEmpty());
    EXPECT_EQ(values(pratiche, "Codice"), QStringList{QStringLiteral("P1")});
}

TEST_P(DeletionChecks, ARowHeldThroughAMultipleReferenceBlocksWhetherOwnedOrNot)
{
    // The shelf S2 owns the attachments A3 and A4; P1 carries the label E1.
    admin->execute(QStringLiteral("INSERT INTO Allegati (Nome) VALUES ('A3'), ('A4')"));
    admin->execute(QStringLiteral("INSERT INTO Scaffali (Testo) VALUES ('S2')"));
    const auto shelfCross = scaffali->References()->Item(QStringLiteral("Allegati"))->CrossReferenceTable();
    const QString shelfColumns =
        shelfCross->ContainerTableReference()->UniqueContainerRefOIDColName(false) + QStringLiteral(", ")
        + shelfCross->ReferencedTableReference()->UniqueContainerRefOIDColName(false);
    const QString shelfLinks =
        QStringLiteral("SELECT %1 FROM %2 ORDER BY 1, 2").arg(shelfColumns, shelfCross->Name());
    admin->execute(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (1, 3), (1, 4)").arg(shelfCross->Name(), shelfColumns));
    ASSERT_EQ(rows(shelfLinks), (QStringList{QStringLiteral("1|3"), QStringLiteral("1|4")}));

    struct Case {
        std::shared_ptr<clsTable> table;
        const char *where;
        std::shared_ptr<clsTable> holder;
        QString linksSql;
        QStringList linksAfter;
    };
    const Case cases[] = {
        {etichette, "Codice = 'E1'", pratiche,
         QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY 1, 2").arg(container, element, crossTable),
         {QStringLiteral("1|2"), QStringLiteral("2|2")}},
        {allegati, "Nome = 'A3'", scaffali, shelfLinks, {QStringLiteral("1|4")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        const QStringList before = snapshot() + rows(shelfLinks);
        const auto held = [&] {
            auto ds = source(c.table, QString::fromLatin1(c.where));
            EXPECT_TRUE(ds->RowFirst());
            return ds;
        };

        // Deleted on its own, the row would leave its holder's list unnoticed.
        const auto refused = failureOf([&] { held()->DeleteRow(); });
        EXPECT_EQ(refused.first, modGlobal::kErrorBase + krxrInternalCancelException);
        EXPECT_TRUE(refused.second.contains(QStringLiteral("alcuni dati della tabella [")
                                            + c.holder->PresentationName(false)
                                            + QStringLiteral("] vi fanno riferimento")))
            << refused.second.toStdString();
        EXPECT_FALSE(held()->DeleteRow(Variant::missing(), true, nullptr, true, false, false, true));
        EXPECT_EQ(snapshot() + rows(shelfLinks), before) << "nothing went, not even a link";

        // Told to let go, the holder drops it and keeps its other elements.
        EXPECT_TRUE(held()->DeleteRow(Variant::missing(), true, nullptr, true, true));
        EXPECT_TRUE(source(c.table, QString::fromLatin1(c.where))->DataEmpty());
        EXPECT_EQ(rows(c.linksSql), c.linksAfter);
    }

    // The owner itself may let its element go: the element leaves the list and the table.
    auto shelf = source(scaffali);
    ASSERT_TRUE(shelf->RowFirst());
    auto attachment = source(allegati, QStringLiteral("Nome = 'A4'"));
    ASSERT_TRUE(attachment->RowFirst());
    attachment->SetContainerReference(scaffali->References()->Item(QStringLiteral("Allegati")), shelf);
    EXPECT_TRUE(attachment->DeleteRow());
    EXPECT_TRUE(rows(shelfLinks).isEmpty());
    EXPECT_EQ(values(allegati, "Nome"), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
}

TEST_P(DeletionChecks, ARowSkippedBecauseSomethingRefersToItKeepsTheLinksThatCarryIt)
{
    // E2 is carried by P1 and P2, and a shelf refers to it; E1 only by P1.
    admin->execute(QStringLiteral("INSERT INTO Scaffali (Testo, %1) VALUES ('S1', 2)")
                       .arg(scaffali->ReferenceOIDColumnName(QStringLiteral("Etichetta"))));
    ASSERT_EQ(links(), (QStringList{QStringLiteral("1|1"), QStringLiteral("1|2"), QStringLiteral("2|2")}));

    // One row on its own, then a selection: the shelf keeps E2, and so do its links.
    auto e2 = source(etichette, QStringLiteral("Codice = 'E2'"));
    ASSERT_TRUE(e2->RowFirst());
    EXPECT_FALSE(e2->DeleteRow(Variant::missing(), true, nullptr, true, false, false, true));
    EXPECT_EQ(links(), (QStringList{QStringLiteral("1|1"), QStringLiteral("1|2"), QStringLiteral("2|2")}));

    // The files that carry E1 and E2 keep them too; only E3, held by nothing, goes.
    auto labels = source(etichette, {}, QStringLiteral("Codice"));
    ASSERT_TRUE(labels->RowFirst());
    EXPECT_TRUE(labels->DeleteSelectedRows(true, nullptr, true, false, false, true));
    EXPECT_EQ(values(etichette, "Codice"), (QStringList{QStringLiteral("E1"), QStringLiteral("E2")}));
    EXPECT_EQ(links(), (QStringList{QStringLiteral("1|1"), QStringLiteral("1|2"), QStringLiteral("2|2")}));
}

TEST_P(DeletionChecks, WithItsChecksADeleteRefusesARowWhoseFirstChildRowHasChildRowsOfItsOwn)
{
    // The checks look at the first child row of each child table as a row
    // that may have no children itself; the delete without checks takes the
    // whole chain. P4's first phase F4 has the work L3, its second F5 none;
    // P1's first phase F1 has none (its works hang from F2).
    admin->execute(QStringLiteral("INSERT INTO Pratiche (Codice) VALUES ('P4')"));
    const int32_t p4 = scalar(QStringLiteral("SELECT OID FROM Pratiche WHERE Codice = 'P4'")).toLong();
    for (const char *phase : {"F4", "F5"})
        admin->execute(QStringLiteral("INSERT INTO Fasi (%1, Nome) VALUES (%2, '%3')")
                           .arg(fasi->ParentOIDColumnName())
                           .arg(p4)
                           .arg(QLatin1String(phase)));
    const int32_t f4 = scalar(QStringLiteral("SELECT OID FROM Fasi WHERE Nome = 'F4'")).toLong();
    admin->execute(QStringLiteral("INSERT INTO Lavori (%1, Lavoro) VALUES (%2, 'L3')")
                       .arg(lavori->ParentOIDColumnName())
                       .arg(f4));
    admin->execute(QStringLiteral("DELETE FROM Appunti"));
    const QStringList before = snapshot();

    const auto [number, text] = failureOf([&] {
        source(pratiche, QStringLiteral("Codice = 'P4'"))->DeleteSelectedRows(true, nullptr, true);
    });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrDeleteDataError);
    EXPECT_TRUE(text.contains(QStringLiteral("[") + lavori->PresentationName(false) + QStringLiteral("] vi fanno riferimento")))
        << text.toStdString();
    EXPECT_EQ(snapshot(), before) << "nothing deleted";
    EXPECT_FALSE(cn->TransStarted());

    EXPECT_TRUE(source(pratiche, QStringLiteral("Codice = 'P1'"))->DeleteSelectedRows(true, nullptr, true))
        << "works under a later phase do not stop the checks";
    EXPECT_TRUE(source(pratiche, QStringLiteral("Codice = 'P4'"))->DeleteSelectedRows(true, nullptr, false));
    EXPECT_EQ(values(pratiche, "Codice"), (QStringList{QStringLiteral("P2"), QStringLiteral("P3")}));
    EXPECT_EQ(values(fasi, "Nome"), QStringList{QStringLiteral("F3")});
    EXPECT_TRUE(values(lavori, "Lavoro").isEmpty()) << "without checks the whole chain goes";
}

TEST_P(DeletionChecks, TheTablesReferringToARowAreWalkedByPositionAsTheyAreNamed)
{
    // The checks of a deletion and of a change walk a table's containers by
    // their positions: each position names one of them, in turn, and none
    // lies past the last.
    const int count = pratiche->ContainerCount();
    QStringList walked;
    for (int i = 1; i <= count; ++i) {
        const auto reference = pratiche->ContainerReferenced(Variant(int32_t(i)), true);
        ASSERT_TRUE(reference) << i;
        const QString name = reference->ContainerObjectName() + QLatin1Char('.') + reference->Name();
        EXPECT_EQ(pratiche->ContainerReferenced(Variant(name), true), reference) << name.toStdString();
        walked << name;
    }
    // The labels' link rows and the phases' link to their file come first.
    EXPECT_EQ(walked, (QStringList{QStringLiteral("vy_xr_PraticheEtichette.ContainerTable"),
                                   QStringLiteral("Fasi.vyParent_Pratiche"), QStringLiteral("Appunti.Pratica"),
                                   QStringLiteral("Solleciti.Pratica"), QStringLiteral("Rinnovi.Pratica")}));
    EXPECT_FALSE(pratiche->ContainerReferenced(Variant(int32_t(0)), true));
    EXPECT_FALSE(pratiche->ContainerReferenced(Variant(int32_t(count + 1)), true));
    // A phase asks its parent's containers after its own.
    EXPECT_TRUE(fasi->ContainerReferenced(Variant(int32_t(fasi->ContainerCount() + 1)), false));
    EXPECT_EQ(fasi->ContainerReferenced(Variant(int32_t(fasi->ContainerCount() + 1)), false),
              pratiche->ContainerReferenced(Variant(int32_t(fasi->ContainerCount() + 1)), false));
}

INSTANTIATE_TEST_SUITE_P(Engines, DeletionChecks, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

TEST_P(SealsByCode, AnOwnedRowKeptByItsCodeGoesWithItsOwnerUnlessSomethingHoldsIt)
{
    // S1 would go with B1, and its print with it: the register holds the print, so nothing goes.
    const auto [number, text] = failureOf([&] { envelope("B1")->DeleteRow(); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrInternalCancelException);
    EXPECT_TRUE(text.contains(QStringLiteral("alcuni dati della tabella [") + registri->PresentationName(false)
                              + QStringLiteral("] vi fanno riferimento")))
        << text.toStdString();
    EXPECT_FALSE(envelope("B1")->DeleteRow(Variant::missing(), true, nullptr, true, false, false, true))
        << "asked to skip what is referenced, the envelope stays";
    EXPECT_EQ(seals(), (QStringList{QStringLiteral("S1"), QStringLiteral("S2")}));
    EXPECT_EQ(envelopes(), (QStringList{QStringLiteral("B1"), QStringLiteral("B2")}));
    EXPECT_EQ(column(QStringLiteral("SELECT Segno FROM Impronte")), QStringList{QStringLiteral("I1")});

    // S2 has nothing that holds it: it goes with B2 instead of staying behind.
    EXPECT_TRUE(envelope("B2")->DeleteRow());
    EXPECT_EQ(envelopes(), QStringList{QStringLiteral("B1")});
    EXPECT_EQ(seals(), QStringList{QStringLiteral("S1")});
}

TEST_P(SealsByCode, ASealWhoseFirstPrintIsHeldIsKeptWithItsPrint)
{
    // Without envelopes only the register holds anything: S1's print. Asked
    // to pass over what is referenced, S1 stays with its print; asked
    // plainly, the refusal names the register and nothing goes. S2 has no
    // print and goes.
    admin->execute(QStringLiteral("DELETE FROM Buste"));
    const auto seal = [&](const char *code) {
        auto ds = source(sigilli, QStringLiteral("Codice = '%1'").arg(QLatin1String(code)));
        EXPECT_TRUE(ds->RowFirst()) << code;
        return ds;
    };
    EXPECT_FALSE(seal("S1")->DeleteRow(Variant::missing(), true, nullptr, true, false, false, true));
    const auto [number, text] = failureOf([&] { seal("S1")->DeleteRow(); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrInternalCancelException);
    EXPECT_TRUE(text.contains(QStringLiteral("[") + registri->PresentationName(false) + QStringLiteral("] vi fanno riferimento")))
        << text.toStdString();
    EXPECT_EQ(seals(), (QStringList{QStringLiteral("S1"), QStringLiteral("S2")}));
    EXPECT_EQ(column(QStringLiteral("SELECT Segno FROM Impronte")), QStringList{QStringLiteral("I1")});

    EXPECT_TRUE(source(sigilli, {}, QStringLiteral("Codice"))->DeleteSelectedRows(true, nullptr, true, false, false, true))
        << "the selection passes over S1";
    EXPECT_EQ(seals(), QStringList{QStringLiteral("S1")});
    EXPECT_EQ(column(QStringLiteral("SELECT Segno FROM Impronte")), QStringList{QStringLiteral("I1")});
}

INSTANTIATE_TEST_SUITE_P(Engines, SealsByCode, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
