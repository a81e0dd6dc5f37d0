// Drives a program's window from outside, as a user and a window manager would, for the
// end-to-end tests and the start-up benchmark. Talks plain XCB, so the program needs no hook.
//
//   dunvari_xclient window TITLE TIMEOUT_MS
//       waits for a viewable window named TITLE; prints "ID X Y WIDTH HEIGHT" of its client area
//   dunvari_xclient icon ID
//       prints the sizes of the icons the window offers the desktop (_NET_WM_ICON), one a line
//   dunvari_xclient close ID
//       sends WM_DELETE_WINDOW, the request a close button makes
//   dunvari_xclient keys ID ROUNDS KEY...
//       gives window ID the input focus and types the keys (X key names, "Shift+" allowed)
//       ROUNDS times through the XTEST extension, as a keyboard would
//   dunvari_xclient paint TIMEOUT_MS PROGRAM [ARGS...]
//       starts PROGRAM, prints the microseconds to its first paint, closes its window, waits for
//       it and prints its exit status: "PAINT_US STATUS"
//   dunvari_xclient paintpeak TIMEOUT_MS PROGRAM [ARGS...]
//       the same, and the program's peak resident memory (VmHWM) at its first paint:
//       "PAINT_US STATUS PEAK_KB"; with DUNVARI_XCLIENT_READ_NOTE naming a file, it waits until
//       a reader has noted the program's id there, a line of its own, and adds the peak then:
//       "PAINT_US STATUS PEAK_KB READ_PEAK_KB"
//   dunvari_xclient run TIMEOUT_MS PROGRAM [ARGS...]
//       starts a program without a window, its output dropped, and waits for it:
//       "RUN_US STATUS PEAK_KB"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> own(T *reply)
{
    return Reply<T>(reply, &std::free);
}

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "dunvari_xclient: %s\n", message.c_str());
    std::exit(2);
}

xcb_connection_t *connectDisplay()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        fail("cannot open the display named by DISPLAY");
    return c;
}

xcb_window_t rootOf(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    auto reply = own(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::optional<std::string> textProperty(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property)
{
    auto reply = own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

std::string windowName(xcb_connection_t *c, xcb_window_t w, xcb_atom_t netWmName)
{
    if (auto name = textProperty(c, w, netWmName))
        return *name;
    return textProperty(c, w, XCB_ATOM_WM_NAME).value_or(std::string());
}

bool viewable(xcb_connection_t *c, xcb_window_t w)
{
    auto reply = own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Depth two covers both a bare top-level and one reparented into a window manager's frame.
std::optional<xcb_window_t> findWindow(xcb_connection_t *c, xcb_window_t parent,
                                       const std::string &title, xcb_atom_t netWmName, int depth)
{
    auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count; ++i) {
        if (viewable(c, children[i]) && windowName(c, children[i], netWmName) == title)
            return children[i];
        if (depth > 1) {
            if (auto found = findWindow(c, children[i], title, netWmName, depth - 1))
                return found;
        }
    }
    return std::nullopt;
}

int commandWindow(const std::string &title, int timeoutMs)
{
    xcb_connection_t *c = connectDisplay();
    const xcb_window_t root = rootOf(c);
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::optional<xcb_window_t> window;
    while (!(window = findWindow(c, root, title, netWmName, 2))) {
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "dunvari_xclient: no window \"%s\" within %d ms\n", title.c_str(),
                         timeoutMs);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    auto geometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, *window), nullptr));
    auto place = own(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, *window, root, 0, 0), nullptr));
    if (!geometry || !place)
        fail("the window vanished while being measured");
    std::printf("%u %d %d %u %u\n", *window, place->dst_x, place->dst_y, geometry->width,
                geometry->height);
    xcb_disconnect(c);
    return 0;
}

int commandIcon(const std::string &id)
{
    xcb_connection_t *c = connectDisplay();
    const auto window = static_cast<xcb_window_t>(std::stoul(id, nullptr, 0));
    auto reply = own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom(c, "_NET_WM_ICON"), XCB_ATOM_CARDINAL, 0, 1 << 24),
        nullptr));
    if (!reply || reply->format != 32)
        return 1;
    const auto *data = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    const std::size_t count =
        static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
    // Each icon is its width, its height and then that many ARGB pixels.
    for (std::size_t at = 0; at + 2 <= count;) {
        const std::size_t pixels = std::size_t{data[at]} * data[at + 1];
        std::printf("%ux%u\n", data[at], data[at + 1]);
        at += 2 + pixels;
    }
    xcb_disconnect(c);
    return 0;
}

void sendClose(xcb_connection_t *c, xcb_window_t window)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(c, "WM_PROTOCOLS");
    event.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

