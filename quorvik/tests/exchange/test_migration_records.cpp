// The writing of the migrated records: an incomplete row and a failing one
// ended or passed over as the step's options say, a row whose values are
// the stored ones left unwritten, and the row a single reference no longer
// points at deleted when the step takes deletions over.

#include "MigrationFixture.h"

namespace {

using namespace Qt::StringLiterals;

class MigrationRecords : public qvtest::MigrationArchive {
protected:
    QString log() const { return host.texts().join(u'\n'); }
    /// The lines from the first that begins with `from`, up to the run's end.
    QStringList linesFrom(const QString &from) const
    {
        QStringList out;
        bool on = false;
        for (const QString &line : host.texts()) {
            on = on || line.mid(2).startsWith(from);
            if (on) out << line;
        }
        return out;
    }
};

// A town without a name is refused by the validation: the step ends, or
// with IgnoraIncompleti the record is passed over and counted as ignored.
TEST_P(MigrationRecords, AnIncompleteRowEndsTheStepOrIsIgnored)
{
    origin.execute(u"UPDATE comuni SET nome = NULL WHERE cap = '20100'"_s);
    struct Case {
        bool ignore, diagnostic;
        QStringList tail;
    };
    const QString refused = u"2 Valore del campo non impostato in validazione di <Comuni.Descrizione>, valore destinazione "
                            u"(), tabella destinazione Comuni, Record: 2"_s;
    const QString details = u"3 DETTAGLI ERRORE: Comuni, valori origine: Descrizione=Null, CAP='20100', Provincia='MI', "
                            u"Nazione='IT', "_s;
    const Case cases[] = {
        {false, false, {refused, details, u"3 RECORD ELABORATI 2/3, AGGIUNTI 1, IGNORATI 1"_s, u"3 MIGRAZIONE INTERROTTA."_s}},
        {true, false, {refused, u"3 RECORD ELABORATI 3, AGGIUNTI 2, IGNORATI 1"_s, u"0 MIGRAZIONE COMPLETATA."_s}},
        {true, true, {refused, details, u"3 RECORD ELABORATI 3, AGGIUNTI 2, IGNORATI 1"_s, u"0 MIGRAZIONE COMPLETATA."_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ignore ? "ignored" : "not ignored") + (c.diagnostic ? ", details" : ""));
        startEmptyArchive();
        open();
        setOrigin(origin);
        addStep("Comuni", "SELECT * FROM comuni ORDER BY cap",
                {{"Descrizione", "nome", "If Not IsNull(vntValue) Then vntRetValue = UCase(vntValue) Else vntRetValue = Null"},
                 {"CAP", "cap"},
                 {"Provincia", "prov", "vntRetValue = UCase(vntValue)"},
                 {"Nazione", "", "vntRetValue = \"IT\""}},
                {{"IgnoraIncompleti", c.ignore}});
        host.clear();
        quorvik::migration::MigrationRequest r;
        r.diagnostic1 = c.diagnostic;
        r.diagnostic2 = true;

        EXPECT_EQ(quorvik::migration::RunMigration(host, r), c.ignore);

        EXPECT_EQ(linesFrom(u"Valore del campo"_s), c.tail) << log().toStdString();
        EXPECT_EQ(texts(u"Comuni"_s, u"Descrizione"_s, u"Descrizione"_s, u"Provincia IN ('MI','TO','BA')"_s),
                  c.ignore ? (QStringList{u"BARI"_s, u"TORINO"_s}) : QStringList{u"TORINO"_s});
    }
}

// A customer without certified mail fails the customers' rule (the
// question, answered No): the step ends, or with IgnoraErrori the record is
// passed over, its row cancelled, and the next one written.
TEST_P(MigrationRecords, AFailingRowEndsTheStepOrIsPassedOver)
{
    const QString failure = u"Errore di aggiunta dati nella destinazione Clienti, Record: 1, Motivo: "_s;
    struct Case {
        bool ignore, diagnostic;
        int detailLevel;  // 0: no details
    };
    const Case cases[] = {{false, false, 2}, {true, false, 0}, {true, true, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ignore ? "ignored" : "not ignored") + (c.diagnostic ? ", details" : ""));
        startEmptyArchive();
        open();
        setOrigin(origin);
        addStep("Clienti", "SELECT * FROM clienti ORDER BY codice",
                {{"Codice", "codice"},
                 {"RagioneSociale", "nome", "vntRetValue = Trim(vntValue)"},
                 {"PEC", "", "If rstOrigin(\"codice\") <> \"C10\" Then vntRetValue = \"x@pec.it\""}},
                {{"IgnoraErrori", c.ignore}, {"AbilitaControlloEventi", true}});
        host.clear();
        quorvik::migration::MigrationRequest r;
        r.diagnostic1 = c.diagnostic;
        r.diagnostic2 = true;

        EXPECT_EQ(quorvik::migration::RunMigration(host, r), c.ignore);

        const QStringList failed = host.starting(u"Errore di aggiunta dati"_s);
        ASSERT_EQ(failed.size(), 1) << log().toStdString();
        EXPECT_TRUE(failed[0].startsWith(failure)) << failed[0].toStdString();
        EXPECT_TRUE(failed[0].contains(u"Per la Fatturazione Elettronica è necessario specificare l'indirizzo di posta PEC"_s));
        const QStringList details = linesFrom(u"Valori origine: "_s).mid(0, 3);
        if (c.detailLevel == 0) {
            EXPECT_TRUE(host.starting(u"Valori origine: "_s).isEmpty()) << log().toStdString();
        } else {
            ASSERT_EQ(details.size(), 3) << log().toStdString();
            const QString level = QString::number(c.detailLevel) + u' ';
            EXPECT_EQ(details[0], level + u"Valori origine: Codice=C10, RagioneSociale=Bianchi Srl, PEC=, "_s);
            EXPECT_EQ(details[1], level + u"Chiave destinazione: Clienti.Codice='C10'"_s);
            EXPECT_TRUE(details[2].startsWith(level + u"Errore: [Clienti] - Operazione annullata"_s)) << details[2].toStdString();
        }
        EXPECT_EQ(host.starting(u"RECORD ELABORATI "_s),
                  QStringList{c.ignore ? u"RECORD ELABORATI 4, AGGIUNTI 3, IGNORATI 0"_s
                                       : u"RECORD ELABORATI 1/4, AGGIUNTI 0, IGNORATI 0"_s});
        EXPECT_EQ(texts(u"Clienti"_s, u"Codice"_s, u"Codice"_s, u"Codice LIKE 'C1%'"_s),
                  c.ignore ? (QStringList{u"C11"_s, u"C12"_s, u"C13"_s}) : QStringList());
    }
}

