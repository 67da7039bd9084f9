// The parameters of the invoicing from delivery notes, asked in their own
// dialog on the program's real archive, both engines: what the lists offer,
// the choices found again by their texts, the customer's list, the checks
// of OK, and the caller's values left alone unless the user confirms.

#include "../../tables/articles/ShopFixture.h"
#include "../../support/RowLists.h"
#include "../../support/SharedChecks.h"

#include "quorvik/ui/documents/frmParam_Fatturazione.h"

#include "quorvik/services/Clock.h"

#include "kestrel_forms/entry/frmDataGrid.h"
#include "kestrel_forms/tests/FormsTestSupport.h"
#include "vy_command/ctlVyCommand.h"

#include "ado/Recordset.h"

#include "ui/data/DataCombo.h"
#include "ui/data/DataGrid.h"
#include "ui/design/FormDesign.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"
#include "com/TextValues.h"
#include "testing/ScopedEnvironment.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <functional>

namespace {

using namespace Qt::StringLiterals;
using quorvik::frmParam_Fatturazione;

class InvoicingParameters : public qvtest::Shop {
protected:
    void SetUp() override
    {
        Shop::SetUp();
        ui::setPrompts(prompts);
        open();
        quorvik::clock::fix(QDateTime(QDate(2026, 2, 10), QTime(9, 30)));
        // Two shops of one name, at two addresses.
        rossi = add("Clienti", {{"Codice", "C7"}, {"RagioneSociale", "Rossi Mario"}, {"Indirizzo", "Via Roma 1"}});
        add("Clienti", {{"Codice", "C8"}, {"RagioneSociale", "Rossi Mario"}, {"Indirizzo", "Via Po 2"}});
        add("TipiDocumento", {{"Descrizione", "FATTURA SOSPESA"}, {"Abilitato", false}});
    }
    void TearDown() override
    {
        quorvik::clock::release();
        ui::setPrompts(nullptr);
        Shop::TearDown();
    }

    struct Values {
        com::Date date;
        com::Variant type = com::Variant(u"prima"_s), causale = type, noteType = type, customer = type;
        bool ignore = false;
    };
    /// The dialog over `values`, `act` run inside it; the dialog's answer.
    bool ask(Values &values, std::function<void(frmParam_Fatturazione &)> act)
    {
        kftest::whenShown<frmParam_Fatturazione>([act](frmParam_Fatturazione &dialog) {
            ui::testing::settle();
            try {
                act(dialog);
            } catch (const com::ComError &e) {
                ADD_FAILURE() << e.description().toStdString();
            }
            if (dialog.isVisible()) dialog.cmdCancel_Click();
        });
        return frmParam_Fatturazione::ShowSelections(&owner, values.date, values.type, values.causale, values.noteType,
                                                     values.customer, values.ignore);
    }
    template <class T>
    static T *control(frmParam_Fatturazione &d, const char *name)
    {
        return ui::control<T>(&d, name);
    }
    static ui::DataCombo *combo(frmParam_Fatturazione &d, const char *name) { return control<ui::DataCombo>(d, name); }
    static ui::CheckBox *box(frmParam_Fatturazione &d, const char *name) { return control<ui::CheckBox>(d, name); }
    /// What a combo lists, sorted.
    static QStringList listed(ui::DataCombo *combo)
    {
        QStringList out;
        auto rs = combo->RowSource();
        if (!rs || rs->RecordCount() < 1) return out;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) out << rs->Fields()->Item(com::Variant(u"Descrizione"_s))->Value().toString();
        out.sort();
        return out;
    }
    com::Variant oidOf(const char *table, const char *description)
    {
        return row(QString::fromUtf8(table), u"Descrizione"_s, QString::fromUtf8(description))->RowOID();
    }
    QStringList said() const { return qvtest::promptTexts(*prompts); }
    /// Answers the next row list: the row whose RagioneSociale reads
    /// `name` (the first of them) is chosen, none when it is empty.
    static void answerCustomerList(const QString &name) { qvtest::answerRowList(u"RagioneSociale"_s, name); }

    quorviktest::ScopedUserFolders folders;
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    QWidget owner;
    com::Variant rossi;
};

