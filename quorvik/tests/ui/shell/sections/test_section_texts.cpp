// The queries the section cases compose, compared as whole texts: the
// sections that ask nothing, the questions and input box through the prompt
// double, the period, calendar, takings and pick-list dialogs as scripted.

#include "SectionFixture.h"

#include "quorvik/ui/einvoice/ElectronicInvoiceStartDate.h"
#include "quorvik/ui/shell/sections/StockExpressions.h"

#include <QRegularExpression>

namespace {

using qvsections::dateValue;
using qvsections::describe;

// The subclass adds nothing; it gives these cases a suite name of their own and takes fill, known,
// prompts, host, options and the database from the fixture. A case scripts its answers first, then
// fills a section, then compares the query and what the doubles recorded. The doubles keep their
// records from one fill to the next, so the counts below depend on how many fills ran before them,
// or on a clear between them.
class SectionTexts : public qvsections::SectionCases {};

// One row drives one fill. The texts are UTF-8 bytes with accented column names, so they must go
// through fromUtf8 wherever a QString is needed.
struct TextCase {
    const char *key;
    const char *mapped;   // the table the key maps to; empty: the key itself
    // Compared with the whole output of describe, which prints a line for a field that is set, a
    // bare name for a flag such as KeepDateColumn, and nothing for a field left empty. A row
    // without a SelWhere line therefore also asserts that no condition was set.
    const char *expected;
};

// Sections that ask nothing of the user.
const TextCase kFixed[] = {
    {"Articoli In Giacenza", "Articoli", "TableName: Articoli\nSelWhere: Quantità>0\n"},
    {"Articoli Movimentati Liberi", "ArticoliLiberi",
     "TableName: ArticoliLiberi\nSelWhere: Quantità<>0 Or QuantitàTotaleScarichi<>0 Or QuantitàTotaleCarichi<>0\n"},
    {"Articoli Necessità Riordino / Clienti", "Articoli",
     "TableName: Articoli\nSelWhere: QuantitàInOrdineClienti>0 AND QuantitàFinale < "
     "QuantitàInOrdineClienti+ScortaMinima\n"},
    {"Articoli Senza Prezzo Vendita", "Articoli", "TableName: Articoli\nSelWhere: PrezzoVendita = 0\n"},
    {"Articoli Venduti Liberi", "DettagliVenditeLib",
     "TableName: DettagliVenditeLib\nSelFields: *, QuantitàScarico, Importo, CodiciIva.Percentuale AS PercentualeIVA, "
     "ImportoIVA, ImportoFinale, ((PrezzoAcquisto*QuantitàScarico) + (PrezzoVendita * QuantitàScarico) "
     "*(CodiciIva.Percentuale/(100+CodiciIva.Percentuale))) AS Costo, (Importo-((PrezzoAcquisto*QuantitàScarico) + "
     "(PrezzoVendita * QuantitàScarico) *(CodiciIva.Percentuale/(100+CodiciIva.Percentuale)))) AS "
     "Guadagno,((((PrezzoVendita * QuantitàScarico))/_QueryValue(SUM((PrezzoVendita * QuantitàScarico))))*100) AS "
     "PercentualeImporto\n"},
    {"Imponibile Vendite Liberi", "DettagliVenditeLib",
     "TableName: DettagliVenditeLib\nSelFields: *, ((PrezzoAcquisto*QuantitàScarico)) AS Imponibile, "
     "((((PrezzoAcquisto*QuantitàScarico)*CodiciIva.Percentuale)/100)) AS "
     "ImportoIVA,((((PrezzoAcquisto*QuantitàScarico))/_QueryValue(IIF(SUM((PrezzoAcquisto*QuantitàScarico))<>0,SUM(("
     "PrezzoAcquisto*QuantitàScarico)),1)))*100) AS PercentualeImponibile\n"},
    {"Imponibile Vendite", "DettagliVendite",
     "TableName: DettagliVendite\nSelFields: *, ((PrezzoAcquistoMedio*QuantitàScarico)) AS Imponibile, "
     "((((PrezzoAcquistoMedio*QuantitàScarico)*CodiciIva.Percentuale)/100)) AS "
     "ImportoIVA,((((PrezzoAcquistoMedio*QuantitàScarico))/_QueryValue(SUM((PrezzoAcquistoMedio*QuantitàScarico))))*"
     "100) AS PercentualeImponibile\n"},
    {"Inventario Magazzino", "Articoli",
     "TableName: Articoli\nSelWhere: Quantità > 0\nSelFields: *,PrezzoAcquistoMedio As "
     "CostoUnitario,(PrezzoAcquistoMedio*Quantità) AS Valore,((PrezzoAcquistoMedio*Quantità) "
     "+PrezzoAcquistoMedio*Quantità *(Iva.Percentuale/(100+Iva.Percentuale)) ) AS "
     "Costo,((PrezzoAcquistoMedio*Quantità)-((PrezzoAcquistoMedio*Quantità) +PrezzoAcquistoMedio*Quantità "
     "*(Iva.Percentuale/(100+Iva.Percentuale)) ) ) AS Guadagno\n"},
    {"Inventario Articoli Liberi", "ArticoliLiberi",
     "TableName: ArticoliLiberi\nSelWhere: Quantità > 0\nSelFields: *,PrezzoAcquisto As "
     "CostoUnitario,(PrezzoVendita*Quantità) AS Valore,((PrezzoAcquisto*Quantità) +PrezzoVendita*Quantità "
     "*(CodiciIva.Percentuale/(100+CodiciIva.Percentuale)) ) AS Costo,((PrezzoVendita*Quantità)-((PrezzoAcquisto*"
     "Quantità) +PrezzoVendita*Quantità *(CodiciIva.Percentuale/(100+CodiciIva.Percentuale)) ) ) AS Guadagno\n"},
    {"Vendite Accompagnatorie Non Consegnate", "VenditeAccompagnatorie",
     "TableName: VenditeAccompagnatorie\nSelWhere: NOT OID_Vettore IS NULL AND Vettore<>'' AND DataConsegna IS "
     "NULL\n"},
    {"Lista Forniture (Carichi)", "Forniture",
     "TableName: Forniture\nSelFields: *,ImportoTotale,ImportoTotaleIVA,Data,Fornitore\n"},
    {"Ordini Scaduti", "OrdiniClienti",
     "TableName: OrdiniClienti\nSelWhere: Not Evaso AND DataFineValidità<Now AND Tipologia=0\nKeepDateColumn\n"},
    {"Lista Proforma (Clienti)", "OrdiniClienti", "TableName: OrdiniClienti\nSelWhere: Tipologia=2\n"},
    {"Preventivi non Evasi", "OrdiniClienti",
     "TableName: OrdiniClienti\nSelWhere: Not Evaso AND Tipologia=1\nKeepDateColumn\n"},
    {"Trasporti non Evasi", "TrasportiClienti", "TableName: TrasportiClienti\nSelWhere: Not Evaso\n"},
    {"Trasporti Fornitori non Consegnati", "TrasportiFornitori",
     "TableName: TrasportiFornitori\nSelWhere: Spedito AND DataConsegna IS NULL\n"},
    {"Ordini Fornitori non Evasi", "OrdiniFornitori",
     "TableName: OrdiniFornitori\nSelWhere: Not Evaso\nKeepDateColumn\n"},
    {"Lista Fatture / Vendite", "Vendite",
     "TableName: Vendite\nSelFields: "
     "*,TipoDocumento,Data,Numero,Cliente,ImportoTotale,ImportoTotaleIVA,QuantitàTotale,Causale,Cliente.Città."
     "Nazione\n"},
    {"Pagamenti Clienti Saldati", "PagamentiCliente", "TableName: PagamentiCliente\nSelWhere: Saldato\n"},
    {"Insoluti da Saldare (Dettagli Pagamenti Clienti)", "DettagliPagamentiCliente",
     "TableName: DettagliPagamentiCliente\nSelWhere: Insoluto And Not Note Like '%== PAGATO ==%'\nKeepDateColumn\n"},
    {"In Scadenza (Dettagli Pagamenti Clienti)", "DettagliPagamentiCliente",
     "TableName: DettagliPagamentiCliente\nSelWhere: (Not Pagato Or DaVerificare) And Not Insoluto And Not "
     "Annullato\n"},
    {"Scaduti (Dettagli Pagamenti Clienti)", "DettagliPagamentiCliente",
     "TableName: DettagliPagamentiCliente\nSelWhere: Not Pagato And Not Insoluto And DataScadenza<#2026/03/14# And "
     "Not Annullato\nKeepDateColumn\n"},
    {"Scaduti (Dettagli Acquisti Fornitori)", "DettagliAcquistoFornitori",
     "TableName: DettagliAcquistoFornitori\nSelWhere: Not Pagato And DataScadenza<#2026/03/14# And Not "
     "Annullato\nKeepDateColumn\n"},
    {"Acquisti Fornitori da Saldare", "AcquistoFornitori",
     "TableName: AcquistoFornitori\nSelWhere: Not Saldato\nKeepDateColumn\n"},
    {"PrimaNota", "PrimaNota",
     "TableName: PrimaNota\nSelFields: "
     "*,DataInserimento,DataMovimento,Descrizione,IIF(Tipo=1,ImportoMovimento,0) AS "
     "EntrataCassa,IIF(Tipo=-1,ImportoMovimento,0) AS UscitaCassa,IIF(Tipo=2,ImportoMovimento,0) AS "
     "EntrataFuoriCassa,IIF(Tipo=-2,ImportoMovimento,0) AS UscitaFuoriCassa,Soggetto,PrimaNota.Note,IIF(PrimaNota."
     "Note Is Null OR PrimaNota.Note='',Descrizione,Descrizione & ' (' & PrimaNota.Note & ')') AS "
     "DescrizioneCompleta,PagamentiCliente.Documento As DocCliente,AcquistoFornitori.Documento As "
     "DocFornitore,DettagliPagamentiCliente.NumeroRata As RataPagCliente,DettagliAcquistoFornitori.NumeroRata As "
     "RataPagFornitore\n"},
};

// Works through the table above in a single test. The overdue sections write the current day into
// their condition, so their rows hold #2026/03/14#, the fixture's day; if the fixture moves to
// another day, those rows must move with it.
TEST_P(SectionTexts, SectionsThatAskNothingFillTheirFixedTexts)
{
    // The checks in the loop are EXPECT and not ASSERT, so a wrong row is reported with its key
    // and the remaining rows still run.
    for (const TextCase &c : kFixed) {
        const auto q = fill(QString::fromUtf8(c.key), QString::fromUtf8(c.mapped));
        EXPECT_TRUE(known) << c.key;
        EXPECT_EQ(describe(q), c.expected) << c.key;
    }
    // Checked once after the loop, as nothing clears the records in between: a message box or pick
    // list opened by one of the rows would still be here.
    EXPECT_TRUE(prompts->msgBoxes().empty());
    EXPECT_TRUE(host.picks.empty());
}

// An unknown key must give false and leave the query untouched, so that what the caller had
// already put in it survives.
TEST_P(SectionTexts, AKeyNoCaseKnowsLeavesTheQueryAsItWas)
{
    // Near misses of real keys show that the match is exact: the second differs from a known key
    // only in its capitals, the third only by a trailing blank. The empty key is unknown too.
    for (const char *key : {"Clienti", "articoli in giacenza", "Fatture Inviate ", ""}) {
        // A new query for each key, so that a change made for one cannot leak into the check of
        // the next. The function is called directly because the query has to hold values before
        // the call.
        quorvik::SectionQuery q;
        q.TableName = QStringLiteral("Clienti");
        q.SelOrderBy = QStringLiteral("Codice");
        EXPECT_FALSE(quorvik::FillSectionQuery({QString::fromUtf8(key), QStringLiteral("x")}, q, host)) << key;
        // The table name must still be Clienti: the mapped name x may not be written before the
        // key is recognised.
        EXPECT_EQ(describe(q), "TableName: Clienti\nSelOrderBy: Codice\n") << key;
    }
}

// The option is read at the time of the fill, so one test can switch it and see both texts. With
// orders in use the minimum stock is held against QuantitàFinale, without them against Quantità.
TEST_P(SectionTexts, TheUnderStockListComparesWithTheFinalQuantityOnlyWithOrders)
{
    options().Use_Ordini = true;
    EXPECT_EQ(fill(QStringLiteral("Articoli Sottoscorta")).SelWhere,
              QStringLiteral("ScortaMinima > 0 AND ScortaMinima > QuantitàFinale"));
    // Both states are set explicitly, so the case doesn't depend on the option's default.
    options().Use_Ordini = false;
    EXPECT_EQ(fill(QStringLiteral("Articoli Sottoscorta")).SelWhere,
              QStringLiteral("ScortaMinima > 0 AND ScortaMinima > Quantità"));
}

// The answer decides both the limit and the direction of the comparison. A number above zero looks
// for rises with >=, zero or less for falls with <=, and anything that is no number drops the
// percentage and lists every article whose two prices differ.
TEST_P(SectionTexts, ThePurchasePriceCheckReadsItsLimitFromTheInputBox)
{
    // The minus sign turns the difference into the change of the average against the purchase
    // price: 10 and an average of 12 give -(10-12)/10*100 = 20, 10 and 7 give -30. A purchase
    // price of 0 cannot be divided by, so such articles come in through the first half when they
    // have an average price, and the IIF gives 0 for them.
    const QString head = QStringLiteral("(PrezzoAcquisto=0 AND PrezzoAcquistoMedio<>0) OR "
                                        "IIF(PrezzoAcquisto<>0,-(PrezzoAcquisto-PrezzoAcquistoMedio)/PrezzoAcquisto*100,0) ");
    // The first row also covers the decimal comma: 12,5 as typed must reach the query as 12.5,
    // since a comma would not be read as a decimal sign there. The last three rows must all end in
    // the same fallback.
    const struct {
        const char *answer;   // null: cancelled
        QString where;
    } cases[] = {
        {"12,5", head + QStringLiteral(">= 12.5")},
        {"-30", head + QStringLiteral("<= -30")},
        {"0", head + QStringLiteral("<= 0")},
        {"abc", QStringLiteral("PrezzoAcquisto<>PrezzoAcquistoMedio")},
        {"", QStringLiteral("PrezzoAcquisto<>PrezzoAcquistoMedio")},
        {nullptr, QStringLiteral("PrezzoAcquisto<>PrezzoAcquistoMedio")},
    };
    // SQLite's ROUND to decimals rounds the binary value: the change is made
    // whole in billionths and its cents rounded to no decimals.
    const QString change = QStringLiteral("ROUND(ROUND(((PrezzoAcquisto-PrezzoAcquistoMedio)/PrezzoAcquisto*100) "
                                          "* 1000000000) / 10000000) / 100");
    for (const auto &c : cases) {
        // Empties the record of boxes, without which the size check below would hold for the first
        // row only.
        prompts->clear();
        // For the cancelled row no answer is queued, and the prompt double then acts as if the box
        // had been cancelled.
        if (c.answer) prompts->answerInputBox(QString::fromUtf8(c.answer));
        const auto q = fill(QStringLiteral("Articoli Verifica Acquisto Medio"), QStringLiteral("Articoli"));
        EXPECT_EQ(q.SelWhere, c.where) << (c.answer ? c.answer : "cancelled");
        // The shown percentage doesn't depend on the answer, so it is the same for each row.
        // Traced for a price of 3 and an average of 2: 33.333… times 1000000000 rounds to
        // 33333333333, divided by 10000000 it rounds to 3333, divided by 100 it is 33.33, and the
        // leading minus makes it -33.33.
        EXPECT_EQ(q.SelFields, QStringLiteral("*,PrezzoAcquisto,PrezzoAcquistoMedio,IIF(PrezzoAcquisto<>0,-") + change
                                   + QStringLiteral(",0) AS PercentualeVariazione"));
        // An ASSERT, because the next lines index the first box and would read past the end of an
        // empty record.
        ASSERT_EQ(prompts->inputBoxes().size(), 1u);
        EXPECT_EQ(prompts->inputBoxes()[0].title, QStringLiteral("CONTROLLO VARIAZIONE PREZZO DI ACQUISTO MEDIO"));
        EXPECT_EQ(prompts->inputBoxes()[0].defaultText, QStringLiteral("-30"));
        EXPECT_TRUE(prompts->inputBoxes()[0].prompt.endsWith(QStringLiteral("impostare una percentuale negativa)")));
    }
}

// Yes widens the condition to <> 0, which takes in negative quantities; No keeps it at > 0. The
// free articles ask the same question but test PrezzoAcquisto, where the catalogue tests
// PrezzoAcquistoMedio.
TEST_P(SectionTexts, TheStockValuationsAskAboutNegativeStockFirst)
{
    const struct {
        const char *key;
        ui::VbMsgBoxResult answer;
        const char *where;
    } cases[] = {
        {"Imponibile Magazzino", ui::vbYes, "Quantità <> 0 AND PrezzoAcquistoMedio >0"},
        {"Imponibile Magazzino", ui::vbNo, "Quantità > 0 AND PrezzoAcquistoMedio >0"},
        {"Imponibile Articoli Liberi", ui::vbYes, "Quantità <> 0 AND PrezzoAcquisto >0"},
    };
    for (const auto &c : cases) {
        prompts->clear();
        // Has to be queued before the fill, which opens the box and takes the answer while it
        // composes the condition.
        prompts->answerMsgBox(c.answer);
        EXPECT_EQ(fill(QString::fromUtf8(c.key)).SelWhere, QString::fromUtf8(c.where)) << c.key;
        ASSERT_EQ(prompts->msgBoxes().size(), 1u);
        EXPECT_EQ(prompts->msgBoxes()[0].prompt,
                  QStringLiteral("<CALCOLO IMPONIBILE>\r\rIncludere eventuali articoli con giacenze negative ?"));
        // vbDefaultButton2 makes No the proposed button, so simply confirming leaves negative
        // stock out.
        EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
    }
    prompts->clear();
    // Nothing is queued here, so the double falls back on the proposed button and the function
    // must report false.
    EXPECT_FALSE(quorvik::QueryMsg_GiacenzeNegative(QStringLiteral("x"))) << "the proposed answer is No";
}

// Takes the expression builder by itself. The recalculation cases further down build their
// expected texts with the same function, so a wrong table or date inside an expression shows up
// here and not there.
TEST_P(SectionTexts, TheStockExpressionsNameTheFreeArticleTablesAndStartFromTheGivenDay)
{
    // The flag chooses the tables, false for the catalogue and true for the free articles. A null
    // day stands for no lower limit and is written as the year 1000, so that the date condition
    // keeps its form and lets in all movements from then on.
    const auto catalogue = quorvik::GetStockMovementExpressions(false, com::Variant::null());
    const auto free = quorvik::GetStockMovementExpressions(true, dateValue(2024, 1, 1));
    const QString all = QStringLiteral("'1000-01-01 00:00:00'");

    // The second argument of _QueryValueCur is the condition on the rows summed. The date is a
    // quoted text with year first and a time of midnight, and >= includes the given day itself.
    EXPECT_EQ(catalogue.LoadedBySupplies.toStdString(),
              (QStringLiteral("_QueryValueCur(SUM(DettagliForniture.QuantitàCarico),DettagliForniture.Forniture.Dettagli.Data>=")
               + all + QLatin1Char(')')).toStdString());
    EXPECT_EQ(free.UnloadedBySales.toStdString(),
              "_QueryValueCur(SUM(DettagliVenditeLib.QuantitàScarico),DettagliVenditeLib.Vendite."
              "DettagliLiberi.Data>='2024-01-01 00:00:00')");
    // Catalogue expressions may not mention a free article table, whose names all contain Lib, and
    // each must carry the lower limit.
    for (const QString &text : {catalogue.NetMovement, catalogue.StockAtStart, catalogue.ValueIn, catalogue.ValueOut}) {
        EXPECT_FALSE(text.contains(QStringLiteral("Lib"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("'1000-01-01"))) << text.toStdString();
    }
    // The dot after the table name is what separates the two families: DettagliVendite. matches,
    // while DettagliVenditeLib. doesn't, because Lib stands before the dot. In the same way
    // .Dettagli. matches and .DettagliLiberi. does not.
    const QRegularExpression catalogueRows(QStringLiteral("Dettagli(Forniture|Vendite|DDTFornitori|DDTClienti)\\.|\\.Dettagli\\."));
    for (const QString &text : {free.StockAtStart, free.ValueIn, free.ValueOut, free.QuantityIn})
        EXPECT_FALSE(text.contains(catalogueRows)) << text.toStdString();
    const QString q1 = catalogue.LoadedBySupplies, q2 = catalogue.UnloadedBySales, q3 = catalogue.LoadedBySupplierNotes,
                  q4 = catalogue.UnloadedByCustomerNotes;
    // Supplies minus sales plus supplier notes minus customer notes. A SUM over no rows is Null,
    // and one Null would make the whole result Null, hence the test around each term: 10 loaded,
    // no sales, 2 from notes and 3 out by notes give 10-0+2-3 = 9. The comparison is exact, down
    // to IIf against IIF and the blanks after the commas.
    EXPECT_EQ(catalogue.NetMovement, QStringLiteral("(IIf(") + q1 + QStringLiteral(" Is Null, 0, ") + q1
                                         + QStringLiteral(")-IIF(") + q2 + QStringLiteral(" Is Null,0,") + q2
                                         + QStringLiteral(")+IIf(") + q3 + QStringLiteral(" Is Null, 0, ") + q3
                                         + QStringLiteral(")-IIF(") + q4 + QStringLiteral(" Is Null,0,") + q4
                                         + QStringLiteral("))"));
    // The incoming quantity adds the two loads and leaves out both unloads, with the same guard
    // against Null.
    EXPECT_EQ(catalogue.QuantityIn, QStringLiteral("IIF(") + q1 + QStringLiteral(" Is Null,0,") + q1
                                        + QStringLiteral(")+IIF(") + q3 + QStringLiteral(" Is Null,0,") + q3
                                        + QLatin1Char(')'));
}

// A recalculation shows the stock as it stood at the end of the chosen day, so the expressions,
// the caption and the question all use the day after it.
TEST_P(SectionTexts, TheRecalculationsStartTheDayAfterTheChosenOneOrAfterTheViewsDay)
{
    // The scripted reply of the calendar. 31 December 2023 must turn into 1 January 2024, which
    // also crosses a month and a year.
    host.day = QDate(2023, 12, 31);
    prompts->answerMsgBox(ui::vbNo);
    const auto taxable = fill(QStringLiteral("Ricalcolo Imponibile Magazzino"), QStringLiteral("Articoli"));
    // The same call the section is expected to make, so that the checks below look at how the
    // parts are put together and not at their inner text.
    const auto e = quorvik::GetStockMovementExpressions(false, dateValue(2024, 1, 1));
    EXPECT_EQ(taxable.ViewCaption, QStringLiteral("Alla data: 01/01/2024"));
    // The computed stock takes the place of the Quantità column in the condition, and below it is
    // also selected under the name Quantità, so the view shows the past quantity where the current
    // one would be.
    EXPECT_EQ(taxable.SelWhere, e.StockAtStart + QStringLiteral(" > 0 AND PrezzoAcquistoMedio>0"));
    EXPECT_TRUE(taxable.SelFields.startsWith(QStringLiteral("*,Articoli.Descrizione,Articoli.Codice,") + e.StockAtStart
                                             + QStringLiteral(" AS Quantità,(PrezzoAcquistoMedio*")));
    // The current quantity goes along under a name of its own, next to the net movement since the
    // start day.
    EXPECT_TRUE(taxable.SelFields.contains(QStringLiteral(",(Articoli.Quantità+0) AS GiacenzaAttuale,") + e.NetMovement
                                           + QStringLiteral(" AS QuantitàDifferenza,")));
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(QStringLiteral("<CALCOLO IMPONIBILE AL 01/01/2024>\r\r")));
    ASSERT_EQ(host.dayPresets.size(), 1u);
    // The calendar opens on the fixture's day, whatever is then chosen in it.
    EXPECT_EQ(host.dayPresets[0].toDate(), com::makeDate(2026, 3, 14)) << "preset with the view's day";

    // Without a scripted day the calendar counts as cancelled. The section is still filled, from
    // the fixture's 14 March 2026, and the day after gives the 15th in caption and expressions.
    host.day.reset();
    const auto inventory = fill(QStringLiteral("Ricalcolo Inventario Articoli Liberi"), QStringLiteral("ArticoliLiberi"));
    const auto f = quorvik::GetStockMovementExpressions(true, dateValue(2026, 3, 15));
    EXPECT_EQ(inventory.ViewCaption, QStringLiteral("Alla data: 15/03/2026")) << "cancelled: the view's day";
    EXPECT_EQ(inventory.SelWhere, f.StockAtStart + QStringLiteral("> 0"));
    // Compared whole, because the stock expression has to replace the quantity in each product;
    // one place left with the plain column would mix past and current stock.
    EXPECT_EQ(inventory.SelFields,
              QStringLiteral("*,") + f.StockAtStart + QStringLiteral(" AS Quantità,PrezzoAcquisto As CostoUnitario,(PrezzoVendita*")
                  + f.StockAtStart + QStringLiteral(") AS Valore,((PrezzoAcquisto*") + f.StockAtStart
                  + QStringLiteral(") +PrezzoVendita*") + f.StockAtStart
                  + QStringLiteral(" *(Iva.Percentuale/(100+Iva.Percentuale)) ) AS Costo,((PrezzoVendita*")
                  + f.StockAtStart + QStringLiteral(")-((PrezzoAcquisto*") + f.StockAtStart
                  + QStringLiteral(") +PrezzoVendita*") + f.StockAtStart
                  + QStringLiteral(" *(Iva.Percentuale/(100+Iva.Percentuale)) ) ) AS Guadagno,(ArticoliLiberi.Quantità+0) "
                                   "AS GiacenzaAttuale,")
                  + f.NetMovement + QStringLiteral(" AS QuantitàDifferenza"));
}

// The range ends before the day after the chosen one, so a movement on 31 March with a time of day
// is still included. The # dates are written month first, which makes #04/01/2024# the first of
// April, while the caption is day first and shows the last day as chosen.
TEST_P(SectionTexts, TheCashBookRangeIsExclusiveAtItsUpperBoundAndCancellingKeepsThePeriod)
{
    host.period = {QDate(2024, 3, 1), QDate(2024, 3, 31)};
    const auto ranged = fill(QStringLiteral("Lista Prima Nota"), QStringLiteral("PrimaNota"));
    EXPECT_EQ(ranged.SelWhere, QStringLiteral("DataMovimento >= #03/01/2024# AND DataMovimento < #04/01/2024#"));
    EXPECT_EQ(ranged.ViewCaption, QStringLiteral("Da data: 01/03/2024  a Data: 31/03/2024"));
    EXPECT_EQ(ranged.SelOrderBy, QStringLiteral("DataMovimento"));
    EXPECT_TRUE(ranged.SelFields.startsWith(QStringLiteral("*,DataInserimento,DataMovimento,Descrizione,IIF(Tipo=1,")));
    ASSERT_EQ(host.periodPresets.size(), 1u);
    EXPECT_EQ(host.periodPresets[0].first.toDate(), com::makeDate(2026, 3, 1)) << "from the first of the month";
    // The end of the period is offered empty, so only the start is proposed.
    EXPECT_TRUE(host.periodPresets[0].second.isNullish());

    // A cancelled period adds neither a date condition nor a caption, and the condition of the
    // section itself remains.
    host.period.reset();
    const auto payments = fill(QStringLiteral("Lista Pagamenti Prima Nota"), QStringLiteral("PrimaNota"));
    EXPECT_EQ(payments.SelWhere,
              QStringLiteral("(Ambito=2 OR _QueryValueCur(COUNT(DettagliPagamentiCliente.OID),NOT "
                             "DettagliPagamentiCliente.NumeroRata IS NULL)>0 OR "
                             "_QueryValueCur(COUNT(DettagliAcquistoFornitori.OID),NOT "
                             "DettagliAcquistoFornitori.NumeroRata IS NULL)>0)"));
    EXPECT_EQ(payments.ViewCaption, QString());

    host.period = {QDate(2024, 3, 1), QDate(2024, 3, 31)};
    // With a period the dates come first and the section's own condition follows in parentheses.
    // AND binds tighter than OR, so without them the dates would limit only Ambito=2, and
    // instalments of any date would be listed.
    EXPECT_TRUE(fill(QStringLiteral("Lista Pagamenti Prima Nota"), QStringLiteral("PrimaNota"))
                    .SelWhere.startsWith(QStringLiteral("DataMovimento >= #03/01/2024# AND DataMovimento < #04/01/2024# AND (Ambito=2 OR ")));
}

// Two runs that differ in three ways: the date the key asks for, a cancelled against a given
// period, and no merging against merging. Unlike the cash book, a cancelled period still gives a
// range here.
TEST_P(SectionTexts, BankReceiptsTakeTheMonthOrTheRangeAndMergeOnRequest)
{
    // Cancelled: the current month (14 March 2026).
    prompts->answerMsgBox(ui::vbNo);
    const auto byDue = fill(QStringLiteral("Lista Ri.Ba. (Data Scadenza)"), QStringLiteral("DettagliPagamentiCliente"));
    EXPECT_EQ(byDue.SelWhere, QStringLiteral("DataScadenza >= #03/01/2026# AND DataScadenza < #04/01/2026# AND Modalità=6"));
    EXPECT_EQ(byDue.ViewCaption, QStringLiteral("Da data Scadenza: 01/03/2026 A Data Scadenza: 31/03/2026"));
    EXPECT_EQ(byDue.SelOrderBy, QStringLiteral("PagamentiCliente.Documento,DataScadenza,NumeroRata"));
    // Without merging each instalment stays a row of its own, so there is nothing to group by.
    EXPECT_EQ(byDue.SelGroupBy, QString());
    EXPECT_TRUE(byDue.SelFields.startsWith(QStringLiteral(
        "*,Documento,PagamentiCliente.Cliente,DataScadenza,NumeroRata,Importo,(PagamentiCliente.TipoDocumento & ' N. ' "
        "& PagamentiCliente.Documento & ' Del ' & PagamentiCliente.DataDocumento) AS Fattura, "
        "(PagamentiCliente.BancaDiRiferimento.Nome & ' ' &")));
    EXPECT_TRUE(byDue.SelFields.endsWith(QStringLiteral(
        "PagamentiCliente.DataDocumento,PagamentiCliente.NumeroRate,PagamentiCliente.Importo AS ImportoTotale")));
    EXPECT_EQ(host.periodCaptions, QStringList{QStringLiteral("Periodo di Scadenza Ri.Ba.")});
    // The counts of boxes and captions are taken before the second fill, which would add to both.
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, QStringLiteral("Vuoi accorpare eventuali scadenze multiple per lo stesso cliente ?"));
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);

    // February of a leap year: the last day is the 29th, and the exclusive bound must become 1
    // March.
    host.period = {QDate(2024, 2, 1), QDate(2024, 2, 29)};
    prompts->answerMsgBox(ui::vbYes);
    const auto byDocument = fill(QStringLiteral("Lista Ri.Ba. (Data Documento)"), QStringLiteral("DettagliPagamentiCliente"));
    EXPECT_EQ(byDocument.SelWhere, QStringLiteral("PagamentiCliente.DataDocumento >= #02/01/2024# AND "
                                                  "PagamentiCliente.DataDocumento < #03/01/2024# AND Modalità=6"));
    EXPECT_EQ(byDocument.ViewCaption, QStringLiteral("Da data Documento: 01/02/2024 A Data Documento: 29/02/2024"));
    EXPECT_EQ(byDocument.SelOrderBy, QStringLiteral("DataScadenza,PagamentiCliente.Cliente"));
    // Merged rows carry a sum and a count: two instalments of 100 and 150 for one customer and due
    // date become one row of 250 whose text starts with 2 FATTURE / RATE and names the first
    // document.
    EXPECT_TRUE(byDocument.SelFields.startsWith(QStringLiteral(
        "PagamentiCliente.Cliente,DataScadenza,SUM(Importo) AS Importo,IIF(Count(PagamentiCliente.Documento)>1,"
        "Count(PagamentiCliente.Documento) & ' FATTURE / RATE, PRIMO DOC. ' & First(PagamentiCliente.Documento)")));
    // A column selected without an aggregate has to be grouped by, so the bank, address and tax
    // number texts are repeated here as whole expressions. It also means that instalments of one
    // customer with different banks or document types are not merged.
    EXPECT_EQ(byDocument.SelGroupBy,
              QStringLiteral("PagamentiCliente.Cliente,DataScadenza,PagamentiCliente.BancaDiRiferimento.Nome & ' ' & "
                             "PagamentiCliente.BancaDiRiferimento.Agenzia & ' IBAN: ' & "
                             "PagamentiCliente.BancaDiRiferimento.CodiceIBAN,PagamentiCliente.Cliente.Indirizzo,"
                             "PagamentiCliente.Cliente.Città.CAP & ' ' & PagamentiCliente.Cliente.Città & ' (' & "
                             "PagamentiCliente.Cliente.Città.Provincia & ')',PagamentiCliente.Cliente.PartitaIva,"
                             "PagamentiCliente.TipoDocumento,PagamentiCliente.BancaPropriaRiBa"));
}

