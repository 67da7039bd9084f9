// The reference box's rules as tables of cases, on real boxes on each
// engine: the stages of the lookup and their order (codes, descriptions,
// neighbouring codes) for each shape of reference and with SelectionOnly,
// the grid or the list, the typed texts that match the current row or
// another, and the keys of the text box with their effects.

#include "ReferenceArchive.h"

#include "vy_command/ctlVyCommand.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

#include "ui/data/FlexGrid.h"

#include <QLineEdit>
#include <QScreen>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

class ReferenceBoxCases : public vytest::DataReferenceBox {
protected:
    /// The article's references set again to the VAT code 22, the box bound anew.
    void rebind(const char *reference, bool selectionOnly = false)
    {
        const QString oid = vatOIDs[u"22"_s].toString();
        cn->ExecuteQueryDirect(u"UPDATE Articoli SET OID_IVA = %1, OID_IVACodice = %1"_s.arg(oid));
        box->setSelectionOnly(selectionOnly);
        if (selectionOnly) box->ManageReference(nullptr, com::Variant());
        showBound(article(), reference);
        if (selectionOnly) box->setSelectedOID(vatOIDs[u"22"_s]);
    }
    /// Types the text into the emptied box as the user would.
    void type(const QString &text)
    {
        box->txtRefContent()->clear();
        if (!text.isEmpty()) QTest::keyClicks(box->txtRefContent(), text);
    }
    /// The rows of the help the lookup shows (none when it shows no help).
    QStringList lookup(const std::function<void()> &open, bool *grid = nullptr)
    {
        QStringList rows;
        vytest::withHelp(open, [&](vytest::FieldHelp &help) {
            rows = vytest::helpRows(help);
            if (grid) *grid = help.grid->isVisible();
        });
        return rows;
    }
    /// The drop-down button's request, run at the timer's next tick.
    void pressButton()
    {
        box->tmFieldHelp()->setEnabled(false);
        QTest::mouseClick(box->cmdRefSel(), Qt::LeftButton);
        tick();
    }
    QString code(const com::Variant &oid) const
    {
        if (oid.isNull()) return u"(null)"_s;
        for (const auto &[c, o] : vatOIDs)
            if (modGlobal::IsSameOID(o, oid)) return c;
        return u"?"_s;
    }
    QString stored(const char *reference = "IVA") const
    {
        return code(article()->ColReferenceOID(com::Variant(QString::fromLatin1(reference))));
    }
};

// Codes in the order of their index: 10, 22, 25, 4, E15, N2, X%_'.
const QStringList kAllByCode{u"10 | Aliquota 10%"_s,        u"22 | Aliquota 22%"_s,
                             u"25 | Aliquota speciale"_s,   u"4 | Aliquota 4%"_s,
                             u"E15 | Esente art. 15"_s,     u"N2 | Non imponibile art. 2"_s,
                             u"X%_' | Codice con segni"_s};

