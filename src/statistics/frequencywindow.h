#pragma once
// poemtj: the result screen of a character-frequency run.  The grid of
// characters (most frequent first) beside a bar chart of the most frequent
// ones, the distinct and total counts, "保存统计结果" and "相应诗词一览".
#include <QAbstractTableModel>
#include <QDialog>
#include <functional>

#include "statistics/frequency.h"

class QChartView;
class QLineEdit;
class QPushButton;
class QTableView;

namespace qinvera::shell {
class Context;
}

namespace qinvera::statistics {

// The rows of a frequency result as a read-only grid: 用字, 次数, 比率.
class FrequencyModel : public QAbstractTableModel {
public:
    explicit FrequencyModel(const FrequencyResult &result, QObject *parent = nullptr)
        : QAbstractTableModel(parent), m_result(result)
    {}
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_result.rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    const FrequencyResult &m_result;
};

class FrequencyResultWindow : public QDialog {
    Q_OBJECT
public:
    // `closeBrowser` closes the browser that started the run (called the
    // first time "相应诗词一览" opens a browser of its own).
    FrequencyResultWindow(shell::Context &ctx, FrequencyResult result, std::function<void()> closeBrowser,
                          QWidget *parent = nullptr);

    QTableView *grid() const { return m_grid; }
    QChartView *chart() const { return m_chart; }
    QLineEdit *distinctBox() const { return m_distinct; }
    QLineEdit *totalBox() const { return m_total; }
    const FrequencyResult &result() const { return m_result; }

    // "保存统计结果".
    void saveResult();
    // "相应诗词一览" for the character of the grid's current row.
    void showPoems();
    // "打印": the grid's figures and the chart.
    void printResult();
    // The printed page (also what the print button renders).
    QString pageHtml();

protected:
    void done(int r) override;

private:
    shell::Context &m_ctx;
    FrequencyResult m_result;
    std::function<void()> m_closeBrowser;
    QString m_rememberedCondition;
    bool m_browserClosed = false;
    QTableView *m_grid = nullptr;
    QChartView *m_chart = nullptr;
    QLineEdit *m_distinct = nullptr;
    QLineEdit *m_total = nullptr;
};

}  // namespace qinvera::statistics
