/*
 * Copies and moves single documents from the working archive to a backup archive, deletes a copy
 * and restores one, checking rows, flags and questions on both sides. The tests run once for each
 * engine in kEngines. Answers are queued in a recording prompt before a command runs, and the
 * questions asked are read from it afterwards. The commands share one backup connection, which a
 * batch call leaves open; the tests close it before they read the backup archive, and close their
 * own view before the program opens that archive again.
 */
#include "../../services/BackupRunFixture.h"
#include "../../support/PurchaseSequence.h"
#include "../../support/SharedChecks.h"

#include "quorvik/tables/common/DocumentColumns.h"
#include "quorvik/ui/configuration/BackupRows.h"

#include "ui/runtime/Prompts.h"

using namespace Qt::StringLiterals;

namespace {

class DocumentCopy : public qvtest::BackupRun {
protected:
    void SetUp() override
    {
        BackupRun::SetUp();
        // Kept by the fixture as well as handed to the program, so that a test can queue answers
        // and read the questions through the same object.
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
        saleOn(QDate(2026, 2, 20));
    }
    void TearDown() override
    {
        // The connection belongs to the program and not to the test. It is closed before the base
        // tears down, also when a failed assertion left a batch's link open.
        quorvik::modGlobal::CloseBackupConnection();
        BackupRun::TearDown();
    }
    std::shared_ptr<clsDataSource> theSale()
    {
        // The condition 1=1 selects every row, and the first one is the wanted sale because SetUp
        // enters just one. Each call opens a new source, so a test can fetch the row again after a
        // command has changed its flags.
        auto ds = table(u"Vendite"_s)->GetDataSource(cn, oqoComplete, false, u"1=1"_s);
        ds->RowFirst();
        return ds;
    }
    /// The supply F-1 of the supplier F1 (2 of A1 at 5.00), listed by an
    /// order and by a delivery note B-1 of the same supplier.
    struct LinkedSupply {
        com::Variant supply, order, note;
    };
    // The supply is entered first because the other two refer to its key. The links are added in a
    // second pass, on the saved order and note: they are held by the documents that list the
    // supply, not by the supply itself.
    LinkedSupply linkedSupply()
    {
        // The OID: prefix makes a reference by key, where ACQUISTO or FATTURA below refer by name.
        const QString supplier =
            u"OID:"_s
            + add("Fornitori", {{"RagioneSociale", "Oleificio Sud"}, {"Codice", "F1"}, {"PEC", "o@pec.it"}}).toString();
        // One routine enters all three kinds. An empty document text leaves Documento unset, as
        // for the order, and the quantity goes to the column that each table names differently.
        const auto entered = [&](const char *table, const char *document, const char *quantity) {
            qvtest::PurchaseSequence entry(cn, this->table(QString::fromUtf8(table)));
            clsDataSource &doc = entry.document();
            doc.SetReference(u"Fornitore"_s, supplier);
            doc.SetReference(u"Causale"_s, u"ACQUISTO"_s);
            if (*document) doc.setColValue(u"Documento"_s, QString::fromUtf8(document));
            if (QByteArray(table) == "Forniture") doc.SetReference(u"TipoDocumento"_s, u"FATTURA"_s);
            if (QByteArray(table) == "TrasportiFornitori") doc.SetReference(u"TipoTrasporto"_s, u"Carico"_s);
            entry.add(articles[0], quantity, 2, 5);
            return entry.confirm();
        };
        LinkedSupply made;
        made.supply = entered("Forniture", "F-1", "QuantitàCarico");
        made.order = entered("OrdiniFornitori", "", "QuantitàOrdine");
        made.note = entered("TrasportiFornitori", "B-1", "QuantitàTrasporto");
        for (const auto &[table, oid] : {std::pair{"OrdiniFornitori", made.order}, {"TrasportiFornitori", made.note}}) {
            // Each link is saved in a transaction of its own, on the row read back from the table.
            cn->BeginTrans(false);
            auto linking = stored(table, oid);
            linking->SetReference(u"FornitureAssociate"_s, made.supply);
            linking->UpdateRow();
            cn->CommitTrans();
        }
        return made;
    }
    /// The backup flags of a document, "copied/moved", as 1 and 0.
    static std::string flags(clsConnection &on, const char *table, const QString &where = u"1=1"_s)
    {
        // Only the first matching row is read: a copied document gives 1/0, a moved one 0/1, one
        // without a backup 0/0, and an empty result none.
        const auto rs = on.ExecuteQueryDirect(u"SELECT CopiatoBackup, SpostatoBackup FROM "_s + QString::fromUtf8(table)
                                              + u" WHERE "_s + where);
        if (rs->EOF_()) return "none";
        const auto bit = [&](int i) { return rs->Fields()->Item(com::Variant(int32_t(i)))->Value().toBool() ? "1" : "0"; };
        return std::string(bit(0)) + "/" + bit(1);
    }
    QStringList prompted() const { return qvtest::promptTexts(*prompts); }
    std::shared_ptr<ui::RecordingPrompts> prompts;
};

// Three refusals in turn: a backup folder equal to the working one, a row that is no document, and
// No to the question. The third argument of CopyMoveRowToBackup runs it as part of a batch,
// without the opening question; the sixth is true for a copy and false for a move.
TEST_P(DocumentCopy, RefusalsChangeNothing)
{
    auto sale = theSale();
    quorvik::program().options.BackupDir = folder.path();
    // The clash of folders is checked for SQLite alone, where the working archive lies in that
    // folder.
    if (GetParam().kind == krxtSQLite) {
        EXPECT_FALSE(quorvik::modGlobal::CopyMoveRowToBackup(nullptr, sale, true, false, nullptr, true, false));
        EXPECT_EQ(prompted().back(), u"L'indirizzario di backup <"_s + folder.path()
                                         + u"> non puo' corrispondere a quello dell'archivio di lavoro\r\rImpostare un altro \"Indirizzario appoggio:\" in "
                                           u"CONFIGURA > Parametri Generali..., \"Parametri salvataggio / ripristino (backup):\""_s);
    }
    // A proper folder is set again, so that the refusals below come from their own causes.
    quorvik::program().options.BackupDir = backupFolder;
    auto articles = table(u"Articoli"_s)->GetDataSource(cn, oqoComplete, false, u"1=1"_s);
    articles->RowFirst();
    EXPECT_FALSE(quorvik::modGlobal::CopyMoveRowToBackup(nullptr, articles, true, false, nullptr, true, false));
    EXPECT_TRUE(prompted().back().startsWith(u"L'elemento <"_s)) << prompted().back().toStdString();
    EXPECT_TRUE(prompted().back().contains(u"> non può essere spostato."_s)) << prompted().back().toStdString();
    prompts->answerMsgBox(ui::vbNo);
    EXPECT_FALSE(quorvik::modGlobal::CopyMoveRowToBackup(nullptr, sale, false, false, nullptr, true, false));
    // Also shows that the two refusals before this one created no backup file.
    EXPECT_FALSE(QFileInfo::exists(backupFile())) << "No to the question opens nothing";
}

TEST_P(DocumentCopy, ASupplyIsCopiedWithTheOrderThatListsItAndEachIsFlaggedOnBothSides)
{
    const LinkedSupply made = linkedSupply();
    auto supply = stored("Forniture", made.supply);
    // Answers are used in the order queued. The second is a spare: the check for a single prompt
    // below shows that it was not needed.
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbNo);   // to a retry, were the copy to fail
    ASSERT_TRUE(quorvik::modGlobal::CopyMoveRowToBackup(nullptr, supply, false, false, nullptr, true, false))
        << prompted().join(u" | "_s).toStdString();
    EXPECT_EQ(prompted().front(), u"< ATTENZIONE >\r\rL'elemento selezionato verrà copiato nell'archivio di backup:\r"_s
                                      + backupFile() + u"\r\rConfermi ?"_s);
    EXPECT_TRUE(prompts->msgBoxes().front().title.startsWith(u"Copia elemento <"_s));
    EXPECT_TRUE(prompts->msgBoxes().front().title.endsWith(u"> in backup"_s));
    EXPECT_EQ(prompted().size(), 1) << "linked documents are copied without a question: "
                                    << prompted().join(u" | "_s).toStdString();
    EXPECT_FALSE(quorvik::modGlobal::BackupConnection()) << "a single-document command closes the link";

