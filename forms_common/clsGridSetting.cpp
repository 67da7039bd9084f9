/*
 * Keeps a grid's column names and widths, position, size, order and custom sequence in one section
 * of an INI file. Setting the table name, and once there is one the file or the context too, reads
 * the section into memory. The setters then change only memory and raise m_changed, until
 * SaveSetting rewrites the section whole. The field list is made by a load or a reset, and methods
 * that reach it through fields() raise an error while there is none.
 */
#include "forms_common/clsGridSetting.h"

#include "forms_common/modForm_config.h"

#include "os/modOSWinUtil.h"
#include "os/modOSWinUtil_ini.h"

#include "com/ComError.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace kforms {

namespace {

const QString kClass = QStringLiteral("clsGridSetting");
const QString kFieldName = QStringLiteral("_FieldName");
const QString kGridWidth = QStringLiteral("_GridWidth");

// A stored number as a whole 32-bit number, rounded half to even as the
// runtime converts; nothing for a text that is no number or does not fit.
std::optional<int32_t> wholeNumber(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    const double rounded = std::nearbyint(value);
    // Checked before the cast, which is undefined for a double outside the int32_t range: 1e10
    // gives nothing, while 2.5 has become 2 and 3.5 has become 4.
    if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(rounded);
}

[[noreturn]] void raiseWriteError(const QString &value, const QString &key, const QString &file)
{
    ::modOSWinUtil::RaiseComponentError(QString::fromLatin1(modForm::kProductName), kClass, 1,
                                        QStringLiteral("Errore in scrittura del valore <") + value
                                            + QStringLiteral("> nella proprietà <") + key
                                            + QStringLiteral("> del file <") + file + QLatin1Char('>'));
}

} // namespace

void clsGridSetting::Define(const QString &p_strINIFile, const QString &p_strTableName,
                            const QString &p_strContextName)
{
    // File and context are assigned directly, not through their setters, so that the section is
    // read once, by setTableName, when all parts of its name are in place. An empty table or
    // context name keeps the one held; without a table name nothing is read here.
    m_iniFile = p_strINIFile;
    if (!p_strContextName.isEmpty()) m_contextName = p_strContextName;
    if (!p_strTableName.isEmpty()) setTableName(p_strTableName);
}

void clsGridSetting::setINIFile(const QString &value)
{
    m_iniFile = value;
    // Without a table name there is no section to read. With one, the load replaces whatever was
    // changed and not saved.
    if (!m_tableName.isEmpty()) LoadSetting();
}

void clsGridSetting::setTableName(const QString &value)
{
    m_tableName = value;
    LoadSetting();
}

void clsGridSetting::setContextName(const QString &value)
{
    m_contextName = value;
    if (!m_tableName.isEmpty()) LoadSetting();
}

QString clsGridSetting::GetSectionName() const
{
    // Table Articoli with context Ricerca gives the section Articoli_Ricerca.
    return m_contextName.isEmpty() ? m_tableName : m_tableName + QLatin1Char('_') + m_contextName;
}

// ---- the section ----------------------------------------------------------------

void clsGridSetting::LoadSetting()
{
    m_fields = std::make_unique<Fields>();
    const auto section = ::modOSWinUtil::ReadIniSection(m_iniFile, GetSectionName());
    // The entry number is the old 16-bit counter: entries beyond it are never read.
    for (int n = 1; n <= std::numeric_limits<int16_t>::max(); ++n) {
        const QString name = section.value(QString::number(n) + kFieldName);
        // The list ends at the first number without a name: with 1_FieldName and 3_FieldName but
        // no 2_FieldName, only the first is read.
        if (name.isEmpty()) break;
        // A width below 0 would size no column: it reads as none stored, so
        // the grid chooses one by data type.
        const int32_t width =
            std::max(0, wholeNumber(section.value(QString::number(n) + kGridWidth, QStringLiteral("0"))).value_or(0));
        if (m_fields->Exists(name)) continue; // the first of a name wins
        auto info = std::make_shared<clsFieldInfo>();
        info->strFieldName = name;
        info->lngGridWidth = width;
        m_fields->Add(name, info);
    }
    const auto readNumber = [&](const char *key, int32_t &into) {
        // A missing key reads as -1; a text that is no number leaves the member as it was.
        if (const auto v = wholeNumber(section.value(QString::fromLatin1(key), QStringLiteral("-1")))) into = *v;
    };
    readNumber("PosX", m_posX);
    readNumber("PosY", m_posY);
    readNumber("DimX", m_dimX);
    readNumber("DimY", m_dimY);
    m_orderBy = section.value(QStringLiteral("OrderBy"));
    m_customSequence = section.value(QStringLiteral("CustomSequence"));
    m_changed = false;
}

void clsGridSetting::ResetSetting()
{
    m_fields = std::make_unique<Fields>();
    // -1 is also what LoadSetting gives for a missing key. The file keeps its section until
    // SaveSetting runs.
    m_posX = m_posY = m_dimX = m_dimY = -1;
    m_orderBy.clear();
    m_customSequence.clear();
    m_changed = true;
}

