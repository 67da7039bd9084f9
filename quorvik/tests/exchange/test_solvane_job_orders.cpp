// The documents made from Solvane's closed job orders, on the program's
// archive of each engine and Solvane's own archive: one delivery note per
// customer with the rows of its job orders in order, the customers and
// items matched by name or through the correspondence windows, the
// starting number confirmed, a second run of the month, and the refusals,
// Stop and errors with the generation flags down after each.

#include "SolvaneFixture.h"

#include "quorvik/exchange/siblings/SolvaneArchive.h"
#include "quorvik/exchange/siblings/SolvaneJobOrders.h"

#include "com/TextValues.h"

#include <functional>

namespace {

using namespace Qt::StringLiterals;
using quorvik::siblings::JobOrderParameters;

// A valid date with an invalid QTime gives midnight, so these values carry no time of day.
com::Variant day(int y, int m, int d) { return com::Variant(com::fromQDateTime(QDateTime(QDate(y, m, d), QTime()))); }

/// The windows, answered by the test: the parameters given, each
/// correspondence answered by the next function queued (none: not confirmed).
class AnsweredWindows final : public quorvik::siblings::JobOrderDialogs {
public:
    using CustomerAnswer = std::function<bool(com::Variant &customer, bool &change)>;
    using ArticleAnswer = std::function<bool(com::Variant &article, const QString &code, com::Variant &sector, bool &change)>;
    JobOrderParameters given;
    bool confirm = true;
    // Answers are taken from the front, so a test queues them in the order in which the run will
    // open the windows. Answers left over are not reported.
    std::deque<CustomerAnswer> customers;
    std::deque<ArticleAnswer> articles;
    QStringList customersAsked, articlesAsked;

