#include <cstdio>

#include "admin/commands.h"
#include "store/store.h"
#include "store/writelock.h"

namespace qinvera::admin {

void out(const QString &text)
{
    // Written whole: a NUL in the text does not end it.
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
    std::fflush(stdout);
}

void err(const QString &text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    std::fflush(stderr);
}

bool lockForWriting(store::WriteLock &lock, const QString &home)
{
    QString e;
    if (lock.acquire(home, &e))
        return true;
    err(e + QLatin1Char('\n'));
    return false;
}

void printOpenNotices(const store::Store &store)
{
    for (const QString &notice : store.openNotices())
        err(QStringLiteral("注意：") + notice + QLatin1Char('\n'));
}

int lockRefusalCode(const store::WriteLock &lock) { return lock.refusedBusy() ? kExitLocked : 1; }

std::optional<int> openHomeForWriting(store::WriteLock &lock, store::Store &store, const QString &home,
                                      const QString &openFailure)
{
    if (!lockForWriting(lock, home))
        return lockRefusalCode(lock);
    QString e;
    if (!store.open(home, &e)) {
        err(openFailure.arg(home, e));
        return 1;
    }
    printOpenNotices(store);
    return std::nullopt;
}

}  // namespace qinvera::admin
