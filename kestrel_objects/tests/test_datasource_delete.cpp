// Deleting rows over a real archive: a file (Pratiche) goes with its phases
// (child rows), its owned attachment, the links of its labels, the notes of
// a temporary table that point at it and its document on disk; a phase that
// was the last one takes its file with it. A failure anywhere in the
// cascade leaves every table and every file exactly as it was.

#include "datasource_deletion_fixture.h"

#include <QScopeGuard>

using com::Variant;
using kotest::failureOf;

namespace {

class RowDeletion : public kotest::DeletionArchive {};

} // namespace

TEST_P(RowDeletion, AFileGoesWithItsPhasesOwnedAttachmentLinksNotesAndDocument)
{
    auto p1 = file(QStringLiteral("P1"));
    EXPECT_TRUE(p1->DeleteRow());

    EXPECT_EQ(values(pratiche, "Codice"), (QStringList{QStringLiteral("P2"), QStringLiteral("P3")}));
    EXPECT_EQ(values(fasi, "Nome"), QStringList{QStringLiteral("F3")}) << "the phases of P1 went first";
    EXPECT_TRUE(values(lavori, "Lavoro").isEmpty()) << "with the works of its phases";
    EXPECT_EQ(workRules->deleted, (QStringList{QStringLiteral("L1"), QStringLiteral("L2")}));
    EXPECT_EQ(values(allegati, "Nome"), QStringList{QStringLiteral("A2")}) << "the owned attachment went too";
    EXPECT_EQ(values(etichette, "Codice"), (QStringList{QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("E3")}))
        << "labels are referred to, not owned";
    EXPECT_EQ(links(), QStringList{QStringLiteral("2|2")}) << "only P2's link is left";
    EXPECT_TRUE(values(appunti, "Testo").isEmpty()) << "a temporary table's rows go with the row they point at";
    EXPECT_EQ(files(), QStringList{QStringLiteral("p2.txt")});
    EXPECT_EQ(phaseRules->deleted, (QStringList{QStringLiteral("F1"), QStringLiteral("F2")}));
    EXPECT_EQ(attachmentRules->deleted, QStringList{QStringLiteral("A1")});

    // The program heard of the validation, the delete and its end, in order.
    const QString description = pratiche->Description();
    const QStringList expected{QStringLiteral("1024 ") + description, QStringLiteral("1014 ") + description,
                               QStringLiteral("1020 ") + description};
    QStringList own;
    for (const QString &action : actions->heard)
        if (action.endsWith(QLatin1Char(' ') + description) && !action.startsWith(QStringLiteral("1021 ")))
            own << action;  // 1021: the row written as its references were emptied
    EXPECT_EQ(own, expected) << actions->heard.join(u',').toStdString();
    EXPECT_FALSE(cn->TransStarted()) << "the delete's own transaction is committed";
}

TEST_P(RowDeletion, AFailureAnywhereInTheCascadeLeavesEverythingAsItWas)
{
    // Refused by the table class of a row the cascade reaches: the second
    // phase (after the notes and the first phase went), a work two levels
    // down, the owned attachment (after the file's own document and row
    // went), or the file itself.
    struct Case {
        const char *what;
        kotest::deletion::Refusing *rules;
        QString refuse;
    };
    const std::vector<Case> cases{{"second phase", phaseRules.get(), QStringLiteral("F2")},
                                  {"a work of the second phase", workRules.get(), QStringLiteral("L2")},
                                  {"owned attachment", attachmentRules.get(), QStringLiteral("A1")},
                                  {"the file", fileRules.get(), QStringLiteral("P1")}};
    const QStringList before = snapshot();
    for (const auto &c : cases) {
        c.rules->refuse = c.refuse;
        auto p1 = file(QStringLiteral("P1"));
        const auto failure = failureOf([&] { p1->DeleteRow(); });
        c.rules->refuse.clear();
        EXPECT_EQ(failure.first, modGlobal::kErrorBase + krxrDeleteDataError) << c.what;
        EXPECT_TRUE(failure.second.contains(QStringLiteral("Non si elimina ") + c.refuse))
            << c.what << ": " << failure.second.toStdString();
        EXPECT_EQ(snapshot(), before) << c.what;
        EXPECT_FALSE(cn->TransStarted()) << c.what;
        EXPECT_FALSE(p1->RowDeleting()) << c.what;
    }
    // And then the same delete goes through.
    EXPECT_TRUE(file(QStringLiteral("P1"))->DeleteRow());
    EXPECT_EQ(values(pratiche, "Codice"), (QStringList{QStringLiteral("P2"), QStringLiteral("P3")}));
}

