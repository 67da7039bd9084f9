// The archive of files (Pratiche) that deletion tests work on: files with
// their phases and works (child rows), owned attachments, labels carried
// through a multiple reference, notes of a temporary table, reminders and
// renewals that refer to a file, and shelves; the documents on disk; the
// program's notification object that keeps what it hears.

#pragma once

#include "datasource_fixture.h"

#include "connection/clsConnectionEvents.h"
#include "connection/itfProgress.h"
#include "definitions/clsDefReference.h"
#include "util/modGlobal_errors.h"
#include "util/modLibTools.h"

#include "ado/Recordset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace kotest {

/// The texts of the queries a connection completes, as they ran.
struct QueryTexts final : ConnectionEventsListener {
    QStringList texts;
    void OnQueryComplete(const QString &, const QString &query, float) override { texts << query; }
};

namespace deletion {

/// A table class that refuses, in OnDeleteRow, the row whose `column`
/// holds `refuse` (nothing refused while it is empty).
class Refusing final : public itfSetData {
public:
    explicit Refusing(QString column) : m_column(std::move(column)) {}
    QString refuse;
    QStringList deleted;
    void OnDeleteRow(clsDataSource &ds) override
    {
        const QString value = ds.ColValue(m_column).toString().trimmed();
        if (!refuse.isEmpty() && value == refuse)
            throw com::ComError(int32_t(0x80040301), QStringLiteral("Regole"),
                                QStringLiteral("Non si elimina ") + value);
        deleted << value;
    }

private:
    QString m_column;
};

/// A table class with a name, a description and the columns a lambda adds.
template <class Structure>
class Table final : public itfDefTable {
public:
    Table(const char *name, Structure structure, std::shared_ptr<itfSetData> data = nullptr,
          const char *parent = nullptr, bool temporary = false)
        : m_name(QString::fromLatin1(name)), m_structure(std::move(structure)), m_data(std::move(data)),
          m_parent(parent ? QString::fromLatin1(parent) : QString()), m_temporary(temporary)
    {
    }
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(m_name);
        identity.setDescription(m_name);
        if (!m_parent.isEmpty()) {
            identity.setParentTableName(m_parent);
            identity.setMantainIndirectChangesNotification(true);
        }
        identity.setTemporaryData(m_temporary);
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        m_structure(col, inx, ref);
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &object) override { object = m_data; }

private:
    QString m_name;
    Structure m_structure;
    std::shared_ptr<itfSetData> m_data;
    QString m_parent;
    bool m_temporary;
};

template <class Structure>
std::shared_ptr<itfDefTable> table(const char *name, Structure structure, std::shared_ptr<itfSetData> data = nullptr,
                                   const char *parent = nullptr, bool temporary = false)
{
    return std::make_shared<Table<Structure>>(name, std::move(structure), std::move(data), parent, temporary);
}

inline void optional(clsDefColumns &col, const char *name, Kestrel_DataType type, int16_t size)
{
    col.Add(QString::fromLatin1(name), type, size, {}, {}, krulUserMissingParam, krulUserMissingParam,
            krulUserMissingParam, false);
}

/// The program's notification object: keeps the actions with their details
/// and agrees to every question.
class Actions final : public itfNotifyEvent {
public:
    QStringList heard;
    /// What the program does on hearing an action, besides keeping it.
    std::function<void(Kestrel_ActionEvents)> onEvent;
    void OnEvent(Kestrel_ActionEvents action, const KestrelObject &, const QString &detail) override
    {
        heard << QString::number(int(action)) + QLatin1Char(' ') + detail;
        if (onEvent) onEvent(action);
    }
    void OnQueryMessage(KestrelObject &, Kestrel_QueryMessageType, const QString &, bool &cancel) override
    {
        cancel = false;
    }
};

} // namespace deletion

