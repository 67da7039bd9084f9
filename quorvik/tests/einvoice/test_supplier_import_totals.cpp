// The amounts of an imported supply on both engines: every instalment of
// every payment section, and the VAT of each rate worked out on the rate's
// taxable total to the cent, as the file's summary has it.

#include "SupplierImportFixture.h"

namespace {

using namespace Qt::StringLiterals;
using qvtest::kNo;
using qvtest::kYes;
using namespace qvtest::supplierimport;

class SupplierImportTotals : public SupplierImport {
protected:
    /// The agency's FPR01 with these lines and summaries in its goods and
    /// services, and these payment sections (each a DatiPagamento's content).
    static QByteArray invoiceOf(const QByteArray &goods, const QList<QByteArray> &payments)
    {
        QByteArray text = exampleText("IT01234567890_FPR01.xml");
        const qsizetype from = text.indexOf("<DatiBeniServizi>");
        const qsizetype to = text.indexOf("</DatiPagamento>") + qsizetype(strlen("</DatiPagamento>"));
        QByteArray body = "<DatiBeniServizi>" + goods + "</DatiBeniServizi>";
        for (const QByteArray &payment : payments) body += "<DatiPagamento>" + payment + "</DatiPagamento>";
        return text.replace(from, to - from, body);
    }
    static QByteArray line(int n, const char *amount, const char *rate)
    {
        return QStringLiteral("<DettaglioLinee><NumeroLinea>%1</NumeroLinea><Descrizione>RIGA %1</Descrizione>"
                              "<PrezzoUnitario>%2</PrezzoUnitario><PrezzoTotale>%2</PrezzoTotale>"
                              "<AliquotaIVA>%3</AliquotaIVA></DettaglioLinee>")
            .arg(n)
            .arg(QString::fromLatin1(amount), QString::fromLatin1(rate))
            .toUtf8();
    }
    static QByteArray summary(const char *rate, const char *taxable, const char *vat)
    {
        return QByteArray("<DatiRiepilogo><AliquotaIVA>") + rate + "</AliquotaIVA><ImponibileImporto>" + taxable
               + "</ImponibileImporto><Imposta>" + vat + "</Imposta><EsigibilitaIVA>I</EsigibilitaIVA></DatiRiepilogo>";
    }
    /// The same with the document's own data in place of FPR01's.
    static QByteArray invoiceOf(const QByteArray &general, const QByteArray &goods, const QList<QByteArray> &payments)
    {
        QByteArray text = invoiceOf(goods, payments);
        const qsizetype from = text.indexOf("<DatiGeneraliDocumento>");
        const qsizetype to = text.indexOf("</DatiGeneraliDocumento>") + qsizetype(strlen("</DatiGeneraliDocumento>"));
        return text.replace(from, to - from, "<DatiGeneraliDocumento>" + general + "</DatiGeneraliDocumento>");
    }
    static QByteArray roundedSummary(const char *rate, const char *rounding, const char *taxable, const char *vat)
    {
        return QByteArray("<DatiRiepilogo><AliquotaIVA>") + rate + "</AliquotaIVA><Arrotondamento>" + rounding
               + "</Arrotondamento><ImponibileImporto>" + taxable + "</ImponibileImporto><Imposta>" + vat
               + "</Imposta><EsigibilitaIVA>I</EsigibilitaIVA></DatiRiepilogo>";
    }
    static QByteArray instalment(const char *mode, const char *due, const char *amount)
    {
        return QByteArray("<DettaglioPagamento><ModalitaPagamento>") + mode + "</ModalitaPagamento><DataScadenzaPagamento>"
               + due + "</DataScadenzaPagamento><ImportoPagamento>" + amount + "</ImportoPagamento></DettaglioPagamento>";
    }
    /// "amount due" of each of the payment's instalments.
    static QStringList instalmentsOf(clsDataSource &supply)
    {
        QStringList out;
        auto due = supply.GetReference(QStringLiteral("Pagamento"))->GetReference(QStringLiteral("Dettagli"));
        for (bool more = due->RowFirst(); more && !due->EOF_(); more = due->RowNext())
            out << fixed2(due->ColValueNum(QStringLiteral("Importo"))) + u' '
                       + due->FormattedColValue(QStringLiteral("DataScadenza"));
        return out;
    }
};

// An invoice of 429.00 (351.64 at 22 %: VAT 77.3608, 77.36 to the cent) paid
// with an advance of 29.00 and a balance, each in a payment section of its
// own. The balance of 400.00 makes the payment 429.00 in two instalments,
// with no question; a balance of 300.00 leaves the payments at 329.00, 100.00
// short of the document: the user is asked, and No gives the supply up.
TEST_P(SupplierImportTotals, EveryInstalmentOfEveryPaymentSectionIsReadInOrder)
{
    const QByteArray goods = line(1, "351.64", "22.00") + summary("22.00", "351.64", "77.36");
    const QByteArray advance = "<CondizioniPagamento>TP03</CondizioniPagamento>" + instalment("MP01", "2014-12-18", "29.00");
    struct Case {
        const char *balance;
        int answer;
        const char *payment;    ///< amount/instalments; none when the supply is given up
        QStringList instalments;
        const char *question;   ///< the question's amounts; none when nobody is asked
    };
    const Case cases[] = {
        {"400.00", kYes, "429.00/2", {QStringLiteral("29.00 18/12/2014"), QStringLiteral("400.00 30/01/2015")}, nullptr},
        {"300.00", kYes, "329.00/2", {QStringLiteral("29.00 18/12/2014"), QStringLiteral("300.00 30/01/2015")},
         "\rTotale dei pagamenti nel file: 329,00\rTotale della fornitura: 429,00"},
        {"300.00", kNo, nullptr, {}, "\rTotale dei pagamenti nel file: 329,00\rTotale della fornitura: 429,00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.balance) + (c.answer == kYes ? " yes" : " no"));
        const QByteArray balance =
            "<CondizioniPagamento>TP02</CondizioniPagamento>" + instalment("MP05", "2015-01-30", c.balance);
        const QString path = validFile("acconto.xml", invoiceOf(goods, {advance, balance}));
        qvtest::AnsweredBoxes boxes;
        boxes.answers = {c.answer};
        answers->answers = std::deque<bool>(8, true);
        std::shared_ptr<clsDataSource> supply;

        EXPECT_EQ(import(supply, path), c.payment != nullptr) << windows->asked.join(u'\n').toStdString();

        expectTotalsQuestion(boxes, c.question);
        if (!c.payment) {
            EXPECT_FALSE(supply->RowAdding());
            continue;
        }
        auto payment = supply->GetReference(QStringLiteral("Pagamento"));
        EXPECT_EQ(fixed2(payment->ColValueNum(QStringLiteral("Importo"))) + u'/'
                      + payment->ColValueStr(QStringLiteral("NumeroRate")),
                  QString::fromUtf8(c.payment));
        EXPECT_EQ(instalmentsOf(*supply), c.instalments);
        supply->CancelRow();
    }
    EXPECT_EQ(count("AcquistoFornitori", "1=1"), 0);
}

// The VAT of each rate on the rate's taxable total, to the cent, as the
// file's summary: at 22 % rows of 2.02 and 8.05 (VAT 0.4444 and 1.7710,
// 2.2154 together, 2.22 on their 10.07) and at 10 % one of 13.38 (1.338,
// 1.34): 3.56 where the rows' own VAT adds up to 3.5534; a row of 254.75 at
// 10 %: 25.475 exactly, 25.48 to the cent. Neither asks a question, and the
// rows' VAT adds up to the supply's.
TEST_P(SupplierImportTotals, TheVatOfEachRateIsItsTaxableTotalsToTheCent)
{
    struct Case {
        const char *name;
        QByteArray goods;
        const char *payment;
        const char *vat;
        const char *total;
    };
    const Case cases[] = {
        {"tre righe", line(1, "2.02", "22.00") + line(2, "8.05", "22.00") + line(3, "13.38", "10.00")
                          + summary("22.00", "10.07", "2.22") + summary("10.00", "13.38", "1.34"),
         "27.01", "3.5600", "27.01"},
        {"una riga", line(1, "254.75", "10.00") + summary("10.00", "254.75", "25.48"), "280.23", "25.4800", "280.23"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            validFile("iva.xml", invoiceOf(c.goods, {"<CondizioniPagamento>TP02</CondizioniPagamento>"
                                                     + instalment("MP01", "2015-01-30", c.payment)}));
        qvtest::AnsweredBoxes boxes;
        boxes.answers = std::deque<int>(8, kYes);
        answers->answers = std::deque<bool>(8, true);
        std::shared_ptr<clsDataSource> supply;

        ASSERT_TRUE(import(supply, path)) << windows->asked.join(u'\n').toStdString();

        expectTotalsQuestion(boxes, nullptr);
        const auto four = [](const com::Variant &v) { return QString::number(v.toCurrency().scaled / 10000.0, 'f', 4); };
        EXPECT_EQ(four(supply->ColValueNum(QStringLiteral("ImportoTotaleIVA"))), QString::fromUtf8(c.vat));
        EXPECT_EQ(fixed2(com::Variant(supply->ColValueNum(QStringLiteral("ImportoTotale")).toDouble()
                                      + supply->ColValueNum(QStringLiteral("ImportoTotaleIVA")).toDouble())),
                  QString::fromUtf8(c.total));
        com::Currency rowsVat{};
        for (const char *reference : {"Dettagli", "DettagliLiberi"}) {
            auto rows = supply->GetReference(QString::fromLatin1(reference));
            for (bool more = rows->RowFirst(); more && !rows->EOF_(); more = rows->RowNext())
                rowsVat = rowsVat + rows->ColValueNum(QStringLiteral("ImportoIVA")).toCurrency();
        }
        EXPECT_EQ(four(com::Variant(rowsVat)), QString::fromUtf8(c.vat));
        supply->CancelRow();
    }
}

// The document's own amounts besides its lines, by hand.
// A lawyer's fee note (TD06): a fee of 1000.00 at 22 %, the pension fund
// (TC02) 4 % of it, 40.00 at 22 %, the stamp duty of 2.00 charged in the
// total outside the lines, the withholding (RT01) 20 % of the fee, 200.00.
// Summary 1040.00 + 228.80; total 1270.80; to pay 1270.80 - 200.00 =
// 1070.80. The supply: the fee, the fund and the stamp (exempt) as rows,
// 1042.00 + 22 % of 1040.00 = 228.80, 1270.80, and 200.00 withheld: no
// question. Paid 1270.80 instead (the withholding forgotten), the payments
// are 200.00 more than the note leaves to pay: asked.
// A credit note (TD04, a return: the supply's amounts negative) of 10.00 at
// 22 % and 5.00 at 10 %, its summary at 22 % rounded by 0.01 (10.01, VAT
// 2.20) and its total by -0.04: 10.01 + 2.20 + 5.00 + 0.50 - 0.04 = 17.67.
// The supply: -10.00, -5.00, the rate's rounding -0.01 at 22 % and the
// document's +0.04 exempt: -14.97, VAT 22 % of -10.01 = -2.20 and -0.50,
// -17.67 in all: no question.
TEST_P(SupplierImportTotals, AFeeNoteAndACreditNoteWithRoundingsAreTakenWithoutAQuestion)
{
    add("TipiDocumento", {{"Descrizione", "PARCELLA"}, {"CodiceSDI", "TD06"}});
    const QByteArray feeNote =
        "<TipoDocumento>TD06</TipoDocumento><Divisa>EUR</Divisa><Data>2026-03-10</Data><Numero>P/12</Numero>"
        "<DatiRitenuta><TipoRitenuta>RT01</TipoRitenuta><ImportoRitenuta>200.00</ImportoRitenuta>"
        "<AliquotaRitenuta>20.00</AliquotaRitenuta><CausalePagamento>A</CausalePagamento></DatiRitenuta>"
        "<DatiBollo><BolloVirtuale>SI</BolloVirtuale><ImportoBollo>2.00</ImportoBollo></DatiBollo>"
        "<DatiCassaPrevidenziale><TipoCassa>TC02</TipoCassa><AlCassa>4.00</AlCassa>"
        "<ImportoContributoCassa>40.00</ImportoContributoCassa><ImponibileCassa>1000.00</ImponibileCassa>"
        "<AliquotaIVA>22.00</AliquotaIVA></DatiCassaPrevidenziale>"
        "<ImportoTotaleDocumento>1270.80</ImportoTotaleDocumento>";
    const QByteArray feeGoods = line(1, "1000.00", "22.00") + summary("22.00", "1040.00", "228.80");
    const QByteArray creditNote = "<TipoDocumento>TD04</TipoDocumento><Divisa>EUR</Divisa><Data>2026-03-12</Data>"
                                  "<Numero>NC/3</Numero><ImportoTotaleDocumento>17.67</ImportoTotaleDocumento>"
                                  "<Arrotondamento>-0.04</Arrotondamento>";
    const QByteArray creditGoods = line(1, "10.00", "22.00") + line(2, "5.00", "10.00")
                                   + roundedSummary("22.00", "0.01", "10.01", "2.20") + summary("10.00", "5.00", "0.50");
    struct Case {
        const char *name;
        QByteArray general, goods;
        const char *paid;
        QStringList rows;
        const char *totals; ///< taxable/VAT/withheld
        const char *question;
    };
    const Case cases[] = {
        {"parcella", feeNote, feeGoods, "1070.80",
         {u"1/RIGA 1/1.00/1000.00/0.00/1000.00/1000.00/22.00"_s,
          u"2/CASSA PREVIDENZIALE TC02 4,00%/1.00/40.00/0.00/40.00/40.00/22.00"_s,
          u"3/IMPOSTA DI BOLLO/1.00/2.00/0.00/2.00/2.00/esente"_s},
         "1042.00/228.80/200.00", nullptr},
        {"parcella pagata senza ritenuta", feeNote, feeGoods, "1270.80", {}, nullptr,
         "\rTotale dei pagamenti nel file: 1270,80\rRitenute nel file: 200,00\rTotale della fornitura: 1270,80"},
        {"nota di credito", creditNote, creditGoods, "17.67",
         {u"1/RIGA 1/-1.00/10.00/0.00/10.00/-10.00/22.00"_s, u"2/RIGA 2/-1.00/5.00/0.00/5.00/-5.00/10.00"_s,
          u"3/ARROTONDAMENTO IVA 22,00%/-1.00/0.01/0.00/0.01/-0.01/22.00"_s,
          u"4/ARROTONDAMENTO/-1.00/-0.04/0.00/-0.04/0.04/esente"_s},
         "-14.97/-2.70/0.00", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = validFile("nota.xml", invoiceOf(c.general, c.goods,
                                                             {"<CondizioniPagamento>TP02</CondizioniPagamento>"
                                                              + instalment("MP05", "2026-04-30", c.paid)}));
        qvtest::AnsweredBoxes boxes;
        boxes.answers = std::deque<int>(8, kYes);
        answers->answers = std::deque<bool>(8, true);
        std::shared_ptr<clsDataSource> supply;

        ASSERT_TRUE(import(supply, path)) << windows->asked.join(u'\n').toStdString();

        expectTotalsQuestion(boxes, c.question);
        if (!c.rows.isEmpty()) EXPECT_EQ(rowsOf(*supply), c.rows);
        if (c.totals)
            EXPECT_EQ(QStringList({fixed2(supply->ColValueNum(u"ImportoTotale"_s)), fixed2(supply->ColValueNum(u"ImportoTotaleIVA"_s)),
                                   fixed2(supply->ColValueNum(u"ImportoRitenute"_s))})
                          .join(u'/'),
                      QString::fromUtf8(c.totals));
        supply->CancelRow();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SupplierImportTotals, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
