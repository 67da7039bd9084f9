// The main window's sections open their rows in the extended data form, as
// the program asks, on each engine: a customer edited from its section with
// a double click and another added with "Nuovo", both saved and shown by
// the grid; an article's change given up on leaving after the question,
// the article left as it was.

#include "ViewWindow.h"
#include "../../support/SharedChecks.h"
#include "dataview/DataViewFixture.h"

#include "quorvik/ui/shell/MainFrame.h"

#include "kestrel_forms/dataform/dataFormEx_p.h"
#include "kestrel_forms/dataform/frmDataFormEx.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "vy_data_panel/ctlVyDataPanel.h"

#include "ui/data/FlexGrid.h"
#include "ui/runtime/Twips.h"
#include "vy_data_panel_manager/ctlVyDataGrid.h"
#include "vy_data_panel_manager/ctlVyDataReference.h"
#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"

#include "ui/testing/UiTestSupport.h"
#include "vy_command/ctlVyCommand.h"

#include "ado/Recordset.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <algorithm>

#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

class MainExtendedForm : public qvtest::DataViewWindow {
protected:
    /// The section's row whose column holds `value` becomes the grid's current one.
    void goTo(const char *column, const char *value)
    {
        auto ds = view().m_objCurDataSource;
        ASSERT_TRUE(ds->FindRowColValue(QString::fromLatin1(column), QString::fromUtf8(value)));
        view().dgView->setBookmark(ds->Recordset()->Bookmark());
        ui::testing::settle();
    }
    QString stored(const char *tableName, const char *column, const char *code) const
    {
        return row(QString::fromLatin1(tableName), u"Codice"_s, QString::fromUtf8(code))->ColValueStr(QString::fromUtf8(column));
    }
    QStringList messages() const { return qvtest::promptTexts(*prompts); }

    /// What a new supplier's form showed about its VAT number refused and corrected.
    struct Corrected {
        QString refusedCaption;   ///< the caption after the refusal
        QStringList asked;        ///< the messages up to the refusal
        bool closed = false;      ///< whether the corrected confirmation closed the form
        QString closedCaption;
    };
    /// "Conferma" clicked on a supplier whose VAT number 01234567890 (its check
    /// digit is 7) the question refuses with Annulla, then the number
    /// corrected and "Conferma" clicked again, as a person does; a form left
    /// open is then given up.
    Corrected confirmAfterRefusedVatNumber(kforms::frmDataFormEx &form, const QString &artifact = {})
    {
        Corrected out;
        prompts->answerMsgBox(ui::vbCancel);
        ui::testing::personClicks(form.impl().cmdOk, form.impl().cmdOk->rect().center());
        out.refusedCaption = form.Caption();
        out.asked = messages();
        qvtest::personRetypes(form, "PartitaIva", u"01234567897"_s);
        if (!artifact.isEmpty()) ui::testing::saveWindowArtifact(&form, artifact);
        ui::testing::personClicks(form.impl().cmdOk, form.impl().cmdOk->rect().center());
        QDeadlineTimer closing(5000);
        while (form.isVisible() && !closing.hasExpired()) ui::testing::settle();
        out.closed = !form.isVisible();
        out.closedCaption = form.Caption();
        if (!out.closed) {
            prompts->answerMsgBox(ui::vbYes);
            form.impl().cmdCancel_Click();
        }
        return out;
    }
};

