// The reference box on a test form, on each engine: an article's VAT code
// and a sale's customer among ten thousand, shown as " code | description",
// looked up 150 ms after typing (the timer's tick driven here), taken from
// the drop-down help with the keys, restored with Esc, validated on leaving,
// and the insert request, the full row list and the owned reference. The
// box's pure rules (its layout, grid or list) are tables of cases.

#include "ReferenceArchive.h"

#include "vy_data_panel_manager/KestrelForms.h"
#include "vy_data_panel_manager/ctlVyDataPnlManager.h"
#include "vy_data_panel_manager/ctlVyDataReference.h"
#include "vy_data_panel_manager/data_reference/inputLayout.h"

#include "vy_command/ctlVyCommand.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "definitions/clsDefReference.h"
#include "util/modGlobal_sql.h"

#include "ui/controls/Timer.h"
#include "ui/data/FlexGrid.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Form.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QScreen>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

using namespace Qt::StringLiterals;
using vytest::DataReferenceBox;

TEST_P(DataReferenceBox, ShowsTheReferencedRowAndItsSelectedValues)
{
    showBound(article());

    // The shown text has a space before the code and six after the description; SelectedCode and
    // SelectedDescription below return the bare values.
    EXPECT_EQ(box->Text(), u" 22 | Aliquota 22%      "_s);
    EXPECT_EQ(box->txtRefContent()->toolTip(), box->Text());
    EXPECT_FALSE(box->txtDetails()->isVisible());
    EXPECT_TRUE(modGlobal::IsSameOID(box->SelectedOID(), vatOIDs[u"22"_s]));
    EXPECT_EQ(box->SelectedCode().toString(), u"22"_s);
    EXPECT_EQ(box->SelectedDescription().toString(), u"Aliquota 22%"_s);
    EXPECT_EQ(box->FldCode(), u"Codice"_s);
    EXPECT_EQ(box->ReferenceName(), u"IVA"_s);
    EXPECT_TRUE(box->ValidSelection());
    EXPECT_TRUE(box->cmdRefSel()->isVisible());
}

TEST_P(DataReferenceBox, EnteringShowsTheCodeWithTheRestInTheGreyDetails)
{
    showBound(article());

    focusBox();

    EXPECT_EQ(box->Text(), u"22"_s);
    EXPECT_TRUE(box->txtDetails()->isVisible());
    EXPECT_EQ(box->txtDetails()->text(), u" Aliquota 22%      "_s);
    // The details take three fifths of the text box: with a box 200 pixels wide they would be 120
    // wide.
    EXPECT_EQ(box->txtDetails()->width(), qRound(box->txtRefContent()->width() * 3.0 / 5.0));

    // The focus must really go to another control, because leaving is what brings back the full
    // text.
    next->setFocus();
    ui::testing::settle();
    EXPECT_EQ(box->Text(), u" 22 | Aliquota 22%      "_s) << "leaving without an edit shows the whole text again";
}

