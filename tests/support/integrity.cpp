// qinvera-integrity FILE: runs PRAGMA integrity_check on a library file with
// the program's collation registered (the sqlite3 shell cannot check the
// GBK-ordered tags), and prints its answer ("ok" when sound).  Used by
// scripts/kill-test.
#include <cstdio>

#include "store/database.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: qinvera-integrity FILE\n", stderr);
        return 2;
    }
    qinvera::store::Database db;
    QString e;
    if (!db.open(QString::fromLocal8Bit(argv[1]), &e)) {
        std::fprintf(stderr, "%s\n", e.toUtf8().constData());
        return 1;
    }
    qinvera::store::Statement st = db.prepare(QStringLiteral("PRAGMA integrity_check"), &e, false);
    if (!st.isValid()) {
        std::fprintf(stdout, "%s\n", e.toUtf8().constData());
        return 1;
    }
    bool ok = true;
    const auto read = st.forEachRow([&] {
        ok = ok && st.text(0) == QLatin1String("ok");
        std::fprintf(stdout, "%s\n", st.text(0).toUtf8().constData());
    });
    if (read.failed()) {
        std::fprintf(stdout, "%s\n", read.message().toUtf8().constData());
        return 1;
    }
    return ok ? 0 : 1;
}