TEST_P(MainExtendedForm, ACustomerIsEditedAndAnotherAddedFromTheirSectionThroughTheExtendedForm)
{
    show(u"Clienti"_s);
    goTo("Codice", "C1");
    QString caption, shownCode;
    qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
        caption = form.Caption();
        shownCode = form.impl().cdpControls->GetFieldValue(u"Codice"_s).toString();
        qvtest::retype(form, "RagioneSociale", u"Rossi Mario spa"_s);
        form.impl().cmdOk_Click();
    });
    emit view().dgView->DblClick();
    ui::testing::settle();

    EXPECT_TRUE(caption.startsWith(u"[ DATI ] - "_s)) << caption.toStdString();
    EXPECT_EQ(shownCode, u"C1"_s) << "the row of the grid";
    EXPECT_EQ(stored("Clienti", "RagioneSociale", "C1"), u"Rossi Mario spa"_s);
    EXPECT_TRUE(shown("RagioneSociale").contains(u"Rossi Mario spa"_s)) << shown("RagioneSociale").join(u'|').toStdString();

    const int before = int(shown("RagioneSociale").size());
    QString newCaption;
    qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
        newCaption = form.Caption();
        qvtest::retype(form, "RagioneSociale", u"Neri Luca"_s);
        qvtest::retype(form, "PEC", u"neri@pec.it"_s);
        form.impl().cmdOk_Click();
    });
    ASSERT_TRUE(window->frame().runCommand(u"mnuFileNew"_s));
    ui::testing::settle();

    EXPECT_TRUE(newCaption.startsWith(u"[  N U O V O  ] - "_s)) << newCaption.toStdString();
    EXPECT_EQ(int(shown("RagioneSociale").size()), before + 1) << "the section reads the new customer";
    EXPECT_TRUE(shown("RagioneSociale").contains(u"Neri Luca"_s));
    EXPECT_EQ(texts(u"Clienti"_s, u"PEC"_s, u"OID"_s).last(), u"neri@pec.it"_s);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_P(MainExtendedForm, LeavingAfterAChangeAsksAndYesLeavesTheArticleAsItWas)
{
    show(u"Articoli"_s);
    goTo("Codice", "A2");
    // The article's picture is named under the archive's base folder: set,
    // so that the server's archive asks nothing about it.
    QTemporaryDir base;
    auto articles = view().m_objCurDataSource;
    articles->setRelativeBaseFilePath(base.path());
    const auto unset = qScopeGuard([articles] { articles->setRelativeBaseFilePath({}); });
    const QString before = stored("Articoli", "Descrizione", "A2");
    prompts->answerMsgBox(ui::vbYes);
    bool closed = false;
    qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
        qvtest::retype(form, "Descrizione", u"Descrizione cambiata"_s);
        form.impl().cmdCancel_Click();   // as Esc does
        closed = !form.isVisible();
    });
    emit view().dgView->DblClick();
    ui::testing::settle();

    EXPECT_TRUE(closed);
    ASSERT_EQ(messages().size(), 1) << messages().join(u'|').toStdString();
    EXPECT_TRUE(messages()[0].startsWith(u"Annullare le modifiche ?"_s)) << messages()[0].toStdString();
    EXPECT_EQ(prompts->msgBoxes()[0].style & ui::vbDefaultButton2, ui::vbDefaultButton2) << "No as default";
    EXPECT_EQ(stored("Articoli", "Descrizione", "A2"), before);
    EXPECT_TRUE(shown("Descrizione").contains(before));
    EXPECT_FALSE(shown("Descrizione").contains(u"Descrizione cambiata"_s));
}

// The VAT code of 0 % is given the nature its operations go out with in an
// e-invoice, from its own form, by the administrator (who sets the rates
// too), as a person chooses it.
TEST_P(MainExtendedForm, AVatCodeOfZeroTakesItsNatureInItsForm)
{
    const Kestrel_UserAccessLevel level = quorvik::program().database->UALevel();
    quorvik::program().database->setUALevel(krulUserAdmin);
    const auto back = qScopeGuard([level] { quorvik::program().database->setUALevel(level); });
    show(u"CodiciIva"_s);
    goTo("Codice", "00");
    bool natureShown = false;
    qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
        auto *natures = qobject_cast<QComboBox *>(form.impl().cdpControls->GetFieldControl(u"NaturaSDI"_s));
        natureShown = natures && natures->isVisible() && natures->isEnabled();
        if (!natureShown) return;
        // Down the list with the arrow key, to the nature.
        natures->setFocus();
        for (int presses = 0; presses < natures->count() && !natures->currentText().startsWith(u"[N2.2]"_s); ++presses) {
            QTest::keyClick(natures, Qt::Key_Down);
            ui::testing::settle();
        }
        ui::testing::saveWindowArtifact(&form, u"VatCodeNature.png"_s);
        form.impl().cmdOk_Click();
    });
    emit view().dgView->DblClick();
    ui::testing::settle();

    EXPECT_TRUE(natureShown);
    EXPECT_EQ(stored("CodiciIva", "NaturaSDI", "00"), u"N2.2"_s);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

