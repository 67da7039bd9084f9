#pragma once

// A shop's archive on each engine with a few archived sales (rows and
// payments) and cash-book movements, and a backup or restore run hosted by
// a recording window: its boxes answered from a queue (Yes by default),
// the folder chosen, the progress texts, errors and status kept, the
// database released and reopened as the program does.

#include "../support/SharedChecks.h"
#include "../tables/sales/SalesFixture.h"

#include "quorvik/services/BackupArchive.h"
#include "quorvik/services/BackupRestore.h"
#include "quorvik/ui/rules/modGlobal_dataConflicts.h"

#include "database/itfProgress.h"
#include "definitions/clsDefColumn.h"
#include "definitions/clsDefReference.h"
#include "definitions/clsDefReferences.h"

#include "testing/ScopedEnvironment.h"

#include "ado/Recordset.h"
#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

#include <QDir>
#include <QFile>

#include <deque>
#include <functional>

#include <poll.h>
#include <unistd.h>

namespace qvtest {

/// A day in the user's short date form, as the progress texts write it.
inline QString shortDate(const QDate &d)
{
    return vb::Format(com::Variant(com::fromQDateTime(QDateTime(d, QTime()))), com::Variant(QStringLiteral("Short Date")))
        .toString();
}

/// The Stop button, pressed at the first row of the table named (never
/// when empty).
class StoppingProgress final : public itfProgress {
public:
    QString stopAtTable;
    bool stopped = false;
    bool OnProgress(Kestrel_ActionEvents, int32_t, int32_t, const std::shared_ptr<clsDataSource> &source,
                    const std::shared_ptr<clsDataSource> &) override
    {
        if (!stopAtTable.isEmpty() && source && source->Table()->ObjectName() == stopAtTable) stopped = true;
        return !stopped;
    }
    bool OnStopped() override { return stopped; }
};

class RecordingBackupHost final : public quorvik::BackupHost {
public:
    struct Box {
        QString prompt;
        int buttons;
        QString title;
    };
    std::vector<Box> boxes;
    std::deque<int> answers;
    QString folder;
    QStringList texts, errors, statuses, awaited, opened;
    int releases = 0, ends = 0;
    bool saving = false, automatic = false;
    std::shared_ptr<StoppingProgress> stopper = std::make_shared<StoppingProgress>();
    std::shared_ptr<itfDataConflict> conflictHandler;
    std::function<void()> release;
    std::function<bool()> reopen;

    int msgBox(const QString &prompt, int buttons, const QString &title) override
    {
        boxes.push_back({prompt, buttons, title});
        if (answers.empty()) return (buttons & 7) == 4 ? 6 : 1;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    QString chooseFolder(const QString &) override { return folder; }
    /// Stop pressed as the progress window shows this text.
    QString stopAtText;
    /// Hears each progress text as it is shown.
    std::function<void(const QString &)> shown;
    void showProgress(const QString &text) override
    {
        texts << text;
        if (!stopAtText.isEmpty() && text == stopAtText) stopper->stopped = true;
        if (shown) shown(text);
    }
    std::shared_ptr<itfProgress> progress() override { return stopper; }
    void closeProgress() override {}
    void showError(const QString &message) override
    {
        errors << (message.isEmpty() ? com::Err().description : message);
    }
    void setStatus(const QString &text) override { statuses << text; }
    void closeBackupLink() override {}
    void setConflictContext(bool s, bool a) override
    {
        saving = s;
        automatic = a;
        // As the window sets it for its resolver.
        quorvik::modGlobal::SetDataConflictContext(s, a);
    }
    std::shared_ptr<itfDataConflict> conflicts() override { return conflictHandler; }
    std::shared_ptr<itfNotifyEvent> notifications() override { return nullptr; }
    void releaseDatabase() override
    {
        ++releases;
        release();
    }
    bool reopenDatabase() override { return reopen(); }
    void endProgram() override { ++ends; }
    int runAndWait(const QString &commandLine) override
    {
        awaited << commandLine;
        return 0;
    }
    bool open(const QString &file) override
    {
        opened << file;
        return true;
    }
    QString lastBox() const { return boxes.empty() ? QString() : boxes.back().prompt; }
};

class BackupRun : public SalesShop {
protected:
    void SetUp() override
    {
        SalesShop::SetUp();
        // The documents folder, as the program's opening sets it.
        clsKestrel::RelativeBaseFilePathWrite(folder.filePath(QStringLiteral("documenti")), *database, cn.get());
        quorvik::ProgramState &state = quorvik::program();
        state.DatabaseType = GetParam().kind;
        // The working folder holds the working SQLite file; a MariaDB profile
        // names its database.
        state.profile.RootDir = folder.path();
        if (GetParam().kind != krxtSQLite) state.profile.ConnectionString = connectionString;
        backupFolder = folder.filePath(QStringLiteral("salvataggi"));
        QDir().mkpath(backupFolder);
        state.options.BackupDir = backupFolder;
        host.folder = backupFolder;
        host.release = [this] {
            cn->Disconnect(true);
            cn.reset();
            database.reset();
            quorvik::program().connection.reset();
            quorvik::program().database.reset();
        };
        host.reopen = [this] {
            recreateArchiveFile();
            open();
            clsKestrel::RelativeBaseFilePathWrite(folder.filePath(QStringLiteral("documenti")), *database, cn.get());
            return true;
        };
    }
    void TearDown() override
    {
        backup.reset();
        SalesShop::TearDown();
    }

