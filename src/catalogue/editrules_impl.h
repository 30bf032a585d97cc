#pragma once
// Template part of editrules.h.
#include "store/database.h"
#include "store/store.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

template <typename Write>
bool atomically(store::Store &store, const QStringList &tables, Write write, QString *error)
{
    bool ok = false;
    {
        store::Transaction tx(store.db());
        QString err;
        ok = write(&err);
        if (ok && !tx.commit()) {
            ok = false;
            err = store.db().lastError().userMessage();
        }
        if (!ok) {
            tx.rollback();
            if (error)
                *error = err.isEmpty() ? QStringLiteral("保存失败，数据没有改动") : err;
        }
    }
    for (const QString &t : tables)
        store.area(t).refresh();
    return ok;
}

template <typename Values>
bool saveEntryRecord(store::Store &store, store::WorkArea &area, bool isNew, Values values, QString *error)
{
    const qint64 before = area.eof() ? 0 : area.recno();
    const bool ok = atomically(
        store, {},
        [&](QString *err) {
            if (isNew && area.append({}, err) <= 0)
                return false;
            return area.replace(values(), err);
        },
        error);
    if (!ok) {
        area.returnTo(before);
        return false;
    }
    area.refresh();
    return true;
}

}  // namespace qinvera::catalogue
