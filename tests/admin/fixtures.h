#pragma once
// Small corpus and reference-pack fixtures written by the admin tests.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "admin/corpus.h"

namespace qinvera::testing {

inline void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(data);
}

inline void writeJson(const QString &path, const QJsonArray &a) { writeFile(path, QJsonDocument(a).toJson()); }

inline QJsonObject shi(const QString &author, const QString &title, const QStringList &lines,
                       const QStringList &tags = {})
{
    QJsonObject o{{QStringLiteral("author"), author},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("paragraphs"), QJsonArray::fromStringList(lines)}};
    if (!tags.isEmpty())
        o.insert(QStringLiteral("tags"), QJsonArray::fromStringList(tags));
    return o;
}

inline QJsonObject ci(const QString &author, const QString &tune, const QStringList &lines)
{
    return QJsonObject{{QStringLiteral("author"), author},
                       {QStringLiteral("rhythmic"), tune},
                       {QStringLiteral("paragraphs"), QJsonArray::fromStringList(lines)}};
}

// A few tones of the rhyme book, enough for the poems of the tests.
inline admin::ToneMap testTones()
{
    admin::ToneMap t;
    const QString ping = QStringLiteral("河春深时惊心三书金头胜簪山城花家烽连");        // level
    const QString ze = QStringLiteral("国破在草木感溅泪恨别鸟火月抵万白搔更短浑欲不");  // oblique
    for (const char32_t c : ping.toUcs4())
        t.insert(c, QChar(u'平'));
    for (const char32_t c : ze.toUcs4())
        t.insert(c, QChar(u'仄'));
    return t;
}

// 杜甫《春望》, a regulated 五律.
inline QStringList chunwang()
{
    return {QStringLiteral("国破山河在，城春草木深。"), QStringLiteral("感时花溅泪，恨别鸟惊心。"),
            QStringLiteral("烽火连三月，家书抵万金。"), QStringLiteral("白头搔更短，浑欲不胜簪。")};
}

}  // namespace qinvera::testing