/// Files P1, P2, P3 with documents p1.txt, p2.txt; P1 has phases F1 and F2
/// (F2 with the works L1 and L2), P3 the phase F3; P1 owns the attachment A1 and P2 the attachment A2; P1
/// carries the labels E1 and E2, P2 the label E2; a note (temporary table)
/// points at P1; the reminder S1 refers to P2 and the renewal R1 (whose
/// reference needs an element) to P3. Shelves are empty; they own
/// attachments through a multiple reference.
class DeletionArchive : public DataSourceArchive {
protected:
    void addTables() override
    {
        fileRules = std::make_shared<deletion::Refusing>(QStringLiteral("Codice"));
        phaseRules = std::make_shared<deletion::Refusing>(QStringLiteral("Nome"));
        workRules = std::make_shared<deletion::Refusing>(QStringLiteral("Lavoro"));
        attachmentRules = std::make_shared<deletion::Refusing>(QStringLiteral("Nome"));
        const auto add = [&](const std::shared_ptr<itfDefTable> &cls) {
            return clsDatabaseInternal::AddTable(*db, cls);
        };
        etichette = add(deletion::table("Etichette", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) {
            col.Add(QStringLiteral("Codice"), krxdText, 10);
        }));
        allegati = add(deletion::table(
            "Allegati",
            [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) { col.Add(QStringLiteral("Nome"), krxdText, 20); },
            attachmentRules));
        pratiche = add(deletion::table(
            "Pratiche",
            [](clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) {
                col.Add(QStringLiteral("Codice"), krxdText, 10);
                deletion::optional(col, "Documento", krxdTextFileEmbedded, 80);
                ref.Add(QStringLiteral("Etichette"), QStringLiteral("Etichette"), true, false);
                ref.Add(QStringLiteral("Allegato"), QStringLiteral("Allegati"), false, true, {}, {},
                        krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
                inx.Add(QStringLiteral("Codice"), true);
            },
            fileRules));
        fasi = add(deletion::table(
            "Fasi", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) { col.Add(QStringLiteral("Nome"), krxdText, 10); },
            phaseRules, "Pratiche"));
        lavori = add(deletion::table(
            "Lavori",
            [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &) { col.Add(QStringLiteral("Lavoro"), krxdText, 10); },
            workRules, "Fasi"));
        appunti = add(deletion::table(
            "Appunti",
            [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
                col.Add(QStringLiteral("Testo"), krxdText, 20);
                ref.Add(QStringLiteral("Pratica"), QStringLiteral("Pratiche"), false, false, {}, {},
                        krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
            },
            nullptr, nullptr, true));
        solleciti = add(deletion::table("Solleciti", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
            col.Add(QStringLiteral("Testo"), krxdText, 20);
            ref.Add(QStringLiteral("Pratica"), QStringLiteral("Pratiche"), false, false, {}, {}, krulUserMissingParam,
                    krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        }));
        rinnovi = add(deletion::table("Rinnovi", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
            col.Add(QStringLiteral("Testo"), krxdText, 20);
            ref.Add(QStringLiteral("Pratica"), QStringLiteral("Pratiche"), false, false, {}, {}, krulUserMissingParam,
                    krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 1);
        }));
        scaffali = add(deletion::table("Scaffali", [](clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) {
            col.Add(QStringLiteral("Testo"), krxdText, 20);
            ref.Add(QStringLiteral("Etichetta"), QStringLiteral("Etichette"), false, false, {}, {},
                    krulUserMissingParam, krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
            ref.Add(QStringLiteral("Allegati"), QStringLiteral("Allegati"), true, true);
        }));
    }