// With VerificaRiferimentiEliminati naming the customer's town, a customer
// moved to another town in the origin takes the deletion over: the town it
// no longer lives in goes, unless another customer still lives there.
TEST_P(MigrationRecords, ATownACustomerLeftIsDeletedUnlessAnotherStillLivesThere)
{
    townsStep({{"IndiceSequenza", 1}});
    customersStep({{"IndiceSequenza", 2}, {"VerificaRiferimentiEliminati", "Città"}});
    ASSERT_TRUE(migrate()) << log().toStdString();
    const auto towns = [&] {
        return texts(u"Comuni"_s, u"Descrizione"_s, u"Descrizione"_s, u"Provincia IN ('MI','TO','BA')"_s);
    };
    ASSERT_EQ(towns(), (QStringList{u"BARI"_s, u"MILANO"_s, u"TORINO"_s}));

    // Bianchi leaves Milan, where nobody else lives; Neri leaves Bari,
    // where Gialli stays.
    origin.execute(u"UPDATE clienti SET citta = 'torino' WHERE codice IN ('C10', 'C12')"_s);
    origin.execute(u"DELETE FROM comuni WHERE nome = 'milano'"_s);
    host.clear();
    EXPECT_TRUE(migrate()) << log().toStdString();

    EXPECT_EQ(towns(), (QStringList{u"BARI"_s, u"TORINO"_s}));
    EXPECT_EQ(row(u"Clienti"_s, u"Codice"_s, u"C10"_s)->ColValueStr(u"Città"_s), u"TORINO"_s);
    EXPECT_EQ(row(u"Clienti"_s, u"Codice"_s, u"C12"_s)->ColValueStr(u"Città"_s), u"TORINO"_s);
}

// A record whose values are the stored ones writes nothing: the row keeps
// the signature of its last write.
TEST_P(MigrationRecords, ARecordEqualToItsRowWritesNothing)
{
    townsStep();
    ASSERT_TRUE(migrate()) << log().toStdString();
    const QString signature = row(u"Comuni"_s, u"Descrizione"_s, u"MILANO"_s)->ColValueStr(u"vy_Signature"_s);
    host.clear();

    EXPECT_TRUE(migrate());

    EXPECT_EQ(host.starting(u"RECORD ELABORATI "_s), QStringList{u"RECORD ELABORATI 3, AGGIUNTI 0, IGNORATI 0"_s});
    EXPECT_EQ(row(u"Comuni"_s, u"Descrizione"_s, u"MILANO"_s)->ColValueStr(u"vy_Signature"_s), signature);
}

// Without the destination's rules the rows that own a written row do not
// hear of it: the run signs them again, so that other workstations see the
// change. A supplier an event's supplier filter owns is modified here.
TEST_P(MigrationRecords, WithoutTheRulesTheRowsOwningAWrittenRowAreSignedAgain)
{
    auto event = table(u"TabellaEventi"_s)->GetDataSource(cn, u"1=0"_s);
    event->NewRow({{u"Descrizione"_s, u"Fornitori"_s}, {u"TipoEvento"_s, 5}, {u"TipoIntervallo"_s, 2},
                   {u"OraInizioEsecuzione"_s, com::Variant(com::Date{0.25})}});
    event->GetReference(u"FiltroFornitori"_s)
        ->AddRow({{u"RagioneSociale"_s, com::Variant(u"Verdi"_s)}, {u"Codice"_s, com::Variant(u"F1"_s)}});
    const com::Variant eventOid = event->UpdateRow();
    const auto signature = [&] { return stored("TabellaEventi", eventOid)->ColValue(u"vy_Signature"_s); };
    const com::Variant before = signature();
    origin.execute(u"CREATE TABLE fornitori (codice VARCHAR(16), nome VARCHAR(100))"_s);
    origin.execute(u"INSERT INTO fornitori VALUES ('F1', 'Verdi e Figli')"_s);
    addStep("Fornitori", "fornitori", {{"Codice", "codice"}, {"RagioneSociale", "nome"}},
            {{"AbilitaControlloEventi", false}});

    EXPECT_TRUE(migrate()) << log().toStdString();

    EXPECT_EQ(row(u"Fornitori"_s, u"Codice"_s, u"F1"_s)->ColValueStr(u"RagioneSociale"_s), u"Verdi e Figli"_s);
    EXPECT_NE(signature().toString(), before.toString());
}

INSTANTIATE_TEST_SUITE_P(Engines, MigrationRecords, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
