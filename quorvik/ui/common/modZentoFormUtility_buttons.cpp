/*
 * Fills a panel with one command button per captioned row, running down each column and then
 * across. Button 0 is the model: it lends its size where none is given, stays hidden, and is shown
 * alone when there is no data. firstRow counts from zero and says where the page starts; both it
 * and pageSize are passed by reference, so the caller keeps them between calls.
 */
#include "quorvik/ui/common/modZentoFormUtility_ui.h"

#include "datasource/clsDataSource.h"

#include "ado/Recordset.h"

#include "os/modOSWinUtil.h"

#include "ui/controls/Tag.h"
#include "ui/plain/Buttons.h"
#include "ui/runtime/Controls.h"
#include "ui/runtime/Picture.h"

#include "com/ComError.h"

#include <QDir>

namespace modZentoFormUtility {

namespace {

QString rightTrimmed(QString s)
{
    while (!s.isEmpty() && s.back() == QLatin1Char(' ')) s.chop(1);
    return s;
}

/// The picture file a row names: a pattern ("*", "?") stands for the first
/// file of its folder that matches it; none when nothing matches.
QString pictureFile(const QString &named)
{
    // A name without wildcards is returned as it is, whether or not the file exists.
    if (!named.contains(QLatin1Char('*')) && !named.contains(QLatin1Char('?'))) return named;
    const QString folder = modOSWinUtil::ExtractFilePath(named);
    const QStringList found = QDir(folder).entryList({modOSWinUtil::ExtractFileName(named)}, QDir::Files, QDir::Name);
    return found.isEmpty() ? QString() : modOSWinUtil::BuildFilePath(folder, found.first());
}

} // namespace

void FillDataButtonPanel(const std::shared_ptr<clsDataSource> &ds, const QString &captionColumn,
                         const QString &tagColumn, const QString &pictureColumn, const QString &tooltipColumn,
                         QWidget *container, ui::ControlArray<ui::CommandButton> &buttons, double buttonWidth,
                         double buttonHeight, double firstLeft, double firstTop, double horizontalMargin,
                         double verticalMargin, int32_t &firstRow, int16_t &pageSize)
{
    // The buttons of the last filling go; one that will not leaves the panel as it stands.
    try {
        const std::vector<int> loaded = buttons.indexes();
        for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
            // Index 0 is skipped because the model must outlive each filling.
            if (*it != 0) buttons.Unload(*it);
        }
    } catch (const com::ComError &) {
        return;
    }
    ui::CommandButton *model = buttons(0);
    // An earlier call without data may have left the model visible.
    model->setVisible(false);

    const double startLeft = firstLeft == 0 ? horizontalMargin : firstLeft;
    const double startTop = firstTop == 0 ? verticalMargin : firstTop;
    double left = startLeft;
    double top = startTop;

    if (ds->DataEmpty()) {
        model->setCaption(QStringLiteral("[ VUOTO ]"));
        model->setVisible(true);
        ui::moveTwips(model, left, top);
        return;
    }

    const int32_t rows = ds->RowCount();
    // A start past the last row steps back one page: with 30 rows, a page of 10 and firstRow 30 it
    // becomes 20, and the recordset goes to its 21st row, as positions there count from 1.
    if (firstRow >= rows) firstRow = pageSize != 0 && rows >= pageSize ? firstRow - pageSize : 0;
    ds->Recordset()->setAbsolutePosition(firstRow + 1);

    const ui::TwipsRect modelPlace = ui::twipsGeometry(model);
    const ui::TwipsRect panel = ui::twipsGeometry(container);
    const double width = buttonWidth == 0 ? modelPlace.width : buttonWidth;
    const double height = buttonHeight == 0 ? modelPlace.height : buttonHeight;
    int16_t counted = 0;
    int next = 1;
    while (!ds->EOF_()) {
        const QString caption = rightTrimmed(ds->ColValueStr(com::Variant(captionColumn)));
        const QString tag = rightTrimmed(ds->ColValueStr(com::Variant(tagColumn)));
        QString picture;
        if (!pictureColumn.isEmpty()) {
            try {
                picture = pictureFile(rightTrimmed(ds->ColValueFileName(com::Variant(pictureColumn))));
            } catch (const com::ComError &) {
                picture.clear();  // the search failed: no picture
            }
        }
        const QString tooltip =
            tooltipColumn.isEmpty() ? QString() : rightTrimmed(ds->ColValueStr(com::Variant(tooltipColumn)));

        if (!caption.isEmpty()) {
            // Rows without a caption use up no index, so the buttons stay numbered 1, 2, 3 without
            // gaps.
            ui::CommandButton *button = buttons.Load(next++);
            button->setCaption(caption);
            ui::setTag(button, tag);
            button->setToolTip(tooltip.isEmpty() ? caption : tooltip);
            if (!picture.isEmpty()) button->setPicture(ui::LoadPicture(picture));
            ui::setTwipsGeometry(button, {left, top, width, height});
            button->setVisible(true);

            top += height + verticalMargin;
            // Tests the room for the next button, after the current one is placed. With height
            // 500, margin 100 and a panel 2000 high the limit is 1800: tops 100 and 700 fit, but
            // 1300 + 500 reaches it and a new column starts.
            if (top + height >= panel.height - 2 * verticalMargin) {
                left += width + horizontalMargin;
                top = startTop;
                // No room for another column: the button that filled the
                // panel opens the next page.
                if (left + width >= panel.width - 2 * horizontalMargin) break;
            }
        }
        // Uncaptioned rows count too, because pageSize is measured in rows, not buttons.
        ++counted;
        ds->RowNext();
    }
    // pageSize only grows here, so a short last page does not shrink it.
    if (counted > pageSize) pageSize = counted;
}

} // namespace modZentoFormUtility
