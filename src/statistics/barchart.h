#pragma once
// The bar charts beside the statistics grids: one bar per entry, in the
// grid's order, built with Qt Charts; and the chart as a picture for the
// printed page.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;
class QChartView;

namespace qinvera::statistics {

// How many entries a chart shows at most (the first ones of the grid).
inline constexpr int kChartBars = 20;
// Lying bars (labels longer than two characters) at most.
inline constexpr int kLyingBars = 12;

// The value axis of a chart whose largest bar is `top`: from 0 to `max`
// in `ticks` whole-number steps of 1, 2 or 5 times a power of ten, at most
// ten ticks, `max` above `top`.
struct ValueScale {
    qint64 max = 1;
    int ticks = 2;
};
ValueScale valueScale(qint64 top);

// A chart view showing `labels` with their `values` (the first kChartBars).
// Without any entry the chart says "没有数据" and shows no axes.
QChartView *makeBarChart(const QString &title, const QStringList &labels, const QList<qint64> &values,
                         QWidget *parent = nullptr);
// Renders a chart view into a picture of the given size.
QImage chartImage(QChartView *view, const QSize &size);
// The picture as an HTML image (a data address) for a print layout.
QString chartHtml(const QImage &image);

// The HTML page printed by the result screens' 打印 button (layout "tjtb"):
// set just before printing.
void setPrintedPage(const QString &html);
void registerResultLayout();

}  // namespace qinvera::statistics
