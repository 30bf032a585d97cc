#include "statistics/barchart.h"
#include "store/fields.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QHorizontalBarSeries>
#include <QPainter>
#include <QValueAxis>

#include "framework/printlayout.h"

namespace qinvera::statistics {

namespace {
QString &printedPage()
{
    static QString html;
    return html;
}
}  // namespace

ValueScale valueScale(qint64 top)
{
    if (top <= 0)
        return {};
    // The smallest step of 1, 2 or 5 times a power of ten that covers the
    // bars in eight steps; one step more above the largest.
    qint64 step = 1;
    for (qint64 power = 1;; power *= 10) {
        const qint64 fits = [&] {
            for (qint64 f : {1, 2, 5})
                if (f * power * 8 >= top)
                    return f * power;
            return qint64(0);
        }();
        if (fits) {
            step = fits;
            break;
        }
    }
    const qint64 max = (top / step + 1) * step;
    return {max, int(max / step) + 1};
}

QChartView *makeBarChart(const QString &title, const QStringList &labels, const QList<qint64> &values, QWidget *parent)
{
    QStringList shown;
    QList<qint64> counts;
    qint64 top = 0;
    qsizetype longest = 0;
    qsizetype n = std::min<qsizetype>({labels.size(), values.size(), qsizetype(kChartBars)});
    for (qsizetype i = 0; i < n; ++i)
        longest = std::max(longest, labels[i].size());
    // Single characters stand under upright bars; names and pairs of
    // values read better beside lying bars, the first on top (fewer of
    // them, so that every name keeps room for its label).
    const bool lying = longest > 2;
    if (lying)
        n = std::min<qsizetype>(n, kLyingBars);
    for (qsizetype i = 0; i < n; ++i) {
        shown << (labels[i].isEmpty() ? QStringLiteral("（空）") : labels[i]);
        counts << values[i];
        top = std::max(top, values[i]);
    }
    if (lying) {
        std::reverse(shown.begin(), shown.end());
        std::reverse(counts.begin(), counts.end());
    }
    auto *set = new QBarSet(store::fields::occurrences);
    set->setColor(QColor(0x4a, 0x7a, 0xb5));
    for (qint64 v : counts)
        *set << double(v);
    QAbstractBarSeries *series = lying ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                       : static_cast<QAbstractBarSeries *>(new QBarSeries);
    series->append(set);
    series->setBarWidth(0.75);
    auto *chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(title);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    auto *categories = new QBarCategoryAxis;
    categories->append(shown);
    QFont small = categories->labelsFont();
    small.setPointSizeF(lying ? 8.5 : 9.5);
    categories->setLabelsFont(small);
    auto *scale = new QValueAxis;
    scale->setLabelFormat(QStringLiteral("%d"));
    const ValueScale range = valueScale(top);
    scale->setRange(0, double(range.max));
    scale->setTickCount(range.ticks);
    scale->setMinorTickCount(0);
    chart->addAxis(categories, lying ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(scale, lying ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categories);
    series->attachAxis(scale);
    if (n == 0) {
        // Nothing counted: no axes to read, the chart says so.
        chart->setTitle(title.isEmpty() ? QStringLiteral("没有数据") : title + QStringLiteral("：没有数据"));
        categories->hide();
        scale->hide();
    }
    auto *view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(360, 240);
    return view;
}

QImage chartImage(QChartView *view, const QSize &size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    view->chart()->scene()->render(&p, QRectF(QPointF(0, 0), size), view->chart()->sceneBoundingRect());
    return img;
}

QString chartHtml(const QImage &image)
{
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    return QStringLiteral("<img src=\"data:image/png;base64,%1\" width=\"%2\">")
        .arg(QString::fromLatin1(png.toBase64()))
        .arg(image.width());
}

void setPrintedPage(const QString &html) { printedPage() = html; }

void registerResultLayout()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    framework::registerLayout(QStringLiteral("tjtb"), [](shell::Context &) { return printedPage(); });
}

}  // namespace qinvera::statistics
