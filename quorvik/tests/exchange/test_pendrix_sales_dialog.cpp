// The choices of an acquisition of Pendrix's sales, asked in their dialog
// over the program's real archive (both engines) and a Pendrix archive of
// the sibling's format: the proposed period, the destination lists found
// again by their saved texts or by their fallbacks, the kinds' boxes as a
// person clicks them, the checks of Ok, one customer and one sale chosen
// from Pendrix's own rows, an archive that cannot be opened, and the
// caller's values left alone unless the user confirms.

#include "PendrixDialogFixture.h"
#include "PendrixFixture.h"

#include "../support/RowLists.h"
#include "../support/SharedChecks.h"

#include "quorvik/ui/exchange/frmParamImportPendrixCli.h"

#include "quorvik/services/Clock.h"

#include "kestrel_forms/tests/FormsTestSupport.h"
#include "vy_command/ctlVyCommand.h"

#include "ui/data/DataCombo.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"
#include "os/UserSettings.h"

#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

using namespace Qt::StringLiterals;
using quorvik::frmParamImportPendrixCli;

class PendrixSalesDialog : public qvtest::PendrixDialogTest<frmParamImportPendrixCli> {
protected:
    struct Values {
        QString profile;
        com::Variant date, from, to, asNotes, asInvoices, asReturns;
        com::Variant noteType, invoiceType, returnType, reason, returnReason;
        com::Variant customer = com::Variant(QString()), sale;
        bool passThrough = true, notify = true, update = false, receiptsOnly = false;
    };
    bool ask(Values &v, std::function<void(frmParamImportPendrixCli &)> act)
    {
        return showing(act, [&] {
            return frmParamImportPendrixCli::ShowSelections(&owner, v.profile, v.date, v.from, v.to, v.asNotes,
                                                            v.asInvoices, v.asReturns, v.noteType, v.invoiceType,
                                                            v.returnType, v.reason, v.returnReason, v.customer, v.sale,
                                                            v.passThrough, v.notify, v.update, v.receiptsOnly);
        });
    }
    static ui::CheckBox *box(frmParamImportPendrixCli &d, const char *name) { return control<ui::CheckBox>(d, name); }
    static bool ticked(frmParamImportPendrixCli &d, const char *name)
    {
        return box(d, name)->Value() == ui::vbChecked;
    }
    /// A person's click on a control: the focus goes there first.
    static void clickOn(QWidget *w)
    {
        w->setFocus();
        ui::testing::personClicks(w, w->rect().center());
        ui::testing::settle();
    }
    /// A person's key on the dialog (it has the keyboard), through the X
    /// server where there is one: a window manager hands the keyboard to a
    /// list the key opens only when it saw the key.
    static void press(frmParamImportPendrixCli &, int key) { ui::testing::personPresses(Qt::Key(key)); }
};

