/*
 * Switches the button between its looks, holds its property setters and saves and restores its
 * state. A typical setter stores the value in Impl first, then goes through letProperty, which
 * redraws what depends on it and sends PropertyChanged. Choosing a look fills picOff, picOn and
 * picFocus through changeType; setPictureView picks one of them and ChangePicture makes it the
 * current picture. ReadProperties only fills fields and clears initialized, so that the next
 * resize() loads the pictures and applies the state. Errors on these paths end in guarded(), which
 * shows them and lets the caller go on.
 */
#include "vy_command/ctlVyCommand.h"

#include "vy_command/VyCommandBitmaps.h"
#include "vy_command/vycommand_p.h"

#include "ui/runtime/Prompts.h"
#include "ui/runtime/PropertyBag.h"
#include "ui/runtime/Twips.h"

#include "com/CaughtError.h"
#include "com/ComError.h"

#include <exception>

namespace vy {

// --- errors ------------------------------------------------------------------

void guarded(const char *routine, const std::function<void()> &fn)
{
    int32_t number = 0;
    QString description;
    try {
        // Guards nest: an error caught by an inner guarded() is shown under the inner routine's
        // name, and the outer routine then continues as if the call had succeeded.
        fn();
        return;
    } catch (const com::ComError &e) {
        number = e.number();
        description = e.description();
    } catch (const std::exception &e) {
        // An error of our own code rather than a component's: shown as the
        // runtime shows any unexpected failure.
        number = 440;
        description = com::failureText(e);
    }
    // The description is filled in last, so that a "%1" inside it is not taken for a placeholder.
    ui::MsgBox(QStringLiteral("%1: (%2) %3").arg(QLatin1String(routine)).arg(number).arg(description), ui::vbOKOnly);
}

// --- construction -------------------------------------------------------------

ctlVyCommand::Impl::Impl(ctlVyCommand *owner) : q(owner)
{
    // The caption's design font, "Times New Roman" 9 pt bold, is also the
    // initial Font, but a value of its own.
    font = std::make_shared<ui::StdFont>(QStringLiteral("Times New Roman"), 9, true);
    // captionFont() gives this font until viewCaption first lays out a non-empty caption.
    labelFont = font->toQFont();
}

ctlVyCommand::ctlVyCommand(QWidget *parent) : UserControl(parent), d(std::make_unique<Impl>(this))
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a mouse button is held, and hovering would
    // go unnoticed.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

// Defined here because the header only declares Impl, and unique_ptr needs the complete type to
// delete it.
ctlVyCommand::~ctlVyCommand() = default;

// --- looks --------------------------------------------------------------------

void ctlVyCommand::Impl::changeType(int32_t type)
{
    if (type == ictCustom) {
        // The host's three pictures stay in their own fields while a preset look is in use, so
        // going back to ictCustom brings them back.
        picOff = picture;
        picOn = pictureDown;
        picFocus = pictureFocus;
        return;
    }
    const PresetBitmaps *bitmaps = presetBitmaps(type);
    if (!bitmaps) return; // outside the looks: pictures stay as they are
    const ui::PictureResources &res = commandResources();
    picOff = res.load(QLatin1String(bitmaps->offName));
    picOn = res.load(QLatin1String(bitmaps->onName));
    // The confirm and cancel looks keep the focus picture; the others have none.
    if (type != ictBigConfirm && type != ictBigCancel) picFocus = nullptr;
    // At run time the host's caption is kept. At design time setCaption also sets the access key:
    // "&Conferma" gives C, "&Annulla" gives A.
    if (q->AmbientUserMode()) return;
    if (type == ictBigConfirm) q->setCaption(QStringLiteral("&Conferma"));
    else if (type == ictBigCancel) q->setCaption(QStringLiteral("&Annulla"));
}

void ctlVyCommand::Impl::setLook(int32_t type)
{
    // Stored before the pictures load, and kept even when the value is outside the looks;
    // initializeFirst later loads the pictures from this field.
    commandType = type;
    q->PropertyChanged(QStringLiteral("CommandType"));
    changeType(type);
    if (!q->AmbientUserMode()) {
        // Stretch is tested before the custom branch below clears it: a stretched button that
        // becomes custom keeps its size here, and only then stops stretching.
        if (picOff && !stretch) {
            // Picture sizes are in himetric, 2540 to the inch. At 96 dpi a width of 2540 becomes
            // 1440 twips and then 96 pixels.
            const int w = ui::twipsToPixelsX(ui::convertScale(picOff->Width(), ui::vbHimetric, ui::vbTwips, ui::Axis::X,
                                                              ui::screenDpiX()));
            const int h = ui::twipsToPixelsY(ui::convertScale(picOff->Height(), ui::vbHimetric, ui::vbTwips, ui::Axis::Y,
                                                              ui::screenDpiY()));
            q->resize(w, h);
        }
        if (type == ictCustom) {
            stretch = false;
            q->PropertyChanged(QStringLiteral("Stretch"));
        } else if (type == ictBigConfirm) {
            q->setDefault(true);
        } else if (type == ictBigCancel) {
            q->setCancel(true);
        }
    }
    // Comes after Stretch is settled, because composing the picture reads it. While the control
    // has no width or height ChangePicture only stores the picture, so caption and border are
    // updated by their own calls.
    q->ChangePicture(picOff);
    viewCaption(false);
    showBorder(borderOnFocus);
}

void ctlVyCommand::Impl::letProperty(const char *name, const std::function<void()> &apply)
{
    guarded(name, [&] {
        // If this throws, PropertyChanged is not sent. Errors inside viewCaption, resize or
        // setPictureView are already caught there, so the notice still goes out after them.
        apply();
        q->PropertyChanged(QString::fromLatin1(name));
    });
}

void ctlVyCommand::ChangeType(int32_t type)
{
    guarded("ChangeType", [&] { d->changeType(type); });
}

void ctlVyCommand::applyDesignLook(int32_t type)
{
    const bool userMode = AmbientUserMode();
    setAmbientUserMode(false);
    setCommandType(type);
    // Puts back the mode found on entry, which need not be run time. This line is reached after a
    // failed look too, since setCommandType shows its errors instead of throwing them.
    setAmbientUserMode(userMode);
}

void ctlVyCommand::SizeToPicture()
{
    guarded("SizeToPicture", [&] {
        // Before the first resize() has loaded the look, picOff may still be empty.
        if (!d->picOff) d->changeType(d->commandType);
        if (d->picOff) resize(d->picOff->size());
    });
}

void ctlVyCommand::Impl::takeAccessKey()
{
    // The character after the first "&" presses the button with Alt from
    // anywhere in its window.
    const QChar key = accessCharacter();
    // An empty string clears the key of an earlier caption when the new one has none, or has a
    // sign such as a space after the "&".
    q->setAccessKeys(key.isLetterOrNumber() ? QString(key) : QString());
}

// --- properties ------------------------------------------------------------------

int32_t ctlVyCommand::PictureView() const { return d->pictureView; }

void ctlVyCommand::setPictureView(int32_t view)
{
    d->pictureView = view;
    guarded("PictureView", [&] {
        switch (view) {
        case vptPicture: ChangePicture(d->picOff); break;
        case vptPictureDown: ChangePicture(d->picOn); break;
        // May be null, as the preset looks other than confirm and cancel have no focus picture.
        // With no current picture showBorder turns the border on.
        case vptPictureFocus: ChangePicture(d->picFocus); break;
        default: break;
        }
    });
}

int32_t ctlVyCommand::CommandType() const { return d->commandType; }

void ctlVyCommand::setCommandType(int32_t type)
{
    guarded("CommandType", [&] { d->setLook(type); });
}

ui::PicturePtr ctlVyCommand::Picture() const { return d->picture; }

void ctlVyCommand::setPicture(ui::PicturePtr picture)
{
    d->picture = std::move(picture);
    d->letProperty("Picture", [&] { setPictureView(vptPicture); });
}

ui::PicturePtr ctlVyCommand::PictureDown() const { return d->pictureDown; }

void ctlVyCommand::setPictureDown(ui::PicturePtr picture)
{
    d->pictureDown = std::move(picture);
    d->letProperty("PictureDown", [&] { setPictureView(vptPictureDown); });
}

ui::PicturePtr ctlVyCommand::PictureFocus() const { return d->pictureFocus; }

void ctlVyCommand::setPictureFocus(ui::PicturePtr picture)
{
    d->pictureFocus = std::move(picture);
    d->letProperty("PictureFocus", [&] { setPictureView(vptPictureFocus); });
}

ui::StdFontPtr ctlVyCommand::Font() const { return d->font; }

void ctlVyCommand::setFont(ui::StdFontPtr font)
{
    // A null font is stored as well: with a caption set, viewCaption then reports the object as
    // not set and the label stays hidden.
    d->font = std::move(font);
    d->letProperty("Font", [&] { d->viewCaption(false); });
}

// Returns the colour viewCaption last chose, so it can differ from the value just given to
// setColor, for example while the button has the focus.
ui::OleColor ctlVyCommand::Color() const { return d->labelColor; }

void ctlVyCommand::setColor(ui::OleColor color)
{
    d->color = color;
    d->letProperty("Color", [&] { d->viewCaption(false); });
}

ui::OleColor ctlVyCommand::FocusColor() const { return d->focusColor; }

void ctlVyCommand::setFocusColor(ui::OleColor color)
{
    d->focusColor = color;
    d->letProperty("FocusColor", [&] { d->viewCaption(false); });
}

ui::OleColor ctlVyCommand::MoveForeColor() const { return d->moveForeColor; }

void ctlVyCommand::setMoveForeColor(ui::OleColor color)
{
    d->moveForeColor = color;
    d->letProperty("MoveForeColor", [&] { d->viewCaption(false); });
}

ui::OleColor ctlVyCommand::MaskColor() const { return d->maskColor; }

void ctlVyCommand::setMaskColor(ui::OleColor color)
{
    d->maskColor = color;
    // The mask colour and Stretch are part of the key resize() compares, so a change composes the
    // surface anew. Fonts and caption colours need only viewCaption.
    d->letProperty("MaskColor", [&] { d->resize(); });
}

bool ctlVyCommand::Stretch() const { return d->stretch; }

void ctlVyCommand::setStretch(bool stretch)
{
    d->stretch = stretch;
    d->letProperty("Stretch", [&] { d->resize(); });
}

// Reads the widget's own flag rather than isEnabled(), so a disabled parent does not make the
// button report itself disabled.
bool ctlVyCommand::Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }

