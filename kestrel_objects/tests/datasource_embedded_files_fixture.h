#pragma once

// The files archive of the embedded-file columns: files (Pratiche) with a
// document, a group of scans, a path and a URL; P1 has the document a.txt
// and the scans doc1.tif and doc2.tif, P2 the document b.txt, all under a
// base folder of the test's own.

#include "datasource_fixture.h"

#include "table/clsTableInternal_p.h"
#include "util/modGlobal_errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kotest::embeddedfiles {

class tblPratiche final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Pratiche"));
        identity.setDescription(QStringLiteral("Pratiche"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 8);
        const auto optional = [&](const char *name, Kestrel_DataType type, int16_t size) {
            col.Add(QString::fromLatin1(name), type, size, {}, {}, krulUserMissingParam, krulUserMissingParam,
                    krulUserMissingParam, false);
        };
        optional("Documento", krxdTextFileEmbedded, 80);
        col.Add(QStringLiteral("Scansioni"), krxdImageFileEmbedded, 80);  // required
        optional("Percorso", krxdTextFilePath, 120);
        optional("Sito", krxdTextURL, 120);
        inx.Add(QStringLiteral("Codice"), true);
    }
};

/// P1 has the document a.txt and the scans doc*.tif (doc1, doc2); P2 has
/// the document b.txt. Files live under a base folder of the test's own.
class DataSourceFiles : public kotest::DataSourceArchive {
protected:
    void addTables() override { pratiche = clsDatabaseInternal::AddTable(*db, std::make_shared<tblPratiche>()); }
    void SetUp() override
    {
        DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(base.isValid() && elsewhere.isValid());
        cn->setForceRelativeBaseFilePath(base.path());
        admin->execute(QStringLiteral("INSERT INTO Pratiche (Codice, Documento, Scansioni) VALUES "
                                      "('P1', 'a.txt', 'doc*.tif'), ('P2', 'b.txt', '')"));
        kotest::writeFile(documents() + QStringLiteral("/a.txt"), "di P1");
        kotest::writeFile(documents() + QStringLiteral("/b.txt"), "di P2");
        kotest::writeFile(scans() + QStringLiteral("/doc1.tif"), "pagina 1");
        kotest::writeFile(scans() + QStringLiteral("/doc2.tif"), "pagina 2");
    }

    QString documents() const { return base.path() + QStringLiteral("/Pratiche/Documento"); }
    QString scans() const { return base.path() + QStringLiteral("/Pratiche/Scansioni"); }
    QString picked(const char *name, const QByteArray &text)
    {
        const QString path = elsewhere.path() + QLatin1Char('/') + QLatin1String(name);
        kotest::writeFile(path, text);
        return path;
    }

    std::shared_ptr<clsDataSource> file(const QString &code)
    {
        auto ds = source(pratiche, QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        ds->setGlobalNotificationObject(notifications);
        EXPECT_TRUE(ds->RowFirst()) << code.toStdString();
        return ds;
    }

    QString stored(const char *column, const char *code)
    {
        const com::Variant v = scalar(QStringLiteral("SELECT %1 FROM Pratiche WHERE Codice = '%2'")
                                     .arg(QLatin1String(column), QLatin1String(code)));
        return v.isNull() ? QStringLiteral("<null>") : v.toString().trimmed();
    }

    QTemporaryDir base, elsewhere;
    std::shared_ptr<clsTable> pratiche;
};

} // namespace kotest::embeddedfiles
