#include "statistics/countresultwindow.h"
#include "store/fields.h"

#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "browser/browserwindow.h"
#include "framework/reportprint.h"
#include "search/browsersession.h"
#include "shell/context.h"
#include "statistics/barchart.h"
#include "store/store.h"

namespace qinvera::statistics {

namespace {
QString rowLabel(const CountRow &r)
{
    QStringList parts;
    for (const QString &v : r.values)
        parts << (v.isEmpty() ? QStringLiteral("（空）") : v);
    return parts.join(QStringLiteral("·"));
}
}  // namespace

CountResultWindow::CountResultWindow(shell::Context &ctx, const QString &description, const QString &condition,
                                     CountResult result, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_description(description), m_condition(condition), m_result(std::move(result))
{
    setObjectName(QStringLiteral("tjfz"));
    setWindowTitle(countCaption(m_result));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    auto *model = new QStandardItemModel(int(m_result.rows.size()), int(m_result.groupFields.size()) + 1, this);
    model->setHorizontalHeaderLabels(m_result.groupFields + QStringList{store::fields::poemCount});
    for (int r = 0; r < m_result.rows.size(); ++r) {
        const CountRow &row = m_result.rows[r];
        for (int c = 0; c < row.values.size(); ++c)
            model->setItem(r, c, new QStandardItem(row.values[c]));
        auto *n = new QStandardItem(QString::number(row.count));
        n->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model->setItem(r, int(row.values.size()), n);
    }
    m_grid = new QTableView(this);
    m_grid->setModel(model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumWidth(320);
    if (!m_result.rows.isEmpty())
        m_grid->setCurrentIndex(model->index(0, 0));

    QStringList labels;
    QList<qint64> values;
    for (const CountRow &r : m_result.rows.mid(0, kChartBars)) {
        labels << (r.values.isEmpty() ? QStringLiteral("全部") : rowLabel(r));
        values << r.count;
    }
    const QString by = m_result.groupFields.isEmpty()
                           ? store::fields::poemCount
                           : QStringLiteral("按%1的诗词条数").arg(m_result.groupFields.join(QLatin1Char(',')));
    qsizetype longest = 0;
    for (const QString &l : labels)
        longest = std::max(longest, l.size());
    const int most = longest > 2 ? kLyingBars : kChartBars;
    m_chart = makeBarChart(m_result.rows.size() > most ? QStringLiteral("%1（前%2项）").arg(by).arg(most) : by, labels,
                           values, this);

    auto *view = new QPushButton(QStringLiteral("查看相关记录"), this);
    auto *print = new QPushButton(QStringLiteral("打印"), this);
    print->setToolTip(QStringLiteral("打印统计结果和图表"));
    auto *closeButton = new QPushButton(QStringLiteral("关闭"), this);
    for (QPushButton *b : {view, print, closeButton})
        b->setAutoDefault(false);
    connect(view, &QPushButton::clicked, this, &CountResultWindow::showPoems);
    connect(m_grid, &QTableView::doubleClicked, this, &CountResultWindow::showPoems);
    connect(print, &QPushButton::clicked, this, &CountResultWindow::printResult);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *panes = new QHBoxLayout;
    panes->addWidget(m_grid, 2);
    panes->addWidget(m_chart, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(
        QStringLiteral("统计条件：%1").arg(description.isEmpty() ? QStringLiteral("所有记录") : description), this));
    buttons->addStretch();
    buttons->addWidget(view);
    buttons->addWidget(print);
    buttons->addWidget(closeButton);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(panes, 1);
    lay->addLayout(buttons);
    resize(1000, 600);
}

void CountResultWindow::showPoems()
{
    const int row = m_grid->currentIndex().row();
    if (row < 0 || row >= m_result.rows.size())
        return;
    const CountRow &r = m_result.rows[row];
    store::WorkArea &poem = m_ctx.store().poem();
    QString err;
    if (!poem.setFilter(rowCondition(m_condition, m_result.groupFields, r), &err)) {
        m_ctx.prompt().warning(err);
        return;
    }
    if (r.count == 0) {
        m_ctx.prompt().info(QStringLiteral("很遗憾！库中没有您所要的数据。"));
        return;
    }
    poem.goFirst();
    browser::openBrowser(m_ctx, r.count);
}

QString CountResultWindow::pageHtml()
{
    QString head;
    for (const QString &f : m_result.groupFields + QStringList{store::fields::poemCount})
        head += QStringLiteral("<th>%1</th>").arg(f);
    QString rows;
    for (const CountRow &r : m_result.rows.mid(0, 500)) {
        rows += QStringLiteral("<tr>");
        for (const QString &v : r.values)
            rows += QStringLiteral("<td>%1</td>").arg(v.toHtmlEscaped());
        rows += QStringLiteral("<td align=right>%1</td></tr>").arg(r.count);
    }
    return QStringLiteral(
               "<h3>%1</h3><p>统计条件：%2</p>%3<table border=1 cellspacing=0 cellpadding=3><tr>%4</tr>%5</table>")
        .arg(windowTitle().toHtmlEscaped(),
             (m_description.isEmpty() ? QStringLiteral("所有记录") : m_description).toHtmlEscaped(),
             chartHtml(chartImage(m_chart, QSize(640, 360))), head, rows);
}

void CountResultWindow::printResult()
{
    registerResultLayout();
    setPrintedPage(pageHtml());
    framework::printReport(m_ctx, QStringLiteral("tjtb"), this);
}

}  // namespace qinvera::statistics
