// Deleting rows over a real archive: a file (Pratiche) goes with its phases
// (child rows), its owned attachment, the links of its labels, the notes of
// a temporary table that point at it and its document on disk; reminders
// that refer to it block the delete, or let go of it when asked; a phase
// that was the last one takes its file with it. A failure anywhere in the
// cascade leaves every table and every file exactly as it was.

#include "datasource_fixture.h"

#include "database/itfProgress.h"
#include "definitions/clsDefReference.h"
#include "util/modGlobal_errors.h"
#include "util/modLibTools.h"

#include "ado/Recordset.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using com::Variant;
using kotest::failureOf;

namespace {

/// A table class that refuses, in OnDeleteRow, the row whose `column`
/// holds `refuse` (nothing refused while it is empty).
class Refusing final : public itfSetData {
public:
    explicit Refusing(QString column) : m_column(std::move(column)) {}
    QString refuse;
    QStringList deleted;
    void OnDeleteRow(clsDataSource &ds) override
    {
        const QString value = ds.ColValue(m_column).toString().trimmed();
        if (!refuse.isEmpty() && value == refuse)
            throw com::ComError(int32_t(0x80040301), QStringLiteral("Regole"),
                                QStringLiteral("Non si elimina ") + value);
        deleted << value;
    }

private:
    QString m_column;
};

/// A table class with a name, a description and the columns a lambda adds.
template <class Structure>
class Table final : public itfDefTable {
public:
    Table(const char *name, Structure structure, std::shared_ptr<itfSetData> data = nullptr,
          const char *parent = nullptr, bool temporary = false)
        : m_name(QString::fromLatin1(name)), m_structure(std::move(structure)), m_data(std::move(data)),
          m_parent(parent ? QString::fromLatin1(parent) : QString()), m_temporary(temporary)
    {
    }
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(m_name);
        identity.setDescription(m_name);
        if (!m_parent.isEmpty()) {
            identity.setParentTableName(m_parent);
            identity.setMantainIndirectChangesNotification(true);
        }
        identity.setTemporaryData(m_temporary);
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        m_structure(col, inx, ref);
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &object) override { object = m_data; }

private:
    QString m_name;
    Structure m_structure;
    std::shared_ptr<itfSetData> m_data;
    QString m_parent;
    bool m_temporary;
};

template <class Structure>
std::shared_ptr<itfDefTable> table(const char *name, Structure structure, std::shared_ptr<itfSetData> data = nullptr,
                                   const char *parent = nullptr, bool temporary = false)
{
    return std::make_shared<Table<Structure>>(name, std::move(structure), std::move(data), parent, temporary);
}

void optional(clsDefColumns &col, const char *name, Kestrel_DataType type, int16_t size)
{
    col.Add(QString::fromLatin1(name), type, size, {}, {}, krulUserMissingParam, krulUserMissingParam,
            krulUserMissingParam, false);
}

/// The program's notification object: keeps the actions with their details
/// and agrees to every question.
class Actions final : public itfNotifyEvent {
public:
    QStringList heard;
    /// What the program does on hearing an action, besides keeping it.
    std::function<void(Kestrel_ActionEvents)> onEvent;
    void OnEvent(Kestrel_ActionEvents action, const KestrelObject &, const QString &detail) override
    {
        heard << QString::number(int(action)) + QLatin1Char(' ') + detail;
        if (onEvent) onEvent(action);
    }
    void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType, const QString &, bool &cancel) override
    {
        cancel = false;
    }
};

