// The delivery note form on an archive two workstations share. A note
// whose confirmation the archive refuses after the note was written as
// archived (a write of its order's link refused, as a row changed by the
// other workstation or a full disk refuses it; its commit refused by a full
// disk): the form shows the note as the archive holds it, and "Annulla"
// leaves nothing of it, its stock put back and its order not linked. A
// note cancelled, then two new ones at once: both written at once. A
// confirmed note edited, then given up: as it was before the edit. The
// main window's list of notes and its data panel, once a note of its own
// was cancelled or the other workstation deleted the note it stood on:
// on a live note, or empty, never on the note deleted.

#include "DeliveryNoteFormFixture.h"
#include "SharedArchive.h"

#include "../../support/FailingPrompts.h"
#include "../../support/RaisedError.h"
#include "../../support/SharedChecks.h"

#include "testing/FileSizeLimit.h"

#include "vy_data_panel/ctlVyDataPanel.h"

#include "ui/controls/Timer.h"
#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/testing/UiTestSupport.h"

#include <QLabel>
#include <QTableView>

#include <functional>
#include <optional>

namespace {

using namespace Qt::StringLiterals;

class DeliveryNoteTills : public qvtest::DeliveryNoteImportForm {
protected:
    void SetUp() override
    {
        DeliveryNoteImportForm::SetUp();
        if (HasFatalFailure()) return;
        single = cn;
        options().Use_NoMagazzino = false;
        options().Use_Ordini = false;
        mine = qvtest::workstation(connectionString, GetParam().kind, database, u"CASSA1"_s, u"anna"_s);
        cn = mine;
        quorvik::program().connection = mine;
        other = qvtest::workstation(connectionString, GetParam().kind, database, u"CASSA2"_s, u"mario"_s);
    }
    void TearDown() override
    {
        if (quorvik::frmTrasportiClienti *form = quorvik::frmTrasportiClienti::existing()) {
            form->Unload();
            delete form;
        }
        for (const auto &ws : {other, mine})
            if (ws) ws->Disconnect(true);
        cn = single;
        quorvik::program().connection = single;
        modOSWinUtil::OverrideLocalComputerName({});
        DeliveryNoteImportForm::TearDown();
    }

    QString stock(const char *code)
    {
        return complete(u"Articoli"_s, u"Codice='"_s + QString::fromUtf8(code) + u"'"_s)->ColValueStr(u"Quantità"_s);
    }

    /// A new note taking the 2 rows of 10 of the order given (A1, A2).
    com::Variant noteFromOrder(const com::Variant &orderOID)
    {
        rowsBefore = qvtest::countRows(*cn, u"DettagliDDTClienti"_s);
        EXPECT_TRUE(newNote());
        import("mnuLoadFrom_Ordine", {{u"Numero"_s, stored("OrdiniClienti", orderOID)->ColValueStr(u"Numero"_s)}});
        EXPECT_EQ(noteForm().activeRows()->RowCount(false), 2);
        EXPECT_EQ(stock("A1"), u"90"_s);
        return noteForm().header()->RowOID();
    }

    /// The note as the archive holds it, read by the other workstation:
    /// "none", "archived" or "not archived".
    std::string committed(const com::Variant &note)
    {
        auto row = table(u"TrasportiClienti"_s)->GetDataSource(other, oqoComplete, false, u"OID="_s + note.toString());
        if (!row->RowFirst()) return "none";
        return row->ColValueBool(u"Archiviato"_s) ? "archived" : "not archived";
    }
    /// Nothing of the note is stored: no header, no rows, the stock of A1
    /// and A2 back at 100, the order open and linked to nothing.
    void expectNothingLeft(const com::Variant &note, const com::Variant &orderOID)
    {
        EXPECT_EQ(qvtest::countRows(*cn, u"TrasportiClienti"_s, u"OID="_s + note.toString()), 0);
        EXPECT_EQ(qvtest::countRows(*cn, u"DettagliDDTClienti"_s), rowsBefore);
        EXPECT_EQ(stock("A1"), u"100"_s);
        EXPECT_EQ(stock("A2"), u"100"_s);
        auto o = stored("OrdiniClienti", orderOID);
        EXPECT_FALSE(o->ColValueBool(u"Evaso"_s));
        EXPECT_TRUE(o->GetReference(u"TrasportiAssociati"_s)->DataEmpty());
    }