// Three fills with the three outcomes of the dialog: a period for all document types, a period for
// one type, and cancelled.
TEST_P(SectionTexts, TakingsFollowTheCriteriaDialog)
{
    add("TipiDocumento", {{"Descrizione", "CORRISPETTIVO TEST"}});
    // The database assigns the key of the new row, so it is read back and built into the expected
    // text instead of being written as a constant.
    const QString typeOid = row(QStringLiteral("TipiDocumento"), QStringLiteral("Descrizione"),
                                QStringLiteral("CORRISPETTIVO TEST"))->RowOID().toString();

    // Confirmed with an empty type, which means all types: no condition on the type, and the
    // caption says so. Both bounds are inclusive here, so the end stays #03/31/2024# and isn't
    // moved to the next day.
    host.takings = {true, QString(), QDate(2024, 3, 1), QDate(2024, 3, 31)};
    const auto list = fill(QStringLiteral("Lista Corrispettivi Vendite"), QStringLiteral("Vendite"));
    EXPECT_EQ(describe(list),
              "TableName: Vendite\nSelWhere: Vendite.Data >= #03/01/2024# AND Vendite.Data <= #03/31/2024#\n"
              "SelFields: *, (ImportoTotale+ImportoTotaleIVA) AS Totale, ImportoTotaleIVA AS ImportoIVA\n"
              "SelOrderBy: Vendite.OID_TipoDocumento, Vendite.Numero\n"
              "ViewCaption: Da Data: 01/03/2024 a Data: 31/03/2024 - Tutti i Tipi di Documento\n");

    // The dialog gives the type by its description; the condition must use the key found for it,
    // while the caption keeps the description. For the detail rows the dates and the type are
    // reached through the path Vendite.DettagliLiberi.
    host.takings = {true, QStringLiteral("CORRISPETTIVO TEST"), QDate(2024, 3, 1), QDate(2024, 3, 31)};
    const auto rows = fill(QStringLiteral("Dettagli Corrispettivi Liberi Vendite"), QStringLiteral("DettagliVenditeLib"));
    EXPECT_EQ(describe(rows),
              "TableName: DettagliVenditeLib\nSelWhere: Vendite.DettagliLiberi.Data >= #03/01/2024# AND "
              "Vendite.DettagliLiberi.Data <= #03/31/2024#AND Vendite.DettagliLiberi.OID_TipoDocumento="
                  + typeOid.toStdString()
                  + "\nSelFields: Descrizione,QuantitàScarico,Importo,ImportoIVA,ImportoFinale,IVA,Vendite.DettagliLiberi."
                    "Cliente,Vendite.DettagliLiberi.Numero,Vendite.DettagliLiberi.TipoDocumento,Vendite.DettagliLiberi."
                    "Data AS Data,NoteCorrispettivi\n"
                    "SelOrderBy: Vendite.DettagliLiberi.OID_TipoDocumento, Vendite.DettagliLiberi.Numero\n"
                    "ViewCaption: Da Data: 01/03/2024 a Data: 31/03/2024 - Tipo Doc.: CORRISPETTIVO TEST\n");

    host.takings = {};
    // Built by hand because the date column must hold a value beforehand; on a new query its reset
    // could not be seen.
    quorvik::SectionQuery cancelled;
    cancelled.TableName = QStringLiteral("DettagliVendite");
    cancelled.DateColumn = QStringLiteral("Vendite.Data");
    // Cancelling the dialog is not an unknown key: the function still returns true, with no
    // condition and a caption for all dates and types.
    EXPECT_TRUE(quorvik::FillSectionQuery({QStringLiteral("Dettagli Corrispettivi Vendite"), {}}, cancelled, host));
    EXPECT_EQ(cancelled.SelWhere, QString());
    EXPECT_EQ(cancelled.DateColumn, QString()) << "the tail takes the table's date column again";
    EXPECT_EQ(cancelled.ViewCaption, QStringLiteral("Tutte le Date - Tutti i Tipi di Documento"));
    // One question for each of the three fills, the cancelled one included.
    EXPECT_EQ(host.takingsAsked, 3);
}

