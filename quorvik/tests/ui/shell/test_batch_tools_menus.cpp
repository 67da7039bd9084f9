// The batch document tools reached through the main window's own menus:
// the invoicing's questions in the program's boxes, the report, and the
// view moved to the delivery notes not fulfilled when a customer was passed
// over; the recalculation's question and report.

#include "dataview/DataViewFixture.h"
#include "../../support/SharedChecks.h"

#include "quorvik/ui/exchange/DataExchangeConfig.h"
#include "quorvik/ui/shell/MainFrame.h"
#include "quorvik/ui/shell/tools/MainBatchTools.h"
#include "quorvik/ui/documents/frmParam_Fatturazione.h"

#include "kestrel_forms/tests/FormsTestSupport.h"
#include "ui/data/DataCombo.h"

#include <QLineEdit>

#include "../../support/PurchaseSequence.h"

#include "ui/testing/UiTestSupport.h"

#include "quorvik/services/ArchiveImport.h"
#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/Runtime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>


namespace {

using namespace Qt::StringLiterals;

class BatchToolsMenus : public qvtest::DataViewWindow {
protected:
    com::Variant noteOf(const char *customer)
    {
        qvtest::PurchaseSequence entry(cn, table(u"TrasportiClienti"_s));
        entry.document().SetReference(u"Cliente"_s, QString::fromUtf8(customer));
        entry.document().SetReference(u"TipoTrasporto"_s, u"D.d.T."_s);
        entry.document().SetReference(u"Causale"_s, u"VENDITA"_s);
        entry.add(articles[0], "QuantitàTrasporto", 2, 10);
        return entry.confirm();
    }
    /// An empty file of that name in `folder`, for a new SQLite archive.
    static QString emptyFile(const QTemporaryDir &folder, const char *name)
    {
        const QString path = folder.filePath(QString::fromUtf8(name));
        QFile made(path);
        EXPECT_TRUE(made.open(QIODevice::WriteOnly)) << path.toStdString();
        return path;
    }
    QStringList asked() { return qvtest::promptTexts(*prompts); }
    /// "Genera Fatture / Vendite da D.D.T." from the menu, FATTURA and
    /// VENDITA chosen in its dialog, every customer, the first number
    /// `number`: the date the dialog proposed.
    QString invoiceNotesAsFatture(const QString &number)
    {
        QString proposed;
        kftest::whenShown<quorvik::frmParam_Fatturazione>([&](quorvik::frmParam_Fatturazione &dialog) {
            ui::testing::settle();
            proposed = dialog.findChild<QLineEdit *>(u"txtData"_s)->text();
            dialog.findChild<ui::DataCombo *>(u"cmbTipiRicevuta"_s)->setText(u"FATTURA"_s);
            dialog.findChild<ui::DataCombo *>(u"cmbCausale"_s)->setText(u"VENDITA"_s);
            dialog.cmdOK_Click();
        });
        window->SetTreeViewNodes();
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);  // Verranno generate le fatture / vendite ...
        prompts->answerInputBox(number);
        prompts->answerMsgBox(ui::vbOK);
        EXPECT_TRUE(window->frame().runCommand(u"mnuTool_FatturaTrasporti"_s));
        ui::testing::settle();
        return proposed;
    }
};

// Two customers with a note each in March, the second already invoiced in
// the month: one invoice added, the other customer counted as passed over,
// and the view shows "Trasporti non Evasi".
TEST_P(BatchToolsMenus, InvoicingFromTheMenuReportsAndShowsTheNotesNotFulfilled)
{
    add("Clienti", {{"RagioneSociale", "Zanetti Carla"}, {"Codice", "C2"}});
    noteOf("C1");
    noteOf("C2");
    {
        qvtest::SaleSequence s(cn, table(u"Vendite"_s));
        s.header(u"C2"_s, u"FATTURA"_s);
        s.add({articles[1], 1});
        s.confirm();
    }
    window->batchTools().askInvoicingParameters = [this](quorvik::batch::InvoicingParameters &p) {
        EXPECT_EQ(p.date, com::fromQDateTime(QDateTime(QDate(2026, 3, 14), QTime())))
            << "today proposed, the month's last day being still to come";
        p.documentType = row(u"TipiDocumento"_s, u"Descrizione"_s, u"FATTURA"_s)->RowOID();
        p.causale = row(u"Causali"_s, u"Descrizione"_s, u"VENDITA"_s)->RowOID();
        return true;
    };
    window->SetTreeViewNodes();
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Verranno generate le fatture / vendite ...
    prompts->answerInputBox(u"2"_s);
    prompts->answerMsgBox(ui::vbOK);
    ASSERT_TRUE(window->frame().runCommand(u"mnuTool_FatturaTrasporti"_s));
    ui::testing::settle();
    ASSERT_EQ(asked().size(), 2) << asked().join(u'|').toStdString();
    EXPECT_EQ(asked()[0], u"Verranno generate le fatture / vendite di tutti i clienti non ancora elaborati...\r\rConfermi ?"_s);
    EXPECT_TRUE(asked()[1].startsWith(u"OPERAZIONE COMPLETATA.\r1 aggiunte.\r\rN.B.:\r"_s)) << asked()[1].toStdString();
    EXPECT_EQ(window->frame().selectedKey(), u"Trasporti non Evasi"_s);
    EXPECT_EQ(complete(u"Vendite"_s, u"Numero=2"_s)->RowCount(true), 1);
}

