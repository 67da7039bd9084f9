#pragma once

// The state and private routines of the command button, shared by its three
// source files (properties, drawing, input).

#include "vy_command/ctlVyCommand.h"

#include <QFont>
#include <QImage>
#include <QRegion>
#include <QRect>

#include <functional>

class QKeyEvent;

namespace vy {

struct ctlVyCommand::Impl {
    explicit Impl(ctlVyCommand *owner);

    ctlVyCommand *q;

    // Fields, in the order the control keeps them.
    ui::PicturePtr picCurrent;
    ui::PicturePtr picture;
    ui::PicturePtr pictureDown;
    ui::PicturePtr pictureFocus;
    ui::PicturePtr picOff;
    ui::PicturePtr picOn;
    ui::PicturePtr picFocus;
    QString caption;
    ui::StdFontPtr font;
    ui::OleColor color = 0xFFFFFF;
    ui::OleColor focusColor = 0x00FFFF;
    ui::OleColor moveForeColor = 0xC0E0FF;
    ui::OleColor maskColor = 0xFFFFFF;
    bool enabled = true;
    bool initialized = false;
    int32_t pictureView = vptPicture;
    int32_t commandType = ictBigBase;
    bool stretch = true;
    bool borderOnFocus = false;
    bool focusOnMove = true;
    bool hasFocus = false;
    bool mouseOver = false;
    bool capture = false;         // the button holds the mouse capture
    bool armed = false;
    /// The caption's access key clicked the button when it went down: its
    /// release with Alt clicks no second time.
    bool accessKeyClicked = false;
    /// The character after the caption's first "&", or none.
    QChar accessCharacter() const;
    bool clickInProgress = false;
    bool inResize = false;

    // The surface: its picture and whether its background is see-through.
    QImage surface;
    ui::OleColor surfaceMaskColor = 0xFFFFFF;
    bool transparent = true;
    QImage maskedSurface;         // the surface with its mask applied, for painting
    /// The masked surface as last drawn from its picture, in both looks, and
    /// the picture's opaque region: a button only enabled or disabled again
    /// (a form's buttons at every busy phase) redraws nothing.
    struct SurfaceKey {
        int width = 0, height = 0, inset = 0;
        const void *picture = nullptr;
        ui::OleColor maskColor = 0;
        bool stretch = false;
        bool operator==(const SurfaceKey &) const = default;
    } surfaceKey;
    QImage surfaceEnabled, surfaceDisabled;
    QRegion surfaceRegion;
    bool surfaceRegionValid = false;
    /// Counts the surface's redrawings from its picture: a caption's room
    /// across the picture changes only with them (greying keeps every
    /// pixel's alpha).
    int surfaceDrawings = 0;

    // The four border lines.
    bool borderShown = false;

    // The caption label.
    bool labelVisible = false;
    bool labelEnabled = true;
    bool labelWrap = false;
    QString labelText;            // kept when the caption becomes empty
    QFont labelFont;
    ui::OleColor labelColor = 0xFFFFFF;
    QRect labelRect;
    /// The last caption fitted: what it was fitted from and what the fitting
    /// made of it. A button enabled or disabled again (every button of a
    /// window a notice disables) lays out the same caption in the same room.
    struct CaptionFit {
        QString text;
        QFont font;
        int width = -1, height = -1, controlHeight = -1, surfaceDrawings = -1;
        QSize surfaceSize;
        qreal dpi = 0;
        bool operator==(const CaptionFit &) const = default;
    };
    CaptionFit fittedFrom;
    struct {
        QSize size;
        bool wrap = false;
        QString text;
        QFont font;
    } fitted;

    // Drawing (ctlVyCommand_draw.cpp).
    void resize();
    void initializeFirst();
    void viewCaption(bool down);
    void showBorder(bool show);
    void refresh();
    void updateShape();
    QSize labelSize(bool wrap, int wrapWidth) const;
    /// Lays the caption out to fit a control of w x h; returns its size.
    QSize fitCaption(int w, int h);
    QSize layOutCaption(int w, int h);
    /// The room for a caption of that height across the picture.
    int roomAcross(int textHeight) const;

    // Input and states (ctlVyCommand_input.cpp).
    void viewDown();
    void viewHighlight();
    void viewNormal();
    void processRelease(bool noClick);
    void processMouseDown();
    void processMouseMove(int x, int y);
    void processMouseUp();
    void raiseClick();
    void keyUp(QKeyEvent *e);
    void takeCapture();
    void releaseCapture();

    // Properties (ctlVyCommand.cpp).
    void changeType(int32_t type);
    void takeAccessKey();
    void setLook(int32_t type);
    /// A property's Let: runs `apply`, then tells the container that the
    /// property `name` changed; an error names the property as its routine.
    void letProperty(const char *name, const std::function<void()> &apply);
};

/// Runs `fn`; an error is shown in a message box with an OK button and no
/// icon: the routine's name, ": (", the error number, ") " and the description.
void guarded(const char *routine, const std::function<void()> &fn);

} // namespace vy
