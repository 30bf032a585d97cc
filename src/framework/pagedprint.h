#pragma once
// Printing a record set of any size page by page.  A block layout writes a
// few hundred records at a time as a whole HTML page; printBlocks() lays
// each block out for the printer, paints its pages and drops it before the
// next, so memory stays the same whatever the size of the record set.  The
// screens print and preview through printReport() (reportprint.h), which
// shows the ■ progress window with a cancel button.
//
//     framework::registerBlockLayout("poemmain", [](shell::Context &ctx) { return blocks; });
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "store/workarea.h"

class QPrinter;

namespace qinvera::shell {
class Context;
}

namespace qinvera::framework {

struct LayoutBlocks {
    // Writes the next block as a whole HTML page; false when none is left.
    std::function<bool(QString *html)> next;
    // Records written so far.
    std::function<qint64()> done;
    qint64 total = 0;  // records in all
};
using BlockLayoutFunction = std::function<LayoutBlocks(shell::Context &ctx)>;

// Registers the block form of a layout (the layout's name as in
// registerLayout()); a layout with a block form is printed by blocks.
void registerBlockLayout(const QString &name, BlockLayoutFunction f);
bool hasBlockLayout(const QString &printLayout);
std::optional<LayoutBlocks> layoutBlocks(shell::Context &ctx, const QString &printLayout);

// Blocks over the records of a work area, in its order and under its
// condition, `blockSize` records a block, read from the database a block at
// a time.  Each block is `head` + its rows + `tail(last)` (the tail of the
// last block may close with a total).
struct RowBlockLayout {
    QStringList fields;
    int blockSize = 200;
    QString head;                                                            // from <html> to the first row
    std::function<QString(const store::WorkArea::Row &, qint64 index)> row;  // index counts from 1
    std::function<QString(bool last, qint64 written)> tail;                  // from after the last row to </html>
};
LayoutBlocks rowBlocks(store::WorkArea &area, RowBlockLayout layout);

struct PagedPrintOutcome {
    int pages = 0;
    bool cancelled = false;  // `step` answered false
    bool limited = false;    // stopped at the page limit
};
// Prints the blocks on `printer` page by page.  After each page `step`
// gets the records written, the records in all and the pages printed, and
// answers false to stop (the print job is then aborted).  `pageLimit` > 0
// stops after that many pages (a preview).
PagedPrintOutcome printBlocks(LayoutBlocks &blocks, QPrinter &printer,
                              const std::function<bool(qint64 done, qint64 total, int pages)> &step, int pageLimit = 0);

}  // namespace qinvera::framework
