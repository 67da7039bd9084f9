// Opening a document for editing (refused while another workstation holds
// it, taken over with its totals rebuilt when it was never confirmed), the
// on-line service of the document forms, and the numbering of delivery
// notes by transport type and year, on an archive of each engine.

#include "quorvik/documents/numbering/modGlobal_operationKinds.h"
#include "quorvik/documents/opening/modGlobal_documentOpening.h"
#include "quorvik/documents/rows/modGlobal_rowTotals.h"
#include "quorvik/einvoice/modXMLSDIUtility.h"
#include "quorvik/services/Clock.h"
#include "quorvik/tables/common/TableDesign.h"
#include "quorvik/tables/common/TableRules.h"

#include "../../support/ProgramTables.h"

#include "util/modLibTools.h"
#include "util/modOSWinUtil.h"

#include "com/TextValues.h"

#include <QDateTime>

using namespace quorvik;
using qvtest::ProgramTables;

namespace {

// A document with a confirmed flag, a total and rows it owns; the total
// is summed again when the library rebuilds the rows' reference.
class RigheProva final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        tables::declare(identity, tables::IdentityDesign{.TableName = "RigheProva"});
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        // Importo is the one value a row carries. DocumentiProva reads it by this name when it
        // sums its total again.
        tables::declare(col, tables::ColumnDesign{"Importo", krxdCurrency, 0});
    }
};

// The document side of the pair. Its hooks hand the rules of the send state to modXMLSDIUtility,
// and only the total is worked out here.
class DocumentiProva final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        tables::declare(identity, tables::IdentityDesign{.TableName = "DocumentiProva"});
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        // Data is declared as not required because storeDocument inserts documents without a date.
        // The test of the rows' date fills it in afterwards with a direct query.
        const tables::ColumnDesign columns[] = {
            {"Data", krxdDate, 0, {.Required = false}},
            {"Numero", krxdInteger, 0},
            {"Archiviato", krxdBoolean, 0},
            {"ImportoTotale", krxdCurrency, 0},
        };
        tables::declare(col, columns);
        // StatoInvio, DataInvio, DataEsitoInvio and DettagliEsitoInvio, which the last test reads
        // and writes, are not in the list above. They come from this call.
        modXMLSDIUtility::DefineSendStateColumns(col, true);
        // Righe is the name of the reference and RigheProva the table behind it. OnUpdateReference
        // and GetReference go by the reference name.
        tables::declare(ref, tables::ReferenceDesign{"Righe", "RigheProva", {.Multiple = true, .Owner = true}});
    }
    // Runs before a field takes its new value, so a refusal here can still keep the old one. The
    // last test relies on this when it tries to change the state of an accepted invoice.
    void OnBeforeUpdateField(clsDataSource &ds, QString &column) override
    {
        modXMLSDIUtility::ConfirmSentEnvoiceChange(ds, column);
    }
    // The dates are stamped when the row is written, not when StatoInvio is set, so a test sees
    // them only after UpdateRow.
    void OnUpdateRow(clsDataSource &ds) override { modXMLSDIUtility::UpdateSendStateDates(ds); }
    void OnUpdateReference(clsDataSource &ds, std::shared_ptr<clsDataSource> &referenced, QString &reference, bool &,
                           bool &) override
    {
        // The total is summed only for the Righe reference and only when no data source has been
        // handed in yet. In the other cases the stored total stays as it is.
        if (reference != QLatin1String("Righe") || referenced) return;
        double total = 0;
        auto rows = ds.GetReference(QStringLiteral("Righe"));
        // DataEmpty is asked first, so RowFirst is not called on a document without rows and the
        // sum stays 0. Rows of 10, 5 and 2.5 give 17.5.
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            total += rows->ColValueNum(QStringLiteral("Importo")).toDouble();
        // The sum is set on the document's current row and not written to the archive here. It is
        // set even when it is 0, so an old total does not outlive its rows.
        ds.setColValue(QStringLiteral("ImportoTotale"), total);
    }
};

