#pragma once
// The print layout poemuser of the two workbenches: the poems of the
// workbench's list (the record set of userpoem) as a member's collection —
// a heading with the member's name, then each poem with its title, genre
// and category, its text, and the notes and impressions when the print
// options ask for them.
#include <QString>

namespace qinvera::store {
class WorkArea;
}

namespace qinvera::workbench {

struct WorksPrintOptions {
    bool notes = false;        // 打印注释
    bool impressions = false;  // 打印感想
    int alignment = 1;         // 1 left, 2 right, 3 centred
};

// Reads the whole record set (not what a grid has cached).
QString worksHtml(store::WorkArea &userpoem, const WorksPrintOptions &options);

}  // namespace qinvera::workbench
