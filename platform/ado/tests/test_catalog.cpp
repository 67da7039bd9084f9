// Catalog objects: tables, columns, indexes and keys made and changed
// through DDL, with the rows kept where SQLite has to rebuild a table.

#include "AdoTestSupport.h"

#include "ado/Catalog.h"
#include "com/TextValues.h"

#include <QFileInfo>

#include <functional>

using namespace ado;
using namespace adotest;
using com::Variant;

namespace {

// Builds a column that belongs to no table yet. Callers pass size 0 for types that have no length
// of their own, such as integers and dates.
ColumnPtr column(const QString &name, int type, int size, bool nullable, bool autoIncrement = false)
{
    auto c = Column::create();
    c->setName(name);
    c->setType(type);
    c->setDefinedSize(size);
    // Sets the whole attribute mask, so 0 means a required column.
    c->setAttributes(nullable ? adColNullable : 0);
    // Autoincrement is reached by name in the property collection and is touched only when asked
    // for; otherwise the column keeps its default, which the tests read back as false.
    if (autoIncrement) c->Properties()->Item(QStringLiteral("Autoincrement"))->setValue(true);
    return c;
}

// Clienti (OID, Codice unique, Nome, Saldo) and Ordini (OID, OID_Cliente -> Clienti, Totale).
void makeShop(Catalog &cat)
{
    // Clienti comes first because the foreign key of Ordini needs it to exist. The table is filled
    // in while still detached, and the append to the catalog at the end creates it in the database
    // with its columns and indexes together.
    auto clienti = Table::create();
    clienti->setName(QStringLiteral("Clienti"));
    clienti->Columns()->Append(Variant(column(QStringLiteral("OID"), adInteger, 0, false, true)));
    clienti->Columns()->Append(Variant(column(QStringLiteral("Codice"), adVarWChar, 10, false)));
    clienti->Columns()->Append(Variant(column(QStringLiteral("Nome"), adVarWChar, 50, true)));
    clienti->Columns()->Append(Variant(column(QStringLiteral("Saldo"), adCurrency, 0, true)));
    // The primary key is given here as an index marked primary, not as an entry in Keys.
    auto pk = Index::create();
    pk->setName(QStringLiteral("PK_Clienti"));
    pk->setPrimaryKey(true);
    pk->Columns()->Append(QStringLiteral("OID"));
    clienti->Indexes()->Append(Variant(pk));
    auto byCode = Index::create();
    byCode->setName(QStringLiteral("Clienti_Codice"));
    byCode->setUnique(true);
    byCode->Columns()->Append(QStringLiteral("Codice"));
    clienti->Indexes()->Append(Variant(byCode));
    cat.Tables()->Append(Variant(clienti));

    auto ordini = Table::create();
    ordini->setName(QStringLiteral("Ordini"));
    // Unlike Clienti, Ordini names no primary key; its OID is only marked as autoincrement.
    ordini->Columns()->Append(Variant(column(QStringLiteral("OID"), adInteger, 0, false, true)));
    ordini->Columns()->Append(Variant(column(QStringLiteral("OID_Cliente"), adInteger, 0, true)));
    ordini->Columns()->Append(Variant(column(QStringLiteral("Totale"), adDouble, 0, true)));
    // The arguments are the key's name, its kind, the column of this table, the related table and
    // the related column.
    ordini->Keys()->Append(QStringLiteral("rl_Ordini_Cliente"), adKeyForeign, Variant("OID_Cliente"), QStringLiteral("Clienti"),
                           QStringLiteral("OID"));
    cat.Tables()->Append(Variant(ordini));
}

// Gives each test a new database on the engine under test, with the two shop tables made through a
// catalog and a few rows in them. Tests change things through one catalog object and check them
// through another, so that what they compare has been read from the database and not remembered.
class CatalogOnEngine : public ::testing::TestWithParam<EngineKind> {
protected:
    void SetUp() override
    {
        try {
            db = EngineDatabase::create(GetParam());
            cn = db->connect();
        } catch (const std::exception &e) {
            // FAIL leaves SetUp at once, so the lines below never run without a connection, and
            // the test body is skipped.
            FAIL() << e.what();
        }
        cat = Catalog::create();
        cat->setActiveConnection(Variant(cn));
        makeShop(*cat);
        // Autoincrement numbers these rows 1, 2 and 3. The Null name of C2 and the Null balance of
        // C3 are there for the tests that rebuild the table.
        cn->Execute(QStringLiteral("INSERT INTO Clienti (Codice, Nome, Saldo) VALUES ('C1', 'Rossi', 10), ('C2', NULL, 20), ('C3', 'Bianchi', NULL)"));
        // The orders point to customers 1 and 3 by those numbers, so C1 and C3 are referenced and
        // C2 is not. The totals add up to 12.5.
        cn->Execute(QStringLiteral("INSERT INTO Ordini (OID_Cliente, Totale) VALUES (1, 5.5), (3, 7)"));
    }
    // A catalog that reads everything afresh.
    TablePtr fresh(const char *table)
    {
        // The new catalog holds nothing yet but shares the fixture's connection, so it also sees
        // changes of a transaction that is still open.
        auto c = Catalog::create();
        c->setActiveConnection(Variant(cn));
        return c->Tables()->Item(Variant(QString::fromLatin1(table)));
    }
    QStringList columnNames(const TablePtr &t)
    {
        QStringList out;
        // Item takes a name or a position in its Variant; the int32_t makes it a position.
        for (int i = 0; i < t->Columns()->Count(); ++i) out << t->Columns()->Item(Variant(int32_t(i)))->Name();
        return out;
    }
    Variant scalar(const QString &sql)
    {
        // Reads the first field of the first row, so the query has to return at least one row.
        auto rs = cn->Execute(sql);
        return rs->Fields()->Item(0)->Value();
    }

