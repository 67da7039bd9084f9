// A supplier note opened again from the main window: its caption, the
// header's events followed (the supplier, the report language, the origin
// of the goods), its cancellation; the document types and causali a new
// note offers for each kind of operation.

#include "SupplierDocumentsFixture.h"

#include "ui/plain/Buttons.h"

#include <optional>

namespace {

using namespace Qt::StringLiterals;

class SupplierNoteEditing : public qvtest::SupplierDocumentsWindow {
protected:
    /// F1 with its seat in Monza and its shipping address in Lecco.
    void addresses()
    {
        monza = add("Comuni", {{"Descrizione", "Monza"}, {"CAP", "20900"}, {"Provincia", "MB"}, {"Nazione", "Italia"}});
        lecco = add("Comuni", {{"Descrizione", "Lecco"}, {"CAP", "23900"}, {"Provincia", "LC"}, {"Nazione", "Italia"}});
        auto f1 = row(u"Fornitori"_s, u"Codice"_s, u"F1"_s);
        f1->setColValue(u"Indirizzo"_s, u"Via Roma 1"_s);
        f1->SetReference(u"Città"_s, monza);
        f1->setColValue(u"IndirizzoSpedizione"_s, u"Via Po 7"_s);
        f1->SetReference(u"CittàSpedizione"_s, lecco);
        f1->UpdateRow();
    }
    /// The note `oid` opened for editing from a list of notes.
    std::shared_ptr<clsDataSource> edit(const com::Variant &oid)
    {
        auto notes = complete(u"TrasportiFornitori"_s, u"OID="_s + oid.toString());
        quorvik::frmTrasportiFornitori::Edit_Trasporto(window, notes);
        ui::testing::settle();
        return notes;
    }
    ui::OptionButton *option(const char *name) { return in<ui::OptionButton>(noteForm(), name); }
    com::Variant monza, lecco;
};

// The options follow the header: the seat's address selects "Sede"; the
// shipping one copied by "Spedizione" with its town; "Altro" copies nothing.
TEST_P(SupplierNoteEditing, TheOriginOptionsCopyTheSuppliersAddressesAndFollowTheHeader)
{
    addresses();
    const com::Variant oid = storedDocument("TrasportiFornitori", "QuantitàTrasporto", {{0, 1, 5}});
    auto notes = edit(oid);
    ASSERT_TRUE(noteForm().isVisible());
    EXPECT_EQ(noteForm().Caption(), u"Documento di Trasporto Fornitore - MODIFICA "_s);
    auto header = noteForm().header();
    header->setColValue(u"IndirizzoProvenienza"_s, u"Via Roma 1"_s);
    header->SetReference(u"CittàProvenienza"_s, monza);
    EXPECT_TRUE(option("optDest_Sede")->Value()) << "the seat's address and town select Sede";
    EXPECT_TRUE(option("optDest_Sped")->isEnabled());

    option("optDest_Sped")->click();
    ui::testing::settle();
    EXPECT_EQ(header->ColValueStr(u"IndirizzoProvenienza"_s), u"Via Po 7"_s);
    EXPECT_EQ(header->ColReferenceOID(u"CittàProvenienza"_s).toString(), lecco.toString());
    EXPECT_TRUE(option("optDest_Sped")->Value());

    option("optDest_Altro")->click();
    ui::testing::settle();
    EXPECT_EQ(header->ColValueStr(u"IndirizzoProvenienza"_s), u"Via Po 7"_s) << "Altro copies nothing";

    header->setColValue(u"IndirizzoProvenienza"_s, u"Via Roma 1"_s);
    header->SetReference(u"CittàProvenienza"_s, monza);
    EXPECT_TRUE(option("optDest_Sede")->Value()) << "typed back, the seat's address selects Sede again";
    header->setColValue(u"IndirizzoProvenienza"_s, u"Via Dante 3"_s);
    EXPECT_TRUE(option("optDest_Altro")->Value());

    // Confirmed again, the note keeps the origin chosen.
    prompts->clear();
    pressIn(noteForm(), "cmdConfirm");
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_FALSE(noteForm().isLoaded());
    EXPECT_EQ(columnOf("TrasportiFornitori", oid, "IndirizzoProvenienza"), u"Via Dante 3"_s);
    EXPECT_EQ(stored("TrasportiFornitori", oid)->ColReferenceOID(u"CittàProvenienza"_s).toString(), monza.toString());
}

// The report language reloads the rows; another supplier refreshes the
// whole header (its options included).
TEST_P(SupplierNoteEditing, TheHeadersLanguageAndSupplierAreFollowed)
{
    const com::Variant other = add("Fornitori", {{"RagioneSociale", "Cartiera Nord"}, {"Codice", "F2"},
                                                 {"Indirizzo", "Via Milano 9"}, {"PEC", "c@pec.it"}});
    const com::Variant oid = storedDocument("TrasportiFornitori", "QuantitàTrasporto", {{0, 1, 5}});
    edit(oid);
    auto header = noteForm().header();
    EXPECT_FALSE(option("optDest_Sede")->isEnabled()) << "F1 has no address";
    const auto rowsBefore = noteForm().activeRows();
    header->setColValue(u"LinguaReport"_s, 1);
    EXPECT_NE(noteForm().activeRows(), rowsBefore) << "the rows are read again in the report's language";
    header->SetReference(u"Fornitore"_s, other);
    ui::testing::settle();
    EXPECT_TRUE(option("optDest_Sede")->isEnabled()) << "F2's address";
}

// Cancelling a note never confirmed deletes it with its rows; a confirmed
// note keeps its header and its rows as stored, the row added meanwhile
// taken away with its stock; both commit.
TEST_P(SupplierNoteEditing, CancellingDeletesANeverConfirmedNoteAndKeepsAConfirmedOneAsStored)
{
    const int64_t notes = count("TrasportiFornitori");
    ASSERT_TRUE(newNote(1));
    scanInto(noteForm(), u"A1"_s);
    prompts->clear();
    prompts->answerMsgBox(ui::vbYes);  // Confermi l'annullamento dell'operazione ?
    prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
    pressIn(noteForm(), "cmdCancel");
    EXPECT_EQ(asked(), (QStringList{u"Confermi l'annullamento dell'operazione ?"_s,
                                    u"OPERAZIONE ANNULLATA.\r\rVuoi effettuarne un'altra ?"_s}));
    EXPECT_FALSE(noteForm().isLoaded());
    EXPECT_EQ(count("TrasportiFornitori"), notes);
    EXPECT_EQ(count("DettagliDDTFornitori"), 0);
    EXPECT_EQ(stockOf(0), u"100"_s);
    EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0);

