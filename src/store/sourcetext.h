#pragma once
// The text of a poem as its source prints it.  The import stores every
// poem in simplified characters (what the program searches and checks);
// when the source printed it in traditional ones, its title, author and
// text as printed are kept beside it in the companion table poem_original,
// keyed by the poem record's rowid.  The poem records themselves, which the
// other tools and the exchange formats read, are never changed.  Triggers
// drop a poem's source text when the poem goes or its title, author or text
// is edited, so a kept text always belongs to the record as it stands.
#include <QByteArray>
#include <QString>
#include <optional>

#include "store/database.h"

namespace qinvera::store::sourcetext {

// The companion table and its triggers, made when missing.
bool ensure(Database &db, QString *error = nullptr);
// The number of poems whose source text is kept (0 when the table is missing).
qint64 count(Database &db);

// Writes source texts in the caller's transaction (one prepared statement).
class Writer {
public:
    explicit Writer(Database &db) : m_db(db) {}
    // False on a database error (error says which).
    bool add(qint64 rowid, const QByteArray &title, const QByteArray &author, const QByteArray &content,
             QString *error = nullptr);

private:
    Database &m_db;
    Statement m_insert;
};

struct Text {
    QString title, author, content;
};
// The kept source text of a poem; nothing when none is kept.
std::optional<Text> read(Database &db, qint64 rowid);

// A poem shown in traditional characters: its source text when one is kept
// (fromSource), else the stored simplified text through OpenCC s2t.
struct Traditional {
    Text text;
    bool fromSource = false;
};
Traditional traditional(Database &db, qint64 rowid, const Text &simplified);

// What a view in 繁體 says of the text it shows.
inline QString noteFor(bool fromSource)
{
    return fromSource ? QStringLiteral("繁體（出处原文）") : QStringLiteral("繁體（由简体转换）");
}

}  // namespace qinvera::store::sourcetext
