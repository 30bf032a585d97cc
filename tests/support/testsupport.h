#pragma once
// Helpers shared by the test programs.
#include <QString>
#include <QTemporaryDir>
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

}  // namespace qinvera::testing
