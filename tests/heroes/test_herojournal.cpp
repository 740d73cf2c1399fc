// The rollback journal: what a journal left by a killed update puts back,
// journals that are none of this file's, and whatever else may lie under
// the journal's name. Every game still counts, and nothing stays behind.

#include "game/heroes/herojournal.h"
#include "game/heroes/herolock.h"
#include "game/heroes/nativefile.h"
#include "tests/heroes/herochild.h"
#include "tests/heroes/herofixture.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#undef far // the old segment keyword, a name of ours here
#endif

namespace {

const QString JournalName = QString::fromLatin1(HeroJournalFileName);

QByteArray Players()
{
    return RecordBytes("ALPHA", 0, 1, 2, 3, 4) + RecordBytes("BRAVO", 0, 5, 6, 7, 8)
        + RecordBytes("CHARLIE", 0, 9, 10, 11, 12);
}

// BRAVO's record after one more won game.
QByteArray BravoAfter()
{
    return RecordBytes("BRAVO", 0, 6, 6, 9, 48);
}

// A journal written for the results file as it now lies in the folder;
// bytes that are no journal stay as they are.
QByteArray ForThisFile(const QByteArray& bytes)
{
    auto entry = DecodeHeroJournal(bytes);
    TNativeFile results;
    if (!entry || !results.Open(QString::fromLatin1(HeroFileName), TNativeFile::TMode::Read))
        return bytes;
    entry->File = results.Identity();
    return EncodeHeroJournal(*entry);
}

bool WriteJournal(const QByteArray& bytes)
{
    QFile journal(JournalName);
    return journal.open(QIODevice::WriteOnly) && journal.write(bytes) == bytes.size();
}

// Puts `what` under the journal's name beside the results file: true when
// this system could. `victim` is a file elsewhere, `missing` a name of
// nothing.
bool PutUnderJournalName(const QString& what, const QString& victim, const QString& missing)
{
    if (what == u"journal directory")
        return QDir().mkdir(JournalName);
#ifdef Q_OS_WIN
    const std::wstring journal = JournalName.toStdWString();
    if (what == u"hard link")
        return CreateHardLinkW(journal.c_str(), QString::fromLatin1(HeroFileName).toStdWString().c_str(), nullptr);
    // Some systems report a link made that is not there (wine 8).
    const QString target = QDir::toNativeSeparators(what == u"dangling link" ? missing : victim);
    return CreateSymbolicLinkW(journal.c_str(), target.toStdWString().c_str(),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)
        && GetFileAttributesW(journal.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    if (what == u"lock pipe")
        return ::mkfifo("Wavlorn.dat.lock", 0600) == 0;
    if (what == u"journal pipe")
        return ::mkfifo(HeroJournalFileName, 0600) == 0;
    if (what == u"journal link" || what == u"link to a journal")
        return ::symlink(QFile::encodeName(victim).constData(), HeroJournalFileName) == 0;
    if (what == u"dangling link")
        return ::symlink(QFile::encodeName(missing).constData(), HeroJournalFileName) == 0;
    return ::link(HeroFileName, HeroJournalFileName) == 0;
#endif
}

#ifdef Q_OS_UNIX
// Stops the writer at a moment when its journal, whole, lies beside the
// file in the current folder; false when that never happens in time.
bool StopWithJournal(QProcess& writer)
{
    const pid_t pid = pid_t(writer.processId());
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && writer.state() == QProcess::Running) {
        if (QFileInfo(JournalName).size() <= 200)
            continue;
        ::kill(pid, SIGSTOP);
        QTest::qWait(1);
        if (QFileInfo(JournalName).size() > 200)
            return true;
        ::kill(pid, SIGCONT);
    }
    return false;
}
#endif

const QString WatchLockMode = QStringLiteral("--watch-lock");

// A child that waits for the writer's lock, looking often. Once it holds
// the lock it says whether another game's journal comes beside the file
// (one that is not a second name of the file itself): that game would be
// writing without the lock. Then it records a game of NEW itself.
int WatchLock()
{
    EndChildAfter(ChildLifeMilliseconds);
    TNativeFile file;
    THeroWriterLock lock;
    if (!file.Open(QString::fromLatin1(HeroFileName), TNativeFile::TMode::Update)
        || lock.TryTake(file) != TNativeFile::TLock::Busy)
        return 2;
    PrintLine("watching");
    while (lock.TryTake(file) != TNativeFile::TLock::Taken)
        QThread::usleep(200);
    // Holds the lock a while and keeps looking: a game that writes without
    // it goes on meanwhile, and its journal comes.
    bool writing = false;
    for (int look = 0; look < 100 && !writing; ++look) {
        TNativeFile journal;
        writing = journal.Open(JournalName, TNativeFile::TMode::Read) && !journal.SameFileAs(file);
        QThread::usleep(200);
    }
    PrintLine(writing ? "another game writes" : "nobody writes");
    RecordGameResult(1, 0, 10, 2, QStringLiteral("NEW"));
    return 0;
}

} // namespace

