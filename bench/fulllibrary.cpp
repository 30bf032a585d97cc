// Whole processes on the full library, as a user's shell sees them:
// `qinvera-admin search --quick 月 --count` beside the sqlite3 shell's instr
// scan and ripgrep over a text dump of the same poems, and the memory of a
// process with the poem browser open on the full library against the same on
// the starter library.
//
// The two libraries are made with qinvera-admin itself (seed, import-corpus)
// under build-bench/bench-libraries/ and kept while that binary is unchanged.
// This program does not use Google Benchmark's runner: every figure is a
// whole process timed from spawn to exit.
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "browser/browserwindow.h"
#include "search/browsersession.h"
#include "shell/context.h"
#include "store/scriptedprompt.h"
#include "store/store.h"
#include "support/benchsupport.h"

// POSIX has programs declare this array themselves. spawn() walks it to build the environment of a
// child.
extern char **environ;

using namespace qinvera;

namespace {

// A finished process: its wall time, exit status and standard output.
struct Run {
    double ms = 0;
    // Stays -1 when the process could not be started and when a signal ended it, so a caller that
    // compares with 0 treats both as failures.
    int status = -1;
    QByteArray out;
};

// Runs `args` (no shell) with `home` as QINVERA_HOME, output captured.
Run spawn(const QStringList &args, const QString &home = {})
{
    // The byte arrays own the text and argv holds pointers into them. The pointers are taken in a
    // second loop, once argBytes has stopped growing, and argBytes must outlive the posix_spawnp
    // call.
    std::vector<QByteArray> argBytes;
    for (const QString &a : args)
        argBytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    // posix_spawnp finds the end of the list by this null pointer, and the same goes for envp
    // below.
    argv.push_back(nullptr);

    // An inherited QINVERA_HOME is dropped even when `home` is empty, so a child never works on
    // the library of the user who started the benchmark. The 13 characters compared include the
    // equals sign, so a longer name such as QINVERA_HOMEX is passed on.
    std::vector<QByteArray> envBytes;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "QINVERA_HOME=", 13) != 0)
            envBytes.emplace_back(*e);
    if (!home.isEmpty())
        envBytes.push_back("QINVERA_HOME=" + home.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int fds[2];
    Run r;
    if (pipe(fds) != 0)
        return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The pipe's write end becomes the child's standard output first, and then both original
    // descriptors are closed in the child. Standard error is not redirected, so a child's messages
    // still reach the terminal.
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addclose(&fa, fds[1]);
    // The clock starts before the spawn call and is read again after waitpid, so the figure
    // includes process creation, the reading of all output and the exit.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // The `p` variant searches PATH for a bare name such as sqlite3 or rg, while a name with a
    // slash, such as the path of qinvera-admin, is used as it stands.
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // The parent must give up its own copy of the write end before reading. Otherwise read() would
    // never report end of file and the loop below would hang after the child had exited.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return r;
    }
    char buf[65536];
    // Reading goes on past the limit because a child facing a full pipe would block and never
    // finish. The size is tested before the append, so `out` can pass 64 MiB by less than one
    // buffer.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        if (r.out.size() < (64 << 20))  // a long listing is read to its end but kept only in part
            r.out.append(buf, n);
    close(fds[0]);
    int status = 0;
    // Reaps the child, so that the many runs leave no zombies, and gives the status decoded below.
    waitpid(pid, &status, 0);
    r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Minimum and median wall time of `runs` runs after two warm-up runs; the
// output of the last run is kept to check the answer.
struct Timing {
    // The ratios and goals are worked out from the minimum, the run least disturbed by other load.
    // The median is printed beside it to show the spread.
    double min = 0, median = 0;
    Run last;
};

