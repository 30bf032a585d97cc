#include "statistics/frequencywindow.h"
#include "store/fields.h"

#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "browser/browserwindow.h"
#include "framework/printlayout.h"
#include "framework/reportprint.h"
#include "search/browsersession.h"
#include "shell/context.h"
#include "statistics/barchart.h"
#include "store/store.h"

namespace qinvera::statistics {

QVariant FrequencyModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_result.rows.size())
        return {};
    const FrequencyRow &r = m_result.rows[index.row()];
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 ? int(Qt::AlignCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return r.character;
    case 1:
        return r.count;
    default:
        return QString::number(r.ratio, 'f', 4);
    }
}

QVariant FrequencyModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Vertical)
        return section + 1;
    static const QStringList headers{store::fields::usedCharacter, store::fields::occurrences, store::fields::ratio};
    return headers.value(section);
}

FrequencyResultWindow::FrequencyResultWindow(shell::Context &ctx, FrequencyResult result,
                                             std::function<void()> closeBrowser, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_result(std::move(result)), m_closeBrowser(std::move(closeBrowser))
{
    setObjectName(QStringLiteral("poemtj"));
    setWindowTitle(QStringLiteral("记录条数：%1").arg(m_result.poems));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    m_rememberedCondition = ctx.store().poem().filter();

    m_grid = new QTableView(this);
    m_grid->setModel(new FrequencyModel(m_result, m_grid));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setColumnWidth(0, 60);
    m_grid->setColumnWidth(1, 80);
    m_grid->setMinimumWidth(300);
    if (!m_result.rows.isEmpty())
        m_grid->setCurrentIndex(m_grid->model()->index(0, 0));

    QStringList labels;
    QList<qint64> values;
    for (const FrequencyRow &r : m_result.rows.mid(0, kChartBars)) {
        labels << r.character;
        values << r.count;
    }
    m_chart = makeBarChart(QStringLiteral("用字次数（前%1字）").arg(labels.size()), labels, values, this);

    m_distinct = new QLineEdit(QString::number(m_result.distinct()), this);
    m_distinct->setObjectName(QStringLiteral("不同字数"));
    m_total = new QLineEdit(QString::number(m_result.total), this);
    m_total->setObjectName(QStringLiteral("合计字数"));
    for (QLineEdit *e : {m_distinct, m_total}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(120);
    }
    auto *save = new QPushButton(QStringLiteral("保存统计结果"), this);
    auto *poems = new QPushButton(QStringLiteral("相应诗词一览"), this);
    auto *print = new QPushButton(QStringLiteral("打印"), this);
    print->setToolTip(QStringLiteral("打印统计结果和图表"));
    connect(save, &QPushButton::clicked, this, &FrequencyResultWindow::saveResult);
    connect(poems, &QPushButton::clicked, this, &FrequencyResultWindow::showPoems);
    connect(print, &QPushButton::clicked, this, &FrequencyResultWindow::printResult);

    auto *figures = new QHBoxLayout;
    figures->addWidget(new QLabel(QStringLiteral("不同字数"), this));
    figures->addWidget(m_distinct);
    figures->addSpacing(12);
    figures->addWidget(new QLabel(QStringLiteral("合计字数"), this));
    figures->addWidget(m_total);
    figures->addStretch();
    figures->addWidget(save);
    figures->addWidget(poems);
    figures->addWidget(print);

    auto *panes = new QHBoxLayout;
    panes->addWidget(m_grid, 2);
    panes->addWidget(m_chart, 5);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addLayout(figures);
    resize(1000, 620);
}

void FrequencyResultWindow::saveResult()
{
    QString err;
    if (!statistics::saveResult(m_ctx.store(), m_result, &err)) {
        m_ctx.prompt().warning(QStringLiteral("统计结果未能保存：%1").arg(err));
        return;
    }
    if (m_ctx.prompt().ask(QStringLiteral("统计结果保存完毕，关闭此窗口吗？")))
        accept();
}

void FrequencyResultWindow::showPoems()
{
    const QModelIndex at = m_grid->currentIndex();
    if (!at.isValid() || at.row() >= m_result.rows.size())
        return;
    const QString condition = characterCondition(m_rememberedCondition, m_result.rows[at.row()].character);
    store::WorkArea &poem = m_ctx.store().poem();
    QString err;
    if (!poem.setFilter(condition, &err)) {
        m_ctx.prompt().warning(err);
        return;
    }
    const qint64 n = poem.count();
    if (n == 0) {
        m_ctx.prompt().info(QStringLiteral("很遗憾！库中没有您所要的数据。"));
        return;
    }
    if (!m_browserClosed) {
        m_browserClosed = true;
        if (m_closeBrowser)
            m_closeBrowser();
        // The closing browser puts its condition away: the character's
        // condition goes back on (it was accepted a moment ago).
        if (!poem.setFilter(condition, &err)) {
            m_ctx.prompt().warning(err);
            return;
        }
    }
    poem.goFirst();
    browser::openBrowser(m_ctx, n);
}

QString FrequencyResultWindow::pageHtml()
{
    QString rows;
    for (const FrequencyRow &r : m_result.rows.mid(0, 200))
        rows += QStringLiteral("<tr><td align=center>%1</td><td align=right>%2</td><td align=right>%3</td></tr>")
                    .arg(r.character.toHtmlEscaped())
                    .arg(r.count)
                    .arg(QString::number(r.ratio, 'f', 4));
    return QStringLiteral(
               "<h3>用字频率统计：%1</h3><p>记录条数：%2　不同字数：%3　合计字数：%4</p>%5"
               "<table border=1 cellspacing=0 cellpadding=3><tr><th>用字</th><th>次数</th><th>比率</th></tr>%6</table>")
        .arg(m_result.description.toHtmlEscaped())
        .arg(m_result.poems)
        .arg(m_result.distinct())
        .arg(m_result.total)
        .arg(chartHtml(chartImage(m_chart, QSize(640, 360))), rows);
}

void FrequencyResultWindow::printResult()
{
    registerResultLayout();
    setPrintedPage(pageHtml());
    framework::printReport(m_ctx, QStringLiteral("tjtb"), this);
}

void FrequencyResultWindow::done(int r)
{
    // Closing puts the condition of the run back.
    // It was in force when the screen opened; should it be refused now, no
    // condition is better than the character's.
    if (!m_ctx.store().poem().setFilter(m_rememberedCondition))
        m_ctx.store().poem().clearFilter();
    QDialog::done(r);
}

}  // namespace qinvera::statistics
