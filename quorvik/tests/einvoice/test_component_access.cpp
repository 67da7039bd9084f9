// How the wrappers reach an outside component: a creation that fails is
// raised again with the object named before the component's own text, is
// written to the program's log, leaves no object held, and is tried again at
// the next call; once created, the object is kept.

#include "quorvik/einvoice/einvoice_p.h"

#include "database/clsKestrel.h"

#include "com/ComError.h"
#include "com/Dispatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The least object a factory can hand out: the test compares only its identity. It knows no member
// name, and a call to it would raise error 438.
class Component final : public com::IDispatchable {
public:
    QString typeName() const override { return QStringLiteral("ProvaAccesso"); }
    com::DispId idOfName(const QString &) const override { return com::kDispIdUnknown; }
    com::Variant invoke(com::DispId, com::DispKind, std::span<com::Variant>) override
    {
        throw com::ComError::runtime(438);
    }
};

// Registers a factory under a ProgID of its own that refuses until the test clears `refuse`, and
// sends the program's log to a temporary folder where the test can read it.
class ComponentAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        // The log is written beside the configuration file the program names.
        clsKestrel::setConfigINIFilePath(temp.filePath(QStringLiteral("Kestrel.ini")));
        // The call is counted before the refusal, so failed attempts show in `creations` too.
        com::registerFactory(kProgId, [this]() -> com::DispatchPtr {
            ++creations;
            if (refuse)
                throw com::ComError(429, QStringLiteral("ProvaAccesso"), QStringLiteral("Impossibile creare l'oggetto"))
                    .withHelp(QStringLiteral("prova.hlp"), 7);
            return std::make_shared<Component>();
        });
    }
    void TearDown() override
    {
        // The registered lambda captured this fixture, so it must not stay registered once the
        // fixture is gone.
        com::registerFactory(kProgId, {});
        // The path is set through a static function and would otherwise go on naming a folder
        // deleted with `temp`.
        clsKestrel::setConfigINIFilePath(QString());
    }
    // Joins the text of the log files in the folder; empty when none was written.
    QString logText() const
    {
        QString text;
        for (const QString &name : QDir(temp.path()).entryList({QStringLiteral("Quorvik_*.LOG")}, QDir::Files)) {
            QFile f(temp.filePath(name));
            if (f.open(QIODevice::ReadOnly)) text += QString::fromLatin1(f.readAll());
        }
        return text;
    }

    inline static const QString kProgId = QStringLiteral("ZentoCOMWrapperTools.ProvaAccesso");
    QTemporaryDir temp;
    // Read at each creation, so a test can change the outcome between two calls.
    bool refuse = true;
    int creations = 0;
};

TEST_F(ComponentAccess, AFailedCreationIsRaisedNamingTheObjectLoggedAndTriedAgainUntilItSucceeds)
{
    const QString prefix = QStringLiteral("MailKitTools: accesso all'oggetto 'ZentoCOMWrapperTools.ProvaAccesso' fallito, errore: ");
    com::DispatchPtr held;

    try {
        quorvik::einvoice::ComponentObject(held, kProgId, QStringLiteral("MailKitTools"));
        // Without this, a call that raised nothing would skip the checks in the catch block and
        // pass.
        ADD_FAILURE() << "a refused creation answered an object";
    } catch (const com::ComError &e) {
        // Number, source, help file and help context come through as the factory raised them; only
        // the description gains the prefix.
        EXPECT_EQ(e.number(), 429);
        EXPECT_EQ(e.source(), u"ProvaAccesso");
        EXPECT_EQ(e.description(), prefix + QStringLiteral("\rImpossibile creare l'oggetto"));
        EXPECT_EQ(e.helpFile(), u"prova.hlp");
        EXPECT_EQ(e.helpContext(), 7);
    }
    // The caller's slot must stay empty, or the next call would take it for an object already
    // made.
    EXPECT_FALSE(held);
    const QString log = logText();
    // The log line has the component's text right after the prefix, whereas the raised description
    // puts a carriage return between them.
    EXPECT_TRUE(log.contains(QStringLiteral(" # ") + prefix + QStringLiteral("Impossibile creare l'oggetto\r"))) << log.toStdString();

    refuse = false;
    const com::DispatchPtr object = quorvik::einvoice::ComponentObject(held, kProgId, QStringLiteral("MailKitTools"));
    EXPECT_TRUE(object);
    EXPECT_EQ(held, object);
    EXPECT_EQ(quorvik::einvoice::ComponentObject(held, kProgId, QStringLiteral("MailKitTools")), object);
    // One refused attempt and one that worked; the third call was answered from `held` without
    // reaching the factory.
    EXPECT_EQ(creations, 2) << "the object once made is kept";
    EXPECT_EQ(logText(), log) << "a creation that works writes nothing";
}

} // namespace