    // Members are destroyed in reverse order: the catalog goes first, then the connection, and
    // last the database they both work on.
    std::unique_ptr<EngineDatabase> db;
    ConnectionPtr cn;
    CatalogPtr cat;
};

} // namespace

TEST_P(CatalogOnEngine, AppendedTablesHaveTheirColumnsIndexesAndKeys)
{
    // The table was created as Clienti; asking for it in lower case shows that names are found
    // regardless of case.
    auto clienti = fresh("clienti");

    EXPECT_EQ(columnNames(clienti), QStringList({"OID", "Codice", "Nome", "Saldo"}));
    auto codice = clienti->Columns()->Item(Variant("Codice"));
    EXPECT_EQ(codice->DefinedSize(), 10);
    // Only the nullable bit is compared, so other attribute bits an engine may report do not
    // matter.
    EXPECT_EQ(codice->Attributes() & adColNullable, 0);
    EXPECT_EQ(clienti->Columns()->Item(Variant("Nome"))->Attributes() & adColNullable, adColNullable);
    EXPECT_TRUE(clienti->Columns()->Item(Variant("OID"))->Properties()->Item(QStringLiteral("Autoincrement"))->Value().toBool());
    EXPECT_FALSE(codice->Properties()->Item(QStringLiteral("Autoincrement"))->Value().toBool());
    EXPECT_EQ(clienti->Columns()->Item(Variant("Saldo"))->Type(), adCurrency);

    auto byCode = clienti->Indexes()->Item(Variant("Clienti_Codice"));
    EXPECT_TRUE(byCode->Unique());
    EXPECT_FALSE(byCode->PrimaryKey());
    // The primary index is searched for by its role and first column, not by the name PK_Clienti,
    // because an engine may name it itself: MariaDB calls it PRIMARY.
    bool primaryOnOid = false;
    for (int n = 0; n < clienti->Indexes()->Count(); ++n) {
        const IndexPtr i = clienti->Indexes()->Item(Variant(int32_t(n)));
        primaryOnOid |= i->PrimaryKey() && i->Columns()->Item(Variant(int32_t(0)))->Name() == QLatin1String("OID");
    }
    EXPECT_TRUE(primaryOnOid);

    auto key = fresh("Ordini")->Keys()->Item(Variant("rl_Ordini_Cliente"));
    EXPECT_EQ(key->Type(), adKeyForeign);
    // Compared in lower case, since a MariaDB server can be set up to store table names that way.
    EXPECT_EQ(key->RelatedTable().toLower(), QStringLiteral("clienti"));
    EXPECT_EQ(key->Columns()->Item(Variant(int32_t(0)))->RelatedColumn(), QStringLiteral("OID"));
    // No customer has OID 99, so the insert fails only if the key is really enforced and not
    // merely listed.
    EXPECT_FALSE(errorOf([&] { cn->Execute(QStringLiteral("INSERT INTO Ordini (OID_Cliente) VALUES (99)")); }).description().isEmpty());
    // The row holds C1 and the query asks for c1, so text columns made by the catalog have to
    // compare without regard to case.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Clienti WHERE Codice = 'c1'")).toLong(), 1);
}

