// The run log of the migration and the export: each level's word in the
// program log and in the floating notice's caption, the quiet level that
// leaves the notice alone, and the notice's line breaks.

#include "quorvik/services/modLogManager.h"
#include "quorvik/ui/exchange/FloatMessage.h"
#include "quorvik/ui/exchange/modMigrateExport.h"

#include "testing/ScopedEnvironment.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
namespace mx = quorvik::modMigrateExport;

QWidget *notice()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == u"frmFloatMsg"_s) return w;
    return nullptr;
}

/// The log's last line without its time stamp.
QString lastLogLine()
{
    QFile f(quorvik::modLogManager::GetLogFilePath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromLatin1(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.back().section(u" - "_s, 1);
}

TEST(RunLog, EachLevelHasItsWordInTheLogAndTheNoticesCaption)
{
    quorviktest::ScopedUserFolders user;
    QDir().mkpath(QFileInfo(quorvik::modLogManager::GetLogFilePath()).path());
    ui::setPrompts(std::make_shared<ui::RecordingPrompts>());
    struct Case {
        int level;
        const char16_t *line;     // the log line after its time stamp
        const char16_t *caption;  // empty: the notice is left as it was
    };
    const Case cases[] = {
        {0, u"INFO - passo 0", u"< INFO >"},   {1, u"AVVISO - passo 1", u"< AVVISO >"},
        {2, u"ERRORE - passo 2", u"< ERRORE >"}, {3, u"INFO - passo 3", u""},
        {7, u"passo 7", u"<  >"},              {-1, u"passo -1", u"<  >"},
    };
    QString shownCaption;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        const QString text = u"passo "_s + QString::number(c.level);

        mx::LogMessage(text, c.level);

        EXPECT_EQ(lastLogLine(), QString::fromUtf16(c.line));
        const QString caption = QString::fromUtf16(c.caption);
        if (!caption.isEmpty()) shownCaption = caption;
        ASSERT_NE(notice(), nullptr);
        EXPECT_TRUE(notice()->isVisible());
        EXPECT_EQ(notice()->windowTitle(), shownCaption);
        EXPECT_EQ(notice()->findChild<QPlainTextEdit *>(u"txtMsg"_s)->toPlainText(),
                  caption.isEmpty() ? u"passo 2"_s : text);
    }

    mx::LogMessage(QString(), 7);
    EXPECT_EQ(lastLogLine(), u"passo -1"_s) << "an empty message of no level keeps the log";

    mx::LogMessage(u"a\rb"_s, 1);
    EXPECT_EQ(lastLogLine(), u"AVVISO - a, b"_s);
    EXPECT_EQ(notice()->findChild<QPlainTextEdit *>(u"txtMsg"_s)->toPlainText(), u"a\nb"_s);
    notice()->close();
    ui::setPrompts(nullptr);
}

} // namespace