void ctlVyCommand::setEnabled(bool enabled)
{
    d->enabled = enabled;
    d->letProperty("Enabled", [&] {
        // The qualification matters: a plain setEnabled would call this method again without end.
        // When the state changes, Qt also calls changeEvent, which writes the same value to
        // d->enabled.
        QWidget::setEnabled(enabled);
        d->resize();
    });
}

QString ctlVyCommand::Caption() const { return d->caption; }

void ctlVyCommand::setCaption(const QString &caption)
{
    d->caption = caption;
    d->takeAccessKey();
    d->letProperty("Caption", [&] { d->viewCaption(false); });
}

bool ctlVyCommand::BorderOnFocus() const { return d->borderOnFocus; }

void ctlVyCommand::setBorderOnFocus(bool on)
{
    d->borderOnFocus = on;
    // Turning it off still leaves the border visible while there is no current picture.
    d->letProperty("BorderOnFocus", [&] { ShowBorder(on); });
}

bool ctlVyCommand::FocusOnMove() const { return d->focusOnMove; }

void ctlVyCommand::setFocusOnMove(bool on)
{
    d->focusOnMove = on;
    // Nothing needs redrawing; the empty step is there for the PropertyChanged notice.
    d->letProperty("FocusOnMove", [] {});
}

bool ctlVyCommand::ClickInProgress() const { return d->clickInProgress; }