// Opened with no date: today (the month's last day is still to come, and
// an invoice dated after its send is refused); the lists offer the enabled
// types for customers and the causali that neither return, load nor belong
// to suppliers. Confirmed, every choice comes back as its row's OID.
TEST_P(InvoicingParameters, TheListsOfferWhatCanBeInvoicedAndOkGivesTheChoicesBack)
{
    Values values;
    values.ignore = true;
    QString shownDate;
    QStringList types, reasons, notes;
    const bool confirmed = ask(values, [&](frmParam_Fatturazione &d) {
        shownDate = control<QLineEdit>(d, "txtData")->text();
        types = listed(combo(d, "cmbTipiRicevuta"));
        reasons = listed(combo(d, "cmbCausale"));
        notes = listed(combo(d, "cmbTipiDDT"));
        EXPECT_EQ(box(d, "chkIgnore_VenditeEsistenti")->Value(), ui::vbChecked);
        combo(d, "cmbTipiRicevuta")->setText(u"FATTURA"_s);
        combo(d, "cmbCausale")->setText(u"VENDITA"_s);
        combo(d, "cmbTipiDDT")->setText(u"Documento di Trasporto / Bolla"_s);
        EXPECT_EQ(box(d, "chkSel_DDT")->Value(), ui::vbChecked) << "choosing a type ticks its box";
        if (GetParam().kind == krxtSQLite) ui::testing::saveWindowArtifact(&d, u"frmParam_Fatturazione.png"_s);
        d.cmdOK_Click();
    });

    EXPECT_TRUE(confirmed);
    EXPECT_EQ(shownDate, u"10/02/2026"_s);
    EXPECT_EQ(values.date, com::fromQDateTime(QDateTime(QDate(2026, 2, 10), QTime())));
    EXPECT_TRUE(types.contains(u"FATTURA"_s));
    EXPECT_FALSE(types.contains(u"SCONTRINO FISCALE"_s)) << "receipts belong to the till";
    EXPECT_FALSE(types.contains(u"FATTURA SOSPESA"_s)) << "disabled";
    EXPECT_TRUE(reasons.contains(u"VENDITA"_s));
    EXPECT_TRUE(reasons.contains(u"CONTO VISIONE"_s));
    for (const char *out : {"ACQUISTO", "RESO", "CONTO RIPARAZIONE", "NOTA DI CREDITO"})
        EXPECT_FALSE(reasons.contains(QString::fromUtf8(out))) << out;
    EXPECT_TRUE(notes.contains(u"Documento di Trasporto / Bolla"_s));
    EXPECT_EQ(values.type.toString(), oidOf("TipiDocumento", "FATTURA").toString());
    EXPECT_EQ(values.causale.toString(), oidOf("Causali", "VENDITA").toString());
    EXPECT_EQ(values.noteType.toString(), oidOf("TipiTrasporto", "Documento di Trasporto / Bolla").toString());
    EXPECT_TRUE(values.customer.isEmpty()) << "no customer chosen: all of them";
    EXPECT_TRUE(values.ignore);
    EXPECT_TRUE(said().isEmpty()) << said().join(u'|').toStdString();
}

// The dialog cannot be widened: it is wide enough for its whole caption in
// the desktop's bold title type, its frame and buttons in the middle.
TEST_P(InvoicingParameters, TheDialogHoldsItsWholeCaptionWithItsControlsInTheMiddle)
{
    Values values;
    QString caption;
    QRect frame, ok, cancel;
    int width = 0;
    bool fixed = false;
    ask(values, [&](frmParam_Fatturazione &d) {
        caption = d.windowTitle();
        width = d.width();
        fixed = d.minimumSize() == d.maximumSize();
        frame = ui::controlNamed(&d, "fraParam")->geometry();
        ok = ui::controlNamed(&d, "cmdOK")->geometry();
        cancel = ui::controlNamed(&d, "cmdCancel")->geometry();
    });

    EXPECT_EQ(caption, u"Emissione automatica Fatture /  Ricevute da D.d.T. / Bolle"_s);
    // A title bar's bold type, as large as the desktop's title font; and
    // its icon and buttons, each about as wide as the bar is high.
    QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title.setBold(true);
    const QFontMetrics metrics(title);
    EXPECT_GT(width, metrics.horizontalAdvance(caption) + 4 * metrics.height()) << "the caption whole in the title bar";
    EXPECT_TRUE(fixed);
    EXPECT_LE(std::abs(frame.left() - (width - 1 - frame.right())), 1) << "as much room left and right of the frame";
    EXPECT_GE(ok.left(), frame.left());
    EXPECT_LE(cancel.right(), frame.right());
}

