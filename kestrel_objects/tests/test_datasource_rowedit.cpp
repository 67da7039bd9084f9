// One row's values taken into the row another data source stands on (left
// in edit, never written nor added), a file stored into an embedded-file
// column of the current row, and the start of a row's edit.

#include "datasource_fixture.h"

#include "util/modGlobal_errors.h"

#include "ado/Recordset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using com::Variant;
using kotest::failureOf;

namespace {

class DataSourceRowValues : public kotest::DataSourceArchive {
protected:
    /// The plain columns of the article the data source stands on, as the data source reads them.
    static QStringList values(clsDataSource &ds)
    {
        QStringList list;
        for (const char *name : {"Codice", "Descrizione", "Prezzo", "Quantita"})
            list << ds.ColValue(QString::fromLatin1(name)).toString();
        return list;
    }
    /// The same columns as the database holds them.
    QStringList stored(const QString &code)
    {
        QStringList list;
        for (const char *name : {"Codice", "Descrizione", "Prezzo", "Quantita"})
            list << scalar(QStringLiteral("SELECT %1 FROM Articoli WHERE Codice = '%2'")
                               .arg(QLatin1String(name), code))
                        .toString();
        return list;
    }
};

} // namespace

TEST_P(DataSourceRowValues, TheListedColumnsReachTheDestinationRowWhichStaysInEditUnwritten)
{
    // A001: "Articolo 300", price 1, quantity 1; A002: "Articolo 299", price 2, quantity 2.
    struct Case {
        const char *only, *exclude;
        QStringList expected;  // Codice, Descrizione, Prezzo, Quantita of A002 afterwards
    };
    const Case cases[] = {
        {"", "Codice,Prezzo", {"A002", "Articolo 300", "2", "1"}},
        {"", " codice , PREZZO ", {"A002", "Articolo 300", "2", "1"}},
        {" descrizione ", "", {"A002", "Articolo 300", "2", "2"}},
        {"Descrizione,Quantita", "Quantita", {"A002", "Articolo 300", "2", "2"}},
        {"Descr,Quant", "", {"A002", "Articolo 299", "2", "2"}},  // a name never matches a longer one
    };
    auto from = onArticle(QStringLiteral("A001"));
    const QStringList before = stored(QStringLiteral("A002"));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("only [") + c.only + "] exclude [" + c.exclude + "]");
        auto to = onArticle(QStringLiteral("A002"));
        const int32_t rows = to->RowCount(true);
        const bool started = QString::fromLatin1(c.only).isEmpty()
                                 ? from->CopyValues(*to, QString::fromLatin1(c.exclude))
                                 : from->CopyValuesEx(*to, QString::fromLatin1(c.only), QString::fromLatin1(c.exclude));
        EXPECT_TRUE(started) << "the copy started the destination's edit";
        EXPECT_EQ(values(*to), c.expected);
        EXPECT_TRUE(to->RowChanging()) << "left in edit for the caller";
        EXPECT_FALSE(to->RowAdding()) << "no new row";
        EXPECT_EQ(to->RowCount(true), rows);
        EXPECT_EQ(stored(QStringLiteral("A002")), before) << "nothing written";
        EXPECT_EQ(values(*from), QStringList({"A001", "Articolo 300", "1", "1"})) << "the source is untouched";
        EXPECT_TRUE(to->CancelRow());
        EXPECT_EQ(values(*to), before);
    }
    // The caller writes the row it was given.
    auto to = onArticle(QStringLiteral("A002"));
    from->CopyValues(*to, QStringLiteral("Codice"));
    to->UpdateRow();
    EXPECT_EQ(stored(QStringLiteral("A002")), QStringList({"A002", "Articolo 300", "1", "1"}));
    EXPECT_EQ(articlesWhere(QStringLiteral("1 = 1")), kArticles);
}

