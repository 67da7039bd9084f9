// The completion of customers and suppliers through Next Shop: the trace of
// their codes, byte for byte, with the overwrite question and Stop; and the
// data file the typing tool writes back, which gives the parties their
// banks (with the bank's town), usual payment types and faxes.

#include "SiblingFixture.h"

#include "quorvik/exchange/siblings/NextShopCompletion.h"

namespace {

using namespace Qt::StringLiterals;
using quorvik::siblings::NextShopParties;

// Tests both directions of the exchange against a recording host instead of windows: the writer of
// the trace and the reader of the completed data. The host supplies the answers and the point of
// Stop, and collects messages, questions, errors and steps. Expected traces are built from codes
// read out of the table, so the tests do not depend on which parties the archive already holds.
// Results of the reader are checked in the tables themselves.
class NextShopCompletion : public qvtest::SiblingArchive {
protected:
    void addCustomer(const QString &code, const QString &name)
    {
        add("Clienti", {{"Codice", code}, {"RagioneSociale", name}, {"Indirizzo", u"VIA UNO"_s}});
    }
    QString tracePath() const { return folder.filePath(u"AcqNext.var"_s); }
    // Builds the sections as the file must hold them, in ANSI bytes: prefix "<CLIENTE_" and code
    // C2 give "<CLIENTE_C2>", then "CODICE=C2", each ended by CR LF.
    QByteArray partyLines(const char *prefix, const QStringList &codes)
    {
        QByteArray out;
        for (const QString &code : codes) out += prefix + vb::toAnsi(code) + ">\r\nCODICE=" + vb::toAnsi(code) + "\r\n";
        return out;
    }
    void acquire(const QStringList &lines)
    {
        quorvik::siblings::AcquireNextShopCompletion(host, writeFile(u"AcqNext.acq"_s, lines));
        // Holds for runs that succeed and for runs that stop on an error: the progress must be
        // closed either way.
        EXPECT_FALSE(host.progressOpen);
    }
};

TEST_P(NextShopCompletion, TheTraceListsEveryCodeOfTheTableAndCountsItsRows)
{
    // Codes are read in OID order and before the additions, so the expected trace is this list
    // followed by the two new codes. Rows without a code are left out here but counted in
    // rowsBefore.
    const QStringList before = texts(u"Clienti"_s, u"Codice"_s, u"OID"_s, u"Codice<>''"_s);
    const int32_t rowsBefore = count("Clienti");
    // The code contains the trace's own signs, ">" and "=", and an accented letter: it must be
    // written as it is, without escaping.
    addCustomer(u"C>1=è"_s, u"STRANO"_s);
    addCustomer(u"C2"_s, u"NORMALE"_s);
    // This row gets no section, yet it counts in the total and as a progress step: two sections
    // are added, but the number grows by 3.
    addCustomer(QString(), u"SENZA CODICE"_s);

    quorvik::siblings::WriteNextShopTrace(host, NextShopParties::Customers, tracePath());

    const QByteArray expected = "NOME_TRACCIA=Acquisizione Clienti da NextShop\r\n\r\n"
                                + partyLines("<CLIENTE_", before + QStringList{u"C>1=è"_s, u"C2"_s});
    EXPECT_EQ(bytesOf(tracePath()), expected);
    ASSERT_EQ(host.told.size(), 1);
    EXPECT_EQ(host.told[0], u"OPERAZIONE COMPLETATA.\r\rNumero Clienti: %1\rFile generato: %2\r\r"
                            u"Aprire NextShop e avviare Plectra per acquisire i dati."_s
                                .arg(rowsBefore + 3)
                                .arg(tracePath()));
    EXPECT_EQ(host.texts, QStringList{u"Generazione variabili di acquisizione..."_s});
    EXPECT_EQ(host.steps, rowsBefore + 3);
}

TEST_P(NextShopCompletion, AnExistingTraceIsReplacedOnlyAfterYes)
{
    add("Fornitori", {{"Codice", u"F1"_s}, {"RagioneSociale", u"FORNITORE"_s}, {"Indirizzo", u"VIA UNO"_s}});
    const QStringList suppliers = texts(u"Fornitori"_s, u"Codice"_s, u"OID"_s, u"Codice<>''"_s);
    writeFile(u"AcqNext.var"_s, {u"VECCHIA"_s});

    // No answer is queued, which counts as No: the old file keeps its bytes and no closing message
    // appears.
    quorvik::siblings::WriteNextShopTrace(host, NextShopParties::Suppliers, tracePath());
    EXPECT_EQ(bytesOf(tracePath()), QByteArray("VECCHIA\r\n"));
    EXPECT_TRUE(host.told.isEmpty());

    host.answers = {true};
    quorvik::siblings::WriteNextShopTrace(host, NextShopParties::Suppliers, tracePath());

    // The host is not reset between the calls, so the question is recorded twice, once for each.
    EXPECT_EQ(host.asked, (QStringList{u"Il file è già presente, sovrascriverlo ?"_s, u"Il file è già presente, sovrascriverlo ?"_s}));
    EXPECT_EQ(bytesOf(tracePath()),
              "NOME_TRACCIA=Acquisizione Fornitori da NextShop\r\n\r\n" + partyLines("<FORNITORE_", suppliers));
}

TEST_P(NextShopCompletion, StopEndsTheTraceWithTheCancelErrorAndKeepsItsLines)
{
    for (int i = 1; i <= 4; ++i) addCustomer(u"S%1"_s.arg(i), u"CLIENTE %1"_s.arg(i));
    // Empty codes are kept here, because Stop counts rows of the table and not sections of the
    // trace.
    const QStringList codes = texts(u"Clienti"_s, u"Codice"_s, u"OID"_s);
    // Stopping at the third step leaves the first two rows written, hence mid(0, 2) below.
    host.stopAt = 3;

    quorvik::siblings::WriteNextShopTrace(host, NextShopParties::Customers, tracePath());

    ASSERT_EQ(host.errors.size(), 1);
    // The part before the bar is the context of the error, and here it is empty; the reader puts
    // the line's number there.
    EXPECT_TRUE(host.errors[0].startsWith(u"|"_s)) << host.errors[0].toStdString();
    EXPECT_TRUE(host.errors[0].contains(u"annullat"_s, Qt::CaseInsensitive)) << host.errors[0].toStdString();
    EXPECT_TRUE(host.told.isEmpty());
    QByteArray expected = "NOME_TRACCIA=Acquisizione Clienti da NextShop\r\n\r\n";
    for (const QString &code : codes.mid(0, 2))
        if (!code.isEmpty()) expected += partyLines("<CLIENTE_", {code});
    EXPECT_EQ(bytesOf(tracePath()), expected);
}

TEST_P(NextShopCompletion, TheDataFileGivesThePartiesTheirBanksPaymentsAndFaxes)
{
    addCustomer(u"C1"_s, u"ROSSI"_s);
    addCustomer(u"C2"_s, u"BIANCHI"_s);
    add("Fornitori", {{"Codice", u"F1"_s}, {"RagioneSociale", u"FORNITORE"_s}, {"Indirizzo", u"VIA UNO"_s}});
    add("Comuni", {{"Descrizione", u"ZEFIRIA"_s}, {"CAP", u"00199"_s}, {"Provincia", u"RM"_s}});
    auto payments = rows(u"TipiPagamento"_s, u"1=1"_s, u"Descrizione"_s);
    ASSERT_FALSE(payments->DataEmpty());
    payments->RowFirst();
    // The file's PAGAMENTO is matched with the payment type's Descrizione, so that is what this
    // variable holds.
    const QString paymentCode = payments->ColValueStr(u"Descrizione"_s);
    // Counted after ZEFIRIA was added, so any town that the run leaves behind shows up as a
    // difference.
    const int32_t towns = count("Comuni");

    // Covers several spellings of the same keys: SPORTELLO, "Agenzia Principale" and AGENZIA all
    // name the branch, and the bank's key may be lower case with words after it. A first line
    // without a key and a section of unknown kind must pass without an error.
    const QStringList file = {
        u"NOTA INIZIALE"_s,
        u"<CLIENTE_C1>"_s,
        u"CODICE=C1"_s,
        u"BANCA=BANCA DI ROMA"_s,
        u"SPORTELLO=AG. 5"_s,
        u"LOC=ZEFI"_s,
        u"ABI=03.002"_s,
        u"CAB=05.008"_s,
        u"PAGAMENTO="_s + paymentCode,
        u"FAX=06 1234  "_s,
        u"<CLIENTE_C2>"_s,
        u"CODICE=C2"_s,
        u"BANCA=   "_s,
        u"PAGAMENTO=0"_s,
        u"FAX=   "_s,
        u"<FORNITORE_F1>"_s,
        u"banca d'appoggio=BANCA NUOVA"_s,
        u"Agenzia Principale=SEDE"_s,
        u"LOCALITA=PAESE NUOVO"_s,
        u"ABI=0"_s,
        u"<ALTRO_X>"_s,
        u"<CLIENTE_C9>"_s,
        u"BANCA=BANCA NUOVA"_s,
        u"AGENZIA=SEDE"_s,
        u"ABI=01005"_s,
        u"CAB=01600"_s,
    };
    acquire(file);

    EXPECT_EQ(host.told, QStringList{u"OPERAZIONE COMPLETATA."_s});
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'\n').toStdString();
    auto rossi = row(u"Clienti"_s, u"Codice"_s, u"C1"_s);
    auto bank = rossi->GetReference(u"BancaDiAppoggio"_s);
    ASSERT_FALSE(bank->DataEmpty());
    EXPECT_EQ(bank->ColValueStr(u"Nome"_s), u"BANCA DI ROMA"_s);
    EXPECT_EQ(bank->ColValueStr(u"Agenzia"_s), u"AG. 5"_s);
    // The dots are dropped and the leading zero stays: 03.002 becomes 03002, and 05.008 becomes
    // 05008.
    EXPECT_EQ(bank->ColValueStr(u"ABI"_s), u"03002"_s);
    EXPECT_EQ(bank->ColValueStr(u"CAB"_s), u"05008"_s);
    // The town is found by the beginning of its name.
    EXPECT_EQ(bank->GetReference(u"Città"_s)->ColValueStr(u"CAP"_s), u"00199"_s);
    EXPECT_EQ(rossi->GetReference(u"TipoPagamentoAbituale"_s)->ColValueStr(u"Descrizione"_s), paymentCode);
    // The blanks after the number are trimmed, the one inside it is kept.
    EXPECT_EQ(rossi->ColValueStr(u"Fax"_s), u"06 1234"_s);

