#include "collection/authorprofile.h"
#include "store/fields.h"

#include "collection/impressionsnotes.h"
#include "store/store.h"
#include "store/workarea.h"

namespace qinvera::collection {

QString profileAfterEdit(const QString &oldProfile, const QString &box)
{
    if (oldProfile.isEmpty())
        return kProfileHeading + QLatin1Char('\n') + box;
    if (!isBlankText(box))
        return box;
    return oldProfile;
}

bool confirmProfile(store::Store &store, qint64 authorNumber, const QString &profileBox, const QString &commentaryBox)
{
    if (authorNumber <= 0)
        return false;
    const qint64 rid = store.db()
                           .scalar(QStringLiteral("SELECT rowid FROM main.poet WHERE 作者编号 = ? "
                                                  "ORDER BY _del, rowid LIMIT 1"),
                                   {authorNumber})
                           .toLongLong();
    if (rid <= 0)
        return false;
    store::WorkArea &poet = store.area(QStringLiteral("poet"));
    const qint64 back = poet.eof() ? 0 : poet.recno();
    bool ok = poet.goTo(rid);
    if (ok) {
        const QString old = poet.text(store::fields::profile);
        ok = poet.replace(
            {{store::fields::profile, profileAfterEdit(old, profileBox)}, {store::fields::commentary, commentaryBox}});
    }
    poet.returnTo(back);
    return ok;
}

QString authorWorksCondition(qint64 authorNumber) { return QStringLiteral("作者编号=%1").arg(authorNumber); }

bool showAuthorWorks(store::Store &store, qint64 authorNumber)
{
    return store.poem().setFilter(authorWorksCondition(authorNumber));
}

}  // namespace qinvera::collection
