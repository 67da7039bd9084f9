/*
 * Gives three buttons a Click signal that code can raise as well as the user. The check box and
 * the option button raise it from Qt's state changes, the command button from the push button it
 * wraps. One helper handles access keys, called from event() in the first two and from an event
 * filter in the third, where the child gets the shortcut. The command button stores its properties
 * and shows them on that child.
 */
#include "ui/plain/Buttons.h"

#include "ui/runtime/Appearance.h"
#include "ui/runtime/UiErrors.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QShortcutEvent>
#include <QVBoxLayout>

namespace ui {

namespace {

// Qt shows a button pressed for a moment before an access key's click; the
// old controls click at once, so a key typed next sees the click done.
bool clickedByAccessKey(QAbstractButton *button, QEvent *e)
{
    // False leaves the event to Qt, which only moves the focus when two controls share the key.
    if (e->type() != QEvent::Shortcut || static_cast<QShortcutEvent *>(e)->isAmbiguous() || !button->isEnabled())
        return false;
    // Focus moves before the click, so Click handlers already find this button focused.
    if (button->focusPolicy() != Qt::NoFocus) button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    return true;
}

} // namespace

// ---------------------------------------------------------------- CheckBox

CheckBox::CheckBox(QWidget *parent) : QCheckBox(parent)
{
    connect(this, &QCheckBox::stateChanged, this, [this] { emit Click(); });
}

int16_t CheckBox::Value() const
{
    switch (checkState()) {
    case Qt::Checked: return vbChecked;
    case Qt::PartiallyChecked: return vbGrayed;
    default: return vbUnchecked;
    }
}

void CheckBox::setValue(int16_t value)
{
    switch (value) {
    case vbUnchecked: setCheckState(Qt::Unchecked); break;
    case vbChecked: setCheckState(Qt::Checked); break;
    case vbGrayed: setCheckState(Qt::PartiallyChecked); break;
    default: throw uiError(uiErrInvalidPropertyValue, QStringLiteral("CheckBox"));
    }
}

bool CheckBox::event(QEvent *e) { return clickedByAccessKey(this, e) || QCheckBox::event(e); }

// Setting grey switches on Qt's three-state mode, whose own step would pass through grey again;
// here a click on grey gives ticked.
void CheckBox::nextCheckState()
{
    // A click toggles between ticked and not; the grey state comes from code.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// ---------------------------------------------------------------- OptionButton

OptionButton::OptionButton(QWidget *parent) : QRadioButton(parent)
{
    // The button that loses the choice reports toggled too; it stays silent, so a new choice
    // raises one Click.
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (on) emit Click();
    });
}

void OptionButton::setValue(bool value) { setChecked(value); }

bool OptionButton::event(QEvent *e) { return clickedByAccessKey(this, e) || QRadioButton::event(e); }

// ---------------------------------------------------------------- CommandButton

CommandButton::CommandButton(QWidget *parent) : UserControl(parent), m_button(new QPushButton(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The button is the whole control, whatever height the form gives it.
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_button);
    setFocusProxy(m_button);
    setFocusPolicy(Qt::StrongFocus);
    // In a dialog a push button would otherwise take Enter by itself; here Enter comes through
    // AccessKeyPress.
    m_button->setAutoDefault(false);
    m_button->installEventFilter(this);
    connect(m_button, &QPushButton::clicked, this, [this] { emit Click(); });
}

bool CommandButton::eventFilter(QObject *watched, QEvent *e)
{
    // True stops the shortcut before the button sees it, or Qt's own delayed click would follow as
    // a second one.
    return (watched == m_button && clickedByAccessKey(m_button, e)) || UserControl::eventFilter(watched, e);
}

void CommandButton::setCaption(const QString &caption)
{
    m_caption = caption;
    showCaption();
}

// Starts from the stored text, so a change of font never converts a caption already converted.
void CommandButton::showCaption() { m_button->setText(symbolCaption(m_caption, font().family())); }

void CommandButton::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::FontChange) showCaption();
    UserControl::changeEvent(e);
}

void CommandButton::setStyle(int16_t style)
{
    if (style != vbButtonStandard && style != vbButtonGraphical)
        throw uiError(uiErrInvalidPropertyValue, QStringLiteral("CommandButton"));
    m_style = style;
    applyColor();
    showPicture();
}

void CommandButton::setBackColor(OleColor color)
{
    m_backColor = color;
    applyColor();
}

void CommandButton::setPicture(PicturePtr picture)
{
    m_picture = std::move(picture);
    showPicture();
}

void CommandButton::showPicture()
{
    if (m_style != vbButtonGraphical || !m_picture || m_picture->isEmpty()) {
        m_button->setIcon(QIcon());
        return;
    }
    // Within the button's frame, never larger than the picture itself; a
    // caption keeps at least half the width.
    const int widthLeft = m_caption.isEmpty() ? m_button->width() - 8 : m_button->width() / 2;
    const QSize room = QSize(widthLeft, m_button->height() - 8).expandedTo(QSize(1, 1));
    m_button->setIcon(QIcon(QPixmap::fromImage(m_picture->image())));
    // scaled() can also enlarge, hence the bound. On a button of 100 by 40 without caption the
    // room is 92 by 32: a 64 by 64 picture shows at 32 by 32, a 16 by 16 one keeps its size.
    m_button->setIconSize(m_picture->size().boundedTo(m_picture->size().scaled(room, Qt::KeepAspectRatio)));
}

void CommandButton::resizeEvent(QResizeEvent *e)
{
    UserControl::resizeEvent(e);
    showPicture();
}

void CommandButton::applyColor()
{
    QPalette pal = m_button->palette();
    // The standard style takes the control's own face colour, so leaving the graphical style
    // undoes the colour while m_backColor is kept.
    const QColor face = m_style == vbButtonGraphical ? colorFromOle(m_backColor) : palette().color(QPalette::Button);
    pal.setColor(QPalette::Button, face);
    m_button->setPalette(pal);
}

void CommandButton::click()
{
    if (isEnabled()) m_button->click();
}

void CommandButton::AccessKeyPress(int16_t keyAscii)
{
    // 13 is Enter and 27 is Esc; Enter clicks without a test for Default, Esc only on the Cancel
    // button.
    if (keyAscii == 13 || (keyAscii == 27 && Cancel())) click();
}

} // namespace ui
