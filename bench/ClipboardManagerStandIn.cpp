// SPDX-License-Identifier: GPL-3.0-or-later
// A clipboard manager as a full desktop runs one, for the exit benchmark: it owns
// CLIPBOARD_MANAGER and answers a program's SAVE_TARGETS request after the given number
// of milliseconds, the time a manager takes to copy the clipboard's contents. Qt waits for
// that answer at exit whenever the program owns the clipboard or the primary selection.
//
//     tintpad_clipboard_manager MILLISECONDS
//
// Prints "ready" once it owns the selection and "saved" for each request it answers; runs
// until it is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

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