// A delivery note as the numbering reads it.
class NoteProva final : public tables::BusinessTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        tables::declare(identity, tables::IdentityDesign{.TableName = "NoteProva"});
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        // Numero is not required because a note can be stored before it has a number. The
        // numbering test stores one with null to check that it does not count.
        const tables::ColumnDesign columns[] = {
            {"Numero", krxdInteger, 0, {.Required = false}},
            {"AnnoRiferimento", krxdInteger, 0},
            {"Archiviato", krxdBoolean, 0},
        };
        tables::declare(col, columns);
        // Both references are described by Descrizione, which lets the tests point a note at its
        // kind and reason by text, such as VENDITA, instead of by key.
        const tables::ReferenceDesign references[] = {
            {"TipoTrasporto", "TipiTrasporto", {.DescriptionColumns = "Descrizione"}},
            {"Causale", "Causali", {.DescriptionColumns = "Descrizione"}},
        };
        tables::declare(ref, references);
    }
};

// What the replaced message box was asked, in order, and the replies it will give, taken from the
// front. The answers, questions and notices of ProgramTables are a separate channel, which the
// numbering and send-state tests use.
struct Boxes {
    QStringList prompts;
    std::deque<int> answers;
};

class DocumentOpening : public ProgramTables {
protected:
    void SetUp() override
    {
        ProgramTables::SetUp();
        // The handler stands in for the real box, so no test waits for a user. It captures this
        // fixture, which is why TearDown has to remove it.
        modLibTools::SetMessageBoxHandler([this](const QString &prompt, int, const QString &) {
            boxes.prompts << prompt;
            // With no reply queued the box answers vbOK. An unexpected box therefore does not fail
            // a test by itself, and a test that wants none must check that prompts is empty.
            if (boxes.answers.empty()) return int(modLibTools::vbOK);
            const int answer = boxes.answers.front();
            boxes.answers.pop_front();
            return answer;
        });
        open(std::make_shared<qvtest::ProgramDefinitionAnd>(
            std::vector<std::function<std::shared_ptr<itfDefTable>()>>{
                [] { return std::make_shared<RigheProva>(); }, [] { return std::make_shared<DocumentiProva>(); },
                [] { return std::make_shared<NoteProva>(); }}));
    }
    void TearDown() override
    {
        // The handler points into this object and must be gone before the object is. The computer
        // name is reset as well, or CASSA1 or CASSA2 would carry over into the next test.
        modLibTools::SetMessageBoxHandler({});
        modOSWinUtil::OverrideLocalComputerName({});
        ProgramTables::TearDown();
    }

    // Stores one document with a row for each amount and returns its OID for FindRowOID. The rows
    // are added through the reference while the document is still new, so UpdateRow saves them
    // together. The stored total is then forced to 0 by a direct query, which makes any later
    // value other than 0 proof that the total was rebuilt. That query has no condition and resets
    // every document in the table.
    com::Variant storeDocument(bool confirmed, std::initializer_list<double> amounts)
    {
        auto ds = rows(QStringLiteral("DocumentiProva"));
        ds->NewRow({{QStringLiteral("Numero"), int32_t(1)},
                    {QStringLiteral("Archiviato"), confirmed},
                    {QStringLiteral("ImportoTotale"), 0.0}});
        auto lines = ds->GetReference(QStringLiteral("Righe"));
        for (double amount : amounts) lines->AddRow({{QStringLiteral("Importo"), amount}});
        const com::Variant oid = ds->UpdateRow();
        // A total left behind by an interrupted run.
        cn->ExecuteQueryDirect(QStringLiteral("UPDATE DocumentiProva SET ImportoTotale=0"));
        return oid;
    }

    /// A second workstation on the same archive, logged in as another user.
    std::shared_ptr<clsConnection> otherWorkstation()
    {
        auto other = std::make_shared<clsConnection>();
        // Same connection string and engine as the fixture, but opened for several users and with
        // locking of the edited row, which the refusal test depends on.
        other->ConnectEx(connectionString, {}, {}, {}, GetParam().kind, nullptr, 0, kratMultiUser, vybDefault,
                         oloLockEditRow, mlmInfrastructure, {}, vybFalse);
        // The name is overridden before UserLogin so that the login takes place as CASSA2. There
        // is one override for the whole process, and it stays in force after this method returns.
        modOSWinUtil::OverrideLocalComputerName(QStringLiteral("CASSA2"));
        other->UserLogin(QStringLiteral("anna"), database);
        return other;
    }

