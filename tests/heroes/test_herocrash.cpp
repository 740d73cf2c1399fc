// Power lost in the middle of recording. A child plays a few games into an
// empty folder under strace, which records every write, sync and change
// of the folder. Each moment of that trace is then replayed onto a copy
// as a disk may have kept it: writes not yet synced dropped, half applied
// or, for an append, only the size grown (zeros), and changes of the
// folder not yet synced lost (any later part of them). The next game,
// played on each copy, must find every finished game there and the game
// in flight whole or not at all.

#include "game/heroes/herojournal.h"
#include "game/heroes/nativefile.h"
#include "tests/heroes/herochild.h"
#include "tests/heroes/herofixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The test starts its own executable again with this argument, and main then plays the games
// instead of running the tests.
const QString PlayGamesMode = QStringLiteral("--play-games");

struct TGame {
    // Must be 1 or 0, because FileAfter adds it to the wins and adds 1 minus it to the losses.
    int Won;
    int Level;
    int Shots;
    int EnemyHits;
    QString Name;
};

// The first creates the file; then an append, updates in place, an append
// at another level.
const QList<TGame> Games = {{1, 0, 30, 4, QStringLiteral("НЕМО")},
                            {0, 0, 50, 0, QStringLiteral("ВАСЯ")},
                            {1, 0, 20, 7, QStringLiteral("НЕМО")},
                            {1, 1, 40, 2, QStringLiteral("ВАСЯ")},
                            {0, 0, 60, 0, QStringLiteral("НЕМО")}};
// No entry of Games has this name or level, so this game must append a record of its own. The
// expected file is then simply the earlier records followed by this one.
const TGame Check = {1, 3, 7, 1, QStringLiteral("ПРОВЕРКА")};

// Used by the traced child for the games and by the test for the check game, so both go through
// the same recording code.
void Play(const TGame& game)
{
    RecordGameResult(game.Won, game.Level, game.Shots, game.EnemyHits, game.Name);
}

// The file after the first `count` games, as bytes.
QByteArray FileAfter(int count)
{
    // Builds the expected file without the recorder: one record per name and level, in order of
    // first appearance. After all five games there are three records, and НЕМО at level 0 has 2
    // wins, 1 loss, 11 hits and 110 shots. A count of 0 gives no bytes.
    QList<THeroRecord> records;
    for (const TGame& game : Games.first(count)) {
        const QByteArray name = HeroNameBytes(game.Name);
        auto record = std::find_if(records.begin(), records.end(), [&](const THeroRecord& r) {
            return r.NameBytes() == name && r.Level == game.Level;
        });
        if (record == records.end()) {
            records += MakeRecord(name, game.Level, 0, 0, 0, 0);
            // Appending may move the list's storage, so the iterator is taken again. The new
            // record starts at zero, which lets the additions below serve new and known players
            // alike.
            record = records.end() - 1;
        }
        record->Wins += game.Won;
        record->Losses += 1 - game.Won;
        record->EnemyHits += game.EnemyHits;
        record->Shots += game.Shots;
    }
    QByteArray bytes;
    for (const THeroRecord& record : records)
        bytes += EncodeHeroRecord(record);
    return bytes;
}

// One step of the trace, as far as the disk is concerned.
struct TStep {
    // GameDone changes nothing on the disk. It marks the point from which a game must survive a
    // crash.
    enum TKind { Create, Remove, Write, Truncate, SyncFile, SyncFolder, GameDone };
    TStep(TKind kind, const QString& name = {}, qint64 offset = 0, const QByteArray& bytes = {})
        : Kind(kind), Name(name), Offset(offset), Bytes(bytes)
    {
    }
    TKind Kind;
    QString Name; // in the folder
    qint64 Offset; // Write: where; Truncate: the size
    QByteArray Bytes;
};

QByteArray Unescape(const QString& quoted)
{
    QByteArray bytes;
    const QByteArray text = quoted.toLatin1();
    // Turns \x48\x69 into the two bytes "Hi". An escape needs two characters after the x, and the
    // index skips three here plus one in the loop. Anything else is copied as it stands.
    for (qsizetype at = 0; at < text.size(); ++at)
        if (text[at] == '\\' && at + 3 < text.size() && text[at + 1] == 'x') {
            bytes += char(text.mid(at + 2, 2).toInt(nullptr, 16));
            at += 3;
        } else {
            bytes += text[at];
        }
    return bytes;
}

