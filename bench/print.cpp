// Printing the browser's record set to a PDF file: page by page in blocks of
// records (what 打印 does now) on the full library, against one document of
// the whole record set (how it printed before) on a part of it.  Each run is
// a child process of its own, so each peak resident memory is its own.
//
// The full library is build-bench/bench-libraries/full (bench_fulllibrary
// makes it), or the home named by QINVERA_BENCH_HOME.  A run stops at its
// time limit as a user's 取消 would; the figure says whether it finished.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QTextDocument>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "browser/printlayouts.h"
#include "framework/pagedprint.h"
#include "store/store.h"

using namespace qinvera;

namespace {

long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &l : status.readAll().split('\n'))
            if (l.startsWith("VmHWM:"))
                return l.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The child: prints `layout` ("poemml" or "poemmain") of the records under
// `condition` in `mode` ("blocks" or "whole"), stopping after `limitS`
// seconds; prints "peakKiB pages done total seconds finished".
int child(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString home = QString::fromLocal8Bit(argv[2]);
    const QString mode = QString::fromLatin1(argv[3]);
    const browser::Layout layout =
        std::strcmp(argv[4], "poemml") == 0 ? browser::Layout::PoemMl : browser::Layout::PoemMain;
    const QString condition = QString::fromUtf8(argv[5]);
    const double limitS = std::atof(argv[6]);
    store::Store st;
    if (!st.open(home))
        return 2;
    if (!condition.isEmpty() && !st.poem().setFilter(condition))
        return 3;
    const QString pdf = QDir::temp().filePath(QStringLiteral("qinvera-bench-print-%1.pdf").arg(getpid()));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QElapsedTimer clock;
    clock.start();
    int pages = 0;
    qint64 done = 0, total = st.poem().count();
    bool finished = true;
    if (mode == QLatin1String("blocks")) {
        framework::LayoutBlocks b =
            browser::layoutBlocks(st, layout, {}, layout == browser::Layout::PoemMl ? 500 : 200);
        const framework::PagedPrintOutcome o = framework::printBlocks(b, printer, [&](qint64 d, qint64, int) {
            done = d;
            return clock.elapsed() < limitS * 1000;
        });
        pages = o.pages;
        finished = !o.cancelled;
    } else {
        std::unique_ptr<QTextDocument> doc = browser::renderLayout(st, layout, {});
        doc->print(&printer);  // lays a copy of the document out in pages: not counted here
        pages = -1;
        done = total;
    }
    std::printf("%ld %d %lld %lld %.1f %d\n", peakKiB(), pages, static_cast<long long>(done),
                static_cast<long long>(total), clock.elapsed() / 1000.0, finished ? 1 : 0);
    QFile::remove(pdf);
    return 0;
}

struct Result {
    double peakMiB = 0, seconds = 0;
    int pages = 0;
    qint64 done = 0, total = 0;
    bool finished = false;
};

Result run(const QString &self, const QString &home, const char *mode, const char *layout, const QString &condition,
           double limitS)
{
    QProcess p;
    p.start(self, {QStringLiteral("--child"), home, QString::fromLatin1(mode), QString::fromLatin1(layout), condition,
                   QString::number(limitS)});
    p.waitForFinished(-1);
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
    Result r;
    if (f.size() == 6) {
        r.peakMiB = f[0].toDouble() / 1024;
        r.pages = f[1].toInt();
        r.done = f[2].toLongLong();
        r.total = f[3].toLongLong();
        r.seconds = f[4].toDouble();
        r.finished = f[5] == "1";
    }
    return r;
}

void figure(const char *name, const Result &m, const char *baseName, const Result &b)
{
    std::printf("figure %s: %.1f MiB peak, %d pages, %lld of %lld records in %.1f s (%s) | baseline %s %.1f MiB peak, "
                "%lld records in %.1f s | ratio %.3f\n",
                name, m.peakMiB, m.pages, static_cast<long long>(m.done), static_cast<long long>(m.total), m.seconds,
                m.finished ? "finished" : "cancelled at the time limit", baseName, b.peakMiB,
                static_cast<long long>(b.done), b.seconds, b.peakMiB > 0 ? m.peakMiB / b.peakMiB : 0.0);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 7 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv);
    QCoreApplication app(argc, argv);
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    QString home = qEnvironmentVariable("QINVERA_BENCH_HOME");
    if (home.isEmpty())
        home = QDir::cleanPath(QFileInfo(self).dir().absolutePath() + QStringLiteral("/../bench-libraries/full"));
    if (!QFileInfo::exists(home + QStringLiteral("/data"))) {
        std::printf("# no full library at %s: run bench_fulllibrary first (or set QINVERA_BENCH_HOME)\n",
                    qPrintable(home));
        return 0;
    }
    // The part the whole-document print can still finish: the first 20,000 poems.
    const QString part = QStringLiteral("编号<=20000");
    const double limitS = qEnvironmentVariableIntValue("QINVERA_BENCH_PRINT_SECONDS") > 0
                              ? qEnvironmentVariableIntValue("QINVERA_BENCH_PRINT_SECONDS")
                              : 120;
    for (const char *layout : {"poemml", "poemmain"}) {
        const Result whole = run(self, home, "whole", layout, part, 1e9);
        const Result partBlocks = run(self, home, "blocks", layout, part, 1e9);
        const Result full = run(self, home, "blocks", layout, QString(), limitS);
        const QByteArray name = QByteArray("print_") + layout;
        figure((name + "_part_in_blocks").constData(), partBlocks, "one document", whole);
        figure((name + "_full_library_in_blocks").constData(), full, "one document of 20,000 poems", whole);
    }
    std::printf("# goal: a print of the full library finishes or is cancelled with memory under 300 MiB\n");
    return 0;
}