    Boxes boxes;
};

} // namespace

TEST_P(DocumentOpening, AConfirmedDocumentOpensWithoutAQuestion)
{
    const com::Variant oid = storeDocument(true, {10, 5});
    auto ds = rows(QStringLiteral("DocumentiProva"));
    ASSERT_TRUE(ds->FindRowOID(oid));

    EXPECT_TRUE(modGlobal::CheckDocumentInUse(*ds));

    EXPECT_TRUE(boxes.prompts.isEmpty());
    // The rows add up to 15, so a total still at 0 shows that a confirmed document is opened
    // without rebuilding anything.
    EXPECT_DOUBLE_EQ(ds->ColValueNum(QStringLiteral("ImportoTotale")).toDouble(), 0);
}

// Both calls work on the same data source. The first is turned down and must change nothing, so
// the second still finds the document unconfirmed and asks again, which makes two prompts in all.
TEST_P(DocumentOpening, ADocumentNeverConfirmedIsTakenOverWithItsTotalsOrLeft)
{
    const com::Variant oid = storeDocument(false, {10, 5, 2.5});
    auto ds = rows(QStringLiteral("DocumentiProva"));
    ASSERT_TRUE(ds->FindRowOID(oid));

    // The reply 2 leaves the document alone: the call returns false and the total is still the 0
    // that storeDocument left.
    boxes.answers = {2};
    EXPECT_FALSE(modGlobal::CheckDocumentInUse(*ds));
    EXPECT_DOUBLE_EQ(ds->ColValueNum(QStringLiteral("ImportoTotale")).toDouble(), 0);

    boxes.answers = {modLibTools::vbOK};
    EXPECT_TRUE(modGlobal::CheckDocumentInUse(*ds));
    // 10 + 5 + 2.5, summed by OnUpdateReference when the takeover rebuilds the rows' reference.
    EXPECT_DOUBLE_EQ(ds->ColValueNum(QStringLiteral("ImportoTotale")).toDouble(), 17.5);
    ASSERT_EQ(boxes.prompts.size(), 2);
    EXPECT_TRUE(boxes.prompts[0].startsWith(QStringLiteral("Questo documento potrebbe essere in uso da un altro "
                                                           "operatore oppure non è stato confermato correttamente")));
    // A takeover must leave both of these settings off on the data source it hands back for
    // editing.
    EXPECT_FALSE(ds->ConfirmAllRequestMessage());
    EXPECT_FALSE(ds->ConfirmAllHierarchyModify());
}

TEST_P(DocumentOpening, ADocumentAnotherWorkstationHoldsIsRefused)
{
    // The document is confirmed, so the question about an unconfirmed one cannot arise and the
    // single prompt can only come from the lock.
    const com::Variant oid = storeDocument(true, {10});
    auto mine = std::make_shared<clsConnection>();
    mine->ConnectEx(connectionString, {}, {}, {}, GetParam().kind, nullptr, 0, kratMultiUser, vybDefault,
                    oloLockEditRow, mlmInfrastructure, {}, vybFalse);
    // CASSA1 must be set and mario logged in before otherWorkstation runs, because that call
    // replaces the computer name with CASSA2.
    modOSWinUtil::OverrideLocalComputerName(QStringLiteral("CASSA1"));
    mine->UserLogin(QStringLiteral("mario"), database);
    auto held = table(QStringLiteral("DocumentiProva"))->GetDataSource(mine, QStringLiteral("1=1"));
    ASSERT_TRUE(held->FindRowOID(oid));
    // Holds the row from the first connection until LockRow(false) below. The second connection
    // can still find and read it, but not open it for editing.
    held->LockRow(true);

    auto other = otherWorkstation();
    auto wanted = table(QStringLiteral("DocumentiProva"))->GetDataSource(other, QStringLiteral("1=1"));
    ASSERT_TRUE(wanted->FindRowOID(oid));

    EXPECT_FALSE(modGlobal::CheckDocumentInUse(*wanted));
    ASSERT_EQ(boxes.prompts.size(), 1);
    // Only the start of the message is compared, up to the bracket. What follows the bracket is
    // not checked.
    EXPECT_TRUE(boxes.prompts[0].startsWith(
        QStringLiteral("Questo documento è ancora in uso da parte di un altro operatore...\r\r(")));

    // Once the lock is released the same data source is accepted without being opened again, so
    // the check looks at the lock anew on each call.
    held->LockRow(false);
    EXPECT_TRUE(modGlobal::CheckDocumentInUse(*wanted));
    // The two connections belong to this test and not to the fixture, so they are closed here.
    other->Disconnect(true);
    mine->Disconnect(true);
}