    // The note's flags are its parent table's columns.
    const std::pair<const char *, com::Variant> documents[] = {
        {"Forniture", made.supply}, {"OrdiniFornitori", made.order}, {"TrasportiBase", com::Variant()}};
    for (const auto &[table, oid] : documents) {
        SCOPED_TRACE(table);
        // The note was entered through TrasportiFornitori, so its parent table is read without a
        // key; there is one note, so 1=1 finds the right row.
        EXPECT_EQ(flags(*cn, table, oid.isEmpty() ? u"1=1"_s : u"OID="_s + oid.toString()), "1/0");
        EXPECT_EQ(flags(backupArchive(), table), "1/0");
        EXPECT_EQ(count(backupArchive(), QString::fromUtf8(table)), 1);
    }
    EXPECT_EQ(count(backupArchive(), u"TrasportiFornitori"_s, u"Documento='B-1'"_s), 1);
    EXPECT_EQ(count(backupArchive(), u"DettagliForniture"_s), 1) << "the supply's row came along";
    EXPECT_EQ(count(backupArchive(), u"Forniture"_s, u"Documento='F-1'"_s), 1);
    // The test's own view of the backup is closed before the program opens the same archive for
    // the second copy.
    closeBackupArchive();

    // A second copy replaces the first under the same key.
    supply = stored("Forniture", made.supply);
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);
    ASSERT_TRUE(quorvik::modGlobal::CopyMoveRowToBackup(nullptr, supply, true, false, nullptr, true, false))
        << prompted().join(u" | "_s).toStdString();
    EXPECT_TRUE(quorvik::modGlobal::BackupConnection()) << "a batch keeps the link open";
    // The batch left the program's link open, so it is closed by hand before the test reads the
    // archive.
    quorvik::modGlobal::CloseBackupConnection();
    for (const char *table : {"Forniture", "OrdiniFornitori", "TrasportiFornitori"})
        EXPECT_EQ(count(backupArchive(), QString::fromUtf8(table)), 1) << table;
}

