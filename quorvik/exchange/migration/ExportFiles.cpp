#include "quorvik/exchange/migration/ExportFiles.h"

#include "quorvik/exchange/migration/KeyedItems.h"
#include "quorvik/exchange/migration/RunHost.h"
#include "quorvik/services/Clock.h"

#include "com/ComError.h"
#include "com/TextValues.h"
#include "os/modOSWinUtil.h"
#include "script/ScriptControl.h"
#include "xml/XmlDomObject.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

namespace quorvik::migration {

namespace {

using namespace Qt::StringLiterals;

// The text streams' modes.
constexpr int32_t kForReading = 1;
constexpr int32_t kForWriting = 2;

bool isXml(const QString &path) { return path.contains(u".xml"_s, Qt::CaseInsensitive); }

bool isAbsolute(const QString &name)
{
    return (name.size() > 1 && name.at(1) == u':') || name.startsWith(u'\\') || name.startsWith(u'/');
}

/// The name under the folder of `first` when it is not absolute and that
/// folder is not empty.
QString inFolderOf(const QString &first, const QString &name)
{
    if (isAbsolute(name)) return name;
    const QString folder = modOSWinUtil::ExtractFilePath(first);
    return folder.isEmpty() ? name : modOSWinUtil::BuildFilePath(folder, name);
}

void ignoringFailure(const std::function<void()> &step)
{
    try {
        step();
    } catch (const com::ComError &) {
        // The files are finished as far as they can be; the run's result
        // is already settled.
    }
}

/// Removes `to` when there, then renames `from` to it.
void moveOver(const QString &from, const QString &to)
{
    if (QFile::exists(to)) QFile::remove(to);
    QFile::rename(from, to);
}

} // namespace

QString FileKey(const QString &path)
{
    const QString name = modOSWinUtil::ExtractFileName(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString WithDateTime(const QString &name, const QDateTime &when)
{
    const QString stamp = when.toString(u"yyyy-MM-dd hh_mm_ss"_s);
    QString out = name;
    for (const QString &placeholder : {u"[datetime]"_s, u"%datetime%"_s, u"[DataOra]"_s, u"%DataOra%"_s})
        out.replace(placeholder, stamp, Qt::CaseInsensitive);
    return out;
}

DestinationFiles::DestinationFiles(RunHost &host)
    : m_host(host), m_streams(std::make_shared<KeyedItems>()), m_documents(std::make_shared<KeyedItems>()),
      m_names(std::make_shared<KeyedItems>()), m_paths(std::make_shared<KeyedItems>())
{
    script::registerScriptingObjects();
    xml::registerFactories();
    m_fso = com::CreateObject(u"Scripting.FileSystemObject"_s);
}

DestinationFiles::~DestinationFiles() = default;

bool DestinationFiles::prepare(const QString &names, bool append)
{
    const QStringList list = names.split(u';');
    QString first;
    for (int k = 0; k < list.size(); ++k) {
        // The first name finds its folder in itself as written (so a
        // relative first name with a folder part gets it twice); the others
        // in the first name as prepared.
        QString name = inFolderOf(k == 0 ? list[0] : first, WithDateTime(list[k], com::toQDateTime(clock::now())));
        if (k == 0) first = name;
        if (!prepareOne(k + 1, name, append)) return false;
    }
    return true;
}

bool DestinationFiles::prepareOne(int k, QString name, bool append)
{
    m_host.log(u"ANALISI FILE ("_s + QString::number(k) + u"): "_s + name, 3);
    m_host.createFileFolders(name);
    File file;
    const QFileInfo info(name);
    if (info.exists() && info.isFile() && info.size() == 0) {
        QFile::remove(name);
    } else if (info.exists()) {
        if (append && !isXml(name)) {
            file.previous = name;
            name += u".new"_s;
        } else if (!append) {
            m_host.log(u"Eliminazione file ["_s + name + u"] (senza accodamento)"_s, 3);
            if (!QFile::remove(name)) {
                m_host.log(u"Impossibile eliminare il file destinazione: "_s + name, 2);
                return false;
            }
        }
        // An XML file is never appended to: opening it empties it.
    }
    file.path = name;
    const QString key = FileKey(name);
    m_names->add(key, com::Variant(key));
    m_paths->add(key, com::Variant(name));
    try {
        file.stream = com::callMethod(m_fso, u"OpenTextFile"_s, {com::Variant(name), com::Variant(kForWriting), com::Variant(true)})
                          .toObject();
    } catch (const com::ComError &) {
        m_host.log(u"Impossibile aprire il file destinazione: "_s + name, 2);
        closeStreams();
        return false;
    }
    m_streams->add(key, com::Variant(file.stream));
    try {
        file.document = com::CreateObject(u"MSXML.DOMDocument"_s);
        m_documents->add(key, com::Variant(file.document));
    } catch (const com::ComError &) {
        if (isXml(name)) {
            m_host.log(u"Impossibile gestire il file nel formato XML: "_s + name, 2);
            m_files.push_back(std::move(file));
            return false;
        }
    }
    if (!file.previous.isEmpty()) {
        try {
            const com::DispatchPtr previous =
                com::callMethod(m_fso, u"OpenTextFile"_s, {com::Variant(file.previous), com::Variant(kForReading)}).toObject();
            if (!com::getProperty(previous, u"AtEndOfStream"_s).toBool())
                com::callMethod(file.stream, u"Write"_s, {com::callMethod(previous, u"ReadAll"_s)});
            com::callMethod(previous, u"Close"_s);
        } catch (const com::ComError &) {
            m_host.log(u"Impossibile aprire il file da accodare: "_s + file.previous, 2);
            m_files.push_back(std::move(file));
            return false;
        }
    }
    m_files.push_back(std::move(file));
    return true;
}

void DestinationFiles::closeStreams()
{
    for (File &f : m_files)
        if (f.stream) ignoringFailure([&] { com::callMethod(f.stream, u"Close"_s); });
}

bool DestinationFiles::lastAppends() const { return !m_files.empty() && !m_files.back().previous.isEmpty(); }

void DestinationFiles::finish(bool failed)
{
    int k = 0;
    for (File &f : m_files) {
        m_host.log(u"GENERATO FILE ("_s + QString::number(++k) + u"): "_s + f.path, 3);
        // A stream the script closed itself is closed already.
        ignoringFailure([&] { com::callMethod(f.stream, u"Close"_s); });
        if (failed) {
            if (QFile::exists(f.path)) moveOver(f.path, f.path + u".err"_s);
            continue;
        }
        if (f.document) {
            ignoringFailure([&] {
                if (!com::getProperty(f.document, u"xml"_s).toString().isEmpty())
                    com::callMethod(f.document, u"save"_s, {com::Variant(f.path)});
            });
        }
        if (!f.previous.isEmpty()) moveOver(f.path, f.previous);
    }
}

} // namespace quorvik::migration
