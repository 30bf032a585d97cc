#include "store/pinyin.h"

#include <QFile>
#include <QFileInfo>
#include <bzlib.h>

#include <cstdio>
#include <mutex>

#include "store/database.h"
#include "store/gbk.h"
#include "store/pinyin_level2.h"

namespace qinvera::store::pinyin {

namespace {

bool readAll(const QString &path, QByteArray &data, QString *error)
{
    if (!path.endsWith(QLatin1String(".bz2"))) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("无法打开汉字读音文件“%1”").arg(path);
            return false;
        }
        data = f.readAll();
        return true;
    }
    FILE *fp = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!fp) {
        if (error)
            *error = QStringLiteral("无法打开汉字读音文件“%1”").arg(path);
        return false;
    }
    int bzerr = BZ_OK;
    BZFILE *bz = BZ2_bzReadOpen(&bzerr, fp, 0, 0, nullptr, 0);
    bool ok = bzerr == BZ_OK;
    char buf[1 << 16];
    while (ok) {
        const int n = BZ2_bzRead(&bzerr, bz, buf, sizeof buf);
        if (bzerr != BZ_OK && bzerr != BZ_STREAM_END) {
            ok = false;
            break;
        }
        data.append(buf, n);
        if (bzerr == BZ_STREAM_END)
            break;
    }
    BZ2_bzReadClose(&bzerr, bz);
    std::fclose(fp);
    if (!ok && error)
        *error = QStringLiteral("汉字读音文件“%1”已损坏，无法解压").arg(path);
    return ok;
}

void addReading(QStringList &list, const QString &r)
{
    if (!r.isEmpty() && !list.contains(r))
        list << r;
}

}  // namespace

QString defaultUnihanPath()
{
    const QString env = qEnvironmentVariable("QINVERA_UNIHAN");
    if (!env.isEmpty())
        return QFileInfo::exists(env) ? env : QString();
    for (const char *p : {"/usr/share/unicode/Unihan_Readings.txt.bz2", "/usr/share/unicode/Unihan_Readings.txt"})
        if (QFileInfo::exists(QString::fromLatin1(p)))
            return QString::fromLatin1(p);
    return QString();
}