// The views share fields, order and flags and differ only in the condition on StatoInvio. It is
// expected in SelWhereFixed, and the absence of a SelWhere line in the text shows that the
// ordinary selection stays empty.
TEST_P(SectionTexts, ElectronicInvoiceViewsKeepTheirConditionsInTheFixedSelection)
{
    host.eInvoiceStart = QDate(2019, 1, 1);
    // The part common to all views. Its date is the start day supplied by the host, written month
    // first like the other # dates.
    const QString base = QStringLiteral("Not Numero Is Null AND Numero<>0 AND Data>=#01/01/2019# AND "
                                        "TipoDocumento.Ambito<>3 AND Archiviato AND TipoDocumento.Contabilizza");
    // The states read as in the Stato column: 1 to be checked, 2 OK, 3 in error, 9 ignored or
    // paused, anything else still to be sent. A row with no state has to be named with IS NULL
    // where it is wanted, since a comparison with Null is not true: StatoInvio<>2 alone would drop
    // it.
    const struct {
        const char *key;
        const char *condition;
    } cases[] = {
        {"Fatture Inviate", " AND (StatoInvio IS NULL OR StatoInvio=0 OR StatoInvio=3)"},
        {"Fatture Inviate in Attesa", " AND StatoInvio=1"},
        {"Fatture Inviate Correttamente", " AND StatoInvio=2"},
        {"Fatture Inviate con Errori", " AND StatoInvio=3"},
        {"Fatture Rimanenti", " AND (StatoInvio IS NULL OR (StatoInvio<>2 AND StatoInvio<>9))"},
        {"Fatture Ignorate", " AND StatoInvio=9"},
        {"Fatturazione Elettronica", " AND StatoInvio<>9"},
    };
    for (const auto &c : cases) {
        // The test for the section kind and the fill each recognise the key, and a view added to
        // one must be known to the other as well.
        EXPECT_TRUE(quorvik::IsElectronicEnvoiceSection(QString::fromUtf8(c.key))) << c.key;
        const auto q = fill(QString::fromUtf8(c.key), QStringLiteral("Vendite"));
        EXPECT_EQ(describe(q),
                  "TableName: Vendite\nSelFields: *,IIF(StatoInvio=2,'OK',IIF(StatoInvio=3,'IN "
                  "ERRORE',IIF(StatoInvio=1,'DA CONTROLLARE',IIF(StatoInvio=9,'IGNORATO/PAUSA','DA INVIARE')))) AS "
                  "Stato,Data,Numero,Cliente,ProgressivoInvio,DataInvio,DataEsitoInvio,DettagliEsitoInvio\n"
                  "SelOrderBy: AnnoRiferimento,Numero\nDateColumn: Data\nKeepDateColumn\nSelWhereFixed: "
                      + (base + QString::fromUtf8(c.condition)).toStdString()
                      + "\nJoinChildTableSupport\nOpenAlways\nUnlimitedShortSearch\n")
            << c.key;
    }
    // The match is exact here too: small letters, a trailing blank, the empty text and the bare
    // table name are all refused.
    for (const char *other : {"fatture inviate", "Fatture Inviate ", "", "Vendite"})
        EXPECT_FALSE(quorvik::IsElectronicEnvoiceSection(QString::fromUtf8(other))) << other;
}