// A choice column's list stands on the row's own value when its form
// opens, and on no entry for an optional choice left empty: the first entry
// shown over an empty value (or over another one) is what a person reads as
// stored, and the first arrow key then skipped it. Confirmed, the form
// leaves the value as it was; a key down from no entry picks the first.
TEST_P(MainExtendedForm, AChoiceListShowsTheRowsOwnValueAndNoEntryForAnEmptyOne)
{
    const Kestrel_UserAccessLevel level = quorvik::program().database->UALevel();
    quorvik::program().database->setUALevel(krulUserAdmin);
    const auto back = qScopeGuard([level] { quorvik::program().database->setUALevel(level); });
    cn->ExecuteQueryDirect(u"UPDATE CodiciIva SET NaturaSDI='N3' WHERE Codice='IVA10'"_s);
    const struct {
        const char *table, *column, *value;
        QString shown;        // the list's text when the form opens
        bool keyDown;         // one key down before confirming
        QString stored;       // the value after the form's confirmation
    } cases[] = {
        {"CodiciIva", "Codice", "00", {}, false, {}},
        {"CodiciIva", "Codice", "IVA10", u"[N3]  non imponibili"_s, false, u"N3"_s},
        {"EsenzioniIva", "Causale", "ESENTI", u"[N4]  esenti"_s, false, u"N4"_s},
        {"CodiciIva", "Codice", "IVA04", {}, true, u"N1"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.value);
        show(QString::fromLatin1(c.table));
        goTo(c.column, c.value);
        bool found = false;
        QString shownText;
        qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
            auto *natures = qobject_cast<QComboBox *>(form.impl().cdpControls->GetFieldControl(u"NaturaSDI"_s));
            found = natures != nullptr;
            if (!found) return;
            shownText = natures->currentText();
            ui::testing::saveWindowArtifact(&form, u"ChoiceList_"_s + QString::fromLatin1(c.value) + u".png"_s);
            if (c.keyDown) {
                natures->setFocus();
                QTest::keyClick(natures, Qt::Key_Down);
                ui::testing::settle();
            }
            form.impl().cmdOk_Click();
        });
        emit view().dgView->DblClick();
        ui::testing::settle();

        ASSERT_TRUE(found);
        EXPECT_EQ(shownText, c.shown);
        EXPECT_EQ(texts(QString::fromLatin1(c.table), u"NaturaSDI"_s, u"OID"_s,
                        QString::fromLatin1(c.column) + u"='"_s + QString::fromLatin1(c.value) + u"'"_s),
                  QStringList{c.stored});
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

// A new supplier whose VAT number the question refused, the number then
// corrected and "Conferma" clicked again, is stored once and the window
// closes, as after a first confirmation.
TEST_P(MainExtendedForm, ASupplierConfirmedAfterItsRefusedVatNumberIsCorrectedIsStoredAndTheWindowCloses)
{
    // The window is the library's notification object, as the program sets
    // it: the archive's questions come in its boxes.
    database->setEventNotificationObject(view().makeNotificationReceiver());
    show(u"Fornitori"_s);
    const int before = int(texts(u"Fornitori"_s, u"RagioneSociale"_s, u"OID"_s).size());
    Corrected seen;
    qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
        qvtest::personRetypes(form, "RagioneSociale", u"Verdi Forniture"_s);
        qvtest::personRetypes(form, "PartitaIva", u"01234567890"_s);
        seen = confirmAfterRefusedVatNumber(form);
    });
    ASSERT_TRUE(window->frame().runCommand(u"mnuFileNew"_s));
    ui::testing::settle();

    ASSERT_FALSE(seen.asked.isEmpty());
    EXPECT_TRUE(seen.asked[0].startsWith(u"La Partita IVA [01234567890] di Verdi Forniture non è conforme"_s))
        << seen.asked.join(u'|').toStdString();
    EXPECT_TRUE(seen.refusedCaption.startsWith(u"[  N U O V O  ] - "_s)) << "refused, still the new row";
    EXPECT_TRUE(seen.closed) << seen.closedCaption.toStdString() << " | " << messages().join(u'|').toStdString();
    const QStringList names = texts(u"Fornitori"_s, u"RagioneSociale"_s, u"OID"_s);
    EXPECT_EQ(int(names.size()), before + 1);
    EXPECT_EQ(names.count(u"VERDI FORNITURE"_s) + names.count(u"Verdi Forniture"_s), 1) << names.join(u'|').toStdString();
    EXPECT_EQ(texts(u"Fornitori"_s, u"PartitaIva"_s, u"OID"_s).last(), u"01234567897"_s);
}