    const com::Variant oid = storedDocument("TrasportiFornitori", "QuantitàTrasporto", {{0, 1, 5}}, "ACQUISTO", "B-1");
    edit(oid);
    scanInto(noteForm(), u"A2"_s);
    noteForm().header()->setColValue(u"Documento"_s, u"B-2"_s);
    prompts->clear();
    pressIn(noteForm(), "cmdCancel");
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_FALSE(noteForm().isLoaded());
    EXPECT_EQ(columnOf("TrasportiFornitori", oid, "Documento"), u"B-1"_s);
    EXPECT_EQ(lines(storedRows("TrasportiFornitori", oid), "QuantitàTrasporto", false), QStringList{u"A1 1"_s});
    EXPECT_EQ(stockOf(1), u"100"_s);
    EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0);
}

// A confirmed note stored without an origin (its supplier had no address
// then), given F1's shipping address by "Spedizione" and then cancelled:
// the origin goes back to what was stored, the form closes and the work
// is committed.
TEST_P(SupplierNoteEditing, CancellingAConfirmedNoteAfterItsOriginChangedPutsTheOriginBack)
{
    const com::Variant oid = storedDocument("TrasportiFornitori", "QuantitàTrasporto", {{0, 1, 5}});
    const QString noTown = stored("TrasportiFornitori", oid)->ColReferenceOID(u"CittàProvenienza"_s).toString();
    addresses();
    edit(oid);
    ASSERT_TRUE(noteForm().isVisible());
    option("optDest_Sped")->click();
    ui::testing::settle();
    ASSERT_EQ(noteForm().header()->ColReferenceOID(u"CittàProvenienza"_s).toString(), lecco.toString());
    prompts->clear();
    pressIn(noteForm(), "cmdCancel");
    EXPECT_TRUE(asked().isEmpty()) << asked().join(u'|').toStdString();
    EXPECT_FALSE(noteForm().isLoaded());
    EXPECT_EQ(columnOf("TrasportiFornitori", oid, "IndirizzoProvenienza"), QString());
    EXPECT_EQ(stored("TrasportiFornitori", oid)->ColReferenceOID(u"CittàProvenienza"_s).toString(), noTown);
    EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0);
}

