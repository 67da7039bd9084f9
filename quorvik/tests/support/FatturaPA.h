#pragma once

// The official FatturaPA schemas (the reference folder beside the checkout,
// never copied into the tree), compiled once per test program: every
// e-invoice a test writes is checked against both entry points.

#include "xml/XmlDom.h"
#include "xml/XmlSchema.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace qvtest {

inline QString fatturaPAFolder() { return QStringLiteral(QV_FATTURAPA_DIR); }

/// The problems the two schemas (1.2 and 1.2.2) find in the document, each
/// line headed by the schema's version; empty when both accept it. A
/// missing reference folder is a problem that names the folder.
inline QString schemaProblems(const xml::DomDocument &document)
{
    struct Schemas {
        xml::XmlSchema v12, v122;
        QString error;
    };
    static const std::unique_ptr<Schemas> schemas = [] {
        auto s = std::make_unique<Schemas>();
        const QString folder = fatturaPAFolder() + QStringLiteral("/schema/");
        if (!QDir(fatturaPAFolder()).exists())
            s->error = QStringLiteral("the FatturaPA reference folder is missing: ") + fatturaPAFolder();
        else if (!s->v12.load(folder + QStringLiteral("FatturaPA_1.2.xsd")))
            s->error = s->v12.loadError();
        else if (!s->v122.load(folder + QStringLiteral("FatturaPA_1.2.2.xsd")))
            s->error = s->v122.loadError();
        return s;
    }();
    if (!schemas->error.isEmpty()) return schemas->error;
    QStringList problems;
    for (const QString &p : schemas->v12.validate(document)) problems << QStringLiteral("1.2: ") + p;
    for (const QString &p : schemas->v122.validate(document)) problems << QStringLiteral("1.2.2: ") + p;
    return problems.join(u'\n');
}

} // namespace qvtest
