#pragma once

// A shop that imports suppliers' e-invoices: the import's windows answered
// by the test, the agency's examples and an invoice of version 1.2.2 at
// hand, the rows an import may write counted table by table.

#include "EInvoiceFixture.h"

#include "../support/AnsweredBoxes.h"
#include "../support/FatturaPA.h"

#include "quorvik/einvoice/modImportExport.h"

#include <QFile>
#include <QTemporaryDir>

#include <deque>
#include <functional>

namespace qvtest::supplierimport {

/// The program's windows of the import, answered by the test.
class ScriptedImportWindows final : public quorvik::itfSupplierImportWindows {
public:
    QStringList asked;
    std::deque<int> newArticleAnswers;
    bool tickRepeat = false;
    /// What the user does in each data form, in turn: true when confirmed.
    std::deque<std::function<bool(clsDataSource &)>> forms;

    bool EditRow(const std::shared_ptr<clsDataSource> &row) override
    {
        asked << QStringLiteral("form ") + row->Table()->Name() + u' ' + row->RemarkableFieldName();
        if (forms.empty()) return false;
        auto form = forms.front();
        forms.pop_front();
        return form(*row);
    }
    bool ChooseRow(const std::shared_ptr<clsDataSource> &rows, const QString &, const QString &) override
    {
        asked << QStringLiteral("list ") + rows->Table()->Name();
        return false;
    }
    /// Runs at the new-article question, before it is answered: a test's
    /// failure of the run there, after its supplier and town were written.
    std::function<void()> atNewArticle;

    int AskNewArticle(const QString &text, const QString &title, bool &repeat) override
    {
        asked << title + u' ' + text.section(u'\r', 0, 0);
        if (atNewArticle) atNewArticle();
        repeat = tickRepeat;
        const int answer = newArticleAnswers.empty() ? kNo : newArticleAnswers.front();
        if (!newArticleAnswers.empty()) newArticleAnswers.pop_front();
        return answer;
    }
    void ShowError(const com::ComError &e) override { asked << QStringLiteral("error ") + e.description(); }
};

// An invoice of version 1.2.2: a document type and a nature the first
// version does not know, a line of a code the shop knows, a new code, a
// line without code, two instalments and a PDF attached.
const char *const kInvoice122 = R"(<?xml version="1.0" encoding="UTF-8"?>
<ns2:FatturaElettronica xmlns:ns2="http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2" versione="FPR12">
<FatturaElettronicaHeader>
<DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese><IdCodice>05555555555</IdCodice></IdTrasmittente>
<ProgressivoInvio>A0001</ProgressivoInvio><FormatoTrasmissione>FPR12</FormatoTrasmissione>
<CodiceDestinatario>0000000</CodiceDestinatario>
<ContattiTrasmittente><Email>trasmittente@fornitore.test</Email></ContattiTrasmittente></DatiTrasmissione>
<CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>05555555555</IdCodice></IdFiscaleIVA>
<CodiceFiscale>05555555555</CodiceFiscale><Anagrafica><Denominazione>FORNITURE DELTA SPA</Denominazione></Anagrafica>
<RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici>
<Sede><Indirizzo>VIA DEL LAVORO</Indirizzo><NumeroCivico>12</NumeroCivico><CAP>20100</CAP><Comune>MILANO</Comune>
<Provincia>MI</Provincia><Nazione>IT</Nazione></Sede>
<Contatti><Email>amministrazione@delta.test</Email></Contatti></CedentePrestatore>
<CessionarioCommittente><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>01234567897</IdCodice></IdFiscaleIVA>
<Anagrafica><Denominazione>BOTTEGA VERDI S.R.L.</Denominazione></Anagrafica></DatiAnagrafici>
<Sede><Indirizzo>Via Appia 10</Indirizzo><CAP>00179</CAP><Comune>ROMA</Comune><Nazione>IT</Nazione></Sede></CessionarioCommittente>
</FatturaElettronicaHeader>
<FatturaElettronicaBody>
<DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD24</TipoDocumento><Divisa>EUR</Divisa><Data>2026-03-10</Data>
<Numero>FD/77</Numero><ImportoTotaleDocumento>247.84</ImportoTotaleDocumento><Causale>FORNITURA MARZO</Causale>
</DatiGeneraliDocumento></DatiGenerali>
<DatiBeniServizi>
<DettaglioLinee><NumeroLinea>1</NumeroLinea><CodiceArticolo><CodiceTipo>EAN</CodiceTipo><CodiceValore>A1</CodiceValore></CodiceArticolo>
<Descrizione>ARTICOLO A1</Descrizione><Quantita>10.00</Quantita><PrezzoUnitario>8.00</PrezzoUnitario>
<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>10.00</Percentuale></ScontoMaggiorazione>
<PrezzoTotale>72.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA>
<AltriDatiGestionali><TipoDato>ORDINE</TipoDato><RiferimentoTesto>123</RiferimentoTesto></AltriDatiGestionali></DettaglioLinee>
<DettaglioLinee><NumeroLinea>2</NumeroLinea><CodiceArticolo><CodiceTipo>FORN</CodiceTipo><CodiceValore>DX-9</CodiceValore></CodiceArticolo>
<Descrizione>VITI DX-9</Descrizione><Quantita>4.00</Quantita><UnitaMisura>NR</UnitaMisura><PrezzoUnitario>25.00</PrezzoUnitario>
<PrezzoTotale>100.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>
<DettaglioLinee><NumeroLinea>3</NumeroLinea><Descrizione>TRASPORTO</Descrizione><PrezzoUnitario>38.00</PrezzoUnitario>
<PrezzoTotale>38.00</PrezzoTotale><AliquotaIVA>0.00</AliquotaIVA><Natura>N2.2</Natura></DettaglioLinee>
<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>172.00</ImponibileImporto><Imposta>37.84</Imposta></DatiRiepilogo>
<DatiRiepilogo><AliquotaIVA>0.00</AliquotaIVA><Natura>N2.2</Natura><ImponibileImporto>38.00</ImponibileImporto><Imposta>0.00</Imposta>
<RiferimentoNormativo>Art. 1 c. 54-89 L. 190/2014</RiferimentoNormativo></DatiRiepilogo>
</DatiBeniServizi>
<DatiPagamento><CondizioniPagamento>TP01</CondizioniPagamento>
<DettaglioPagamento><ModalitaPagamento>MP05</ModalitaPagamento><DataScadenzaPagamento>2026-04-30</DataScadenzaPagamento><ImportoPagamento>124.00</ImportoPagamento></DettaglioPagamento>
<DettaglioPagamento><ModalitaPagamento>MP05</ModalitaPagamento><DataScadenzaPagamento>2026-05-31</DataScadenzaPagamento><ImportoPagamento>123.84</ImportoPagamento></DettaglioPagamento>
</DatiPagamento>
<Allegati><NomeAttachment>fattura FD77</NomeAttachment><Attachment>JVBERi0xLjQK
JSVFT0YK</Attachment></Allegati>
</FatturaElettronicaBody>
</ns2:FatturaElettronica>)";