/// Files P1, P2, P3 with documents p1.txt, p2.txt; P1 has phases F1 and F2
/// (F2 with the works L1 and L2), P3 the phase F3; P1 owns the attachment A1 and P2 the attachment A2; P1
/// carries the labels E1 and E2, P2 the label E2; a note (temporary table)
/// points at P1; the reminder S1 refers to P2 and the renewal R1 (whose
/// reference needs an element) to P3. Shelves are empty; they own
/// attachments through a multiple reference.
class RowDeletion : public kotest::DataSourceArchive {
protected:
    void addTables() override
    {
        fileRules = std::make_shared<Refusing>(QStringLiteral("Codice"));
        phaseRules = std::make_shared<Refusing>(QStringLiteral("Nome"));
        workRules = std::make_shared<Refusing>(QStringLiteral("Lavoro"));
        attachmentRules = std::make_shared<Refusing>(QStringLiteral("Nome"));
        const auto add = [&](const std::shared_ptr<itfDefTable> &cls) {
            return clsDatabaseInternal::AddTable(*db, cls);
        };
        etichette = add(table("Etichette", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
            col.Add(QStringLiteral("Codice"), krxdText, 10);
        }));
        allegati = add(table(
            "Allegati",
            [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) { col.Add(QStringLiteral("Nome"), krxdText, 20); },
            attachmentRules));
        pratiche = add(table(
            "Pratiche",
            [](clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) {
                col.Add(QStringLiteral("Codice"), krxdText, 10);
                optional(col, "Documento", krxdTextFileEmbedded, 80);
                ref.Add(QStringLiteral("Etichette"), QStringLiteral("Etichette"), true, false);
                ref.Add(QStringLiteral("Allegato"), QStringLiteral("Allegati"), false, true, {}, {},
                        krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
                inx.Add(QStringLiteral("Codice"), true);
            },
            fileRules));
        fasi = add(table(
            "Fasi", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) { col.Add(QStringLiteral("Nome"), krxdText, 10); },
            phaseRules, "Pratiche"));
        lavori = add(table(
            "Lavori",
            [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) { col.Add(QStringLiteral("Lavoro"), krxdText, 10); },
            workRules, "Fasi"));
        appunti = add(table(
            "Appunti",
            [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
                col.Add(QStringLiteral("Testo"), krxdText, 20);
                ref.Add(QStringLiteral("Pratica"), QStringLiteral("Pratiche"), false, false, {}, {},
                        krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
            },
            nullptr, nullptr, true));
        solleciti = add(table("Solleciti", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
            col.Add(QStringLiteral("Testo"), krxdText, 20);
            ref.Add(QStringLiteral("Pratica"), QStringLiteral("Pratiche"), false, false, {}, {}, krulUserMissingParam,
                    krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        }));
        rinnovi = add(table("Rinnovi", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
            col.Add(QStringLiteral("Testo"), krxdText, 20);
            ref.Add(QStringLiteral("Pratica"), QStringLiteral("Pratiche"), false, false, {}, {}, krulUserMissingParam,
                    krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 1);
        }));
        scaffali = add(table("Scaffali", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
            col.Add(QStringLiteral("Testo"), krxdText, 20);
            ref.Add(QStringLiteral("Etichetta"), QStringLiteral("Etichette"), false, false, {}, {},
                    krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
            ref.Add(QStringLiteral("Allegati"), QStringLiteral("Allegati"), true, true);
        }));
    }

    void SetUp() override
    {
        DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(base.isValid());
        // Deletions roll back through the connection's transactions.
        cn = ScratchArchive::connect(kratSingleUser, vybTrue);
        cn->setForceRelativeBaseFilePath(base.path());
        for (const char *code : {"E1", "E2", "E3"})
            admin->execute(QStringLiteral("INSERT INTO Etichette (Codice) VALUES ('%1')").arg(QLatin1String(code)));
        for (const char *name : {"A1", "A2"})
            admin->execute(QStringLiteral("INSERT INTO Allegati (Nome) VALUES ('%1')").arg(QLatin1String(name)));
        const QString attachment = pratiche->ReferenceOIDColumnName(QStringLiteral("Allegato"));
        admin->execute(QStringLiteral("INSERT INTO Pratiche (Codice, Documento, %1) VALUES "
                                      "('P1', 'p1.txt', 1), ('P2', 'p2.txt', 2), ('P3', NULL, NULL)")
                           .arg(attachment));
        const QString parent = fasi->ParentOIDColumnName();
        for (const auto &[file, phase] : {std::pair{1, "F1"}, std::pair{1, "F2"}, std::pair{3, "F3"}})
            admin->execute(QStringLiteral("INSERT INTO Fasi (%1, Nome) VALUES (%2, '%3')")
                               .arg(parent)
                               .arg(file)
                               .arg(QLatin1String(phase)));
        for (const char *work : {"L1", "L2"})
            admin->execute(QStringLiteral("INSERT INTO Lavori (%1, Lavoro) VALUES (2, '%2')")
                               .arg(lavori->ParentOIDColumnName(), QLatin1String(work)));
        const auto cross = pratiche->References()->Item(QStringLiteral("Etichette"))->CrossReferenceTable();
        crossTable = cross->Name();
        container = cross->ContainerTableReference()->UniqueContainerRefOIDColName(false);
        element = cross->ReferencedTableReference()->UniqueContainerRefOIDColName(false);
        for (const auto &[file, label] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 2}})
            admin->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4, %5)")
                               .arg(crossTable, container, element)
                               .arg(file)
                               .arg(label));
        const auto insertReferring = [&](const std::shared_ptr<clsTable> &t, const char *text, int file) {
            admin->execute(QStringLiteral("INSERT INTO %1 (Testo, %2) VALUES ('%3', %4)")
                               .arg(t->Name(), t->ReferenceOIDColumnName(QStringLiteral("Pratica")),
                                    QLatin1String(text))
                               .arg(file));
        };
        insertReferring(appunti, "N1", 1);
        insertReferring(solleciti, "S1", 2);
        insertReferring(rinnovi, "R1", 3);
        write(QStringLiteral("p1.txt"), "documento di P1");
        write(QStringLiteral("p2.txt"), "documento di P2");
        actions = std::make_shared<Actions>();
    }

    void write(const QString &name, const QByteArray &text)
    {
        ASSERT_TRUE(QDir().mkpath(documents()));
        QFile file(documents() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString documents() const { return base.path() + QStringLiteral("/Pratiche/Documento"); }
    QStringList files() const { return QDir(documents()).entryList(QDir::Files, QDir::Name); }

    /// Every row of every table of the archive's files, and the documents on disk.
    QStringList snapshot()
    {
        QStringList all;
        for (const auto &t : {etichette, allegati, pratiche, fasi, lavori, appunti, solleciti, rinnovi}) {
            for (const QString &row : rows(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(t->Name(), t->OIDColumnName())))
                all << t->Name() + QLatin1Char(':') + row;
        }
        for (const QString &row : rows(QStringLiteral("SELECT * FROM ") + crossTable + QStringLiteral(" ORDER BY 1")))
            all << QStringLiteral("links:") + row;
        for (const QString &name : files()) all << QStringLiteral("file:") + name;
        return all;
    }
    QStringList values(const std::shared_ptr<clsTable> &t, const char *column)
    {
        return this->column(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(QLatin1String(column), t->Name()));
    }
    /// The label links as "file|label".
    QStringList links()
    {
        return rows(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1, %2").arg(container, element, crossTable));
    }

    /// The file of that code, current in a data source of its own.
    std::shared_ptr<clsDataSource> file(const QString &code)
    {
        auto ds = source(pratiche, QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        ds->setGlobalNotificationObject(actions);
        EXPECT_TRUE(ds->RowFirst()) << code.toStdString();
        return ds;
    }

    QTemporaryDir base;
    std::shared_ptr<Refusing> fileRules, phaseRules, workRules, attachmentRules;
    std::shared_ptr<Actions> actions;
    std::shared_ptr<clsTable> etichette, allegati, pratiche, fasi, lavori, appunti, solleciti, rinnovi, scaffali;
    QString crossTable, container, element;
};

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

TEST_P(RowDeletion, ReferringRowsBlockUnlessTheyAreToldToLetGo)
{
    const QStringList before = snapshot();

    // S1 refers to P2: refused as a cancel naming the reminders, nothing touched.
    auto p2 = file(QStringLiteral("P2"));
    const auto refused = failureOf([&] { p2->DeleteRow(); });
    EXPECT_EQ(refused.first, modGlobal::kErrorBase + krxrInternalCancelException);
    EXPECT_TRUE(refused.second.contains(QStringLiteral("alcuni dati della tabella [") + solleciti->PresentationName(false)
                                        + QStringLiteral("] vi fanno riferimento")))
        << refused.second.toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(p2->RowDeleting());
    EXPECT_FALSE(cn->TransStarted());

    // Quietly: False and the notice that it stays.
    actions->heard.clear();
    EXPECT_FALSE(p2->DeleteRow(Variant::missing(), true, nullptr, true, false, false, true));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(actions->heard.filter(QStringLiteral("1014 L'elemento [")).join(u',').endsWith(
        QStringLiteral(" non viene eliminato perchè risulta referenziato")))
        << actions->heard.join(u',').toStdString();

    // Child rows kept by the caller block with a delete error naming the phases.
    auto p1 = file(QStringLiteral("P1"));
    const auto withChildren = failureOf([&] { p1->DeleteRow(Variant::missing(), false); });
    EXPECT_EQ(withChildren.first, modGlobal::kErrorBase + krxrDeleteDataError);
    EXPECT_TRUE(withChildren.second.contains(QStringLiteral("[") + fasi->PresentationName(false) + QLatin1Char(']')))
        << withChildren.second.toStdString();
    EXPECT_EQ(snapshot(), before);

    // Told to let go: the reminder keeps its row with an empty reference;
    // the renewal, whose reference needs an element, goes with P3.
    EXPECT_TRUE(file(QStringLiteral("P2"))->DeleteRow(Variant::missing(), true, nullptr, true, true));
    EXPECT_EQ(rows(QStringLiteral("SELECT Testo, %1 FROM Solleciti")
                       .arg(solleciti->ReferenceOIDColumnName(QStringLiteral("Pratica")))),
              QStringList{QStringLiteral("S1|<null>")});
    EXPECT_TRUE(file(QStringLiteral("P3"))->DeleteRow(Variant::missing(), true, nullptr, true, true));
    EXPECT_TRUE(values(rinnovi, "Testo").isEmpty());
    EXPECT_EQ(values(pratiche, "Codice"), QStringList{QStringLiteral("P1")});
}

TEST_P(RowDeletion, AFailureAnywhereInTheCascadeLeavesEverythingAsItWas)
{
    // Refused by the table class of a row the cascade reaches: the second
    // phase (after the notes and the first phase went), a work two levels
    // down, the owned attachment (after the file's own document and row
    // went), or the file itself.
    struct Case {
        const char *what;
        Refusing *rules;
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

TEST_P(RowDeletion, ARowHeldThroughAMultipleReferenceBlocksWhetherOwnedOrNot)
{
    // The shelf S2 owns the attachments A3 and A4; P1 carries the label E1.
    admin->execute(QStringLiteral("INSERT INTO Allegati (Nome) VALUES ('A3'), ('A4')"));
    admin->execute(QStringLiteral("INSERT INTO Scaffali (Testo) VALUES ('S2')"));
    const auto shelfCross = scaffali->References()->Item(QStringLiteral("Allegati"))->CrossReferenceTable();
    const QString shelfColumns =
        shelfCross->ContainerTableReference()->UniqueContainerRefOIDColName(false) + QStringLiteral(", ")
        + shelfCross->ReferencedTableReference()->UniqueContainerRefOIDColName(false);
    const QString shelfLinks =
        QStringLiteral("SELECT %1 FROM %2 ORDER BY 1, 2").arg(shelfColumns, shelfCross->Name());
    admin->execute(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (1, 3), (1, 4)").arg(shelfCross->Name(), shelfColumns));
    ASSERT_EQ(rows(shelfLinks), (QStringList{QStringLiteral("1|3"), QStringLiteral("1|4")}));

    struct Case {
        std::shared_ptr<clsTable> table;
        const char *where;
        std::shared_ptr<clsTable> holder;
        QString linksSql;
        QStringList linksAfter;
    };
    const Case cases[] = {
        {etichette, "Codice = 'E1'", pratiche,
         QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY 1, 2").arg(container, element, crossTable),
         {QStringLiteral("1|2"), QStringLiteral("2|2")}},
        {allegati, "Nome = 'A3'", scaffali, shelfLinks, {QStringLiteral("1|4")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        const QStringList before = snapshot() + rows(shelfLinks);
        const auto held = [&] {
            auto ds = source(c.table, QString::fromLatin1(c.where));
            EXPECT_TRUE(ds->RowFirst());
            return ds;
        };

        // Deleted on its own, the row would leave its holder's list unnoticed.
        const auto refused = failureOf([&] { held()->DeleteRow(); });
        EXPECT_EQ(refused.first, modGlobal::kErrorBase + krxrInternalCancelException);
        EXPECT_TRUE(refused.second.contains(QStringLiteral("alcuni dati della tabella [")
                                            + c.holder->PresentationName(false)
                                            + QStringLiteral("] vi fanno riferimento")))
            << refused.second.toStdString();
        EXPECT_FALSE(held()->DeleteRow(Variant::missing(), true, nullptr, true, false, false, true));
        EXPECT_EQ(snapshot() + rows(shelfLinks), before) << "nothing went, not even a link";

        // Told to let go, the holder drops it and keeps its other elements.
        EXPECT_TRUE(held()->DeleteRow(Variant::missing(), true, nullptr, true, true));
        EXPECT_TRUE(source(c.table, QString::fromLatin1(c.where))->DataEmpty());
        EXPECT_EQ(rows(c.linksSql), c.linksAfter);
    }

    // The owner itself may let its element go: the element leaves the list and the table.
    auto shelf = source(scaffali);
    ASSERT_TRUE(shelf->RowFirst());
    auto attachment = source(allegati, QStringLiteral("Nome = 'A4'"));
    ASSERT_TRUE(attachment->RowFirst());
    attachment->SetContainerReference(scaffali->References()->Item(QStringLiteral("Allegati")), shelf);
    EXPECT_TRUE(attachment->DeleteRow());
    EXPECT_TRUE(rows(shelfLinks).isEmpty());
    EXPECT_EQ(values(allegati, "Nome"), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
}

TEST_P(RowDeletion, ARowSkippedBecauseSomethingRefersToItKeepsTheLinksThatCarryIt)
{
    // E2 is carried by P1 and P2, and a shelf refers to it; E1 only by P1.
    admin->execute(QStringLiteral("INSERT INTO Scaffali (Testo, %1) VALUES ('S1', 2)")
                       .arg(scaffali->ReferenceOIDColumnName(QStringLiteral("Etichetta"))));
    ASSERT_EQ(links(), (QStringList{QStringLiteral("1|1"), QStringLiteral("1|2"), QStringLiteral("2|2")}));

    // One row on its own, then a selection: the shelf keeps E2, and so do its links.
    auto e2 = source(etichette, QStringLiteral("Codice = 'E2'"));
    ASSERT_TRUE(e2->RowFirst());
    EXPECT_FALSE(e2->DeleteRow(Variant::missing(), true, nullptr, true, false, false, true));
    EXPECT_EQ(links(), (QStringList{QStringLiteral("1|1"), QStringLiteral("1|2"), QStringLiteral("2|2")}));

    // The files that carry E1 and E2 keep them too; only E3, held by nothing, goes.
    auto labels = source(etichette, {}, QStringLiteral("Codice"));
    ASSERT_TRUE(labels->RowFirst());
    EXPECT_TRUE(labels->DeleteSelectedRows(true, nullptr, true, false, false, true));
    EXPECT_EQ(values(etichette, "Codice"), (QStringList{QStringLiteral("E1"), QStringLiteral("E2")}));
    EXPECT_EQ(links(), (QStringList{QStringLiteral("1|1"), QStringLiteral("1|2"), QStringLiteral("2|2")}));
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

INSTANTIATE_TEST_SUITE_P(Engines, RowDeletion, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);

TEST_P(RowDeletion, WithItsChecksADeleteRefusesARowWhoseFirstChildRowHasChildRowsOfItsOwn)
{
    // The checks look at the first child row of each child table as a row
    // that may have no children itself; the delete without checks takes the
    // whole chain. P4's first phase F4 has the work L3, its second F5 none;
    // P1's first phase F1 has none (its works hang from F2).
    admin->execute(QStringLiteral("INSERT INTO Pratiche (Codice) VALUES ('P4')"));
    const int32_t p4 = scalar(QStringLiteral("SELECT OID FROM Pratiche WHERE Codice = 'P4'")).toLong();
    for (const char *phase : {"F4", "F5"})
        admin->execute(QStringLiteral("INSERT INTO Fasi (%1, Nome) VALUES (%2, '%3')")
                           .arg(fasi->ParentOIDColumnName())
                           .arg(p4)
                           .arg(QLatin1String(phase)));
    const int32_t f4 = scalar(QStringLiteral("SELECT OID FROM Fasi WHERE Nome = 'F4'")).toLong();
    admin->execute(QStringLiteral("INSERT INTO Lavori (%1, Lavoro) VALUES (%2, 'L3')")
                       .arg(lavori->ParentOIDColumnName())
                       .arg(f4));
    admin->execute(QStringLiteral("DELETE FROM Appunti"));
    const QStringList before = snapshot();

    const auto [number, text] = failureOf([&] {
        source(pratiche, QStringLiteral("Codice = 'P4'"))->DeleteSelectedRows(true, nullptr, true);
    });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrDeleteDataError);
    EXPECT_TRUE(text.contains(QStringLiteral("[") + lavori->PresentationName(false) + QStringLiteral("] vi fanno riferimento")))
        << text.toStdString();
    EXPECT_EQ(snapshot(), before) << "nothing deleted";
    EXPECT_FALSE(cn->TransStarted());

    EXPECT_TRUE(source(pratiche, QStringLiteral("Codice = 'P1'"))->DeleteSelectedRows(true, nullptr, true))
        << "works under a later phase do not stop the checks";
    EXPECT_TRUE(source(pratiche, QStringLiteral("Codice = 'P4'"))->DeleteSelectedRows(true, nullptr, false));
    EXPECT_EQ(values(pratiche, "Codice"), (QStringList{QStringLiteral("P2"), QStringLiteral("P3")}));
    EXPECT_EQ(values(fasi, "Nome"), QStringList{QStringLiteral("F3")});
    EXPECT_TRUE(values(lavori, "Lavoro").isEmpty()) << "without checks the whole chain goes";
}