TEST_P(DataReferenceBox, TypingListsTheCodesThenTheDescriptionsAndEnterTakesTheRow)
{
    showBound(article());
    focusBox();
    std::vector<com::Variant> found;
    // The event passes the OID by reference, so the handler keeps a copy for the checks made after
    // the help has closed.
    QObject::connect(box, &vy::ctlVyDataReference::OnSearchFound, &form, [&](com::Variant &oid) { found.push_back(oid); },
            Qt::DirectConnection);
    // Entering leaves the code 22 in the box; without clearing it the typed 2 would not be the
    // whole search text.
    box->txtRefContent()->clear();
    QTest::keyClicks(box->txtRefContent(), u"2"_s);

    QStringList rows;
    // The first function causes the help to open, here by the timer's tick, and the second works
    // in the open help. The result tells whether a help appeared at all.
    const bool shown = vytest::withHelp([&] { tick(); }, [&](vytest::FieldHelp &help) {
        rows = vytest::helpRows(help);
        EXPECT_TRUE(help.grid->isVisible()) << "a code and a description: the grid";
        // The last column carries the OID of each row. It has width 0, so it serves the selection
        // without being seen.
        EXPECT_EQ(help.grid->ColWidth(help.grid->Cols() - 1), 0) << "the OID column";
        EXPECT_EQ(help.grid->Row(), 1) << "the first row is the current one";
        // One step down from row 1 reaches the second entry, code 25, so the check does not pass
        // merely because the first row was taken.
        QTest::keyClick(help.grid, Qt::Key_Down);
        EXPECT_EQ(help.grid->Row(), 2);
        QTest::keyClick(help.grid, Qt::Key_Return);
    });

    ASSERT_TRUE(shown) << messages();
    // 22 and 25 begin with the typed 2, and N2 follows because its description contains one. The
    // description of 22 contains a 2 as well, but that row is already listed.
    EXPECT_EQ(rows, (QStringList{u"22 | Aliquota 22%"_s, u"25 | Aliquota speciale"_s, u"N2 | Non imponibile art. 2"_s}))
        << "codes beginning with 2, then descriptions holding it, no row twice";
    EXPECT_TRUE(modGlobal::IsSameOID(storedVat(), vatOIDs[u"25"_s]));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(modGlobal::IsSameOID(found[0], vatOIDs[u"25"_s]));
    EXPECT_EQ(box->Text(), u"25"_s) << "still entered";
}

TEST_P(DataReferenceBox, EscapeInTheHelpRestoresTheShownItem)
{
    showBound(article());
    focusBox();
    box->txtRefContent()->clear();
    QTest::keyClicks(box->txtRefContent(), u"E"_s);

    const bool shown = vytest::withHelp([&] { tick(); }, [](vytest::FieldHelp &help) {
        QTest::keyClick(help.grid, Qt::Key_Escape);
        EXPECT_FALSE(help.isVisible());
    });

    EXPECT_TRUE(shown);
    // The typed E is dropped and the code of the kept reference returns; only the code is shown
    // because the box still has the focus.
    EXPECT_EQ(box->Text(), u"22"_s);
    EXPECT_TRUE(modGlobal::IsSameOID(storedVat(), vatOIDs[u"22"_s]));
}

TEST_P(DataReferenceBox, ATypedCodeOfOneRowIsTakenOnLeavingAndATextOfNoneIsKept)
{
    showBound(article());
    focusBox();
    QStringList notFound;
    QObject::connect(box, &vy::ctlVyDataReference::OnSearchNotFound, &form, [&](const QString &t) { notFound << t; },
            Qt::DirectConnection);

    box->txtRefContent()->setText(u"e15"_s);
    // The timer is switched off after the text is set, so any search the new text has started is
    // dropped. Leaving the box must then find the code by itself, without a help.
    box->tmFieldHelp()->setEnabled(false);
    next->setFocus();
    ui::testing::settle();

    EXPECT_TRUE(modGlobal::IsSameOID(storedVat(), vatOIDs[u"E15"_s])) << "a code matches in any case";
    EXPECT_TRUE(notFound.isEmpty());
    EXPECT_EQ(box->Text(), u" E15 | Esente art. 15      "_s);

    // In SQL, % and _ are wildcards of LIKE and an apostrophe ends a text. Here they must count as
    // plain characters: a % used as a wildcard would match the rows instead of none.
    for (const QString &typed : {u"nessuno"_s, u"%"_s, u"_"_s, u"'"_s}) {
        focusBox();
        box->txtRefContent()->setText(typed);
        box->tmFieldHelp()->setEnabled(false);
        // Validate reports the failure to its caller, and the reference chosen before stays
        // stored.
        EXPECT_FALSE(box->Validate()) << typed.toStdString();
        EXPECT_TRUE(modGlobal::IsSameOID(storedVat(), vatOIDs[u"E15"_s])) << typed.toStdString();
    }
    // The event is raised once for each text, exactly as it was typed.
    EXPECT_EQ(notFound, (QStringList{u"nessuno"_s, u"%"_s, u"_"_s, u"'"_s}));
}

