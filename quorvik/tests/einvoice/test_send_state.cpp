// The send state of an invoice on both engines: the columns and indexes the
// sales and the supplies declare, the dates a saved change of state stamps,
// the question before an invoice accepted by the exchange system changes,
// whether an invoice may be sent now, by state, with the agency's portal
// offered; and the two boxes about the procedure.

#include "EInvoiceFixture.h"

#include "../support/AnsweredBoxes.h"

#include "quorvik/einvoice/modXMLSDIUtility.h"
#include "quorvik/services/SettingsValues.h"

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"

#include <QSettings>

namespace {

using qvtest::kNo;
using qvtest::kYes;

using namespace quorvik::modXMLSDIUtility;


// Lets the tests put an invoice's send columns into any state by plain SQL, then work on it
// through the ordinary row and read the result back as one line of text. Addresses that would be
// opened are collected instead.
class SendState : public qvtest::EInvoiceShop {
protected:
    void SetUp() override
    {
        EInvoiceShop::SetUp();
        // Replaces the opening of an address, so that no browser starts during a test. Returning
        // true reports the opening as successful.
        SetAddressOpener([this](const QString &address) {
            opened << address;
            return true;
        });
    }
    void TearDown() override
    {
        // The opener captures this fixture, so it has to be removed before the object goes away; a
        // later call would otherwise reach a destroyed list.
        SetAddressOpener({});
        // The setting outlives the test, and a portal left in it would be offered to the next one.
        quorvik::SettingsSection(quorvik::kProductName, QStringLiteral("Configuration"))
            .write(QString::fromLatin1(kPortalSetting), QString());
        EInvoiceShop::TearDown();
    }
    com::Variant confirmedInvoice()
    {
        auto s = sale("ALFA", "FATTURA");
        s->add({articles[0], 1, 10});
        s->pay(QStringLiteral("CONTANTI"));
        return s->confirm();
    }
    /// The invoice's send columns as stored, "state/sent/outcome/details/suggestion".
    QString stored(const com::Variant &oid)
    {
        // Reads through a newly fetched row, so the result shows what was saved and not what
        // another row object still holds in memory.
        auto ds = invoice(oid);
        QStringList out;
        // An empty column leaves nothing between its slashes: "1////" is state 1 with the other
        // four empty. Dates contain slashes too, so the text is meant for comparing whole, not for
        // splitting.
        for (const char *c : {"StatoInvio", "DataInvio", "DataEsitoInvio", "DettagliEsitoInvio", "SuggerimentoEsitoInvio"})
            out << ds->ColValueStr(QString::fromLatin1(c));
        return out.join(u'/');
    }
    // Updates the table directly, without going through a row's save, so a test can store a state
    // with no date and no question getting in the way. The text goes into the SQL as it is, so
    // callers pass ready-made assignments with their own quotes.
    void setStored(const com::Variant &oid, const QString &set)
    {
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE Vendite SET ") + set + QStringLiteral(" WHERE OID=") + oid.toString());
    }
    // Lists the send columns the table declares, in the order of declaration, each with its group.
    // The expected texts therefore fix the order and the grouping as well as the presence of a
    // column.
    QString columnsOf(const char *tableName)
    {
        QStringList out;
        const auto columns = table(QString::fromLatin1(tableName))->Columns();
        // These collections count from 1 up to and including Count.
        for (int i = 1; i <= columns->Count(); ++i) {
            const QString name = columns->Item(i)->Name();
            for (const char *send : {"ProgressivoInvio", "StatoInvio", "DataInvio", "DataEsitoInvio", "DettagliEsitoInvio",
                                     "SuggerimentoEsitoInvio", "FileXML", "IdentificativoSDI"})
                if (name == QString::fromLatin1(send)) out << name + u':' + columns->Item(i)->GroupName();
        }
        return out.join(u',');
    }
    /// The table's single-column, non-unique indexes on send columns: "name:column".
    QString sendIndexes(const char *tableName)
    {
        QStringList out;
        const auto indexes = table(QString::fromLatin1(tableName))->Indexes();
        for (int i = 1; i <= indexes->Count(); ++i) {
            const auto index = indexes->Item(i);
            for (const char *column : {"ProgressivoInvio", "DataInvio", "StatoInvio"})
                if (index->ColCount() == 1 && index->ExistCol(QString::fromLatin1(column)) && !index->Unique())
                    out << index->Name() + u':' + QString::fromLatin1(column);
        }
        return out.join(u',');
    }
    // Addresses passed to the replaced opener, in order of opening.
    QStringList opened;
};

} // namespace

