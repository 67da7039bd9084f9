// Bank accounts: the IBAN split into its parts, the folder of the files,
// the name an agency needs, the blank bank and the upgrade that fills the
// account numbers.

#include "quorvik/tables/subjects/Banche.h"

#include <QDir>

#include "../../support/OldVersions.h"
#include "../../support/ProgramTables.h"

using qvtest::ProgramTables;

namespace {

// Checks bank accounts at two levels: the static IBAN splitter on plain text, and Banche rows on
// each engine, where typing an IBAN fills the account, its codes and the folder. The row tests
// call open() before they touch a table and compare the derived columns as one joined string. The
// upgrade test opens the archive twice: first with Banche at 2.4 to plant old rows, then normally,
// so that the second opening converts them.
const QString kIBAN = QStringLiteral("CodiceIBAN");

class Banks : public ProgramTables {
protected:
    /// NumeroConto/ABI/CAB/CIN/File of the current row.
    static QString coordinates(const clsDataSource &ds)
    {
        // The order of the columns is the order of the parts in the expected strings. An empty
        // column still leaves its slash, so a row with nothing filled reads "////" and a value in
        // the wrong column shows up.
        QStringList parts;
        for (const char *column : {"NumeroConto", "ABI", "CAB", "CIN", "File"})
            parts << ds.ColValueStr(QString::fromLatin1(column));
        return parts.join(QLatin1Char('/'));
    }
    // The bar marks the place of the platform's directory separator: "05428|1_*.*" becomes
    // 05428/1_*.* where that is a slash.
    static QString folder(const char *pattern) { return QString::fromUtf8(pattern).replace(u'|', QDir::separator()); }
};

} // namespace

// The splitter is a static function of its text, so this is a plain TEST that needs no archive and
// does not run once per engine.
TEST(BankIBAN, AnItalianIBANSplitsIntoAccountABICABAndCIN)
{
    struct Case {
        const char *iban;
        const char *account, *abi, *cab, *cin;
    };
    // The first text reads IT, 60, X (CIN), 05428 (ABI), 11101 (CAB), 000000123456 (account, whose
    // leading zeros are dropped). Lower case, blanks, dots and hyphens make no difference. The
    // split is all or nothing: when one part does not fit, the four results are empty.
    const Case cases[] = {
        {"IT60X0542811101000000123456", "123456", "05428", "11101", "X"},
        {"it60-x054.2811 1010 0000 0123 456", "123456", "05428", "11101", "X"},
        {"ITX0542811101000000123456", "123456", "05428", "11101", "X"},   // without check digits
        {"IT6010542811101000000123456", "", "", "", ""},                  // a digit where the CIN letter goes
        {"IT60X05428111010000001234AB", "", "", "", ""},                  // an account with letters
        {"IT60X054281110100", "", "", "", ""},                            // 17 characters
        {"IT60X0542811101123", "123", "05428", "11101", "X"},             // 18 characters
        {"IT60X0542811101000", "", "", "", ""},                           // an account of zeros only
        {"", "", "", "", ""},
    };
    for (const Case &c : cases) {
        // Declared inside the loop so that the parts of one IBAN cannot be taken for the result of
        // the next. The account is the return value; the other three come back through the
        // references.
        QString abi, cab, cin;
        const QString account = quorvik::Banche::SplitIBAN(QString::fromUtf8(c.iban), abi, cab, cin);
        EXPECT_EQ(QStringList({account, abi, cab, cin}),
                  QStringList({QString::fromUtf8(c.account), QString::fromUtf8(c.abi), QString::fromUtf8(c.cab),
                               QString::fromUtf8(c.cin)}))
            << c.iban;
    }
}

TEST_P(Banks, ANewArchiveHoldsTheBlankBankInTheBlankTown)
{
    open();

    // A list holding one empty text is not an empty list: exactly one bank must exist, and its
    // name must be blank.
    EXPECT_EQ(texts(QStringLiteral("Banche"), QStringLiteral("Nome")), QStringList{QString()});
    EXPECT_EQ(texts(QStringLiteral("Banche"), QStringLiteral("Città.Descrizione")), QStringList{QString()});
    // The blank town has an empty description, so the text above could not tell a link to it from
    // no link at all. This check does.
    EXPECT_FALSE(rows(QStringLiteral("Banche"))->ReferenceEmpty(QStringLiteral("Città")));
}

TEST_P(Banks, TypingTheIBANFillsTheCoordinatesAndTheFolderOfTheFiles)
{
    open();
    auto ds = rows(QStringLiteral("Banche"));
    ds->NewRow({{QStringLiteral("Nome"), com::Variant("Banca Prova")}});

    ds->setColValue(kIBAN, QStringLiteral("it60 x054 2811 1010 0000 0123 456"));

    // The folder is derived too: ABI and CAB together name the directory, and the account number
    // starts the file pattern.
    EXPECT_EQ(coordinates(*ds), QStringLiteral("123456/05428/11101/X/") + folder("0542811101|123456_*.*"));
    ds->setColValue(QStringLiteral("File"), QStringLiteral("altro.pdf"));
    EXPECT_EQ(ds->ColValueStr(QStringLiteral("File")), folder("0542811101|123456_*.*")) << "the pattern comes back";
    // The slash of a typed account number is left out of the pattern, where it would otherwise
    // read as one more directory: "12/34" gives 1234_*.*.
    ds->setColValue(QStringLiteral("NumeroConto"), QStringLiteral("12/34"));
    EXPECT_EQ(ds->ColValueStr(QStringLiteral("File")), folder("0542811101|1234_*.*"));
    ds->UpdateRow();

    auto second = rows(QStringLiteral("Banche"));
    second->NewRow({{QStringLiteral("Nome"), com::Variant("Banca Estera")}});
    second->setColValue(kIBAN, QStringLiteral("DE89370400440532013000"));
    EXPECT_EQ(coordinates(*second), QStringLiteral("////")) << "not an Italian IBAN: nothing is filled";
    second->CancelRow();
}

