#pragma once
// Writing poems to a text file in one of the three layouts of poemtext.h:
// the current poem of a work area, or every poem of its record set (its
// condition and order), appended to the file or replacing it.  The file is
// GB18030 unless UTF-8 is asked for; appending to a file that is already
// UTF-8 keeps it UTF-8.
#include <QString>

#include "exchange/poemtext.h"
#include "exchange/textimport.h"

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

TextExportResult exportText(store::WorkArea &source, const TextExportOptions &options);

}  // namespace qinvera::exchange
