#pragma once
// Traditional → simplified characters with OpenCC's t2s configuration, the
// conversion the import of the corpus uses, so that the analysis reads a
// poem given in traditional characters as the library stores it.
#include <QString>

namespace qinvera::composition {

// The text in simplified characters; the text itself when OpenCC's
// configuration cannot be opened.  One converter per thread, opened on the
// first use.
QString simplifiedText(const QString &text);

}  // namespace qinvera::composition
