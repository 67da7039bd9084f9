// A row's reference asked again and again, as the table rules ask it: every
// event heard, every value read and every query sent at each ask, along a
// walk that changes the key, keeps it, names no row or none at all, changes
// the referenced row in this and in another session, holds the data source
// across the next ask, and adds and cancels a row.

#include "datasource_recorder.h"
#include "datasource_refelements_fixture.h"

using com::Variant;

namespace {

/// The connection's waits: their start and end, what an asynchronous
/// opening raises (the waiting frame's and Esc's cue).
struct Waits final : ConnectionEventsListener {
    QStringList *log = nullptr;
    void OnQueryStart() override
    {
        if (log) *log << QStringLiteral("wait");
    }
    void OnQueryEnd(bool done) override
    {
        if (log) *log << (done ? QStringLiteral("waited") : QStringLiteral("wait given up"));
    }
};

class ReferenceAsks : public kotest::ElementsArchive {
protected:
    void SetUp() override
    {
        ElementsArchive::SetUp();
        if (HasFatalFailure()) return;
        const QString category = link(QStringLiteral("Categoria"));
        // A stale link, as another session's delete leaves one.
        const bool server = kind != krxtSQLite;
        admin->execute(server ? QStringLiteral("SET FOREIGN_KEY_CHECKS = 0") : QStringLiteral("PRAGMA foreign_keys = OFF"));
        admin->execute(QStringLiteral("INSERT INTO Pratiche (Codice, %1) VALUES ('P3', 987654)").arg(category));
        admin->execute(server ? QStringLiteral("SET FOREIGN_KEY_CHECKS = 1") : QStringLiteral("PRAGMA foreign_keys = ON"));
        admin->execute(QStringLiteral("INSERT INTO Pratiche (Codice) VALUES ('P4')"));
        queries = std::make_shared<kotest::QueryCounter>();
        cn->Events()->addListener(queries);
        files = source(pratiche, {}, QStringLiteral("Codice"));
        heard.log = &log;
        heard.listen(*files->Events());
        waits = std::make_shared<Waits>();
        waits->log = &log;
        cn->Events()->addListener(waits);
    }
    void TearDown() override
    {
        if (cn && queries) cn->Events()->removeListener(queries.get());
        if (cn && waits) cn->Events()->removeListener(waits.get());
        ElementsArchive::TearDown();
    }

    /// One ask of the current row's category: what was heard while asking,
    /// then what the rows read give and the queries both sent.
    QString ask(const QString &label, std::shared_ptr<clsDataSource> *keep = nullptr)
    {
        log.clear();
        const int sent = queries->count;
        auto referenced = files->GetReference(QStringLiteral("Categoria"));
        const QString events = log.join(QLatin1Char(','));
        log.clear();
        QStringList rows;
        if (referenced->DataEmpty()) {
            rows << QStringLiteral("empty");
        } else {
            const auto row = [&] {
                rows << referenced->RowOID().toString() + QLatin1Char('=')
                            + referenced->ColValue(QStringLiteral("Descrizione")).toString();
            };
            // A shared data source stays fixed on its row.
            if (referenced->RecordFixed())
                row();
            else
                for (bool more = referenced->RowFirst(); more; more = referenced->RowNext()) row();
        }
        const QString read = log.join(QLatin1Char(','));
        const bool held = keep && *keep && keep->get() == referenced.get();
        QString line = label + QStringLiteral(" | asked: ") + events + QStringLiteral(" | rows: ")
            + rows.join(QLatin1Char(',')) + QStringLiteral(" | read: ") + read
            + QStringLiteral(" | queries: ") + QString::number(queries->count - sent)
            + QStringLiteral(" | bound: ") + (referenced->ContainerDataSource().get() == files.get() ? "yes" : "no")
            + QStringLiteral(" | fixed: ") + (referenced->RecordFixed() ? "yes" : "no");
        if (keep) {
            line += QStringLiteral(" | held one: ") + (held ? "same" : "other");
            *keep = referenced;
        }
        return line;
    }