// A town a new supplier's reference inserted in its own window, confirmed
// there, lives with the supplier: the supplier's leaving given up (Escape,
// No), a confirmation refused at its VAT number (Annulla), then the number
// corrected and confirmed, the window closes and the supplier names the
// stored town, not a row rolled back with the refused attempt.
TEST_P(MainExtendedForm, ATownInsertedFromTheSuppliersReferenceLivesThroughARefusedConfirmation)
{
    database->setEventNotificationObject(view().makeNotificationReceiver());
    show(u"Fornitori"_s);
    const QStringList townsBefore = texts(u"Comuni"_s, u"Descrizione"_s, u"OID"_s);
    QString townCaption;
    Corrected seen;
    bool townClosed = false, stillOpenAfterNo = false;
    qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
        qvtest::personRetypes(form, "RagioneSociale", u"Verdi Forniture"_s);
        qvtest::personRetypes(form, "PartitaIva", u"01234567890"_s);   // its check digit is 7

        // The town's own window, over the supplier's.
        kftest::whenAnotherShown<kforms::frmDataFormEx>(form, [&](kforms::frmDataFormEx &town) {
            ui::testing::settle();
            townCaption = town.Caption();
            qvtest::personRetypes(town, "CAP", u"42121"_s);
            qvtest::personRetypes(town, "Provincia", u"RE"_s);
            ui::testing::saveWindowArtifact(&town, u"frmDataFormEx-Comuni-FromSupplier.png"_s);
            ui::testing::personClicks(town.impl().cmdOk, town.impl().cmdOk->rect().center());
            QDeadlineTimer limit(5000);
            while (town.isVisible() && !limit.hasExpired()) ui::testing::settle();
            townClosed = !town.isVisible();
        });
        prompts->answerMsgBox(ui::vbYes);   // non trovato... Vuoi inserirlo?
        qvtest::personRetypes(form, "Città", u"Reggio Emilia"_s);
        QDeadlineTimer limit(10000);
        while (!townClosed && !limit.hasExpired()) ui::testing::settle();

        // Escape, and No to giving the new supplier up.
        QWidget *address = qvtest::personReaches(form, "Indirizzo");
        ui::testing::personClicks(address, QPoint(4, address->height() / 2));
        prompts->answerMsgBox(ui::vbNo);
        ui::testing::personPresses(Qt::Key_Escape);
        ui::testing::settle();
        stillOpenAfterNo = form.isVisible();

        seen = confirmAfterRefusedVatNumber(form, u"frmDataFormEx-Fornitori-TownKept.png"_s);
    });
    ASSERT_TRUE(window->frame().runCommand(u"mnuFileNew"_s));
    ui::testing::settle();

    EXPECT_TRUE(townCaption.startsWith(u"[  N U O V O  ] - "_s)) << townCaption.toStdString();
    EXPECT_TRUE(townClosed);
    EXPECT_TRUE(stillOpenAfterNo);
    ASSERT_GE(seen.asked.size(), 3) << seen.asked.join(u'|').toStdString();
    EXPECT_EQ(seen.asked[0], u" 'Reggio Emilia' non trovato...\r\rVuoi inserirlo?"_s);
    EXPECT_TRUE(seen.asked[1].startsWith(u"Annullare l'inserimento ?"_s)) << seen.asked[1].toStdString();
    EXPECT_TRUE(std::any_of(seen.asked.begin(), seen.asked.end(), [](const QString &m) {
        return m.startsWith(u"La Partita IVA [01234567890] di Verdi Forniture non è conforme"_s);
    })) << seen.asked.join(u'|').toStdString();
    EXPECT_TRUE(seen.refusedCaption.startsWith(u"[  N U O V O  ] - "_s)) << "refused, still the new row";
    EXPECT_TRUE(seen.closed) << seen.closedCaption.toStdString() << " | " << messages().join(u'|').toStdString();

    // The town stored once, as typed, and the supplier naming that row.
    QStringList towns = texts(u"Comuni"_s, u"Descrizione"_s, u"OID"_s);
    EXPECT_EQ(towns.size(), townsBefore.size() + 1) << towns.join(u'|').toStdString();
    const auto town = texts(u"Comuni"_s, u"OID"_s, u"OID"_s, u"Descrizione='Reggio Emilia'"_s);
    ASSERT_EQ(town.size(), 1) << towns.join(u'|').toStdString();
    EXPECT_EQ(texts(u"Comuni"_s, u"CAP"_s, u"OID"_s, u"OID="_s + town[0]), QStringList{u"42121"_s});
    EXPECT_EQ(texts(u"Comuni"_s, u"Provincia"_s, u"OID"_s, u"OID="_s + town[0]), QStringList{u"RE"_s});
    const auto named = cn->ExecuteQueryDirect(u"SELECT OID_Città FROM Soggetti WHERE PartitaIva = '01234567897'"_s);
    ASSERT_TRUE(named && !named->EOF_());
    EXPECT_EQ(named->Fields()->Item(0)->Value().toString(), town[0]) << "the supplier names the stored town";
    EXPECT_EQ(texts(u"Fornitori"_s, u"Città.Descrizione"_s, u"OID"_s, u"PartitaIva='01234567897'"_s),
              QStringList{u"Reggio Emilia"_s});
}

