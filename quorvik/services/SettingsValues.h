#pragma once

// Typed values of one section of the per-user settings store, read and
// written by the program's rules (see Configuration.h).

#include "com/Variant.h"

#include <QString>

#include <cstdint>

namespace quorvik {

class SettingsSection {
public:
    SettingsSection(QString application, QString section);

    QString text(const QString &key, const QString &defaultText = QString()) const;
    bool boolean(const QString &key, const QString &defaultText) const;
    /// The leading number, halves to even; the default's when it does not fit.
    int16_t integer(const QString &key, const QString &defaultText) const;
    int32_t longInteger(const QString &key, const QString &defaultText) const;
    /// In the user's number format; the default's when it is no number.
    double decimal(const QString &key, const QString &defaultText) const;
    /// A currency amount in the user's number format; the default's when it is none.
    com::Currency currency(const QString &key, const QString &defaultText) const;

    void write(const QString &key, const QString &value) const;
    void write(const QString &key, bool value) const;
    void write(const QString &key, int16_t value) const;
    void write(const QString &key, int32_t value) const;
    void write(const QString &key, double value) const;

private:
    QString m_application;
    QString m_section;
};

/// A stored whole number: the leading number of the text, "." as decimal
/// point, blanks skipped, 0 when there is none; raises Overflow (6) when the
/// rounded value does not fit `bits` (16 or 32).
int32_t settingWholeNumber(const QString &text, int bits);

/// The support service's address: the setting "SupportMailAddress" of the
/// section "Settings", else the earlier "SupportEMail" of "Configuration";
/// empty unless one is set.
QString SupportMailAddress();

} // namespace quorvik
