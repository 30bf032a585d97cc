#pragma once
// Importing poems from text files: classical poems into poem (adding the
// authors met to poet) and members' poems into userpoem.  The file is read
// whole and decoded (UTF-8, UTF-16, Big5 or GB18030, as its bytes are),
// refused when it is not text, parsed
// by the readers of poemtext.h and stored in one transaction: a failure
// half-way leaves every table as it was.
//
// The screens and the command-line companion call these and show the
// notice they answer.
#include <QString>
#include <functional>

#include "exchange/poemtext.h"
#include "store/textfile.h"

namespace qinvera::store {
class Store;
}

namespace qinvera::exchange {

// A message for the user, as the caller is to show it.
struct Notice {
    enum class Kind { Plain, Information, Exclamation, Stop };
    Kind kind = Kind::Information;
    QString text;
};

// What to do with a poem already stored (same author, title and first
// sentence).  Content, annotation and impressions take precedence over
// "all": with any of them checked, exactly those fields are replaced.
struct DuplicateOptions {
    bool content = false;      // 替换内容
    bool annotation = false;   // 替换注释
    bool impressions = false;  // 替换感想
    bool all = false;          // 替换所有
    // Not a choice of the screen: store every poem of the file as a new
    // poem, duplicates too (the command line's --duplicates add).
    bool addAnyway = false;
};

struct ImportProgress {
    qsizetype line = 0;   // lines done
    qsizetype lines = 0;  // lines of the file
    int marks = 0;        // progress marks shown so far (50 at most)
    QString caption;      // 文件"…"共有n行，已处理i行
};

struct TextImportOptions {
    QString fileName;
    Markers markers;
    // The author (classical) or member (members' poems) chosen for every
    // poem; empty: none.
    QString chosenName;
    DuplicateOptions duplicates;     // classical poems only
    bool titleAfterContent = false;  // members' poems only
    // Called while the lines are read (often enough to look live, not for
    // every line) and once for the last line.
    std::function<void(const ImportProgress &)> progress;
};

struct TextImportResult {
    bool stored = false;  // the import ran and was committed
    qint64 poems = 0;     // poems read: new, replaced and unchanged
    qint64 added = 0;
    qint64 replaced = 0;
    qint64 authorsAdded = 0;
    Notice notice;  // what to tell the user
    // The encoding the file was read in, once the import is stored, as the
    // report says it: 按 Big5 编码读入.
    QString readIn;
    // Where the time went, in seconds: reading and decoding the file,
    // parsing and writing the poems, building the tags and the character
    // index after a bulk write, and the commit.
    double readSeconds = 0, writeSeconds = 0, indexSeconds = 0, commitSeconds = 0;
};

// The black square that marks progress.
inline const QString kProgressMark = QStringLiteral("\u25A0");

// Number of marks after line i of n: one more whenever the integer part of
// i × 50 ÷ n reaches the number shown plus one.
int progressMarks(qsizetype line, qsizetype lines, int shown);

// Reads a text file for an import: the decoded text and the encoding it was
// read in, or a notice saying why it cannot be imported (cannot be read,
// too large, a line too long, binary, empty).
bool readImportFile(const QString &fileName, QString *text, Notice *refusal, store::TextEncoding *encoding = nullptr);

TextImportResult importClassicalPoems(store::Store &store, const TextImportOptions &options);
TextImportResult importMemberPoems(store::Store &store, const TextImportOptions &options);

// The author number of a chosen author (poet) or member (poemuser); 0 when
// the name is not there.
qint64 authorNumberOf(store::Store &store, const QString &name);
qint64 memberNumberOf(store::Store &store, const QString &name);

}  // namespace qinvera::exchange