    /// A new note opened from the main window's list of notes, on the
    /// list's own rows as its "Nuovo..." opens it: C1 chosen.
    bool newNoteFromTheList()
    {
        answerLists({{u"Codice"_s, u"C1"_s}}, shown);
        auto list = view().m_objCurDataSource;
        const bool opened = quorvik::frmTrasportiClienti::Add_Trasporto(list, window, 2);
        ui::testing::settle();
        return opened;
    }
    /// The main window's follow timer, as its time comes.
    void followTick()
    {
        auto *follow = window->findChild<ui::TimerControl *>(u"tmFollowArchive"_s);
        ASSERT_NE(follow, nullptr);
        emit follow->Timer();
        ui::testing::settle();
    }
    /// What the list and its panel show, as a person sees them (the
    /// panel's captions and its number field, the grid's lines and its
    /// current one), then the list's current row: on one of the live notes
    /// given by number, or, with none, on no row at all.
    void expectOnALiveNote(const QStringList &live)
    {
        vy::ctlVyDataPanel *panel = view().DataPanel;
        for (const QLabel *label : panel->findChildren<QLabel *>())
            EXPECT_FALSE(label->text().contains(u"ELIMINATO"_s)) << label->text().toStdString();
        const auto *box = panel->ExistFieldControl(u"Numero"_s)
                              ? qobject_cast<const ui::MaskEdBox *>(panel->GetFieldControl(u"Numero"_s))
                              : nullptr;
        const QString shownNumber = box ? box->Text().trimmed() : QString();
        ui::DataGrid &grid = *view().dgView->grid();
        const QTableView &lines = *grid.findChild<QTableView *>();
        int numbers = -1;
        for (int c = 0; c < grid.columns().Count(); ++c)
            if (grid.columns().Item(c).DataField() == u"Numero"_s) numbers = c;
        ASSERT_GE(numbers, 0);
        QStringList listed;
        for (int r = 0; r < lines.model()->rowCount(); ++r) listed << lines.model()->index(r, numbers).data().toString();
        QStringList expected = live;
        listed.sort();
        expected.sort();
        EXPECT_EQ(listed, expected);
        auto list = view().m_objCurDataSource;
        ASSERT_TRUE(list);
        if (live.isEmpty()) {
            EXPECT_TRUE(shownNumber.isEmpty()) << shownNumber.toStdString();
            return;
        }
        EXPECT_TRUE(live.contains(shownNumber)) << "the panel shows \"" << shownNumber.toStdString() << '"';
        const QModelIndex current = lines.currentIndex();
        EXPECT_EQ(current.isValid() ? lines.model()->index(current.row(), numbers).data().toString() : QString(),
                  shownNumber)
            << "the grid's current line is the panel's";
        ASSERT_FALSE(list->RowInvalid()) << "the list stands on no live row";
        EXPECT_EQ(list->ColValueStr(u"Numero"_s), shownNumber) << "the panel shows the list's current row";
    }

    std::shared_ptr<clsConnection> single, mine, other;
    int rowsBefore = 0;
};

// The link of the order writes its rows' fulfilment, which the archive
// refuses (a rule of the archive standing in for a row changed by the
// other workstation, or a full disk, at that write). With the program's
// transactions off (its default) and on.
TEST_P(DeliveryNoteTills, ANoteRefusedAtItsLinkShowsAsStoredAndAnnullaLeavesNothing)
{
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "transactions on" : "transactions off");
        mine->setUseTransaction(on);
        const com::Variant orderOID = order(2);
        com::Variant note;
        {
            // Made and dropped where no transaction is open: the server
            // commits one on a change of the structure.
            const qvtest::RefusedWrite refused(*other, u"UPDATE ON DettagliOrdiniClienti"_s);
            note = noteFromOrder(orderOID);
            ASSERT_FALSE(HasFatalFailure());

            prompts->clear();
            prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
            prompts->answerMsgBox(ui::vbNo);   // the error's details
            press("cmdConfirm");

            ASSERT_TRUE(noteForm().isVisible()) << asked().join(u'|').toStdString();
            const QStringList said = asked();
            ASSERT_EQ(said.size(), 2) << said.join(u'|').toStdString();
            EXPECT_TRUE(said[1].startsWith(u"Errore in conferma dati: \r\r"_s)) << said[1].toStdString();
            EXPECT_TRUE(said[1].contains(u"rifiutata"_s)) << said[1].toStdString();
            EXPECT_FALSE(noteForm().header()->ColValueBool(u"Archiviato"_s)) << "the form shows the note as stored";
            // The note's header is the archive's from its creation.
            EXPECT_EQ(committed(note), "not archived");
            cancelNoteWithRows();
        }
        expectNothingLeft(note, orderOID);
    }
}

