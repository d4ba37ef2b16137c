// mapwait: starts a program and times, from the X server's events, how long
// its window takes to be mapped and first drawn; then closes it as a person
// would (WM_DELETE_WINDOW) and reports its peak resident memory.
//
//   mapwait [--timeout SECONDS] TITLE PROGRAM [ARGS...]
//     prints "map_ms paint_ms maxrss_kib exit_code" on one line ("-" for a
//     figure it could not take); exits 0 only when the window with WM_NAME
//     TITLE was mapped and drawn and the program, asked to close, ended with 0.
//
// Built on Xlib rather than polling with xdotool: polling would add its own
// period to every figure.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Windows vanish while we look at them (Qt's helper windows, the WM's frames):
// such errors are expected and carry no meaning here.
int IgnoreXErrors(Display *, XErrorEvent *) { return 0; }

std::string WindowName(Display *dpy, Window w) {
  static Atom net_wm_name = XInternAtom(dpy, "_NET_WM_NAME", False);
  static Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long count, rest;
  unsigned char *data = nullptr;
  std::string name;
  if (XGetWindowProperty(dpy, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &count, &rest,
                         &data) == Success &&
      data && type == utf8)
    name.assign(reinterpret_cast<char *>(data), count);
  if (data)
    XFree(data);
  if (name.empty()) {
    char *legacy = nullptr;
    if (XFetchName(dpy, w, &legacy) && legacy) {
      name = legacy;
      XFree(legacy);
    }
  }
  return name;
}

// The window named title at or below w: a reparenting window manager maps its
// frame, with the program's window inside it.
std::optional<Window> FindNamed(Display *dpy, Window w, const std::string &title, int depth = 0) {
  if (WindowName(dpy, w) == title)
    return w;
  if (depth >= 3)
    return std::nullopt;
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  std::optional<Window> found;
  if (XQueryTree(dpy, w, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n && !found; ++i)
      found = FindNamed(dpy, children[i], title, depth + 1);
    if (children)
      XFree(children);
  }
  return found;
}

void SendClose(Display *dpy, Window w) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, w, False, NoEventMask, &ev);
  XFlush(dpy);
}

void Usage() {
  std::fprintf(stderr, "usage: mapwait [--timeout SECONDS] TITLE PROGRAM [ARGS...]\n");
}

} // namespace

int main(int argc, char **argv) {
  Display *dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "mapwait: cannot open display '%s'\n", XDisplayName(nullptr));
    return 2;
  }
  XSetErrorHandler(IgnoreXErrors);

  int arg = 1;
  double timeout = 20;
  if (argc > 2 && std::strcmp(argv[1], "--timeout") == 0) {
    timeout = std::atof(argv[2]);
    arg = 3;
  }
  if (argc - arg < 2 || timeout <= 0) {
    Usage();
    return 2;
  }
  std::string title = argv[arg];
  char **program = argv + arg + 1;

  int damage_event, damage_error;
  if (!XDamageQueryExtension(dpy, &damage_event, &damage_error)) {
    std::fprintf(stderr, "mapwait: the X server has no DAMAGE extension\n");
    return 2;
  }
  Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSync(dpy, False);

  Clock::time_point t0 = Clock::now();
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("mapwait: fork");
    return 2;
  }
  if (pid == 0) {
    close(ConnectionNumber(dpy));
    dup2(STDERR_FILENO, STDOUT_FILENO); // our stdout carries the figures only
    execvp(program[0], program);
    std::fprintf(stderr, "mapwait: cannot run %s: %s\n", program[0], std::strerror(errno));
    _exit(127);
  }
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));

  std::optional<Window> client;
  double map_ms = -1, paint_ms = -1;
  bool exited = false, close_sent = false;
  std::vector<Damage> damages;
  std::map<Window, double> mapped, drawn; // first map (top level) and first drawing, per window
  std::vector<Window> unnamed;            // mapped, not yet looked at
  // After the map, the first drawing is waited for this long at most: a
  // program that never draws is still closed and measured.
  const double kPaintGraceMs = 5000;

  while (!exited) {
    // Events are stamped as they are taken; nothing in this loop waits on
    // the server, so a stamp lags its event only by the loop's own work.
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      double stamp = MsSince(t0);
      if (ev.type == CreateNotify && ev.xcreatewindow.parent == root) {
        // Watched from creation on: by the time it is mapped, the program may
        // already have drawn into it.
        damages.push_back(XDamageCreate(dpy, ev.xcreatewindow.window, XDamageReportNonEmpty));
      } else if (ev.type == MapNotify && ev.xmap.event == root && !client) {
        if (mapped.emplace(ev.xmap.window, stamp).second)
          unnamed.push_back(ev.xmap.window);
      } else if (ev.type == damage_event + XDamageNotify) {
        drawn.emplace(reinterpret_cast<XDamageNotifyEvent *>(&ev)->drawable, stamp);
      }
    }
    // Names are read only now: each look is a round trip to the server.
    for (Window w : std::exchange(unnamed, {})) {
      if (client)
        break;
      if ((client = FindNamed(dpy, w, title)))
        map_ms = mapped[w];
    }
    if (client && paint_ms < 0 && drawn.count(*client))
      paint_ms = drawn[*client];
    double now = MsSince(t0);
    if (client && !close_sent && (paint_ms >= 0 || now - map_ms > kPaintGraceMs)) {
      SendClose(dpy, *client);
      close_sent = true;
    }
    if (now > timeout * 1000) {
      std::fprintf(stderr, "mapwait: %s: no result within %g s; killed\n", program[0], timeout);
      kill(pid, SIGKILL);
      break;
    }
    pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {pidfd, POLLIN, 0}};
    int nfds = pidfd >= 0 ? 2 : 1;
    int wait_ms = static_cast<int>(timeout * 1000 - now) + 1;
    if (client && !close_sent)
      wait_ms = std::min(wait_ms, static_cast<int>(map_ms + kPaintGraceMs - now) + 1);
    if (pidfd < 0) // no pidfd (old kernel): look at the child now and then
      wait_ms = std::min(wait_ms, 10);
    // The name look-ups may have read events off the socket into Xlib's
    // queue, where poll cannot see them.
    XFlush(dpy);
    if (XEventsQueued(dpy, QueuedAlready) > 0)
      wait_ms = 0;
    poll(fds, nfds, std::max(wait_ms, 0));
    if (pidfd >= 0) {
      exited = fds[1].revents & POLLIN;
    } else {
      siginfo_t info{};
      exited = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == pid;
    }
  }

  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

  auto figure = [](double ms) { return ms < 0 ? std::string("-") : std::to_string(ms); };
  std::printf("%s %s %ld %d\n", figure(map_ms).c_str(), figure(paint_ms).c_str(), usage.ru_maxrss,
              code);
  for (Damage d : damages)
    XDamageDestroy(dpy, d);
  XCloseDisplay(dpy);
  if (!client)
    std::fprintf(stderr, "mapwait: no window named '%s' was mapped\n", title.c_str());
  else if (paint_ms < 0)
    std::fprintf(stderr, "mapwait: '%s' was mapped but never drawn\n", title.c_str());
  else if (!close_sent)
    std::fprintf(stderr, "mapwait: %s ended before it was asked to close\n", program[0]);
  return client && paint_ms >= 0 && close_sent && code == 0 ? 0 : 1;
}
