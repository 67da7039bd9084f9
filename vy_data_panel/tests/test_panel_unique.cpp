// A key typed into the panel found among the stored rows, on each engine:
// the panel's own row given up for the existing one when the user says
// so, an existing parent associated with a new article, the find button's
// search, and nothing ever written twice.

#include "PanelFixture.h"

#include "ArticlePanelFixture.h"

#include "vy_command/ctlVyCommand.h"

#include "ado/Recordset.h"
#include "util/modGlobal_sql.h"

namespace {

using namespace Qt::StringLiterals;

// The title tells the duplicate question apart from any other box, so the tests check it along
// with the number of boxes.
const QString kDuplicateTitle = u"CONTROLLO DI UNIVOCITA'"_s;

// Builds the full text expected. The prefix goes straight after the heading: it is empty for a new
// row, and "\rVARIAZIONE DI 'Codice'" when the code of a stored row is changed.
QString duplicateText(const QString &prefix)
{
    return u"< ANALISI DATI DUPLICATI >"_s + prefix
           + u"\r\rStessi dati della tabella < Articoli di magazzino > risultano già presenti in archivio, non "
             "possono essere creati duplicati...\r\rUSCIRE ?\r\rNota:\rPremere <No> per effettuare ulteriori "
             "verifiche, se i dati presentati contengono valori differenti da quelli richiesti effettuare di nuovo "
             "le variazioni dove permesso. Altrimenti premere <Si> per accettare i dati che sono già presenti in "
             "archivio."_s;
}

class PanelUnique : public vytest::PanelFixture {
protected:
    // The condition is put into the SQL as it stands, so it must be a complete expression; the
    // default 1=1 counts the whole table.
    long count(const QString &where = u"1=1"_s) const
    {
        return cn->ExecuteQueryDirect(u"SELECT COUNT(*) FROM Articoli WHERE "_s + where)
            ->Fields()
            ->Item(0)
            ->Value()
            .toLong();
    }
    QString shown(const QString &field) const { return qobject_cast<QLineEdit *>(editor(field))->text(); }
    // Reads the identity from the table and not from the panel, so it can confirm what the panel
    // reports. The code must exist, as the first row is read without a check.
    com::Variant oidOf(const QString &code) const
    {
        return cn->ExecuteQueryDirect(u"SELECT OID FROM Articoli WHERE Codice = '"_s + code + u"'"_s)
            ->Fields()
            ->Item(0)
            ->Value();
    }
};

TEST_P(PanelUnique, AnExistingCodeInANewRowTakesTheStoredRowWhenTheUserAccepts)
{
    // Collects every announcement instead of the last one, so a row identified twice would show up
    // in the size.
    std::vector<com::Variant> identified;
    QObject::connect(panel, &vy::ctlVyDataPanel::OnDataDuplicateIdentified, panel,
                     [&](std::shared_ptr<clsDataSource> &, com::Variant &oid) { identified.push_back(oid); });
    ASSERT_TRUE(panel->AddNew());
    ui::testing::settle();
    // The answer has to be ready before the field is left, because the question follows from
    // leaving it.
    prompts->answerMsgBox(ui::vbYes);

    // Asked as soon as the code's editor is left, once the event is over.
    typeAndLeave(u"Codice"_s, u"ART000002"_s, u"Descrizione"_s);
    // The question comes after the event that left the field, so the test waits up to five seconds
    // for the signal and goes on as soon as it arrives.
    QTest::qWaitFor([&] { return !identified.empty(); }, 5000);

    EXPECT_FALSE(panel->ProcessChangedFields()) << "nothing is left to look at";
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].title, kDuplicateTitle);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, duplicateText({}));
    // The first button is the default, so pressing Enter accepts the row already stored.
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton1);
    ASSERT_EQ(identified.size(), 1u);
    EXPECT_TRUE(modGlobal::IsSameOID(identified[0], oidOf(u"ART000002"_s)));
    EXPECT_FALSE(ds->RowAdding()) << "the new row is cancelled";
    EXPECT_EQ(ds->ColValue(com::Variant(u"Codice"_s)).toString(), u"ART000002"_s);
    EXPECT_EQ(shown(u"Descrizione"_s), u"Articolo 2"_s);
    // Still the three articles of the fixture: taking the stored row gave up the new one without
    // writing it.
    EXPECT_EQ(count(), 3);
}