TEST_P(ReferenceBoxCases, TheStagesOfTheLookupAndTheirOrder)
{
    struct Case {
        const char *reference;
        bool selectionOnly, ignoreMultiple, button;
        QString text;
        QStringList rows;
    } const cases[] = {
        // typing nothing looks nothing up; the button lists every row by code
        {"IVA", false, false, false, {}, {}},
        {"IVA", false, false, true, {}, kAllByCode},
        // a code prefix: the codes, then the descriptions holding it; never a row twice
        {"IVA", false, false, false, u"2"_s, {u"22 | Aliquota 22%"_s, u"25 | Aliquota speciale"_s,
                                               u"N2 | Non imponibile art. 2"_s}},
        // the button on a code that one row begins with: then the codes after it, then those before it, nearest first
        {"IVA", false, false, true, u"E1"_s, {u"E15 | Esente art. 15"_s, u"N2 | Non imponibile art. 2"_s,
                                              u"X%_' | Codice con segni"_s, u"4 | Aliquota 4%"_s,
                                              u"25 | Aliquota speciale"_s, u"22 | Aliquota 22%"_s,
                                              u"10 | Aliquota 10%"_s}},
        // typing the same never adds the neighbours
        {"IVA", false, false, false, u"E1"_s, {u"E15 | Esente art. 15"_s}},
        // a description prefix, a text longer than the 10 characters of the code, a text of no row
        {"IVA", false, false, false, u"es"_s, {u"E15 | Esente art. 15"_s}},
        {"IVA", false, false, false, u"Aliquota s"_s, {u"25 | Aliquota speciale"_s}},
        {"IVA", false, false, false, u"zz"_s, {}},
        // without a description column: the code search alone, whatever the length of the text
        {"IVACodice", false, false, false, u"2"_s, {u"22"_s, u"25"_s}},
        {"IVACodice", false, false, false, u"Aliquota s"_s, {}},
        // a description alone: no code search, the description in the first column
        {"IVA", false, true, false, u"non"_s, {u"Non imponibile art. 2"_s}},
        {"IVADescrizione", false, false, false, u"Esente"_s, {u"Esente art. 15"_s}},
        // a further description column: its value, or an empty cell for a zero
        {"IVAElenco", false, false, false, u"Aliquota s"_s, {u"Aliquota speciale | 25"_s}},
        {"IVAElenco", false, false, false, u"Non"_s, {u"Non imponibile art. 2"_s}},
        // the criteria's own signs typed are searched as text, and a quote breaks nothing
        {"IVA", false, false, false, u"X%_"_s, {u"X%_' | Codice con segni"_s}},
        {"IVA", false, false, false, u"%"_s, {u"10 | Aliquota 10%"_s, u"22 | Aliquota 22%"_s, u"4 | Aliquota 4%"_s}},
        {"IVA", false, false, false, u"_"_s, {}},
        {"IVA", false, false, false, u"'"_s, {}},
        // a chooser looks up the referenced table the same way
        {"IVA", true, false, false, u"2"_s, {u"22 | Aliquota 22%"_s, u"25 | Aliquota speciale"_s,
                                              u"N2 | Non imponibile art. 2"_s}},
        {"IVA", true, false, true, {}, kAllByCode},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.reference) + " '" + c.text.toStdString() + "'" + (c.button ? " button" : " typed")
                     + (c.selectionOnly ? " SelectionOnly" : ""));
        box->setIgnoreMultipleDescriptionCols(c.ignoreMultiple);
        rebind(c.reference, c.selectionOnly);
        focusBox();
        type(c.text);

        const QStringList rows = lookup([&] {
            if (c.button) pressButton();
            else tick();
        });

        EXPECT_EQ(rows, c.rows) << messages();
        EXPECT_FALSE(box->Searching());
        EXPECT_EQ(stored(), u"22"_s) << "a lookup writes nothing";
        next->setFocus();
        ui::testing::settle();
    }
    EXPECT_EQ(messages(), "") << "no lookup failed";
}

TEST_P(ReferenceBoxCases, TheHelpIsAGridOrAListByTheReferencesColumns)
{
    struct Case {
        const char *reference;
        Kestrel_OptionBoolean useGrid;
        bool ignoreMultiple, grid;
    } const cases[] = {
        {"IVA", vybDefault, false, true},            {"IVA", vybFalse, false, false},
        {"IVACodice", vybDefault, false, false},     {"IVACodice", vybTrue, false, true},
        {"IVADescrizione", vybDefault, false, false}, {"IVAEstesa", vybDefault, true, true},
        {"IVAElenco", vybDefault, false, true},      {"IVAElenco", vybDefault, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.reference) + " " + std::to_string(c.useGrid) + (c.ignoreMultiple ? " ignored" : ""));
        box->setUseReferenceHelpGrid(c.useGrid);
        box->setIgnoreMultipleDescriptionCols(c.ignoreMultiple);
        rebind(c.reference);
        focusBox();
        type({});
        bool grid = !c.grid;

        const QStringList rows = lookup([&] { pressButton(); }, &grid);

        EXPECT_EQ(rows.size(), 7) << messages();
        EXPECT_EQ(grid, c.grid);
        next->setFocus();
        ui::testing::settle();
    }
}

TEST_P(ReferenceBoxCases, AListItemShowsTheFurtherDescriptionsByTheirNames)
{
    box->setUseReferenceHelpGrid(vybFalse);
    rebind("IVAEstesa");
    focusBox();
    type(u"2"_s);

    const QStringList rows = lookup([&] { tick(); });

    EXPECT_EQ(rows, (QStringList{u"22 | Aliquota 22% | Aliquota=22"_s, u"25 | Aliquota speciale | Aliquota=25"_s,
                                 u"Non imponibile art. 2 | N2"_s}))
        << "a description found: the code after it; a zero rate left out";
}

