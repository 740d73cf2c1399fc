// The results file where it is shared or short of room: a folder the
// player may not write, a file of another player of the group, a disk
// with no room left, a huge sparse file. A game writes its 72 bytes in
// place and nothing else: the file keeps its inode, owner, group, mode
// and links, and nothing is left beside it. Where the suite runs as root,
// the games run as another player, so that the permissions bind.

#include "game/heroes/HeroBook.h"
#include "game/heroes/herojournal.h"
#include "game/heroes/herolistmodel.h"
#include "game/heroes/nativefile.h"
#include "tests/heroes/herochild.h"
#include "tests/heroes/herofixture.h"

#include <QCryptographicHash>
#include <QScopeGuard>
#include <QTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString FullDiskMode = QStringLiteral("--on-full-disk");
const QString ReadLocksMode = QStringLiteral("--hold-read-locks");
const QString HugeSparseMode = QStringLiteral("--in-huge-sparse-file");
constexpr int FullDiskPlayers = 1500;

#ifdef Q_OS_UNIX
QByteArray PlayerName(int player)
{
    return QByteArray("P") + QByteArray::number(player);
}

QByteArray ManyPlayers(int count)
{
    QByteArray file;
    for (int player = 0; player < count; ++player)
        file += RecordBytes(PlayerName(player), 0, player, 1, 2, 3);
    return file;
}

// In a folder of a disk with no room left, one more game of a player of
// the middle: prints "recorded" when only that record changed and nothing
// was left beside the file, what went wrong otherwise.
int RecordOnFullDisk(const QString& folder)
{
    if (!QDir::setCurrent(folder) || !WriteHeroFileBytes(ManyPlayers(FullDiskPlayers)))
        return 2;
    {
        QFile filler(QStringLiteral("filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return 3;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("f", 1) == 1) {
        }
    }
    const QByteArray before = HeroFileBytes();
    const int player = FullDiskPlayers / 2;
    RecordGameResult(1, 0, 40, 5, QString::fromLatin1(PlayerName(player)));
    QByteArray expected = before;
    expected.replace(player * HeroRecordSize, HeroRecordSize,
                     RecordBytes(PlayerName(player), 0, player + 1, 1, 7, 43));
    if (HeroFileBytes() != expected)
        PrintLine("the game was not recorded as it should");
    else if (FolderEntries() != QStringList{QStringLiteral("filler"), QStringLiteral("Wavlorn.dat")})
        PrintLine("left beside the file: " + FolderEntries().join(u' ').toUtf8());
    else
        PrintLine("recorded");
    return 0;
}

// As a user who may only read the results file, in `folder`: a read lock
// on every byte of it and, where the folder lets him, of a lock file he
// makes himself, held until the parent says so.
int HoldReadLocks(const QString& folder)
{
    if (!QDir::setCurrent(folder))
        return 2;
    struct flock everything {};
    everything.l_type = F_RDLCK;
    everything.l_whence = SEEK_SET;
    const int results = ::open(HeroFileName, O_RDONLY | O_CLOEXEC);
    if (results < 0 || ::fcntl(results, F_SETLK, &everything) != 0)
        return 3;
    const int planted = ::open("Wavlorn.dat-lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (planted >= 0) {
        ::fchmod(planted, 0666);
        ::fcntl(planted, F_SETLK, &everything);
    }
    PrintLine("locked");
    WaitForParent();
    return 0;
}

// Largest resident memory of this process so far, in MiB.
long PeakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

// In a sparse file of 300 GB with three players, one at the start, one
// in the middle and one at the end: the hall of fame of level 0, a game of
// the last player and one of a new player. Prints the rows, where the
// two records are found, and whether memory stayed within a bound that
// grows with records, not with the file's size.
int PlayInHugeSparseFile(const QString& folder)
{
    constexpr qint64 size = qint64(300) << 30;
    const qint64 last = size / HeroRecordSize - 1;
    if (!QDir::setCurrent(folder))
        return 2;
    {
        QFile file(QString::fromLatin1(HeroFileName));
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
            return 3;
        for (const auto& [index, name] : {std::pair<qint64, QByteArray>{0, "ALPHA"}, {last / 2, "BRAVO"},
                                          {last, "CHARLIE"}})
            if (!file.seek(index * HeroRecordSize) || file.write(RecordBytes(name, 0, 1, 1, 2, 20)) != HeroRecordSize)
                return 4;
    }
    THeroListModel list;
    FillHeroList(&list, 0);
    RecordGameResult(1, 0, 10, 2, QStringLiteral("CHARLIE"));
    RecordGameResult(1, 0, 10, 2, QStringLiteral("NEW"));
    THeroRecord charlie, fresh;
    const qint64 charlieAt = FindHeroRecord(QStringLiteral("CHARLIE"), 0, charlie);
    const qint64 freshAt = FindHeroRecord(QStringLiteral("NEW"), 0, fresh);
    PrintLine(QByteArray::number(list.rowCount()) + ' ' + list.Caption(1).toLatin1() + ' '
              + QByteArray::number(charlieAt) + ' ' + QByteArray::number(charlie.Wins) + ' '
              + QByteArray::number(freshAt) + ' ' + (PeakMiB() < 400 ? "small" : "large"));
    return 0;
}

struct TFileState {
    ino_t Inode = 0;
    uid_t Owner = 0;
    gid_t Group = 0;
    mode_t Mode = 0;
    nlink_t Links = 0;
    bool operator==(const TFileState&) const = default;
};

TFileState StateOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_ino, info.st_uid, info.st_gid, info.st_mode, info.st_nlink};
}

