#pragma once
// The edit cycle of the pinyin annotation entry (拼音注释录入) over the table
// py: four unbound boxes, the new/save/cancel rules and the look-up of a
// character typed into the 汉字 box.  Both the screen PinyinEntryWindow and the
// browser's small window PinyinCompanionWindow use it.
#include "framework/pagedprint.h"
#include "store/prompt.h"
#include <QString>

namespace qinvera::store {
class Store;
class WorkArea;
}  // namespace qinvera::store

namespace qinvera::pinyin {

struct PinyinBoxes {
    QString character, pinyin, otherReadings, notes;
    bool operator==(const PinyinBoxes &) const = default;
};

// The record of a character (exact equality), nothing when it has none.
// The py work area's pointer does not move.
bool pinyinRecord(store::Store &store, const QString &character, PinyinBoxes *out);
// Writes the boxes into the record of boxes.character, appending one when the
// character has none (PinyinCompanionWindow's "确认").  False for an empty character.
bool savePinyin(store::Store &store, const PinyinBoxes &boxes, QString *error = nullptr);

class PinyinEntry {
public:
    explicit PinyinEntry(store::Store &store);

    const PinyinBoxes &boxes() const { return m_boxes; }
    bool changed() const { return m_changed; }
    bool isNew() const { return m_new; }

    // The current record of py fills the boxes (nothing changed).
    void load();
    // 新增: empty boxes for a new character.
    void startNew();
    // Leaving the 汉字 box with `text`: a character that has a record makes
    // that record current and fills the boxes (saving then updates it, also
    // after 新增); otherwise a text other than the current record's marks
    // the entry changed.  Answers true when a record was brought in.
    bool leaveCharacter(const QString &text);
    // Leaving another box (py, dyz or zs) with its value.
    void leaveField(const QString &field, const QString &value);
    // 保存: appends a record when a new entry was started (unless the
    // character has one already), then writes the boxes into the current
    // record.  False with a message for an empty character.
    bool save(QString *error = nullptr);
    // 取消: the boxes come back from the current record.
    void cancel() { load(); }
    // Before the grid moves to another row: asks about unsaved changes and
    // saves on Yes.  Answers false when a save was wanted and failed.
    bool settle(store::Prompt &prompt);

private:
    store::WorkArea &area();
    store::Store &m_store;
    PinyinBoxes m_boxes;
    bool m_changed = false;
    bool m_new = false;
};

inline const QString kUnsavedQuestion = QStringLiteral("你的修改尚未保存，现在保存吗？");

}  // namespace qinvera::pinyin

namespace qinvera::pinyin {
// The print layout of the pinyin screen: every character of the py record
// set with its pinyin, other readings and notes, as an HTML table.
QString pinyinListHtml(store::WorkArea &py);
// The same list a block of characters at a time, printed page by page.
framework::LayoutBlocks pinyinListBlocks(store::WorkArea &py, int blockSize = 500);
}  // namespace qinvera::pinyin
