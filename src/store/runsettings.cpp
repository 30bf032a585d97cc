#include "store/runsettings.h"

#include "store/text.h"

namespace qinvera::store {

bool textEquals(const QString &value, const QString &wanted, TextEquality mode)
{
    if (mode == TextEquality::Exact)
        return text::rtrimBlanks(value) == text::rtrimBlanks(wanted);
    return value.startsWith(wanted);
}

}  // namespace qinvera::store
