#pragma once
// Run-wide settings read by every work area and by the condition compiler:
// text equality (exact until the browser first opens, prefix afterwards)
// and whether records with a deletion mark are visible.
#include <QObject>

namespace qinvera::store {

enum class TextEquality {
    Exact,   // equal texts, trailing blanks ignored
    Prefix,  // a text equals another when it begins with it
    Shorter  // the two texts agree up to the length of the shorter one
             // (grouped queries only; never a run-wide mode)
};

class RunSettings {
public:
    TextEquality equality() const { return m_equality; }
    void setEquality(TextEquality e)
    {
        if (e != m_equality) {
            m_equality = e;
            ++m_generation;
        }
    }
    bool showDeleted() const { return m_showDeleted; }
    void setShowDeleted(bool on)
    {
        if (on != m_showDeleted) {
            m_showDeleted = on;
            ++m_generation;
        }
    }
    // Changes whenever a setting changes; work areas recompile on a change.
    quint64 generation() const { return m_generation; }

private:
    TextEquality m_equality = TextEquality::Exact;
    bool m_showDeleted = false;
    quint64 m_generation = 1;
};

// Text equality under a mode, as the system's `=` on texts: exact ignores
// trailing blanks; prefix is true when `value` begins with `wanted`;
// shorter is true when one of the two (without trailing blanks) begins with
// the other.
bool textEquals(const QString &value, const QString &wanted, TextEquality mode);

}  // namespace qinvera::store