inline QString fixed2(const com::Variant &v) { return QString::number(v.toDouble(), 'f', 2); }

class SupplierImport : public EInvoiceShop {
protected:
    int count(const char *table, const char *where)
    {
        return int(texts(QString::fromLatin1(table), QStringLiteral("OID"), QStringLiteral("OID"), QString::fromLatin1(where)).size());
    }
    void SetUp() override
    {
        EInvoiceShop::SetUp();
        windows = std::make_shared<ScriptedImportWindows>();
        quorvik::SetSupplierImportWindows(windows);
        ASSERT_TRUE(temp.isValid());
        cn->setForceRelativeBaseFilePath(temp.filePath(QStringLiteral("files")));
    }
    void TearDown() override
    {
        quorvik::SetSupplierImportWindows(nullptr);
        EInvoiceShop::TearDown();
    }
    QString file(const char *name, const QByteArray &content)
    {
        const QString path = temp.filePath(QString::fromUtf8(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    /// The file written, the official schemas having found it valid (a
    /// test failure says what they refuse).
    QString validFile(const char *name, const QByteArray &content)
    {
        const QString path = file(name, content);
        xml::DomDocument check;
        if (!check.load(path)) ADD_FAILURE() << name << ": " << check.parseError().toStdString();
        else EXPECT_EQ(qvtest::schemaProblems(check).toStdString(), "") << name;
        return path;
    }
    /// The invoice of version 1.2.2 written as its file, the shop having a
    /// document type for its TD24.
    QString invoice122()
    {
        add("TipiDocumento", {{"Descrizione", "FATTURA DIFFERITA"}, {"CodiceSDI", "TD24"}});
        return file("IT05555555555_A0001.xml", kInvoice122);
    }
    static QString example(const char *name)
    {
        return qvtest::fatturaPAFolder() + QStringLiteral("/examples/") + QString::fromUtf8(name);
    }
    static QByteArray exampleText(const char *name)
    {
        QFile f(example(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    /// The agency's FPR01 with each text of `changes` replaced by its other.
    static QByteArray fpr01(std::initializer_list<std::pair<QByteArray, QByteArray>> changes)
    {
        QByteArray text = exampleText("IT01234567890_FPR01.xml");
        for (const auto &[from, to] : changes) text.replace(from, to);
        return text;
    }
    /// The rows of the tables an import may write, table by table.
    QStringList archiveCounts()
    {
        QStringList out;
        for (const char *table : {"Fornitori", "Comuni", "Nazioni", "Articoli", "ArticoliLiberi", "AcquistoFornitori",
                                  "DettagliAcquistoFornitori", "PrimaNota", "Forniture", "DettagliForniture",
                                  "DettagliFornitureLib"})
            out << QString::fromLatin1(table) + u' ' + QString::number(count(table, "1=1"));
        return out;
    }
    /// "position/code or description/quantity/list price/discount/net/amount/VAT" of each row,
    /// in the order of their positions (of one digit).
    static QStringList rowsOf(clsDataSource &supply)
    {
        QStringList out;
        for (const char *reference : {"Dettagli", "DettagliLiberi"}) {
            auto rows = supply.GetReference(QString::fromLatin1(reference));
            for (bool more = rows->RowFirst(); more && !rows->EOF_(); more = rows->RowNext())
                out << QStringList{rows->ColValueStr(QStringLiteral("Posizione")),
                                   rows->ColValueStr(QString::fromLatin1(reference) == u"Dettagli" ? QStringLiteral("Codice")
                                                                                               : QStringLiteral("Descrizione")),
                                   fixed2(rows->ColValueNum(QStringLiteral("QuantitàCarico"))),
                                   fixed2(rows->ColValueNum(QStringLiteral("PrezzoListino"))),
                                   fixed2(rows->ColValueNum(QStringLiteral("PercentualeSconto"))),
                                   fixed2(rows->ColValueNum(QStringLiteral("PrezzoUnitario"))),
                                   fixed2(rows->ColValueNum(QStringLiteral("Importo"))),
                                   rows->ColValueBool(QStringLiteral("IVAEsente")) ? QStringLiteral("esente")
                                                                                    : fixed2(rows->ColValueNum(QStringLiteral("AliquotaIVA")))}
                           .join(u'/');
        }
        out.sort();
        return out;
    }
    /// Why the file was refused before any row was started: what its one
    /// box says after "FILE XML NON CARICATO:" and the path (the test fails
    /// when the box is not that one).
    static QString refusalOf(const qvtest::AnsweredBoxes &boxes, const QString &path)
    {
        const QString head = QStringLiteral("FILE XML NON CARICATO:\r") + path + QStringLiteral("\r\r");
        if (boxes.prompts.size() == 1 && boxes.prompts[0].startsWith(head)) return boxes.prompts[0].mid(head.size());
        ADD_FAILURE() << "not the refusal of " << path.toStdString() << ": " << boxes.prompts.join(u'\n').toStdString();
        return {};
    }
    /// The question about the totals that differ was asked once with these
    /// amounts in it; `amounts` null: it was not asked.
    static void expectTotalsQuestion(const qvtest::AnsweredBoxes &boxes, const char *amounts)
    {
        const QStringList asked = boxes.prompts.filter(QStringLiteral("Gli importi della fattura differiscono"));
        if (!amounts) {
            EXPECT_TRUE(asked.isEmpty()) << asked.join(u'\n').toStdString();
            return;
        }
        ASSERT_EQ(asked.size(), 1) << boxes.prompts.join(u'\n').toStdString();
        EXPECT_TRUE(asked[0].contains(QString::fromUtf8(amounts))) << asked[0].toStdString();
    }
    bool import(std::shared_ptr<clsDataSource> &supply, const QString &path, bool silent = false, int body = 0)
    {
        return quorvik::modImportExport::ImportElectronicInvoiceXML(supply, path, nullptr, silent, body);
    }

    std::shared_ptr<ScriptedImportWindows> windows;
    QTemporaryDir temp;
};

} // namespace qvtest::supplierimport
