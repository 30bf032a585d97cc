#pragma once
// Lists whose columns follow their content: each column as wide as its
// header and its widest entry (the rows in view), a column no wider than a
// given number of characters (longer entries show their start), and the
// list never narrower than its columns, so that a splitter or a layout
// does not cut the last one off.
class QTableView;

namespace qinvera::framework {

// Fits the columns of `grid` now and whenever its model's rows change
// (reset, rows added, a row rewritten).
// Columns of a fixed size keep theirs.
void fitColumnsToContents(QTableView *grid, int maxChars = 20);

}  // namespace qinvera::framework
