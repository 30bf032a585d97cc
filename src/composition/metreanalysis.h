#pragma once
// The detailed analysis (详细分析) as the reading screens show it: the
// analysis of the poem on show (a ci by its tune, taken from the title), the
// poem's text with the broken places marked, and the reader's choice of
// rhyme scheme (平水韵 / 中华新韵), kept in poem.ini.
#include <QString>

#include "composition/prosodyanalysis.h"

namespace qinvera::store {
class Store;
class SystemSettings;
}  // namespace qinvera::store

namespace qinvera::composition {

// The analysis of a poem with its genre (词: the tune from the title).
composition::Analysis analysePoem(store::Store &store, const QString &content, const QString &genre,
                                  const QString &title, composition::RhymeScheme scheme);

// The page of an analysis as HTML: the poem's text with every character a
// finding names marked (faults red, licences amber, with the note as a
// tooltip), then the form, rhymes, verdict and the findings one per line.
QString analysisHtml(const QString &content, const composition::Analysis &a, composition::RhymeScheme scheme);

// The scheme chosen for the analysis and the tone-mark page ([metre]
// rhymes=平水韵|中华新韵 in poem.ini; 平水韵 when not set).
composition::RhymeScheme readRhymeScheme(store::SystemSettings &settings);
bool writeRhymeScheme(store::SystemSettings &settings, composition::RhymeScheme scheme);

}  // namespace qinvera::composition
