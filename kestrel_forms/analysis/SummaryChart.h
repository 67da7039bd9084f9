#pragma once

// The summary's chart: the finished grid drawn with one series per value
// column and one category per value row, in one of the chart types of the
// list (the chart control's numbers: 0 and 1 bars, 2 and 3 lines, 4 and 5
// areas, 6 and 7 steps, 8 and 9 combinations, 14 a pie, 16 an XY
// scatter), with a legend. The three-dimensional types are drawn as their
// flat twins; the type asked for is kept as asked.
//
//     SummaryChart chart(container);           // drawn inside the container
//     chart.draw(1, {{"Gen", "Feb"}, {"Rossi"}, {{12.5, 7}}});
//     QImage picture = chart.picture();        // raises 91 before a draw

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QWidget;

namespace kforms {

struct SummaryChartData {
    QStringList series;                        ///< the grid's value columns' headers
    QStringList categories;                    ///< the value rows' headers
    std::vector<std::vector<double>> values;   ///< [category][series]
};

class SummaryChart {
public:
    explicit SummaryChart(QWidget *container);
    ~SummaryChart();

    /// Draws a new chart in place of any shown before.
    void draw(int chartType, const SummaryChartData &data);
    bool drawn() const;
    /// The type asked for last (a three-dimensional one stays as asked).
    int chartType() const;
    /// Draws the chart shown again in another type; raises 91 when none is shown.
    void setChartType(int chartType);
    /// The chart's picture at its size on screen; raises 91 when none is shown.
    QImage picture() const;
    /// The widget that shows the chart; null before the first draw.
    QWidget *view() const;

    /// The flat type a type is drawn as.
    static int drawnType(int chartType);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kforms