// A table sought by name in a catalog not read yet is read alone, and is
// the same object the whole list holds once it is read.
TEST_P(CatalogOnEngine, ATableFoundByNameIsTheOneTheTablesListHolds)
{
    auto c = Catalog::create();
    c->setActiveConnection(Variant(cn));

    // This search comes before anything has asked for the list's count or a position in it; that
    // order is what makes the catalog look up a single table.
    const TablePtr found = c->Tables()->find(QStringLiteral("ORDINI"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Name().toLower(), QStringLiteral("ordini"));
    EXPECT_EQ(columnNames(found), QStringList({"OID", "OID_Cliente", "Totale"}));
    // The beginning of an existing name is no match, and an absent table gives an empty pointer
    // instead of an error.
    EXPECT_FALSE(c->Tables()->find(QStringLiteral("Ordin")));
    EXPECT_FALSE(c->Tables()->find(QStringLiteral("Fornitori")));

    // Counting makes the catalog read the whole list. The table found earlier must be merged into
    // it and not listed a second time, hence the count of exactly one.
    QStringList names;
    for (int i = 0; i < c->Tables()->Count(); ++i) names << c->Tables()->Item(Variant(int32_t(i)))->Name().toLower();
    EXPECT_TRUE(names.contains(QStringLiteral("clienti")) && names.count(QStringLiteral("ordini")) == 1) << names.join(' ').toStdString();
    // These compare pointers: lookup by Item and by find has to lead to the very object handed out
    // before, or changes made through one would not show in the other.
    EXPECT_EQ(c->Tables()->Item(Variant("Ordini")), found);
    EXPECT_EQ(c->Tables()->find(QStringLiteral("ordini")), found);
}

TEST_P(CatalogOnEngine, ColumnsAreAddedRenamedAndDeletedWithTheRowsKept)
{
    auto clienti = fresh("Clienti");

    // The table already exists in the database, so each of these changes is carried out there as
    // it is made, and the next one starts from its result.
    clienti->Columns()->Append(Variant(column(QStringLiteral("Note"), adVarWChar, 30, true)));
    clienti->Columns()->Item(Variant("Nome"))->setName(QStringLiteral("RagioneSociale"));
    clienti->Columns()->Delete(Variant("Saldo"));
    // The rename comes last and goes through the same object, which therefore has to have followed
    // the earlier changes.
    clienti->setName(QStringLiteral("Anagrafica"));

    auto back = fresh("Anagrafica");
    EXPECT_EQ(columnNames(back), QStringList({"OID", "Codice", "RagioneSociale", "Note"}));
    // All three customers are still there, and the value under the renamed column has moved with
    // it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Anagrafica")).toLong(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT RagioneSociale FROM Anagrafica WHERE Codice = 'C3'")).toString(), QStringLiteral("Bianchi"));
    // Changing the referenced table must not take the two orders along, and their key has to
    // follow the table to its new name.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ordini")).toLong(), 2);
    auto key = fresh("Ordini")->Keys()->Item(Variant("rl_Ordini_Cliente"));
    EXPECT_EQ(key->RelatedTable().toLower(), QStringLiteral("anagrafica"));
}

TEST_P(CatalogOnEngine, KeysAndIndexesAreAddedToAndDeletedFromTablesWithRows)
{
    auto ordini = fresh("Ordini");
    ordini->Keys()->Delete(Variant("rl_Ordini_Cliente"));
    // With the key gone, an order for the unknown customer 99 is accepted. It is deleted again
    // before the new key is added, since that key could not hold for it.
    cn->Execute(QStringLiteral("INSERT INTO Ordini (OID_Cliente) VALUES (99)"));
    cn->Execute(QStringLiteral("DELETE FROM Ordini WHERE OID_Cliente = 99"));

    ordini->Keys()->Append(QStringLiteral("rl_Ordini_Cliente2"), adKeyForeign, Variant("OID_Cliente"), QStringLiteral("Clienti"),
                           QStringLiteral("OID"));
    // The short form takes the index name and its column directly, without an Index object.
    ordini->Indexes()->Append(QStringLiteral("Ordini_Totale"), Variant("Totale"));

    auto back = fresh("Ordini");
    EXPECT_EQ(back->Keys()->Item(Variant("rl_Ordini_Cliente2"))->Type(), adKeyForeign);
    EXPECT_EQ(back->Indexes()->Item(Variant("Ordini_Totale"))->Columns()->Item(Variant(int32_t(0)))->Name(), QStringLiteral("Totale"));
    // The same insert that passed above must now be refused, which proves that the new key is in
    // force on a table that already had rows.
    EXPECT_FALSE(errorOf([&] { cn->Execute(QStringLiteral("INSERT INTO Ordini (OID_Cliente) VALUES (99)")); }).description().isEmpty());
    back->Indexes()->Delete(Variant("Ordini_Totale"));
    // Asked of a new catalog, so the index has to be gone from the database and not just from the
    // object it was deleted through.
    EXPECT_EQ(errorOf([&] { fresh("Ordini")->Indexes()->Item(Variant("Ordini_Totale")); }).number(), AdoErrors::kItemNotFound);
    // 5.5 + 7: the original rows are untouched, and the temporary order had no total and is gone.
    EXPECT_EQ(scalar(QStringLiteral("SELECT sum(Totale) FROM Ordini")).toDouble(), 12.5);
}

namespace {

// Everything a table object tells of its columns, indexes and keys.
QString described(const TablePtr &t)
{
    // Turns a table into text, one line for each column, index and key, so that two tables can be
    // compared in one go and a mismatch shows the lines that differ. Columns and indexes keep the
    // order they are held in, which makes that order part of the comparison.
    QStringList out;
    for (int i = 0; i < t->Columns()->Count(); ++i) {
        const ColumnPtr c = t->Columns()->Item(Variant(int32_t(i)));
        const auto p = c->Properties();
        out << QStringLiteral("column %1 %2/%3/%4.%5 attr %6 auto %7 default [%8]")
                   .arg(c->Name())
                   .arg(c->Type())
                   .arg(c->DefinedSize())
                   .arg(c->Precision())
                   .arg(c->NumericScale())
                   .arg(c->Attributes())
                   .arg(p->Item(QStringLiteral("Autoincrement"))->Value().toBool())
                   .arg(p->Item(QStringLiteral("Default"))->Value().isNullish() ? QStringLiteral("none")
                                                                                : p->Item(QStringLiteral("Default"))->Value().toString());
    }
    for (int i = 0; i < t->Indexes()->Count(); ++i) {
        const IndexPtr x = t->Indexes()->Item(Variant(int32_t(i)));
        QStringList cols;
        for (int k = 0; k < x->Columns()->Count(); ++k) {
            const ColumnPtr c = x->Columns()->Item(Variant(int32_t(k)));
            // Only a descending column is marked; an unmarked one is ascending.
            cols << c->Name() + (c->SortOrder() == adSortDescending ? QStringLiteral(" desc") : QString());
        }
        out << QStringLiteral("index %1 primary %2 unique %3 nulls %4 (%5)")
                   .arg(x->Name())
                   .arg(x->PrimaryKey())
                   .arg(x->Unique())
                   .arg(x->IndexNulls())
                   .arg(cols.join(','));
    }
    // Two foreign keys to one table come back in either order (ODBC leaves their order open).
    QStringList keys;
    for (int i = 0; i < t->Keys()->Count(); ++i) {
        const KeyPtr k = t->Keys()->Item(Variant(int32_t(i)));
        QStringList cols;
        for (int n = 0; n < k->Columns()->Count(); ++n) {
            const ColumnPtr c = k->Columns()->Item(Variant(int32_t(n)));
            // Shows both sides of the pair, so a key whose columns are matched up wrongly reads
            // differently even if the names are all there.
            cols << c->Name() + QStringLiteral("->") + c->RelatedColumn();
        }
        keys << QStringLiteral("key %1 type %2 to %3 rules %4/%5 (%6)")
                   .arg(k->Name())
                   .arg(k->Type())
                   .arg(k->RelatedTable())
                   .arg(k->DeleteRule())
                   .arg(k->UpdateRule())
                   .arg(cols.join(','));
    }
    // Sorted on their own before they join the rest, so only the keys lose their order.
    keys.sort();
    out << keys;
    return out.join('\n');
}

// Columns from position descendingFrom on are sorted descending. The default of 99 lies beyond the
// column lists used here and so leaves them ascending; with Peso, Prezzo and 1, Peso is ascending
// and Prezzo descending.
IndexPtr index(const QString &name, const QStringList &columns, bool unique, bool primary = false, int descendingFrom = 99)
{
    auto i = Index::create();
    i->setName(name);
    i->setUnique(unique);
    i->setPrimaryKey(primary);
    for (int n = 0; n < columns.size(); ++n) {
        i->Columns()->Append(columns[n]);
        // The column is appended by name first, because the sort order is set on the entry that
        // the append creates.
        if (n >= descendingFrom) i->Columns()->Item(Variant(int32_t(n)))->setSortOrder(adSortDescending);
    }
    return i;
}

// Builds a detached key with one pair of columns. A caller that needs a wider key appends further
// columns to the result and sets their related columns itself.
KeyPtr foreignKey(const QString &name, const QString &column, const QString &related, const QString &relatedColumn,
                  int deleteRule = adRINone, int updateRule = adRINone)
{
    auto k = Key::create();
    k->setName(name);
    k->setType(adKeyForeign);
    k->setRelatedTable(related);
    k->setDeleteRule(deleteRule);
    k->setUpdateRule(updateRule);
    k->Columns()->Append(column);
    k->Columns()->Item(Variant(int32_t(0)))->setRelatedColumn(relatedColumn);
    return k;
}

} // namespace

// A table the catalog has just made is held as the database reads it, on
// every kind of definition: the columns' types, sizes, nullability,
// defaults and numbering, the indexes in the database's order and names,
// the keys with their rules (the row id's own key and a key of several
// columns, named and unnamed), and definitions the database reads in its
// own way (an expression as default, a unique key).
TEST_P(CatalogOnEngine, ATableJustMadeIsHeldAsTheDatabaseReadsIt)
{
    // The name is used both for the table and for the trace message; define fills in the table
    // while it is still detached.
    struct Case {
        const char *name;
        std::function<void(Table &)> define;
    };
    // The order matters, because the tables stay in the database from one case to the next:
    // Rimandi refers to Righe, which must exist by then. Righe itself refers to Clienti from the
    // fixture.
    const Case cases[] = {
        {"Tipi",
         [](Table &t) {
             t.Columns()->Append(Variant(column(QStringLiteral("OID"), adInteger, 0, false, true)));
             t.Columns()->Append(Variant(column(QStringLiteral("Codice"), adVarWChar, 10, false)));
             t.Columns()->Append(Variant(column(QStringLiteral("Sigla"), adWChar, 3, true)));
             t.Columns()->Append(Variant(column(QStringLiteral("Note"), adLongVarWChar, 0, true)));
             // 70000 characters are more than a MariaDB VARCHAR can hold, so the column has to
             // become another type there, and the table in hand must report that type too.
             t.Columns()->Append(Variant(column(QStringLiteral("Lunga"), adVarWChar, 70000, true)));
             t.Columns()->Append(Variant(column(QStringLiteral("Prezzo"), adCurrency, 0, false)));
             t.Columns()->Append(Variant(column(QStringLiteral("Peso"), adDouble, 0, true)));
             t.Columns()->Append(Variant(column(QStringLiteral("Attivo"), adBoolean, 0, false)));
             t.Columns()->Append(Variant(column(QStringLiteral("Dal"), adDate, 0, true)));
             t.Columns()->Append(Variant(column(QStringLiteral("Pezzi"), adSmallInt, 0, true)));
             t.Columns()->Append(Variant(column(QStringLiteral("Foto"), adLongVarBinary, 0, true)));
             t.Columns()->Append(Variant(column(QStringLiteral("Impronta"), adVarBinary, 20, true)));
             auto sconto = column(QStringLiteral("Sconto"), adNumeric, 0, true);
             // For a numeric column the precision and scale give its shape, ten digits with two of
             // them decimals, while the size stays 0.
             sconto->setPrecision(10);
             sconto->setNumericScale(2);
             t.Columns()->Append(Variant(sconto));
             auto scorta = column(QStringLiteral("Scorta"), adInteger, 0, false);
             // A negative number as default: its sign has to survive being written into the DDL
             // and read back.
             scorta->Properties()->Item(QStringLiteral("Default"))->setValue(Variant(int32_t(-5)));
             t.Columns()->Append(Variant(scorta));
             auto reparto = column(QStringLiteral("Reparto"), adVarWChar, 20, true);
             // A text default has to be quoted in the DDL and yet be held without the quotes.
             reparto->Properties()->Item(QStringLiteral("Default"))->setValue(Variant(QStringLiteral("Banco")));
             t.Columns()->Append(Variant(reparto));
             // Names on either side of those the database gives its own indexes.
             t.Indexes()->Append(Variant(index(QStringLiteral("zz_Codice"), {"codice"}, true)));
             // The 1 makes the second column, Prezzo, descending, so one index mixes both
             // directions.
             t.Indexes()->Append(Variant(index(QStringLiteral("a_PesoPrezzo"), {"Peso", "Prezzo"}, false, false, 1)));
             t.Indexes()->Append(Variant(index(QStringLiteral("Tipi_Dal"), {"Dal"}, false)));
         }},
        {"Righe",
         [&](Table &t) {
             t.Columns()->Append(Variant(column(QStringLiteral("Documento"), adVarWChar, 12, false)));
             t.Columns()->Append(Variant(column(QStringLiteral("Riga"), adInteger, 0, false)));
             t.Columns()->Append(Variant(column(QStringLiteral("Cliente"), adInteger, 0, true)));
             t.Columns()->Append(Variant(column(QStringLiteral("Altro"), adInteger, 0, true)));
             // A primary key over two columns, the first spelled in another case than the column
             // itself. The table in hand and the one read anew have to agree on the spelling they
             // report.
             t.Indexes()->Append(Variant(index(QStringLiteral("PK_Righe"), {"documento", "Riga"}, true, true)));
             t.Indexes()->Append(Variant(index(QStringLiteral("Righe_Cliente"), {"Cliente"}, false)));
             t.Indexes()->Append(Variant(index(QStringLiteral("a_Altro"), {"Altro"}, false)));
             // Deleting a customer deletes its rows and a changed OID sets Cliente to Null, which
             // is why that column is nullable. The two rules differ, so mixing them up would show.
             t.Keys()->Append(Variant(foreignKey(QStringLiteral("rl_Righe_Cliente"), QStringLiteral("cliente"), QStringLiteral("Clienti"),
                                                 QStringLiteral("OID"), adRICascade, adRISetNull)));
             // SQLite names a key without a name by its position.
             const QString unnamed = GetParam() == EngineKind::SQLite ? QString() : QStringLiteral("rl_Righe_Altro");
             // This key keeps the default rules, next to one that sets both.
             t.Keys()->Append(Variant(foreignKey(unnamed, QStringLiteral("Altro"), QStringLiteral("Clienti"), QStringLiteral("OID"))));
         }},
        {"Rimandi",
         [&](Table &t) {
             // Two keys of two columns each to one table, each read back whole.
             for (const char *c : {"DocA", "RigaA", "DocB", "RigaB"})
                 t.Columns()->Append(Variant(column(QString::fromLatin1(c), c[0] == 'D' ? adVarWChar : adInteger,
                                                    c[0] == 'D' ? 12 : 0, true)));
             // Builds one index and one key for each side. Side A pairs DocA with Documento and
             // RigaA with Riga; side B does the same with its own columns.
             for (const QString &side : {QStringLiteral("A"), QStringLiteral("B")}) {
                 // MariaDB needs an index on the columns of a foreign key and makes one itself
                 // where none fits; this one covers both columns in the key's order.
                 t.Indexes()->Append(
                     Variant(index(QStringLiteral("Rimandi_") + side, {"Doc" + side, "Riga" + side}, false)));
                 auto k = foreignKey(QStringLiteral("rl_Rimandi_") + side, QStringLiteral("Doc") + side,
                                     QStringLiteral("Righe"), QStringLiteral("Documento"));
                 k->Columns()->Append(QStringLiteral("Riga") + side);
                 // The helper has set up position 0, so the column just appended is at position 1.
                 // Its related column is set after the append, on the entry that now exists.
                 k->Columns()->Item(Variant(int32_t(1)))->setRelatedColumn(QStringLiteral("Riga"));
                 t.Keys()->Append(Variant(k));
             }
         }},
        {"Numeri",
         [](Table &t) {
             // A whole-number key of its own is the row id, and numbers itself.
             t.Columns()->Append(Variant(column(QStringLiteral("Numero"), adInteger, 0, false)));
             t.Columns()->Append(Variant(column(QStringLiteral("Testo"), adVarWChar, 5, true)));
             // The primary key comes through Keys here, with an empty name, whereas the other
             // tables with a key of their own give it as an index or leave it to the autoincrement
             // column.
             t.Keys()->Append(QString(), adKeyPrimary, Variant("Numero"));
         }},
        {"Letti",
         [](Table &t) {
             t.Columns()->Append(Variant(column(QStringLiteral("OID"), adInteger, 0, false, true)));
             auto somma = column(QStringLiteral("Somma"), adDouble, 0, true);
             // A number this large is written with an exponent, so what the database reports as
             // the default need not be the text it was given.
             somma->Properties()->Item(QStringLiteral("Default"))->setValue(Variant(1.5e20));
             t.Columns()->Append(Variant(somma));
             t.Columns()->Append(Variant(column(QStringLiteral("Codice"), adVarWChar, 8, true)));
             t.Keys()->Append(QStringLiteral("uq_Letti_Codice"), adKeyUnique, Variant("Codice"));
         }},
    };
    // The table is described after the append without being read again by the test, and set
    // against what a new catalog reads. A difference means that the object in hand tells something
    // the database does not.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto t = Table::create();
        t->setName(QString::fromLatin1(c.name));
        c.define(*t);
        cat->Tables()->Append(Variant(t));
        // Compared as std::string, for which the test library prints the lines that differ.
        EXPECT_EQ(described(t).toStdString(), described(fresh(c.name)).toStdString());
    }
}

