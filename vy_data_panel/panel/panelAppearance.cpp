// The panel's appearance as its host sets it: the editors' font, the title
// shown in place of the table's description, the height the group tabs take.

#include "vy_data_panel/panel/panel_p.h"

#include "datasource/clsDataSource.h"

#include "ui/controls/TabStrip.h"
#include "ui/runtime/ControlArray.h"
#include "ui/runtime/Controls.h"

#include <QLabel>

namespace vy {

QString ctlVyDataPanel::FontNames() const { return d->fontNames; }

void ctlVyDataPanel::setFontNames(const QString &value)
{
    d->fontNames = value;
    PropertyChanged(QStringLiteral("FontNames"));
    if (d->ds && !d->ds->DataClosed()) d->ArrangeControls(false, true);
}

QString ctlVyDataPanel::TitleDescription() const
{
    if (!d->titleDescription.isEmpty()) return d->titleDescription;
    // The title label of the last composition, whose caption starts with a
    // blank before the description.
    const auto &titles = *d->alblTableDescription;
    const int last = titles.UBound();
    QLabel *title = last > 0 ? titles(last) : nullptr;
    return title ? title->text().trimmed() : QString();
}

void ctlVyDataPanel::setTitleDescription(const QString &value)
{
    d->titleDescription = value;
    d->RefreshAllStatusHeaders();
}

double ctlVyDataPanel::GroupAreaHeight() const
{
    return d->GroupTabsShown() ? ui::twipsGeometry(d->tsFieldGroups).height : 0;
}

} // namespace vy