char* toString(const TFileState& state)
{
    return QTest::toString(QStringLiteral("inode %1, owner %2, group %3, mode %4, %5 links")
                               .arg(state.Inode)
                               .arg(state.Owner)
                               .arg(state.Group)
                               .arg(state.Mode, 0, 8)
                               .arg(state.Links));
}
#endif

} // namespace

class TestHeroFolders : public QObject {
    Q_OBJECT
    TTempCurrentDir current;
    QTemporaryDir Programs; // the suite's program where other users may run it

#ifdef Q_OS_UNIX
    // Makes the folder "shared" in the current one, which everyone may
    // enter, and points shared at it.
    bool MakeSharedFolder(QDir& shared) const
    {
        shared.setPath(QDir(current.Path()).filePath(QStringLiteral("shared")));
        return ::chmod(QFile::encodeName(current.Path()).constData(), 0755) == 0
            && QDir().mkdir(QStringLiteral("shared"));
    }
#endif

private slots:
    void init() { QVERIFY(current.Enter()); }
    void cleanup() { current.Leave(); }

#ifdef Q_OS_UNIX
    // A second name of the file lies in the folder too, and must see the game.
    void sharedFolderKeepsTheFile_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("fileMode");
        QTest::newRow("a folder the player may not write, a file he may") << 0555 << 0666;
        QTest::newRow("a sticky shared folder, a file of the group") << 01777 << 0664;
        QTest::newRow("a plain shared folder, a file of the group") << 0777 << 0664;
    }
    void sharedFolderKeepsTheFile()
    {
        QFETCH(int, folderMode);
        QFETCH(int, fileMode);
        QTemporaryDir programs;
        const QString program = ProgramCopyIn(programs);
        QVERIFY(!program.isEmpty());
        QDir shared;
        QVERIFY(MakeSharedFolder(shared));
        const QString path = shared.filePath(QString::fromLatin1(HeroFileName));
        const QString link = shared.filePath(QStringLiteral("Wavlorn-link.dat"));
        const QByteArray before = ManyPlayers(3) + RecordBytes("\xCD\xC5\xCC\xCE", 0, 4, 5, 6, 7);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
        if (RunsAsRoot()) {
            QCOMPARE(::chown(QFile::encodeName(path).constData(), FileOwnerId, PlayersGroupId), 0);
            QCOMPARE(::chown(QFile::encodeName(shared.path()).constData(), FileOwnerId, PlayersGroupId), 0);
        }
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(fileMode)), 0);
        QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), mode_t(folderMode)), 0);
        const TFileState state = StateOf(path);

        const auto found = RunToEnd(AsOtherPlayer(RecordOnceIn(shared.path(), program)));

        ::chmod(QFile::encodeName(shared.path()).constData(), 0755);
        QVERIFY2(found, "the game did not end well");
        QCOMPARE(*found, QByteArray("3"));
        QCOMPARE(StateOf(path), state);
        QFile file(path), second(link);
        QVERIFY(file.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        QCOMPARE(after, ManyPlayers(3) + RecordBytes("\xCD\xC5\xCC\xCE", 0, 5, 5, 8, 17));
        QCOMPARE(second.readAll(), after);
        QCOMPARE(FolderEntries(shared), (QStringList{QStringLiteral("Wavlorn-link.dat"), QString::fromLatin1(HeroFileName)}));
    }

    // Another player's game in a sticky shared folder, where a second name of
    // the results file stands under the journal's name: he may not remove
    // it, and it is never emptied, so every record stays.
    void journalNamedLinkOfTheFileIsNeverEmptied()
    {
        if (!RunsAsRoot())
            QSKIP("only root can give the folder and the file to their owner");
        QTemporaryDir programs;
        const QString program = ProgramCopyIn(programs);
        QVERIFY(!program.isEmpty());
        QDir shared;
        QVERIFY(MakeSharedFolder(shared));
        const QByteArray path = QFile::encodeName(shared.filePath(QString::fromLatin1(HeroFileName)));
        const QByteArray journal = QFile::encodeName(shared.filePath(QString::fromLatin1(HeroJournalFileName)));
        const QByteArray before = ManyPlayers(3) + RecordBytes("\xCD\xC5\xCC\xCE", 0, 4, 5, 6, 7);
        {
            QFile file(QFile::decodeName(path));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        QCOMPARE(::link(path.constData(), journal.constData()), 0);
        QCOMPARE(::chown(path.constData(), FileOwnerId, PlayersGroupId), 0);
        QCOMPARE(::chown(QFile::encodeName(shared.path()).constData(), FileOwnerId, PlayersGroupId), 0);
        QCOMPARE(::chmod(path.constData(), 0664), 0);
        QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);

        const auto found = RunToEnd(AsOtherPlayer(RecordOnceIn(shared.path(), program)));

        ::chmod(QFile::encodeName(shared.path()).constData(), 0755);
        QVERIFY2(found, "the game did not end well");
        QCOMPARE(*found, QByteArray("3"));
        QFile file(QFile::decodeName(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), ManyPlayers(3) + RecordBytes("\xCD\xC5\xCC\xCE", 0, 5, 5, 8, 17));
    }

    // A disk of its own (a small memory disk in a mount namespace), filled
    // up: free space is far smaller than the file, and a game still counts.
    void fullDiskStillRecords()
    {
        QVERIFY(QDir().mkdir(QStringLiteral("disk")));
        const QString disk = QDir(current.Path()).filePath(QStringLiteral("disk"));
        QStringList command = {QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("--map-root-user"),
                               QStringLiteral("sh"), QStringLiteral("-c"),
                               QStringLiteral("mount -t tmpfs -o size=256k tmpfs \"$0\" || exit 77; exec \"$1\" \"$2\" \"$0\""),
                               disk, QCoreApplication::applicationFilePath(), FullDiskMode};
        QProcess probe;
        probe.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("--map-root-user"), QStringLiteral("true")});
        if (!probe.waitForFinished() || probe.exitCode() != 0)
            QSKIP("no mount namespace for a disk of its own here");

        const auto outcome = RunToEnd(command);

        QVERIFY2(outcome, "the game on the full disk did not end well");
        QCOMPARE(*outcome, QByteArray("recorded"));
    }

    // One game reads the file through and writes 72 bytes: the holes of a
    // sparse file of a gigabyte stay holes.
    void sparseFileGetsOnlyTheRecord()
    {
        constexpr qint64 size = qint64(1) << 30;
        const qint64 last = size / HeroRecordSize - 1;
        {
            QFile file(QString::fromLatin1(HeroFileName));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(size));
            QVERIFY(file.seek(last * HeroRecordSize));
            file.write(RecordBytes("\xCD\xC5\xCC\xCE", 0, 4, 5, 6, 7));
        }
        struct stat before {};
        QCOMPARE(::stat(HeroFileName, &before), 0);

        RecordGameResult(1, 0, 10, 2, QStringLiteral("НЕМО"));

        struct stat after {};
        QCOMPARE(::stat(HeroFileName, &after), 0);
        QCOMPARE(after.st_size, before.st_size);
        QCOMPARE(after.st_ino, before.st_ino);
        QVERIFY2(after.st_blocks <= before.st_blocks + 16, "the holes were filled");
        QFile file(QString::fromLatin1(HeroFileName));
        QVERIFY(file.open(QIODevice::ReadOnly) && file.seek(last * HeroRecordSize));
        QCOMPARE(file.read(HeroRecordSize), RecordBytes("\xCD\xC5\xCC\xCE", 0, 5, 5, 8, 17));
        QCOMPARE(FolderEntries(), QStringList{QString::fromLatin1(HeroFileName)});
    }

    // A link named as the results file, planted by another user in a
    // folder of his: nothing is written where it points, nothing is made
    // there, and the game is lost as to a file that cannot be opened. The
    // folder is the planter's, so the kernel's own guard of sticky folders
    // would let the link be followed too.
    void plantedLinkIsNeverFollowed_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<QString>("target");
        const QList<std::pair<const char*, int>> folders = {
            {"plain shared folder", 0777}, {"sticky folder", 01777}, {"setgid folder", 02777}};
        for (const auto& [folder, mode] : folders)
            for (const char* target : {"own other file", "third user's writable file", "no file yet", "root's file"})
                QTest::addRow("%s, %s", folder, target) << mode << QString::fromLatin1(target);
    }
    void plantedLinkIsNeverFollowed()
    {
        QFETCH(int, folderMode);
        QFETCH(QString, target);
        if (!RunsAsRoot())
            QSKIP("only root can play the planter and the player");
        const QString program = ProgramCopyIn(Programs);
        QVERIFY(!program.isEmpty());
        QCOMPARE(::chmod(QFile::encodeName(current.Path()).constData(), 0755), 0);
        const QDir here(current.Path());
        QVERIFY(here.mkdir(QStringLiteral("shared")) && here.mkdir(QStringLiteral("targets")));
        const QByteArray shared = QFile::encodeName(here.filePath(QStringLiteral("shared")));
        const QByteArray targets = QFile::encodeName(here.filePath(QStringLiteral("targets")));
        QCOMPARE(::chown(shared.constData(), OtherPlayerId, PlayersGroupId), 0);
        QCOMPARE(::chmod(shared.constData(), mode_t(folderMode)), 0);
        QCOMPARE(::chown(targets.constData(), FileOwnerId, PlayersGroupId), 0);
        const QByteArray pointed = targets + "/pointed";
        const QByteArray bytes = ManyPlayers(3);
        const bool rootPlays = target == u"root's file";
        if (target != u"no file yet") {
            QFile file(QFile::decodeName(pointed));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
            const uid_t owner = rootPlays ? 0 : target == u"own other file" ? FileOwnerId : ThirdUserId;
            QCOMPARE(::chown(pointed.constData(), owner, rootPlays ? 0 : PlayersGroupId), 0);
            QCOMPARE(::chmod(pointed.constData(), target == u"own other file" || rootPlays ? 0644 : 0666), 0);
        }
        const QByteArray link = shared + "/" + HeroFileName;
        QCOMPARE(::symlink(pointed.constData(), link.constData()), 0);
        QCOMPARE(::lchown(link.constData(), OtherPlayerId, PlayersGroupId), 0);

        const QStringList game = RecordOnceIn(QFile::decodeName(shared), program);
        const auto found = RunToEnd(rootPlays ? game : AsUser(FileOwnerId, game));

        QVERIFY2(found, "the game did not end well");
        QCOMPARE(*found, QByteArray("-1"));
        QVERIFY(QFileInfo(QFile::decodeName(link)).isSymLink());
        QFile file(QFile::decodeName(pointed));
        if (target == u"no file yet") {
            QVERIFY2(!file.exists(), "a file was made where the link points");
        } else {
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), bytes);
        }
    }

    // A user who may only read the results file holds read locks on all of
    // it, and on a lock file of his own where the folder lets him make one:
    // another player's game, which must end within a bound, still counts.
    void readOnlyUserCannotStopAGame_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("ownersFolder");
        QTest::newRow("a folder only the file's owner writes") << 0755 << true;
        QTest::newRow("a plain shared folder") << 0777 << false;
        QTest::newRow("a sticky folder of root's") << 01777 << false;
    }
    void readOnlyUserCannotStopAGame()
    {
        QFETCH(int, folderMode);
        QFETCH(bool, ownersFolder);
        if (!RunsAsRoot())
            QSKIP("only root can play both users");
        const QString program = ProgramCopyIn(Programs);
        QVERIFY(!program.isEmpty());
        QCOMPARE(::chmod(QFile::encodeName(current.Path()).constData(), 0755), 0);
        QVERIFY(QDir().mkdir(QStringLiteral("shared")));
        const QString shared = QDir(current.Path()).filePath(QStringLiteral("shared"));
        const QByteArray path = QFile::encodeName(shared) + "/" + HeroFileName;
        {
            QFile file(QFile::decodeName(path));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(ManyPlayers(3)) == 3 * HeroRecordSize);
        }
        QCOMPARE(::chown(path.constData(), FileOwnerId, PlayersGroupId), 0);
        QCOMPARE(::chmod(path.constData(), 0644), 0);
        if (ownersFolder)
            QCOMPARE(::chown(QFile::encodeName(shared).constData(), FileOwnerId, PlayersGroupId), 0);
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), mode_t(folderMode)), 0);
        const QStringList reading = AsUser(OtherPlayerId, {program, ReadLocksMode, shared});
        auto reader = StartChild(reading.mid(1), reading.first());
        const auto release = qScopeGuard([&] {
            reader->write("done\n");
            if (!reader->waitForFinished(10000))
                reader->kill();
        });
        QCOMPARE(NextLine(*reader), std::optional<QByteArray>("locked"));

        const auto found = RunToEnd(AsUser(FileOwnerId, RecordOnceIn(shared, program)));

        QVERIFY2(found, "the game did not end in time");
        QCOMPARE(*found, QByteArray("3"));
        QFile file(QFile::decodeName(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), ManyPlayers(3) + RecordBytes("\xCD\xC5\xCC\xCE", 0, 1, 0, 2, 10));
    }

    // In a folder where the player may not make the lock file, a writer
    // holding the records' byte of the file, as earlier versions of the
    // game lock it to write: the game waits for it however long, and then
    // counts.
    void writersTakeTurnsWhereNoLockFileCanBeMade()
    {
        if (!RunsAsRoot())
            QSKIP("only root can hold the lock while another user plays");
        const QString program = ProgramCopyIn(Programs);
        QVERIFY(!program.isEmpty());
        QCOMPARE(::chmod(QFile::encodeName(current.Path()).constData(), 0755), 0);
        const QString path = QDir(current.Path()).filePath(QString::fromLatin1(HeroFileName));
        QVERIFY(WriteHeroFileBytes(ManyPlayers(3)));
        QCOMPARE(::chown(QFile::encodeName(path).constData(), OtherPlayerId, PlayersGroupId), 0);
        TNativeFile holder;
        QVERIFY(holder.Open(path, TNativeFile::TMode::Update));
        QCOMPARE(holder.TryLock(qint64(1) << 40, TNativeFile::TLockKind::Exclusive), TNativeFile::TLock::Taken);
        const QStringList command = AsUser(OtherPlayerId, RecordOnceIn(current.Path(), program));
        auto game = StartChild(command.mid(1), command.first());
        const auto end = qScopeGuard([&] {
            if (!game->waitForFinished(20000))
                game->kill();
        });

        QVERIFY(game->waitForStarted());
        QVERIFY2(!game->waitForFinished(1000), "the game did not wait for the writer");
        holder.Close();
        QVERIFY(game->waitForFinished(20000));

        QCOMPARE(game->readAllStandardOutput().trimmed(), QByteArray("3"));
        QCOMPARE(HeroFileBytes(), ManyPlayers(3) + RecordBytes("\xCD\xC5\xCC\xCE", 0, 1, 0, 2, 10));
    }

    // Holes of a sparse file of 300 GB are skipped: the hall of fame lists
    // the three players and no blank row, and both games count, within a
    // bound of time and memory that a read of the holes would overrun.
    void hugeSparseFileIsReadByItsRecords()
    {
        const auto outcome = RunToEnd({QCoreApplication::applicationFilePath(), HugeSparseMode, current.Path()}, 60000);

        QVERIFY2(outcome, "the games in the sparse file did not end well in time");
        const qint64 last = (qint64(300) << 30) / HeroRecordSize - 1;
        QCOMPARE(*outcome, "3 BRAVO " + QByteArray::number(last) + " 2 " + QByteArray::number(last + 1) + " small");
    }
#endif
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    int status = 0;
    if (RunRecorderChild(args, status))
        return status;
#ifdef Q_OS_UNIX
    if (args.value(1) == FullDiskMode)
        return RecordOnFullDisk(args.value(2));
    if (args.value(1) == ReadLocksMode)
        return HoldReadLocks(args.value(2));
    if (args.value(1) == HugeSparseMode)
        return PlayInHugeSparseFile(args.value(2));
#endif
    TestHeroFolders test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_herofolders.moc"
