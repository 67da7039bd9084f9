/*
 * Reads and writes one section of the settings store as typed values. The typed getters fetch the
 * stored text, or the default, through text() and convert it; the typed writes turn their value
 * into text and end in the QString overload. The numeric getters share convertOr, which falls back
 * on the default's text. An object holds just the application and section names, so a value is
 * fetched anew at each read.
 */
#include "quorvik/services/SettingsValues.h"

#include "quorvik/services/Configuration.h"
#include "quorvik/services/ProgramState.h"

#include "os/UserSettings.h"

#include "com/ComError.h"
#include "com/Runtime.h"
#include "com/TextValues.h"

#include <functional>

namespace quorvik {

namespace {

/// The value of the stored text, or of the default's text when the stored
/// one cannot be converted.
template <class T>
T convertOr(const QString &stored, const QString &defaultText, const std::function<T(const QString &)> &convert)
{
    try {
        return convert(stored);
    } catch (const com::ComError &) {
        // The default is converted outside the try: one that cannot be converted either raises its
        // error to the caller, so pass a default that is valid for the type.
        return convert(defaultText);
    }
}

} // namespace

int32_t settingWholeNumber(const QString &text, int bits)
{
    // Val takes the leading number and raises nothing for the rest: "12 km" gives 12, "abc" gives
    // 0. The narrowing then rounds, "2.5" to 2 and "3.5" to 4, and "40000" with 16 bits raises
    // Overflow.
    const com::Variant number(vb::Val(com::Variant(text)));
    return bits == 16 ? number.toInteger() : number.toLong();
}

SettingsSection::SettingsSection(QString application, QString section)
    : m_application(std::move(application)), m_section(std::move(section))
{
}

QString SettingsSection::text(const QString &key, const QString &defaultText) const
{
    return vb::GetSetting(m_application, m_section, key, defaultText);
}

bool SettingsSection::boolean(const QString &key, const QString &defaultText) const
{
    return SettingToBoolean(text(key, defaultText));
}

int16_t SettingsSection::integer(const QString &key, const QString &defaultText) const
{
    // The cast loses nothing, because the conversion has already checked the value against 16
    // bits: a stored "40000" with the default "10" gives 10.
    return int16_t(convertOr<int32_t>(text(key, defaultText), defaultText,
                                      [](const QString &t) { return settingWholeNumber(t, 16); }));
}

int32_t SettingsSection::longInteger(const QString &key, const QString &defaultText) const
{
    return convertOr<int32_t>(text(key, defaultText), defaultText,
                              [](const QString &t) { return settingWholeNumber(t, 32); });
}

double SettingsSection::decimal(const QString &key, const QString &defaultText) const
{
    // Unlike the whole numbers, the text must convert as a whole: "12 km" gives the default here,
    // not 12.
    return convertOr<double>(text(key, defaultText), defaultText,
                             [](const QString &t) { return com::Variant(t).toDouble(); });
}

com::Currency SettingsSection::currency(const QString &key, const QString &defaultText) const
{
    return convertOr<com::Currency>(text(key, defaultText), defaultText,
                                    [](const QString &t) { return com::Variant(t).toCurrency(); });
}

void SettingsSection::write(const QString &key, const QString &value) const
{
    vb::SaveSetting(m_application, m_section, key, value);
}

void SettingsSection::write(const QString &key, bool value) const
{
    // Both branches are QString, so this picks the text overload and does not call itself again.
    write(key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void SettingsSection::write(const QString &key, int16_t value) const { write(key, QString::number(value)); }

void SettingsSection::write(const QString &key, int32_t value) const { write(key, QString::number(value)); }

void SettingsSection::write(const QString &key, double value) const { write(key, com::Variant(value).toString()); }

QString SupportMailAddress()
{
    const QString address = vb::GetSetting(kProductName, QStringLiteral("Settings"), QStringLiteral("SupportMailAddress"));
    if (!address.isEmpty()) return address;
    // Installations that kept the address under the setting's earlier name
    // (the log viewer read it there) still reach the support.
    return vb::GetSetting(kProductName, QStringLiteral("Configuration"), QStringLiteral("SupportEMail"));
}

} // namespace quorvik