TEST_P(RowDeletion, TheLastPhaseTakesItsFileWithItUnlessTheFileMustStay)
{
    const auto phase = [&](const char *name) {
        auto ds = source(fasi, QStringLiteral("Nome = '%1'").arg(QLatin1String(name)));
        EXPECT_TRUE(ds->RowFirst()) << name;
        return ds;
    };
    // F1 is not P1's last phase: P1 stays.
    EXPECT_TRUE(phase("F1")->DeleteRow());
    EXPECT_TRUE(values(pratiche, "Codice").contains(QStringLiteral("P1")));
    // F3 is P3's only phase, but the renewal R1 refers to P3: P3 stays.
    EXPECT_TRUE(phase("F3")->DeleteRow());
    EXPECT_TRUE(values(pratiche, "Codice").contains(QStringLiteral("P3")));
    // With its parent left alone on request, P1 stays too.
    EXPECT_TRUE(phase("F2")->DeleteRow(Variant::missing(), true, nullptr, true, false, false, false, true));
    EXPECT_TRUE(values(pratiche, "Codice").contains(QStringLiteral("P1")));

    // A phase added back to P1 and deleted: its file, unreferred, goes after it.
    admin->execute(QStringLiteral("INSERT INTO Fasi (%1, Nome) VALUES (1, 'F4')").arg(fasi->ParentOIDColumnName()));
    EXPECT_TRUE(phase("F4")->DeleteRow());
    EXPECT_EQ(values(pratiche, "Codice"), (QStringList{QStringLiteral("P2"), QStringLiteral("P3")}));
    EXPECT_EQ(fileRules->deleted, QStringList{QStringLiteral("P1")});
    EXPECT_EQ(values(allegati, "Nome"), QStringList{QStringLiteral("A2")}) << "with what P1 owned";
}