TEST_P(PanelUnique, NoKeepsTheNewRowAndAnUpdateAsksAgainWritingNothing)
{
    ASSERT_TRUE(panel->AddNew());
    ui::testing::settle();
    prompts->answerMsgBox(ui::vbNo);
    typeAndLeave(u"Codice"_s, u"ART000003"_s, u"Descrizione"_s);
    QTest::qWaitFor([this] { return !prompts->msgBoxes().empty(); }, 5000);
    // Changing another field must not repeat the question about the code; the short wait after it
    // gives a deferred question time to appear before the boxes are counted.
    typeAndLeave(u"Descrizione"_s, u"Doppione"_s, u"Codice"_s);
    QTest::qWait(20);

    ASSERT_EQ(prompts->msgBoxes().size(), 1u) << "asked when the code was left";
    EXPECT_FALSE(panel->ProcessChangedFields());
    EXPECT_TRUE(ds->RowAdding());
    EXPECT_EQ(shown(u"Codice"_s), u"ART000003"_s) << "the user goes on typing";

    // The field left pending is checked again on the update: the question
    // of the panel's own table comes even without confirmations.
    prompts->answerMsgBox(ui::vbNo);
    com::Variant oid;
    EXPECT_FALSE(panel->Update(oid));

    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes()[1].title, kDuplicateTitle);
    EXPECT_TRUE(ds->RowAdding());
    // Counts by the code and not over the whole table: the one row found is the article stored
    // before the test.
    EXPECT_EQ(count(u"Codice = 'ART000003'"_s), 1) << "nothing written twice";
}

// Which typed codes start the question: only one that names another row.
struct QuestionCase {
    // Names the case in the trace, so a failure inside the loop tells which entry caused it.
    const char *name;
    bool newRow;
    const char *code;
    const char *prefix;   ///< the question's prefix; null: no question
};
// The row edited is ART000001, so typing that code again names the row itself and brings no
// question, while ART000002 belongs to another row and does. A fresh or an empty code matches
// nothing.
const QuestionCase kQuestionCases[] = {
    {"EditKeepingItsOwnCode", false, "ART000001", nullptr},
    {"EditToAnotherRowsCode", false, "ART000002", "\rVARIAZIONE DI 'Codice'"},
    {"NewRowWithAFreshCode", true, "NUOVO1", nullptr},
    {"NewRowWithAnEmptyCode", true, "", nullptr},
};

TEST_P(PanelUnique, OnlyACodeOfAnotherRowIsQuestioned)
{
    for (const auto &c : kQuestionCases) {
        SCOPED_TRACE(c.name);
        // Boxes of an earlier case would otherwise be counted in this one.
        prompts->clear();
        if (c.newRow) ASSERT_TRUE(panel->AddNew());
        ui::testing::settle();
        // For a stored row another field is changed first, so the row is already being edited when
        // its code is typed, even if the code stays the same.
        if (!c.newRow) typeAndLeave(u"Descrizione"_s, u"Cambiata"_s, u"Codice"_s);
        typeAndLeave(u"Codice"_s, QString::fromUtf8(c.code), u"Descrizione"_s);
        if (QString::fromUtf8(c.code).isEmpty() && c.newRow) {
            // An emptied editor writes nothing: the field never changed.
            QString list = u"Codice,"_s;
            EXPECT_FALSE(panel->ProcessChangedFields(list, false, false));
        } else {
            prompts->answerMsgBox(ui::vbNo);
            EXPECT_FALSE(panel->ProcessChangedFields());
        }

        if (c.prefix) {
            ASSERT_EQ(prompts->msgBoxes().size(), 1u);
            EXPECT_EQ(prompts->msgBoxes()[0].prompt, duplicateText(QString::fromUtf8(c.prefix)));
        } else {
            // The streamed text is evaluated only when the expectation fails, that is when there
            // is a box, so the index is not used on an empty list.
            EXPECT_TRUE(prompts->msgBoxes().empty()) << prompts->msgBoxes()[0].prompt.toStdString();
        }
        // Gives up the row being typed, so the next case begins without a half-finished edit.
        panel->Cancel();
        ui::testing::settle();
    }
}

TEST_P(PanelUnique, AGivenListIsConsumedAndAListWithoutTrailingCommaIsProcessedWhole)
{
    ASSERT_TRUE(panel->AddNew());
    ui::testing::settle();
    typeAndLeave(u"Codice"_s, u"ART000002"_s, u"Descrizione"_s);
    prompts->answerMsgBox(ui::vbNo);
    // The duplicate code stands last and has no comma after it, so reading only the names that end
    // in a comma would miss the one field that brings the question.
    QString list = u"Descrizione,Codice"_s;

    EXPECT_FALSE(panel->ProcessChangedFields(list, false, false));

    // The list is passed by reference and used up: an empty string afterwards tells the caller
    // that no field is left to check.
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(prompts->msgBoxes().size(), 1u) << "the last field, without its comma, was checked too";
}