// Measured runs are those with i >= 2, and warm-ups are fitted in below that by starting at 2 -
// warmUps. The defaults go from 0 to 16, which is 17 processes with 15 kept; runs = 3 and warmUps
// = 1 go from 1 to 4 and keep three. `runs` must be at least 1, since the minimum is read from the
// first element.
Timing time(const QStringList &args, const QString &home = {}, int runs = 15, int warmUps = 2)
{
    Timing t;
    std::vector<double> ms;
    for (int i = 2 - warmUps; i < runs + 2; ++i) {
        t.last = spawn(args, home);
        if (i >= 2)
            ms.push_back(t.last.ms);
    }
    std::sort(ms.begin(), ms.end());
    t.min = ms.front();
    // The middle element after sorting: index 7 of 15, 3 of 7 or 1 of 3. An even count would give
    // the upper of the two middle values.
    t.median = ms[ms.size() / 2];
    return t;
}

// The peak resident memory of one run of `args`, in MiB, as /usr/bin/time
// reports it (a spawned child's own rusage would start from this program's
// peak, which the exec carries over).
double peakMiBOf(const QStringList &args, const QString &home = {})
{
    const QString report = QDir::tempPath() + QStringLiteral("/qinvera-bench-peak.txt");
    // Removes a report left by an earlier run, so that an old figure cannot be read as this one if
    // the command fails to start.
    QFile::remove(report);
    spawn(QStringList{QStringLiteral("/usr/bin/time"), QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"),
                      report} +
              args,
          home);
    QFile f(report);
    // GNU time can put a line about a non-zero exit status before the requested format, so the
    // number is taken from the last line. A missing or unreadable report gives 0.
    const double kib = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().split('\n').last().toDouble() : 0;
    QFile::remove(report);
    // %M is in KiB, so a report of 51200 becomes 50 MiB.
    return kib / 1024;
}

// Prints one result line, with the ratio taken between the two minima. A ratio below 1 means the
// program was quicker: 20 ms against 40 ms prints 0.500.
void figure(const char *name, const Timing &t, const char *baseName, const Timing &b)
{
    std::printf("figure %s: %.1f ms (median %.1f) | baseline %s %.1f ms (median %.1f) | ratio %.3f\n", name, t.min,
                t.median, baseName, b.min, b.median, t.min / b.min);
}

// A library made by qinvera-admin, kept while the binary is unchanged.
bool ensureLibrary(const QString &admin, const QString &home, bool full)
{
    const QFileInfo bin(admin);
    // The stamp joins the binary's size, its modification time and the kind of library. A rebuilt
    // qinvera-admin changes it, and the library is then made again from nothing.
    const QString key = QStringLiteral("%1 %2 %3\n")
                            .arg(bin.size())
                            .arg(bin.lastModified().toMSecsSinceEpoch())
                            .arg(full ? QStringLiteral("full") : QStringLiteral("starter"));
    QFile ready(home + QStringLiteral("/bench-ready"));
    if (ready.open(QIODevice::ReadOnly) && ready.readAll() == key.toUtf8())
        return true;
    // The file may still be open from the comparison above, and QFile refuses to open a device
    // that is already open, so it is closed before the later open for writing.
    ready.close();
    // Deletes everything under `home`, including what an interrupted attempt left behind. `home`
    // must therefore be a directory that belongs to the benchmark alone.
    QDir(home).removeRecursively();
    QDir().mkpath(home);
    std::fprintf(stderr, "# making the %s library in %s\n", full ? "full" : "starter", qPrintable(home));
    // Both kinds of library start from the same seed. The full one then has the whole corpus
    // imported on top of it.
    Run seed = spawn({admin, QStringLiteral("seed"), QStringLiteral("--reference"), bench::referenceDir(),
                      QStringLiteral("--corpus"), bench::corpusDir()},
                     home);
    if (seed.status != 0)
        return false;
    if (full) {
        Run imp = spawn({admin, QStringLiteral("import-corpus"), QStringLiteral("--corpus"), bench::corpusDir()}, home);
        if (imp.status != 0)
            return false;
        std::fprintf(stderr, "# import-corpus took %.1f s\n", imp.ms / 1000);
    }
    // The stamp is written last. A seed or import that fails returns before this point, so the
    // next run finds no matching stamp and starts over.
    if (!ready.open(QIODevice::WriteOnly))
        return false;
    ready.write(key.toUtf8());
    return true;
}

