// Keys typed at a window a modal window blocks, before the window manager
// hands the modal window the keyboard (X servers only): read from the
// server's key map and given to the modal window's field.

#include "ui/runtime/Form.h"
#include "ui/runtime/ModalKeys.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QWindow>
#include <QtTest/QTest>
#include <qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

#include <xcb/xcb.h>

namespace {

// The request to activate `window` as the X server hands it back to the
// program that made it (Qt's own request through the root window comes
// back so): Qt takes the keyboard for the window there, whether the
// window manager grants it or not.
void activationRequestComesBack(QWindow *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    void *lib = c ? dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD) : nullptr;
    ASSERT_NE(lib, nullptr);
    using Intern = xcb_intern_atom_cookie_t (*)(xcb_connection_t *, uint8_t, uint16_t, const char *);
    using Interned = xcb_intern_atom_reply_t *(*)(xcb_connection_t *, xcb_intern_atom_cookie_t, xcb_generic_error_t **);
    using Send = xcb_void_cookie_t (*)(xcb_connection_t *, uint8_t, xcb_window_t, uint32_t, const char *);
    using Flush = int (*)(xcb_connection_t *);
    const auto intern = reinterpret_cast<Intern>(dlsym(lib, "xcb_intern_atom"));
    const auto interned = reinterpret_cast<Interned>(dlsym(lib, "xcb_intern_atom_reply"));
    const auto send = reinterpret_cast<Send>(dlsym(lib, "xcb_send_event"));
    const auto flush = reinterpret_cast<Flush>(dlsym(lib, "xcb_flush"));
    dlclose(lib);
    ASSERT_TRUE(intern && interned && send && flush);
    const char name[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t *atom = interned(c, intern(c, 0, uint16_t(strlen(name)), name), nullptr);
    ASSERT_NE(atom, nullptr);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = xcb_window_t(window->winId());
    request.type = atom->atom;
    request.data.data32[0] = 1; // from an application
    free(atom);
    send(c, 0, request.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&request));
    flush(c);
}

// The modal window is shown without taking the keyboard, as it is in the
// moment before the window manager grants it: the keys still go to the
// window behind it. Digits typed on the keypad (Num Lock on or off, as
// xdotool sends them) are a code's or an amount's as much as the row's.
TEST(ModalKeys, KeypadDigitsTypedBeforeTheModalWindowHasTheKeyboardReachIt)
{
    if (!ui::testing::personIsOnX()) GTEST_SKIP() << "keys through an X server only";
    ui::Form behind;
    behind.setGeometry(100, 100, 360, 160);
    auto *typedAt = new QLineEdit(&behind);
    typedAt->setGeometry(10, 10, 200, 24);
    behind.Show();
    ASSERT_TRUE(ui::testing::waitUntilActive(&behind));
    typedAt->setFocus();

    QWidget modal(&behind, Qt::Dialog);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.setAttribute(Qt::WA_ShowWithoutActivating);
    modal.setGeometry(200, 200, 240, 80);
    auto *field = new QLineEdit(&modal);
    field->setGeometry(10, 10, 200, 24);
    const ui::KeysFollowModal follow(&behind, &modal);
    modal.show();
    field->setFocus();
    ui::testing::settle();
    ASSERT_NE(QGuiApplication::focusWindow(), modal.windowHandle()) << "the keyboard is still behind";

    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("2"), QStringLiteral("KP_2"),
                                                  QStringLiteral("KP_Decimal"), QStringLiteral("KP_5")});
    QGuiApplication::sync();
    QTest::qWait(50);
    ui::testing::settle();

    EXPECT_EQ(field->text(), QStringLiteral("22.5"));
    EXPECT_EQ(typedAt->text(), QString());
    modal.hide();
    behind.Unload();
}

// A list shown over a field, which the window manager never hands the
// keyboard, while Qt takes it for the list as its own activation request
// comes back: hidden again, or its request coming back once it is hidden,
// the list leaves the keys typed next to the field on screen, in order, and
// the field's window active.
TEST(ModalKeys, AListQtTookTheKeyboardForLeavesTheKeysTypedAfterItHidesToTheWindowOnScreen)
{
    if (!ui::testing::personIsOnX()) GTEST_SKIP() << "keys through an X server only";
    struct Case {
        const char *what;
        bool requestAfterHiding;
    } const cases[] = {
        {"taken while the list shows", false},
        {"taken once the list is hidden", true},
    };
    for (const Case &c : cases) {
        ui::Form behind;
        behind.setGeometry(100, 100, 360, 160);
        auto *typedAt = new QLineEdit(&behind);
        typedAt->setGeometry(10, 10, 200, 24);
        behind.Show();
        ASSERT_TRUE(ui::testing::waitUntilActive(&behind)) << c.what;
        typedAt->setFocus();

        // A window the window manager leaves alone: it never hands it the
        // keyboard, as it keeps it from a list that comes while the person
        // is typing.
        QWidget list(&behind, Qt::Tool | Qt::BypassWindowManagerHint);
        list.setAttribute(Qt::WA_ShowWithoutActivating);
        list.setGeometry(200, 200, 240, 80);
        auto *row = new QLineEdit(&list);
        row->setGeometry(10, 10, 200, 24);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list)) << c.what;
        ASSERT_NE(QGuiApplication::focusWindow(), list.windowHandle()) << c.what << ": the keyboard is still behind";

        if (!c.requestAfterHiding) {
            activationRequestComesBack(list.windowHandle());
            ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == list.windowHandle(); }, 3000))
                << c.what;
        }
        list.hide();
        if (c.requestAfterHiding) activationRequestComesBack(list.windowHandle());
        // Typed at once, before the program reads what its server sent.
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                      QStringLiteral("20"), QStringLiteral("abc")});
        QTest::qWaitFor([&] { return typedAt->text().size() >= 3; }, 3000);
        ui::testing::settle();

        EXPECT_EQ(typedAt->text(), QStringLiteral("abc")) << c.what;
        EXPECT_EQ(row->text(), QString()) << c.what;
        EXPECT_EQ(QApplication::activeWindow(), &behind) << c.what;
        behind.Unload();
    }
}

} // namespace
