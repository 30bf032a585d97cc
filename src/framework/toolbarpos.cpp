#include "framework/toolbarpos.h"

#include <QDir>
#include <QSettings>

#include "store/systemsettings.h"

namespace qinvera::framework {

namespace {
const QString kSection = QStringLiteral("WindowPositions");

// The leading whole number of a text (blanks skipped, optional sign), 0 when
// it does not begin with one.
int leadingNumber(QStringView s)
{
    s = s.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    qint64 n = 0;
    bool any = false;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        any = true;
        n = n * 10 + (s[i].unicode() - u'0');
        if (n > 1000000000)
            break;
    }
    if (!any)
        return 0;
    return int(negative ? -n : n);
}
}  // namespace

ToolbarPos parseToolbarPos(const QString &value)
{
    const QStringView v = QStringView(value).left(10);
    ToolbarPos p;
    const qsizetype comma = v.indexOf(u',');
    if (comma >= 0) {
        p.floating = true;
        p.top = leadingNumber(v.left(comma));
        p.left = leadingNumber(v.mid(comma + 1));
    } else {
        p.dock = leadingNumber(v);
        if (p.dock < 0 || p.dock > 3)
            p.dock = 0;
    }
    return p;
}

QString formatToolbarPos(const ToolbarPos &pos)
{
    return pos.floating ? QStringLiteral("%1,%2").arg(pos.top).arg(pos.left) : QString::number(pos.dock);
}

std::optional<ToolbarPos> readToolbarPos(const QString &iniFile, const QString &caption)
{
    QSettings s(iniFile, QSettings::IniFormat);
    s.beginGroup(kSection);
    const QVariant v = s.value(caption);
    if (!v.isValid())
        return std::nullopt;
    // A value with a comma comes back from QSettings as a list.
    const QString text = v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString();
    return parseToolbarPos(text);
}

QString writeToolbarPos(const QString &iniFile, const QString &caption, const ToolbarPos &pos)
{
    QSettings s(iniFile, QSettings::IniFormat);
    s.beginGroup(kSection);
    s.setValue(caption, formatToolbarPos(pos));
    s.endGroup();
    return store::iniWriteFailure(s);
}

}  // namespace qinvera::framework
