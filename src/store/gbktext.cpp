// The GBK order of Qt strings.  The order itself (gbk.cpp) works on code
// points and UTF-8 and needs nothing of Qt, so that the SQLite extension
// can be built from it.
#include "store/gbk.h"
#include "store/text.h"

namespace qinvera::store::gbk {

int compare(QStringView a, QStringView b)
{
    const QList<char32_t> ua = text::chars(a), ub = text::chars(b);
    const qsizetype n = std::min(ua.size(), ub.size());
    for (qsizetype i = 0; i < n; ++i) {
        const uint32_t ka = sortKey(ua[i]), kb = sortKey(ub[i]);
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    return ua.size() == ub.size() ? 0 : (ua.size() < ub.size() ? -1 : 1);
}

}  // namespace qinvera::store::gbk
