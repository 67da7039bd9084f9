// A whole database through its life on each engine: the tests' own shop is
// defined, checked into an empty archive, defined again over it, and loaded
// back from the connection alone; bad definitions are refused before the
// archive is touched.

#include "database_fixture.h"

#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/clsTablesInternal_p.h"
#include "database/itfDefDatabase.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "table/clsTable.h"

#include "ado/AdoEnums.h"

#include <functional>

using com::Variant;

namespace {

/// Product categories, with the rows a new archive starts with.
class tblCategorie final : public itfDefTable, public itfSetData, public std::enable_shared_from_this<tblCategorie> {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        // The physical name and the object name differ, and the library uses both: references and
        // lookups go by tblCategorie, SQL goes by Categorie, and the registry stores the pair as
        // tblCategorie:Categorie.
        identity.setTableName(QStringLiteral("Categorie"));
        identity.setObjectName(QStringLiteral("tblCategorie"));
        identity.setDescription(QStringLiteral("Categorie merceologiche"));
        identity.setVersion(2);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdUCaseText, 10);
        col.Add(QStringLiteral("Nome"), krxdText, 40);
        inx.Add(QStringLiteral("Codice"), true, QStringLiteral("CategoriaCodice"));
    }
    // The table hands itself out as the receiver of structure notifications. This works only while
    // a shared_ptr owns the object, as Shop arranges; on any other object shared_from_this()
    // throws.
    void DefineDefaultData(std::shared_ptr<itfSetData> &setData) override { setData = shared_from_this(); }
    // Runs when a structure check looks at the table, not only when the table is made. The call is
    // therefore counted before created is tested, and the default rows are added only for a new
    // table; added again, ALI and CAS would run into the unique index on Codice.
    void OnUpdatedTableStruct(clsDataSource &ds, double, double, bool created) override
    {
        ++structureCalls;
        if (!created) return;
        ds.AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("ALI"))}, {QStringLiteral("Nome"), Variant(QStringLiteral("Alimentari"))}});
        ds.AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("CAS"))}, {QStringLiteral("Nome"), Variant(QStringLiteral("Casalinghi"))}});
    }
    // Lets a test prove that a check really looked at the table, even when it found nothing to
    // change.
    int structureCalls = 0;
};

// No object name is set, so the table is known as Fornitori both in references and in the
// registry, without the object:table form.
class tblFornitori final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Fornitori"));
        identity.setDescription(QStringLiteral("Fornitori"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("RagioneSociale"), krxdText, 60);
        col.Add(QStringLiteral("Citta"), krxdText, 40, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        inx.Add(QStringLiteral("RagioneSociale"), true, QStringLiteral("FornitoreNome"));
    }
};

/// The columns of every physical data type the library stores, with a
/// single reference (indexed with a column) and a multiple one.
const std::vector<std::pair<const char *, std::pair<Kestrel_DataType, int>>> kEveryType = {
    {"Codice", {krxdText, 20}},          {"NomeEsteso", {krxdUnicodeText, 40}}, {"Scheda", {krxdTextFilePath, 0}},
    {"Foto", {krxdImageFilePath, 0}},    {"Manuale", {krxdTextFileEmbedded, 0}}, {"Icona", {krxdImageFileEmbedded, 0}},
    {"Sito", {krxdTextURL, 0}},          {"Sigla", {krxdUCaseText, 6}},         {"Note", {krxdLargeText, 0}},
    {"Chiave", {krxdPassword, 16}},      {"Progressivo", {krxdBigInt, 0}},      {"Giacenza", {krxdInteger, 0}},
    {"Scaffale", {krxdSmallInt, 0}},     {"Ripiano", {krxdTinyInt, 0}},         {"Attivo", {krxdBoolean, 0}},
    {"Peso", {krxdSingle, 0}},           {"Volume", {krxdDouble, 0}},           {"Scadenza", {krxdDate, 0}},
    {"Consegna", {krxdTime, 0}},         {"UltimoCarico", {krxdDateTime, 0}},   {"Prezzo", {krxdCurrency, 0}},
    {"Disegno", {krxdBlob, 0}},          {"Identificativo", {krxdGUID, 0}},
};

class tblArticoli final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Articoli"));
        identity.setObjectName(QStringLiteral("tblArticoli"));
        identity.setDescription(QStringLiteral("Articoli in vendita"));
        identity.setVersion(1.5);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        // The columns come from one list that the creation test reads as well, so the declared and
        // the expected names cannot drift apart.
        for (const auto &[name, type] : kEveryType)
            col.Add(QString::fromLatin1(name), type.first, type.second, {}, {}, krulUserMissingParam,
                    krulUserMissingParam, krulUserMissingParam, type.first == krxdText);
        // A single reference names its target by object name and is stored as a column of this
        // table, OID_Categoria. The last two arguments are the code and description columns of the
        // referenced table.
        ref.Add(QStringLiteral("Categoria"), QStringLiteral("tblCategorie"), false, false, QStringLiteral("Codice"),
                QStringLiteral("Nome"));
        // A multiple reference adds no column here. Its links live in a table of their own,
        // vy_xr_ArticoliFornitori, with one row for each pair of article and supplier.
        ref.Add(QStringLiteral("Fornitori"), QStringLiteral("Fornitori"), true, false, QStringLiteral("RagioneSociale"));
        inx.Add(QStringLiteral("Codice"), true, QStringLiteral("ArticoloCodice"));
        // An index may name a reference as well as a column. Categoria stands for the reference,
        // and Sigla is added as the second field.
        inx.Add(QStringLiteral("Categoria"), false, QStringLiteral("ArticoloCategoria"))->AddCol(QStringLiteral("Sigla"));
    }
};