// The same invoicing through its parameters' own dialog: the type and the
// causale chosen there by their texts, the note of March invoiced.
TEST_P(BatchToolsMenus, InvoicingTakesTheChoicesOfItsDialog)
{
    noteOf("C1");
    const QString proposed = invoiceNotesAsFatture(u"2"_s);

    EXPECT_EQ(proposed, u"14/03/2026"_s) << "today, the month's last day being still to come";
    ASSERT_EQ(asked().size(), 2) << asked().join(u'|').toStdString();
    EXPECT_TRUE(asked()[1].startsWith(u"OPERAZIONE COMPLETATA.\r1 aggiunte."_s)) << asked()[1].toStdString();
    auto invoices = complete(u"Vendite"_s, u"1=1"_s);
    ASSERT_EQ(invoices->RowCount(true), 1);
    EXPECT_EQ(invoices->ColValueStr(u"TipoDocumento.Descrizione"_s), u"FATTURA"_s);
}

// An order of 5 A1 and 10 A2, delivered 5 and 6 by a note imported from
// it (0 and 4 still to deliver); invoicing the note links it to the
// invoice, and what the note delivered of the order stays delivered: the
// order's rows keep 5 and 6, the articles 0 and 4 on customers' orders.
TEST_P(BatchToolsMenus, InvoicingANoteLeavesWhatItDeliveredOfItsOrder)
{
    const auto orderRows = [this](const com::Variant &order) {
        QStringList out;
        auto rows = complete(u"OrdiniClienti"_s, u"OID="_s + order.toString())->GetReference(u"Dettagli"_s);
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(u"QuantitàOrdine"_s) + u"/"_s + rows->ColValueStr(u"QuantitàScaricata"_s);
        return out;
    };
    const auto onOrder = [this] {
        QStringList out;
        for (size_t i = 0; i < 2; ++i) out << article(int(i))->ColValueStr(u"QuantitàInOrdineClienti"_s);
        return out;
    };
    com::Variant order;
    {
        qvtest::PurchaseSequence entry(cn, table(u"OrdiniClienti"_s));
        entry.document().SetReference(u"Cliente"_s, u"C1"_s);
        entry.add(articles[0], "QuantitàOrdine", 5, 10);
        entry.add(articles[1], "QuantitàOrdine", 10, 10);
        order = entry.confirm();
    }
    com::Variant note;
    {
        qvtest::PurchaseSequence entry(cn, table(u"TrasportiClienti"_s));
        entry.document().SetReference(u"Cliente"_s, u"C1"_s);
        entry.document().SetReference(u"TipoTrasporto"_s, u"D.d.T."_s);
        entry.document().SetReference(u"Causale"_s, u"VENDITA"_s);
        entry.add(articles[0], "QuantitàTrasporto", 5, 10);
        entry.add(articles[1], "QuantitàTrasporto", 6, 10);
        note = entry.confirm();
    }
    // As the note's confirmation links the order it was imported from.
    cn->BeginTrans(false);
    auto o = complete(u"OrdiniClienti"_s, u"OID="_s + order.toString());
    o->SetReference(u"TrasportiAssociati"_s, note);
    o->UpdateRow();
    cn->CommitTrans();
    ASSERT_EQ(orderRows(order), (QStringList{u"5/5"_s, u"10/6"_s}));
    ASSERT_EQ(onOrder(), (QStringList{u"0"_s, u"4"_s}));

    invoiceNotesAsFatture(u"1"_s);

    ASSERT_EQ(asked().size(), 2) << asked().join(u'|').toStdString();
    EXPECT_TRUE(asked()[1].startsWith(u"OPERAZIONE COMPLETATA.\r1 aggiunte."_s)) << asked()[1].toStdString();
    EXPECT_TRUE(complete(u"TrasportiClienti"_s, u"OID="_s + note.toString())->ColValueBool(u"Evaso"_s));
    EXPECT_EQ(orderRows(order), (QStringList{u"5/5"_s, u"10/6"_s})) << "the order keeps what the note delivered";
    EXPECT_EQ(onOrder(), (QStringList{u"0"_s, u"4"_s}));
    EXPECT_FALSE(complete(u"OrdiniClienti"_s, u"OID="_s + order.toString())->ColValueBool(u"Evaso"_s));
}