TEST_P(SendState, TheSalesDeclareTheFullSetWithTheirIndexesAndTheSuppliesTheReceptionSubset)
{
    EXPECT_EQ(columnsOf("Vendite").toStdString(),
              "ProgressivoInvio:Invio SDI/PA,StatoInvio:Invio SDI/PA,DataInvio:Invio SDI/PA,DataEsitoInvio:Invio SDI/PA,"
              "DettagliEsitoInvio:Invio SDI/PA,SuggerimentoEsitoInvio:Invio SDI/PA,FileXML:Invio SDI/PA,"
              "IdentificativoSDI:Invio SDI/PA");
    // A supply is received, not sent, so it has no state, no outcome date and no outcome texts:
    // four of the eight columns remain.
    EXPECT_EQ(columnsOf("Forniture").toStdString(),
              "ProgressivoInvio:Ricezione SDI/PA,DataInvio:Ricezione SDI/PA,FileXML:Ricezione SDI/PA,"
              "IdentificativoSDI:Ricezione SDI/PA");
    const auto state = table(QStringLiteral("Vendite"))->ColField(QStringLiteral("StatoInvio"));
    // Value and caption alternate, and the values are not consecutive: 9 follows 3.
    EXPECT_EQ(state->ConstSelections(), QStringLiteral("0|INVIO DA EFFETTUARE|1|INVIATO IN ATTESA DI RISPOSTA|2|COMPLETATO "
                                                       "CON ESITO POSITIVO|3|INVIO EFFETTUATO CON ERRORI|9|IGNORATO / PAUSA"));
    EXPECT_EQ(state->Info(), QStringLiteral("Stato dell'invio in caso di pubblicazione fiscale della fattura (es. invio "
                                            "all'Agenzia delle Entrate / PA con sistema SDI)"));
    EXPECT_EQ(table(QStringLiteral("Vendite"))->ColField(QStringLiteral("IdentificativoSDI"))->DataSize(), 64);

    EXPECT_EQ(sendIndexes("Vendite").toStdString(),
              "ix_VenditeProgressivoInvio:ProgressivoInvio,ix_VenditeDataInvio:DataInvio,ix_VenditeStatoInvio:StatoInvio");
    // Supplies declare two of the three columns looked for, ProgressivoInvio and DataInvio, but no
    // index of this kind on either.
    EXPECT_EQ(sendIndexes("Forniture").toStdString(), "");
}