/// A parent table and its child.
class tblDocumenti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Documenti"));
        identity.setObjectName(QStringLiteral("tblDocumenti"));
        identity.setDescription(QStringLiteral("Documenti"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Numero"), krxdInteger);
        col.Add(QStringLiteral("Data"), krxdDate);
        inx.Add(QStringLiteral("Numero"), true, QStringLiteral("DocumentoNumero"));
    }
};

class tblFatture final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Fatture"));
        identity.setObjectName(QStringLiteral("tblFatture"));
        identity.setDescription(QStringLiteral("Fatture emesse"));
        // The parent is given by object name. The library turns this into a reference called
        // vyParent_Documenti, with its own column OID_vyParent_Documenti and an index on it.
        identity.setParentObjectName(QStringLiteral("tblDocumenti"));
        // This text is stored in vy_Inheritances for the child; the base table's entry there reads
        // {Base Class}.
        identity.setChildDescription(QStringLiteral("Fattura"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Imponibile"), krxdCurrency);
        // No code or description column is named, so the library has to settle them itself.
        ref.Add(QStringLiteral("Cliente"), QStringLiteral("Fornitori"));
    }
};

/// The shop: its classes, and a hook that adds a bad declaration.
class Shop final : public itfDefDatabase {
public:
    // Kept as a member so that tests can reach the call counter of the table object that the
    // library works with.
    std::shared_ptr<tblCategorie> categorie = std::make_shared<tblCategorie>();
    // Empty unless a test fills it. The tables are added after the shop's own, so they can refer
    // to any of those.
    std::vector<std::shared_ptr<itfDefTable>> extra;
    // Each definition makes new table objects, except for categorie, which is shared by all of
    // them. Its counter therefore adds up across definitions until a test sets it back to 0.
    void Define(clsDefTables &list) override
    {
        list.Add(categorie);
        list.Add(std::make_shared<tblFornitori>());
        list.Add(std::make_shared<tblArticoli>());
        list.Add(std::make_shared<tblDocumenti>());
        list.Add(std::make_shared<tblFatture>());
        for (const auto &t : extra) list.Add(t);
    }
};

/// A table class whose structure the test writes.
class Declared final : public itfDefTable {
public:
    Declared(QString name, std::function<void(clsDefColumns &, clsDefIndexes &, clsDefReferences &)> body)
        : m_name(std::move(name)), m_body(std::move(body))
    {
    }
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(m_name); }
    // The body runs each time the structure is asked for and must not be empty, since calling an
    // empty std::function throws.
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override { m_body(col, inx, ref); }

private:
    QString m_name;
    std::function<void(clsDefColumns &, clsDefIndexes &, clsDefReferences &)> m_body;
};

class DatabaseLifecycle : public kotest::EmptyArchive {
protected:
    // Every test starts with one open connection in cn. Tests that must not depend on what cn
    // remembers call connect() for another.
    void SetUp() override
    {
        EmptyArchive::SetUp();
        cn = connect();
    }

    // Gets no connection, so it cannot touch the archive: that is left to DB_CheckUpdate. Each
    // call starts a new Notifications object, so the questions a test reads belong to its latest
    // definition only, while the shop object stays the same.
    std::shared_ptr<clsDatabase> define()
    {
        notify = std::make_shared<kotest::Notifications>();
        return clsKestrel::DefineDatabase(shop, QStringLiteral("Negozio"), notify);
    }

