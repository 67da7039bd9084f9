// The row copy's less travelled roads, on an SQLite source and an archive of
// each engine: a row copied into another container of the same database,
// parent rows never identified, required columns given a value before the
// save, a reference filled from a plain column, references kept by a key of
// their own in one archive and by the OID in the other, and the update events
// of an owned reference heard once the copy has filled it.

#include "database_fixture.h"

#include "database/clsDefTables.h"
#include "database/clsKestrel.h"
#include "database/clsTables.h"
#include "database/itfDefDatabase.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "table/clsTable.h"

using com::Variant;

namespace {

/// What the table classes of customers and orders hear of references, in order.
QStringList g_heard;
/// The reference whose update notification the table class refuses.
QString g_refused;

// Nations are matched by their two letter Sigla, the column the index covers, so the tests can add
// them in any order and under any key. No handler is installed here: adding a nation leaves
// g_heard untouched.
class Nazioni final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Nazioni")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Sigla"), krxdText, 2);
        inx.Add(QStringLiteral("Sigla"), true, QStringLiteral("NazioneSigla"));
    }
};

/// Records the reference notifications; refuses the update of `g_refused`.
class ReferenceRecorder final : public itfSetData {
public:
    // Both flags and the passed data source are left as they came, so recording alone does not
    // alter the course of an update.
    void OnBeforeUpdateReference(clsDataSource &, std::shared_ptr<clsDataSource> &, QString &name, bool &,
                                 bool &) override
    {
        g_heard << QStringLiteral("before ") + name;
    }
    void OnUpdateReference(clsDataSource &, std::shared_ptr<clsDataSource> &, QString &name, bool &, bool &) override
    {
        // The name is recorded before the refusal is thrown. A refused update therefore still
        // shows in g_heard, and the replay test can expect the same two entries for Nota whether
        // the handler fails or not.
        g_heard << QStringLiteral("update ") + name;
        // An empty g_refused matches no reference name, so clearing it turns refusals off. The
        // error number 0x80040301 differs from the one the replay test expects to reach the
        // caller.
        if (name == g_refused)
            throw com::ComError(int32_t(0x80040301), QStringLiteral("Regole"), QStringLiteral("Totale non ricalcolato"));
    }
};

/// A reference the row may leave empty.
std::shared_ptr<clsDefReference> optionalReference(clsDefReferences &ref, const char *name, const char *referenced,
                                                   bool multiple, bool owner, const QString &code = {})
{
    return ref.Add(QString::fromLatin1(name), QString::fromLatin1(referenced), multiple, owner, code, {},
                   krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
}

/// Notes and order lines: nothing but the key identifies them.
class Note final : public itfDefTable {
public:
    // The table name is a parameter because the same definition serves two tables, Note and Righe,
    // each with only the Testo column.
    explicit Note(const char *name) : m_name(QString::fromLatin1(name)) {}
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(m_name); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Testo"), krxdText, 40);
    }

private:
    QString m_name;
};

/// Orders and quotes: both list lines of the one table of lines.
class Contenitore final : public itfDefTable {
public:
    // Two tables, Ordini and Preventivi, come from this class. They need a shared table of lines
    // so that the same row can be listed from two containers.
    explicit Contenitore(const char *name) : m_name(QString::fromLatin1(name)) {}
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(m_name); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Numero"), krxdInteger);
        // A list that is not owned: an order and a quote can link the same line, and the links sit
        // in a cross reference table of their own, which the tests query by the name the reference
        // reports.
        optionalReference(ref, "Righe", "Righe", true, false);
        // The table name goes into the index name, giving OrdiniNumero and PreventiviNumero.
        // SQLite wants index names unique in the whole database, so a fixed name would clash
        // between the two tables.
        inx.Add(QStringLiteral("Numero"), true, m_name + QStringLiteral("Numero"));
    }
    // The handler is how a test tells lines added through the order's reference, which are heard,
    // from link rows copied directly, which are not.
    void DefineDefaultData(std::shared_ptr<itfSetData> &object) override { object = std::make_shared<ReferenceRecorder>(); }

private:
    QString m_name;
};

/// Product groups: any two groups of the same name are alike.
class Gruppi final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Gruppi")); }
    // No index is declared on Nome, so two groups may both be called Ferramenta. The test that
    // turns parent identification off depends on that.
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Nome"), krxdText, 20);
    }
};

