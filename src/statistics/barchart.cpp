#include "statistics/barchart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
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

QChartView *makeBarChart(const QString &title, const QStringList &labels, const QList<qint64> &values, QWidget *parent)
{
    auto *set = new QBarSet(QStringLiteral("诗词条数"));
    set->setColor(QColor(0x4a, 0x7a, 0xb5));
    QStringList shown;
    qint64 top = 0;
    const qsizetype n = std::min<qsizetype>({labels.size(), values.size(), qsizetype(kChartBars)});
    for (qsizetype i = 0; i < n; ++i) {
        *set << double(values[i]);
        shown << (labels[i].isEmpty() ? QStringLiteral("（空）") : labels[i]);
        top = std::max(top, values[i]);
    }
    auto *series = new QBarSeries;
    series->append(set);
    series->setBarWidth(0.8);
    auto *chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(title);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    auto *x = new QBarCategoryAxis;
    x->append(shown);
    x->setLabelsAngle(shown.size() > 12 ? -60 : 0);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto *y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%d"));
    y->setRange(0, double(std::max<qint64>(1, top)) * 1.05);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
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
