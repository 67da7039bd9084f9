#pragma once

// The image manager: shows, acquires (scanner, camera) and edits the image
// or document of a file column. Not available yet: ImageManager says so
// (error 113 of the forms library).

#include <QString>

#include <cstdint>

class QWidget;

namespace kforms {

class frmImaging final {
public:
    /// Shows the manager on the file; True when the user confirmed, the
    /// path then holding the final file's path.
    bool ImageManager(QWidget *&p_objParentForm, QString &p_strFilePath, bool p_blnReadOnly,
                      bool p_blnModeless = false, int32_t p_nFormat = 0);
};

} // namespace kforms