TEST_P(RowDeletion, AFailedDeleteTellsHowFarItGotAndWhatItCouldNotPutBack)
{
    struct Case {
        const char *refusal;       // what a listener of OnDeleteRow answers
        bool editFirst;            // the listener writes the row before refusing
        const char *cancelRefusal; // what a listener of OnCancelRow answers, nullptr for nothing
        QString tail;              // how the description ends
    };
    const Case cases[] = {
        {"Rifiutata", false, nullptr, QStringLiteral("Rifiutata")},
        {"Rifiutata with riserva", false, nullptr, QStringLiteral("Rifiutata with riserva\r(DeleteRow Phase: 9)")},
        {"Rifiutata", true, "Annullamento impossibile",
         QStringLiteral("Rifiutata\r\rTENTATIVO DI RIPRISTINO DATI:\r{OnCancelRow} Annullamento impossibile")},
    };
    const QStringList before = snapshot();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refusal);
        auto p3 = file(QStringLiteral("P3"));
        const auto owner = std::make_shared<int>(0);
        p3->Events()->OnDeleteRow.connect(owner, [&c](clsDataSource &ds) {
            if (c.editFirst) ds.setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("P3bis")));
            throw com::ComError(int32_t(0x80040301), QStringLiteral("Regole"), QString::fromLatin1(c.refusal));
        });
        if (c.cancelRefusal)
            p3->Events()->OnCancelRow.connect(owner, [&c](clsDataSource &) {
                throw com::ComError(int32_t(0x80040302), QStringLiteral("Regole"), QString::fromLatin1(c.cancelRefusal));
            });

        const auto [number, text] = failureOf([&] { p3->DeleteRow(); });

        EXPECT_EQ(number, modGlobal::kErrorBase + krxrDeleteDataError);
        EXPECT_TRUE(text.endsWith(c.tail)) << text.toStdString();
        EXPECT_FALSE(p3->RowDeleting());
        EXPECT_FALSE(cn->TransStarted());
        p3->Events()->OnCancelRow.disconnect(owner.get());
        if (p3->RowChanging()) p3->CancelRow();
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_P(RowDeletion, RowsThatAreNotThereNewRowsAndADeleteAlreadyRunning)
{
    // An OID no row has: a delete error naming it.
    auto ds = source(pratiche);
    ds->OpenData();
    const auto missing = failureOf([&] { ds->DeleteRow(Variant(int32_t(999))); });
    EXPECT_EQ(missing.first, modGlobal::kErrorBase + krxrDeleteDataError);
    EXPECT_TRUE(missing.second.contains(QStringLiteral("Record da eliminare non trovato, OID [999]")))
        << missing.second.toStdString();

    // No row at all: False.
    auto none = source(pratiche, QStringLiteral("Codice = 'nessuna'"));
    none->OpenData();
    EXPECT_FALSE(none->DeleteRow());

    // A new row is only cancelled.
    const QStringList before = snapshot();
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("P9"))}});
    EXPECT_TRUE(ds->DeleteRow());
    EXPECT_FALSE(ds->RowAdding());
    EXPECT_EQ(snapshot(), before);

    // A delete asked again from within the running one is refused at once.
    bool nested = true;
    auto p3 = file(QStringLiteral("P3"));
    p3->Events()->OnDeleteRow.connect(p3, [&](clsDataSource &me) { nested = me.DeleteRow(); });
    EXPECT_TRUE(p3->DeleteRow(Variant::missing(), true, nullptr, true, true));
    EXPECT_FALSE(nested);

    // Read-only data refuse before anything happens.
    auto readOnly = source(pratiche, QStringLiteral("Codice = 'P2'"), {}, true);
    ASSERT_TRUE(readOnly->RowFirst());
    EXPECT_EQ(failureOf([&] { readOnly->DeleteRow(); }).first, modGlobal::kErrorBase + krxrInhibitedOperation);
}

TEST_P(RowDeletion, ADeleteWithEventsOffPutsEachEventSwitchBackAsItWas)
{
    // Switching DisableEvents switches the container events too: putting
    // back only the first would turn on container events that were off.
    struct Case {
        bool eventsOff, containerEventsOff;
    };
    const Case cases[] = {{false, false}, {false, true}, {true, true}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "events off " << c.eventsOff << ", container events off "
                                        << c.containerEventsOff);
        const QString code = QStringLiteral("PX%1").arg(++n);
        admin->execute(QStringLiteral("INSERT INTO Pratiche (Codice) VALUES ('%1')").arg(code));
        auto ds = file(code);
        ds->Events()->setDisableEvents(c.eventsOff);
        ds->Events()->setDisableContainerEvents(c.containerEventsOff);
        EXPECT_TRUE(ds->DeleteRow(Variant::missing(), true, nullptr, true, false, true));
        EXPECT_EQ(ds->Events()->DisableEvents(), c.eventsOff);
        EXPECT_EQ(ds->Events()->DisableContainerEvents(), c.containerEventsOff);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Pratiche WHERE Codice = '%1'").arg(code)).toLong(), 0);
    }

    // They go back as they were when the delete switched them: the program,
    // told of the delete before, switched the events off for good.
    admin->execute(QStringLiteral("INSERT INTO Pratiche (Codice) VALUES ('PX9')"));
    auto ds = file(QStringLiteral("PX9"));
    actions->onEvent = [&](Kestrel_ActionEvents action) {
        if (action == krxeDeleteTableRow) ds->Events()->setDisableEvents(true);
    };
    EXPECT_TRUE(ds->DeleteRow(Variant::missing(), true, nullptr, true, false, true));
    actions->onEvent = nullptr;
    EXPECT_TRUE(ds->Events()->DisableEvents());
    EXPECT_TRUE(ds->Events()->DisableContainerEvents());
}

