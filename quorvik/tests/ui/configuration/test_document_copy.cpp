#include "../../services/BackupRunFixture.h"

#include "quorvik/ui/configuration/BackupRows.h"

#include "ui/runtime/Prompts.h"

using namespace Qt::StringLiterals;

namespace {

class DocumentCopy : public qvtest::BackupRun {
protected:
    void SetUp() override
    {
        BackupRun::SetUp();
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
        saleOn(QDate(2026, 2, 20));
    }
    void TearDown() override
    {
        quorvik::modGlobal::CloseBackupConnection();
        BackupRun::TearDown();
    }
    std::shared_ptr<clsDataSource> theSale()
    {
        auto ds = table(u"Vendite"_s)->GetDataSource(cn, oqoComplete, false, u"1=1"_s);
        ds->RowFirst();
        return ds;
    }
    QStringList prompted() const
    {
        QStringList texts;
        for (const auto &box : prompts->msgBoxes()) texts << box.prompt;
        return texts;
    }
    std::shared_ptr<ui::RecordingPrompts> prompts;
};

TEST_P(DocumentCopy, RefusalsChangeNothing)
{
    auto sale = theSale();
    quorvik::program().options.BackupDir = folder.path();
    if (GetParam().kind == krxtSQLite) {
        EXPECT_FALSE(quorvik::modGlobal::CopyMoveRowToBackup(nullptr, sale, true, false, nullptr, true, false));
        EXPECT_EQ(prompted().back(), u"L'indirizzario di backup <"_s + folder.path()
                                         + u"> non puo' corrispondere a quello dell'archivio di lavoro"_s);
    }
    quorvik::program().options.BackupDir = backupFolder;
    auto articles = table(u"Articoli"_s)->GetDataSource(cn, oqoComplete, false, u"1=1"_s);
    articles->RowFirst();
    EXPECT_FALSE(quorvik::modGlobal::CopyMoveRowToBackup(nullptr, articles, true, false, nullptr, true, false));
    EXPECT_TRUE(prompted().back().startsWith(u"L'elemento <"_s)) << prompted().back().toStdString();
    EXPECT_TRUE(prompted().back().contains(u"> non può essere spostato."_s)) << prompted().back().toStdString();
    prompts->answerMsgBox(ui::vbNo);
    EXPECT_FALSE(quorvik::modGlobal::CopyMoveRowToBackup(nullptr, sale, false, false, nullptr, true, false));
    EXPECT_FALSE(QFileInfo::exists(backupFile())) << "No to the question opens nothing";
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentCopy, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace
