// Launches a program and times its windows on the X server: for each title
// asked for, the milliseconds from the launch to the moment its window is
// mapped on the screen (under a window manager: its frame). Once every window
// is up and the program has idled for a while, it reports the program's
// resident memory and the shared libraries it has mapped, then ends it.
//
// usage: launchprobe [--idle MS] TITLE[,TITLE...] -- PROGRAM [ARGUMENTS...]
// prints: "window TITLE: MS ms" a title, "resident: KB kB", "libraries: N"
//
// A thread of its own, on a connection of its own, stamps every mapping as it
// arrives; the titles are looked up afterwards on a second connection, so the
// round trips of a look-up never hold back the stamp of the next mapping.
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

constexpr auto GiveUp = std::chrono::seconds(30);
constexpr int FrameDepth = 3; // client inside the window manager's frame

struct TOptions {
    int IdleMilliseconds = 2000;
    std::vector<std::string> Titles;
    std::vector<char*> Command; // null-terminated
};

bool ParseOptions(int argc, char** argv, TOptions& options)
{
    int i = 1;
    if (i + 1 < argc && std::strcmp(argv[i], "--idle") == 0) {
        options.IdleMilliseconds = std::atoi(argv[i + 1]);
        i += 2;
    }
    if (i + 2 >= argc || std::strcmp(argv[i + 1], "--") != 0)
        return false;
    std::stringstream titles(argv[i]);
    for (std::string title; std::getline(titles, title, ',');)
        options.Titles.push_back(title);
    for (int k = i + 2; k < argc; ++k)
        options.Command.push_back(argv[k]);
    options.Command.push_back(nullptr);
    return !options.Titles.empty();
}

template <typename T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

class TConnection {
public:
    TConnection()
        : Connection(xcb_connect(nullptr, nullptr))
    {
    }
    ~TConnection() { xcb_disconnect(Connection); }
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    bool IsOpen() const { return !xcb_connection_has_error(Connection); }
    xcb_connection_t* operator*() const { return Connection; }
    xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root; }

private:
    xcb_connection_t* Connection;
};

struct TMapping {
    xcb_window_t Window;
    TClock::time_point At;
};

// Stamps every window mapped as a child of the root (a frame, or a window
// that has none), on a thread of its own.
class TMapWatcher {
public:
    TMapWatcher()
    {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(*Connection, Connection.Root(), XCB_CW_EVENT_MASK, &mask);
        // Once this answers, the server sends every mapping from now on.
        std::free(xcb_get_input_focus_reply(*Connection, xcb_get_input_focus(*Connection), nullptr));
        Watcher = std::thread([this] { Watch(); });
    }
    ~TMapWatcher()
    {
        Stopping = true;
        Watcher.join();
    }
    TMapWatcher(const TMapWatcher&) = delete;
    TMapWatcher& operator=(const TMapWatcher&) = delete;

    bool IsOpen() const { return Connection.IsOpen(); }

    // The next mapping, waiting up to a tenth of a second for one.
    bool Next(TMapping& mapping)
    {
        std::unique_lock lock(Mutex);
        if (!Arrived.wait_for(lock, std::chrono::milliseconds(100), [this] { return !Mappings.empty(); }))
            return false;
        mapping = Mappings.front();
        Mappings.pop_front();
        return true;
    }

private:
    void Watch()
    {
        while (!Stopping) {
            while (TReply<xcb_generic_event_t> event { xcb_poll_for_event(*Connection), &std::free }) {
                if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
                    continue;
                const TMapping mapping { reinterpret_cast<const xcb_map_notify_event_t*>(event.get())->window,
                    TClock::now() };
                std::lock_guard lock(Mutex);
                Mappings.push_back(mapping);
                Arrived.notify_one();
            }
            pollfd watch { xcb_get_file_descriptor(*Connection), POLLIN, 0 };
            poll(&watch, 1, 20);
        }
    }

    TConnection Connection;
    std::mutex Mutex; // guards Mappings
    std::condition_variable Arrived;
    std::deque<TMapping> Mappings;
    std::atomic<bool> Stopping { false };
    std::thread Watcher;
};

// Looks titles up, on a connection of its own.
class TTitles {
public:
    bool IsOpen() const { return Connection.IsOpen(); }

