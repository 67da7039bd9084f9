#pragma once

// The exports' archive: items whose columns cover the kinds of value an
// export writes, with a single and a multiple reference to the categories,
// and recorders of the progress calls and of the clipboard.

#include "datasource_fixture.h"

#include "connection/itfProgress.h"
#include "definitions/clsDefColumn.h"

#include "ado/AdoEnums.h"
#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "com/Runtime.h"
#include "com/SystemClipboard.h"

#include <QDir>
#include <QFile>

#include <map>

namespace kotest::exporting {

namespace tables {

// Items whose columns cover the kinds of value an export writes, one hidden
// from the user, a single reference and a multiple one to the categories.
class tblVoci final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Voci"));
        identity.setDescription(QStringLiteral("Voci"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        const auto optional = [&](const char *name, Kestrel_DataType type, int16_t size = 0,
                                  Kestrel_UserAccessLevel view = krulUserMissingParam) {
            col.Add(QString::fromLatin1(name), type, size, {}, {}, krulUserMissingParam, view, krulUserMissingParam,
                    false);
        };
        optional("Descrizione", krxdText, 60);
        optional("Attivo", krxdBoolean);
        optional("Giorno", krxdDate);
        optional("Importo", krxdCurrency);
        optional("Peso", krxdDouble);
        optional("Quantita", krxdInteger);
        optional("Riservato", krxdText, 10, krulUserAdmin);
        ref.Add(QStringLiteral("Categoria"), QStringLiteral("Categorie"), false, false, QStringLiteral("Codice"),
                QStringLiteral("Descrizione"));
        ref.Add(QStringLiteral("Etichette"), QStringLiteral("Categorie"), true, false, QStringLiteral("Codice"),
                QStringLiteral("Descrizione"));
        inx.Add(QStringLiteral("Codice"), true);
    }
};

} // namespace tables

/// Writes down the progress calls; answers False at the row `stopAt`.
class RecordingProgress final : public itfProgress {
public:
    QStringList calls;
    int32_t stopAt = 0;
    bool OnProgress(Kestrel_ActionEvents action, int32_t total, int32_t count, const std::shared_ptr<clsDataSource> &source,
                    const std::shared_ptr<clsDataSource> &destination) override
    {
        calls << QStringLiteral("progress %1 %2/%3%4").arg(action).arg(count).arg(total).arg(source && !destination ? "" : " ?");
        return count != stopAt;
    }
    void OnStart(Kestrel_ActionEvents action, int32_t total) override
    {
        calls << QStringLiteral("start %1 %2").arg(action).arg(total);
    }
    void OnEnd(Kestrel_ActionEvents action, int32_t total) override
    {
        calls << QStringLiteral("end %1 %2").arg(action).arg(total);
    }
};

/// The clipboard of a process without a GUI, as the tests see it.
class RecordingClipboard final : public com::SystemClipboard {
public:
    QStringList calls;
    void clear() override { calls << QStringLiteral("clear"); }
    void setText(const QString &text) override { calls << QStringLiteral("text ") + text; }
};

/// The fields of a delimited line read by the common spreadsheet rules: a
/// quoted field ends at a lone quote, "" inside it is one quote.
inline QStringList splitDelimited(const QString &line, QChar delimiter)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == delimiter) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

class DataSourceExport : public kotest::DataSourceArchive {
protected:
    void addTables() override { voci = clsDatabaseInternal::AddTable(*db, std::make_shared<tables::tblVoci>()); }