    /// Every table of the archive with its columns and indexes, as the DBMS
    /// describes them.
    QStringList physical() const
    {
        // The SQL text that SQLite keeps for each object already covers columns, keys and indexes.
        // IFNULL is needed because joining a NULL with || would turn the whole line into NULL.
        if (kind() == krxtSQLite)
            return column(QStringLiteral("SELECT type || ' ' || name || ': ' || IFNULL(sql, '') FROM sqlite_master "
                                         "WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name"));
        // The other engine has no single text for a table, so three queries cover columns, index
        // fields and foreign keys. Each has a fixed order, which lets two snapshots be compared as
        // plain lists.
        QStringList all = column(QStringLiteral(
            "SELECT CONCAT(table_name, '.', column_name, ' ', column_type, ' ', is_nullable) FROM "
            "information_schema.columns WHERE table_schema=DATABASE() ORDER BY table_name, ordinal_position"));
        all << column(QStringLiteral("SELECT CONCAT(table_name, ' ', index_name, ' ', non_unique, ' ', column_name) FROM "
                                     "information_schema.statistics WHERE table_schema=DATABASE() ORDER BY table_name, "
                                     "index_name, seq_in_index"));
        all << column(QStringLiteral("SELECT CONCAT(table_name, ' ', constraint_name, ' ', referenced_table_name) FROM "
                                     "information_schema.referential_constraints WHERE constraint_schema=DATABASE() "
                                     "ORDER BY table_name, constraint_name"));
        return all;
    }
    QStringList tableNames() const
    {
        return column(kind() == krxtSQLite
                          ? QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                                           "'sqlite_%' ORDER BY name")
                          : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                           "table_schema=DATABASE() ORDER BY table_name"));
    }
    QStringList indexNames(const QString &table) const
    {
        // The key's own index is left out on both engines. DISTINCT is needed because the
        // statistics view has one row for each field of an index, so ArticoloCategoria with its
        // two fields would otherwise appear twice.
        return column(kind() == krxtSQLite
                          ? QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='%1' AND "
                                           "name NOT LIKE 'sqlite_%' ORDER BY name")
                                .arg(table)
                          : QStringLiteral("SELECT DISTINCT index_name FROM information_schema.statistics WHERE "
                                           "table_schema=DATABASE() AND table_name='%1' AND index_name<>'PRIMARY' "
                                           "ORDER BY index_name")
                                .arg(table));
    }

    // One shop serves all definitions of a test, so tables put into extra stay declared until the
    // test replaces them.
    std::shared_ptr<Shop> shop = std::make_shared<Shop>();
    std::shared_ptr<clsConnection> cn;
    std::shared_ptr<kotest::Notifications> notify;
};

} // namespace

namespace {

/// What a table's definitions say, in a form two databases compare by:
/// identity, columns (name, required), declared indexes and references.
QStringList describe(const clsTable &t)
{
    QStringList d{t.ObjectName() + QLatin1Char(':') + t.Name() + QLatin1Char('|') + t.Description() + QLatin1Char('|')
                  + QString::number(t.Version()) + QStringLiteral("|parent=") + t.ParentObjectName() + QLatin1Char('|')
                  + t.InheritanceDescription()};
    // The library's collections count from 1, so the loops run up to and including Count().
    for (int c = 1; c <= t.Columns()->Count(); ++c) {
        const auto column = t.Columns()->Item(c);
        // The MariaDB driver reports an auto-increment key as nullable.
        const bool required = column->Required() && column->Name() != t.OIDColumnName();
        d << QStringLiteral("column ") + column->Name() + (required ? QStringLiteral(" required") : QString());
    }
    for (int i = 1; i <= t.Indexes()->Count(); ++i) {
        const auto index = t.Indexes()->Item(i);
        // The key index is the DBMS's own once stored, under the DBMS's name.
        if (index->Primary()) continue;
        d << QStringLiteral("index ") + index->Name() + QLatin1Char(' ') + index->GetFields()
                + (index->Unique() ? QStringLiteral(" unique") : QString());
    }
    for (int r = 1; r <= t.References()->Count(); ++r) {
        const auto reference = t.References()->Item(r);
        QString line = QStringLiteral("reference ") + reference->Name() + QStringLiteral(" -> ")
            + reference->ReferencedObjectName() + (reference->MultipleElements() ? QStringLiteral(" multiple") : QString());
        // The library's own references take their code and description from
        // the referenced table's indexes in the order the archive lists them.
        if (!reference->SystemReference() && !t.CrossReferenceTable())
            line += QLatin1Char(' ') + reference->CodeColumnName() + QLatin1Char(' ') + reference->DescriptionColumnName();
        d << line;
    }
    // Sorting makes the result independent of the order in which a definition and an archive list
    // their parts. The word at the start of each line keeps columns, indexes and references apart.
    d.sort();
    return d;
}

QStringList objectNames(const clsDatabase &db)
{
    QStringList names;
    // Item() takes a Variant that holds either a place counted from 1 or, as elsewhere in these
    // tests, an object name.
    for (int i = 1; i <= db.Tables()->Count(); ++i) names << db.Tables()->Item(Variant(i))->ObjectName();
    names.sort();
    return names;
}

// Written in sorted order, and sorting after the names that begin with a capital or with tbl, but
// before those that begin with vy_xr_. The tests can therefore join lists around it without
// sorting again.
const QStringList kSystemTables = {"vy_DataChanges", "vy_Inheritances", "vy_LockedCustomRows", "vy_LockedRows",
                                   "vy_LoggedUsers", "vy_MainProperties", "vy_Parameters", "vy_References"};

} // namespace