/// Products inherit from their group.
class Articoli final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Articoli"));
        // The parent gives each product the link column OID_vyParent_Gruppi, which the SQL of the
        // tests joins on. In code the link is set under the name ParentReferenceName() returns.
        identity.setParentObjectName(QStringLiteral("Gruppi"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        inx.Add(QStringLiteral("Codice"), true, QStringLiteral("ArticoloCodice"));
    }
};

/// Chapters, numbered once each and with a note of their own, and the
/// sections that inherit from them.
class Capitoli final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Capitoli")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Numero"), krxdInteger);
        // Declared on the parent table, not on Paragrafi, so that a section can be asked to replay
        // a reference that only its chapter has.
        optionalReference(ref, "Commento", "Note", false, false);
        // Numero is what identifies a chapter: a new chapter given number 1 repeats the existing
        // chapter 1, the situation the section copy has to resolve.
        inx.Add(QStringLiteral("Numero"), true, QStringLiteral("CapitoloNumero"));
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &object) override { object = std::make_shared<ReferenceRecorder>(); }
};

// Sections install no handler themselves. What is heard when a section replays Commento therefore
// comes from the recorder of Capitoli.
class Paragrafi final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Paragrafi"));
        identity.setParentObjectName(QStringLiteral("Capitoli"));
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Titolo"), krxdText, 20);
        inx.Add(QStringLiteral("Titolo"), true, QStringLiteral("ParagrafoTitolo"));
    }
};

/// Contacts name their nation by its code, in a plain column.
class Contatti final : public itfDefTable {
public:
    // Codice, Nome and Nazione bear the same names as in Clienti, so a contact can be copied into
    // a customer by name. Fido and Avvertenze are absent on purpose of the required column test,
    // and Nazione is plain text here but a reference there.
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Contatti")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Nome"), krxdText, 40);
        // The final false makes the column optional; the arguments before it are placeholders that
        // have to be passed to reach it. Sconto in Clienti is declared the same way and stays NULL
        // when nothing fills it.
        col.Add(QStringLiteral("Nazione"), krxdText, 2, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        inx.Add(QStringLiteral("Codice"), true, QStringLiteral("ContattoCodice"));
    }
};

/// Customers: required amounts and notes, an optional discount, the nation
/// kept by its OID or (with `byCode`) by its code in a column of the row,
/// a note and a list of contacts the customer owns.
class Clienti final : public itfDefTable {
public:
    // The choice is made per definition, not per row: one archive object describes customers with
    // a nation kept by OID, another describes them with a nation kept by code.
    explicit Clienti(bool byCode) : m_byCode(byCode) {}
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(QStringLiteral("Clienti")); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        col.Add(QStringLiteral("Nome"), krxdText, 40);
        col.Add(QStringLiteral("Fido"), krxdDouble);
        col.Add(QStringLiteral("Avvertenze"), krxdText, 40);
        col.Add(QStringLiteral("Sconto"), krxdDouble, 0, {}, {}, krulUserMissingParam, krulUserMissingParam,
                krulUserMissingParam, false);
        // The extra column and the custom definition further down belong together, both under
        // m_byCode: the definition names CodNazione as the column holding the reference, so
        // neither may be changed or dropped alone.
        if (m_byCode)
            col.Add(QStringLiteral("CodNazione"), krxdText, 2, {}, {}, krulUserMissingParam, krulUserMissingParam,
                    krulUserMissingParam, false);
        // The reference is called Nazione in both forms, and only its storage changes: OID_Nazione
        // by default, CodNazione by code. The common name lets a copy pair the two ends across
        // definitions.
        const auto nazione = optionalReference(ref, "Nazione", "Nazioni", false, false, QStringLiteral("Sigla"));
        if (m_byCode) nazione->SetCustomDefinition(QStringLiteral("CodNazione"), QStringLiteral("Sigla"));
        // Nota is owned and single, Recapiti owned and multiple, Nazione neither. The replay test
        // relies on this spread, since each combination of filters has to pick a different set; a
        // further owned list would change its expected results.
        optionalReference(ref, "Nota", "Note", false, true);
        optionalReference(ref, "Recapiti", "Note", true, true);
        inx.Add(QStringLiteral("Codice"), true, QStringLiteral("ClienteCodice"));
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &object) override { object = std::make_shared<ReferenceRecorder>(); }

private:
    bool m_byCode;
};