// The order of the steps matters, as each starts from the parameter the one before it left: none
// stored, then a valid date, then a text that is no date.
TEST_P(SectionTexts, TheStartDateOfElectronicInvoicingIsStoredOnFirstUseWithANotice)
{
    EXPECT_EQ(quorvik::GetElectronicEnvoiceStartDate(), QDate(2019, 1, 1));
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(QStringLiteral("<INFORMAZIONI>\r\rDal 01/01/2019 entra in vigore")));
    // Stored as text with the day first, the form in which it is read back.
    EXPECT_EQ(database->DB_GetParam(*cn, QStringLiteral("eEnvoiceStartDate")), QStringLiteral("01/01/2019"));

    database->DB_SetParam(*cn, QStringLiteral("eEnvoiceStartDate"), QStringLiteral("01/07/2020"));
    // Day first decides the reading: 01/07/2020 is the first of July, not the seventh of January.
    EXPECT_EQ(quorvik::GetElectronicEnvoiceStartDate(), QDate(2020, 7, 1));
    database->DB_SetParam(*cn, QStringLiteral("eEnvoiceStartDate"), QStringLiteral("domani"));
    EXPECT_EQ(quorvik::GetElectronicEnvoiceStartDate(), QDate(2019, 1, 1));
    // The first and the third call each showed the notice; the second found a valid date and
    // stayed silent.
    EXPECT_EQ(prompts->msgBoxes().size(), 2u) << "a stored text that is no date is replaced, with the notice again";
}

// These cases compare composed texts, so they run on the first engine of the list only.
INSTANTIATE_TEST_SUITE_P(Engines, SectionTexts, ::testing::Values(qvtest::kEngines[0]), qvtest::engineName);

} // namespace