TEST_P(DataReferenceBox, TheFullRowListGoesToTheHostWithoutAPanelManager)
{
    auto customers = table("Clienti")->GetDataSource(cn, u"1=0"_s);
    // The codes are filled with zeros to five digits, C00001 to C00040, so the typed C000 matches
    // all forty, more than the help lists.
    for (int n = 1; n <= 40; ++n)
        customers->AddRow({{u"Codice"_s, com::Variant(u"C%1"_s.arg(n, 5, 10, QLatin1Char('0')))},
                           {u"RagioneSociale"_s, com::Variant(u"Cliente %1"_s.arg(n))}});
    auto sales = table("Vendite")->GetDataSource(cn, u"1=0"_s);
    // The sale is added without a customer, so the reference is Null at the start and can be
    // compared with Null at the end.
    sales->AddRow({{u"Numero"_s, com::Variant(int32_t(1))}});
    showBound(table("Vendite")->GetDataSource(cn, u"1=1"_s), "Cliente");
    focusBox();
    QStringList more;
    QObject::connect(box, &vy::ctlVyDataReference::OnSearchMoreRequest, &form, [&](const QString &t) { more << t; },
            Qt::DirectConnection);
    QTest::keyClicks(box->txtRefContent(), u"C000"_s);

    QStringList rows;
    vytest::withHelp([&] { tick(); }, [&](vytest::FieldHelp &help) {
        rows = vytest::helpRows(help);
        // The last row is not a customer but the entry that asks for the full list.
        help.grid->setRow(help.grid->Rows() - 1);
        QTest::keyClick(help.grid, Qt::Key_Return);
    });

    // Fifteen customers and the " ... " entry make sixteen rows.
    ASSERT_EQ(rows.size(), 16);
    EXPECT_EQ(rows.front(), u"C00001 | Cliente 1"_s);
    EXPECT_EQ(rows.back(), u" ... "_s);
    // With no panel manager on the form, the request goes to the host together with the typed
    // text, so the host can open its own list.
    EXPECT_EQ(more, QStringList{u"C000"_s});
    EXPECT_TRUE(ds->ColReferenceOID(com::Variant(u"Cliente"_s)).isNull()) << "the selection stays";
}

