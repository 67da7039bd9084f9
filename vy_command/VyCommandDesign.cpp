#include "vy_command/VyCommandDesign.h"

#include "vy_command/ctlVyCommand.h"

namespace vy::kind {

namespace {

void applyCommand(QWidget *w, const ui::ControlDesign &row)
{
    auto *b = static_cast<vy::ctlVyCommand *>(w);
    const ui::DesignFont &f = row.Props.Font;
    if (f.Name || f.Size > 0) {
        auto font = b->Font() ? b->Font()->clone() : std::make_shared<ui::StdFont>();
        if (f.Name) font->setName(QString::fromUtf8(f.Name));
        if (f.Size > 0) font->setSize(f.Size);
        font->setBold(f.Bold);
        font->setItalic(f.Italic);
        b->setFont(font);
    }
    if (row.Props.ForeColor >= 0) b->setColor(ui::OleColor(row.Props.ForeColor));
    if (row.Props.Look >= 0) b->applyDesignLook(row.Props.Look);
    if (row.Props.Caption) b->setCaption(QString::fromUtf8(row.Props.Caption));
    if (row.Place.width == 0 || row.Place.height == 0) b->SizeToPicture();
}

} // namespace

const ui::ControlKind ctlVyCommand = ui::kindOf<vy::ctlVyCommand>("ctlVyCommand", applyCommand);

} // namespace vy::kind
