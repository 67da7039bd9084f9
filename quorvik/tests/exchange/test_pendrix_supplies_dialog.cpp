// The choices of an acquisition of Pendrix's supplies, asked in their
// dialog over the program's real archive (both engines) and a Pendrix
// archive of the sibling's format: the Pendrix document types that tell the
// kinds apart found by their saved texts or by their words, the lists each
// of them enables, the checks of Ok on what is chosen, one supply from
// Pendrix's rows, the option without rows, and an archive that cannot be
// opened.

#include "PendrixDialogFixture.h"
#include "PendrixFixture.h"

#include "../support/RowLists.h"
#include "../support/SharedChecks.h"

#include "quorvik/ui/exchange/frmParamImportPendrixForn.h"

#include "quorvik/services/Clock.h"

#include "ui/data/DataCombo.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"
#include "com/TextValues.h"
#include "os/UserSettings.h"

#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

using namespace Qt::StringLiterals;
using quorvik::frmParamImportPendrixForn;

class PendrixSuppliesDialog : public qvtest::PendrixDialogTest<frmParamImportPendrixForn> {
protected:
    void SetUp() override
    {
        PendrixDialogTest::SetUp();
        add("TipiTrasporto", {{"Descrizione", "Reso a Fornitore (d.d.t.)"}, {"Abbreviazione", "ResoForn"}, {"Ambito", 2},
                              {"TipoOperazione", 2}});
    }

    struct Values {
        QString profile;
        com::Variant date, from, to, noteOrigin, invoiceOrigin, returnOrigin;
        com::Variant noteType, invoiceType, returnType, reason, returnReason;
        com::Variant supplier = com::Variant(QString()), supply;
        bool passThrough = false, notify = true, update = true, withoutDetails = true;
    };
    bool ask(Values &v, std::function<void(frmParamImportPendrixForn &)> act)
    {
        return showing(act, [&] {
            return frmParamImportPendrixForn::ShowSelections(&owner, v.profile, v.date, v.from, v.to, v.noteOrigin,
                                                             v.invoiceOrigin, v.returnOrigin, v.noteType, v.invoiceType,
                                                             v.returnType, v.reason, v.returnReason, v.supplier, v.supply,
                                                             v.passThrough, v.notify, v.update, v.withoutDetails);
        });
    }
    static ui::DataCombo *combo(frmParamImportPendrixForn &d, const char *name)
    {
        return control<ui::DataCombo>(d, name);
    }
};