TEST_P(DatabaseLifecycle, TheShopIsCreatedWithTheLibrarysNamesAndItsDefaultRows)
{
    const auto db = define();

    db->DB_CheckUpdate(*cn);

    EXPECT_EQ(tableNames(), QStringList({"Articoli", "Categorie", "Documenti", "Fatture", "Fornitori"}) + kSystemTables
                                + QStringList{"vy_xr_ArticoliFornitori"});
    QStringList articoli = column(kind() == krxtSQLite
                                      ? QStringLiteral("SELECT name FROM pragma_table_info('Articoli')")
                                      : QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                                       "table_schema=DATABASE() AND table_name='Articoli'"));
    // Besides the declared columns the table gets its key OID, the vy_Signature of the last writer
    // and OID_Categoria for the single reference. The multiple reference to Fornitori leaves no
    // column here.
    QStringList expected{"OID", "vy_Signature", "OID_Categoria"};
    for (const auto &[name, type] : kEveryType) expected << QString::fromLatin1(name);
    // Both lists are sorted, because the order of the columns in the table is not what is being
    // tested.
    articoli.sort();
    expected.sort();
    EXPECT_EQ(articoli, expected);
    EXPECT_EQ(indexNames(QStringLiteral("Articoli")), QStringList({"ArticoloCategoria", "ArticoloCodice"}));
    EXPECT_EQ(indexNames(QStringLiteral("Fatture")), QStringList({"ix_Fatture_vyParent_Documenti"}))
        << "the child's link to its parent is indexed";
    // The compression keeps every second character of the middle part, starting with the first:
    // ArticoliFornitori becomes AtclFrioi, while ix_ and _ContainerTable stay whole.
    EXPECT_EQ(indexNames(QStringLiteral("vy_xr_ArticoliFornitori")), QStringList({"ix_AtclFrioi_ContainerTable"}))
        << "the cross-reference index name is compressed past 30 characters";
    // Only the five tables of the shop are registered: neither the system tables nor the
    // cross-reference table have a row. Fornitori has no separate object name and so stands alone,
    // without a colon.
    EXPECT_EQ(column(QStringLiteral("SELECT Name FROM vy_MainProperties ORDER BY Name")),
              QStringList({"Fornitori", "tblArticoli:Articoli", "tblCategorie:Categorie", "tblDocumenti:Documenti",
                           "tblFatture:Fatture"}));
    // Three references are declared by the shop; vyParent_Documenti is made by the library from
    // the parent that tblFatture names.
    EXPECT_EQ(column(QStringLiteral("SELECT ReferenceName FROM vy_References ORDER BY ReferenceName")),
              QStringList({"Categoria", "Cliente", "Fornitori", "vyParent_Documenti"}));
    // The rows are sorted here and not in the query, because the place of a brace among letters
    // depends on the collation of the engine. By character code it comes after them.
    QStringList inheritances = column(QStringLiteral("SELECT ChildDescription FROM vy_Inheritances"));
    inheritances.sort();
    EXPECT_EQ(inheritances, QStringList({"Fattura", "{Base Class}"}));
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Categorie ORDER BY Codice")), QStringList({"ALI", "CAS"}));
    EXPECT_TRUE(notify->questions.isEmpty()) << notify->questions.join('\n').toStdString();
}

TEST_P(DatabaseLifecycle, DefiningTheShopAgainFindsNothingToChange)
{
    define()->DB_CheckUpdate(*cn);
    const QStringList before = physical();
    // Set back after the first check, whose creation of the table was counted too, so that only
    // the second check shows.
    shop->categorie->structureCalls = 0;

    const auto again = define();
    // The second check runs over a new connection, so nothing that cn remembers from the first one
    // can play a part in finding the structure unchanged.
    again->DB_CheckUpdate(*connect(), true, true);

    EXPECT_EQ(physical(), before);
    EXPECT_EQ(shop->categorie->structureCalls, 1) << "the complete check did look at the table";
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Categorie ORDER BY Codice")), QStringList({"ALI", "CAS"}))
        << "default rows are written once";
    EXPECT_TRUE(notify->questions.isEmpty()) << notify->questions.join('\n').toStdString();
    EXPECT_EQ(again->State(), krxsReady);
}

TEST_P(DatabaseLifecycle, LoadingFromTheConnectionAloneRebuildsTheSameDefinitions)
{
    // The definition stays in memory as the expected side of the comparison.
    const auto defined = define();
    defined->DB_CheckUpdate(*cn);
    auto events = std::make_shared<kotest::Notifications>();

    auto other = connect();
    // The load receives a connection and a listener but none of the shop's classes, so all it
    // knows of the structure comes from the archive.
    const auto loaded = clsKestrel::LoadDatabase(*other, events);

    // Stops the test if the lists differ, since the lookups by name that follow count on each
    // table being there.
    ASSERT_EQ(objectNames(*loaded), objectNames(*defined));
    // The cross-reference table is looked up by its object name, which is built from the object
    // name tblArticoli; its physical name is vy_xr_ArticoliFornitori.
    for (const QString name : {"tblCategorie", "Fornitori", "tblArticoli", "tblDocumenti", "tblFatture",
                               "vy_xr_tblArticoliFornitori", "vy_References"}) {
        const auto table = loaded->Tables()->Item(Variant(name));
        EXPECT_EQ(describe(*table), describe(*defined->Tables()->Item(Variant(name)))) << name.toStdString();
    }
    const auto articoli = loaded->Tables()->Item(Variant(QStringLiteral("tblArticoli")));
    // describe() leaves out data types, so they are compared here, for the named columns only.
    for (const char *name : {"Progressivo", "Giacenza", "Scaffale", "Ripiano", "Attivo", "Volume", "UltimoCarico", "Note"})
        EXPECT_EQ(articoli->Columns()->Item(QString::fromLatin1(name))->dataType(),
                  defined->Tables()->Item(Variant(QStringLiteral("tblArticoli")))->Columns()->Item(QString::fromLatin1(name))->dataType())
            << name;
    // The first call asks the reference for its table of links; the second asks that table whether
    // it is a cross-reference table.
    EXPECT_TRUE(articoli->References()->Item(QStringLiteral("Fornitori"))->CrossReferenceTable()->CrossReferenceTable());
    // This compares the table objects and not just their names: the child must point to the very
    // parent that the loaded list holds.
    EXPECT_EQ(loaded->Tables()->Item(Variant(QStringLiteral("tblFatture")))->ParentTable(),
              loaded->Tables()->Item(Variant(QStringLiteral("tblDocumenti"))));
    EXPECT_EQ(loaded->Version(), defined->Version());
    EXPECT_EQ(loaded->State(), krxsReady);
    EXPECT_FALSE(loaded->Tables()->MissingStructTableInfo());
    // Only the first and the last action are fixed; the ones in between are left open.
    EXPECT_EQ(events->actions().first(), QStringLiteral("1004"));
    EXPECT_EQ(events->actions().last(), QStringLiteral("1011"));
    if (kind() == krxtSQLite) {
        EXPECT_EQ(loaded->AppName().toString(), QStringLiteral("archivio"));
    }
}