// --- persistence -----------------------------------------------------------------

void ctlVyCommand::InitProperties() {}

void ctlVyCommand::WriteProperties(ui::PropertyBag &bag) const
{
    auto picture = [](const ui::PicturePtr &p) { return p ? com::Variant(p) : com::Variant::nothing(); };
    // Flags are saved as the numbers 1 and 0, whereas Enabled below goes in as a bool.
    auto flag = [](bool b) { return com::Variant(int16_t(b ? 1 : 0)); };
    bag.WriteProperty(QStringLiteral("Picture"), picture(d->picture));
    bag.WriteProperty(QStringLiteral("PictureDown"), picture(d->pictureDown));
    bag.WriteProperty(QStringLiteral("PictureFocus"), picture(d->pictureFocus));
    bag.WriteProperty(QStringLiteral("Stretch"), flag(d->stretch));
    bag.WriteProperty(QStringLiteral("BorderOnFocus"), flag(d->borderOnFocus));
    bag.WriteProperty(QStringLiteral("FocusOnMove"), flag(d->focusOnMove));
    bag.WriteProperty(QStringLiteral("Caption"), d->caption);
    bag.WriteProperty(QStringLiteral("Font"), d->font ? com::Variant(d->font) : com::Variant::nothing());
    // Saves the field and not Color(), which would store the focus or hover colour if the button
    // were in that state.
    bag.WriteProperty(QStringLiteral("Color"), int32_t(d->color));
    bag.WriteProperty(QStringLiteral("FocusColor"), int32_t(d->focusColor));
    // The key is "MoveColor" although the property is MoveForeColor. ReadProperties uses the same
    // key, and changing either one would lose the saved colour.
    bag.WriteProperty(QStringLiteral("MoveColor"), int32_t(d->moveForeColor));
    bag.WriteProperty(QStringLiteral("MaskColor"), int32_t(d->maskColor));
    bag.WriteProperty(QStringLiteral("Enabled"), Enabled());
    bag.WriteProperty(QStringLiteral("CommandType"), d->commandType);
}

