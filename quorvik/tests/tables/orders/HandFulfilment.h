#pragma once

// A change of an order's Evaso made by hand, as the order form writes it:
// in a transaction of its own, on the stored order.

#include "../../support/ProgramTables.h"

#include "connection/clsConnection.h"
#include "datasource/clsDataSource.h"

#include "com/TextValues.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace qvtest {

inline const QString kFulfilmentNotice = QStringLiteral("< VARIAZIONE STATO EVASIONE >\r\rLo stato di Evasione viene "
                                                        "gestito automaticamente mediante l'impostazione dei dati "
                                                        "Associati...");

/// Sets Evaso on the order `open` reads, writes it and tells how many times
/// the fulfilment notice came, then the stored flag and fulfilment date:
/// "1/evaso/2026-03-14 10:00", "0/aperto/-".
inline std::string handFulfilment(clsConnection &cn, AnsweringProgram &answers,
                                  const std::function<std::shared_ptr<clsDataSource>()> &open, bool evaso)
{
    cn.BeginTrans(false);
    auto order = open();
    answers.notices.clear();
    order->setColValue(QStringLiteral("Evaso"), evaso);
    order->UpdateRow();
    cn.CommitTrans();
    order = open();
    const QString date = order->ColValueIsNull(QStringLiteral("DataEvasione"))
        ? QStringLiteral("-")
        : com::toQDateTime(order->ColValue(QStringLiteral("DataEvasione")).toDate()).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    return (QString::number(answers.notices.count(kFulfilmentNotice)) + QLatin1Char('/')
            + (order->ColValueBool(QStringLiteral("Evaso")) ? QStringLiteral("evaso") : QStringLiteral("aperto"))
            + QLatin1Char('/') + date)
        .toStdString();
}

/// Evaso set, then cleared, by hand on an order not archived and on an
/// archived one (the clock fixed at 2026-03-14 10:00): the change stands
/// and dates the fulfilment or clears the date; only the archived order
/// points out that the linked documents keep it.
inline void checkHandFulfilment(clsConnection &cn, AnsweringProgram &answers,
                                const std::function<std::shared_ptr<clsDataSource>(const com::Variant &)> &open,
                                const com::Variant &draft, const com::Variant &archived)
{
    ASSERT_FALSE(open(draft)->ColValueBool(QStringLiteral("Archiviato")));
    ASSERT_TRUE(open(archived)->ColValueBool(QStringLiteral("Archiviato")));
    const struct {
        bool archived;
        bool evaso;
        const char *after;  ///< notices/Evaso/DataEvasione
    } cases[] = {{false, true, "0/evaso/2026-03-14 10:00"},
                 {false, false, "0/aperto/-"},
                 {true, true, "1/evaso/2026-03-14 10:00"},
                 {true, false, "1/aperto/-"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.archived ? "archived " : "not archived ") + (c.evaso ? "evaso" : "aperto"));
        const com::Variant oid = c.archived ? archived : draft;
        EXPECT_EQ(handFulfilment(cn, answers, [&] { return open(oid); }, c.evaso), c.after);
    }
}

} // namespace qvtest
