// Transport kinds, port terms, goods appearance and transport parties: the
// seeds, the protected blank rows, the rounding a scope implies, the
// renaming question and the upgrades of the transport kinds.

#include "quorvik/tables/delivery/TipiTrasporto.h"

#include "../../support/OldVersions.h"
#include "../../support/ProgramTables.h"

using qvtest::ProgramTables;

namespace {

// Checks the lookup tables of deliveries by opening an archive, acting on rows through their data
// sources and reading the stored texts back. An archive must be opened before any row is read, and
// the upgrade test opens it twice, first with the transport kinds at an old version and then with
// the current program. Several columns of one kind are compared as a single slash-separated
// string. Questions and their scripted answers go through the fixture's shared answers object.
const QString kDescrizione = QStringLiteral("Descrizione");
const QString kKinds = QStringLiteral("TipiTrasporto");

class TransportLookups : public ProgramTables {
protected:
    // Joins the columns in the order given. A column without a value still leaves its place, so
    // "D.d.T./0/2/True/True//" ends with two empty ones, Lettera and TipoArrotondamento.
    QString values(const QString &description, std::initializer_list<const char *> columns) const
    {
        auto ds = row(kKinds, kDescrizione, description);
        QStringList parts;
        for (const char *column : columns) parts << ds->ColValueStr(QString::fromUtf8(column));
        return parts.join(QLatin1Char('/'));
    }
};

} // namespace

TEST_P(TransportLookups, ANewArchiveHoldsTheSeedsOfEveryLookup)
{
    open();

    EXPECT_EQ(texts(QStringLiteral("TipiPorto"), kDescrizione), (QStringList{"", "Franco", "Assegnato"}));
    EXPECT_EQ(texts(QStringLiteral("TipiPorto"), QStringLiteral("Note")), (QStringList{"", "", ""}));
    EXPECT_EQ(texts(QStringLiteral("TipiAspettoBeni"), kDescrizione),
              (QStringList{"", "A VISTA", "BUSTE", "SCATOLE"}));
    // The table is addressed by exactly this spelling; a corrected name would look for another
    // table.
    EXPECT_TRUE(cn->ExistTable(QStringLiteral("TipiSoggettiTrasorto")));
    EXPECT_EQ(texts(QStringLiteral("TipiSoggettiTrasorto"), kDescrizione),
              (QStringList{"", "DESTINATARIO", "MITTENTE", "VETTORE"}));
    // Abbreviazione/Ambito/TipoOperazione/Abilitato/ProgressivoAnnuale/Lettera/TipoArrotondamento
    const std::pair<const char *, const char *> kinds[] = {
        {"Documento di Trasporto / Bolla", "D.d.T./0/2/True/True//"},
        {"Carico da Fornitore (d.d.t.)", "Carico/2/1/True/True//"},
        {"Reso da Cliente (d.d.t.)", "ResoCli/1/1/True/True//"},
    };
    // Unlike the other lookups this one has no blank row: the three kinds listed above are all
    // there is, so an extra seed fails here.
    EXPECT_EQ(texts(kKinds, kDescrizione).size(), 3);
    for (const auto &[description, columns] : kinds)
        EXPECT_EQ(values(QString::fromUtf8(description), {"Abbreviazione", "Ambito", "TipoOperazione", "Abilitato",
                                                          "ProgressivoAnnuale", "Lettera", "TipoArrotondamento"}),
                  QString::fromUtf8(columns))
            << description;
}