// "Ricalcolo delle Quantità Articoli..." refused changes nothing; accepted,
// the stock typed into A1 (100, from no document) becomes what the
// documents say: nothing moved, 0.
TEST_P(BatchToolsMenus, TheRecalculationFromTheMenuAsksFirst)
{
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);
    ASSERT_TRUE(window->frame().runCommand(u"mnuToolsErrataCorrige"_s));
    ui::testing::settle();
    EXPECT_EQ(asked().size(), 1);
    EXPECT_EQ(row(u"Articoli"_s, u"Codice"_s, u"A1"_s)->ColValueStr(u"Quantità"_s), u"100"_s);

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbOK);
    ASSERT_TRUE(window->frame().runCommand(u"mnuToolsErrataCorrige"_s));
    ui::testing::settle();
    ASSERT_EQ(asked().size(), 2) << asked().join(u'|').toStdString();
    EXPECT_EQ(asked()[1], u"OPERAZIONE COMPLETATA."_s);
    EXPECT_EQ(row(u"Articoli"_s, u"Codice"_s, u"A1"_s)->ColValueStr(u"Quantità"_s), u"0"_s);
}

// "Copia Database..." to a destination that refuses the connection: the
// question, then the common error box; the destination is kept for the
// next copy and the program goes on working.
TEST_P(BatchToolsMenus, ADatabaseCopyToADestinationThatRefusesSaysSo)
{
    const QString destination =
        u"Provider=MSDASQL;Driver={MariaDB Unicode};Server=127.0.0.1;Port=1;Database=nessuno;User=x;Password=y;vyDatabaseType="_s
        + QString::number(int(krxtODBC));
    window->batchTools().askCopyDestination = [&](const QString &) { return destination; };
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);
    ASSERT_TRUE(window->frame().runCommand(u"mnuCopyDatabase"_s));
    ui::testing::settle();
    ASSERT_EQ(asked().size(), 2) << asked().join(u'|').toStdString();
    EXPECT_TRUE(asked()[0].startsWith(u"< ATTENZIONE >\rQuesta funzione effettua la copia completa del database"_s));
    EXPECT_TRUE(asked()[1].endsWith(u"\r\rVisualizzare dettagli ?"_s)) << "the common error box";
    EXPECT_EQ(quorvik::SettingsSection(quorvik::kExecutableName, u"DatabaseCopy"_s).text(u"Destination"_s), destination);
    EXPECT_EQ(row(u"Articoli"_s, u"Codice"_s, u"A1"_s)->ColValueStr(u"Descrizione"_s), u"A1"_s) << "still at work";
}

