#pragma once
// 中华新韵 (the fourteen rhymes of modern Mandarin) read from pinyin: the
// rhyme and the tone class of one syllable written with tone marks
// ("zhōng", "kàn", "lǜ").  Tones 1 and 2 are level, 3 and 4 oblique; a
// syllable without a tone mark (the neutral tone) has no tone class.
#include <QString>
#include <QStringList>

#include "composition/rhymetable.h"

namespace qinvera::composition {

struct NewRhymeReading {
    int rhyme = 0;             // 1 … 14, 0 when the syllable has none (ń, ḿ, hm …)
    Tone tone = Tone::Either;  // Level, Oblique, or Either for the neutral tone
};

// The fourteen rhyme names, index 1 … 14 ("一麻" … "十四姑"); index 0 is empty.
const QStringList &newRhymeNames();

// The rhyme and tone class of one pinyin syllable.
NewRhymeReading newRhymeOf(const QString &syllable);

}  // namespace qinvera::composition
