#include "composition/newrhyme.h"

#include <QHash>

namespace qinvera::composition {

const QStringList &newRhymeNames()
{
    static const QStringList names{QString(),
                                   QStringLiteral("一麻"),
                                   QStringLiteral("二波"),
                                   QStringLiteral("三皆"),
                                   QStringLiteral("四开"),
                                   QStringLiteral("五微"),
                                   QStringLiteral("六豪"),
                                   QStringLiteral("七尤"),
                                   QStringLiteral("八寒"),
                                   QStringLiteral("九文"),
                                   QStringLiteral("十唐"),
                                   QStringLiteral("十一庚"),
                                   QStringLiteral("十二齐"),
                                   QStringLiteral("十三支"),
                                   QStringLiteral("十四姑")};
    return names;
}

namespace {

// A vowel with a tone mark: the plain letter and the tone.
struct Marked {
    QChar plain;
    int tone;
};

const QHash<QChar, Marked> &toneMarks()
{
    static const QHash<QChar, Marked> marks = [] {
        QHash<QChar, Marked> m;
        const auto add = [&](const char16_t *four, QChar plain) {
            for (int t = 0; t < 4; ++t)
                m.insert(QChar(four[t]), Marked{plain, t + 1});
        };
        add(u"āáǎà", QLatin1Char('a'));
        add(u"ēéěè", QLatin1Char('e'));
        add(u"īíǐì", QLatin1Char('i'));
        add(u"ōóǒò", QLatin1Char('o'));
        add(u"ūúǔù", QLatin1Char('u'));
        add(u"ǖǘǚǜ", QLatin1Char('v'));
        m.insert(QChar(u'ń'), Marked{QLatin1Char('n'), 2});
        m.insert(QChar(u'ň'), Marked{QLatin1Char('n'), 3});
        m.insert(QChar(u'ǹ'), Marked{QLatin1Char('n'), 4});
        m.insert(QChar(u'ḿ'), Marked{QLatin1Char('m'), 2});
        return m;
    }();
    return marks;
}

// The rhyme of a final written with "v" for ü.
int rhymeOfFinal(const QString &f, bool afterSibilant)
{
    static const QHash<QString, int> finals = [] {
        QHash<QString, int> m;
        const auto add = [&](int rhyme, std::initializer_list<const char *> fs) {
            for (const char *x : fs)
                m.insert(QString::fromLatin1(x), rhyme);
        };
        add(1, {"a", "ia", "ua"});
        add(2, {"o", "uo", "e", "io"});
        add(3, {"ie", "ve", "ê"});
        add(4, {"ai", "uai"});
        add(5, {"ei", "ui", "uei"});
        add(6, {"ao", "iao"});
        add(7, {"ou", "iu", "iou"});
        add(8, {"an", "ian", "uan", "van"});
        add(9, {"en", "in", "un", "uen", "vn"});
        add(10, {"ang", "iang", "uang"});
        add(11, {"eng", "ing", "ong", "iong", "ueng"});
        add(12, {"i", "er", "v"});
        add(14, {"u"});
        return m;
    }();
    if (afterSibilant && f == QLatin1String("i"))
        return 13;
    return finals.value(f, 0);
}

}  // namespace

NewRhymeReading newRhymeOf(const QString &syllable)
{
    NewRhymeReading r;
    QString s;
    int tone = 0;
    for (QChar c : syllable) {
        const auto it = toneMarks().constFind(c);
        if (it != toneMarks().cend()) {
            s += it->plain;
            tone = it->tone;
        } else if (c == QChar(u'ü')) {
            s += QLatin1Char('v');
        } else if (c.isLetter()) {
            s += c.toLower();
        } else if (c.isDigit() && tone == 0) {
            tone = c.digitValue();  // "zhong1" style
        }
    }
    if (tone == 1 || tone == 2)
        r.tone = Tone::Level;
    else if (tone == 3 || tone == 4)
        r.tone = Tone::Oblique;

    QString f;
    bool sibilant = false;
    if (s.startsWith(QLatin1Char('y'))) {
        const QString rest = s.mid(1);
        if (rest.startsWith(QLatin1Char('i')))
            f = rest;
        else if (rest.startsWith(QLatin1Char('u')))
            f = QLatin1Char('v') + rest.mid(1);
        else
            f = QLatin1Char('i') + rest;
    } else if (s.startsWith(QLatin1Char('w'))) {
        const QString rest = s.mid(1);
        f = rest.startsWith(QLatin1Char('u')) ? rest : QLatin1Char('u') + rest;
    } else {
        static const char *const two[] = {"zh", "ch", "sh"};
        int cut = 0;
        for (const char *t : two)
            if (s.startsWith(QLatin1String(t)))
                cut = 2;
        if (cut == 0 && !s.isEmpty() && QStringLiteral("bpmfdtnlgkhjqxrzcs").contains(s.at(0)) && s.size() > 1)
            cut = 1;
        const QString initial = s.left(cut);
        f = s.mid(cut);
        sibilant = cut == 2 || initial == QLatin1String("r") || initial == QLatin1String("z") ||
                   initial == QLatin1String("c") || initial == QLatin1String("s");
        if ((initial == QLatin1String("j") || initial == QLatin1String("q") || initial == QLatin1String("x")) &&
            f.startsWith(QLatin1Char('u')))
            f = QLatin1Char('v') + f.mid(1);
    }
    r.rhyme = rhymeOfFinal(f, sibilant);
    return r;
}

}  // namespace qinvera::composition