// With the program's transactions on, the note's rows and its link become
// the archive's at the commit, which a full disk refuses (the disk fills
// once the confirmation has written them, as the form offers the
// customer's other open orders) and the engine undoes whole: the form
// shows the note as the archive holds it, its header without rows, and
// "Annulla" removes it.
TEST_P(DeliveryNoteTills, ANoteWhoseCommitTheFullDiskRefusesShowsAsStoredAndAnnullaLeavesNothing)
{
    if (GetParam().kind != krxtSQLite) GTEST_SKIP() << "the server's disk is not this process's";
    options().Use_Ordini = true;
    options().Notify_AssociazioneDocs = true;
    mine->setUseTransaction(true);
    const com::Variant orderOID = order(2);
    order(1);
    const com::Variant note = noteFromOrder(orderOID);
    ASSERT_FALSE(HasFatalFailure());

    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
    prompts->answerMsgBox(ui::vbNo);   // Sono presenti Ordini/Preventivi ...
    prompts->answerMsgBox(ui::vbNo);   // the error's details
    std::optional<quorviktest::FileSizeLimit> full;
    ui::setPrompts(std::make_shared<qvtest::FailingPrompts>(
        prompts, u"Sono presenti Ordini/Preventivi"_s, [&] { full.emplace(0); }, u"Errore in conferma dati"_s,
        [&] { full.reset(); }));
    press("cmdConfirm");
    ui::setPrompts(prompts);

    const QStringList said = asked();
    ASSERT_EQ(said.size(), 3) << said.join(u'|').toStdString();
    EXPECT_TRUE(said[2].startsWith(u"Errore in conferma dati: \r\r"_s)) << said[2].toStdString();
    ASSERT_TRUE(noteForm().isVisible());
    EXPECT_FALSE(noteForm().header()->ColValueBool(u"Archiviato"_s));
    EXPECT_EQ(committed(note), "not archived");
    EXPECT_EQ(noteForm().activeRows()->RowCount(false), 0) << "the rows went with the transaction";
    EXPECT_EQ(stock("A1"), u"100"_s);
    prompts->clear();
    press("cmdCancel");
    EXPECT_EQ(asked(), QStringList()) << "a note without rows goes without a question";
    EXPECT_FALSE(noteForm().isLoaded());
    EXPECT_EQ(transactions(), 0);
    expectNothingLeft(note, orderOID);
}