// The steps of an strace log (-y -xx: every string and path in hex) that
// touch `folder`.
std::vector<TStep> ParseTrace(const QByteArray& log, const QString& folder)
{
    // Captures the call's name, its arguments, its result and, for a call that returns a
    // descriptor, the path strace prints after it. The two patterns below pick the path of a
    // leading descriptor argument and the first quoted string.
    static const QRegularExpression call(QStringLiteral("^(\\w+)\\((.*)\\) += (-?\\d+)(<([^>]*)>)?"));
    static const QRegularExpression fdPath(QStringLiteral("^-?\\d+<([^>]*)>"));
    static const QRegularExpression quoted(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    std::vector<TStep> steps;
    // The closing slash keeps out the folder itself and any neighbour whose name merely begins the
    // same way.
    const QString prefix = folder + QLatin1Char('/');
    auto inFolder = [&](const QString& path) -> std::optional<QString> {
        // Linux marks the path of an open file that has been unlinked in this way. Writes to it
        // can no longer reach a name in the folder.
        if (!path.startsWith(prefix) || path.endsWith(QLatin1String(" (deleted)")))
            return std::nullopt;
        return path.mid(prefix.size());
    };
    for (const QByteArray& raw : log.split('\n')) {
        const QString line = QString::fromLatin1(raw);
        const auto match = call.match(line);
        // Lines that are not finished calls are passed over, and so are calls with a negative
        // result, since a failed call changed nothing.
        if (!match.hasMatch() || match.captured(3).toLongLong() < 0)
            continue;
        const QString name = match.captured(1), args = match.captured(2);
        const QString firstPath = QFile::decodeName(Unescape(fdPath.match(args).captured(1)));
        // The file offset of pwrite64 and the size of ftruncate are the last argument, so they are
        // read from the end. Data bytes are in hex and cannot add a separator.
        const QStringList fields = args.split(QStringLiteral(", "));
        if (name == u"openat" && args.contains(QLatin1String("O_CREAT"))) {
            // The name comes from the path of the returned descriptor, so it does not matter how
            // the child spelled it. Opening an existing file also gives a Create step, which
            // TDisk::Apply ignores.
            if (const auto file = inFolder(QFile::decodeName(Unescape(match.captured(5)))))
                steps.push_back({TStep::Create, *file});
        } else if (name == u"unlink" || name == u"unlinkat") {
            const QString path = QFile::decodeName(Unescape(quoted.match(args).captured(1)));
            const QString base = name == u"unlinkat" ? firstPath : folder;
            if (const auto file = inFolder(path.startsWith(u'/') ? path : base + QLatin1Char('/') + path))
                steps.push_back({TStep::Remove, *file});
        } else if (name == u"pwrite64") {
            if (const auto file = inFolder(firstPath))
                steps.push_back({TStep::Write, *file, fields.last().toLongLong(),
                                 Unescape(quoted.match(args).captured(1))});
        } else if (name == u"ftruncate") {
            if (const auto file = inFolder(firstPath))
                steps.push_back({TStep::Truncate, *file, fields.last().toLongLong()});
        } else if (name == u"fdatasync" || name == u"fsync") {
            // Syncing the folder makes names lasting, while syncing a file makes its contents
            // lasting. The two are kept apart because a crash can lose either one alone.
            if (firstPath == folder)
                steps.push_back({TStep::SyncFolder});
            else if (const auto file = inFolder(firstPath))
                steps.push_back({TStep::SyncFile, *file});
        } else if (name == u"write" && args.startsWith(QLatin1String("1<"))) {
            // Descriptor 1 is the child's standard output. Each write there counts as one finished
            // game, so the child must print nothing besides its one line per game.
            steps.push_back({TStep::GameDone});
        }
    }
    return steps;
}

// What the disk holds of one file: its synced bytes and the changes since.
struct TFile {
    // Contents known to survive. Pending keeps the later writes and truncations in the order they
    // were made, until a sync of the file folds them in.
    QByteArray Synced;
    std::vector<TStep> Pending;
};
using TFileRef = std::shared_ptr<TFile>;

// The disk at one moment of the trace.
struct TDisk {
    // The three members share the file objects, so a write made through the live name also shows
    // in the folder versions built for a crash. Live is what the running child sees, the other two
    // what the disk may remember.
    std::map<QString, TFileRef> SyncedFolder;
    std::vector<std::pair<QString, TFileRef>> PendingFolder; // null: removed
    std::map<QString, TFileRef> Live;

    void Apply(const TStep& step)
    {
        switch (step.Kind) {
        case TStep::Create:
            // Opening a file that is already there changes nothing in the folder, so there is no
            // unsynced change to lose.
            if (!Live.count(step.Name)) {
                Live[step.Name] = std::make_shared<TFile>();
                PendingFolder.emplace_back(step.Name, Live[step.Name]);
            }
            break;
        case TStep::Remove:
            // Only the live name goes. If the folder was synced with the file in it, SyncedFolder
            // still holds the object, and a crash before the next folder sync brings the file
            // back.
            Live.erase(step.Name);
            PendingFolder.emplace_back(step.Name, nullptr);
            break;
        case TStep::Write:
        case TStep::Truncate:
            if (Live.count(step.Name))
                Live[step.Name]->Pending.push_back(step);
            break;
        case TStep::SyncFile:
            if (Live.count(step.Name)) {
                TFile& file = *Live[step.Name];
                // Applied in order, because a later write may overlap or extend an earlier one.
                // The name is untouched: a synced file whose creation is still pending can vanish
                // as a whole.
                for (const TStep& change : file.Pending)
                    ApplyChange(file.Synced, change, Whole);
                file.Pending.clear();
            }
            break;
        case TStep::SyncFolder:
            // Taken in order, so a file created and then removed ends up absent.
            for (const auto& [name, file] : PendingFolder)
                if (file)
                    SyncedFolder[name] = file;
                else
                    SyncedFolder.erase(name);
            PendingFolder.clear();
            break;
        case TStep::GameDone:
            break;
        }
    }

    enum TFate { Dropped, Whole, Half, SizeOnly };
    static void ApplyChange(QByteArray& bytes, const TStep& change, TFate fate)
    {
        if (fate == Dropped)
            return;
        if (change.Kind == TStep::Truncate) {
            // Serves both directions: a smaller size cuts the bytes, a larger one adds zeros.
            bytes.resize(change.Offset, '\0');
            return;
        }
        // Half keeps the first half, rounded down, so 5 bytes give 2. SizeOnly writes as many
        // zeros as there were bytes, like an append whose length reached the disk before its data.
        const QByteArray written = fate == Half ? change.Bytes.left(change.Bytes.size() / 2)
            : fate == SizeOnly                  ? QByteArray(change.Bytes.size(), '\0')
                                                : change.Bytes;
        // A write beyond the end first grows the file, with zeros in any gap. The replacement
        // below then stays inside the array and swaps equal lengths, so nothing after it shifts.
        if (bytes.size() < change.Offset + written.size())
            bytes.resize(change.Offset + written.size(), '\0');
        bytes.replace(change.Offset, written.size(), written);
    }
};

using TFolderState = std::map<QString, QByteArray>;

// Every way the disk may come back: any first part of the folder's
// unsynced changes, and each unsynced change of a file with each fate.
std::vector<TFolderState> CrashStates(const TDisk& disk)
{
    std::vector<TFolderState> states;
    // Runs from no pending change to all of them, so two pending changes give three versions of
    // the folder. They are kept in order: a later change does not survive without the earlier
    // ones.
    for (size_t kept = 0; kept <= disk.PendingFolder.size(); ++kept) {
        std::map<QString, TFileRef> folder = disk.SyncedFolder;
        for (size_t change = 0; change < kept; ++change) {
            const auto& [name, file] = disk.PendingFolder[change];
            if (file)
                folder[name] = file;
            else
                folder.erase(name);
        }
        // Starts with one empty state for the files to be multiplied into. A folder without files
        // therefore still gives one state to test.
        std::vector<TFolderState> variants(1);
        for (const auto& [name, file] : folder) {
            std::vector<QByteArray> contents{file->Synced};
            // Each pending change multiplies the possible contents. One append to an empty file
            // gives four: nothing, all of it, half of it, or zeros of its length.
            for (const TStep& change : file->Pending) {
                std::vector<QByteArray> next;
                for (const QByteArray& content : contents)
                    for (TDisk::TFate fate : {TDisk::Dropped, TDisk::Whole, TDisk::Half, TDisk::SizeOnly}) {
                        if (change.Kind == TStep::Truncate && (fate == TDisk::Half || fate == TDisk::SizeOnly))
                            continue;
                        // Zeros stand for a file that grew without its data, so this fate is left
                        // out when the write fits in the present size. The test is made for each
                        // content, as an earlier dropped append may have left it shorter.
                        if (fate == TDisk::SizeOnly && change.Offset + change.Bytes.size() <= content.size())
                            continue;
                        QByteArray changed = content;
                        TDisk::ApplyChange(changed, change, fate);
                        next.push_back(changed);
                    }
                contents = next;
            }
            // Combines every content of this file with every state so far: two contents of one
            // file and three of another give six states.
            std::vector<TFolderState> grown;
            for (const TFolderState& variant : variants)
                for (const QByteArray& content : contents) {
                    grown.push_back(variant);
                    grown.back()[name] = content;
                }
            variants = grown;
        }
        states.insert(states.end(), variants.begin(), variants.end());
    }
    return states;
}

// A journal names the file it was written for; on the copy that file is
// another one, as the disk's own file keeps its number through a crash.
QByteArray JournalForCopy(const QByteArray& journal, const QByteArray& original)
{
    // A torn or undecodable journal, or one naming some other file, is passed on unchanged, since
    // the recorder must cope with it as found. The results file must already be in the current
    // folder for its identity to be read.
    auto entry = DecodeHeroJournal(journal);
    TNativeFile copy;
    if (!entry || entry->File != original || !copy.Open(QString::fromLatin1(HeroFileName), TNativeFile::TMode::Read))
        return journal;
    entry->File = copy.Identity();
    return EncodeHeroJournal(*entry);
}

QByteArray IdentityOf(const QString& path)
{
    TNativeFile file;
    return file.Open(path, TNativeFile::TMode::Read) ? file.Identity() : QByteArray();
}

// Lays the state out in the current folder; the lock file as writers make it.
bool Lay(const TFolderState& state, const QByteArray& original)
{
    // Two passes, the journal in the second. JournalForCopy opens the results file to learn its
    // new identity, so that file has to be written before it.
    for (auto order : {0, 1})
        for (const auto& [name, bytes] : state) {
            if ((name == QLatin1String(HeroJournalFileName)) != (order == 1))
                continue;
            QFile file(name);
            const QByteArray content = order == 1 ? JournalForCopy(bytes, original) : bytes;
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
                return false;
            file.close();
            // The mode is set after the file has been written and closed. It leaves the owner
            // write permission only, so the recorder meets the lock file as it would find its own.
            if (name.endsWith(QLatin1String("-lock")))
                file.setPermissions(QFileDevice::WriteOwner);
        }
    return true;
}

} // namespace

