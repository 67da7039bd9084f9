// Document types and reasons: the seeds, the rounding a scope implies, the
// renaming question and the upgrades from older versions.

#include "quorvik/tables/cashbook/Causali.h"
#include "quorvik/tables/cashbook/TipiDocumento.h"
#include "quorvik/tables/common/TableRules.h"

#include "../../support/OldVersions.h"
#include "../../support/ProgramTables.h"

using qvtest::ProgramTables;

namespace {

// The column the tests look rows up by, shared by TipiDocumento and Causali since both carry a
// description.
const QString kDescrizione = QStringLiteral("Descrizione");

// The tests of document types and reasons, run once for each engine of the suite below. Most
// follow one of two paths. With the current tables opened on a new archive, they read the seeds
// back. With one table opened at an older version, they insert rows by hand, and a second open()
// brings the archive up to date. The helpers serve both ends: insert() writes raw rows before an
// upgrade, and values() turns a row into one comparable text afterwards. Expected texts therefore
// depend on the order of the columns asked for.
class DocumentTypes : public ProgramTables {
protected:
    /// "column=value" of the columns named, for the row of that description.
    QString values(const QString &table, const QString &description, std::initializer_list<const char *> columns) const
    {
        // The parts keep the order of the columns asked for, and an empty column still takes its
        // place between the slashes. In the seeds, "True/3/2//True/True//1" has no CodiceSDI and
        // no Lettera, and a rounding of 1. A null number reads as an empty text here, like an
        // empty string.
        auto ds = row(table, kDescrizione, description);
        QStringList parts;
        for (const char *column : columns) parts << ds->ColValueStr(QString::fromUtf8(column));
        return parts.join(QLatin1Char('/'));
    }
    // Writes a row by plain SQL instead of through a data source, which lets a test store the
    // values an older program could have left. The extra columns and values must match one another
    // in number and order, or both be left out.
    void insert(const QString &table, const QString &description, const QString &moreColumns = {},
                const QString &moreValues = {})
    {
        // With the column Abilitato and the value 1, the description RESO gives INSERT INTO
        // Causali (Descrizione, Abilitato) VALUES ('RESO', 1). The description goes between the
        // quotes as it is, so it must hold no apostrophe, and text values among the others bring
        // their own quotes. The four arguments are replaced in one pass, so a percent sign in a
        // value is not taken for a placeholder.
        cn->ExecuteQueryDirect(QStringLiteral("INSERT INTO %1 (Descrizione%2) VALUES ('%3'%4)")
                                   .arg(table, moreColumns.isEmpty() ? QString() : QStringLiteral(", ") + moreColumns,
                                        description,
                                        moreValues.isEmpty() ? QString() : QStringLiteral(", ") + moreValues));
    }
};

} // namespace

// Reads the seeds through values(), one text of eight columns for each type. FATTURA ends in two
// slashes because both Lettera and TipoArrotondamento are empty; the two SCONTRINO types, of scope
// 3, are the ones seeded with a rounding, 1.
TEST_P(DocumentTypes, ANewArchiveHoldsTheEightDocumentTypes)
{
    open();

    // Contabilizza/Ambito/TipoOperazione/CodiceSDI/Abilitato/ProgressivoAnnuale/Lettera/TipoArrotondamento
    const std::pair<const char *, const char *> expected[] = {
        {"FATTURA", "True/0/0/TD01/True/True//"},
        {"ACCONTO FATTURA", "True/0/0/TD02/True/True//"},
        {"SCONTRINO FISCALE", "True/3/2//True/True//1"},
        {"RESO NON FISCALE", "False/0/3//True/True//"},
        {"NOTA DI CREDITO", "True/0/3/TD04/True/True//"},
        {"RICEVUTA NON FISCALE", "False/0/2//True/True//"},
        {"SCONTRINO NON FISCALE", "False/3/2//True/True//1"},
        {"AUTO-FATTURA", "True/0/0/TD20/True/True//"},
    };
    // The count catches a seed too many, which the loop below would miss because it looks up the
    // expected descriptions and no others.
    EXPECT_EQ(texts(QStringLiteral("TipiDocumento"), kDescrizione).size(), 8);
    for (const auto &[description, columns] : expected) {
        EXPECT_EQ(values(QStringLiteral("TipiDocumento"), QString::fromUtf8(description),
                         {"Contabilizza", "Ambito", "TipoOperazione", "CodiceSDI", "Abilitato", "ProgressivoAnnuale",
                          "Lettera", "TipoArrotondamento"}),
                  QString::fromUtf8(columns))
            << description;
    }
}

