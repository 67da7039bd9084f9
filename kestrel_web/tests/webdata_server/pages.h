#pragma once

// The page set the test server answers as the ASP and ASPX pages of a web
// data engine: the session, rows read, written and deleted, the structure
// check, embedded files and application messages. Bodies arrive as the
// form-post protocol frames them ("Name=value" joined by "&#", then "|#|"
// and the data), possibly deflated; replies go back in Windows-1252.

#include "archive.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace webdata {

struct PageOptions {
    bool aspxPages = true;  ///< false: ".ASPX" pages do not exist (404)
    bool netFormat = true;  ///< ".ASPX" pages offer ADO.NET XML
    QString user, password; ///< the login the pages accept (empty: any)
    QString folder;         ///< embedded files and messages live below it
};

struct PageReply {
    int status = 200;
    QByteArray contentType = "text/plain; charset=windows-1252";
    QByteArray body;
    /// The reply's text is to be deflated (the request came deflated).
    bool compress = false;
};

class Pages {
public:
    Pages(std::unique_ptr<Archive> archive, PageOptions options);
    ~Pages();
    /// Answers one request to `page` ("GetRecordset"), `extension` ".ASP" or
    /// ".ASPX", `body` as it came; `decoded` receives the body's text.
    PageReply answer(const QString &page, const QString &extension, const QByteArray &body, QString &decoded,
                     bool &compressed);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

/// A document in UTF-8 as the pages send it, in Windows-1252: every
/// character that it lacks as an XML character reference.
QByteArray ansiSafeXml(QByteArrayView utf8);

} // namespace webdata
