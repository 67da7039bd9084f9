#include "quorvik/ui/web/frmOnLineServiceViewer.h"

#include "quorvik/services/web/WebBrowserControl.h"
#include "quorvik/ui/common/modZentoFormUtility_ui.h"
#include "quorvik/ui/web/ViewerLayout.h"
#include "quorvik/ui/web/WebPageBrowser.h"

#include "ui/design/ControlKinds.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/PictureBox.h"
#include "ui/plain/TextBoxes.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"
#include "ui/runtime/Twips.h"

#include "com/ComError.h"
#include "net/InetControl.h"
#include "script/ScriptControl.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

using namespace ::ui::kind;

const QString kViewerCR = u"\r"_s;

const ::ui::FormDesign kViewerForm = {
    .Caption = "Visualizzatore Servizi in Linea",
    .Width = 8295,
    .Height = 5745,
    .Font = {"MS Sans Serif", 8.25},
    .StartUpPosition = 0,
    .KeyPreview = true,
    .MinButton = false,
};

// The bottom panel's tools; the browser goes between the top bar and it.
const ::ui::ControlDesign kViewerControls[] = {
    {"cmdGoPrev", CommandButton, {60, 30, 375, 315}, {.Caption = "3", .Font = {"Webdings", 10}, .TabStop = false}},
    {"cmdGoNext", CommandButton, {465, 30, 375, 315}, {.Caption = "4", .Font = {"Webdings", 10}, .TabStop = false}},
    {"lblMsg", Label, {900, 60, 6975, 255}, {}},
    {"imgSignal", Label, {7995, 67, 240, 240}, {.ToolTipText = "Indica se la pagina è in elaborazione (rosso)"}},
    {"pnlBottom", PictureBox, {0, 4290, 8295, 1455}, {.Align = ::ui::vbAlignBottom, .BorderStyle = 0}},
    {"lblImmediate", Label, {60, 45, 6900, 225},
     {.Caption = "Esecuzione immediata dei comandi (VB Script) sulla pagina corrente:", .Container = "pnlBottom"}},
    {"txtImmediate", MultiLineTextBox, {60, 285, 6900, 645},
     {.TabIndex = 0, .Container = "pnlBottom", .ForeColor = 0xFF0000}},
    {"cmdTest", CommandButton, {7065, 285, 1125, 645}, {.Caption = "Esegui", .TabIndex = 1, .Container = "pnlBottom"}},
    {"lblFind", Label, {60, 1050, 700, 255}, {.Caption = "TROVA:", .Container = "pnlBottom"}},
    {"txtPageElement", TextBox, {780, 1005, 5760, 315},
     {.Font = {"Courier New", 9},
      .ToolTipText = "Cliccare e rilasciare il mouse nell'elemento della pagina interessato",
      .TabIndex = 2,
      .Container = "pnlBottom"}},
    {"cmdEditContent", CommandButton, {6600, 1005, 360, 315},
     {.Caption = "...", .ToolTipText = "Contenuto dell'elemento selezionato", .TabIndex = 3, .Container = "pnlBottom"}},
    {"txtFoundContent", MultiLineTextBox, {780, 2000, 6180, 1200},
     {.ToolTipText = "Contenuto dell'elemento trovato", .Visible = false}},
};

QPixmap signalPicture(bool busy)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(busy ? QColor(220, 30, 30) : QColor(40, 170, 60));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    return picture;
}

// The text of a script failure as the viewer shows it.
QString failureText(const script::ScriptControl &engine, const com::ComError &e)
{
    const script::ScriptError &error = engine.error();
    QString text = (error.isSet() ? error.description : e.description()) + kViewerCR;
    if (error.isSet() && error.line > 0) text += kViewerCR + u"Linea VB: "_s + QString::number(error.line);
    return text;
}

// The statement box's MsgBox and InputBox are the program's own boxes.
class ViewerScriptUi final : public script::UserInterface {
public:
    int msgBox(const QString &prompt, int buttons, const QString &title) override
    {
        return ::ui::MsgBox(prompt, buttons, title);
    }
    std::optional<QString> inputBox(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        return ::ui::InputBox(prompt, title, defaultText);
    }
};

