#pragma once
// What the poem browser opens beside itself for its current poem (the
// current record of the poem work area): author profile, impressions,
// notes, single-page view, pinyin annotation, favourites.
#include <QString>

class QWidget;

namespace qinvera::shell {
class Context;
}

namespace qinvera::browser {

// 录入作者信息: answers true when the dialog set a new condition on poem
// (该作者作品一览), so that the browser applies it.
bool openAuthorProfile(shell::Context &ctx, QWidget *parent);
// 录入我的感想
void openImpressions(shell::Context &ctx, QWidget *parent);
// 录入诗词注释
void openNotes(shell::Context &ctx, QWidget *parent);
// 单页显示 over the browser's record set
void openSinglePage(shell::Context &ctx, QWidget *parent);
// 注: the always-on-top pinyin annotation window for one character
void openPinyinNote(shell::Context &ctx, QWidget *parent, const QString &character);
// 收藏 and Ctrl+S: adds the current poem to the signed-in member's favourites
void addFavourite(shell::Context &ctx);

// Menu bar 个人经典收藏 and the first screen 个人收藏: the favourites screen.
void openFavourites(shell::Context &ctx);
// Menu bar 单字拼音注释录入: the pinyin annotation screen.
void openPinyinEntry(shell::Context &ctx);

}  // namespace qinvera::browser