// Describes all the tables of an archive, with referenced and parent tables listed ahead of those
// that use them. The flag reaches Clienti only; the other tables are the same in both forms.
class Archivio final : public itfDefDatabase {
public:
    explicit Archivio(bool byCode) : m_byCode(byCode) {}
    void Define(clsDefTables &list) override
    {
        list.Add(std::make_shared<Nazioni>());
        list.Add(std::make_shared<Note>("Note"));
        list.Add(std::make_shared<Note>("Righe"));
        list.Add(std::make_shared<Contenitore>("Ordini"));
        list.Add(std::make_shared<Contenitore>("Preventivi"));
        list.Add(std::make_shared<Gruppi>());
        list.Add(std::make_shared<Articoli>());
        list.Add(std::make_shared<Capitoli>());
        list.Add(std::make_shared<Paragrafi>());
        list.Add(std::make_shared<Contatti>());
        list.Add(std::make_shared<Clienti>(m_byCode));
    }

private:
    bool m_byCode;
};

/// An SQLite source archive holding nation IT, and an archive of the engine
/// under test with the same tables as the destination.
class CopyRules : public kotest::EmptyArchive {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the steps below use its temporary folder and its
        // connection to the engine under test.
        EmptyArchive::SetUp();
        // These are globals, shared by the tests of one process, so entries or a refusal left by
        // an earlier test would otherwise leak into this one.
        g_heard.clear();
        g_refused.clear();
        source = std::make_shared<clsConnection>();
        source->ConnectEx(kotest::newSqliteFile(folder.filePath(QStringLiteral("origine.sqlite"))), {}, {}, {},
                          krxtSQLite);
        db = clsKestrel::DefineDatabase(std::make_shared<Archivio>(false), QStringLiteral("ArchivioRegole"));
        // The tables have to be brought into being on each connection before a row can be added,
        // so this call precedes the nation below, and the destination gets its own call.
        db->DB_CheckUpdate(*source);
        destination = connect();
        db->DB_CheckUpdate(*destination);
        // Only the source gets a nation. The destination starts with none, so each test decides
        // which nations it holds and in what order they take their keys.
        nation(*db, source, "IT");
    }

    // Takes the database as an argument, not the fixture's db, because one test also fills an
    // archive made from a second definition. The returned value is the key of the new row, which
    // tests compare with OIDs read by SQL.
    static Variant nation(clsDatabase &database, const std::shared_ptr<clsConnection> &cn, const char *code)
    {
        return database.Tables()->Item(Variant(QStringLiteral("Nazioni")))->GetDataSource(cn, DataSourceQuery{})->AddRow(
            {{QStringLiteral("Sigla"), Variant(QString::fromLatin1(code))}});
    }

    std::shared_ptr<clsTable> table(const QString &name) const { return db->Tables()->Item(Variant(name)); }
    // Each call asks for a new data source, so it reads what was saved before the call. The tests
    // use the result at once as standing on its first row; with a single row in the table that is
    // the row meant. An empty filter reads the whole table.
    std::shared_ptr<clsDataSource> open(const char *name, const std::shared_ptr<clsConnection> &cn,
                                        const QString &where = {}) const
    {
        DataSourceQuery query;
        query.where = where;
        return table(QString::fromLatin1(name))->GetDataSource(cn, query);
    }

    std::shared_ptr<clsConnection> source;
    std::shared_ptr<clsConnection> destination;
    std::shared_ptr<clsDatabase> db;
};

} // namespace

TEST_P(CopyRules, ARowCopiedIntoAnotherContainerOfItsOwnDatabaseBecomesANewRow)
{
    // One line listed by an order and by a quote; lines are told apart by
    // nothing but their key, so a lookup finds the very line copied.
    const Variant viti = open("Righe", destination)->AddRow({{QStringLiteral("Testo"), Variant(QStringLiteral("Viti"))}});
    open("Ordini", destination)->AddRow({{QStringLiteral("Numero"), Variant(int32_t(1))}, {QStringLiteral("Righe"), viti}});
    open("Preventivi", destination)->AddRow({{QStringLiteral("Numero"), Variant(int32_t(1))}, {QStringLiteral("Righe"), viti}});
    struct Case {
        const char *name;
        const char *container;
        QStringList lines;
    };
    // The order of the cases matters, as the rows are not reset. Copying into the order itself
    // finds the line and leaves one Viti; copying into the quote then adds a second, though the
    // quote already lists the original.
    for (const Case &c : {Case{"the same container", "Ordini", {"Viti"}}, Case{"another container", "Preventivi", {"Viti", "Viti"}}}) {
        SCOPED_TRACE(c.name);
        const auto lines = open("Ordini", destination)->GetReference(QStringLiteral("Righe"));
        ASSERT_FALSE(lines->DataEmpty());
        const auto into = open(c.container, destination)->GetReference(QStringLiteral("Righe"));
        const Variant copied = lines->CopyRow(*into);
        EXPECT_EQ(column(QStringLiteral("SELECT Testo FROM Righe")), c.lines);
        // One row left means the returned key must be that of the original line; two rows mean it
        // must be a different one. The comparison thus follows from the expected row count.
        EXPECT_EQ(copied.toString() == viti.toString(), c.lines.size() == 1) << "the line itself, or a new one";
    }
}

