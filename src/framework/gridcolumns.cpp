#include "framework/gridcolumns.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

namespace qinvera::framework {

namespace {

void fitNow(QTableView *grid, int maxChars)
{
    QHeaderView *header = grid->horizontalHeader();
    const int widest = grid->fontMetrics().horizontalAdvance(QString(maxChars, QChar(u'字')));
    int total = 0;
    for (int c = 0; c < header->count(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        if (header->sectionResizeMode(c) != QHeaderView::Fixed) {
            grid->resizeColumnToContents(c);
            grid->setColumnWidth(c, std::min(std::max(grid->columnWidth(c), header->sectionSizeHint(c)), widest));
        }
        total += grid->columnWidth(c);
    }
    const int rowHeader = grid->verticalHeader()->isVisible() ? grid->verticalHeader()->width() : 0;
    grid->setMinimumWidth(total + rowHeader + grid->verticalScrollBar()->sizeHint().width() + 2 * grid->frameWidth() +
                          4);
}

}  // namespace

void fitColumnsToContents(QTableView *grid, int maxChars)
{
    fitNow(grid, maxChars);
    QAbstractItemModel *m = grid->model();
    if (!m)
        return;
    // After the view has taken the change in (its headers count the rows).
    const auto refit = [grid, maxChars] { QTimer::singleShot(0, grid, [grid, maxChars] { fitNow(grid, maxChars); }); };
    QObject::connect(m, &QAbstractItemModel::modelReset, grid, refit);
    QObject::connect(m, &QAbstractItemModel::layoutChanged, grid, refit);
    QObject::connect(m, &QAbstractItemModel::rowsInserted, grid, refit);
    QObject::connect(m, &QAbstractItemModel::dataChanged, grid, refit);
}

}  // namespace qinvera::framework
