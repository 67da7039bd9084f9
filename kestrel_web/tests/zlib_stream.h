#pragma once

// zlib's stream of some bytes, as the server pages deflate their replies.

#include <QByteArray>

#include <zlib.h>

namespace kwtest {

inline QByteArray zlibStream(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
              uLong(data.size()), Z_DEFAULT_COMPRESSION);
    out.truncate(qsizetype(size));
    return out;
}

} // namespace kwtest
