// Rows sent to the provider behind a custom connection. The provider here
// keeps the categories of a real archive: it reads them from the database
// and writes back each row it is handed, so what it received shows in the
// database afterwards.

#include "datasource_fixture.h"

#include "connection/connection_p.h"
#include "connection/itfCustomConnection.h"
#include "connection/itfProgress.h"
#include "util/modGlobal_errors.h"

#include "ado/Recordset.h"

using com::Variant;
using kotest::DataSourceArchive;

namespace {

class CategoryService final : public itfCustomConnection {
public:
    explicit CategoryService(ado::engine::Connection &database) : m_database(database) {}

    /// The rows of the table asked for (the categories, or the library's
    /// own tables it reads while writing), as they are in the database.
    ado::RecordsetPtr OnGetRecordsetEx(const QString &, const QString &table,
                                       const std::shared_ptr<clsConnection> &) override
    {
        auto rows = m_database.query(QStringLiteral("SELECT * FROM ") + table);
        auto rs = ado::Recordset::create();
        for (const auto &column : rows->columns()) {
            const bool text = column.type == ado::adVarChar || column.type == ado::adChar || column.type == ado::adWChar
                              || column.type == ado::adVarWChar || column.type == ado::adLongVarChar
                              || column.type == ado::adLongVarWChar;
            if (text) rs->Fields()->Append(column.name, ado::adVarWChar, 255);
            else rs->Fields()->Append(column.name, column.type, int(column.definedSize));
        }
        rs->Open();
        while (rows->next()) {
            rs->AddNew();
            for (int i = 0; i < int(rows->columns().size()); ++i) rs->Fields()->Item(i)->setValue(rows->value(i));
            rs->Update();
        }
        // Handed over as read: nothing pending in the rows.
        if (rs->RecordCount() > 0) {
            rs->UpdateBatch();
            rs->MoveFirst();
        }
        return rs;
    }
    void OnSetRecordset(const ado::RecordsetPtr &rows, const QString &indexFields, const QString &table,
                        bool onlyCurrent) override
    {
        QStringList codes;
        const auto write = [&] {
            const QString code = rows->Fields()->Item(QStringLiteral("Codice"))->Value().toString();
            codes << code;
            m_database.execute(QStringLiteral("UPDATE Categorie SET Descrizione = '%1' WHERE Codice = '%2'")
                                   .arg(rows->Fields()->Item(QStringLiteral("Descrizione"))->Value().toString(), code));
        };
        if (onlyCurrent) {
            write();
        } else {
            // The rows are the caller's: their position is put back.
            const Variant at = rows->Bookmark();
            for (rows->MoveFirst(); !rows->EOF_(); rows->MoveNext()) write();
            rows->setBookmark(at);
        }
        calls << table + QLatin1Char(' ') + indexFields + QLatin1Char(' ') + codes.join(QLatin1Char(','));
    }

    /// Deletes the rows it is handed (filtered to the ones meant) by their code.
    void OnDelRecordset(const ado::RecordsetPtr &rows, const QString &indexFields, const QString &table) override
    {
        QStringList codes;
        for (rows->MoveFirst(); !rows->EOF_(); rows->MoveNext()) {
            const QString code = rows->Fields()->Item(QStringLiteral("Codice"))->Value().toString();
            codes << code;
            m_database.execute(QStringLiteral("DELETE FROM Categorie WHERE Codice = '%1'").arg(code));
        }
        calls << QStringLiteral("delete ") + table + QLatin1Char(' ') + indexFields + QLatin1Char(' ')
                     + codes.join(QLatin1Char(','));
    }

    /// A provider that writes each changed record itself, as it is written.
    void OnGetUpdateMode(bool &autoUpdate) override { autoUpdate = writesEachRecord; }

    /// The provider refuses to be told that the default progress is gone,
    /// or that one is given.
    void OnSetProgress(const std::shared_ptr<itfProgress> &progress) override
    {
        progressTold << (progress ? QStringLiteral("lent") : QStringLiteral("back"));
        if (progress ? refuseProgressLent : refuseProgressBack)
            throw com::ComError(int32_t(0x80004005), QStringLiteral("Servizio"), QStringLiteral("avanzamento rifiutato"));
    }