INSTANTIATE_TEST_SUITE_P(Engines, PanelUnique, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

// ---- a parent level: articles under their family ------------------------------------------

class PanelParentKey : public vytest::ArticlePanelFixture {
protected:
    void SetUp() override
    {
        // The members used below are set by the base class, so a fatal failure there ends this
        // SetUp before it touches them.
        ASSERT_NO_FATAL_FAILURE(ArticlePanelFixture::SetUp());
        ASSERT_TRUE(panel->AddNew());
        ui::testing::settle();
        // Every test starts from a new, unwritten article that already has its category, so the
        // family is the only link left to be found.
        ds->SetReference(u"Categoria"_s, category);
        ui::testing::settle();
    }
    // Leaves the focus in the field, apart from leaveTo, so a test can look at the panel while the
    // key is still being typed, as the find button needs.
    void type(const QString &field, const QString &text)
    {
        auto *line = qobject_cast<QLineEdit *>(panel->GetFieldControl(field));
        ASSERT_TRUE(line) << field.toStdString();
        line->setFocus();
        ui::testing::settle();
        line->selectAll();
        QTest::keyClicks(line, text);
    }
    void leaveTo(const QString &field)
    {
        panel->GetFieldControl(field)->setFocus();
        ui::testing::settle();
    }
    void typeArticle(const QString &code, const QString &description)
    {
        type(u"Codice"_s, code);
        leaveTo(u"Descrizione"_s);
        type(u"Descrizione"_s, description);
        // Going back to Codice makes the panel take the description too before the caller updates
        // the row.
        leaveTo(u"Codice"_s);
    }
    // Looks the family up in its own table, which gives an identity independent of what the panel
    // has associated.
    com::Variant familyOid(const char *code) const
    {
        return rows("Famiglie", u"Famiglia = '"_s + QString::fromUtf8(code) + u"'"_s)->RowOID(false);
    }
    // Reads the article again from the archive and returns the parent written with it, not the one
    // held by the panel.
    com::Variant storedFamily(const char *code) const
    {
        return rows("Articoli", u"Codice = '"_s + QString::fromUtf8(code) + u"'"_s)->ParentRowOID({});
    }
    long families() const { return rows("Famiglie")->RowCount(false); }
    vy::ctlVyCommand *findButton() const { return panel->findChild<vy::ctlVyCommand *>(u"cmdFind"_s); }
};

TEST_P(PanelParentKey, AnExistingFamilyCodeTypedInTheParentLevelAssociatesThatFamily)
{
    type(u"Famiglia"_s, u"COLO"_s);
    leaveTo(u"Codice"_s);
    // Given after the key is left and before the pending fields are processed, because the
    // question belongs to that call.
    prompts->answerMsgBox(ui::vbYes);

    panel->ProcessChangedFields();
    ui::testing::settle();

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt,
              u"< ASSOCIAZIONE DATI >\r\rE' stato identificato uno elemento equivalente in < Famiglie di articoli "
              ">...\r\rContinuare con l'associazione ?"_s);
    EXPECT_TRUE(modGlobal::IsSameOID(ds->ParentRowOID({}), familyOid("COLO")));
    // This field was not typed: the text can come only from the stored family that was associated.
    EXPECT_EQ(qobject_cast<QLineEdit *>(panel->GetFieldControl(u"DescrizioneFamiglia"_s))->text(), u"Colori"_s);

    typeArticle(u"B001"_s, u"Barattolo"_s);
    com::Variant oid;
    ASSERT_TRUE(panel->Update(oid));
    // The fixture holds two families, COLO and FERR; writing the typed key as a new parent would
    // have made three.
    EXPECT_EQ(families(), 2) << "no second family COLO";
    EXPECT_TRUE(modGlobal::IsSameOID(storedFamily("B001"), familyOid("COLO")));
}