    auto bianchi = row(u"Clienti"_s, u"Codice"_s, u"C2"_s);
    EXPECT_NE(bianchi->ColValueStr(u"BancaDiAppoggio.Nome"_s), u"BANCA DI ROMA"_s);
    // A payment of 0 means none was given. The customer may still have a type from elsewhere, so
    // the check only rules out one with the code 0.
    EXPECT_TRUE(bianchi->ReferenceEmpty(u"TipoPagamentoAbituale"_s) || bianchi->GetReference(u"TipoPagamentoAbituale"_s)->ColValueStr(u"Codice"_s) != u"0"_s);
    EXPECT_EQ(bianchi->ColValueStr(u"Fax"_s), QString());

    // ABI 0 drops the bank and the town the record had added.
    EXPECT_EQ(count("Banche", u"Nome='BANCA NUOVA' AND Agenzia='SEDE' AND ABI='0'"_s), 0);
    EXPECT_EQ(count("Comuni", u"Descrizione='PAESE NUOVO'"_s), 0);
    EXPECT_EQ(count("Comuni"), towns);

    // A code not yet known starts a customer, which the table refuses with
    // no name: it is not written, and nobody is told; its bank is.
    EXPECT_EQ(count("Clienti", u"Codice='C9'"_s), 0);
    EXPECT_EQ(count("Banche", u"ABI='01005' AND CAB='01600'"_s), 1);

