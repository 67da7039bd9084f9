// Scripting.Dictionary: keys in insertion order, compared as binary or text.

#include "ScriptObjects.h"

#include "ScriptErrors.h"

#include "com/Dispatchable.h"

#include <QHash>

#include <list>

namespace script::detail {

using com::Variant;

namespace {

constexpr int32_t kElementNotFound = 32811;

class Dictionary final : public com::Dispatchable<Dictionary> {
public:
    static const com::DispatchTable<Dictionary> &dispatchTable()
    {
        static const auto t = com::DispatchTable<Dictionary>("Dictionary")
            .method("Add", &Dictionary::add)
            .method("Exists", &Dictionary::exists)
            .method("Items", &Dictionary::items)
            .method("Keys", &Dictionary::keys)
            .method("Remove", &Dictionary::remove)
            .method("RemoveAll", &Dictionary::removeAll)
            .property("Count", &Dictionary::count)
            .property("CompareMode", &Dictionary::compareMode, &Dictionary::setCompareMode)
            .raw("Item", uint8_t(com::DispKind::Get) | uint8_t(com::DispKind::Method) | uint8_t(com::DispKind::Let)
                     | uint8_t(com::DispKind::Set),
                 [](Dictionary &d, com::DispKind k, std::span<Variant> a) { return d.item(k, a); })
            .raw("Key", uint8_t(com::DispKind::Let), [](Dictionary &d, com::DispKind, std::span<Variant> a) {
                if (a.size() != 2) com::raiseError(com::vbErrWrongArgs);
                d.rename(a[0], a[1]);
                return Variant();
            })
            .defaultMember("Item")
            .enumerator([](Dictionary &d) { return std::make_unique<com::VectorEnum>(d.keyList()); });
        return t;
    }

    void add(const Variant &key, const Variant &item)
    {
        const QString h = hashOf(key);
        if (m_index.contains(h)) com::raiseError(com::vbErrKeyExists);
        insert(h, key, item);
    }
    bool exists(const Variant &key) const { return m_index.contains(hashOf(key)); }
    Variant items() const
    {
        std::vector<Variant> v;
        for (const Entry &e : m_entries) v.push_back(e.item);
        return com::SafeArray::fromList(std::move(v), 0);
    }
    Variant keys() const { return com::SafeArray::fromList(keyList(), 0); }
    std::vector<Variant> keyList() const
    {
        std::vector<Variant> v;
        for (const Entry &e : m_entries) v.push_back(e.key);
        return v;
    }
    void remove(const Variant &key)
    {
        auto it = m_index.find(hashOf(key));
        if (it == m_index.end()) com::raiseError(kElementNotFound, runtimeErrorSource(), scriptErrorText(kElementNotFound));
        m_entries.erase(*it);
        m_index.erase(it);
    }
    void removeAll()
    {
        m_entries.clear();
        m_index.clear();
    }
    int32_t count() const { return int32_t(m_entries.size()); }
    int32_t compareMode() const { return m_textMode ? 1 : 0; }
    void setCompareMode(int32_t mode)
    {
        if (!m_entries.empty()) com::raiseError(com::vbErrInvalidCall);
        m_textMode = mode == 1;
    }

private:
    struct Entry {
        Variant key;
        Variant item;
    };

    Variant item(com::DispKind kind, std::span<Variant> a)
    {
        const bool assigning = kind == com::DispKind::Let || kind == com::DispKind::Set;
        if (a.size() != (assigning ? 2u : 1u)) com::raiseError(com::vbErrWrongArgs);
        const QString h = hashOf(a[0]);
        auto it = m_index.find(h);
        if (assigning) {
            if (it == m_index.end()) insert(h, a[0], a[1]);
            else (*it)->item = a[1];
            return Variant();
        }
        // Reading a missing key adds it with an empty item.
        if (it == m_index.end()) {
            insert(h, a[0], Variant());
            return Variant();
        }
        return (*it)->item;
    }

    void rename(const Variant &oldKey, const Variant &newKey)
    {
        auto it = m_index.find(hashOf(oldKey));
        if (it == m_index.end()) com::raiseError(kElementNotFound, runtimeErrorSource(), scriptErrorText(kElementNotFound));
        const QString nh = hashOf(newKey);
        if (m_index.contains(nh)) com::raiseError(com::vbErrKeyExists);
        auto entry = *it;
        m_index.erase(it);
        entry->key = newKey;
        m_index.insert(nh, entry);
    }

    void insert(const QString &h, const Variant &key, const Variant &item)
    {
        if (key.isArray()) com::raiseError(com::vbErrTypeMismatch);
        m_entries.push_back(Entry{key, item});
        m_index.insert(h, std::prev(m_entries.end()));
    }

    // Keys of different numeric types are equal when their values are.
    QString hashOf(const Variant &k) const
    {
        switch (k.kind()) {
        case Variant::Kind::String: return QLatin1Char('s') + (m_textMode ? k.rawString().toLower() : k.rawString());
        case Variant::Kind::Empty: return QStringLiteral("e");
        case Variant::Kind::Null: return QStringLiteral("z");
        case Variant::Kind::Object:
            return QLatin1Char('o') + QString::number(quintptr(k.rawObject().get()));
        case Variant::Kind::Date: return QLatin1Char('d') + QString::number(k.rawDate().serial, 'g', 17);
        case Variant::Kind::Array: com::raiseError(com::vbErrTypeMismatch);
        default: return QLatin1Char('n') + QString::number(k.toDouble(), 'g', 17);
        }
    }

    std::list<Entry> m_entries;
    QHash<QString, std::list<Entry>::iterator> m_index;
    bool m_textMode = false;
};

} // namespace

com::DispatchPtr newDictionary() { return std::make_shared<Dictionary>(); }

} // namespace script::detail