// MariaDB with the program's transactions on: a note cancelled, then two
// new ones at once, this workstation's in the form and the other's. The
// server has not yet cleared what the cancelled note's deletion left in
// its indexes (a reader's snapshot holds it, as a busy server does for
// moments); the form's new note takes the number given up. The other
// workstation's note is written at once, not after the form's note ends
// (the server's wait for a row lock, shortened there, would fail it).
TEST_P(DeliveryNoteTills, AfterACancelledNoteTwoNewOnesAtOnceAreWrittenAtOnce)
{
    if (GetParam().kind == krxtSQLite) GTEST_SKIP() << "one writer at a time on a file";
    mine->setUseTransaction(true);
    other->setUseTransaction(true);
    other->ExecuteQueryDirect(u"SET SESSION innodb_lock_wait_timeout=1"_s);
    const qvtest::HeldSnapshot reader(connectionString, GetParam().kind, database, u"TrasportiBase"_s);

    ASSERT_TRUE(newNote());
    const QString cancelled = noteForm().header()->ColValueStr(u"Numero"_s);
    scanCode(u"A1"_s);
    cancelNoteWithRows();
    ASSERT_TRUE(newNote());
    EXPECT_EQ(noteForm().header()->ColValueStr(u"Numero"_s), cancelled) << "the number given up is taken again";
    scanCode(u"A2"_s);
    EXPECT_EQ(transactions(), 1) << "the note goes on in the form's transaction";

    qvtest::PurchaseSequence elsewhere(other, table(u"TrasportiClienti"_s));
    elsewhere.document().SetReference(u"Cliente"_s, u"C1"_s);
    elsewhere.document().SetReference(u"TipoTrasporto"_s, u"D.d.T."_s);
    elsewhere.document().SetReference(u"Causale"_s, u"VENDITA"_s);
    const com::ComError refused = qvtest::raisedBy([&] { elsewhere.document().UpdateRow(); });
    EXPECT_EQ(refused.number(), 0) << refused.description().toStdString();
    EXPECT_EQ(elsewhere.document().ColValueStr(u"Numero"_s).toInt(), cancelled.toInt() + 1);

    cancelNoteWithRows();
}

// A confirmed note of 3 of A1 at 10.00 (30.00) opened again, where every
// row entered, imported or deleted is written at once: stored, with the
// program's transactions off (its default), or pending in the form's
// transaction, which the cancel commits. The edit given up, or refused at
// its confirmation and closed, leaves the note as it was before the edit,
// its rows, its total and the stock with it, the order it imported from
// open and not linked.
TEST_P(DeliveryNoteTills, AnEditGivenUpOrRefusedLeavesTheNoteAsItWasBeforeTheEdit)
{
    struct Case {
        const char *name;
        std::function<void()> edit;
        bool refused;
    };
    com::Variant orderOID;
    const auto importOrder = [&] {
        orderOID = order(2);
        import("mnuLoadFrom_Ordine", {{u"Numero"_s, stored("OrdiniClienti", orderOID)->ColValueStr(u"Numero"_s)}});
    };
    const Case cases[] = {
        {"a row typed", [&] { scanCode(u"A2"_s); }, false},
        {"an order imported", importOrder, false},
        {"the note's row deleted",
         [&] {
             auto rows = noteForm().activeRows();
             ASSERT_TRUE(rows->RowFirst());
             noteControl<ui::DataGrid>("dgDettagli")->setBookmark(rows->Recordset()->Bookmark());
             press("cmdDeleteItem");
         },
         false},
        {"an order imported, the confirmation refused at its link", importOrder, true},
    };
    for (const bool on : {false, true}) {
        for (const Case &c : cases) {
            // The refusal stands on a rule the other workstation adds, which
            // waits for the form's transaction to end.
            if (on && c.refused) continue;
            SCOPED_TRACE(std::string(c.name) + (on ? ", transactions on" : ", transactions off"));
            mine->setUseTransaction(on);
            orderOID = com::Variant();
            const com::Variant note = delivered({3});
            const QString a1 = stock("A1"), a2 = stock("A2");
            auto notes = complete(u"TrasportiClienti"_s, u"OID="_s + note.toString());
            quorvik::frmTrasportiClienti::Edit_Trasporto(window, notes, false);
            ui::testing::settle();
            ASSERT_TRUE(noteForm().isVisible());
            ASSERT_EQ(transactions(), on ? 1 : 0);

            c.edit();
            EXPECT_NE(noteRows(note), QStringList{u"A1x3"_s}) << "the edit is stored as it is made";
            if (c.refused) {
                const qvtest::RefusedWrite refused(*other, u"UPDATE ON DettagliOrdiniClienti"_s);
                prompts->clear();
                prompts->answerMsgBox(ui::vbNo);  // the error's details
                press("cmdConfirm");
                ASSERT_EQ(asked().size(), 1u) << asked().join(u'|').toStdString();
                EXPECT_TRUE(asked()[0].startsWith(u"Errore in conferma dati: "_s)) << asked()[0].toStdString();
                ASSERT_TRUE(noteForm().isVisible());
            }
            prompts->clear();
            press("cmdCancel");
            EXPECT_EQ(asked(), QStringList()) << "a confirmed note closes without a question";
            EXPECT_FALSE(noteForm().isLoaded());

            EXPECT_EQ(noteRows(note), QStringList{u"A1x3"_s});
            EXPECT_EQ(storedNote(note)->ColValueStr(u"ImportoTotale"_s), u"30"_s);
            EXPECT_TRUE(storedNote(note)->ColValueBool(u"Archiviato"_s));
            EXPECT_EQ(stock("A1"), a1);
            EXPECT_EQ(stock("A2"), a2);
            if (!orderOID.isEmpty()) {
                auto o = stored("OrdiniClienti", orderOID);
                EXPECT_FALSE(o->ColValueBool(u"Evaso"_s));
                EXPECT_TRUE(o->GetReference(u"TrasportiAssociati"_s)->DataEmpty());
            }
        }
    }
}

