#pragma once
// The whole chinese-poetry corpus into the library: files read and
// converted on worker threads, written in corpus order by one writer, one
// transaction per file, duplicates skipped, rejections counted with their
// reason.  A big batch (whatever the size of the library) takes the bulk
// path: the poemcdx tags are dropped for the write and built once at the
// end, and the character index is built on a thread of its own beside the
// writer and put in place at the end; a small batch keeps both current as
// it goes.  Either way the same records are stored.
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

#include "admin/corpus.h"
#include "admin/library.h"

namespace qinvera::store {
class Store;
}

namespace qinvera::admin {

struct ImportSummary {
    int files = 0;     // files read
    int badFiles = 0;  // files that could not be read (see fileErrors)
    qint64 added = 0;
    qint64 duplicates = 0;
    qint64 authorsCompleted = 0;  // poems stored with a cut author name, now whole again
    qint64 rejected = 0;
    qint64 authors = 0;                // poet records added
    qint64 printed = 0;                // poems whose source text (traditional) is kept beside them
    QMap<QString, qint64> rejectedBy;  // reason → count
    QStringList fileErrors;            // "file: reason"
    QStringList rejectedExamples;      // a few "file: title — reason"
    QString cuts;                      // FieldCuts::summary(): values cut to their field; empty when none
    double seconds = 0;                // wall time, index build included
    double indexSeconds = 0;           // of which building the tags and the character index
    double poemsPerSecond() const { return seconds > 0 ? double(added) / seconds : 0; }
};

struct ImportOptions {
    QString corpusDir;
    int threads = 0;  // 0: one less than the processors, at least 1, at most 8
    // Called after each file: files done, files in all, poems added so far.
    std::function<void(int, int, qint64)> progress;
    // A batch of at least this many bytes of corpus files (some 5,000
    // poems) takes the bulk path, whatever the size of the library.
    qint64 bulkBytes = 4 * 1024 * 1024;
};

// The reading half of an import: the files read, converted and prepared on
// worker threads, at most two files a thread ahead of the one taken, and
// the authors' profiles read beside them.  The benchmark measures it alone
// as the floor of an import.
struct PreparedFile {
    FileResult file;  // its poems moved into `poems`
    QList<PreparedPoem> poems;
};
class CorpusReader {
public:
    // threads: 0 for one less than the processors, at most 8.  The poets'
    // initials of characters outside GB2312 come from `initialsOutsideGb2312`
    // when it is given (see store::pinyinInitials), else from the Han
    // database.
    CorpusReader(const QList<CorpusFile> &files, const QString &corpusDir, const ToneMap &tones, int threads = 0,
                 const QHash<char32_t, QChar> *initialsOutsideGb2312 = nullptr);
    ~CorpusReader();
    CorpusReader(const CorpusReader &) = delete;
    CorpusReader &operator=(const CorpusReader &) = delete;
    // False when OpenCC cannot be opened (error() says why).
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    int count() const;
    // The files in corpus order: call with 0, 1, 2 …; waits for the file.
    PreparedFile take(int i);
    // The profiles (name → text); waits for them.
    const QHash<QString, QString> &profiles();

private:
    struct Work;
    std::unique_ptr<Work> m_work;
    QString m_error;
};

// False on a database error (what was committed file by file stays) or when
// the folder holds no corpus (error says which).
bool importCorpus(store::Store &store, const ImportOptions &options, ImportSummary *summary, QString *error = nullptr);

}  // namespace qinvera::admin
