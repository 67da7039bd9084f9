// The viewer of on-line services with its tools, as the writer of a script
// uses it on a page served on loopback: pointing at an element gives the
// expression that reaches it and a statement that reads it, the statement
// box runs on the page, Esc asks before closing.

#include "OnLineServiceFixture.h"

#include "ui/plain/Buttons.h"
#include "ui/plain/TextBoxes.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QSemaphore>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

#include <memory>

namespace {

using namespace Qt::StringLiterals;

class ServiceViewer : public qvtest::OnLineServices {
protected:
    void TearDown() override
    {
        // The next test meets the window as the program first makes it.
        OnLineServices::TearDown();
        delete &viewer();
    }
    quorvik::frmOnLineServiceViewer &viewer() { return quorvik::frmOnLineServiceViewer::Default(); }
    template <class T>
    T *control(const char *name)
    {
        return viewer().findChild<T *>(QString::fromLatin1(name));
    }
    void showPage(const QString &html)
    {
        pages.page(u"/p"_s, html);
        viewer().ShowService(nullptr, false, false, u"Prova"_s);
        viewer().WebBrowser->control()->navigate(pages.url(u"/p"_s));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer().WebBrowser->loading(); }, 10000));
        ui::testing::settle();
    }
    /// Presses the mouse on the element box, drags it to the middle of the
    /// page's element with that id and lets it go there.
    void pointAt(const QString &id)
    {
        QLineEdit *box = control<QLineEdit>("txtPageElement");
        const QVariantList place =
            viewer()
                .WebBrowser->evaluate(u"(function(){var r=document.getElementById('%1').getBoundingClientRect();"
                                      u"return [r.left+r.width/2, r.top+r.height/2];})()"_s.arg(id))
                .toList();
        ASSERT_EQ(place.size(), 2);
        const QPoint inPage(int(place[0].toDouble()), int(place[1].toDouble()));
        const QPoint onBox = box->mapFrom(&viewer(), viewer().WebBrowser->mapTo(&viewer(), inPage));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(onBox), box->mapToGlobal(QPointF(onBox)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box, &release);
    }
    QString elementBox() { return control<QLineEdit>("txtPageElement")->text(); }
    QString statements() { return control<ui::MultiLineTextBox>("txtImmediate")->Text(); }
};

const QString kPage = uR"(<html><body style="margin:8px">
<table id="prezzi" border="1"><tr><td id="cella" style="width:200px">Olio "extra" 5 l<br>seconda riga</td><td><span style="display:block;width:120px">senza nome</span></td></tr></table>
<p><input name="q" id="primo" style="width:150px"><input name="q" style="width:150px" id="x2"></p>
<p><input name="solo" style="width:150px" id="s"></p>
</body></html>)"_s;

TEST_P(ServiceViewer, PointingAtAnElementGivesTheExpressionThatReachesItAndAStatementThatReadsIt)
{
    showPage(kPage);
    ui::testing::saveWindowArtifact(&viewer(), u"frmOnLineServiceViewer.png"_s);
    EXPECT_EQ(ui::testing::layoutFaults(&viewer()), QStringList());

    // A cell with an identifier and a text: the commented example finds it
    // by its first line, its quotes doubled.
    pointAt(u"cella"_s);
    EXPECT_EQ(elementBox(), u"objWebPage.document.all(\"cella\")"_s);
    EXPECT_EQ(statements(), u"MsgBox objWebPage.document.all(\"cella\").innerText\r\n"
                            u"'MsgBox objControl.FindElementByText(\"Olio \"\"extra\"\" 5 l\").sourceIndex"_s);
    EXPECT_TRUE(control<ui::CommandButton>("cmdEditContent")->isEnabled());

    // The second of two inputs named alike, without text: its place in the
    // group, no example.
    QWidget *found = control<QWidget>("txtFoundContent");
    pointAt(u"x2"_s);
    EXPECT_EQ(elementBox(), u"objWebPage.document.all(\"x2\")"_s);
    viewer().WebBrowser->evaluate(u"document.getElementById('x2').removeAttribute('id')"_s);
    pointAt(u"primo"_s);
    EXPECT_EQ(elementBox(), u"objWebPage.document.all(\"primo\")"_s);
    EXPECT_EQ(statements(), u"MsgBox objWebPage.document.all(\"primo\").innerText"_s);

    // An element with neither: its position in the document, read by the
    // content button.
    viewer().WebBrowser->evaluate(u"var e=document.querySelector('span'); e.id='tmp';"_s);
    const int32_t position =
        viewer().WebBrowser->evaluate(u"Array.prototype.indexOf.call(document.all, document.getElementById('tmp'))"_s).toInt();
    const QVariantList place = viewer().WebBrowser->evaluate(u"(function(){var r=document.getElementById('tmp')"
                                                             u".getBoundingClientRect();document.getElementById('tmp')"
                                                             u".removeAttribute('id');return [r.left+5,r.top+5];})()"_s)
                                   .toList();
    QLineEdit *box = control<QLineEdit>("txtPageElement");
    viewer().setPointerPosition(box->mapFrom(&viewer(), viewer().WebBrowser->mapTo(
                                                             &viewer(), QPoint(place[0].toInt(), place[1].toInt()))));
    viewer().IdentifyElementByPos();
    EXPECT_EQ(elementBox(), u"objWebPage.document.all(%1)"_s.arg(position));
    control<ui::CommandButton>("cmdEditContent")->click();
    EXPECT_TRUE(found->isVisible());
    EXPECT_EQ(static_cast<ui::MultiLineTextBox *>(found)->Text(), u"senza nome"_s);
    ui::testing::saveWindowArtifact(&viewer(), u"frmOnLineServiceViewer-content.png"_s);
}