TEST_P(DataSourceRowValues, ADestinationWithoutAValidRowGetsNothing)
{
    auto from = onArticle(QStringLiteral("A001"));
    auto pastEnd = onArticle(QStringLiteral("A002"));
    ASSERT_FALSE(pastEnd->RowNext());
    auto none = source(articoli, QStringLiteral("Codice = 'Z999'"));
    none->OpenData();
    for (const auto &to : {pastEnd, none}) {
        EXPECT_FALSE(from->CopyValues(*to, QStringLiteral("Codice")));
        EXPECT_FALSE(to->RowChanging());
    }
    EXPECT_EQ(stored(QStringLiteral("A002")), QStringList({"A002", "Articolo 299", "2", "2"}));
    ASSERT_TRUE(pastEnd->RowFirst());
    EXPECT_EQ(values(*pastEnd), QStringList({"A002", "Articolo 299", "2", "2"}));
}

TEST_P(DataSourceRowValues, ADestinationAlreadyInEditKeepsItsPendingValuesAndItsEdit)
{
    auto from = onArticle(QStringLiteral("A001"));
    auto to = onArticle(QStringLiteral("A002"));
    to->setColValue(QStringLiteral("Prezzo"), Variant(9.0));
    EXPECT_FALSE(from->CopyValuesEx(*to, QStringLiteral("Descrizione"))) << "this copy started no edit";
    EXPECT_EQ(values(*to), QStringList({"A002", "Articolo 300", "9", "2"}));
    EXPECT_TRUE(to->RowChanging());
    EXPECT_TRUE(to->CancelRow());
    EXPECT_EQ(values(*to), QStringList({"A002", "Articolo 299", "2", "2"})) << "one edit, cancelled as a whole";
}

TEST_P(DataSourceRowValues, EditRowStartsTheEditOnceAndSignsTheRowEveryTime)
{
    for (const bool ignoreResync : {false, true}) {
        SCOPED_TRACE(ignoreResync ? "ignoring resync" : "default");
        const QString signatureColumn = articoli->SignatureColumnName(false);
        admin->execute(QStringLiteral("UPDATE Articoli SET %1 = 0.5 WHERE Codice = 'A003'").arg(signatureColumn));
        auto ds = onArticle(QStringLiteral("A003"));
        EXPECT_TRUE(ds->EditRowEx(ignoreResync));
        EXPECT_TRUE(ds->RowChanging());
        EXPECT_NE(ds->RowSignature(), 0.5) << "the edit starts with the connection's signature";

        ds->setColValue(QStringLiteral("Quantita"), Variant(int32_t(40)));
        ds->setColValue(signatureColumn, Variant(1.0));
        EXPECT_FALSE(ds->EditRowEx(ignoreResync)) << "a row in change is not prepared again";
        EXPECT_NE(ds->RowSignature(), 1.0) << "but signed again";
        EXPECT_EQ(ds->ColValue(QStringLiteral("Quantita")).toLong(), 40) << "the pending change stays";
        ds->UpdateRow();
        EXPECT_EQ(scalar(QStringLiteral("SELECT Quantita FROM Articoli WHERE Codice = 'A003'")).toLong(), 40);
        // Signed again within the same tick the row keeps its signature: the edit starts all the same.
        EXPECT_TRUE(ds->EditRowEx(ignoreResync));
        EXPECT_TRUE(ds->RowChanging()) << "right after a write";
        EXPECT_TRUE(ds->CancelRow());
    }
    auto empty = source(articoli, QStringLiteral("Codice = 'Z999'"));
    empty->OpenData();
    EXPECT_FALSE(empty->EditRowEx());
    EXPECT_FALSE(empty->RowChanging());
}