// A number or a date typed into the row form as a person types it, then
// Tab and "OK": read whole, or refused with the field's message, the
// focus kept in the field and the old value stored. A number reads one way
// in an amount and in a quantity: "." is the decimal key while the box
// holds no comma, and a comma after it makes it the thousands' point.
TEST_P(MainExtendedForm, ANumberOrDateTypedInTheRowFormIsReadWholeOrRefusedWithTheFieldsMessage)
{
    add("Clienti", {{"RagioneSociale", "Bianchi Anna"}, {"Codice", "C2"}, {"PEC", "b@pec.it"}});
    cn->ExecuteQueryDirect(u"UPDATE Clienti SET DataNascita = '1980-05-20' WHERE Codice = 'C2'"_s);
    // The stock is the administrator's to change.
    database->setUALevel(krulUserAdmin);
    QTemporaryDir base;
    const struct Case {
        const char *what, *section, *code, *field, *typed;
        const char *refused;  ///< the message; null: taken
        const char *stored;   ///< what the archive holds afterwards
    } cases[] = {
        {"an amount with thousands", "Articoli", "A2", "PrezzoAcquisto", "1.234,5", nullptr, "1234,5"},
        {"an amount with thousands and three decimals", "Articoli", "A2", "PrezzoAcquisto", "1.234,567", nullptr,
         "1234,567"},
        {"an amount", "Articoli", "A2", "PrezzoAcquisto", "1234,5", nullptr, "1234,5"},
        {"an amount that is no number", "Articoli", "A2", "PrezzoAcquisto", "1,2.3",
         "Contenuto del campo <1,2.3> non validato per il tipo impostato <Prezzo Acquisto>", "1234,5"},
        {"an amount with its decimal point", "Articoli", "A2", "PrezzoAcquisto", "12.5", nullptr, "12,5"},
        {"an amount of more decimals than it holds", "Articoli", "A2", "PrezzoAcquisto", "1,23456",
         "Contenuto del campo <1,23456> non validato per il tipo impostato <Prezzo Acquisto>", "12,5"},
        {"a quantity with thousands", "Articoli", "A2", "Quantità", "1.234,5", nullptr, "1234,5"},
        {"a quantity with thousands and three decimals", "Articoli", "A2", "Quantità", "1.234,567", nullptr,
         "1234,567"},
        {"a quantity", "Articoli", "A2", "Quantità", "1234,5", nullptr, "1234,5"},
        {"a quantity that is no number", "Articoli", "A2", "Quantità", "1,2.3",
         "Contenuto del campo <1,2.3> non validato per il tipo impostato <Quantità Giacenza>", "1234,5"},
        // The date's box types its blank before the time.
        {"an impossible day", "Clienti", "C2", "DataNascita", "31/02/2024",
         "Contenuto del campo <31/02/2024 > non validato per il tipo impostato <Data Nascita>", "20/05/1980"},
        {"a real day", "Clienti", "C2", "DataNascita", "29/02/2024", nullptr, "29/02/2024"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        show(QString::fromUtf8(c.section));
        goTo("Codice", c.code);
        view().m_objCurDataSource->setRelativeBaseFilePath(base.path());
        prompts->clear();
        QString focused;
        qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
            QWidget *editor = qvtest::personRetypes(form, c.field, QString::fromUtf8(c.typed));
            QWidget *now = QApplication::focusWidget();
            focused = now == editor || editor->isAncestorOf(now) ? QString::fromUtf8(c.field) : QString();
            form.impl().cmdOk_Click();
            if (form.isVisible()) {
                // Kept open by a refusal: left without saving.
                prompts->answerMsgBox(ui::vbYes);
                form.impl().cmdCancel_Click();
            }
        });
        emit view().dgView->DblClick();
        ui::testing::settle();

        const QString table = QString::fromUtf8(c.section);
        const QString stored = row(table, u"Codice"_s, QString::fromUtf8(c.code))->ColValueStr(QString::fromUtf8(c.field));
        EXPECT_EQ(stored, QString::fromUtf8(c.stored));
        if (c.refused) {
            ASSERT_FALSE(messages().isEmpty());
            EXPECT_EQ(messages()[0], QString::fromUtf8(c.refused)) << messages().join(u'|').toStdString();
            EXPECT_EQ(focused, QString::fromUtf8(c.field)) << "the focus stays in the field";
        } else {
            EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
        }
    }
}

