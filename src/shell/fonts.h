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
// The families that hold the rare characters of the corpus (CJK
// extensions B and later) the Noto CJK fonts lack: 花園明朝 A and B.
QStringList rareCharacterFamilies();
// Registers the mapped families as font substitutions, so that every QFont
// naming "宋体" and its kin renders with the installed font, and the rare
// character families behind every CJK family, so that a character the
// font lacks shows from them and not as a box.
void installFontSubstitutions();

QColor colourFromNumber(qint64 n);
qint64 colourNumber(const QColor &c);

// A stored font setting as the settings window shows it: "宋体 11 磅",
// "楷体 14 磅 粗体 斜体"; the name alone when it gives no size.
QString fontSettingText(const QString &setting);
// A stored colour number as the settings window shows it beside its
// swatch: "#RRGGBB（红 r，绿 g，蓝 b）".
QString colourText(qint64 n);

}  // namespace qinvera::shell
