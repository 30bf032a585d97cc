// Compiled, never run, by the check in this folder: every call below says
// whether something happened.  Dropping its answer (DROP_RESULTS) must draw
// a warning for each; using it must compile cleanly.
#include "store/store.h"

using namespace qinvera::store;

#ifdef DROP_RESULTS
#define USE(call) call
#else
#define USE(call) ok = (call) && ok
#endif

bool probe(Store &store, Database &db)
{
    bool ok = true;
    WorkArea &poem = store.poem();
    USE(poem.setFilter(QStringLiteral("作者=\"李白\"")));
    USE(poem.setOrder(QStringLiteral("作者")));
    USE(poem.seek(QStringLiteral("李白")));
    USE(poem.locate(QStringLiteral("作者=\"李白\"")));
    USE(poem.goTo(1));
    USE(poem.replace(QStringLiteral("题目"), QStringLiteral("静夜思")));
    USE(poem.append({}));
    USE(poem.mark());
    USE(db.run(QStringLiteral("DELETE FROM poem")));
    USE(Transaction(db).commit());
    return ok;
}