// Unlike a copy, a move asks about each linked document, since those leave the working archive
// too. The three Yes answers serve the move, the order and the note.
TEST_P(DocumentCopy, AMovedSupplyTakesItsLinkedOrderAlongAndADeletedCopyClearsTheFlags)
{
    const LinkedSupply made = linkedSupply();
    auto supply = stored("Forniture", made.supply);
    prompts->answerMsgBox(ui::vbYes);   // the move
    prompts->answerMsgBox(ui::vbYes);   // "Questa fornitura è collegata ad 1 [...]" for the order
    prompts->answerMsgBox(ui::vbYes);   // and for the delivery note
    prompts->answerMsgBox(ui::vbNo);    // to a retry, were the move to fail
    ASSERT_TRUE(quorvik::modGlobal::CopyMoveRowToBackup(nullptr, supply, false, false, nullptr, false, false))
        << prompted().join(u" | "_s).toStdString();
    // An assertion rather than an expectation, because the loop below indexes the second and third
    // prompt.
    ASSERT_EQ(prompted().size(), 3) << prompted().join(u" | "_s).toStdString();
    for (int i : {1, 2}) {
        EXPECT_TRUE(prompted()[i].startsWith(u"Questa fornitura è collegata ad 1 ["_s)) << prompted()[i].toStdString();
        EXPECT_TRUE(prompted()[i].endsWith(u"] da spostare per completare l'operazione...\r\rContinuare ?"_s));
    }
    // The flags are read in the backup alone, since no row is left in the working archive to carry
    // them.
    for (const char *table : {"Forniture", "OrdiniFornitori", "TrasportiBase"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(count(*cn, QString::fromUtf8(table)), 0) << "gone from the working archive";
        EXPECT_EQ(flags(backupArchive(), table), "0/1");
    }
    EXPECT_EQ(count(*cn, u"TrasportiFornitori"_s), 0);
    EXPECT_EQ(count(*cn, u"DettagliDDTFornitori"_s), 0);
    // The detail rows travel with their document: one for the note here, one for the supply below.
    EXPECT_EQ(count(backupArchive(), u"DettagliDDTFornitori"_s), 1);
    EXPECT_EQ(count(*cn, u"DettagliForniture"_s), 0);
    EXPECT_EQ(count(backupArchive(), u"DettagliForniture"_s), 1);
    closeBackupArchive();

    // A sale copied, then its copy deleted from the backup archive.
    auto sale = theSale();
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);
    ASSERT_TRUE(quorvik::modGlobal::CopyMoveRowToBackup(nullptr, sale, true, false, nullptr, true, false));
    quorvik::modGlobal::CloseBackupConnection();
    EXPECT_EQ(count(backupArchive(), u"Vendite"_s), 1);
    closeBackupArchive();
    // Fetched again, because the copy has changed the flags of the row since the source was
    // opened.
    sale = theSale();
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);
    ASSERT_TRUE(quorvik::modGlobal::DeleteRowFromBackup(nullptr, sale, false, false))
        << prompted().join(u" | "_s).toStdString();
    EXPECT_EQ(prompted().back(), u"< ATTENZIONE >\r\rL'elemento selezionato verrà eliminato dall'archivio di backup:\r"_s
                                     + backupFile() + u"\r\rConfermi ?"_s);
    EXPECT_EQ(prompts->msgBoxes().back().title, u"Cancellazione elemento <Vendite> in backup"_s);
    EXPECT_EQ(count(backupArchive(), u"Vendite"_s), 0);
    EXPECT_EQ(count(backupArchive(), u"Forniture"_s), 1) << "other copies stay";
    // With its only copy gone, the sale is neither copied nor moved.
    EXPECT_EQ(flags(*cn, "Vendite"), "0/0");
}

