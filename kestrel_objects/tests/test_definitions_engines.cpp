// Declared columns made physical by the structure check on SQLite and on
// MariaDB: a column of every data type with its size and nullability,
// storage formats, values written and read back, and declarations the
// library refuses without leaving anything in the database; the row events a
// table class hears through the object it hands back.

#include "definitions_support.h"
#include "test_connection_fixture.h"

#include "connection/modGlobal_catalog.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefReferencesInternal_p.h"

#include "ado/Catalog.h"
#include "com/Runtime.h"

#include <array>

using com::Variant;
using kotest::libraryError;
using kotest::tableClass;
using kotest::tableOf;

namespace {

struct TypeCase {
    Kestrel_DataType type;
    int16_t size;
    bool required;
};

/// One column per data type, in the order of the enumeration.
constexpr TypeCase kTypes[] = {
    {krxdText, 20, true},           {krxdUnicodeText, 30, false},  {krxdTextFilePath, 0, false},
    {krxdImageFilePath, 300, false}, {krxdTextFileEmbedded, 0, false}, {krxdImageFileEmbedded, 0, false},
    {krxdTextURL, 0, false},        {krxdUCaseText, 5, true},      {krxdLargeText, 0, false},
    {krxdPassword, 16, false},      {krxdBigInt, 0, false},        {krxdInteger, 0, true},
    {krxdSmallInt, 0, false},       {krxdTinyInt, 0, false},       {krxdBoolean, 0, true},
    {krxdSingle, 0, false},         {krxdDouble, 0, true},         {krxdDate, 0, false},
    {krxdTime, 0, false},           {krxdDateTime, 0, true},       {krxdCurrency, 0, true},
    {krxdBlob, 0, false},           {krxdGUID, 0, false},          {krxdUserDefined, 10, false},
};
static_assert(std::size(kTypes) == kKestrelDataTypeCount, "every data type has its column");
constexpr bool inEnumerationOrder()
{
    for (size_t i = 0; i < std::size(kTypes); ++i) {
        if (int(kTypes[i].type) != int(i)) return false;
    }
    return true;
}
static_assert(inEnumerationOrder());

QString columnName(const TypeCase &c) { return QStringLiteral("C%1").arg(int(c.type)); }

/// A value each type keeps through a write and a read; Empty where the
/// data layer has no plain value for the type.
Variant valueOf(Kestrel_DataType type)
{
    switch (type) {
    case krxdText: return Variant("Vite M6");
    case krxdUnicodeText: return Variant(QStringLiteral("Perché città"));
    case krxdTextFilePath: return Variant("/archivio/scheda.txt");
    case krxdImageFilePath: return Variant("/archivio/foto.png");
    case krxdTextFileEmbedded: return Variant("scheda.txt");
    case krxdImageFileEmbedded: return Variant("foto.png");
    case krxdTextURL: return Variant("https://example.org/vite");
    case krxdUCaseText: return Variant("AB12");
    case krxdLargeText: return Variant(QString(600, QLatin1Char('x')));
    case krxdPassword: return Variant("segreta");
    case krxdBigInt: return Variant(int32_t(2000000000));
    case krxdInteger: return Variant(int32_t(-42));
    case krxdSmallInt: return Variant(int16_t(7));
    case krxdTinyInt: return Variant(int16_t(5));
    case krxdBoolean: return Variant(true);
    case krxdSingle: return Variant(1.5f);
    case krxdDouble: return Variant(2.25);
    case krxdDate: return vb::DateSerial(Variant(2024), Variant(3), Variant(7));
    case krxdTime: return vb::TimeSerial(Variant(14), Variant(30), Variant(5));
    case krxdDateTime:
        return Variant(com::Date{vb::DateSerial(Variant(2024), Variant(3), Variant(7)).toDate().serial
                                 + vb::TimeSerial(Variant(14), Variant(30), Variant(5)).toDate().serial});
    case krxdCurrency: return Variant(com::Currency::fromDouble(12.3456));
    case krxdBlob: case krxdGUID: case krxdUserDefined: return {};
    }
    return {};
}

class ColumnsOnEngine : public kotest::DatabaseFixture, public ::testing::WithParamInterface<kotest::EngineCase> {
protected:
    void SetUp() override
    {
        createDatabase(GetParam().kind);
        cn = connect();
    }

    /// The catalog's column of a physical table.
    ado::ColumnPtr physical(const QString &table, const QString &column)
    {
        const auto t = modGlobal::GetCatalogTable(modGlobal::CatalogSource(*cn), table);
        return t ? t->Columns()->find(column) : nullptr;
    }