// What a typed text matches on leaving: the current row's code or whole
// text in any case and with blanks, another row's code or description
// (then written), or nothing (then the reference stays).
TEST_P(ReferenceBoxCases, ATypedTextMatchesTheCurrentRowAnotherRowOrNone)
{
    struct Case {
        QString text;
        bool entered, matches;
        const char *stored;
        int notFound;
    } const cases[] = {
        {u"22"_s, true, true, "22", 0},
        {u"  22 "_s, true, true, "22", 0},
        {u" 22 | aliquota 22%"_s, true, true, "22", 0},
        {u" 22 | Aliquota 22%      "_s, false, true, "22", 0},
        {u"e15"_s, true, true, "E15", 0},
        {u"Esente art. 15"_s, false, true, "E15", 0},
        {u"Esente"_s, true, false, "22", 1},
        {u"X%_'"_s, true, true, "X%_'", 0},
        {u"%"_s, true, false, "22", 1},
    };
    int notFound = 0;
    QObject::connect(box, &vy::ctlVyDataReference::OnSearchNotFound, &form, [&](const QString &) { ++notFound; },
                     Qt::DirectConnection);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + (c.entered ? " entered" : " shown"));
        rebind("IVA");
        notFound = 0;
        if (c.entered) {
            focusBox();
            box->txtRefContent()->setText(c.text);
        } else {
            box->txtRefContent()->setText(c.text);   // a host's text on the box not entered
        }
        box->tmFieldHelp()->setEnabled(false);

        EXPECT_EQ(box->Validate(), c.matches);

        EXPECT_EQ(stored(), QString::fromUtf8(c.stored));
        EXPECT_EQ(notFound, c.notFound);
        next->setFocus();
        ui::testing::settle();
    }
}

// Another workstation moves the article to VAT 10 and deletes the code 22
// while this box still shows it: the box keeps what it shows until the
// user picks another row, and never writes a row the user did not type.
TEST_P(ReferenceBoxCases, TheShownRowDeletedByAnotherWorkstationStaysUntilAnotherIsTyped)
{
    rebind("IVA");
    focusBox();
    auto other = std::make_shared<clsConnection>();
    other->ConnectEx(cn->ConnectionString(), {}, {}, {}, GetParam().kind);
    other->ExecuteQueryDirect(u"UPDATE Articoli SET OID_IVA = %1, OID_IVACodice = %1"_s.arg(vatOIDs[u"10"_s].toString()));
    other->ExecuteQueryDirect(u"DELETE FROM CodiciIva WHERE Codice = '22'"_s);
    other->CloseConnection();

    box->txtRefContent()->setText(u"22"_s);
    box->tmFieldHelp()->setEnabled(false);
    EXPECT_TRUE(box->Validate()) << "the code of the row the box still holds";
    EXPECT_EQ(stored(), u"10"_s) << "nothing written";
    EXPECT_EQ(box->Text(), u"22"_s);

    box->txtRefContent()->setText(u"4"_s);
    box->tmFieldHelp()->setEnabled(false);
    const bool taken = box->Validate();

    EXPECT_TRUE(taken) << messages();
    EXPECT_EQ(stored(), u"4"_s);
    EXPECT_EQ(box->Text(), u"4"_s);
}

// Another workstation deletes the article while this box's help is open:
// the row taken cannot be written, the error is shown, nothing is written
// anywhere, and the box goes on.
TEST_P(ReferenceBoxCases, TheContainerRowDeletedByAnotherWorkstationWhileTheHelpIsOpen)
{
    rebind("IVA");
    focusBox();
    type(u"1"_s);

    const bool shown = vytest::withHelp([&] { tick(); }, [&](vytest::FieldHelp &help) {
        auto other = std::make_shared<clsConnection>();
        other->ConnectEx(cn->ConnectionString(), {}, {}, {}, GetParam().kind);
        other->ExecuteQueryDirect(u"DELETE FROM Articoli WHERE Codice = 'VITE'"_s);
        other->CloseConnection();
        QTest::keyClick(help.grid, Qt::Key_Return);
    });

    ASSERT_TRUE(shown);
    EXPECT_FALSE(prompts->msgBoxes().empty()) << "the refused write is shown";
    EXPECT_EQ(table("Articoli")->GetDataSource(cn, u"1=1"_s)->RowCount(), 0) << "the row is not written back";
    EXPECT_FALSE(box->Searching());
    EXPECT_FALSE(box->Updating());
    type(u"2"_s);
    EXPECT_EQ(lookup([&] { tick(); }).size(), 3) << "the box goes on looking up: " << messages();
}

