#pragma once

// A named counter with its current and previous value and a free tag: a plain
// record, which neither checks nor converts what it is given.

#include <QString>

#include <cstdint>

namespace kforms {

class clsCounter {
public:
    int32_t Value() const { return m_value; }
    void setValue(int32_t value) { m_value = value; }
    int32_t OldValue() const { return m_oldValue; }
    void setOldValue(int32_t value) { m_oldValue = value; }
    const QString &ID() const { return m_id; }
    void setID(const QString &id) { m_id = id; }
    /// The free text of the record's user (`Tag` in the program's spelling).
    const QString &tag() const { return m_tag; }
    void settag(const QString &tag) { m_tag = tag; }
    const QString &Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

private:
    int32_t m_value = 0;
    int32_t m_oldValue = 0;
    QString m_id;
    QString m_tag;
};

} // namespace kforms
