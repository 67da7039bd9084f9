#pragma once

// A page editor's engine over a real view in a shown window, with the
// prompts recorded and answered from the test's queues.

#include "vy_data_panel/html_editor/HtmlBrowser.h"
#include "vy_data_panel/html_editor/clsHTMLEditor.h"

#include "ui/testing/UiTestSupport.h"
#include "ui/runtime/Prompts.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <libxml/HTMLparser.h>

#include <functional>
#include <memory>

namespace vytest {

/// Answers the find prompt with "world" after running `during`, as a timer
/// tick can run while a command waits for the user.
class WhileAskedToFind final : public ui::Prompts {
public:
    explicit WhileAskedToFind(std::function<void()> during) : m_during(std::move(during)) {}
    ui::VbMsgBoxResult msgBox(const QString &, int32_t, const QString &) override { return ui::vbOK; }
    QString inputBox(const QString &, const QString &, const QString &, double, double) override
    {
        m_during();
        return QStringLiteral("world");
    }
    ui::FileDialogResult fileDialog(const ui::FileDialogRequest &) override { return {}; }

private:
    std::function<void()> m_during;
};

class HtmlEngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
        QApplication::clipboard()->clear();
        window = std::make_unique<QWidget>();
        window->resize(640, 420);
        auto *layout = new QVBoxLayout(window.get());
        view = new vy::html::HtmlBrowser(window.get());
        layout->addWidget(view);
        window->show();
        window->activateWindow();
        view->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        engine.Define(view, folder.path(), nullptr);
    }
    void TearDown() override { ui::setPrompts(nullptr); }

    /// Keys as a person presses them on the view.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, int times = 1)
    {
        for (int i = 0; i < times; ++i) QTest::keyClick(view, key, mods);
        ui::testing::settle();
    }
    void type(const QString &text) { ui::testing::personTypes(text); }

    /// The body's content as the page writer gives it.
    QString body() const { return view->page().writeBody(view->document()); }

    QString path(const QString &name) const { return folder.filePath(name); }
    static QString read(const QString &file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll());
    }
    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    /// Whether libxml2's HTML parser reads the text without a complaint.
    static bool wellFormedHtml(const QString &html)
    {
        htmlParserCtxtPtr ctxt = htmlNewParserCtxt();
        const QByteArray bytes = html.toUtf8();
        htmlDocPtr doc = htmlCtxtReadMemory(ctxt, bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                            HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
        const bool ok = doc && ctxt->wellFormed && ctxt->errNo == 0;
        if (doc) xmlFreeDoc(doc);
        htmlFreeParserCtxt(ctxt);
        return ok;
    }

    std::shared_ptr<ui::RecordingPrompts> prompts;
    std::unique_ptr<QWidget> window;
    vy::html::HtmlBrowser *view = nullptr;
    vy::clsHTMLEditor engine;
    QTemporaryDir folder;
};

} // namespace vytest
