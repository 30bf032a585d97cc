#pragma once
// Condition texts: expressions over the fields of one table, as the search
// screens write them and as saved conditions keep them.
//
//   "月"$内容 .or. 作者="李白" .and. (作者编号=12 .or. .not. 体裁=="词")
//
// Forms: text literals in double (or single) quotes, numbers (with a decimal
// point), .T. and .F., fields bare or table-qualified (poem.内容), the
// operators $ (case-sensitive containment), = (text equality under the
// run-wide mode), == (always exact), <> # != (not equal), < <= > >=, .and.
// .or. .not. (letters in any case) and parentheses.
//
// A condition is parsed once into a tree and compiled to SQL with bound
// parameters: user text never becomes SQL text.  The compiled text serves as
// a WHERE clause of a record set and as the selection of a grouped query.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>

#include "store/runsettings.h"
#include "store/schema.h"

namespace qinvera::store {

struct CompiledCondition {
    QString sql;          // empty: no condition
    QVariantList params;  // bound in order to the '?' of sql
};

struct ConditionNode;

class Condition {
public:
    Condition() = default;  // the empty condition (all records)

    // Parses `text` against the fields of `table`.  On failure answers
    // nothing and puts a message in Chinese into *error.
    static std::optional<Condition> parse(const QString &text, const TableDef &table, QString *error = nullptr);

    bool isEmpty() const { return !m_root; }
    const QString &text() const { return m_text; }
    // `charIndex`: containment in the indexed fields of poem may use the
    // character index (charindex.h) instead of reading every record.
    CompiledCondition compile(TextEquality mode, bool charIndex = false) const;
    // When the whole condition is made of containment tests of literals in
    // the fields the character index covers: its query for the index.
    QString charIndexQuery() const;
    // True when every literal of that query is one character: the index
    // then answers a count by walking its document lists alone, cheaper
    // than reading the matching record numbers out one by one.
    bool charIndexTermsAreSingle() const;

private:
    QString m_text;
    std::shared_ptr<const ConditionNode> m_root;
    QStringList m_tagged;  // the fields that head a tag of the table
};

// Writes a text value as a condition literal ("…", or '…' when the text
// holds a double quote; a text holding both kinds of quote is split and
// joined with +, which the parser reads as concatenation).
QString conditionLiteral(const QString &value);

}  // namespace qinvera::store