// An empty reference left before the lookup help opened takes the row
// whose code or description was typed, without asking to insert it; a
// text of no row is still not found, and keeps the user in the box.
TEST_P(ReferenceBoxCases, AnEmptyReferenceLeftBeforeTheHelpTakesTheRowTypedOrKeepsTheUserInTheBox)
{
    struct Case {
        QString text;
        const char *stored;
        bool notFound;
    } const cases[] = {
        {u"22"_s, "22", false},
        {u"e15"_s, "E15", false},
        {u"Non imponibile art. 2"_s, "N2", false},
        {u"Esente"_s, "(null)", true},
    };
    QStringList notFound;
    QObject::connect(box, &vy::ctlVyDataReference::OnSearchNotFound, &form, [&](const QString &t) { notFound << t; },
                     Qt::DirectConnection);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        rebind("IVA");
        box->setSelectedOID(com::Variant::null());
        ASSERT_EQ(stored(), u"(null)"_s);
        focusBox();
        notFound.clear();
        box->txtRefContent()->setText(c.text);
        box->tmFieldHelp()->setEnabled(false);

        next->setFocus();
        ui::testing::settle();

        EXPECT_EQ(stored(), QString::fromUtf8(c.stored));
        EXPECT_EQ(notFound, c.notFound ? QStringList{c.text} : QStringList{});
        if (c.notFound)
            EXPECT_EQ(QApplication::focusWidget(), box->txtRefContent()) << "a failed validation keeps the user in the box";
        next->setFocus();
        ui::testing::settle();
    }
}

TEST_P(ReferenceBoxCases, EmptyingARequiredReferenceShowsTheRefusalAndLeavesNoErrorBehind)
{
    rebind("IVACodice");
    focusBox();
    type({});
    box->tmFieldHelp()->setEnabled(false);

    next->setFocus();
    ui::testing::settle();

    ASSERT_EQ(prompts->msgBoxes().size(), 2u) << messages();
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(u"Error: "_s)) << messages();
    EXPECT_TRUE(prompts->msgBoxes()[1].prompt.startsWith(u"ctlVyDataReference: ("_s)) << messages();
    EXPECT_EQ(stored("IVACodice"), u"22"_s) << "the archive refuses a required reference without a value";
    EXPECT_NO_THROW(article()->ColValue(com::Variant(u"Codice"_s))) << "the next read is not failed by the shown error";
}

