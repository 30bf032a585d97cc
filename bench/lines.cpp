// 飞花令 on the full library, as a user's shell sees it: the whole process
// `qinvera-admin lines 花 --position 2 --length 7 --count` (the line index)
// beside a scan of every poem for the same lines (verseindex::scan, in
// this process), both answering the same count.
//
// The full library is made with qinvera-admin (seed, import-corpus) under
// build-bench/bench-libraries/lines/ and kept while that binary is unchanged.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "store/store.h"
#include "store/verseindex.h"
#include "support/benchsupport.h"

// POSIX leaves this declaration to the program. spawn() copies the list for the child so that only
// QINVERA_HOME differs from the surroundings of this process.
extern char **environ;

using namespace qinvera;

namespace {

// What one child process gave. The status stays -1 when the pipe or the launch failed, and is also
// -1 when a signal ended the child, so comparing it with 0 covers these cases as well as a nonzero
// exit.
struct Run {
    double ms = 0;
    int status = -1;
    QByteArray out;
};

// Runs `args` (no shell) with `home` as QINVERA_HOME, output captured.
Run spawn(const QStringList &args, const QString &home)
{
    // posix_spawn takes writable char pointers. Those in argv lead into these arrays, so the
    // arrays are filled before a pointer is taken and must live until the call has returned.
    std::vector<QByteArray> argBytes;
    for (const QString &a : args)
        argBytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> envBytes;
    // An inherited QINVERA_HOME is left out (13 is the length of the name with its equals sign),
    // so that the child finds just the one value appended below and not two entries of one name.
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "QINVERA_HOME=", 13) != 0)
            envBytes.emplace_back(*e);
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
    // The child writes its standard output into the pipe. The copy onto descriptor 1 comes first,
    // because the two closes after it remove the descriptors it is made from.
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addclose(&fa, fds[1]);
    // The clock runs from here until waitpid returns, so the time holds process creation, loading,
    // the work, the output and the exit, but not the building of the argument lists above.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // The parent's own write end must go before the read loop: while it is open, read() would
    // never report the end of the output. The loop in turn comes before waitpid, since a child
    // that fills the pipe blocks until someone reads it.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return r;
    }
    char buf[65536];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        r.out.append(buf, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Returns true at once when the marker file names the present binary by size and modification
// time. Otherwise the whole directory is deleted and built anew. The marker is written last, after
// both commands returned 0, so a build that was broken off is not taken for a finished one.
bool ensureLibrary(const QString &admin, const QString &home)
{
    const QFileInfo bin(admin);
    const QString key = QStringLiteral("%1 %2 full\n").arg(bin.size()).arg(bin.lastModified().toMSecsSinceEpoch());
    QFile ready(home + QStringLiteral("/bench-ready"));
    if (ready.open(QIODevice::ReadOnly) && ready.readAll() == key.toUtf8())
        return true;
    // The same QFile is opened again for writing at the end, which fails on a file that is still
    // open.
    ready.close();
    QDir(home).removeRecursively();
    QDir().mkpath(home);
    std::fprintf(stderr, "# making the full library in %s\n", qPrintable(home));
    if (spawn({admin, QStringLiteral("seed"), QStringLiteral("--corpus"), bench::corpusDir()}, home).status != 0 ||
        spawn({admin, QStringLiteral("import-corpus"), QStringLiteral("--corpus"), bench::corpusDir()}, home).status !=
            0)
        return false;
    return ready.open(QIODevice::WriteOnly) && ready.write(key.toUtf8()) > 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Resolving the running executable makes the paths independent of the working directory and of
    // how the program was called. qinvera-admin is expected one directory above it.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString binDir = QFileInfo(self).dir().absolutePath() + QStringLiteral("/..");
    const QString admin = QDir::cleanPath(binDir + QStringLiteral("/qinvera-admin"));
    if (!QFileInfo::exists(bench::corpusDir() + QStringLiteral("/package.json"))) {
        std::printf("# no chinese-poetry package at %s; nothing measured\n", qPrintable(bench::corpusDir()));
        return 0;
    }
    const QString home = QDir::cleanPath(binDir + QStringLiteral("/bench-libraries/lines"));
    if (!ensureLibrary(admin, home)) {
        std::printf("# could not make the full library with %s\n", qPrintable(admin));
        return 1;
    }
    std::printf("# machine load %s on %ld cores\n", qPrintable(bench::loadAverage()), sysconf(_SC_NPROCESSORS_ONLN));

    // The program comes first because spawn() takes argv[0] as the path to run, without a search
    // of PATH. The count switch must stay last: the list run below is made by cutting off the last
    // argument.
    const QStringList args{admin,
                           QStringLiteral("lines"),
                           QStringLiteral("花"),
                           QStringLiteral("--position"),
                           QStringLiteral("2"),
                           QStringLiteral("--length"),
                           QStringLiteral("7"),
                           QStringLiteral("--count")};
    // The count, and the whole list (every line with its poem, author and era).
    auto timeRuns = [&](const QStringList &a, Run &last) {
        // Of 17 runs the first two are dropped, which keeps cold caches out of the figures. The 15
        // left are sorted, so front() is the fastest and index 15 / 2 = 7 is the median, with
        // seven on either side. `last` keeps the output of the final run.
        std::vector<double> ms;
        for (int i = 0; i < 17; ++i) {
            last = spawn(a, home);
            if (i >= 2)
                ms.push_back(last.ms);
        }
        std::sort(ms.begin(), ms.end());
        return ms;
    };
    Run last, listed;
    const std::vector<double> ms = timeRuns(args, last);
    const std::vector<double> listMs = timeRuns(args.mid(0, args.size() - 1), listed);

    store::Store st;
    if (!st.openReadOnly(home))
        return 1;
    QList<store::verseindex::Hit> scanned;
    // The library is already open here, so the baseline is the scan alone, run once, while the
    // process figures include opening it.
    const auto start = std::chrono::steady_clock::now();
    (void)store::verseindex::scan(st.db(), {QStringLiteral("花"), 2, 7}, scanned);
    const double scanMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The ratio uses the fastest run: 12 ms against a scan of 600 ms would print 0.020.
    std::printf(
        "figure lines_count_process: %.1f ms (median %.1f) | baseline scan of every poem (in process) %.1f ms | "
        "ratio %.3f\n",
        ms.front(), ms[ms.size() / 2], scanMs, ms.front() / scanMs);
    std::printf("figure lines_list_process: %.1f ms (median %.1f) | baseline scan of every poem (in process) %.1f ms | "
                "ratio %.3f\n",
                listMs.front(), listMs[listMs.size() / 2], scanMs, listMs.front() / scanMs);
    // The list's answer is its number of newlines, which equals the count when each hit is printed
    // on one line.
    std::printf("# goal: lines 花 --position 2 --length 7 < 50 ms as a whole process; answers: index %s (list %lld "
                "lines), scan %lld\n",
                last.out.trimmed().constData(), static_cast<long long>(listed.out.count('\n')),
                static_cast<long long>(scanned.size()));
    return 0;
}
