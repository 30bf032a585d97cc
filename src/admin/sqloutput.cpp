/*
 * Turns the result rows of an SQL statement into bytes for one of four output modes. A caller runs
 * begin() once per statement, then row() for each row, then end(), and writes out what each
 * returns. begin() stores the column names, which row() uses as JSON keys, and resets the
 * first-row flag that decides where the JSON array opens and whether end() closes it. The other
 * modes pass each value through field() and join the results with the mode's separator.
 */
#include "admin/sqloutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>

namespace qinvera::admin {

namespace {

QByteArray hexLiteral(const QByteArray &blob) { return "X'" + blob.toHex().toUpper() + "'"; }

QByteArray realText(double v)
{
    // Shortest form that reads back as the same number, as SQLite prints.
    QByteArray s = QByteArray::number(v, 'g', 17);
    // Tries growing precision until the text parses back to v: 2.5 fails with one digit and stops
    // at two. NaN never equals itself, so it keeps the 17-digit form.
    for (int precision = 1; precision <= 17; ++precision) {
        const QByteArray t = QByteArray::number(v, 'g', precision);
        if (t.toDouble() == v) {
            s = t;
            break;
        }
    }
    // Keeps a whole real distinct from an integer: 3 becomes 3.0. Exponent forms, infinities and
    // NaN stay as they are.
    if (!s.contains('.') && !s.contains('e') && !s.contains("inf") && !s.contains("nan"))
        s += ".0";
    return s;
}

QByteArray csvQuoted(const QByteArray &s)
{
    if (!s.contains(',') && !s.contains('"') && !s.contains('\n') && !s.contains('\r'))
        return s;
    QByteArray q = s;
    q.replace("\"", "\"\"");
    return '"' + q + '"';
}

QByteArray tsvEscaped(const QByteArray &s)
{
    // Working bytewise is sound for UTF-8, since these ASCII codes never occur inside a multibyte
    // character. Escaping the backslash keeps a stored \t distinct from a real tab.
    QByteArray r;
    r.reserve(s.size());
    for (const char c : s) {
        switch (c) {
        case '\\':
            r += "\\\\";
            break;
        case '\t':
            r += "\\t";
            break;
        case '\n':
            r += "\\n";
            break;
        case '\r':
            r += "\\r";
            break;
        default:
            r += c;
        }
    }
    return r;
}

QByteArray jsonString(const QString &s)
{
    // A one-element array written compactly, its brackets taken off.
    QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    // Qt does the string escaping; ["a"] loses its first and last byte and leaves "a" with its
    // quotes.
    return a.mid(1, a.size() - 2);
}

}  // namespace

QByteArray SqlPrinter::field(const SqlValue &v) const
{
    QByteArray s;
    switch (v.type) {
    case SqlValue::Type::Null:
        return {};
    case SqlValue::Type::Integer:
        return QByteArray::number(v.integer);
    case SqlValue::Type::Real:
        return realText(v.real);
    case SqlValue::Type::Blob:
        return hexLiteral(v.bytes);
    case SqlValue::Type::Text:
        s = v.bytes;
        break;
    }
    // Only text gets here; numbers and hex literals returned above hold no character that needs
    // quoting or escaping.
    if (m_mode == SqlMode::Csv)
        return csvQuoted(s);
    if (m_mode == SqlMode::Tsv)
        return tsvEscaped(s);
    return s;
}

QByteArray SqlPrinter::jsonValue(const SqlValue &v) const
{
    switch (v.type) {
    case SqlValue::Type::Null:
        return "null";
    case SqlValue::Type::Integer:
        return QByteArray::number(v.integer);
    case SqlValue::Type::Real:
        // JSON has no notation for infinity or NaN.
        return std::isfinite(v.real) ? realText(v.real) : QByteArray("null");
    case SqlValue::Type::Blob:
        return jsonString(QString::fromLatin1(hexLiteral(v.bytes)));
    case SqlValue::Type::Text:
        return jsonString(QString::fromUtf8(v.bytes));
    }
    return "null";
}

QByteArray SqlPrinter::begin(const QStringList &columns)
{
    m_columns = columns;
    m_firstRow = true;
    if (m_mode == SqlMode::Json || !m_header)
        return {};
    QList<QByteArray> names;
    for (const QString &c : columns) {
        SqlValue v{SqlValue::Type::Text, 0, 0, c.toUtf8()};
        names << field(v);
    }
    const char *separator = m_mode == SqlMode::Csv ? "," : m_mode == SqlMode::Tsv ? "\t" : "|";
    return names.join(separator) + (m_mode == SqlMode::Csv ? "\r\n" : "\n");
}

QByteArray SqlPrinter::row(const QList<SqlValue> &values)
{
    if (m_mode == SqlMode::Json) {
        // The separator goes before each later row, so no row needs to know whether it is the
        // last.
        QByteArray r = m_firstRow ? "[{" : ",\n{";
        for (int i = 0; i < values.size(); ++i) {
            if (i > 0)
                r += ',';
            r += jsonString(m_columns.value(i)) + ':' + jsonValue(values[i]);
        }
        m_firstRow = false;
        return r + '}';
    }
    m_firstRow = false;
    QList<QByteArray> fields;
    for (const SqlValue &v : values)
        fields << field(v);
    const char *separator = m_mode == SqlMode::Csv ? "," : m_mode == SqlMode::Tsv ? "\t" : "|";
    return fields.join(separator) + (m_mode == SqlMode::Csv ? "\r\n" : "\n");
}

QByteArray SqlPrinter::end()
{
    // Without a row no bracket was opened, so an empty result prints nothing.
    if (m_mode == SqlMode::Json && !m_firstRow)
        return "]\n";
    return {};
}

std::optional<SqlMode> sqlModeOption(const QString &argument)
{
    if (argument == QLatin1String("--list"))
        return SqlMode::List;
    if (argument == QLatin1String("--csv"))
        return SqlMode::Csv;
    if (argument == QLatin1String("--tsv"))
        return SqlMode::Tsv;
    if (argument == QLatin1String("--json"))
        return SqlMode::Json;
    return std::nullopt;
}

}  // namespace qinvera::admin