    bool moveTo(const QString &code)
    {
        for (bool more = files->RowFirst(); more; more = files->RowNext())
            if (files->ColValue(QStringLiteral("Codice")).toString() == code) return true;
        return false;
    }

    /// Every ask along the walk, and what the data source held across the
    /// next asks hears meanwhile.
    QStringList walk()
    {
        QStringList trail;
        const auto at = [&](const char *code) {
            if (!moveTo(QString::fromLatin1(code))) ADD_FAILURE() << code;
        };
        at("P1");
        trail << ask(QStringLiteral("P1"));
        trail << ask(QStringLiteral("P1 again"));
        at("P2");
        trail << ask(QStringLiteral("P2"));
        at("P3");
        trail << ask(QStringLiteral("P3 names no row"));
        at("P4");
        trail << ask(QStringLiteral("P4 names none"));
        at("P1");
        trail << ask(QStringLiteral("P1 back"));
        {
            auto category = source(categorie, QStringLiteral("Codice = 'C1'"));
            if (category->RowFirst()) {
                category->setColValue(QStringLiteral("Descrizione"), QStringLiteral("Prima"));
                category->UpdateRow();
            }
        }
        trail << ask(QStringLiteral("P1 changed here"));
        admin->execute(QStringLiteral("UPDATE Categorie SET Descrizione = 'Altrove' WHERE Codice = 'C1'"));
        trail << ask(QStringLiteral("P1 changed elsewhere"));

        std::shared_ptr<clsDataSource> held;
        QStringList heldHeard;
        kotest::RecordingListener onHeld;
        onHeld.log = &heldHeard;
        trail << ask(QStringLiteral("P1 held"), &held);
        onHeld.listen(*held->Events());
        trail << ask(QStringLiteral("P1 while held"), &held);
        at("P2");
        trail << ask(QStringLiteral("P2 while held"), &held);
        trail << QStringLiteral("held heard: ") + heldHeard.join(QLatin1Char(','));
        held.reset();
        trail << ask(QStringLiteral("P2 let go"));

        files->NewRow();
        files->setColValue(QStringLiteral("Codice"), QStringLiteral("P9"));
        trail << ask(QStringLiteral("new row"));
        // The reference's events, with the element their handler reads.
        log.clear();
        events->log.clear();
        files->SetReference(QStringLiteral("Categoria"), Variant(QStringLiteral("OID:3")));
        trail << QStringLiteral("set heard: ") + log.join(QLatin1Char(',')) + QStringLiteral(" | table: ")
                + events->log.join(QLatin1Char(','));
        trail << ask(QStringLiteral("new row set"));
        files->SetReference(QStringLiteral("Categoria"), Variant(QStringLiteral("OID:4")));
        trail << ask(QStringLiteral("new row set again"));
        files->CancelRow();
        trail << ask(QStringLiteral("cancelled"));
        return trail;
    }

