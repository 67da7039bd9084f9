/*
 * Writes a text file with the codes of all customers or suppliers, for Next Shop to complete their
 * data. WriteNextShopTrace settles an existing file with the user, takes its table name and texts
 * from wordsOf(), and walks the table, writing each code through AnsiWriter. Errors of the writer
 * and of the data source are raised as ComError alike and end in one catch.
 */
#include "quorvik/exchange/siblings/NextShopCompletion.h"

#include "quorvik/services/BatchHost.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/services/modZentoFormUtility.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "os/modOSWinUtil.h"

#include <QFile>

namespace quorvik::siblings {

using namespace Qt::StringLiterals;

namespace {

struct TraceWords {
    // These point to string literals, which live as long as the program, so the struct can be
    // returned and copied freely.
    const char16_t *table;
    const char16_t *traceName;
    const char16_t *sectionPrefix;
    const char16_t *countLabel;
};

TraceWords wordsOf(NextShopParties parties)
{
    if (parties == NextShopParties::Customers)
        return {u"Clienti", u"Acquisizione Clienti da NextShop", u"<CLIENTE_", u"Numero Clienti: "};
    return {u"Fornitori", u"Acquisizione Fornitori da NextShop", u"<FORNITORE_", u"Numero Fornitori: "};
}

/// Lines of one byte a character, each ended by CR LF.
class AnsiWriter {
public:
    explicit AnsiWriter(const QString &path) : m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            com::raiseError(com::vbErrPathNotFound, u"Next Shop"_s, u"Impossibile creare il file "_s + path);
    }
    void line(const QString &text)
    {
        const QByteArray bytes = vb::toAnsi(text) + "\r\n";
        // A short write is reported as a full disk.
        if (m_file.write(bytes) != bytes.size())
            com::raiseError(com::vbErrDiskFull, u"Next Shop"_s, u"Impossibile scrivere il file "_s + m_file.fileName());
    }
    // Called before the closing message, so that the file is complete when the user is told to use
    // it. On an error the QFile closes itself when the writer goes.
    void close() { m_file.close(); }

private:
    QFile m_file;
};

} // namespace

QString NextShopTraceSentence(NextShopParties parties)
{
    return parties == NextShopParties::Customers
               ? u"Questa operazione genera la traccia con i codici dei Clienti per l'acquisizione dei dati di completamento da NextShop"_s
               : u"Questa operazione genera la traccia con i codici dei Fornitori per l'acquisizione dei dati di completamento da NextShop"_s;
}

void WriteNextShopTrace(BatchHost &host, NextShopParties parties, const QString &path)
{
    const TraceWords words = wordsOf(parties);
    if (modOSWinUtil::FileExists(path)) {
        // A refusal returns before anything is opened or shown, and the old file stays as it was.
        if (!host.ask(u"Il file è già presente, sovrascriverlo ?"_s, BatchHost::Question, false)) return;
        // A file that stays is emptied when the trace is created.
        QFile::remove(path);
    }
    try {
        host.showText(u"Generazione variabili di acquisizione..."_s);
        AnsiWriter trace(path);
        trace.line(u"NOME_TRACCIA="_s + QString::fromUtf16(words.traceName));
        trace.line(QString());
        auto rows = modZentoFormUtility::GetTable(QString::fromUtf16(words.table))
                        ->GetDataSource(program().connection, oqoSimple);
        host.startProgress(rows->RowCount());
        // The test for an empty table comes first, so RowFirst() is called only when there are
        // rows. The file then holds just its heading.
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext()) {
            // No return follows, so stopping here rests on RaiseCancel() raising an error that the
            // catch below receives.
            if (!host.advance()) rows->RaiseCancel();
            const QString code = rows->ColValueStr(u"Codice"_s);
            if (code.isEmpty()) continue;
            // A customer with code C01 gives the two lines "<CLIENTE_C01>" and "CODICE=C01". Rows
            // without a code give none.
            trace.line(QString::fromUtf16(words.sectionPrefix) + code + u'>');
            trace.line(u"CODICE="_s + code);
        }
        trace.close();
        host.closeProgress();
        const QChar cr = batch::CR;
        host.tell(u"OPERAZIONE COMPLETATA."_s + cr + cr + QString::fromUtf16(words.countLabel)
                      + QString::number(rows->RowCount()) + cr + u"File generato: "_s + path + cr + cr
                      + u"Aprire NextShop e avviare Plectra per acquisire i dati."_s,
                  BatchHost::Information);
    } catch (const com::ComError &e) {
        // Set first because showError() is given no text of its own. What was written so far stays
        // in the file.
        com::Err().set(e);
        host.showError(QString());
        host.closeProgress();
    }
}

} // namespace quorvik::siblings