    /// A sale of the customer C1 on `day` with one row of A1 (10.00 + VAT),
    /// paid in cash, archived.
    void saleOn(const QDate &day, double quantity = 1)
    {
        auto s = receipt();
        s->document().setColValue(QStringLiteral("Data"), com::fromQDateTime(QDateTime(day, QTime())));
        s->add({articles[0], quantity});
        s->pay(QStringLiteral("CONTANTI"));
        s->confirm();
    }
    void cashMovementOn(const QDate &day, double amount)
    {
        auto ds = rows(QStringLiteral("PrimaNota"));
        ds->NewRow();
        ds->setColValue(QStringLiteral("Descrizione"), QStringLiteral("Versamento"));
        ds->setColValue(QStringLiteral("DataMovimento"), com::fromQDateTime(QDateTime(day, QTime())));
        ds->setColValue(QStringLiteral("Tipo"), int32_t(0));
        ds->setColValue(QStringLiteral("ImportoMovimento"), amount);
        ds->UpdateRow();
    }

    void run(const quorvik::BackupRestoreChoices &c) { quorvik::BackupRestoreData(c, host); }
    /// The next signal of a run in a child process, waiting at most `ms`;
    /// 0 when none.
    static char heard(int fd, int ms)
    {
        pollfd p{fd, POLLIN, 0};
        char c = 0;
        if (poll(&p, 1, ms) == 1 && read(fd, &c, 1) == 1) return c;
        return 0;
    }
    static quorvik::BackupRestoreChoices whole(bool restore = false)
    {
        quorvik::BackupRestoreChoices c;
        c.Restore = restore;
        c.AllData = true;
        return c;
    }
    QString backupFile() const { return quorvik::BackupFilePath(backupFolder); }

    /// The backup archive, opened as a restore opens it.
    struct Backup {
        std::shared_ptr<clsConnection> cn;
        ~Backup()
        {
            if (cn) cn->Disconnect(true);
        }
    };
    clsConnection &backupArchive()
    {
        if (!backup) {
            backup = std::make_unique<Backup>();
            backup->cn = quorvik::OpenBackupArchive(backupFile(), kratSingleUser);
        }
        return *backup->cn;
    }
    void closeBackupArchive() { backup.reset(); }

    static int count(clsConnection &on, const QString &table, const QString &where = QStringLiteral("1=1"))
    {
        return countRows(on, table, where);
    }
    /// Every row of a table, each the texts of its columns in the order of
    /// `columns`, by OID.
    static QStringList contentOf(clsConnection &on, const QString &table, const QStringList &columns)
    {
        QStringList out;
        const auto rs = on.ExecuteQueryDirect(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY OID"));
        while (!rs->EOF_()) {
            QStringList values;
            for (const QString &c : columns) {
                const com::Variant v = rs->Fields()->Item(com::Variant(c))->Value();
                values << (v.isNullish() ? QStringLiteral("<null>") : v.toString());
            }
            out << values.join(u'|');
            rs->MoveNext();
        }
        return out;
    }
    /// A sale's rows as "number day article quantity", joined by " | ", in
    /// the order of the articles' codes.
    std::string saleRows(const com::Variant &sale) const
    {
        const auto rows = database->Tables()->Item(com::Variant(QStringLiteral("Vendite")))->References()->Item(
            QStringLiteral("Dettagli"));
        const auto rs = cn->ExecuteQueryDirect(
            QStringLiteral("SELECT v.Numero, v.Data, a.Codice, d.QuantitàScarico FROM Vendite v JOIN %1 x ON x.%2 = v.OID "
                           "JOIN DettagliVendite d ON d.OID = x.%3 JOIN Articoli a ON a.OID = d.OID_vyParent_Articoli "
                           "WHERE v.OID = %4 ORDER BY a.Codice")
                .arg(rows->CrossReferenceTableName(), rows->CrossContainerOID()->Name(),
                     rows->CrossReferencedOID()->Name(), sale.toString()));
        QStringList out;
        for (; !rs->EOF_(); rs->MoveNext()) {
            QStringList values;
            for (int32_t i = 0; i < 4; ++i) {
                const com::Variant v = rs->Fields()->Item(com::Variant(i))->Value();
                values << (i == 1 ? com::toQDateTime(v.toDate()).date().toString(QStringLiteral("dd/MM/yyyy"))
                                  : v.toString());
            }
            out << values.join(u' ');
        }
        return out.join(QStringLiteral(" | ")).toStdString();
    }
    /// The columns of a table as the working archive has them.
    QStringList columnsOf(const QString &table) const
    {
        QStringList names;
        const auto rs = cn->ExecuteQueryDirect(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1=0"));
        for (int i = 0; i < rs->Fields()->Count(); ++i) names << rs->Fields()->Item(com::Variant(int32_t(i)))->Name();
        return names;
    }
    /// The business tables of the working archive (not the library's own).
    QStringList businessTables() const
    {
        QStringList names;
        const auto tables = database->Tables();
        for (int32_t i = 1; i <= tables->Count(); ++i) {
            const auto t = tables->Item(com::Variant(i));
            if (!t->SystemTable() && !t->TemporaryData()) names << t->Name();
        }
        return names;
    }

    quorviktest::ScopedUserFolders userFolders;
    QString backupFolder;
    RecordingBackupHost host;
    std::unique_ptr<Backup> backup;
};

} // namespace qvtest
