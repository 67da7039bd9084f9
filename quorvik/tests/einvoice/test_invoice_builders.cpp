// The builders of the FatturaPA document and its formats: numbers and
// dates as the format writes them, the root and the element primitive, the
// VAT summary's keys, the payment data, and on both engines the activity's
// identity from its parameters, the transmitter, its contacts and the
// sending progressive.

#include "EInvoiceFixture.h"

#include "../support/Till.h"

#include "quorvik/einvoice/modXMLSDIUtility.h"

namespace {

using namespace quorvik;
using namespace quorvik::modXMLSDIUtility;

// The document is a local variable, so the tests rely on the returned node staying usable after it
// goes out of scope.
xml::DomNode newParent()
{
    xml::DomDocument doc;
    return doc.createRoot(QStringLiteral("x"));
}

// Goes one level down only, as "name=text". The order is kept, so comparisons with it also check
// the sequence of the elements.
QStringList children(const xml::DomNode &node)
{
    QStringList out;
    for (const xml::DomNode &c : node.childElements()) out << c.nodeName() + u'=' + c.text();
    return out;
}

} // namespace

TEST(InvoiceFormats, NumbersAndDatesAreWrittenAndReadAsTheFormatWantsThem)
{
    // At least two digits stand before the point, the sign not counted: -3.5 gives "-03.50".
    // Halves round away from zero as the decimal number reads: 2.675, held in binary as slightly
    // less, still gives 02.68, and -0.125 gives -00.13.
    const std::pair<double, const char *> numbers[] = {
        {5, "05.00"},      {22, "22.00"},     {123.456, "123.46"}, {0, "00.00"},     {-3.5, "-03.50"},
        {100, "100.00"},   {2.675, "02.68"},  {0.005, "00.01"},    {-0.125, "-00.13"}, {131.8044, "131.80"},
        {21.7844, "21.78"}, {1234567.891, "1234567.89"},
    };
    for (const auto &[value, text] : numbers) EXPECT_EQ(FormatSDINumber(value), QString::fromLatin1(text)) << value;
    EXPECT_EQ(FormatSDIDate(QDate(2026, 3, 4)), QStringLiteral("2026-03-04"));

    // Point and comma both serve as the decimal sign, and text that is no number reads as 0
    // instead of raising an error.
    EXPECT_EQ(ParseSDINumber(QStringLiteral("12.50")), 12.5);
    EXPECT_EQ(ParseSDINumber(QStringLiteral("12,50")), 12.5);
    EXPECT_EQ(ParseSDINumber(QStringLiteral("dodici")), 0);
    EXPECT_EQ(ParseSDINumber(QString()), 0);
    EXPECT_EQ(ParseSDIDate(QStringLiteral("2019-02-01")), QDate(2019, 2, 1));
    // An empty or impossible date reads as 1899-12-30, the zero of COM dates, so callers get a
    // valid QDate either way.
    EXPECT_EQ(ParseSDIDate(QString()), QDate(1899, 12, 30));
    EXPECT_EQ(ParseSDIDate(QStringLiteral("2019-31-31")), QDate(1899, 12, 30));
}

TEST(InvoiceFormats, TheRootAndTheElementsOfANewDocument)
{
    xml::DomNode root = CreateInvoiceRoot();

    // The last argument decides about empty text: false writes nothing and answers a null node,
    // true writes the empty element.
    EXPECT_TRUE(AddElement(root, QStringLiteral("Vuoto"), QString(), false).isNull());
    AddElement(root, QStringLiteral("Sempre"), QString(), true);
    AddElement(root, QStringLiteral("Testo"), QStringLiteral("A & B <C>"), false);

    EXPECT_EQ(children(root), (QStringList{QStringLiteral("Sempre="), QStringLiteral("Testo=A & B <C>")}));
    const QString text = root.ownerDocument().xml();
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p:FatturaElettronica "
                                               "versione=\"FPR12\" xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" "
                                               "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/"
                                               "v1.2\">")))
        << text.toStdString();
    // Escaping belongs to the serialised text only; the node read back above gives the plain
    // characters.
    EXPECT_TRUE(text.contains(QStringLiteral("<Testo>A &amp; B &lt;C&gt;</Testo>"))) << text.toStdString();
}

