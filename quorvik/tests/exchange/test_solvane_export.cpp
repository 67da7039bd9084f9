// A customer of the program copied into Solvane's archive: created there
// with its name, code and the export's note, or updated after the question
// when Solvane has it under the same name and code (a code of another
// letter case is the same); another code is refused with its warning, and
// No leaves Solvane's archive as it was. Long texts are cut to Solvane's
// sizes.

#include "SolvaneFixture.h"

#include "quorvik/exchange/siblings/SolvaneArchive.h"
#include "quorvik/exchange/siblings/SolvaneCustomerExport.h"

namespace {

using namespace Qt::StringLiterals;

// Each test starts with two archives: the program's, where customer stands on the row of C1, and
// Solvane's own, in a folder inside the test's.
class SolvaneExport : public qvtest::SiblingArchive {
protected:
    void SetUp() override
    {
        SiblingArchive::SetUp();
        // The town is added first because the customer refers to it by the value returned here.
        // Its CAP has six digits, one more than Solvane's customer ends up with: 001234 is
        // expected as 00123 in contacts.
        const com::Variant town = add("Comuni", {{"Descrizione", u"BORGO LUNGO"_s}, {"CAP", u"001234"_s},
                                                {"Provincia", u"RM"_s}});
        // A VAT number longer than Solvane keeps, as an acquisition brings it
        // (the rules check it only when a person types it).
        quorvik::program().AcquisitionInProgress = true;
        // The VAT number has 19 characters, and contacts expects its first 16, IT01234567890123.
        add("Clienti", {{"Codice", u"C1"_s},
                        {"RagioneSociale", u"ROSSI SRL"_s},
                        {"Indirizzo", u"VIA ROMA 1"_s},
                        {"Città", town},
                        {"PartitaIva", u"IT01234567890123456"_s},
                        {"Telefono", u"06 123"_s},
                        {"Fax", u"06 124"_s},
                        {"EMail", u"rossi@example.it"_s},
                        {"SitoInternet", u"www.rossi.it"_s}});
        // Lowered again before anything else runs: the flag belongs to the program's state and not
        // to this fixture, so the export must not find it raised.
        quorvik::program().AcquisitionInProgress = false;
        // The source handed to the export must stand on a row. A failed ASSERT in SetUp makes
        // GoogleTest skip the test's body, which would otherwise go on without one.
        customer = rows(u"Clienti"_s, u"Codice='C1'"_s);
        ASSERT_TRUE(customer->RowFirst());
    }
    void exportCustomer()
    {
        quorvik::siblings::ExportCustomerToSolvane(host, *customer, solvane.path(), nullptr);
        EXPECT_TRUE(flagsDown());
        EXPECT_FALSE(host.progressOpen);
        EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'\n').toStdString();
    }
    /// Solvane's customers, each as its columns joined by "|".
    QStringList theirs()
    {
        QStringList out;
        auto rows = solvane.rows(u"Clienti"_s);
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext()) {
            QStringList values;
            for (const char *c : {"Descrizione", "Codice", "Note", "Indirizzo", "Citta", "Provincia", "CAP", "PartitaIva",
                                  "Telefono", "Fax", "EMail", "SitoInternet"})
                values << rows->ColValueStr(QString::fromUtf8(c));
            out << values.join(u'|');
        }
        return out;
    }

    qvtest::SolvaneFolder solvane{folder.filePath(u"Solvane"_s)};
    std::shared_ptr<clsDataSource> customer;
    // The tail of a line of theirs(), from Indirizzo on. The tests put name, code and note before
    // it, because the code and the note depend on whether the customer was created or updated.
    const QString contacts = u"VIA ROMA 1|BORGO LUNGO|RM|00123|IT01234567890123|06 123|06 124|rossi@example.it|www.rossi.it"_s;
};