void clsGridSetting::SaveSetting()
{
    // Asked for before anything is written: without a field list this raises, and the stored
    // section stays untouched.
    const Fields &list = fields();
    const QString section = GetSectionName();
    // The whole section goes first, so that entries of fields no longer
    // listed do not survive under their old numbers.
    if (!::modOSWinUtil::WriteIniString(m_iniFile, section, {}, {})) {
        ::modOSWinUtil::RaiseComponentError(QString::fromLatin1(modForm::kProductName), kClass, 1,
                                            QStringLiteral("Errore in azzeramento impostazioni constesto <") + section
                                                + QStringLiteral("> del file <") + m_iniFile + QLatin1Char('>'));
    }
    const auto write = [&](const QString &key, const QString &value) {
        if (!::modOSWinUtil::WriteIniString(m_iniFile, section, key, value)) raiseWriteError(value, key, m_iniFile);
    };
    // Numbers run from 1 without gaps, as LoadSetting stops at the first one missing.
    for (int n = 1; n <= list.Count(); ++n) {
        const auto &info = list.Item(n);
        write(QString::number(n) + kFieldName, info->strFieldName);
        write(QString::number(n) + kGridWidth, QString::number(info->lngGridWidth));
    }
    write(QStringLiteral("PosX"), QString::number(m_posX));
    write(QStringLiteral("PosY"), QString::number(m_posY));
    write(QStringLiteral("DimX"), QString::number(m_dimX));
    write(QStringLiteral("DimY"), QString::number(m_dimY));
    write(QStringLiteral("OrderBy"), m_orderBy);
    write(QStringLiteral("CustomSequence"), m_customSequence);
    // Reached only when every write succeeded; a failed one raises and leaves the mark as it was.
    m_changed = false;
}

// ---- the fields -------------------------------------------------------------------

clsGridSetting::Fields &clsGridSetting::fields() const
{
    if (!m_fields) com::raiseError(com::vbErrObjectNotSet);
    return *m_fields;
}

int32_t clsGridSetting::FieldGridWidth(const QString &p_strFieldName) const
{
    const auto info = fields().Find(p_strFieldName);
    // -1 tells a field that is not listed from a listed one without a stored width, which has 0.
    return info ? info->lngGridWidth : -1;
}

void clsGridSetting::setFieldGridWidth(const QString &p_strFieldName, int32_t width)
{
    if (const auto info = fields().Find(p_strFieldName)) {
        // Changes the listed entry in place, so its number in the section stays the same. The
        // width is taken as given: -5 is saved as -5 and read back as 0.
        info->lngGridWidth = width;
        m_changed = true;
    } else {
        AddField(p_strFieldName, width);
    }
}

QString clsGridSetting::FieldNameFromIndex(int16_t p_intFieldIndex) const
{
    // Positions count from 1, as in the numbers of the section's entries.
    return fields().Item(p_intFieldIndex)->strFieldName;
}

int32_t clsGridSetting::FieldCount() const { return fields().Count(); }

void clsGridSetting::AddField(const QString &p_strFieldName, int32_t p_lngWidth)
{
    auto info = std::make_shared<clsFieldInfo>();
    info->strFieldName = p_strFieldName;
    info->lngGridWidth = p_lngWidth;
    // The name is both the key that Find looks up and the text SaveSetting writes, so the two have
    // to match.
    fields().Add(p_strFieldName, info);
    m_changed = true;
}

bool clsGridSetting::ExistField(const QString &p_strFieldName) const
{
    // Answers false while there is no list, where the other field methods raise.
    return m_fields && m_fields->Exists(p_strFieldName);
}

// ---- placement, order and sequence ----------------------------------------------

void clsGridSetting::setPosX(int32_t value)
{
    m_posX = value;
    // The setters mark a change even when the value is the one already held; LoadSetting assigns
    // the members directly and clears the mark.
    m_changed = true;
}

void clsGridSetting::setPosY(int32_t value)
{
    m_posY = value;
    m_changed = true;
}

void clsGridSetting::setDimX(int32_t value)
{
    m_dimX = value;
    m_changed = true;
}

void clsGridSetting::setDimY(int32_t value)
{
    m_dimY = value;
    m_changed = true;
}

void clsGridSetting::setOrderBy(const QString &value)
{
    m_orderBy = value;
    m_changed = true;
}

void clsGridSetting::setCustomSequence(const QString &value)
{
    m_customSequence = value;
    m_changed = true;
}

void clsGridSetting::CopyTo(clsGridSetting &p_objDest) const
{
    const Fields &list = fields();
    // Adds to the fields the destination already lists, and the destination needs a list of its
    // own, as AddField raises without one. File, table and context names are not copied, so the
    // destination saves to its own section; going through its setters marks it as changed.
    for (int n = 1; n <= list.Count(); ++n) p_objDest.AddField(list.Item(n)->strFieldName, list.Item(n)->lngGridWidth);
    p_objDest.setCustomSequence(m_customSequence);
    p_objDest.setDimX(m_dimX);
    p_objDest.setDimY(m_dimY);
    p_objDest.setOrderBy(m_orderBy);
    p_objDest.setPosX(m_posX);
    p_objDest.setPosY(m_posY);
}

} // namespace kforms