// A new note opened from the notes' list, given up with "Annulla": the
// list and its panel show the archive as it is as soon as the form has
// closed (no wait for the list's next reading of the archive), on a live
// note where the list holds one, else on nothing. Given up at once, or
// after its first confirmation was refused at the link of its order.
TEST_P(DeliveryNoteTills, ANoteCancelledFromTheListLeavesTheListAndItsPanelOnALiveNote)
{
    struct Case {
        const char *name;
        bool earlierNote;
        bool refused;
    };
    const Case cases[] = {
        {"the only note, given up", false, false},
        {"beside a stored note, given up", true, false},
        {"beside a stored note, refused at its link, then given up", true, true},
    };
    mine->setUseTransaction(false);
    QStringList live;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.earlierNote) live << storedNote(delivered({1}))->ColValueStr(u"Numero"_s);
        show(u"TrasportiClienti"_s);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(newNoteFromTheList());
        if (c.refused) {
            const com::Variant orderOID = order(2);
            import("mnuLoadFrom_Ordine", {{u"Numero"_s, stored("OrdiniClienti", orderOID)->ColValueStr(u"Numero"_s)}});
            const qvtest::RefusedWrite refused(*other, u"UPDATE ON DettagliOrdiniClienti"_s);
            prompts->clear();
            prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
            prompts->answerMsgBox(ui::vbNo);   // the error's details
            press("cmdConfirm");
            ASSERT_TRUE(noteForm().isVisible()) << asked().join(u'|').toStdString();
            ASSERT_EQ(asked().size(), 2) << asked().join(u'|').toStdString();
            cancelNoteWithRows();
        } else {
            scanCode(u"A1"_s);
            cancelNoteWithRows();
        }
        ui::testing::settle();
        expectOnALiveNote(live);
    }
}

// The other workstation deletes the note the list stands on: once the list
// reads the archive again, it and its panel stand on the note left, or on
// nothing when none is left.
TEST_P(DeliveryNoteTills, ANoteTheOtherWorkstationDeletesLeavesTheListAndItsPanelOnALiveNote)
{
    const com::Variant first = delivered({1}), second = delivered({2});
    const QString firstNumber = storedNote(first)->ColValueStr(u"Numero"_s);
    show(u"TrasportiClienti"_s);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_NO_FATAL_FAILURE(followTick());
    for (const auto &[gone, left] :
         {std::pair{second, QStringList{firstNumber}}, std::pair{first, QStringList()}}) {
        SCOPED_TRACE(left.isEmpty() ? "the last note deleted" : "one of two deleted");
        auto list = view().m_objCurDataSource;
        ASSERT_TRUE(list->FindRowOID(gone, false));
        view().dgView->setBookmark(list->Recordset()->Bookmark());
        ui::testing::settle();

        auto note = table(u"TrasportiClienti"_s)->GetDataSource(other, oqoComplete, false, u"OID="_s + gone.toString());
        ASSERT_TRUE(note->RowFirst());
        note->DeleteRow(com::Variant::missing(), true, nullptr, true, false, false, false, false);
        ASSERT_NO_FATAL_FAILURE(followTick());
        expectOnALiveNote(left);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DeliveryNoteTills, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
