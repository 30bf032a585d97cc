#pragma once
// tjfz: the result of the count statistics.  The grid of groups with their
// counts beside a bar chart of them, "查看相关记录" opening the browser on
// the poems of the current row.
#include <QDialog>

#include "statistics/counts.h"

class QChartView;
class QTableView;
class QStandardItemModel;

namespace qinvera::shell {
class Context;
}

namespace qinvera::statistics {

class CountResultWindow : public QDialog {
    Q_OBJECT
public:
    CountResultWindow(shell::Context &ctx, const QString &description, const QString &condition, CountResult result,
                      QWidget *parent = nullptr);

    QTableView *grid() const { return m_grid; }
    QChartView *chart() const { return m_chart; }
    const CountResult &result() const { return m_result; }

    // "查看相关记录" for the grid's current row.
    void showPoems();
    void printResult();
    QString pageHtml();

private:
    shell::Context &m_ctx;
    QString m_description, m_condition;
    CountResult m_result;
    QTableView *m_grid = nullptr;
    QChartView *m_chart = nullptr;
};

}  // namespace qinvera::statistics
