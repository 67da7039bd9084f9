#include "quorvik/tables/common/OpenDocuments.h"

namespace quorvik::tables {

namespace {

/// The keys of the payments that a document not confirmed of `documents`
/// (the sales, the supplies: their header's "Pagamento") holds. The few
/// documents in entry are read once for the whole list, not once a row.
/// Within a query of its own a name keeps its table, or it would be read
/// as the listed table's.
QString paymentsInEntry(const char *documents)
{
    const QString table = QString::fromUtf8(documents);
    return QStringLiteral("SELECT OID_Pagamento FROM ") + table + QStringLiteral(" WHERE ") + table
        + QStringLiteral(".Archiviato=0 AND NOT ") + table + QStringLiteral(".OID_Pagamento IS NULL");
}

/// The movements those payments wrote with them.
QString movementsInEntry(const char *payments, const char *documents)
{
    const QString table = QString::fromUtf8(payments);
    return QStringLiteral("SELECT OID_Movimento FROM ") + table + QStringLiteral(" WHERE NOT ") + table
        + QStringLiteral(".OID_Movimento IS NULL AND ") + table + QStringLiteral(".OID IN (")
        + paymentsInEntry(documents) + QLatin1Char(')');
}

QString notAmong(const char *key, const QString &keys)
{
    return QString::fromUtf8(key) + QStringLiteral(" NOT IN (") + keys + QLatin1Char(')');
}

} // namespace

QString rowsOfConfirmedDocuments(const QString &table)
{
    // An instalment's payment is its container: every instalment has one.
    if (table == u"PagamentiCliente" || table == u"DettagliPagamentiCliente")
        return notAmong("PagamentiCliente.OID", paymentsInEntry("Vendite"));
    if (table == u"AcquistoFornitori" || table == u"DettagliAcquistoFornitori")
        return notAmong("AcquistoFornitori.OID", paymentsInEntry("Forniture"));
    if (table == u"PrimaNota")
        return notAmong("PrimaNota.OID", movementsInEntry("PagamentiCliente", "Vendite")) + QStringLiteral(" AND ")
            + notAmong("PrimaNota.OID", movementsInEntry("AcquistoFornitori", "Forniture"));
    return {};
}

} // namespace quorvik::tables