// "Copia Database..." into a new SQLite file: the question, "COPIA
// COMPLETATA", and the copy opens with the archive's rows, an article's
// picture among them in the copy's own folder.
TEST_P(BatchToolsMenus, ADatabaseCopyOpensWithTheSameRowsAndFiles)
{
    QTemporaryDir target;
    const QString file = emptyFile(target, "copia.sqlite");
    // An article's pictures are the group of files named after its code,
    // in a folder of its own: A1's one picture put there.
    auto a1 = complete(u"Articoli"_s, u"Codice='A1'"_s);
    ASSERT_TRUE(a1->RowFirst());
    const QString stored = a1->ColValueStr(u"File"_s);
    ASSERT_EQ(stored, u"A1/A1_*.*"_s);
    const QFileInfo group(a1->ColValueFileName(u"File"_s));
    ASSERT_TRUE(QDir().mkpath(group.path()));
    QFile drawing(group.path() + u"/A1_1.txt"_s);
    ASSERT_TRUE(drawing.open(QIODevice::WriteOnly));
    drawing.write("tavola 1");
    drawing.close();

    window->batchTools().askCopyDestination = [&](const QString &) { return u"Provider=SQLite;Data Source="_s + file; };
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerMsgBox(ui::vbOK);
    ASSERT_TRUE(window->frame().runCommand(u"mnuCopyDatabase"_s));
    ui::testing::settle();
    ASSERT_EQ(asked().size(), 2) << asked().join(u'|').toStdString();
    EXPECT_EQ(asked()[1], u"COPIA COMPLETATA"_s);

    auto copy = std::make_shared<clsConnection>();
    copy->Connect(krxtUnknown, u"Provider=SQLite;Data Source="_s + file, {}, {}, nullptr, 5, kratSingleUser, true);
    const auto rowsOf = [&](const char *name, const std::shared_ptr<clsConnection> &on) {
        return quorvik::program().database->Tables()->Item(com::Variant(QString::fromUtf8(name)))->GetDataSource(
            on, oqoSimple, false, {});
    };
    for (const char *name : {"Articoli", "Clienti", "Causali"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(rowsOf(name, copy)->RowCount(true), rowsOf(name, cn)->RowCount(true));
    }
    auto copied = rowsOf("Articoli", copy);
    ASSERT_TRUE(copied->FindRow(u"Codice='A1'"_s, true));
    EXPECT_EQ(copied->ColValueStr(u"File"_s), stored) << "a group of the article's files";
    // The group's one file, under the same name in the copy's folder.
    const auto files = [](clsDataSource &ds) {
        const QFileInfo group(ds.ColValueFileName(u"File"_s));
        return QDir(group.path()).entryInfoList({group.fileName()}, QDir::Files);
    };
    const QFileInfoList original = files(*a1), copies = files(*copied);
    ASSERT_EQ(original.size(), 1);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].fileName(), original[0].fileName());
    EXPECT_NE(copies[0].absoluteFilePath(), original[0].absoluteFilePath());
    QFile copiedFile(copies[0].absoluteFilePath());
    ASSERT_TRUE(copiedFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(copiedFile.readAll(), QByteArray("tavola 1"));
    copy->Disconnect(true);
}

// "Importa dati..." on the units of measure from an archive file holding them
// (a copy of this archive's table, made before one of them was deleted
// here): refused at "Confermi l'importazione ?" nothing changes;
// confirmed, the deleted unit is back.
TEST_P(BatchToolsMenus, AnImportFromAnotherArchiveBringsItsRowsOnceConfirmed)
{
    QTemporaryDir target;
    const QString file = emptyFile(target, "misure.krx");
    {
        auto archive = std::make_shared<clsConnection>();
        archive->Connect(krxtSQLite, quorvik::batch::ArchiveConnectionString(file), {}, {}, nullptr, 5, kratSingleUser,
                         true);
        quorvik::program().database->DB_CopyTables(*cn, *archive, vybDefault, u"UnitaMisura"_s);
        archive->Disconnect(true);
    }
    const int64_t units = complete(u"UnitaMisura"_s, u"1=1"_s)->RowCount(true);
    {
        auto boxes = complete(u"UnitaMisura"_s, u"Codice='GrSct'"_s);
        ASSERT_TRUE(boxes->RowFirst());
        boxes->DeleteRow();
    }
    ASSERT_EQ(complete(u"UnitaMisura"_s, u"1=1"_s)->RowCount(true), units - 1);
    show(u"UnitaMisura"_s);
    ASSERT_TRUE(view().m_objCurDataSource);

    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);                      // ... Continuare ?
        prompts->answerFileDialog({true, {file}, 1});
        prompts->answerMsgBox(ui::vbNo);                       // Vuoi visualizzare i dati ... ?
        prompts->answerMsgBox(confirm ? ui::vbYes : ui::vbNo); // Confermi l'importazione ?
        prompts->answerMsgBox(ui::vbOK);
        ASSERT_TRUE(window->frame().runCommand(u"mnuImport"_s));
        ui::testing::settle();
        ASSERT_GE(asked().size(), 3u) << asked().join(u'|').toStdString();
        EXPECT_TRUE(asked()[0].startsWith(u"Questa funzione permette di importare < "_s));
        EXPECT_TRUE(asked()[0].endsWith(
            u" > nell'archivio corrente.\r\rATTENZIONE!\rL'operazione deve essere guidata da personale tecnico!\r\rContinuare ?"_s));
        ASSERT_EQ(prompts->fileDialogs().size(), 1u);
        EXPECT_EQ(prompts->fileDialogs()[0].filter, u"Kestrel Zento File|*.krx;*.mdb"_s);
        EXPECT_EQ(asked()[1], u"Vuoi visualizzare i dati che verranno importati ?"_s);
        EXPECT_EQ(asked()[2], u"Confermi l'importazione ?"_s);
        EXPECT_EQ(complete(u"UnitaMisura"_s, u"1=1"_s)->RowCount(true), confirm ? units : units - 1);
        EXPECT_EQ(complete(u"UnitaMisura"_s, u"Codice='GrSct'"_s)->RowCount(true), confirm ? 1 : 0);
        EXPECT_FALSE(cn->TransStarted());
        EXPECT_FALSE(view().dgView->isHidden()) << "the section is shown again";
        if (confirm) EXPECT_EQ(asked().value(3), u"OPERAZIONE COMPLETATA."_s);
    }
}