    bool parameters(JobOrderParameters &p) override
    {
        // On a cancelled window p stays as the caller passed it.
        if (confirm) p = given;
        return confirm;
    }
    bool customerMatch(QString &name, com::Variant &customer, bool &change) override
    {
        // Recorded before the queue is looked at, so a window left unanswered counts as asked too.
        customersAsked << name;
        if (customers.empty()) return false;
        // The function is copied out because pop_front destroys the element it came from.
        const CustomerAnswer answer = customers.front();
        customers.pop_front();
        return answer(customer, change);
    }
    bool articleMatch(QString &description, com::Currency &price, com::Variant &article, QString &code,
                      com::Variant &sector, bool &change) override
    {
        // The text shows what the window was opened with, as in VITE 2.5 [ATP2]: description,
        // price and proposed code, with empty brackets when there is no code.
        articlesAsked << u"%1 %2 [%3]"_s.arg(description).arg(price.toDouble()).arg(code);
        if (articles.empty()) return false;
        const ArticleAnswer answer = articles.front();
        articles.pop_front();
        return answer(article, code, sector, change);
    }
    std::shared_ptr<itfNotifyEvent> notifications() override { return nullptr; }
};

// Sets up a March 2026 whose results can be worked out by hand. Solvane's ROSSI SRL has a namesake
// among the program's customers and is matched without a window; VERDI has none, so a run that
// reaches it asks. TRAPANO costs 100 on both sides and passes unasked, MOTORE costs 0 here and 300
// in Solvane and is asked, and VITE does not exist here until a test makes it.
class SolvaneJobOrders : public qvtest::SiblingArchive {
protected:
    void SetUp() override
    {
        SiblingArchive::SetUp();
        // Must come before the articles: drill and motor are filed under the two sector OIDs found
        // in windows.given after this call.
        quorvik::siblings::PrepareJobOrderSectors(windows.given.equipmentSectorOID, windows.given.machineSectorOID);
        add("Clienti", {{"Codice", u"C1"_s}, {"RagioneSociale", u"ROSSI SRL"_s}, {"Indirizzo", u"VIA UNO"_s}});
        bianchi = add("Clienti", {{"Codice", u"C2"_s}, {"RagioneSociale", u"BIANCHI SPA"_s}, {"Indirizzo", u"VIA DUE"_s}});
        drill = article("TRAPANO", 100, windows.given.equipmentSectorOID);
        motor = article("MOTORE", 0, windows.given.machineSectorOID);

        rossi = solvane.add(u"Clienti"_s, {{u"Descrizione"_s, u"ROSSI SRL"_s}, {u"Codice"_s, u"S1"_s}});
        verdi = solvane.add(u"Clienti"_s, {{u"Descrizione"_s, u"VERDI"_s}, {u"Codice"_s, u"S2"_s}});
        const auto part = [&](const char *d, const char *c, double p) {
            return solvane.add(u"Particolari"_s, {{u"Descrizione"_s, QString::fromUtf8(d)}, {u"Codice"_s, QString::fromUtf8(c)},
                                                 {u"PrezzoListino"_s, p}});
        };
        const com::Variant trapano = part("TRAPANO", "P1", 100), vite = part("VITE", "P2", 2.5);
        const com::Variant motore = solvane.add(
            u"Macchinari"_s, {{u"Descrizione"_s, u"MOTORE"_s}, {u"Codice"_s, u"M1"_s}, {u"PrezzoListino"_s, 300}});
        // Orders 12, 13 and 20 are the ones to be used. Order 30 has dates in March but is not
        // closed, and order 40 was closed on 1 February, before closedFrom; both carry 5 TRAPANO,
        // which would show in a note if either were taken.
        solvane.jobOrder(rossi, 12, true, {2026, 3, 2}, {2026, 3, 5}, {{2, trapano}, {10, vite}});
        // The VITE row has quantity 0 and is expected in no note, so order 13 gives only its
        // MOTORE.
        solvane.jobOrder(rossi, 13, true, {2026, 3, 6}, {2026, 3, 10}, {{0, vite}}, {{1, motore}});
        solvane.jobOrder(verdi, 20, true, {2026, 3, 1}, {2026, 3, 12}, {{1, trapano}});
        solvane.jobOrder(rossi, 30, false, {2026, 3, 1}, {2026, 3, 12}, {{5, trapano}});
        solvane.jobOrder(rossi, 40, true, {2026, 1, 1}, {2026, 2, 1}, {{5, trapano}});

        JobOrderParameters &p = windows.given;
        p.workDir = solvane.path();
        p.issueDate = day(2026, 3, 31);
        p.closedFrom = day(2026, 3, 1);
        p.closedTo = day(2026, 3, 31);
        // This is a transport type, as delivery notes need; the invoices test replaces it with a
        // type from TipiDocumento.
        p.typeOID = rows(u"TipiTrasporto"_s, u"Abilitato"_s, u"OID"_s)->RowOID();
        // A reason of loads and unloads: the month's notes of "VENDITA" (unloads
        // only) would never count as present.
        p.reasonOID = add("Causali", {{"Descrizione", u"COMMESSE"_s}, {"Ambito", 1}, {"TipoOperazione", 0}});
    }
    // The code is the first three letters of the description, TRA and MOT here, so two articles
    // that begin alike would get the same code.
    com::Variant article(const char *description, double price, const com::Variant &sector)
    {
        return add("Articoli", {{"Codice", QString::fromUtf8(description).left(3)},
                                {"Descrizione", QString::fromUtf8(description)},
                                {"DescrizioneBreve", QString::fromUtf8(description)},
                                {"Settore", sector},
                                {"PrezzoVendita", price}});
    }
    // Each run goes through here, so a refused or interrupted one is also checked for flags left
    // raised and a progress window left open.
    bool generate()
    {
        const bool result = quorvik::siblings::GenerateJobOrderDocuments(host, windows);
        EXPECT_TRUE(flagsDown());
        EXPECT_FALSE(host.progressOpen);
        return result;
    }
    /// Every delivery note: its customer, number and rows ("quantity article | reference").
    QStringList notes()
    {
        QStringList out;
        // The tests pick notes by position and rely on this order: value(0) is the note made
        // first, value(1) the next.
        auto notes = rows(u"TrasportiClienti"_s, u"1=1"_s, u"OID"_s);
        for (bool more = !notes->DataEmpty() && notes->RowFirst(); more; more = notes->RowNext()) {
            // An archived note has an A after its number, as in ROSSI SRL N.7 A.
            QString text = notes->GetReference(u"Cliente"_s)->ColValueStr(u"RagioneSociale"_s) + u" N."_s
                           + notes->ColValueStr(u"Numero"_s) + (notes->ColValueBool(u"Archiviato"_s) ? u" A"_s : u""_s);
            auto lines = notes->GetReference(u"Dettagli"_s);
            for (bool line = !lines->DataEmpty() && lines->RowFirst(); line; line = lines->RowNext())
                text += u"; "_s + lines->ColValueStr(u"QuantitàTrasporto"_s) + u' ' + lines->ColValueStr(u"Descrizione"_s)
                        + u" | "_s + lines->ColValueStr(u"Riferimento"_s);
            out << text;
        }
        return out;
    }
    /// The screw is made as the window makes it: the proposed code, the sector.
    AnsweredWindows::ArticleAnswer makeScrew()
    {
        // Uses the code and sector it is handed and gives back the new article's OID. The article
        // is written to the program's archive while the run is under way, so later rows and later
        // runs can find it by name.
        return [this](com::Variant &article, const QString &code, com::Variant &sector, bool &) {
            article = add("Articoli", {{"Codice", code}, {"Descrizione", u"VITE"_s}, {"DescrizioneBreve", u"VITE"_s},
                                       {"Settore", sector}, {"PrezzoVendita", 2.5}});
            return true;
        };
    }
    AnsweredWindows::ArticleAnswer keep(const com::Variant &oid)
    {
        // The OID is captured by value because the answer is called later, inside generate().
        return [oid](com::Variant &article, const QString &, com::Variant &, bool &) {
            article = oid;
            return true;
        };
    }
    AnsweredWindows::CustomerAnswer choose(const com::Variant &oid, bool rename = false)
    {
        return [oid, rename](com::Variant &customer, bool &change) {
            customer = oid;
            change = rename;
            return true;
        };
    }
    // Empty when no number was asked for, which toInt() turns into 0.
    QString proposedNumber() const { return host.proposals.isEmpty() ? QString() : host.proposals.front(); }

