// Cancelling the edit of a stored row puts it back the way it came: each
// single reference the edit changed goes back through the reference engine
// (the table class hears it, an owned element made for the edit goes, one
// the row names again stays), the files the edit brought go while the
// row's own stay, and the column values are the ones read.

#include "datasource_files_archive.h"

#include <QFile>
#include <QTemporaryDir>

using com::Variant;

namespace {

/// The table class of the cards: writes down the reference events.
class SchedeEvents final : public itfSetData {
public:
    QStringList log;
    void OnBeforeUpdateReference(clsDataSource &, std::shared_ptr<clsDataSource> &, QString &name, bool &deleting,
                                 bool &) override
    {
        log << QStringLiteral("before %1%2").arg(name, deleting ? QStringLiteral(" delete") : QString());
    }
    void OnUpdateReference(clsDataSource &, std::shared_ptr<clsDataSource> &, QString &name, bool &deleting,
                           bool &) override
    {
        log << QStringLiteral("update %1%2").arg(name, deleting ? QStringLiteral(" delete") : QString());
    }
};

/// Cards: a document kept beside the database, an owned attachment and a category.
class tblSchede final : public itfDefTable {
public:
    std::shared_ptr<itfSetData> setData;
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Schede"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Documento"), krxdTextFileEmbedded, 80, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, false);
        ref.Add(QStringLiteral("Allegato"), QStringLiteral("Allegati"), false, true, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        ref.Add(QStringLiteral("Categoria"), QStringLiteral("Categorie"), false, false, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        inx.Add(QStringLiteral("Codice"), true);
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &object) override { object = setData; }
};

/// S1 has category 1, attachment A1 and the document a.txt; S2 has nothing.
class CancelRoad : public kotest::FilesArchive {
protected:
    void addTables() override
    {
        events = std::make_shared<SchedeEvents>();
        auto cls = std::make_shared<tblSchede>();
        cls->setData = events;
        allegati = clsDatabaseInternal::AddTable(*db, std::make_shared<kotest::filesarchive::tblAllegati>());
        schede = clsDatabaseInternal::AddTable(*db, cls);
    }
    void SetUp() override
    {
        DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(base.isValid() && elsewhere.isValid());
        cn->setForceRelativeBaseFilePath(base.path());
        addAttachments();
        admin->execute(QStringLiteral("INSERT INTO Schede (Codice, Documento, %1, %2) VALUES ('S1', 'a.txt', 1, 1)")
                           .arg(schede->ReferenceOIDColumnName(QStringLiteral("Categoria")),
                                schede->ReferenceOIDColumnName(QStringLiteral("Allegato"))));
        admin->execute(QStringLiteral("INSERT INTO Schede (Codice) VALUES ('S2')"));
        kotest::writeFile(documents() + QStringLiteral("/a.txt"), "di S1");
    }

    QString documents() const { return base.path() + QStringLiteral("/Schede/Documento"); }
    std::shared_ptr<clsDataSource> card(const QString &code)
    {
        auto ds = source(schede, QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        ds->setGlobalNotificationObject(notifications);
        EXPECT_TRUE(ds->RowFirst()) << code.toStdString();
        return ds;
    }
    QStringList attachments() { return column(QStringLiteral("SELECT Nome FROM Allegati ORDER BY Nome")); }

    std::shared_ptr<SchedeEvents> events;
    std::shared_ptr<clsTable> schede;
    QTemporaryDir base, elsewhere;
};

} // namespace