    std::shared_ptr<clsConnection> cn;
};

} // namespace

TEST_P(ColumnsOnEngine, EveryDataTypeBecomesItsPhysicalColumn)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Negozio"));
    const auto table = clsDatabaseInternal::AddTable(*db, tableClass("Tipi", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
        for (const TypeCase &c : kTypes)
            col.Add(columnName(c), c.type, c.size, {}, {}, krulUserMissingParam, krulUserMissingParam,
                    krulUserMissingParam, c.required);
        col.Add(QStringLiteral("Scadenza"), krxdDate, 0, {}, QStringLiteral("DB:YYYYMMDD"));
        col.Add(QStringLiteral("Giorno"), krxdDate, 0, {}, QStringLiteral("DB:(N)YYYYMMDD"));
        col.Add(QStringLiteral("Attivo"), krxdBoolean, 0, {}, QStringLiteral("DB:S|N"));
    }));

    db->DB_CheckUpdate(*cn);

    ASSERT_TRUE(cn->ExistTable(QStringLiteral("Tipi")));
    const auto columns = table->Columns();
    for (int i = 1; i <= columns->Count(); ++i) {
        const auto column = columns->Item(i);
        if (column->Autoincrement()) continue;
        const auto found = physical(QStringLiteral("Tipi"), column->Name());
        ASSERT_NE(found, nullptr) << column->Name().toStdString();
        EXPECT_EQ(bool(found->Attributes() & ado::adColNullable), !column->Required()) << column->Name().toStdString();
        if (column->TextFieldTypeDB(true) && column->DataSizeDB() > 0) {
            EXPECT_EQ(found->DefinedSize(), column->DataSizeDB()) << column->Name().toStdString();
        }
    }
    EXPECT_EQ(columns->Item(QStringLiteral("C2"))->DataSizeDB(), 0) << "a path column keeps no size of its own";
    EXPECT_EQ(physical(QStringLiteral("Tipi"), QStringLiteral("Scadenza"))->DefinedSize(), 8);
    EXPECT_EQ(columns->Item(QStringLiteral("Giorno"))->DataTypeDB(), krxdInteger);
    EXPECT_EQ(physical(QStringLiteral("Tipi"), QStringLiteral("Attivo"))->DefinedSize(), 1);
}

TEST_P(ColumnsOnEngine, ValuesOfEveryTypeComeBackAsTheyWereWritten)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Negozio"));
    const auto table = clsDatabaseInternal::AddTable(*db, tableClass("Tipi", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
        for (const TypeCase &c : kTypes)
            col.Add(columnName(c), c.type, c.size, {}, {}, krulUserMissingParam, krulUserMissingParam,
                    krulUserMissingParam, false);
    }));
    db->DB_CheckUpdate(*cn);
    clsDataSource::FieldValues values;
    for (const TypeCase &c : kTypes) {
        if (!valueOf(c.type).isEmpty()) values.emplace_back(columnName(c), valueOf(c.type));
    }

    table->GetDataSource(cn)->AddRow(values);
    const auto read = table->GetDataSource(cn);

    ASSERT_TRUE(read->RowFirst());
    for (const auto &[name, value] : values) {
        const Variant back = read->ColValue(name);
        if (value.kind() == Variant::Kind::Date)
            EXPECT_NEAR(back.toDate().serial, value.toDate().serial, 1e-6) << name.toStdString();
        else if (value.isNumericType())
            EXPECT_DOUBLE_EQ(back.toDouble(), value.toDouble()) << name.toStdString();
        else
            EXPECT_EQ(back.toString(), value.toString()) << name.toStdString();
    }
}