class TestHeroJournal : public QObject {
    Q_OBJECT
    TTempCurrentDir current;
    QTemporaryDir Programs; // the suite's program where other users may run it

#ifdef Q_OS_UNIX
    // "shared" in the current folder: sticky, root's, open to all, with the
    // results file of three players, the file owner's, in mode `fileMode`.
    QByteArray SharedStickyFolder(mode_t fileMode)
    {
        const QByteArray shared = QFile::encodeName(current.Path()) + "/shared";
        const QByteArray path = shared + "/" + HeroFileName;
        ::chmod(QFile::encodeName(current.Path()).constData(), 0755);
        if (::mkdir(shared.constData(), 0700) != 0 || ::chmod(shared.constData(), 01777) != 0)
            return QByteArray();
        QFile file(QFile::decodeName(path));
        if (!file.open(QIODevice::WriteOnly) || file.write(Players()) != Players().size())
            return QByteArray();
        file.close();
        ::chown(path.constData(), FileOwnerId, PlayersGroupId);
        ::chmod(path.constData(), fileMode);
        return shared;
    }
#endif

private slots:
    void init() { QVERIFY(current.Enter()); }
    void cleanup() { current.Leave(); }

    // A killed update of BRAVO left its journal and the file as `file`; the
    // next game, a new player's, first settles BRAVO's slot as `settled`.
    void leftJournalIsSettledFirst_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("journal");
        QTest::addColumn<QByteArray>("settled");
        const QByteArray players = Players();
        const THeroJournalEntry bravo{72, 216, players.mid(72, 72), BravoAfter(), {}};
        QByteArray torn = players;
        torn.replace(72, 40, BravoAfter().left(40));
        QTest::newRow("a torn record gets its old bytes back")
            << torn << EncodeHeroJournal(bravo) << players;
        QByteArray whole = players;
        whole.replace(72, 72, BravoAfter());
        QTest::newRow("a record that got there whole stays")
            << whole << EncodeHeroJournal(bravo) << whole;
        QTest::newRow("killed before the record was touched")
            << players << EncodeHeroJournal(bravo) << players;
        const QByteArray partial = RecordBytes("DELTA", 0, 1, 1, 1, 1).left(20);
        const THeroJournalEntry append{216, 236, partial, RecordBytes("ECHO", 0, 1, 0, 2, 10), {}};
        QTest::newRow("a torn append is cut back")
            << players + RecordBytes("ECHO", 0, 1, 0, 2, 10).left(50) << EncodeHeroJournal(append)
            << players + partial;
        QByteArray badSum = EncodeHeroJournal(bravo);
        badSum[badSum.size() - 1] = char(badSum.back() ^ 1);
        QTest::newRow("a journal cut short is not followed")
            << players << EncodeHeroJournal(bravo).left(100) << players;
        QTest::newRow("a journal with a wrong checksum is not followed") << players << badSum << players;
        QByteArray otherSum = EncodeHeroJournal({72, 216, RecordBytes("ZULU", 0, 1, 1, 1, 1), BravoAfter(), {}});
        otherSum[otherSum.size() - 1] = char(otherSum.back() ^ 1);
        QTest::newRow("a journal with a wrong checksum and other old bytes is not followed")
            << players << otherSum << players;
        const THeroJournalEntry far{72 * 1000, 72 * 1001, RecordBytes("X", 0, 1, 1, 1, 1), BravoAfter(), {}};
        QTest::newRow("a journal past the end of the file is not followed")
            << players << EncodeHeroJournal(far) << players;
        QTest::newRow("an empty journal") << players << QByteArray() << players;
        // A journal that outlived its update: a later game has written the
        // slot since, which is neither its old bytes, nor its new, nor a mix.
        QByteArray later = players;
        later.replace(72, 72, RecordBytes("BRAVO", 0, 7, 6, 11, 88));
        QTest::newRow("a journal older than the slot is not followed") << later << EncodeHeroJournal(bravo) << later;
    }
    void leftJournalIsSettledFirst()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, journal);
        QFETCH(QByteArray, settled);
        QVERIFY(WriteHeroFileBytes(file));
        QVERIFY(WriteJournal(ForThisFile(journal)));

        RecordGameResult(1, 0, 10, 2, QStringLiteral("NEW"));

        const qint64 whole = settled.size() / HeroRecordSize * HeroRecordSize;
        QCOMPARE(HeroFileBytes(), settled.left(whole) + RecordBytes("NEW", 0, 1, 0, 2, 10));
        QCOMPARE(FolderEntries(), QStringList{QString::fromLatin1(HeroFileName)});
    }

    // The same journal, settled by the game of the very player it was
    // writing: the game adds to the settled record.
    void leftJournalOfTheSamePlayer()
    {
        QByteArray torn = Players();
        torn.replace(72, 30, BravoAfter().left(30));
        QVERIFY(WriteHeroFileBytes(torn));
        QVERIFY(WriteJournal(ForThisFile(EncodeHeroJournal({72, 216, Players().mid(72, 72), BravoAfter(), {}}))));

        RecordGameResult(1, 0, 40, 2, QStringLiteral("BRAVO"));

        QByteArray expected = Players();
        expected.replace(72, 72, BravoAfter());
        QCOMPARE(HeroFileBytes(), expected);
    }

    // A torn append is cut back to the size before the killed game, also
    // when the next game is an existing player's and writes no new slot
    // over the torn bytes.
    void tornAppendIsCutBackForAnExistingPlayer()
    {
        const QByteArray partial = RecordBytes("DELTA", 0, 1, 1, 1, 1).left(20);
        const QByteArray echo = RecordBytes("ECHO", 0, 1, 0, 2, 10);
        QVERIFY(WriteHeroFileBytes(Players() + echo.left(50)));
        QVERIFY(WriteJournal(ForThisFile(EncodeHeroJournal({216, 236, partial, echo, {}}))));

        RecordGameResult(1, 0, 10, 2, QStringLiteral("ALPHA"));

        QByteArray expected = Players() + partial;
        expected.replace(0, 72, RecordBytes("ALPHA", 0, 2, 2, 5, 14));
        QCOMPARE(HeroFileBytes(), expected);
        QCOMPARE(FolderEntries(), QStringList{QString::fromLatin1(HeroFileName)});
    }

    void journalRoundTrips()
    {
        const THeroJournalEntry entry{144, 170, QByteArray(26, 'p'), RecordBytes("ECHO", 2, 1, 0, 2, 10), {}};
        const auto decoded = DecodeHeroJournal(EncodeHeroJournal(entry));
        QVERIFY(decoded);
        QCOMPARE(decoded->Offset, entry.Offset);
        QCOMPARE(decoded->SizeBefore, entry.SizeBefore);
        QCOMPARE(decoded->Before, entry.Before);
        QCOMPARE(decoded->After, entry.After);
        // The length of the old bytes must agree with the size and the offset.
        QVERIFY(!DecodeHeroJournal(EncodeHeroJournal({144, 170, QByteArray(25, 'p'), entry.After, {}})));
        QVERIFY(!DecodeHeroJournal(EncodeHeroJournal({100, 172, QByteArray(72, 'p'), entry.After, {}})));
    }

