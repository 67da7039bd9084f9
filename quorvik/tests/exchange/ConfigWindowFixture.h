#pragma once

// The configuration windows of the migration and the export on the
// program's archive of each engine, with the boxes answered from a queue,
// the user's own settings and log folder, and an origin SQLite file of two
// tables beside the archive.

#include "ExchangeFixture.h"

#include "quorvik/services/modLogManager.h"
#include "quorvik/ui/exchange/DataExchangeConfig.h"

#include "kestrel_forms/common/frmMessage.h"
#include "vy_command/ctlVyCommand.h"
#include "vy_db_data_tree/VyDBTree.h"

#include "testing/ScopedEnvironment.h"
#include "ui/controls/TreeView.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

namespace qvtest {

class ConfigWindows : public ExchangeArchive {
protected:
    void SetUp() override
    {
        ExchangeArchive::SetUp();
        QDir().mkpath(QFileInfo(quorvik::modLogManager::GetLogFilePath()).path());
        ui::setPrompts(prompts);
        origin.execute(QStringLiteral("CREATE TABLE anag_clienti (codice TEXT, nome TEXT, citta TEXT)"));
        origin.execute(QStringLiteral("INSERT INTO anag_clienti VALUES ('C1', 'Rossi', 'Roma'), ('C2', 'Bianchi', 'Roma')"));
        origin.execute(QStringLiteral("CREATE TABLE ANAG_FORNITORI (codice TEXT, ragione TEXT)"));
        origin.execute(QStringLiteral("CREATE TABLE listino (articolo TEXT)"));
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<ui::Form *>(w); form && form->isLoaded()) form->Unload();
        kforms::frmMessage::Default().Unload();
        ui::setPrompts(nullptr);
        ExchangeArchive::TearDown();
    }
    template <class T>
    T *find(QWidget *window, const char *name)
    {
        T *w = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    /// A person's click on a command button.
    void click(vy::ctlVyCommand *button)
    {
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        ui::testing::personClicks(button, button->rect().center());
    }
    /// A person's double click on the node of that data path, the tree
    /// walked to it first.
    /// Clicks the tree's node of `path` as a person does, opening the way to
    /// it first; with `twice` the click is followed by a double click.
    void clickNode(QWidget *window, const char *tree, const QString &path, bool twice = false)
    {
        auto *control = find<vy::VyDBTree>(window, tree);
        control->setDataPath(path);
        auto *view = control->findChild<ui::TreeView *>(QStringLiteral("tvColumns"));
        const ui::NodePtr node = view->Nodes().find(com::Variant(path));
        ASSERT_TRUE(node) << path.toStdString();
        node->EnsureVisible();
        const QPoint at = view->nodeRect(node).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        // A person's double click ends with its own release, which the
        // tree must not take for a click.
        if (twice) {
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        }
        ui::testing::settle();
    }
    void doubleClickNode(QWidget *window, const char *tree, const QString &path) { clickNode(window, tree, path, true); }
    QStringList asked() const
    {
        QStringList out;
        for (const auto &box : prompts->msgBoxes()) out << box.prompt;
        return out;
    }

    quorviktest::ScopedUserFolders user;
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    OriginDatabase origin{folder.filePath(QStringLiteral("origine.sqlite"))};
};

} // namespace qvtest