// True reaches the archive in one form whichever road writes it, the
// cursor or a statement: a unique index over a Boolean tells no True from
// another, and a selection of True finds every row that holds it.
TEST_P(ColumnsOnEngine, TrueIsStoredAlikeByTheCursorAndByStatements)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Negozio"));
    const auto table = clsDatabaseInternal::AddTable(
        *db, tableClass("Chiusure", [](clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) {
            col.Add(QStringLiteral("Numero"), krxdInteger);
            col.Add(QStringLiteral("Chiuso"), krxdBoolean);
            inx.Add(QStringLiteral("Numero,Chiuso"), true, QStringLiteral("NumeroChiuso"));
        }));
    db->DB_CheckUpdate(*cn);

    int32_t number = 0;
    for (const bool insertBySql : {false, true}) {
        for (const bool updateBySql : {false, true}) {
            SCOPED_TRACE(std::string(insertBySql ? "inserted by statement" : "inserted by the cursor")
                         + (updateBySql ? ", updated by statement" : ", updated by the cursor"));
            ++number;
            const auto adder = table->GetDataSource(cn, QStringLiteral("1 = 0"));
            adder->setUseDirectSqlForUpdate(insertBySql);
            adder->NewRow({{QStringLiteral("Numero"), Variant(number)}, {QStringLiteral("Chiuso"), Variant(true)}});
            adder->UpdateRow();
            adder->NewRow({{QStringLiteral("Numero"), Variant(number)}, {QStringLiteral("Chiuso"), Variant(false)}});
            const Variant open = adder->UpdateRow();

            const auto ds = table->GetDataSource(cn, QStringLiteral("Chiusure.[OID]=") + open.toString());
            ds->setUseDirectSqlForUpdate(updateBySql);
            ASSERT_TRUE(ds->RowFirst());
            ds->setColValue(QStringLiteral("Chiuso"), Variant(true));
            EXPECT_THROW(ds->UpdateRow(), com::ComError) << "the index holds that number closed already";
            ds->CancelRowIfNeeded();
        }
    }
    // Every True written, by any road, is found by a selection of True.
    const auto closed = table->GetDataSource(cn, QStringLiteral("Chiuso = True"));
    int found = 0;
    for (bool more = closed->RowFirst(); more; more = closed->RowNext()) ++found;
    EXPECT_EQ(found, number);
}

TEST_P(ColumnsOnEngine, RefusedDeclarationsLeaveTheDatabaseAsItWas)
{
    const auto valid = clsDatabaseInternal::Create(QStringLiteral("Negozio"));
    const auto customers = [] {
        return tableClass("Clienti", [](clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) {
            col.Add(QStringLiteral("Codice"), krxdText, 10);
            inx.Add(QStringLiteral("Codice"), true, QStringLiteral("Codice"));
        });
    };
    clsDatabaseInternal::AddTable(*valid, customers());
    valid->DB_CheckUpdate(*cn);
    const int tablesBefore = scalar(QStringLiteral("SELECT COUNT(*) FROM vy_MainProperties")).toLong();
    struct Case {
        const char *what;
        kotest::InlineTable::Structure structure;
        int32_t number;
        const char *detail;
    };
    const Case cases[] = {
        {"unknown table",
         [](clsDefColumns &, clsDefIndexes &, clsDefReferences &ref) {
             ref.Add(QStringLiteral("Fornitore"), QStringLiteral("tblFornitori"));
         },
         libraryError(krxrMissingTable),
         "aggiungere la Tabella [tblFornitori] prima della Tabella [tblOrdini] nella definizione del database"},
        {"unknown column",
         [](clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) {
             col.Add(QStringLiteral("Numero"), krxdInteger);
             inx.Add(QStringLiteral("Numero,Data"), true, QStringLiteral("PerData"));
         },
         libraryError(krxrInvalidArgument), "Colonna/Reference [Data] inesistente nella Tabella [tblOrdini], indice [PerData]"},
        {"unknown code column",
         [](clsDefColumns &, clsDefIndexes &, clsDefReferences &ref) {
             ref.Add(QStringLiteral("Cliente"), QStringLiteral("tblClienti"), false, false, QStringLiteral("Partita"));
         },
         libraryError(krxrMissingColumnSpec), "[Partita] che non esiste nella tabella [tblClienti]"},
        {"duplicate name",
         [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
             col.Add(QStringLiteral("Numero"), krxdInteger);
             col.Add(QStringLiteral("NUMERO"), krxdText, 5);
         },
         libraryError(krxrInvalidArgument), "Campo [NUMERO] gia' definito nella tabella [tblOrdini]"},
    };
    for (const Case &c : cases) {
        const auto db = clsDatabaseInternal::Create(QStringLiteral("Negozio"));
        clsDatabaseInternal::AddTable(*db, customers());
        kotest::ScopedAnswers no(false);

        const com::ComError error = raisedError([&] {
            clsDatabaseInternal::AddTable(*db, tableClass("Ordini", c.structure));
            db->DB_CheckUpdate(*cn);
        });

        EXPECT_EQ(error.number(), c.number) << c.what;
        EXPECT_TRUE(error.description().endsWith(QString::fromUtf8(c.detail))) << error.description().toStdString();
        EXPECT_FALSE(db->Tables()->Exist(QStringLiteral("tblOrdini"))) << c.what;
        EXPECT_FALSE(cn->ExistTable(QStringLiteral("Ordini"))) << c.what;
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM vy_MainProperties")).toLong(), tablesBefore) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ColumnsOnEngine, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

TEST_P(ColumnsOnEngine, ReferencesGetTheirCrossReferenceTablesAndRegistryRows)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Negozio"));
    clsDatabaseInternal::AddTable(*db, tableClass("Clienti", [](clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Nome"), krxdText, 40);
        inx.Add(QStringLiteral("Codice"), true, QStringLiteral("Codice"));
    }));
    const auto sales = clsDatabaseInternal::AddTable(*db, tableClass("Vendite", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
        col.Add(QStringLiteral("Numero"), krxdInteger);
        ref.Add(QStringLiteral("Cliente"), QStringLiteral("tblClienti"), false, false, QStringLiteral("Codice"),
                QStringLiteral("Nome, Codice"));
        ref.Add(QStringLiteral("Agenti"), QStringLiteral("tblClienti"), true);
    }));
    const auto customer = sales->References()->Item(QStringLiteral("Cliente"));

    db->DB_CheckUpdate(*cn);
    const Variant first = clsDefReferenceInternal::DB_UpdateReferenceRow(*customer, *cn);
    const Variant second = clsDefReferenceInternal::DB_UpdateReferenceRow(*customer, *cn);

    ASSERT_TRUE(cn->ExistTable(QStringLiteral("vy_xr_VenditeAgenti")));
    for (const char *column : {"OID_ContainerTable", "OID_ReferencedTable"})
        EXPECT_NE(physical(QStringLiteral("vy_xr_VenditeAgenti"), QString::fromUtf8(column)), nullptr) << column;
    EXPECT_NE(physical(QStringLiteral("Vendite"), QStringLiteral("OID_Cliente")), nullptr);
    EXPECT_EQ(physical(QStringLiteral("Vendite"), QStringLiteral("OID_Agenti")), nullptr)
        << "a multiple reference lives in its cross-reference table";
    EXPECT_EQ(second.toLong(), first.toLong()) << "the same row is written again";
    const QString row = QStringLiteral(" FROM vy_References WHERE ReferenceName='Cliente'");
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*)") + row).toLong(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DescriptionColumnName") + row).toString(), QStringLiteral("Nome"))
        << "the first description column only";
    EXPECT_EQ(scalar(QStringLiteral("SELECT CodeColumnName") + row).toString(), QStringLiteral("Codice"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MinRequired") + row).toLong(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT OID_ReferencedTable") + row).toLong(),
              tableOf(*db, "tblClienti")->DB_OID(*cn).toLong());

    clsDefReferenceInternal::DB_DeleteReferenceRow(*customer, *cn);

    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*)") + row).toLong(), 0);
}