#ifdef Q_OS_UNIX
    // A journal that a stranger left in a shared folder is not followed.
    void strangersJournalIsNotFollowed()
    {
        if (!RunsAsRoot())
            QSKIP("only root can give a file to a stranger");
        QVERIFY(WriteHeroFileBytes(Players()));
        QVERIFY(QFile::setPermissions(QString::fromLatin1(HeroFileName),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        QByteArray hostile = Players().mid(72, 72);
        hostile[52] = char(0x7f);
        QVERIFY(WriteJournal(ForThisFile(EncodeHeroJournal({72, 216, hostile, BravoAfter(), {}}))));
        QCOMPARE(::chown(HeroJournalFileName, OtherPlayerId, PlayersGroupId), 0);

        RecordGameResult(1, 0, 10, 2, QStringLiteral("NEW"));

        QCOMPARE(HeroFileBytes(), Players() + RecordBytes("NEW", 0, 1, 0, 2, 10));
    }

    // Closing a second name of the results file drops the system's lock of
    // every open of it in the process. A game that settles a journal under
    // such a name takes the lock again before it writes: another game that
    // waits for the lock meanwhile never gets in while it writes, and both
    // games count.
    void gameWaitingWhileALinkedJournalIsSettledLosesNothing()
    {
        QVERIFY(WriteHeroFileBytes(Players()));
        QCOMPARE(::link(HeroFileName, HeroJournalFileName), 0);
        TNativeFile held; // the lock, held by this process from the start
        THeroWriterLock heldLock;
        QVERIFY(held.Open(QString::fromLatin1(HeroFileName), TNativeFile::TMode::Update));
        QCOMPARE(heldLock.TryTake(held), TNativeFile::TLock::Taken);
        auto watcher = StartChild({WatchLockMode});
        QCOMPARE(NextLine(*watcher), std::optional<QByteArray>("watching"));

        RecordGameResult(1, 0, 10, 2, QStringLiteral("NEW"));
        heldLock.Release();
        held.Close();

        QCOMPARE(NextLine(*watcher), std::optional<QByteArray>("nobody writes"));
        QVERIFY(watcher->waitForFinished());
        QCOMPARE(watcher->exitCode(), 0);
        QCOMPARE(HeroFileBytes(), Players() + RecordBytes("NEW", 0, 2, 0, 4, 20));
        QCOMPARE(FolderEntries(), QStringList{QString::fromLatin1(HeroFileName)});
    }
#endif

    // Whatever lies under the names beside the results file, the game goes
    // on at once and counts; nothing that a link points to is touched. Each
    // game runs in a child that must end within a bound.
    void namesBesideTheFileNeverBlock_data()
    {
        QTest::addColumn<QString>("what");
#ifndef Q_OS_WIN
        QTest::newRow("a pipe named as the old lock file") << "lock pipe";
        QTest::newRow("a pipe named as the journal") << "journal pipe";
#endif
        QTest::newRow("a link named as the journal, to nothing") << "dangling link";
        QTest::newRow("a directory named as the journal") << "journal directory";
        QTest::newRow("a link named as the journal, to another file") << "journal link";
        QTest::newRow("a link named as the journal, to a journal elsewhere") << "link to a journal";
        QTest::newRow("a second name of the results file") << "hard link";
    }
    void namesBesideTheFileNeverBlock()
    {
        QFETCH(QString, what);
        QVERIFY(WriteHeroFileBytes(Players()));
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(QStringLiteral("victim"));
        // A journal elsewhere would put a stranger's bytes over BRAVO's.
        QByteArray hostile = Players().mid(72, 72);
        hostile[52] = char(0x7f);
        const QByteArray hostileJournal = ForThisFile(EncodeHeroJournal({72, 216, hostile, BravoAfter(), {}}));
        const QByteArray victimBytes = what == u"link to a journal" ? hostileJournal : Players();
        {
            QFile file(victim);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(victimBytes);
        }
        if (!PutUnderJournalName(what, victim, elsewhere.filePath("none"))) {
#ifdef Q_OS_WIN
            QVERIFY(what.contains(u"link") && what != u"hard link");
            QSKIP("this system makes no symbolic links for this user");
#else
            QFAIL("the name could not be made");
#endif
        }

        const auto found = RunToEnd(RecordOnceIn(current.Path()));

        QVERIFY2(found, "the game did not end in time");
        QCOMPARE(*found, QByteArray("3"));
        QCOMPARE(HeroFileBytes(), Players() + RecordBytes("\xCD\xC5\xCC\xCE", 0, 1, 0, 2, 10));
        QFile file(victim);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), victimBytes);
        QVERIFY(!QFileInfo(elsewhere.filePath("none")).exists());
    }

