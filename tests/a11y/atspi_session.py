# SPDX-License-Identifier: GPL-3.0-or-later
# The real zefo as a screen reader meets it: a private Xvfb, a private
# session bus, the accessibility bus of at-spi2-core and zefo on them, read
# and driven through pyatspi, the library screen readers use. Keys are typed
# with xdotool, as the X server's own keyboard would.

import os
import re
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import wave

BOUND_S = 30.0
SPLASH_TITLE = "Всплывающая заставка ZEFO7099XXX lite"
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

pyatspi = None  # imported once the buses of the session are named


def pump():
    """Hands the accessibility events that came in to their listeners."""
    if pyatspi is None:
        return
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def poll(condition, what, bound_s=BOUND_S):
    """Calls `condition` until it gives something true; that is returned.
    `what` says what was waited for; a function gives it at the end."""
    deadline = time.monotonic() + bound_s
    while True:
        pump()
        try:
            result = condition()
        except Exception:  # an object that went away while being read
            result = None
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError("not within %.0f s: %s" % (bound_s, what() if callable(what) else what))
        time.sleep(0.1)


def read_line(stream, bound_s=BOUND_S):
    """One line from a pipe, within the bound."""
    line = b""
    deadline = time.monotonic() + bound_s
    while not line.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            break
        chunk = os.read(stream.fileno() if hasattr(stream, "fileno") else stream, 1)
        if not chunk:
            break
        line += chunk
    return line.decode().strip()


def write_tagged_wave(path, seconds, title, artist):
    """A silent mono WAV file with an ID3v1 tag at its end."""
    rate = 8000
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b"\0\0" * rate * seconds)

    def field(text, size):
        return text.encode("cp1251")[:size].ljust(size, b"\0")

    tag = b"TAG" + field(title, 30) + field(artist, 30) + field("", 30) + b"2024" + field("", 30) + struct.pack("B", 0)
    with open(path, "ab") as out:
        out.write(tag)


class Session:
    """Everything one test class runs on; ended by close()."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="zefo-a11y-")
        self.processes = []
        self.zefo = None
        self.env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
            self.env.pop(name, None)
        for name in ("home", "config", "data", "cache", "runtime"):
            os.makedirs(os.path.join(self.dir, name), mode=0o700)
        self.env.update(
            HOME=self.folder("home"),
            XDG_CONFIG_HOME=self.folder("config"),
            XDG_DATA_HOME=self.folder("data"),
            XDG_CACHE_HOME=self.folder("cache"),
            XDG_RUNTIME_DIR=self.folder("runtime"),
        )

    def folder(self, name):
        return os.path.join(self.dir, name)

    def store_file(self):
        return os.path.join(self.folder("config"), "zefo", "current_user.reg")

    def _spawn(self, args, **kwargs):
        # Each in a process group of its own, so that what it starts ends with it.
        process = subprocess.Popen(args, env=self.env, start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def start(self):
        global pyatspi
        read_end, write_end = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end, "rb", buffering=0) as numbers:
            number = read_line(numbers)
        if not number.isdigit():
            raise AssertionError("Xvfb gave no display number")
        self.env["DISPLAY"] = ":" + number

        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                          stdout=subprocess.PIPE)
        address = read_line(bus.stdout)
        if not address:
            raise AssertionError("dbus-daemon gave no address")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

        self._spawn([BUS_LAUNCHER, "--launch-immediately"], stdout=subprocess.DEVNULL)
        poll(lambda: subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                     "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                                    env=self.env, capture_output=True).returncode == 0,
             "the accessibility bus is announced on the session bus")

        # The accessibility library finds its bus through these, at its first use.
        os.environ["DISPLAY"] = self.env["DISPLAY"]
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        import pyatspi as library
        pyatspi = library

    def start_zefo(self, executable, args=()):
        env = dict(self.env)
        env.update(QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   SDL_AUDIODRIVER="dummy", PULSE_SERVER="unix:" + os.path.join(self.dir, "no-sound-server"))
        self.zefo = subprocess.Popen([executable, *args], env=env, start_new_session=True)
        self.processes.append(self.zefo)
        return self.zefo

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait(10)
        shutil.rmtree(self.dir, ignore_errors=True)

    # The X side: keys go where the X server's input focus is.

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True).stdout.split("\n")

    def window_id(self, title):
        for window in self.xdotool("search", "--onlyvisible", "--pid", str(self.zefo.pid)):
            if window and self.xdotool("getwindowname", window)[0] == title:
                return window
        return None

    def focus_window(self, title):
        window = poll(lambda: self.window_id(title), "an X window titled %r" % title)
        self.xdotool("windowfocus", "--sync", window)
        return window

    def key(self, name):
        self.xdotool("key", name)

    # The accessibility side.

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        # Every name and state is read from zefo as it is at that moment.
        desktop.set_cache_mask(pyatspi.Atspi.Cache.NONE)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.get_process_id() == self.zefo.pid:
                return app
        return None

    def windows(self):
        app = self.application()
        if app is None:
            return []
        return [w for w in (app.getChildAtIndex(i) for i in range(app.childCount)) if w is not None]

    def window(self, title):
        for window in self.windows():
            if window.name == title and showing(window):
                return window
        return None

    def wait_for_window(self, title):
        return poll(lambda: self.window(title), "the window %r shows" % title)


class Events:
    """The events of one kind zefo sends, as a screen reader hears of them:
    (role, name, description) of each event's object."""

    def __init__(self, kind, wanted=lambda event: True):
        self.kind = kind
        self.wanted = wanted
        self.seen = []
        pyatspi.Registry.registerEventListener(self._heard, kind)

    def _heard(self, event):
        if self.wanted(event):
            source = event.source
            self.seen.append((source.getRoleName(), source.name, source.description))

    def next(self, heard):
        """Waits for an event after the first `heard` and gives it."""
        poll(lambda: len(self.seen) > heard, "zefo sends %s" % self.kind)
        return self.seen[heard]

    def close(self):
        pyatspi.Registry.deregisterEventListener(self._heard, self.kind)