    void SetUp() override
    {
        kotest::DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        auto ds = source(voci);
        ds->OpenData();
        const com::Variant date = vb::DateSerial(com::Variant(2026), com::Variant(3), com::Variant(5));
        const QString category = voci->ReferenceOIDColumnName(QStringLiteral("Categoria"));
        ds->AddRow({{QStringLiteral("Codice"), com::Variant(QStringLiteral("V1"))},
                    {QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Caffè \"Arabica\" <100g> & più"))},
                    {QStringLiteral("Attivo"), com::Variant(true)},
                    {QStringLiteral("Giorno"), date},
                    {QStringLiteral("Importo"), com::Variant(com::Currency::fromDouble(1234.5))},
                    {QStringLiteral("Peso"), com::Variant(12.5)},
                    {QStringLiteral("Quantita"), com::Variant(int32_t(3))},
                    {QStringLiteral("Riservato"), com::Variant(QStringLiteral("segreto"))},
                    {category, com::Variant(int32_t(1))}});
        ds->AddRow({{QStringLiteral("Codice"), com::Variant(QStringLiteral("V2"))},
                    {QStringLiteral("Descrizione"), com::Variant(QStringLiteral("Ωmega;tè"))},
                    {QStringLiteral("Attivo"), com::Variant(false)},
                    {QStringLiteral("Importo"), com::Variant(com::Currency::fromDouble(0.25))},
                    {QStringLiteral("Quantita"), com::Variant(int32_t(4))},
                    {category, com::Variant(int32_t(2))}});
        // The first item is labelled with categories 1 and 2.
        const auto cross = voci->References()->Item(QStringLiteral("Etichette"))->CrossReferenceTable();
        const QString container = cross->ContainerTableReference()->UniqueContainerRefOIDColName(false);
        const QString element = cross->ReferencedTableReference()->UniqueContainerRefOIDColName(false);
        for (int e : {1, 2})
            admin->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (1, %4)")
                               .arg(cross->Name(), container, element)
                               .arg(e));
    }

    /// The items in code order, open.
    std::shared_ptr<clsDataSource> items(const QString &where = {})
    {
        auto ds = source(voci, where, QStringLiteral("Codice"));
        ds->OpenData();
        return ds;
    }

    /// The name and shown text of the columns an export writes for the
    /// current item, in the data source's own column order (the engines
    /// place the OID column differently).
    std::vector<std::pair<QString, QString>> shown(clsDataSource &ds, const QString &code)
    {
        const QString oid = voci->OIDColumnName();
        const std::map<QString, std::map<QString, QString>> values = {
            {QStringLiteral("V1"),
             {{oid, "1"}, {"Codice", "V1"}, {"Descrizione", "Caffè \"Arabica\" <100g> & più"}, {"Attivo", "S\u00EC"},
              {"Giorno", "05/03/2026"}, {"Importo", "1.234,50"}, {"Peso", "12,5"}, {"Quantita", "3"}}},
            {QStringLiteral("V2"),
             {{oid, "2"}, {"Codice", "V2"}, {"Descrizione", "Ωmega;tè"}, {"Attivo", "No"}, {"Giorno", ""},
              {"Importo", "0,25"}, {"Peso", ""}, {"Quantita", "4"}}},
        };
        std::vector<std::pair<QString, QString>> out;
        for (int16_t i = 1; i <= ds.ColCount(); ++i) {
            const QString name = ds.ColName(com::Variant(int32_t(i)));
            const auto &row = values.at(code);
            if (const auto it = row.find(name); it != row.end()) out.emplace_back(name, it->second);
        }
        EXPECT_EQ(out.size(), 8u);
        return out;
    }

    QString path(const QString &name) const { return folder.filePath(name); }
    /// The file's text read back from the ANSI code page.
    QString text(const QString &name) const { return vb::fromAnsi(readFileBytes(path(name))); }
    /// What the folder holds besides the archive.
    QStringList exportFiles() const
    {
        QStringList names = QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        names.removeIf([](const QString &n) { return n.startsWith(QStringLiteral("archivio.sqlite")); });
        return names;
    }

    std::shared_ptr<clsTable> voci;
};

// The pieces of the pages, as a reader of them sees them.
inline const QString kHead =
    QStringLiteral("<HTML><HEAD>\r\n<META http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n"
                   "<LINK href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\">\r\n</HEAD><BODY>\r\n");

} // namespace kotest::exporting
