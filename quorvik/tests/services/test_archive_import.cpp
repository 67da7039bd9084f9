// Rows that go from one archive to another, with no window: customers
// copied out into an archive of their own, then imported back over the rows
// the shop holds now; a sale copied into an archive without default data.

#include "../tables/sales/SalesFixture.h"
#include "../support/RecordedBatchHost.h"

#include "quorvik/schema/db.h"
#include "quorvik/services/ArchiveImport.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

class ArchiveImport : public qvtest::SalesShop {
protected:
    /// An archive file holding this archive's table, as the library's copy
    /// writes one.
    QString archiveOf(const QString &tableName)
    {
        const QString file = exports.filePath(tableName + u".krx"_s);
        QFile made(file);
        EXPECT_TRUE(made.open(QIODevice::WriteOnly));
        made.close();
        auto archive = std::make_shared<clsConnection>();
        archive->Connect(krxtSQLite, quorvik::batch::ArchiveConnectionString(file), {}, {}, nullptr, 5, kratSingleUser,
                         true);
        database->DB_CopyTables(*cn, *archive, vybDefault, tableName);
        archive->Disconnect(true);
        return file;
    }
    /// The import confirmed, its rows not shown.
    bool import(const QString &file, const QString &tableName)
    {
        host.answers = {false, true};
        auto destination = complete(tableName, u"1=1"_s);
        return quorvik::batch::ImportFromArchive(file, *destination, host, [](const auto &) {});
    }
    int count(const QString &tableName, const QString &where = u"1=1"_s)
    {
        return complete(tableName, where)->RowCount(true);
    }

    QTemporaryDir exports;
    qvtest::RecordedBatchHost host;
};

// A customer deleted since the archive was made comes back with his town
// (the blank town every archive holds, and a town of his own), the other
// customer stays one row, and no town is added twice.
TEST_P(ArchiveImport, CustomersComeBackWithTheirTownsOnce)
{
    const com::Variant pisa = add("Comuni", {{"Descrizione", "Pisa"}, {"CAP", "56100"}, {"Provincia", "PI"}});
    {
        auto c2 = complete(u"Clienti"_s, u"1=0"_s);
        c2->NewRow();
        type(*c2, {{"RagioneSociale", "Bianchi Anna"}, {"Codice", "C2"}, {"PEC", "bianchi@pec.it"}});
        c2->SetReference(u"Città"_s, pisa);
        ASSERT_EQ(qvtest::saveAsAForm(*c2).toStdString(), "");
    }
    const QString file = archiveOf(u"Clienti"_s);
    const int towns = count(u"Comuni"_s);
    {
        auto c2 = complete(u"Clienti"_s, u"Codice='C2'"_s);
        c2->DeleteRow();
    }
    ASSERT_EQ(count(u"Clienti"_s, u"Codice='C2'"_s), 0);

    ASSERT_TRUE(import(file, u"Clienti"_s)) << host.errors.join(u'|').toStdString();

    EXPECT_EQ(host.errors.join(u'|').toStdString(), "");
    EXPECT_EQ(host.told.join(u'|').toStdString(), "OPERAZIONE COMPLETATA.");
    EXPECT_EQ(count(u"Clienti"_s, u"Codice='C1'"_s), 1);
    auto c2 = complete(u"Clienti"_s, u"Codice='C2'"_s);
    ASSERT_EQ(c2->RowCount(true), 1);
    EXPECT_EQ(c2->ColValueStr(u"RagioneSociale"_s), u"Bianchi Anna"_s);
    EXPECT_EQ(c2->ColValueStr(u"Città.Descrizione"_s), u"Pisa"_s);
    EXPECT_EQ(count(u"Comuni"_s), towns) << "no town twice";
    EXPECT_FALSE(cn->TransStarted());
}

// Articles imported alone from an archive of their own: an article
// deleted here comes back with its price and stock; the departments and
// sectors (the empty ones every archive holds) are not added again.
TEST_P(ArchiveImport, ArticlesImportedAloneComeBackOnce)
{
    const QString file = archiveOf(u"Articoli"_s);
    const int departments = count(u"Reparti"_s), sectors = count(u"Settori"_s);
    {
        auto a3 = complete(u"Articoli"_s, u"Codice='A3'"_s);
        a3->DeleteRow();
    }
    ASSERT_EQ(count(u"Articoli"_s), 2);

    ASSERT_TRUE(import(file, u"Articoli"_s)) << host.errors.join(u'|').toStdString();

    EXPECT_EQ(host.errors.join(u'|').toStdString(), "");
    EXPECT_EQ(count(u"Articoli"_s), 3);
    auto a3 = complete(u"Articoli"_s, u"Codice='A3'"_s);
    ASSERT_EQ(a3->RowCount(true), 1);
    EXPECT_EQ(a3->ColValueStr(u"PrezzoVendita"_s), u"10"_s);
    EXPECT_EQ(a3->ColValueStr(u"Quantità"_s), u"100"_s);
    EXPECT_EQ(count(u"Reparti"_s), departments);
    EXPECT_EQ(count(u"Settori"_s), sectors);
}

// A sale copied into an archive made without default data (as the backup
// archive is): its operator comes with it, the operator at work is not
// put on the copy, and the copy is the sale's own.
TEST_P(ArchiveImport, ASaleCopiedWhereNoOperatorIsTakesItsOwn)
{
    auto sale = receipt();
    sale->add({articles[0], 2});
    sale->pay(u"CONTANTI"_s);
    sale->confirm();
    std::unique_ptr<quorvik::testing::ScopedMariaDbDatabase> otherServer;
    auto other = std::make_shared<clsConnection>();
    other->ConnectEx(qvtest::newArchive(GetParam().kind, exports.filePath(u"copia.sqlite"_s), otherServer), {}, {}, {},
                     GetParam().kind);
    auto definition = clsKestrel::DefineDatabase(std::make_shared<quorvik::db>(), u"Quorvik"_s);
    definition->DB_CheckUpdate(*other, false, false, false, false);
    const auto inOther = [&](const QString &name) {
        return definition->Tables()->Item(com::Variant(name))->GetDataSource(other, oqoComplete, false, u"1=1"_s);
    };
    ASSERT_TRUE(inOther(u"Operatori"_s)->DataEmpty()) << "no operator of its own";

    auto source = complete(u"Vendite"_s);
    auto copy = inOther(u"Vendite"_s);
    source->CopyRow(*copy, true, com::Variant(true), nullptr, false, true, nullptr, {}, false, false, false, nullptr,
                    true);

    auto copied = inOther(u"Vendite"_s);
    ASSERT_TRUE(copied->RowFirst());
    EXPECT_EQ(copied->ColValueStr(u"Operatore.Nome"_s), u"Amministratore"_s);
    EXPECT_EQ(copied->ColValueStr(u"Totale"_s), source->ColValueStr(u"Totale"_s));
    other->Disconnect(true);
}

INSTANTIATE_TEST_SUITE_P(Engines, ArchiveImport, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