// Changes the scope of an unsaved row and reads the rounding that the change leaves behind.
TEST_P(DocumentTypes, AScopeSetsTheRoundingOfTheRows)
{
    open();
    struct Case {
        // The value in place before the scope changes.
        int rounding; // -1: none
        int scope;
        int after; // -1: none
    };
    // Scope 3 gives rounding 1 whatever was there, even nothing. Scopes 0 and 1 turn 0, 1 and 6
    // into 3, but leave 2, 4, 5 and an empty rounding alone. Scope 2 changes nothing in the two
    // cases tried. So {6, 0, 3} starts with rounding 6, moves to scope 0 and must end with 3,
    // while {6, 2, 6} keeps its 6.
    const Case cases[] = {
        {0, 3, 1}, {5, 3, 1}, {-1, 3, 1}, {0, 0, 3}, {1, 1, 3}, {6, 0, 3}, {2, 0, 2},
        {4, 1, 4}, {5, 1, 5}, {-1, 0, -1}, {0, 2, 0}, {6, 2, 6},
    };
    for (const Case &c : cases) {
        auto ds = rows(QStringLiteral("TipiDocumento"));
        ds->NewRow({{kDescrizione, com::Variant("PROVA")}});
        // The row starts from a scope other than the one tested, 0 for a case of scope 2 and 2 for
        // the rest, so that the later assignment is a real change of value.
        ds->setColValue(QStringLiteral("Ambito"), int32_t(c.scope == 2 ? 0 : 2));
        // The rounding is written after the starting scope, because a scope change may rewrite it:
        // in the other order, a case of scope 2 would begin from scope 0 with its 0 or 6 already
        // turned into 3.
        ds->setColValue(QStringLiteral("TipoArrotondamento"),
                        c.rounding < 0 ? com::Variant::null() : com::Variant(int32_t(c.rounding)));

        // The change under test; what the column holds from here on is the work of the scope rule.
        ds->setColValue(QStringLiteral("Ambito"), int32_t(c.scope));

        EXPECT_EQ(ds->ColValueStr(QStringLiteral("TipoArrotondamento")),
                  c.after < 0 ? QString() : QString::number(c.after))
            << "rounding " << c.rounding << " scope " << c.scope;
        // The row is dropped unsaved, so the next case can use the description PROVA again.
        ds->CancelRow();
    }
}

