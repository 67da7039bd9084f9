// Persisted recordsets: reading tells the rowset XML format from our binary
// one by their first bytes.

#include "persist_p.h"

#include <cctype>

namespace ado::detail {

void corruptPersisted(const QString &why)
{
    throw com::ComError(AdoErrors::kBadPersistedData, RecordsetCore::kSource,
                        QStringLiteral("The data are not a persisted recordset that can be read: %1").arg(why));
}

PersistedRows readPersisted(const QByteArray &data)
{
    if (looksLikeBinary(data)) return readBinary(data);
    int i = 0;
    if (data.startsWith("\xEF\xBB\xBF")) i = 3;
    while (i < data.size() && std::isspace(static_cast<unsigned char>(data[i]))) ++i;
    if (i >= data.size() || data[i] != '<') corruptPersisted(QStringLiteral("neither the XML nor the binary format"));
    return readXml(data);
}

} // namespace ado::detail
