#include "quiz/flyingflower.h"

#include <QRandomGenerator>

#include "store/database.h"

namespace qinvera::quiz {

namespace sv = store::verseindex;

FlyingFlowerGame::FlyingFlowerGame(store::Database &db, const QString &character, std::function<int(int)> draw)
    : m_db(db), m_character(sv::searchedText(character)), m_draw(std::move(draw))
{
    if (!m_draw)
        m_draw = [](int n) { return int(QRandomGenerator::global()->bounded(n)); };
}

bool FlyingFlowerGame::said(const QString &line) const
{
    for (const Turn &t : m_turns)
        if (t.line.text == line)
            return true;
    return false;
}

FlyingFlowerGame::Verdict FlyingFlowerGame::readerSays(const QString &typed)
{
    const QString line = sv::searchedText(typed);
    if (line.isEmpty())
        return Verdict::Empty;
    if (!line.contains(m_character))
        return Verdict::LacksCharacter;
    if (said(line))
        return Verdict::AlreadySaid;
    // The whole line, from its first place: found by its rarest character.
    QList<sv::Hit> hits;
    if (!sv::find(m_db, {line, 1, int(line.toUcs4().size())}, hits) || hits.isEmpty())
        return Verdict::NotFound;
    m_turns.append({true, hits.first()});
    return Verdict::Accepted;
}

QString FlyingFlowerGame::message(Verdict v, const QString &character, const QString &typed)
{
    switch (v) {
    case Verdict::Accepted:
        return QString();
    case Verdict::Empty:
        return QStringLiteral("请输入一句诗。");
    case Verdict::LacksCharacter:
        return QStringLiteral("“%1”中没有“%2”字。").arg(typed.trimmed(), character);
    case Verdict::AlreadySaid:
        return QStringLiteral("“%1”已经说过了，请换一句。").arg(typed.trimmed());
    case Verdict::NotFound:
        return QStringLiteral("诗库中找不到“%1”这一句。").arg(typed.trimmed());
    }
    return QString();
}

bool FlyingFlowerGame::pick(const QList<sv::Hit> &hits)
{
    QList<const sv::Hit *> fresh;
    for (const sv::Hit &h : hits)
        if (!said(h.text))
            fresh << &h;
    if (fresh.isEmpty())
        return false;
    m_turns.append({false, *fresh.at(m_draw(int(fresh.size())))});
    return true;
}

bool FlyingFlowerGame::programAnswers()
{
    if (m_character.isEmpty())
        return false;
    // The starter selections first: few poems, read whole.
    {
        QList<sv::Hit> famous;
        store::Statement q = m_db.prepare(
            QStringLiteral("SELECT rowid, 题目, 作者, 年代, 出处, 内容 FROM main.poem WHERE _del = 0 AND 出处 IN "
                           "('唐诗三百首', '宋词三百首') AND instr(内容, ?) > 0 ORDER BY rowid"));
        q.bind(1, m_character);
        const store::ReadResult read = q.forEachRow([&] {
            const QStringList lines = sv::lines(q.text(5));
            for (int i = 0; i < lines.size(); ++i)
                if (sv::matches(lines[i], m_character, 0, 0))
                    famous.append({q.int64(0), i, lines[i], q.text(1), q.text(2), q.text(3), q.text(4)});
        });
        // A failed read leaves the search of the line index below.
        if (read.ok() && pick(famous))
            return true;
    }
    // Then a line of seven or five at a place drawn, and then any line.
    const int length = m_draw(2) == 0 ? 7 : 5;
    const int k = int(m_character.toUcs4().size());
    if (k <= length) {
        QList<sv::Hit> hits;
        if (sv::find(m_db, {m_character, 1 + m_draw(length - k + 1), length}, hits) && pick(hits))
            return true;
    }
    QList<sv::Hit> any;
    return sv::find(m_db, {m_character, 0, 0}, any) && pick(any);
}

}  // namespace qinvera::quiz
