#pragma once
// Copies of a suite's own program started as children that write the
// results file in processes of their own: to be killed, stopped, bounded
// in time, or run as another user.
//
// A suite's main hands its arguments to RunRecorderChild first; the
// child modes here are then its own.

#include "game/heroes/herofile.h"
#include "game/heroes/herolock.h"
#include "game/heroes/nativefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

inline const QString RecordOnceMode = QStringLiteral("--record-once");
inline const QString RecordForeverMode = QStringLiteral("--record-forever");
// Takes the writer's lock of the results file in the current folder, as a
// writer holds it, prints "locked" and writes nothing; lets go when the
// parent writes a line, or ends.
inline const QString HoldLockMode = QStringLiteral("--hold-lock");

// How long a child lives at most. It ends by itself then, whatever its
// parent does, so a parent that hangs or is killed leaves nothing running,
// and a lock the child holds goes with it. Long enough for a child's
// hundreds of games on a busy disk, each of which syncs its journal, its
// record and its folder.
inline constexpr int ChildLifeMilliseconds = 90000;

inline void EndChildAfter(int milliseconds)
{
    std::thread([milliseconds] {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        std::_Exit(3);
    }).detach();
}

inline std::unique_ptr<QProcess> StartChild(const QStringList& args,
                                           const QString& program = QCoreApplication::applicationFilePath())
{
    auto child = std::make_unique<QProcess>();
    child->setProgram(program);
    child->setArguments(args);
    child->setWorkingDirectory(QDir::currentPath());
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start();
    return child;
}

// The next line the child prints, or nothing when it prints none in time.
inline std::optional<QByteArray> NextLine(QProcess& child, int milliseconds = 30000)
{
    while (!child.canReadLine())
        if (!child.waitForReadyRead(milliseconds))
            return std::nullopt;
    return child.readLine().trimmed();
}

inline void WaitForParent()
{
    std::string line;
    std::getline(std::cin, line);
}

inline void PrintLine(const QByteArray& line)
{
    std::puts(line.constData());
    std::fflush(stdout);
}

// Runs a child to its end within a bound; what it printed, or nothing
// when it did not end in time or ended badly.
inline std::optional<QByteArray> RunToEnd(const QStringList& command, int milliseconds = 20000)
{
    QProcess child;
    child.setProgram(command.first());
    child.setArguments(command.mid(1));
    child.setWorkingDirectory(QDir::currentPath());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    if (!child.waitForFinished(milliseconds)) {
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    return child.readAllStandardOutput().trimmed();
}

// One game of НЕМО at level 0 recorded in the given folder; the child then
// prints where the lookup finds the record (-1: nowhere).
inline QStringList RecordOnceIn(const QString& folder, const QString& program = QCoreApplication::applicationFilePath())
{
    return {program, RecordOnceMode, folder};
}

#ifdef Q_OS_UNIX
// Ids that belong to no account: the system takes them as they are.
inline constexpr uid_t FileOwnerId = 4001;
inline constexpr uid_t OtherPlayerId = 4002;
inline constexpr uid_t ThirdUserId = 4003;
inline constexpr gid_t PlayersGroupId = 4000;

inline bool RunsAsRoot()
{
    return ::geteuid() == 0;
}

// The command run as `user` of the players' group; only root may.
inline QStringList AsUser(uid_t user, const QStringList& command)
{
    return QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(user),
                       QStringLiteral("--regid=%1").arg(PlayersGroupId), QStringLiteral("--clear-groups"),
                       QStringLiteral("--")}
        + command;
}

// The command run as another player of the group where the suite runs as
// root, so that permissions bind; as it is otherwise.
inline QStringList AsOtherPlayer(const QStringList& command)
{
    return RunsAsRoot() ? AsUser(OtherPlayerId, command) : command;
}
#endif

// The suite's program copied where any user may run it from.
inline QString ProgramCopyIn(const QTemporaryDir& dir)
{
    const QString copy = dir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    if (!QFile::exists(copy) && !QFile::copy(QCoreApplication::applicationFilePath(), copy))
        return QString();
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755));
    QFile::setPermissions(copy, QFileDevice::Permissions(0x7755));
    return copy;
}

// True when args name a child mode of this header; its exit status in `status`.
inline bool RunRecorderChild(const QStringList& args, int& status)
{
    const QString mode = args.value(1);
    // A lock holder may be given the time it holds the lock at most.
    if (mode == HoldLockMode && args.size() > 2)
        EndChildAfter(args.value(2).toInt());
    else if (mode == RecordOnceMode || mode == RecordForeverMode || mode == HoldLockMode)
        EndChildAfter(ChildLifeMilliseconds);
    if (mode == RecordOnceMode) {
        status = QDir::setCurrent(args.value(2)) ? 0 : 2;
        if (status == 0) {
            RecordGameResult(1, 0, 10, 2, QStringLiteral("НЕМО"));
            THeroRecord record;
            PrintLine(QByteArray::number(FindHeroRecord(QStringLiteral("НЕМО"), 0, record)));
        }
        return true;
    }
    if (mode == HoldLockMode) {
        TNativeFile file;
        status = 2;
        if (!file.Open(QString::fromLatin1(HeroFileName), TNativeFile::TMode::UpdateOrCreate))
            return true;
        THeroWriterLock lock;
        while (lock.TryTake(file) != TNativeFile::TLock::Taken)
            QThread::msleep(1);
        PrintLine("locked");
        WaitForParent();
        status = 0;
        return true;
    }
    if (mode == RecordForeverMode) {
        for (;;) {
            RecordGameResult(1, 0, 1, 0, QStringLiteral("ЖИВУЧИЙ"));
            PrintLine("recorded");
        }
    }
    return false;
}