// A sale copied into the backup holds the identity a backup gives: with its
// day changed since, a restore of its period still takes it for the same
// sale (not for another one by its day) and writes the saved version back.
TEST_P(DocumentCopy, ADocumentCopiedIntoTheBackupIsKnownByItsIdentityWhenRestoredOverItsChangedSelf)
{
    auto sale = theSale();
    // The key is taken before the sale changes, so that the last check looks at the same row.
    const com::Variant key = sale->RowOID();
    prompts->answerMsgBox(ui::vbNo);   // to a retry, were the copy to fail
    ASSERT_TRUE(quorvik::modGlobal::CopyMoveRowToBackup(nullptr, sale, true, false, nullptr, true, false))
        << prompted().join(u" | "_s).toStdString();
    quorvik::modGlobal::CloseBackupConnection();
    const auto identities = [](clsConnection &on) {
        return contentOf(on, u"Vendite"_s, {QString::fromUtf8(quorvik::tables::kArchiveIdentityName)}).join(u'|');
    };
    const QString identity = identities(*cn);
    // Checked first, because two missing identities would also compare as equal below.
    EXPECT_NE(identity, u"<null>"_s);
    EXPECT_EQ(identities(backupArchive()).toStdString(), identity.toStdString());
    closeBackupArchive();

    sale = theSale();
    sale->setColValue(u"Data"_s, com::fromQDateTime(QDateTime(QDate(2026, 2, 21), QTime())));
    // The save returns its error text, so an empty result means that the changed day was stored.
    ASSERT_EQ(qvtest::saveAsAForm(*sale).toStdString(), "");
    // The quarter holds both the saved day, 20 February, and the changed one, the 21st, so the
    // change does not take the sale out of the restored period.
    quorvik::BackupRestoreChoices quarter;
    quarter.Restore = true;
    quarter.FromDateSel = com::fromQDateTime(QDateTime(QDate(2026, 1, 1), QTime()));
    quarter.ToDateSel = com::fromQDateTime(QDateTime(QDate(2026, 3, 31), QTime()));
    run(quarter);
    EXPECT_EQ(host.errors.join(u'|').toStdString(), "");
    EXPECT_EQ(host.lastBox().toStdString(), "OPERAZIONE COMPLETATA.");
    // Taken for another sale, the restored one would have been added and the count would be 2.
    EXPECT_EQ(count(*cn, u"Vendite"_s), 1);
    // The day is the 20th again under the same key: the saved version replaced the edit of the
    // 21st.
    EXPECT_EQ(saleRows(key), "1 20/02/2026 A1 1");
}

// The engine's name becomes part of each test's name, so a failure tells which database it came
// from.
INSTANTIATE_TEST_SUITE_P(Engines, DocumentCopy, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
