// VAT codes and exemptions: their seeds, the protected no-exemption row and
// the offer to give a changed register department to every department of
// the code.

#include "../../support/ProgramTables.h"

#include <map>

using qvtest::ProgramTables;
using qvtest::refusalOf;

namespace {

// The register department kept on a VAT code's row. The departments in Reparti hold theirs in a
// column of their own, CodiceCassa, so the two can differ, which is the case the consent test
// relies on.
const QString kCodiceCassa = QStringLiteral("CodiceCassaPredefinito");

// Fixture of the VAT tests, run once per database engine. Each test opens the archive itself,
// because some must set options before the seeds are written.
class VAT : public ProgramTables {
protected:
    /// Three departments besides the blank one, each with a VAT code and
    /// the register department 2.
    void openWithDepartments()
    {
        open();
        // The codes named here must be among the seeded ones. IVA04 has two departments and IVA10
        // one, so a change to one code shows both that it reaches each of its departments and that
        // it leaves the other's alone.
        const std::pair<const char *, const char *> departments[] = {
            {"Alimentari", "IVA04"}, {"Libri", "IVA04"}, {"Bar", "IVA10"}};
        for (const auto &[name, code] : departments) {
            rows(QStringLiteral("Reparti"))
                ->AddRow({{QStringLiteral("Descrizione"), com::Variant(name)},
                          {QStringLiteral("IVAPredefinita"), com::Variant(code)},
                          {QStringLiteral("CodiceCassa"), com::Variant(int32_t(2))}});
        }
    }
    // Sorted by description, not by entry: Alimentari, Bar, Libri. The blank department is
    // filtered out, so the list has three values.
    QStringList departmentCodes() const
    {
        return texts(QStringLiteral("Reparti"), QStringLiteral("CodiceCassa"), QStringLiteral("Descrizione"),
                     QStringLiteral("Descrizione<>''"));
    }
};

} // namespace

TEST_P(VAT, ANewArchiveHoldsFourVATCodesWithTheConfiguredDefaultAtTwentyTwo)
{
    // Set before opening, since the seeding takes the default code's name from this option.
    options().Default_CodiceIVA = QStringLiteral("IVA22");

    open();

    EXPECT_EQ(texts(QStringLiteral("CodiciIva"), QStringLiteral("Codice")),
              QStringList({QStringLiteral("00"), QStringLiteral("IVA22"), QStringLiteral("IVA10"), QStringLiteral("IVA04")}));
    EXPECT_EQ(texts(QStringLiteral("CodiciIva"), QStringLiteral("Percentuale")),
              QStringList({QStringLiteral("0"), QStringLiteral("22"), QStringLiteral("10"), QStringLiteral("4")}));
    // Index 1 is IVA22, the second code in the seeded order checked above.
    EXPECT_EQ(texts(QStringLiteral("CodiciIva"), QStringLiteral("Descrizione"))[1], QStringLiteral("IVA PREDEFINITA"));
    EXPECT_EQ(texts(QStringLiteral("CodiciIva"), kCodiceCassa), QStringList(4, QStringLiteral("0")));
}

TEST_P(VAT, ANewArchiveHoldsTheInactiveNoExemptionAndOneExemptionPerNature)
{
    open();

    EXPECT_EQ(texts(QStringLiteral("EsenzioniIva"), QStringLiteral("Causale")),
              QStringList({QString(), QStringLiteral("ESCLUSE EX ART.15"), QStringLiteral("NON SOGGETTE"),
                           QStringLiteral("NON IMPONIBILI"), QStringLiteral("ESENTI"),
                           QStringLiteral("REGIME DEL MARGINE / IVA NON ESPOSTA IN FATTURA"),
                           QStringLiteral("INVERSIONE CONTABILE"), QStringLiteral("IVA ASSOLTA IN ALTRO STATO UE")}));
    // Pairs by position with the reasons above: the blank no-exemption row has no nature, and
    // ESENTI, the fifth, has N4.
    EXPECT_EQ(texts(QStringLiteral("EsenzioniIva"), QStringLiteral("NaturaSDI")),
              QStringList({QString(), QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3"),
                           QStringLiteral("N4"), QStringLiteral("N5"), QStringLiteral("N6"), QStringLiteral("N7")}));
    // Eight rows expected active, then the first, the no-exemption, switched to inactive.
    QStringList active(8, QStringLiteral("True"));
    active[0] = QStringLiteral("False");
    EXPECT_EQ(texts(QStringLiteral("EsenzioniIva"), QStringLiteral("Esenzione")), active);
    EXPECT_EQ(texts(QStringLiteral("EsenzioniIva"), QStringLiteral("ImportoSpeseBolli")), QStringList(8, QStringLiteral("0")));
}

