// The official schema of the FatturaPA format, compiled once from the copy
// built into the program: every invoice written is checked against it
// before it is stored or sent, without the network.

#include "quorvik/einvoice/modXMLSDIUtility.h"

#include "xml/XmlSchema.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace quorvik::modXMLSDIUtility {

namespace {

/// The schema files as the program carries them (resources under
/// ":/fatturapa/"); libxml2 reads schemas from files, so they are written to
/// a folder of the process's own first.
struct InvoiceSchema {
    QTemporaryDir folder;
    xml::XmlSchema schema;
    QString error;

    InvoiceSchema()
    {
        static const char *const kFiles[] = {"FatturaPA_1.2.2.xsd", "Schema_del_file_xml_FatturaPA_v1.2.2.xsd",
                                             "xmldsig-core-schema.xsd"};
        if (!folder.isValid()) {
            error = QStringLiteral("cartella temporanea non disponibile: ") + folder.errorString();
            return;
        }
        for (const char *name : kFiles) {
            const QString source = QStringLiteral(":/fatturapa/") + QString::fromLatin1(name);
            if (!QFile::copy(source, folder.filePath(QString::fromLatin1(name)))) {
                error = QStringLiteral("schema FatturaPA mancante nel programma: ") + source;
                return;
            }
        }
        if (!schema.load(folder.filePath(QString::fromLatin1(kFiles[0])))) error = schema.loadError();
    }
};

const InvoiceSchema &invoiceSchema()
{
    static const std::unique_ptr<InvoiceSchema> loaded = std::make_unique<InvoiceSchema>();
    return *loaded;
}

} // namespace

QStringList SchemaProblems(const xml::DomDocument &document)
{
    // Schema 1.2.2, in force since 2021, defines both versions the root can
    // name (FPA12 and FPR12).
    const QString version = document.documentElement().getAttribute(QStringLiteral("versione"));
    if (version != u"FPR12" && version != u"FPA12")
        return {QStringLiteral("versione del formato non riconosciuta: '") + version + u'\''};
    const InvoiceSchema &s = invoiceSchema();
    if (!s.error.isEmpty()) return {s.error};
    return s.schema.validate(document);
}

} // namespace quorvik::modXMLSDIUtility