TEST_P(PanelParentKey, WithIdentificationDisabledTheKeyWaitsAndTheUpdateTakesTheExistingFamily)
{
    QString all = u"all"_s;
    // Turns off the association offered while typing, but not the search made by the update, which
    // is what keeps a second COLO from being written.
    panel->SetParentIdentifyDisable(all);
    type(u"Famiglia"_s, u"COLO"_s);
    leaveTo(u"Codice"_s);

    EXPECT_FALSE(panel->ProcessChangedFields());
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "no association is offered while typing";

    typeArticle(u"B002"_s, u"Pennello"_s);
    // The update that finds the stored family takes it and stops there,
    // so that the user sees the row as it will be written.
    com::Variant oid;
    EXPECT_FALSE(panel->Update(oid));
    EXPECT_TRUE(modGlobal::IsSameOID(ds->ParentRowOID({}), familyOid("COLO")));
    // The first call already took the family, so this one finds nothing more to settle and writes
    // the article.
    ASSERT_TRUE(panel->Update(oid)) << (prompts->msgBoxes().empty() ? "" : prompts->msgBoxes().back().prompt.toStdString());

    EXPECT_TRUE(prompts->msgBoxes().empty());
    EXPECT_EQ(families(), 2) << "the family typed is the stored one, not a second";
    EXPECT_TRUE(modGlobal::IsSameOID(storedFamily("B002"), familyOid("COLO")));
}

TEST_P(PanelParentKey, TheFindButtonOffersTheFamiliesLikeTheTextAndTakesThePick)
{
    QString codeColumn, sendKeys;
    long offered = -1;
    // The handler plays the host: it notes what it is offered, puts its pick into oid and sets
    // managed, and the panel then associates that row.
    QObject::connect(panel, &vy::ctlVyDataPanel::OnRequestDataRows, panel,
                     [&](std::shared_ptr<clsDataSource> &rowsDS, const QString &keys, int32_t, int32_t, bool,
                         const QString &, const QString &code, bool, com::Variant &oid, bool &managed) {
                         codeColumn = code;
                         sendKeys = keys;
                         // Counted inside the handler, while the rows offered are at hand.
                         offered = rowsDS->RowCount(false);
                         oid = familyOid("COLO");
                         managed = true;
                     });
    // The text is found in the middle of COLO, so the search looks anywhere in the code and not
    // only at its beginning.
    type(u"Famiglia"_s, u"OL"_s);
    ASSERT_TRUE(findButton()->isVisible()) << "beside a parent's key while the row is new";
    ASSERT_TRUE(findButton()->isEnabled());

    // The signal is emitted directly, so the focus stays in Famiglia, the field the search takes
    // its text from.
    emit findButton()->Click();
    ui::testing::settle();

    EXPECT_EQ(codeColumn, u"Famiglia"_s);
    EXPECT_EQ(offered, 1) << "COLO holds the text, FERR does not";
    EXPECT_TRUE(prompts->msgBoxes().empty()) << "a pick is taken without asking";
    EXPECT_TRUE(modGlobal::IsSameOID(ds->ParentRowOID({}), familyOid("COLO")));
}

TEST_P(PanelParentKey, AFindThatMatchesNothingOffersEveryFamilyOnlyWhenAsked)
{
    int requests = 0;
    long offered = -1;
    // The handler leaves oid and managed as they are, like a host that shows the rows and gets no
    // pick.
    QObject::connect(panel, &vy::ctlVyDataPanel::OnRequestDataRows, panel,
                     [&](std::shared_ptr<clsDataSource> &rowsDS, const QString &, int32_t, int32_t, bool,
                         const QString &, const QString &, bool, com::Variant &, bool &) {
                         ++requests;
                         offered = rowsDS->RowCount(false);
                     });
    type(u"Famiglia"_s, u"ZZ"_s);
    // The refusal comes first: the host must not be asked at all, which the counter of 0 shows
    // before the second try.
    prompts->answerMsgBox(ui::vbNo);

    emit findButton()->Click();
    ui::testing::settle();

    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Nessuna corrispondenza trovata,  Selezionare ?"_s);
    // The second button is the default, so a plain Enter does not open the whole list.
    EXPECT_EQ(prompts->msgBoxes()[0].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(requests, 0);

    prompts->answerMsgBox(ui::vbYes);
    emit findButton()->Click();
    ui::testing::settle();

    // The counter runs over both clicks, so 1 belongs to the accepted one alone. The rows then
    // offered are the two families and not the empty result of the search for ZZ.
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(offered, 2) << "every family";
    // No parent may be told by a null link or by an Empty value; either one counts as nothing
    // associated.
    EXPECT_TRUE(ds->ParentRowOIDIsNull({}) || ds->ParentRowOID({}).isEmpty()) << "no pick, nothing associated";
}

// The parent level tests form a suite of their own and need their own instantiation to run on each
// engine.
INSTANTIATE_TEST_SUITE_P(Engines, PanelParentKey, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