TEST_P(CancelRoad, EachChangedReferenceGoesBackThroughTheReferenceEngine)
{
    // The row's own elements come back; an attachment it did not own stays.
    auto s1 = card(QStringLiteral("S1"));
    s1->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("S1b")));
    s1->SetReference(QStringLiteral("Categoria"), Variant(int32_t(3)));
    s1->SetReference(QStringLiteral("Allegato"), Variant(int32_t(2)));
    events->log.clear();

    EXPECT_TRUE(s1->CancelRow());

    EXPECT_TRUE(events->log.contains(QStringLiteral("before Categoria delete"))) << events->log.join(u',').toStdString();
    EXPECT_TRUE(events->log.contains(QStringLiteral("before Allegato delete"))) << events->log.join(u',').toStdString();
    EXPECT_EQ(s1->ColReferenceOID(QStringLiteral("Categoria")).toLong(), 1);
    EXPECT_EQ(s1->ColReferenceOID(QStringLiteral("Allegato")).toLong(), 1);
    EXPECT_EQ(held(*s1, QStringLiteral("Allegato")), 0);
    EXPECT_EQ(attachments(), (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")}));
    EXPECT_FALSE(s1->RowChanging());

    // An attachment made for the edit of a card that had none goes with the edit.
    auto s2 = card(QStringLiteral("S2"));
    s2->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("S2b")));
    const Variant made = source(allegati, QStringLiteral("1 = 0"))->AddRow({{QStringLiteral("Nome"), Variant(QStringLiteral("A4"))}});
    s2->SetReference(QStringLiteral("Allegato"), made);
    events->log.clear();

    EXPECT_TRUE(s2->CancelRow());

    EXPECT_EQ(events->log, QStringList{QStringLiteral("before Allegato delete")});
    EXPECT_TRUE(s2->ColReferenceOID(QStringLiteral("Allegato")).isNullish());
    EXPECT_EQ(attachments(), (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Codice FROM Schede WHERE Codice LIKE 'S2%'")).toString(), QStringLiteral("S2"));
}

TEST_P(CancelRoad, TheFilesTheEditBroughtGoAndTheRowsOwnStay)
{
    const QString picked = elsewhere.path() + QStringLiteral("/nuovo.txt");
    kotest::writeFile(picked, "nuovo");
    // A file given to a card that had none.
    auto s2 = card(QStringLiteral("S2"));
    s2->setColValue(QStringLiteral("Documento"), Variant(picked));
    ASSERT_TRUE(QFile::exists(documents() + QStringLiteral("/nuovo.txt")));

    EXPECT_TRUE(s2->CancelRow());

    EXPECT_EQ(kotest::folderContents(documents()), QStringList{QStringLiteral("a.txt=di S1")});
    EXPECT_TRUE(s2->ColValue(QStringLiteral("Documento")).isNullish());

    // A file that replaced the card's own, and a reference changed with it.
    auto s1 = card(QStringLiteral("S1"));
    s1->setColValue(QStringLiteral("Documento"), Variant(picked));
    s1->SetReference(QStringLiteral("Categoria"), Variant(int32_t(2)));

    EXPECT_TRUE(s1->CancelRow());

    EXPECT_EQ(kotest::folderContents(documents()), QStringList{QStringLiteral("a.txt=di S1")});
    EXPECT_EQ(s1->ColValue(QStringLiteral("Documento")).toString().trimmed(), QStringLiteral("a.txt"));
    EXPECT_EQ(s1->ColReferenceOID(QStringLiteral("Categoria")).toLong(), 1);
    EXPECT_TRUE(notifications->questions.isEmpty()) << notifications->questions.join(u',').toStdString();
}

// A required single reference, whose link column takes no Null, goes back
// the same way: the element it held before is taken out and put back, and
// the row read again names it.
TEST_P(CancelRoad, ARequiredReferenceGoesBackToTheElementItHeld)
{
    auto a1 = source(articoli, QStringLiteral("Codice = 'A001'"));
    ASSERT_TRUE(a1->RowFirst());
    ASSERT_EQ(a1->ColReferenceOID(QStringLiteral("Categoria")).toLong(), 1);
    a1->setColValue(QStringLiteral("Descrizione"), Variant(QStringLiteral("cambiato")));
    a1->SetReference(QStringLiteral("Categoria"), Variant(int32_t(4)));

    EXPECT_TRUE(a1->CancelRow());

    EXPECT_EQ(a1->ColReferenceOID(QStringLiteral("Categoria")).toLong(), 1);
    EXPECT_FALSE(a1->RowChanging());
    EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM Articoli WHERE Codice = 'A001'")
                         .arg(articoli->ReferenceOIDColumnName(QStringLiteral("Categoria"))))
                  .toLong(),
              1);
    a1->Refresh(false, false, false);
    ASSERT_TRUE(a1->RowFirst());
    EXPECT_EQ(a1->ColValueStr(QStringLiteral("Descrizione")), QStringLiteral("Articolo 300"));
    EXPECT_EQ(a1->ColReferenceOID(QStringLiteral("Categoria")).toLong(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, CancelRoad, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