    void SetUp() override
    {
        DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(base.isValid());
        // Deletions roll back through the connection's transactions.
        cn = ScratchArchive::connect(kratSingleUser, vybTrue);
        cn->setForceRelativeBaseFilePath(base.path());
        for (const char *code : {"E1", "E2", "E3"})
            admin->execute(QStringLiteral("INSERT INTO Etichette (Codice) VALUES ('%1')").arg(QLatin1String(code)));
        for (const char *name : {"A1", "A2"})
            admin->execute(QStringLiteral("INSERT INTO Allegati (Nome) VALUES ('%1')").arg(QLatin1String(name)));
        const QString attachment = pratiche->ReferenceOIDColumnName(QStringLiteral("Allegato"));
        admin->execute(QStringLiteral("INSERT INTO Pratiche (Codice, Documento, %1) VALUES "
                                      "('P1', 'p1.txt', 1), ('P2', 'p2.txt', 2), ('P3', NULL, NULL)")
                           .arg(attachment));
        const QString parent = fasi->ParentOIDColumnName();
        for (const auto &[file, phase] : {std::pair{1, "F1"}, std::pair{1, "F2"}, std::pair{3, "F3"}})
            admin->execute(QStringLiteral("INSERT INTO Fasi (%1, Nome) VALUES (%2, '%3')")
                               .arg(parent)
                               .arg(file)
                               .arg(QLatin1String(phase)));
        for (const char *work : {"L1", "L2"})
            admin->execute(QStringLiteral("INSERT INTO Lavori (%1, Lavoro) VALUES (2, '%2')")
                               .arg(lavori->ParentOIDColumnName(), QLatin1String(work)));
        const auto cross = pratiche->References()->Item(QStringLiteral("Etichette"))->CrossReferenceTable();
        crossTable = cross->Name();
        container = cross->ContainerTableReference()->UniqueContainerRefOIDColName(false);
        element = cross->ReferencedTableReference()->UniqueContainerRefOIDColName(false);
        for (const auto &[file, label] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 2}})
            admin->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4, %5)")
                               .arg(crossTable, container, element)
                               .arg(file)
                               .arg(label));
        const auto insertReferring = [&](const std::shared_ptr<clsTable> &t, const char *text, int file) {
            admin->execute(QStringLiteral("INSERT INTO %1 (Testo, %2) VALUES ('%3', %4)")
                               .arg(t->Name(), t->ReferenceOIDColumnName(QStringLiteral("Pratica")),
                                    QLatin1String(text))
                               .arg(file));
        };
        insertReferring(appunti, "N1", 1);
        insertReferring(solleciti, "S1", 2);
        insertReferring(rinnovi, "R1", 3);
        write(QStringLiteral("p1.txt"), "documento di P1");
        write(QStringLiteral("p2.txt"), "documento di P2");
        actions = std::make_shared<deletion::Actions>();
    }

    void write(const QString &name, const QByteArray &text)
    {
        ASSERT_TRUE(QDir().mkpath(documents()));
        QFile file(documents() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString documents() const { return base.path() + QStringLiteral("/Pratiche/Documento"); }
    QStringList files() const { return QDir(documents()).entryList(QDir::Files, QDir::Name); }

    /// Every row of every table of the archive's files, and the documents on disk.
    QStringList snapshot()
    {
        QStringList all;
        for (const auto &t : {etichette, allegati, pratiche, fasi, lavori, appunti, solleciti, rinnovi}) {
            for (const QString &row : rows(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(t->Name(), t->OIDColumnName())))
                all << t->Name() + QLatin1Char(':') + row;
        }
        for (const QString &row : rows(QStringLiteral("SELECT * FROM ") + crossTable + QStringLiteral(" ORDER BY 1")))
            all << QStringLiteral("links:") + row;
        for (const QString &name : files()) all << QStringLiteral("file:") + name;
        return all;
    }
    QStringList values(const std::shared_ptr<clsTable> &t, const char *column)
    {
        return this->column(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(QLatin1String(column), t->Name()));
    }
    /// The label links as "file|label".
    QStringList links()
    {
        return rows(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1, %2").arg(container, element, crossTable));
    }

    /// The file of that code, current in a data source of its own.
    std::shared_ptr<clsDataSource> file(const QString &code)
    {
        auto ds = source(pratiche, QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        ds->setGlobalNotificationObject(actions);
        EXPECT_TRUE(ds->RowFirst()) << code.toStdString();
        return ds;
    }

    QTemporaryDir base;
    std::shared_ptr<deletion::Refusing> fileRules, phaseRules, workRules, attachmentRules;
    std::shared_ptr<deletion::Actions> actions;
    std::shared_ptr<clsTable> etichette, allegati, pratiche, fasi, lavori, appunti, solleciti, rinnovi, scaffali;
    QString crossTable, container, element;
};

} // namespace kotest