    QStringList calls;
    bool writesEachRecord = false;
    /// What the provider was told of the default progress, in order.
    QStringList progressTold;
    bool refuseProgressBack = false, refuseProgressLent = false;

private:
    ado::engine::Connection &m_database;
};

class ProgressLog final : public itfProgress {
public:
    QStringList log;
    int stopAfter = -1;
    bool OnProgress(Kestrel_ActionEvents action, int32_t total, int32_t count, const std::shared_ptr<clsDataSource> &,
                    const std::shared_ptr<clsDataSource> &) override
    {
        log << QStringLiteral("progress %1 %2/%3").arg(action).arg(count).arg(total);
        return stopAfter < 0 || count < stopAfter;
    }
    void OnStart(Kestrel_ActionEvents action, int32_t total) override
    {
        log << QStringLiteral("start %1 %2").arg(action).arg(total);
    }
    void OnEnd(Kestrel_ActionEvents action, int32_t total) override
    {
        log << QStringLiteral("end %1 %2").arg(action).arg(total);
    }
};

class ProviderWrite : public DataSourceArchive {
protected:
    void SetUp() override
    {
        DataSourceArchive::SetUp();
        if (HasFatalFailure()) return;
        service = std::make_shared<CategoryService>(*admin);
        custom = std::make_shared<clsConnection>();
        custom->ConnectEx(QStringLiteral("Servizio=categorie"), {}, {}, {}, krxtCustom, service);
    }

    std::shared_ptr<clsDataSource> categories()
    {
        auto ds = clsDataSourceInternal::New();
        clsDataSourceInternal::Define(*ds, categorie, custom, oqoSimple);
        // The provider keeps no record of changes for other workstations.
        ds->setIgnoreMultiUserAccess(true);
        EXPECT_TRUE(ds->RowFirst());
        return ds;
    }
    /// The category of the code, described anew and written to the rows read.
    static void describe(clsDataSource &ds, const QString &code, const QString &text)
    {
        ASSERT_TRUE(ds.FindRowColValue(QStringLiteral("Codice"), Variant(code)));
        ds.setColValue(QStringLiteral("Descrizione"), Variant(text));
        ds.UpdateRow();
    }
    QString stored(const QString &code)
    {
        return scalar(QStringLiteral("SELECT Descrizione FROM Categorie WHERE Codice = '") + code + QLatin1Char('\''))
            .toString();
    }

    std::shared_ptr<CategoryService> service;
    std::shared_ptr<clsConnection> custom;
};

} // namespace

TEST_P(ProviderWrite, OnlyTheRowsChangedGoOneByOne)
{
    auto ds = categories();
    describe(*ds, QStringLiteral("C2"), QStringLiteral("Ferramenta"));
    describe(*ds, QStringLiteral("C4"), QStringLiteral("Vernici"));
    EXPECT_EQ(stored(QStringLiteral("C2")), QStringLiteral("Categoria 2")) << "nothing sent yet";
    auto progress = std::make_shared<ProgressLog>();

    ds->UpdateData(false, true, progress);

    ASSERT_EQ(service->calls.size(), 2) << service->calls.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(service->calls[0].startsWith(QStringLiteral("Categorie "))) << service->calls[0].toStdString();
    EXPECT_TRUE(service->calls[0].endsWith(QStringLiteral(" C2"))) << service->calls[0].toStdString();
    EXPECT_TRUE(service->calls[1].endsWith(QStringLiteral(" C4"))) << service->calls[1].toStdString();
    EXPECT_EQ(stored(QStringLiteral("C2")), QStringLiteral("Ferramenta"));
    EXPECT_EQ(stored(QStringLiteral("C4")), QStringLiteral("Vernici"));
    EXPECT_EQ(stored(QStringLiteral("C3")), QStringLiteral("Categoria 3"));
    EXPECT_EQ(progress->log, (QStringList{QStringLiteral("start 1015 2"), QStringLiteral("progress 1015 1/2"),
                                          QStringLiteral("progress 1015 2/2"), QStringLiteral("end 1015 2")}));
    EXPECT_FALSE(custom->DefaultProgress()) << "lent for the call only";
    EXPECT_EQ(service->progressTold, (QStringList{QStringLiteral("lent"), QStringLiteral("back")}));

    // Without a progress object nothing is lent, and the provider hears nothing of one.
    service->progressTold.clear();
    describe(*ds, QStringLiteral("C3"), QStringLiteral("Colle"));
    ds->UpdateData(false, true, nullptr);
    EXPECT_EQ(stored(QStringLiteral("C3")), QStringLiteral("Colle"));
    EXPECT_TRUE(service->progressTold.isEmpty()) << service->progressTold.join(u',').toStdString();
}