TEST_P(TransportLookups, TheBlankRowsAreNeitherChangedNorDeleted)
{
    open();
    const QString changed = QStringLiteral("Non è possibile modificare questo elemento");
    const QString deleted = QStringLiteral("Non è possibile eliminare questo elemento");
    // Each attempt gives the table, the column and text that find the row, the column to write
    // with its new value, and the expected refusal. A null column means deletion and an empty
    // refusal means the attempt must succeed. The last two entries show that ordinary rows can
    // still be changed and deleted.
    const qvtest::Attempt attempts[] = {
        {"TipiPorto", "Descrizione", "", "Note", "nota", changed},
        {"TipiPorto", "Descrizione", "", "Descrizione", "Porto", changed},
        {"TipiPorto", "Descrizione", "", nullptr, nullptr, deleted},
        {"TipiAspettoBeni", "Descrizione", "", "Descrizione", "SFUSO", changed},
        {"TipiAspettoBeni", "Descrizione", "", nullptr, nullptr, deleted},
        {"TipiSoggettiTrasorto", "Descrizione", "", "Descrizione", "CORRIERE", changed},
        {"TipiSoggettiTrasorto", "Descrizione", "", nullptr, nullptr, deleted},
        {"TipiPorto", "Descrizione", "Franco", "Note", "a carico del mittente", {}},
        {"TipiAspettoBeni", "Descrizione", "BUSTE", nullptr, nullptr, {}},
    };
    for (const qvtest::Attempt &attempt : attempts) expectAttempt(attempt);
}

TEST_P(TransportLookups, AScopeForCustomersSetsTheRoundingOfTheRows)
{
    open();
    struct Case {
        int rounding; // -1: none
        int scope;
        int after;    // -1: none
    };
    // Scopes 0 and 1 turn roundings 0, 1 and 6 into 3 and leave 2 to 5 as they are, scope 2 leaves
    // 1 alone, and a kind without a rounding does not gain one.
    const Case cases[] = {
        {1, 0, 3}, {0, 1, 3}, {6, 0, 3}, {1, 2, 1}, {2, 0, 2}, {3, 1, 3}, {4, 0, 4}, {5, 1, 5}, {-1, 0, -1},
    };
    for (const Case &c : cases) {
        auto ds = rows(kKinds);
        ds->NewRow({{kDescrizione, com::Variant("Prova")}, {QStringLiteral("Abbreviazione"), com::Variant("P")}});
        // Starts from a scope other than the one under test, so that the later assignment is a
        // real change. It has to precede the rounding: for the case of scope 2, moving to scope 1
        // afterwards would already turn rounding 1 into 3.
        ds->setColValue(QStringLiteral("Ambito"), int32_t(c.scope == 2 ? 1 : 2));
        ds->setColValue(QStringLiteral("TipoArrotondamento"),
                        c.rounding < 0 ? com::Variant::null() : com::Variant(int32_t(c.rounding)));

        ds->setColValue(QStringLiteral("Ambito"), int32_t(c.scope));

        EXPECT_EQ(ds->ColValueStr(QStringLiteral("TipoArrotondamento")),
                  c.after < 0 ? QString() : QString::number(c.after))
            << "rounding " << c.rounding << " scope " << c.scope;
        // Nothing is stored, so the next case can use the same description and abbreviation again.
        ds->CancelRow();
    }
}

TEST_P(TransportLookups, RenamingAStoredKindAsksOncePerEditAndANewOneNever)
{
    open();
    auto ds = rows(kKinds);
    ds->NewRow({{kDescrizione, com::Variant("Conto visione")}, {QStringLiteral("Abbreviazione"), com::Variant("CV")}});
    // The row is not stored yet, so no operation can refer to its old description and no question
    // is due.
    ds->setColValue(kDescrizione, QStringLiteral("Conto deposito"));
    ds->UpdateRow();
    EXPECT_TRUE(answers->questions.isEmpty());

    answers->answers = {false};
    ds = row(kKinds, kDescrizione, QStringLiteral("Conto deposito"));
    EXPECT_THROW(ds->setColValue(kDescrizione, QStringLiteral("Conto lavoro")), com::ComError);
    // Drops the edit that the refusal interrupted, so the archive is read with nothing pending.
    ds->CancelRowIfNeeded();
    EXPECT_EQ(texts(kKinds, kDescrizione).count(QStringLiteral("Conto deposito")), 1);

    answers->answers = {true};
    ds = row(kKinds, kDescrizione, QStringLiteral("Conto deposito"));
    ds->setColValue(kDescrizione, QStringLiteral("Conto lavoro"));
    // A second change within the same edit is covered by the answer already given.
    ds->setColValue(kDescrizione, QStringLiteral("Conto lavorazione"));
    ds->UpdateRow();
    // The list was not cleared in between: one question from the refused edit and one from the
    // accepted edit, despite its two changes.
    ASSERT_EQ(answers->questions.size(), 2);
    EXPECT_TRUE(answers->questions[1].startsWith(
        QStringLiteral("ATTENZIONE: La modifica della descrizione viene automaticamente applicata a tutte le operazioni "
                       "già associate a questo tipo di trasporto")));
    EXPECT_EQ(texts(kKinds, kDescrizione).count(QStringLiteral("Conto lavorazione")), 1);
}

