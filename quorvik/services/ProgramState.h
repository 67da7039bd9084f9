#pragma once

// What the whole program shares while it runs: its names, the selected
// archive profile, the options of the settings store, the backup mode, and
// the open database with its connection. One object, reached through
// program(); the start-up fills it, the session releases what it holds.

#include "quorvik/services/Configuration.h"
#include "quorvik/services/RoundingRanges.h"

#include "util/KestrelTypes.h"

#include "com/Variant.h"

#include <QString>

#include <memory>

class clsConnection;
class clsDatabase;
class itfDefCurrency;
class itfNotifyEvent;

namespace quorvik {

/// The settings store's application name and the source of the program's
/// errors.
inline const QString kProductName = QStringLiteral("Quorvik");
/// The program's name where the old code used its executable's file name
/// (message titles, file names), whatever the binary is called.
inline const QString kExecutableName = QStringLiteral("Quorvik");

/// The selected archive profile (its image folder is not kept).
struct ArchiveProfile {
    /// Empty for the default profile.
    QString ArchiveName;
    QString ConnectionString;
    /// The work folder, where a local archive lives.
    QString RootDir;
    /// Every profile name joined with "||".
    QString ConfiguredArchiveNames;
};

struct ProgramState {
    ArchiveProfile profile;
    ConfigurationValues options;
    // Read with the options, so a new program state starts without them.
    std::vector<clsRoundItem> roundingBands;
    /// The backup archive is being managed: the configuration is not saved.
    bool BackupMode = false;
    std::shared_ptr<clsDatabase> database;
    std::shared_ptr<clsConnection> connection;
    /// Who hears the database's questions and notices (the main window).
    std::shared_ptr<itfNotifyEvent> eventReceiver;
    /// The kind of the open archive's database.
    Kestrel_DatabaseType DatabaseType = krxtUnknown;
    /// The options window asked for a complete structure check at the next opening.
    bool CompleteCheckRequested = false;
    /// The logged operator's key (1 until the login sets it).
    com::Variant CurrentOperatorOID;
    /// The currencies of the session (held while it lasts).
    std::shared_ptr<itfDefCurrency> currencies;
    /// The logged operator's name (empty until one is chosen).
    QString CurrentOperatorName;
    /// The operator may not edit the stock quantity of articles.
    bool OperatorStockLock = false;
    /// A document form is loaded: the main window's scheduler stays idle.
    bool DocumentFormOpen = false;
    /// A backup or restore run is under way: the main window's scheduler
    /// stays idle too, though the run lets the window's timers run.
    bool BackupRestoreRunning = false;
    /// Documents are generated in a batch (batch invoicing): the rules stay silent.
    bool BatchOperationInProgress = false;
    /// Documents are acquired from another program: the rules stay silent.
    bool AcquisitionInProgress = false;
    /// An export file of another program is imported.
    bool ExportFileImportInProgress = false;
    /// The documents this workstation stores while they are entered are
    /// noted in its user's settings (DocumentsInEntry.h); the login of the
    /// program's own session sets it.
    bool NotesDocumentsInEntry = false;
    /// The font every window of the program gives itself when it loads: a
    /// name (empty keeps the designed one) and a step added to each size.
    /// Nothing in the program sets them, so the windows keep their design.
    QString FormFontName;
    double FormFontSizeStep = 0;
};

ProgramState &program();

} // namespace quorvik