// A file that is no archive: the common error box (which tells a refused
// connection as a cancellation), nothing written, the section shown again.
TEST_P(BatchToolsMenus, AnImportFromAFileThatIsNoArchiveSaysSo)
{
    QTemporaryDir target;
    const QString file = target.filePath(u"appunti.krx"_s);
    {
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("non sono un archivio\n");
    }
    show(u"Clienti"_s);
    const int64_t customers = complete(u"Clienti"_s, u"1=1"_s)->RowCount(true);
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);
    prompts->answerFileDialog({true, {file}, 1});
    prompts->answerMsgBox(ui::vbNo);  // Visualizzare dettagli ?
    ASSERT_TRUE(window->frame().runCommand(u"mnuImport"_s));
    ui::testing::settle();
    ASSERT_EQ(asked().size(), 2u) << asked().join(u'|').toStdString();
    EXPECT_TRUE(asked()[1].endsWith(u"\r\rVisualizzare dettagli ?"_s)) << asked()[1].toStdString();
    EXPECT_EQ(complete(u"Clienti"_s, u"1=1"_s)->RowCount(true), customers);
    EXPECT_FALSE(cn->TransStarted());
    EXPECT_FALSE(view().dgView->isHidden());
}

// The full migration: the first from the zero date, the next from the day
// the last one completed, which the archive keeps as a short date; one
// that does not complete leaves it.
TEST_P(BatchToolsMenus, TheMigrationRemembersTheDayItLastCompleted)
{
    std::vector<double> restarts;
    bool completes = false;
    window->batchTools().runMigration = [&](double restart) {
        restarts.push_back(restart);
        return completes;
    };
    const auto migrate = [&] {
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);
        ASSERT_TRUE(window->frame().runCommand(u"mnuAdvDataMigration"_s));
        ui::testing::settle();
    };
    const auto last = [&] {
        return quorvik::program().database->DB_GetParam(*cn, u"UltimaDataMigrazione"_s, {}, false);
    };
    migrate();
    EXPECT_EQ(asked(), QStringList{u"Eseguire la migrazione completa dei dati per aggioranare gli Archivi ?"_s});
    EXPECT_TRUE(last().isEmpty()) << "not completed";
    completes = true;
    migrate();
    const QString today = vb::CStr(com::Variant(quorvik::clock::today())).toString();
    EXPECT_EQ(last(), today);
    migrate();
    ASSERT_EQ(restarts.size(), 3u);
    EXPECT_EQ(restarts[0], 0.0);
    EXPECT_EQ(restarts[1], 0.0);
    EXPECT_EQ(restarts[2], quorvik::clock::today().serial);

    // Without the advanced option the archive has no steps' table: the
    // window still opens, its list's failure in the common error box.
    prompts->clear();
    prompts->answerMsgBox(ui::vbNo);
    ASSERT_TRUE(window->frame().runCommand(u"mnuAdvDataMigrationSet"_s));
    auto &configuration = quorvik::frmDataMigrationConfig::Instance();
    EXPECT_TRUE(configuration.isVisible());
    EXPECT_EQ(configuration.windowTitle(), u"Configurazione Migrazione Dati"_s);
    ASSERT_EQ(asked().size(), 1) << asked().join(u'|').toStdString();
    EXPECT_TRUE(asked()[0].endsWith(u"\r\rVisualizzare dettagli ?"_s)) << asked()[0].toStdString();
    configuration.Unload();
}

INSTANTIATE_TEST_SUITE_P(Engines, BatchToolsMenus, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