int commandClose(const std::string &id)
{
    xcb_connection_t *c = connectDisplay();
    sendClose(c, static_cast<xcb_window_t>(std::stoul(id, nullptr, 0)));
    auto sync = own(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
    return 0;
}

// XCB ships no DAMAGE binding in the packages at hand; two requests are all the benchmark needs.
xcb_extension_t damageExtension = {"DAMAGE", 0};

void sendDamageRequest(xcb_connection_t *c, void *request, std::size_t size, bool isVoid)
{
    iovec parts[3] = {};
    parts[2].iov_base = request;
    parts[2].iov_len = size;
    xcb_protocol_request_t protocol{
        1, &damageExtension, static_cast<std::uint8_t>(static_cast<std::uint8_t *>(request)[1]),
        static_cast<std::uint8_t>(isVoid)};
    const unsigned sequence = xcb_send_request(c, 0, &parts[2], &protocol);
    if (!isVoid)
        std::free(xcb_wait_for_reply(c, sequence, nullptr));
}

struct DamageQueryVersion
{
    std::uint8_t major = 0, minor = 0;
    std::uint16_t length = 0;
    std::uint32_t clientMajor = 1, clientMinor = 1;
};

struct DamageCreate
{
    std::uint8_t major = 0, minor = 1;
    std::uint16_t length = 0;
    std::uint32_t damage = 0, drawable = 0;
    std::uint8_t level = 3; // NonEmpty: one event when the first pixels land
    std::uint8_t pad[3] = {};
};

int waitExit(pid_t pid, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

long peakKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:"))
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

pid_t start(char **argv, bool quiet = false)
{
    const pid_t pid = fork();
    if (pid < 0)
        fail("fork failed");
    if (pid == 0) {
        // The program's own output would mix with the figures.
        if (quiet)
            freopen("/dev/null", "w", stdout);
        execvp(argv[0], argv);
        _exit(127);
    }
    return pid;
}

int commandPaint(int timeoutMs, char **argv, bool peak)
{
    xcb_connection_t *c = connectDisplay();
    const xcb_window_t root = rootOf(c);
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c, &damageExtension);
    if (!damage || !damage->present)
        fail("the X server has no DAMAGE extension");
    DamageQueryVersion version;
    sendDamageRequest(c, &version, sizeof version, false);
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    const auto started = Clock::now();
    const pid_t pid = start(argv);

    const auto deadline = started + std::chrono::milliseconds(timeoutMs);
    std::optional<xcb_window_t> painted;
    long long paintUs = -1;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (!painted && Clock::now() < deadline) {
        xcb_generic_event_t *event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c))
                fail("lost the display");
            poll(&fd, 1, 5);
            continue;
        }
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
            DamageCreate request;
            request.damage = xcb_generate_id(c);
            request.drawable = created->window;
            sendDamageRequest(c, &request, sizeof request, true);
            xcb_flush(c);
        } else if (type == damage->first_event) {
            paintUs = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started)
                          .count();
            std::uint32_t drawable;
            std::memcpy(&drawable, reinterpret_cast<const char *>(event) + 4, sizeof drawable);
            painted = drawable;
        }
        std::free(event);
    }
    const long peakKb = painted && peak ? peakKilobytes(pid) : -1;
    // A reader of the window (an assistive technology) notes the program's id in this file once
    // it has read it; the peak is then taken again.
    const char *readNote = std::getenv("DUNVARI_XCLIENT_READ_NOTE");
    long readPeakKb = -1;
    if (painted && peak && readNote && *readNote) {
        const std::string id = std::to_string(pid);
        while (Clock::now() < deadline && readPeakKb < 0) {
            std::ifstream note(readNote);
            for (std::string line; std::getline(note, line) && readPeakKb < 0;) {
                if (line == id)
                    readPeakKb = peakKilobytes(pid);
            }
            if (readPeakKb < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (painted)
        sendClose(c, *painted);
    const int status = waitExit(pid, painted ? 10000 : 0);
    if (peak && readNote && *readNote)
        std::printf("%lld %d %ld %ld\n", paintUs, status, peakKb, readPeakKb);
    else if (peak)
        std::printf("%lld %d %ld\n", paintUs, status, peakKb);
    else
        std::printf("%lld %d\n", paintUs, status);
    xcb_disconnect(c);
    return painted ? 0 : 1;
}

int commandRun(int timeoutMs, char **argv)
{
    const auto started = Clock::now();
    const pid_t pid = start(argv, true);
    const auto deadline = started + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    rusage usage{};
    // Polling would blur the time, so a watchdog thread kills an overdue program instead.
    std::thread([pid, deadline] {
        std::this_thread::sleep_until(deadline);
        kill(pid, SIGKILL);
    }).detach();
    if (wait4(pid, &status, 0, &usage) != pid)
        fail("lost the program");
    const long long us =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started).count();
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Linux gives the peak resident size in kilobytes, as VmHWM does.
    std::printf("%lld %d %ld\n", us, code, usage.ru_maxrss);
    return code == 0 ? 0 : 1;
}

// Like DAMAGE, XTEST has no XCB binding in the packages at hand; FakeInput is all it takes.
xcb_extension_t xtestExtension = {"XTEST", 0};

struct FakeInput
{
    std::uint8_t major = 0, minor = 2;
    std::uint16_t length = 0;
    std::uint8_t type = 0, detail = 0;
    std::uint16_t pad2 = 0;
    std::uint32_t time = XCB_CURRENT_TIME, root = XCB_NONE;
    std::uint32_t pad3[2] = {};
    std::int16_t rootX = 0, rootY = 0;
    std::uint32_t pad6 = 0;
    std::uint16_t pad7 = 0;
    std::uint8_t pad8 = 0, deviceId = 0;
};
static_assert(sizeof(FakeInput) == 36);

void fakeInput(xcb_connection_t *c, std::uint8_t type, std::uint8_t detail)
{
    FakeInput request;
    request.type = type;
    request.detail = detail;
    iovec parts[3] = {};
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    xcb_protocol_request_t protocol{1, &xtestExtension, 2, 1};
    xcb_send_request(c, 0, &parts[2], &protocol);
}

struct KeyNames
{
    const char *name;
    std::uint32_t keysym;
};

constexpr KeyNames kKeys[] = {{"Tab", 0xff09},    {"Up", 0xff52},       {"Down", 0xff54},
                              {"Home", 0xff50},   {"End", 0xff57},      {"Prior", 0xff55},
                              {"Next", 0xff56},   {"Shift", 0xffe1},    {"Return", 0xff0d},
                              {"Escape", 0xff1b}, {"BackSpace", 0xff08}};

std::uint8_t keycodeOf(xcb_connection_t *c, const std::string &name)
{
    std::uint32_t keysym = 0;
    for (const auto &key : kKeys) {
        if (name == key.name)
            keysym = key.keysym;
    }
    if (keysym == 0)
        fail("unknown key " + name);
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto map = own(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr));
    if (!map)
        fail("no keyboard mapping");
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map.get());
    for (int code = 0; code < count; ++code) {
        if (syms[code * map->keysyms_per_keycode] == keysym)
            return static_cast<std::uint8_t>(setup->min_keycode + code);
    }
    fail("no keycode for " + name);
}

