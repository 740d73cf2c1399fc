// The results file where it is shared or short of room: a folder the
// player may not write, a file of another player of the group, a disk
// with no room left, a huge sparse file. A game writes its 72 bytes in
// place and nothing else: the file keeps its inode, owner, group, mode
// and links, and nothing is left beside it. Where the suite runs as root,
// the games run as another player, so that the permissions bind.

#include "game/heroes/herojournal.h"
#include "tests/heroes/herochild.h"
#include "tests/heroes/herofixture.h"

#include <QCryptographicHash>
#include <QTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString FullDiskMode = QStringLiteral("--on-full-disk");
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
#endif
    TestHeroFolders test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_herofolders.moc"