// "Altro" with an origin of its own: at the confirmation the supplier is
// offered it as its shipping address. Taken, the next note of F1 starts
// from it; declined (the question now shows the address before), F1 keeps
// it. An origin that is the supplier's own asks nothing.
TEST_P(SupplierNoteEditing, AnOriginOfItsOwnIsOfferedToTheSupplierAtTheConfirmation)
{
    const com::Variant monza = add("Comuni", {{"Descrizione", "Monza"}, {"CAP", "20900"}, {"Provincia", "MB"}});
    const com::Variant lecco = add("Comuni", {{"Descrizione", "Lecco"}, {"CAP", "23900"}, {"Provincia", "LC"}});
    // `answer` to the offer; none: no offer is expected.
    const auto confirmFrom = [&](const QString &address, const com::Variant &town,
                                 std::optional<ui::VbMsgBoxResult> answer) {
        if (!newNote(1)) return;
        scanInto(noteForm(), u"A1"_s);
        auto header = noteForm().header();
        header->setColValue(u"IndirizzoProvenienza"_s, address);
        header->SetReference(u"CittàProvenienza"_s, town);
        ui::testing::settle();
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);  // Confermi l'archiviazione ?
        if (answer) prompts->answerMsgBox(*answer);  // the same address from now on ?
        prompts->answerMsgBox(ui::vbNo);   // Vuoi effettuarne un'altra ?
        pressIn(noteForm(), "cmdConfirm");
    };
    const auto shipping = [&] {
        auto f1 = row(u"Fornitori"_s, u"Codice"_s, u"F1"_s);
        return f1->ColValueStr(u"IndirizzoSpedizione"_s) + u'|' + f1->ColReferenceOID(u"CittàSpedizione"_s).toString();
    };

    confirmFrom(u"Via Nuova 5"_s, monza, ui::vbYes);
    ASSERT_EQ(asked().size(), 3) << asked().join(u'|').toStdString();
    EXPECT_TRUE(asked()[1].startsWith(u"< ALTRO INDIRIZZO >\r\rNUOVO:\r    Via Nuova 5\r    Monza"_s))
        << asked()[1].toStdString();
    EXPECT_TRUE(asked()[1].endsWith(u"\r\rVuoi utilizzare lo stesso indirizzo per tutte le successive operazioni ?"_s));
    EXPECT_EQ(shipping(), u"Via Nuova 5|"_s + monza.toString());

    ASSERT_TRUE(newNote(1));
    EXPECT_EQ(noteForm().header()->ColValueStr(u"IndirizzoProvenienza"_s), u"Via Nuova 5"_s)
        << "the next note starts from the address taken";
    noteForm().Unload();
    ui::testing::settle();

    confirmFrom(u"Via Dante 3"_s, lecco, ui::vbNo);
    ASSERT_EQ(asked().size(), 3) << asked().join(u'|').toStdString();
    EXPECT_TRUE(asked()[1].startsWith(u"< ALTRO INDIRIZZO >\r\rPRECEDENTE:\r    Via Nuova 5\r    Monza"_s))
        << asked()[1].toStdString();
    EXPECT_TRUE(asked()[1].contains(u"\r\rNUOVO:\r    Via Dante 3\r    Lecco"_s)) << asked()[1].toStdString();
    EXPECT_EQ(shipping(), u"Via Nuova 5|"_s + monza.toString());

    // A new note of F1 starts from its shipping address ("Spedizione", also
    // while the form is busy opening it): confirmed as it is, it offers nothing.
    confirmFrom(u"Via Nuova 5"_s, monza, std::nullopt);
    EXPECT_EQ(asked(), (QStringList{u"Confermi l'archiviazione ?"_s, u"OPERAZIONE CONFERMATA.\r\rVuoi effettuarne un'altra ?"_s}));
}

