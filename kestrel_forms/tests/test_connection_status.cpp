// The connection status window over real connections: an SQLite archive,
// and a custom connection whose provider writes the rows it is handed into
// that archive (the window is refreshed while it writes, as its timer does).

#include "kestrel_forms/common/frmConnectionStatus.h"
#include "kestrel_forms/common/frmTextEdit.h"
#include "kestrel_forms/tests/DataCopySupport.h"

#include "connection/itfCustomConnection.h"

#include "vy_command/ctlVyCommand.h"

#include "ui/design/FormDesign.h"
#include "ui/plain/TextBoxes.h"
#include "ui/testing/UiTestSupport.h"

#include <QFile>
#include <QLabel>
#include <QTest>

#include <functional>

namespace {

using kforms::frmConnectionStatus;
using kftest::press;

/// Serves the articles of an archive as a custom connection's provider,
/// running `whileWriting` in the middle of each write.
class ArticleService final : public itfCustomConnection {
public:
    explicit ArticleService(std::shared_ptr<clsConnection> archive) : m_archive(std::move(archive)) {}

    ado::RecordsetPtr OnGetRecordsetEx(const QString &, const QString &table,
                                       const std::shared_ptr<clsConnection> &) override
    {
        auto rows = m_archive->ExecuteQueryDirectSys(QStringLiteral("SELECT * FROM ") + table);
        auto rs = ado::Recordset::create();
        const auto fields = rows->Fields();
        for (int i = 0; i < fields->Count(); ++i) {
            const auto f = fields->Item(com::Variant(int32_t(i)));
            rs->Fields()->Append(f->Name(), f->Type(), f->DefinedSize());
        }
        rs->Open();
        for (; !rows->EOF_(); rows->MoveNext()) {
            rs->AddNew();
            for (int i = 0; i < fields->Count(); ++i)
                rs->Fields()->Item(com::Variant(int32_t(i)))->setValue(fields->Item(com::Variant(int32_t(i)))->Value());
            rs->Update();
        }
        if (rs->RecordCount() > 0) {
            rs->UpdateBatch();
            rs->MoveFirst();
        }
        return rs;
    }
    void OnSetRecordset(const ado::RecordsetPtr &rows, const QString &, const QString &, bool) override
    {
        if (whileWriting) whileWriting();
        m_archive->ExecuteQueryDirectSys(QStringLiteral("UPDATE Articoli SET Descrizione = '%1' WHERE Codice = '%2'")
                                             .arg(rows->Fields()->Item(QStringLiteral("Descrizione"))->Value().toString(),
                                                  rows->Fields()->Item(QStringLiteral("Codice"))->Value().toString()));
    }

    std::function<void()> whileWriting;

private:
    std::shared_ptr<clsConnection> m_archive;
};

/// The window's values and buttons at one moment.
struct Shown {
    QString user, schema, transaction, status, operation, source, command;
    bool transactionButton = false, reconnect = false, cancelOperation = false;
    QString transactionCaption;
};

Shown shownBy(const frmConnectionStatus &w)
{
    const auto text = [&](const char *name) { return ui::control<QLabel>(&w, name)->text(); };
    const auto button = [&](const char *name) { return ui::control<vy::ctlVyCommand>(&w, name); };
    return {text("lblUser"),
            text("lblSchema"),
            text("lblTransaction"),
            text("lblStatus"),
            text("lblOperation"),
            text("lblSource"),
            text("lblCommand"),
            button("cmdTansaction")->isEnabled(),
            button("cmdReconnect")->isEnabled(),
            button("cmdCancelOperation")->isEnabled(),
            button("cmdTansaction")->Caption()};
}

/// A ready connection with nothing running and no transaction.
void expectReadyAndIdle(const Shown &shown)
{
    EXPECT_EQ(shown.status, "Connesso");
    EXPECT_EQ(shown.operation, "Nessuna Operazione in Corso");
    EXPECT_EQ(shown.command, "");
    EXPECT_EQ(shown.source, "");
    EXPECT_EQ(shown.transaction, "Non Avviata");
    EXPECT_EQ(shown.transactionCaption, "AVVIA");
    EXPECT_TRUE(shown.reconnect);
    EXPECT_FALSE(shown.cancelOperation);
}

class ConnectionStatus : public kftest::ShopTest {
protected:
    int articlesAtStart() const override { return 3; }

    /// Opens the window on `cn` and runs `drive` once it is active.
    void run(const std::shared_ptr<clsConnection> &cn, const std::function<void(frmConnectionStatus &)> &drive)
    {
        kftest::whenShown<frmConnectionStatus>([&](frmConnectionStatus &w) {
            if (!QTest::qWaitForWindowActive(&w)) ADD_FAILURE() << "the window did not become active";
            drive(w);
        });
        EXPECT_FALSE(window.ShowStatus(nullptr, cn)) << "the window always answers False";
    }