    // Read again, the file finds its banks by their key.
    const int32_t banks = count("Banche");
    // A fresh host, so that nothing recorded in the first run mixes with the second.
    host = {};
    acquire(file);
    EXPECT_EQ(count("Banche"), banks);
    EXPECT_EQ(count("Clienti", u"Codice='C9'"_s), 0);
}

TEST_P(NextShopCompletion, AKeyLineBeforeAnyHeaderStopsTheRunOnItsLine)
{
    struct Case {
        const char *name;
        QStringList lines;
        QString error;  // the context of the error box; empty: none
    };
    // An ignored section opens no party, so a key inside it fails just as one before any header
    // does; the error names the line, counted from 1. An empty file is no error and ends with the
    // usual message.
    const Case cases[] = {
        {"a copy of the trace", {u"NOME_TRACCIA=Acquisizione Clienti da NextShop"_s, u""_s}, u"Elaborazione Linea 1"_s},
        {"payment in an ignored section", {u"<ALTRO_1>"_s, u"PAGAMENTO=1"_s}, u"Elaborazione Linea 2"_s},
        {"empty file", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host = {};

        acquire(c.lines);

        if (c.error.isEmpty()) {
            EXPECT_EQ(host.told, QStringList{u"OPERAZIONE COMPLETATA."_s});
            EXPECT_TRUE(host.errors.isEmpty());
        } else {
            EXPECT_TRUE(host.told.isEmpty());
            ASSERT_EQ(host.errors.size(), 1);
            EXPECT_TRUE(host.errors[0].startsWith(c.error + u'|')) << host.errors[0].toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, NextShopCompletion, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