// The keys of the text box, each from a fresh box on the article whose VAT
// code is 22 (an optional reference; IVACodice is a required one).
TEST_P(ReferenceBoxCases, TheKeysOfTheTextBoxAndTheirEffects)
{
    enum Before { unchanged, typed, typedLookupPending, emptied };
    struct Case {
        const char *what;
        const char *reference;
        Before before;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool hostManagesInsert;
        bool keyDownToHost, helpShown;
        QString textAfter;
        const char *storedAfter;
    } const cases[] = {
        {"Enter on an unchanged box", "IVA", unchanged, Qt::Key_Return, {}, false, true, false, u"22"_s, "22"},
        {"Enter after a lookup validates", "IVA", typed, Qt::Key_Return, {}, false, false, false, u"E15"_s, "E15"},
        {"Enter within 150 ms looks up at once", "IVA", typedLookupPending, Qt::Key_Return, {}, false, false, true,
         u"e15"_s, "22"},
        {"Escape restores", "IVA", typed, Qt::Key_Escape, {}, false, true, false, u"22"_s, "22"},
        {"+ taken by the host", "IVA", emptied, Qt::Key_Plus, Qt::KeypadModifier, true, true, false, {}, "22"},
        {"+ left to the box", "IVA", emptied, Qt::Key_Plus, Qt::KeypadModifier, false, true, false, u"+"_s, "22"},
        {"Delete clears an optional reference", "IVA", emptied, Qt::Key_Delete, {}, false, true, false, {}, "(null)"},
        {"Delete keeps a required one", "IVACodice", emptied, Qt::Key_Delete, {}, false, true, false, {}, "22"},
        {"Backspace clears an optional reference", "IVA", emptied, Qt::Key_Backspace, {}, false, true, false, {},
         "(null)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        rebind(c.reference);
        focusBox();
        int keyDowns = 0, inserts = 0;
        const auto insert = QObject::connect(box, &vy::ctlVyDataReference::OnInsertRequest, &form, [&](bool &managed) {
            ++inserts;
            managed = c.hostManagesInsert;
        }, Qt::DirectConnection);
        if (c.before == typed || c.before == typedLookupPending) type(u"e15"_s);
        if (c.before == emptied) box->txtRefContent()->clear();
        if (c.before != typedLookupPending) box->tmFieldHelp()->setEnabled(false);
        const auto down = QObject::connect(box, &vy::ctlVyDataReference::KeyDown, &form,
                                           [&](int16_t &, int16_t) { ++keyDowns; }, Qt::DirectConnection);

        bool shown = false;
        // Read before the events run: an armed help timer may fire (and
        // stop) within the settling on a slow machine.
        bool helpArmed = false;
        if (c.helpShown) {
            shown = !lookup([&] { QTest::keyClick(box->txtRefContent(), c.key, c.modifiers); }).isEmpty();
        } else {
            QTest::keyClick(box->txtRefContent(), c.key, c.modifiers);
            helpArmed = box->tmFieldHelp()->Enabled();
        }
        ui::testing::settle();

        EXPECT_EQ(keyDowns > 0, c.keyDownToHost);
        EXPECT_EQ(shown, c.helpShown);
        EXPECT_EQ(box->Text(), c.textAfter);
        EXPECT_EQ(stored(c.reference), QString::fromUtf8(c.storedAfter));
        EXPECT_EQ(inserts, c.key == Qt::Key_Plus ? 1 : 0);
        if (c.key == Qt::Key_Plus) {
            EXPECT_EQ(helpArmed, !c.hostManagesInsert);
        }
        QObject::disconnect(down);
        QObject::disconnect(insert);
        box->tmFieldHelp()->setEnabled(false);
        next->setFocus();
        ui::testing::settle();
    }
}

TEST_P(ReferenceBoxCases, DownOpensTheHelpAndUpAndDownStopAtItsEnds)
{
    rebind("IVA");
    box->setUseReferenceHelpGrid(vybFalse);
    focusBox();
    type({});
    box->tmFieldHelp()->setEnabled(false);

    QTest::keyClick(box->txtRefContent(), Qt::Key_Down);

    EXPECT_EQ(box->tmFieldHelp()->Tag(), u"Activate"_s) << "as the drop-down button: at the next tick";
    QStringList picked;
    vytest::withHelp([&] { tick(); }, [&](vytest::FieldHelp &help) {
        EXPECT_EQ(help.list->ListIndex(), 0);
        QTest::keyClick(help.list, Qt::Key_Up);
        picked << help.list->List(help.list->ListIndex());
        for (int i = 0; i < 10; ++i) QTest::keyClick(help.list, Qt::Key_Down);
        picked << help.list->List(help.list->ListIndex());
        QTest::keyClick(help.list, Qt::Key_Return);
    });

    EXPECT_EQ(picked, (QStringList{kAllByCode.front(), kAllByCode.back()}));
    EXPECT_EQ(stored(), u"X%_'"_s);
}

TEST_P(ReferenceBoxCases, AKeyTypedInTheHelpGoesBackToTheTextAndLooksUpAgain)
{
    rebind("IVA");
    focusBox();
    type(u"2"_s);
    // What a key typed in the pop-up leaves: the text, and the timer started again.
    const auto keyInHelp = [&](Qt::Key key) {
        std::pair<QString, bool> after;
        vytest::withHelp([&] { tick(); }, [&](vytest::FieldHelp &help) {
            QTest::keyClick(help.grid, key);
            after = {box->Text(), box->tmFieldHelp()->Enabled()};
        });
        return after;
    };

    EXPECT_EQ(keyInHelp(Qt::Key_5), std::pair(u"25"_s, true));
    EXPECT_EQ(lookup([&] { tick(); }), QStringList{u"25 | Aliquota speciale"_s}) << "150 ms later, with the new text";
    type(u"25"_s);
    EXPECT_EQ(keyInHelp(Qt::Key_Backspace), std::pair(u"2"_s, true)) << "a Backspace is a key, not its name";

    EXPECT_EQ(stored(), u"22"_s);
}

// The selected-value setters find a referenced row by its code, its
// description or either (the default column) and write it; a value of no
// row changes nothing.
TEST_P(ReferenceBoxCases, TheSelectedValueSettersFindTheRowAndWriteIt)
{
    // Plain functions rather than pointers to members: GCC's vptr check
    // miscompiles a call through a pointer to a member of this class.
    using Setter = void (*)(vy::ctlVyDataReference &, const com::Variant &);
    const Setter byCode = [](vy::ctlVyDataReference &b, const com::Variant &v) { b.setSelectedCode(v); };
    const Setter byDescription = [](vy::ctlVyDataReference &b, const com::Variant &v) { b.setSelectedDescription(v); };
    const Setter byDefault = [](vy::ctlVyDataReference &b, const com::Variant &v) { b.setSelectedDefault(v); };
    struct Case {
        const char *what;
        Setter setter;
        QString value;
        const char *stored;
    } const cases[] = {
        {"code", byCode, u"10"_s, "10"},
        {"code of no row", byCode, u"ZZ"_s, "22"},
        {"description", byDescription, u"Esente art. 15"_s, "E15"},
        {"default by its code", byDefault, u"N2"_s, "N2"},
        {"default by its description", byDefault, u"Aliquota 4%"_s, "4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        rebind("IVA");
        int raised = 0;
        const auto link = QObject::connect(box, &vy::ctlVyDataReference::OnSetReference, &form,
                                           [&](com::Variant &, bool &) { ++raised; }, Qt::DirectConnection);

        c.setter(*box, com::Variant(c.value));

        EXPECT_EQ(stored(), QString::fromLatin1(c.stored));
        EXPECT_EQ(raised, QString::fromLatin1(c.stored) == u"22"_s ? 0 : 1);
        EXPECT_EQ(box->SelectedCode().toString(), QString::fromLatin1(c.stored));
        QObject::disconnect(link);
    }
}

// As a chooser the box keeps the chosen row itself: the container is never
// written, no OnSetReference is raised, and an emptied text clears the
// choice without any event.
TEST_P(ReferenceBoxCases, AChooserKeepsItsRowAndNeverWritesTheContainer)
{
    rebind("IVA", true);
    int raised = 0;
    QObject::connect(box, &vy::ctlVyDataReference::OnSetReference, &form, [&](com::Variant &, bool &) { ++raised; },
                     Qt::DirectConnection);
    focusBox();
    type(u"E"_s);
    vytest::withHelp([&] { tick(); }, [&](vytest::FieldHelp &help) { QTest::keyClick(help.grid, Qt::Key_Return); });

    EXPECT_TRUE(modGlobal::IsSameOID(box->SelectedOID(), vatOIDs[u"E15"_s]));
    EXPECT_EQ(box->SelectedCode().toString(), u"E15"_s);
    const auto chosen = box->GetSelectedReference();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->ColValue(com::Variant(u"Descrizione"_s)).toString(), u"Esente art. 15"_s);
    EXPECT_EQ(stored(), u"22"_s) << "the container keeps its reference";
    EXPECT_EQ(raised, 0);

    box->txtRefContent()->clear();
    box->tmFieldHelp()->setEnabled(false);
    next->setFocus();
    ui::testing::settle();

    EXPECT_TRUE(box->SelectedOID().isNull());
    EXPECT_EQ(stored(), u"22"_s);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(box->tmFieldHelp()->Interval(), 150) << "the lookup waits 150 ms after the last keystroke";
}

TEST_P(ReferenceBoxCases, ATailSelectedAfterTheCaretIsNotSearched)
{
    rebind("IVA");
    focusBox();
    type(u"25"_s);
    box->txtRefContent()->setSelection(1, 1);   // a completion of "2"

    EXPECT_EQ(lookup([&] { tick(); }), (QStringList{u"22 | Aliquota 22%"_s, u"25 | Aliquota speciale"_s,
                                                   u"N2 | Non imponibile art. 2"_s}));
}

// The help opens right under the text box, as wide as it; near the bottom
// of the screen it opens above it.
TEST_P(ReferenceBoxCases, TheHelpOpensUnderTheBoxOrAboveItNearTheScreensBottom)
{
    for (const bool nearBottom : {false, true}) {
        SCOPED_TRACE(nearBottom ? "near the bottom" : "at the top");
        form.move(50, nearBottom ? form.screen()->geometry().height() - 120 : 50);
        rebind("IVA");
        focusBox();
        type(u"2"_s);
        QRect help, text;
        vytest::withHelp([&] { tick(); }, [&](vytest::FieldHelp &shown) {
            help = shown.form->geometry();
            text = QRect(box->txtRefContent()->mapToGlobal(QPoint(0, 0)), box->txtRefContent()->size());
        });

        ASSERT_FALSE(help.isNull());
        EXPECT_EQ(help.width(), text.width());
        EXPECT_NEAR(help.left(), text.left(), 1);
        if (nearBottom) {
            EXPECT_NEAR(help.bottom() + 1, text.top(), 1) << "above the box";
        } else {
            EXPECT_NEAR(help.top(), text.bottom() + 1, 1) << "under the box";
        }
        next->setFocus();
        ui::testing::settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ReferenceBoxCases, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