    std::shared_ptr<kotest::QueryCounter> queries;
    std::shared_ptr<Waits> waits;
    std::shared_ptr<clsDataSource> files;
    QStringList log;
    kotest::RecordingListener heard;
};

/// What each ask of the walk hears and reads on a synchronous connection.
QStringList synchronous()
{
    // Every ask is heard by the row's listeners as the binding of a new
    // data source; a row's category is read by a probe of its key and then
    // its row (two queries), a stale link by the probe alone, no link by
    // nothing; a held data source open on the same row is shared, fixed on
    // it, and hears the row's move to another key as a move and a close.
    return {
        QStringLiteral("P1 | asked: OnBindReference | rows: 1=Categoria 1 | read:  | queries: 2 | bound: yes | fixed: no"),
        QStringLiteral("P1 again | asked: OnBindReference | rows: 1=Categoria 1 | read:  | queries: 2 | bound: yes | fixed: no"),
        QStringLiteral("P2 | asked: OnBindReference | rows: 2=Categoria 2 | read:  | queries: 2 | bound: yes | fixed: no"),
        QStringLiteral("P3 names no row | asked: OnBindReference | rows: empty | read:  | queries: 1 | bound: yes | fixed: no"),
        QStringLiteral("P4 names none | asked: OnBindReference | rows: empty | read:  | queries: 0 | bound: yes | fixed: no"),
        QStringLiteral("P1 back | asked: OnBindReference | rows: 1=Categoria 1 | read:  | queries: 2 | bound: yes | fixed: no"),
        QStringLiteral("P1 changed here | asked: OnBindReference | rows: 1=Prima | read:  | queries: 2 | bound: yes | fixed: no"),
        QStringLiteral("P1 changed elsewhere | asked: OnBindReference | rows: 1=Altrove | read:  | queries: 2 | bound: yes | fixed: no"),
        QStringLiteral("P1 held | asked: OnBindReference | rows: 1=Altrove | read:  | queries: 2 | bound: yes | fixed: no | held one: other"),
        QStringLiteral("P1 while held | asked: OnBindReference | rows: 1=Altrove | read:  | queries: 0 | bound: yes | fixed: yes | held one: same"),
        QStringLiteral("P2 while held | asked: OnBindReference | rows: 2=Categoria 2 | read:  | queries: 2 | bound: yes | fixed: no | held one: other"),
        QStringLiteral("held heard: OnMove,OnClose"),
        QStringLiteral("P2 let go | asked: OnBindReference | rows: 2=Categoria 2 | read:  | queries: 2 | bound: yes | fixed: no"),
        QStringLiteral("new row | asked: OnBindReference | rows: empty | read:  | queries: 0 | bound: yes | fixed: no"),
        QStringLiteral("set heard: OnUpdateField OID_Categoria,OnUpdateField vy_Signature,OnUpdateReference Categoria,"
                       "OnUpdateReferenceComplete Categoria | table: update Categoria 3"),
        QStringLiteral("new row set | asked: OnBindReference | rows: 3=Categoria 3 | read:  | queries: 2 | bound: yes | fixed: no"),
        QStringLiteral("new row set again | asked: OnBindReference | rows: 4=Categoria 4 | read:  | queries: 2 | bound: yes | fixed: no"),
        QStringLiteral("cancelled | asked: OnBindReference | rows: 2=Categoria 2 | read:  | queries: 2 | bound: yes | fixed: no"),
    };
}

void expectTrail(const QStringList &trail, const QStringList &expected)
{
    ASSERT_EQ(trail.size(), expected.size()) << trail.join(QLatin1Char('\n')).toStdString();
    for (qsizetype i = 0; i < trail.size(); ++i) EXPECT_EQ(trail[i], expected[i]);
}

} // namespace

TEST_P(ReferenceAsks, EveryAskOfARowsReferenceIsHeardAndReadAsAFreshDataSourceWouldBe)
{
    // The categories are "Categoria N" for N = 1..5 (the archive's own rows).
    const QStringList trail = walk();
    expectTrail(trail, synchronous());
}


TEST_P(ReferenceAsks, OnAnAsynchronousConnectionEveryAskWaitsAsAFreshDataSourceWould)
{
    cn->setQueryModeAsync(true);
    cn->setQueryNotificationTime(0);
    files = source(pratiche, {}, QStringLiteral("Codice"));
    heard.listen(*files->Events());
    // Every read that sends its queries waits once, as a fresh data source's
    // does, and so does setting the reference (it reads its element); the
    // probe of a stale link stays synchronous, the shared row reads nothing.
    QStringList expected = synchronous();
    for (QString &line : expected) {
        line.replace(QStringLiteral(" | read:  | queries: 2"), QStringLiteral(" | read: wait,waited | queries: 2"));
        line.replace(QStringLiteral("set heard: "), QStringLiteral("set heard: wait,waited,"));
    }
    expectTrail(walk(), expected);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReferenceAsks, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