void ctlVyCommand::ReadProperties(const ui::PropertyBag &bag)
{
    // Each key on its own: a missing or unreadable value leaves the field as
    // it is, or takes the default the key names.
    const ui::PicturePtr pic = bag.readPicture(QStringLiteral("Picture"));
    if (pic) d->picture = pic;
    if (auto p = bag.readPicture(QStringLiteral("PictureDown"))) d->pictureDown = p;
    if (auto p = bag.readPicture(QStringLiteral("PictureFocus"))) d->pictureFocus = p;
    // These three flags and the caption fall back to fixed defaults, while the font and the
    // colours fall back to what the fields hold already.
    d->stretch = bag.readBool(QStringLiteral("Stretch"), true);
    d->borderOnFocus = bag.readBool(QStringLiteral("BorderOnFocus"), false);
    d->focusOnMove = bag.readBool(QStringLiteral("FocusOnMove"), true);
    d->caption = bag.readString(QStringLiteral("Caption"), QString());
    // The caption was set without setCaption, so the access key has to be derived here.
    d->takeAccessKey();
    d->font = bag.readFont(QStringLiteral("Font"), d->font);
    d->color = ui::OleColor(bag.readLong(QStringLiteral("Color"), int32_t(d->color)));
    d->focusColor = ui::OleColor(bag.readLong(QStringLiteral("FocusColor"), int32_t(d->focusColor)));
    d->moveForeColor = ui::OleColor(bag.readLong(QStringLiteral("MoveColor"), int32_t(d->moveForeColor)));
    d->maskColor = ui::OleColor(bag.readLong(QStringLiteral("MaskColor"), int32_t(d->maskColor)));
    // Only the field changes here; the widget itself follows when initializeFirst runs.
    d->enabled = bag.readBool(QStringLiteral("Enabled"), true);
    bool typeRead = false;
    try {
        // The missing marker tells an absent key from a stored 0, which is ictCustom.
        const com::Variant type = bag.ReadProperty(QStringLiteral("CommandType"), com::Variant::missing());
        if (!type.isMissing()) {
            // If the conversion throws, commandType keeps its value and typeRead stays false.
            d->commandType = type.toLong();
            typeRead = true;
        }
    } catch (const com::ComError &) {
        // An unreadable look counts as a missing one.
    }
    // Controls saved before the look existed, with their own picture, come
    // back as custom buttons.
    if (pic && !typeRead) d->commandType = ictCustom;
    // Makes the next resize() run initializeFirst, which loads the pictures for commandType and
    // applies the enabled state. Without it a button already drawn would keep its old pictures.
    d->initialized = false;
}

} // namespace vy