// Goes through a refused rename and then an accepted one, on both tables, which are each seeded
// with a NOTA DI CREDITO. The answer "no" must raise an error and leave the stored description as
// it was; the answer "yes" must hold for the rest of that edit.
TEST_P(DocumentTypes, RenamingAStoredTypeOrReasonAsksOncePerEdit)
{
    open();
    for (const char *table : {"TipiDocumento", "Causali"}) {
        SCOPED_TRACE(table);
        // Cleared once per table and not between the two edits, so the count further down covers
        // both.
        answers->questions.clear();
        auto ds = row(QString::fromUtf8(table), kDescrizione, QStringLiteral("NOTA DI CREDITO"));
        answers->answers = {false};
        EXPECT_THROW(ds->setColValue(kDescrizione, QStringLiteral("NOTA CREDITO")), com::ComError);
        // The refused change may have left the row in editing; that edit is abandoned before the
        // stored rows are read again.
        ds->CancelRowIfNeeded();
        EXPECT_EQ(texts(QString::fromUtf8(table), kDescrizione).count(QStringLiteral("NOTA DI CREDITO")), 1);

        answers->answers = {true};
        // A fresh data source starts a new edit, so the question is due again even though the
        // refused edit already asked it.
        ds = row(QString::fromUtf8(table), kDescrizione, QStringLiteral("NOTA DI CREDITO"));
        ds->setColValue(kDescrizione, QStringLiteral("NOTA CREDITO"));
        ds->setColValue(kDescrizione, QStringLiteral("NOTA DI ACCREDITO"));
        ds->UpdateRow();
        // One question comes from the refused rename and one from the first accepted rename. The
        // second rename of the same edit, from NOTA CREDITO to NOTA DI ACCREDITO, adds none. The
        // check is an ASSERT because the next line reads the second entry of the list.
        ASSERT_EQ(answers->questions.size(), 2);
        EXPECT_TRUE(answers->questions[1].startsWith(QStringLiteral("ATTENZIONE: La modifica della descrizione")));
        EXPECT_EQ(texts(QString::fromUtf8(table), kDescrizione).count(QStringLiteral("NOTA DI ACCREDITO")), 1);
    }
}

