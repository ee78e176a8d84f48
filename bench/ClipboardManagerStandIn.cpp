// SPDX-License-Identifier: GPL-3.0-or-later
// A clipboard manager as a full desktop runs one, for the exit benchmark: it owns
// CLIPBOARD_MANAGER and answers a program's SAVE_TARGETS request after the given number
// of milliseconds, the time a manager takes to copy the clipboard's contents. Qt waits for
// that answer at exit whenever the program owns the clipboard or the primary selection.
//
//     tintpad_clipboard_manager MILLISECONDS
//
// Before it answers, it copies the clipboard as a manager does: asks the program for its
// TARGETS and then for each type, printing "got TYPE BYTES" for each (INCR for a transfer
// in parts, which it does not read). Prints "ready" once it owns the selection and "saved"
// for each request it answers; runs until it is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

Bool isNotify(Display *, XEvent *event, XPointer window)
{
    return event->type == SelectionNotify &&
           event->xselection.requestor == *reinterpret_cast<Window *>(window);
}

// The clipboard's content as target, read from window's property; false when refused.
bool fetch(Display *display, Window window, Atom target, std::vector<unsigned char> &bytes,
           Atom *type)
{
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom property = XInternAtom(display, "TINTPAD_MANAGER_COPY", False);
    XConvertSelection(display, clipboard, target, property, window, CurrentTime);
    XEvent event;
    XIfEvent(display, &event, isNotify, reinterpret_cast<XPointer>(&window));
    if (event.xselection.property == None)
        return false;
    bytes.clear();
    long offset = 0;
    for (;;) {
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, window, property, offset, 1 << 20, False, AnyPropertyType,
                               type, &format, &items, &after, &data) != Success)
            return false;
        const size_t n = items * (format == 32 ? sizeof(long) : size_t(format / 8));
        bytes.insert(bytes.end(), data, data + n);
        offset += format == 32 ? long(items) : long(n / 4);
        XFree(data);
        if (after == 0)
            break;
    }
    XDeleteProperty(display, window, property);
    return true;
}

// Copies every type the clipboard's owner offers, as a manager does before it answers.
void copyClipboard(Display *display, Window window)
{
    std::vector<unsigned char> bytes;
    Atom type = None;
    if (!fetch(display, window, XInternAtom(display, "TARGETS", False), bytes, &type))
        return;
    const std::vector<Atom> targets(reinterpret_cast<const Atom *>(bytes.data()),
                                    reinterpret_cast<const Atom *>(bytes.data()) +
                                        bytes.size() / sizeof(Atom));
    const Atom incr = XInternAtom(display, "INCR", False);
    for (const Atom target : targets) {
        char *name = XGetAtomName(display, target);
        const std::string typeName = name ? name : "";
        XFree(name);
        if (typeName == "TARGETS" || typeName == "MULTIPLE" || typeName == "TIMESTAMP" ||
            typeName == "SAVE_TARGETS")
            continue;
        if (!fetch(display, window, target, bytes, &type))
            std::printf("got %s refused\n", typeName.c_str());
        else if (type == incr)
            std::printf("got %s INCR\n", typeName.c_str());
        else
            std::printf("got %s %zu\n", typeName.c_str(), bytes.size());
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    const int delay = argc > 1 ? std::atoi(argv[1]) : 1000;
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    const Atom saveTargets = XInternAtom(display, "SAVE_TARGETS", False);
    XSetSelectionOwner(display, manager, window, CurrentTime);
    if (XGetSelectionOwner(display, manager) != window) {
        std::fprintf(stderr, "another manager owns CLIPBOARD_MANAGER\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest)
            continue;
        const XSelectionRequestEvent &request = event.xselectionrequest;
        const bool save = request.target == saveTargets;
        if (save) {
            copyClipboard(display, window);
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            std::printf("saved\n");
            std::fflush(stdout);
        }
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.property = save ? request.property : None;
        reply.xselection.time = request.time;
        XSendEvent(display, request.requestor, False, NoEventMask, &reply);
        XFlush(display);
    }
}
