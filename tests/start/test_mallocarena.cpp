// The program's threads allocate from two malloc arenas at most once it
// has asked for that, as it does first in main: Qt Test's own threads and
// a few of the suite's, all alive and allocating at once.

#include "game/mallocarena.h"

#include <QTest>

#include <malloc.h>

#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// How many arenas glibc has: the <heap nr=...> elements of malloc_info.
int MallocArenas()
{
    char* text = nullptr;
    size_t size = 0;
    FILE* report = open_memstream(&text, &size);
    if (!report)
        return -1;
    malloc_info(0, report);
    std::fclose(report);
    int arenas = 0;
    for (const char* at = text; (at = std::strstr(at, "<heap nr=")); ++at)
        ++arenas;
    std::free(text);
    return arenas;
}

} // namespace

class TestMallocArena : public QObject {
    Q_OBJECT
private slots:
    // Each thread allocates while every other is alive, so that none can
    // take over the arena of one that has ended.
    void threadsShareTwoArenas()
    {
        constexpr int Threads = 4;
        std::barrier allAllocated(Threads + 1);
        std::barrier countTaken(Threads + 1);
        std::vector<std::thread> threads;
        for (int i = 0; i < Threads; ++i)
            threads.emplace_back([&] {
                void* kept = std::malloc(4000);
                allAllocated.arrive_and_wait();
                countTaken.arrive_and_wait();
                std::free(kept);
            });
        allAllocated.arrive_and_wait();
        const int arenas = MallocArenas();
        countTaken.arrive_and_wait();
        for (std::thread& thread : threads)
            thread.join();
        QVERIFY2(arenas >= 1 && arenas <= 2, qPrintable(QStringLiteral("%1 arenas").arg(arenas)));
    }
};

int main(int argc, char* argv[])
{
    KeepTwoMallocArenas();
    TestMallocArena suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "test_mallocarena.moc"