// Builds an archive whose TipiDocumento is at an older version, fills it with three rows and opens
// it again with the current tables. What changed in the rows tells which steps ran.
TEST_P(DocumentTypes, AnUpgradeRunsTheStepsOfItsVersions)
{
    struct Case {
        double from;
        const char *ambitoOfReceipt;         // "SCONTRINO CASSA"
        const char *roundingOfReceipt;
        const char *sdiOfInvoice;            // "FATTURA VENDITA"
        const char *sdiOfCredit;             // "NOTA DI CREDITO" (added below 1.9 when missing)
        int types;
    };
    // The versions fall on different sides of the steps. From 1.1 and 1.8 the receipt gets scope 3
    // and rounding 1, the invoice gets TD01 and a credit note type is added, making four types.
    // From 2.4 the invoice still gets its code, but the receipt keeps scope 0 and no type is
    // added. From 2.9 the three rows stay as they were inserted.
    const Case cases[] = {
        {1.1, "3", "1", "TD01", "TD04", 4},
        {1.8, "3", "1", "TD01", "TD04", 4},
        {2.4, "0", "", "TD01", "", 3},
        {2.9, "0", "", "", "", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        // Each case needs an archive of its own, or the rows and the version left by the case
        // before would be upgraded instead.
        startEmptyArchive();
        open(qvtest::programWithTableAt<quorvik::TipiDocumento>(c.from));
        // The three rows get identical values here, scope 0 and operation 0 included, so the
        // differences found after the upgrade can come from the descriptions alone.
        const QString common = QStringLiteral("Lettera, Contabilizza, Ambito, TipoOperazione, Abilitato, ProgressivoAnnuale");
        insert(QStringLiteral("TipiDocumento"), QStringLiteral("SCONTRINO CASSA"), common, QStringLiteral("'', 1, 0, 0, 1, 1"));
        insert(QStringLiteral("TipiDocumento"), QStringLiteral("FATTURA VENDITA"), common, QStringLiteral("'', 1, 0, 0, 1, 1"));
        insert(QStringLiteral("TipiDocumento"), QStringLiteral("ACQUISTI"), common, QStringLiteral("'', 1, 0, 0, 1, 1"));

        // The current tables meet the older archive here, and the upgrade steps run during this
        // call.
        open();

        EXPECT_EQ(values(QStringLiteral("TipiDocumento"), QStringLiteral("SCONTRINO CASSA"), {"Ambito", "TipoArrotondamento"}),
                  QString::fromUtf8(c.ambitoOfReceipt) + QLatin1Char('/') + QString::fromUtf8(c.roundingOfReceipt));
        EXPECT_EQ(values(QStringLiteral("TipiDocumento"), QStringLiteral("FATTURA VENDITA"), {"CodiceSDI"}),
                  QString::fromUtf8(c.sdiOfInvoice));
        // Three types mean that the old archive held just the rows inserted above, without seeds,
        // and that the upgrade added none.
        EXPECT_EQ(texts(QStringLiteral("TipiDocumento"), kDescrizione).size(), c.types);
        // The credit note exists in the cases of four types alone, and those are also the ones
        // where ACQUISTI is rewritten, from operation 0 and scope 0 to operation 1 and scope 2.
        if (c.types == 4) {
            EXPECT_EQ(values(QStringLiteral("TipiDocumento"), QStringLiteral("NOTA DI CREDITO"),
                             {"TipoOperazione", "CodiceSDI"}),
                      QStringLiteral("3/") + QString::fromUtf8(c.sdiOfCredit));
            EXPECT_EQ(values(QStringLiteral("TipiDocumento"), QStringLiteral("ACQUISTI"), {"TipoOperazione", "Ambito"}),
                      QStringLiteral("1/2"));
        }
    }
}

// A layout older than the scopes marked its till receipts by a Boolean;
// the archives of this system may hold its True as -1 or as 1.
TEST_P(DocumentTypes, AnOldTillReceiptTypeTakesTheReceiptScopeHoweverItsTrueWasStored)
{
    startEmptyArchive();
    open(qvtest::programWithTableAt<quorvik::TipiDocumento>(1.5));
    // The table as opened at 1.5 lacks this column, so it is added by hand before the rows that
    // fill it. A SMALLINT can hold -1 as well as 1.
    cn->ExecuteQueryDirect(QStringLiteral("ALTER TABLE TipiDocumento ADD Scontrino SMALLINT"));
    const QString common = QStringLiteral("Lettera, Contabilizza, Ambito, TipoOperazione, Abilitato, ProgressivoAnnuale, Scontrino");
    // MariaDB keeps no -1 in a Boolean column.
    const bool minusOne = cn->ProviderType() == krxtSQLite;
    // None of the three descriptions contains SCONTRINO, so the scope has to come from the old
    // column. Where -1 is not used, this row holds the same 1 as CASSA 2.
    insert(QStringLiteral("TipiDocumento"), QStringLiteral("CASSA 1"), common,
           QStringLiteral("'', 1, 0, 0, 1, 1, ") + (minusOne ? QStringLiteral("-1") : QStringLiteral("1")));
    insert(QStringLiteral("TipiDocumento"), QStringLiteral("CASSA 2"), common, QStringLiteral("'', 1, 0, 0, 1, 1, 1"));
    insert(QStringLiteral("TipiDocumento"), QStringLiteral("BANCO"), common, QStringLiteral("'', 1, 0, 0, 1, 1, 0"));

    open();

    // Both forms of True lead to scope 3, and BANCO, with 0 in the old column, keeps scope 0. The
    // first element spells out std::pair, and the braces after it take the same type.
    for (const auto &[description, ambito] : {std::pair{"CASSA 1", "3"}, {"CASSA 2", "3"}, {"BANCO", "0"}})
        EXPECT_EQ(values(QStringLiteral("TipiDocumento"), QString::fromUtf8(description), {"Ambito"}),
                  QString::fromUtf8(ambito))
            << description;
}

// Compares the seeded reasons column by column, like the test of the document types. NOTA DI
// CREDITO is the one reason with a substitute code: its 0/3/2/False/True/TD04 reads as scope 0,
// operation 3, kind 2, not on account, enabled, TD04.
TEST_P(DocumentTypes, ANewArchiveHoldsTheElevenReasons)
{
    open();

    // Ambito/TipoOperazione/TipoCausale/InConto/Abilitato/CodiceSostitutivoSDI
    const std::pair<const char *, const char *> expected[] = {
        {"VENDITA", "1/2/0/False/True/"},
        {"ACQUISTO", "2/1/0/False/True/"},
        {"RESO", "0/3/1/False/True/"},
        {"CONTO VISIONE", "1/2/0/True/True/"},
        {"CONTO VENDITA", "2/1/0/True/True/"},
        {"CONTO RIPARAZIONE", "1/1/0/True/True/"},
        {"RESO RIPARAZIONE / GARANZIA", "0/3/0/False/True/"},
        {"RESO / CONTO VISIONE", "1/3/0/True/True/"},
        {"RESO / CONTO VENDITA", "2/3/0/True/True/"},
        {"RESO / CONTO RIPARAZIONE", "1/3/0/True/True/"},
        {"NOTA DI CREDITO", "0/3/2/False/True/TD04"},
    };
    // Guards against an unexpected twelfth reason, since the loop checks the listed ones alone.
    EXPECT_EQ(texts(QStringLiteral("Causali"), kDescrizione).size(), 11);
    for (const auto &[description, columns] : expected) {
        EXPECT_EQ(values(QStringLiteral("Causali"), QString::fromUtf8(description),
                         {"Ambito", "TipoOperazione", "TipoCausale", "InConto", "Abilitato", "CodiceSostitutivoSDI"}),
                  QString::fromUtf8(columns))
            << description;
    }
}

// The rows go in with scope and kind 9 as a marker. A 9 found afterwards was left alone by the
// upgrade, any other number was set by it. Scope is rewritten in the five rows, but kind in just
// two: 1 for RESO C/RIPARAZIONE and 2 for N. CREDITO.
TEST_P(DocumentTypes, AReasonsUpgradeFromOneDotFourSetsScopeOperationAndKindByTheDescription)
{
    open(qvtest::programWithTableAt<quorvik::Causali>(1.4));
    // The spellings differ on purpose for the matching: Acquisto is in mixed case, C/RIPARAZIONE
    // and N. CREDITO are abbreviated. Each row starts with operation 0 and InConto 0, so the True
    // of CONTO VISIONE comes from its description.
    for (const char *description : {"VENDITA", "Acquisto", "RESO C/RIPARAZIONE", "N. CREDITO", "CONTO VISIONE"})
        insert(QStringLiteral("Causali"), QString::fromUtf8(description),
               QStringLiteral("Abilitato, TipoOperazione, InConto, TipoCausale, Ambito"), QStringLiteral("1, 0, 0, 9, 9"));

    open();

    // Ambito/TipoOperazione/TipoCausale/InConto/CodiceSostitutivoSDI
    const std::pair<const char *, const char *> expected[] = {
        {"VENDITA", "1/2/9/False/"},
        {"Acquisto", "2/1/9/False/"},
        {"RESO C/RIPARAZIONE", "1/3/1/True/"},
        {"N. CREDITO", "0/3/2/False/"},
        {"CONTO VISIONE", "1/2/9/True/"},
    };
    for (const auto &[description, columns] : expected) {
        EXPECT_EQ(values(QStringLiteral("Causali"), QString::fromUtf8(description),
                         {"Ambito", "TipoOperazione", "TipoCausale", "InConto", "CodiceSostitutivoSDI"}),
                  QString::fromUtf8(columns))
            << description;
    }
}

// The upgrade of Causali reaches beyond its own table: it also rewrites the scripts kept in
// TabProspettiStampa, which is why a report profile is set up here beside the reasons.
TEST_P(DocumentTypes, AReasonsUpgradeFromOneDotNineRewritesTheReportScriptsAndGivesCreditNotesTheirCode)
{
    open(qvtest::programWithTableAt<quorvik::Causali>(1.9));
    // This credit note has no substitute code and must receive TD04; the next one brings its own
    // TD01, which must survive.
    insert(QStringLiteral("Causali"), QStringLiteral("NOTA DI CREDITO CLIENTI"),
           QStringLiteral("Ambito, TipoOperazione, TipoCausale, InConto, Abilitato"), QStringLiteral("0, 3, 2, 0, 1"));
    insert(QStringLiteral("Causali"), QStringLiteral("NOTA DI CREDITO FORNITORI"),
           QStringLiteral("Ambito, TipoOperazione, TipoCausale, InConto, Abilitato, CodiceSostitutivoSDI"),
           QStringLiteral("0, 3, 2, 0, 1, 'TD01'"));
    // The old archive's one profile, without the ones a new archive starts with.
    cn->ExecuteQueryDirect(QStringLiteral("DELETE FROM TabProspettiStampa"));
    // The script reads the old Reso column in two ways, through objDS and without it, on two lines
    // of one text, so a replacement that stopped at the first match would fail. The columns filled
    // are those a new profile leaves null, LanguageType aside.
    auto profiles = rows(QStringLiteral("TabProspettiStampa"));
    profiles->AddRow({{QStringLiteral("NomeTabellaOrigine"), com::Variant("Vendite")},
                      {QStringLiteral("NomeProspetto"), com::Variant("Resi")},
                      {QStringLiteral("NomeStampante"), com::Variant("")},
                      {QStringLiteral("MargineSuperioreRighe"), com::Variant(0)},
                      {QStringLiteral("MargineInferioreRighe"), com::Variant(0)},
                      {QStringLiteral("AltezzaRigheDettaglio"), com::Variant(0)},
                      {QStringLiteral("IstruzioniStampa"),
                       com::Variant("If objDS.ColValueBool(\"Reso\") Then x = 1\r\nIf ColValueBool(\"Reso\") Then y")}});

    open();

    // Both calls become a comparison of TipoOperazione with 3, and the objDS prefix and the line
    // break stay in place. Comparing the whole list also shows that the upgrade put no other
    // profile back.
    EXPECT_EQ(texts(QStringLiteral("TabProspettiStampa"), QStringLiteral("IstruzioniStampa")),
              QStringList{QStringLiteral("If objDS.ColValueNum(\"TipoOperazione\")=3 Then x = 1\r\nIf "
                                         "ColValueNum(\"TipoOperazione\")=3 Then y")});
    // Sorted by description, CLIENTI comes before FORNITORI, so TD04 stands first.
    EXPECT_EQ(texts(QStringLiteral("Causali"), QStringLiteral("CodiceSostitutivoSDI"), kDescrizione),
              QStringList({QStringLiteral("TD04"), QStringLiteral("TD01")}))
        << "a substitute code already set stays";
}

// Needs no archive: the choice of text depends on the provider type alone, which is set on a
// connection that is not opened. That is why this is a plain TEST outside the fixture, run once
// and not per engine.
TEST(UpgradeStatements, TheOldArchivesRunTheOldTextTheOthersThePortableOne)
{
    const quorvik::tables::UpgradeSql both = {"UPDATE T SET A=1 WHERE UCase(B)='X'", "UPDATE T SET A=1 WHERE UPPER(B)='X'"};
    // With a single text given, the portable one stays unset, and upgradeText must fall back on
    // the first for the other engines too.
    const quorvik::tables::UpgradeSql one = {"UPDATE T SET A=0"};
    struct Case {
        Kestrel_DatabaseType kind;
        const char *both;
    };
    // The two Jet kinds take the text with UCase, the remaining three the one with UPPER.
    const Case cases[] = {{krxtMSJet, both.jet},   {krxtMSJet351, both.jet}, {krxtSQLite, both.portable},
                          {krxtODBC, both.portable}, {krxtMSSQL, both.portable}};
    for (const Case &c : cases) {
        clsConnection cn;
        cn.setProviderType(c.kind);
        EXPECT_EQ(quorvik::tables::upgradeText(cn, both), QString::fromUtf8(c.both)) << c.kind;
        EXPECT_EQ(quorvik::tables::upgradeText(cn, one), QString::fromUtf8(one.jet)) << c.kind;
    }
}

// Runs each TEST_P above once for each entry of kEngines, with the engine's name as part of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Engines, DocumentTypes, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