TEST_P(RowDeletion, ARowBoundToItsOwnerIsTakenOutOfTheOwnersReference)
{
    auto p1 = file(QStringLiteral("P1"));
    auto attachment = source(allegati, QStringLiteral("Nome = 'A1'"));
    ASSERT_TRUE(attachment->RowFirst());
    attachment->SetContainerReference(pratiche->References()->Item(QStringLiteral("Allegato")), p1);
    const QString link = pratiche->ReferenceOIDColumnName(QStringLiteral("Allegato"));
    const QStringList before = snapshot();

    // Asked to skip what is referenced, a bound row is left where it is.
    EXPECT_FALSE(attachment->DeleteRow(Variant::missing(), true, nullptr, true, false, false, true));
    EXPECT_EQ(snapshot(), before);

    // Otherwise the owner lets go of it, and an owned element goes with that.
    EXPECT_TRUE(attachment->DeleteRow());
    EXPECT_EQ(rows(QStringLiteral("SELECT Codice, %1 FROM Pratiche WHERE Codice = 'P1'").arg(link)),
              QStringList{QStringLiteral("P1|<null>")});
    EXPECT_EQ(values(allegati, "Nome"), QStringList{QStringLiteral("A2")});
}

TEST_P(RowDeletion, AnOwnedRowDeletedThroughItsMultipleReferenceIsTheOneAskedFor)
{
    struct Case {
        bool storedShelf;
        int doomed; // 1-based, in the order the rows were added
        QStringList left;
    };
    const std::vector<Case> cases = {
        {false, 3, {"B1*", "B2*"}}, {false, 2, {"B1*", "B3"}}, {false, 1, {"B2*", "B3"}},
        {true, 3, {"B1*", "B2*"}},  {true, 2, {"B1*", "B3"}},  {true, 1, {"B2*", "B3"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.doomed) + (c.storedShelf ? " stored" : " new"));
        const QString text = QStringLiteral("S%1").arg(++n);
        auto shelf = source(scaffali, QStringLiteral("1 = 0"));
        shelf->NewRow({{QStringLiteral("Testo"), Variant(text)}});
        if (c.storedShelf) shelf->UpdateRow();
        auto rows = shelf->GetReference(QStringLiteral("Allegati"));
        std::vector<Variant> added;
        for (const char *name : {"B1", "B2", "B3"}) added.push_back(rows->AddRow({{QStringLiteral("Nome"), Variant(name)}}));
        // The rows before the doomed one are rewritten first, as a
        // recalculation does, which leaves the cursor on another row.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(rows->FindRowOID(added[i]));
            rows->setColValue(QStringLiteral("Nome"), rows->ColValueStr(QStringLiteral("Nome")) + QLatin1Char('*'));
            rows->UpdateRow();
        }
        const Variant doomed = added[c.doomed - 1];
        rows->RowLast();
        EXPECT_TRUE(rows->DeleteRow(doomed, true, nullptr, true));

        QStringList held;
        auto now = shelf->GetReference(QStringLiteral("Allegati"));
        for (bool more = !now->DataEmpty() && now->RowFirst(); more; more = now->RowNext())
            held << now->ColValueStr(QStringLiteral("Nome"));
        held.sort();
        EXPECT_EQ(held, c.left);
        shelf->UpdateRow();

        // What the archive holds: the rows left and their links to the shelf.
        const auto cross = scaffali->References()->Item(QStringLiteral("Allegati"))->CrossReferenceTable();
        const QString sql = QStringLiteral("SELECT a.Nome FROM Allegati a JOIN %1 x ON x.%2 = a.%3 JOIN Scaffali s ON s.%4 = x.%5 "
                                           "WHERE s.Testo = '%6' ORDER BY a.Nome")
                                .arg(cross->Name(), cross->ReferencedTableReference()->UniqueContainerRefOIDColName(false),
                                     allegati->OIDColumnName(), scaffali->OIDColumnName(),
                                     cross->ContainerTableReference()->UniqueContainerRefOIDColName(false), text);
        EXPECT_EQ(column(sql), c.left);
        EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM Allegati WHERE Nome LIKE 'B%' AND %1 NOT IN (SELECT %2 FROM %3)")
                             .arg(allegati->OIDColumnName(),
                                  cross->ReferencedTableReference()->UniqueContainerRefOIDColName(false), cross->Name())),
                  QStringList{QStringLiteral("0")});
    }
}