TEST_P(TransportLookups, AnUpgradeRunsTheStepsOfItsVersions)
{
    struct Case {
        double from;
        const char *storedReturn; // a stored kind's description, or none
        int kinds;
        const char *returnKind;   // Ambito/TipoOperazione/TipoArrotondamento of "Reso da Cliente (d.d.t.)"
        const char *bolla;        // TipoOperazione/TipoArrotondamento of the stored "Documento Bolla"
    };
    // The count includes the "Documento Bolla" row each case inserts. From 1.1 two seeds join it,
    // making 3; from 1.7 the renamed return makes 2 and keeps the inserted Ambito 0, hence
    // "0/3/3"; from 2.3 the row stays alone and untouched, with operation 0 and no rounding.
    const Case cases[] = {
        // The seeds of 1.2 come in and pass every later step.
        {1.1, nullptr, 3, "1/3/3", "2/3"},
        // The old spelling of the return kind is corrected, then made a return.
        {1.7, "Bolla Reso a Cliente", 2, "0/3/3", "2/3"},
        {2.3, nullptr, 1, nullptr, "0/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        // Each case needs its own archive, since rows left by the previous one would upset the
        // counts.
        startEmptyArchive();
        // Creates the table as of the old version, so that the next opening has steps to run.
        open(qvtest::programWithTableAt<quorvik::TipiTrasporto>(c.from));
        // Direct SQL bypasses the table's own rules and questions. TipoArrotondamento is left out,
        // so a value found there later was set by the upgrade. The description goes in as it is
        // and must not contain an apostrophe.
        const QString insert = QStringLiteral(
            "INSERT INTO TipiTrasporto (Descrizione, Abbreviazione, Lettera, Ambito, TipoOperazione, Abilitato, "
            "ProgressivoAnnuale) VALUES ('%1', 'X', '', 0, 0, 1, 1)");
        cn->ExecuteQueryDirect(insert.arg(QStringLiteral("Documento Bolla")));
        if (c.storedReturn) cn->ExecuteQueryDirect(insert.arg(QString::fromUtf8(c.storedReturn)));

        // Opening the same archive with the current program is what runs the upgrade.
        open();

        EXPECT_EQ(texts(kKinds, kDescrizione).size(), c.kinds);
        // Without an expected value the return kind does not exist in that archive, so there is no
        // row to read.
        if (c.returnKind) {
            EXPECT_EQ(values(QStringLiteral("Reso da Cliente (d.d.t.)"),
                             {"Ambito", "TipoOperazione", "TipoArrotondamento"}),
                      QString::fromUtf8(c.returnKind));
        }
        // Only an archive older than 1.2 receives this seed. It ends with rounding 1, whereas in a
        // new archive the same kind has none.
        if (c.from < 1.2) {
            EXPECT_EQ(values(QStringLiteral("Carico da Fornitore (d.d.t.)"),
                             {"Ambito", "TipoOperazione", "TipoArrotondamento"}),
                      QStringLiteral("2/1/1"));
        }
        EXPECT_EQ(values(QStringLiteral("Documento Bolla"), {"TipoOperazione", "TipoArrotondamento"}),
                  QString::fromUtf8(c.bolla));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TransportLookups, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
