// New rows and their references over a real archive: a copy of a row takes
// its list of elements and a copy of the element it owns; a new element of
// a container row takes the key the container names it by, and a new owned
// element whose unique key a stored row has already becomes that row.

#include "datasource_refelements_fixture.h"

#include "definitions/clsDefColumn.h"

using com::Variant;

namespace {

using NewRowReferences = kotest::ElementsArchive;

/// Seals, whose key is their code read through a column of its own (a
/// code shorter than the column reads padded with zeros in the key).
class tblSigilli final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Sigilli")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Chiave"), krxdText, 10, QStringLiteral("Codice"));
        col.Add(QStringLiteral("Nota"), krxdText, 20, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        col.setCustomOIDColumnName(QStringLiteral("Chiave"));
    }
};

/// Envelopes name their seal by its code, in a column of their own.
class tblBuste final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Buste")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("CodSigillo"), krxdText, 10, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        ref.Add(QStringLiteral("Sigillo"), QStringLiteral("Sigilli"), false, false, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0)
            ->SetCustomDefinition(QStringLiteral("CodSigillo"), {}, {}, vybTrue);
    }
};

/// Sheets, unique by their name.
class tblFogli final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Fogli")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Nome"), krxdText, 20);
        col.Add(QStringLiteral("Testo"), krxdText, 40, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        inx.Add(QStringLiteral("Nome"), true);
    }
};

/// Folders own one sheet each, or refer to one they do not own.
class tblCartelle final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Cartelle")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        for (const bool owner : {true, false})
            ref.Add(owner ? QStringLiteral("Foglio") : QStringLiteral("Citato"), QStringLiteral("Fogli"), false, owner,
                    {}, {}, krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
    }
};

/// Envelopes E1 (seal SIGILLO007, not stored yet) and E2 (no seal); folders F1 that
/// owns sheet N1 and F2 that cites sheet N3.
class NewElements : public kotest::DataSourceArchive {
protected:
    void addTables() override
    {
        sigilli = clsDatabaseInternal::AddTable(*db, std::make_shared<tblSigilli>());
        buste = clsDatabaseInternal::AddTable(*db, std::make_shared<tblBuste>());
        fogli = clsDatabaseInternal::AddTable(*db, std::make_shared<tblFogli>());
        cartelle = clsDatabaseInternal::AddTable(*db, std::make_shared<tblCartelle>());
    }
    void SetUp() override
    {
        DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        admin->execute(QStringLiteral("INSERT INTO Buste (Codice, CodSigillo) VALUES ('E1', 'SIGILLO007')"));
        admin->execute(QStringLiteral("INSERT INTO Buste (Codice) VALUES ('E2')"));
        admin->execute(QStringLiteral("INSERT INTO Fogli (Nome, Testo) VALUES ('N1', 'vecchio')"));
        admin->execute(QStringLiteral("INSERT INTO Fogli (Nome, Testo) VALUES ('N3', 'vecchio')"));
        admin->execute(QStringLiteral("INSERT INTO Cartelle (Codice, %1) VALUES ('F1', 1)").arg(link(QStringLiteral("Foglio"))));
        admin->execute(QStringLiteral("INSERT INTO Cartelle (Codice, %1) VALUES ('F2', 2)").arg(link(QStringLiteral("Citato"))));
    }
    QString link(const QString &reference) const { return cartelle->ReferenceOIDColumnName(reference); }
    int rowsOf(const QString &table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLong(); }
    /// The data source of a table on the row of that code.
    std::shared_ptr<clsDataSource> on(const std::shared_ptr<clsTable> &table, const QString &code)
    {
        auto ds = source(table, QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        EXPECT_TRUE(ds->RowFirst()) << code.toStdString();
        return ds;
    }

    std::shared_ptr<clsTable> sigilli, buste, fogli, cartelle;
};

} // namespace