// The kind of operation narrows the document types a new note offers: 0
// none that only give back, 1 only those that load (the one is taken
// without a list), 2 and 3 none that only load, 9 all; the causali then
// follow the type chosen.
TEST_P(SupplierNoteEditing, TheKindOfOperationNarrowsTheTypesAndCausaliOffered)
{
    quorvik::SettingsSection(quorvik::kProductName, u"TrasportiFornitori"_s).write(u"CausaleDefault"_s, QString());
    // Besides the shop's causali (of kinds 1 to 3): one of any kind and one
    // that only sends goods out; besides its types, one of returns.
    add("Causali", {{"Descrizione", "GIRO MERCE"}, {"TipoOperazione", 0}});
    add("Causali", {{"Descrizione", "C/LAVORAZIONE"}, {"TipoOperazione", 2}});
    add("TipiTrasporto", {{"Descrizione", "Reso a Fornitore"}, {"Abbreviazione", "ResoF"}, {"TipoOperazione", 3}});
    const QString load = u"Carico da Fornitore (d.d.t.)"_s, note = u"Documento di Trasporto / Bolla"_s,
                  back = u"Reso a Fornitore"_s;
    struct Case {
        int16_t kind;
        QStringList types;   // the types listed; empty: one taken without a list
        QString chosen;
        QStringList reasons; // the TipoOperazione values of the causali offered
    };
    const Case cases[] = {{0, {load, note}, load, {u"0"_s, u"1"_s}},
                          {1, {}, {}, {u"0"_s, u"1"_s}},
                          {2, {note, back}, note, {u"2"_s, u"3"_s}},
                          {3, {note, back}, back, {u"2"_s, u"3"_s}},
                          {9, {load, note, back}, load, {u"0"_s, u"1"_s}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        shown.clear();
        // The causali list closed without a choice: no note is made.
        std::vector<ListAnswer> answers{{u"Codice"_s, u"F1"_s}};
        if (!c.types.isEmpty()) answers.push_back({u"Descrizione"_s, c.chosen});
        answers.push_back({u"TipoOperazione"_s, {}});
        answerLists(answers, shown);
        std::shared_ptr<clsDataSource> none;
        EXPECT_FALSE(quorvik::frmTrasportiFornitori::Add_Trasporto(none, window, c.kind));
        ui::testing::settle();
        ASSERT_EQ(shown.size(), c.types.isEmpty() ? 2u : 3u);
        if (!c.types.isEmpty()) {
            QStringList types = shown[1].rows;
            types.removeAll(QString());
            types.sort();
            QStringList expected = c.types;
            expected.sort();
            EXPECT_EQ(types, expected);
        }
        QStringList offered = shown.back().rows;
        offered.removeDuplicates();
        offered.sort();
        EXPECT_EQ(offered, c.reasons);
        EXPECT_EQ(quorvik::program().connection->TransStartedCount(), 0) << "an abandoned note is rolled back";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplierNoteEditing, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