// The innermost element under a point of the page, walked in the page: its
// reference (identifier, name with its place in a group of that name, or
// position in the document) and the first line of its text.
const QString kIdentify = uR"JS((function(x, y) {
    var all = document.all, body = document.body || document.documentElement;
    var st = body.scrollTop, sl = body.scrollLeft;
    var best = -1, bt = 0, bl = 0, bh = 0, bw = 0, ref = null, idx = '';
    for (var i = 0; i < all.length; i++) {
        var e = all[i];
        if (!(e instanceof HTMLElement)) continue;
        var top = e.offsetTop - st, left = e.offsetLeft - sl;
        for (var p = e.offsetParent; p; p = p.offsetParent) { top += p.offsetTop; left += p.offsetLeft; }
        var h = e.offsetHeight, w = e.offsetWidth;
        if (top <= y && top >= bt && left <= x && left >= bl && y < top + h && (h <= bh || bh == 0)
            && x < left + w && (w <= bw || bw == 0)) {
            best = i; bt = top; bl = left; bh = h; bw = w; idx = '';
            if (e.id) ref = '"' + e.id + '"';
            else if (e.getAttribute && e.getAttribute('name')) {
                var n = e.getAttribute('name'), g = all.namedItem(n);
                ref = '"' + n + '"';
                if (g && !(g instanceof Element)) idx = '(' + Array.prototype.indexOf.call(g, e) + ')';
            } else ref = String(i);
        }
    }
    if (best < 0) return null;
    return {ref: ref, idx: idx, text: all[best].innerText || ''};
}))JS"_s;

} // namespace

frmOnLineServiceViewer::frmOnLineServiceViewer(QWidget *owner) : ::ui::Form(owner)
{
    setObjectName(u"frmOnLineServiceViewer"_s);
    ::ui::buildForm(this, kViewerForm, kViewerControls);
    cmdGoPrev = ::ui::control<::ui::CommandButton>(this, "cmdGoPrev");
    cmdGoNext = ::ui::control<::ui::CommandButton>(this, "cmdGoNext");
    lblMsg = ::ui::control<QLabel>(this, "lblMsg");
    imgSignal = ::ui::control<QLabel>(this, "imgSignal");
    pnlBottom = ::ui::control<::ui::PictureBox>(this, "pnlBottom");
    txtImmediate = ::ui::control<::ui::MultiLineTextBox>(this, "txtImmediate");
    cmdTest = ::ui::control<::ui::CommandButton>(this, "cmdTest");
    txtPageElement = ::ui::control<QLineEdit>(this, "txtPageElement");
    cmdEditContent = ::ui::control<::ui::CommandButton>(this, "cmdEditContent");
    txtFoundContent = ::ui::control<::ui::MultiLineTextBox>(this, "txtFoundContent");

    WebBrowser = new WebPageBrowser(this);
    WebBrowser->setObjectName(u"WebBrowser"_s);
    WebBrowser->setGeometry(::ui::twipsToPixelsX(60), ::ui::twipsToPixelsY(375), ::ui::twipsToPixelsX(8175),
                            ::ui::twipsToPixelsY(5745 - 375 - 1455));
    Inet = new net::InetControl(this);
    Inet->setObjectName(u"Inet"_s);
    tmrRefresh = new QTimer(this);
    tmrRefresh->setInterval(1000);

    lblMsg->setAlignment(Qt::AlignCenter);
    imgSignal->setScaledContents(true);
    imgSignal->setPixmap(signalPicture(false));
    txtImmediate->setText(u"objWebPage.document\r\n"_s);
    txtPageElement->setReadOnly(true);
    txtPageElement->installEventFilter(this);
    txtFoundContent->setLocked(true);
    txtFoundContent->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtFoundContent->installEventFilter(this);
    cmdEditContent->setEnabled(false);

    connect(cmdGoPrev, &::ui::CommandButton::Click, this, [this] { WebBrowser->back(); });
    connect(cmdGoNext, &::ui::CommandButton::Click, this, [this] { WebBrowser->forward(); });
    connect(cmdTest, &::ui::CommandButton::Click, this, &frmOnLineServiceViewer::cmdTest_Click);
    connect(cmdEditContent, &::ui::CommandButton::Click, this, &frmOnLineServiceViewer::cmdEditContent_Click);
    connect(txtPageElement, &QLineEdit::textChanged, this,
            [this](const QString &text) { cmdEditContent->setEnabled(!text.isEmpty()); });
    connect(tmrRefresh, &QTimer::timeout, this, &frmOnLineServiceViewer::RefreshState);
    // The state asks the page: never from inside the browser's own signals,
    // whose answers could only come after them.
    connect(
        WebBrowser, &WebPageBrowser::pageEvent, this,
        [this](const QString &eventName) {
            if (eventName == u"DocumentComplete" || eventName == u"DownloadBegin" || eventName == u"NavigateError"
                || eventName == u"BeforeNavigate2")
                RefreshState();
        },
        Qt::QueuedConnection);
    connect(WebBrowser, &QWebEngineView::loadProgress, this, [this] { RefreshState(); }, Qt::QueuedConnection);
}

frmOnLineServiceViewer::~frmOnLineServiceViewer() = default;

frmOnLineServiceViewer &frmOnLineServiceViewer::Default()
{
    static QPointer<frmOnLineServiceViewer> shared;
    if (!shared) shared = new frmOnLineServiceViewer();
    return *shared;
}

void frmOnLineServiceViewer::ShowService(QWidget *parent, bool disableTools, bool hideModeProcess,
                                         const QString &serviceName)
{
    m_hideMode = hideModeProcess;
    if (hideModeProcess) setWindowState(::ui::vbNormal);
    lblMsg->setText(serviceName);
    lblMsg->setProperty("Tag", serviceName);
    pnlBottom->setVisible(!disableTools);
    if (hideModeProcess) {
        Load();
    } else {
        Show(::ui::vbModeless, parent);
    }
    Form_Resize();
}

void frmOnLineServiceViewer::Form_Load()
{
    if (WebBrowser->url().isEmpty()) {
        // The empty page is there before a run starts watching the browser.
        QEventLoop loaded;
        connect(WebBrowser, &QWebEngineView::loadFinished, &loaded, &QEventLoop::quit);
        QTimer::singleShot(5000, &loaded, &QEventLoop::quit);
        WebBrowser->control()->navigate(u"about:blank"_s);
        if (WebBrowser->loading()) loaded.exec(QEventLoop::ExcludeUserInputEvents);
    }
    lblMsg->clear();
    modZentoFormUtility::LoadFormPosition(this, true, false, 0, 0);
    tmrRefresh->start();
}

void frmOnLineServiceViewer::Form_Activate() { RefreshState(); }

void frmOnLineServiceViewer::Form_QueryUnload(bool &, int16_t)
{
    // A page still loading is stopped; the window always closes.
    try {
        if (WebBrowser->control()->busy()) WebBrowser->halt();
    } catch (const com::ComError &) {
    }
    tmrRefresh->stop();
    modZentoFormUtility::SaveFormPosition(this, false, false);
}

void frmOnLineServiceViewer::RefreshState()
{
    bool busy = true;
    try {
        busy = WebBrowser->control()->busy();
    } catch (const com::ComError &) {
    }
    const QString caption = busy ? u"&Stop"_s : u"&Esegui"_s;
    const QString signal = busy ? u"BUSY"_s : QString();
    if (imgSignal->property("Tag").toString() != signal || imgSignal->pixmap().isNull()) {
        imgSignal->setProperty("Tag", signal);
        imgSignal->setPixmap(signalPicture(busy));
    }
    QString status = lblMsg->property("Tag").toString();
    const QString tag = WebBrowser->tag();
    if (!tag.isEmpty()) status += u" - "_s + tag;
    if (lblMsg->text() != status) lblMsg->setText(status);
    if (cmdTest->Caption() != caption) {
        txtPageElement->clear();
        cmdTest->setCaption(caption);
        txtImmediate->setEnabled(!busy);
    }
}

void frmOnLineServiceViewer::cmdTest_Click()
{
    try {
        if (WebBrowser->control()->busy()) {
            WebBrowser->halt();
        } else {
            RunImmediateCode();
        }
    } catch (const com::ComError &e) {
        ::ui::MsgBox(e.description(), ::ui::vbOKOnly);
    }
}

void frmOnLineServiceViewer::RunImmediateCode()
{
    script::ScriptControl engine;
    try {
        engine.setLanguage(u"vbscript"_s);
        engine.setUserInterface(std::make_shared<ViewerScriptUi>());
        engine.addObject(u"objWebPage"_s, WebBrowser->control());
        engine.addCode(txtImmediate->Text());
    } catch (const com::ComError &e) {
        ::ui::MsgBox(failureText(engine, e), ::ui::vbCritical);
    }
}

bool frmOnLineServiceViewer::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == txtPageElement) {
        if (e->type() == QEvent::MouseButtonPress) {
            txtPageElement->grabMouse(Qt::CrossCursor);
            m_pointer = static_cast<QMouseEvent *>(e)->position().toPoint();
            return true;
        }
        if (e->type() == QEvent::MouseMove) {
            m_pointer = static_cast<QMouseEvent *>(e)->position().toPoint();
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            txtPageElement->releaseMouse();
            m_pointer = static_cast<QMouseEvent *>(e)->position().toPoint();
            if (m_pointer.y() < 0) IdentifyElementByPos();
            return true;
        }
    } else if (watched == txtFoundContent) {
        if ((e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape)
            || e->type() == QEvent::FocusOut) {
            txtFoundContent->hide();
            return e->type() == QEvent::KeyPress;
        }
    }
    return ::ui::Form::eventFilter(watched, e);
}

void frmOnLineServiceViewer::IdentifyElementByPos()
{
    // The release point in the page's pixels.
    const QPoint inPage = WebBrowser->mapFrom(this, txtPageElement->mapTo(this, m_pointer));
    const int x = inPage.x(), y = inPage.y();
    QVariantMap found;
    try {
        found = WebBrowser->evaluate(kIdentify + u"(%1,%2)"_s.arg(x).arg(y)).toMap();
    } catch (const com::ComError &) {
    } catch (const WebPageBrowser::DocumentReplaced &) {
        // The page left for another while the element was sought: none of
        // its elements is there any more.
    }
    m_reference = com::Variant();
    m_groupIndex = com::Variant();
    if (found.isEmpty()) {
        txtPageElement->clear();
        ::ui::MsgBox(u"Elemento non identificato."_s, ::ui::vbOKOnly);
        return;
    }
    const QString reference = found.value(u"ref"_s).toString();
    const QString index = found.value(u"idx"_s).toString();
    const QString expression = u"objWebPage.document.all("_s + reference + u")"_s + index;
    txtPageElement->setText(expression);
    QString statements = u"MsgBox "_s + expression + u".innerText"_s;
    QString line = found.value(u"text"_s).toString().replace(u"\n"_s, u"\r\n"_s) + u' ';
    line = line.left(line.indexOf(u"\r\n"_s));
    while (line.endsWith(u' ')) line.chop(1);
    line += u' ';
    line = line.left(line.indexOf(kViewerCR));
    while (line.endsWith(u' ')) line.chop(1);
    if (!line.isEmpty() && line.size() <= 255)
        statements += u"\r\n'MsgBox objControl.FindElementByText(\""_s + QString(line).replace(u"\""_s, u"\"\""_s)
                      + u"\").sourceIndex"_s;
    txtImmediate->setText(statements);
    bool numeric = false;
    const int number = reference.toInt(&numeric);
    m_reference = numeric ? com::Variant(int32_t(number)) : com::Variant(QString(reference).remove(u'"'));
    if (!index.isEmpty()) m_groupIndex = com::Variant(int32_t(index.mid(1, index.size() - 2).toInt()));
}

void frmOnLineServiceViewer::cmdEditContent_Click()
{
    try {
        const com::DispatchPtr all = com::getProperty(WebBrowser->control()->document(), u"all"_s).toObject();
        com::DispatchPtr element = com::callMethod(all, u"item"_s, {m_reference}).toObject();
        if (!m_groupIndex.isEmpty()) element = com::callMethod(element, u"item"_s, {m_groupIndex}).toObject();
        txtFoundContent->setText(com::getProperty(element, u"innerText"_s).toString());
        const QPoint box = txtPageElement->mapTo(this, QPoint(0, 0));
        txtFoundContent->move(box.x(), box.y() - txtFoundContent->height());
        txtFoundContent->show();
        txtFoundContent->raise();
        txtFoundContent->setFocus();
    } catch (const com::ComError &e) {
        ::ui::MsgBox(e.description(), ::ui::vbOKOnly);
    }
}

void frmOnLineServiceViewer::Form_KeyDown(int16_t &keyCode, int16_t)
{
    if (keyCode != ::ui::vbKeyEscape || txtFoundContent->isVisible()) return;
    keyCode = 0;
    if (::ui::MsgBox(u"Confermi l'uscita ?"_s, ::ui::vbQuestion | ::ui::vbYesNo) == ::ui::vbYes) Unload();
}

void frmOnLineServiceViewer::Form_Resize()
{
    if (WindowState() == ::ui::vbMinimized) return;
    ViewerMeasures m;
    m.innerWidth = ScaleWidth();
    m.innerHeight = ScaleHeight();
    m.browserLeft = ::ui::pixelsToTwipsX(WebBrowser->x());
    m.browserTop = ::ui::pixelsToTwipsY(WebBrowser->y());
    m.panelHeight = 1455;
    m.panelVisible = pnlBottom->isVisibleTo(this);
    m.runButtonRight = ::ui::pixelsToTwipsX(cmdTest->geometry().right() + 1);
    m.signalWidth = 240;
    m.statusLeft = ::ui::pixelsToTwipsX(lblMsg->x());
    m.maximised = WindowState() == ::ui::vbMaximized;
    const ViewerPlaces p = viewerPlaces(m);
    if (p.placeHeight) WebBrowser->resize(WebBrowser->width(), ::ui::twipsToPixelsY(p.browserHeight));
    else if (p.growInnerHeightTo > 0) setHeight(Height() - m.innerHeight + p.growInnerHeightTo);
    if (p.placeWidth) {
        WebBrowser->resize(::ui::twipsToPixelsX(p.browserWidth), WebBrowser->height());
        imgSignal->move(::ui::twipsToPixelsX(p.signalLeft), imgSignal->y());
        lblMsg->resize(::ui::twipsToPixelsX(p.statusWidth), lblMsg->height());
    } else if (p.growInnerWidthTo > 0) {
        setWidth(Width() - m.innerWidth + p.growInnerWidthTo);
    }
}

} // namespace quorvik
