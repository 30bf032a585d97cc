#pragma once
// How `qinvera-admin sql` prints the rows of a statement, in the modes of
// the sqlite3 shell:
//   list  columns joined with "|", the text as stored (the shell's default);
//   csv   RFC 4180: a field with a comma, quote or line break in quotes, a
//         quote doubled, lines ended by CRLF;
//   tsv   tab-separated, a tab, line break, carriage return or backslash in
//         a field written \t \n \r \\ so that every row is one line;
//   json  one array of objects per statement, a row a line; numbers as
//         numbers, NULL as null.
// A blob is written in hex as the SQL literal X'0A1B' (in JSON as that
// string); NULL is an empty field outside JSON.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace qinvera::admin {

enum class SqlMode { List, Csv, Tsv, Json };

// One value of a result row, as SQLite gives it.
struct SqlValue {
    enum class Type { Null, Integer, Real, Text, Blob };
    Type type = Type::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes;  // the text (UTF-8) or the blob
};

class SqlPrinter {
public:
    SqlPrinter(SqlMode mode, bool header) : m_mode(mode), m_header(header) {}

    // The text for a statement's first row (with the header when asked),
    // each further row, and the statement's end.
    QByteArray begin(const QStringList &columns);
    QByteArray row(const QList<SqlValue> &values);
    QByteArray end();

private:
    QByteArray field(const SqlValue &v) const;
    QByteArray jsonValue(const SqlValue &v) const;

    SqlMode m_mode;
    bool m_header;
    QStringList m_columns;
    bool m_firstRow = true;
};

// The mode named by an option of the sql command (--csv, --tsv, --json,
// --list); nothing for any other argument.
std::optional<SqlMode> sqlModeOption(const QString &argument);

}  // namespace qinvera::admin
