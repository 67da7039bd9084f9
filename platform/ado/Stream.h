#pragma once

// A stream of bytes or text in memory: what recordsets are saved into and
// opened from, and what text files are read and written through.

#include "Recordset.h"

#include <QByteArray>

namespace ado {

class Stream;
using StreamPtr = std::shared_ptr<Stream>;

class Stream final : public com::IDispatchable {
public:
    static StreamPtr create();

    int Type() const { return m_type; }
    /// Only while the stream is empty or at position 0.
    void setType(int v);
    /// "Unicode" (the default), "utf-8", "windows-1252", "iso-8859-1", "us-ascii".
    QString Charset() const { return m_charset; }
    void setCharset(const QString &v);
    int LineSeparator() const { return m_lineSeparator; }
    void setLineSeparator(int v) { m_lineSeparator = v; }
    int State() const { return m_open ? adStateOpen : adStateClosed; }
    int Size() const;
    int Position() const;
    void setPosition(int v);
    bool EOS() const;

    void Open(const com::Variant &source = com::Variant::missing(), int mode = adModeUnknown, int options = -1,
              const QString &userName = QString(), const QString &password = QString());
    void Close();
    void Flush() {}
    void SetEOS();
    void WriteText(const QString &text, int options = adWriteChar);
    /// adReadAll (-1), adReadLine (-2) or a number of characters.
    QString ReadText(int numChars = adReadAll);
    void Write(const com::Variant &buffer);
    com::Variant Read(int numBytes = adReadAll);
    void SaveToFile(const QString &fileName, int options = adSaveCreateNotExist);
    void LoadFromFile(const QString &fileName);
    void CopyTo(const StreamPtr &dest, int numChars = -1);

    /// For recordsets: the whole content as a persisted recordset, and
    /// writing one at the current position.
    QByteArray persistedBytes() const;
    void receivePersisted(const QByteArray &data, bool isText);

    QString typeName() const override;
    com::DispId idOfName(const QString &name) const override;
    com::Variant invoke(com::DispId id, com::DispKind kind, std::span<com::Variant> args) override;

private:
    void checkOpen() const;
    QByteArray encode(const QString &text) const;
    QString decode(const QByteArray &bytes) const;
    int charWidth() const;

    bool m_open = false;
    int m_type = adTypeText;
    QString m_charset = QStringLiteral("Unicode");
    int m_lineSeparator = adCRLF;
    QByteArray m_data;
    qsizetype m_pos = 0;
};

} // namespace ado
