#pragma once

// The backup window worked as a person works it.

#include "quorvik/ui/configuration/frmBackupRestore.h"

#include "kestrel_forms/common/frmSelectDir.h"
#include "kestrel_forms/tests/FormsTestSupport.h"

#include "ui/controls/FileLists.h"
#include "ui/design/FormDesign.h"
#include "ui/testing/UiTestSupport.h"

#include <QPointer>
#include <QTest>

namespace qvtest {

/// The whole archive in the backup window: "Tutto l'archivio" clicked, the
/// folder it then asks for taken as proposed (the backup folder) with "OK",
/// "Avvia" clicked; the folder the chooser stood on when it showed goes to
/// `chooserStoodOn` when given. Whether the window closed on its work.
inline bool personRunsWholeArchive(quorvik::frmBackupRestore &window, QString *chooserStoodOn = nullptr)
{
    QWidget *all = ui::control<QWidget>(&window, "optAllData");
    ui::testing::personClicks(all, QPoint(6, all->height() / 2));
    kftest::whenShown<kforms::frmSelectDir>([chooserStoodOn](kforms::frmSelectDir &folder) {
        if (chooserStoodOn) *chooserStoodOn = ui::control<ui::DirListBox>(&folder, "dirSelect")->Path();
        // A window manager places the dialog a moment after it shows: it is
        // clicked once at the front, and again while a click missed it.
        QPointer<kforms::frmSelectDir> open(&folder);
        const auto closed = [&open] { return !open || !open->isVisible(); };
        for (int i = 0; i < 5 && !closed(); ++i) {
            if (!ui::testing::waitUntilActive(open.data())) continue;
            QWidget *ok = ui::control<QWidget>(open.data(), "cmdOk");
            ui::testing::personClicks(ok, ok->rect().center());
            QTest::qWaitFor(closed, 2000);
        }
    });
    QWidget *avvia = ui::control<QWidget>(&window, "cmdExecute");
    ui::testing::personClicks(avvia, avvia->rect().center());
    return !window.isVisible();
}

} // namespace qvtest
