// The rows of a store by the value a field holds (keyIndex_p.h).

#include "keyIndex_p.h"

#include "com/TextCompare.h"

#include <algorithm>
#include <cmath>

namespace ado::detail {

using com::Variant;

namespace {

// Numbers and texts never meet as equal: their keys start apart.
constexpr char16_t kNumberMark = u'#';
constexpr char16_t kTextMark = u'$';

KeyClass numberKey(int64_t n, QString &key)
{
    key = QChar(kNumberMark) + QString::number(n);
    return KeyClass::Keyed;
}

KeyClass doubleKey(double d, QString &key)
{
    // The filter's comparison of a NaN answers as no number does: the rows
    // are then scanned as before.
    if (std::isnan(d)) return KeyClass::Unknown;
    // Compared as doubles with a whole number: only an exact whole value
    // within the range where doubles hold every integer can be equal.
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9007199254740992.0) return KeyClass::NeverEqual;
    return numberKey(int64_t(d), key);
}

// The letters of a text as the filter's text comparison sees them, accents
// left out: below U+00C0 each unit folded as it folds them; beyond, the
// canonical decomposition case-folded, without its combining marks.
KeyClass textKey(QStringView s, QString &key)
{
    key.resize(s.size() + 1);
    key[0] = QChar(kTextMark);
    bool plain = true;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 0xC0) {
            plain = false;
            break;
        }
        key[i + 1] = QChar(com::foldedUnit(c));
    }
    if (plain) return KeyClass::Keyed;
    const QString folded = s.toString().normalized(QString::NormalizationForm_D).toCaseFolded();
    key.resize(1);
    for (const QChar c : folded)
        if (!c.isMark()) key += c;
    return KeyClass::Keyed;
}

} // namespace

KeyClass keyClassOf(const Variant &v, QString &key)
{
    switch (v.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
    case Variant::Kind::Missing: return KeyClass::NeverEqual;
    case Variant::Kind::String: return textKey(v.rawString(), key);
    case Variant::Kind::Integer: return numberKey(v.rawInteger(), key);
    case Variant::Kind::Long: return numberKey(v.rawLong(), key);
    case Variant::Kind::Byte: return numberKey(v.rawByte(), key);
    case Variant::Kind::Single: return doubleKey(double(v.rawSingle()), key);
    case Variant::Kind::Double: return doubleKey(v.rawDouble(), key);
    default: return KeyClass::Unknown;
    }
}

KeyClass keyClassOf(const RowValues &values, size_t field, QString &key)
{
    const Variant::Kind k = values.kind(field);
    // A text is read where it lies, not copied out.
    if (k == Variant::Kind::String) return textKey(values.text(field), key);
    if (k <= Variant::Kind::Missing) return KeyClass::NeverEqual;
    if (k == Variant::Kind::Object || k == Variant::Kind::Array) return KeyClass::Unknown;
    return keyClassOf(values[field], key);
}

bool KeyIndex::positionsHold(const RowStore &store) const
{
    if (version == store.version) return true;
    // Rows stay in the order they were read or added: the last row indexed
    // still at its place means no row before it went, and those after it
    // were added since.
    const size_t known = keyAt.size();
    return usable && known > 0 && store.rows.size() >= known && store.rows[known - 1]->id == lastId;
}

void KeyIndex::follow(const RowStore &store)
{
    if (!positionsHold(store)) {
        build(store);
        return;
    }
    const size_t known = keyAt.size();
    version = store.version;
    keyAt.resize(store.rows.size());
    index(store, known);
}

void KeyIndex::build(const RowStore &store)
{
    version = store.version;
    usable = true;
    rowsOf.clear();
    keyAt.assign(store.rows.size(), QString());
    index(store, 0);
}

void KeyIndex::index(const RowStore &store, size_t from)
{
    if (!store.rows.empty()) lastId = store.rows.back()->id;
    QString key;
    for (size_t i = from; i < store.rows.size(); ++i) {
        const KeyClass c = keyClassOf(store.rows[i]->values, size_t(field), key);
        if (c == KeyClass::Unknown) {
            refuse();
            return;
        }
        if (c == KeyClass::NeverEqual) continue;
        rowsOf[key].push_back(uint32_t(i));
        keyAt[i] = key;
    }
}

