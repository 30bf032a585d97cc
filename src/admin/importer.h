#pragma once
// The whole chinese-poetry corpus into the library: files read and
// converted on worker threads, written in corpus order by one writer, one
// transaction per file, duplicates skipped, rejections counted with their
// reason.  Into a library of fewer than 50,000 poems the poemcdx tags and
// the character index are dropped for the bulk write and built again at
// the end; a larger library keeps them current as it goes.
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

namespace qinvera::store {
class Store;
}

namespace qinvera::admin {

struct ImportSummary {
    int files = 0;     // files read
    int badFiles = 0;  // files that could not be read (see fileErrors)
    qint64 added = 0;
    qint64 duplicates = 0;
    qint64 rejected = 0;
    qint64 authors = 0;                // poet records added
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
};

// False on a database error (what was committed file by file stays) or when
// the folder holds no corpus (error says which).
bool importCorpus(store::Store &store, const ImportOptions &options, ImportSummary *summary, QString *error = nullptr);

}  // namespace qinvera::admin
