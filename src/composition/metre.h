#pragma once
// The metre engine's entry points used by the screens: the tonal checks and
// the text of the tone-mark page.  A check answers the message to show
// (title, text, icon, buttons); the caller hands it to the prompt service.
// The rhyme table is read from the store once and kept (rhymetable.h).
#include <QString>

#include "store/prompt.h"

namespace qinvera::store {
class Store;
}

namespace qinvera::composition {

class RhymeTable;

// Regulated-verse check of `content` as genre (五绝, 七绝, 五律, 七律).
store::Message checkRegulatedVerse(store::Store &store, const QString &content, const QString &genre);
// Ci check of `content` against the tune named `tune`.
store::Message checkCi(store::Store &store, const QString &content, const QString &tune);
// Text of the browser's tone-mark page for one poem; `user` is the signed-in member.
QString toneMarkPage(store::Store &store, const QString &user, const QString &content, const QString &genre);
QString toneMarkPage(const RhymeTable &table, const QString &user, const QString &content, const QString &genre);

// The pattern (格律) of a tune as the ci check finds it: by name (cut as
// tuneNameOf does) under the run-wide text equality, else the first tune
// whose description holds the name.  *found tells whether a tune was found.
QString tunePattern(store::Store &store, const QString &tune, bool *found = nullptr);

}  // namespace qinvera::composition