// An article's prices as a person types them in its row form, each stored
// as typed, and what is worked from it by hand: 12,34 at 22 % has the final
// price 15,0548, 15,05; a markup of 30, typed before or after the price,
// the cost 12,34 / 1,30 = 9,4923 and 5,00 / 1,30 = 3,8462; 5,00 at 10 % the
// final price 5,50, at 0 % 5,00; a final price of 4,90 typed at 22 % the
// price 4,90 / 1,22 = 4,0164, the final price kept to the cent.
TEST_P(MainExtendedForm, ThePricesTypedInAnArticlesRowFormAreStoredAsTyped)
{
    const struct Case {
        const char *code, *vat;
        std::vector<std::pair<const char *, const char *>> typed;
        const char *price, *finalPrice, *cost, *markup;
    } cases[] = {
        {"P1", "IVA22", {{"PrezzoVendita", "12,34"}}, "12,34", "15,05", "0", "0"},
        {"P2", "IVA22", {{"PercentualeRicarico", "30"}, {"PrezzoVendita", "12,34"}}, "12,34", "15,05", "9,4923", "30"},
        {"P3", "IVA10", {{"PrezzoVendita", "5,00"}, {"PercentualeRicarico", "30"}}, "5", "5,5", "3,8462", "30"},
        {"P4", "00", {{"PrezzoVendita", "5,00"}, {"PercentualeRicarico", "30"}}, "5", "5", "3,8462", "30"},
        {"P5", "IVA22", {{"PrezzoFinale", "4,90"}}, "4,0164", "4,9", "0", "0"},
    };
    for (const Case &c : cases) {
        auto article = newArticle();
        article->SetReference(u"Settore"_s, oidOf("Settori", "Descrizione", ""));
        type(*article, {{"Codice", c.code}, {"Descrizione", c.code}, {"PercentualeRicarico", 0.0}, {"PrezzoVendita", 0.0}});
        article->SetReference(u"IVA"_s, QString::fromUtf8(c.vat));
        // A markup of 0 is asked about.
        answers->answers = {true};
        ASSERT_EQ(qvtest::saveAsAForm(*article).toStdString(), "") << c.code;
    }
    show(u"Articoli"_s);
    QTemporaryDir base;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        goTo("Codice", c.code);
        view().m_objCurDataSource->setRelativeBaseFilePath(base.path());
        prompts->clear();
        // A markup of 0 is confirmed.
        answers->answers = {true};
        bool closed = false;
        QStringList asked;
        qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
            for (const auto &[field, typed] : c.typed) qvtest::personRetypes(form, field, QString::fromUtf8(typed));
            ui::testing::personClicks(form.impl().cmdOk, form.impl().cmdOk->rect().center());
            QDeadlineTimer closing(5000);
            while (form.isVisible() && !closing.hasExpired()) ui::testing::settle();
            closed = !form.isVisible();
            asked = messages();
            if (!closed) {
                prompts->answerMsgBox(ui::vbYes);
                form.impl().cmdCancel_Click();
            }
        });
        emit view().dgView->DblClick();
        ui::testing::settle();

        EXPECT_TRUE(closed) << asked.join(u'|').toStdString();
        EXPECT_EQ(stored("Articoli", "PrezzoVendita", c.code), QString::fromUtf8(c.price));
        EXPECT_EQ(stored("Articoli", "PrezzoFinale", c.code), QString::fromUtf8(c.finalPrice));
        EXPECT_EQ(stored("Articoli", "PrezzoAcquisto", c.code), QString::fromUtf8(c.cost));
        EXPECT_EQ(stored("Articoli", "PrezzoAcquistoMedio", c.code), QString::fromUtf8(c.cost));
        EXPECT_EQ(stored("Articoli", "PercentualeRicarico", c.code), QString::fromUtf8(c.markup));
    }
}

// An article's fields as a person reaches them: a click in the yellow box
// of IVA, Settore or Deposito, or in the final price, puts the typing
// there, Shift+Tab after a Tab out of IVA goes back into it, and a double
// click on a row of the list its arrow opens takes that row, the rest of
// the double click reaching nothing beneath the list.
TEST_P(MainExtendedForm, TheReferenceFieldsTakeClicksAndShiftTabAndTheirListTheRowDoubleClicked)
{
    show(u"Articoli"_s);
    goTo("Codice", "A2");
    QTemporaryDir base;
    view().m_objCurDataSource->setRelativeBaseFilePath(base.path());
    QStringList reached;
    QString chosen, focusedAfterList;
    qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
        vy::ctlVyDataPanel *panel = form.impl().cdpControls;
        const auto editor = [&](const char *field) {
            QDeadlineTimer limit(5000);
            while (!panel->ExistFieldControl(QString::fromUtf8(field)) && !limit.hasExpired()) QTest::qWait(10);
            QWidget *w = panel->GetFieldControl(QString::fromUtf8(field));
            qvtest::waitUntilClickable(w);
            return w;
        };
        const auto focusedField = [&]() -> QString {
            QWidget *now = QApplication::focusWidget();
            for (const char *f : {"IVA", "Settore", "Deposito", "PrezzoAcquisto", "Descrizione", "PrezzoFinale",
                                  "PrezzoVenditaListino"}) {
                QWidget *w = panel->GetFieldControl(QString::fromUtf8(f));
                if (now && (now == w || w->isAncestorOf(now))) return QString::fromUtf8(f);
            }
            return now ? now->objectName() : QString();
        };
        for (const char *f : {"Descrizione", "IVA", "Settore", "Deposito", "PrezzoFinale"}) {
            QWidget *w = editor(f);
            ui::testing::personClicks(w, QPoint(8, w->height() / 2));
            reached << focusedField();
        }
        // Out of IVA with Tab and back with Shift+Tab.
        QWidget *vatBox = editor("IVA");
        ui::testing::personClicks(vatBox, QPoint(8, vatBox->height() / 2));
        ui::testing::personPresses(Qt::Key_Tab);
        ui::testing::personPresses(Qt::Key_Backtab);
        reached << focusedField();

        // The controls' own copy of the help window: found by its name.
        qvtest::whenWindowShown(u"frmFieldHelp"_s, [&](QWidget &help) {
            ui::testing::saveWindowArtifact(&help, u"ReferenceList-IVA.png"_s);
            auto *grid = help.findChild<ui::MSFlexGrid *>(u"grdFieldHelp"_s);
            ASSERT_NE(grid, nullptr);
            int row = -1;
            for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
                if (grid->TextMatrix(r, 0) == u"IVA10"_s) row = r;
            ASSERT_GT(row, 0) << "IVA10 offered";
            // The heading, then the rows from the first one shown.
            double top = 0;
            for (int r = 0; r < grid->FixedRows(); ++r) top += grid->RowHeight(r);
            for (int r = std::max(grid->TopRow(), grid->FixedRows()); r < row; ++r) top += grid->RowHeight(r);
            const int y = ui::twipsToPixelsY(top + grid->RowHeight(row) / 2);
            ui::testing::personDoubleClicks(grid->viewport(), QPoint(grid->viewport()->width() / 2, y));
        });
        QWidget *vat = editor("IVA");
        QWidget *arrow = vat->findChild<QWidget *>(u"cmdRefSel"_s);
        ui::testing::personClicks(arrow, arrow->rect().center());
        for (int i = 0; i < 50 && !panel->GetFieldValue(u"IVA"_s).toString().trimmed().startsWith(u"IVA10"_s); ++i)
            QTest::qWait(10);
        ui::testing::settle();
        chosen = panel->GetFieldValue(u"IVA"_s).toString().trimmed();
        focusedAfterList = focusedField();
        prompts->answerMsgBox(ui::vbYes);
        form.impl().cmdCancel_Click();
    });
    emit view().dgView->DblClick();
    ui::testing::settle();

    EXPECT_EQ(reached,
              (QStringList{u"Descrizione"_s, u"IVA"_s, u"Settore"_s, u"Deposito"_s, u"PrezzoFinale"_s, u"IVA"_s}));
    EXPECT_TRUE(chosen.startsWith(u"IVA10"_s)) << chosen.toStdString();
    EXPECT_EQ(focusedAfterList, u"IVA"_s) << "the double click's second press stayed on the list";
}

