/*
 * Reads the texts that bind a cross table to its data and keeps the key lists and running totals
 * the grid is built on, with no widget involved. The axis parsers decide the form of each axis,
 * and that form then decides how the value field text is split. A key list files elements by
 * caption in the order they came and looks them up through a hash index, which must be fresh
 * before it is used. Sums are rounded as they build up, and both grand totals are rounded again
 * before they are compared.
 */
#include "vy_data_panel_manager/bidim_data/bidimModel.h"

#include <cmath>

namespace vy::bidim {

const QStringList kXNamesPrefixes = {QStringLiteral("[2]:"), QStringLiteral("[COLUMNS]:"),
                                     QStringLiteral("[COLNAMES]:")};
// "[2]:" stands in both lists, so the same text means columns or rows depending on which parser
// receives it.
const QStringList kYNamesPrefixes = {QStringLiteral("[2]:"), QStringLiteral("[ROWNAMES]:")};

namespace {

const QStringList kXListPrefixes = {QStringLiteral("[2]"), QStringLiteral("[COLUMNS]"), QStringLiteral("[COLNAMES]")};

// The prefix the text begins with (exact case); empty when none.
QString prefixOf(const QString &text, const QStringList &prefixes)
{
    for (const QString &p : prefixes)
        if (text.startsWith(p)) return p;
    return {};
}

QString rightTrimmed(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.left(n);
}

} // namespace

AxisText parseXAxis(const QString &text)
{
    AxisText a;
    // The names form has to be tried first, because "[2]:" also begins with the list prefix "[2]"
    // and would otherwise be read as an element list with no field.
    if (const QString p = prefixOf(text, kXNamesPrefixes); !p.isEmpty()) {
        a.form = AxisForm::Names;
        a.names = text.mid(p.size()).split(QLatin1Char('|'));
        return a;
    }
    const QString p = prefixOf(text, kXListPrefixes);
    if (p.isEmpty()) {
        a.fieldName = text;
        return a;
    }
    a.form = AxisForm::ElementList;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // With no colon indexOf gives -1, which this test catches as well. The field, names and codes
    // then stay empty.
    if (colon <= p.size()) {
        a.fault = AxisText::Fault::NoColon;
        return a;
    }
    a.fieldName = text.mid(p.size(), colon - p.size());
    // Text after a second "/" ends up in a third part that is not read. The numbers of names and
    // codes are not compared here, so users of the codes must check the index before they read a
    // name.
    const QStringList parts = text.mid(colon + 1).split(QLatin1Char('/'));
    if (parts.size() < 2) {
        a.fault = AxisText::Fault::NoSlash;
        return a;
    }
    a.names = parts[0].split(QLatin1Char('|'));
    a.codes = parts[1].split(QLatin1Char('|'));
    return a;
}

AxisText parseYAxis(const QString &text)
{
    AxisText a;
    if (const QString p = prefixOf(text, kYNamesPrefixes); !p.isEmpty()) {
        a.form = AxisForm::Names;
        a.names = text.mid(p.size()).split(QLatin1Char('|'));
        return a;
    }
    a.fieldName = text;
    return a;
}

void valuesAsColumns(QString &values, QString &x)
{
    // An X text of its own stays untouched. With an empty X and values "Ore,Costo", both texts
    // become "[2]:Ore,Costo".
    if (!x.isEmpty() && x != values) return;
    if (!values.startsWith(QLatin1Char('['))) values = QStringLiteral("[2]:") + values;
    x = values;
}

ValueFields parseValueFields(const QString &text, AxisForm xForm)
{
    ValueFields v;
    QString t = text;
    if (t.startsWith(QStringLiteral("[2]:"))) t = t.mid(4);
    if (xForm == AxisForm::Field) {
        if (t.isEmpty()) {
            v.missing = true;
            return v;
        }
        v.parts = t.split(QLatin1Char(','));
        v.shown = v.parts.front();
        return v;
    }
    v.parts = t.split(QLatin1Char('|'));
    // For "A,B|C" the parts are "A,B" and "C", and shown is "A". An empty text still splits into
    // one empty part, so front() is valid.
    v.shown = v.parts.front().section(QLatin1Char(','), 0, 0);
    return v;
}

QString valueGroupsWarning(const QString &className)
{
    const QChar cr(u'\r'), quote(u'"');
    return QStringLiteral("< PARAMETRI ") + className + QStringLiteral(" NON CORRETTI >") + cr
           + QStringLiteral("La lista di campi valori non corrisponde a quella delle righe specificate nella "
                            "modalità [2],")
           + QStringLiteral(" se vengono impostate più righe i parametri devono essere nella seguente forma:") + cr
           + cr + QStringLiteral("p_strYFldNames         = ") + quote + QStringLiteral("NomeRiga1,NomeRiga2") + quote
           + cr + QStringLiteral("p_strValueFieldNames   = ") + quote
           + QStringLiteral("Campo1Riga1,Campo2Riga1|Campo1Riga2,Campo2Riga2") + quote;
}

QString gridSettingContext(const QString &formName, const QString &xField, const QString &yField,
                           const QString &baseField)
{
    QString form = formName;
    // Removes each "frm" in the name, not just a leading one, and only in lower case.
    form.remove(QStringLiteral("frm"), Qt::CaseSensitive);
    const QChar u(u'_');
    return form + u + xField + u + yField + u + baseField + u;
}

QString elementKey(const QString &caption) { return rightTrimmed(caption) + QLatin1Char('|'); }

// ---- key lists

void KeyList::clear()
{
    m_items.clear();
    m_index.clear();
    m_indexStale = false;
}

void KeyList::reindex() const
{
    m_index.clear();
    for (int i = 0; i < int(m_items.size()); ++i) m_index.insert(m_items[size_t(i)].key.toCaseFolded(), i);
    m_indexStale = false;
}

bool KeyList::add(const QString &key, const com::Variant &item)
{
    if (m_indexStale) reindex();
    const QString folded = key.toCaseFolded();
    // The index holds case-folded keys while the entry keeps the key as given, so "Rossi|" and
    // "ROSSI|" count as duplicates.
    if (m_index.contains(folded)) return false;
    m_index.insert(folded, int(m_items.size()));
    m_items.push_back({key, item});
    return true;
}

const com::Variant *KeyList::find(const QString &key) const
{
    if (m_indexStale) reindex();
    const auto it = m_index.constFind(key.toCaseFolded());
    // The pointer leads into the vector, so it must not be kept across a later add, remove or
    // clear.
    return it == m_index.constEnd() ? nullptr : &m_items[size_t(*it)].item;
}

bool KeyList::remove(const QString &key)
{
    if (m_indexStale) reindex();
    const auto it = m_index.constFind(key.toCaseFolded());
    if (it == m_index.constEnd()) return false;
    m_items.erase(m_items.begin() + *it);
    // Positions after the removed entry moved: the index is rebuilt when next needed.
    m_indexStale = true;
    return true;
}

// ---- totals

namespace {

double roundHalfEven(double v, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = v * scale;
    // Exact halves go to the even neighbour: with no decimals 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(scaled);   // the default rounding mode rounds half to even
    return r / scale;
}

} // namespace

double addAmounts(double a, double b) { return roundHalfEven(a + b, 10); }

bool grandTotalAgrees(double rowTotalsSum, double colTotalsSum)
{
    return roundHalfEven(rowTotalsSum, 5) == roundHalfEven(colTotalsSum, 5);
}

void Totals::removeRun(int k, int count)
{
    if (count <= 0 || !reaches(k)) return;
    const auto first = m_values.begin() + k;
    // A run that reaches past the end is cut there. With upper bound 4, k = 3 and count = 5, only
    // elements 3 and 4 go.
    const auto last = k + count > upperBound() ? m_values.end() : first + count;
    m_values.erase(first, last);
}

} // namespace vy::bidim
