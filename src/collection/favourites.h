#pragma once
// Personal favourites (收藏夹): adding a poem for the signed-in member, the
// member's record set on the view poemscsc, removing a favourite, and the
// print layout poemcs.
//
// The favourites screen reads the view poemscsc, so its rows follow later
// edits of the poems (impressions or notes written from the screen) at once:
// the screen only re-reads the current row.
#include <QString>
#include <QStringList>

#include "store/prompt.h"

namespace qinvera::store {
class Store;
class WorkArea;
}  // namespace qinvera::store

namespace qinvera::collection {

// The message shown after adding, both when the poem was added and when it
// already was a favourite.
QString favouriteAddedText(const QString &user, const QString &title);

// Adds poem `number` (title `title`) to `user`'s favourites unless the pair
// (user, number) is already there (compared exactly, whatever the run-wide
// text equality).  Answers the message to show.
store::Message addFavourite(store::Store &store, const QString &user, qint64 number, const QString &title);
// The same for the current poem of the poem work area; a notice when no poem
// is current.
store::Message addCurrentPoem(store::Store &store, const QString &user);

// Restricts the view to `user`'s favourites and goes to the first row.
void openFavouriteSet(store::Store &store, const QString &user);
// Removes the restriction (closing the screen).
void closeFavouriteSet(store::Store &store);

// The page "作者信息" of a row: 简介 and 评述 of the poet with that author
// number; both empty when there is none.
struct AuthorTexts {
    QString profile;
    QString commentary;
};
AuthorTexts authorTexts(store::Store &store, qint64 authorNumber);

// Print options of the layout poemcs.
struct PoemPrintOptions {
    bool notes = true;        // 考证
    bool impressions = true;  // 感想
    bool source = true;       // 出处
    int alignment = 1;        // 1 left, 2 right, 3 centred
};

// One poem as the layout prints it.
struct PrintedPoem {
    qint64 number = 0;
    QString title, author, era, genre, category, content, notes, impressions, source;
};

// The layout poemcs: an HTML document with one section per poem (each after
// the first on a new page), a heading line and the footer "{user}的收藏".
QString poemcsHtml(const QList<PrintedPoem> &poems, const PoemPrintOptions &options, const QString &heading);
// Every row of the view's record set (the member's favourites) as printed poems.
QList<PrintedPoem> favouritesForPrint(store::WorkArea &view);

}  // namespace qinvera::collection
