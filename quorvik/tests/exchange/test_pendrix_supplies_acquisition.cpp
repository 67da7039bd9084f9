// Pendrix's supplies acquired into the program's real archive (both
// engines) from a Pendrix archive of the sibling's format: the supplier,
// its town, the articles, sectors, departments and VAT codes made on the
// way, the rows with the supply's discount, the payment row and the
// closing; a second run that finds the supply again and asks; a row that
// cannot be priced; nothing to do; the supply as one row of its totals; a
// new article or a document left incomplete, asked about; a row gone from
// Pendrix gone from the supply acquired again. The flags are off after
// every way out and Pendrix's file is left as it was.

#include "PendrixRunFixture.h"

#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"

#include "com/ComError.h"
#include "com/TextValues.h"

#include <QDateTime>


namespace {

using namespace Qt::StringLiterals;
using namespace quorvik::siblings;

class PendrixSupplies : public qvtest::PendrixRunTest {
protected:
    void SetUp() override
    {
        PendrixRunTest::SetUp();
        auto &p = *pendrix;
        invoiceType = p.add("TipiDocumento", {{"Descrizione", "Fattura"}});
        bolla = p.add("TipiDocumento", {{"Descrizione", "Bolla"}});
        supplier = p.add("Fornitori", {{"Codice", "F1"},
                                       {"Descrizione", "Verdi Srl"},
                                       {"Intestazione", "Verdi Forniture Srl"},
                                       {"Indirizzo", "Via Emilia 3"},
                                       {"Città", "LODI"},
                                       {"CAP", "26900"},
                                       {"Provincia", "LO"},
                                       {"Note", QString(200, u'n')}});
        sector = p.add("Settori", {{"Descrizione", "FERRAMENTA PX"}, {"Codice", "FER"}});
        department = p.add("Reparti", {{"Descrizione", "REPARTO PX"}, {"CodiceCassa", 3}});
        vat = p.add("CodiciIva", {{"Codice", "22"}, {"Descrizione", "IVA 22%"}, {"Percentuale", 22.0}});
        request.invoiceOrigin = invoiceType;
        request.invoiceType = row(u"TipiDocumento"_s, u"Descrizione"_s, u"FATTURA"_s)->RowOID();
        request.reason = row(u"Causali"_s, u"Descrizione"_s, u"ACQUISTO"_s)->RowOID();
    }
    /// A completed supply of Verdi Srl with one row per quantity given, an
    /// invoice unless another Pendrix type is given.
    com::Variant supply(const char *reference, int day, std::initializer_list<double> quantities,
                        const com::Variant &type = {})
    {
        auto &p = *pendrix;
        auto rows = p.db->Tables()->Item(com::Variant(u"Forniture"_s))->GetDataSource(p.cn, u"1=0"_s);
        // The rows a supply owns are written with it.
        rows->NewRow({{u"Documento"_s, com::Variant(QString::fromUtf8(reference))},
                      {u"DataFornitura"_s, com::Variant(com::makeDate(2026, 2, day))},
                      {u"Fornitore"_s, p.refTo(supplier)},
                      {u"TipoDocumento"_s, p.refTo(type.isEmpty() ? invoiceType : type)},
                      {u"Completato"_s, com::Variant(true)},
                      {u"ImportoAcquisto"_s, com::Variant(122.0)},
                      {u"PercentualeSconto"_s, com::Variant(10.0)}});
        int position = 0;
        for (const double q : quantities) {
            ++position;
            rows->GetReference(u"Articoli"_s)
                ->AddRow({{u"Codice"_s, com::Variant(u"A%1"_s.arg(position))},
                          {u"Descrizione"_s, com::Variant(u"MARTELLO %1"_s.arg(position))},
                          {u"CodiceAggiuntivo"_s, com::Variant(QString())},
                          {u"ScortaMinima"_s, com::Variant(2.0)},
                          {u"Quantità"_s, com::Variant(30.0)},
                          {u"QuantitàCarico"_s, com::Variant(q)},
                          {u"PrezzoAcquisto"_s, com::Variant(25.0)},
                          {u"PrezzoVendita"_s, com::Variant(40.0)},
                          {u"ImportoCarico"_s, com::Variant(100.0)},
                          {u"ImportoIva"_s, com::Variant(22.0)},
                          {u"Progressivo"_s, com::Variant(position)},
                          {u"Settore"_s, p.refTo(sector)},
                          {u"Reparto"_s, p.refTo(department)},
                          {u"IVA"_s, p.refTo(vat)}});
        }
        return rows->UpdateRow();
    }
    bool acquire(Recorder &host) { return PendrixRunTest::acquire(host, PendrixKind::Supplies); }
    std::shared_ptr<clsDataSource> documentsOf(const char *reference)
    {
        return complete(u"Forniture"_s, u"Documento='"_s + QString::fromUtf8(reference) + u"'"_s);
    }