TEST_P(DatabaseLifecycle, ATableListLoadsTheNamedTablesAndWhatTheyLeadTo)
{
    define()->DB_CheckUpdate(*cn);

    // The name is given in capitals, so the list must be matched without regard to case. From
    // tblFatture the load reaches its parent tblDocumenti and, through the reference Cliente, the
    // table Fornitori. Nothing leads to Categorie or Articoli, so they and the cross-reference
    // table stay out.
    const auto loaded = clsKestrel::LoadDatabase(*cn, nullptr, QStringLiteral("TBLFATTURE"));

    EXPECT_EQ(objectNames(*loaded), QStringList({"Fornitori", "tblDocumenti", "tblFatture"}) + kSystemTables);
}

TEST_P(DatabaseLifecycle, ARegisteredTableThatIsGoneIsAQuestion)
{
    define()->DB_CheckUpdate(*cn);
    // Only the registry gets this row, and no table Resi is created, so the registry and the
    // archive contradict each other.
    admin->execute(QStringLiteral("INSERT INTO vy_MainProperties (Name, Description, DateCreate, DateModify, Version) "
                                  "VALUES ('tblResi:Resi', 'Resi', '2024-01-01', '2024-01-01', 1)"));
    auto events = std::make_shared<kotest::Notifications>();
    events->answers = {false};

    const auto loaded = clsKestrel::LoadDatabase(*cn, events);

    // Checked with ASSERT because taking the first element of an empty list is not allowed.
    ASSERT_EQ(events->questions.size(), 1);
    EXPECT_EQ(events->questions.first(),
              QStringLiteral("0 < ATTENZIONE >\rTabella mancante: tblResi:Resi\r\rLa struttura del database potrebbe "
                             "essere corrotta...\rContinuare ?"));
    // With false as the answer the load goes on: the missing table is left out and the rest of the
    // database is ready for use.
    EXPECT_FALSE(loaded->Tables()->Exist(QStringLiteral("tblResi")));
    EXPECT_EQ(loaded->State(), krxsReady);

    events->answers = {true};
    // Has to exist before the load starts and stay in scope while it runs. With the answer true
    // and the box answered with no, the same load ends in an error.
    kotest::BoxAnswers no(7);
    EXPECT_EQ(raisedError([&] { clsKestrel::LoadDatabase(*cn, events); }).number(), int32_t(0x8004007C));
}

TEST_P(DatabaseLifecycle, ARegisteredTableThatTheStructureDoesNotDescribeIsLoadedAsTheDBMSTellsIt)
{
    define()->DB_CheckUpdate(*cn);
    // Registered by an object name that a table bears and a physical name none bears.
    admin->execute(QStringLiteral("CREATE TABLE Resi (Codice VARCHAR(10))"));
    // The halves are the other way round from the shop's habit: Resi:tblResi means the object Resi
    // with the physical table tblResi, while the table that really exists is called Resi.
    admin->execute(QStringLiteral("INSERT INTO vy_MainProperties (Name, Description, DateCreate, DateModify, Version) "
                                  "VALUES ('Resi:tblResi', 'Resi', '2024-01-01', '2024-01-01', 1)"));

    if (kind() == krxtSQLite) {
        // Read through the catalog, which has no such table: its error reaches the caller.
        const com::ComError e = raisedError([&] { clsKestrel::LoadDatabase(*cn); });
        EXPECT_EQ(e.number(), ado::AdoErrors::kItemNotFound) << e.description().toStdString();
        return;
    }
    // Read through the schema rowsets, which describe no column of it.
    const auto loaded = clsKestrel::LoadDatabase(*cn);
    const auto resi = loaded->Tables()->Item(Variant(QStringLiteral("Resi")));
    EXPECT_EQ(resi->Name(), QStringLiteral("tblResi"));
    // The existing table Resi does have a column Codice. That it is absent here shows that the
    // columns were looked up under the physical name tblResi.
    EXPECT_FALSE(resi->Columns()->Exist(QStringLiteral("Codice")));
}

