#pragma once
// Checking the database files of a home folder with nothing but SQLite and
// the library's collation and tokenizer: each file's integrity_check; in
// the catalogue (data/诗词.db) also the character index's own check, its
// row count against poem, the poemcdx tags and the first poemxt record.
// `qinvera-admin verify` prints one line per check.
#include <QList>
#include <QString>
#include <QStringList>

namespace qinvera::admin {

struct VerifyCheck {
    QString file;  // relative to the home folder
    QString what;  // the check: "integrity_check", "字符索引 integrity-check", …
    bool ok = false;
    QString detail;  // what was found
};

// Every *.db file under `home` (data/, the exchange files, databack/, …),
// in name order.
QStringList databaseFiles(const QString &home);
// The checks of every database file; an empty home (no catalogue) gives a
// failed check that says so.
QList<VerifyCheck> verifyHome(const QString &home);
bool allPassed(const QList<VerifyCheck> &checks);

}  // namespace qinvera::admin