bool readUnihan(const QString &path, QHash<char32_t, QStringList> &readings, QString *error,
                QHash<char32_t, QStringList> *rare)
{
    QByteArray data;
    if (!readAll(path, data, error))
        return false;
    // Each line: U+XXXX <tab> field <tab> value.  The three fields are kept
    // apart first so that kMandarin's order comes first whatever the order
    // of lines in the file.
    QHash<char32_t, QStringList> mandarin, further, historical;
    const char *p = data.constData();
    const char *end = p + data.size();
    while (p < end) {
        const char *nl = static_cast<const char *>(memchr(p, '\n', end - p));
        const char *le = nl ? nl : end;
        if (le - p > 3 && p[0] == 'U' && p[1] == '+') {
            const QByteArray line = QByteArray::fromRawData(p, int(le - p));
            const int t1 = line.indexOf('\t');
            const int t2 = t1 < 0 ? -1 : line.indexOf('\t', t1 + 1);
            if (t2 > 0) {
                const QByteArray field = line.mid(t1 + 1, t2 - t1 - 1);
                const bool isMandarin = field == "kMandarin";
                const bool isHistorical = field == "kHanyuPinyin";
                if (isMandarin || isHistorical || field == "kXHC1983" || field == "kTGHZ2013") {
                    bool okc = false;
                    const char32_t cp = char32_t(line.mid(2, t1 - 2).toUInt(&okc, 16));
                    if (okc) {
                        const QString value = QString::fromUtf8(line.mid(t2 + 1)).trimmed();
                        QStringList &target =
                            isMandarin ? mandarin[cp] : (isHistorical && rare ? historical[cp] : further[cp]);
                        for (const QString &entry : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                            if (isMandarin) {
                                addReading(target, entry);
                                continue;
                            }
                            // location:reading,reading (kXHC1983 and kTGHZ2013 have one reading)
                            const int colon = entry.indexOf(QLatin1Char(':'));
                            for (const QString &r : entry.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
                                addReading(target, r);
                        }
                    }
                }
            }
        }
        p = le + 1;
    }
    readings.clear();
    readings.reserve(mandarin.size() + further.size());
    for (auto it = mandarin.begin(); it != mandarin.end(); ++it)
        readings.insert(it.key(), it.value());
    for (auto it = further.begin(); it != further.end(); ++it) {
        QStringList &list = readings[it.key()];
        for (const QString &r : it.value())
            addReading(list, r);
    }
    if (rare) {
        // The historical dictionary's readings: the readings of a character
        // no modern dictionary reads, else rare readings kept apart.
        rare->clear();
        for (auto it = historical.begin(); it != historical.end(); ++it) {
            auto have = readings.find(it.key());
            if (have == readings.end() || have->isEmpty()) {
                readings.insert(it.key(), it.value());
                continue;
            }
            for (const QString &r : it.value())
                if (!have->contains(r))
                    addReading((*rare)[it.key()], r);
        }
    }
    return true;
}

QChar initialOf(const QString &syllable)
{
    if (syllable.isEmpty())
        return QChar();
    const QString base = syllable.left(2).normalized(QString::NormalizationForm_D);
    const QChar c = base.at(0).toUpper();
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        return c;
    return QChar();
}

QString levelTwoRows(const QHash<char32_t, QStringList> &readings)
{
    QString out;
    out.reserve(3194);
    for (int hi = 0xD8; hi <= 0xF7; ++hi) {
        for (int lo = 0xA1; lo <= 0xFE; ++lo) {
            const char32_t c = gbk::charOf(uint16_t(hi << 8 | lo));
            const auto it = readings.constFind(c);
            const QChar letter = (c && it != readings.constEnd() && !it->isEmpty()) ? initialOf(it->first()) : QChar();
            out += letter.isNull() ? QLatin1Char(' ') : letter;
        }
        if (hi != 0xF7)
            out += QString(6, QLatin1Char(' '));
    }
    return out;
}

const QString &initialsTable()
{
    static const QString table = [] {
        struct Run {
            char letter;
            int count;
        };
        static const Run runs[] = {{'A', 36},  {'B', 196}, {'C', 245}, {'D', 196}, {'E', 28},  {'F', 131},
                                   {'G', 161}, {'H', 193}, {'J', 319}, {'K', 106}, {'L', 260}, {'M', 163},
                                   {'N', 87},  {'O', 8},   {'P', 128}, {'Q', 169}, {'R', 59},  {'S', 304},
                                   {'T', 168}, {'W', 126}, {'X', 241}, {'Y', 324}, {'Z', 341}};
        QString t;
        t.reserve(7194);
        for (const Run &r : runs)
            t += QString(r.count, QLatin1Char(r.letter));
        t += QString(11, QLatin1Char(' '));
        t += QLatin1String(kLevelTwoInitials);
        return t;
    }();
    return table;
}

QChar mandarinInitial(char32_t c)
{
    static QHash<char32_t, QChar> initials;
    static std::once_flag once;
    std::call_once(once, [] {
        const QString path = defaultUnihanPath();
        QHash<char32_t, QStringList> readings;
        if (path.isEmpty() || !readUnihan(path, readings))
            return;
        initials.reserve(readings.size());
        for (auto it = readings.begin(); it != readings.end(); ++it) {
            const QChar l = it->isEmpty() ? QChar() : initialOf(it->first());
            if (!l.isNull())
                initials.insert(it.key(), l);
        }
    });
    return initials.value(c);
}

bool initialsOutsideGb2312(Database &db, QHash<char32_t, QChar> *initials, QString *error)
{
    initials->clear();
    Statement q = db.prepare(QStringLiteral("SELECT hz, py FROM main.py WHERE _del = 0"), error, false);
    if (!q.isValid())
        return false;
    const ReadResult read = q.forEachRow([&] {
        const QString hz = q.text(0);
        const QList<uint> ch = hz.toUcs4();
        if (ch.size() != 1 || ch[0] < 0x80)
            return;
        const uint16_t code = gbk::codeOf(ch[0]);
        const int hi = code >> 8, lo = code & 0xFF;
        if (hi >= 0xA1 && hi <= 0xF7 && lo >= 0xA1 && lo <= 0xFE)
            return;  // GB2312: the initials table answers
        const QChar l = initialOf(q.text(1).trimmed());
        if (!l.isNull())
            initials->insert(ch[0], l);
    });
    if (!readOk(read, error)) {
        initials->clear();
        return false;
    }
    return true;
}

}  // namespace qinvera::store::pinyin