def focus_events():
    """The menu items that gain the focus."""
    return Events("object:state-changed:focused",
                  lambda event: event.detail1 and event.source.getRoleName() == "menu item")


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def focusable(acc):
    return acc.getState().contains(pyatspi.STATE_FOCUSABLE)


def descendants(acc):
    for index in range(acc.childCount):
        child = acc.getChildAtIndex(index)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role, name=None):
    for acc in descendants(root):
        if acc.getRoleName() == role and (name is None or acc.name == name):
            return acc
    return None


def focused(root):
    """The control under `root` that has the focus. A list's current entry
    and the tab in front read as focused whether or not their list has the
    focus: they count as their list, and only where nothing else has it."""
    entries = []
    for acc in descendants(root):
        if not acc.getState().contains(pyatspi.STATE_FOCUSED):
            continue
        if acc.getRoleName() not in ("list item", "page tab"):
            return acc
        entries.append(acc.parent)
    return entries[0] if entries else None


def press(acc):
    action = acc.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press"))


def value_of(acc):
    value = acc.queryValue()
    return value.currentValue, value.minimumValue, value.maximumValue


def unnamed_focusable(root):
    """The focusable objects under `root` a screen reader has no name for."""
    return ["%s at %s" % (acc.getRoleName(), acc.path) for acc in descendants(root)
            if focusable(acc) and not acc.name.strip()]


def tab_walk(session, root, presses):
    """Presses Tab `presses` times and gives (role, name) of each new focus."""
    seen = []
    for _ in range(presses):
        before = poll(lambda: focused(root), "a control of %r has the focus" % root.name)
        session.key("Tab")
        after = poll(lambda: (lambda now: now if now is not None and now.path != before.path else None)(focused(root)),
                     "Tab moves the focus on from %r" % before.name)
        seen.append((after.getRoleName(), after.name))
    return seen


def time_words(seconds):
    return "%02d:%02d" % divmod(seconds, 60)


POSITION_WORDS = re.compile(r"^(\d\d):(\d\d) из (\d\d):(\d\d)")