int commandKeys(const std::string &id, int rounds, int count, char **names)
{
    xcb_connection_t *c = connectDisplay();
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(c, &xtestExtension);
    if (!xtest || !xtest->present)
        fail("the X server has no XTEST extension");
    const auto window = static_cast<xcb_window_t>(std::stoul(id, nullptr, 0));
    // What a window manager does when the user activates a window.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    const std::uint8_t shift = keycodeOf(c, "Shift");
    std::vector<std::pair<bool, std::uint8_t>> keys;
    for (int i = 0; i < count; ++i) {
        std::string name = names[i];
        const bool shifted = name.starts_with("Shift+");
        keys.emplace_back(shifted, keycodeOf(c, shifted ? name.substr(6) : name));
    }
    for (int round = 0; round < rounds; ++round) {
        for (const auto &[shifted, code] : keys) {
            if (shifted)
                fakeInput(c, XCB_KEY_PRESS, shift);
            fakeInput(c, XCB_KEY_PRESS, code);
            fakeInput(c, XCB_KEY_RELEASE, code);
            if (shifted)
                fakeInput(c, XCB_KEY_RELEASE, shift);
            // A round trip per key keeps the program's queue short, as a typist would.
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    xcb_disconnect(c);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "window" && argc == 4)
        return commandWindow(argv[2], std::atoi(argv[3]));
    if (command == "icon" && argc == 3)
        return commandIcon(argv[2]);
    if (command == "close" && argc == 3)
        return commandClose(argv[2]);
    if (command == "keys" && argc >= 5)
        return commandKeys(argv[2], std::atoi(argv[3]), argc - 4, argv + 4);
    if (command == "paint" && argc >= 4)
        return commandPaint(std::atoi(argv[2]), argv + 3, false);
    if (command == "paintpeak" && argc >= 4)
        return commandPaint(std::atoi(argv[2]), argv + 3, true);
    if (command == "run" && argc >= 4)
        return commandRun(std::atoi(argv[2]), argv + 3);
    std::fprintf(
        stderr,
        "usage: dunvari_xclient window TITLE TIMEOUT_MS | close ID | "
        "icon ID | keys ID ROUNDS KEY... | paint|paintpeak|run TIMEOUT_MS PROGRAM [ARGS...]\n");
    return 2;
}