TEST_P(SolvaneExport, ACustomerSolvaneLacksIsCreatedThere)
{
    exportCustomer();

    EXPECT_EQ(theirs(), QStringList{u"ROSSI SRL|C1|ESPORTATO DA Quorvik|"_s + contacts});
    EXPECT_TRUE(host.asked.isEmpty());
    EXPECT_EQ(host.told, QStringList{u"OPERAZIONE COMPLETATA.\r\rCliente:\rC1 ROSSI SRL"_s});
    EXPECT_EQ(host.texts, (QStringList{u"Connessione all'archivio di Solvane..."_s, u"Esportazione Cliente..."_s}));
    // The nation is not among the columns of theirs(). It is compared with the one reached from
    // the customer through its town.
    auto nation = solvane.rows(u"Clienti"_s);
    nation->RowFirst();
    EXPECT_EQ(nation->ColValueStr(u"Nazione"_s), customer->ColValueStr(u"Città.Nazione"_s));
}

TEST_P(SolvaneExport, ACustomerOfTheSameNameIsUpdatedAfterYesOnlyWhenTheCodesAgree)
{
    struct Case {
        const char *name;
        const char16_t *code;
        bool yes;
        QStringList told;
        bool written;
    };
    // Yes is answered in the first two cases, so the refusal of X9 comes from the code and not
    // from the answer. The message for c1 shows that the code reported is Solvane's spelling, not
    // the program's C1.
    const Case cases[] = {
        {"same code in other letters", u"c1", true, {u"OPERAZIONE COMPLETATA.\r\rCliente:\rc1 ROSSI SRL"_s}, true},
        {"another code", u"X9", true,
         {u"Il codice del Cliente X9 di Solvane non corrisponde a quello di origine C1\r\rEffettuare verifiche prima di "
          u"riprovare..."_s},
         false},
        {"answered No", u"c1", false, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto old = solvane.rows(u"Clienti"_s);
        // The loop goes back to the first row after each deletion and ends when none is left.
        // Otherwise the customer of the case before would still be in the archive.
        for (bool more = !old->DataEmpty() && old->RowFirst(); more; more = old->RowFirst()) old->DeleteRow();
        solvane.add(u"Clienti"_s, {{u"Descrizione"_s, u"ROSSI SRL"_s}, {u"Codice"_s, QString::fromUtf16(c.code)},
                                   {u"Note"_s, u"VECCHIA NOTA"_s}, {u"Indirizzo"_s, u"VIA VECCHIA"_s}});
        const QStringList before = theirs();
        host = {};
        host.answers = {c.yes};

        exportCustomer();

        EXPECT_EQ(host.asked, QStringList{u"Il Cliente esiste già in Solvane\r\rVuoi aggiornarlo ?"_s});
        EXPECT_EQ(host.told, c.told);
        // An update keeps Solvane's code and note and replaces the rest: VECCHIA NOTA stays, while
        // VIA VECCHIA becomes VIA ROMA 1.
        EXPECT_EQ(theirs(), c.written ? QStringList{u"ROSSI SRL|"_s + QString::fromUtf16(c.code) + u"|VECCHIA NOTA|"_s + contacts}
                                      : before);
    }
}

TEST_P(SolvaneExport, AFolderWithoutSolvanesArchiveIsRefusedWithItsReason)
{
    const QString empty = folder.filePath(u"vuota"_s), old = folder.filePath(u"vecchia"_s);
    QDir().mkpath(empty);
    QDir().mkpath(old);
    // The file has no content: its name alone must bring the longer reason about the format.
    QFile jet(QDir(old).filePath(u"Solvane.mdb"_s));
    ASSERT_TRUE(jet.open(QIODevice::WriteOnly));
    jet.close();

    EXPECT_EQ(quorvik::siblings::SolvaneFolderRefusal(empty),
              u"L'indirizzario selezionato non contiene un archivio di Solvane."_s);
    EXPECT_EQ(quorvik::siblings::SolvaneFolderRefusal(old),
              u"L'indirizzario selezionato non contiene un archivio di Solvane.\r\r(Solvane.mdb: il provider di quel "
              u"formato di archivio non è disponibile)"_s);
    // An empty text means that the folder is accepted.
    EXPECT_EQ(quorvik::siblings::SolvaneFolderRefusal(solvane.path()), QString());
}

INSTANTIATE_TEST_SUITE_P(Engines, SolvaneExport, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