TEST_P(ServiceViewer, TheStatementBoxRunsOnThePageAndItsErrorsNameTheLine)
{
    showPage(kPage);
    auto *immediate = control<ui::MultiLineTextBox>("txtImmediate");
    EXPECT_EQ(immediate->Text(), u"objWebPage.document\r\n"_s);
    immediate->setText(u"objWebPage.document.all(\"s\").value = \"ciao\"\r\nMsgBox objWebPage.Document.All(\"s\").Value"_s);
    control<ui::CommandButton>("cmdTest")->click();
    EXPECT_EQ(viewer().WebBrowser->evaluate(u"document.getElementById('s').value"_s).toString(), u"ciao"_s);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"ciao"_s);

    immediate->setText(u"x = 1\r\nobjWebPage.document.all(\"assente\").value = 1"_s);
    control<ui::CommandButton>("cmdTest")->click();
    ASSERT_EQ(prompts->msgBoxes().size(), 2u);
    EXPECT_EQ(prompts->msgBoxes()[1].prompt, u"Necessario oggetto: 'value'\r\rLinea VB: 2"_s);
    EXPECT_EQ(prompts->msgBoxes()[1].style & 0x70, int(ui::vbCritical));
}

// The page leaves for another while the element under the pointer is
// sought: nothing is identified, and the window goes on.
TEST_P(ServiceViewer, APageThatLeavesWhileAnElementIsSoughtIdentifiesNothing)
{
    // The page's walk waits on its first element until the next page has
    // begun to load, so that its answer can only come after that.
    auto begun = std::make_shared<QSemaphore>();
    pages.page(u"/hold"_s, [begun](const QUrlQuery &) {
        begun->tryAcquire(1, 10000);
        return QString();
    });
    pages.page(u"/altra"_s, u"<html><body>altra</body></html>"_s);
    showPage(uR"(<html><body><p id="t" style="width:150px">testo</p><script>
Object.defineProperty(HTMLElement.prototype, 'offsetTop', {get: function() {
    if (!window.held) { window.held = 1; var r = new XMLHttpRequest(); r.open('GET', '/hold', false); r.send(); }
    return 0;
}});
</script></body></html>)"_s);
    const QMetaObject::Connection started = QObject::connect(
        viewer().WebBrowser->page(), &QWebEnginePage::loadingChanged, [begun](const QWebEngineLoadingInfo &info) {
            if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) begun->release();
        });
    QTimer::singleShot(0, &viewer(), [this] { viewer().WebBrowser->control()->navigate(pages.url(u"/altra"_s)); });
    control<QLineEdit>("txtPageElement")->setText(u"objWebPage.document.all(\"t\")"_s);
    QLineEdit *box = control<QLineEdit>("txtPageElement");
    viewer().setPointerPosition(box->mapFrom(&viewer(), viewer().WebBrowser->mapTo(&viewer(), QPoint(20, 12))));

    EXPECT_NO_THROW(viewer().IdentifyElementByPos());
    QObject::disconnect(started);

    EXPECT_EQ(elementBox(), QString());
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Elemento non identificato."_s);
    EXPECT_TRUE(viewer().isVisible());
}

TEST_P(ServiceViewer, EscAsksBeforeClosing)
{
    showPage(kPage);
    prompts->answerMsgBox(ui::vbNo);
    QTest::keyClick(&viewer(), Qt::Key_Escape);
    ui::testing::settle();
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes()[0].prompt, u"Confermi l'uscita ?"_s);
    EXPECT_TRUE(viewer().isVisible());
    prompts->answerMsgBox(ui::vbYes);
    QTest::keyClick(&viewer(), Qt::Key_Escape);
    ui::testing::settle();
    EXPECT_FALSE(viewer().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Engines, ServiceViewer, ::testing::Values(qvtest::kEngines[0]), qvtest::engineName);

} // namespace