    qvtest::SolvaneFolder solvane{folder.filePath(u"Solvane"_s)};
    AnsweredWindows windows;
    com::Variant bianchi, drill, motor, rossi, verdi;
};

TEST_P(SolvaneJobOrders, TheClosedJobOrdersOfThePeriodBecomeOneNotePerCustomer)
{
    host.answers = {true};
    host.inputs = {u"7"_s};
    // The queue follows the rows: VITE comes in order 12, MOTORE in order 13. Swapped, the answer
    // for MOTORE would put the wrong article in VITE's row.
    windows.articles = {makeScrew(), keep(motor)};
    windows.customers = {choose(bianchi)};
    // The whole archive is compared as bytes, since a run without the change choice must not write
    // to Solvane.
    const QByteArray before = solvane.bytes();

    EXPECT_TRUE(generate());

    EXPECT_EQ(host.asked.value(0), u"Verranno generati i D.D.T. di tutte le Commesse Cliente chiuse non ancora "
                                   u"elaborate...\r\rConfermi ?"_s);
    EXPECT_EQ(host.asked.value(1), u"IL PROGRESSIVO INIZIALE E':\r\r"_s);
    const QString first = u"COMMESSA CLIENTE N.12      del 02/03/2026  Chiusa il 05/03/2026"_s;
    const QString second = u"COMMESSA CLIENTE N.13      del 06/03/2026  Chiusa il 10/03/2026"_s;
    const QString verdiOrder = u"COMMESSA CLIENTE N.20      del 01/03/2026  Chiusa il 12/03/2026"_s;
    // Rossi takes the 7 typed in. Bianchi gets 8 as long as the proposed number is 7 or less,
    // otherwise the one after the proposal: 10 would give 11.
    const int next = proposedNumber().toInt() < 8 ? 8 : proposedNumber().toInt() + 1;
    EXPECT_EQ(notes(), (QStringList{u"ROSSI SRL N.7 A; 2 TRAPANO | "_s + first + u"; 10 VITE | "_s + first
                                        + u"; 1 MOTORE | "_s + second,
                                    u"BIANCHI SPA N.%1 A; 1 TRAPANO | "_s.arg(next) + verdiOrder}));
    // A price of 0 and a missing article ask; the same price does not.
    EXPECT_EQ(windows.articlesAsked, (QStringList{u"VITE 2.5 [ATP2]"_s, u"MOTORE 300 []"_s}));
    EXPECT_EQ(windows.customersAsked, QStringList{u"VERDI"_s});
    // The new article keeps the code proposed to the window, which ends in Solvane's own code P2.
    EXPECT_EQ(row(u"Articoli"_s, u"Descrizione"_s, u"VITE"_s)->ColValueStr(u"Codice"_s), u"ATP2"_s);
    // The count is of notes: Rossi's two orders make one.
    EXPECT_EQ(host.told.value(0), u"OPERAZIONE COMPLETATA.\r\r2 aggiunte."_s);
    EXPECT_EQ(solvane.bytes(), before);
}

// Invoices mode: "DA VERIFICARE..." first, then one sales document per
// customer with its rows' quantities sold and a payment row of its total
// with VAT: Rossi 2 x 100 + 10 x 2.50 + 1 x 0 = 225.00, 22% VAT 49.50,
// 274.50; Bianchi 1 x 100 + 22.00 = 122.00.
TEST_P(SolvaneJobOrders, InvoicesModeMakesSalesDocumentsWithTheirPayment)
{
    windows.given.invoices = true;
    windows.given.typeOID = row(u"TipiDocumento"_s, u"Descrizione"_s, u"FATTURA"_s)->RowOID();
    host.answers = {true};
    host.inputs = {u"7"_s};
    windows.articles = {makeScrew(), keep(motor)};
    windows.customers = {choose(bianchi)};

    EXPECT_TRUE(generate());

    EXPECT_EQ(host.told.value(0), u"DA VERIFICARE..."_s);
    EXPECT_EQ(host.asked.value(0), u"Verranno generate le fatture / vendite di tutte le Commesse Cliente chiuse non "
                                   u"ancora elaborate...\r\rConfermi ?"_s);
    EXPECT_TRUE(rows(u"TrasportiClienti"_s, u"1=1"_s, u"OID"_s)->DataEmpty());
    const struct {
        const char *customer;
        double total, vat;
        QStringList quantities;
    } expected[] = {{"ROSSI SRL", 225, 49.5, {u"2"_s, u"10"_s, u"1"_s}}, {"BIANCHI SPA", 100, 22, {u"1"_s}}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.customer);
        const auto customer = complete(u"Clienti"_s, u"RagioneSociale='%1'"_s.arg(QString::fromUtf8(e.customer)));
        auto doc = complete(u"Vendite"_s, u"OID_Cliente="_s + customer->RowOID().toString());
        // Rossi has two orders, so a count of 1 also shows that they were joined.
        ASSERT_EQ(doc->RowCount(true), 1);
        EXPECT_TRUE(doc->ColValueBool(u"Archiviato"_s));
        EXPECT_EQ(doc->ColValueStr(u"TipoDocumento.Descrizione"_s), u"FATTURA"_s);
        QStringList sold;
        auto lines = doc->GetReference(u"Dettagli"_s);
        for (bool line = !lines->DataEmpty() && lines->RowFirst(); line; line = lines->RowNext())
            sold << lines->ColValueStr(u"QuantitàScarico"_s);
        // The order of the rows matters too: 2 and 10 come from order 12, and 1 from order 13.
        EXPECT_EQ(sold, e.quantities);
        EXPECT_EQ(amountOf(*doc, "ImportoTotale"), com::Currency::fromDouble(e.total));
        EXPECT_EQ(amountOf(*doc, "ImportoTotaleIVA"), com::Currency::fromDouble(e.vat));
        auto payment = doc->GetReference(u"Pagamento"_s);
        ASSERT_FALSE(payment->DataEmpty());
        EXPECT_EQ(amountOf(*payment, "Importo"), com::Currency::fromDouble(e.total + e.vat));
        EXPECT_EQ(payment->ColValueStr(u"Documento"_s), doc->ColValueStr(u"Numero"_s));
    }
    EXPECT_EQ(host.told.value(1), u"OPERAZIONE COMPLETATA.\r\r2 aggiunte."_s);
}

