#pragma once
// 飞花令: the reader and the program take turns naming a verse line that
// holds the chosen character (or phrase).  The program checks the
// reader's line against the library's line index (found, holds the
// character, not said before) and answers with a line not yet said,
// preferring famous poems: those of the starter selections (唐诗三百首,
// 宋词三百首) first.
#include <QList>
#include <QString>
#include <functional>

#include "store/verseindex.h"

namespace qinvera::store {
class Database;
}

namespace qinvera::quiz {

class FlyingFlowerGame {
public:
    struct Turn {
        bool reader = false;  // said by the reader (else by the program)
        store::verseindex::Hit line;
    };
    enum class Verdict { Accepted, Empty, LacksCharacter, AlreadySaid, NotFound };

    // `draw(n)` picks a number from 0 to n-1 (random in the program, fixed
    // in tests).
    FlyingFlowerGame(store::Database &db, const QString &character, std::function<int(int)> draw = {});

    // The character as the game looks for it (simplified); empty when the
    // chosen text holds no Chinese character.
    QString character() const { return m_character; }
    const QList<Turn> &turns() const { return m_turns; }

    // Checks and takes the reader's line; the verdict says why a line is
    // refused, message() in words.  An accepted line's poem is in the last turn.
    Verdict readerSays(const QString &typed);
    static QString message(Verdict v, const QString &character, const QString &typed);
    // The program's line: an unused one, from the starter selections when
    // they hold one; false when the library has no line left.
    bool programAnswers();
    // True when the line (its characters, simplified) has been said.
    bool said(const QString &line) const;

private:
    bool pick(const QList<store::verseindex::Hit> &hits);

    store::Database &m_db;
    QString m_character;
    std::function<int(int)> m_draw;
    QList<Turn> m_turns;
};

}  // namespace qinvera::quiz
