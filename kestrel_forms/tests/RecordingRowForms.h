#pragma once

// Row forms that record how the dispatcher opened them and answer as the
// test says, standing in for both data forms while they live. An add can
// write the row it was given, as a confirmed form does.

#include "kestrel_forms/dataform/frmDataForm.h"
#include "kestrel_forms/dataform/frmDataFormEx.h"

#include "datasource/clsDataSource.h"

#include "com/Variant.h"

#include <QPointer>
#include <QStringList>

#include <memory>

namespace kftest {

/// What the forms heard and what they answer.
struct RowFormLog {
    QStringList calls;                 ///< "AddRow Codice=ZZ1", "EditRow Descrizione", "ShowRow" ...
    QStringList modes;                 ///< "modal" / "modeless wait" ... per call of the extended form
    com::Variant answer;               ///< what EditRow returns
    bool writeAddedRow = false;        ///< AddRow writes the row and returns its OID
    QPointer<QWidget> lastParent;
};

inline QString describe(const com::Variant &fields)
{
    QStringList pairs;
    if (fields.isArray()) {
        const auto &values = fields.array().values();
        for (size_t i = 0; i + 1 < values.size(); i += 2) pairs << values[i].toString() + QLatin1Char('=') + values[i + 1].toString();
    }
    return pairs.join(QLatin1Char(','));
}

inline com::Variant addRow(RowFormLog &log, std::shared_ptr<clsDataSource> &ds, const com::Variant &fields)
{
    log.calls << (QStringLiteral("AddRow ") + describe(fields)).trimmed();
    if (!log.writeAddedRow) return {};
    return ds->AddRow(clsDataSource::FieldValuesFromArray(fields));
}

class RecordingDataFormEx final : public kforms::frmDataFormEx {
public:
    explicit RecordingDataFormEx(RowFormLog &log) : m_log(log) {}
    com::Variant AddRow(std::shared_ptr<clsDataSource> &ds, QWidget *&parent, bool modeless, bool wait,
                        const com::Variant &fields) override
    {
        note(parent, modeless, wait);
        return addRow(m_log, ds, fields);
    }
    com::Variant EditRow(std::shared_ptr<clsDataSource> &, bool, const QString &field, bool, QWidget *&parent,
                         bool modeless, bool wait) override
    {
        note(parent, modeless, wait);
        m_log.calls << (QStringLiteral("EditRow ") + field).trimmed();
        return m_log.answer;
    }
    com::Variant EditRowFields(std::shared_ptr<clsDataSource> &, const QString &only, const QString &, const QString &,
                               const QString &, const QString &, bool, bool, const QString &, bool,
                               QWidget *&parent) override
    {
        m_log.lastParent = parent;
        m_log.calls << QStringLiteral("EditRowFields ") + only;
        return m_log.answer;
    }
    void ShowRow(std::shared_ptr<clsDataSource> &, bool, bool, QWidget *&parent, bool modeless, bool wait) override
    {
        note(parent, modeless, wait);
        m_log.calls << QStringLiteral("ShowRow");
    }

private:
    void note(QWidget *parent, bool modeless, bool wait)
    {
        m_log.lastParent = parent;
        m_log.modes << (modeless ? (wait ? QStringLiteral("modeless wait") : QStringLiteral("modeless"))
                                 : QStringLiteral("modal"));
    }
    RowFormLog &m_log;
};

class RecordingDataForm final : public kforms::frmDataForm {
public:
    explicit RecordingDataForm(RowFormLog &log) : m_log(log) {}
    com::Variant AddRow(std::shared_ptr<clsDataSource> &ds, const com::Variant &fields) override
    {
        const com::Variant result = addRow(m_log, ds, fields);
        m_log.calls.last().prepend(QStringLiteral("classic "));
        return result;
    }
    com::Variant EditRow(std::shared_ptr<clsDataSource> &, bool, const QString &field, bool) override
    {
        m_log.calls << (QStringLiteral("classic EditRow ") + field).trimmed();
        return m_log.answer;
    }
    void ShowRow(std::shared_ptr<clsDataSource> &, bool, bool) override { m_log.calls << QStringLiteral("classic ShowRow"); }

private:
    RowFormLog &m_log;
};

/// Both data forms record into `log` while this lives.
class RecordingRowForms {
public:
    explicit RecordingRowForms(RowFormLog &log)
    {
        kforms::frmDataFormEx::setMaker([&log] { return new RecordingDataFormEx(log); });
        kforms::frmDataForm::setMaker([&log] { return new RecordingDataForm(log); });
    }
    ~RecordingRowForms()
    {
        kforms::frmDataFormEx::setMaker({});
        kforms::frmDataForm::setMaker({});
    }
};

} // namespace kftest
