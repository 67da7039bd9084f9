// Controls made from the class identifier a page or a window stores, and the
// type information that lists a control library's classes.

#include "ui/runtime/ControlClasses.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"
#include "com/TypeInfo.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// A label that keeps the object assigned to it, so that the test can see whether the assignment
// arrived.
class Gauge final : public QLabel {
public:
    using QLabel::QLabel;
    // Untyped, as the host may assign an object of whatever type; the test compares the pointer.
    std::shared_ptr<void> given;
};

// The assigning function registered with the class. Its cast is unchecked and holds because it is
// registered together with makeControl<Gauge>, so it must not be paired with another widget type.
void giveGauge(QWidget *control, const std::shared_ptr<void> &object) { static_cast<Gauge *>(control)->given = object; }

TEST(ControlClasses, AClassIsMadeByItsIdentifierInAnyWritingAndTakesWhatItsHostAssigns)
{
    // The gauge is registered with an assigning function, the plain label below without one; the
    // error checks further down rest on this difference.
    const QString id = ui::registerControlClass(u"Misure.ocx"_s, u"ctlGauge"_s, ui::makeControl<Gauge>, giveGauge);
    ui::registerControlClass(u"Misure.ocx"_s, u"ctlPlain"_s, ui::makeControl<QLabel>);
    // Stable from run to run: derived from the names, whatever their case.
    EXPECT_EQ(id, ui::controlClassId(u"MISURE.OCX"_s, u"CTLGAUGE"_s));
    // Asserted, not just expected, because the bare form below is made by cutting off the first
    // and last characters.
    ASSERT_TRUE(id.startsWith(u'{') && id.endsWith(u'}'));
    EXPECT_NE(id, ui::controlClassId(u"Misure.ocx"_s, u"ctlPlain"_s));

    QWidget host;
    const QString bare = id.mid(1, id.size() - 2);
    // With braces, without them, and in lower case: the same class must come out of the three
    // writings.
    for (const QString &written : {id, bare, bare.toLower()}) {
        QWidget *made = ui::createControl(written, &host);
        ASSERT_NE(dynamic_cast<Gauge *>(made), nullptr) << written.toStdString();
        EXPECT_EQ(made->parentWidget(), &host);
    }
    auto *gauge = dynamic_cast<Gauge *>(ui::createControl(bare, &host));
    const auto object = std::make_shared<int>(42);
    ui::setControlObject(gauge, object);
    EXPECT_EQ(gauge->given, object);

    // A class registered without an assigning function and a widget that was not made through the
    // registry fail alike when an object is assigned.
    QWidget *plain = ui::createControl(ui::controlClassId(u"Misure.ocx"_s, u"ctlPlain"_s), &host);
    EXPECT_EQ(quorviktest::errorNumberOf([&] { ui::setControlObject(plain, object); }), com::vbErrNoSuchMember);
    QLabel foreign;
    EXPECT_EQ(quorviktest::errorNumberOf([&] { ui::setControlObject(&foreign, object); }), com::vbErrNoSuchMember);
    // An identifier can be computed for a name nobody registered; it is the registration that
    // makes it a class, so creating from it raises an error.
    EXPECT_FALSE(ui::isControlClass(ui::controlClassId(u"Misure.ocx"_s, u"ctlNone"_s)));
    EXPECT_EQ(quorviktest::errorNumberOf([&] { ui::createControl(ui::controlClassId(u"Misure.ocx"_s, u"ctlNone"_s), &host); }),
              com::vbErrCantCreateObject);
}

// Uses library names of its own, so that classes registered by the other test cannot get into the
// exact list compared here.
TEST(ControlClasses, TheLibrarysTypeInformationListsItsClassesUnderTheBareFileName)
{
    const QString gauge = ui::registerControlClass(u"Strumenti.ocx"_s, u"ctlGauge"_s, ui::makeControl<Gauge>);
    const QString dial = ui::registerControlClass(u"Strumenti.ocx"_s, u"ctlDial"_s, ui::makeControl<QLabel>);
    // A class of another library, which must not turn up among those of Strumenti.ocx.
    ui::registerControlClass(u"Altri.ocx"_s, u"ctlOther"_s, ui::makeControl<QLabel>);

    const auto lib = com::tli::TLIApplication().TypeLibInfoFromFile(u"Strumenti.ocx"_s);
    ASSERT_TRUE(lib);
    QStringList listed;
    for (const auto &cls : lib->CoClasses) {
        listed << cls.Name;
        // The type information must give the same identifier, in the same writing, that the
        // registration returned.
        EXPECT_EQ(cls.Guid, cls.Name == u"ctlGauge"_s ? gauge : dial);
    }
    // Sorted first, so the comparison does not depend on the order in which the library lists its
    // classes.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{u"ctlDial"_s, u"ctlGauge"_s}));
    // A name no library registered is still a missing file.
    EXPECT_EQ(quorviktest::errorNumberOf([] { com::tli::TLIApplication().TypeLibInfoFromFile(u"Nessuna.ocx"_s); }),
              com::vbErrFileNotFound);
}

} // namespace