TEST_P(DocumentOpening, AnOnLineServiceOfDataWithoutServicesSaysNoneIsConfigured)
{
    auto ds = rows(QStringLiteral("DocumentiProva"));
    QString service;

    EXPECT_FALSE(modGlobal::StartOnLineService(nullptr, *ds, service));

    ASSERT_EQ(boxes.prompts.size(), 1);
    // The expected text takes the description from the table itself, so it holds whatever
    // description RigheProva's document table ends up with.
    EXPECT_EQ(boxes.prompts[0], QStringLiteral("Servizio non trovato/i\r\rConfigurare almeno un Servizio per i dati <")
                                    + ds->Table()->Description() + QStringLiteral(">..."));
    // The service name is an output argument and must stay empty when there is nothing to start.
    EXPECT_TRUE(service.isEmpty());
}

TEST_P(DocumentOpening, DeliveryNotesAreNumberedByTransportTypeAndYear)
{
    // Yearly kind "Documento di Trasporto / Bolla"; a kind that runs on
    // across years from 2019.
    auto kinds = rows(QStringLiteral("TipiTrasporto"));
    // With ProgressivoAnnuale false the count does not restart each year. AnnoInizioAttività sets
    // the first year that counts, here 2019.
    kinds->AddRow({{QStringLiteral("Descrizione"), com::Variant("Continuo")},
                   {QStringLiteral("Abbreviazione"), com::Variant("C")},
                   {QStringLiteral("ProgressivoAnnuale"), false},
                   {QStringLiteral("AnnoInizioAttività"), int32_t(2019)}});
    // Saves one note as a starting point for the numbering. The number is passed as a Variant and
    // set on its own so that it can also be null.
    const auto store = [&](const char *kind, int year, const com::Variant &number, bool confirmed) {
        auto note = rows(QStringLiteral("NoteProva"));
        note->NewRow({{QStringLiteral("AnnoRiferimento"), int32_t(year)}, {QStringLiteral("Archiviato"), confirmed}});
        note->setColValue(QStringLiteral("Numero"), number);
        note->SetReference(QStringLiteral("TipoTrasporto"), QString::fromUtf8(kind));
        note->SetReference(QStringLiteral("Causale"), QStringLiteral("VENDITA"));
        note->UpdateRow();
    };
    // Number 7 belongs to 2025 and must not affect 2026, where 3 is the highest. The third note
    // has no number and must not count either.
    store("Documento di Trasporto / Bolla", 2025, int32_t(7), true);
    store("Documento di Trasporto / Bolla", 2026, int32_t(3), true);
    store("Documento di Trasporto / Bolla", 2026, com::Variant::null(), false);
    // Number 40 lies before 2019 and is passed over although it is the highest. Number 9 is
    // unconfirmed, so it counts for an unconfirmed note but not for a confirmed one.
    store("Continuo", 2018, int32_t(40), true);
    store("Continuo", 2020, int32_t(5), true);
    store("Continuo", 2024, int32_t(9), false);

    struct Case {
        const char *kind;
        int year;
        bool confirmed;
        int expected;
    };
    // Each expected number is the highest one that counts plus 1. For Continuo an unconfirmed note
    // looks at 5 and 9 and gets 10, while a confirmed one looks at 5 alone and gets 6. Where
    // nothing counts, as in 2027, the result is 1.
    const Case cases[] = {
        {"Documento di Trasporto / Bolla", 2026, false, 4}, // among the numbered notes of 2026
        {"Documento di Trasporto / Bolla", 2027, false, 1}, // a new year starts again
        {"Documento di Trasporto / Bolla", 2026, true, 4},  // among the confirmed ones
        {"Continuo", 2026, false, 10},                       // 2018 is before the activity started
        {"Continuo", 2026, true, 6},                         // the confirmed ones only
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.year << " " << c.confirmed);
        auto note = rows(QStringLiteral("NoteProva"));
        note->NewRow({{QStringLiteral("AnnoRiferimento"), int32_t(c.year)}, {QStringLiteral("Archiviato"), c.confirmed}});
        note->SetReference(QStringLiteral("TipoTrasporto"), QString::fromUtf8(c.kind));
        note->SetReference(QStringLiteral("Causale"), QStringLiteral("VENDITA"));
        // A yes is queued afresh for each case, so a question asked during the numbering does not
        // stop it.
        answers->answers = {true};

        EXPECT_EQ(modGlobal::AssignNumeroTrasporto(*note, modGlobal::kCustomerSide), c.expected);
        // The note is dropped without being saved, so every case counts from the same six stored
        // notes.
        note->CancelRow();
    }
}

