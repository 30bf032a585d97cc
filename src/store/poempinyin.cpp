#include "store/poempinyin.h"

#include <QHash>

#include "store/chinesescript.h"
#include "store/database.h"
#include "store/store.h"
#include "store/text.h"
#include "store/wordreadings.h"

namespace qinvera::store::poempinyin {

const QList<QPair<QString, QString>> &wordList()
{
    // Words of the poems readers read most whose reading differs from the
    // character's first one.
    static const QList<QPair<QString, QString>> words = {
        {QStringLiteral("长相思"), QStringLiteral("cháng xiāng sī")},
        {QStringLiteral("长安"), QStringLiteral("cháng ān")},
        {QStringLiteral("长江"), QStringLiteral("cháng jiāng")},
        {QStringLiteral("长河"), QStringLiteral("cháng hé")},
        {QStringLiteral("长城"), QStringLiteral("cháng chéng")},
        {QStringLiteral("长风"), QStringLiteral("cháng fēng")},
        {QStringLiteral("长空"), QStringLiteral("cháng kōng")},
        {QStringLiteral("长亭"), QStringLiteral("cháng tíng")},
        {QStringLiteral("长夜"), QStringLiteral("cháng yè")},
        {QStringLiteral("长恨"), QStringLiteral("cháng hèn")},
        {QStringLiteral("长歌"), QStringLiteral("cháng gē")},
        {QStringLiteral("长啸"), QStringLiteral("cháng xiào")},
        {QStringLiteral("长叹"), QStringLiteral("cháng tàn")},
        {QStringLiteral("长路"), QStringLiteral("cháng lù")},
        {QStringLiteral("照我还"), QStringLiteral("zhào wǒ huán")},
        {QStringLiteral("还乡"), QStringLiteral("huán xiāng")},
        {QStringLiteral("还家"), QStringLiteral("huán jiā")},
        {QStringLiteral("归还"), QStringLiteral("guī huán")},
        {QStringLiteral("往还"), QStringLiteral("wǎng huán")},
        {QStringLiteral("生还"), QStringLiteral("shēng huán")},
        {QStringLiteral("还君"), QStringLiteral("huán jūn")},
        {QStringLiteral("还复来"), QStringLiteral("huán fù lái")},
        {QStringLiteral("重阳"), QStringLiteral("chóng yáng")},
        {QStringLiteral("重九"), QStringLiteral("chóng jiǔ")},
        {QStringLiteral("万重"), QStringLiteral("wàn chóng")},
        {QStringLiteral("千重"), QStringLiteral("qiān chóng")},
        {QStringLiteral("重山"), QStringLiteral("chóng shān")},
        {QStringLiteral("绿江南"), QStringLiteral("lǜ jiāng nán")},
        {QStringLiteral("重来"), QStringLiteral("chóng lái")},
        {QStringLiteral("行人"), QStringLiteral("xíng rén")},
        {QStringLiteral("银行"), QStringLiteral("yín háng")},
        {QStringLiteral("看不见"), QStringLiteral("kàn bù jiàn")},
        {QStringLiteral("斜阳"), QStringLiteral("xié yáng")},
        {QStringLiteral("落花"), QStringLiteral("luò huā")},
        {QStringLiteral("朝辞"), QStringLiteral("zhāo cí")},
        {QStringLiteral("朝朝"), QStringLiteral("zhāo zhāo")},
        {QStringLiteral("为谁"), QStringLiteral("wèi shuí")},
        {QStringLiteral("几时"), QStringLiteral("jǐ shí")},
        {QStringLiteral("更上"), QStringLiteral("gèng shàng")},
        {QStringLiteral("更尽"), QStringLiteral("gèng jìn")},
    };
    return words;
}

QStringList wordReadings(const QString &text, const QList<QPair<QString, QString>> &words)
{
    const QList<uint> chars = text.toUcs4();
    QStringList out(chars.size());
    QHash<QString, QStringList> byWord;
    int longest = 0;
    for (const auto &[word, syllables] : words) {
        const QStringList s = syllables.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (s.size() != word.toUcs4().size())
            continue;
        byWord.insert(word, s);
        longest = std::max(longest, int(s.size()));
    }
    for (qsizetype i = 0; i < chars.size();) {
        int taken = 0;
        for (int n = int(std::min<qsizetype>(longest, chars.size() - i)); n >= 2 && !taken; --n) {
            const QString w = QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData() + i), n);
            if (auto it = byWord.constFind(w); it != byWord.constEnd()) {
                for (int k = 0; k < n; ++k)
                    out[i + k] = it->at(k);
                taken = n;
            }
        }
        i += taken ? taken : 1;
    }
    return out;
}

QStringList poemPinyin(Store &store, const QString &content)
{
    Database &db = store.db();
    Statement q = db.prepare(QStringLiteral("SELECT py FROM main.py WHERE hz = ? AND _del = 0 LIMIT 1"));
    QHash<char32_t, QString> first;
    auto firstReading = [&](char32_t c) {
        if (auto it = first.constFind(c); it != first.constEnd())
            return *it;
        QString r;
        if (q.isValid()) {
            q.reset();
            q.bind(1, QString::fromUcs4(&c, 1));
            bool found = false;
            if (q.readRow(found).ok() && found)
                r = q.text(0).trimmed();
        }
        first.insert(c, r);
        return r;
    };
    QStringList out;
    for (const QString &typed : text::normalizeLineBreaks(content).split(QLatin1Char('\n'))) {
        if (typed.trimmed().isEmpty())
            continue;
        // Traditional characters are read by their simplified forms.
        const QString line = script::toSimplified(typed);
        const QList<uint> chars = line.toUcs4();
        // The words of the poems above first; then the phrase reading list
        // (table poemcy); then the character's first reading.
        const QStringList fixed = wordReadings(line, wordList());
        const QStringList listed = WordReadings::loadFor(store, line).readingsOf(line);
        QStringList syllables;
        for (qsizetype i = 0; i < chars.size(); ++i) {
            const char32_t c = chars[i];
            if (!text::isHan(c)) {
                // Punctuation stays after the syllable it follows.
                if (!QChar::isSpace(c) && !syllables.isEmpty())
                    syllables.last() += QString::fromUcs4(&c, 1);
                continue;
            }
            QString s = fixed.value(i);
            if (s.isEmpty())
                s = listed.value(i);
            if (s.isEmpty())
                s = firstReading(c);
            syllables << (s.isEmpty() ? QString::fromUcs4(&c, 1) : s);
        }
        out << syllables.join(QLatin1Char(' '));
    }
    return out;
}

}  // namespace qinvera::store::poempinyin
