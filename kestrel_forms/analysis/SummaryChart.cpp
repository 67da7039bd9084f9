/*
 * Draws a table of values as a Qt chart and keeps the table, so the type can change without the
 * caller supplying the data again. A draw stores data and type and makes a new view; a change of
 * type keeps the view and swaps the chart inside it. Both go through build(), which reads the
 * stored state and picks the series by the flat type. The view is held by a QPointer, so the chart
 * counts as drawn only while that widget lives, even if the container deletes it.
 */
#include "kestrel_forms/analysis/SummaryChart.h"

#include "com/ComError.h"

#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace kforms {

namespace {

constexpr int kBars = 1, kLines = 3, kAreas = 5, kSteps = 7, kCombination = 9, kPie = 14, kScatter = 16;

} // namespace

class SummaryChart::Impl {
public:
    QWidget *container = nullptr;
    QPointer<QChartView> view;
    SummaryChartData data;
    int type = 0;

    double value(qsizetype category, qsizetype series) const
    {
        // A row may be shorter than the series list, and its missing cells count as 0. The row
        // itself must exist: values needs at least one row per category.
        const auto &row = data.values[size_t(category)];
        return size_t(series) < row.size() ? row[size_t(series)] : 0.0;
    }
    QChart *build() const;
};

QChart *SummaryChart::Impl::build() const
{
    auto *chart = new QChart();
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignRight);
    const qsizetype categories = data.categories.size(), series = data.series.size();
    const int drawn = drawnType(type);

    if (drawn == kPie) {
        // One pie per category, side by side, a slice per series; the
        // legend names the series once.
        for (qsizetype j = 0; j < categories; ++j) {
            auto *pie = new QPieSeries();
            pie->setName(data.categories[j]);
            for (qsizetype i = 0; i < series; ++i) pie->append(data.series[i], std::max(0.0, value(j, i)));
            // Centres of equal parts of the width: two categories give 0.25 and 0.75, each pie
            // 0.475 in size.
            pie->setHorizontalPosition((double(j) + 0.5) / double(categories));
            pie->setPieSize(std::min(0.9, 0.95 / double(categories)));
            chart->addSeries(pie);
            // The legend has markers for a pie only once it is in the chart, so this follows
            // addSeries.
            if (j > 0)
                for (QLegendMarker *marker : chart->legend()->markers(pie)) marker->setVisible(false);
        }
        return chart;
    }

    auto *axisX = new QBarCategoryAxis();
    axisX->append(data.categories);
    auto *axisY = new QValueAxis();
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    const auto attach = [&](QAbstractSeries *s) {
        // An axis can be attached only to a series already in the same chart, so the series is
        // added first.
        chart->addSeries(s);
        s->attachAxis(axisX);
        s->attachAxis(axisY);
    };
    // Starting from 0 keeps zero on the axis: values from 5 to 9 give a range of 0 to 9.
    double low = 0, high = 0;
    const auto span = [&](double v) {
        low = std::min(low, v);
        high = std::max(high, v);
    };

    // The combination shows the first series as bars and the others as lines.
    const qsizetype barSeries = drawn == kBars ? series : drawn == kCombination ? std::min<qsizetype>(series, 1) : 0;
    if (barSeries > 0) {
        auto *bars = new QBarSeries();
        for (qsizetype i = 0; i < barSeries; ++i) {
            auto *set = new QBarSet(data.series[i]);
            for (qsizetype j = 0; j < categories; ++j) {
                *set << value(j, i);
                span(value(j, i));
            }
            bars->append(set);
        }
        attach(bars);
    }
    // Running total per category: values 3 and then 4 give areas from 0 to 3 and from 3 to 7.
    std::vector<double> stacked(size_t(categories), 0.0);
    for (qsizetype i = barSeries; i < series; ++i) {
        if (drawn == kAreas) {
            // Stacked areas: each between the ones below and its own values.
            auto *lower = new QLineSeries();
            auto *upper = new QLineSeries();
            for (qsizetype j = 0; j < categories; ++j) {
                lower->append(double(j), stacked[size_t(j)]);
                stacked[size_t(j)] += value(j, i);
                upper->append(double(j), stacked[size_t(j)]);
                span(stacked[size_t(j)]);
            }
            auto *area = new QAreaSeries(upper, lower);
            area->setName(data.series[i]);
            attach(area);
            continue;
        }
        // Steps, the later series of a combination and any type number without a case of its own
        // become line series too.
        QXYSeries *line = drawn == kScatter ? static_cast<QXYSeries *>(new QScatterSeries()) : new QLineSeries();
        line->setName(data.series[i]);
        for (qsizetype j = 0; j < categories; ++j) {
            span(value(j, i));
            // Steps: each category's value held across its width.
            if (drawn == kSteps) {
                // Category 2 runs from 1.5 to 2.5, so neighbours meet at the edge and a vertical
                // joins them.
                line->append(double(j) - 0.5, value(j, i));
                line->append(double(j) + 0.5, value(j, i));
            } else {
                line->append(double(j), value(j, i));
            }
        }
        attach(line);
    }
    // Equal only when both are still 0, from zeros or no values; the axis then runs from 0 to 1.
    if (high == low) high = low + 1;
    axisY->setRange(low, high);
    axisY->applyNiceNumbers();
    return chart;
}

SummaryChart::SummaryChart(QWidget *container) : d(std::make_unique<Impl>())
{
    d->container = container;
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
}

// Defaulted here, where Impl is complete, as unique_ptr needs to delete it.
SummaryChart::~SummaryChart() = default;

int SummaryChart::drawnType(int chartType)
{
    // An even number up to 8 becomes the odd one after it, 4 giving 5; others pass unchanged.
    switch (chartType) {
    case 0: case 2: case 4: case 6: case 8: return chartType + 1;
    default: return chartType;
    }
}

void SummaryChart::draw(int chartType, const SummaryChartData &data)
{
    // Stored before the view is made, because build() reads these members.
    d->data = data;
    d->type = chartType;
    // A new chart each time: what the user did to the one before is gone.
    delete d->view.data();
    d->view = new QChartView(d->build(), d->container);
    d->view->setObjectName(QStringLiteral("chartView"));
    d->view->setRenderHint(QPainter::Antialiasing);
    d->container->layout()->addWidget(d->view);
    d->view->show();
}

bool SummaryChart::drawn() const { return !d->view.isNull(); }

int SummaryChart::chartType() const { return d->type; }

void SummaryChart::setChartType(int chartType)
{
    if (!drawn()) com::raiseError(com::vbErrObjectNotSet);
    d->type = chartType;
    QChart *old = d->view->chart();
    d->view->setChart(d->build());
    // setChart leaves the replaced chart to the caller, so it is deleted here, after the swap.
    delete old;
}

QImage SummaryChart::picture() const
{
    if (!drawn()) com::raiseError(com::vbErrObjectNotSet);
    return d->view->grab().toImage();
}

QWidget *SummaryChart::view() const { return d->view.data(); }

} // namespace kforms
