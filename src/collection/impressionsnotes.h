#pragma once
// Rules of the impressions dialog 我的感想 (ImpressionsDialog) and the notes dialog 诗词注释
// (NotesDialog), and the writing of one poem by its number.
//
// Impressions are blocks in one memo, oldest first: "【{user}】的感想：", 15
// blanks, the date (yyyy.mm.dd), a line break and the text; blocks are
// separated by an empty line.  Memos store line breaks as LF.
#include "store/prompt.h"
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace qinvera::store {
class Store;
}

namespace qinvera::collection {

// The heading line of one block.
QString impressionHeading(const QString &user, const QDate &date);
// The memo after adding `newText`: unchanged for a blank text; the block
// alone for an empty memo; otherwise the memo, an empty line and the block.
QString appendImpression(const QString &memo, const QString &user, const QDate &date, const QString &newText);
// True when a text holds nothing but blanks and line breaks.
bool isBlankText(const QString &text);

inline const QString kClearImpressionsQuestion = QStringLiteral("清除原来的所有感想吗（请注意：清除后不能恢复！！）？");
inline const QString kNotesHeading = QStringLiteral("【注释】：");

// "确定" of ImpressionsDialog for poem `number`: appends the block, or, for a blank text
// on a poem with impressions, asks before clearing them.  False when there
// is no poem of that number (nothing changes).
bool confirmImpressions(store::Store &store, store::Prompt &prompt, qint64 number, const QString &user,
                        const QDate &date, const QString &newText);

// The notes after "确定" of NotesDialog: empty for a blank box; the heading, a line
// break and the box text when the notes were empty; otherwise the box text.
QString notesAfterEdit(const QString &oldNotes, const QString &box);
bool confirmNotes(store::Store &store, qint64 number, const QString &box);

// Fields of the first poem with this number (its record number in
// "_recno"); nothing when there is none.  The poem work area's pointer does
// not move.
std::optional<QVariantMap> poemByNumber(store::Store &store, qint64 number);
// Writes fields of that poem through the poem work area, whose pointer comes
// back to where it was.  False when there is no such poem.
bool writePoem(store::Store &store, qint64 number, const QVariantMap &values);

}  // namespace qinvera::collection