// Saving is what stamps: state 1 fills the send date, states 2 and 3 the outcome date, and a date
// already present is kept. Going back to 1 empties the outcome date and details. State 3 is
// refused without details, and blanks count as none.
TEST_P(SendState, ASavedChangeOfStateStampsItsDatesAndStateThreeNeedsItsDetails)
{
    struct Case {
        const char *name;
        const char *before;  ///< an UPDATE's SET of the stored row
        int state;           ///< -1: StatoInvio not changed (the row is saved with another change)
        const char *details; ///< typed with the change; null: none
        const char *after;
        const char *refusal;
    };
    // Each expected text is in the form given by stored(). For "0 to 1 stamps the send",
    // "1/14/03/2026 10:00:00///" reads as state 1, sent on 14/03/2026 at 10:00, then three empty
    // columns. That moment is the shop's fixed clock, so the stamps can be compared exactly.
    const Case cases[] = {
        {"unchanged state, no date", "StatoInvio=1, DataInvio=NULL", -1, nullptr, "1////", nullptr},
        {"0 to 1 stamps the send", "StatoInvio=0", 1, nullptr, "1/14/03/2026 10:00:00///", nullptr},
        {"0 to 1 keeps a send date", "StatoInvio=0, DataInvio='2026-03-01 08:30:00'", 1, nullptr, "1/01/03/2026 08:30:00///", nullptr},
        {"3 to 1 clears the outcome, not the suggestion",
         "StatoInvio=3, DataInvio='2026-03-01 08:30:00', DataEsitoInvio='2026-03-02 09:00:00', DettagliEsitoInvio='00404 "
         "duplicata', SuggerimentoEsitoInvio='Verificare'",
         1, nullptr, "1/01/03/2026 08:30:00///Verificare", nullptr},
        {"1 to 2 stamps the outcome", "StatoInvio=1, DataInvio='2026-03-01 08:30:00'", 2, nullptr,
         "2/01/03/2026 08:30:00/14/03/2026 10:00:00//", nullptr},
        {"1 to 2 keeps an outcome date", "StatoInvio=1, DataEsitoInvio='2026-03-05 12:00:00'", 2, nullptr,
         "2//05/03/2026 12:00:00//", nullptr},
        {"1 to 3 with details", "StatoInvio=1, ProgressivoInvio='0000A'", 3, "00404 fattura duplicata",
         "3//14/03/2026 10:00:00/00404 fattura duplicata/", nullptr},
        {"1 to 3 with blank details", "StatoInvio=1, ProgressivoInvio='0000A'", 3, "   ", "1////",
         "Per impostare l'esito con errori per l'invio [0000A] è necessario specificare anche i dettagli (vedi email di "
         "esito dall'Agenzia delle Entrate"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new invoice for each row, so a refused or changed row cannot affect the next case.
        const com::Variant oid = confirmedInvoice();
        // Empties all six columns first, so each case needs to name only the ones it depends on.
        setStored(oid, QStringLiteral("StatoInvio=NULL, DataInvio=NULL, DataEsitoInvio=NULL, DettagliEsitoInvio=NULL, "
                                      "SuggerimentoEsitoInvio=NULL, ProgressivoInvio=NULL"));
        setStored(oid, QString::fromUtf8(c.before));
        auto ds = invoice(oid);
        // With -1 another column is changed instead, so the save still takes place and shows that
        // stamping depends on the state changing, not on saving alone.
        if (c.state >= 0) ds->setColValue(QStringLiteral("StatoInvio"), int32_t(c.state));
        else ds->setColValue(QStringLiteral("Riferimento"), QStringLiteral("altro"));
        if (c.details) ds->setColValue(QStringLiteral("DettagliEsitoInvio"), QString::fromUtf8(c.details));

        // Gives the text of the refusal, or an empty text when the row was saved.
        const QString refusal = qvtest::refusalOf([&] { ds->UpdateRow(); });

        if (c.refusal) {
            EXPECT_TRUE(refusal.endsWith(QString::fromUtf8(c.refusal))) << refusal.toStdString();
            // The refusal also marks the field to be corrected, which is the details and not the
            // state.
            EXPECT_EQ(ds->RemarkableFieldName(), QStringLiteral("DettagliEsitoInvio"));
            // Drops the refused changes still pending on the row. The check after this confirms
            // that the stored row kept state 1 and gained no outcome date.
            ds->CancelRowIfNeeded();
        } else {
            EXPECT_EQ(refusal.toStdString(), "");
        }
        EXPECT_EQ(stored(oid).toStdString(), c.after);
    }
}

// The question is tied to the state column and comes as soon as the value is set, before any save.
// Answering no refuses the assignment and leaves state 2 in the row.
TEST_P(SendState, AnAcceptedInvoiceAsksBeforeItsStateChangesButNotItsNumber)
{
    const com::Variant oid = confirmedInvoice();
    setStored(oid, QStringLiteral("StatoInvio=2"));
    auto ds = invoice(oid);
    // Earlier steps may have asked questions of their own; only those from here on are to be
    // counted.
    answers->questions.clear();

    ds->setColValue(QStringLiteral("Numero"), 77);
    EXPECT_TRUE(answers->questions.isEmpty());
    // Discards the number 77, so the next change starts from the row as stored.
    ds->CancelRowIfNeeded();

    answers->answers = {false};
    const QString refusal = qvtest::refusalOf([&] { ds->setColValue(QStringLiteral("StatoInvio"), 3); });

    ASSERT_EQ(answers->questions.size(), 1);
    EXPECT_EQ(answers->questions[0],
              QStringLiteral("<ATTENZIONE>\rSi sta cercando di variare gli estremi di una Fattura Elettronica inviata "
                             "correttamente (con esito positivo), questo potrebbe comportare problemi fiscali con "
                             "l'Agenzia delle Entrate...\r\rContinuare ?"));
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_EQ(ds->ColValueStr(QStringLiteral("StatoInvio")), QStringLiteral("2"));
}

// Only two rows may send: state 0 on an archived invoice, without a box, and state 3 when the user
// answers yes to repeating. The remaining ones answer false and show one box whose first line
// names the reason.
TEST_P(SendState, WhetherAnInvoiceMaySendNowDependsOnItsStateAndTheBoxSaysWhy)
{
    struct Case {
        const char *set;
        int answer;
        bool result;
        const char *box;  ///< the prompt's first line, or null for no box
        const char *contains;
    };
    // Rows that don't mention Archiviato run with the value 1 set in the loop, which is why
    // "StatoInvio=0" alone may send. In the first state 3 row the long details are cut after 50
    // characters, ending in "già invia", and three dots are added.
    const Case cases[] = {
        {"StatoInvio=0", kNo, true, nullptr, nullptr},
        {"StatoInvio=0, Archiviato=0", kNo, false, "<OPERAZIONE DA COMPLETARE>", "\rStato: INVIO DA EFFETTUARE"},
        {"StatoInvio=NULL, Archiviato=0", kNo, false, "<OPERAZIONE DA COMPLETARE>", "\rCliente: ALFA S.P.A.\rN. "},
        {"StatoInvio=9", kNo, false, "<INVIO NON PREVISTO>", "\rStato: IGNORATO / PAUSA"},
        {"StatoInvio=2, ProgressivoInvio='0000B', DataInvio='2026-03-01 08:30:00', DataEsitoInvio='2026-03-02 09:00:00'",
         kNo, false, "<INVIO COMPLETATO>",
         "\r\rProgressivo invio: 0000B\rData invio: 01/03/2026 08:30:00\rData verifica invio: 02/03/2026 09:00:00\r\rN.B.: Per "
         "ulteriori dettagli"},
        {"StatoInvio=1, ProgressivoInvio='0000B'", kNo, false, "<INVIO IN ATTESA>", "\r\rAccedere al portale adesso ?"},
        {"StatoInvio=3, DettagliEsitoInvio='00404 Fattura duplicata: il file risulta già inviato al sistema di "
         "interscambio'",
         kNo, false, "<INVIO CON ERRORI>",
         "\rDettagli : \r00404 Fattura duplicata: il file risulta già invia...\r\rN.B: Per"},
        {"StatoInvio=3, DettagliEsitoInvio='00404'", kYes, true, "<INVIO CON ERRORI>", "ripetere l'invio ?"},
    };
    const com::Variant oid = confirmedInvoice();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        // The state and the details are not reset here: every row sets its own state, and the
        // details matter only to the state 3 rows, which both supply them.
        setStored(oid, QStringLiteral("Archiviato=1, ProgressivoInvio=NULL, DataInvio=NULL, DataEsitoInvio=NULL"));
        setStored(oid, QString::fromUtf8(c.set));
        // New boxes for each row, so the count of prompts starts from zero and an unused answer
        // doesn't carry over.
        qvtest::AnsweredBoxes boxes;
        boxes.answers = {c.answer};

        EXPECT_EQ(CanSendEnvoice(*invoice(oid)), c.result);

        if (!c.box) {
            EXPECT_TRUE(boxes.prompts.isEmpty());
            continue;
        }
        ASSERT_EQ(boxes.prompts.size(), 1);
        EXPECT_TRUE(boxes.prompts[0].startsWith(QString::fromUtf8(c.box) + u'\r')) << boxes.prompts[0].toStdString();
        EXPECT_TRUE(boxes.prompts[0].contains(QString::fromUtf8(c.contains))) << boxes.prompts[0].toStdString();
    }
    // The waiting invoice was answered no, and the yes of the last row concerns repeating the
    // send, so no portal may have been opened.
    EXPECT_TRUE(opened.isEmpty());
    // A condition that is never true gives a row set without rows, for which the answer must be
    // false.
    auto none = rows(QStringLiteral("Vendite"), QStringLiteral("1=0"));
    EXPECT_FALSE(CanSendEnvoice(*none));
}

