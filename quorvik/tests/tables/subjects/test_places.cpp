// Towns, nations and zones on a new archive and on archives of older
// layouts: the seed rows, the protected rows, the new-town defaults and the
// merge of duplicate towns.

#include "quorvik/tables/subjects/Comuni.h"
#include "quorvik/tables/subjects/Nazioni.h"

#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"

#include "../../support/OldVersions.h"
#include "../../support/ProgramTables.h"

using qvtest::ProgramTables;
using qvtest::refusalOf;

namespace {

const QString kCannotChange = QStringLiteral("Non è possibile modificare questo elemento");
const QString kCannotDelete = QStringLiteral("Non è possibile eliminare questo elemento");

/// Addresses that point at a town, as the subjects and banks do.
class Indirizzi final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Indirizzi")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Via"), krxdText, 64);
        ref.Add(QStringLiteral("Città"), QStringLiteral("Comuni"));
    }
};

/// The towns as an archive of an older version declared them: no unique
/// index yet, so that one town may be there several times; or as another
/// program keeps them, which may leave the nation out.
class ComuniAtVersion final : public itfDefTable, public itfSetData, public std::enable_shared_from_this<ComuniAtVersion> {
public:
    explicit ComuniAtVersion(double version, int16_t nationRequired = -1)
        : m_version(version), m_nationRequired(nationRequired)
    {
    }
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Comuni"));
        identity.setVersion(m_version);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Descrizione"), krxdText, 64);
        col.Add(QStringLiteral("CAP"), krxdUCaseText, 8);
        col.Add(QStringLiteral("Provincia"), krxdUCaseText, 4);
        // The old layout kept each town's statistics code, one per row.
        col.Add(QStringLiteral("CodiceIstat"), krxdText, 6, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        inx.Add(QStringLiteral("CodiceIstat"), true);
        ref.Add(QStringLiteral("Nazione"), QStringLiteral("Nazioni"), false, false, QStringLiteral("Codice"),
                QStringLiteral("Descrizione"), krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {},
                vybDefault, m_nationRequired);
    }

    // Every version created its table with the blank town.
    void DefineDefaultData(std::shared_ptr<itfSetData> &setData) override { setData = shared_from_this(); }
    void OnUpdatedTableStruct(clsDataSource &ds, double, double, bool created) override
    {
        if (created && m_nationRequired)
            ds.AddRow({{QStringLiteral("Descrizione"), com::Variant("")}, {QStringLiteral("CAP"), com::Variant("")},
                       {QStringLiteral("Provincia"), com::Variant("")}, {QStringLiteral("Nazione"), com::Variant("Italia")}});
    }

private:
    double m_version;
    int16_t m_nationRequired;
};

class Places : public ProgramTables {
protected:
    void SetUp() override
    {
        ProgramTables::SetUp();
        options().Use_Zone = true;
    }