// One poem a line (newlines made blanks), the four fields of a quick
// search: the text a user would hand to ripgrep.
bool writeDump(const QString &database, const QString &path)
{
    // A dump newer than the database is reused. A dump that does not exist has no valid time and
    // does not count as newer, so it gets written.
    if (QFileInfo(path).lastModified() > QFileInfo(database).lastModified())
        return true;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return false;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt *st = nullptr;
    // Leaves out rows marked in _del, as the hand-written SQL in main() does, so the counts from
    // ripgrep and sqlite3 cover the same poems.
    sqlite3_prepare_v2(db, "SELECT 题目, 作者, 年代, 内容 FROM poem WHERE _del = 0 ORDER BY rowid", -1, &st, nullptr);
    QByteArray line;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        line.clear();
        for (int c = 0; c < 4; ++c) {
            if (c)
                line += '\t';
            // SQLite's text pointer holds only until the statement moves on, so the field is
            // copied into the line at once.
            line += reinterpret_cast<const char *>(sqlite3_column_text(st, c));
        }
        // ripgrep counts matching lines, not matches, so a poem spread over several lines could be
        // counted more than once. With one line a poem, its count can be set beside the number of
        // rows.
        line.replace('\n', ' ').replace('\r', ' ');
        line += '\n';
        out.write(line);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return true;
}

// The child: the browser opened on `home`, shown and painted; prints the
// process's peak and current resident memory in KiB.
int memoryChild(int argc, char **argv, const QString &home)
{
    // Must come before the QApplication is constructed, because that is when Qt picks its platform
    // plugin. The offscreen plugin needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    store::Store st;
    // Nothing has been printed yet when this returns, so memoryOf() finds no three fields and
    // reports zeros.
    if (!st.open(home))
        return 2;
    store::ScriptedPrompt prompt;
    shell::Context ctx(st, prompt);
    auto *w = new browser::BrowserWindow(ctx, 1);
    w->show();
    // The event loop runs for 1.5 seconds so that the window can be laid out and painted before
    // the memory is read.
    QTimer::singleShot(1500, &app, &QCoreApplication::quit);
    app.exec();
    long hwm = 0, rss = 0;
    // Read while the window still exists and before the poems are counted, so the figures include
    // the browser but not the cost of that count.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &l : status.readAll().split('\n')) {
            if (l.startsWith("VmHWM:"))
                hwm = l.mid(6).trimmed().split(' ').value(0).toLong();
            if (l.startsWith("VmRSS:"))
                rss = l.mid(6).trimmed().split(' ').value(0).toLong();
        }
    std::printf("%ld %ld %lld\n", hwm, rss, static_cast<long long>(st.poem().countAll()));
    std::fflush(stdout);
    // The window was built on ctx and is a widget, so it has to go before the locals above are
    // destroyed at the return, the QApplication last among them.
    delete w;
    return 0;
}

// All zeros mean that the child printed no usable line.
struct Memory {
    double peakMiB = 0, nowMiB = 0;
    qint64 poems = 0;
};

Memory memoryOf(const QString &self, const QString &home)
{
    Memory m;
    // Starts this same executable again for each library. A process's peak never falls, so two
    // libraries opened in one process could not be told apart. The library is passed as an
    // argument, not through QINVERA_HOME.
    const QList<QByteArray> f = spawn({self, QStringLiteral("--memory-child"), home}).out.trimmed().split(' ');
    if (f.size() == 3) {
        m.peakMiB = f[0].toDouble() / 1024;
        m.nowMiB = f[1].toDouble() / 1024;
        m.poems = f[2].toLongLong();
    }
    return m;
}

}  // namespace