// A second run of the month passes over the customer that has its note;
// the customer matched to another name is not recognised and gets another.
TEST_P(SolvaneJobOrders, ASecondRunOfTheMonthPassesOverTheCustomersWithANote)
{
    host.answers = {true, true};
    // The second run still has a note to make, for VERDI, so a number is queued for it as well.
    host.inputs = {u"7"_s, u"9"_s};
    windows.articles = {makeScrew(), keep(motor), keep(motor)};
    // Choosing without the change leaves the name VERDI in Solvane, so the second run finds no
    // namesake and opens the window again.
    windows.customers = {choose(bianchi), choose(bianchi)};
    ASSERT_TRUE(generate());
    host.told.clear();

    EXPECT_TRUE(generate());

    EXPECT_TRUE(host.texts.contains(u"Documento di ROSSI SRL già presente..."_s));
    EXPECT_EQ(notes().size(), 3);
    EXPECT_EQ(host.told, QStringList{u"OPERAZIONE COMPLETATA.\r\r1 aggiunte."_s});
}

// The change choice gives Solvane's customer the chosen name, unless
// another of Solvane's customers has it already.
TEST_P(SolvaneJobOrders, TheChangeChoiceRenamesSolvanesCustomerUnlessTheNameIsTaken)
{
    solvane.add(u"Clienti"_s, {{u"Descrizione"_s, u"ROSSI SRL"_s}, {u"Codice"_s, u"S9"_s}});
    host.answers = {true};
    host.inputs = {u"7"_s};
    windows.articles = {makeScrew(), keep(motor)};
    // This is the program's own customer C1; the member rossi is the OID of Solvane's.
    const com::Variant rossiOwn = row(u"Clienti"_s, u"Codice"_s, u"C1"_s)->RowOID();
    // The first choice is refused because ROSSI SRL is taken, and the window opens again for the
    // same customer; the second goes through.
    windows.customers = {choose(rossiOwn, true), choose(bianchi, true)};

    EXPECT_TRUE(generate());

    EXPECT_EQ(windows.customersAsked, (QStringList{u"VERDI"_s, u"VERDI"_s}));
    ASSERT_EQ(host.told.size(), 2);
    EXPECT_TRUE(host.told[0].startsWith(u"< ATTENZIONE >\r\rIl Cliente 'VERDI' non può essere aggiornato in Solvane con "
                                        u"la nuova Ragione Sociale 'ROSSI SRL' perchè ne esiste già un altro..."_s))
        << host.told[0].toStdString();
    // Found by code, as the name is what the run changed.
    auto renamed = solvane.rows(u"Clienti"_s, u"Codice='S2'"_s);
    renamed->RowFirst();
    EXPECT_EQ(renamed->ColValueStr(u"Descrizione"_s), u"BIANCHI SPA"_s);
}