TEST_P(DatabaseLifecycle, ANativeLoadReadsTheDBMSsTablesAndForeignKeys)
{
    define()->DB_CheckUpdate(*cn);
    // This table and Appunti are made with plain SQL and stay unregistered, so only a load that
    // reads the DBMS's own structure can find them.
    admin->execute(QStringLiteral("CREATE TABLE Esterna (Codice VARCHAR(10) NOT NULL, Nome VARCHAR(20), Sigla VARCHAR(4) NOT NULL)"));
    admin->execute(QStringLiteral("CREATE UNIQUE INDEX EsternaCodice ON Esterna (Codice)"));
    admin->execute(QStringLiteral("CREATE UNIQUE INDEX EsternaSigla ON Esterna (Sigla)"));
    admin->execute(QStringLiteral("CREATE TABLE Appunti (Testo VARCHAR(50))"));

    // The last argument picks the source. vybTrue reads the DBMS's structure although the registry
    // is there, vybFalse insists on the registry, and LoadDatabase, which does not pass it, falls
    // back to the native way in an archive that has no registry.
    const auto loaded = clsKestrel::LoadDatabaseEx(*cn, nullptr, {}, vybDefault, vybTrue);

    // Object names such as tblArticoli are known only to the registry, so here each table goes by
    // its physical name. The library's system tables are listed like any others.
    EXPECT_EQ(objectNames(*loaded),
              (QStringList{"Appunti", "Articoli", "Categorie", "Documenti", "Esterna", "Fatture", "Fornitori"} + kSystemTables
               + QStringList{"vy_xr_ArticoliFornitori"}))
        << "every table is an ordinary one, the DBMS's own left out";
    EXPECT_TRUE(loaded->Tables()->MissingStructTableInfo());
    // The connection is marked as well as the table list. It then numbers tables by their place
    // instead of looking up their OIDs in the registry.
    EXPECT_TRUE(cn->MissingStructTableInfo());
    const auto esterna = loaded->Tables()->Item(Variant(QStringLiteral("Esterna")));
    EXPECT_EQ(esterna->Indexes()->GetOIDIndexName(), QStringLiteral("EsternaCodice")) << "the first unique index";
    // Whether a column is required is taken from its NOT NULL: Codice has it, Nome does not.
    EXPECT_TRUE(esterna->Columns()->Item(QStringLiteral("Codice"))->Required());
    EXPECT_FALSE(esterna->Columns()->Item(QStringLiteral("Nome"))->Required());
    const auto appunti = loaded->Tables()->Item(Variant(QStringLiteral("Appunti")));
    // A table without a unique index gets a marker in place of a key index, and the load does not
    // fail. The key column's name is still given as OID, although Appunti declares no such column.
    EXPECT_EQ(appunti->Indexes()->GetOIDIndexName(), QStringLiteral("[OID Index Undefined]"));
    EXPECT_EQ(appunti->Columns()->CustomOIDColumnName(), QStringLiteral("OID"));
    const auto fatture = loaded->Tables()->Item(Variant(QStringLiteral("Fatture")));
    std::shared_ptr<clsDefReference> parent;
    ASSERT_TRUE(fatture->References()->ExistEx(QStringLiteral("Documenti"), parent))
        << "the foreign key rl_FattureDocumenti gives the reference Documenti";
    EXPECT_EQ(parent->ReferencedObjectName(), QStringLiteral("Documenti"));
    // The reference is now called Documenti, a name that does not lead to the column
    // OID_vyParent_Documenti. The real column name is therefore kept with the reference.
    EXPECT_EQ(parent->CustomContainerOIDName(), QStringLiteral("OID_vyParent_Documenti"));
    EXPECT_EQ(parent->MinRequired(), 0);
    // That Documenti is the parent is recorded only in the registry. Read natively, the link is an
    // ordinary reference and the table has no parent.
    EXPECT_TRUE(fatture->ParentObjectName().isEmpty());
}

TEST_P(DatabaseLifecycle, AnArchiveWithoutParametersIsOfVersionOneUnlessATableKeepsRowSignatures)
{
    admin->execute(QStringLiteral("CREATE TABLE Appunti (Testo VARCHAR(50))"));
    // With no stored version to read, the load derives one from the tables it finds, starting from
    // 1.0.
    EXPECT_EQ(clsKestrel::LoadDatabaseEx(*cn, nullptr, {}, vybDefault, vybTrue)->Version(), 1.0);

    admin->execute(QStringLiteral("CREATE TABLE Note (Testo VARCHAR(50), vy_Signature DOUBLE)"));
    // One table with a vy_Signature column is enough to raise the version to 1.6: Appunti is still
    // there without one.
    EXPECT_EQ(clsKestrel::LoadDatabaseEx(*connect(), nullptr, {}, vybDefault, vybTrue)->Version(), 1.6);
}

