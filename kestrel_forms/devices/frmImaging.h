#pragma once

// "Presentazione / Acquisizione": the image manager of a file column. It
// shows the image, or the composition of numbered images ("IMG_*.*"), that a
// path names; pages through them, shows each at one of five sizes or in the
// page viewer, prints it, deletes it, opens its folder, hands it to an
// editor and reloads it afterwards, and adds new images from a file, a
// scanner (SANE) or a video device under the composition's naming rule.
//
//     kforms::frmImaging imaging;                   // one window per opening
//     QWidget *owner = this;
//     QString path = folder + u"/IMG_*.*"_s;
//     if (imaging.ImageManager(owner, path, false))  // true: images added or deleted
//         save(path);                                // the pattern, or the file now current
//
// The user's choices of acquisition (device mode, format, quality, pre-scan,
// clearing of temporary images, the custom editor) are kept per user in
// section "frmImaging" of the library's settings and apply at once.

#include "ui/runtime/Form.h"

#include <QString>

#include <cstdint>
#include <memory>

class QWidget;

namespace kforms {

class frmImaging final : public ui::Form {
    Q_OBJECT
public:
    explicit frmImaging(QWidget *owner = nullptr);
    ~frmImaging() override;

    /// Shows the window on the path (a file, or a folder with a pattern),
    /// modal unless `p_blnModeless`, in which case the call still returns
    /// only once the window has closed. True when images were added or
    /// deleted; the path then holds the pattern, or the file now current.
    /// False with the path untouched when the path names nothing or its
    /// folder cannot be made (the user is told). `p_nFormat` 0 takes the
    /// image format from the path's extension.
    bool ImageManager(QWidget *&p_objParentForm, QString &p_strFilePath, bool p_blnReadOnly,
                      bool p_blnModeless = false, int32_t p_nFormat = 0);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_Resize() override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    void Form_QueryUnload(bool &cancel, int16_t unloadMode) override;
    void Form_Unload(bool &cancel) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    class Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace kforms