TEST(InvoiceFormats, TheSummaryJoinsEntriesOfOneRateAndNatureInArrivalOrder)
{
    RiepilogoCollection summary;
    const auto entry = [](double rate, const char *nature, double taxable, double tax, const char *ref = "") {
        XMLSDI_DatiRiepilogo e;
        e.AliquotaIVA = rate;
        e.Natura = QString::fromLatin1(nature);
        e.ImponibileImporto = taxable;
        e.Imposta = tax;
        e.RiferimentoNormativo = QString::fromLatin1(ref);
        return e;
    };
    // The key is the rate without trailing zeros, with a decimal comma, followed by the nature.
    // Code that adds to a summary by hand must build its keys the same way.
    EXPECT_EQ(RiepilogoKey(entry(22, "", 0, 0)), QStringLiteral("22"));
    EXPECT_EQ(RiepilogoKey(entry(0, "N2", 0, 0)), QStringLiteral("0N2"));
    EXPECT_EQ(RiepilogoKey(entry(10.5, "", 0, 0)), QStringLiteral("10,5"));

    AddRiepilogoItem(summary, entry(22, "", 10, 2.2));
    AddRiepilogoItem(summary, entry(0, "N2", 5, 0));
    AddRiepilogoItem(summary, entry(22, "", 20.5, 4.51));
    // "n2" joins the "N2" entry, so case does not separate keys. The first entry keeps its nature,
    // and the reference brought by the later one is not written.
    AddRiepilogoItem(summary, entry(0, "n2", 1, 0, "later"));
    xml::DomNode parent = newParent();
    // An empty summary adds no element, which is why the parent holds just the two entries
    // afterwards.
    EXPECT_TRUE(AddDatiRiepilogo(RiepilogoCollection(), parent).isNull());
    AddDatiRiepilogo(summary, parent);

    QStringList written;
    for (const xml::DomNode &r : parent.childElements()) written << children(r).join(u',');
    // 10 + 20.5 and 2.2 + 4.51 for the 22 rate, 5 + 1 for N2. An empty nature leaves its element
    // out.
    EXPECT_EQ(written, (QStringList{QStringLiteral("AliquotaIVA=22.00,ImponibileImporto=30.50,Imposta=06.71"),
                                    QStringLiteral("AliquotaIVA=00.00,Natura=N2,ImponibileImporto=06.00,Imposta=00.00")}));
}

TEST(InvoiceFormats, ThePaymentIsOneDetailOrOnePerInstalmentWithItsAmountWorkedOutWhenZero)
{
    RiepilogoCollection summary;
    summary.add(QStringLiteral("22"), {.AliquotaIVA = 22, .ImponibileImporto = 100, .Imposta = 22});
    summary.add(QStringLiteral("10"), {.AliquotaIVA = 10, .ImponibileImporto = 10, .Imposta = 1});
    SDIInvoiceData record;
    record.CondizioniPagamento = QStringLiteral("TP01");
    record.ModalitaPagamento = QStringLiteral("MP12");
    // The amounts add up to 133.00, the same as the summary's total of 122 + 11.
    const InstalmentList three = {{QDate(2026, 4, 30), 44.33}, {QDate(2026, 5, 31), 44.33}, {QDate(2026, 6, 30), 44.34}};

    xml::DomNode byInstalments = newParent();
    AddDatiPagamento(record, summary, byInstalments, &three);
    // The call writes the sum back into the record. The doubles are compared exactly, so the
    // expected sum is added in the list's order.
    EXPECT_EQ(record.ImportoPagamento, 44.33 + 44.33 + 44.34);
    const xml::DomNode data = byInstalments.firstChildElement();
    QStringList details;
    // The payment terms are a leaf while each instalment has children of its own, hence the two
    // ways of writing a line.
    for (const xml::DomNode &d : data.childElements())
        details << (d.childElements().isEmpty() ? d.nodeName() + u'=' + d.text() : children(d).join(u','));
    EXPECT_EQ(details, (QStringList{QStringLiteral("CondizioniPagamento=TP01"),
                                    QStringLiteral("ModalitaPagamento=MP12,DataScadenzaPagamento=2026-04-30,ImportoPagamento=44.33"),
                                    QStringLiteral("ModalitaPagamento=MP12,DataScadenzaPagamento=2026-05-31,ImportoPagamento=44.33"),
                                    QStringLiteral("ModalitaPagamento=MP12,DataScadenzaPagamento=2026-06-30,ImportoPagamento=44.34")}));

    // No list (an empty one is none): one detail of the summary's total.
    record.ImportoPagamento = 0;
    // The amount is put back to zero before this because the previous call filled it in, and only
    // a zero amount is worked out.
    record.IBAN = QStringLiteral("IT60X0542811101000000123456");
    const InstalmentList none;
    xml::DomNode whole = newParent();
    AddDatiPagamento(record, summary, whole, &none);
    // 100 + 22 + 10 + 1, tax included.
    EXPECT_EQ(record.ImportoPagamento, 133);
    // Child 0 holds the payment terms, so the detail is child 1. Without instalments it has no due
    // date, and the IBAN appears now that the record has one.
    EXPECT_EQ(children(whole.firstChildElement().childElements().at(1)),
              (QStringList{QStringLiteral("ModalitaPagamento=MP12"), QStringLiteral("ImportoPagamento=133.00"),
                           QStringLiteral("IBAN=IT60X0542811101000000123456")}));
}

