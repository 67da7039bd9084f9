#pragma once

// A restore under way, noted in the user's settings before it reads or
// changes anything and dropped when it ends, whole or stopped (a restore is
// written whole or not at all). A program ended in between (killed, the
// computer switched off) finds the note at its next start: the archive is
// then the one before the restore, and the user is told so; the files the
// restore was making (the copy of the backup it reads, the archive it fills
// beside the working one) are removed. The last step of a restore (the
// restored file taking the working one's name, or the commit of the rows
// restored) and the note that it is whole cannot be one write: the note
// says which step it was about to take, and the start looks at the archive
// to tell whether it was taken.
//
//     {
//         RestoreUnderWay underWay(backupFile, {copyRead, fileBeingFilled});
//         ... the restore's rows written ...
//         underWay.committing(*database, *cn);   // inside its transaction
//         transaction.commit();
//         underWay.restored();
//         ... the files made on the way removed ...
//     }
//
//     // at the start: before the archive opens, then once it is open
//     if (const QString n = StoppedRestoreNotice(); !n.isEmpty()) ui::MsgBox(n, ui::vbExclamation);
//     if (const QString n = StoppedRestoreNotice(database.get(), cn.get()); !n.isEmpty()) ...

#include <QString>
#include <QStringList>

class clsConnection;
class clsDatabase;

namespace quorvik {

class RestoreUnderWay {
public:
    /// Notes the restore from the backup archive `backup`, and the files it
    /// may make on its way. Raises what the settings raise: a restore that
    /// cannot be noted does not start.
    explicit RestoreUnderWay(const QString &backup, const QStringList &made = {});
    /// Notes, right before it, that the file `built` takes the name
    /// `target` in one step: a program ended after it finds the restored
    /// archive under the name, and its next start tells nothing.
    void swapping(const QString &built, const QString &target);
    /// Marks the archive of `cn` inside the restore's transaction, right
    /// before its commit, and notes the mark: a program ended after the
    /// commit finds the mark in the archive, and its next start, once the
    /// archive is open, tells nothing. Raises what the writes raise.
    void committing(clsDatabase &database, clsConnection &cn);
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
/// was left under way, or the one left under way had taken its last step.
/// A restore stopped about to commit can be told only with the archive it
/// restored into: without one (`cn` null) its note is kept for the call
/// that gives it.
QString StoppedRestoreNotice(clsDatabase *database = nullptr, clsConnection *cn = nullptr);

} // namespace quorvik