class TestHeroCrash : public QObject {
    Q_OBJECT
    TTempCurrentDir current;

private slots:
    void init() { QVERIFY(current.Enter()); }
    void cleanup() { current.Leave(); }

    void powerLossKeepsEveryFinishedGame()
    {
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty())
            QSKIP("strace is not installed");
        // The child gets a folder of its own, so that the trace file beside it is not counted
        // among the changes.
        QVERIFY(QDir().mkdir(QStringLiteral("played")));
        // strace prints resolved paths, so a link in the temporary path would otherwise keep every
        // step from matching.
        const QString played = QDir(QDir(current.Path()).filePath(QStringLiteral("played"))).canonicalPath();
        const QString log = QDir(current.Path()).filePath(QStringLiteral("trace"));
        // The leak checker of a sanitizer build cannot work under a tracer.
        const std::optional<QByteArray> sanitizer = qEnvironmentVariableIsSet("ASAN_OPTIONS")
            ? std::optional<QByteArray>(qgetenv("ASAN_OPTIONS"))
            : std::nullopt;
        qputenv("ASAN_OPTIONS", sanitizer.value_or(QByteArray()) + ":detect_leaks=0");
        const auto restore = qScopeGuard([sanitizer] {
            if (sanitizer)
                qputenv("ASAN_OPTIONS", *sanitizer);
            else
                qunsetenv("ASAN_OPTIONS");
        });
        // ParseTrace depends on -y for paths and -xx for hex. Data longer than the 4096 bytes of
        // -s would be cut in the log. If the recorder began to use another call, such as a rename,
        // it would have to be added to this list and to ParseTrace.
        const auto traced = RunToEnd({strace, QStringLiteral("-qq"), QStringLiteral("-y"), QStringLiteral("-xx"),
                                      QStringLiteral("-s"), QStringLiteral("4096"), QStringLiteral("-o"), log,
                                      QStringLiteral("-e"),
                                      QStringLiteral("trace=openat,pwrite64,write,ftruncate,fdatasync,fsync,unlink,unlinkat"),
                                      QCoreApplication::applicationFilePath(), PlayGamesMode, played},
                                     60000);
        if (!traced)
            QSKIP("strace cannot trace here");
        QCOMPARE(traced->count("done"), Games.size());
        QFile trace(log);
        QVERIFY(trace.open(QIODevice::ReadOnly));
        const std::vector<TStep> steps = ParseTrace(trace.readAll(), played);
        // Read after the child has ended, as the identity that journals in the trace are expected
        // to name. JournalForCopy swaps it for that of the copy.
        const QByteArray original = IdentityOf(played + QLatin1Char('/') + QLatin1String(HeroFileName));

