#pragma once
// Writing poems into the library in bulk: poem records with their automatic
// numbers and first lines, authors added to poet (with profile and pinyin
// code), and duplicates (equal author, title and first line, compared as
// stored) recognised and skipped.  The caller wraps each file in one
// transaction.
#include <QHash>
#include <QSet>
#include <QString>

#include "admin/corpus.h"
#include "store/database.h"

namespace qinvera::store {
class Store;
}

namespace qinvera::admin {

class LibraryWriter {
public:
    explicit LibraryWriter(store::Store &store);

    // Reads the keys of the poems and the authors already stored; false on a
    // database error.
    bool begin(QString *error = nullptr);
    // Profiles to write into new poet records (name → profile text).
    void setProfiles(const QHash<QString, QString> *profiles) { m_profiles = profiles; }

    enum class Result { Added, Duplicate, Failed };
    Result add(const Poem &p, QString *error = nullptr);

    qint64 added() const { return m_added; }
    qint64 duplicates() const { return m_duplicates; }
    qint64 authorsAdded() const { return m_authorsAdded; }

private:
    qint64 authorNumber(const QString &author, const QString &era, QString *error);

    store::Store &m_store;
    const QHash<QString, QString> *m_profiles = nullptr;
    QSet<QString> m_keys;
    QHash<QString, qint64> m_authors;
    qint64 m_nextPoem = 1, m_nextAuthor = 1;
    qint64 m_added = 0, m_duplicates = 0, m_authorsAdded = 0;
};

} // namespace qinvera::admin