int main(int argc, char **argv)
{
    // Has to be tested before the QCoreApplication below exists, since memoryChild() creates its
    // own QApplication and a process may hold only one application object.
    if (argc == 3 && std::strcmp(argv[1], "--memory-child") == 0)
        return memoryChild(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    // Resolves to the real path of the running program, whatever directory it was started from.
    // qinvera-admin is expected one level above it: /b/bench/x leads to /b/qinvera-admin.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString binDir = QFileInfo(self).dir().absolutePath() + QStringLiteral("/..");
    const QString admin = QDir::cleanPath(binDir + QStringLiteral("/qinvera-admin"));
    if (!QFileInfo::exists(bench::corpusDir() + QStringLiteral("/package.json"))) {
        std::printf("# no chinese-poetry package at %s (scripts/setup installs it); nothing measured\n",
                    qPrintable(bench::corpusDir()));
        // A missing corpus package counts as nothing to do and not as a failure, hence the exit
        // status 0.
        return 0;
    }
    const QString libraries = QDir::cleanPath(binDir + QStringLiteral("/bench-libraries"));
    const QString starter = libraries + QStringLiteral("/starter");
    const QString full = libraries + QStringLiteral("/full");
    if (!ensureLibrary(admin, starter, false) || !ensureLibrary(admin, full, true)) {
        std::printf("# could not make the benchmark libraries with %s\n", qPrintable(admin));
        return 1;
    }
    const QString database = full + QStringLiteral("/data/诗词.db");
    const QString dump = libraries + QStringLiteral("/full-dump.txt");
    writeDump(database, dump);
    std::printf("# machine load %s on %ld cores\n", qPrintable(bench::loadAverage()), sysconf(_SC_NPROCESSORS_ONLN));

    // The quick search of 月 over the four fields, counted.
    const Timing program = time(
        {admin, QStringLiteral("search"), QStringLiteral("--quick"), QStringLiteral("月"), QStringLiteral("--count")},
        full);
    // The same binary asked only for its help, as a measure of what starting and ending the
    // process costs. The search figure is set beside it further down.
    const Timing help = time({admin, QStringLiteral("--help")});
    // instr has to look at the text of the rows, so this baseline uses no text index. It gets 7
    // measured runs after the two warm-ups.
    const Timing scan = time({QStringLiteral("sqlite3"), database,
                              QStringLiteral("SELECT count(*) FROM poem WHERE _del = 0 AND (instr(题目, '月') OR "
                                             "instr(作者, '月') OR instr(年代, '月') OR instr(内容, '月'))")},
                             {}, 7);
    figure("search_quick_count_process", program, "sqlite3 instr scan", scan);
    // A probe: spawn() gives a status other than 0 when rg is not on the PATH. `rg` below is
    // filled, and its output printed, only when this holds.
    const bool haveRipgrep = spawn({QStringLiteral("rg"), QStringLiteral("--version")}).status == 0;
    Timing rg;
    if (haveRipgrep) {
        rg = time({QStringLiteral("rg"), QStringLiteral("-c"), QStringLiteral("月"), dump});
        figure("search_quick_count_process", program, "ripgrep on a text dump", rg);
    } else {
        std::printf("# ripgrep (rg) is not installed: scripts/setup installs it\n");
    }
    figure("search_quick_count_process", program, "qinvera-admin --help", help);
    // The three answers are printed so that a reader can see whether the tools agree on the count.
    // The trimmed temporaries last until the printf call ends, so their pointers are still good
    // inside it.
    std::printf("# goal: search --quick 月 --count <= 30 ms; answers: program %s, sqlite3 %s, ripgrep %s\n",
                program.last.out.trimmed().constData(), scan.last.out.trimmed().constData(),
                haveRipgrep ? rg.last.out.trimmed().constData() : "-");

    const QString extension = QDir::cleanPath(binDir + QStringLiteral("/libqinvera_sqlite.so"));
    // Builds a sqlite3 command line. The shell carries out the -cmd text before the SQL, so the
    // extension is already loaded when the statement is prepared.
    auto sqlite = [&](const QString &sql) {
        return QStringList{QStringLiteral("sqlite3"), QStringLiteral("-cmd"), QStringLiteral(".load ") + extension,
                           database, sql};
    };
    // Prints the verdict only and leaves the exit status alone. A ratio equal to the limit counts
    // as met.
    auto goal = [](const char *name, double ratio, double limit) {
        std::printf("# goal %s: ratio <= %.2f: %s\n", name, limit, ratio <= limit ? "met" : "MISSED");
    };

    // The listing of a quick search: every row out through a pipe.
    {
        const Timing listing =
            time({admin, QStringLiteral("search"), QStringLiteral("--quick"), QStringLiteral("月")}, full, 7);
        // Asks the index for the matching rowids and fetches those poems in rowid order, with the
        // quotes inside the MATCH text making the character a quoted term.
        const Timing join =
            time(sqlite(QStringLiteral("SELECT 编号, 题目, 作者, 年代 FROM poem WHERE _del = 0 AND rowid IN (SELECT "
                                       "rowid FROM poem_ci WHERE poem_ci MATCH '\"月\"') ORDER BY rowid")),
                 {}, 7);
        figure("search_quick_listing_process", listing, "sqlite3 with the extension, the same FTS join", join);
        std::printf("# listing: %lld lines\n", static_cast<long long>(listing.last.out.count('\n')));
        goal("search_quick_listing_process", listing.min / join.min, 1.2);
        if (haveRipgrep) {
            const Timing rgList = time({QStringLiteral("rg"), QStringLiteral("月"), dump}, {}, 7);
            figure("search_quick_listing_process", listing, "ripgrep on a text dump", rgList);
        }
    }

    // Containment beside an indexed equality: every mix against the best of
    // the SQL a user would write by hand (the tag's rows tested with instr,
    // or the index's matches kept out of the plan's lead with +rowid).
    {
        // One condition in several notations: `condition` in the program's own syntax, `tagged`
        // and `contained` as the two halves of a SQL WHERE, and `match` as the containment half
        // for the index. A new entry must say the same thing in all of them, or the timings
        // compare different questions.
        struct Mix {
            const char *name, *condition, *tagged, *contained, *match;
        };
        // `contained` is joined to other terms with AND, which binds tighter than OR in SQL. An
        // alternative therefore needs its own parentheses, as in the first entry.
        const Mix mixes[] = {
            {"or_and_author", R"(("月"$内容 .or. "月"$题目) .and. 作者="李白")", "作者 = '李白'",
             "(instr(内容, '月') OR instr(题目, '月'))", R"({内容 题目} : "月")"},
            {"and_author", R"("月"$内容 .and. 作者="杜甫")", "作者 = '杜甫'", "instr(内容, '月')", R"({内容} : "月")"},
            {"two_terms_author", R"(作者="白居易" .and. "风"$内容 .and. "江"$内容)", "作者 = '白居易'",
             "instr(内容, '风') AND instr(内容, '江')", R"(({内容} : "风") AND ({内容} : "江"))"},
            {"and_era", R"("雪"$内容 .and. 年代="宋")", "年代 = '宋'", "instr(内容, '雪')", R"({内容} : "雪")"},
            {"and_genre_era", R"("月照"$内容 .and. 体裁="词" .and. 年代="宋")", "体裁 = '词' AND 年代 = '宋'",
             "instr(内容, '月照')", R"({内容} : "月照")"},
            {"rare_author_number", R"("花"$内容 .and. 作者编号=3)", "作者编号 = 3", "instr(内容, '花')",
             R"({内容} : "花")"},
        };
        for (const Mix &m : mixes) {
            const Timing program = time({admin, QStringLiteral("search"), QString::fromUtf8(m.condition)}, full, 7);
            const QString tagged = QString::fromUtf8(m.tagged), contained = QString::fromUtf8(m.contained);
            // For and_author the WHERE becomes _del = 0 AND 作者 = '杜甫' AND instr(内容, '月').
            const Timing byTag = time(sqlite(QStringLiteral("SELECT 编号, 题目, 作者, 年代 FROM poem WHERE _del = 0 "
                                                            "AND %1 AND %2 ORDER BY rowid")
                                                 .arg(tagged, contained)),
                                      {}, 7);
            QString match = QString::fromUtf8(m.match);
            // The expression is placed inside a single-quoted SQL string, where a quote must be
            // doubled. The present entries contain none and pass through unchanged.
            match.replace(QLatin1Char('\''), QStringLiteral("''"));
            // The unary plus makes rowid an expression, which SQLite cannot use for a lookup by
            // rowid. The plan then has to start from the tag and test its rows against the
            // matches.
            const Timing byIndex = time(sqlite(QStringLiteral("SELECT 编号, 题目, 作者, 年代 FROM poem WHERE _del = 0 "
                                                              "AND %1 AND +rowid IN (SELECT rowid FROM poem_ci WHERE "
                                                              "poem_ci MATCH '%2') ORDER BY rowid")
                                                   .arg(tagged, match)),
                                        {}, 7);
            // The program is held against whichever hand-written query was faster for this mix,
            // and a tie goes to the tag. `best` refers to one of the two locals and is used only
            // within this pass.
            const bool tagWins = byTag.min <= byIndex.min;
            const Timing &best = tagWins ? byTag : byIndex;
            const QByteArray name = QByteArray("condition_mix_") + m.name;
            figure(name.constData(), program,
                   tagWins ? "best by hand (sqlite3): the tag's rows tested with instr"
                           : "best by hand (sqlite3): the tag's rows looked up in the index's matches",
                   best);
            std::printf("# %s: %lld rows (by hand %lld)\n", m.name,
                        static_cast<long long>(program.last.out.count('\n')),
                        static_cast<long long>(best.last.out.count('\n')));
            goal(name.constData(), program.min / best.min, 1.5);
        }
    }

    // Export of the whole library to a text file, with its peak memory.
    {
        const QString out = libraries + QStringLiteral("/export.txt");
        const QString dumpOut = libraries + QStringLiteral("/export-sqlite.txt");
        // Four processes write the same file, one as a warm-up, and the peak measurement below
        // writes it again, so --overwrite is needed from the second on.
        const Timing exp = time({admin, QStringLiteral("export-text"), out, QStringLiteral("--overwrite")}, full, 3, 1);
        // Writes its rows to a file through .output, as the export does, so neither side is timed
        // pushing the text through the pipe.
        const Timing tabs = time({QStringLiteral("sqlite3"), QStringLiteral("-cmd"), QStringLiteral(".mode tabs"),
                                  QStringLiteral("-cmd"), QStringLiteral(".output ") + dumpOut, database,
                                  QStringLiteral("SELECT 体裁, 题目, 年代, 作者, 内容, 考证, 感想, 出处 FROM poem "
                                                 "WHERE _del = 0 ORDER BY rowid")},
                                 {}, 3, 1);
        figure("export_text_whole_library_process", exp, "sqlite3 .mode tabs dump", tabs);
        // Peak memory comes from a further run of each command under /usr/bin/time, so that
        // wrapper adds nothing to the times above.
        const double expPeak =
            peakMiBOf({admin, QStringLiteral("export-text"), out, QStringLiteral("--overwrite")}, full);
        const double tabsPeak =
            peakMiBOf(QStringList{QStringLiteral("sqlite3"), QStringLiteral("-cmd"), QStringLiteral(".mode tabs"),
                                  QStringLiteral("-cmd"), QStringLiteral(".output ") + dumpOut, database,
                                  QStringLiteral("SELECT 体裁, 题目, 年代, 作者, 内容, 考证, "
                                                 "感想, 出处 FROM poem WHERE _del = 0 ORDER BY "
                                                 "rowid")});
        std::printf("figure export_text_peak_memory: %.1f MiB | baseline sqlite3 dump %.1f MiB | ratio %.2f\n", expPeak,
                    tabsPeak, tabsPeak > 0 ? expPeak / tabsPeak : 0.0);
        goal("export_text_whole_library_process", exp.min / tabs.min, 1.5);
        std::printf("# goal export_text_peak_memory: <= 100 MiB: %s\n", expPeak <= 100 ? "met" : "MISSED");
        QFile::remove(out);
        QFile::remove(dumpOut);
    }

    // Backup and restore of the poems (the library restored from its own
    // backup keeps its records).
    {
        const QString vacuumed = libraries + QStringLiteral("/vacuum-into.db");
        // Besides being timed, this leaves the backup file that both restores below read, so it
        // must run before them.
        const Timing backup =
            time({admin, QStringLiteral("backup"), QStringLiteral("--tables"), QStringLiteral("poem")}, full, 3, 1);
        QFile::remove(vacuumed);
        Timing vacuum;
        {
            // time() cannot be used here because VACUUM INTO refuses a target that already has
            // content. The file is removed before each of the three runs, which have no warm-up,
            // and the copy from the last one stays for the .restore below.
            std::vector<double> ms;
            for (int i = 0; i < 3; ++i) {
                QFile::remove(vacuumed);
                const Run r = spawn(sqlite(QStringLiteral("VACUUM INTO '%1'").arg(vacuumed)));
                ms.push_back(r.ms);
            }
            std::sort(ms.begin(), ms.end());
            vacuum.min = ms.front();
            vacuum.median = ms[1];
        }
        figure("backup_poem_process", backup, "sqlite3 VACUUM INTO", vacuum);
        goal("backup_poem_process", backup.min / vacuum.min, 1.5);
        const Timing restore =
            time({admin, QStringLiteral("restore"), QStringLiteral("--tables"), QStringLiteral("poem")}, full, 3, 1);
        const QString backupFile = full + QStringLiteral("/databack/poem_back.db");
        // Restores into the vacuumed copy and not into the library, so the baseline leaves the
        // full library's database as it is.
        const Timing dotRestore =
            time({QStringLiteral("sqlite3"), vacuumed, QStringLiteral(".restore ") + backupFile}, {}, 3, 1);
        figure("restore_poem_process", restore, "sqlite3 .restore", dotRestore);
        std::printf("# restore: %s\n", restore.last.out.trimmed().constData());
        goal("restore_poem_process", restore.min / dotRestore.min, 3.0);
        QFile::remove(vacuumed);
    }

    // The browser's memory, full library against the starter library.
    const Memory small = memoryOf(self, starter);
    const Memory big = memoryOf(self, full);
    // Compares the peaks, not the current sizes. If the starter child gave no figure the ratio is
    // printed as 0 instead of dividing by zero.
    std::printf("figure browser_memory_full_library: %.1f MiB peak (%.1f MiB now, %lld poems) | baseline starter "
                "library %.1f MiB peak (%.1f MiB now, %lld poems) | ratio %.3f\n",
                big.peakMiB, big.nowMiB, static_cast<long long>(big.poems), small.peakMiB, small.nowMiB,
                static_cast<long long>(small.poems), small.peakMiB > 0 ? big.peakMiB / small.peakMiB : 0.0);
    // States the limit without a verdict; it is to be held against the ratio on the line before.
    std::printf("# goal: browser memory on the full library <= 1.2 x the starter library's\n");
    return 0;
}
