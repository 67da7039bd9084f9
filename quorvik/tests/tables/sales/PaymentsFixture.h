/*
 * Builds on the general shop fixture to let tests enter a customer payment field by field and read
 * its instalments back as text. SetUp stores the customer that payment() refers to, and the kind
 * passed to payment() can be the value paymentType() returns. The helpers at the top convert
 * between calendar days and stored dates.
 */
#pragma once

// A shop with the customer C1, the clock fixed on 15 January 2026, and
// payments of the customer typed as the sales form types them.

#include "../articles/ShopFixture.h"

#include "quorvik/services/Clock.h"

#include "com/TextValues.h"

#include <QDateTime>

namespace qvtest {

// QTime() is null, which QDateTime turns into midnight for a valid date, so day(2026, 1, 15) is 15
// January at 00:00.
inline com::Date day(int y, int m, int d) { return com::fromQDateTime(QDateTime(QDate(y, m, d), QTime())); }

inline QString dayText(const com::Variant &v)
{
    // A null date gives an empty string, so an instalment without a due date ends in a bare slash.
    return v.isNullish() ? QString() : com::toQDateTime(v.toDate()).date().toString(QStringLiteral("yyyy-MM-dd"));
}

class PaymentsShop : public Shop {
protected:
    void SetUp() override
    {
        Shop::SetUp();
        // Fixed before open() and add(), so both already run at the test's time.
        quorvik::clock::fix(QDateTime(QDate(2026, 1, 15), QTime(9, 0)));
        open();
        customer = add("Clienti", {{"RagioneSociale", "Rossi Mario"}, {"Codice", "C1"}, {"PEC", "rossi@pec.it"}});
    }
    void TearDown() override
    {
        quorvik::clock::release();
        Shop::TearDown();
    }
    com::Variant paymentType(const char *name, qvtest::Values values)
    {
        // The condition 1=0 matches no row, so the data source starts empty and NewRow adds the
        // only one.
        auto ds = complete(QStringLiteral("TipiPagamento"), QStringLiteral("1=0"));
        ds->NewRow({{QStringLiteral("Descrizione"), com::Variant(name)}});
        type(*ds, values);
        return ds->UpdateRow();
    }
    /// A payment of the customer typed as the sales form types it.
    std::shared_ptr<clsDataSource> payment(double amount, int instalments, const com::Variant &kind,
                                           qvtest::Values before = {})
    {
        auto ds = complete(QStringLiteral("PagamentiCliente"), QStringLiteral("1=0"));
        ds->NewRow();
        ds->SetReference(QStringLiteral("Cliente"), customer);
        ds->setColValue(QStringLiteral("DataDocumento"), day(2026, 1, 15));
        ds->setColValue(QStringLiteral("Documento"), QStringLiteral("15"));
        // Goes in ahead of the instalment count, type and amount, so these are set with the extra
        // values already in place.
        type(*ds, before);
        ds->setColValue(QStringLiteral("NumeroRate"), int16_t(instalments));
        ds->SetReference(QStringLiteral("TipoPagamento"), kind);
        ds->setColValue(QStringLiteral("Importo"), amount);
        // The row is not written yet: the caller can still change it and must call UpdateRow to
        // store it.
        return ds;
    }
    /// "amount/type/due date" of each instalment, in instalment order.
    static QStringList instalments(clsDataSource &payment)
    {
        QStringList out;
        auto rows = payment.GetReference(QStringLiteral("Dettagli"), QStringLiteral("NumeroRata"));
        // DataEmpty is tested first, so a payment without instalments skips RowFirst and gives an
        // empty list.
        for (bool more = !rows->DataEmpty() && rows->RowFirst(); more; more = rows->RowNext())
            out << rows->ColValueStr(QStringLiteral("Importo")) + QLatin1Char('/') + rows->ColValueStr(QStringLiteral("Tipo"))
                       + QLatin1Char('/') + dayText(rows->ColValue(QStringLiteral("DataScadenza")));
        return out;
    }
    com::Variant customer;
};

} // namespace qvtest
