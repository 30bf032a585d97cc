#include "store/writelock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qinvera::store {

WriteLock::~WriteLock() { release(); }

QString WriteLock::lockPath(const QString &homeDir)
{
    return QDir(homeDir).filePath(QStringLiteral("data/qinvera-write.lock"));
}

QString WriteLock::busyMessage()
{
    return QStringLiteral("另一个程序正在写入这个诗词库（导入、备份、恢复、建库或重建索引），请等它完成后再试。");
}

QString WriteLock::cannotWriteMessage(const QString &homeDir)
{
    return QStringLiteral("主目录“%1”不能写入（只读，或没有写入的权限），这个命令要写入诗词库，什么也没有改动。"
                          "查找、校验等只读的命令照常可用。")
        .arg(QDir::toNativeSeparators(QDir(homeDir).absolutePath()));
}

bool WriteLock::acquire(const QString &homeDir, QString *error)
{
    release();
    m_busy = false;
    const QString path = lockPath(homeDir);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int e = errno;
        if (error)
            *error =
                e == EACCES || e == EROFS || e == EPERM
                    ? cannotWriteMessage(homeDir)
                    : QStringLiteral("无法建立写入锁文件“%1”：%2").arg(path, QString::fromLocal8Bit(std::strerror(e)));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        m_busy = e == EWOULDBLOCK;
        if (error)
            *error =
                e == EWOULDBLOCK
                    ? busyMessage()
                    : QStringLiteral("无法锁定写入锁文件“%1”：%2").arg(path, QString::fromLocal8Bit(std::strerror(e)));
        return false;
    }
    m_fd = fd;
    return true;
}

void WriteLock::release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

}  // namespace qinvera::store
