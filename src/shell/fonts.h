#pragma once
// Font and colour settings as poemxt stores them: a font setting is
// "name,size,style" (the font dialog's answer joined by commas), a colour is
// a colour number red + green·256 + blue·65536.  Stored font names are kept
// as they are; names of fonts that do not exist here ("宋体", "隶书", …)
// are shown with an installed CJK font of the same kind.
#include <QColor>
#include <QFont>
#include <QString>

namespace qinvera::shell {

struct FontSetting {
    QString name;     // as stored
    double size = 0;  // points; 0 when the setting names none
    QString style;    // not applied by applyFontToOpenScreens
    bool valid() const { return !name.isEmpty(); }
};

FontSetting parseFontSetting(const QString &setting);
// The installed family that shows a stored font name.
QString displayFamily(const QString &storedName);
// A QFont for a setting (family mapped, size applied when given).
QFont fontFor(const FontSetting &s, const QFont &base = QFont());
// Registers the mapped families as font substitutions, so that every QFont
// naming "宋体" and its kin renders with the installed font.
void installFontSubstitutions();

QColor colourFromNumber(qint64 n);
qint64 colourNumber(const QColor &c);

}  // namespace qinvera::shell
