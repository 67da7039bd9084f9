#pragma once

// The window of the program's start: logo, product name and version, on
// screen while the configuration is read and the password asked. Its first
// use offers the periodic check for software updates (every 10 days, or at
// the next start after a "No").
//
//     auto *splash = new quorvik::frmSplash;   // the update reminder runs on first load
//     splash->Show();
//     splash->repaint();
//     ...
//     splash->Unload();

#include "ui/runtime/Form.h"

#include <QString>

class QLabel;

namespace quorvik {

class frmSplash final : public ui::Form {
    Q_OBJECT
public:
    explicit frmSplash(QWidget *owner = nullptr);
    ~frmSplash() override;

    /// The name shown; empty or blank at load: the product name.
    QString strApplicationName;

    /// Shows the window with the picture of `imagePath` as logo (none, or
    /// one that cannot be read: the built-in logo) and, with a picture,
    /// stays 2 seconds while the window messages go on.
    void ShowSplash(const QString &imagePath);

    /// Where the reminder's state lives in the settings store.
    static const QString kSettingsSection;
    static const QString kVerifyKey;
    static const QString kLastAnswerKey;
    /// The days between two periodic update questions.
    static constexpr int kReminderDays = 10;

protected:
    void Form_Initialize() override;
    void Form_Load() override;
    void paintEvent(QPaintEvent *e) override;

private:
    void remindUpdate();

    QLabel *picLogo;
    QLabel *lblProductName;
    QLabel *lblVersion;
};

} // namespace quorvik
