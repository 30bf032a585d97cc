#pragma once
// Condition texts written by the conditional query and the search dialog:
// comparisons of a poem field with one quoted value or a number, joined by
// .AND. and .OR.  Fields are written table-qualified (Poem.内容), numbers
// with "." as the decimal point whatever the user's number format is.
#include <QList>
#include <QString>
#include <QStringList>

namespace qinvera::store {
struct TableDef;
}

namespace qinvera::search {

enum class Comparison { Contains, NotContains, Equal, ExactEqual, NotEqual, Less, LessEqual, Greater, GreaterEqual };

struct ComparisonRow {
    QString field;
    Comparison op = Comparison::Contains;
    QString value;
    bool orWithPrevious = false;  // joined to the row before by .OR. (else .AND.)
};

// Captions of the comparisons, in the order of the enum.
QStringList comparisonCaptions();
// Fields a user may compare (the table's fields without the deletion mark).
QStringList comparableFields(const store::TableDef &table);

// One comparison as condition text; empty with *error set when the value
// does not suit the field (a number field needs a number; containment
// needs a text field).
QString comparisonText(const store::TableDef &table, const ComparisonRow &row, QString *error = nullptr);
// The rows joined; rows with an empty value on a text field are left out.
QString buildCondition(const store::TableDef &table, const QList<ComparisonRow> &rows, QString *error = nullptr);

}  // namespace qinvera::search
