#pragma once
// Simplified and traditional characters through OpenCC: t2s as the corpus
// import converts (so a traditional search text finds what the import
// stored), s2t for showing a poem whose source was simplified in 繁體.
// Each thread opens its own converters on first use.
#include <QString>

namespace qinvera::store::script {

// Traditional → simplified (OpenCC t2s); the text unchanged when OpenCC's
// configuration cannot be opened.
QString toSimplified(const QString &text);
// False when t2s cannot change `text`: no character or phrase of it is a
// key of t2s's dictionaries (a table written from OpenCC's).  A search of
// simplified characters thus needs no converter opened.
bool t2sMayChange(const QString &text);
// Simplified → traditional (OpenCC s2t); unchanged when it cannot be opened.
QString toTraditional(const QString &text);
// False when the configurations of this machine cannot be opened (the two
// conversions then give their text back).
bool available();

}  // namespace qinvera::store::script