// A provider failing when told that the lent progress is gone: the rows are
// sent and the default is none all the same; the loan's end, which cannot
// raise, drops the failure instead of ending the process, while a loan given
// back by name raises it.
TEST_P(ProviderWrite, AProviderRefusingTheProgressBackLeavesTheRowsSentAndNoDefault)
{
    auto ds = categories();
    describe(*ds, QStringLiteral("C2"), QStringLiteral("Ferramenta"));
    service->refuseProgressBack = true;

    ds->UpdateData(false, true, std::make_shared<ProgressLog>());

    EXPECT_EQ(stored(QStringLiteral("C2")), QStringLiteral("Ferramenta"));
    EXPECT_FALSE(custom->DefaultProgress());

    kestrel::DefaultProgressLoan loan(*custom, std::make_shared<ProgressLog>());
    ASSERT_TRUE(custom->DefaultProgress());
    const auto [number, description] = kotest::failureOf([&] { loan.giveBack(); });
    EXPECT_EQ(description, QStringLiteral("avanzamento rifiutato"));
    EXPECT_FALSE(custom->DefaultProgress());
}

// A provider failing when told of the progress lent: the operation fails
// with its failure and lends nothing lasting, whether or not the provider
// also refuses being told that it is gone; the next operation lends its
// progress and gives it back as usual.
TEST_P(ProviderWrite, AProviderRefusingTheProgressLentLeavesNoDefaultBehind)
{
    for (const bool refuseBack : {false, true}) {
        SCOPED_TRACE(refuseBack ? "the progress back refused too" : "the progress back taken");
        auto ds = categories();
        describe(*ds, QStringLiteral("C2"), refuseBack ? QStringLiteral("Vernici") : QStringLiteral("Ferramenta"));
        service->refuseProgressLent = true;
        service->refuseProgressBack = refuseBack;

        const auto [number, description] =
            kotest::failureOf([&] { ds->UpdateData(false, true, std::make_shared<ProgressLog>()); });
        EXPECT_EQ(description, QStringLiteral("avanzamento rifiutato"));
        EXPECT_FALSE(custom->DefaultProgress()) << "the failed loan left its progress as the default";

        service->refuseProgressLent = false;
        service->refuseProgressBack = false;
        auto progress = std::make_shared<ProgressLog>();
        ds->UpdateData(false, true, progress);
        EXPECT_EQ(stored(QStringLiteral("C2")), refuseBack ? QStringLiteral("Vernici") : QStringLiteral("Ferramenta"));
        EXPECT_FALSE(custom->DefaultProgress());
    }
}

TEST_P(ProviderWrite, WithoutRecordsOfChangesTheWholeRecordsetGoes)
{
    auto ds = categories();
    ds->UpdateData();
    ds->UpdateData(true);

    EXPECT_EQ(service->calls.size(), 2) << service->calls.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(service->calls.value(0).endsWith(QStringLiteral(" C1,C2,C3,C4,C5"))) << service->calls.value(0).toStdString();
    EXPECT_TRUE(service->calls.value(1).endsWith(QStringLiteral(" C1"))) << "the current row";

    // Records that exist but are empty send nothing.
    describe(*ds, QStringLiteral("C2"), QStringLiteral("Ferramenta"));
    ds->SetRowUpdated(false, ds->RowOID());
    auto progress = std::make_shared<ProgressLog>();
    ds->UpdateData(false, true, progress);
    EXPECT_EQ(service->calls.size(), 2) << service->calls.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(progress->log, (QStringList{QStringLiteral("start 1015 0"), QStringLiteral("end 1015 0")}));
}