// A code typed into a reference field at a person's pace through the X
// server comes in whole and in order, whether a key comes while the box
// looks the text up or while the list it opened has the keyboard: no key
// lost, none put in front of those typed before it.
TEST_P(MainExtendedForm, KeysTypedAtAPersonsPaceIntoAReferenceFieldComeInWholeAndInOrder)
{
    if (!ui::testing::personIsOnX()) GTEST_SKIP() << "a person's pace is only kept through an X server";
    show(u"Articoli"_s);
    goTo("Codice", "A2");
    QTemporaryDir base;
    view().m_objCurDataSource->setRelativeBaseFilePath(base.path());
    struct Typed {
        int msPerKey;
        QString text;
        QStringList steps;
    };
    // Quicker than the box's lookup timer, and slower: the list opens
    // between two keys.
    std::vector<Typed> typed{{60, {}, {}}, {200, {}, {}}, {320, {}, {}}};
    qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
        vy::ctlVyDataPanel *panel = form.impl().cdpControls;
        QDeadlineTimer limit(5000);
        while (!panel->ExistFieldControl(u"IVA"_s) && !limit.hasExpired()) QTest::qWait(10);
        auto *vat = qobject_cast<vy::ctlVyDataReference *>(panel->GetFieldControl(u"IVA"_s));
        ASSERT_NE(vat, nullptr);
        qvtest::waitUntilClickable(vat);
        auto *box = vat->findChild<QLineEdit *>(u"txtRefContent"_s);
        ASSERT_NE(box, nullptr);
        for (Typed &t : typed) {
            ui::testing::personClicks(box, QPoint(8, box->height() / 2));
            box->selectAll();
            const QString before = box->text();
            const auto link = QObject::connect(box, &QLineEdit::textChanged, [&](const QString &now) { t.steps << now; });
            ui::testing::personTypesAtPace(u"IVADEF"_s, t.msPerKey, [&] { return box->text() == u"IVADEF"_s; }, [&] {
                t.text = box->text();
                // The box as it was, its list closed: a text it cannot find
                // would offer a new VAT code on leaving.
                QObject::disconnect(link);
                box->setText(before);
                vat->HelpActivation(vy::rhaDeactivate);
            });
        }
        prompts->answerMsgBox(ui::vbYes);
        form.impl().cmdCancel_Click();
    });
    emit view().dgView->DblClick();
    ui::testing::settle();

    for (const Typed &t : typed)
        EXPECT_EQ(t.text, u"IVADEF"_s) << t.msPerKey << " ms a key; the box went " << t.steps.join(u" > "_s).toStdString();
}