// A sale's customer among ten thousand: typing "2" lists the first 15 codes
// beginning with it and " ... ", which opens the full row list through the
// form's panel manager; the row it gives back becomes the customer.
TEST_P(DataReferenceBox, ACustomerAmongTenThousandIsPickedThroughThePanelManager)
{
    addCustomers(10000);
    auto sales = table("Vendite")->GetDataSource(cn, u"1=0"_s);
    sales->AddRow({{u"Numero"_s, com::Variant(int32_t(1))}});
    // This control on the form is what differs from the test above: with it, the box opens the
    // full list itself instead of asking the host.
    auto *manager = new vy::ctlVyDataPnlManager(&form);
    manager->setObjectName(u"ctlVyDataPnlManager1"_s);
    // The code 7777 does not begin with the typed 2, so it can reach the box only through the full
    // list, never from a row of the help.
    const com::Variant chosen =
        table("Clienti")->GetDataSource(cn, u"Codice = '7777'"_s)->RowOID(false);
    // The recording library opens no window; it gives back this OID as the row picked by the user.
    forms->answer = chosen;
    showBound(table("Vendite")->GetDataSource(cn, u"1=1"_s), "Cliente");
    focusBox();
    int found = 0;
    QObject::connect(box, &vy::ctlVyDataReference::OnSearchFound, &form, [&](com::Variant &) { ++found; },
                     Qt::DirectConnection);
    QTest::keyClicks(box->txtRefContent(), u"2"_s);

    QStringList rows;
    vytest::withHelp([&] { tick(); }, [&](vytest::FieldHelp &help) {
        rows = vytest::helpRows(help);
        help.grid->setRow(help.grid->Rows() - 1);
        QTest::keyClick(help.grid, Qt::Key_Return);
    });

    // The codes are sorted as text, not as numbers: 2000 to 2009 come before 201, and 201 before
    // 2010.
    EXPECT_EQ(rows, (QStringList{u"2 | ROSA 2"_s, u"20 | ROSSI 20"_s, u"200 | ROSSI 200"_s, u"2000 | ROSSI 2000"_s,
                                 u"2001 | BIANCHI 2001"_s, u"2002 | ROSA 2002"_s, u"2003 | VERDI 2003"_s,
                                 u"2004 | ROSSI 2004"_s, u"2005 | BIANCHI 2005"_s, u"2006 | ROSA 2006"_s,
                                 u"2007 | VERDI 2007"_s, u"2008 | ROSSI 2008"_s, u"2009 | BIANCHI 2009"_s,
                                 u"201 | BIANCHI 201"_s, u"2010 | ROSA 2010"_s, u" ... "_s}));
    ASSERT_EQ(forms->calls.size(), 2) << vytest::lines(forms->calls) << messages();
    EXPECT_EQ(forms->calls[0], u"GetDataForm Clienti parent=frmArticoli keys="_s);
    // Only the beginning and the end of this call are compared; the value in between is left open.
    EXPECT_TRUE(forms->calls[1].startsWith(u"ShowRows "_s)) << vytest::lines(forms->calls);
    EXPECT_TRUE(forms->calls[1].endsWith(u" -1 sel=1 RagioneSociale Codice ro=0 propose=null"_s))
        << vytest::lines(forms->calls);
    EXPECT_TRUE(modGlobal::IsSameOID(ds->ColReferenceOID(com::Variant(u"Cliente"_s)), chosen));
    // The focus is still in the box, so the new customer is shown by code alone.
    EXPECT_EQ(box->Text(), u"7777"_s);
    EXPECT_EQ(found, 0) << "a row of the full list is no help row";
}

// Tab in the help takes the highlighted row only on a row being added;
// on an existing row it only closes the help. SendingTabKey then moves on.
TEST_P(DataReferenceBox, TabInTheHelpTakesTheRowOnlyOnARowBeingAdded)
{
    for (const bool adding : {false, true}) {
        SCOPED_TRACE(adding ? "adding" : "existing");
        auto container = adding ? table("Articoli")->GetDataSource(cn, u"1=0"_s) : article();
        // A new row that is not yet saved is the case in which Tab may take the highlighted entry.
        if (adding) container->NewRow();
        showBound(container);
        focusBox();
        box->setSendingTabKey(adding);
        box->txtRefContent()->clear();
        QTest::keyClicks(box->txtRefContent(), u"1"_s);

        vytest::withHelp([&] { tick(); }, [&](vytest::FieldHelp &help) { QTest::keyClick(help.grid, Qt::Key_Tab); });
        ui::testing::settle();

        // The reference is read from the container and not from the database, because the row
        // being added has not been saved.
        const auto vat = container->ColReferenceOID(com::Variant(u"IVA"_s));
        if (adding) {
            // Code 10 is the first entry for the typed 1, so it is the highlighted row that Tab
            // takes.
            EXPECT_TRUE(modGlobal::IsSameOID(vat, vatOIDs[u"10"_s]));
            EXPECT_EQ(QApplication::focusWidget(), next) << "moved on";
            // The request to move on is used up by one Tab, so it cannot act on a later one.
            EXPECT_FALSE(box->SendingTabKey());
        } else {
            EXPECT_TRUE(modGlobal::IsSameOID(vat, vatOIDs[u"22"_s]));
            EXPECT_EQ(QApplication::focusWidget(), box->txtRefContent());
            EXPECT_EQ(box->Text(), u"1"_s) << "the typed text stays";
            EXPECT_FALSE(box->Searching());
        }
        box->txtRefContent()->setText(box->Text());
        // From here on the pass is cleared away: the search still waiting is stopped, the box is
        // released from its container, and only then does it lose the focus. The next pass thus
        // starts without a leftover edit.
        box->tmFieldHelp()->setEnabled(false);
        box->ManageReference(nullptr, com::Variant());
        next->setFocus();
        ui::testing::settle();
    }
}

