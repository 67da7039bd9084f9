#pragma once

// The activity's own data of the shop that writes e-invoices, as the
// activity data window stores them (caption in Value, data in Details).

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"

#include <utility>

namespace qvtest {

inline constexpr std::pair<const char *, const char *> kShopActivity[] = {
    {"SYS_Name", "BOTTEGA VERDI S.R.L."}, {"SYS_TaxRegime", "RF01"},     {"SYS_Address", "Via Appia 10"},
    {"SYS_CAP", "00179"},                {"SYS_City", "ROMA"},          {"SYS_Province", "RM"},
    {"SYS_Country", "IT"},               {"SYS_PIVA", "IT01234567897"}, {"SYS_CodFisc", "01234567897"},
    {"SYS_SDI", "0000000"},              {"SYS_PEC", "bottega@pec.it"},
};

inline void setShopActivity(clsDatabase &database, clsConnection &cn)
{
    for (const auto &[name, value] : kShopActivity)
        database.DB_SetParam(cn, QString::fromLatin1(name), QString::fromLatin1(name), com::Variant(QString::fromUtf8(value)));
}

} // namespace qvtest