namespace {

class InvoiceBuilders : public qvtest::EInvoiceShop {
protected:
    // The functions tested here want a data source, but the expected values come from the
    // activity's parameters, so any customer will do.
    std::shared_ptr<clsDataSource> anyRow() { return rows(QStringLiteral("Clienti")); }
};

} // namespace

TEST_P(InvoiceBuilders, TheActivityTheTransmitterAndItsContactsComeFromTheParameters)
{
    // The first five fields are parameters to store, the last three what must come out of them.
    struct Case {
        const char *vat, *country, *taxCode, *sender, *senderCountry;
        const char *sellerVat, *sellerCountry, *transmitter;
    };
    // A country prefix on the VAT number is removed whatever its case, and an empty SYS_Country
    // still gives IT. Without a VAT number the transmitter is named by the tax code, without a tax
    // code by the VAT number. A sender of its own, as in the last case, replaces both in the
    // transmitter's id but leaves the seller's data alone.
    const Case cases[] = {
        {"it01234567897", "IT", "01234567897", "", "", "01234567897", "IT", "IT01234567897"},
        {"IT01234567897", "", "01234567897", "", "", "01234567897", "IT", "IT01234567897"},
        {"01234567897", "IT", "", "", "", "01234567897", "IT", "IT01234567897"},
        {"", "IT", "RSSMRA80A01H501U", "", "", "", "IT", "ITRSSMRA80A01H501U"},
        {"01234567897", "IT", "", "09876543217", "DE", "01234567897", "IT", "DE09876543217"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vat);
        // All five are written for each case, empty ones too, because the values of the case
        // before are still in the archive.
        setActivity("SYS_PIVA", c.vat);
        setActivity("SYS_Country", c.country);
        setActivity("SYS_CodFisc", c.taxCode);
        setActivity("SYS_Sender", c.sender);
        setActivity("SYS_SenderCountry", c.senderCountry);
        SDIInvoiceData record;

        // Has to come before GetTransmitterId, which is given the record filled here.
        LoadActivityData(*anyRow(), record);

        EXPECT_EQ(record.CedentePartitaIVA, QString::fromLatin1(c.sellerVat));
        EXPECT_EQ(record.CedenteNazione, QString::fromLatin1(c.sellerCountry));
        EXPECT_EQ(GetTransmitterId(*anyRow(), record), QString::fromLatin1(c.transmitter));
    }

    const std::tuple<const char *, const char *, QStringList> contacts[] = {
        {"Tel. 06-5550.1234", "www.bottega.it - info@bottega.it",
         {QStringLiteral("Telefono=065550"), QStringLiteral("Email=info@bottega.it")}},
        {"06.55", "http://bottega.it/info@bottega.it", {QStringLiteral("Email=info@bottega.it")}},
        {"0655501234", "a@b.c", {QStringLiteral("Telefono=0655501234")}},
        {"", "www.bottega.it", {}},
    };
    for (const auto &[phone, internet, expected] : contacts) {
        setActivity("SYS_Tel", phone);
        setActivity("SYS_Internet", internet);
        xml::DomNode parent = newParent();

        AddContattiTrasmittente(*anyRow(), parent);

        EXPECT_EQ(children(parent.firstChildElement()), expected) << phone;
    }
}