    static std::vector<qvtest::TableFactory> withAddresses()
    {
        return {[] { return std::make_shared<Indirizzi>(); }};
    }
    /// An archive whose towns are at `version`, holding the towns given
    /// (name, postal code, province, nation "Italia") and one address per town.
    void openOldArchive(double version, const std::vector<std::array<const char *, 3>> &towns)
    {
        open(std::make_shared<qvtest::ProgramDefinitionReplacing>(
            QStringLiteral("Comuni"), [version] { return std::make_shared<ComuniAtVersion>(version); },
            withAddresses()));
        auto comuni = rows(QStringLiteral("Comuni"), QStringLiteral("1=0"));
        auto indirizzi = rows(QStringLiteral("Indirizzi"), QStringLiteral("1=0"));
        int street = 0;
        for (const auto &town : towns) {
            ++street;
            const com::Variant oid = comuni->AddRow({{QStringLiteral("Descrizione"), com::Variant(town[0])},
                                                     {QStringLiteral("CAP"), com::Variant(town[1])},
                                                     {QStringLiteral("Provincia"), com::Variant(town[2])},
                                                     {QStringLiteral("CodiceIstat"), com::Variant(QString::number(street))},
                                                     {QStringLiteral("Nazione"), com::Variant("Italia")}});
            indirizzi->AddRow({{QStringLiteral("Via"), com::Variant(QStringLiteral("Via %1").arg(street))},
                               {QStringLiteral("Città"), com::Variant(QStringLiteral("OID:") + oid.toString())}});
        }
    }
    /// The town (name, postal code, province) of another archive, whose towns
    /// have no nation, copied into this one.
    void copyTownOfAnotherArchive(const char *town, const char *cap, const char *province)
    {
        auto definition = std::make_shared<qvtest::ListedTables>();
        definition->tables = {[] { return std::make_shared<quorvik::Nazioni>(); },
                              [] { return std::make_shared<ComuniAtVersion>(1.8, 0); }};
        OtherArchive other = openOther(definition);
        other.rows(QStringLiteral("Comuni"), QStringLiteral("1=0"))
            ->AddRow({{QStringLiteral("Descrizione"), com::Variant(town)},
                      {QStringLiteral("CAP"), com::Variant(cap)},
                      {QStringLiteral("Provincia"), com::Variant(province)}});
        auto source = other.rows(QStringLiteral("Comuni"));
        ASSERT_TRUE(source->RowFirst());
        source->CopyRow(*rows(QStringLiteral("Comuni")));
    }
    /// Each address with the town it points at: "street=town/province".
    QStringList addresses() const
    {
        QStringList out;
        auto ds = rows(QStringLiteral("Indirizzi"), QStringLiteral("1=1"), QStringLiteral("Via"));
        for (bool more = ds->RowFirst(); more; more = ds->RowNext())
            out << ds->ColValueStr(QStringLiteral("Via")) + QLatin1Char('=')
                       + ds->ColValueStr(QStringLiteral("Città.Descrizione")) + QLatin1Char('/')
                       + ds->ColValueStr(QStringLiteral("Città.Provincia"));
        return out;
    }
};

} // namespace

TEST_P(Places, ANewArchiveHoldsTheBlankAndThePresetTownInItalyAndTheBlankZone)
{
    open();

    EXPECT_EQ(texts(QStringLiteral("Nazioni"), QStringLiteral("Descrizione")), QStringList{QStringLiteral("Italia")});
    EXPECT_EQ(texts(QStringLiteral("Nazioni"), QStringLiteral("Codice")), QStringList{QStringLiteral("IT")});
    const QStringList towns = texts(QStringLiteral("Comuni"), QStringLiteral("Descrizione"));
    ASSERT_EQ(towns.size(), 2);
    EXPECT_EQ(towns[0], QString()) << "the blank town comes first";
    EXPECT_EQ(texts(QStringLiteral("Comuni"), QStringLiteral("CAP"))[1].size(), 5);
    EXPECT_EQ(texts(QStringLiteral("Comuni"), QStringLiteral("Provincia"))[1].size(), 2);
    EXPECT_EQ(texts(QStringLiteral("Comuni"), QStringLiteral("Nazione.Descrizione")),
              QStringList({QStringLiteral("Italia"), QStringLiteral("Italia")}));
    EXPECT_EQ(texts(QStringLiteral("ZoneGeografiche"), QStringLiteral("Descrizione")), QStringList{QString()});
}

TEST_P(Places, WithoutTheZonesOptionTheArchiveHasNoZones)
{
    options().Use_Zone = false;

    open();

    EXPECT_FALSE(cn->ExistTable(QStringLiteral("ZoneGeografiche")));
    EXPECT_TRUE(cn->ExistTable(QStringLiteral("Comuni")));
}

