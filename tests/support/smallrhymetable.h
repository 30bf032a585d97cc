#pragma once
// A rhyme table of seven characters for the tone-strip tests: 东 风 中 level
// (第一部), 月 雪 oblique (第十八部), 看 of both tones in verse and level in
// ci (第七部), 重 of both tones in both.
#include "composition/rhymetable.h"

namespace qinvera::testing {

inline composition::RhymeTable smallRhymeTable()
{
    auto rec = [](char32_t c, const char *shi, const char *ci, const char *ciGroup) {
        composition::RhymeRecord r;
        r.ch = c;
        r.shiTone = QString::fromUtf8(shi);
        r.ciTone = QString::fromUtf8(ci);
        r.ciGroup = QString::fromUtf8(ciGroup);
        return r;
    };
    return composition::RhymeTable({rec(U'东', "平", "平", "第一部"), rec(U'风', "平", "平", "第一部"),
                                    rec(U'中', "平", "平", "第一部"), rec(U'月', "仄", "仄", "第十八部"),
                                    rec(U'雪', "仄", "仄", "第十八部"), rec(U'看', "重", "平", "第七部"),
                                    rec(U'重', "重", "重", "第一部")});
}

}  // namespace qinvera::testing