TEST_P(DataSourceRowValues, EditRowSharesTheRecordOfADataSourceWhoseChildEditsTheRow)
{
    // A form on article A010 edits its service row; another data source on
    // the same article hears nothing of it until it starts its own edit.
    // Neither reads the rows the connection keeps, which would hold one
    // record for both anyway.
    const auto ownRows = [&] {
        auto ds = source(articoli, QStringLiteral("Codice = 'A010'"));
        ds->setDataCacheable(false);
        ds->OpenData();
        return ds;
    };
    auto form = ownRows();
    auto service = form->GetChild(Variant(QStringLiteral("Servizi")), vybDefault, oqoMissingParam, vybTrue);
    ASSERT_TRUE(service->RowFirst());
    service->setColValue(QStringLiteral("Ore"), Variant(9.0));
    auto ds = ownRows();
    ASSERT_FALSE(ds->RowChanging());
    ASSERT_FALSE(form->RowChanging());

    EXPECT_TRUE(ds->EditRowEx());

    // One record for both (whichever takes the other's): what one writes the other reads.
    ds->setColValue(QStringLiteral("Descrizione"), Variant(QStringLiteral("Intervento")));
    EXPECT_EQ(form->ColValue(QStringLiteral("Descrizione")).toString(), QStringLiteral("Intervento"));
    EXPECT_TRUE(form->RowChanging());
    ds->UpdateRow();
    EXPECT_FALSE(form->RowChanging()) << "written once, for both";
    EXPECT_EQ(stored(QStringLiteral("A010")).value(1), QStringLiteral("Intervento"));
    service->CancelRow();
}

TEST_P(DataSourceRowValues, RowsWrittenOneAfterAnotherAreEachReadBackIntoTheirOwnFields)
{
    // A service and its article part are one row: written, it is read back
    // with what the database gave it (the article part's key, the category's
    // code as its description). One data source writes row after row, each
    // on another category, and every value lands in its own field of its own
    // row. Its own field list has it read back by a query of its own on
    // every engine.
    auto ds = servizi->GetDataSource(cn, oqoComplete, false, QStringLiteral("1 = 0"), {}, {}, 0,
                                     QStringLiteral("*,Ore"));
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const QString code = QStringLiteral("S9%1").arg(n);
        ds->NewRow({{QStringLiteral("Codice"), Variant(code)},
                    {QStringLiteral("Descrizione"), Variant(QStringLiteral("Intervento %1").arg(n))},
                    {QStringLiteral("Prezzo"), Variant(10.0 * n)},
                    {QStringLiteral("Quantita"), Variant(int32_t(n))},
                    {QStringLiteral("Ore"), Variant(double(n))}});
        ds->SetReference(QStringLiteral("Categoria"), QStringLiteral("OID:%1").arg(n + 1));
        ds->UpdateRow();

        EXPECT_EQ(ds->ColValueStr(QStringLiteral("Codice")), code);
        EXPECT_EQ(ds->ColValueStr(QStringLiteral("Descrizione")), QStringLiteral("Intervento %1").arg(n));
        EXPECT_EQ(ds->ColValueNum(QStringLiteral("Prezzo")).toDouble(), 10.0 * n);
        EXPECT_EQ(ds->ColValueNum(QStringLiteral("Quantita")).toLong(), n);
        EXPECT_EQ(ds->ColValueNum(QStringLiteral("Ore")).toDouble(), double(n));
        EXPECT_EQ(ds->Recordset()->Fields()->Item(QStringLiteral("Categoria"))->Value().toString(),
                  QStringLiteral("C%1").arg(n + 1))
            << "the category's column read back, which the row did not hold before";
        EXPECT_EQ(ds->ColValue(servizi->ParentOIDColumnName()).toString(),
                  scalar(QStringLiteral("SELECT OID FROM Articoli WHERE Codice = '") + code + QLatin1Char('\'')).toString());
    }
}

