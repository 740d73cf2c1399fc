// Launches a program and times its windows on the X server: for each title
// asked for, the milliseconds from the launch to the moment its window is
// mapped on the screen (under a window manager: its frame), and to its first
// frame, the first drawing in the window (X DAMAGE). Once
// every window is up and the program has idled for a while, it reports the
// program's resident memory and the shared libraries it has mapped, then
// ends it.
//
// usage: launchprobe [--idle MS] TITLE[,TITLE...] -- PROGRAM [ARGUMENTS...]
// prints: "window TITLE: MS ms" and "painted TITLE: MS ms" a title,
//         "resident: KB kB", "libraries: N"
//
// A thread of its own, on a connection of its own, stamps every mapping and
// the first drawing in every window as they arrive; the titles are looked up
// afterwards on a second connection, so the round trips of a look-up never
// hold back a stamp.
#include <xcb/damage.h>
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
#include <optional>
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
// that has none) and the first drawing in every window made on the root, on
// a thread of its own. A window's damage is watched from its creation on, a
// request sent as soon as the server tells of it, long before the program
// has mapped the window and been told to draw it. A window with no
// background, as Qt's are, is damaged first by its program's own drawing:
// not by its mapping, nor by the window manager's frame around it.
class TScreenWatcher {
public:
    TScreenWatcher()
    {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(*Connection, Connection.Root(), XCB_CW_EVENT_MASK, &mask);
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(*Connection, &xcb_damage_id);
        if (damage && damage->present) {
            DamageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
            std::free(xcb_damage_query_version_reply(*Connection, xcb_damage_query_version(*Connection, 1, 1), nullptr));
        }
        // Once this answers, the server sends every creation and mapping from now on.
        std::free(xcb_get_input_focus_reply(*Connection, xcb_get_input_focus(*Connection), nullptr));
        Watcher = std::thread([this] { Watch(); });
    }
    ~TScreenWatcher()
    {
        Stopping = true;
        Watcher.join();
    }
    TScreenWatcher(const TScreenWatcher&) = delete;
    TScreenWatcher& operator=(const TScreenWatcher&) = delete;

    bool IsOpen() const { return Connection.IsOpen() && DamageEvent != 0; }

    // When window was first drawn in.
    std::optional<TClock::time_point> FirstDrawing(xcb_window_t window)
    {
        std::lock_guard lock(Mutex);
        const auto drawn = FirstDrawings.find(window);
        if (drawn == FirstDrawings.end())
            return std::nullopt;
        return drawn->second;
    }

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
                const TClock::time_point at = TClock::now();
                const uint8_t type = event->response_type & 0x7f;
                std::lock_guard lock(Mutex);
                if (type == XCB_CREATE_NOTIFY) {
                    // Reported once, when the window's damage stops being empty.
                    xcb_damage_create(*Connection, xcb_generate_id(*Connection),
                        reinterpret_cast<const xcb_create_notify_event_t*>(event.get())->window,
                        XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                    xcb_flush(*Connection);
                } else if (type == XCB_MAP_NOTIFY) {
                    Mappings.push_back({ reinterpret_cast<const xcb_map_notify_event_t*>(event.get())->window, at });
                    Arrived.notify_one();
                } else if (type == DamageEvent) {
                    FirstDrawings.emplace(reinterpret_cast<const xcb_damage_notify_event_t*>(event.get())->drawable, at);
                }
            }
            pollfd watch { xcb_get_file_descriptor(*Connection), POLLIN, 0 };
            poll(&watch, 1, 20);
        }
    }

    TConnection Connection;
    uint8_t DamageEvent = 0; // the DAMAGE extension's notify event
    std::mutex Mutex; // guards Mappings and FirstDrawings
    std::condition_variable Arrived;
    std::deque<TMapping> Mappings;
    std::map<xcb_window_t, TClock::time_point> FirstDrawings;
    std::atomic<bool> Stopping { false };
    std::thread Watcher;
};

struct TFound {
    std::string Title;
    xcb_window_t Window = XCB_WINDOW_NONE;
};

// Looks titles up, on a connection of its own.
class TLookUp {
public:
    bool IsOpen() const { return Connection.IsOpen(); }

    // Window, or a window inside it, whose title is one of wanted.
    TFound Find(xcb_window_t window, const std::set<std::string>& wanted, int depth)
    {
        std::string title = Title(window);
        if (wanted.count(title))
            return { std::move(title), window };
        if (depth == 0)
            return {};
        for (xcb_window_t child : Children(window)) {
            TFound found = Find(child, wanted, depth - 1);
            if (!found.Title.empty())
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

struct TShown {
    xcb_window_t Window;
    TClock::time_point At;
};

// Waits for the mapping of a window of every title; false on giving up or
// when the program ends first.
bool TimeWindows(TScreenWatcher& watcher, TLookUp& lookUp, pid_t program, TClock::time_point launch,
    std::set<std::string> wanted, std::map<std::string, TShown>& shown)
{
    while (!wanted.empty()) {
        if (TClock::now() - launch > GiveUp || waitpid(program, nullptr, WNOHANG) != 0)
            return false;
        TMapping mapping {};
        if (!watcher.Next(mapping))
            continue;
        const TFound found = lookUp.Find(mapping.Window, wanted, FrameDepth);
        if (!found.Title.empty()) {
            shown[found.Title] = { found.Window, mapping.At };
            wanted.erase(found.Title);
        }
    }
    return true;
}

// The milliseconds from the launch to the first drawing in the window; a
// negative number when nothing has been drawn in it.
double FirstFrame(TScreenWatcher& watcher, TClock::time_point launch, const TShown& shown)
{
    const std::optional<TClock::time_point> drawn = watcher.FirstDrawing(shown.Window);
    return drawn ? MillisecondsBetween(launch, *drawn) : -1;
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
    TScreenWatcher watcher;
    TLookUp lookUp;
    if (!watcher.IsOpen() || !lookUp.IsOpen()) {
        std::fprintf(stderr, "launchprobe: no X display with the DAMAGE extension\n");
        return 2;
    }

    const TClock::time_point launch = TClock::now();
    pid_t program = 0;
    if (posix_spawn(&program, options.Command[0], nullptr, nullptr, options.Command.data(), environ) != 0) {
        std::perror("launchprobe: spawn");
        return 2;
    }
    std::map<std::string, TShown> shown;
    const std::set<std::string> wanted(options.Titles.begin(), options.Titles.end());
    if (!TimeWindows(watcher, lookUp, program, launch, wanted, shown)) {
        std::fprintf(stderr, "launchprobe: not every window showed\n");
        EndProgram(program);
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(options.IdleMilliseconds));
    for (const std::string& title : options.Titles) {
        std::printf("window %s: %.1f ms\n", title.c_str(), MillisecondsBetween(launch, shown[title].At));
        std::printf("painted %s: %.1f ms\n", title.c_str(), FirstFrame(watcher, launch, shown[title]));
    }
    std::printf("resident: %ld kB\n", ResidentKilobytes(program));
    std::printf("libraries: %zu\n", SharedLibraries(program));
    EndProgram(program);
    return 0;
}