// Without saved texts the Pendrix types are found by their words ("Bolla",
// then "DDT"...; "Fatt", then "Ric", then "Forn"; "Res"), else the first in
// description order; a saved text wins over the words. The Quorvik lists
// offer the suppliers' types and reasons. Ok gives the OIDs of both sides
// back and writes their texts; the option without rows starts from its
// setting, off when missing.
TEST_P(PendrixSuppliesDialog, ThePendrixTypesAreFoundByTheirTextsOrTheirWords)
{
    struct Case {
        const char *name;
        std::vector<const char *> types;
        QString savedInvoices;
        QString note, invoice, ret;
    };
    const Case cases[] = {
        {"words", {"Scontrino", "Nota di reso", "Fattura accompagnatoria", "Bolla di consegna"}, {},
         u"Bolla di consegna"_s, u"Fattura accompagnatoria"_s, u"Nota di reso"_s},
        {"later words", {"D.D.T. fornitore", "Ricevuta fiscale", "Reso merce"}, {}, u"D.D.T. fornitore"_s,
         u"Ricevuta fiscale"_s, u"Reso merce"_s},
        {"saved text", {"Scontrino", "Fattura accompagnatoria", "Bolla di consegna"}, u"Scontrino"_s,
         u"Bolla di consegna"_s, u"Scontrino"_s, u"Bolla di consegna"_s},
        {"no word", {"Merce", "Altro"}, {}, u"Altro"_s, u"Altro"_s, u"Altro"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::PendrixArchive pendrix{folders.dataFolder() + u"/pendrix-"_s + QString::fromUtf8(c.name)};
        std::map<QString, com::Variant> oids;
        for (const char *type : c.types) oids[QString::fromUtf8(type)] = pendrix.add("TipiDocumento", {{"Descrizione", type}});
        pendrix.close();
        save("Pendrix_TipoDocFatture", c.savedInvoices);
        Values v;
        bool detailsBox = true;
        ASSERT_TRUE(ask(v, [&](frmParamImportPendrixForn &d) {
            detailsBox = control<ui::CheckBox>(d, "chkWithoutDetails")->Value() == ui::vbChecked;
            d.cmdOK_Click();
        })) << said().join(u'|').toStdString();

        EXPECT_EQ(v.noteOrigin, oids[c.note]);
        EXPECT_EQ(v.invoiceOrigin, oids[c.invoice]);
        EXPECT_EQ(v.returnOrigin, oids[c.ret]);
        EXPECT_EQ(saved("Pendrix_TipoDocDDT"), c.note);
        EXPECT_EQ(saved("Pendrix_TipoDocFatture"), c.invoice);
        EXPECT_EQ(saved("Pendrix_TipoDocResi"), c.ret);
        EXPECT_FALSE(detailsBox) << "the missing setting reads False";
        EXPECT_FALSE(v.withoutDetails);
        EXPECT_EQ(saved("Destination_SenzaDettagli"), u"False"_s);
    }
    Values v;
    ASSERT_TRUE(ask(v, [](frmParamImportPendrixForn &d) { d.cmdOK_Click(); }));
    EXPECT_EQ(v.noteType, oidOf("TipiTrasporto", "Carico da Fornitore (d.d.t.)"));
    EXPECT_EQ(v.returnType, oidOf("TipiTrasporto", "Reso a Fornitore (d.d.t.)"));
    EXPECT_EQ(v.reason, oidOf("Causali", "ACQUISTO"));
    EXPECT_EQ(v.returnReason, oidOf("Causali", "RESO"));
    EXPECT_EQ(saved("Destination_Causale"), u"ACQUISTO"_s);
    EXPECT_EQ(saved("Destination_TipoDocResi"), u"Reso a Fornitore (d.d.t.)"_s);
}

// A Pendrix type left out disables the Quorvik lists it would fill and
// asks nothing of them on Ok: an invoice type alone needs only the invoice
// type and the reason. No type at all is refused.
TEST_P(PendrixSuppliesDialog, OkAsksOnlyForWhatTheChosenPendrixTypesNeed)
{
    qvtest::PendrixArchive pendrix{folders.dataFolder() + u"/pendrix"_s};
    for (const char *type : {"Bolla", "Fattura", "Reso"}) pendrix.add("TipiDocumento", {{"Descrizione", type}});
    pendrix.close();
    const auto clear = [](ui::DataCombo *c) {
        c->setText(QString());
        ui::testing::settle();
    };
    Values v;
    bool returnListsAfter = true, returnListsBack = false;
    ASSERT_TRUE(ask(v, [&](frmParamImportPendrixForn &d) {
        clear(combo(d, "cmbTipoReso"));
        returnListsAfter = combo(d, "cmbTipoResoDest")->isEnabled() || combo(d, "cmbCausaleReso")->isEnabled();
        combo(d, "cmbTipoReso")->setText(u"Reso"_s);
        returnListsBack = combo(d, "cmbTipoResoDest")->isEnabled() && combo(d, "cmbCausaleReso")->isEnabled();
        for (const char *name : {"cmbTipoDDT", "cmbTipoReso", "cmbTipoDDTDest", "cmbTipoResoDest", "cmbCausaleReso"})
            clear(combo(d, name));
        EXPECT_FALSE(combo(d, "cmbTipoDDTDest")->isEnabled());
        clear(combo(d, "cmbCausale"));
        d.cmdOK_Click();
        EXPECT_EQ(said(), QStringList{u"Devi selezionare la Causale da usare per la generazione dei DDT e/o Fatture."_s});
        combo(d, "cmbCausale")->setText(u"ACQUISTO"_s);
        d.cmdOK_Click();
    })) << said().join(u'|').toStdString();
    EXPECT_FALSE(returnListsAfter);
    EXPECT_TRUE(returnListsBack);
    EXPECT_TRUE(v.noteOrigin.isEmpty());
    EXPECT_TRUE(v.returnOrigin.isEmpty());
    EXPECT_FALSE(v.invoiceOrigin.isEmpty());
    EXPECT_TRUE(v.noteType.isEmpty());

    prompts->clear();
    Values none;
    QString focused;
    EXPECT_FALSE(ask(none, [&](frmParamImportPendrixForn &d) {
        for (const char *name : {"cmbTipoDDT", "cmbTipoFat", "cmbTipoReso"}) clear(combo(d, name));
        d.cmdOK_Click();
        focused = focusedName(d);
    }));
    EXPECT_EQ(said(), QStringList{u"Devi selezionare almeno un tipo di documento che identifica i DDT, le Fatture e/o "
                                  u"i Resi in Pendrix."_s});
    EXPECT_EQ(focused, u"cmbTipoDDT"_s);
}

// F4 lists Pendrix's supplies, newest first, and the chosen one is told
// with its type, number, date and supplier; the option without rows comes
// back as the person left it, and is remembered.
TEST_P(PendrixSuppliesDialog, OneSupplyIsChosenFromPendrixsRows)
{
    qvtest::PendrixArchive pendrix{folders.dataFolder() + u"/pendrix"_s};
    const auto bolla = pendrix.add("TipiDocumento", {{"Descrizione", "Bolla"}});
    const auto verdi = pendrix.add("Fornitori", {{"Codice", "F1"}, {"Descrizione", "Verdi Srl"}});
    const auto supply = [&](const char *number, int day) {
        return pendrix.add("Forniture", {{"Documento", number}, {"Fornitore", pendrix.refTo(verdi)},
                                         {"TipoDocumento", pendrix.refTo(bolla)},
                                         {"DataFornitura", com::Variant(com::makeDate(2026, 2, day))},
                                         {"ImportoTotale", 100.0}, {"QuantitàTotale", 4.0}});
    };
    supply("B6", 3);
    const auto b7 = supply("B7", 4);
    pendrix.close();
    const QByteArray before = qvtest::PendrixArchive::bytes(pendrix.file);
    save("Destination_SenzaDettagli", u"True"_s);

    Values v;
    v.withoutDetails = false;
    QStringList listed;
    QString text;
    ASSERT_TRUE(ask(v, [&](frmParamImportPendrixForn &d) {
        EXPECT_EQ(control<ui::CheckBox>(d, "chkWithoutDetails")->Value(), ui::vbChecked);
        qvtest::answerRowList(u"Documento"_s, u"B7"_s, &listed);
        // Through the X server where there is one: a window manager hands
        // the keyboard to the list the key opens only when it saw the key.
        ui::testing::personPresses(Qt::Key_F4);
        text = control<QLineEdit>(d, "txtFornitura")->text();
        control<ui::CheckBox>(d, "chkWithoutDetails")->setValue(ui::vbUnchecked);
        EXPECT_EQ(ui::testing::layoutFaults(&d), QStringList());
        ui::testing::saveWindowArtifact(&d, u"frmParamImportPendrixForn.png"_s);
        d.cmdOK_Click();
    })) << said().join(u'|').toStdString();
    EXPECT_EQ(listed, (QStringList{u"B7"_s, u"B6"_s}));
    EXPECT_EQ(text, u"[Bolla] B7 del 04/02/2026 di Verdi Srl"_s);
    EXPECT_EQ(v.supply.toString(), b7.toString());
    EXPECT_FALSE(v.withoutDetails);
    EXPECT_EQ(saved("Destination_SenzaDettagli"), u"False"_s);
    EXPECT_EQ(qvtest::PendrixArchive::bytes(pendrix.file), before);
}

// Without the archive the Pendrix types cannot be listed: their lists and
// the supplier's and supply's choices are disabled, and the types the
// caller passed stay as they were.
TEST_P(PendrixSuppliesDialog, WithoutTheArchiveThePassedTypesStay)
{
    const QString root = folders.dataFolder() + u"/vuota"_s;
    QDir().mkpath(root);
    vb::SaveSetting(u"Pendrix"_s, u"Configuration"_s, u"RootDir"_s, root);
    prompts->answerMsgBox(ui::vbNo);
    Values v;
    v.invoiceOrigin = com::Variant(int32_t(7));
    ASSERT_TRUE(ask(v, [](frmParamImportPendrixForn &d) {
        for (const char *name : {"cmbTipoDDT", "cmbTipoFat", "cmbTipoReso", "chkSel_Fornitura", "cmdSel_Fornitore"})
            EXPECT_FALSE(control<QWidget>(d, name)->isEnabled()) << name;
        d.cmdOK_Click();
    })) << said().join(u'|').toStdString();
    ASSERT_FALSE(said().isEmpty());
    EXPECT_TRUE(said().first().startsWith(u"Accesso al database di Pendrix non riuscito, verificare il profilo..."_s));
    EXPECT_EQ(v.invoiceOrigin, com::Variant(int32_t(7)));
    EXPECT_TRUE(v.noteOrigin.isEmpty());
    EXPECT_FALSE(v.invoiceType.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, PendrixSuppliesDialog, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