TEST_P(DataSourceRowValues, EditRowReadsAgainARowItsOwnWriteLeftStale)
{
    // A multi-user connection that ignores other workstations but re-reads
    // the rows it wrote before it edits them again.
    auto multi = ScratchArchive::connect(kratMultiUser, vybFalse);
    multi->setMultiUserPessimisticAccess(true);
    multi->setMultiUserDataAutoResync(true);
    auto ds = clsDataSourceInternal::New();
    clsDataSourceInternal::Define(*ds, articoli, multi, oqoSimple, false, false, {}, true, false, {}, false);
    ds->setIgnoreMultiUserAccess(true);
    ds->SetSelection(QStringLiteral("Codice = 'A005'"));
    ASSERT_TRUE(ds->RowFirst());
    ds->setColValue(QStringLiteral("Quantita"), Variant(int32_t(50)));
    ds->UpdateRow();
    ASSERT_TRUE(ds->NeedRefresh());
    admin->execute(QStringLiteral("UPDATE Articoli SET Descrizione = 'Cambiato' WHERE Codice = 'A005'"));

    EXPECT_TRUE(ds->EditRowEx());

    EXPECT_EQ(ds->ColValue(QStringLiteral("Descrizione")).toString(), QStringLiteral("Cambiato")) << "read again";
    EXPECT_TRUE(ds->RowChanging());
    ds->setColValue(QStringLiteral("Prezzo"), Variant(7.0));
    ds->UpdateRow();
    EXPECT_EQ(stored(QStringLiteral("A005")), QStringList({"A005", "Cambiato", "7", "50"}));
}