TEST_P(NewRowReferences, ACopyTakesTheListOfElementsAndACopyOfItsOwnOfTheOwnedElement)
{
    // The row copied is P1, current in the data source that takes the copy
    // or in another one (the copy is then made where P2 stands).
    struct Case { const char *code; bool fromAnother; };
    const Case cases[] = {{"P5", false}, {"P6", true}};
    int attachments = rowsOf(QStringLiteral("Allegati"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        auto p1 = file(QStringLiteral("P1"));
        auto target = c.fromAnother ? file(QStringLiteral("P2")) : p1;

        target->CopyNewRow(QStringLiteral("Codice"), {}, c.fromAnother ? p1 : nullptr);
        target->setColValue(QStringLiteral("Codice"), Variant(QString::fromLatin1(c.code)));
        const Variant oid = target->UpdateRow();

        EXPECT_EQ(linksOf(oid), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        EXPECT_EQ(storedLink(QStringLiteral("Categoria"), QString::fromLatin1(c.code)).toLong(), 1);
        const Variant attachment = storedLink(QStringLiteral("Allegato"), QString::fromLatin1(c.code));
        ASSERT_FALSE(attachment.isNullish()) << "the owned attachment was left out of the copy";
        EXPECT_NE(attachment.toLong(), 1) << "an owned element belongs to one row only";
        EXPECT_EQ(scalar(QStringLiteral("SELECT Nome FROM Allegati WHERE OID = ") + attachment.toString()).toString(),
                  QStringLiteral("A1"));
        EXPECT_EQ(rowsOf(QStringLiteral("Allegati")), ++attachments);
        EXPECT_EQ(storedLink(QStringLiteral("Allegato"), QStringLiteral("P1")).toLong(), 1) << "the source keeps its own";
        EXPECT_EQ(linksOf(Variant(int32_t(1))), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    }
}

TEST_P(NewRowReferences, ACopyOfARowWithoutElementsHasNone)
{
    auto p2 = file(QStringLiteral("P2"));

    p2->CopyNewRow(QStringLiteral("Codice"));
    p2->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("P6")));
    const Variant oid = p2->UpdateRow();

    EXPECT_TRUE(linksOf(oid).isEmpty());
    EXPECT_TRUE(storedLink(QStringLiteral("Allegato"), QStringLiteral("P6")).isNullish());
    EXPECT_EQ(storedLink(QStringLiteral("Categoria"), QStringLiteral("P6")).toLong(), 2);
    EXPECT_EQ(rowsOf(QStringLiteral("Allegati")), 3);
}

TEST_P(NewElements, ANewElementTakesTheKeyItsContainerNamesItBy)
{
    struct Case { const char *envelope; const char *key; };
    const Case cases[] = {{"E1", "SIGILLO007"}, {"E2", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.envelope);
        auto envelope = on(buste, QString::fromLatin1(c.envelope));
        auto seal = envelope->GetReference(QStringLiteral("Sigillo"));

        seal->NewRow({{QStringLiteral("Nota"), Variant(QStringLiteral("nuovo"))}});

        const Variant key = seal->ColValue(QStringLiteral("Codice"));
        if (c.key) EXPECT_EQ(key.toString(), QString::fromLatin1(c.key));
        else EXPECT_TRUE(key.isNullish()) << key.toString().toStdString();
        EXPECT_EQ(seal->ColValue(QStringLiteral("Nota")).toString(), QStringLiteral("nuovo"));
        seal->CancelRow();
    }
    on(buste, QStringLiteral("E1"))->GetReference(QStringLiteral("Sigillo"))->AddRow({{QStringLiteral("Nota"), Variant(QStringLiteral("n"))}});
    EXPECT_EQ(scalar(QStringLiteral("SELECT Nota FROM Sigilli WHERE Codice = 'SIGILLO007'")).toString(),
              QStringLiteral("n"));
    auto again = on(buste, QStringLiteral("E1"))->GetReference(QStringLiteral("Sigillo"));
    EXPECT_EQ(again->RowCount(true), 1) << "the envelope reaches its seal";
}

TEST_P(NewElements, ANewOwnedElementWithTheKeyOfAStoredOneBecomesAnEditOfIt)
{
    auto folder = on(cartelle, QStringLiteral("F1"));
    // The folder lets its sheet go in its edit (it stays stored until the
    // folder is written) and makes it anew by its name.
    folder->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("F1b")));
    folder->setColValue(link(QStringLiteral("Foglio")), Variant::null());
    EXPECT_EQ(rowsOf(QStringLiteral("Fogli")), 2);
    auto sheet = folder->GetReference(QStringLiteral("Foglio"));

    sheet->NewRow({{QStringLiteral("Nome"), Variant(QStringLiteral("N1"))},
                   {QStringLiteral("Testo"), Variant(QStringLiteral("nuovo"))}});

    EXPECT_FALSE(sheet->RowAdding());
    EXPECT_TRUE(sheet->RowEditing());
    EXPECT_EQ(sheet->RowOID().toLong(), 1);
    EXPECT_EQ(sheet->ColValue(QStringLiteral("Testo")).toString(), QStringLiteral("nuovo"));
    sheet->UpdateRow();
    EXPECT_EQ(rowsOf(QStringLiteral("Fogli")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Testo FROM Fogli WHERE Nome = 'N1'")).toString(), QStringLiteral("nuovo"));
    EXPECT_EQ(folder->ColReferenceOID(QStringLiteral("Foglio")).toLong(), 1) << "the folder names its sheet again";
    folder->UpdateRow();
    EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM Cartelle WHERE Codice = 'F1b'").arg(link(QStringLiteral("Foglio"))))
                  .toLong(),
              1);
    EXPECT_EQ(rowsOf(QStringLiteral("Fogli")), 2) << "the sheet taken up again is no sheet given up";
}

TEST_P(NewElements, ANewElementStaysNewWhereItIsNoOwnedOneTakenUpAgain)
{
    // Not owned; owned but its container's link untouched; owned with a name no sheet has.
    struct Case { const char *folder; const char *reference; bool letGo; const char *name; };
    const Case cases[] = {{"F2", "Citato", true, "N3"}, {"F1", "Foglio", false, "N1"}, {"F1", "Foglio", true, "N2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.reference + " " + c.name);
        auto folder = on(cartelle, QString::fromLatin1(c.folder));
        folder->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("F9")));
        if (c.letGo) folder->setColValue(link(QString::fromLatin1(c.reference)), Variant::null());
        auto sheet = folder->GetReference(QString::fromLatin1(c.reference));

        sheet->NewRow({{QStringLiteral("Nome"), Variant(QString::fromLatin1(c.name))}});

        EXPECT_TRUE(sheet->RowAdding());
        EXPECT_EQ(column(QStringLiteral("SELECT Testo FROM Fogli ORDER BY Nome")),
                  (QStringList{QStringLiteral("vecchio"), QStringLiteral("vecchio")}));
        sheet->CancelRow();
        folder->CancelRow();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, NewElements, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, NewRowReferences, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