TEST_P(CopyRules, ABasicCopyWithEventsOffCopiesTheLinkRowsThemselves)
{
    // The lines have the same keys in both archives; the destination's
    // order lists a line the source's does not.
    for (const auto &cn : {source, destination}) {
        // Rows are added in the same order on both sides, so in these new tables Viti takes key 1
        // and Bulloni key 2 in each archive. Dadi, added afterwards to the destination only, has
        // no counterpart in the source.
        const auto righe = open("Righe", cn);
        for (const char *text : {"Viti", "Bulloni"}) righe->AddRow({{QStringLiteral("Testo"), Variant(QString::fromLatin1(text))}});
    }
    const Variant dadi = open("Righe", destination)->AddRow({{QStringLiteral("Testo"), Variant(QStringLiteral("Dadi"))}});
    open("Ordini", source)->AddRow({{QStringLiteral("Numero"), Variant(int32_t(1))},
                                    {QStringLiteral("Righe"), Variant(int32_t(1))},
                                    {QStringLiteral("Righe"), Variant(int32_t(2))}});
    const QString cross = table(QStringLiteral("Ordini"))->References()->Item(QStringLiteral("Righe"))->CrossReferenceTableName();
    // Only links held by the destination's order count: a link copied with
    // the source order's key would hang under no order here.
    const QString lines = QStringLiteral("SELECT r.Testo FROM %1 x JOIN Righe r ON r.OID=x.OID_ReferencedTable "
                                         "JOIN Ordini o ON o.OID=x.OID_ContainerTable WHERE o.Numero=1 ORDER BY r.Testo")
                              .arg(cross);
    struct Case {
        const char *name;
        bool eventsOff;
        int heard;
    };
    for (const Case &c : {Case{"events on: through the order's reference", false, 2}, Case{"events off: the link rows", true, 0}}) {
        SCOPED_TRACE(c.name);
        // Each case starts again with an order listing only Dadi. Links are deleted ahead of the
        // orders they hang from; the lines stay, because their keys must keep matching those of
        // the source.
        admin->execute(QStringLiteral("DELETE FROM %1").arg(cross));
        admin->execute(QStringLiteral("DELETE FROM Ordini"));
        open("Ordini", destination)->AddRow({{QStringLiteral("Numero"), Variant(int32_t(1))}, {QStringLiteral("Righe"), dadi}});
        // Cleared after the order is added, since that order is given a line through the same
        // reference and its notifications would spoil the count.
        g_heard.clear();
        const auto to = open("Ordini", destination);
        // The last argument turns the events off. Both cases must end with the same lines, Bulloni
        // and Viti without Dadi; only the route differs, giving two update notifications, one for
        // each line added, or none.
        open("Ordini", source)->CopyReferenceEx(Variant(QStringLiteral("Righe")), *to, Variant::missing(), true, c.eventsOff);
        EXPECT_EQ(column(lines), QStringList({"Bulloni", "Viti"})) << "the line the source lacks is taken away";
        EXPECT_EQ(g_heard.filter(QStringLiteral("update Righe")).size(), c.heard)
            << "the order hears of the lines added through it: " << g_heard.join(QLatin1Char('|')).toStdString();
    }
}