TEST_P(DataSourceRowValues, OnlyADataSourceThatIgnoresOtherWorkstationsUnderAutomaticPessimisticReadingReadsAgain)
{
    // A data source that heeds other workstations learns of their changes
    // from the row's signature when its change starts; one that ignores
    // them has only this re-read, and only where the connection asks for
    // it: multi-user, automatic resynchronisation, pessimistic access.
    struct Case {
        const char *name;
        Kestrel_AccessType access;
        bool ignoreOthers, autoResync, pessimistic;
        bool readAgain;
    };
    const Case cases[] = {
        {"ignoring other workstations", kratMultiUser, true, true, true, true},
        {"heeding other workstations", kratMultiUser, false, true, true, false},
        {"no automatic resynchronisation", kratMultiUser, true, false, true, false},
        {"optimistic access", kratMultiUser, true, true, false, false},
        {"single-user", kratSingleUser, true, true, true, false},
    };
    int n = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QStringLiteral("A0%1").arg(++n);
        auto cn = ScratchArchive::connect(c.access, vybFalse);
        cn->setMultiUserPessimisticAccess(c.pessimistic);
        cn->setMultiUserDataAutoResync(c.autoResync);
        auto ds = clsDataSourceInternal::New();
        clsDataSourceInternal::Define(*ds, articoli, cn, oqoSimple, false, false, {}, true, false, {}, false);
        ds->setIgnoreMultiUserAccess(c.ignoreOthers);
        ds->SetSelection(QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        ASSERT_TRUE(ds->RowFirst());
        const QString read = ds->ColValue(QStringLiteral("Descrizione")).toString();
        ds->setColValue(QStringLiteral("Quantita"), Variant(int32_t(50)));
        ds->UpdateRow();
        admin->execute(QStringLiteral("UPDATE Articoli SET Descrizione = 'Cambiato' WHERE Codice = '") + code
                       + QLatin1Char('\''));

        EXPECT_TRUE(ds->EditRowEx());
        EXPECT_EQ(ds->ColValue(QStringLiteral("Descrizione")).toString(),
                  c.readAgain ? QStringLiteral("Cambiato") : read);
        ds->CancelRow();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceRowValues, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

namespace {

class tblSchede final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Schede"));
        identity.setDescription(QStringLiteral("Schede"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 8);
        col.Add(QStringLiteral("Immagine"), krxdImageFileEmbedded, 80, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, false);
        inx.Add(QStringLiteral("Codice"), true);
    }
};

/// S1 shows foto.jpg, S2 no picture; files under a base folder of the test's own.
class DataSourceColumnFile : public kotest::DataSourceArchive {
protected:
    void addTables() override { schede = clsDatabaseInternal::AddTable(*db, std::make_shared<tblSchede>()); }
    void SetUp() override
    {
        DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(base.isValid() && elsewhere.isValid());
        cn->setForceRelativeBaseFilePath(base.path());
        admin->execute(QStringLiteral("INSERT INTO Schede (Codice, Immagine) VALUES ('S1', 'foto.jpg'), ('S2', NULL)"));
        kotest::writeFile(pictures() + QStringLiteral("/foto.jpg"), "vecchia");
        kotest::writeFile(elsewhere.path() + QStringLiteral("/nuova.png"), "nuova");
    }
    QString pictures() const { return base.path() + QStringLiteral("/Schede/Immagine"); }
    QStringList contents() const { return kotest::folderContents(pictures()); }
    std::shared_ptr<clsDataSource> card(const QString &code)
    {
        auto ds = source(schede, QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        EXPECT_TRUE(ds->RowFirst()) << code.toStdString();
        return ds;
    }
    QString storedValue(const QString &code)
    {
        const Variant v = scalar(QStringLiteral("SELECT Immagine FROM Schede WHERE Codice = '%1'").arg(code));
        return v.isNull() ? QString() : v.toString().trimmed();
    }

    QTemporaryDir base, elsewhere;
    std::shared_ptr<clsTable> schede;
};

} // namespace

TEST_P(DataSourceColumnFile, AStoredFileKeepsItsNameAndAnEmptyColumnTakesTheFilesName)
{
    const QString picked = elsewhere.path() + QStringLiteral("/nuova.png");
    auto s1 = card(QStringLiteral("S1"));
    EXPECT_EQ(s1->CopyColEmbeddedFile(Variant(QStringLiteral("Immagine")), picked), QStringLiteral("foto.jpg"));
    EXPECT_EQ(contents(), QStringList({"foto.jpg=vecchia"})) << "the old content stays until the row is written";
    s1->UpdateRow();
    EXPECT_EQ(contents(), QStringList({"foto.jpg=nuova"})) << "the row's file takes the new content";

    auto s2 = card(QStringLiteral("S2"));
    EXPECT_EQ(s2->CopyColEmbeddedFile(Variant(QStringLiteral("immagine")), picked), QStringLiteral("nuova.png"));
    EXPECT_EQ(contents(), QStringList({"foto.jpg=nuova", "nuova.png=nuova"}));
    EXPECT_TRUE(s2->RowChanging()) << "the row is left for the caller to write";
    EXPECT_EQ(storedValue(QStringLiteral("S2")), QString());
    s2->UpdateRow();
    EXPECT_EQ(storedValue(QStringLiteral("S2")), QStringLiteral("nuova.png"));
    EXPECT_EQ(QFile(picked).exists(), true) << "the picked file is copied, never moved";

    // A name alone belongs to the folder of the connection the file comes from.
    auto other = connect();
    other->setForceRelativeBaseFilePath(elsewhere.path());
    kotest::writeFile(elsewhere.path() + QStringLiteral("/terza.gif"), "terza");
    admin->execute(QStringLiteral("INSERT INTO Schede (Codice) VALUES ('S3')"));
    auto s3 = card(QStringLiteral("S3"));
    EXPECT_EQ(s3->CopyColEmbeddedFile(Variant(QStringLiteral("Immagine")), QStringLiteral("terza.gif"), other),
              QStringLiteral("terza.gif"));
    EXPECT_TRUE(contents().contains(QStringLiteral("terza.gif=terza")));
}

TEST_P(DataSourceColumnFile, AColumnThatDoesNotExistIsTheLibrarysErrorAndNothingMoves)
{
    auto s2 = card(QStringLiteral("S2"));
    const auto [number, text] = failureOf([&] {
        s2->CopyColEmbeddedFile(Variant(QStringLiteral("Foto")), elsewhere.path() + QStringLiteral("/nuova.png"));
    });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrInvalidArgument) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Foto"))) << text.toStdString();
    EXPECT_EQ(contents(), QStringList({"foto.jpg=vecchia"}));
    EXPECT_FALSE(s2->RowChanging());
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSourceColumnFile, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
