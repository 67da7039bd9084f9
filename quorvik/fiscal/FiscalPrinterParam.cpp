/*
 * Moves the register settings between the settings store and one shared record, walking a single
 * table of key names and member pointers in both directions. Loading overwrites the record in
 * place, so a reference obtained earlier shows the new values. Saving writes what the record holds
 * at that moment, so a save before the first load stores the record's initial values.
 */
#include "quorvik/fiscal/FiscalPrinterParam.h"

#include "quorvik/services/ProgramState.h"
#include "quorvik/services/SettingsValues.h"

#include <variant>

namespace quorvik {

namespace {

using P = FiscalPrinterParam;
using Member = std::variant<int32_t P::*, int16_t P::*, QString P::*, bool P::*>;

struct Key {
    const char *name;
    Member member;
    // Used when the store lacks the key. The record's own initialisers repeat these values for the
    // time before a load, so a changed default belongs in both places.
    const char *defaultText;
};

// The keys in the order they are written.
const Key kKeys[] = {
    {"Type", &P::Type, "0"},
    {"COMPortNumber", &P::COMPortNumber, "1"},
    {"COMPortParam", &P::COMPortParam, "9600,n,8,1"},
    {"CommandWait", &P::CommandWait, "700"},
    {"Timout", &P::Timout, "5000"},
    {"DescriptionLen", &P::DescriptionLen, "20"},
    {"DefaultDepartment", &P::DefaultDepartment, "4"},
    {"CurrencyConversion", &P::CurrencyConversion, "False"},
    {"SendDescription", &P::SendDescription, "True"},
    {"SendDisplay", &P::SendDisplay, "True"},
    {"SendDiscount", &P::SendDiscount, "True"},
    {"DrawerButton", &P::DrawerButton, "False"},
    {"SendCopy2nd", &P::SendCopy2nd, "False"},
};

SettingsSection store() { return SettingsSection(kProductName, QStringLiteral("FiscalPrinterParam")); }

// Joins several lambdas into one visitor, whose overload is picked by the member pointer's type.
template <class... F> struct Overloaded : F... {
    using F::operator()...;
};
template <class... F> Overloaded(F...) -> Overloaded<F...>;

} // namespace

FiscalPrinterParam &fiscalPrinterParam()
{
    static FiscalPrinterParam param;
    return param;
}

void LoadFiscalPrinterParam()
{
    const SettingsSection section = store();
    FiscalPrinterParam &p = fiscalPrinterParam();
    for (const Key &k : kKeys) {
        const QString key = QString::fromLatin1(k.name);
        const QString def = QString::fromLatin1(k.defaultText);
        // The field's type chooses the reader: with CommandWait missing, the int32_t branch passes
        // "700" to longInteger and stores 700. A new field type in Member needs its own branch, or
        // this does not compile.
        std::visit(Overloaded{
                       [&](int32_t P::*m) { p.*m = section.longInteger(key, def); },
                       [&](int16_t P::*m) { p.*m = section.integer(key, def); },
                       [&](QString P::*m) { p.*m = section.text(key, def); },
                       [&](bool P::*m) { p.*m = section.boolean(key, def); },
                   },
                   k.member);
    }
}

void SaveFiscalPrinterParam()
{
    const SettingsSection section = store();
    const FiscalPrinterParam &p = fiscalPrinterParam();
    for (const Key &k : kKeys)
        std::visit([&](auto P::*m) { section.write(QString::fromLatin1(k.name), p.*m); }, k.member);
}

} // namespace quorvik