TEST_P(CopyRules, WithParentIdentificationOffEveryParentLevelGetsANewRow)
{
    // The destination has the group already.
    admin->execute(QStringLiteral("INSERT INTO Gruppi (Nome) VALUES ('Ferramenta')"));
    const Variant group = open("Gruppi", source)->AddRow({{QStringLiteral("Nome"), Variant(QStringLiteral("Ferramenta"))}});
    open("Articoli", source)->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("A1"))},
                                      {table(QStringLiteral("Articoli"))->ParentReferenceName(), group}});
    const QString products = QStringLiteral("SELECT a.Codice FROM Articoli a JOIN Gruppi g ON g.OID=a.OID_vyParent_Gruppi "
                                            "WHERE g.Nome='Ferramenta' ORDER BY g.OID");
    struct Case {
        const char *name;
        bool identificationOff;
        int groups;
    };
    // Products are deleted between the cases but groups are not. The first case reuses the one
    // Ferramenta, count 1; the second ignores it and adds another, count 2.
    for (const Case &c : {Case{"identified", false, 1}, Case{"identification off", true, 2}}) {
        SCOPED_TRACE(c.name);
        admin->execute(QStringLiteral("DELETE FROM Articoli"));
        const auto from = open("Articoli", source);
        // The last argument is the one under test, parent identification off. The arguments before
        // it are spelled out only because it comes at the end of the list.
        from->CopyRow(*open("Articoli", destination), true, Variant::missing(), nullptr, false, false, nullptr, {},
                      false, false, c.identificationOff);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Gruppi")).toLong(), c.groups);
        EXPECT_EQ(column(products), QStringList({"A1"}));
        // The product hangs under the newest group when one was made.
        EXPECT_EQ(scalar(QStringLiteral("SELECT OID_vyParent_Gruppi FROM Articoli")).toString(),
                  scalar(QStringLiteral("SELECT MAX(OID) FROM Gruppi")).toString());
    }
}

TEST_P(CopyRules, IntoTheCurrentRowWithParentIdentificationAndEventsOffTheRowMovesUnderANewParent)
{
    const auto groups = open("Gruppi", destination);
    const Variant old = groups->AddRow({{QStringLiteral("Nome"), Variant(QStringLiteral("Vecchio"))}});
    const auto parentLink = table(QStringLiteral("Articoli"))->ParentReferenceName();
    open("Articoli", destination)->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("A1"))}, {parentLink, old}});
    const Variant group = open("Gruppi", source)->AddRow({{QStringLiteral("Nome"), Variant(QStringLiteral("Ferramenta"))}});
    open("Articoli", source)->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("A1"))}, {parentLink, group}});

    const auto to = open("Articoli", destination);
    // Compared with the other calls, the sixth argument turns events off, the tenth copies into
    // the current row and the eleventh turns parent identification off. All three are needed
    // together for this path.
    open("Articoli", source)->CopyRow(*to, true, Variant::missing(), nullptr, false, true, nullptr, {}, false, true, true);
    // Into the current row the copy saves nothing of its own: the caller
    // writes what it left in edit.
    if (to->RowChanging()) to->UpdateRow();

    // The old group is neither renamed nor deleted: the row leaves it for a second group, and
    // ordering by OID shows Vecchio as the older one.
    EXPECT_EQ(column(QStringLiteral("SELECT Nome FROM Gruppi ORDER BY OID")), QStringList({"Vecchio", "Ferramenta"}));
    EXPECT_EQ(column(QStringLiteral("SELECT g.Nome FROM Articoli a JOIN Gruppi g ON g.OID=a.OID_vyParent_Gruppi")),
              QStringList({"Ferramenta"}));
}

TEST_P(CopyRules, ARowInEditMovedUnderANewParentTakesItsKeyWhenTheParentIsSavedFirst)
{
    // A form moves a product under a group it is still adding, and the
    // group is saved on its own: the product follows it.
    const Variant old = open("Gruppi", destination)->AddRow({{QStringLiteral("Nome"), Variant(QStringLiteral("Vecchio"))}});
    const auto parentLink = table(QStringLiteral("Articoli"))->ParentReferenceName();
    open("Articoli", destination)->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("A1"))}, {parentLink, old}});
    const auto row = open("Articoli", destination);
    row->EditRow();
    const auto groups = open("Gruppi", destination);
    groups->NewRow({{QStringLiteral("Nome"), Variant(QStringLiteral("Nuovo"))}});
    // Done while the group is still unsaved and has no key to hand over. Saving the group first
    // would test the ordinary case instead of the one meant here.
    row->SetParent(groups);
    groups->UpdateRow();
    // Saving the group may or may not write the product too. The test accepts both, updating only
    // if the row is still in edit, and judges by the stored link.
    if (row->RowChanging()) row->UpdateRow();
    EXPECT_EQ(column(QStringLiteral("SELECT g.Nome FROM Articoli a JOIN Gruppi g ON g.OID=a.OID_vyParent_Gruppi")),
              QStringList({"Nuovo"}));
}