TEST_P(ProviderWrite, AProgressThatStopsEndsTheSendingWithACancel)
{
    auto ds = categories();
    describe(*ds, QStringLiteral("C2"), QStringLiteral("Ferramenta"));
    describe(*ds, QStringLiteral("C4"), QStringLiteral("Vernici"));
    auto progress = std::make_shared<ProgressLog>();
    progress->stopAfter = 1;

    const auto [number, description] = kotest::failureOf([&] { ds->UpdateData(false, true, progress); });

    EXPECT_EQ(number, modGlobal::kErrorBase + krxrCustomError);
    EXPECT_EQ(description, QStringLiteral("Operazione annullata."));
    EXPECT_EQ(stored(QStringLiteral("C2")), QStringLiteral("Ferramenta")) << "the row sent stays sent";
    EXPECT_EQ(stored(QStringLiteral("C4")), QStringLiteral("Categoria 4"));
    EXPECT_FALSE(custom->DefaultProgress());
}

TEST_P(ProviderWrite, ADeletedRowIsHandedToTheProviderAloneAndLeavesTheRowsRead)
{
    admin->execute(QStringLiteral("INSERT INTO Categorie (Codice, Descrizione) VALUES ('C6', 'Da togliere')"));
    auto ds = categories();
    ASSERT_TRUE(ds->FindRowColValue(QStringLiteral("Codice"), Variant(QStringLiteral("C6"))));
    const int32_t before = ds->RowCount(false);

    // The provider answers every query with the whole table: the checks of
    // rows that refer to it would find them all, so they are not asked for.
    EXPECT_TRUE(ds->DeleteRow(Variant::missing(), true, nullptr, false));

    ASSERT_EQ(service->calls.size(), 1) << service->calls.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(service->calls[0].startsWith(QStringLiteral("delete Categorie "))) << service->calls[0].toStdString();
    EXPECT_TRUE(service->calls[0].endsWith(QStringLiteral(" C6"))) << "only the row deleted";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Categorie WHERE Codice = 'C6'")).toLong(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Categorie")).toLong(), 5);
    EXPECT_EQ(ds->RowCount(false), before - 1) << "the rows read no longer show it";
}

TEST_P(ProviderWrite, AProviderThatWritesEachRecordGetsTheRowAsItIsWrittenAndMustKeyANewOne)
{
    service->writesEachRecord = true;
    auto ds = categories();

    describe(*ds, QStringLiteral("C2"), QStringLiteral("Ferramenta"));

    // Told at each write of the record (the edit's and its batch's), with the row written alone.
    ASSERT_FALSE(service->calls.isEmpty());
    for (const QString &call : std::as_const(service->calls)) {
        EXPECT_TRUE(call.startsWith(QStringLiteral("Categorie "))) << call.toStdString();
        EXPECT_TRUE(call.endsWith(QStringLiteral(" C2"))) << call.toStdString();
    }
    EXPECT_EQ(stored(QStringLiteral("C2")), QStringLiteral("Ferramenta")) << "sent without UpdateData";
    const auto sentBefore = service->calls.size();

    // A new row the provider gives no key to cannot be told apart afterwards.
    ds->NewRow({{QStringLiteral("Codice"), Variant(QStringLiteral("C9"))},
                {QStringLiteral("Descrizione"), Variant(QStringLiteral("Senza chiave"))}});
    const auto [number, description] = kotest::failureOf([&] { ds->UpdateRow(); });
    EXPECT_EQ(number, modGlobal::kErrorBase + krxrInternalCancelException);
    EXPECT_TRUE(description.contains(QStringLiteral(
        "Il gestore di dati (Custom) non supporta la generazione dei progressivi per l'OID, verificare le "
        "impostazioni o l'eventuale metodo di copia dei dati (basic, etc..)")))
        << description.toStdString();
    ASSERT_EQ(service->calls.size(), sentBefore + 1) << "the new row was handed over before its key was looked for";
    EXPECT_TRUE(service->calls.last().endsWith(QStringLiteral(" C9"))) << service->calls.last().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, ProviderWrite, ::testing::ValuesIn(kotest::kEngines), kotest::engineName);
