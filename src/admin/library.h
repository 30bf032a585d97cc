#pragma once
// Writing poems into the library in bulk: poem records with their automatic
// numbers and first lines, authors added to poet (with profile and pinyin
// code), and duplicates (equal author, title and first line, compared as
// stored) recognised and skipped.  The caller wraps each file in one
// transaction.
//
// prepare() does all the text work of one poem and may run on any thread;
// add() only looks up, numbers and writes.
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

#include "admin/corpus.h"
#include "admin/fieldcuts.h"
#include "store/database.h"
#include "store/sourcetext.h"

struct sqlite3_stmt;

namespace qinvera::store {
class Store;
}

namespace qinvera::admin {

// A poem cut to the fields' widths, as UTF-8, with its identity key.
struct PreparedPoem {
    QString key;     // author, title and first line as stored
    QString author;  // as stored
    // A name wider than 作者 was before it was widened: the name and key a
    // poem stored then holds (empty for a name that was never cut).
    QString authorCutBefore, keyCutBefore;
    QByteArray title, authorUtf8, era, category, genre, content, notes, source, first;
    QByteArray poetEra, poetPinyin;  // for a new poet record
    // As the source prints them (poem_original), when they differ; empty otherwise.
    QByteArray printedTitle, printedAuthor, printedContent;
    FieldCuts cuts;      // the values of the poem record shortened to their field
    FieldCuts poetCuts;  // the same for a new poet record
};
PreparedPoem preparePoem(const Poem &p, const QHash<char32_t, QChar> *initialsOutsideGb2312 = nullptr);

class LibraryWriter {
public:
    explicit LibraryWriter(store::Store &store);
    ~LibraryWriter();
    LibraryWriter(const LibraryWriter &) = delete;
    LibraryWriter &operator=(const LibraryWriter &) = delete;

    // Reads the keys of the poems and the authors already stored; false on a
    // database error.
    bool begin(QString *error = nullptr);
    // Reads the next automatic numbers (编号, 作者编号) again; called first
    // in each write transaction.
    bool startBatch(QString *error = nullptr);
    // Profiles to write into new poet records (name → profile text).
    void setProfiles(const QHash<QString, QString> *profiles) { m_profiles = profiles; }

    enum class Result { Added, Duplicate, Failed };
    Result add(const PreparedPoem &p, QString *error = nullptr);
    Result add(const Poem &p, QString *error = nullptr) { return add(preparePoem(p), error); }

    qint64 added() const { return m_added; }
    // The rowid of the poem record add() wrote last.
    qint64 lastRowId() const { return m_lastRowId; }
    qint64 duplicates() const { return m_duplicates; }
    // Poems stored with their author cut (before 作者 was widened) whose
    // author add() wrote whole again instead of adding them twice.
    qint64 authorsCompleted() const { return m_authorsCompleted; }
    qint64 authorsAdded() const { return m_authorsAdded; }
    // Poems whose source text (as printed, traditional) was kept beside them.
    qint64 printedAdded() const { return m_printedAdded; }
    // The values cut to their field's width in the poems and poets written.
    const FieldCuts &cuts() const { return m_cuts; }

private:
    qint64 authorNumber(const PreparedPoem &p, QString *error);
    bool fail(QString *error);

    store::Store &m_store;
    const QHash<QString, QString> *m_profiles = nullptr;
    sqlite3_stmt *m_insertPoem = nullptr;
    sqlite3_stmt *m_insertPoet = nullptr;
    QHash<QString, qint64> m_keys;  // key → rowid of the poem stored with it
    QHash<QString, qint64> m_authors;
    qint64 m_nextPoem = 1, m_nextAuthor = 1;
    qint64 m_added = 0, m_duplicates = 0, m_authorsAdded = 0, m_lastRowId = 0, m_authorsCompleted = 0,
           m_printedAdded = 0;
    FieldCuts m_cuts;
    std::unique_ptr<store::sourcetext::Writer> m_printed;
};

}  // namespace qinvera::admin
