// Two workstations of a server archive, their transactions on, each with a
// new document open in its form at once (a customer's delivery note, a
// supplier's, a sale): the second is written as promptly as the first,
// under the next number, and once both are confirmed the numbers run on
// without a gap.

#include "ShopWorkstations.h"

#include "connection/clsConnection.h"

#include <QElapsedTimer>

namespace {

using namespace Qt::StringLiterals;

class SimultaneousNumbers : public qvtest::ShopWorkstations {};

struct Case {
    const char *table;
    void (*header)(clsDataSource &, const com::Variant &supplier, int n);
    const char *quantity;
};

const Case kCases[] = {
    {"TrasportiClienti",
     [](clsDataSource &d, const com::Variant &, int) {
         d.SetReference(u"Cliente"_s, u"C1"_s);
         d.SetReference(u"TipoTrasporto"_s, u"D.d.T."_s);
         d.SetReference(u"Causale"_s, u"VENDITA"_s);
     },
     "QuantitàTrasporto"},
    {"TrasportiFornitori",
     [](clsDataSource &d, const com::Variant &supplier, int n) {
         d.SetReference(u"Fornitore"_s, u"OID:"_s + supplier.toString());
         d.SetReference(u"TipoTrasporto"_s, u"Carico"_s);
         d.SetReference(u"Causale"_s, u"ACQUISTO"_s);
         d.setColValue(u"Documento"_s, u"B-"_s + QString::number(n));
     },
     "QuantitàTrasporto"},
    {"Vendite",
     [](clsDataSource &d, const com::Variant &, int) {
         d.SetReference(u"Cliente"_s, u"C1"_s);
         d.SetReference(u"TipoDocumento"_s, u"FATTURA"_s);
     },
     "QuantitàScarico"},
};

} // namespace

TEST_P(SimultaneousNumbers, TwoNewDocumentsOpenAtOnceAreWrittenPromptlyUnderNumbersThatRunOn)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.table);
        // A number held elsewhere is waited for 3 s, not the default half minute.
        auto till = workstation("CASSA1", "anna", true, 3), office = workstation("UFFICIO", "bruno", true, 3);
        std::shared_ptr<clsDataSource> documents[2];
        int n = 0;
        for (const auto &ws : {till, office}) {
            // As the form opens a new document: its transaction begun, its header written.
            ws->BeginTrans(false);
            auto document = table(QString::fromUtf8(c.table))->GetDataSource(ws, oqoComplete, false, u"1=0"_s);
            document->NewRow();
            c.header(*document, supplier, n);
            QElapsedTimer written;
            written.start();
            const QString refusal = qvtest::refusalOf([&] { document->UpdateRow(); });
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
            EXPECT_LT(written.elapsed(), 2500) << "not waiting for the other's document";
            documents[n++] = document;
        }
        const int first = documents[0]->ColValueNum(u"Numero"_s).toLong();
        EXPECT_EQ(documents[1]->ColValueNum(u"Numero"_s).toLong(), first + 1);

        // Each adds its row, the office's first, and confirms; then the till.
        for (const int i : {1, 0}) {
            auto rows = documents[i]->GetReference(u"Dettagli"_s);
            rows->NewRow({{u"OID_vyParent_Articoli"_s, articles[size_t(i)]}});
            rows->setColValue(QString::fromUtf8(c.quantity), 1.0);
            rows->UpdateRow();
            documents[i]->setColValue(u"Archiviato"_s, true);
            documents[i]->UpdateRow();
            documents[i]->Connection()->CommitTrans();
        }
        EXPECT_EQ(texts(QString::fromUtf8(c.table), u"Numero"_s, u"Numero"_s),
                  (QStringList{QString::number(first), QString::number(first + 1)}));
        disconnectWorkstations();
    }
}

// The engine whose transactions hold the whole file has none of this: only a server.
INSTANTIATE_TEST_SUITE_P(Server, SimultaneousNumbers, ::testing::Values(qvtest::kEngines[1]), qvtest::engineName);