TEST_P(DocumentOpening, RenumberingAConfirmedNoteAsksAndARefusalKeepsIt)
{
    auto note = rows(QStringLiteral("NoteProva"));
    note->NewRow({{QStringLiteral("AnnoRiferimento"), int32_t(2026)}, {QStringLiteral("Archiviato"), true},
                  {QStringLiteral("Numero"), int32_t(12)}});
    note->SetReference(QStringLiteral("TipoTrasporto"), QStringLiteral("Documento di Trasporto / Bolla"));
    note->SetReference(QStringLiteral("Causale"), QStringLiteral("VENDITA"));
    note->UpdateRow();

    answers->answers = {false};
    // A refusal comes back as a ComError and not as a return value, so a caller must be ready to
    // catch it. The number on the note is still 12 afterwards.
    EXPECT_THROW(modGlobal::AssignNumeroTrasporto(*note, modGlobal::kCustomerSide), com::ComError);
    EXPECT_EQ(note->ColValueNum(QStringLiteral("Numero")).toLong(), 12);
    ASSERT_FALSE(answers->questions.isEmpty());
    // The last question is compared because the number of questions asked before it is not fixed
    // here.
    EXPECT_EQ(answers->questions.last(),
              QStringLiteral("Questa operazione può comportare la variazione del progressivo documento [12], "
                             "proseguire solo se si è sicuri..."));

    // The only confirmed note of its kind and year takes 1, and a reason of
    // the customer side that the program numbers says so.
    answers->answers = {true};
    // Cleared so that the count of one below covers the second call alone.
    answers->notices.clear();
    // The note's own 12 does not count towards its new number. If it did, the result would be 13.
    EXPECT_EQ(modGlobal::AssignNumeroTrasporto(*note, modGlobal::kCustomerSide), 1);
    ASSERT_EQ(answers->notices.size(), 1);
    EXPECT_TRUE(answers->notices[0].contains(QStringLiteral("è cambiato in [1]")));
}

TEST_P(DocumentOpening, RowsSelectedWithAllFieldsShowTheirDocumentsDate)
{
    const com::Variant oid = storeDocument(true, {4});
    cn->ExecuteQueryDirect(QStringLiteral("UPDATE DocumentiProva SET Data='2026-03-14'"));

    auto all = rows(QStringLiteral("RigheProva"));
    modGlobal::AddContainerDateField(*all);
    // The default selection of all fields is widened by the date of the owning document, under its
    // qualified name. That same name then reads the value.
    EXPECT_EQ(all->SelFields(), QStringLiteral("*,DocumentiProva.Data"));
    ASSERT_TRUE(all->RowFirst());
    // A QDateTime built from a valid date and an empty QTime stands at midnight, which matches a
    // date stored without a time.
    EXPECT_EQ(all->ColValue(QStringLiteral("DocumentiProva.Data")).toDate(), com::fromQDateTime(QDateTime(QDate(2026, 3, 14), QTime())));

    auto chosen = rows(QStringLiteral("RigheProva"));
    // A caller that has chosen its fields gets exactly those, and the date is not added.
    chosen->setSelFields(QStringLiteral("Importo"));
    modGlobal::AddContainerDateField(*chosen);
    EXPECT_EQ(chosen->SelFields(), QStringLiteral("Importo"));

    // The rows of a document that is still being added are left alone too: their selection must be
    // the same before and after the call.
    auto adding = rows(QStringLiteral("DocumentiProva"));
    adding->NewRow({{QStringLiteral("Numero"), int32_t(2)}, {QStringLiteral("Archiviato"), false}});
    auto lines = adding->GetReference(QStringLiteral("Righe"));
    const QString before = lines->SelFields();
    modGlobal::AddContainerDateField(*lines);
    EXPECT_EQ(lines->SelFields(), before);
    adding->CancelRow();
}