TEST_P(CopyRules, IntoANewRowWhoseNewParentRepeatsAnExistingOneTheRowJoinsTheExistingParent)
{
    // Both archives get a chapter number 1, and the destination's has no sections, so a section
    // found under it can only have come from the copy.
    open("Capitoli", destination)->AddRow({{QStringLiteral("Numero"), Variant(int32_t(1))}});
    const Variant chapter = open("Capitoli", source)->AddRow({{QStringLiteral("Numero"), Variant(int32_t(1))}});
    open("Paragrafi", source)->AddRow({{QStringLiteral("Titolo"), Variant(QStringLiteral("Premessa"))},
                                       {table(QStringLiteral("Paragrafi"))->ParentReferenceName(), chapter}});

    // A form's new section: its chapter is new too, until the copy gives
    // it the number of a chapter the destination has.
    const auto to = open("Paragrafi", destination);
    to->NewRow();
    // The tenth argument copies into the row just begun, and parent identification stays on, as
    // the eleventh argument is left out.
    open("Paragrafi", source)->CopyRow(*to, true, Variant::missing(), nullptr, false, false, nullptr, {}, false, true);
    if (to->RowChanging()) to->UpdateRow();

    // A single chapter proves that the new one was given up and not saved beside the existing
    // chapter 1; the next check proves the section hangs under it.
    EXPECT_EQ(column(QStringLiteral("SELECT Numero FROM Capitoli")), QStringList({"1"}));
    EXPECT_EQ(column(QStringLiteral("SELECT p.Titolo FROM Paragrafi p JOIN Capitoli c ON c.OID=p.OID_vyParent_Capitoli")),
              QStringList({"Premessa"}));
}

TEST_P(CopyRules, RequiredColumnsTheSourceLacksAreSavedEmptyAndAPlainColumnFillsAReference)
{
    open("Contatti", source)->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("K1"))},
                                      {QStringLiteral("Nome"), Variant(QStringLiteral("Rossi"))},
                                      {QStringLiteral("Nazione"), Variant(QStringLiteral("IT"))}});
    // FR is added first, so IT has key 2 here while it has key 1 in the source. A key carried over
    // unchanged would point at FR and be noticed.
    nation(*db, destination, "FR");
    const Variant it = nation(*db, destination, "IT");

    // Source and destination are different tables, so only what they share by name can be copied;
    // the remaining required columns of the customer must be filled for the save to succeed.
    const Variant copied = open("Contatti", source)->CopyRow(*open("Clienti", destination));

    EXPECT_EQ(copied.toString(), scalar(QStringLiteral("SELECT OID FROM Clienti")).toString());
    EXPECT_EQ(column(QStringLiteral("SELECT Codice FROM Clienti WHERE Fido=0 AND Avvertenze='' AND Sconto IS NULL")),
              QStringList({"K1"}))
        << "required: 0 and the empty text; the optional discount stays empty";
    EXPECT_EQ(scalar(QStringLiteral("SELECT OID_Nazione FROM Clienti")).toString(), it.toString())
        << "the nation found by the code the contact holds";

    // The plain column alone, into a customer whose nation is another.
    admin->execute(QStringLiteral("UPDATE Clienti SET OID_Nazione=(SELECT OID FROM Nazioni WHERE Sigla='FR')"));
    const auto to = open("Clienti", destination);
    open("Contatti", source)->CopyReferenceEx(Variant(QStringLiteral("Nazione")), *to);
    EXPECT_EQ(scalar(QStringLiteral("SELECT OID_Nazione FROM Clienti")).toString(), it.toString());
    EXPECT_FALSE(to->RowChanging()) << "a row not in edit is written at once";
}