/// Stops a walk after the rows it allows.
class StopAfter final : public itfProgress {
public:
    explicit StopAfter(int rows) : m_rows(rows) {}
    bool OnProgress(Kestrel_ActionEvents action, int32_t, int32_t count, const std::shared_ptr<clsDataSource> &,
                    const std::shared_ptr<clsDataSource> &) override
    {
        return action == krxeDeleteTableRow && count <= m_rows;
    }

private:
    int m_rows;
};

TEST_P(RowDeletion, SelectedRowsGoOneByOneUntilTheProgressObjectStopsThem)
{
    auto phases = source(fasi, {}, QStringLiteral("Nome"));
    EXPECT_FALSE(phases->DeleteSelectedRows(true, std::make_shared<StopAfter>(2), true, false, false, false, true));
    EXPECT_EQ(values(fasi, "Nome"), QStringList{QStringLiteral("F3")}) << "stopped after the second row";
    EXPECT_FALSE(cn->TransStarted());
    EXPECT_EQ(cn->DefaultProgress(), nullptr) << "the progress object was the connection's only meanwhile";

    // The referred file P2 is passed over when asked; the others go.
    auto files = source(pratiche, {}, QStringLiteral("Codice"));
    EXPECT_TRUE(files->DeleteSelectedRows(true, nullptr, true, false, false, true));
    EXPECT_EQ(values(pratiche, "Codice"), (QStringList{QStringLiteral("P2"), QStringLiteral("P3")}))
        << "P2 has a reminder and P3 a renewal";
    EXPECT_TRUE(source(pratiche)->DeleteSelectedRows(true, nullptr, true, true));
    EXPECT_TRUE(values(pratiche, "Codice").isEmpty());
    EXPECT_TRUE(source(pratiche)->DeleteSelectedRows()) << "nothing to delete is no failure";
}

/// Records the calls of a deletion of selected rows and the data source's
/// event switches at the first row.
class Recorder final : public itfProgress {
public:
    QStringList calls;
    QStringList switches;
    void OnStart(Kestrel_ActionEvents action, int32_t total) override
    {
        calls << QStringLiteral("start %1 %2").arg(action).arg(total);
    }
    bool OnProgress(Kestrel_ActionEvents action, int32_t total, int32_t count, const std::shared_ptr<clsDataSource> &ds,
                    const std::shared_ptr<clsDataSource> &destination) override
    {
        calls << QStringLiteral("progress %1 %2/%3").arg(action).arg(count).arg(total);
        if (switches.isEmpty()) {
            const auto ev = ds->Events();
            switches << QString::number(ev->DisableEvents()) << QString::number(ev->DisableContainerEvents())
                     << QString::number(ev->DisableValidateRowEvent()) << QString::number(destination == nullptr);
        }
        return true;
    }
    void OnEnd(Kestrel_ActionEvents action, int32_t total) override
    {
        calls << QStringLiteral("end %1 %2").arg(action).arg(total);
    }
};

