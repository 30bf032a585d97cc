#pragma once
// Where the data that ships with the program is found: the reference pack
// (rhyme table, tune patterns, every form of the tune books, rhyme-book
// articles) and, later, other installed files.  An installed program finds
// them under <prefix>/share/qinvera beside its bin folder; a program run
// from its build folder finds the data folder of its source tree.
#include <QString>

namespace qinvera::store {

// The folder of the installed data: $QINVERA_DATA_DIR when set, else
// <program folder>/../share/qinvera, else, for a program that runs from
// inside the build folder, the source tree's data folder; the first that
// holds a reference pack.  Empty when none does.  An installed program
// never reads the source tree, wherever it was built.
QString installedDataDir();

// The reference pack inside installedDataDir(); empty when there is none.
QString defaultReferenceDir();

// The starter library's files (唐诗三百首, 宋词三百首 and their poets, in the
// layout of the chinese-poetry package) inside installedDataDir(); empty
// when there are none.
QString defaultStarterDir();

}  // namespace qinvera::store