    frmConnectionStatus window;
};

TEST_F(ConnectionStatus, AReadyConnectionWithoutQueriesShowsItselfAndItsTransactionButtonsAct)
{
    source->connection->setUserSchema(QStringLiteral("negozio"));
    Shown atStart, afterBegin, afterCommit, afterReconnectRefused;

    run(source->connection, [&](frmConnectionStatus &w) {
        atStart = shownBy(w);
        prompts->answerMsgBox(ui::vbYes);
        ui::controlNamed(&w, "cmdTansaction")->setFocus();
        press(w, Qt::Key_Space);            // "AVVIA", confirmed
        afterBegin = shownBy(w);
        prompts->answerMsgBox(ui::vbYes);
        press(w, Qt::Key_Space);            // "COMMETTI", confirmed
        afterCommit = shownBy(w);
        ui::controlNamed(&w, "cmdReconnect")->setFocus();
        press(w, Qt::Key_Space);            // "RICONNETTI", refused (No is the default)
        afterReconnectRefused = shownBy(w);
        press(w, Qt::Key_Escape);
    });

    expectReadyAndIdle(atStart);
    EXPECT_EQ(atStart.schema, "negozio");
    EXPECT_EQ(afterBegin.transaction, "Avviata");
    EXPECT_EQ(afterBegin.transactionCaption, "COMMETTI");
    EXPECT_EQ(afterCommit.transaction, "Non Avviata");
    EXPECT_FALSE(source->connection->TransStarted());
    EXPECT_EQ(afterReconnectRefused.status, "Connesso") << "refused, and refreshed all the same";
    ASSERT_EQ(prompts->msgBoxes().size(), 3u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              "<ATTENZIONE>\rQuesta funzione modifica lo stato della transazione corrente, se usata impropriamente "
              "può causare incongruenze nei dati.\r\rContinuare ?");
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2);
    EXPECT_TRUE(prompts->msgBoxes()[2].prompt.contains(QLatin1String("ripristinare la connessione")));
}

TEST_F(ConnectionStatus, AConnectionWithoutTransactionsOrWithoutAConnectionDisablesWhatCannotAct)
{
    source->connection->BeginTrans();
    source->connection->setUseTransaction(false);
    Shown without, none;

    run(source->connection, [&](frmConnectionStatus &w) {
        without = shownBy(w);
        press(w, Qt::Key_Escape);
    });
    frmConnectionStatus empty;
    kftest::whenShown<frmConnectionStatus>([&](frmConnectionStatus &w) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        none = shownBy(w);
        press(w, Qt::Key_Escape);
    });
    empty.ShowStatus(nullptr, nullptr);

    EXPECT_EQ(without.transaction, "Non Supportata");
    EXPECT_FALSE(without.transactionButton) << "whatever TransStarted says";
    EXPECT_EQ(none.status, "");
    EXPECT_EQ(none.operation, "");
    EXPECT_FALSE(none.transactionButton);
    EXPECT_FALSE(none.reconnect);
    EXPECT_FALSE(none.cancelOperation);
}

TEST_F(ConnectionStatus, WhileRowsAreWrittenItShowsThemAndTheCommandOpensReadOnly)
{
    auto service = std::make_shared<ArticleService>(source->connection);
    auto custom = std::make_shared<clsConnection>();
    custom->ConnectEx(QStringLiteral("Servizio=articoli"), {}, {}, {}, krxtCustom, service);
    auto rows = articoli()->GetDataSource(custom, oqoSimple);
    rows->OpenData();
    rows->setIgnoreMultiUserAccess(true);
    ASSERT_TRUE(rows->FindRowColValue(QStringLiteral("Codice"), com::Variant(QStringLiteral("A0002"))));
    rows->setColValue(QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Rinominato")));
    rows->UpdateRow();
    Shown writing, afterwards;
    QString editorTitle, editorText;
    bool editorReadOnly = false;

    run(custom, [&](frmConnectionStatus &w) {
        service->whileWriting = [&] {
            w.RefreshStatus();
            writing = shownBy(w);
            ui::controlNamed(&w, "cmdCancelOperation")->setFocus();
            press(w, Qt::Key_Space);        // "INTERROMPI", refused (No is the default)
        };
        rows->UpdateData(true, false);
        afterwards = shownBy(w);
        kftest::whenShown<kforms::frmTextEdit>([&](kforms::frmTextEdit &editor) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
            editorTitle = editor.windowTitle();
            auto *box = editor.findChild<ui::MultiLineTextBox *>();
            editorText = box ? box->Text() : QString();
            editorReadOnly = box && box->Locked();
            press(editor, Qt::Key_Escape);
        });
        QTest::mouseDClick(ui::controlNamed(&w, "lblCommand"), Qt::LeftButton);
        QTest::mouseRelease(ui::controlNamed(&w, "lblCommand"), Qt::LeftButton); // Qt's state no longer holds it down
        press(w, Qt::Key_Escape);
    });

    EXPECT_EQ(writing.operation, "Scrittura Dati");
    EXPECT_EQ(writing.source, "Articoli");
    EXPECT_TRUE(writing.command.startsWith(QLatin1String("<"))) << writing.command.toStdString();
    EXPECT_TRUE(writing.command.contains(QLatin1String("Rinominato"))) << "the rows being written, as XML";
    EXPECT_TRUE(writing.cancelOperation);
    EXPECT_FALSE(writing.reconnect);
    EXPECT_EQ(afterwards.operation, "Scrittura Dati") << "shown until the next refresh";
    EXPECT_EQ(editorTitle, "Comando Dati");
    EXPECT_EQ(editorText, afterwards.command);
    EXPECT_TRUE(editorReadOnly);
    EXPECT_TRUE(source->articles().contains(QStringLiteral("A0002|Rinominato|2,5|8000002")))
        << "the refused break left the write alone: " << source->articles().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, "<ATTENZIONE>\rOperazione ancora in esecuzione, eventuali dati non "
                                             "archiviati verranno perduti.\r\rContinuare ?");
}

TEST_F(ConnectionStatus, TheWindowIsLaidOutWellAndKeptAsAPicture)
{
    QStringList faults;
    QString picture;
    Shown shown;

    run(source->connection, [&](frmConnectionStatus &w) {
        faults = ui::testing::layoutFaults(&w);
        picture = ui::testing::saveWindowArtifact(&w, QStringLiteral("frmConnectionStatus.png"));
        shown = shownBy(w);
        press(w, Qt::Key_Escape);
    });

    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(picture));
    expectReadyAndIdle(shown);
    EXPECT_TRUE(shown.transactionButton);
}

} // namespace
