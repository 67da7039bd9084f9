// The cross table's rows captioned by a custom field of segments, on both
// engines: one header column per segment, each with the segment's part of
// the caption. Texts are stored filled to their sizes with the table's
// filler, so the captions are too (and no caption is too short for the
// definition).

#include "BidimArchive.h"

#include "vy_data_panel_manager/KestrelForms.h"
#include "vy_data_panel_manager/ctlVyBidimData.h"

#include "database/itfNotifyEvent.h"
#include "definitions/clsDefColumn.h"

#include "ui/data/FlexGrid.h"
#include "ui/testing/UiTestSupport.h"

#include <QWidget>

namespace {

using namespace Qt::StringLiterals;

// Stock by place: the place is a shelf (2 letters) and a level (3 digits),
// joined by the custom field Posto.
class tblGiacenze final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(u"Giacenze"_s);
        // The filler pads a short text to its column's size: "C" in the two-letter Scaffale is
        // stored as "C_", and "Viti" in the ten-letter Articolo as "Viti______". The expected
        // captions depend on it.
        identity.setTextFillerChar(u"_"_s);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        kftest::tblCategorie::optional(col, "Scaffale", krxdText, 2);
        kftest::tblCategorie::optional(col, "Ripiano", krxdText, 3);
        // Size 0 goes with an expression here: the value is put together from the two fields,
        // whose sizes 2 and 3 decide where each segment of a caption ends.
        col.Add(u"Posto"_s, krxdText, 0, u"Scaffale & Ripiano"_s);
        kftest::tblCategorie::optional(col, "Articolo", krxdText, 10);
        kftest::tblCategorie::optional(col, "Qta", krxdDouble);
    }
};

class StockDefinition final : public itfDefDatabase {
public:
    void Define(clsDefTables &tables) override { tables.Add(std::make_shared<tblGiacenze>()); }
};

class Questions final : public itfNotifyEvent {
public:
    // The answer argument is left untouched; the message is only kept, so the test can prove that
    // none was raised.
    void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType, const QString &message, bool &) override
    {
        asked << message;
    }
    QStringList asked;
};

class BidimSegments : public kftest::FormsArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openArchive(std::make_shared<StockDefinition>()));
        vy::setKestrelForms(forms);
        // The condition 1=0 matches no row: this data source is opened only to add to.
        auto ds = table("Giacenze")->GetDataSource(cn, u"1=0"_s);
        struct Row {
            const char *shelf, *level, *article;
            double qty;
        };
        // The first two rows share a place, so they must fall into one row of the cross table. The
        // third has values shorter than both segments, so it needs the filler.
        for (const Row &r : {Row{"AB", "001", "Viti", 10}, Row{"AB", "001", "Dadi", 3}, Row{"C", "12", "Viti", 4}})
            ds->AddRow({{u"Scaffale"_s, com::Variant(QString::fromUtf8(r.shelf))},
                        {u"Ripiano"_s, com::Variant(QString::fromUtf8(r.level))},
                        {u"Articolo"_s, com::Variant(QString::fromUtf8(r.article))},
                        {u"Qta"_s, com::Variant(r.qty)}});
        form.resize(600, 300);
        grid = new vy::ctlVyBidimData(&form);
        grid->setGeometry(0, 0, 580, 280);
        form.show();
        ui::testing::settle();
    }
    void TearDown() override
    {
        // The grid goes before the forms library is withdrawn and the archive closed. A deleted
        // child leaves its Qt parent, so the form does not delete it again.
        delete grid;
        vy::setKestrelForms(nullptr);
        FormsArchive::TearDown();
    }
    std::string texts() const { return vytest::gridTexts(*grid->InternalGrid()); }

    std::shared_ptr<vytest::RecordingFormsLibrary> forms = std::make_shared<vytest::RecordingFormsLibrary>();
    QWidget form;
    vy::ctlVyBidimData *grid = nullptr;
};

TEST_P(BidimSegments, EverySegmentGetsAHeaderColumn)
{
    // Ordering by OID puts Viti before Dadi in the expected headings, which is not their
    // alphabetical order.
    auto base = table("Giacenze")->GetDataSource(cn, u"1=1"_s, u"OID"_s);
    auto questions = std::make_shared<Questions>();
    base->setGlobalNotificationObject(questions);
    std::shared_ptr<clsDataSource> none;
    std::shared_ptr<kforms::clsGridSetting> noSetting;

    grid->SetDataEx(base, u"Qta"_s, u"Articolo"_s, u"Posto"_s, {}, com::Variant::missing(), none, none, noSetting,
                    false, false, oxyNone, oxyNone);

    // Place AB 001 holds 10 under Viti and 3 under Dadi; C_ 12_ has no Dadi row, so its last cell
    // is empty rather than 0.
    EXPECT_EQ(texts(), "Scaffale|Ripiano|Viti______|Dadi______\n"
                       "AB|001|10|3\n"
                       "C_|12_|4|");
    EXPECT_TRUE(questions->asked.isEmpty()) << questions->asked.join(u'\n').toStdString();
    EXPECT_EQ(grid->InternalGrid()->FixedCols(), 2);
    // Row 0 is the heading, so 2 is the second place. Its segments come back joined, each followed
    // by a space.
    EXPECT_EQ(grid->GetGridHeaderY(2, true), u"C_ 12_ "_s);
}

INSTANTIATE_TEST_SUITE_P(Engines, BidimSegments, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
