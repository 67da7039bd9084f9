#pragma once

// An archive with references of every kind on one table: files (Pratiche)
// carry labels (a multiple reference through a cross-reference table), an
// owned attachment and an optional category; the table class writes down
// the reference events and refuses a row on demand.

#include "datasource_files_archive.h"

#include "datasource/events/clsDataSourceEventsInternal_p.h"

namespace kotest {
namespace elementsarchive {

using com::Variant;
using DSI = clsDataSourceInternal;

class tblEtichette final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Etichette"));
        identity.setDescription(QStringLiteral("Etichette"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        inx.Add(QStringLiteral("Codice"), true);
    }
};

/// The table class of the files: writes down the reference events, refuses
/// the row on demand.
class PraticheEvents final : public itfSetData {
public:
    QStringList log;
    /// The refusal OnUpdateRow raises; none when empty.
    QString refusal;
    /// What the class answers when asked whether it handles reference updates.
    bool handlesReferences = true;
    bool HandlesReferenceUpdates() const override { return handlesReferences; }
    void OnUpdateRow(clsDataSource &) override
    {
        if (!refusal.isEmpty()) throw com::ComError(int32_t(0x80040301), QStringLiteral("Regole"), refusal);
    }
    void OnBeforeUpdateReference(clsDataSource &, std::shared_ptr<clsDataSource> &, QString &name, bool &deleting,
                                 bool &inMemory) override
    {
        log << QStringLiteral("before %1%2%3").arg(name, deleting ? QStringLiteral(" delete") : QString(),
                                                    inMemory ? QStringLiteral(" memory") : QString());
    }
    void OnUpdateReference(clsDataSource &, std::shared_ptr<clsDataSource> &referenced, QString &name, bool &deleting,
                           bool &inMemory) override
    {
        QString element;
        if (referenced && !referenced->DataEmpty() && !referenced->RowInvalid())
            element = QLatin1Char(' ') + referenced->RowOID().toString();
        log << QStringLiteral("update %1%2%3%4")
                   .arg(name, element, deleting ? QStringLiteral(" delete") : QString(),
                        inMemory ? QStringLiteral(" memory") : QString());
    }
};

class tblPratiche final : public itfDefTable {
public:
    std::shared_ptr<itfSetData> setData;
    void DefineIdentity(clsDefTableIdentity &identity) override
    {
        identity.setTableName(QStringLiteral("Pratiche"));
        identity.setDescription(QStringLiteral("Pratiche"));
        identity.setVersion(1);
    }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        col.Add(QStringLiteral("Codice"), krxdText, 10);
        ref.Add(QStringLiteral("Etichette"), QStringLiteral("Etichette"), true, false);
        ref.Add(QStringLiteral("Allegato"), QStringLiteral("Allegati"), false, true, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        ref.Add(QStringLiteral("Categoria"), QStringLiteral("Categorie"), false, false, {}, {}, krulUserMissingParam,
                krulUserMissingParam, krulUserMissingParam, {}, vybDefault, 0);
        inx.Add(QStringLiteral("Codice"), true);
    }
    void DefineDefaultData(std::shared_ptr<itfSetData> &object) override { object = setData; }
};

/// The archive with files (Pratiche) that carry labels (a multiple
/// reference), an owned attachment and a category: P1 (category 1,
/// attachment 1, labels 1 and 2) and P2 (category 2, nothing else).
class ElementsArchive : public FilesArchive {
protected:
    void addTables() override
    {
        events = std::make_shared<PraticheEvents>();
        auto cls = std::make_shared<tblPratiche>();
        cls->setData = events;
        etichette = clsDatabaseInternal::AddTable(*db, std::make_shared<tblEtichette>());
        allegati = clsDatabaseInternal::AddTable(*db, std::make_shared<filesarchive::tblAllegati>());
        pratiche = clsDatabaseInternal::AddTable(*db, cls);
    }
    void SetUp() override
    {
        DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        for (int i = 1; i <= 4; ++i)
            admin->execute(QStringLiteral("INSERT INTO Etichette (Codice) VALUES ('E%1')").arg(i));
        addAttachments();
        admin->execute(QStringLiteral("INSERT INTO Pratiche (Codice, %1, %2) VALUES ('P1', 1, 1)")
                           .arg(link(QStringLiteral("Categoria")), link(QStringLiteral("Allegato"))));
        admin->execute(QStringLiteral("INSERT INTO Pratiche (Codice, %1) VALUES ('P2', 2)")
                           .arg(link(QStringLiteral("Categoria"))));
        readCrossTable();
        for (int e : {1, 2})
            admin->execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (1, %4)")
                               .arg(crossTable, crossContainer, crossElement)
                               .arg(e));
    }

    /// The file of that code, current in a data source of its own.
    std::shared_ptr<clsDataSource> file(const QString &code)
    {
        auto ds = source(pratiche, QStringLiteral("Codice = '") + code + QLatin1Char('\''));
        EXPECT_TRUE(ds->RowFirst()) << code.toStdString();
        return ds;
    }

    /// The labels of a file as the database holds them, in order.
    QStringList linksOf(const Variant &oid)
    {
        return column(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4 ORDER BY %1")
                          .arg(crossElement, crossTable, crossContainer, oid.toString()));
    }
    int linkCount() { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + crossTable).toLong(); }

    /// The reference element engine as the library calls it.
    bool element(clsDataSource &ds, const QString &reference, const Variant &value, bool remove = false,
                 const std::shared_ptr<clsDataSource> &row = nullptr)
    {
        DSI::ReferenceElementOptions options;
        options.remove = remove;
        options.handleErrors = true;
        DSI::LevelPtr level;
        return DSI::CancelReferenceInternal(ds, reference, value, row, options, level);
    }

    std::shared_ptr<PraticheEvents> events;
};

} // namespace elementsarchive

using elementsarchive::ElementsArchive;

} // namespace kotest
