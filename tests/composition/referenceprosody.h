#pragma once
// The tables of the reference pack as the detailed analysis reads them:
// 平水韵 and 词林正韵 from its rhyme table (the 平水韵 groups completed from
// its 平水韵部 article) and the ci forms of both tune books (词谱各体.jsonl)
// with those of its tune table; read once for all the tests.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include "composition/ciforms.h"
#include "composition/prosodytable.h"
#include "metrefixture.h"
#include "store/wordreadings.h"

namespace qinvera::testing {

struct ReferenceProsody {
    composition::ProsodyTable table;
    composition::TuneBook book;
    store::WordReadings words;  // 词语读音.tsv
    bool ok = false;            // false when the pack is missing
};

inline const ReferenceProsody &referenceProsody()
{
    static const ReferenceProsody r = [] {
        ReferenceProsody x;
        TempStore st;
        if (!loadRealRhymes(*st))
            return x;
        x.table = composition::ProsodyTable::fromRhymeTable(composition::RhymeTable::load(*st));
        const QString dir = referenceDir();
        QFile book(dir + QStringLiteral("/平水韵部.txt"));
        if (book.open(QIODevice::ReadOnly)) {
            x.table.addShiBook(QString::fromUtf8(book.readAll()));
            x.table.computeNeighbours();
        }
        // Every form of both tune books, then the pack's tune table, as TuneBook::of reads them.
        x.book = composition::TuneBook::fromFormsFile(dir + QStringLiteral("/词谱各体.jsonl"));
        QFile notes(dir + QStringLiteral("/两读.tsv"));
        if (notes.open(QIODevice::ReadOnly)) {
            QList<composition::ReadingNote> rows;
            QTextStream in(&notes);
            in.readLine();
            while (!in.atEnd()) {
                const QStringList c = in.readLine().split(QLatin1Char('\t'));
                if (c.size() >= 5 && !c[0].isEmpty())
                    rows.append({c[0].toUcs4().value(0), c[1], c[2], c[3], c[4]});
            }
            x.table.addReadingNotes(rows);
        }
        QFile words(dir + QStringLiteral("/词语读音.tsv"));
        if (words.open(QIODevice::ReadOnly)) {
            QList<QPair<QString, QString>> rows;
            QTextStream in(&words);
            in.readLine();
            while (!in.atEnd()) {
                const QStringList c = in.readLine().split(QLatin1Char('\t'));
                if (c.size() == 2)
                    rows.append({c[0], c[1]});
            }
            x.words = store::WordReadings::fromRows(rows);
        }
        QFile tunes(dir + QStringLiteral("/poemcp.jsonl"));
        if (tunes.open(QIODevice::ReadOnly)) {
            QTextStream in(&tunes);
            while (!in.atEnd()) {
                const QJsonObject o = QJsonDocument::fromJson(in.readLine().toUtf8()).object();
                x.book.add(o.value(QStringLiteral("词牌名")).toString(), o.value(QStringLiteral("说明")).toString(),
                           o.value(QStringLiteral("格律")).toString());
            }
        }
        x.ok = x.book.size() > 0;
        return x;
    }();
    return r;
}

}  // namespace qinvera::testing
