#pragma once
// The poem being written in a workbench: its text, the tone strip beside
// it, the tune pattern (fill-ci workbench) and the undo of recent edits.
//
// The writing box hands in its whole text after every change together with
// the cursor and whether the change came from the keyboard or from a paste.
// The draft finds out itself what changed (a character typed, typed over,
// deleted, a line break, a phrase committed by the input method, a
// selection replaced), runs the strip update for it, and answers the new
// strip, the selections of strip and pattern, and the live tone prompt to
// raise.  Because the change is read from the texts and not from the last
// key, the strip never drifts from the text, whatever the widget did; and
// where the update of one change would leave a rhyme mark behind (a
// sentence end typed or deleted, a character put in before one, the first
// couplet joined on one line) the strip becomes the full recompute, the
// strip that reopening the poem shows.
#include <QList>
#include <QString>

#include "composition/rhymetable.h"
#include "composition/tonestrip.h"

namespace qinvera::store {
class Store;
}

namespace qinvera::workbench {

using composition::TextSelection;
using composition::Workbench;

enum class ChangeSource {
    Keyboard,  // typed keys and input-method commits
    Paste      // Ctrl+V, the paste command, a drop: the strip is recomputed, no prompt
};

struct DraftUpdate {
    QString strip;
    TextSelection stripSelection;
    TextSelection patternSelection;  // fill-ci workbench
    QString prompt;                  // "此处当用平声" / "此处当用仄声", or empty
    bool recomputed = false;         // the whole strip was computed anew
};

// What an undo gives back to the writing box.
struct DraftRestore {
    QString text;
    QString strip;
    int cursor = 0;  // UTF-16 position in text
};

class Draft {
public:
    // Tones from the store's kept rhyme table (read again when it changes).
    Draft(store::Store &store, Workbench kind);
    // Tones from a table the caller keeps alive.
    Draft(const composition::RhymeTable &table, Workbench kind);

    Workbench kind() const { return m_kind; }
    const QString &text() const { return m_text; }
    const QString &strip() const { return m_strip; }
    const QString &pattern() const { return m_pattern; }

    // A record's text was loaded: full recompute, the undo history goes.
    void load(const QString &text);
    // Empties text, strip and history (a new record).
    void clear();
    // The tune pattern the live prompt and the pattern selection use.
    void setPattern(const QString &pattern) { m_pattern = pattern; }
    // Recomputes the strip of the current text (after the rhyme table
    // changed, say); the history stays.
    void recompute();

    // The writing box changed to `newText`; `cursor` is its cursor after the
    // change (UTF-16 position).
    DraftUpdate change(const QString &newText, int cursor, ChangeSource source);
    // The cursor moved without a change (cursor keys, a click): the strip's
    // and the pattern's selections at the cursor.
    DraftUpdate cursorMoved(int cursor) const;

    // Undo of the last edit: text, strip and cursor as they were before it.
    bool canUndo() const { return !m_history.isEmpty(); }
    DraftRestore undo();
    static constexpr int kHistoryDepth = 200;

private:
    struct Step {
        QString text;
        int cursorBytes = 0;
        composition::StripKey key = composition::StripKey::Other;
        composition::EditMode mode = composition::EditMode::Insert;
    };
    const composition::RhymeTable &table() const;
    DraftUpdate run(const QList<Step> &steps);

    store::Store *m_store = nullptr;
    const composition::RhymeTable *m_table = nullptr;
    Workbench m_kind;
    QString m_text;
    QString m_strip;
    QString m_pattern;
    QList<DraftRestore> m_history;
};

// The change between two texts, anchored at the cursor after it: `removed`
// characters of the old text at character index `at` were replaced by
// `inserted`.  The cursor decides between equal neighbours (a character
// typed before or after the same character).
struct TextChange {
    int at = 0;  // character index
    QString removed;
    QString inserted;
    bool isNone() const { return removed.isEmpty() && inserted.isEmpty(); }
};
TextChange textChange(const QString &oldText, const QString &newText, int cursorChars);

}  // namespace qinvera::workbench
