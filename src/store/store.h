#pragma once
// The table store of one run: the catalogue database data/诗词.db in the
// home folder, the scratch tables in memory, the exchange tables as database
// files of their own, one shared work area per table and the run-wide
// settings.  Handed to every object that works on tables.
#include <QHash>
#include <QString>
#include <memory>
#include <stdexcept>

#include "store/database.h"
#include "store/runsettings.h"
#include "store/schema.h"
#include "store/systemsettings.h"
#include "store/workarea.h"

namespace qinvera::store {

// The home folder: $QINVERA_HOME when set, else the user's data folder
// (~/.local/share/qinvera).
QString defaultHomeDir();

// Thrown by Store::area() for a table the schema does not have.
class UnknownTableError : public std::logic_error {
public:
    explicit UnknownTableError(const QString &table)
        : std::logic_error("no table named " + table.toStdString()), m_table(table)
    {}
    const QString &table() const { return m_table; }

private:
    QString m_table;
};

class Store {
public:
    Store();
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // Opens (creating what is missing) the store in `homeDir`: the folders
    // data, databack and databack/auto, the catalogue with every table and
    // view and the tags outside poemcdx, the scratch tables, the exchange
    // files.  The poemcdx tags are left to the start-up index check.
    [[nodiscard]] bool open(const QString &homeDir, QString *error = nullptr);
    // Opens the catalogue of `homeDir` for reading only (a check, a search
    // from the command line): nothing is created or written in the home
    // folder; the scratch tables are in memory, the exchange files are not
    // attached.  A missing catalogue is refused.
    // Scratch::None leaves the scratch tables out (for a command that uses
    // none of them).
    enum class Scratch { InMemory, None };
    [[nodiscard]] bool openReadOnly(const QString &homeDir, QString *error = nullptr,
                                    Scratch scratch = Scratch::InMemory);
    void close();
    bool isOpen() const { return m_db.isOpen(); }
    bool isReadOnly() const { return m_readOnly; }

    QString homeDir() const { return m_home; }
    QString dataDir() const;
    QString databasePath() const;                      // data/诗词.db
    QString backupDir() const;                         // databack
    QString exchangePath(const QString &table) const;  // poemexch.db, userexch.db
    // What open() did on its own that the user must hear of: an exchange
    // file that was damaged or another program's, set aside (renamed) so
    // that a new one could take its place.  Empty when there was nothing.
    QStringList openNotices() const { return m_openNotices; }

    Database &db() { return m_db; }
    RunSettings &settings() { return m_settings; }
    // The values of poemxt and poem.ini (systemsettings.h).
    SystemSettings &systemSettings() { return m_systemSettings; }

    // The shared work area of a table (created on first use).  A name the
    // schema does not know is a programming error and throws
    // UnknownTableError: no other table's work area stands in for it, so a
    // misspelt name can never send writes into the wrong table.
    WorkArea &area(const QString &table);
    // The same for a name that comes from outside the program (a file, a
    // command line): nullptr when the schema has no such table.
    WorkArea *findArea(const QString &table);
    WorkArea &poem() { return area(QStringLiteral("poem")); }
    bool hasArea(const QString &table) const;

    // Creates one table (and its own tags) if it is missing.
    [[nodiscard]] bool ensureTable(const TableDef &t, QString *error = nullptr);

    // Bumped whenever a writer changes the rhyme table, so that caches of it
    // know to reload.
    quint64 rhymeGeneration() const { return m_rhymeGeneration; }
    void touchRhymeTable() { ++m_rhymeGeneration; }

private:
    QString m_home;
    Database m_db;
    RunSettings m_settings;
    SystemSettings m_systemSettings{*this};
    QHash<QString, std::shared_ptr<WorkArea>> m_areas;
    quint64 m_rhymeGeneration = 1;
    bool m_readOnly = false;
    QStringList m_openNotices;
    // Attaches the exchange files, each checked first (see openNotices()),
    // and makes their tables, each in a change of its own file.
    void attachExchangeFiles();
};

}  // namespace qinvera::store
