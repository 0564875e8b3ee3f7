#include "display_check.h"

#include <wayland-client-core.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace display_check {

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The platform names in the order the toolkit tries them, options cut off.
// Without QT_QPA_PLATFORM it tries Wayland first when the session has a
// Wayland display (or says it is a Wayland session), then its default, X.
std::vector<std::string> PlatformNames()
{
    std::string list = Environment("QT_QPA_PLATFORM");
    if (list.empty()) {
        const bool wayland = !Environment("WAYLAND_DISPLAY").empty() || Environment("XDG_SESSION_TYPE") == "wayland";
        list = wayland ? "wayland;xcb" : "xcb";
    }
    std::vector<std::string> names;
    std::string_view rest = list;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(';'), rest.size());
        const std::string_view entry = rest.substr(0, end);
        rest.remove_prefix(end == rest.size() ? end : end + 1);
        const std::string_view name = entry.substr(0, entry.find(':'));
        if (!name.empty()) names.emplace_back(name);
    }
    return names;
}

bool IsX(const std::string& platform) { return platform == "xcb"; }
bool IsWayland(const std::string& platform) { return platform.starts_with("wayland"); }

// Connects to the X display that DISPLAY names, and disconnects again.
bool XDisplayOpens()
{
    if (Environment("DISPLAY").empty()) return false;
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);  // never null: an error object on failure
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opened;
}

// The socket that the Wayland client library connects to.
std::string WaylandDisplayName()
{
    const std::string name = Environment("WAYLAND_DISPLAY");
    return name.empty() ? "wayland-0" : name;
}

// Connects to the Wayland display and disconnects again; empty when that
// works, else why not.
std::string WaylandProblem()
{
    // A socket handed down by the parent can be used once only: leave it to
    // the toolkit.
    if (!Environment("WAYLAND_SOCKET").empty()) return {};
    const std::string name = WaylandDisplayName();
    const std::string which = "the Wayland display " + Quoted(name);
    // A relative name lies in XDG_RUNTIME_DIR; without it the library would
    // only complain on standard error.
    if (name.front() != '/' && Environment("XDG_RUNTIME_DIR").empty()) {
        return which + " cannot be opened, as XDG_RUNTIME_DIR is unset";
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return which + " cannot be opened";
    wl_display_disconnect(display);
    return {};
}

}  // namespace

std::string MissingDisplay(const std::string& program)
{
    bool triesX = false;
    std::vector<std::string> problems;
    for (const std::string& platform : PlatformNames()) {
        if (IsX(platform)) {
            triesX = true;
            if (XDisplayOpens()) return {};
            const std::string display = Environment("DISPLAY");
            problems.push_back(display.empty() ? "DISPLAY is unset"
                                               : "the X display " + Quoted(display) + " cannot be opened");
        } else if (IsWayland(platform)) {
            std::string problem = WaylandProblem();
            if (problem.empty()) return {};
            problems.push_back(std::move(problem));
        } else {
            return {};  // offscreen, minimal, vnc, eglfs, ...: no display to connect to
        }
    }
    if (problems.empty()) return {};  // no platform named: the toolkit's own message then

    std::string line = "No display to open the window on: ";
    const std::string asked = Environment("QT_QPA_PLATFORM");
    if (asked.empty() && Environment("DISPLAY").empty() && Environment("WAYLAND_DISPLAY").empty()) {
        line += "DISPLAY and WAYLAND_DISPLAY are both unset";
    } else {
        for (std::size_t i = 0; i < problems.size(); ++i) line += (i == 0 ? "" : "; ") + problems[i];
        if (!asked.empty()) line += " (QT_QPA_PLATFORM=" + asked + ")";
    }
    line += ". ";
    if (triesX) {
        line += "Start it from a desktop session, or under a virtual X server: xvfb-run -a " + program;
    } else if (XDisplayOpens()) {
        line +=
            "Start it on the X display " + Quoted(Environment("DISPLAY")) + " instead: QT_QPA_PLATFORM=xcb " + program;
    } else {
        line +=
            "Start it from a desktop session, or under a virtual X server: QT_QPA_PLATFORM=xcb xvfb-run -a " + program;
    }
    return line;
}

}  // namespace display_check
