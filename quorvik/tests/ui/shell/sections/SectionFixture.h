#pragma once

// The section cases on the program's real archive: the selling shop of the
// table tests (customer C1, articles A1 to A3 at 10.00 with 100 in stock,
// sales through the form's sequence, the clock fixed on 14 March 2026),
// the message and input boxes answered through the prompt double, and a
// host whose dialogs (pick list, period, calendar, takings criteria) answer
// what the test scripted. Each case's query is compared as a whole, or
// opened through the table's data source to read its rows.

#include "quorvik/services/Clock.h"
#include "quorvik/services/ProgramState.h"
#include "quorvik/ui/shell/sections/SectionCases.h"

#include "../../../tables/sales/SalesFixture.h"

#include "datasource/clsDataSource.h"
#include "datasource/clsDataSourceEvents.h"
#include "table/clsTable.h"

#include "com/TextValues.h"
#include "com/UserLocale.h"
#include "testing/ScopedEnvironment.h"
#include "ui/runtime/Prompts.h"

#include <QDateTime>

#include <optional>

namespace qvsections {

inline com::Variant dateValue(int y, int m, int d) { return com::Variant(com::makeDate(y, m, d)); }

/// Dialogs answered from the script; the prompts stay the program's.
class ScriptedHost final : public quorvik::SectionCaseHost {
public:
    ScriptedHost() : SectionCaseHost(nullptr) {}

    /// The pick list chooses the row whose description column holds this text; none: closed.
    std::optional<QString> pick;
    struct PickRequest {
        QString table, where, orderBy, description, code;
        bool readOnly;
    };
    std::vector<PickRequest> picks;

    /// The period dialog confirms these dates; none: cancelled.
    std::optional<std::pair<QDate, QDate>> period;
    QStringList periodCaptions;
    /// What the period dialog was shown with.
    std::vector<std::pair<com::Variant, com::Variant>> periodPresets;

    /// The calendar's day; none: cancelled.
    std::optional<QDate> day;
    std::vector<com::Variant> dayPresets;

    quorvik::TakingsCriteria takings;
    int takingsAsked = 0;

    std::optional<QDate> eInvoiceStart;

    com::Variant chooseRow(const std::shared_ptr<clsDataSource> &rows, const QString &descriptionColumn,
                           const QString &codeColumn, bool readOnly) override
    {
        picks.push_back({rows->Table()->ObjectName(), rows->SelWhere(), rows->SelOrderBy(), descriptionColumn,
                         codeColumn, readOnly});
        if (!pick) return {};
        for (bool more = rows->RowFirst(); more; more = rows->RowNext())
            if (rows->ColValueStr(descriptionColumn) == *pick) return rows->RowOID();
        ADD_FAILURE() << "no row to pick: " << pick->toStdString();
        return {};
    }
    bool askPeriod(const QString &caption, com::Variant &from, com::Variant &to) override
    {
        periodCaptions << caption;
        periodPresets.emplace_back(from, to);
        if (period) {
            from = com::Variant(com::fromQDateTime(period->first.startOfDay()));
            to = com::Variant(com::fromQDateTime(period->second.startOfDay()));
        }
        return !from.isNullish() && !to.isNullish();
    }
    com::Variant askDay(const com::Variant &preset) override
    {
        dayPresets.push_back(preset);
        return day ? com::Variant(com::fromQDateTime(day->startOfDay())) : com::Variant();
    }
    quorvik::TakingsCriteria askTakingsCriteria() override
    {
        ++takingsAsked;
        return takings;
    }
    QDate electronicInvoiceStartDate() override
    {
        return eInvoiceStart ? *eInvoiceStart : SectionCaseHost::electronicInvoiceStartDate();
    }
};

/// The query as one text, one field a line, for readable differences.
inline std::string describe(const quorvik::SectionQuery &q)
{
    QString out;
    const auto line = [&](const char *name, const QString &value) {
        if (!value.isEmpty()) out += QString::fromLatin1(name) + QStringLiteral(": ") + value + QLatin1Char('\n');
    };
    const auto flag = [&](const char *name, bool value) {
        if (value) out += QString::fromLatin1(name) + QLatin1Char('\n');
    };
    line("TableName", q.TableName);
    line("SelWhere", q.SelWhere);
    line("SelFields", q.SelFields);
    line("SelOrderBy", q.SelOrderBy);
    line("SelGroupBy", q.SelGroupBy);
    line("DateColumn", q.DateColumn);
    flag("KeepDateColumn", q.KeepDateColumn);
    line("SelWhereFixed", q.SelWhereFixed);
    flag("JoinChildTableSupport", q.JoinChildTableSupport);
    flag("OpenAlways", q.OpenAlways);
    flag("UnlimitedShortSearch", q.UnlimitedShortSearch);
    line("ViewCaption", q.ViewCaption);
    return out.toStdString();
}

class SectionCases : public qvtest::SalesShop {
protected:
    void SetUp() override
    {
        SalesShop::SetUp();
        ui::setPrompts(prompts);
        host.setSelectionDate(QDate(2026, 3, 14));
    }
    void TearDown() override
    {
        ui::setPrompts(nullptr);
        SalesShop::TearDown();
    }

    /// The query of the section, starting from the table the key maps to.
    quorvik::SectionQuery fill(const QString &key, const QString &mappedTable = {})
    {
        quorvik::SectionQuery q;
        q.TableName = mappedTable.isEmpty() ? key : mappedTable;
        known = quorvik::FillSectionQuery({key, key}, q, host);
        return q;
    }
    /// The data source the view's tail would build from the query: its
    /// selection, order, grouping and field list.
    std::shared_ptr<clsDataSource> openQuery(const quorvik::SectionQuery &q, const QString &extraWhere = {})
    {
        QString where = q.SelWhere;
        if (!extraWhere.isEmpty()) where = where.isEmpty() ? extraWhere : QLatin1Char('(') + where + QStringLiteral(") AND ") + extraWhere;
        auto ds = table(q.TableName)
                      ->GetDataSource(cn, oqoComplete, false, where, q.SelOrderBy, q.SelGroupBy, 0, q.SelFields);
        if (!q.SelWhereFixed.isEmpty()) ds->setSelWhereFixed(q.SelWhereFixed);
        ds->Refresh();
        return ds;
    }
    /// A column of every row, in the data source's order.
    static QStringList column(clsDataSource &ds, const QString &name)
    {
        QStringList out;
        for (bool more = !ds.DataEmpty() && ds.RowFirst(); more; more = ds.RowNext()) out << ds.ColValueStr(name);
        return out;
    }
    /// A number of every row, rounded to two decimals, as text.
    static QStringList numbers(clsDataSource &ds, const QString &name)
    {
        QStringList out;
        for (bool more = !ds.DataEmpty() && ds.RowFirst(); more; more = ds.RowNext())
            out << QString::number(ds.ColValueNum(name).toDouble(), 'f', 2);
        return out;
    }

    /// The texts a line each, for readable differences.
    static std::string lines(const QStringList &list) { return list.join(QLatin1Char('\n')).toStdString(); }

    quorviktest::ScopedUserFolders folders;
    com::ScopedUserLocale italian{QLocale(QLocale::Italian, QLocale::Italy)};
    std::shared_ptr<ui::RecordingPrompts> prompts = std::make_shared<ui::RecordingPrompts>();
    ScriptedHost host;
    bool known = false;
};

} // namespace qvsections
