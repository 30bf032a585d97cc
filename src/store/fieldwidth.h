#pragma once
// Values that a table's character fields cannot hold whole.  The store cuts
// a text to its field's width when it writes it; the screens ask here first
// and refuse with the reason, so that nothing is cut off unseen.
#include <QString>
#include <QVariantMap>

namespace qinvera::store {

struct TableDef;

// The refusal of the first value (in the table's field order) wider than
// its character field, trailing blanks not counted: "{field}“{value}”太长：
// 最多 {width} 个字节（{width/2} 个汉字），请改短后再保存。"  Empty when every
// value fits; names that are no character field of the table are passed over.
QString tooWideRefusal(const TableDef &table, const QVariantMap &values);

}  // namespace qinvera::store
