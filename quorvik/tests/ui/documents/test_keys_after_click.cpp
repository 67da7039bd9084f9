// Keys a person types right after a click, without waiting for the screen,
// through the X server under a window manager: the clicked field takes
// them, whatever the click came into (a list closing, a document being
// read, a discount written to the rows), at 0, 50, 200 and 400 ms from the
// click to the keys.

#include "ShopDayFixture.h"

#include "quorvik/ui/documents/frmForniture.h"
#include "quorvik/ui/documents/frmVendite.h"

#include "vy_command/ctlVyCommand.h"
#include "vy_data_panel/ctlVyDataPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QThread>

namespace {

using namespace Qt::StringLiterals;

constexpr int kGaps[] = {0, 50, 200, 400};

/// The new supply's first writes, while its notice is up, taking their
/// time as they take it on a slow disk: a person's clicks and keys come
/// meanwhile and wait for the program.
class SlowNotice final : public QObject {
public:
    SlowNotice() { qApp->installEventFilter(this); }
    bool armed = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!armed || event->type() != QEvent::Show || watched->objectName() != u"frmMessage"_s) return false;
        armed = false;
        QThread::msleep(400);
        return false;
    }
};

/// The program's "not found" notice, which a code typed into the wrong
/// place brings up, and the details of an error: what they said kept, and
/// closed (the notice with No).
class NoticeCloser final : public QObject {
public:
    NoticeCloser() { qApp->installEventFilter(this); }
    QStringList said;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show) return false;
        auto *window = qobject_cast<QWidget *>(watched);
        if (!window || !window->isWindow()) return false;
        if (window->objectName() == u"frmMsgBeep"_s) {
            said << window->findChild<QLabel *>(u"lblMessage"_s)->text();
            QTimer::singleShot(50, window, [window] { window->findChild<vy::ctlVyCommand *>(u"cmdNo"_s)->Click(); });
        } else if (window->objectName() == u"frmShowException"_s) {
            said << u"an error's details"_s;
            QTimer::singleShot(50, window, [window] { window->close(); });
        }
        return false;
    }
};

class KeysAfterClick : public qvtest::ShopDayWindow {
protected:
    void SetUp() override
    {
        ShopDayWindow::SetUp();
        if (HasFatalFailure()) return;
        add("Fornitori", {{"RagioneSociale", "Oleificio Sud"}, {"Codice", "F1"}, {"PEC", "o@pec.it"}});
    }
    void TearDown() override
    {
        unloadOpen<quorvik::frmForniture>();
        ShopDayWindow::TearDown();
    }
    static QString focusedName()
    {
        QWidget *now = QApplication::focusWidget();
        return now ? now->objectName() : QString();
    }
};

