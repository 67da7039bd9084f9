#pragma once

// zlib's stream of some bytes, as the server pages deflate their replies.

#include <QByteArray>

#include <zlib.h>

namespace kwtest {

inline QByteArray zlibStream(const QByteArray &data, int level = Z_DEFAULT_COMPRESSION)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
              uLong(data.size()), level);
    out.truncate(qsizetype(size));
    return out;
}

} // namespace kwtest
