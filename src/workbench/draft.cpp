#include "workbench/draft.h"

#include "store/store.h"
#include "store/text.h"

#include <algorithm>

namespace qinvera::workbench {

using composition::EditMode;
using composition::StripKey;
namespace text = store::text;

namespace {

// A keyboard change that inserts more characters than this at once is
// handled like a paste (no input method commits so much in one go).
constexpr int kLongestTypedRun = 16;

// Whether two strips hold the same cells line by line (the blank that
// Enter leaves at the end of a strip line is no cell).
bool sameCells(const QString &a, const QString &b)
{
    const QStringList la = a.split(QLatin1Char('\n')), lb = b.split(QLatin1Char('\n'));
    if (la.size() != lb.size())
        return false;
    for (qsizetype i = 0; i < la.size(); ++i)
        if (la[i] != lb[i] && composition::stripCells(la[i]) != composition::stripCells(lb[i]))
            return false;
    return true;
}

}  // namespace

TextChange textChange(const QString &oldText, const QString &newText, int cursorChars)
{
    const QList<char32_t> o = text::chars(oldText);
    const QList<char32_t> n = text::chars(newText);
    const int on = int(o.size()), nn = int(n.size());
    const int c = std::clamp(cursorChars, 0, nn);
    int s = 0;
    const int maxSuffix = std::min({on, nn, nn - c});
    while (s < maxSuffix && o[on - 1 - s] == n[nn - 1 - s])
        ++s;
    int p = 0;
    const int maxPrefix = std::min(on, nn) - s;
    while (p < maxPrefix && o[p] == n[p])
        ++p;
    TextChange ch;
    ch.at = p;
    ch.removed = QString::fromUcs4(o.constData() + p, on - s - p);
    ch.inserted = QString::fromUcs4(n.constData() + p, nn - s - p);
    return ch;
}

Draft::Draft(store::Store &store, Workbench kind) : m_store(&store), m_kind(kind) {}

Draft::Draft(const composition::RhymeTable &table, Workbench kind) : m_table(&table), m_kind(kind) {}

const composition::RhymeTable &Draft::table() const
{
    return m_store ? composition::RhymeTable::of(*m_store) : *m_table;
}

void Draft::load(const QString &t)
{
    m_text = t;
    m_strip = composition::toneStrip(table(), m_text, m_kind);
    m_history.clear();
}

void Draft::clear()
{
    m_text.clear();
    m_strip.clear();
    m_history.clear();
}

void Draft::recompute() { m_strip = composition::toneStrip(table(), m_text, m_kind); }

DraftUpdate Draft::run(const QList<Step> &steps)
{
    DraftUpdate out;
    for (const Step &st : steps) {
        const composition::StripUpdate u =
            composition::updateToneStrip(table(), st.text, st.cursorBytes, st.key, st.mode, m_strip, m_kind, m_pattern);
        m_strip = u.strip;
        out.stripSelection = u.selection;
        out.patternSelection = u.patternSelection;
        out.recomputed = out.recomputed || u.recomputed;
        if (out.prompt.isEmpty())
            out.prompt = u.prompt;  // one prompt per change, for its first misplaced character
    }
    out.strip = m_strip;
    return out;
}

DraftUpdate Draft::change(const QString &newText, int cursor, ChangeSource source)
{
    const int cursorChars = text::charIndexOfUtf16(newText, cursor);
    const TextChange ch = textChange(m_text, newText, cursorChars);
    if (ch.isNone()) {
        m_text = newText;
        return cursorMoved(cursor);
    }

    const QString head = text::mid(m_text, 0, ch.at);
    const QString tail = text::mid(m_text, ch.at + text::length(ch.removed));
    m_history.append({m_text, m_strip, text::utf16PosOfChar(m_text, ch.at + text::length(ch.removed))});
    if (m_history.size() > kHistoryDepth)
        m_history.removeFirst();

    QList<Step> steps;
    const QList<char32_t> ins = text::chars(ch.inserted);
    const int removedChars = text::length(ch.removed);
    if (source == ChangeSource::Paste || ins.size() > kLongestTypedRun) {
        steps.append({newText, text::width(newText.left(cursor)), StripKey::Paste, EditMode::Insert});
    } else if (removedChars == 1 && ins.size() == 1 && ins[0] != U'\n' && ch.removed != QStringLiteral("\n")) {
        // A character typed over another.
        steps.append({newText, text::width(head) + text::charWidth(ins[0]), StripKey::Other, EditMode::Overwrite});
    } else {
        if (removedChars > 0)
            steps.append({head + tail, text::width(head), StripKey::Backspace, EditMode::Insert});
        QString typed = head;
        for (char32_t c : ins) {
            typed += QString::fromUcs4(&c, 1);
            steps.append(
                {typed + tail, text::width(typed), c == U'\n' ? StripKey::Enter : StripKey::Other, EditMode::Insert});
        }
    }
    m_text = newText;
    DraftUpdate u = run(steps);
    if (!u.recomputed) {
        // The update of one change leaves rhyme marks where they were: a
        // sentence end typed or taken out, a character put in before one, a
        // line joined into the first couplet.  The strip then becomes what
        // reopening the poem shows, so that it never drifts from the text.
        const QString full = composition::toneStrip(table(), m_text, m_kind);
        if (!sameCells(full, m_strip)) {
            m_strip = full;
            u.strip = full;
            u.recomputed = true;
            // The cell of the character before the cursor, as after typing it.
            const int ci = text::charIndexOfUtf16(newText, cursor);
            const int before = ci > 0 ? text::charWidth(text::charAt(newText, ci - 1)) : 0;
            const int bytes = text::width(newText.left(cursor)) - (before == 2 ? 2 : 0);
            u.stripSelection = composition::cursorSelection(m_text, bytes, m_strip, m_kind, m_pattern).selection;
        }
    }
    return u;
}

DraftUpdate Draft::cursorMoved(int cursor) const
{
    const composition::StripUpdate u =
        composition::cursorSelection(m_text, text::width(m_text.left(cursor)), m_strip, m_kind, m_pattern);
    DraftUpdate out;
    out.strip = m_strip;
    out.stripSelection = u.selection;
    out.patternSelection = u.patternSelection;
    return out;
}

DraftRestore Draft::undo()
{
    if (m_history.isEmpty())
        return {m_text, m_strip, int(m_text.size())};
    const DraftRestore r = m_history.takeLast();
    m_text = r.text;
    m_strip = r.strip;
    return r;
}

}  // namespace qinvera::workbench