// A move of the container to another row reloads the box (through the
// container's OnMove).
TEST_P(DataReferenceBox, AMoveOfTheContainerReloadsTheBox)
{
    auto articles = table("Articoli")->GetDataSource(cn, u"1=0"_s);
    // The second article gets VAT code 4 while the first has 22, so the box must change its text
    // when the row changes.
    articles->AddRow({{u"Codice"_s, com::Variant(u"VITE2"_s)},
                      {u"OID_IVA"_s, vatOIDs[u"4"_s]},
                      {u"OID_IVACodice"_s, vatOIDs[u"4"_s]}});
    showBound(table("Articoli")->GetDataSource(cn, u"Codice LIKE 'VITE%'"_s));
    ASSERT_EQ(box->Text(), u" 22 | Aliquota 22%      "_s);

    // Nothing is called on the box here; moving the container is all that happens.
    ds->RowNext();

    EXPECT_EQ(box->Text(), u" 4 | Aliquota 4%      "_s);
    EXPECT_EQ(box->SelectedCode().toString(), u"4"_s);
    EXPECT_TRUE(modGlobal::IsSameOID(box->SelectedOID(), vatOIDs[u"4"_s]));
}

TEST_P(DataReferenceBox, PlusOnAnEmptyBoxAsksTheHostToInsert)
{
    showBound(article());
    focusBox();
    int asked = 0;
    // By setting managed, the host declares that it has dealt with the insertion itself.
    QObject::connect(box, &vy::ctlVyDataReference::OnInsertRequest, &form, [&](bool &managed) {
        ++asked;
        managed = true;
    }, Qt::DirectConnection);
    box->txtRefContent()->clear();
    box->tmFieldHelp()->setEnabled(false);

    // The plus of the numeric keypad is taken as a command and not as text, so the box is still
    // empty afterwards.
    QTest::keyClick(box->txtRefContent(), Qt::Key_Plus, Qt::KeypadModifier);

    EXPECT_EQ(asked, 1);
    EXPECT_EQ(box->Text(), QString());
}

TEST_P(DataReferenceBox, AnOwnedReferenceIsLockedWithoutButton)
{
    // Nota is the owned reference. Its text box is read-only and its button hidden, so the user
    // cannot choose another row.
    showBound(article(), "Nota");

    EXPECT_TRUE(box->Locked());
    EXPECT_TRUE(box->txtRefContent()->isReadOnly());
    EXPECT_FALSE(box->cmdRefSel()->isVisible());
}

TEST_P(DataReferenceBox, SelectedOIDWritesTheReferenceThroughTheHostsEvent)
{
    showBound(article());
    int raised = 0;
    // The handler changes neither argument, so the box goes on and writes the reference itself.
    QObject::connect(box, &vy::ctlVyDataReference::OnSetReference, &form, [&](com::Variant &, bool &) { ++raised; },
            Qt::DirectConnection);

    box->setSelectedOID(vatOIDs[u"10"_s]);

    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(modGlobal::IsSameOID(storedVat(), vatOIDs[u"10"_s]));
    EXPECT_EQ(box->Text(), u" 10 | Aliquota 10%      "_s);

    // Clearing the reference stores Null, empties the text and makes the selection invalid, all in
    // one call.
    box->setSelectedOID(com::Variant());
    EXPECT_TRUE(storedVat().isNull()) << "Empty is taken as Null";
    EXPECT_EQ(box->Text(), QString());
    EXPECT_FALSE(box->ValidSelection());
}