TEST_P(Banks, AnAgencyNeedsTheBankName)
{
    open();
    struct Case {
        const char *name;
        const char *agency;
        const char *iban;
        bool refused;
    };
    // The rule ties the agency to the name, not the name to the row: a name of one blank counts as
    // missing, while a row with neither name nor agency passes.
    const Case cases[] = {
        {"", "Filiale 3", "", true},
        {" ", "Filiale 3", "", true},
        {"", "", "IT60X0542811101000000123456", false},
        {"Banca", "Filiale 3", "", false},
    };
    for (const Case &c : cases) {
        auto ds = rows(QStringLiteral("Banche"));
        ds->NewRow({{QStringLiteral("Nome"), com::Variant(c.name)}, {QStringLiteral("Agenzia"), com::Variant(c.agency)},
                    {kIBAN, com::Variant(c.iban)}});
        QString column, message;
        // Validation is called directly, without a save. Each row is cancelled at the end of its
        // turn, so the cases do not meet in the table.
        const QString refusal = qvtest::refusalOf([&] { ds->ValidateRowValues(column, &message, {}, true); });
        if (c.refused) {
            EXPECT_TRUE(refusal.endsWith(QStringLiteral("Nome della banca obbligatorio"))) << refusal.toStdString();
            // Besides the message, the row must point to the column at fault.
            EXPECT_EQ(ds->RemarkableFieldName(), QStringLiteral("Nome"));
        } else {
            EXPECT_EQ(refusal.toStdString(), "") << c.name << "|" << c.agency;
        }
        ds->CancelRow();
    }
}

TEST_P(Banks, TheBlankBankIsNeitherChangedNorDeletedAnAccountWithoutNameIsOrdinary)
{
    open();
    // This account has an empty name like the blank bank but carries an IBAN. The cases below
    // therefore look rows up by CodiceIBAN, the column that tells the two apart.
    rows(QStringLiteral("Banche"))
        ->AddRow({{QStringLiteral("Nome"), com::Variant("")}, {kIBAN, com::Variant("IT60X0542811101000000123456")}});
    const QString changed = QStringLiteral(
        "Non è possibile modificare questo elemento\r\r(si consiglia di creare una nuova banca / conto)");
    // Each case gives the key column and value, then the column to change with its new text, or
    // two null pointers for a deletion, and last the expected refusal, empty when the attempt
    // succeeds. The ordinary account is changed before it is deleted, while it is still there.
    const qvtest::Attempt cases[] = {
        {"Banche", "CodiceIBAN", "", "Note", "prova", changed},
        {"Banche", "CodiceIBAN", "", "Nome", "Banca", changed},
        {"Banche", "CodiceIBAN", "", nullptr, nullptr, QStringLiteral("Non è possibile eliminare questo elemento")},
        {"Banche", "CodiceIBAN", "IT60X0542811101000000123456", "Note", "prova", {}},
        {"Banche", "CodiceIBAN", "IT60X0542811101000000123456", nullptr, nullptr, {}},
    };
    for (const auto &c : cases) expectAttempt(c);
}

TEST_P(Banks, AnUpgradeFromTwoDotFourFillsTheAccountNumbersFromTheIBAN)
{
    open(qvtest::programWithTableAt<quorvik::Banche>(2.4));
    const auto add = [&](const char *name, const char *iban, const char *abi) {
        // The condition 1=0 matches no stored row: the row set is opened only to add to it.
        rows(QStringLiteral("Banche"), QStringLiteral("1=0"))
            ->AddRow({{QStringLiteral("Nome"), com::Variant(name)}, {QStringLiteral("Agenzia"), com::Variant("")},
                      {QStringLiteral("Indirizzo"), com::Variant("")}, {QStringLiteral("BancaPropria"), com::Variant(false)},
                      {kIBAN, com::Variant(iban)}, {QStringLiteral("NumeroConto"), com::Variant("")},
                      {QStringLiteral("ABI"), com::Variant(abi)}, {QStringLiteral("CAB"), com::Variant("")},
                      {QStringLiteral("CIN"), com::Variant("")}, {QStringLiteral("CodiceSWIFT"), com::Variant("")},
                      {QStringLiteral("Telefono"), com::Variant("")}, {QStringLiteral("Fax"), com::Variant("")},
                      {QStringLiteral("EMail"), com::Variant("")}, {QStringLiteral("SitoInternet"), com::Variant("")},
                      {QStringLiteral("File"), com::Variant("")}, {QStringLiteral("Note"), com::Variant("")},
                      {QStringLiteral("Città"), com::Variant("")}});
    };
    // The ABI is planted while CAB and CIN stay empty, so that the check below can tell a column
    // the upgrade fills from one it leaves alone.
    add("Con IBAN", "IT60X0542811101000000123456", "05428");
    add("Estera", "DE89370400440532013000", "");

    open();

    // CAB and CIN stay empty although the IBAN holds them. The folder is built from the stored
    // columns, so its directory is 05428 and not 0542811101.
    EXPECT_EQ(coordinates(*row(QStringLiteral("Banche"), QStringLiteral("Nome"), QStringLiteral("Con IBAN"))),
              QStringLiteral("123456/05428///") + folder("05428|123456_*.*"))
        << "only the account number is filled; the folder follows it";
    EXPECT_EQ(coordinates(*row(QStringLiteral("Banche"), QStringLiteral("Nome"), QStringLiteral("Estera"))),
              QStringLiteral("////"));
}

INSTANTIATE_TEST_SUITE_P(Engines, Banks, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
