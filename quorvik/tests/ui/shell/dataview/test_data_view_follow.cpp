// The sales list of a till on an archive shared with another till: a
// receipt the other till confirms, or one it writes again, shows in the
// list at the window's next tick, without a click on another section and
// back; a tick with nothing changed elsewhere reads nothing again, and a
// list behind a window the person works in stays as it is until the person
// is back on it.

#include "DataViewFixture.h"

#include "../../../support/SaleSequence.h"

#include "kestrel_forms/tests/FormsTestSupport.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"
#include "os/modOSWinUtil.h"

#include "ui/testing/UiTestSupport.h"

#include <QTest>

namespace {

using namespace Qt::StringLiterals;

class DataViewFollow : public qvtest::DataViewWindow {
protected:
    void SetUp() override
    {
        DataViewWindow::SetUp();
        if (HasFatalFailure()) return;
        // The shop's tills share the archive, each with its user logged in.
        cn->setAccessType(kratMultiUser);
        modOSWinUtil::OverrideLocalComputerName(u"CASSA1"_s);
        cn->UserLogin(u"anna"_s, database);
    }
    void TearDown() override
    {
        if (other) other->Disconnect(true);
        modOSWinUtil::OverrideLocalComputerName({});
        DataViewWindow::TearDown();
    }
    /// The other till, logged in on its own computer.
    void otherTill()
    {
        other = std::make_shared<clsConnection>();
        other->ConnectEx(connectionString, {}, {}, {}, GetParam().kind, nullptr, 0, kratMultiUser, vybDefault,
                         oloLockEditRow, mlmInfrastructure, {}, vybFalse);
        modOSWinUtil::OverrideLocalComputerName(u"CASSA2"_s);
        other->UserLogin(u"bruno"_s, database);
    }
    /// A receipt of one A1 confirmed on the other till.
    void otherTillSells()
    {
        qvtest::SaleSequence sale(other, table(u"Vendite"_s));
        sale.header(u"C1"_s, u"SCONTRINO FISCALE"_s);
        sale.add({articles[0], 1});
        sale.pay(u"CONTANTI"_s);
        sale.confirm();
    }
    /// The window's tick, as it comes every few seconds.
    void tick() { kftest::followArchiveTick(*window); }
    /// How many times the section's rows were read again from now on.
    std::shared_ptr<int> countRereads()
    {
        auto count = std::make_shared<int>(0);
        view().m_objCurDSEvents->OnRefreshRecordset.connect(count, [count](clsDataSource &) { ++*count; });
        return count;
    }

    std::shared_ptr<clsConnection> other;
};

TEST_P(DataViewFollow, AReceiptTheOtherTillConfirmsShowsInTheSalesListAtTheNextTick)
{
    saleOn(QDateTime::currentDateTime());
    show(u"Vendite"_s);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_EQ(shown("Numero").size(), 1);
    otherTill();
    const auto rereads = countRereads();
    // The person on the till's own receipt.
    ASSERT_TRUE(view().m_objCurDataSource->RowFirst());
    const auto ours = view().m_objCurDataSource->RowOID();
    ASSERT_FALSE(ours.isNullish());

    ASSERT_NO_FATAL_FAILURE(tick());
    const int quietRereads = *rereads;
    otherTillSells();
    ASSERT_NO_FATAL_FAILURE(tick());

    EXPECT_EQ(view().m_objCurDataSource->RowOID().toDouble(), ours.toDouble())
        << "the list stays on the receipt the person stood on";

    EXPECT_EQ(quietRereads, 0) << "nothing changed elsewhere: nothing read again";
    EXPECT_EQ(shown("Numero").size(), 2) << shown("Numero").join(u'|').toStdString();
    EXPECT_EQ(*rereads, 1);
    EXPECT_EQ(statusCount(), u"2 Elementi"_s);
    ASSERT_NO_FATAL_FAILURE(tick());
    EXPECT_EQ(*rereads, 1) << "the other till's receipt is read once";

    // The first receipt written again on the other till: read again too.
    auto first = table(u"Vendite"_s)->GetDataSource(other, u"1=1"_s, u"OID"_s);
    ASSERT_TRUE(first->RowFirst());
    first->setColValue(u"Riferimento"_s, u"Rif. 12"_s);
    first->UpdateRow();
    ASSERT_NO_FATAL_FAILURE(tick());
    EXPECT_EQ(*rereads, 2);
    EXPECT_TRUE(shown("Riferimento").contains(u"Rif. 12"_s)) << shown("Riferimento").join(u'|').toStdString();
}

// A window over the list (a question, a document being typed): the list is
// not read again under it; the person back on the list finds the receipt.
TEST_P(DataViewFollow, AListBehindAnotherWindowWaitsForThePersonToComeBack)
{
    show(u"Vendite"_s);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    otherTill();
    const auto rereads = countRereads();
    otherTillSells();
    ui::Form over;
    over.setObjectName(u"frmOver"_s);
    over.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&over));

    ASSERT_NO_FATAL_FAILURE(tick());
    const int underTheWindow = *rereads;
    over.Unload();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_NO_FATAL_FAILURE(tick());

    EXPECT_EQ(underTheWindow, 0);
    EXPECT_EQ(shown("Numero").size(), 1);
    EXPECT_EQ(*rereads, 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, DataViewFollow, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
