#include "store/fieldwidth.h"

#include "store/schema.h"
#include "store/text.h"

namespace qinvera::store {

QString tooWideRefusal(const TableDef &table, const QVariantMap &values)
{
    for (const FieldDef &f : table.fields) {
        if (f.kind != FieldKind::Char)
            continue;
        const auto it = values.constFind(f.name);
        if (it == values.constEnd())
            continue;
        const QString value = text::rtrimBlanks(it.value().toString());
        if (text::width(value) > f.width)
            return QStringLiteral("%1“%2”太长：最多 %3 个字节（%4 个汉字），请改短后再保存。")
                .arg(f.name, value)
                .arg(f.width)
                .arg(f.width / 2);
    }
    return {};
}

}  // namespace qinvera::store