TEST_P(RowDeletion, TheFirstSelectedRowThatCannotGoUndoesTheRowsDeletedBeforeIt)
{
    admin->execute(QStringLiteral("DELETE FROM Rinnovi"));  // P3 may go now, P2 keeps its reminder
    const QStringList before = snapshot();
    auto files = source(pratiche, {}, QStringLiteral("Codice"));
    files->setGlobalNotificationObject(actions);
    auto progress = std::make_shared<Recorder>();

    const auto [number, text] = failureOf([&] { files->DeleteSelectedRows(true, progress, true, false, true); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrInternalCancelException) << "a blocked row keeps its number";
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Pratiche]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[Solleciti] vi fanno riferimento"))) << text.toStdString();
    EXPECT_EQ(snapshot(), before) << "P1 with its phases, attachment, links, note and document is back";
    // P1's note (a temporary table) goes through the same progress object;
    // the total is counted again at each row.
    const QStringList firstRow{QStringLiteral("start 1014 3"), QStringLiteral("progress 1014 1/3"),
                               QStringLiteral("start 1014 1"), QStringLiteral("progress 1014 1/1"),
                               QStringLiteral("end 1014 0")};
    EXPECT_EQ(progress->calls, firstRow + QStringList{QStringLiteral("progress 1014 2/2")})
        << "no row is tried after the failing one";
    EXPECT_EQ(progress->switches, (QStringList{"1", "1", "1", "1"})) << "every event switch off meanwhile, no destination";
    const auto ev = files->Events();
    EXPECT_FALSE(ev->DisableEvents() || ev->DisableContainerEvents() || ev->DisableValidateRowEvent());
    EXPECT_FALSE(actions->heard.join(QLatin1Char(',')).contains(QStringLiteral("1020"))) << "no completion notice";
    EXPECT_FALSE(cn->TransStarted());
    EXPECT_FALSE(files->MultipleOperation());

    // Passing over the referenced row: P1 and P3 go, P2 stays with the
    // change begun on it cancelled, not written.
    files = source(pratiche, {}, QStringLiteral("Codice"));
    files->setGlobalNotificationObject(actions);
    ASSERT_TRUE(files->FindRowColValue(Variant(QStringLiteral("Codice")), Variant(QStringLiteral("P2"))));
    files->setColValue(QStringLiteral("Codice"), Variant(QStringLiteral("PX")));
    actions->heard.clear();
    progress = std::make_shared<Recorder>();
    EXPECT_TRUE(files->DeleteSelectedRows(true, progress, true, false, false, true));
    EXPECT_EQ(values(pratiche, "Codice"), QStringList{QStringLiteral("P2")});
    EXPECT_EQ(progress->calls, firstRow + QStringList({QStringLiteral("progress 1014 2/2"), QStringLiteral("progress 1014 3/2"),
                                                       QStringLiteral("end 1014 1")}));
    EXPECT_EQ(progress->switches, (QStringList{"0", "0", "0", "1"}));
    EXPECT_EQ(actions->heard.filter(QStringLiteral("1020 ")), QStringList{QStringLiteral("1020 Pratiche")})
        << "one completion notice for the whole selection";
}

/// Complains once, after the recordset deleted its row, as a provider may
/// that failed on the way back; `first` runs before the complaint.
class Complaint final : public ado::RecordsetEvents {
public:
    std::function<void()> first;
    int told = 0;
    void RecordChangeComplete(ado::EventReasonEnum reason, int, const com::ComError *, ado::EventStatusEnum &,
                              ado::Recordset &) override
    {
        if (reason != ado::adRsnDelete || told++ > 0) return;
        if (first) first();
        throw com::ComError(int32_t(0x80040E21), QStringLiteral("Provider"), QStringLiteral("Errori in più passaggi"));
    }
};

