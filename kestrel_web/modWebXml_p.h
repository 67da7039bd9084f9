#pragma once

// The XML documents of the server pages and the recordsets they stand for:
// the PHP pages' generic row document, the data access objects' persisted
// XML (with or without its schema) and the ADO.NET forms, the schema the
// library puts in front of a page's data when the page left it out, a
// recordset written as XML for sending, and the converter of the ADO.NET
// forms. The thread keeps one document for the conversions and one converter.

#include "com/Variant.h"

#include <QString>

#include <memory>

namespace ado {
class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;
}
class clsConnection;
class clsDatabase;
class itfProgress;
namespace xml { class DomDocument; }

namespace kweb::modWeb {

/// A generic row document (a root, "row" elements, one child per field) as
/// a recordset typed by the table's columns; without a database or table
/// name the text is read as the data access objects' XML.
ado::RecordsetPtr WEB_GetRecordsetFromXML(const QString &xml, const std::shared_ptr<clsDatabase> &database,
                                          const QString &tableName, const std::shared_ptr<itfProgress> &progress);
/// A reply of the ASP or ASPX pages (persisted XML with or without schema,
/// ADO.NET XML) as a recordset; the schema a reply lacks comes from the
/// reference connection.
ado::RecordsetPtr WEB_GetRecordsetFromADOXML(const QString &xml, const QString &tableName,
                                             const std::shared_ptr<clsConnection> &forConnection);
/// The recordset as persisted XML in a document object; one changed or new
/// row alone travels as a plain row.
com::DispatchPtr GetXMLFromRecordset(const ado::RecordsetPtr &rs, bool useShared);
/// Rewrites the document in place: the columns' own names, without the
/// schema (and the root's declarations) or without the data.
com::DispatchPtr PrepareADOXMLDocument(const com::DispatchPtr &document, bool removeSchema, bool removeData);
/// Whether the converter may be used and is present (with `renew` it is
/// asked for again); with `raiseError` a negative answer raises 113.
bool IsADOtoNetAvailable(bool renew, bool raiseError);
/// The thread's converter, made once; null when it cannot be made.
com::DispatchPtr GetADOtoNet();
/// A new document object; a failure is raised with the installation hint.
com::DispatchPtr NewXMLDocument();
/// The table's schema-only document, kept among the reference connection's objects.
com::DispatchPtr GetADOSchemaDocument(const std::shared_ptr<clsConnection> &forConnection, const QString &tableName);
/// The table's ADO.NET schema text, kept among the reference connection's texts.
QString GetADONetSchemaXML(const std::shared_ptr<clsConnection> &forConnection, const QString &tableName);

/// The document object's text.
QString xmlTextOf(const com::DispatchPtr &document);
/// The document behind a document object (type mismatch for any other object).
xml::DomDocument &DomOf(const com::DispatchPtr &document);
/// The thread's document of the conversions (null while none is kept).
com::DispatchPtr &SharedXMLDocument();

} // namespace kweb::modWeb