// Opened with nothing: the month up to today and the month's last day; the
// saved reason found again by its text, a saved return type that is gone
// replaced by the first containing "Res"; the update flag from the
// settings, the pass-through flag as it came. Ok gives back the OIDs and
// writes the texts.
TEST_P(PendrixSalesDialog, OpenedEmptyItProposesTheMonthAndFindsTheChoicesAgain)
{
    qvtest::PendrixArchive pendrix{folders.dataFolder() + u"/pendrix"_s};
    save("Destination_CausaleVendite", u"CONTO VISIONE"_s);
    save("Destination_TipoDocResiVendite", u"NON PIU' ESISTENTE"_s);
    Values v;
    QString profileShown;
    QStringList dates;
    bool periodEnabled = false;
    const bool confirmed = ask(v, [&](frmParamImportPendrixCli &d) {
        profileShown = control<QLineEdit>(d, "txtWorkProfile")->text();
        for (const char *name : {"txtDataDa", "txtDataA"}) dates << control<QLineEdit>(d, name)->text();
        periodEnabled = control<QLineEdit>(d, "txtDataDa")->isEnabled();
        EXPECT_TRUE(d.PendrixConnection()) << said().join(u'|').toStdString();
        // Only the sales documents' rule has run: the other lists stay usable.
        for (const char *name : {"cmbTipoDDTDest", "cmbTipoFatDest", "cmbTipoResoDest", "cmbCausaleReso"})
            EXPECT_TRUE(control<ui::DataCombo>(d, name)->isEnabled()) << name;
        EXPECT_TRUE(control<ui::OptionButton>(d, "optFatture")->isEnabled());
        EXPECT_EQ(control<ui::DataCombo>(d, "cmbCausale")->Text(), u"CONTO VISIONE"_s);
        d.cmdOK_Click();
    });

    ASSERT_TRUE(confirmed) << said().join(u'|').toStdString();
    EXPECT_EQ(profileShown, u"< PREDEFINITO >"_s);
    EXPECT_EQ(dates, (QStringList{u"01/02/2026"_s, u"10/02/2026"_s}));
    EXPECT_TRUE(periodEnabled);
    EXPECT_EQ(vb::CDate(v.date).toDate(), com::makeDate(2026, 2, 28));
    EXPECT_EQ(vb::CDate(v.from).toDate(), com::makeDate(2026, 2, 1));
    EXPECT_EQ(vb::CDate(v.to).toDate(), com::makeDate(2026, 2, 10));
    EXPECT_TRUE(v.asNotes.isEmpty());
    EXPECT_EQ(v.asInvoices, com::Variant(true));
    EXPECT_TRUE(v.asReturns.isEmpty());
    EXPECT_EQ(v.reason, oidOf("Causali", "CONTO VISIONE"));
    EXPECT_EQ(v.returnType, oidOf("TipiTrasporto", "Reso da Cliente (d.d.t.)"));
    EXPECT_EQ(v.returnReason, oidOf("Causali", "RESO"));
    EXPECT_FALSE(v.invoiceType.isEmpty());
    EXPECT_TRUE(v.update) << "the missing setting reads True";
    EXPECT_TRUE(v.passThrough);
    EXPECT_EQ(v.customer, com::Variant(QString()));
    EXPECT_TRUE(v.sale.isEmpty());
    EXPECT_EQ(saved("PendrixProfile"), QString());
    EXPECT_EQ(saved("Destination_CausaleVendite"), u"CONTO VISIONE"_s);
    EXPECT_EQ(saved("Destination_TipoDocResiVendite"), u"Reso da Cliente (d.d.t.)"_s);
    EXPECT_EQ(saved("Destination_CausaleResiVendite"), u"RESO"_s);
    EXPECT_EQ(saved("Destination_AggiornaAnagrafica"), u"True"_s);
}

// A person's clicks on the kinds: delivery notes and sales documents
// exclude each other, returns clear delivery notes and leave sales
// documents, clearing returns goes back to delivery notes. A kind's lists
// follow its box once its rule has run: a box that no click changed leaves
// its lists as they were drawn, usable.
TEST_P(PendrixSalesDialog, TheKindsFollowAPersonsClicks)
{
    qvtest::PendrixArchive pendrix{folders.dataFolder() + u"/pendrix"_s};
    struct Case {
        std::vector<const char *> clicks;
        bool notes, invoices, returns;
        bool notesList, returnsList;
    };
    const Case cases[] = {
        {{"chkSoloDDT"}, true, false, false, true, true},
        {{"chkSoloDDT", "chkSoloFatture"}, false, true, false, false, true},
        {{"chkSoloResi"}, false, true, true, true, true},
        {{"chkSoloResi", "chkSoloResi"}, true, false, false, true, false},
        {{"chkSoloDDT", "chkSoloResi"}, false, false, true, false, true},
    };
    for (const Case &c : cases) {
        std::string trace;
        for (const char *click : c.clicks) trace += std::string(click) + " ";
        SCOPED_TRACE(trace);
        Values v;
        const bool confirmed = ask(v, [&](frmParamImportPendrixCli &d) {
            for (const char *click : c.clicks) clickOn(box(d, click));
            EXPECT_EQ(ticked(d, "chkSoloDDT"), c.notes);
            EXPECT_EQ(ticked(d, "chkSoloFatture"), c.invoices);
            EXPECT_EQ(ticked(d, "chkSoloResi"), c.returns);
            EXPECT_EQ(control<ui::DataCombo>(d, "cmbTipoDDTDest")->isEnabled(), c.notesList);
            EXPECT_EQ(control<ui::DataCombo>(d, "cmbTipoFatDest")->isEnabled(), c.invoices);
            EXPECT_EQ(control<ui::OptionButton>(d, "optFatture")->isEnabled(), c.invoices);
            EXPECT_EQ(control<ui::DataCombo>(d, "cmbCausaleReso")->isEnabled(), c.returnsList);
            d.cmdOK_Click();
        });
        ASSERT_TRUE(confirmed) << said().join(u'|').toStdString();
        EXPECT_EQ(v.asNotes, c.notes ? com::Variant(true) : com::Variant());
        EXPECT_EQ(v.asInvoices, c.invoices ? com::Variant(true) : com::Variant());
        EXPECT_EQ(v.asReturns, c.returns ? com::Variant(true) : com::Variant());
    }
}