void KeyIndex::changed(uint32_t pos, const RowValues &values)
{
    if (!usable || pos >= keyAt.size()) return;
    QString now;
    const KeyClass c = keyClassOf(values, size_t(field), now);
    if (c == KeyClass::Unknown) {
        refuse();
        return;
    }
    if (c == KeyClass::NeverEqual) now = QString();
    QString &was = keyAt[pos];
    if (now == was && now.isNull() == was.isNull()) return;
    if (!was.isNull()) unlist(was, pos);
    if (!now.isNull()) {
        auto &list = rowsOf[now];
        list.insert(std::lower_bound(list.begin(), list.end(), pos), pos);
    }
    was = now;
}

void KeyIndex::removed(uint32_t pos, const RowStore &store, bool wasUpToDate)
{
    if (pos >= keyAt.size()) return;
    if (!keyAt[pos].isNull()) unlist(keyAt[pos], pos);
    const bool last = pos + 1 == keyAt.size();
    keyAt.erase(keyAt.begin() + pos);
    // A row given up at the end (an addition cancelled) moves no other.
    if (!last) {
        for (auto &list : rowsOf)
            for (auto at = std::upper_bound(list.begin(), list.end(), pos); at != list.end(); ++at) --*at;
    }
    lastId = keyAt.empty() ? 0 : store.rows[keyAt.size() - 1]->id;
    if (wasUpToDate) version = store.version;
}

void KeyIndex::unlist(const QString &key, uint32_t pos)
{
    auto it = rowsOf.find(key);
    if (it == rowsOf.end()) return;
    auto &list = it.value();
    auto at = std::lower_bound(list.begin(), list.end(), pos);
    if (at != list.end() && *at == pos) list.erase(at);
    if (list.empty()) rowsOf.erase(it);
}

void KeyIndex::refuse()
{
    usable = false;
    refused = true;
    rowsOf.clear();
    keyAt.clear();
}

// ------------------------------------------------------------------ store

const std::vector<uint32_t> *RowStore::rowsKeyed(int field, const QString &key)
{
    static const std::vector<uint32_t> none;
    KeyIndex *index = nullptr;
    for (const auto &k : keyIndexes)
        if (k->field == field) index = k.get();
    if (!index) {
        // A filter run once over the rows reads each of them once anyway:
        // the index is made when the field is asked for a second time.
        auto asked = std::find(keyFieldsAsked.begin(), keyFieldsAsked.end(), field);
        if (asked == keyFieldsAsked.end()) {
            if (keyFieldsAsked.size() < 8) keyFieldsAsked.push_back(field);
            return nullptr;
        }
        if (keyIndexes.size() >= 4) return nullptr;
        auto made = std::make_shared<KeyIndex>();
        made->field = field;
        index = made.get();
        keyIndexes.push_back(std::move(made));
    }
    if (index->refused) return nullptr;
    if (index->version != version) index->follow(*this);
    if (!index->usable) return nullptr;
    const auto it = index->rowsOf.constFind(key);
    return it == index->rowsOf.constEnd() ? &none : &it.value();
}

void RowStore::reindex(const Row &row)
{
    int64_t pos = -1;
    for (const auto &k : keyIndexes) {
        // Rows added since the index last followed the store are indexed
        // with their values when it next does.
        if (!k->usable || !k->positionsHold(*this)) continue;
        if (pos < 0) pos = find(row.id);
        if (pos < 0) return;
        if (size_t(pos) < k->keyAt.size()) k->changed(uint32_t(pos), row.values);
    }
}

void RowStore::removeIndexed(size_t pos)
{
    // Made again, an index would read every row's value once more: the
    // ones whose positions still hold follow the removal instead.
    std::vector<std::pair<KeyIndex *, bool>> following;
    for (const auto &k : keyIndexes)
        if (k->usable && k->positionsHold(*this)) following.emplace_back(k.get(), k->version == version);
    rows.erase(rows.begin() + int64_t(pos));
    ++version;
    for (const auto &[k, upToDate] : following) k->removed(uint32_t(pos), *this, upToDate);
}

} // namespace ado::detail
