// The editor control's 87 toolbar pictures (23 x 22), drawn here rather than
// read from files so that the control needs no images folder.

#include "vy_data_panel/html_editor/htmlPictures.h"

#include "ui/controls/ImageList.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vy::html {

namespace {

// The order here is the order editorPictureKeys returns and so the order in which
// fillEditorPictures adds the pictures. The size is written out: one key too many does not
// compile, but one too few leaves a null pointer at the end, which comes out as an empty key. A
// key added here needs no branch in draw, whose last lines give it a lettered tag.
const char *const kKeys[87] = {
    "absmod", "abspos", "AddItem", "anchor_with", "bgcolor", "bold", "borders", "br", "reak", "bullist", "center",
    "client_script", "comments", "copy", "cs4y311", "cs4y312", "cs4y313", "cs4y314", "cs4y315", "cs4y316", "cut",
    "deindent", "delcell", "delcol", "delete", "delrow", "details", "divbgn", "divend", "end", "fgcolor", "find",
    "font", "formbgn", "formend", "fullscrn", "image", "inindent", "inscell", "inscol", "insrow", "instable", "italic",
    "left", "link", "lock", "mrgcell", "newdoc", "newproj", "numlist", "vydatapanel", "open", "paragraph", "paste",
    "pbgn", "pend", "print", "project", "props", "reddot", "redo", "right", "save", "saveall", "saveas", "saveblack",
    "snapgrid", "spanbgn", "spanend", "spltcell", "start", "startcom", "style", "subscript", "superscript", "tasklist",
    "textbox", "textpassword", "under", "undo", "unknown_tag", "vybidimdata", "vydatagrid", "vydatareference",
    "vydataselection", "vydbdatatree", "vyshortsearch",
};

const QColor kInk(40, 40, 40);
const QColor kBlue(30, 80, 170);

// The outline cuts off the top right corner from (14, 2) to (18, 6), and the two lines drawn after
// it turn that cut into a folded ear. draw puts the marks of the single document pictures on top.
void page(QPainter &p)
{
    QPainterPath path;
    path.moveTo(5, 2);
    path.lineTo(14, 2);
    path.lineTo(18, 6);
    path.lineTo(18, 20);
    path.lineTo(5, 20);
    path.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.drawLine(14, 2, 14, 6);
    p.drawLine(14, 6, 18, 6);
}

// `align` is 0 for left, 1 for centred and anything else for right. Lines of 16 and 10 alternate:
// a long one runs from 3 to 19 under each alignment, while a short one starts at 3, at 11 - 5 = 6
// or at 19 - 10 = 9.
void lines(QPainter &p, int align)
{
    for (int i = 0; i < 5; ++i) {
        const int len = i % 2 ? 10 : 16;
        const int x = align == 0 ? 3 : align == 1 ? 11 - len / 2 : 19 - len;
        p.drawLine(x, 4 + i * 3, x + len, 4 + i * 3);
    }
}

/// A 3 x 3 grid with one row, column or cell marked in `mark`.
void grid(QPainter &p, const QString &part, const QColor &mark)
{
    p.setBrush(Qt::white);
    p.drawRect(3, 4, 16, 14);
    p.setBrush(mark);
    // A `part` that matches no name, such as the empty one "instable" passes, leaves the grid
    // white. The mark has to be filled before the inner lines are drawn, or it would cover them.
    if (part == QLatin1String("row")) p.drawRect(3, 9, 16, 4);
    else if (part == QLatin1String("col")) p.drawRect(8, 4, 5, 14);
    else if (part == QLatin1String("cell")) p.drawRect(8, 9, 5, 4);
    else if (part == QLatin1String("merge")) p.drawRect(3, 9, 10, 4);
    p.setBrush(Qt::NoBrush);
    for (int x : {8, 13}) p.drawLine(x, 4, x, 18);
    for (int y : {9, 13}) p.drawLine(3, y, 19, y);
    if (part == QLatin1String("merge")) {
        // The line at x = 8 has just been drawn through the merged area, which spans x 3 to 13.
        // Painting over it from y = 10 to 12 in the mark's colour joins the two cells and spares
        // the horizontal lines at 9 and 13.
        p.fillRect(8, 10, 1, 3, mark);
    }
}

void glyph(QPainter &p, const QString &text, bool bold, bool italic, bool underline, const QColor &color, int size = 11)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // Pixels rather than points keep the letter in proportion to the fixed picture size, whatever
    // the screen's resolution.
    f.setPixelSize(size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    // Pen and font stay changed on return, so a caller with outlines left to draw must draw them
    // first or set its pen again.
    p.setPen(color);
    p.drawText(QRect(0, 0, 23, 22), Qt::AlignCenter, text);
}

// The first test that fits draws and returns, so a new exact name that begins with "save" or "vy"
// must stand above those prefix tests. Keys are expected in lower case. A branch may leave pen,
// brush or font changed, because fillEditorPictures gives each picture a painter of its own.
void draw(QPainter &p, const QString &key)
{
    p.setPen(QPen(kInk, 1));
    if (key == QLatin1String("bold")) return glyph(p, QStringLiteral("B"), true, false, false, kInk, 14);
    if (key == QLatin1String("italic")) return glyph(p, QStringLiteral("I"), false, true, false, kInk, 14);
    if (key == QLatin1String("under")) return glyph(p, QStringLiteral("U"), false, false, true, kInk, 14);
    if (key == QLatin1String("superscript")) return glyph(p, QStringLiteral("x\u00B2"), false, false, false, kInk, 13);
    if (key == QLatin1String("subscript")) return glyph(p, QStringLiteral("x\u2082"), false, false, false, kInk, 13);
    if (key == QLatin1String("font")) return glyph(p, QStringLiteral("A"), true, false, false, kBlue, 15);
    if (key == QLatin1String("paragraph")) return glyph(p, QStringLiteral("\u00B6"), true, false, false, kInk, 14);
    if (key == QLatin1String("fgcolor") || key == QLatin1String("bgcolor")) {
        const bool fore = key == QLatin1String("fgcolor");
        // The pale patch lies under the letter, so it is filled before glyph runs.
        if (!fore) p.fillRect(4, 3, 15, 13, QColor(255, 255, 160));
        glyph(p, QStringLiteral("A"), true, false, false, kInk, 13);
        p.fillRect(3, 17, 17, 3, fore ? QColor(210, 20, 20) : QColor(240, 200, 0));
        return;
    }
    if (key == QLatin1String("left")) return lines(p, 0);
    if (key == QLatin1String("center")) return lines(p, 1);
    if (key == QLatin1String("right")) return lines(p, 2);
    if (key == QLatin1String("numlist") || key == QLatin1String("bullist")) {
        for (int i = 0; i < 3; ++i) {
            if (key == QLatin1String("numlist")) {
                QFont f(QStringLiteral("DejaVu Sans"));
                f.setPixelSize(6);
                p.setFont(f);
                // The digit's box is 6 high and starts at 3 + 6i, so its middle meets the line at
                // 6 + 6i. For the second item the box runs from 9 to 15 and the line is at 12.
                p.drawText(QRect(2, 3 + i * 6, 6, 6), Qt::AlignCenter, QString::number(i + 1));
            } else {
                p.setBrush(kInk);
                p.drawEllipse(QPoint(5, 6 + i * 6), 1, 1);
            }
            p.drawLine(9, 6 + i * 6, 20, 6 + i * 6);
        }
        return;
    }
    if (key == QLatin1String("inindent") || key == QLatin1String("deindent")) {
        // The first and last lines start at 3, the three between them at 10, which leaves x 3 to 8
        // free for the arrow.
        for (int i = 0; i < 5; ++i) p.drawLine(i == 0 || i == 4 ? 3 : 10, 4 + i * 3, 20, 4 + i * 3);
        p.setBrush(kBlue);
        const bool in = key == QLatin1String("inindent");
        // Base and tip swap sides: "inindent" has its base at 3 and its tip at 8, pointing right,
        // and "deindent" the reverse.
        const QPoint tri[3] = {QPoint(in ? 3 : 8, 8), QPoint(in ? 3 : 8, 14), QPoint(in ? 8 : 3, 11)};
        p.drawPolygon(tri, 3);
        return;
    }
    if (key == QLatin1String("instable")) return grid(p, {}, Qt::white);
    // Insertions are marked green and deletions red on the same grid, so the two pictures of a
    // pair differ by colour alone.
    if (key == QLatin1String("insrow")) return grid(p, QStringLiteral("row"), QColor(140, 200, 140));
    if (key == QLatin1String("delrow")) return grid(p, QStringLiteral("row"), QColor(230, 130, 130));
    if (key == QLatin1String("inscol")) return grid(p, QStringLiteral("col"), QColor(140, 200, 140));
    if (key == QLatin1String("delcol")) return grid(p, QStringLiteral("col"), QColor(230, 130, 130));
    if (key == QLatin1String("inscell")) return grid(p, QStringLiteral("cell"), QColor(140, 200, 140));
    if (key == QLatin1String("delcell")) return grid(p, QStringLiteral("cell"), QColor(230, 130, 130));
    if (key == QLatin1String("mrgcell")) return grid(p, QStringLiteral("merge"), QColor(150, 180, 230));
    if (key == QLatin1String("spltcell")) {
        grid(p, QStringLiteral("cell"), QColor(150, 180, 230));
        // The marked cell spans x 8 to 13, and this line divides it.
        p.drawLine(10, 9, 10, 13);
        return;
    }
    if (key == QLatin1String("snapgrid")) {
        // Steps of 5 from 4 give 4, 9, 14 and 19 both ways, 16 points in all.
        for (int x = 4; x <= 19; x += 5)
            for (int y = 4; y <= 19; y += 5) p.drawPoint(x, y);
        return;
    }
    if (key == QLatin1String("newdoc") || key == QLatin1String("newproj") || key == QLatin1String("project") ||
        key == QLatin1String("style") || key == QLatin1String("details") || key == QLatin1String("comments")) {
        page(p);
        // "newdoc" keeps the blank page. "details" and "comments" reach the last branch and get
        // text lines at y = 9, 12 and 15.
        if (key == QLatin1String("newproj")) glyph(p, QStringLiteral("\u270E"), false, false, false, kBlue, 10);
        else if (key == QLatin1String("project") || key == QLatin1String("style"))
            glyph(p, QStringLiteral("css"), true, false, false, kBlue, 6);
        else if (key != QLatin1String("newdoc")) for (int y = 9; y <= 17; y += 3) p.drawLine(7, y, 16, y);
        return;
    }
    if (key == QLatin1String("open")) {
        p.setBrush(QColor(240, 210, 110));
        p.drawRect(2, 7, 17, 12);
        p.drawRect(2, 5, 7, 2);
        return;
    }
    if (key.startsWith(QLatin1String("save"))) {
        p.setBrush(key == QLatin1String("saveblack") ? kInk : kBlue);
        p.drawRect(3, 3, 16, 16);
        p.fillRect(6, 4, 10, 6, Qt::white);
        p.fillRect(7, 13, 8, 6, QColor(200, 200, 200));
        if (key == QLatin1String("saveas")) glyph(p, QStringLiteral("\u270E"), false, false, false, QColor(210, 20, 20), 10);
        return;
    }
    if (key == QLatin1String("print")) {
        p.setBrush(Qt::white);
        p.drawRect(6, 2, 10, 7);
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(2, 9, 18, 7);
        p.setBrush(Qt::white);
        p.drawRect(6, 14, 10, 6);
        return;
    }
    if (key == QLatin1String("cut")) return glyph(p, QStringLiteral("\u2702"), false, false, false, kInk, 15);
    if (key == QLatin1String("copy")) {
        p.setBrush(Qt::white);
        p.drawRect(3, 3, 10, 12);
        // The second sheet is drawn later with a white brush, so it hides the corner of the first
        // where they overlap.
        p.drawRect(9, 7, 10, 12);
        return;
    }
    if (key == QLatin1String("paste")) {
        p.setBrush(QColor(200, 160, 100));
        p.drawRect(3, 4, 12, 15);
        p.setBrush(Qt::white);
        p.drawRect(9, 8, 10, 12);
        return;
    }
    if (key == QLatin1String("delete")) return glyph(p, QStringLiteral("\u2716"), false, false, false, QColor(200, 30, 30), 13);
    if (key == QLatin1String("undo")) return glyph(p, QStringLiteral("\u21B6"), true, false, false, kBlue, 16);
    if (key == QLatin1String("redo")) return glyph(p, QStringLiteral("\u21B7"), true, false, false, kBlue, 16);
    if (key == QLatin1String("find")) {
        p.setPen(QPen(kInk, 2));
        p.drawEllipse(QPoint(9, 9), 5, 5);
        p.drawLine(13, 13, 19, 19);
        return;
    }
    if (key == QLatin1String("link") || key == QLatin1String("anchor_with")) {
        p.setPen(QPen(kBlue, 2));
        p.drawRoundedRect(2, 8, 11, 6, 3, 3);
        p.drawRoundedRect(10, 8, 11, 6, 3, 3);
        return;
    }
    if (key == QLatin1String("image")) {
        p.setBrush(QColor(190, 220, 250));
        p.drawRect(2, 4, 18, 14);
        p.setBrush(QColor(60, 150, 60));
        const QPoint hill[3] = {QPoint(3, 17), QPoint(10, 9), QPoint(17, 17)};
        p.drawPolygon(hill, 3);
        p.setBrush(QColor(240, 200, 0));
        p.drawEllipse(QPoint(16, 8), 2, 2);
        return;
    }
    if (key == QLatin1String("borders")) {
        p.setPen(QPen(kInk, 1, Qt::DotLine));
        p.drawRect(3, 3, 16, 16);
        return;
    }
    if (key == QLatin1String("lock")) {
        p.setBrush(QColor(220, 180, 40));
        p.drawRect(5, 10, 12, 9);
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, from three o'clock counterclockwise, so
        // this is the upper half of the ellipse. Its ends come down to y = 9, just above the body
        // that starts at 10.
        p.drawArc(7, 3, 8, 12, 0, 180 * 16);
        return;
    }
    if (key == QLatin1String("abspos") || key == QLatin1String("absmod"))
        return glyph(p, QStringLiteral("\u271B"), false, false, false, kBlue, 14);
    if (key == QLatin1String("start") || key == QLatin1String("startcom"))
        return glyph(p, QStringLiteral("\u25B6"), false, false, false, QColor(30, 150, 40), 14);
    if (key == QLatin1String("end")) return glyph(p, QStringLiteral("\u25A0"), false, false, false, QColor(200, 30, 30), 12);
    if (key == QLatin1String("reddot")) {
        p.setBrush(QColor(210, 20, 20));
        p.drawEllipse(QPoint(11, 11), 4, 4);
        return;
    }
    if (key == QLatin1String("textbox") || key == QLatin1String("textpassword")) {
        p.setBrush(Qt::white);
        p.drawRect(2, 6, 18, 10);
        glyph(p, key == QLatin1String("textbox") ? QStringLiteral("ab") : QStringLiteral("***"), false, false, false,
              kInk, 8);
        return;
    }
    if (key.startsWith(QLatin1String("vy"))) {
        static const struct { const char *key, *label; } kLabels[] = {
            {"vydatapanel", "DP"}, {"vydatagrid", "DG"},    {"vybidimdata", "2D"}, {"vydataselection", "DS"},
            {"vydatareference", "DR"}, {"vyshortsearch", "SS"}, {"vydbdatatree", "DT"},
        };
        p.setBrush(QColor(225, 235, 250));
        p.setPen(kBlue);
        p.drawRoundedRect(1, 2, 20, 18, 3, 3);
        // A "vy" key without an entry in the table gets the frame and no letters, so a new one
        // needs its label there.
        for (const auto &l : kLabels)
            if (key == QLatin1String(l.key)) glyph(p, QString::fromLatin1(l.label), true, false, false, kBlue, 9);
        return;
    }
    // Element marks and the rest: the key's first letters on a tag.
    p.setBrush(QColor(245, 245, 220));
    p.drawRoundedRect(1, 5, 20, 12, 3, 3);
    glyph(p, key.left(3), false, false, false, kInk, 7);
}

} // namespace

QStringList editorPictureKeys()
{
    QStringList keys;
    for (const char *k : kKeys) keys << QString::fromLatin1(k);
    return keys;
}

void fillEditorPictures(ui::ImageList &list)
{
    // Only a list without a size is given one; a list already sized keeps its own.
    if (list.ImageWidth() == 0) list.setImageSize(QSize(23, 22));
    for (const QString &key : editorPictureKeys()) {
        // A key the list already holds is left alone, so a second call adds no duplicates and a
        // picture put in earlier under the same key stays.
        if (list.ListImages().find(key)) continue;
        QPixmap picture(23, 22);
        // A new pixmap's content is undefined until it is filled, and the transparent fill lets
        // the toolbar show around the drawing.
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        // Only the drawing uses the lower-case name; the list gets the key as spelled. "AddItem"
        // is drawn as "additem", ends up with the tag "add" and is stored under "AddItem".
        draw(p, key.toLower());
        // The painter has to let go of the pixmap before the picture is handed to the list.
        p.end();
        list.ListImages().Add({}, key, picture);
    }
}

} // namespace vy::html
