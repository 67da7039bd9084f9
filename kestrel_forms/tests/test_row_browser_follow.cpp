// The row browser of a workstation on an archive shared with another: an
// article the other adds, writes again or deletes shows in the list at the
// window's next tick, with no click, the current row kept where it still
// is; a tick with nothing changed elsewhere reads nothing again, a list
// behind a window the person works in waits for the person to come back,
// and on an archive of one workstation the list is not asked at all.

#include "BrowserArchive.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/entry/frmDataGrid.h"

#include "datasource/clsDataSourceEvents.h"

#include "ui/data/DataGrid.h"
#include "ui/testing/UiTestSupport.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

using namespace Qt::StringLiterals;
using kforms::frmDataGrid;

class BrowserFollow : public kftest::BrowserArchive {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BrowserArchive::SetUp());
        fillArticles(5);   // ART000001 .. ART000005
        other = std::make_shared<clsConnection>();
        other->ConnectEx(cn->ConnectionString(), {}, {}, {}, GetParam().kind);
    }
    void TearDown() override
    {
        if (other) other->Disconnect(true);
        BrowserArchive::TearDown();
    }
    /// Opens the list of the articles, runs `act` on it once it is up and closes it.
    void open(const std::function<void(frmDataGrid &)> &act)
    {
        auto df = kforms::clsKestrelForm::Implicit()->GetDataForm(
            table("Articoli")->GetDataSource(cn, QStringLiteral("1=1"), QStringLiteral("Codice")));
        kftest::whenShown<frmDataGrid>([&](frmDataGrid &w) {
            (void)QTest::qWaitForWindowActive(&w);
            ui::testing::settle();
            rereads = std::make_shared<int>(0);
            w.DataSource()->Events()->OnRefreshRecordset.connect(rereads, [count = rereads](clsDataSource &) {
                ++*count;
            });
            act(w);
            w.Unload();
        });
        df->ShowRows(-1, -1, false, QStringLiteral("Descrizione"), QStringLiteral("Codice"));
    }
    static void tick(frmDataGrid &w) { kftest::followArchiveTick(w); }
    static QTableView *view(frmDataGrid &w) { return w.findChild<ui::DataGrid *>("dgView")->findChild<QTableView *>(); }
    static int column(frmDataGrid &w, const QString &caption)
    {
        const auto *model = view(w)->model();
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == caption) return c;
        return -1;
    }
    /// The column's texts as the grid shows them, top to bottom.
    static QStringList shown(frmDataGrid &w, const QString &caption)
    {
        const int c = column(w, caption);
        const auto *model = view(w)->model();
        QStringList texts;
        for (int row = 0; c >= 0 && row < model->rowCount(); ++row)
            texts << model->data(model->index(row, c)).toString().trimmed();
        return texts;
    }
    /// The code of the row the grid and its data source stand on.
    static QString current(frmDataGrid &w)
    {
        const auto *model = view(w)->model();
        const QString onGrid =
            model->data(model->index(view(w)->currentIndex().row(), column(w, QStringLiteral("Codice")))).toString();
        const QString onSource = w.DataSource()->ColValue(com::Variant(QStringLiteral("Codice"))).toString();
        EXPECT_EQ(onGrid.trimmed(), onSource.trimmed()) << "the grid stands where its data source does";
        return onSource.trimmed();
    }
    static QString counted(frmDataGrid &w) { return w.findChild<QLabel *>("lblNumElements")->text(); }
    /// The row of the code on the other workstation, read to be written.
    std::shared_ptr<clsDataSource> otherRow(const QString &code) const
    {
        return table("Articoli")->GetDataSource(other, QStringLiteral("Codice = '%1'").arg(code), QStringLiteral("OID"));
    }
    void otherAdds(const QString &code) const
    {
        auto rows = table("Articoli")->GetDataSource(other, QStringLiteral("1=0"));
        rows->AddRow({{QStringLiteral("Codice"), com::Variant(code)},
                      {QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Nuovo ") + code)}});
    }

    std::shared_ptr<clsConnection> other;
    std::shared_ptr<int> rereads;
};

class SharedBrowserFollow : public BrowserFollow {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BrowserFollow::SetUp());
        // The archive the shop's workstations share.
        cn->setAccessType(kratMultiUser);
    }
};

