#include "kestrel_forms/devices/magnetic/frmMagneticDev.h"

#include "kestrel_forms/devices/magnetic/itfMagneticCard.h"
#include "kestrel_forms/devices/magnetic/modMagneticDev.h"

#include "kestrel_forms/common/modForm.h"

#include "vy_command/VyCommandDesign.h"
#include "vy_command/ctlVyCommand.h"

#include "database/clsDatabase.h"

#include "com/ComError.h"
#include "ui/controls/Timer.h"
#include "ui/design/ControlKinds.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/KeyCodes.h"
#include "ui/runtime/Prompts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

namespace kforms {

namespace {

using namespace Qt::StringLiterals;
using namespace ui::kind;
using vy::kind::ctlVyCommand;

constexpr int kTickMs = 500;
const QString kReadComplete = u"OnReadComplete"_s;
const QString kWriteComplete = u"OnWriteComplete"_s;

const ui::FormDesign kForm = {
    .Caption = "Carta Magnetica",
    .Width = 5520,
    .Height = 3030,
    .Font = {"MS Sans Serif", 8.25},
    .BorderStyle = ui::vbFixedToolWindow,
    .StartUpPosition = ui::vbStartUpScreen,
    .KeyPreview = true,
    .MinButton = false,
    .MaxButton = false,
    .ShowInTaskbar = false,
};

const ui::ControlDesign kControls[] = {
    {"imgMagnetic", Label, {180, 180, 1260, 900}},
    {"imgBarcode", Label, {180, 1200, 1260, 900}, {.Visible = false}},
    {"lblMsg", Label, {1620, 180, 3660, 900}, {.Font = {.Bold = true, .Italic = true}, .ForeColor = 0xC00000}},
    {"lblAction", Label, {120, 1200, 5160, 255}, {.Caption = "Passare la carta nel dispositivo.", .Font = {.Bold = true}}},
    {"lblTryAgain", Label, {120, 1500, 5160, 255},
     {.Caption = "Riprovare...", .Font = {.Bold = true, .Italic = true}, .Visible = false, .ForeColor = 0x0000FF}},
    {"txtKeyCode", TextBox, {1140, 1860, 3120, 315},
     {.Font = {"Courier New", 9.75, true}, .ToolTipText = "Immissione Codice da Tastiera o da Emulazione (INVIO per confermare)",
      .TabIndex = 0, .Visible = false, .BackColor = 0xE0E0E0, .ForeColor = 0xC00000}},
    {"cmdCancel", ctlVyCommand, {4200, 2280, 0, 0},
     {.Caption = "&Annulla", .TabIndex = 1, .Cancel = true, .Look = vy::ictSmallBase}},
};

// A card with its stripe, and a barcode: the two kinds of reader.
QPixmap cardPicture(QSize size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(picture.rect()).adjusted(2, 6, -2, -6);
    p.setPen(QPen(QColor(0x30, 0x50, 0x90), 1.5));
    p.setBrush(QColor(0xDD, 0xE8, 0xF8));
    p.drawRoundedRect(card, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    p.drawRect(QRectF(card.left(), card.top() + card.height() * 0.18, card.width(), card.height() * 0.22));
    p.setBrush(QColor(0xC8, 0xA0, 0x40));
    p.drawRoundedRect(QRectF(card.left() + 8, card.top() + card.height() * 0.55, card.width() * 0.22,
                             card.height() * 0.25),
                      2, 2);
    return picture;
}

QPixmap barcodePicture(QSize size)
{
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter p(&picture);
    static const int kBars[] = {2, 1, 1, 3, 1, 2, 2, 1, 3, 1, 1, 2, 1, 1, 3, 2, 1, 2, 1, 3, 1, 1, 2, 1, 2};
    int x = 6;
    bool bar = true;
    for (int width : kBars) {
        if (x + width * 2 > size.width() - 6) break;
        if (bar) p.fillRect(x, 6, width * 2, size.height() - 12, Qt::black);
        x += width * 2;
        bar = !bar;
    }
    return picture;
}

// A label breaks its lines where the message has carriage returns.
void showMessage(QLabel *label, QString text)
{
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    label->setText(text);
}

} // namespace

frmMagneticDev::frmMagneticDev(QWidget *owner) : ui::Form(owner)
{
    setObjectName(u"frmMagneticDev"_s);
    ui::buildForm(this, kForm, kControls);
    lblMsg = ui::control<QLabel>(this, "lblMsg");
    lblAction = ui::control<QLabel>(this, "lblAction");
    lblTryAgain = ui::control<QLabel>(this, "lblTryAgain");
    imgMagnetic = ui::control<QLabel>(this, "imgMagnetic");
    imgBarcode = ui::control<QLabel>(this, "imgBarcode");
    txtKeyCode = ui::control<QLineEdit>(this, "txtKeyCode");
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblAction->setAlignment(Qt::AlignCenter);
    lblTryAgain->setAlignment(Qt::AlignCenter);
    imgMagnetic->setPixmap(cardPicture(imgMagnetic->size()));
    imgBarcode->setPixmap(barcodePicture(imgBarcode->size()));
    // What a reader types stays hidden: a card code is the customer's key.
    txtKeyCode->setEchoMode(QLineEdit::Password);
    txtKeyCode->setStyleSheet(u"QLineEdit { lineedit-password-character: 42; }"_s);
    txtKeyCode->installEventFilter(this);
    ui::setKeyPressHandler(txtKeyCode, [this](int16_t &keyAscii) { txtKeyCode_KeyPress(keyAscii); });

    tmEvent = new ui::TimerControl(this);
    tmEvent->setObjectName(u"tmEvent"_s);
    tmEvent->setInterval(kTickMs);
    connect(tmEvent, &ui::TimerControl::Timer, this, &frmMagneticDev::tmEvent_Timer);
    connect(ui::control<vy::ctlVyCommand>(this, "cmdCancel"), &vy::ctlVyCommand::Click, this, [this] { Unload(); });
}

frmMagneticDev::~frmMagneticDev() = default;

bool frmMagneticDev::keyboardEntry() const
{
    return !imgBarcode->isHidden() || modMagneticDev::Param().Type == modMagneticDev::kKeyboardEmulation;
}

QString frmMagneticDev::ReadCode(QWidget *frmParent, const QString &p_strRequiredCodePrefix, bool p_blnCrypt,
                                 int32_t p_blnBarcodeReaderType, const QString &p_strMessage)
{
    try {
        modMagneticDev::InitMagneticDevice(false);
        const modMagneticDev::MagneticDevParam &param = modMagneticDev::Param();
        lblAction->setText(p_blnBarcodeReaderType == -1 || param.Type == modMagneticDev::kKeyboardEmulation
                               ? u"Leggere la carta con il dispositivo o digitare il codice."_s
                               : u"Passare la carta nel dispositivo."_s);
        int32_t readerType = p_blnBarcodeReaderType;
        if (readerType == -2) readerType = param.KeyEmulation == 0 ? -1 : 0;
        if (readerType == -1) {
            imgBarcode->move(imgMagnetic->pos());
            imgBarcode->show();
            imgMagnetic->hide();
        } else {
            imgBarcode->hide();
            imgMagnetic->show();
        }
        QString message = p_strMessage;
        if (message.isEmpty()) {
            message = u"Lettura del Codice dalla Carta..."_s;
            if (!p_strRequiredCodePrefix.isEmpty()) message += u"\rPrefisso: "_s + p_strRequiredCodePrefix;
        }
        showMessage(lblMsg, message);
        m_code.clear();
        m_pending = actRead;
        m_prefix = p_strRequiredCodePrefix;
        m_scramble = p_blnCrypt;
        modForm::ShowFormSafe(this, frmParent, false);
        return m_code;
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbCritical);
        return {};
    }
}

bool frmMagneticDev::WriteCode(QWidget *frmParent, const QString &p_strCode, const QString &p_strCodePrefix,
                               const QString &p_strPoints, bool p_blnCrypt, int32_t p_UALevelForWrite)
{
    try {
        if (const std::shared_ptr<clsDatabase> &db = modMagneticDev::RegisteredDatabase();
            db && db->UALevel() < p_UALevelForWrite) {
            ui::MsgBox(u"Utente non abilitato."_s, ui::vbInformation);
            Unload();
            return false;
        }
        if (!modMagneticDev::DeviceSupportWrite()) {
            ui::MsgBox(u"Il dispositivo configurato non supporta la scrittura delle carte."_s, ui::vbInformation);
            Unload();
            return false;
        }
        modMagneticDev::InitMagneticDevice(false);
        showMessage(lblMsg, u"Scrittura del Codice nella Carta...\r\rCODICE: < "_s + p_strCode + u" >"_s);
        m_outcome = false;
        m_code = p_strCode;
        m_points = p_strPoints;
        m_pending = actWrite;
        m_prefix = p_strCodePrefix;
        m_scramble = p_blnCrypt;
        modForm::ShowFormSafe(this, frmParent, false);
        return m_outcome;
    } catch (const com::ComError &e) {
        ui::MsgBox(e.description(), ui::vbCritical);
        return false;
    }
}

void frmMagneticDev::Form_Load()
{
    modForm::ApplyDialogFont(this);
    lblTryAgain->hide();
    if (modMagneticDev::Param().Type != modMagneticDev::kKeyboardEmulation) {
        m_objMagneticEvents = std::make_shared<clsMagneticCardEvents>();
        // The outcomes come inside the port's receive event: they are only
        // recorded, and the tick acts on them.
        m_objMagneticEvents->OnReadComplete = [this](bool &completed, QString &id, QString &data, QString &) {
            tmEvent->setTag(kReadComplete);
            m_outcome = completed;
            m_code = id;
            m_points = data;
        };
        m_objMagneticEvents->OnWriteComplete = [this](bool &completed, QString &) {
            tmEvent->setTag(kWriteComplete);
            m_outcome = completed;
        };
    }
}

void frmMagneticDev::startAction()
{
    kforms::itfMagneticCard *device = modMagneticDev::CurrentDevice();
    const PendingAction action = m_pending;
    m_pending = actNone;
    if (!device) return;
    if (action == actRead) {
        device->NewSession(m_objMagneticEvents);
        QString id, data;
        device->ReadData(0, m_scramble, id, data);
    } else if (action == actWrite) {
        device->NewSession(m_objMagneticEvents);
        device->WriteData(m_prefix + m_code, m_points, m_scramble, 0);
    }
}

void frmMagneticDev::Form_Activate()
{
    m_enterTaken = false;
    try {
        if (m_pending != actNone) startAction();
        if (keyboardEntry()) {
            txtKeyCode->clear();
            txtKeyCode->show();
            txtKeyCode->setFocus();
        } else {
            txtKeyCode->hide();
        }
    } catch (const com::ComError &e) {
        // A window closed while the device was being set up says nothing.
        if (!isVisible()) return;
        ui::MsgBox(u"Inizializzazione gestore Carta fallito!\r\rErrore: "_s + e.description(), ui::vbCritical);
        Unload();
    }
}

void frmMagneticDev::tryAgain()
{
    lblTryAgain->hide();
    ui::Beep();
    lblTryAgain->show();
}

void frmMagneticDev::tmEvent_Timer()
{
    kforms::itfMagneticCard *device = modMagneticDev::CurrentDevice();
    if (!device) return;
    try {
        const QString tag = tmEvent->Tag();
        if (tag == kWriteComplete) {
            if (m_outcome) {
                Unload();
                return;
            }
            tryAgain();
            device->CancelSession();
            device->WriteData(m_prefix + m_code, m_points, m_scramble, 0);
        } else if (tag == kReadComplete && m_outcome) {
            if (AcceptCode()) {
                Unload();
                return;
            }
        }
        tmEvent->setTag({});
    } catch (const com::ComError &e) {
        tmEvent->setTag({});
        if (isVisible()) modForm::ShowError(e);
    }
}

bool frmMagneticDev::AcceptCode()
{
    // A driver gives its codes unscrambled already.
    const bool unscramble = keyboardEntry() ? m_scramble : false;
    m_code = modMagneticDev::CheckCardCode(m_code, m_prefix, unscramble);
    if (!m_code.isEmpty()) return true;
    tryAgain();
    kforms::itfMagneticCard *device = modMagneticDev::CurrentDevice();
    if (!device && !txtKeyCode->isHidden()) {
        txtKeyCode->clear();
        txtKeyCode->setFocus();
    }
    if (device) {
        device->CancelSession();
        QString id, data;
        device->ReadData(0, m_scramble, id, data);
    }
    return false;
}

// A reader typing into the keyboard reaches the entry box wherever the
// focus is.
void frmMagneticDev::Form_KeyPress(int16_t &keyAscii)
{
    if (!keyboardEntry() || txtKeyCode->isHidden() || ActiveControl() == txtKeyCode) return;
    const QString typed = QString(QChar(char16_t(keyAscii)));
    keyAscii = 0;
    if (typed == u"\r"_s && std::exchange(m_enterTaken, false)) return;
    txtKeyCode->setFocus();
    txtKeyCode->end(false);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
    QCoreApplication::sendEvent(txtKeyCode, &press);
}

void frmMagneticDev::Form_KeyDown(int16_t &keyCode, int16_t)
{
    if (keyCode != ui::vbKeyReturn || txtKeyCode->text().isEmpty() || txtKeyCode->isHidden() ||
        ActiveControl() == txtKeyCode)
        return;
    m_code = txtKeyCode->text();
    keyCode = 0;
    // Its character still comes, and is not an Enter of the box's.
    m_enterTaken = true;
    try {
        if (AcceptCode()) Unload();
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

void frmMagneticDev::txtKeyCode_KeyPress(int16_t &keyAscii)
{
    const bool ends = keyAscii == 13 || keyAscii == 10 || (keyAscii == 32 && txtKeyCode->text().size() > 1);
    if (!ends) return;
    QString code = txtKeyCode->text();
    while (code.endsWith(u' ')) code.chop(1);
    m_code = code;
    try {
        if (code.isEmpty() || AcceptCode()) {
            keyAscii = 0;
            Unload();
        }
    } catch (const com::ComError &e) {
        modForm::ShowError(e);
    }
}

bool frmMagneticDev::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtKeyCode && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtKeyCode, [box = txtKeyCode] { box->selectAll(); });
    return ui::Form::eventFilter(watched, event);
}

void frmMagneticDev::Form_Unload(bool &)
{
    // An outcome of this showing never acts on the next one.
    tmEvent->setTag({});
    if (kforms::itfMagneticCard *device = modMagneticDev::CurrentDevice()) {
        try {
            device->CancelSession();
        } catch (const com::ComError &) {
            // The device goes anyway.
        }
        modMagneticDev::InitMagneticDevice(true);
    }
    m_objMagneticEvents.reset();
}

} // namespace kforms