// One customer's run: a note of the month is replaced after the question
// (its number goes to the new one, none is asked), or kept beside the new
// one when existing documents are ignored.
TEST_P(SolvaneJobOrders, AOneCustomerRunReplacesItsNoteOfTheMonthOrAddsBesideIt)
{
    // Part of the name is enough to pick ROSSI SRL. No answer is queued because a run for one
    // customer does not ask the general confirmation: the question about the note already present
    // is the only one the second run expects.
    windows.given.customer = u"ROSSI"_s;
    host.inputs = {u"7"_s};
    windows.articles = {makeScrew(), keep(motor)};
    ASSERT_TRUE(generate());
    const QString first = notes().value(0);
    ASSERT_TRUE(first.startsWith(u"ROSSI SRL N.7 A;"_s)) << first.toStdString();
    EXPECT_EQ(host.told, QStringList{u"OPERAZIONE COMPLETATA.\r\r1 aggiunte."_s});
    host = {};
    host.answers = {true};
    // Only MOTORE needs an answer now: the first run made VITE with Solvane's price of 2.5, while
    // MOTORE still costs 0.
    windows.articles = {keep(motor)};

    EXPECT_TRUE(generate());

    EXPECT_EQ(host.asked, QStringList{u"E' già presente il documento di Vendita del mese di mar per il cliente "
                                      u"selezionato\r\rVuoi sostituirla ?"_s});
    EXPECT_EQ(notes(), QStringList{first});
    EXPECT_TRUE(host.texts.contains(u"Eliminazione documento di Vendita precedente..."_s));

    host = {};
    host.inputs = {u"8"_s};
    windows.given.ignoreExisting = true;
    windows.articles = {keep(motor)};
    EXPECT_TRUE(generate());
    EXPECT_EQ(notes().size(), 2);
    EXPECT_TRUE(notes().value(1).startsWith(u"ROSSI SRL N.8 A;"_s)) << notes().value(1).toStdString();
}

