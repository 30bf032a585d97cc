#pragma once
// The tables of the system: fields (name, kind, width), index tags, where
// each table lives.  Every other part of the program names tables and
// fields; only this file knows their layout.
#include <QList>
#include <QString>
#include <QStringList>

namespace qinvera::store {

enum class FieldKind {
    Char,     // C n: text of n bytes (stored without trailing blanks)
    Number,   // N n or N n,d
    Memo,     // M: text of any length
    Logical,  // L
    DateTime  // T
};

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Char;
    int width = 0;            // bytes for Char, digits for Number
    int decimals = 0;         // Number only
    bool autoNumber = false;  // filled by the store on append

    bool isText() const { return kind == FieldKind::Char || kind == FieldKind::Memo; }
};

// A named order.  Keys are compared field by field (text by GBK code);
// a unique tag holds only the first record (by record number) of each key.
struct TagDef {
    QString name;
    QStringList fields;
    bool descending = false;
    bool unique = false;
    QString indexFile;  // the index file the tag belongs to ("poemcdx", "upoemcdx"; empty: the table's own)
};

enum class Location {
    Catalogue,  // the database data/诗词.db
    Memory,     // scratch tables, created anew per run of their operation
    Exchange    // a database file of its own in the home folder
};

struct TableDef {
    QString name;
    QList<FieldDef> fields;
    QList<TagDef> tags;
    Location location = Location::Catalogue;
    QString viewSql;   // non-empty for a view: its SELECT
    QString viewBase;  // for a view: the table whose rows it shows (marks go there)

    bool isView() const { return !viewSql.isEmpty(); }
    const FieldDef *field(const QString &name) const;  // case-insensitive for ASCII names
    int fieldIndex(const QString &name) const;
    const TagDef *tag(const QString &name) const;  // case-insensitive for ASCII names
    QString autoNumberField() const;               // empty when none
    // The SQLite schema name the table lives in ("main", "mem", or the exchange file's).
    QString schemaName() const;
    // schema-qualified, quoted name for SQL text.
    QString sqlName() const;
};

// Name of the deletion-mark column of every table.
inline const QString kDeletedColumn = QStringLiteral("_del");

namespace schema {

const QList<TableDef> &all();
// nullptr when unknown.  Names are case-insensitive ("POEM" = "poem").
const TableDef *find(const QString &table);
// The nine tags of poemcdx, in build order.
QList<TagDef> poemcdxTags();
// SQL index name of a tag.
QString indexName(const TableDef &t, const TagDef &tag);
// CREATE TABLE / CREATE INDEX statements for a table (without schema prefix
// when `schemaName` is empty).
QString createTableSql(const TableDef &t, const QString &schemaName);
QStringList createIndexSql(const TableDef &t, const QString &schemaName, const QString &indexFile = QString());
// The write guards of a table of the catalogue with indexes: triggers
// before an insert, update and delete that call gbk::kWriteGuardFunction.
QStringList writeGuardSql(const TableDef &t);

}  // namespace schema
}  // namespace qinvera::store