// The parameter comes first and the setting is the fallback. Opening the portal doesn't make the
// invoice sendable, so the answer stays false in all three calls.
TEST_P(SendState, AnInvoiceWaitingForItsOutcomeOffersThePortalOfTheParameterOrOfTheSetting)
{
    const com::Variant oid = confirmedInvoice();
    setStored(oid, QStringLiteral("StatoInvio=1"));
    // Sets both sources, accepts the offer of the portal and returns the prompts shown. The second
    // answer serves the box that follows when there is no address to open.
    const auto portal = [&](const char *parameter, const char *setting) {
        setActivity("SYS_PortalSDI", parameter);
        quorvik::SettingsSection(quorvik::kProductName, QStringLiteral("Configuration"))
            .write(QString::fromLatin1(kPortalSetting), QString::fromLatin1(setting));
        qvtest::AnsweredBoxes boxes;
        boxes.answers = {kYes, 1};
        opened.clear();
        EXPECT_FALSE(CanSendEnvoice(*invoice(oid)));
        return boxes.prompts;
    };

    // The spaces after the address are trimmed before it is opened.
    portal("https://portale.example/fatture  ", "");
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://portale.example/fatture")});
    // A parameter made only of spaces counts as empty, so the setting is used.
    portal("   ", "https://ivaservizi.example/");
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://ivaservizi.example/")});
    // With neither source filled in, the yes leads to a second box naming the setting to fill in,
    // and nothing is opened.
    const QStringList unset = portal("", "");
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(unset.size(), 2);
    EXPECT_TRUE(unset[1].contains(QString::fromLatin1(kPortalSetting))) << unset[1].toStdString();
}