    // The title of window, or of a window inside it, that is one of wanted.
    std::string Find(xcb_window_t window, const std::set<std::string>& wanted, int depth)
    {
        const std::string title = Title(window);
        if (wanted.count(title))
            return title;
        if (depth == 0)
            return {};
        for (xcb_window_t child : Children(window)) {
            std::string found = Find(child, wanted, depth - 1);
            if (!found.empty())
                return found;
        }
        return {};
    }

private:
    xcb_atom_t Atom(const char* name)
    {
        auto cookie = xcb_intern_atom(*Connection, 0, uint16_t(std::strlen(name)), name);
        TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(*Connection, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    std::string Title(xcb_window_t window)
    {
        if (NetWmName == XCB_ATOM_NONE)
            NetWmName = Atom("_NET_WM_NAME");
        for (xcb_atom_t property : { NetWmName, xcb_atom_t(XCB_ATOM_WM_NAME) }) {
            auto cookie = xcb_get_property(*Connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
            TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(*Connection, cookie, nullptr), &std::free);
            if (reply && xcb_get_property_value_length(reply.get()) > 0)
                return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                    std::size_t(xcb_get_property_value_length(reply.get())));
        }
        return {};
    }

    std::vector<xcb_window_t> Children(xcb_window_t window)
    {
        TReply<xcb_query_tree_reply_t> reply(
            xcb_query_tree_reply(*Connection, xcb_query_tree(*Connection, window), nullptr), &std::free);
        if (!reply)
            return {};
        const xcb_window_t* children = xcb_query_tree_children(reply.get());
        return { children, children + xcb_query_tree_children_length(reply.get()) };
    }

    TConnection Connection;
    xcb_atom_t NetWmName = XCB_ATOM_NONE;
};

double MillisecondsBetween(TClock::time_point from, TClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Waits for the mapping of a window of every title; false on giving up or
// when the program ends first.
bool TimeWindows(TMapWatcher& watcher, TTitles& titles, pid_t program, TClock::time_point launch,
    std::set<std::string> wanted, std::map<std::string, double>& shown)
{
    while (!wanted.empty()) {
        if (TClock::now() - launch > GiveUp || waitpid(program, nullptr, WNOHANG) != 0)
            return false;
        TMapping mapping {};
        if (!watcher.Next(mapping))
            continue;
        const std::string title = titles.Find(mapping.Window, wanted, FrameDepth);
        if (!title.empty()) {
            shown[title] = MillisecondsBetween(launch, mapping.At);
            wanted.erase(title);
        }
    }
    return true;
}

long ResidentKilobytes(pid_t program)
{
    std::ifstream status("/proc/" + std::to_string(program) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Distinct shared objects in the program's address space.
std::size_t SharedLibraries(pid_t program)
{
    std::ifstream maps("/proc/" + std::to_string(program) + "/maps");
    std::set<std::string> libraries;
    for (std::string line; std::getline(maps, line);) {
        const std::size_t path = line.find('/');
        if (path != std::string::npos && line.find(".so", path) != std::string::npos)
            libraries.insert(line.substr(path));
    }
    return libraries.size();
}

void EndProgram(pid_t program)
{
    kill(program, SIGTERM);
    waitpid(program, nullptr, 0);
}

} // namespace

int main(int argc, char** argv)
{
    TOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: launchprobe [--idle MS] TITLE[,TITLE...] -- PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    TMapWatcher watcher;
    TTitles titles;
    if (!watcher.IsOpen() || !titles.IsOpen()) {
        std::fprintf(stderr, "launchprobe: no X display\n");
        return 2;
    }

    const TClock::time_point launch = TClock::now();
    pid_t program = 0;
    if (posix_spawn(&program, options.Command[0], nullptr, nullptr, options.Command.data(), environ) != 0) {
        std::perror("launchprobe: spawn");
        return 2;
    }
    std::map<std::string, double> shown;
    const std::set<std::string> wanted(options.Titles.begin(), options.Titles.end());
    if (!TimeWindows(watcher, titles, program, launch, wanted, shown)) {
        std::fprintf(stderr, "launchprobe: not every window showed\n");
        EndProgram(program);
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(options.IdleMilliseconds));
    for (const std::string& title : options.Titles)
        std::printf("window %s: %.1f ms\n", title.c_str(), shown[title]);
    std::printf("resident: %ld kB\n", ResidentKilobytes(program));
    std::printf("libraries: %zu\n", SharedLibraries(program));
    EndProgram(program);
    return 0;
}