TEST_P(RowDeletion, ARowShownDeletedByAFailedDeleteIsReadAgainAndDeletedWhenStillThere)
{
    // The recordset stays on a deleted row while other rows follow it.
    auto labels = source(etichette, {}, QStringLiteral("Codice DESC"));
    if (labels->UseDirectSqlForUpdate()) GTEST_SKIP() << "this engine's rows are deleted by statement";
    ASSERT_TRUE(labels->RowFirst());
    const QString oid = labels->RowOID().toString();
    auto complaint = std::make_shared<Complaint>();
    labels->Record()->addEventListener(complaint);
    // The row is put back as if the delete had not reached the database.
    complaint->first = [&] {
        cn->ExecuteQueryDirect(QStringLiteral("INSERT INTO Etichette (OID, Codice) VALUES (%1, 'E3')").arg(oid));
    };
    const QString trace = base.filePath(QStringLiteral("traccia.txt"));
    modLibTools::SetTraceFile(trace);
    {
        const auto untrace = qScopeGuard([] { modLibTools::SetTraceFile({}); });
        EXPECT_TRUE(labels->DeleteRow());
    }
    EXPECT_EQ(complaint->told, 1);
    EXPECT_EQ(values(etichette, "Codice"), (QStringList{QStringLiteral("E1"), QStringLiteral("E2")}));
    const QString traced = QString::fromUtf8(readFileBytes(trace));
    EXPECT_TRUE(traced.contains(QStringLiteral("DeleteRow: ")) && traced.count(QStringLiteral("DELETE ROW Etichette")) == 2)
        << traced.toStdString();

    // Gone from the database as well: the failure stands and nothing is
    // deleted. E1 and E2 are carried by files; the label E4 is free to go.
    admin->execute(QStringLiteral("INSERT INTO Etichette (Codice) VALUES ('E4')"));
    const QStringList before = snapshot();
    labels = source(etichette, {}, QStringLiteral("Codice DESC"));
    ASSERT_TRUE(labels->RowFirst());
    labels->Record()->addEventListener(complaint = std::make_shared<Complaint>());
    const auto [number, text] = failureOf([&] { labels->DeleteRow(); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrDeleteDataError);
    EXPECT_TRUE(text.contains(QStringLiteral("Errori in più passaggi"))) << text.toStdString();
    EXPECT_EQ(snapshot(), before) << "E4 is back";
}

TEST_P(RowDeletion, EachSelectedRowsChildRowsAreFoundAsTheyStandInTheTransaction)
{
    // Nothing refers to the files; P2 and P4 have no phases, P1 and P3 have.
    for (const char *t : {"Solleciti", "Rinnovi", "Appunti"})
        admin->execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    admin->execute(QStringLiteral("INSERT INTO Pratiche (Codice) VALUES ('P4')"));
    const QString parent = fasi->ParentOIDColumnName();
    const int32_t p2 = scalar(QStringLiteral("SELECT OID FROM Pratiche WHERE Codice = 'P2'")).toLong();
    const QStringList before = snapshot();

    // Without child deletion, a row with phases met after rows without
    // them is refused, and the rows before it are back.
    const auto refused = [&](const QString &where) {
        return failureOf([&] { source(pratiche, where, QStringLiteral("Codice"))->DeleteSelectedRows(false, nullptr, true); });
    };
    for (const QString &where : {QStringLiteral("Codice IN ('P2', 'P3', 'P4')"), QStringLiteral("Codice = 'P3'")}) {
        const auto [number, text] = refused(where);
        EXPECT_EQ(number, modGlobal::kErrorBase + krxrDeleteDataError) << where.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("[") + fasi->PresentationName(false) + QStringLiteral("] vi fanno riferimento")))
            << text.toStdString();
        EXPECT_EQ(snapshot(), before) << where.toStdString();
    }
    EXPECT_TRUE(source(pratiche, QStringLiteral("Codice IN ('P2', 'P4')"))->DeleteSelectedRows(false, nullptr, true))
        << "rows without phases go without child deletion";
    EXPECT_EQ(values(pratiche, "Codice"), (QStringList{QStringLiteral("P1"), QStringLiteral("P3")}));

    // A phase written in the caller's open transaction counts: P2 is back
    // with one, and is refused until its phase may go with it.
    admin->execute(QStringLiteral("INSERT INTO Pratiche (OID, Codice) VALUES (%1, 'P2')").arg(p2));
    cn->BeginTrans();
    cn->ExecuteQueryDirect(QStringLiteral("INSERT INTO Fasi (%1, Nome) VALUES (%2, 'F9')").arg(parent).arg(p2));
    const auto [number, text] = refused(QStringLiteral("Codice = 'P2'"));
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrDeleteDataError) << text.toStdString();
    EXPECT_TRUE(source(pratiche, {}, QStringLiteral("Codice"))->DeleteSelectedRows(true, nullptr, true));
    cn->CommitTrans();
    EXPECT_TRUE(values(pratiche, "Codice").isEmpty());
    EXPECT_TRUE(values(fasi, "Nome").isEmpty());
    EXPECT_TRUE(values(lavori, "Lavoro").isEmpty());
    EXPECT_EQ(phaseRules->deleted, (QStringList{QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F9"),
                                                QStringLiteral("F3")}))
        << "each file's phases went with it, in the order of the files";
}

INSTANTIATE_TEST_SUITE_P(Engines, RowDeletion, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

