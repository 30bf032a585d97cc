#include "store/runsettings.h"

#include "store/text.h"

namespace qinvera::store {

bool textEquals(const QString &value, const QString &wanted, TextEquality mode)
{
    if (mode == TextEquality::Exact)
        return text::rtrimBlanks(value) == text::rtrimBlanks(wanted);
    if (mode == TextEquality::Shorter) {
        const QString a = text::rtrimBlanks(value), b = text::rtrimBlanks(wanted);
        return a.startsWith(b) || b.startsWith(a);
    }
    return value.startsWith(wanted);
}

}  // namespace qinvera::store