// OK names the first choice missing, in order; a text of no row is no
// choice; a note type box ticked over no known type unticks at once.
TEST_P(InvoicingParameters, OkNamesTheFirstMissingChoiceAndTheDialogStaysOpen)
{
    Values values;
    values.date = com::fromQDateTime(QDateTime(QDate(2026, 1, 15), QTime()));
    const Values before = values;
    const bool confirmed = ask(values, [&](frmParam_Fatturazione &d) {
        EXPECT_EQ(control<QLineEdit>(d, "txtData")->text(), u"15/01/2026"_s) << "the caller's date is kept";
        combo(d, "cmbTipiRicevuta")->setText(u"FATTURA INESISTENTE"_s);
        d.cmdOK_Click();
        combo(d, "cmbTipiRicevuta")->setText(u"FATTURA"_s);
        d.cmdOK_Click();
        combo(d, "cmbCausale")->setText(u"VENDITA"_s);
        combo(d, "cmbTipiDDT")->setText(u"nessuno"_s);
        box(d, "chkSel_DDT")->setValue(ui::vbChecked);
        EXPECT_EQ(box(d, "chkSel_DDT")->Value(), ui::vbUnchecked) << "no known type: unticked again";
        EXPECT_TRUE(d.NoteTypeOID().isEmpty());
        EXPECT_TRUE(d.isVisible());
        // Unticking clears the type's text.
        combo(d, "cmbTipiDDT")->setText(u"Documento di Trasporto / Bolla"_s);
        EXPECT_EQ(box(d, "chkSel_DDT")->Value(), ui::vbChecked);
        box(d, "chkSel_DDT")->setValue(ui::vbUnchecked);
        EXPECT_EQ(combo(d, "cmbTipiDDT")->Text(), QString());
        d.cmdCancel_Click();
    });

    EXPECT_FALSE(confirmed);
    EXPECT_EQ(said(), (QStringList{u"Devi selezionare il tipo di documento da generare."_s,
                                   u"Devi selezionare la causale da usare per la generazione."_s}));
    EXPECT_EQ(values.date, before.date) << "cancelled: the caller's values untouched";
    EXPECT_EQ(values.type.toString(), u"prima"_s);
    EXPECT_EQ(values.causale.toString(), u"prima"_s);
    EXPECT_EQ(values.noteType.toString(), u"prima"_s);
    EXPECT_EQ(values.customer.toString(), u"prima"_s);
}

// The label "Solo &Cliente:" opens the customers' list while none is
// chosen: closed without a choice the box stays unticked; a customer whose
// name two rows share is the first of them, found again by its name.
TEST_P(InvoicingParameters, TheCustomerComesFromItsListAndIsFoundAgainByName)
{
    Values values;
    const bool confirmed = ask(values, [&](frmParam_Fatturazione &d) {
        auto *label = control<QLabel>(d, "lblSel_Cliente");
        answerCustomerList(QString());
        QTest::mouseClick(label, Qt::LeftButton);
        ui::testing::settle();
        EXPECT_EQ(box(d, "chkSel_Cliente")->Value(), ui::vbUnchecked);
        EXPECT_TRUE(d.CustomerOID().isEmpty());

        answerCustomerList(u"Rossi Mario"_s);
        QTest::mouseClick(label, Qt::LeftButton);
        ui::testing::settle();
        EXPECT_EQ(box(d, "chkSel_Cliente")->Value(), ui::vbChecked);
        EXPECT_EQ(control<QLineEdit>(d, "txtCliente")->text(), u"Rossi Mario"_s);

        combo(d, "cmbTipiRicevuta")->setText(u"FATTURA"_s);
        combo(d, "cmbCausale")->setText(u"VENDITA"_s);
        d.cmdOK_Click();
    });

    ASSERT_TRUE(confirmed) << said().join(u'|').toStdString();
    EXPECT_EQ(values.customer.toString(), rossi.toString()) << "the first row of that name";
    EXPECT_TRUE(values.noteType.isEmpty());
}

// Ticking the ignore box warns; the flag follows the box both ways.
TEST_P(InvoicingParameters, IgnoringTheExistingDocumentsWarnsFirst)
{
    Values values;
    const bool confirmed = ask(values, [&](frmParam_Fatturazione &d) {
        box(d, "chkIgnore_VenditeEsistenti")->setValue(ui::vbChecked);
        box(d, "chkIgnore_VenditeEsistenti")->setValue(ui::vbUnchecked);
        box(d, "chkIgnore_VenditeEsistenti")->setValue(ui::vbChecked);
        combo(d, "cmbTipiRicevuta")->setText(u"FATTURA"_s);
        combo(d, "cmbCausale")->setText(u"VENDITA"_s);
        d.cmdOK_Click();
    });

    ASSERT_TRUE(confirmed);
    EXPECT_TRUE(values.ignore);
    const QString warning = u"< ATTENZIONE >\r\rQuesta opzione disabilita il controllo delle Fatture / Vendite emesse "
                            u"nello stesso mese per lo stesso cliente in modo da permettere l'aggiunta di nuovi "
                            u"documenti."_s;
    EXPECT_EQ(said(), (QStringList{warning, warning}));
}

INSTANTIATE_TEST_SUITE_P(Engines, InvoicingParameters, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
