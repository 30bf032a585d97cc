// qinvera-admin sql [--csv|--tsv|--json|--list] [--header|--noheader] [QUERY]:
// SQL on the catalogue with the library's GBK collation and character
// tokenizer registered, as the sqlite3 shell would run it with
// libqinvera_sqlite.so loaded, its rows printed in the shell's modes
// (sqloutput.h).  Without a query the statements are read from the
// standard input (a prompt on a terminal).
#include <QFileInfo>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "admin/commands.h"
#include "admin/sqloutput.h"
#include "store/database.h"
#include "store/store.h"

namespace qinvera::admin {

namespace {

void outBytes(const QByteArray &b)
{
    if (!b.isEmpty())
        std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

SqlValue valueOf(sqlite3_stmt *st, int i)
{
    SqlValue v;
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        v.type = SqlValue::Type::Integer;
        v.integer = sqlite3_column_int64(st, i);
        break;
    case SQLITE_FLOAT:
        v.type = SqlValue::Type::Real;
        v.real = sqlite3_column_double(st, i);
        break;
    case SQLITE_BLOB: {
        v.type = SqlValue::Type::Blob;
        const void *data = sqlite3_column_blob(st, i);
        v.bytes = QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(st, i));
        break;
    }
    case SQLITE_TEXT: {
        v.type = SqlValue::Type::Text;
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
        v.bytes = QByteArray(text, sqlite3_column_bytes(st, i));
        break;
    }
    default:
        break;
    }
    return v;
}

// Runs every statement of `sql`, printing its rows by `printer`.  False
// on the first error.
bool runStatements(sqlite3 *db, const QByteArray &sql, SqlPrinter &printer)
{
    const char *tail = sql.constData();
    const char *end = tail + sql.size();
    while (tail < end) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, tail, int(end - tail), &st, &tail) != SQLITE_OK) {
            std::fflush(stdout);
            err(QStringLiteral("错误：%1\n").arg(QString::fromUtf8(sqlite3_errmsg(db))));
            return false;
        }
        if (!st)
            continue;  // blanks or a comment
        const int n = sqlite3_column_count(st);
        bool first = true;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (first && n > 0) {
                QStringList names;
                for (int i = 0; i < n; ++i)
                    names << QString::fromUtf8(sqlite3_column_name(st, i));
                outBytes(printer.begin(names));
            }
            first = false;
            QList<SqlValue> values;
            for (int i = 0; i < n; ++i)
                values << valueOf(st, i);
            outBytes(printer.row(values));
        }
        if (!first)
            outBytes(printer.end());
        std::fflush(stdout);
        if (rc != SQLITE_DONE) {
            err(QStringLiteral("错误：%1\n").arg(QString::fromUtf8(sqlite3_errmsg(db))));
            sqlite3_finalize(st);
            return false;
        }
        sqlite3_finalize(st);
    }
    return true;
}

}  // namespace

int cmdSql(const QStringList &argsIn)
{
    SqlMode mode = SqlMode::List;
    std::optional<bool> header;
    QStringList args;
    for (const QString &a : argsIn) {
        if (const auto m = sqlModeOption(a))
            mode = *m;
        else if (a == QLatin1String("--header"))
            header = true;
        else if (a == QLatin1String("--noheader"))
            header = false;
        else
            args << a;
    }
    if (args.size() > 1 || (args.size() == 1 && args[0].startsWith(QLatin1String("--")))) {
        err(QStringLiteral("用法：qinvera-admin sql [--csv|--tsv|--json|--list] [--header|--noheader] [查询]"
                           "（查询含空格时请加引号）\n"
                           "usage: qinvera-admin sql [--csv|--tsv|--json|--list] [--header|--noheader] [QUERY]\n"));
        return 2;
    }
    const QString path = store::defaultHomeDir() + QStringLiteral("/data/诗词.db");
    if (!QFileInfo::exists(path)) {
        err(QStringLiteral("找不到诗词库“%1”，请先运行 qinvera-admin seed\n").arg(path));
        return 1;
    }
    store::Database db;
    QString e;
    if (!db.open(path, &e)) {
        err(e + QLatin1Char('\n'));
        return 1;
    }
    const bool terminal = args.isEmpty() && isatty(STDIN_FILENO);
    // The header: asked for, else with CSV and TSV and at the prompt.
    SqlPrinter printer(mode, header.value_or(mode == SqlMode::Csv || mode == SqlMode::Tsv || terminal));
    if (args.size() == 1)
        return runStatements(db.handle(), args[0].toUtf8(), printer) ? 0 : 1;

    if (terminal)
        out(QStringLiteral("诗词库 %1（GBK 排序与字符索引已注册；语句以分号结束，Ctrl+D 退出）\n").arg(path));
    bool ok = true;
    std::string pending, line;
    while (true) {
        if (terminal) {
            std::fputs(pending.empty() ? "sql> " : "...> ", stdout);
            std::fflush(stdout);
        }
        if (!std::getline(std::cin, line))
            break;
        pending += line;
        pending += '\n';
        if (!sqlite3_complete(pending.c_str()))
            continue;
        ok = runStatements(db.handle(), QByteArray::fromStdString(pending), printer) && ok;
        pending.clear();
    }
    if (!pending.empty() && pending.find_first_not_of(" \t\r\n") != std::string::npos)
        ok = runStatements(db.handle(), QByteArray::fromStdString(pending), printer) && ok;
    if (terminal)
        out(QStringLiteral("\n"));
    return ok ? 0 : 1;
}

}  // namespace qinvera::admin