TEST_P(VAT, TheNoExemptionRowIsNeitherChangedNorDeletedTheOthersAre)
{
    open();
    // Each attempt gives the table, the key column and value, the column to change with its new
    // value, and the expected refusal. A null column stands for a deletion and an empty refusal
    // for success. ESENTI is changed before it is deleted, as the row would be gone in the reverse
    // order.
    const qvtest::Attempt cases[] = {
        {"EsenzioniIva", "Causale", "", "Dettagli", "prova", QStringLiteral("Non è possibile modificare questo elemento")},
        {"EsenzioniIva", "Causale", "", "Causale", "NESSUNA", QStringLiteral("Non è possibile modificare questo elemento")},
        {"EsenzioniIva", "Causale", "", nullptr, nullptr, QStringLiteral("Non è possibile eliminare questo elemento")},
        {"EsenzioniIva", "Causale", "ESENTI", "Dettagli", "art. 10", {}},
        {"EsenzioniIva", "Causale", "ESENTI", nullptr, nullptr, {}},
    };
    for (const auto &c : cases) expectAttempt(c);

    // A new exemption starts active, unlike the protected row, and with no minimum stamp amount.
    // It is cancelled after the checks, so nothing is stored.
    auto added = rows(QStringLiteral("EsenzioniIva"));
    added->NewRow({{QStringLiteral("Causale"), com::Variant("SPLIT PAYMENT")}});
    EXPECT_TRUE(added->ColValueBool(QStringLiteral("Esenzione")));
    EXPECT_EQ(added->ColValueNum(QStringLiteral("ImportoMinimoBolli")).toDouble(), 0);
    added->CancelRow();
}

TEST_P(VAT, AChangedRegisterDepartmentIsOfferedToTheCodesDepartments)
{
    openWithDepartments();
    // One data source per code, as a form that edits the codes keeps.
    std::map<QString, std::shared_ptr<clsDataSource>> editors;
    struct Step {
        const char *code;
        int department; // 0: another column changes
        bool consent;
        QStringList after; // Alimentari, Bar, Libri
        int questions;
        int stored;
    };
    // The steps build on each other and cannot be reordered. Refusing 5 leaves the departments at
    // 2 while IVA04 itself stores 5; accepting 6 moves Alimentari and Libri but not Bar; changing
    // only the description asks nothing; accepting 7 on IVA10 moves Bar alone.
    const Step steps[] = {
        {"IVA04", 5, false, {"2", "2", "2"}, 1, 5},
        {"IVA04", 6, true, {"6", "2", "6"}, 1, 6},
        {"IVA04", 0, true, {"6", "2", "6"}, 0, 6},
        {"IVA10", 7, true, {"6", "7", "6"}, 1, 7},
    };
    for (const Step &s : steps) {
        const QString code = QString::fromUtf8(s.code);
        auto &ds = editors[code];
        // IVA04's data source is reused over three steps, so the third also shows that a
        // department changed and saved earlier is not offered again.
        if (!ds) ds = row(QStringLiteral("CodiciIva"), QStringLiteral("Codice"), code);
        // Cleared before the change, so the count below covers this step only.
        answers->questions.clear();
        answers->answers = {s.consent};
        if (s.department) ds->setColValue(kCodiceCassa, int32_t(s.department));
        else ds->setColValue(QStringLiteral("Descrizione"), QStringLiteral("Aliquota ") + code);

        ds->UpdateRow();

        EXPECT_EQ(answers->questions.size(), s.questions) << s.code << " " << s.department;
        EXPECT_EQ(departmentCodes(), s.after) << s.code << " " << s.department;
        EXPECT_EQ(texts(QStringLiteral("CodiciIva"), kCodiceCassa, QStringLiteral("OID"),
                        QStringLiteral("Codice='") + code + QLatin1Char('\'')),
                  QStringList{QString::number(s.stored)})
            << "the code itself is stored either way";
    }
}