// A table the catalog has made or found is found again as the database
// has it whatever ran between: the same object while it is there, nothing
// once a statement of this connection, a rollback or another connection
// took it away.
TEST_P(CatalogOnEngine, ATableHeldIsFoundAgainOnlyWhileTheDatabaseHasIt)
{
    // A second connection to the same database, for the cases where the table disappears without
    // this connection having run anything.
    const ConnectionPtr other = db->connect();
    struct Case {
        const char *name;
        // Whether a transaction is open on cn while the table is made or found and meanwhile runs.
        bool inTransaction;
        std::function<void()> meanwhile;
        /// Whether the table is made before the transaction begins and found
        /// by name in it, instead of being made in it.
        bool foundNotMade = false;
    };
    // Each case ends with its own state: the table may be there or not, and the transaction may be
    // open or over. The loop therefore asks the database at the end instead of keeping an expected
    // result for each case.
    const Case cases[] = {
        {"nothing", true, [] {}},
        {"rows of another table written and read", true,
         [&] {
             // The inserted customer goes again with the rollback at the end of the loop, so the
             // code C9 stays free.
             cn->Execute(QStringLiteral("INSERT INTO Clienti (Codice) VALUES ('C9')"));
             scalar(QStringLiteral("SELECT count(*) FROM Ordini"));
         }},
        {"a statement that fails", true,
         [&] { errorOf([&] { cn->Execute(QStringLiteral("INSERT INTO Assente (X) VALUES (1)")); }); }},
        {"dropped by a statement of the same connection", true, [&] { cn->Execute(QStringLiteral("DROP TABLE Zone")); }},
        {"dropped by another catalog of the same connection", true,
         [&] {
             auto c = Catalog::create();
             c->setActiveConnection(Variant(cn));
             c->Tables()->Delete(Variant("Zone"));
         }},
        {"the transaction rolled back", true, [&] { cn->RollbackTrans(); }},
        {"rolled back by a text", true, [&] { cn->Execute(QStringLiteral("ROLLBACK")); }},
        {"committed, then dropped by another connection", true,
         [&] {
             // The commit comes first: until then the other connection could not see the new table
             // on SQLite, nor change anything while this one holds the write lock.
             cn->CommitTrans();
             other->Execute(QStringLiteral("DROP TABLE Zone"));
         }},
        {"made outside a transaction, dropped by another connection", false,
         [&] { other->Execute(QStringLiteral("DROP TABLE Zone")); }},
        {"found in a transaction, dropped by the same connection", true,
         [&] { cn->Execute(QStringLiteral("DROP TABLE Zone")); }, true},
        {"found in a transaction, nothing", true, [] {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The catalog under test. A new one for each case, so nothing found in an earlier round
        // can answer for this one.
        auto held = Catalog::create();
        held->setActiveConnection(Variant(cn));
        auto zone = Table::create();
        zone->setName(QStringLiteral("Zone"));
        zone->Columns()->Append(Variant(column(QStringLiteral("OID"), adInteger, 0, false, true)));
        zone->Columns()->Append(Variant(column(QStringLiteral("Nome"), adVarWChar, 20, true)));
        zone->Indexes()->Append(Variant(index(QStringLiteral("Zone_Nome"), {"Nome"}, false)));
        TablePtr made;
        if (c.foundNotMade) {
            // Another catalog makes the table, so held has to get it from the database by name and
            // cannot fall back on an object it appended itself.
            auto maker = Catalog::create();
            maker->setActiveConnection(Variant(cn));
            maker->Tables()->Append(Variant(zone));
            // Begun only after the table exists, so the lookup alone happens inside the
            // transaction.
            cn->BeginTrans();
            made = held->Tables()->find(QStringLiteral("zone"));
        } else {
            if (c.inTransaction) cn->BeginTrans();
            held->Tables()->Append(Variant(zone));
            made = zone;
        }
        ASSERT_TRUE(made);
        // Before anything happens in between, a second lookup in another case has to return the
        // same object; otherwise the comparison after meanwhile would prove nothing.
        ASSERT_EQ(held->Tables()->find(QStringLiteral("ZONE")), made);
        c.meanwhile();
        const TablePtr found = held->Tables()->find(QStringLiteral("Zone"));
        // A catalog that has held nothing before shows what the database really has at this point.
        auto reading = Catalog::create();
        reading->setActiveConnection(Variant(cn));
        const TablePtr there = reading->Tables()->find(QStringLiteral("Zone"));
        // No fixed answer would fit both engines. MariaDB commits when it runs DDL, so a table
        // made in a transaction outlives the rollback there, while SQLite takes it back. Whichever
        // it is, both catalogs have to say the same.
        EXPECT_EQ(bool(found), bool(there));
        if (found) {
            // Still there means the same object as before, and one that still describes the table
            // correctly.
            EXPECT_EQ(found, made);
            EXPECT_EQ(described(found).toStdString(), described(there).toStdString());
        }
        // Some cases have ended the transaction themselves, so it is rolled back only if one is
        // still open.
        if (cn->InTransaction()) cn->RollbackTrans();
        auto after = Catalog::create();
        after->setActiveConnection(Variant(cn));
        // Looked up after the rollback, since that can remove the table or bring it back. Zone has
        // to be gone before the next round creates it again.
        if (after->Tables()->find(QStringLiteral("Zone"))) cn->Execute(QStringLiteral("DROP TABLE Zone"));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CatalogOnEngine, ::testing::ValuesIn(allEngines()));

// ------------------------------------------------------------------ SQLite's rebuild

namespace {

// SQLite cannot change a column's type or size, or make it required, in place; the table has to be
// made anew and its rows copied. These tests check what must survive that. They share the shop
// from the base fixture, but its tests are not repeated here, as they belong to the other suite.
class SqliteRebuild : public CatalogOnEngine {
protected:
    // Gives each row as its values joined by a bar, with Null written out: a customer without a
    // name reads 2|C2|null, one with an empty name 2|C2| instead.
    static QStringList rows(ConnectionPtr cn, const QString &sql)
    {
        auto rs = cn->Execute(sql);
        QStringList out;
        while (!rs->EOF_()) {
            QStringList row;
            for (int i = 0; i < rs->Fields()->Count(); ++i) {
                const Variant v = rs->Fields()->Item(i)->Value();
                row << (v.isNull() ? QStringLiteral("null") : v.toString());
            }
            out << row.join(QLatin1Char('|'));
            rs->MoveNext();
        }
        return out;
    }
};

} // namespace

TEST_P(SqliteRebuild, ChangingAColumnRebuildsTheTableWithItsRowsIndexesAndReferences)
{
    auto clienti = fresh("Clienti");
    const QStringList before = rows(cn, QStringLiteral("SELECT OID, Codice, Nome FROM Clienti ORDER BY OID"));
    auto nome = clienti->Columns()->Item(Variant("Nome"));

    // Each of these changes is made on its own, so the table is altered step by step and the later
    // ones work on the result of the earlier.
    nome->setDefinedSize(80);
    nome->setAttributes(0);  // required: the row without a name gets an empty one
    // A required column without a default: the rows already there need a value, and the expected
    // rows below show it to be 0.
    clienti->Columns()->Append(Variant(column(QStringLiteral("Punti"), adInteger, 0, false)));

    auto back = fresh("Clienti");
    EXPECT_EQ(back->Columns()->Item(Variant("Nome"))->DefinedSize(), 80);
    EXPECT_EQ(back->Columns()->Item(Variant("Nome"))->Attributes() & adColNullable, 0);
    // The OIDs are unchanged, C2 has an empty name in place of its Null, and the new column is 0
    // throughout.
    EXPECT_EQ(rows(cn, QStringLiteral("SELECT OID, Codice, Nome, Punti FROM Clienti ORDER BY OID")),
              QStringList({"1|C1|Rossi|0", "2|C2||0", "3|C3|Bianchi|0"}));
    EXPECT_EQ(before.size(), 3);
    EXPECT_TRUE(back->Indexes()->Item(Variant("Clienti_Codice"))->Unique());
    // Both orders still find their customers, 1 and 3, which they would not if the copy had
    // numbered the rows anew.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ordini JOIN Clienti ON Clienti.OID = Ordini.OID_Cliente")).toLong(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pragma_foreign_key_check")).toLong(), 0);
    // The new rule has to be in force for later inserts, not just applied to the rows that were
    // copied.
    EXPECT_FALSE(errorOf([&] { cn->Execute(QStringLiteral("INSERT INTO Clienti (Codice, Nome) VALUES ('C4', NULL)")); })
                     .description()
                     .isEmpty());
    // Customer 1 has an order. The refusal shows that foreign keys are enforced again after the
    // rebuild and that Ordini still points to the new table.
    EXPECT_EQ(errorOf([&] { cn->Execute(QStringLiteral("DELETE FROM Clienti WHERE OID = 1")); }).number(),
              AdoErrors::kIntegrity);
}

TEST_P(SqliteRebuild, ARebuildInsideATransactionGoesWithItsRollback)
{
    cn->BeginTrans();
    auto clienti = fresh("Clienti");
    // Two changes follow each other in one transaction, so the second works on a table that is
    // itself not committed yet.
    clienti->Columns()->Delete(Variant("Saldo"));
    clienti->Columns()->Item(Variant("Codice"))->setDefinedSize(25);
    // Read over the same connection, so the change is visible before any commit; this makes sure
    // that there is something to roll back.
    EXPECT_EQ(columnNames(fresh("Clienti")), QStringList({"OID", "Codice", "Nome"}));
    cn->RollbackTrans();

    auto back = fresh("Clienti");
    // The deleted column is back with its values, and the size of Codice is 10 again: definition
    // and data return together.
    EXPECT_EQ(columnNames(back), QStringList({"OID", "Codice", "Nome", "Saldo"}));
    EXPECT_EQ(back->Columns()->Item(Variant("Codice"))->DefinedSize(), 10);
    EXPECT_EQ(rows(cn, QStringLiteral("SELECT Codice, Saldo FROM Clienti ORDER BY OID")), QStringList({"C1|10", "C2|20", "C3|null"}));
}

TEST_P(SqliteRebuild, ARebuildInsideATransactionKeepsReferencesAndCommits)
{
    cn->BeginTrans();
    fresh("Clienti")->Columns()->Item(Variant("Nome"))->setDefinedSize(60);
    cn->CommitTrans();

    EXPECT_EQ(fresh("Clienti")->Columns()->Item(Variant("Nome"))->DefinedSize(), 60);
    // Replacing the referenced table must not have removed the orders.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ordini")).toLong(), 2);
}

TEST_P(SqliteRebuild, TheSeedOfAnAutoincrementColumnIsReadAndSet)
{
    auto oid = fresh("Clienti")->Columns()->Item(Variant("OID"));
    // The seed is the number the next row will get: with rows 1 to 3 in the table, that is 4.
    EXPECT_EQ(oid->Properties()->Item(QStringLiteral("Seed"))->Value().toLong(), 4);

    // The next insert takes this number, so C9 becomes 100 and not 4.
    oid->Properties()->Item(QStringLiteral("Seed"))->setValue(100);
    cn->Execute(QStringLiteral("INSERT INTO Clienti (Codice) VALUES ('C9')"));

    EXPECT_EQ(scalar(QStringLiteral("SELECT OID FROM Clienti WHERE Codice = 'C9'")).toLong(), 100);
    auto clienti = fresh("Clienti");
    clienti->Columns()->Item(Variant("Nome"))->setDefinedSize(70);  // a rebuild keeps the sequence
    cn->Execute(QStringLiteral("INSERT INTO Clienti (Codice) VALUES ('C10')"));
    // C9 holds 100, so the row added after the rebuild follows with 101.
    EXPECT_EQ(scalar(QStringLiteral("SELECT OID FROM Clienti WHERE Codice = 'C10'")).toLong(), 101);
}

TEST_P(SqliteRebuild, AnAutoincrementKeyAddedToATableWithRowsNumbersThem)
{
    // A table without any key, made by plain SQL and filled before the catalog sees it.
    cn->Execute(QStringLiteral("CREATE TABLE Vecchia (Nome VARCHAR(10))"));
    cn->Execute(QStringLiteral("INSERT INTO Vecchia VALUES ('a'), ('b'), ('c')"));
    auto vecchia = fresh("Vecchia");

    // SQLite cannot add a primary key column to an existing table, so this append needs a rebuild
    // too. The three rows are numbered in the process, and the insert after it goes on with 4.
    vecchia->Columns()->Append(Variant(column(QStringLiteral("OID"), adInteger, 0, false, true)));
    cn->Execute(QStringLiteral("INSERT INTO Vecchia (Nome) VALUES ('d')"));

    EXPECT_EQ(rows(cn, QStringLiteral("SELECT OID, Nome FROM Vecchia ORDER BY OID")), QStringList({"1|a", "2|b", "3|c", "4|d"}));
    EXPECT_TRUE(fresh("Vecchia")->Columns()->Item(Variant("OID"))->Properties()->Item(QStringLiteral("Autoincrement"))->Value().toBool());
}

TEST_P(SqliteRebuild, ANewDatabaseIsMadeByTheCatalogOnlyWhereNoneIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("nuovo.sqlite"));
    auto c = Catalog::create();

    // Create makes the file and returns an open connection to it; the catalog itself is then
    // attached to the new, empty database.
    ConnectionPtr made = c->Create(QStringLiteral("Provider=SQLite;Data Source=") + path);

    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(made->State(), adStateOpen);
    EXPECT_EQ(c->Tables()->Count(), 0);
    // A second Create on the same path has to be refused, not open or overwrite the file. Both
    // numbers go through hex so that a failure prints them the way error codes are usually
    // written.
    EXPECT_EQ(hex(errorOf([&] { Catalog::create()->Create(QStringLiteral("Provider=SQLite;Data Source=") + path); }).number()),
              hex(AdoErrors::kFileExists));
    const QString other = dir.filePath(QStringLiteral("altro.sqlite"));
    // The provider and the path can be given under other names, here sqlite3 and Database, and a
    // space after the semicolon does no harm.
    EXPECT_EQ(Catalog::create()->Create(QStringLiteral("Provider=sqlite3; Database=") + other)->State(), adStateOpen);
    EXPECT_TRUE(QFileInfo::exists(other));
    // A provider that is not known is reported as such, before the question of the file comes up.
    EXPECT_EQ(hex(errorOf([&] { Catalog::create()->Create(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb")); })
                      .number()),
              hex(AdoErrors::kProviderNotFound));
    auto plain = Connection::create();
    // Opening is not creating: a plain connection to a file that does not exist fails.
    EXPECT_EQ(errorOf([&] { plain->Open(QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("no.sqlite"))); })
                  .number(),
              AdoErrors::kGeneric);
    // Open and Create report an unknown provider with the same error.
    EXPECT_EQ(hex(errorOf([&] { plain->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb")); }).number()),
              hex(AdoErrors::kProviderNotFound));
}

// Runs on SQLite alone, where changing a column takes a rebuild; the engine is still passed as the
// parameter because the base fixture's SetUp reads it.
INSTANTIATE_TEST_SUITE_P(SQLite, SqliteRebuild, ::testing::Values(EngineKind::SQLite));
