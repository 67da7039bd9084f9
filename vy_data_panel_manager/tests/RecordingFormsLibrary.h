/*
 * Stands in for the forms library: each request from a control becomes text in one shared list,
 * and the reply comes from fields the test fills beforehand. GetDataForm hands out a Driver that
 * writes into the same list, so library and driver calls stay in the order they were made. No
 * window is opened, and the calls return at once unless the test's export callback takes time.
 */
#pragma once

// A forms-library object that writes down what the controls ask of it, one
// line per call, and answers what the test sets.

#include "forms_common/itfKestrelForms.h"

#include "datasource/clsDataSource.h"
#include "table/clsTable.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace vytest {

/// The calls one a line, so that a failure shows them.
inline std::string lines(const QStringList &calls) { return calls.join(QLatin1Char('\n')).toStdString(); }

// Must be owned by a shared_ptr: GetDataForm calls shared_from_this, which throws
// std::bad_weak_ptr on an object created on the stack.
class RecordingFormsLibrary final : public kforms::itfKestrelForms,
                                    public std::enable_shared_from_this<RecordingFormsLibrary> {
public:
    // Grows until the test clears it; the drivers append here too.
    QStringList calls;
    com::Variant answer;                            ///< what the data form's calls give back
    std::shared_ptr<clsDataSource> replacement;     ///< the data source GetDataForm leaves, when set
    QString font;
    // Null and empty differ: a null string cancels the selection, while an empty one that is not
    // null confirms it with no fields.
    QString chosenFields;                           ///< the field selection's answer; null: cancelled

    std::shared_ptr<kforms::itfDataFormDriver> GetDataForm(std::shared_ptr<clsDataSource> &ds, QWidget *parent,
                                                           const QString &keys) override
    {
        // Logged before the swap below, so the line names the table the control passed in, not the
        // replacement's. A null data source or parent is written as an empty name.
        calls << QStringLiteral("GetDataForm %1 parent=%2 keys=%3")
                     .arg(ds ? ds->Table()->Name() : QString(), parent ? parent->objectName() : QString(), keys);
        if (replacement) ds = replacement;
        // The driver gets the data source after any replacement, so its DataSource() agrees with
        // what the caller's reference now holds.
        return std::make_shared<Driver>(shared_from_this(), ds);
    }
    void EditBiDimDataGrid(std::shared_ptr<clsDataSource> &ds, QObject *parent) override
    {
        calls << QStringLiteral("EditBiDimDataGrid %1 parent=%2")
                     .arg(ds ? ds->Table()->Name() : QString(), parent ? parent->objectName() : QString());
        if (replacement) ds = replacement;
    }
    QString ShowAnalyzerEx(QObject *parent, std::shared_ptr<clsDatabase> &, std::shared_ptr<clsConnection> &,
                           const QString &path, const QString &fields, const QString &where, const QString &orderBy,
                           const QString &groupBy, const QString &having, int32_t max) override
    {
        // Empty arguments keep their place between the bars, so a missing where clause shows as
        // two bars in a row. The database and the connection are not written down.
        calls << QStringList{QStringLiteral("ShowAnalyzerEx"), parent ? parent->objectName() : QString(), path,
                             fields, where, orderBy, groupBy, having, QString::number(max)}
                     .join(QLatin1Char('|'));
        return {};
    }
    void ShowException(const QString &message) override { calls << QStringLiteral("ShowException ") + message; }
    void ShowReadOnlyText(const QString &text, const QString &title) override
    {
        // One entry in the list, but two or more lines once printed, as the title and the text are
        // parted by a line break.
        calls << QStringLiteral("ShowReadOnlyText ") + title + QLatin1Char('\n') + text;
    }
    /// What the data save dialog does meanwhile (report progress, press stop ...).
    std::function<void(const std::shared_ptr<itfProgress> &)> duringExport;
    void ShowRecordsetExportEx(const std::shared_ptr<clsDataSource> &ds, QWidget *parent,
                               const std::shared_ptr<itfProgress> &progress, bool onlyImportable, bool chooserAtOnce,
                               bool databaseDisabled) override
    {
        // The last three flags are run together as digits: "progress=1 010" means a progress
        // object was given, not only importable, chooser at once, database not disabled.
        calls << QStringLiteral("ShowRecordsetExportEx %1 parent=%2 progress=%3 %4%5%6")
                     .arg(ds ? ds->Table()->Name() : QString(), parent ? parent->objectName() : QString())
                     .arg(int(progress != nullptr))
                     .arg(int(onlyImportable))
                     .arg(int(chooserAtOnce))
                     .arg(int(databaseDisabled));
        // Runs inside the control's own call, so whatever the test does to the progress object
        // happens before the export returns to the control.
        if (duringExport) duringExport(progress);
    }
    QString DefaultFontName() const override { return font; }
    void setDefaultFontName(const QString &value) override { font = value; }

private:
    // Holds a strong reference to the library, so a control may keep the driver after the test
    // drops its own pointer; the library keeps no driver, hence no ownership cycle.
    class Driver final : public kforms::itfDataFormDriver {
    public:
        Driver(std::shared_ptr<RecordingFormsLibrary> owner, std::shared_ptr<clsDataSource> ds)
            : m_owner(std::move(owner)), m_ds(std::move(ds))
        {
        }
        std::shared_ptr<clsDataSource> DataSource() const override { return m_ds; }
        com::Variant AddRow() override { return record(QStringLiteral("AddRow")); }
        com::Variant EditRow(bool scroll) override { return record(QStringLiteral("EditRow") + scrolling(scroll)); }
        com::Variant ShowRow(bool scroll) override
        {
            // The set answer is dropped here: showing a row gives back Empty whatever the test has
            // put in it.
            record(QStringLiteral("ShowRow") + scrolling(scroll));
            return {};
        }
        com::Variant ShowRows(int32_t y, int32_t x, bool sel, const QString &desc, const QString &code, bool ro,
                              const com::Variant &propose) override
        {
            // A missing proposal and a Null one are told apart, and both are tested before the
            // text is taken. A typical line is "ShowRows 100 200 sel=1 Descrizione Codice ro=0
            // propose=missing", with y ahead of x.
            return record(QStringLiteral("ShowRows %1 %2 sel=%3 %4 %5 ro=%6 propose=%7")
                              .arg(y)
                              .arg(x)
                              .arg(int(sel))
                              .arg(desc, code)
                              .arg(int(ro))
                              .arg(propose.isMissing() ? QStringLiteral("missing")
                                   : propose.isNull()  ? QStringLiteral("null")
                                                       : propose.toString()));
        }
        com::Variant ShowFieldImaging(const QString &name, bool ro, const com::Variant &value) override
        {
            record(QStringLiteral("ShowFieldImaging %1 ro=%2 value=%3").arg(name).arg(int(ro)).arg(value.toString()));
            return {};
        }
        bool ShowTextEdit(const com::Variant &item, int32_t y, int32_t x, bool ro) override
        {
            // Reports false, so the caller is told that nothing was changed; the text and its
            // position are still logged.
            record(QStringLiteral("ShowTextEdit %1 %2 %3 ro=%4").arg(item.toString()).arg(y).arg(x).arg(int(ro)));
            return false;
        }
        bool ShowTimeSet(const com::Variant &item, int32_t y, int32_t x, bool ro) override
        {
            record(QStringLiteral("ShowTimeSet %1 %2 %3 ro=%4").arg(item.toString()).arg(y).arg(x).arg(int(ro)));
            return false;
        }
        bool ShowFieldsSelection(QString &list, const QString &description, bool) override
        {
            // The incoming list is logged before it is overwritten, so the line shows what the
            // control offered.
            record(QStringLiteral("ShowFieldsSelection %1 [%2]").arg(description, list));
            if (m_owner->chosenFields.isNull()) return false;
            list = m_owner->chosenFields;
            return true;
        }

    private:
        static QString scrolling(bool on) { return on ? QStringLiteral(" scroll") : QStringLiteral(" noscroll"); }
        // The answer is read at the moment of the call, so a test can change it between two calls
        // on the same driver.
        com::Variant record(const QString &call)
        {
            m_owner->calls << call;
            return m_owner->answer;
        }
        std::shared_ptr<RecordingFormsLibrary> m_owner;
        std::shared_ptr<clsDataSource> m_ds;
    };
};

} // namespace vytest
