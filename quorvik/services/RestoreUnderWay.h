#pragma once

// A restore under way, noted in the user's settings before it reads or
// changes anything and dropped when it ends, whole or stopped (a restore is
// written whole or not at all). A program ended in between (killed, the
// computer switched off) finds the note at its next start: the archive is
// then the one before the restore, and the user is told so; the files the
// restore was making (the copy of the backup it reads, the archive it fills
// beside the working one) are removed.
//
//     {
//         RestoreUnderWay underWay(backupFile, {copyRead, fileBeingFilled});
//         ... the restore, committed ...
//         underWay.restored();
//         ... the files made on the way removed ...
//     }
//
//     const QString notice = StoppedRestoreNotice();   // at the start
//     if (!notice.isEmpty()) ui::MsgBox(notice, ui::vbExclamation);

#include <QString>
#include <QStringList>

namespace quorvik {

class RestoreUnderWay {
public:
    /// Notes the restore from the backup archive `backup`, and the files it
    /// may make on its way. Raises what the settings raise: a restore that
    /// cannot be noted does not start.
    explicit RestoreUnderWay(const QString &backup, const QStringList &made = {});
    /// Notes that the archive is restored whole: a program ended from here
    /// on leaves nothing to tell, only the files made on the way to remove.
    void restored();
    /// Drops the note; never throws.
    ~RestoreUnderWay();
    RestoreUnderWay(const RestoreUnderWay &) = delete;
    RestoreUnderWay &operator=(const RestoreUnderWay &) = delete;
};

/// The message of a restore that a program ended before it was over, once
/// its note and the files it was making are removed; empty when no restore
/// was left under way.
QString StoppedRestoreNotice();

} // namespace quorvik