TEST_P(Places, ANewTownIsInItalyWithEmptyPostalCodeAndProvinceAndNeedsAName)
{
    open();
    auto comuni = rows(QStringLiteral("Comuni"));

    comuni->NewRow();

    EXPECT_EQ(comuni->ColValue(QStringLiteral("CAP")).toString(), QString());
    EXPECT_EQ(comuni->ColValue(QStringLiteral("Provincia")).toString(), QString());
    EXPECT_EQ(comuni->ColValueStr(QStringLiteral("Nazione.Descrizione")), QStringLiteral("Italia"));
    EXPECT_THROW(comuni->UpdateRow(), com::ComError) << "the name is required";

    comuni->setColValue(QStringLiteral("Descrizione"), QStringLiteral("Bologna"));
    comuni->UpdateRow();
    EXPECT_EQ(row(QStringLiteral("Comuni"), QStringLiteral("Descrizione"), QStringLiteral("Bologna"))
                  ->ColValueStr(QStringLiteral("Nazione.Codice")),
              QStringLiteral("IT"));
}

TEST_P(Places, TheProtectedRowsRefuseChangesAndDeletionOrdinaryRowsDoNot)
{
    open();
    rows(QStringLiteral("Nazioni"))->AddRow({{QStringLiteral("Descrizione"), com::Variant("Francia")}});
    rows(QStringLiteral("Comuni"))->AddRow({{QStringLiteral("Descrizione"), com::Variant("Bologna")}});
    rows(QStringLiteral("ZoneGeografiche"))->AddRow({{QStringLiteral("Descrizione"), com::Variant("Nord")}});

    const qvtest::Attempt cases[] = {
        {"Nazioni", "Descrizione", "Italia", "Descrizione", "Italy", kCannotChange},
        {"Nazioni", "Descrizione", "Italia", "Codice", "IX", kCannotChange},
        {"Nazioni", "Descrizione", "Italia", nullptr, nullptr, kCannotDelete},
        {"Nazioni", "Descrizione", "Francia", "Codice", "FR", {}},
        {"Nazioni", "Descrizione", "Francia", "Descrizione", "France", {}},
        {"Nazioni", "Descrizione", "France", nullptr, nullptr, {}},
        {"Comuni", "Descrizione", "", "Descrizione", "Ovunque", kCannotChange},
        {"Comuni", "Descrizione", "", nullptr, nullptr, kCannotDelete},
        {"Comuni", "Descrizione", "Bologna", "Descrizione", "Bologna centro", {}},
        {"Comuni", "Descrizione", "Bologna centro", nullptr, nullptr, {}},
        {"ZoneGeografiche", "Descrizione", "", "Descrizione", "Centro", kCannotChange},
        {"ZoneGeografiche", "Descrizione", "", nullptr, nullptr, kCannotDelete},
        {"ZoneGeografiche", "Descrizione", "Nord", "Descrizione", "Sud", {}},
        {"ZoneGeografiche", "Descrizione", "Sud", nullptr, nullptr, {}},
    };
    for (const auto &c : cases) expectAttempt(c);
}

TEST_P(Places, TheBlankTownTakesAPostalCodeInTheFieldButIsNotStoredAgain)
{
    open();
    auto blank = row(QStringLiteral("Comuni"), QStringLiteral("Descrizione"), QString());

    blank->setColValue(QStringLiteral("CAP"), QStringLiteral("40100"));
    const QString refusal = refusalOf([&] { blank->UpdateRow(); });

    EXPECT_TRUE(refusal.endsWith(kCannotChange)) << refusal.toStdString();
    blank->CancelRow();
    EXPECT_EQ(row(QStringLiteral("Comuni"), QStringLiteral("Descrizione"), QString())->ColValueStr(QStringLiteral("CAP")),
              QString());
}

TEST_P(Places, ATownCopiedFromAnArchiveThatGaveItNoNationArrivesInItaly)
{
    open();

    copyTownOfAnotherArchive("Zurigo", "8000", "ZH");

    EXPECT_EQ(row(QStringLiteral("Comuni"), QStringLiteral("Descrizione"), QStringLiteral("Zurigo"))
                  ->ColValueStr(QStringLiteral("Nazione.Descrizione")),
              QStringLiteral("Italia"));
}