// A new customer's town typed as a person types it: the nation the form
// shows beside it, among the customer's other information, is the town's
// nation by name, as the stored customer shows it afterwards.
TEST_P(MainExtendedForm, ANewCustomersNationIsTheTownsAsTypedAndAsStored)
{
    add("Comuni", {{"Descrizione", "Monza"}, {"CAP", "20900"}, {"Provincia", "MB"}, {"Nazione", "Italia"}});
    show(u"Clienti"_s);
    QString typedNation;
    qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
        qvtest::personRetypes(form, "RagioneSociale", u"Neri Luca"_s);
        qvtest::personRetypes(form, "Città", u"Monza"_s);
        qvtest::personRetypes(form, "PEC", u"neri@pec.it"_s);
        // The "Info" tab, clicked: the panel shows that group's fields.
        QTabBar *tabs = nullptr;
        int info = -1;
        for (QTabBar *bar : form.findChildren<QTabBar *>())
            for (int i = 0; i < bar->count() && !tabs; ++i)
                if (bar->tabText(i) == u"Info"_s) tabs = bar, info = i;
        ASSERT_NE(tabs, nullptr);
        ui::testing::personClicks(tabs, tabs->tabRect(info).center());
        auto *nation = qobject_cast<QLineEdit *>(qvtest::personReaches(form, "Nazione"));
        ASSERT_NE(nation, nullptr);
        typedNation = nation->text();
        ui::testing::saveWindowArtifact(&form, u"frmDataFormEx-Clienti-Info.png"_s);
        ui::testing::personClicks(form.impl().cmdOk, form.impl().cmdOk->rect().center());
    });
    ASSERT_TRUE(window->frame().runCommand(u"mnuFileNew"_s));
    ui::testing::settle();

    EXPECT_EQ(typedNation, u"Italia"_s);
    EXPECT_EQ(texts(u"Clienti"_s, u"Nazione"_s, u"OID"_s).last(), u"Italia"_s);
    EXPECT_EQ(texts(u"Clienti"_s, u"Città.Descrizione"_s, u"OID"_s).last(), u"Monza"_s);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

// A customer without certified mail nor recipient code is asked about, in
// the window's question box: Annulla goes back to the certified mail with
// nothing more to read, OK then stores the customer with the placeholders.
TEST_P(MainExtendedForm, TheCertifiedMailQuestionIsAnsweredAndAnnullaGoesBackToTheFieldQuietly)
{
    database->setEventNotificationObject(view().makeNotificationReceiver());
    show(u"Clienti"_s);
    const QString question =
        u"Per la Fatturazione Elettronica è necessario specificare l'indirizzo di posta PEC oppure il Codice "
        u"Destinatario (SDI), si possono omettere solo nel caso di persone fisiche (con Codice Fiscale).\r\r"
        u"Confermare senza ?"_s;
    QStringList afterAnnulla;
    QString focusedAfterAnnulla;
    bool openAfterAnnulla = false, closed = false;
    qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
        qvtest::personRetypes(form, "RagioneSociale", u"Neri Luca"_s);
        prompts->answerMsgBox(ui::vbCancel);
        ui::testing::personClicks(form.impl().cmdOk, form.impl().cmdOk->rect().center());
        ui::testing::settle();
        afterAnnulla = messages();
        openAfterAnnulla = form.isVisible();
        ui::testing::saveWindowArtifact(&form, u"frmDataFormEx-Clienti-PEC.png"_s);
        QWidget *pec = form.impl().cdpControls->GetFieldControl(u"PEC"_s);
        QWidget *focus = QApplication::focusWidget();
        focusedAfterAnnulla = focus && pec && (focus == pec || pec->isAncestorOf(focus)) ? u"PEC"_s
                                                                                    : focus ? focus->objectName() : QString();
        prompts->answerMsgBox(ui::vbOK);
        ui::testing::personClicks(form.impl().cmdOk, form.impl().cmdOk->rect().center());
        ui::testing::settle();
        closed = !form.isVisible();
        if (!closed) {
            prompts->answerMsgBox(ui::vbYes);
            form.impl().cmdCancel_Click();
        }
    });
    ASSERT_TRUE(window->frame().runCommand(u"mnuFileNew"_s));
    ui::testing::settle();

    ASSERT_EQ(afterAnnulla.size(), 1) << afterAnnulla.join(u'|').toStdString();
    EXPECT_EQ(afterAnnulla[0], question);
    EXPECT_EQ(prompts->msgBoxes()[0].style & 7, ui::vbOKCancel) << "a question, with a way to say no";
    EXPECT_TRUE(openAfterAnnulla);
    EXPECT_EQ(focusedAfterAnnulla, u"PEC"_s);
    EXPECT_TRUE(closed) << messages().join(u'|').toStdString();
    EXPECT_EQ(messages(), (QStringList{question, question}));
    EXPECT_EQ(texts(u"Clienti"_s, u"RagioneSociale"_s, u"OID"_s).last(), u"Neri Luca"_s);
    EXPECT_EQ(texts(u"Clienti"_s, u"PEC"_s, u"OID"_s).last(), u"@"_s);
    EXPECT_EQ(texts(u"Clienti"_s, u"CodiceSDI"_s, u"OID"_s).last(), u"0000000"_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, MainExtendedForm, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace

