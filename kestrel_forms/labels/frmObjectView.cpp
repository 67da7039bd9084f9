#include "kestrel_forms/labels/frmObjectView.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "ui/design/ControlKinds.h"
#include "ui/runtime/ObjectHost.h"
#include "ui/runtime/Prompts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace kforms {

namespace {

using vy::kind::ctlVyCommand;

const ui::FormDesign kForm = {
    .Caption = "Anteprima...",
    .Width = 3810,
    .Height = 5310,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbSizableToolWindow,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kControls[] = {
    {"cmdExit", ctlVyCommand, {30, 4890, 1320, 375},
     {.Caption = "&Chiudi", .Font = {"Arial", 8.25, true}, .TabIndex = 0, .Look = vy::ictSmallBaseLong}},
    {"cmdPrint", ctlVyCommand, {2460, 4890, 1320, 375},
     {.Caption = "&Stampa", .Font = {"Times New Roman", 9, true}, .TabIndex = 1, .Look = vy::ictSmallBaseLong}},
};

QSize screenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize(1024, 768);
}

} // namespace

PrintMethodCall parsePrintMethod(const QString &text)
{
    PrintMethodCall call;
    const QString t = text.trimmed();
    qsizetype p = t.indexOf(QLatin1Char(' '));
    if (p < 0) p = t.indexOf(QLatin1Char('('));
    if (p < 0) {
        call.name = t;
        return call;
    }
    call.name = t.left(p);
    QString list = t.mid(p + 1);
    if (list.endsWith(QLatin1Char(')'))) list.chop(1);
    list = list.trimmed();
    if (list.isEmpty()) return call;
    const QStringList pieces = list.split(QLatin1Char(','));
    if (pieces.size() > 5) {
        call.call = false;
        return call;
    }
    for (const QString &raw : pieces) {
        const QString piece = raw.trimmed();
        const com::Variant v(piece);
        if (vb::IsNumeric(v)) call.args.emplace_back(vb::Val(v));
        else call.args.emplace_back(piece);
    }
    return call;
}

frmObjectView::frmObjectView(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("frmObjectView"));
    ui::buildForm(this, kForm, kControls);
    cmdExit = ui::control<vy::ctlVyCommand>(this, "cmdExit");
    cmdPrint = ui::control<vy::ctlVyCommand>(this, "cmdPrint");
    connect(cmdExit, &vy::ctlVyCommand::Click, this, &frmObjectView::cmdExit_Click);
    connect(cmdPrint, &vy::ctlVyCommand::Click, this, &frmObjectView::cmdPrint_Click);
}

frmObjectView::~frmObjectView() { RemoveObject(); }

com::DispatchPtr frmObjectView::SetObject(const QString &p_strClassProgrID, const QString &p_strName,
                                          const QString &p_strPrintMethod, bool p_blnUserConfirmation,
                                          bool p_blnLargeCentered)
{
    RemoveObject();
    com::DispatchPtr object;
    try {
        m_name = p_strName;
        m_printMethod = p_strPrintMethod;
        m_confirmation = p_blnUserConfirmation;
        m_printedOnActivation = false;
        object = com::CreateObject(p_strClassProgrID);
        m_object = object;
        m_hosted = ui::hostObjectWidget(object, this);
        if (m_hosted) m_hosted->setObjectName(p_strName);
        AdjustObjectSize();
        if (p_blnLargeCentered) {
            const QSize screen = screenSize();
            const int w = int(0.8 * screen.width()), h = int(0.8 * screen.height());
            setGeometry((screen.width() - w) / 2, (screen.height() - h) / 2, w, h);
        }
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description());
    }
    return object;
}

void frmObjectView::SizeToPage(double widthMm, double heightMm)
{
    if (widthMm <= 0 || heightMm <= 0) return;
    // The page's proportion at 95 % of the screen along its longer side.
    const QSize screen = screenSize();
    int w = 0, h = 0;
    if (heightMm > widthMm) {
        h = int(0.95 * screen.height());
        w = int(h / (heightMm / widthMm));
    } else {
        w = int(0.95 * screen.width());
        h = int(w / (widthMm / heightMm));
    }
    resize(w, h);
}

void frmObjectView::AdjustObjectSize()
{
    const int clientW = width(), clientH = height();
    const int buttonTop = clientH - cmdExit->height();
    if (m_hosted) m_hosted->setGeometry(0, 0, clientW, buttonTop);
    cmdExit->move(cmdExit->x(), buttonTop);
    if (!m_printMethod.isEmpty()) {
        cmdPrint->move(clientW - cmdPrint->width() - cmdExit->x(), buttonTop);
        cmdPrint->show();
    } else {
        cmdPrint->hide();
    }
}

void frmObjectView::ShowModal()
{
    if (!m_object) {
        ui::MsgBox(QStringLiteral("Devi usare il metodo <SetObject> per impostare la visualizzazione dell'oggetto"),
                   ui::vbExclamation);
        return;
    }
    if (!m_confirmation) {
        // Nothing to confirm: the print runs at once and the window closes,
        // as its activation would do.
        if (m_hosted) m_hosted->setVisible(true);
        printObject();
        RemoveObject();
        return;
    }
    Show(ui::vbModal);
}

void frmObjectView::Form_Load()
{
    const QSize screen = screenSize();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
}

void frmObjectView::Form_Activate()
{
    if (!m_object) {
        ui::MsgBox(QStringLiteral("Devi usare il metodo <SetObject> per impostare la visualizzazione dell'oggetto"),
                   ui::vbExclamation);
        Unload();
        return;
    }
    if (m_hosted && !m_hosted->isVisible()) m_hosted->setVisible(true);
    if (m_confirmation || m_printedOnActivation) return;
    m_printedOnActivation = true;
    printObject();
    Unload();
}

void frmObjectView::Form_Resize()
{
    const int minHeight = 4 * cmdExit->height();
    const int minWidth = 3 * cmdExit->x() + 2 * cmdExit->width();
    if (minHeight > height()) {
        resize(width(), minHeight);
        return;
    }
    if (minWidth > width()) {
        resize(minWidth, height());
        return;
    }
    if (m_object) AdjustObjectSize();
}

void frmObjectView::Form_QueryUnload(bool &, int16_t) { RemoveObject(); }

void frmObjectView::Form_Unload(bool &) { RemoveObject(); }

void frmObjectView::cmdExit_Click() { Unload(); }

void frmObjectView::cmdPrint_Click() { printObject(); }

void frmObjectView::RemoveObject()
{
    if (m_object) ui::releaseObjectWidget(m_object);
    m_hosted = nullptr;
    m_object.reset();
}

void frmObjectView::printObject()
{
    const PrintMethodCall call = parsePrintMethod(m_printMethod);
    if (!call.call) return;
    try {
        com::callMethod(m_object, call.name, call.args);
    } catch (const com::ComError &e) {
        ui::MsgBox(QStringLiteral("Stampa fallita, l'errore \u00e8: ") + e.description() + QStringLiteral("\r\rMetodo: ") +
                       m_printMethod,
                   ui::vbExclamation);
    }
}

namespace {

// The window the page objects print outside objects through: one, made
// when it is first needed, registered when the forms library loads.
class ObjectViewSlot final : public printing::itfObjectView {
public:
    com::DispatchPtr SetObject(const QString &id, const QString &name, const QString &method, bool confirm,
                               bool large) override
    {
        return window().SetObject(id, name, method, confirm, large);
    }
    void SizeToPage(double w, double h) override { window().SizeToPage(w, h); }
    void ShowModal() override { window().ShowModal(); }
    void Unload() override
    {
        if (m_window) m_window->Unload();
    }

private:
    frmObjectView &window()
    {
        if (!m_window) {
            m_window = new frmObjectView();
            // The window has no owner and outlives every print: it goes
            // when the application does, while widgets can still be deleted.
            qAddPostRoutine(deleteWindow);
        }
        return *m_window;
    }
    static void deleteWindow();
    static QPointer<frmObjectView> m_window;
};

QPointer<frmObjectView> ObjectViewSlot::m_window;

void ObjectViewSlot::deleteWindow() { delete m_window.data(); }

const bool registeredObjectView = [] {
    printing::setObjectView(std::make_shared<ObjectViewSlot>());
    return true;
}();

} // namespace

} // namespace kforms
