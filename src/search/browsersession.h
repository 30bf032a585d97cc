#pragma once
// The poem browser's decisions, apart from its window: opening and closing
// (restore and save of the condition and the poem), the condition-applied
// routine afterConditionChanged, the quick search, counting, sorting, jumps, automatic
// turning, saved conditions, bookmarks, find next.  The window poemll holds
// one session and refreshes itself after every call.
//
// The record pointer of the shared poem work area is the current poem.
#include <QString>
#include <QStringList>

namespace qinvera::shell {
class Context;
}
namespace qinvera::store {
class WorkArea;
}

namespace qinvera::search {

inline const QString kAllRecords = QStringLiteral("全部记录");

class BrowserSession {
public:
    explicit BrowserSession(shell::Context &ctx);

    // ---- opening and closing
    // Bounds of the number box, poemCount, caption, restore of the last condition
    // and poem, conditionDescription, prefix equality for the rest of the run.
    void open(qint64 count);
    // Saves condition and poem number into poemxt, clears the condition and
    // sets record order.
    void close();

    qint64 poemCount() const { return m_poemCount; }
    const QString &caption() const { return m_caption; }
    const QString &conditionDescription() const { return m_conditionDescription; }
    qint64 numberMax() const { return m_numberMax; }

    // ---- the condition in force
    QString condition();
    // The term selected in the poem text: the highlight term of the
    // condition when it holds 内容, else empty.
    QString highlight();
    // afterConditionChanged: after anything changed the condition of poem.  The first
    // poem becomes current, unless `keepCurrent` (a record the search dialog
    // located stays current).
    void afterConditionChanged(bool keepCurrent = false);
    // Quick search (Enter or Tab in its box).  `locate` is the "定位" choice.
    void quickSearch(const QString &typed, const QString &entry, bool locate);
    // "该作者作品一览": the poems with the current poem's author number.
    void authorWorks();

    // ---- counting, order, visibility
    bool counting() const { return m_counting; }
    void setCounting(bool on);
    // A sort-list entry (or the prompt "排序方式选择" for record order).
    void sortBy(const QString &entry);
    void setShowDeleted(bool on);
    // Sets or clears the deletion mark of one poem; the pointer stays.
    void toggleMark(qint64 recno);

    // ---- movement
    // Looks a poem number up within the record set; the current poem stays
    // when it is not there.  True when found.
    bool jumpToNumber(qint64 number);
    // One tick of automatic turning: the next poem unless at the end.
    // Answers false when nothing moved.
    bool autoTick();
    // Seconds between automatic turns (poemxt.翻页延时数, at least 1).
    int turnDelaySeconds();

    // ---- saved conditions and bookmarks
    QStringList conditionList();
    // Choosing an entry of the condition list.  A saved text that cannot be
    // applied is reported and changes nothing.
    void chooseCondition(const QString &description);
    // 删条件
    void deleteCondition();
    // Saving the condition in force under a description (poemtjsm): false
    // (with the refusal shown) when the description exists.
    bool saveCondition(const QString &description);
    // Bookmark list for conditionDescription.
    QStringList bookmarkList();
    // 存书签 with the entry shown in the condition list ("" when none was
    // chosen since opening).
    void storeBookmark(const QString &shownCondition);
    void chooseBookmark(const QString &entry);
    void deleteBookmark(const QString &entry, const QString &shownCondition);

    // ---- find next (locateNext) on poem
    void findNext();

private:
    store::WorkArea &poem();
    void applyCaptionAfterChange(bool keepCurrent = false);

    shell::Context &m_ctx;
    qint64 m_poemCount = 0;
    qint64 m_numberMax = 1;
    QString m_caption;
    QString m_conditionDescription = kAllRecords;
    bool m_counting = false;
};

}  // namespace qinvera::search
