#include "quorvik/services/DocumentsInEntry.h"

#include "quorvik/services/ProgramState.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "database/clsTables.h"
#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"

#include "com/ComError.h"
#include "com/TextValues.h"
#include "os/UserSettings.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace quorvik {

using namespace Qt::StringLiterals;

namespace {

const QString kArchived = u"Archiviato"_s;

/// The settings section of the notes of one archive: the same archive
/// reached by the same string gives the same section, another archive its
/// own (the string itself may hold a password: only its hash is kept).
QString sectionOf(const clsConnection &cn)
{
    const QByteArray hash = QCryptographicHash::hash(cn.ConnectionString().toUtf8(), QCryptographicHash::Sha1);
    return u"DocumentiInCorso-"_s + QString::fromLatin1(hash.toHex().left(16));
}

QString keyOf(const QString &table, const com::Variant &oid) { return table + u':' + oid.toString(); }

/// The notes written by this program since it started, so that the writes
/// of a document after the first one touch the settings no more.
QSet<QString> &noted()
{
    static QSet<QString> keys;
    return keys;
}

/// The owner of the handlers: they last as long as the program.
struct Follower {};
const std::shared_ptr<Follower> &follower()
{
    static const auto owner = std::make_shared<Follower>();
    return owner;
}

/// The notes of parent parts of a document's row (the delivery notes' base
/// table, a sale under its accompanying invoice) that the document's own
/// table took over: the parent's part is written first, under its own
/// table, on every write of the document.
QSet<QString> &covered()
{
    static QSet<QString> keys;
    return keys;
}

void note(clsConnection &cn, const clsTable &table, const com::Variant &oid)
{
    const QString section = sectionOf(cn), key = keyOf(table.Name(), oid);
    if (noted().contains(section + u'|' + key) || covered().contains(section + u'|' + key)) return;
    for (int16_t i = 1; i <= table.GetParentTableCount(); ++i) {
        const auto parent = table.GetParentTable(i);
        if (!parent) continue;
        const QString parentKey = keyOf(parent->Name(), oid);
        covered().insert(section + u'|' + parentKey);
        ForgetDocumentInEntry(cn, parent->Name(), oid);
    }
    // The note serves the next start only: a settings store that cannot be
    // written leaves the document as it is, unnoted, never the write that
    // stored it failed.
    try {
        vb::SaveSetting(kExecutableName, section, key,
                        QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss.zzz"_s));
        noted().insert(section + u'|' + key);
    } catch (const com::ComError &) {
    }
}

void afterWrite(clsDataSource &ds)
{
    if (ds.RowInvalid()) return;
    const auto cn = ds.Connection();
    if (!cn || cn != program().connection) return;
    const QString table = ds.Table()->Name();
    const com::Variant oid = ds.RowOID();
    if (oid.isNullish()) return;
    if (ds.ColValueBool(kArchived)) ForgetDocumentInEntry(*cn, table, oid);
    else note(*cn, *ds.Table(), oid);
}

} // namespace

void FollowDocumentInEntry(clsDataSource &header)
{
    if (!program().NotesDocumentsInEntry) return;
    const auto cn = header.Connection();
    if (!cn || cn != program().connection || !header.Table()->ColExist(kArchived)) return;
    const auto events = header.Events();
    if (!events || events->OnExAfterUpdateRow.connected(follower().get())) return;
    events->OnExAfterUpdateRow.connect(follower(), [](clsDataSource &ds, bool, bool, bool) { afterWrite(ds); });
    events->OnExAfterDeleteRow.connect(follower(), [](clsDataSource &ds, com::Variant &oid, bool, bool) {
        if (const auto cn = ds.Connection()) ForgetDocumentInEntry(*cn, ds.Table()->Name(), oid);
    });
}

void ForgetDocumentInEntry(clsConnection &cn, const QString &table, const com::Variant &oid)
{
    const QString section = sectionOf(cn), key = keyOf(table, oid);
    // A document noted by an earlier run and confirmed in this one keeps its
    // note until the next start finds it confirmed: the writes of every
    // confirmed document are not worth a look into the settings each.
    if (!noted().remove(section + u'|' + key)) return;
    try {
        vb::DeleteSetting(kExecutableName, section, key);
    } catch (const com::ComError &) {
        // Left behind, the note names a confirmed document: the next start drops it.
    }
}

std::vector<LeftDocument> DocumentsLeftUnconfirmed(clsConnection &cn, clsDatabase &database)
{
    const QString section = sectionOf(cn);
    auto notes = vb::GetAllSettings(kExecutableName, section);
    std::stable_sort(notes.begin(), notes.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    std::vector<LeftDocument> left;
    const auto connection = cn.shared_from_this();
    for (const auto &[key, when] : notes) {
        const QString table = key.section(u':', 0, 0);
        const QString oid = key.section(u':', 1);
        bool still = false;
        std::shared_ptr<clsTable> found;
        if (database.Tables()->ExistEx(table, &found) && found && found->ColExist(kArchived)) {
            bool number = false;
            const qlonglong value = oid.toLongLong(&number);
            if (number) {
                const auto document = found->GetDataSource(connection, oqoSimple, false,
                                                           found->OIDColumnName() + u'=' + QString::number(value));
                still = !document->DataEmpty() && !document->ColValueBool(kArchived);
                if (still) left.push_back({table, com::Variant(int32_t(value))});
            }
        }
        if (!still) {
            try {
                vb::DeleteSetting(kExecutableName, section, key);
            } catch (const com::ComError &) {
            }
        }
    }
    return left;
}

} // namespace quorvik