TEST_P(CopyRules, AReferenceKeptByItsCodeInOneArchiveAndByTheOIDInTheOtherPointsAtTheSameRow)
{
    // A second definition of the archive keeps the customer's nation by its
    // code, in a column of the customer.
    const auto byCode = clsKestrel::DefineDatabase(std::make_shared<Archivio>(true), QStringLiteral("ArchivioCodici"));
    const auto coded = std::make_shared<clsConnection>();
    coded->ConnectEx(kotest::newSqliteFile(folder.filePath(QStringLiteral("codici.sqlite"))), {}, {}, {}, krxtSQLite);
    byCode->DB_CheckUpdate(*coded);
    // FR takes key 1 and IT key 2 in this new archive, which is what the text OID:2 below relies
    // on to choose IT. Swapping the two lines would break the set-up.
    nation(*byCode, coded, "FR");
    nation(*byCode, coded, "IT");
    nation(*db, destination, "DE");  // the destination's OIDs differ from the source's

    const auto codedClienti = byCode->Tables()->Item(Variant(QStringLiteral("Clienti")));
    // The nation is given by key although this archive stores the code: the reference turns OID:2
    // into IT and writes it to CodNazione.
    codedClienti->GetDataSource(coded, DataSourceQuery{})
        ->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("C1"))},
                  {QStringLiteral("Nome"), Variant(QStringLiteral("Rossi"))},
                  {QStringLiteral("Fido"), Variant(10.0)},
                  {QStringLiteral("Avvertenze"), Variant(QString())},
                  {QStringLiteral("Nazione"), Variant(QStringLiteral("OID:2"))}});
    // Checks the set-up before any copy: if the code were not stored, the results below would say
    // nothing about copying between the two forms.
    ASSERT_EQ(coded->ExecuteQueryDirectSys(QStringLiteral("SELECT CodNazione FROM Clienti"))->Fields()->Item(0)->Value().toString(),
              QStringLiteral("IT"));

    // By code into by OID.
    codedClienti->GetDataSource(coded, DataSourceQuery{})->CopyRow(*open("Clienti", destination));
    EXPECT_EQ(column(QStringLiteral("SELECT n.Sigla FROM Clienti c JOIN Nazioni n ON n.OID=c.OID_Nazione")),
              QStringList({"IT"}));

    // And back, by OID into by code, in a new archive.
    const auto back = std::make_shared<clsConnection>();
    back->ConnectEx(kotest::newSqliteFile(folder.filePath(QStringLiteral("ritorno.sqlite"))), {}, {}, {}, krxtSQLite);
    byCode->DB_CheckUpdate(*back);
    // The new archive holds only ES, so a link to whatever nation happens to be there would show
    // up as a wrong code.
    nation(*byCode, back, "ES");
    open("Clienti", destination)->CopyRow(*codedClienti->GetDataSource(back, DataSourceQuery{}));
    const auto rs = back->ExecuteQueryDirectSys(QStringLiteral("SELECT Codice, CodNazione FROM Clienti"));
    // Reading fields needs a current row, so an empty result has to stop the test here.
    ASSERT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->Fields()->Item(0)->Value().toString(), QStringLiteral("C1"));
    EXPECT_EQ(rs->Fields()->Item(1)->Value().toString(), QStringLiteral("IT"));
}

TEST_P(CopyRules, TheOwnedReferencesUpdateEventsAreHeardOnceTheCopyHasFilledIt)
{
    const auto clienti = open("Clienti", source);
    clienti->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("C1"))},
                     {QStringLiteral("Nome"), Variant(QStringLiteral("Rossi"))},
                     {QStringLiteral("Fido"), Variant(0.0)},
                     {QStringLiteral("Avvertenze"), Variant(QString())}});
    const auto c1 = open("Clienti", source);
    // The note is made through the reference, then its key is put in the customer's Nota and the
    // customer is saved; without that last step the copy would read a customer with no note.
    const auto nota = c1->AddReferenceRow(QStringLiteral("Nota"), {{QStringLiteral("Testo"), Variant(QStringLiteral("Solo bonifico"))}});
    c1->SetValues({{QStringLiteral("Nota"), nota->RowOID()}});
    c1->UpdateRow();
    // The source customer has the recorder as well, so what was heard while the note was being
    // attached must go before the copy.
    g_heard.clear();

    const auto to = open("Clienti", destination);
    c1->CopyRow(*to);

    EXPECT_EQ(column(QStringLiteral("SELECT n.Testo FROM Clienti c JOIN Note n ON n.OID=c.OID_Nota")),
              QStringList({"Solo bonifico"}));
    // The exact list also rules out a repeat: filling the reference and replaying its events must
    // not announce Nota twice.
    EXPECT_EQ(g_heard.filter(QStringLiteral("Nota")), QStringList({"before Nota", "update Nota"}))
        << g_heard.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(to->RowChanging());
}

