#pragma once
// Helpers shared by the test programs.
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "store/store.h"

namespace qinvera::testing {

// A fresh store with the real schema in a temporary folder.
struct TempStore {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;
    TempStore()
    {
        store = std::make_unique<store::Store>();
        QString err;
        if (!store->open(dir.path(), &err))
            qFatal("cannot open test store: %s", qPrintable(err));
    }
    store::Store &operator*() { return *store; }
    store::Store *operator->() { return store.get(); }
};

// The tests' clock: advances `ms` milliseconds over a timer, which times
// out once for every whole interval while it stays active.  No test waits
// on real time.  Answers how often it timed out.
inline int advanceClock(QTimer &timer, int ms)
{
    int fired = 0;
    for (int elapsed = 0; timer.isActive();) {
        elapsed += std::max(1, timer.interval());
        if (elapsed > ms)
            break;
        QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
        ++fired;
    }
    return fired;
}

}  // namespace qinvera::testing
