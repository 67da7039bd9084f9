// A new row's first value of a field, put by the one listener that does the
// field events' work, against a muted write of the field.

#include "AdoTestSupport.h"
#include "EventRecorder.h"

#include "ado/Recordset.h"

#include "com/TextValues.h"

using namespace ado;
using namespace adotest;
using com::Variant;

namespace {

class FirstAddedValues : public ::testing::TestWithParam<LockCase> {};

/// Id (integer, key), Any (of no fixed kind, nullable) and AnySet (of no
/// fixed kind, not said to be nullable), with one stored row.
RecordsetPtr withAnyKind(int lockType)
{
    auto rs = Recordset::create();
    rs->Fields()->Append(QStringLiteral("Id"), adInteger, 4, adFldKeyColumn);
    rs->Fields()->Append(QStringLiteral("Any"), adVariant, 0, adFldIsNullable);
    rs->Fields()->Append(QStringLiteral("AnySet"), adVariant, 0, adFldUpdatable);
    rs->setLockType(lockType);
    rs->Open();
    rs->AddNew();
    rs->Fields()->Item(0)->setValue(int32_t(1));
    rs->Fields()->Item(1)->setValue(QStringLiteral("uno"));
    rs->Fields()->Item(2)->setValue(int32_t(1));
    rs->Update();
    rs->UpdateBatch();
    rs->MoveFirst();
    return rs;
}

} // namespace

TEST_P(FirstAddedValues, AreHeldStatedAndRefusedAsAMutedWriteOfTheFieldLeavesThem)
{
    // Each value goes into a field of a row just added, once by the one
    // listener's put and once by a muted write of the field: the same value
    // held, the same status, refusal and events, nothing muted after.
    const struct {
        const char *field;
        Variant value;
    } cases[] = {
        {"Id", Variant(int32_t(5))},          {"Id", Variant(5.0)},
        {"Id", Variant(int16_t(6))},          {"Id", Variant::null()},
        {"Id", Variant(QStringLiteral("x"))}, {"Name", Variant(QStringLiteral("Delta"))},
        {"Name", Variant(QString(20, QLatin1Char('n')))}, {"Name", Variant(QString(21, QLatin1Char('n')))},
        {"Name", Variant(int32_t(7))},        {"Name", Variant()},
        {"Price", Variant(com::Currency::fromScaled(25000))}, {"Price", Variant(2.5)},
        {"Day", Variant(com::makeDate(2024, 5, 6))}, {"Day", Variant(45000.25)},
        {"Flag", Variant(true)},              {"Flag", Variant(int32_t(1))},
        // Fields of no fixed kind take a value as it is, but Empty is kept as
        // Null and an object is refused, whether or not the field says it
        // may be Null.
        {"Any", Variant(int32_t(3))},         {"Any", Variant(QStringLiteral("tre"))},
        {"Any", Variant()},                   {"Any", Variant::null()},
        {"Any", Variant(com::DispatchPtr())}, {"AnySet", Variant(2.5)},
        {"AnySet", Variant::null()},          {"AnySet", Variant()},
    };
    const auto seen = [](const Variant &v) {
        if (v.isObject()) return QStringLiteral("<object>");
        return v.isNull() ? QStringLiteral("<null>") : v.typeName() + QLatin1Char(':') + v.toString();
    };
    // A value the field refuses leaves it as it was, its status told: the
    // next value is still the field's first.
    const Variant refusedBefore = Variant(QString(21, QLatin1Char('z')));
    for (const auto &c : cases) {
        for (const bool afterRefusal : {false, true}) {
            const QString name = QString::fromLatin1(c.field);
            // A field of no fixed kind refuses no text, so it has no refusal to follow.
            const bool anyKind = name.startsWith(QLatin1String("Any"));
            if (afterRefusal && anyKind) continue;
            SCOPED_TRACE(name.toStdString() + " <- " + seen(c.value).toStdString()
                         + (afterRefusal ? " after a refusal" : ""));
            QStringList outcome[2];
            for (int road = 0; road < 2; ++road) {
                auto r = anyKind ? withAnyKind(GetParam().lockType)
                                                          : fabricated(kThreeRows, GetParam().lockType);
                auto sink = std::make_shared<Recorder>();
                r->addEventListener(sink);
                r->AddNew();
                sink->log.clear();
                const FieldPtr field = r->Fields()->Item(name);
                QString refused;
                const auto write = [&](const Variant &value) {
                    ASSERT_TRUE(r->takesFirstAddedValue(*sink, *field));
                    refused.clear();
                    try {
                        if (road == 0) {
                            r->putFirstAddedValue(*field, Variant(value));
                        } else {
                            r->muteNextFieldEvents(*sink);
                            field->setValue(value);
                        }
                    } catch (const com::ComError &e) {
                        refused = QString::number(e.number()) + QLatin1Char(' ') + e.description();
                    }
                };
                if (afterRefusal) {
                    write(refusedBefore);
                    outcome[road] << refused << QString::number(field->Status());
                    r->unmuteFieldEvents();
                }
                write(c.value);
                // The put leaves no mute: the muted write's is ended here.
                const bool made = r->unmuteFieldEvents();
                outcome[road] << refused << seen(field->Value()) << QString::number(field->Status())
                              << QString::number(r->EditMode()) << sink->log.join(QLatin1Char(','));
                if (road == 0) EXPECT_FALSE(made);
                // The value written afterwards is heard as a field's second write.
                sink->log.clear();
                if (name != QLatin1String("Id")) r->Fields()->Item(QStringLiteral("Id"))->setValue(int32_t(9));
                field->setValue(name == QLatin1String("Name") ? Variant(QStringLiteral("Eco")) : Variant(int32_t(1)));
                outcome[road] << sink->log.join(QLatin1Char(',')) << seen(field->Value());
            }
            EXPECT_EQ(outcome[0], outcome[1]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LockTypes, FirstAddedValues,
                         ::testing::Values(LockCase{"Immediate", adLockOptimistic}, LockCase{"Batch", adLockBatchOptimistic}));
