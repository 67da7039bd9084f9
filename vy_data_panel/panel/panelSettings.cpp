// What the panel remembers per table and place of use: its editors' sizes,
// its grids' column widths and which text fields show on several lines, in
// one section of the panel library's settings file.

#include "vy_data_panel/panel/panel_p.h"

#include "forms_common/modForm_config.h"

#include <QDir>
#include <QFileInfo>

namespace vy {

QString panelSettingsFile()
{
    return QFileInfo(modForm::GetConfigINIFile()).dir().filePath(QStringLiteral("VyDataPanel.INI"));
}

} // namespace vy