TEST_P(SharedBrowserFollow, WhatTheOtherWorkstationAddsWritesOrDeletesShowsAtTheNextTick)
{
    QStringList added, written, deleted;
    QString atAdded, atWritten, atDeleted, countAdded;
    int quiet = -1, afterAdd = -1, afterWrite = -1, afterDelete = -1, settled = -1;
    open([&](frmDataGrid &w) {
        ASSERT_EQ(shown(w, QStringLiteral("Codice")).size(), 5);
        ASSERT_TRUE(w.DataSource()->FindRowOID(otherRow(QStringLiteral("ART000003"))->RowOID(), false));
        ui::testing::settle();
        ASSERT_EQ(current(w), u"ART000003");

        ASSERT_NO_FATAL_FAILURE(tick(w));
        quiet = *rereads;

        otherAdds(QStringLiteral("ART000000"));
        ASSERT_NO_FATAL_FAILURE(tick(w));
        afterAdd = *rereads;
        added = shown(w, QStringLiteral("Codice"));
        atAdded = current(w);
        countAdded = counted(w);
        ui::testing::saveWindowArtifact(&w, QStringLiteral("frmDataGrid-followed.png"));

        auto row = otherRow(QStringLiteral("ART000004"));
        ASSERT_TRUE(row->RowFirst());
        row->setColValue(QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Articolo 4 scontato")));
        row->UpdateRow();
        ASSERT_NO_FATAL_FAILURE(tick(w));
        afterWrite = *rereads;
        written = shown(w, QStringLiteral("Descrizione"));
        atWritten = current(w);

        other->ExecuteQueryDirect(QStringLiteral("DELETE FROM Articoli WHERE Codice = 'ART000002'"));
        ASSERT_NO_FATAL_FAILURE(tick(w));
        afterDelete = *rereads;
        deleted = shown(w, QStringLiteral("Codice"));
        atDeleted = current(w);

        ASSERT_NO_FATAL_FAILURE(tick(w));
        settled = *rereads;
    });

    EXPECT_EQ(quiet, 0) << "nothing changed elsewhere: nothing read again";
    EXPECT_EQ(afterAdd, 1);
    EXPECT_EQ(added, QStringList({"ART000000", "ART000001", "ART000002", "ART000003", "ART000004", "ART000005"}));
    EXPECT_EQ(countAdded, u"6"_s);
    EXPECT_EQ(afterWrite, 2);
    EXPECT_TRUE(written.contains(u"Articolo 4 scontato"_s)) << written.join(u'|').toStdString();
    EXPECT_EQ(afterDelete, 3);
    EXPECT_EQ(deleted, QStringList({"ART000000", "ART000001", "ART000003", "ART000004", "ART000005"}));
    for (const auto &at : {atAdded, atWritten, atDeleted}) EXPECT_EQ(at, u"ART000003"_s) << "the current row is kept";
    EXPECT_EQ(settled, 3) << "what was read is read once";
}

// A window over the list (a row form, a question): the list is not read
// again under it; the person back on the list finds the other's row.
TEST_P(SharedBrowserFollow, AListBehindAnotherWindowWaitsForThePersonToComeBack)
{
    int underTheWindow = -1, back = -1;
    QStringList shownBack;
    open([&](frmDataGrid &w) {
        otherAdds(QStringLiteral("ART000006"));
        ui::Form over;
        over.setObjectName(QStringLiteral("frmOver"));
        QTimer::singleShot(0, &over, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&over));
            tick(w);
            underTheWindow = *rereads;
            over.Unload();
        });
        over.Show(ui::vbModal, &w);
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_NO_FATAL_FAILURE(tick(w));
        back = *rereads;
        shownBack = shown(w, QStringLiteral("Codice"));
    });

    EXPECT_EQ(underTheWindow, 0);
    EXPECT_EQ(back, 1);
    EXPECT_EQ(shownBack.size(), 6) << shownBack.join(u'|').toStdString();
}

// One workstation alone on its archive: no other writes to follow, nothing asked.
TEST_P(BrowserFollow, OnAnArchiveOfOneWorkstationTheListIsNotReadAgain)
{
    int afterAdd = -1;
    QStringList codes;
    open([&](frmDataGrid &w) {
        otherAdds(QStringLiteral("ART000006"));
        ASSERT_NO_FATAL_FAILURE(tick(w));
        afterAdd = *rereads;
        codes = shown(w, QStringLiteral("Codice"));
    });

    EXPECT_EQ(afterAdd, 0);
    EXPECT_EQ(codes.size(), 5);
}

INSTANTIATE_TEST_SUITE_P(Engines, SharedBrowserFollow, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, BrowserFollow, ::testing::ValuesIn(kftest::kEngines), kftest::engineName);

} // namespace
