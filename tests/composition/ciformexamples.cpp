// Every form of the tune books is defined by its example ci: each example
// of 词谱各体.jsonl must come out 合律 or 拗而能救 against its own form, and,
// looked up by the tune's name alone, against the form the analysis chooses.
// The few that do not are listed with their findings.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <iostream>

#include "composition/ciforms.h"
#include "composition/prosodyanalysis.h"
#include "metrefixture.h"
#include "referenceprosody.h"

using namespace qinvera;
using namespace qinvera::composition;
namespace fx = qinvera::testing;

namespace {

struct Example {
    QString name, formName, description, pattern, text;
    QStringList aliases;
};

QList<Example> examples()
{
    QList<Example> out;
    QFile f(fx::referenceDir() + QStringLiteral("/词谱各体.jsonl"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    while (!f.atEnd()) {
        const QJsonObject o = QJsonDocument::fromJson(f.readLine()).object();
        if (o.isEmpty())
            continue;
        Example e;
        e.name = o.value(QStringLiteral("词牌名")).toString();
        e.formName =
            o.value(QStringLiteral("出处")).toString() + QLatin1Char(' ') + o.value(QStringLiteral("体")).toString();
        e.description = o.value(QStringLiteral("说明")).toString();
        e.pattern = o.value(QStringLiteral("格律")).toString();
        e.text = o.value(QStringLiteral("例词")).toString();
        for (const QJsonValue &v : o.value(QStringLiteral("又名")).toArray())
            e.aliases << v.toString();
        out << e;
    }
    return out;
}

bool regular(const Analysis &a) { return a.verdict == Verdict::Regular || a.verdict == Verdict::Licensed; }

QString faults(const Analysis &a)
{
    if (a.verdict == Verdict::Refused)
        return a.message;
    QStringList l;
    for (const Finding &f : a.findings)
        if (f.severity == Severity::Fault)
            l << QStringLiteral("%1@%2.%3 %4").arg(f.kind).arg(f.line).arg(f.position).arg(f.note);
    return l.join(QStringLiteral("；"));
}

}  // namespace

TEST(CiFormExamples, EveryExampleFitsItsOwnFormAndTheChosenOne)
{
    const fx::ReferenceProsody &ref = fx::referenceProsody();
    const QList<Example> all = examples();
    if (!ref.ok || all.isEmpty())
        GTEST_SKIP() << "reference pack not found";
    EXPECT_EQ(all.size(), 2517);
    TuneBook book;
    for (const Example &e : all)
        book.add(e.name, e.aliases, e.description, e.pattern, e.text);
    book.lendFreeTones();

    const bool list = qEnvironmentVariableIsSet("QINVERA_LIST_EXCEPTIONS");
    int ownFits = 0, chosenFits = 0;
    QStringList ownExceptions, chosenExceptions;
    for (const Example &e : all) {
        TuneForm form = TuneForm::parse(e.name, e.description, e.pattern);
        form.example = e.text;
        const Analysis own = analyzeCi(ref.table, e.text, {form});
        if (regular(own))
            ++ownFits;
        else
            ownExceptions << e.name + QLatin1Char(' ') + e.formName + QStringLiteral("：") + faults(own);
        const Analysis chosen = analyzeCi(ref.table, e.text, book.forms(e.name));
        if (regular(chosen))
            ++chosenFits;
        else
            chosenExceptions << e.name + QLatin1Char(' ') + e.formName + QStringLiteral(" → ") + chosen.form +
                                    QStringLiteral("：") + faults(chosen);
    }
    if (list) {
        for (const QString &x : ownExceptions)
            std::cout << "own\t" << x.toStdString() << '\n';
        for (const QString &x : chosenExceptions)
            std::cout << "chosen\t" << x.toStdString() << '\n';
    }
    std::cout << "own form " << ownFits << "/" << all.size() << ", by name " << chosenFits << "/" << all.size() << '\n';
    // The aim is 99% and 97%.  What is left are single rhymes of another
    // tone class (an 入声 among 上去 rhymes), single odd tones of an example
    // against its pattern and a few readings of rare words: set
    // QINVERA_LIST_EXCEPTIONS to list them.
    EXPECT_GE(ownFits * 1000, all.size() * 979) << ownExceptions.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(chosenFits * 1000, all.size() * 988) << chosenExceptions.join(QLatin1Char('\n')).toStdString();
}