// Ok refuses, one warning at a time, a reversed period, a period past the
// issue date, a kind without its type or reason; a typed text that is no
// date is refused on leaving its box and the date stays.
TEST_P(PendrixSalesDialog, OkRefusesWhatCannotBeAcquired)
{
    qvtest::PendrixArchive pendrix{folders.dataFolder() + u"/pendrix"_s};
    struct Case {
        const char *name;
        std::function<void(frmParamImportPendrixCli &)> make;
        QString warning;
        const char *focus;
    };
    const auto typeDate = [](frmParamImportPendrixCli &d, const char *name, const QString &text) {
        auto *edit = control<QLineEdit>(d, name);
        edit->setFocus();
        edit->setText(text);
        d.ValidateControls();
    };
    const Case cases[] = {
        {"reversed period", [&](auto &d) { typeDate(d, "txtDataDa", u"20/02/2026"_s); },
         u"Il periodo di chiusura delle Commesse non è valido."_s, "txtDataDa"},
        {"period past the issue date", [&](auto &d) { typeDate(d, "txtDataA", u"15/03/2026"_s); },
         u"La data di emissione non può essere inferiore al periodo di chiusura delle Commesse."_s, "txtDataA"},
        {"no sales document type", [](auto &d) { control<ui::DataCombo>(d, "cmbTipoFatDest")->setText(QString()); },
         u"Devi selezionare il tipo di documento di destinazione per le Fatture."_s, "cmbTipoFatDest"},
        {"no reason", [](auto &d) { control<ui::DataCombo>(d, "cmbCausale")->setText(QString()); },
         u"Devi selezionare la Causale da usare per la generazione dei DDT e/o Fatture."_s, "cmbCausale"},
        {"returns without reason",
         [](auto &d) {
             clickOn(box(d, "chkSoloResi"));
             control<ui::DataCombo>(d, "cmbCausaleReso")->setText(QString());
         },
         u"Devi selezionare la Causale da usare per la generazione dei Resi."_s, "cmbCausaleReso"},
        {"delivery notes without type",
         [](auto &d) {
             clickOn(box(d, "chkSoloDDT"));
             control<ui::DataCombo>(d, "cmbTipoDDTDest")->setText(QString());
         },
         u"Devi selezionare il tipo di documento di destinazione per i DDT."_s, "cmbTipoDDTDest"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompts->clear();
        Values v;
        QString focused;
        bool stillOpen = false;
        EXPECT_FALSE(ask(v, [&](frmParamImportPendrixCli &d) {
            c.make(d);
            d.cmdOK_Click();
            stillOpen = d.isVisible();
            focused = focusedName(d);
        }));
        EXPECT_EQ(said(), QStringList{c.warning});
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(focused, QString::fromUtf8(c.focus));
        EXPECT_TRUE(v.from.isEmpty()) << "the caller's values stay";
    }

    prompts->clear();
    Values v;
    QString shown;
    ASSERT_TRUE(ask(v, [&](frmParamImportPendrixCli &d) {
        typeDate(d, "txtDataDa", u"31/02/2026"_s);
        typeDate(d, "txtDataDa", u"03/02/2026"_s);
        shown = control<QLineEdit>(d, "txtDataDa")->text();
        d.cmdOK_Click();
    }));
    EXPECT_EQ(said(), QStringList{u"Data non valida"_s});
    EXPECT_EQ(vb::CDate(v.from).toDate(), com::makeDate(2026, 2, 3));
}

// F6 lists Pendrix's customers and F4 its sales, newest first (its
// receipts with "Solo Ric. / Fatt."); one chosen sale replaces the
// customer and the period, and Ok gives it back. Pendrix's file is left
// as it was.
TEST_P(PendrixSalesDialog, OneCustomerOrOneSaleIsChosenFromPendrixsRows)
{
    qvtest::PendrixArchive pendrix{folders.dataFolder() + u"/pendrix"_s};
    const auto rossi = pendrix.add("Clienti", {{"Codice", "C1"}, {"Descrizione", "Rossi Mario"}});
    const auto bianchi = pendrix.add("Clienti", {{"Codice", "C2"}, {"Descrizione", "Bianchi Luca"}});
    const auto older = pendrix.add("Vendite", {{"Documento", "V1"}, {"Cliente", pendrix.refTo(rossi)}, {"ImportoVendita", 12.5}, {"QuantitàTotale", 1.0}, {"Completato", true},
                                               {"DataVendita", com::Variant(com::makeDate(2026, 2, 2))}});
    const auto newer = pendrix.add("Vendite", {{"Documento", "V2"}, {"Cliente", pendrix.refTo(bianchi)}, {"ImportoVendita", 30.0}, {"QuantitàTotale", 2.0}, {"Completato", true},
                                               {"DataVendita", com::Variant(com::makeDate(2026, 2, 5))}});
    pendrix.add("Ricevute", {{"Numero", 11}, {"Data", com::Variant(com::makeDate(2026, 2, 2))},
                             {"Vendita", pendrix.refTo(older)}});
    const auto receipt = pendrix.add("Ricevute", {{"Numero", 12}, {"Data", com::Variant(com::makeDate(2026, 2, 5))},
                                                  {"Vendita", pendrix.refTo(newer)}});
    pendrix.close();
    const QByteArray before = qvtest::PendrixArchive::bytes(pendrix.file);

    Values v;
    QStringList customers, sales, receipts;
    QString customerText, saleText, receiptText;
    bool periodWhileChosen = true, customerWhileSale = true, periodAfterClearing = false;
    ASSERT_TRUE(ask(v, [&](frmParamImportPendrixCli &d) {
        qvtest::answerRowList(u"Descrizione"_s, u"Bianchi Luca"_s, &customers);
        press(d, Qt::Key_F6);
        customerText = control<QLineEdit>(d, "txtCliente")->text();
        EXPECT_TRUE(ticked(d, "chkSel_Cliente"));

        qvtest::answerRowList(u"Documento"_s, u"V2"_s, &sales);
        press(d, Qt::Key_F4);
        saleText = control<QLineEdit>(d, "txtVendita")->text();
        periodWhileChosen = control<QLineEdit>(d, "txtDataDa")->isEnabled();
        customerWhileSale = ticked(d, "chkSel_Cliente");
        clickOn(box(d, "chkSel_Vendita"));
        periodAfterClearing = control<QLineEdit>(d, "txtDataDa")->isEnabled();

        clickOn(control<ui::OptionButton>(d, "optFatture"));
        qvtest::answerRowList(u"Numero"_s, u"12"_s, &receipts);
        press(d, Qt::Key_F4);
        receiptText = control<QLineEdit>(d, "txtVendita")->text();
        EXPECT_EQ(ui::testing::layoutFaults(&d), QStringList());
        ui::testing::saveWindowArtifact(&d, u"frmParamImportPendrixCli.png"_s);
        d.cmdOK_Click();
    }));

    EXPECT_EQ(customers, (QStringList{u"Rossi Mario"_s, u"Bianchi Luca"_s}));
    EXPECT_EQ(customerText, u"Bianchi Luca"_s);
    EXPECT_EQ(sales, (QStringList{u"V2"_s, u"V1"_s}));
    EXPECT_EQ(saleText, u"Vendita del 05/02/2026 di Bianchi Luca"_s);
    EXPECT_FALSE(periodWhileChosen);
    EXPECT_FALSE(customerWhileSale) << "one sale replaces the customer";
    EXPECT_TRUE(periodAfterClearing);
    EXPECT_EQ(receipts, (QStringList{u"12"_s, u"11"_s}));
    EXPECT_EQ(receiptText, u"Vendita N. 12 del 05/02/2026 di Bianchi Luca"_s);
    EXPECT_TRUE(v.receiptsOnly);
    EXPECT_EQ(v.sale.toString(), receipt.toString());
    EXPECT_EQ(v.customer, com::Variant(QString()));
    EXPECT_EQ(qvtest::PendrixArchive::bytes(pendrix.file), before);
}

// A Pendrix folder with only the older archive file cannot be opened here:
// the error box says so, the choices that need Pendrix are disabled, and
// Ok still confirms. Cancel leaves every value as the caller passed it.
TEST_P(PendrixSalesDialog, AnArchiveThatCannotBeOpenedLeavesTheRestUsable)
{
    const QString root = folders.dataFolder() + u"/pendrix-old"_s;
    QDir().mkpath(root);
    QFile old(root + u"/Pendrix.mdb"_s);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("Standard Jet DB");
    old.close();
    vb::SaveSetting(u"Pendrix"_s, u"Configuration"_s, u"RootDir"_s, root);
    prompts->answerMsgBox(ui::vbNo);

    Values v;
    v.from = com::Variant(com::makeDate(2026, 1, 5));
    v.customer = com::Variant(u"Verdi"_s);
    const Values passed = v;
    EXPECT_FALSE(ask(v, [&](frmParamImportPendrixCli &d) {
        for (const char *name : {"chkSoloDDT", "chkSel_Vendita", "cmdSel_Cliente", "txtCliente"})
            EXPECT_FALSE(control<QWidget>(d, name)->isEnabled()) << name;
        EXPECT_TRUE(control<ui::DataCombo>(d, "cmbCausale")->isEnabled());
        EXPECT_FALSE(d.PendrixConnection());
        press(d, Qt::Key_F6);  // nothing to list
    }));
    ASSERT_FALSE(said().isEmpty());
    EXPECT_TRUE(said().first().startsWith(u"Accesso al database di Pendrix non riuscito, verificare il profilo..."_s))
        << said().first().toStdString();
    EXPECT_EQ(v.from, passed.from);
    EXPECT_EQ(v.customer, passed.customer);
    EXPECT_TRUE(v.reason.isEmpty());
    EXPECT_FALSE(v.update);
    EXPECT_EQ(saved("PendrixProfile"), u"<missing>"_s);

    EXPECT_TRUE(ask(v, [](frmParamImportPendrixCli &d) { d.cmdOK_Click(); }));
    EXPECT_EQ(v.customer, com::Variant(QString())) << "a customer's text without its box is dropped";
}

// A profile of Pendrix's that names a connection string reaches an archive
// on a server; an empty profile takes the one chosen last, and Ok keeps it.
TEST_P(PendrixSalesDialog, ANamedProfileReachesItsArchiveByItsConnectionString)
{
    qvtest::PendrixArchive pendrix{qvtest::PendrixArchive::OnServer{u"Negozio2"_s}};
    pendrix.add("Clienti", {{"Codice", "C9"}, {"Descrizione", "Neri Anna"}});
    save("PendrixProfile", u"Negozio2"_s);
    Values v;
    QString shown, customer;
    ASSERT_TRUE(ask(v, [&](frmParamImportPendrixCli &d) {
        shown = control<QLineEdit>(d, "txtWorkProfile")->text();
        qvtest::answerRowList(u"Codice"_s, u"C9"_s);
        press(d, Qt::Key_F6);
        customer = control<QLineEdit>(d, "txtCliente")->text();
        d.cmdOK_Click();
    })) << said().join(u'|').toStdString();
    EXPECT_EQ(shown, u"Negozio2"_s);
    EXPECT_EQ(customer, u"Neri Anna"_s);
    EXPECT_EQ(v.profile, u"Negozio2"_s);
    EXPECT_EQ(v.customer, com::Variant(u"Neri Anna"_s));
    EXPECT_EQ(saved("PendrixProfile"), u"Negozio2"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, PendrixSalesDialog, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
