#include "shell/fonts.h"

#include <QFontDatabase>

namespace qinvera::shell {

FontSetting parseFontSetting(const QString &setting)
{
    FontSetting s;
    const QStringList parts = setting.split(QLatin1Char(','));
    s.name = parts.value(0).trimmed();
    if (parts.size() > 1) {
        bool ok = false;
        const double v = parts.value(1).trimmed().toDouble(&ok);
        if (ok && v > 0)
            s.size = v;
    }
    if (parts.size() > 2)
        s.style = parts.mid(2).join(QLatin1Char(',')).trimmed();
    return s;
}

namespace {
struct Mapping {
    const char *stored;
    const char *family;
};
// Windows' Chinese fonts and the installed families that stand for them.
const Mapping kMappings[] = {
    {"宋体", "Noto Serif CJK SC"},           {"新宋体", "Noto Serif CJK SC"},
    {"SimSun", "Noto Serif CJK SC"},         {"NSimSun", "Noto Serif CJK SC"},
    {"仿宋", "Noto Serif CJK SC"},           {"仿宋_GB2312", "Noto Serif CJK SC"},
    {"FangSong", "Noto Serif CJK SC"},       {"楷体", "Noto Serif CJK SC"},
    {"楷体_GB2312", "Noto Serif CJK SC"},    {"KaiTi", "Noto Serif CJK SC"},
    {"隶书", "Noto Serif CJK SC"},           {"LiSu", "Noto Serif CJK SC"},
    {"华文行楷", "Noto Serif CJK SC"},       {"黑体", "Noto Sans CJK SC"},
    {"SimHei", "Noto Sans CJK SC"},          {"微软雅黑", "Noto Sans CJK SC"},
    {"Microsoft YaHei", "Noto Sans CJK SC"}, {"幼圆", "Noto Sans CJK SC"},
};
}  // namespace

QString displayFamily(const QString &storedName)
{
    if (storedName.isEmpty())
        return storedName;
    for (const Mapping &m : kMappings)
        if (storedName == QString::fromUtf8(m.stored))
            return QString::fromUtf8(m.family);
    return storedName;
}

QFont fontFor(const FontSetting &s, const QFont &base)
{
    QFont f = base;
    if (!s.valid())
        return f;
    f.setFamilies({displayFamily(s.name), QStringLiteral("Noto Serif CJK SC")});
    if (s.size > 0)
        f.setPointSizeF(s.size);
    return f;
}

QStringList rareCharacterFamilies() { return {QStringLiteral("HanaMinA"), QStringLiteral("HanaMinB")}; }

void installFontSubstitutions()
{
    for (const Mapping &m : kMappings) {
        QFont::insertSubstitution(QString::fromUtf8(m.stored), QString::fromUtf8(m.family));
        QFont::insertSubstitutions(QString::fromUtf8(m.stored), rareCharacterFamilies());
    }
    for (const QString &family : {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                                  QStringLiteral("Noto Sans Mono CJK SC")})
        QFont::insertSubstitutions(family, rareCharacterFamilies());
}

QColor colourFromNumber(qint64 n)
{
    if (n < 0)
        return QColor();
    return QColor(int(n & 0xff), int((n >> 8) & 0xff), int((n >> 16) & 0xff));
}

qint64 colourNumber(const QColor &c)
{
    if (!c.isValid())
        return -1;
    return qint64(c.red()) + qint64(c.green()) * 256 + qint64(c.blue()) * 65536;
}

QString fontSettingText(const QString &setting)
{
    const FontSetting s = parseFontSetting(setting);
    QStringList parts{s.name};
    if (s.size > 0)
        parts << QString::number(s.size) + QStringLiteral(" 磅");
    if (s.style.contains(QLatin1Char('B'), Qt::CaseInsensitive))
        parts << QStringLiteral("粗体");
    if (s.style.contains(QLatin1Char('I'), Qt::CaseInsensitive))
        parts << QStringLiteral("斜体");
    return parts.join(QLatin1Char(' '));
}

QString colourText(qint64 n)
{
    const QColor c = colourFromNumber(n);
    if (!c.isValid())
        return QString::number(n);
    return QStringLiteral("%1（红 %2，绿 %3，蓝 %4）")
        .arg(c.name().toUpper())
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue());
}

}  // namespace qinvera::shell