TEST_P(CopyRules, ReplayingAReferencesEventsWritesTheRowOrAsksWhenAHandlerFails)
{
    open("Clienti", destination)->AddRow({{QStringLiteral("Codice"), Variant(QStringLiteral("C1"))},
                                          {QStringLiteral("Nome"), Variant(QStringLiteral("Rossi"))},
                                          {QStringLiteral("Fido"), Variant(0.0)},
                                          {QStringLiteral("Avvertenze"), Variant(QString())}});
    struct Case {
        const char *name;
        const char *refused;
        // Answers the data source gets when it asks about a failure, taken in turn. Their number
        // is also the number of questions expected, so an empty queue means that nothing may be
        // asked.
        std::deque<bool> answers;  ///< True refuses to ignore
        bool fails;
        QStringList heard;
    };
    const Case cases[] = {
        {"heard", "", {}, false, {"before Nota", "update Nota"}},
        {"a failure ignored", "Nota", {false}, false, {"before Nota", "update Nota"}},
        {"a failure not ignored", "Nota", {true}, true, {"before Nota", "update Nota"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_heard.clear();
        g_refused = QString::fromLatin1(c.refused);
        const auto notifications = std::make_shared<kotest::Notifications>();
        notifications->answers = c.answers;
        const auto ds = open("Clienti", destination);
        ds->setGlobalNotificationObject(notifications);
        // Wrapped so that both branches run the very same call, one under an error check and one
        // directly.
        const auto replay = [&] { ds->RebuildReferenceEvent(QStringLiteral("Nota")); };
        if (c.fails) {
            // The caller sees the library's own number for a replay that was refused, not the
            // 0x80040301 the handler threw.
            EXPECT_EQ(raisedError(replay).number(), int32_t(0x8004007C));
        } else {
            replay();
        }
        EXPECT_EQ(g_heard, c.heard);
        EXPECT_EQ(size_t(notifications->questions.size()), c.answers.size());
        if (!notifications->questions.isEmpty()) {
            EXPECT_TRUE(notifications->questions.first().contains(QStringLiteral("Ricompilazione della Reference [Nota]")));
        }
        EXPECT_FALSE(ds->RowChanging()) << "the row is left as it was found";
    }

    // A reference a parent table declares is heard on the parent's row.
    const Variant chapter = open("Capitoli", destination)->AddRow({{QStringLiteral("Numero"), Variant(int32_t(1))}});
    open("Paragrafi", destination)->AddRow({{QStringLiteral("Titolo"), Variant(QStringLiteral("Premessa"))},
                                            {table(QStringLiteral("Paragrafi"))->ParentReferenceName(), chapter}});
    // The last case left Nota refused. Unless this is cleared, the picks further down that replay
    // Nota would fail.
    g_refused.clear();
    g_heard.clear();
    open("Paragrafi", destination)->RebuildReferenceEvent(QStringLiteral("Commento"));
    EXPECT_EQ(g_heard, QStringList({"before Commento", "update Commento"}));

    // Several references: the names choose, else the filters.
    struct Pick {
        const char *name;
        Kestrel_OptionBoolean owner, multiple;
        const char *names;
        QStringList heard;
    };
    // All the before notices come ahead of all the updates, and names are reported as declared,
    // whatever case was asked for. In the second pick owner is vybTrue, so Nazione is dropped
    // although named. Only a truly empty list with default filters falls back to Recapiti; blanks
    // or a filter without names give nothing.
    const Pick picks[] = {
        {"by name, any case", vybDefault, vybDefault, "nazione,NOTA", {"before Nazione", "before Nota", "update Nazione", "update Nota"}},
        {"a name the filter leaves out", vybTrue, vybDefault, "Nazione,Nota", {"before Nota", "update Nota"}},
        {"no names, defaults: owned lists only", vybDefault, vybDefault, "", {"before Recapiti", "update Recapiti"}},
        {"no names and a filter", vybTrue, vybTrue, "", {}},
        {"a list of blanks names nothing", vybDefault, vybDefault, " , ", {}},
        {"one blank names nothing", vybDefault, vybDefault, " ", {}},
    };
    for (const Pick &p : picks) {
        SCOPED_TRACE(p.name);
        g_heard.clear();
        const auto ds = open("Clienti", destination);
        ds->RebuildReferenceEvents(p.owner, p.multiple, QString::fromLatin1(p.names));
        EXPECT_EQ(g_heard, p.heard);
    }
}

// Runs each test once for every engine in kEngines. The parameter decides the destination only;
// the source archive is SQLite in every run.
INSTANTIATE_TEST_SUITE_P(Engines, CopyRules, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