    com::Variant invoiceType, bolla, supplier, sector, department, vat;
};

// One supply of the period becomes a Quorvik supply of the date written in
// its reference, with its supplier, town, article, sector, department and
// VAT code made on the way, its row priced with the supply's 10% discount
// (100 + 22 VAT on 4 pieces: 90, 19.80, list 100, unit prices 25 and 22.50,
// 109.80 with VAT), its payment row of 109.80, and closed.
TEST_P(PendrixSupplies, ASupplyBecomesAClosedQuorvikSupplyWithWhatItNeeds)
{
    supply("12 del 05/02/2026", 6, {4});
    pendrix->close();
    const QByteArray before = qvtest::PendrixArchive::bytes(pendrix->file);
    Recorder host;

    EXPECT_TRUE(acquire(host)) << host.errors.join(u'|').toStdString();

    EXPECT_EQ(host.errors, QStringList());
    ASSERT_FALSE(host.asked.isEmpty());
    EXPECT_EQ(host.asked.first(), u"Sono presenti 1 Forniture da elaborare...\r\rContinuare ?"_s);
    EXPECT_EQ(host.asked.last(), u"OPERAZIONE COMPLETATA.\r\r1 aggiunti/aggiornati."_s);
    EXPECT_EQ(host.refreshed, 1);
    auto doc = documentsOf("12 del 05/02/2026");
    ASSERT_FALSE(doc->DataEmpty()) << host.asked.join(u'|').toStdString();
    EXPECT_EQ(doc->ColValue(u"Data"_s).toDate(), com::makeDate(2026, 2, 5));
    EXPECT_TRUE(doc->ColValueBool(u"Archiviato"_s));
    EXPECT_TRUE(doc->ColValueStr(u"Riferimento"_s).startsWith(u"Pendrix 12 del 05/02/2026  del "_s))
        << doc->ColValueStr(u"Riferimento"_s).toStdString();
    auto rows = doc->GetReference(u"Dettagli"_s);
    ASSERT_EQ(rows->RowCount(true), 1);
    rows->RowFirst();
    const struct {
        const char *column;
        double value;
    } amounts[] = {{"Importo", 90}, {"ImportoIVA", 19.8}, {"ImportoListino", 100}, {"PrezzoListino", 25},
                   {"PrezzoUnitario", 22.5}, {"ImportoFinale", 109.8}, {"QuantitàCarico", 4}};
    for (const auto &[column, value] : amounts)
        EXPECT_DOUBLE_EQ(rows->ColValueNum(QString::fromUtf8(column)).toDouble(), value) << column;
    auto payment = doc->GetReference(u"Pagamento"_s);
    ASSERT_FALSE(payment->DataEmpty());
    EXPECT_EQ(payment->ColValue(u"Importo"_s).toCurrency(), com::Currency::fromDouble(109.8));

    auto verdi = row(u"Fornitori"_s, u"Codice"_s, u"F1"_s);
    EXPECT_EQ(verdi->ColValueStr(u"RagioneSociale"_s), u"Verdi Forniture Srl"_s);
    EXPECT_EQ(verdi->ColValueStr(u"Città.Descrizione"_s), u"LODI"_s);
    EXPECT_EQ(verdi->ColValueStr(u"Note"_s).size(), 127);
    auto article = row(u"Articoli"_s, u"Codice"_s, u"A1"_s);
    EXPECT_DOUBLE_EQ(article->ColValueNum(u"Quantità"_s).toDouble(), 30);
    EXPECT_TRUE(article->ColValueStr(u"Note"_s).startsWith(u"IMPORTATO DA Pendrix ("_s));
    EXPECT_EQ(article->ColValueStr(u"Settore.Descrizione"_s), u"FERRAMENTA PX"_s);
    EXPECT_EQ(row(u"Reparti"_s, u"Descrizione"_s, u"REPARTO PX"_s)->ColValueNum(u"CodiceCassa"_s).toDouble(), 3.0);
    EXPECT_EQ(qvtest::PendrixArchive::bytes(pendrix->file), before);
}

// A second run finds the supply again, by the date of its reference, and
// asks: No leaves it, Cancel interrupts, Yes rebuilds it.
TEST_P(PendrixSupplies, ASecondRunFindsTheSupplyAgainAndAsks)
{
    supply("12 del 05/02/2026", 6, {4});
    pendrix->close();
    Recorder first;
    ASSERT_TRUE(acquire(first)) << first.errors.join(u'|').toStdString();
    const QString question = u" risulta già acqusito...\r\rSOVRASCRIVERLO ?\r\r(premi [No] per ignorarlo o [Annulla] "
                             u"per interrompere)"_s;
    struct Case {
        int answer;
        bool done;
        QString summary;
    };
    const Case cases[] = {{kNo, true, u"OPERAZIONE COMPLETATA."_s},
                          {kCancel, false, u"OPERAZIONE INTERROTTA."_s},
                          {kYes, true, u"OPERAZIONE COMPLETATA.\r\r1 aggiunti/aggiornati."_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        Recorder host;
        host.answers = {kYes, c.answer};
        EXPECT_EQ(acquire(host), c.done) << host.errors.join(u'|').toStdString();
        ASSERT_GE(host.asked.size(), 3) << host.asked.join(u'|').toStdString();
        EXPECT_TRUE(host.asked[1].startsWith(u"Il Doc. Fattura di Verdi Srl 12 del 05/02/2026 del "_s))
            << host.asked[1].toStdString();
        EXPECT_TRUE(host.asked[1].endsWith(question));
        EXPECT_EQ(host.asked.last(), c.summary);
        EXPECT_EQ(documentsOf("12 del 05/02/2026")->RowCount(true), 1);
    }
}

// A row of no quantity cannot be priced: the run ends with the error shown,
// the supply acquired before it stays, the flags go off.
TEST_P(PendrixSupplies, ARowOfNoQuantityEndsTheRunAndKeepsWhatWasDone)
{
    supply("A1", 3, {4});
    supply("A2", 4, {0});
    pendrix->close();
    Recorder host;

    EXPECT_FALSE(acquire(host));

    ASSERT_EQ(host.errors.size(), 1) << host.asked.join(u'|').toStdString();
    EXPECT_FALSE(documentsOf("A1")->DataEmpty());
    EXPECT_TRUE(documentsOf("A2")->DataEmpty() || !documentsOf("A2")->ColValueBool(u"Archiviato"_s));
}

// Nothing completed in the period: the box says so and nothing is written.
TEST_P(PendrixSupplies, NothingToAcquireIsSaid)
{
    const auto oid = supply("B1", 20, {1});
    pendrix->close();
    Recorder host;

    EXPECT_FALSE(acquire(host));

    EXPECT_EQ(host.asked, QStringList{u"Non sono presenti Forniture da elaborare."_s});
    EXPECT_TRUE(documentsOf("B1")->DataEmpty());

    // Named alone, the supply is taken whatever its date.
    request.single = oid;
    Recorder alone;
    EXPECT_TRUE(acquire(alone)) << alone.errors.join(u'|').toStdString();
    EXPECT_FALSE(documentsOf("B1")->DataEmpty());
}

// Without the rows a supply is one free row of its total, 122 with VAT:
// split by the default VAT code when the program has it (22%: 100 and 22),
// else all of it net (122 and 0). No article is read or written; a supply
// acquired with its articles before keeps none of them, and of its free
// rows only the one that holds the totals.
TEST_P(PendrixSupplies, WithoutTheRowsASupplyIsOneFreeRowOfItsTotal)
{
    supply("T1", 3, {4});
    supply("T2", 4, {1, 1});
    pendrix->close();
    Recorder withRows;
    ASSERT_TRUE(acquire(withRows)) << withRows.errors.join(u'|').toStdString();
    ASSERT_EQ(documentsOf("T1")->GetReference(u"Dettagli"_s)->RowCount(true), 1);
    QStringList articlesBefore;
    for (auto a = complete(u"Articoli"_s); !a->EOF_(); a->RowNext()) articlesBefore << a->ColValueStr(u"Codice"_s);

    request.option = true;
    struct Case {
        const char *defaultVat;
        double net, vat;
    };
    // Free rows typed into T1 in Quorvik since: the totals take the first,
    // the others go.
    for (const char *text : {"TRASPORTO", "IMBALLO"}) {
        auto doc = documentsOf("T1");
        doc->EditRow();
        freeRow(*doc, {{"Descrizione", com::Variant(QString::fromUtf8(text))}, {"QuantitàCarico", 1.0}, {"Importo", 5.0}});
        doc->UpdateRow();
    }
    ASSERT_EQ(documentsOf("T1")->GetReference(u"DettagliLiberi"_s)->RowCount(true), 2);
    // The first run made the VAT code "22" of Pendrix's rows, at 22%.
    for (const Case &c : {Case{"22", 100, 22}, Case{"ASSENTE", 122, 0}}) {
        SCOPED_TRACE(c.defaultVat);
        options().Default_CodiceIVA = QString::fromUtf8(c.defaultVat);
        Recorder host;
        host.answers = {kYes, kYes, kYes};  // the count, then each supply overwritten
        ASSERT_TRUE(acquire(host)) << host.errors.join(u'|').toStdString();
        for (const auto &[reference, freeText] : {std::pair{"T1", u"TRASPORTO"_s}, std::pair{"T2", u"FORNITURA Pendrix"_s}}) {
            SCOPED_TRACE(reference);
            auto doc = documentsOf(reference);
            ASSERT_FALSE(doc->DataEmpty());
            EXPECT_EQ(doc->GetReference(u"Dettagli"_s)->RowCount(true), 0);
            auto free = doc->GetReference(u"DettagliLiberi"_s);
            ASSERT_EQ(free->RowCount(true), 1);
            free->RowFirst();
            EXPECT_EQ(free->ColValueStr(u"Descrizione"_s), freeText);
            EXPECT_DOUBLE_EQ(free->ColValueNum(u"QuantitàCarico"_s).toDouble(), 1);
            EXPECT_EQ(free->ColValue(u"Importo"_s).toCurrency(), com::Currency::fromDouble(c.net));
            EXPECT_EQ(free->ColValue(u"ImportoIVA"_s).toCurrency(), com::Currency::fromDouble(c.vat));
        }
    }
    QStringList articlesAfter;
    for (auto a = complete(u"Articoli"_s); !a->EOF_(); a->RowNext()) articlesAfter << a->ColValueStr(u"Codice"_s);
    EXPECT_EQ(articlesAfter, articlesBefore) << "T2's articles were never read";
}

// A new article the program cannot complete by itself (its default unit
// of measure is not in the archive) is asked about: Cancel ends the run,
// and so does a data form left; a form the person completes lets it go on.
// The sector and the VAT code made before the question stay.
TEST_P(PendrixSupplies, AnIncompleteNewArticleIsAskedAboutAndCompletedOrTheRunEnds)
{
    supply("U1", 3, {4});
    pendrix->close();
    options().Default_UnitaMisura = u"ASSENTE"_s;
    const QString question = u"Una o più informazioni dell'Articolo [MARTELLO 1] risultano incomplete (UnitaMisura)..."
                             u"\r\rVuoi completarle manualmente ?\r\r(Premere [No] per interrompere)"_s;
    for (const int answer : {kCancel, kOK}) {
        SCOPED_TRACE(answer);
        Recorder host;
        host.answers = {kYes, answer};
        EXPECT_FALSE(acquire(host));
        EXPECT_EQ(host.asked.value(1), question);
        EXPECT_EQ(host.edited, answer == kOK ? QStringList{u"UnitaMisura"_s} : QStringList());
        ASSERT_EQ(host.errors.size(), 1) << host.asked.join(u'|').toStdString();
        EXPECT_TRUE(host.errors[0].contains(u"Operazione annullata"_s)) << host.errors[0].toStdString();
        EXPECT_TRUE(documentsOf("U1")->DataEmpty());
        EXPECT_TRUE(complete(u"Articoli"_s, u"Codice='A1'"_s)->DataEmpty());
        EXPECT_FALSE(complete(u"Settori"_s, u"Descrizione='FERRAMENTA PX'"_s)->DataEmpty());
        EXPECT_FALSE(complete(u"CodiciIva"_s, u"Codice='22'"_s)->DataEmpty());
    }

    Recorder host;
    host.answers = {kYes, kOK};
    host.completeRow = [](clsDataSource &article, const QString &) {
        article.SetReference(u"UnitaMisura"_s, com::Variant(u"QntPzz"_s));
        return article.UpdateRow();
    };
    EXPECT_TRUE(acquire(host)) << host.errors.join(u'|').toStdString();
    EXPECT_EQ(host.asked.last(), u"OPERAZIONE COMPLETATA.\r\r1 aggiunti/aggiornati."_s);
    EXPECT_FALSE(documentsOf("U1")->DataEmpty());
    EXPECT_EQ(row(u"Articoli"_s, u"Codice"_s, u"A1"_s)->ColValueStr(u"UnitaMisura.Codice"_s), u"QntPzz"_s);
}

// A delivery note of no transport type cannot be numbered: the closing
// question names the column. No drops the note and goes on, Cancel drops
// it and stops (the next supply is not taken), Yes opens it in its form,
// where a completed note counts.
TEST_P(PendrixSupplies, ADocumentIncompleteAtTheCloseIsAskedAbout)
{
    supply("N1", 3, {4}, bolla);
    supply("N2", 4, {4}, bolla);
    pendrix->close();
    request.noteOrigin = bolla;  // no transport type chosen for them
    const auto question = [](const char *reference, int day) {
        return u"Una o più informazioni del Doc. [ ] %1  del 0%2/02/2026  Fornitore Verdi Forniture Srl risultano "
               u"incomplete (Numero)...\r\rVuoi completare manualmente ?\r\r(Premere [No] per ignorarlo, [Annulla] per "
               u"interrompere)"_s.arg(QString::fromUtf8(reference)).arg(day);
    };
    const auto notes = [this] { return complete(u"TrasportiFornitori"_s, u"Documento LIKE 'N%'"_s)->RowCount(true); };

    Recorder no;
    no.answers = {kYes, kNo, kNo};
    EXPECT_TRUE(acquire(no)) << no.errors.join(u'|').toStdString();
    EXPECT_EQ(no.asked, (QStringList{u"Sono presenti 2 Forniture da elaborare...\r\rContinuare ?"_s, question("N1", 3),
                                     question("N2", 4), u"OPERAZIONE COMPLETATA."_s}));
    EXPECT_EQ(notes(), 0);

    Recorder cancel;
    cancel.answers = {kYes, kCancel};
    EXPECT_FALSE(acquire(cancel));
    EXPECT_EQ(cancel.asked, (QStringList{u"Sono presenti 2 Forniture da elaborare...\r\rContinuare ?"_s,
                                         question("N1", 3), u"OPERAZIONE INTERROTTA."_s}));
    EXPECT_EQ(notes(), 0);

    Recorder yes;
    yes.answers = {kYes, kYes, kNo};
    yes.completeRow = [this](clsDataSource &note, const QString &) {
        note.SetReference(u"TipoTrasporto"_s, row(u"TipiTrasporto"_s, u"Descrizione"_s,
                                                  u"Documento di Trasporto / Bolla"_s)->RowOID());
        return note.UpdateRow();
    };
    EXPECT_TRUE(acquire(yes)) << yes.errors.join(u'|').toStdString();
    EXPECT_EQ(yes.edited, (QStringList{u"Numero"_s}));
    EXPECT_EQ(yes.asked.last(), u"OPERAZIONE COMPLETATA.\r\r1 aggiunti/aggiornati."_s);
    auto kept = complete(u"TrasportiFornitori"_s, u"Documento='N1'"_s);
    ASSERT_FALSE(kept->DataEmpty());
    EXPECT_GT(kept->ColValueNum(u"Numero"_s).toDouble(), 0);
    EXPECT_EQ(notes(), 1);
}

// A row taken out of the supply in Pendrix after its acquisition goes from
// the Quorvik supply too when it is acquired again; the others keep their
// places.
TEST_P(PendrixSupplies, ARowGoneFromPendrixGoesFromTheSupplyAcquiredAgain)
{
    const com::Variant oid = supply("R1", 3, {1, 2, 3});
    pendrix->close();
    Recorder first;
    ASSERT_TRUE(acquire(first)) << first.errors.join(u'|').toStdString();
    ASSERT_EQ(documentsOf("R1")->GetReference(u"Dettagli"_s)->RowCount(true), 3);
    {
        qvtest::PendrixArchive again{pendrix->root};
        auto supplies = again.db->Tables()->Item(com::Variant(u"Forniture"_s))->GetDataSource(again.cn, u"OID="_s + oid.toString());
        supplies->RowFirst();
        supplies->EditRow();
        auto rows = supplies->GetReference(u"Articoli"_s);
        ASSERT_TRUE(rows->FindRow(u"Progressivo=2"_s));
        rows->DeleteRow();
        supplies->UpdateRow();
        again.close();
    }
    Recorder host;
    host.answers = {kYes, kYes};
    ASSERT_TRUE(acquire(host)) << host.errors.join(u'|').toStdString();
    auto rows = documentsOf("R1")->GetReference(u"Dettagli"_s);
    QStringList kept;
    for (bool more = rows->RowFirst(); more; more = rows->RowNext())
        kept << rows->ColValueStr(u"Posizione"_s) + u":"_s + rows->ColValueStr(u"QuantitàCarico"_s);
    kept.sort();
    EXPECT_EQ(kept, (QStringList{u"1:1"_s, u"3:3"_s}));
}

INSTANTIATE_TEST_SUITE_P(Engines, PendrixSupplies, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace

