// The sale being entered turned into a customer delivery note: the note's
// type from the user's default or from the list, the header copied but for
// the number, totals and archive flag, the rows of positive quantity only;
// the note opened in its own form and the sale left as it was.

#include "DeliveryNoteFormFixture.h"

#include "quorvik/tables/common/DocumentColumns.h"
#include "quorvik/ui/documents/frmTrasportiClienti.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "ui/controls/Timer.h"

#include <QAction>

namespace {

using namespace Qt::StringLiterals;

class SalesFormToNote : public qvtest::DeliveryNoteForm {
protected:
    void convert()
    {
        auto *runner = form().findChild<ui::TimerControl *>(u"tmFunc"_s);
        for (int i = 0; i < 100 && runner->Enabled(); ++i) QTest::qWait(2);
        form().findChild<QAction *>(u"mnuLoadTo_Trasporto"_s)->trigger();
        for (int i = 0; i < 100 && runner->Enabled(); ++i) QTest::qWait(2);
        ui::testing::settle();
    }
    /// The sale's header values and rows, as text.
    QStringList saleKept()
    {
        QStringList out;
        auto header = form().header();
        for (const char *c : {"ImportoTotale", "ImportoTotaleIVA", "Numero", "Archiviato", "Data"})
            out << header->ColValueStr(QString::fromUtf8(c));
        auto rows = form().activeRows();
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(u"Descrizione"_s) + u'x' + rows->ColValueStr(u"QuantitàScarico"_s);
        return out;
    }
    int notesStored() { return int(complete(u"TrasportiClienti"_s, u"1=1"_s)->RowCount(true)); }
};

// A1 x 2, A2 at 0 and a return of A3: only A1 reaches the note, with the
// sale's price and amount; the note's type as the default or the list says.
TEST_P(SalesFormToNote, ASaleBecomesANoteOfItsPositiveRowsAndStaysAsItWas)
{
    enum Type { Default, Gone, ListClosed };
    struct Case {
        Type type;
        bool made;
    };
    const Case cases[] = {{Default, true}, {Gone, true}, {ListClosed, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        defaults("C1", "SCONTRINO FISCALE", "VENDITA");
        const quorvik::SettingsSection notes(quorvik::kProductName, u"TrasportiClienti"_s);
        notes.write(u"TipoDocDefault"_s, c.type == Default ? oidText("TipiTrasporto", "Documento di Trasporto / Bolla")
                                                           : u"999999"_s);
        ASSERT_TRUE(newSale());
        for (const char *code : {"A1", "A1", "A2", "A3"}) scan(QString::fromUtf8(code));
        auto rows = form().activeRows();
        for (bool more = rows->RowFirst(); more; more = rows->RowNext()) {
            const QString article = rows->ColValueStr(u"Descrizione"_s);
            if (article == u"A1"_s) continue;
            rows->setColValue(u"QuantitàScarico"_s, article == u"A2"_s ? 0.0 : -1.0);
            rows->UpdateRow();
        }
        form().Refresh_Articoli();
        const QStringList before = saleKept();
        const int storedBefore = notesStored();
        // As a sale a backup saved holds one: the note is another document.
        const QString identity = QString::fromUtf8(quorvik::tables::kArchiveIdentityName);
        form().header()->setColValue(identity, u"0f3ef3ed-7ce7-4162-b68a-ee48c28faf24"_s);
        std::vector<ListShown> shown;
        if (c.type != Default)
            answerLists({{u"Descrizione"_s, c.type == Gone ? u"Documento di Trasporto / Bolla"_s : QString()}}, shown);

        convert();

        EXPECT_EQ(shown.size(), c.type == Default ? 0u : 1u) << "the type list only without a valid default";
        EXPECT_EQ(saleKept(), before) << "the sale is not changed";
        quorvik::frmTrasportiClienti *noteForm = quorvik::frmTrasportiClienti::existing();
        if (!c.made) {
            EXPECT_TRUE(!noteForm || !noteForm->isLoaded());
            EXPECT_EQ(notesStored(), storedBefore);
            control<vy::ctlVyCommand>("cmdCancel")->Click();
            ui::testing::settle();
            continue;
        }
        ASSERT_TRUE(noteForm && noteForm->isLoaded()) << asked().join(u'|').toStdString() << com::Err().description.toStdString();
        auto note = noteForm->header();
        EXPECT_EQ(note->GetReference(u"Cliente"_s)->ColValueStr(u"Codice"_s), u"C1"_s);
        EXPECT_EQ(note->GetReference(u"TipoTrasporto"_s)->ColValueStr(u"Descrizione"_s),
                  u"Documento di Trasporto / Bolla"_s);
        EXPECT_EQ(note->GetReference(u"Causale"_s)->ColValueStr(u"Descrizione"_s), u"VENDITA"_s);
        EXPECT_FALSE(note->ColValueBool(u"Archiviato"_s));
        EXPECT_EQ(note->MemoStrs(u"ConvertitoDaVendita"_s).toString(), u"Convertito"_s);
        EXPECT_EQ(note->ColValueStr(identity), QString()) << "the sale's identity is not the note's";
        QStringList noteRows;
        auto written = note->GetReference(u"Dettagli"_s);
        for (bool more = written->RowFirst(); more; more = written->RowNext())
            noteRows << written->ColValueStr(u"Descrizione"_s) + u'x' + written->ColValueStr(u"QuantitàTrasporto"_s)
                            + u'=' + written->ColValueStr(u"Importo"_s);
        EXPECT_EQ(noteRows, QStringList{u"A1x2=20"_s}) << "2 x 10.00";
        EXPECT_EQ(notesStored(), storedBefore + 1) << "written in the open transaction";

        noteForm->Unload();
        delete noteForm;
        control<vy::ctlVyCommand>("cmdCancel")->Click();
        ui::testing::settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesFormToNote, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