TEST_P(DatabaseLifecycle, ARegistryRowIsFoundByItsOIDAndAMissingOneIsTheRegistrysError)
{
    const auto db = define();
    db->DB_CheckUpdate(*cn);
    // The pattern ends in a wildcard because the stored name goes on after the object name, as
    // tblArticoli:Articoli.
    const Variant oid = scalar(QStringLiteral("SELECT OID FROM vy_MainProperties WHERE Name LIKE 'tblArticoli%'"));

    EXPECT_EQ(clsTablesInternal::DB_GetTableNameFromOID(*db->Tables(), *cn, oid), QStringLiteral("tblArticoli:Articoli"));
    // The registry of a new shop has five rows, so 99999 is an OID that none of them bears.
    const com::ComError e = raisedError([&] { clsTablesInternal::DB_GetTableNameFromOID(*db->Tables(), *cn, Variant(99999)); });
    EXPECT_EQ(e.number(), int32_t(0x8004006D));
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("[DB_GetTableNameFromOID] - "))) << e.description().toStdString();
}

TEST_P(DatabaseLifecycle, WithoutTheRegistryALoadThatNeedsItIsRefused)
{
    // The archive is still empty, and vybFalse forbids the native way, so the load can only fail.
    const com::ComError e = raisedError([&] { clsKestrel::LoadDatabaseEx(*cn, nullptr, {}, vybDefault, vybFalse); });

    EXPECT_EQ(e.number(), int32_t(0x800400C8));
    // The message names just the three tables that describe the structure. The others, such as
    // those for locks and logged users, are missing too but are not listed.
    EXPECT_TRUE(e.description().endsWith(
        QStringLiteral("Una o piu' Tabelle di sistema mancanti:\rvy_MainProperties\rvy_References\rvy_Inheritances")))
        << e.description().toStdString();
    const auto native = clsKestrel::LoadDatabase(*cn);
    EXPECT_EQ(native->Tables()->Count(), 0) << "an empty archive without registry loads natively, empty";
    EXPECT_TRUE(native->Tables()->MissingStructTableInfo());
}

TEST_P(DatabaseLifecycle, BadDefinitionsAreRefusedBeforeTheArchiveIsTouched)
{
    using Body = std::function<void(clsDefColumns &, clsDefIndexes &, clsDefReferences &)>;
    // Every case holds a single mistake, the error number it leads to and a piece of text that
    // tells which name was at fault.
    const struct {
        const char *what;
        Body body;
        int32_t error;
        QString text;
    } cases[] = {
        {"a reference to an unknown table",
         [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
             col.Add(QStringLiteral("Quantita"), krxdInteger);
             ref.Add(QStringLiteral("Articolo"), QStringLiteral("tblSconosciuta"));
         },
         int32_t(0x80040066), QStringLiteral("tblSconosciuta")},
        {"an index on an unknown column",
         [](clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) {
             col.Add(QStringLiteral("Quantita"), krxdInteger);
             // An index may name a column or a reference, so both kinds are searched before the
             // error is raised. Motivo is neither.
             inx.Add(QStringLiteral("Motivo"));
         },
         int32_t(0x80040069), QStringLiteral("Colonna/Reference [Motivo] inesistente")},
        {"a column declared twice",
         [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
             col.Add(QStringLiteral("Quantita"), krxdInteger);
             // The second declaration has another type, but the name alone makes it a repetition.
             col.Add(QStringLiteral("Quantita"), krxdDouble);
         },
         int32_t(0x80040069), QStringLiteral("Campo [Quantita] gia' definito")},
    };
    for (const auto &c : cases) {
        // The assignment replaces the table of the case before, so the mistakes do not add up.
        shop->extra = {std::make_shared<Declared>(QStringLiteral("Resi"), c.body)};

        // The definition is made inside the call that catches the error, because the refusal may
        // come from defining as well as from checking.
        const com::ComError e = raisedError([&] { define()->DB_CheckUpdate(*cn); });

        EXPECT_EQ(e.number(), c.error) << c.what << ": " << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(c.text)) << c.what << ": " << e.description().toStdString();
        // Not even the valid tables of the shop or the system tables may exist after a refusal.
        // This also leaves the archive empty for the next case.
        EXPECT_TRUE(tableNames().isEmpty()) << c.what;
    }
}

TEST_P(DatabaseLifecycle, ATableTheCheckCannotCreateIsLeftOutWhole)
{
    shop->extra = {std::make_shared<Declared>(QStringLiteral("Resi"), [](clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) {
        col.Add(QStringLiteral("Motivo"), krxdText, 20);
        // The type 99 is accepted in the definition and fails only when the check has to translate
        // it into a type of the database.
        col.Add(QStringLiteral("Stato"), Kestrel_DataType(99));
    })};
    // The definition stands outside the call that catches the error: it has to succeed, and only
    // the check may fail.
    const auto db = define();

    const com::ComError e = raisedError([&] { db->DB_CheckUpdate(*cn); });

    EXPECT_EQ(e.number(), int32_t(0x80040073)) << e.description().toStdString();
    // The error holds two messages: which table failed, and below it the cause that stopped its
    // creation.
    EXPECT_TRUE(e.description().contains(QStringLiteral("[[Resi]] - Creazione o Aggiornamento della tabella fallito")));
    EXPECT_TRUE(e.description().contains(QStringLiteral("Tipo di dato [99] non definito in GetADODataType()")));
    EXPECT_FALSE(tableNames().contains(QStringLiteral("Resi")));
    // The registry must not keep the name either. A registered table without a physical one would
    // make the next load ask whether to go on.
    EXPECT_TRUE(column(QStringLiteral("SELECT Name FROM vy_MainProperties WHERE Name='Resi'")).isEmpty());
    // The failure concerns the one table; the database itself still ends up ready.
    EXPECT_EQ(db->State(), krxsReady);
}