namespace {

/// Row events a table class heard.
class HeardRows : public itfSetData {
public:
    void OnNewRow(clsDataSource &) override { heard << QStringLiteral("new"); }
    void OnUpdateRow(clsDataSource &) override { heard << QStringLiteral("update"); }
    void OnDeleteRow(clsDataSource &) override { heard << QStringLiteral("delete"); }
    QStringList heard;
};

/// A table class that can hear its rows; it hands itself back only when told to.
class ListeningTable final : public itfDefTable, public HeardRows, public std::enable_shared_from_this<ListeningTable> {
public:
    ListeningTable(QString name, bool handsItselfBack) : m_name(std::move(name)), m_handsBack(handsItselfBack) {}
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(m_name); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &setData) override
    {
        if (m_handsBack) setData = shared_from_this();
    }

private:
    QString m_name;
    bool m_handsBack;
};

} // namespace

TEST_P(ColumnsOnEngine, ATableClassHearsItsRowsOnlyThroughTheObjectItHandsBack)
{
    const auto db = clsDatabaseInternal::Create(QStringLiteral("Negozio"));
    const auto listening = std::make_shared<ListeningTable>(QStringLiteral("Listini"), true);
    const auto silent = std::make_shared<ListeningTable>(QStringLiteral("Note"), false);
    clsDatabaseInternal::AddTable(*db, listening);
    clsDatabaseInternal::AddTable(*db, silent);
    db->DB_CheckUpdate(*cn);

    for (const char *name : {"Listini", "Note"}) {
        const auto table = tableOf(*db, name);
        const auto ds = table->GetDataSource(cn);
        ds->AddRow({{QStringLiteral("Codice"), Variant("A1")}});
        ASSERT_TRUE(ds->RowFirst()) << name;
        EXPECT_TRUE(ds->DeleteRow()) << name;
    }

    EXPECT_EQ(listening->heard, QStringList({"new", "update", "delete"}));
    EXPECT_TRUE(silent->heard.isEmpty()) << silent->heard.join(',').toStdString();
}