// A province is the two letters an e-invoice writes; a town that would be
// refused by the invoice is refused when it is stored. A copy from another
// archive keeps what that archive holds.
TEST_P(Places, AProvinceOtherThanTwoLettersIsRefusedWhenTheTownIsStored)
{
    open();
    const QString refused = QStringLiteral("Provincia non valida (2 car.): specificare la sigla della provincia, es. BO");
    struct Case {
        const char *town, *province;
        bool stored;
    };
    const Case cases[] = {{"Bologna", "BOLO", false}, {"Imola", "B", false}, {"Faenza", "RA", true},
                          {"Parigi", "", true},        {"Lugo", "ra ", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.town);
        auto comuni = rows(QStringLiteral("Comuni"));
        comuni->NewRow();
        comuni->setColValue(QStringLiteral("Descrizione"), QString::fromUtf8(c.town));
        comuni->setColValue(QStringLiteral("Provincia"), QString::fromUtf8(c.province));
        const QString refusal = refusalOf([&] { comuni->UpdateRow(); });
        if (c.stored) {
            EXPECT_EQ(refusal, QString());
        } else {
            EXPECT_TRUE(refusal.endsWith(refused)) << refusal.toStdString();
            comuni->CancelRow();
        }
        EXPECT_EQ(rows(QStringLiteral("Comuni"), QStringLiteral("Descrizione='") + QString::fromUtf8(c.town) + u'\'')
                      ->DataEmpty(),
                  !c.stored);
    }

    copyTownOfAnotherArchive("Bologna", "40100", "BOLO");
    EXPECT_EQ(row(QStringLiteral("Comuni"), QStringLiteral("Descrizione"), QStringLiteral("Bologna"))
                  ->ColValueStr(QStringLiteral("Provincia")),
              QStringLiteral("BOLO"));
}

TEST_P(Places, AnUpgradeFromBeforeTheUniqueTownsMergesEachTownIntoItsFirstRow)
{
    openOldArchive(1.6, {{"Bologna", "40100", "BO"},
                         {"Bologna", "40100", "BO"},
                         {"Bologna", "40100", "BO"},
                         {"Bologna", "40100", "FE"},
                         {"Imola", "40026", "BO"}});
    const QStringList towns = texts(QStringLiteral("Comuni"), QStringLiteral("OID"));

    open(std::make_shared<qvtest::ProgramDefinitionAnd>(withAddresses()));

    const QStringList kept = texts(QStringLiteral("Comuni"), QStringLiteral("OID"), QStringLiteral("OID"),
                                   QStringLiteral("Descrizione<>''"));
    EXPECT_EQ(kept, QStringList({towns[1], towns[4], towns[5]})) << "the first of the three stays (after the blank town)";
    EXPECT_EQ(addresses(), QStringList({QStringLiteral("Via 1=Bologna/BO"), QStringLiteral("Via 2=Bologna/BO"),
                                        QStringLiteral("Via 3=Bologna/BO"), QStringLiteral("Via 4=Bologna/FE"),
                                        QStringLiteral("Via 5=Imola/BO")}));
    auto indirizzi = rows(QStringLiteral("Indirizzi"), QStringLiteral("1=1"), QStringLiteral("Via"));
    for (bool more = indirizzi->RowFirst(); more; more = indirizzi->RowNext()) {
        EXPECT_TRUE(kept.contains(indirizzi->ColValueStr(QStringLiteral("Città.OID"))))
            << indirizzi->ColValueStr(QStringLiteral("Via")).toStdString();
    }
}

TEST_P(Places, AnUpgradeFromAfterTheMergeChangesNoTown)
{
    openOldArchive(1.7, {{"Bologna", "40100", "BO"}, {"Bologna", "40100", "FE"}});
    const QStringList before = texts(QStringLiteral("Comuni"), QStringLiteral("OID"));

    open(std::make_shared<qvtest::ProgramDefinitionAnd>(withAddresses()));

    EXPECT_EQ(texts(QStringLiteral("Comuni"), QStringLiteral("OID")), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, Places, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
