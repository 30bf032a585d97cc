#pragma once
// Filling a database with the records that ship with the system: the rhyme
// table, tune patterns and rhyme-book articles of the reference pack, the
// project's own articles and other tune names, pinyin from the Han
// database, the category, genre and backup lists, the settings record, and
// the starter library.  Every step keeps what is already there, so seed can
// run again.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "admin/corpus.h"
#include "admin/fieldcuts.h"

namespace qinvera::store {
class Store;
}

namespace qinvera::admin {

struct SeedOptions {
    QString referenceDir;  // poemyl.tsv, poemcp.jsonl, 平水韵部.txt, 词韵简编.txt (词语读音.tsv); empty: none
    QString corpusDir;     // the chinese-poetry package; empty: no starter library
    QString unihanPath;    // Unihan_Readings.txt(.bz2); empty: pinyin::defaultUnihanPath()
    std::function<void(const QString &)> progress;  // one line per long step
};

// Runs every step; `report` receives one line per step (what was filled or
// kept, what was missing, what had to be cut to a field's width).  False on
// a database error, and, before anything is written, when a reference
// folder is named that checkReference() refuses.
bool seed(store::Store &store, const SeedOptions &options, QStringList *report, QString *error = nullptr);

// The files a reference pack must hold.
QStringList referenceFiles();
// True when `dir` is a reference pack: a folder with every file of
// referenceFiles() and the rhyme table's header; else `error` says what is
// missing.
bool checkReference(const QString &dir, QString *error);

// The steps, each in its own transaction.  Each answers false only on a
// database error and appends its line to `report`.
bool seedLists(store::Store &store, QStringList *report, QString *error);
bool seedRhymeTable(store::Store &store, const QString &tsvPath, QStringList *report, QString *error);
bool seedTunes(store::Store &store, const QString &jsonlPath, const QHash<QString, QStringList> &aliases,
               QStringList *report, QString *error);
// 词语读音.tsv (header 词语<TAB>拼音) into poemcy; a table that has rows is
// kept, a file that is missing is reported and skipped.
bool seedWordReadings(store::Store &store, const QString &tsvPath, QStringList *report, QString *error);
// 两读.tsv (header 字名 今音 今音平仄 常读 僻读韵部 依据) into poemld, the same way.
bool seedTwoReadings(store::Store &store, const QString &tsvPath, QStringList *report, QString *error);
// A title or author cut to its field is counted in `cuts` when given.
bool seedArticle(store::Store &store, const QString &title, const QString &author, const QString &content, bool *added,
                 QString *error, FieldCuts *cuts = nullptr);
bool seedPinyin(store::Store &store, const QString &unihanPath, QStringList *report, QString *error);
bool seedStarter(store::Store &store, const QString &corpusDir, QStringList *report, QString *error);

// The project's own data, compiled into the program.
QHash<QString, QStringList> tuneAliases();  // tune → other names
struct Article {
    QString title, content;
};
QList<Article> ownArticles();

// The file that marks a seed of `home` that has not finished
// (data/seed-unfinished).
inline QString seedUnfinishedPath(const QString &home) { return home + QStringLiteral("/data/seed-unfinished"); }

// Tone of each character by the rhyme book, from poemyl; false (with the
// reason) when the table cannot be read.
bool loadTones(store::Store &store, ToneMap *tones, QString *error);

}  // namespace qinvera::admin