        TDisk disk;
        int finished = 0, states = 0, bad = 0;
        QStringList faults;
        // Goes one past the last step, so crashes are tried before anything happened and after
        // everything did.
        for (size_t step = 0; step <= steps.size(); ++step) {
            for (const TFolderState& state : CrashStates(disk)) {
                ++states;
                TTempCurrentDir copy;
                // Every state gets a new empty folder, so nothing left by one replay can help or
                // spoil the next.
                QVERIFY(copy.Enter());
                QVERIFY(Lay(state, original));
                Play(Check);
                // Read before leaving the copy, since the file is found by name in the current
                // folder and is deleted with it.
                const QByteArray after = HeroFileBytes();
                copy.Leave();
                QVERIFY(QDir::setCurrent(current.Path()));
                const QByteArray check = EncodeHeroRecord(
                    MakeRecord(HeroNameBytes(Check.Name), Check.Level, 1, 0, Check.EnemyHits, Check.Shots));
                // With two games finished, the file must hold exactly those two or exactly three,
                // followed by the check record. The second form allows for a game that reached the
                // disk before its line was printed.
                const bool sound = after == FileAfter(finished) + check
                    || (finished < Games.size() && after == FileAfter(finished + 1) + check);
                // Every unsound state is counted, but only the first five are described, to keep
                // the message readable.
                if (!sound && ++bad <= 5)
                    faults << QStringLiteral("step %1 of %2, %3 games finished").arg(step).arg(steps.size()).arg(finished);
            }
            if (step == steps.size())
                break;
            disk.Apply(steps[step]);
            // Raised only once the done line has been passed. From the next round on, losing that
            // game is a fault.
            finished += steps[step].Kind == TStep::GameDone;
        }
        qInfo("%d crash states of %d steps, %d lost or tore a game", states, int(steps.size()), bad);
        QVERIFY2(bad == 0, qPrintable(faults.join(QStringLiteral("; "))));
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Handled before QtTest sees the arguments, as it would not know this one. The child runs no
    // tests.
    if (args.value(1) == PlayGamesMode) {
        if (!QDir::setCurrent(args.value(2)))
            return 2;
        for (const TGame& game : Games) {
            Play(game);
            // Printed after the recorder has returned, so in the trace it follows all the calls
            // made for that game. Printing it earlier would claim a game as finished while its
            // writes were still to come.
            PrintLine("done");
        }
        return 0;
    }
    TestHeroCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_herocrash.moc"
