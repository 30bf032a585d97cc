#pragma once
// The write lock of a home folder: one bulk writer at a time across
// processes (seeding, importing, building the antithesis table, rebuilding
// indexes).  It is an advisory lock on the file data/qinvera-write.lock,
// held while the object lives; the system lets it go when the process ends,
// however it ends, so a killed import never leaves the library locked.
#include <QString>

namespace qinvera::store {

class WriteLock {
public:
    WriteLock() = default;
    ~WriteLock();
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

    // Takes the lock of `homeDir` without waiting.  False when another
    // process holds it or the lock file cannot be made; *error says which,
    // in Chinese.
    [[nodiscard]] bool acquire(const QString &homeDir, QString *error = nullptr);
    void release();
    bool held() const { return m_fd >= 0; }
    // Whether the last refusal was another writer holding the lock (and not
    // a lock file that cannot be made, as in a read-only home).
    bool refusedBusy() const { return m_busy; }

    static QString lockPath(const QString &homeDir);
    // The message of a refusal because another writer holds the lock.
    static QString busyMessage();
    // The message of a refusal because the home cannot be written.
    static QString cannotWriteMessage(const QString &homeDir);

private:
    int m_fd = -1;
    bool m_busy = false;
};

}  // namespace qinvera::store