TEST_P(InvoiceBuilders, TheProgressiveCountsInHexadecimalAndAnInvoiceKeepsItsOwn)
{
    // The number is padded to five digits but not cut to them: FFFFF goes on to 100000. Text that
    // is not hexadecimal counts as nothing drawn yet, so the next is 00001, and spaces around a
    // number are ignored.
    const std::pair<const char *, const char *> steps[] = {
        {"", "00001"},      {"00009", "0000A"}, {"0000F", "00010"}, {"FFFFF", "100000"},
        {"00-1", "00001"},  {"zz", "00001"},    {"  0001A ", "0001B"},
    };
    // The condition matches no row, so the new row is the only one. Its own progressive stays
    // empty through the loop: drawing a number does not write it into the row, or the second step
    // would get the first one's number back.
    auto sales = rows(QStringLiteral("Vendite"), QStringLiteral("1=0"));
    sales->NewRow();
    for (const auto &[stored, next] : steps) {
        database->DB_SetParam(*cn, QStringLiteral("SYS_SDI_ProgressivoInvio"), QString::fromLatin1(stored));

        EXPECT_EQ(GetProgressivoInvio(*sales, QStringLiteral("ProgressivoInvio"),
                                      QStringLiteral("SYS_SDI_ProgressivoInvio"), 5),
                  QString::fromLatin1(next))
            << stored;
        // The number drawn is stored at once as the last one used.
        EXPECT_EQ(parameter("SYS_SDI_ProgressivoInvio"), QString::fromLatin1(next));
    }
    sales->setColValue(QStringLiteral("ProgressivoInvio"), QStringLiteral("0002C"));
    EXPECT_EQ(GetProgressivoInvio(*sales, QStringLiteral("ProgressivoInvio"), QStringLiteral("SYS_SDI_ProgressivoInvio"), 5),
              QStringLiteral("0002C"));
    // Still the value left by the last step of the loop: an invoice that has its number uses up no
    // other.
    EXPECT_EQ(parameter("SYS_SDI_ProgressivoInvio"), QStringLiteral("0001B"));
    // Drops the new row, which was never meant to be saved.
    sales->CancelRow();
}

INSTANTIATE_TEST_SUITE_P(Engines, InvoiceBuilders, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

namespace {

// A fixture of its own, so that its test can be instantiated for the server engine alone.
class ProgressiveOnTheServer : public qvtest::EInvoiceShop {};

} // namespace

// Two program processes on one MariaDB archive drawing sending progressives
// at the same moment: none is drawn twice, none is skipped.
TEST_P(ProgressiveOnTheServer, TwoWorkstationsDrawingAtOnceNeverGetTheSameProgressive)
{
    // From here on `cn` is null, so the fixture's helpers that use it, such as parameter() and
    // setActivity(), cannot be called in this test.
    cn->Disconnect(true);
    cn.reset();
    qvtest::Till first(connectionString, QStringLiteral("CASSA1"), QStringLiteral("anna"));
    // Both tills must have answered "ready" before either is given work; otherwise the first could
    // finish drawing while the second is still starting.
    ASSERT_EQ(first.answer().toStdString(), "ready");
    qvtest::Till second(connectionString, QStringLiteral("CASSA2"), QStringLiteral("bruno"));
    ASSERT_EQ(second.answer().toStdString(), "ready");

    constexpr int kEach = 15;
    // Both orders go out before any answer is read. Waiting for the first answer in between would
    // make the draws run one after the other and prove nothing.
    first.post(QStringLiteral("progressive %1").arg(kEach));
    second.post(QStringLiteral("progressive %1").arg(kEach));
    QStringList drawn;
    for (qvtest::Till *till : {&first, &second}) {
        const QString answer = till->answer();
        ASSERT_TRUE(answer.startsWith(QStringLiteral("ok "))) << answer.toStdString();
        // Skips "ok " and splits the comma-separated numbers that follow.
        drawn << answer.mid(3).split(u',');
    }

    // How the two tills share the numbers varies from run to run, so only the whole set is
    // compared. With five digits and capital letters, text order is also number order.
    drawn.sort();
    QStringList expected;
    // 30 numbers, 00001 to 0001E. arg() writes hexadecimal in small letters, hence toUpper(). A
    // number drawn twice or skipped would make the lists differ.
    for (int i = 1; i <= 2 * kEach; ++i) expected << QStringLiteral("%1").arg(i, 5, 16, QLatin1Char('0')).toUpper();
    EXPECT_EQ(drawn, expected);
}

INSTANTIATE_TEST_SUITE_P(Server, ProgressiveOnTheServer, ::testing::Values(qvtest::kEngines[1]), qvtest::engineName);