// The causale is asked at each new supply: its list's Seleziona clicked,
// then at once the supplier's document number's field clicked, "F123"
// typed, Tab, the code box clicked and "A2" Enter, the first of those
// while the new supply is being written. Where the fields lie is learnt on
// a first supply opened as a person waits for it.
TEST_P(KeysAfterClick, ASupplysDocumentAndCodeTypedRightAfterTheirClicksGoWhereTheClicksWent)
{
    if (!ui::testing::personIsOnX()) GTEST_SKIP() << "a hand that does not wait for the screen needs an X server";
    options().Request_Causale = true;
    SlowNotice slow;
    NoticeCloser notFound;
    QPoint documentAt, codeAt;
    for (const int gap : {-1, 0, 50, 200, 400}) {
        SCOPED_TRACE(gap);
        ui::testing::PersonHand hand;
        std::vector<ListSeen> seen;
        std::vector<ListAct> acts{choosing(u"Codice"_s, u"F1"_s), choosing(u"Descrizione"_s, u"FATTURA"_s)};
        if (gap < 0) {
            acts.push_back(choosing(u"Descrizione"_s, u"ACQUISTO"_s));
        } else {
            acts.push_back(choosingAndGoingOn(
                u"Descrizione"_s, u"ACQUISTO"_s, hand,
                [&](ui::testing::PersonHand &h) {
                    h.pause(gap)
                        .clicksAt(documentAt)
                        .pause(gap)
                        .types(u"F123"_s)
                        .presses(Qt::Key_Tab)
                        .clicksAt(codeAt)
                        .pause(gap)
                        .types(u"A2"_s)
                        .presses(Qt::Key_Return);
                },
                [&slow] { slow.armed = true; }));
        }
        auto *opened = opensFromSection<quorvik::frmForniture>(u"Forniture"_s, acts, seen, {});
        ASSERT_TRUE(opened);
        quorvik::frmForniture &supply = *opened;
        vy::ctlVyDataPanel *header = ui::control<vy::ctlVyDataPanel>(&supply, "DataPanel");
        QLineEdit *code = ui::control<QLineEdit>(&supply, "txtCode_Articolo");
        const auto rows = [&] { return supply.header()->GetReference(u"Dettagli"_s)->RowCount(false); };
        if (gap < 0) {
            QWidget *document = header->GetFieldControl(u"Documento"_s);
            qvtest::waitUntilClickable(document);
            documentAt = document->mapToGlobal(QPoint(6, document->height() / 2));
            codeAt = code->mapToGlobal(QPoint(6, code->height() / 2));
        } else {
            hand.go([&] { return rows() == 1; });
            ui::testing::saveWindowArtifact(&supply, u"KeysAfterClick-supply.png"_s);

            EXPECT_EQ(header->GetFieldValue(u"Documento"_s).toString(), u"F123"_s);
            EXPECT_EQ(rows(), 1) << notFound.said.join(u'|').toStdString();
            EXPECT_EQ(focusedName(), u"txtCode_Articolo"_s);
        }
        prompts->answerMsgBox(ui::vbYes);
        supply.Unload();
        ui::testing::settle();
    }
}

// A sale with a row at no discount: the discount box given 10, then at
// once the code box clicked and "A2" Enter. Leaving the discount asks
// whether the rows take it (Yes): the row there and the new one both at
// 10 %, the new one added from the code typed.
TEST_P(KeysAfterClick, ASalesCodeTypedRightAfterTheDiscountIsSetComesInAndBothRowsTakeTheDiscount)
{
    if (!ui::testing::personIsOnX()) GTEST_SKIP() << "a hand that does not wait for the screen needs an X server";
    NoticeCloser notFound;
    show(u"Vendite"_s);
    for (const int gap : kGaps) {
        SCOPED_TRACE(gap);
        defaults("C1", "SCONTRINO FISCALE", "VENDITA");
        prompts->clear();
        ASSERT_TRUE(personOpens<quorvik::frmVendite>(Qt::Key_F9, Qt::NoModifier, u"sale"_s));
        ui::testing::personTypes(u"A1"_s);
        ui::testing::personPresses(Qt::Key_Return);
        auto rows = form().header()->GetReference(u"Dettagli"_s);
        ASSERT_EQ(rows->RowCount(false), 1);
        prompts->answerMsgBox(ui::vbYes);  // Vuoi applicare lo sconto agli articoli già selezionati ?
        personDiscountsAndTypesAtOnce(u"10"_s, u"A2"_s, gap, 2);

        EXPECT_EQ(asked(), QStringList{u"Vuoi applicare lo sconto agli articoli già selezionati ?"_s})
            << notFound.said.join(u'|').toStdString();
        rows = form().header()->GetReference(u"Dettagli"_s);
        QStringList discounted;
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            discounted << rows->ColValueStr(u"Codice"_s) + u' ' + rows->ColValueStr(u"PercentualeSconto"_s);
        discounted.sort();
        EXPECT_EQ(discounted, (QStringList{u"A1 10"_s, u"A2 10"_s}));
        EXPECT_EQ(focusedName(), u"txtCode_Articolo"_s);
        prompts->clear();
        prompts->answerMsgBox(ui::vbYes);
        form().Unload();
        ui::testing::settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, KeysAfterClick, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