TEST_P(DocumentOpening, TheSendStateOfAnInvoiceStampsItsDates)
{
    // The clock is held still so that the stamped dates can be compared exactly instead of within
    // a margin.
    clock::fix(QDateTime(QDate(2026, 3, 14), QTime(10, 30)));
    const com::Variant oid = storeDocument(true, {4});
    auto ds = rows(QStringLiteral("DocumentiProva"));
    ASSERT_TRUE(ds->FindRowOID(oid));
    const com::Date at = com::fromQDateTime(QDateTime(QDate(2026, 3, 14), QTime(10, 30)));
    // Sets the state and writes the row in one go, so an exception from this helper can come from
    // either step. The edit may then still be pending.
    const auto state = [&](int value) {
        ds->setColValue(QStringLiteral("StatoInvio"), int32_t(value));
        ds->UpdateRow();
    };

    state(1);
    EXPECT_EQ(ds->ColValue(QStringLiteral("DataInvio")).toDate(), at);
    // Sending stamps DataInvio only. The date of the outcome waits for a state that reports one.
    EXPECT_TRUE(ds->ColValueIsNull(QStringLiteral("DataEsitoInvio")));

    // Errors need their details, which the user is taken to.
    EXPECT_TRUE(qvtest::refusalOf([&] { state(3); })
                    .endsWith(QStringLiteral("è necessario specificare anche i dettagli (vedi email di esito "
                                             "dall'Agenzia delle Entrate")));
    EXPECT_EQ(ds->RemarkableFieldName(), QStringLiteral("DettagliEsitoInvio"));
    // The refused change is still pending on the row. It is cancelled and the document found
    // again, so the next attempt starts from the stored values.
    ds->CancelRowIfNeeded();
    ASSERT_TRUE(ds->FindRowOID(oid));
    // The details are set before the state and saved by the same UpdateRow, so the check made for
    // state 3 finds them.
    ds->setColValue(QStringLiteral("DettagliEsitoInvio"), QStringLiteral("00404 fattura duplicata"));
    state(3);
    EXPECT_EQ(ds->ColValue(QStringLiteral("DataEsitoInvio")).toDate(), at);

    // Sent again: the old outcome goes.
    state(1);
    EXPECT_TRUE(ds->ColValueIsNull(QStringLiteral("DataEsitoInvio")));
    EXPECT_TRUE(ds->ColValueIsNull(QStringLiteral("DettagliEsitoInvio")));
    // State 2 needs no details, unlike state 3, and stamps the date of the outcome again after the
    // resend had cleared it.
    state(2);
    EXPECT_EQ(ds->ColValue(QStringLiteral("DataEsitoInvio")).toDate(), at);

    // An accepted invoice changes its state only on the user's word.
    answers->answers = {false};
    EXPECT_THROW(state(9), com::ComError);
    ds->CancelRowIfNeeded();
    // The row is read again after the cancel, so the 2 checked next is the stored state and not a
    // leftover of the refused edit.
    ASSERT_TRUE(ds->FindRowOID(oid));
    EXPECT_EQ(ds->ColValueNum(QStringLiteral("StatoInvio")).toLong(), 2);
    EXPECT_TRUE(answers->questions.last().startsWith(
        QStringLiteral("<ATTENZIONE>\rSi sta cercando di variare gli estremi di una Fattura Elettronica")));
    // The fixed time is not part of the fixture and would otherwise last into the tests that
    // follow.
    clock::release();
}

// Runs every test above once for each engine. The tests that open further connections take the
// engine from GetParam().
INSTANTIATE_TEST_SUITE_P(Engines, DocumentOpening, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);