TEST_P(VAT, AnArchiveWhoseCodesNameNoNatureGainsTheColumnAndKeepsItsCodesAndWhatRefersToThem)
{
    openWithDepartments();
    // A fifth code beyond the seeds, so the upgrade is also checked on a row that seeding alone
    // could not bring back.
    rows(QStringLiteral("CodiciIva"))
        ->AddRow({{QStringLiteral("Codice"), com::Variant("IVA05")},
                  {QStringLiteral("Descrizione"), com::Variant("IVA al 5%")},
                  {QStringLiteral("Percentuale"), com::Variant(5.0)}});
    // Taken before the table is altered, to compare with what the upgraded archive holds.
    const QStringList codes = texts(QStringLiteral("CodiciIva"), QStringLiteral("Codice"));
    const QStringList oids = texts(QStringLiteral("CodiciIva"), QStringLiteral("OID"));
    const QStringList departments =
        texts(QStringLiteral("Reparti"), QStringLiteral("IVAPredefinita"), QStringLiteral("Descrizione"));
    // The archive as the version before the nature left it: the column was
    // not there, and its marks say the codes' table is of version 1.5.
    cn->ExecuteQueryDirect(QStringLiteral("ALTER TABLE CodiciIva DROP COLUMN NaturaSDI"));
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE vy_MainProperties SET Version = 1.5 WHERE Name = 'CodiciIva'"));
    // Names and versions are two lists joined by a bar and matched by position: the version at
    // index i belongs to the table at index i.
    const QStringList names =
        database->DB_GetParamDetails(*cn, QStringLiteral("DBTablesStructList"), QString()).toString().split(u'|');
    QStringList versions =
        database->DB_GetParamDetails(*cn, QStringLiteral("DBTablesStructID"), QString()).toString().split(u'|');
    const qsizetype at = names.indexOf(QStringLiteral("CodiciIva"));
    // indexOf gives -1 for a missing name, so this stops the test before the list is indexed out
    // of range.
    ASSERT_TRUE(at >= 0 && at < versions.size());
    versions[at] = com::Variant(1.5).toString();
    database->DB_SetParam(*cn, QStringLiteral("DBTablesStructID"), {}, com::Variant(versions.join(u'|')));
    // The connection is dropped so that the next open starts afresh on the altered archive and
    // finds the old version marks.
    cn->Disconnect(true);
    cn.reset();

    open();

    EXPECT_EQ(texts(QStringLiteral("CodiciIva"), QStringLiteral("Codice")), codes);
    EXPECT_EQ(texts(QStringLiteral("CodiciIva"), QStringLiteral("OID")), oids);
    EXPECT_EQ(texts(QStringLiteral("CodiciIva"), QStringLiteral("Percentuale")),
              QStringList({QStringLiteral("0"), QStringLiteral("22"), QStringLiteral("10"), QStringLiteral("4"),
                           QStringLiteral("5")}));
    // The column is back and empty for the five codes: the upgrade assigns no nature by itself.
    EXPECT_EQ(texts(QStringLiteral("CodiciIva"), QStringLiteral("NaturaSDI")), QStringList(5, QString()));
    EXPECT_EQ(texts(QStringLiteral("Reparti"), QStringLiteral("IVAPredefinita"), QStringLiteral("Descrizione")), departments);
    // Writing a nature to the zero-rate code shows the restored column can be used, not just read.
    auto zero = row(QStringLiteral("CodiciIva"), QStringLiteral("Codice"), QStringLiteral("00"));
    zero->setColValue(QStringLiteral("NaturaSDI"), QStringLiteral("N2.2"));
    EXPECT_EQ(refusalOf([&] { zero->UpdateRow(); }).toStdString(), "");
    EXPECT_EQ(texts(QStringLiteral("CodiciIva"), QStringLiteral("NaturaSDI"), QStringLiteral("OID"),
                    QStringLiteral("Codice='00'")),
              QStringList{QStringLiteral("N2.2")});
}

// Without this the parameterised tests above would have no engine to run on.
INSTANTIATE_TEST_SUITE_P(Engines, VAT, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