// A change of the reference made by code on the container row, on a table
// with a table class (the container then tells its listeners when a change
// is about to be made and when it is complete): the box blanks its text once
// the change is announced, shows the new row's code and description once it
// is made, and closes its open help; a change of another reference of the
// row leaves it alone; a change the table class refuses leaves the kept code
// shown, not a blank.
TEST_P(DataReferenceBox, AChangeMadeByCodeOnTheRowIsShownAndClosesTheHelp)
{
    showBound(article());
    ASSERT_EQ(box->Text(), u" 22 | Aliquota 22%      "_s);
    auto watcher = std::make_shared<int>(0);
    QStringList during;
    ds->Events()->OnUpdateReference.connect(
        watcher, [&](clsDataSource &, std::shared_ptr<clsDataSource> &referenced, QString &name, bool &, bool &) {
            // The referenced row can be absent or invalid during the event, so its code is read
            // only after both checks.
            const QString code = referenced && !referenced->RowInvalid() ? referenced->ColValue(u"Codice"_s).toString()
                                                                          : QString();
            // Each entry records the reference, the new code and what the box shows at that very
            // moment, which could no longer be seen once the change is finished.
            during << name + u' ' + code + u": ["_s + box->Text() + u']';
        });

    ds->SetReference(u"IVA"_s, vatOIDs[u"10"_s]);

    EXPECT_EQ(during, QStringList{u"IVA 10: []"_s}) << "blank while the change is made";
    EXPECT_EQ(box->Text(), u" 10 | Aliquota 10%      "_s);

    during.clear();
    // IVACodice refers to the same kind of row as IVA but is another reference, so the box must
    // compare the name before it blanks its text.
    ds->SetReference(u"IVACodice"_s, vatOIDs[u"4"_s]);
    EXPECT_EQ(during, QStringList{u"IVACodice 4: [ 10 | Aliquota 10%      ]"_s});
    EXPECT_EQ(box->Text(), u" 10 | Aliquota 10%      "_s) << "another reference of the row";

    focusBox();
    box->txtRefContent()->clear();
    QTest::keyClicks(box->txtRefContent(), u"E"_s);
    bool closed = false;
    const bool shown = vytest::withHelp([&] { tick(); }, [&](vytest::FieldHelp &help) {
        // The change is made from inside the open help, the one moment at which the list would
        // otherwise go on offering rows for a reference already changed.
        ds->SetReference(u"IVA"_s, vatOIDs[u"N2"_s]);
        closed = !help.isVisible();
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(closed) << "the change closes the help";
    // The row is saved before the stored reference is compared.
    ds->UpdateRow();
    EXPECT_TRUE(modGlobal::IsSameOID(storedVat(), vatOIDs[u"N2"_s]));

    next->setFocus();
    ui::testing::settle();
    ASSERT_EQ(box->Text(), u" N2 | Non imponibile art. 2      "_s);

    // The refusal is switched on only now, so the earlier changes in this test pass the table
    // class.
    articlesClass->refusedCode = u"E15"_s;
    during.clear();
    QString refusal;
    // A refused change reaches the caller as an exception. It is caught here so that the state
    // left behind can be examined.
    try {
        ds->SetReference(u"IVA"_s, vatOIDs[u"E15"_s]);
    } catch (const com::ComError &e) {
        refusal = e.description();
    }
    EXPECT_TRUE(refusal.contains(u"Codice IVA E15 non ammesso"_s)) << refusal.toStdString();
    // There are two events for one call: the attempt with E15, then the return to N2. The box is
    // blank during both and gets its text back only at the end.
    EXPECT_EQ(during, (QStringList{u"IVA E15: []"_s, u"IVA N2: []"_s})) << "refused, then set back";
    EXPECT_EQ(box->Text(), u" N2 | Non imponibile art. 2      "_s) << "the kept code shown again, not a blank";
    EXPECT_TRUE(modGlobal::IsSameOID(ds->ColReferenceOID(com::Variant(u"IVA"_s)), vatOIDs[u"N2"_s]));
}

// The box with its help open, as a person sees it: the screen's pixels
// of the form and the pop-up under the box (on a real display server).
TEST_P(DataReferenceBox, TheHelpGridAndTheHelpListAreKeptAsPictures)
{
    showBound(article());
    const auto picture = [&](const QString &name) {
        // The help is a window of its own, so the area is the union of both frames with a margin
        // of 8 pixels on each side.
        const QRect area = form.frameGeometry().united(vytest::fieldHelp()->form->frameGeometry()).adjusted(-8, -8, 8, 8);
        // Window 0 stands for the whole screen. Grabbing the form alone would leave out the
        // pop-up, which is not one of its children on the screen.
        ui::testing::saveArtifact(form.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage(),
                                  name);
    };
    // The default setting shows the help as a grid for this reference, and vybFalse forces the
    // plain list; both must offer the same number of rows.
    for (const auto mode : {vybDefault, vybFalse}) {
        box->setUseReferenceHelpGrid(mode);
        focusBox();
        box->txtRefContent()->clear();
        QTest::keyClicks(box->txtRefContent(), u"A"_s);
        QStringList rows;
        const bool shown = vytest::withHelp([&] { tick(); }, [&](vytest::FieldHelp &help) {
            // Pending events are handled first, so the help is painted before the picture is
            // taken.
            ui::testing::settle();
            rows = vytest::helpRows(help);
            picture(mode == vybDefault ? u"ctlVyDataReference-help-grid.png"_s : u"ctlVyDataReference-help-list.png"_s);
        });
        ASSERT_TRUE(shown);
        EXPECT_EQ(rows.size(), 4) << "the descriptions holding an A";
        // Leaving the box ends this edit before the next setting is tried.
        next->setFocus();
        ui::testing::settle();
    }
}

// Each test above runs once for every engine in the list, with the engine's name in the test's
// name.
INSTANTIATE_TEST_SUITE_P(Engines, DataReferenceBox, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

// ---- rules without widgets ----------------------------------------------------------------

TEST(ReferenceBoxLayout, TheTextBoxLeavesRoomForTheButtonUnlessTooNarrow)
{
    struct Case {
        double width;
        bool button;
        bool placed;
        double textWidth;
    } const cases[] = {{4035, true, true, 3780}, {4035, false, true, 4035}, {765, true, false, 0}, {766, true, true, 511}};
    for (const auto &c : cases) {
        const auto out = vy::inputlayout::ArrangeControls({c.width, 255, c.button});
        EXPECT_EQ(out.placed, c.placed) << c.width;
        // A layout that is not placed has no meaningful text width, so the 0 in that case is not
        // compared.
        if (c.placed) {
            EXPECT_EQ(out.textWidth, c.textWidth) << c.width;
        }
    }
    // The height of the text box and two pixels; at least four buttons and two pixels wide.
    EXPECT_EQ(vy::inputlayout::CorrectedSize({4035, 405, 4035, 405, 330, 255, 15, 15}),
              (vy::inputlayout::SizeOut{4035, 360}));
    // The height is 330 + 2 x 15 = 360. The width of 600 is below the least allowed, 4 x 255 + 2 x
    // 15 = 1050, and is raised to it; the 4035 above was wide enough to stay.
    EXPECT_EQ(vy::inputlayout::CorrectedSize({600, 360, 600, 360, 330, 255, 15, 15}),
              (vy::inputlayout::SizeOut{1050, 360}));
}

} // namespace