TEST_P(SolvaneJobOrders, ARefusedRunWritesNothingAndEndsWithItsMessage)
{
    struct Case {
        const char *name;
        // Changes host and windows after both have been reset, so a case states only what sets it
        // apart.
        std::function<void(qvtest::SiblingHost &, AnsweredWindows &)> arrange;
        // A single * stands for the message with the lowest number allowed, which is known only
        // once the run has proposed it.
        QStringList told;
        int32_t notes;
    };
    // The cases follow the run step by step: the parameters, the confirmation, the search for job
    // orders, the number. Each one answers what comes before its own stop, so "no job order" has
    // to confirm first.
    const Case cases[] = {
        {"cancelled", [](qvtest::SiblingHost &h, AnsweredWindows &w) { w.confirm = false; }, {}, 0},
        {"not confirmed", [](qvtest::SiblingHost &h, AnsweredWindows &w) { h.answers = {false}; }, {}, 0},
        {"no job order", [](qvtest::SiblingHost &h, AnsweredWindows &w) { w.given.closedFrom = day(2025, 1, 1), w.given.closedTo = day(2025, 1, 31), h.answers = {true}; },
         {u"Non sono presenti Commesse Cliente da elaborare."_s}, 0},
        {"number empty", [](qvtest::SiblingHost &h, AnsweredWindows &w) { h.answers = {true}; }, {}, 0},
        {"number letters", [](qvtest::SiblingHost &h, AnsweredWindows &w) { h.answers = {true}, h.inputs = {u"ABC"_s}; },
         {u"Il progressivo non è valido"_s}, 0},
        {"number too small", [](qvtest::SiblingHost &h, AnsweredWindows &w) { h.answers = {true}, h.inputs = {u"0"_s}; },
         {u"*"_s}, 0},
    };
    // Kept for the loop: "no job order" moves the period to January 2025, and the cases after it
    // would find no orders either if the parameters were not put back.
    const JobOrderParameters given = windows.given;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host = {};
        windows.confirm = true;
        windows.given = given;
        c.arrange(host, windows);

        EXPECT_FALSE(generate());

        if (c.told == QStringList{u"*"_s}) {
            ASSERT_EQ(host.told.size(), 1);
            EXPECT_EQ(host.told[0], u"Il progressivo iniziale non può essere inferiore di "_s + proposedNumber()
                                        + u"\r\rNOTA: Puoi modificare i progressivi solo dopo l'elaborazione..."_s);
        } else {
            EXPECT_EQ(host.told, c.told);
        }
        EXPECT_EQ(count("TrasportiClienti"), c.notes);
        // A refusal is a plain message or silence, and must not reach the error box.
        EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'\n').toStdString();
    }
}

// Stop and a correspondence left unset end through the error box; the note
// finished before stays, the one being built does not.
TEST_P(SolvaneJobOrders, StopOrAnUnsetCorrespondenceEndTheRunAndKeepTheNotesFinished)
{
    // First the run's confirmation, then the two answers to the question that follows VERDI's
    // window, which returns false each time because no customer answer is queued.
    host.answers = {true, false, true};
    host.inputs = {u"7"_s};
    windows.articles = {makeScrew(), keep(motor)};

    EXPECT_FALSE(generate());

    // Asked twice for VERDI: No goes back to the window, Yes interrupts.
    EXPECT_EQ(windows.customersAsked, (QStringList{u"VERDI"_s, u"VERDI"_s}));
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_TRUE(host.errors[0].contains(u"Operazione annullata"_s)) << host.errors[0].toStdString();
    EXPECT_EQ(notes().size(), 1);
    EXPECT_TRUE(notes().value(0).startsWith(u"ROSSI SRL N.7 A;"_s));

    // The second half starts from the archive left by the first, with Rossi's note in it. Stop
    // must leave that note and add none numbered 20.
    host = {};
    host.answers = {true};
    host.inputs = {u"20"_s};
    host.stopAt = 1;
    EXPECT_FALSE(generate());
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_TRUE(host.errors[0].contains(u"Operazione annullata"_s)) << host.errors[0].toStdString();
    EXPECT_EQ(notes().size(), 1);
}

// Without this line GoogleTest has the TEST_P bodies but no engine to run them on.
INSTANTIATE_TEST_SUITE_P(Engines, SolvaneJobOrders, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
