/*
 * Turns the browser's commands into moves and filters on the shared poem work area, whose filter,
 * order and record pointer are the real state; the session itself adds only the count, the
 * caption, the chosen description and the number bound. open comes first and either keeps a filter
 * already set or restores the saved one, and close stores filter and poem number for the next
 * open. In between, commands that change the condition mostly end in applyCaptionAfterChange,
 * which renews the caption and puts the pointer on a poem. Problems go to the user through the
 * context's prompt.
 */
#include "search/browsersession.h"
#include "store/fields.h"

#include "search/bookmarks.h"
#include "search/conditions.h"
#include "search/quicksearch.h"
#include "search/searchlocate.h"
#include "shell/context.h"
#include "store/prompt.h"
#include "store/store.h"
#include "store/systemsettings.h"
#include "store/text.h"

namespace qinvera::search {

namespace {
const QString kNumber = store::fields::number;
const QString kQuerying = QStringLiteral("正在查询，请稍候......");
}  // namespace

BrowserSession::BrowserSession(shell::Context &ctx) : m_ctx(ctx) {}

store::WorkArea &BrowserSession::poem() { return m_ctx.store().poem(); }

QString BrowserSession::condition() { return poem().filter(); }

QString BrowserSession::highlight()
{
    // Only a condition that mentions the content field can point at a term in the poem text; for
    // others nothing is selected.
    const QString c = condition();
    return c.contains(store::fields::content) ? highlightTerm(c) : QString();
}

void BrowserSession::open(qint64 count)
{
    store::WorkArea &p = poem();
    const qint64 all = p.countAll();  // the table holds its records however the browser ends up
    // The number box reaches every poem number, also when numbers run past
    // the number of records (poems removed, or imported with their numbers).
    const qint64 highest = m_ctx.store().db().scalar(QStringLiteral("SELECT max(编号) FROM main.poem")).toLongLong();
    // With 300 records whose highest number is 412 the bound is 412. On an empty table max() is
    // NULL and reads as 0, so the 1 keeps the range valid.
    m_numberMax = std::max<qint64>({1, all, highest});
    m_poemCount = count;
    m_counting = false;
    // A filter set before opening wins over the saved condition, and `count` is taken as its
    // number of poems without counting again.
    if (p.hasFilter()) {
        m_caption = captionCounted(p.filter(), m_poemCount);
    } else {
        const store::SystemSettingsValues &xt = m_ctx.store().systemSettings().values();
        if (xt.restoreBrowseCondition) {
            const QString saved = xt.browseCondition;
            // A saved text that no longer parses (or that the bounds of the
            // condition language refuse) is reported and dropped: all poems
            // are shown.
            QString bad;
            if (!p.setFilter(saved, &bad)) {
                p.clearFilter();
                m_ctx.prompt().warning(bad);
                (void)m_ctx.store().systemSettings().update(
                    [](store::SystemSettingsValues &v) { v.browseCondition.clear(); });
            }
            // 0 means that no poem was remembered (a new library, or the
            // browser closed at the end position): the first poem is shown.
            const qint64 number = xt.browseNumber;
            // Makes the first poem current before the seek, which is skipped when the remembered
            // number is 0.
            p.goFirst();
            if (number != 0 && !p.seek(number, kNumber) && p.failed())
                m_ctx.prompt().warning(p.errorMessage());
            if (!p.hasFilter()) {
                m_poemCount = all;
                m_caption = captionAll(m_poemCount);
            } else {
                // The restored condition is not counted here, so the caption is made from the
                // filter text alone.
                m_caption = captionCurrent(p.filter(), true);
            }
        } else {
            m_poemCount = all;
            m_caption = captionAll(m_poemCount);
        }
    }
    m_conditionDescription = kAllRecords;
    m_ctx.store().settings().setEquality(store::TextEquality::Prefix);
}

void BrowserSession::close()
{
    store::WorkArea &p = poem();
    // Condition and number are read before clearFilter, which would wipe the one and could disturb
    // the other. At the end position 0 is stored, which open takes as no remembered poem.
    const QString condition = p.filter();
    const qint64 number = p.eof() ? 0 : p.number(kNumber);
    (void)m_ctx.store().systemSettings().update([&](store::SystemSettingsValues &v) {
        v.browseCondition = condition;
        v.browseNumber = number;
    });
    p.clearFilter();
    p.clearOrder();
}

void BrowserSession::applyCaptionAfterChange(bool keepCurrent)
{
    store::WorkArea &p = poem();
    if (p.hasFilter()) {
        const store::TransientNotice querying(m_ctx.prompt(), kQuerying);
        // Counting a filtered set is done only when the user switched it on; otherwise m_poemCount
        // keeps its earlier value and the caption carries no count.
        if (m_counting) {
            m_poemCount = p.count();
            m_caption = captionCounted(p.filter(), m_poemCount);
        } else {
            m_caption = captionCurrent(p.filter());
        }
        // Even with keepCurrent the pointer cannot stay at the end position, where no poem is
        // current.
        if (!keepCurrent || p.eof())
            p.goFirst();
    } else {
        m_poemCount = p.countAll();
        m_caption = captionAll(m_poemCount);
        // After a search that found nothing no poem was current.
        if (p.eof())
            p.goFirst();
    }
}

void BrowserSession::afterConditionChanged(bool keepCurrent) { applyCaptionAfterChange(keepCurrent); }

void BrowserSession::quickSearch(const QString &typed, const QString &entry, bool locate)
{
    store::WorkArea &p = poem();
    // The pinyin reading of the typed text is tried first; the ordinary quick search is used only
    // when that yields no condition.
    QString cond = pinyinSearchCondition(m_ctx.store().db(), typed, entry);
    if (cond.isEmpty())
        cond = quickSearchCondition(typed, entry);
    // Exact comparison, whatever the run-wide mode.
    if (store::text::trimBlanks(cond) == store::text::trimBlanks(p.filter()))
        return;
    // An empty condition clears the filter in the other mode, but gives nothing to locate.
    if (locate && cond.isEmpty())
        return;
    // The order is lifted for the search and put back at the end. The early returns come before
    // this point, so none of them can lose it. A newly filtered set therefore gets its first poem
    // by record order, not by the chosen sorting.
    const QString order = p.order();
    p.clearOrder();
    QString error;
    if (locate) {
        (void)m_ctx.store().systemSettings().update([&](store::SystemSettingsValues &v) {
            // Saved before the search runs, so table and condition are remembered even when no
            // poem matches.
            v.locateTable = QStringLiteral("POEM");
            v.locateCondition = cond;
        });
        // failed() tells a broken search from one that merely found nothing; only the former takes
        // over the area's message.
        if (!p.locate(cond, &error) && p.failed())
            error = p.errorMessage();
    } else {
        if (cond.isEmpty())
            p.clearFilter();
        else if (!p.setFilter(cond, &error) && error.isEmpty())
            error = QStringLiteral("无法使用条件：%1").arg(cond);
        // Caption and pointer are renewed only when the new condition was accepted.
        if (error.isEmpty())
            afterConditionChanged();
    }
    (void)p.setOrder(order);  // the order that was in force: a known tag
    if (!error.isEmpty())
        m_ctx.prompt().warning(error);
}

void BrowserSession::authorWorks()
{
    store::WorkArea &p = poem();
    if (p.eof())
        return;
    // The condition is built from the author number alone, so whatever else was in force is not
    // carried over.
    if (!p.setFilter(QStringLiteral("作者编号=%1").arg(p.number(store::fields::authorNumber))))
        return;
    p.goFirst();
}

void BrowserSession::setCounting(bool on)
{
    m_counting = on;
    // Switching off leaves count and caption as they stand until the condition next changes.
    if (!on)
        return;
    const store::TransientNotice processing(m_ctx.prompt(), QStringLiteral("正在处理,请稍候......"));
    m_poemCount = poem().count();
    m_caption = captionCounted(poem().filter(), m_poemCount);
}

void BrowserSession::sortBy(const QString &entry)
{
    // Text that is no sort entry, such as the list's own prompt, becomes an empty order, meaning
    // record order. The warning thus concerns a known entry that the table refused.
    if (!poem().setOrder(sortEntries().contains(entry) ? entry : QString()))
        m_ctx.prompt().warning(QStringLiteral("无法按“%1”排序：诗词库没有这个索引").arg(entry));
}

void BrowserSession::setShowDeleted(bool on) { m_ctx.store().settings().setShowDeleted(on); }

void BrowserSession::toggleMark(qint64 recno)
{
    store::WorkArea &p = poem();
    // Marking works on the current record, so the pointer has to visit `recno` and is brought back
    // afterwards.
    const qint64 back = p.recno();
    if (!p.goTo(recno))
        return;
    const bool done = p.isMarked() ? p.unmark() : p.mark();
    if (!done && p.failed())
        m_ctx.prompt().warning(p.errorMessage());
    p.returnTo(back);
}

bool BrowserSession::jumpToNumber(qint64 number)
{
    store::WorkArea &p = poem();
    const qint64 back = p.recno();
    if (p.seek(number, kNumber))
        return true;
    // A failed seek may have moved the pointer. It returns to the earlier record, or to the end
    // position when there was none (back is 0) or it can no longer be reached.
    if (back == 0 || !p.goTo(back))
        p.goEnd();
    return false;
}

bool BrowserSession::autoTick()
{
    store::WorkArea &p = poem();
    if (p.eof())
        return false;
    // The answer is true even when this step runs off the last poem; the next tick then finds the
    // end and answers false.
    p.next();
    return true;
}

int BrowserSession::turnDelaySeconds()
{
    // A stored delay of 0 or less becomes 1, so turning never runs without a pause.
    return int(std::max<qint64>(1, m_ctx.store().systemSettings().values().turnDelaySeconds));
}

QStringList BrowserSession::conditionList() { return SavedConditions(m_ctx.store()).descriptions(); }

void BrowserSession::chooseCondition(const QString &description)
{
    SavedConditions saved(m_ctx.store());
    const auto found = saved.conditionOf(description);
    // A description without a saved condition gives an empty text, which lifts the filter and
    // shows all poems.
    const QString cond = found.value_or(QString());
    store::WorkArea &p = poem();
    QString error;
    // Parsed before anything is touched, so a bad text leaves the filter, the caption and the
    // chosen description unchanged.
    if (!cond.trimmed().isEmpty() && !store::Condition::parse(cond, p.def(), &error)) {
        m_ctx.prompt().warning(QStringLiteral("条件【%1】无法使用：%2\n当前条件未改变。")
                                   .arg(store::text::trimBlanks(description), error));
        return;
    }
    if (cond.isEmpty())
        p.clearFilter();
    else if (!p.setFilter(cond, &error))
        return;  // parsed just above: cannot happen
    m_conditionDescription = description;
    // The shared state names a description only if a saved condition stands behind it; otherwise
    // it is emptied.
    m_ctx.state().appliedConditionDescription = found ? description : QString();
    applyCaptionAfterChange();
}

void BrowserSession::deleteCondition()
{
    // This entry stands for no condition at all, so there is nothing to delete.
    if (m_conditionDescription == kAllRecords)
        return;
    const QString shown = store::text::trimBlanks(m_conditionDescription);
    if (shown.isEmpty()) {
        m_ctx.prompt().info(QStringLiteral("请先在条件列表中选择要删除的条件。"));
        return;
    }
    // Only the saved entry is removed; the filter in force and m_conditionDescription stay as they
    // are.
    if (SavedConditions(m_ctx.store()).remove(shown))
        m_ctx.prompt().info(QStringLiteral("条件：【%1】已删除").arg(shown));
    else
        m_ctx.prompt().info(QStringLiteral("条件：【%1】已不存在，未删除任何条件。").arg(shown));
}

bool BrowserSession::saveCondition(const QString &description)
{
    SavedConditions saved(m_ctx.store());
    QString error;
    switch (saved.save(description, condition(), &error)) {
    case SavedConditions::SaveResult::Saved:
        return true;
    case SavedConditions::SaveResult::Exists:
        m_ctx.prompt().info(QStringLiteral("此说明已存在,请另输!"));
        return false;
    case SavedConditions::SaveResult::Failed:
        m_ctx.prompt().warning(error);
        return false;
    }
    return false;
}

QStringList BrowserSession::bookmarkList() { return Bookmarks(m_ctx.store()).entries(m_conditionDescription); }

void BrowserSession::storeBookmark(const QString &shownCondition)
{
    // Taken over even when no poem is current, because bookmarkList lists by this description.
    m_conditionDescription = shownCondition;
    store::WorkArea &p = poem();
    if (p.eof())
        return;
    const QString title = p.text(store::fields::title);
    QString error;
    if (!Bookmarks(m_ctx.store()).store(m_conditionDescription, p.number(kNumber), title, &error)) {
        m_ctx.prompt().warning(error);
        return;
    }
    m_ctx.prompt().info(
        QStringLiteral("%1,\"%2\"已成功加入到书签").arg(m_ctx.state().signedInMember, store::text::trimBlanks(title)));
}

// A bookmarked poem outside the current record set is not reached, and the current poem then
// stays.
void BrowserSession::chooseBookmark(const QString &entry) { jumpToNumber(Bookmarks::numberOf(entry)); }

void BrowserSession::deleteBookmark(const QString &entry, const QString &shownCondition)
{
    if (entry.isEmpty())
        return;
    // The description comes from the caller and not from m_conditionDescription; together with the
    // number it identifies the bookmark.
    if (Bookmarks(m_ctx.store()).remove(shownCondition, Bookmarks::numberOf(entry)))
        m_ctx.prompt().info(QStringLiteral("书签：【%1】已删除").arg(store::text::trimBlanks(entry)));
}

void BrowserSession::findNext() { locateNext(m_ctx, poem()); }

}  // namespace qinvera::search