// The flag adds a closing question to the same instructions. With it the box returns the user's
// yes; without it the text stops at the end of the list and the box returns the plain
// acknowledgement, 1.
TEST(EnvoiceInformation, TheProcedureNamesTheMenuAndOffersTheNextInvoiceOnlyWhenAsked)
{
    qvtest::AnsweredBoxes boxes;
    // One answer for each of the three boxes, in the order of the calls below.
    boxes.answers = {kYes, 1, 1};

    EXPECT_EQ(ShowEnvoiceProcedureInfo(QStringLiteral("Nuova Operazione->Clienti->Invia Fattura..."), true), kYes);
    EXPECT_EQ(ShowSendInstructions(QStringLiteral("Menu"), false), 1);
    ShowCheckReminder();

    ASSERT_EQ(boxes.prompts.size(), 3);
    EXPECT_TRUE(boxes.prompts[0].startsWith(QStringLiteral("<INFORMAZIONI>\r\rE' possibile effettuare le seguenti "
                                                           "operazioni per comunicare con l'Agenzia delle Entrate:\r\r1) "
                                                           "Generare e inviare le fatture mediante l'apposita funzione "
                                                           "[Nuova Operazione->Clienti->Invia Fattura...] dopo")));
    EXPECT_TRUE(boxes.prompts[0].endsWith(QStringLiteral("attesa/da controllare)\r\rProcedere con la prossima ?")));
    EXPECT_TRUE(boxes.prompts[1].endsWith(QStringLiteral("attesa/da controllare)")));
    EXPECT_EQ(boxes.prompts[2], QStringLiteral("<INFORMAZIONI>\r\rRicordati di controllare periodicamente le fatture "
                                               "rimanenti (da inviare) e di verificare la casella di posta (PEC) per "
                                               "aggiornare gli esiti di quelle già inviate..."));
}

// Runs the SendState tests on each engine; the information boxes need no shop and are left out.
INSTANTIATE_TEST_SUITE_P(Engines, SendState, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
