#pragma once
// Writing poems to a text file in one of the three layouts of poemtext.h:
// the current poem of a work area, or every poem of its record set (its
// condition and order), appended to the file or replacing it.  The file is
// GB18030 unless UTF-8 is asked for; appending to a file that is already
// UTF-8 keeps it UTF-8.  A file replaced is written under another name and
// renamed over the old one when it is whole; a record set goes out block by
// block as it is read.
#include <QString>
#include <functional>

#include "exchange/poemtext.h"
#include "exchange/textimport.h"
#include "store/database.h"

namespace qinvera::store {
class WorkArea;
}

namespace qinvera::exchange {

struct TextExportOptions {
    QString fileName;
    bool append = true;           // 追加在原文件末 (else 覆盖原文件)
    bool wholeSelection = false;  // 全部符合条件诗词 (else 当前诗词)
    TextLayout layout = TextLayout::Importable;
    bool utf8 = false;
};

struct TextExportResult {
    bool written = false;
    qint64 poems = 0;
    Notice notice;  // "生成完毕！", or why the file could not be written
};

// The poems of the record set of `source` (poem, userpoem or the favourites
// view), in its order, as lines of the layout (with the catalogue trailer).
// The record pointer does not move.  A read that fails part way answers no
// lines and puts its reason into *error (when given).
QStringList selectionLines(store::WorkArea &source, TextLayout layout, qint64 *count = nullptr,
                           QString *error = nullptr);
// The poems of the record set of `source` in its order, one at a time, read
// from one statement; the result says whether the read failed part way.
store::ReadResult forEachSelectedPoem(store::WorkArea &source, const std::function<void(const PoemFields &)> &poem);
// The same while `poem` answers true: false stops the walk (a clean end).
store::ReadResult forEachSelectedPoemWhile(store::WorkArea &source,
                                           const std::function<bool(const PoemFields &)> &poem);

TextExportResult exportText(store::WorkArea &source, const TextExportOptions &options);

}  // namespace qinvera::exchange
