#!/usr/bin/python3
"""A student's way through the centre with a screen reader's tools only.

On a private X server with its own session bus and desktop accessibility bus,
the staged centre of one edition is started from a scratch copy; then, using
only what its accessibility tree exposes (names, roles, texts and actions),
a profile is created, the student logs in, chooses a subject, starts an
activity and turns its first card. Every wait has a deadline, and everything
started here is stopped at the end. If the accessibility bus cannot be
started the check fails and says why.

screenreader.py STAGE_FOLDER CAPTIONS_TSV LANGUAGE_COLUMN
"""

import csv
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

DEADLINE = time.monotonic() + 150  # for the whole walk
STEP = 30                          # for any single thing to show


class Failure(Exception):
    pass


STARTED = time.monotonic()


def log(text):
    print(f"[{time.monotonic() - STARTED:5.1f} s] {text}", flush=True)


def read_captions(path, column):
    with open(path, encoding="utf-8", newline="") as f:
        rows = csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE)
        header = next(rows)
        at = header.index(column)
        return {int(row[0]): row[at] for row in rows if row and row[0].isdigit() and len(row) > at}


def start(args, env, **extra):
    return subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, start_new_session=True, **extra)


def read_line(stream, what, seconds=STEP):
    """A line a starting server prints on a pipe, within a deadline."""
    import select
    end = time.monotonic() + seconds
    data = b""
    while not data.endswith(b"\n"):
        left = end - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            raise Failure(f"{what} did not start within {seconds} s")
        chunk = os.read(stream.fileno(), 256)
        if not chunk:
            raise Failure(f"{what} ended while starting")
        data += chunk
    return data.decode().strip()


