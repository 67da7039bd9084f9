#pragma once

#include "vy_command/ctlVyCommand.h"

#include "ui/runtime/Form.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QCursor>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vytest {

/// A shown, active form holding one command button (104 x 33 at 20, 20) and a
/// text box that can take the focus away from it; Click is counted.
class CommandOnForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pointer starts away from where the form appears: moving the
        // cursor to where it already is sends no event.
        QCursor::setPos(QPoint(1000, 740));
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
        form = std::make_unique<ui::Form>();
        form->resize(400, 200);
        other = new QWidget(form.get());
        other->setFocusPolicy(Qt::StrongFocus);
        other->setGeometry(200, 100, 80, 24);
        button = new vy::ctlVyCommand(form.get());
        button->setGeometry(20, 20, 104, 33);
        button->setCaption(QStringLiteral("&Conferma"));
        QObject::connect(button, &vy::ctlVyCommand::Click, button, [this] { ++clicks; });
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        other->setFocus();
    }
    void TearDown() override
    {
        form->Unload();
        form.reset();
        ui::testing::settle();
    }

    QPoint centre() const { return button->rect().center(); }

    std::shared_ptr<ui::RecordingPrompts> prompts;
    std::unique_ptr<ui::Form> form;
    QWidget *other = nullptr;
    vy::ctlVyCommand *button = nullptr;
    int clicks = 0;
};

} // namespace vytest
