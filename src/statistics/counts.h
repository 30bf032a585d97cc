#pragma once
// Count statistics: how many poems fall under each value, or each
// combination of values, of up to four fields of poem (年代, 作者, 体裁,
// 类别), optionally within a saved condition.  One grouped query built from
// the compiled condition, with bound parameters.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qinvera::store {
class Store;
}

namespace qinvera::statistics {

// The four items in their offered order, with their fields.
struct CountItem {
    QString caption;  // "按年代"
    QString field;    // "年代"
};
const QList<CountItem> &countItems();
// The field of an item caption; empty when it is none of the four.
QString countItemField(const QString &caption);

struct CountRequest {
    QString condition;         // condition text; empty or "所有记录": all poems
    QStringList groupFields;   // in the chosen order; empty: one row
    bool mostFirst = true;     // 诗词条数从多到少
    bool byFirstItem = false;  // 按统计项目排序
};

struct CountRow {
    QStringList values;  // the group fields' stored values
    qint64 count = 0;
};

struct CountResult {
    QStringList groupFields;
    QList<CountRow> rows;
    qint64 total() const;
};

// Runs the grouped query.  Poems with a deletion mark are left out unless
// marked records are visible; text equality inside the condition compares
// up to the length of the shorter text.  Without group fields the result
// is one row.  Nothing, with a message in *error, for a bad condition.
std::optional<CountResult> countPoems(store::Store &store, const CountRequest &request, QString *error = nullptr);

// The result screen's caption.
QString countCaption(const CountResult &result);

// The condition selecting the poems of one row: the request's condition in
// parentheses (unless it selects all poems), joined by .and. with the
// exact equality of each group field in the fixed order 年代, 作者, 体裁,
// 类别.  Empty when it selects all poems.
QString rowCondition(const QString &condition, const QStringList &groupFields, const CountRow &row);

// Tab-separated: a header of the group fields and "诗词条数", then one line
// per row.
QString countTsv(const CountResult &result);

// True when a condition text selects all poems (empty or "所有记录").
bool selectsAll(const QString &condition);

}  // namespace qinvera::statistics