class Desktop:
    """Xvfb, a session bus and the accessibility bus, all our own."""

    def __init__(self, scratch):
        self.processes = []
        self.env = dict(os.environ)
        for name in ("config", "data", "cache", "runtime", "tmp"):
            os.makedirs(os.path.join(scratch, name), mode=0o700, exist_ok=True)
        self.env.update({
            "XDG_CONFIG_HOME": os.path.join(scratch, "config"),
            "XDG_DATA_HOME": os.path.join(scratch, "data"),
            "XDG_CACHE_HOME": os.path.join(scratch, "cache"),
            "XDG_RUNTIME_DIR": os.path.join(scratch, "runtime"),
            "TMPDIR": os.path.join(scratch, "tmp"),
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "GTK_A11Y": "atspi",
            "NO_AT_BRIDGE": "0",
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
        })
        for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY", "SESSION_MANAGER"):
            self.env.pop(name, None)

    def up(self):
        for tool in ("Xvfb", "dbus-daemon"):
            if not shutil.which(tool):
                raise Failure(f"{tool} is not installed (see the test packages in scripts/packages.sh)")
        launcher = "/usr/libexec/at-spi-bus-launcher"
        if not os.access(launcher, os.X_OK):
            raise Failure(f"{launcher} is missing: the desktop accessibility bus (at-spi2-core) is not installed")

        # -noreset: the server would otherwise start over when its last
        # client leaves (the accessibility bus launcher, which only sets a
        # property), and refuse the centre that connects meanwhile.
        x = start(["Xvfb", "-displayfd", "1", "-noreset", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                  self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.processes.append(x)
        self.env["DISPLAY"] = ":" + read_line(x.stdout, "The X server (Xvfb)")

        bus = start(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"], self.env,
                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.processes.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = read_line(bus.stdout, "The session bus (dbus-daemon)")

        a11y = start([launcher, "--launch-immediately"], self.env, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)
        self.processes.append(a11y)
        address = ""
        end = time.monotonic() + STEP
        while time.monotonic() < end and not address:
            if a11y.poll() is not None:
                raise Failure("the accessibility bus launcher (at-spi-bus-launcher) ended at once")
            asked = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                                    "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=self.env,
                                   capture_output=True, text=True, timeout=10)
            address = asked.stdout.strip() if asked.returncode == 0 else ""
            if not address:
                time.sleep(0.2)
        if not address:
            raise Failure(f"the accessibility bus did not answer within {STEP} s")
        # pyatspi finds the buses through these, so they are set before it loads.
        os.environ.update({k: self.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})

    def run(self, args, cwd, log_path):
        with open(log_path, "wb") as output:
            program = start(args, self.env, cwd=cwd, stdout=output, stderr=subprocess.STDOUT)
        self.processes.append(program)
        return program

    def down(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in reversed(self.processes):
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.wait(5)


class Tree:
    """What a screen reader's tools see, through the desktop's registry."""

    def __init__(self, pyatspi):
        self.atspi = pyatspi
        self.desktop = pyatspi.Registry.getDesktop(0)

    @staticmethod
    def name(node):
        try:
            return node.name or ""
        except Exception:
            return ""

    @staticmethod
    def description(node):
        try:
            return node.description or ""
        except Exception:
            return ""

    def role(self, node):
        try:
            return node.getRole()
        except Exception:
            return None

    def showing(self, node):
        try:
            return node.getState().contains(self.atspi.STATE_SHOWING)
        except Exception:
            return False

    def walk(self, node, depth=0, limit=40):
        if node is None or depth > limit:
            return
        yield node
        try:
            count = node.childCount
        except Exception:
            return
        for i in range(min(count, 500)):
            try:
                child = node.getChildAtIndex(i)
            except Exception:
                continue
            yield from self.walk(child, depth + 1, limit)

    def find(self, what, match, root=None, seconds=STEP):
        end = min(time.monotonic() + seconds, DEADLINE)
        while True:
            roots = [root] if root is not None else [self.desktop]
            for top in roots:
                for node in self.walk(top):
                    try:
                        if match(node):
                            return node
                    except Exception:
                        pass
            if time.monotonic() >= end:
                raise Failure(f"not found in the accessibility tree within {seconds} s: {what}\n"
                              f"what the tree showed there:\n{self.dump(roots[0])}")
            time.sleep(0.25)

    def dump(self, root, limit=60):
        lines = []
        for node in self.walk(root):
            if len(lines) >= limit:
                lines.append("  ...")
                break
            try:
                role = node.getRoleName()
            except Exception:
                role = "?"
            lines.append(f"  {role} {self.name(node)!r} {self.description(node)!r}"
                         + ("" if self.showing(node) else " (not showing)"))
        return "\n".join(lines)

    def act(self, node, action):
        """Runs the named action of a node, as a screen reader's tools do."""
        actions = node.queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
        for i, name in enumerate(names):
            if name.lower() == action.lower():
                actions.doAction(i)
                return
        raise Failure(f"{self.name(node)!r} offers no {action!r} action, only {names}")

    def sensitive(self, node):
        """Not dimmed: a screen reader says "dimmed" of a control that takes nothing."""
        try:
            return node.getState().contains(self.atspi.STATE_SENSITIVE)
        except Exception:
            return False

    def selected(self, node):
        try:
            return node.getState().contains(self.atspi.STATE_SELECTED)
        except Exception:
            return False

    def choose(self, node):
        """Selects an item of a list or tree with its toggle action."""
        if not self.selected(node):
            self.act(node, "Toggle")

    def type(self, node, text):
        node.queryEditableText().setTextContents(text)


def walk_through(tree, captions, program):
    is_role = lambda node, role: tree.role(node) == role
    named = lambda node, text: tree.name(node).replace("&", "") == text
    a = tree.atspi

    def alive():
        if program.poll() is not None:
            raise Failure("the centre ended on its own")

    app = tree.find("the centre's application", lambda n: n.getRoleName() == "application" and any(
        tree.name(w).startswith(captions[29]) for w in tree.walk(n)), tree.desktop, seconds=60)
    alive()
    log(f"Application on the accessibility bus: {tree.name(app)!r}")

    # The login window: a first profile is made, named by its labels.
    login = tree.find("the login window", lambda n: tree.name(n).startswith(captions[29]) and tree.showing(n), app)
    tree.find("the list of names", lambda n: is_role(n, a.ROLE_LIST) and named(n, captions[26]), login)
    tree.act(tree.find("the new profile button", lambda n: is_role(n, a.ROLE_PUSH_BUTTON) and named(n, captions[27]),
                       login), "Press")
    profile = tree.find("the profile window", lambda n: named(n, captions[30]) and tree.showing(n), app)
    first = tree.find("the first name box",
                      lambda n: is_role(n, a.ROLE_TEXT) and named(n, captions[31]) and tree.showing(n), profile)
    last = tree.find("the last name box",
                     lambda n: is_role(n, a.ROLE_TEXT) and named(n, captions[32]) and tree.showing(n), profile)
    tree.type(first, "Ana")
    tree.type(last, "Ruiz")
    tree.act(tree.find("the OK button", lambda n: is_role(n, a.ROLE_PUSH_BUTTON) and named(n, captions[370]),
                       profile), "Press")
    log("Profile created through the tree")

    # The first profile is greeted; the greeting is read and closed with its OK.
    greeting = tree.find("the greeting", lambda n: tree.description(n) == captions[43] and tree.showing(n), app)
    log(f"Greeting read: {tree.name(greeting)!r}: {tree.description(greeting)[:40]!r}...")
    tree.act(tree.find("the greeting's OK", lambda n: is_role(n, a.ROLE_PUSH_BUTTON) and tree.showing(n), greeting),
             "Press")

    name = tree.find("the new name in the list",
                     lambda n: is_role(n, a.ROLE_LIST_ITEM) and "Ana" in tree.name(n) and tree.showing(n), login)
    tree.choose(name)
    tree.act(tree.find("the log in button", lambda n: is_role(n, a.ROLE_PUSH_BUTTON) and named(n, captions[28]),
                       login), "Press")
    alive()
    log("Logged in through the tree")

    # The main window: a folder opened and a subject chosen from the tree.
    # The login button's press is carried out a moment later (Qt animates
    # it); until then the main window behind is dimmed and takes nothing.
    subjects = tree.find("the subject tree, no longer dimmed",
                         lambda n: named(n, captions[14]) and tree.showing(n) and tree.sensitive(n)
                         and tree.role(n) in (a.ROLE_TREE, a.ROLE_TREE_TABLE), app)
    folder = tree.find("a folder of subjects",
                       lambda n: tree.description(n) == captions[596] and tree.showing(n), subjects)
    log(f"Folder: {tree.name(folder)!r}")
    if tree.selected(folder):
        # Chosen already (a choice opens a folder): another folder first, the
        # last (the student's own), whose opening does nothing else.
        folders = [n for n in tree.walk(subjects) if tree.description(n) == captions[596] and tree.showing(n)]
        tree.choose(folders[-1])
        end = time.monotonic() + STEP
        while tree.selected(folder) and time.monotonic() < end:
            time.sleep(0.1)
    tree.choose(folder)
    subject = tree.find("a subject in the opened folder",
                        lambda n: tree.description(n) == captions[597] and tree.showing(n), subjects)
    subject_name = tree.name(subject)
    tree.choose(subject)
    phrase = tree.find("a phrase of the chosen subject",
                       lambda n: tree.role(n) in (a.ROLE_TABLE_CELL, a.ROLE_TREE_ITEM, a.ROLE_LIST_ITEM)
                       and tree.description(n) and tree.description(n) not in (captions[596], captions[597])
                       and tree.showing(n), subjects)
    log(f"Subject {subject_name!r} chosen; a phrase heard: {tree.name(phrase)!r} ({tree.description(phrase)!r})")

    # The activity, started by its button's press.
    button = tree.find("the Flashcards button",
                       lambda n: is_role(n, a.ROLE_PUSH_BUTTON) and named(n, captions[590]) and tree.showing(n)
                       and tree.sensitive(n), app)
    tree.act(button, "Press")
    log("Flashcards pressed")
    window = tree.find("the activity's window",
                       lambda n: n.getRoleName() == "application" and n != app and any(
                           is_role(w, a.ROLE_FRAME) and named(w, captions[590]) for w in tree.walk(n)),
                       tree.desktop, seconds=60)
    card = tree.find("the activity's card", lambda n: is_role(n, a.ROLE_PUSH_BUTTON) and tree.showing(n)
                     and n.getState().contains(a.STATE_FOCUSED), window)
    before = tree.name(card)
    log(f"Activity started; its card is heard as {before!r} ({tree.description(card)!r})")
    tree.act(card, "Press")
    end = time.monotonic() + STEP
    while tree.name(card) == before and time.monotonic() < end:
        time.sleep(0.25)
    if tree.name(card) == before:
        raise Failure("the card's press did not turn it: its name stayed " + repr(before))
    log(f"The card turned: {tree.name(card)!r}")


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    stage, captions_path, column = sys.argv[1:]
    captions = read_captions(captions_path, column)

    def stopped(number, _frame):
        raise Failure(f"stopped by signal {number} (a timeout)")
    signal.signal(signal.SIGTERM, stopped)
    scratch = tempfile.mkdtemp(prefix="lumivera-screenreader-")
    desktop = Desktop(scratch)
    try:
        desktop.up()
        try:
            import pyatspi
        except ImportError as error:
            raise Failure(f"python3-pyatspi is not installed ({error})")
        folder = os.path.join(scratch, "program")
        shutil.copytree(stage, folder, symlinks=True)
        output = os.path.join(scratch, "centre.log")
        program = desktop.run([os.path.join(folder, "lumivera")], folder, output)
        tree = Tree(pyatspi)
        try:
            walk_through(tree, captions, program)
        except Failure:
            log("Windows on the desktop:")
            for app in tree.walk(tree.desktop, limit=2):
                if tree.role(app) in (pyatspi.ROLE_APPLICATION, pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG,
                                      pyatspi.ROLE_ALERT, pyatspi.ROLE_WINDOW):
                    log(f"  {app.getRoleName()} {tree.name(app)!r} {tree.description(app)[:120]!r}"
                        + ("" if tree.showing(app) else " (not showing)"))
            with open(output, "rb") as f:
                log("What the centre and its activities printed:\n" + f.read()[-4000:].decode(errors="replace"))
            raise
        log("PASS: logged in, chose a subject and started an activity through the accessibility tree")
        return 0
    except Failure as failure:
        log(f"FAIL: {failure}")
        return 1
    finally:
        desktop.down()
        # Kept for a look at what the centre wrote (its study file, its log).
        if os.environ.get("LUMIVERA_KEEP_SCRATCH"):
            log(f"Scratch folder kept: {scratch}")
        else:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