TEST_P(DatabaseLifecycle, IndexNamesThatCompressAlikeStayApartWhereTheSchemaSharesThem)
{
    // Both cross-reference index names compress to ix_Tbla5olgt_ContainerTable.
    for (const char *name : {"Tabella05", "Tabella15"}) {
        shop->extra.push_back(std::make_shared<Declared>(QString::fromLatin1(name), [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
            col.Add(QStringLiteral("Codice"), krxdText, 10);
            ref.Add(QStringLiteral("Collegate"), QStringLiteral("Fornitori"), true);
        }));
    }
    define()->DB_CheckUpdate(*cn);
    const QStringList before = physical();

    // The second index may be stored under a name other than the one its definition leads to. The
    // complete check has to recognise it there, or it would add another index.
    define()->DB_CheckUpdate(*connect(), false, true);

    EXPECT_EQ(indexNames(QStringLiteral("vy_xr_Tabella05Collegate")), QStringList({"ix_Tbla5olgt_ContainerTable"}));
    // Only the number is checked, as the name depends on the engine: SQLite wants index names to
    // be unique in the whole database, while MariaDB wants this only within a table.
    EXPECT_EQ(indexNames(QStringLiteral("vy_xr_Tabella15Collegate")).size(), 1);
    EXPECT_EQ(physical(), before) << "a complete check keeps the index under its other name";
}

TEST_P(DatabaseLifecycle, AnOldArchivesRepeatedLinksAreRemovedKeepingTheFirstOfEachPair)
{
    const auto db = define();
    db->DB_CheckUpdate(*cn);
    // Taken from the definition, so that the table's own notification object can be called
    // directly further down.
    const auto cross =
        db->Tables()->Item(Variant(QStringLiteral("tblArticoli")))->References()->Item(QStringLiteral("Fornitori"))->CrossReferenceTable();
    const QString name = cross->Name();
    // Archives before structure 1.1 had no unique index on the pair.
    admin->execute(kind() == krxtSQLite ? QStringLiteral("DROP INDEX ix_AtclFrioi_ContainerTable")
                                        : QStringLiteral("DROP INDEX ix_AtclFrioi_ContainerTable ON ") + name);
    // The OIDs are given explicitly so that the pairs below can refer to them. Dropping the unique
    // index first is what makes repeated pairs possible at all.
    admin->execute(QStringLiteral("INSERT INTO Fornitori (OID, RagioneSociale) VALUES (10, 'Alfa'), (11, 'Beta')"));
    for (const char *article : {"1, 'PASTA'", "2, 'PENTOLA'"})
        admin->execute(QStringLiteral("INSERT INTO Articoli (OID, Codice, OID_Categoria) SELECT %1, MIN(OID) FROM Categorie")
                           .arg(QString::fromLatin1(article)));
    // The list holds the pair 1, 10 three times (places 0, 1 and 4), the pair 1, 11 once (place 2)
    // and the pair 2, 10 twice (places 3 and 5).
    for (const char *pair : {"1, 10", "1, 10", "1, 11", "2, 10", "1, 10", "2, 10"})
        admin->execute(QStringLiteral("INSERT INTO %1 (OID_ContainerTable, OID_ReferencedTable) VALUES (%2)")
                           .arg(name, QString::fromLatin1(pair)));
    // Each line begins with the link's own OID. Without it the lines of a repeated pair would look
    // alike, and one could not tell which of them was kept.
    const QString rows = QStringLiteral("SELECT %1 FROM %2 ORDER BY OID")
                             .arg(kind() == krxtSQLite ? QStringLiteral("OID || ':' || OID_ContainerTable || ',' || OID_ReferencedTable")
                                                       : QStringLiteral("CONCAT(OID, ':', OID_ContainerTable, ',', OID_ReferencedTable)"),
                                  name);
    const QStringList all = column(rows);
    ASSERT_EQ(all.size(), 6);
    // Calls the notification directly instead of running a check, so that the old version and the
    // created flag can be combined freely. The new version is 3.1 each time.
    const auto repair = [&](double oldVersion, bool created) {
        cross->DataNotificationObject()->OnUpdatedTableStruct(*cross->GetDataSource(cn, oqoSimple), 3.1, oldVersion, created);
    };

    // The first call has an old version but a new table, the second an existing table but a
    // version that is not below 1.1. Both conditions have to hold before links are removed.
    repair(1.0, true);
    repair(1.1, false);
    EXPECT_EQ(column(rows), all) << "a table made in the same check, or an archive of 1.1 on, is left alone";

    repair(1.0, false);
    // Places 0, 2 and 3 are the links with the lowest OID of their pairs; places 1, 4 and 5 repeat
    // them and are gone.
    EXPECT_EQ(column(rows), QStringList({all[0], all[2], all[3]}));
}

// Each test above runs once for every engine in kEngines, which is why those with SQL or results
// of one engine ask kind() first.
INSTANTIATE_TEST_SUITE_P(Engines, DatabaseLifecycle, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