#ifdef Q_OS_UNIX
    // A writer killed with its journal on the disk; then another file is
    // put in the results file's place, another player in that slot. The
    // journal is none of the new file's: its records stay as they are.
    void journalOfAReplacedFileIsNotApplied()
    {
        const QByteArray survivor = HeroNameBytes(QStringLiteral("ЖИВУЧИЙ"));
        QVERIFY(WriteHeroFileBytes(RecordBytes("ALPHA", 0, 1, 2, 3, 4) + RecordBytes(survivor, 0, 1, 0, 0, 1)));
        auto writer = StartChild({RecordForeverMode});
        QVERIFY(writer->waitForStarted());
        const bool caught = StopWithJournal(*writer);
        writer->kill();
        QVERIFY(writer->waitForFinished());
        QVERIFY2(caught, "the writer was never caught with its journal");
        const QByteArray other = RecordBytes("BRAVO", 0, 5, 6, 7, 8) + RecordBytes("CHARLIE", 0, 9, 10, 11, 12);
        {
            QFile replacement(QStringLiteral("replacement"));
            QVERIFY(replacement.open(QIODevice::WriteOnly) && replacement.write(other) == other.size());
        }
        QCOMPARE(::rename("replacement", HeroFileName), 0);

        RecordGameResult(1, 0, 10, 2, QStringLiteral("NEW"));

        QCOMPARE(HeroFileBytes(), other + RecordBytes("NEW", 0, 1, 0, 2, 10));
    }

    // In a sticky folder of root's, a second name of another file the
    // player may write, named as the journal, which he may not remove: the
    // game counts, and that file is neither emptied nor written.
    void journalNameLinkedToAnotherFileInAStickyFolder_data()
    {
        QTest::addColumn<uint>("owner");
        QTest::addColumn<int>("mode");
        QTest::newRow("the player's own other file") << uint(FileOwnerId) << 0644;
        QTest::newRow("another writer's file of the group") << uint(OtherPlayerId) << 0664;
        QTest::newRow("a third user's writable file") << uint(ThirdUserId) << 0666;
    }
    void journalNameLinkedToAnotherFileInAStickyFolder()
    {
        QFETCH(uint, owner);
        QFETCH(int, mode);
        if (!RunsAsRoot())
            QSKIP("only root can play the users of a shared folder");
        const QString program = ProgramCopyIn(Programs);
        QVERIFY(!program.isEmpty());
        const QByteArray shared = SharedStickyFolder(0664);
        const QByteArray victim = QFile::encodeName(current.Path()) + "/victim";
        {
            QFile file(QFile::decodeName(victim));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(Players()) == Players().size());
        }
        QCOMPARE(::chown(victim.constData(), uid_t(owner), PlayersGroupId), 0);
        QCOMPARE(::chmod(victim.constData(), mode_t(mode)), 0);
        QCOMPARE(::link(victim.constData(), (shared + "/" + HeroJournalFileName).constData()), 0);

        const auto found = RunToEnd(AsUser(FileOwnerId, RecordOnceIn(QFile::decodeName(shared), program)));

        QVERIFY2(found, "the game did not end well");
        QCOMPARE(*found, QByteArray("3"));
        QFile file(QFile::decodeName(victim));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), Players());
    }

    // Another writer's journal, left emptied in a sticky folder where the
    // player may not remove it: his games still write their journal there.
    void leftJournalOfAnotherWriterIsStillUsed()
    {
        if (!RunsAsRoot())
            QSKIP("only root can play the users of a shared folder");
        const QString program = ProgramCopyIn(Programs);
        QVERIFY(!program.isEmpty());
        const QByteArray shared = SharedStickyFolder(0664);
        const QByteArray journal = shared + "/" + HeroJournalFileName;
        {
            QFile file(QFile::decodeName(journal));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(::chown(journal.constData(), OtherPlayerId, PlayersGroupId), 0);
        QCOMPARE(::chmod(journal.constData(), 0664), 0);
        QVERIFY(QDir::setCurrent(QFile::decodeName(shared)));
        const QStringList games = AsUser(FileOwnerId, {program, RecordForeverMode});
        auto writer = StartChild(games.mid(1), games.first());
        QVERIFY(writer->waitForStarted());

        const bool caught = StopWithJournal(*writer);

        writer->kill();
        QVERIFY(writer->waitForFinished());
        QVERIFY(QDir::setCurrent(current.Path()));
        QVERIFY2(caught, "no game was seen writing its journal");
    }
#endif
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int status = 0;
    if (RunRecorderChild(QCoreApplication::arguments(), status))
        return status;
    if (QCoreApplication::arguments().value(1) == WatchLockMode)
        return WatchLock();
    TestHeroJournal test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_herojournal.moc"
