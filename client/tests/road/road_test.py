#!/usr/bin/env python3
"""The README's run command under a virtual X display, looked at as a user would.

usage: road_test.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

Runs `bash scripts/dev.sh run` (the local test server and the client, logged in, playing the first character)
on the display of $DISPLAY with settings of its own (a fresh XDG data folder), waits for the client's first
world frame and then looks at the client's window through the X server (xwd), saving each picture as PNG in
OUTPUT_DIR for a person to look at. Cases:

  frame   the frame after the zone load: sky in the upper third, terrain in the lower third, the avatar's
          orange near the centre; the same frame a second later differs where the other player walks
  logout  the client stops at its frame count and logs out cleanly: the zone unloads with its time, the
          interfaces stop and are deleted, and the process leaves with 0
  walk    keys injected into the window (W held a second, then space) walk the avatar as far as its speed
          takes it and make it jump; the camera follows it, the test server receives its movement updates
          in their order, and the drop shadows on the ground are not plain white squares
  ghost   the other player walks for 20 s and leaves: its ghost's construction and removal are logged, and
          frames a second apart change while it walks and much less once it is gone
  character  with `--character Charlie` (the account's third character) the character-selection screen turns
          Charlie to the front and plays it (the client's log tells the turn, then the play): the character
          login names Charlie and the world shows
  noserver  no test server where the client looks for it: the login form says plainly that the login server
          did not answer and at which address, on the status line instead of an error number
  lostserver  the test server is stopped in the world: a dialog in the middle of the window says so, its text
          inside its box; its Ok button leads back to the login screen with the world left; the test server,
          started again, takes a login typed into the form, and the character is played into the world again;
          stopped once more, the dialog takes no keys (Return goes to the game behind it) and its button
          answers it again
  zoom    the mouse wheel zooms the camera all the way in and out again: at every step the view keeps the
          sky above and the ground below and the avatar does not fill it (the camera stays above the ground and
          out of the avatar)
  pacing  in a window whose driver refuses a swap interval (Xvfb's) the loop sleeps out each refresh: with ten
          seconds on the login screen before the login is typed, the log's frame counts give at most 60 frames
          a second up to the first world frame and over ten seconds in the world, and the run's fastest half
          second (the client's own count at its end) held no more frames than the refresh allows
  names   each name billboard shows its own object's name whole: "Alpha" (the character played, five
          letters) over the avatar and "Echo" (the other player, four) over the other
  minimap  the minimap shows the player's dot with its heading marks: W moves the dot as far and the way the
          avatar walked (x to the right, z downwards), and the right arrow turns the marks clockwise
  panels  B opens the backpack listing the items and bricks, P the passport listing the player's name and
          missions; pressed again they close
  speedchat  Tab opens the speed chat, the key 2 its Emotes column, Escape closes it; opened again, a click
          opens Greetings, whose first line the key 1 says: the menu closes and a bubble shows the line
  buildmode  the build-mode key (N) enters build mode where the avatar stands, with the build camera's view, and
          leaves it again, with the game camera behind the avatar as before
  cleanlog  a player's session (walking across the ground, build mode in and out, a jump) logs no error and no
          missing file, up to the end of the run
  cleanlog-headless  the run command headless (--headless, 1,500 frames) logs no error and no missing file
          either, into the world and on to its end
"""
import math
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xwdimage  # noqa: E402
from road_clock import Deadline  # noqa: E402

WINDOW_TITLE = "Tessar"


def fail(text):
    sys.stderr.write("FAIL: %s\n" % text)
    sys.exit(1)


# The ports the road's processes hold for their test servers, kept until the process ends (see free_udp_ports).
_held_ports = []


def _ephemeral_range():
    try:
        with open("/proc/sys/net/ipv4/ip_local_port_range") as ports:
            low, high = (int(value) for value in ports.read().split())
            return low, high
    except (OSError, ValueError):
        return 32768, 60999


def free_udp_ports(count):
    """Ports of 127.0.0.1 for a test server of this run, which the server binds a few seconds later.

    A port the kernel handed out for bind(0) and took back could go, in those seconds, to another run's server
    or to any client's own socket (those come from the same ephemeral range): with dozens of runs starting at
    once, two of them met on a port. So the ports come from below the ephemeral range, which the kernel never
    hands out by itself, and each is claimed by a lock file (flock) in the machine's temporary folder, held by
    this process until it ends: the other runs pass it over. A port some other program has bound is passed over
    too."""
    import fcntl
    import random
    low, high = _ephemeral_range()
    # Clear of the well-known ports and of the ephemeral ones; above those where they start low.
    first, last = 10000, low - 1
    if last - first < 1000:
        first, last = high + 1, 65535
    folder = os.path.join(tempfile.gettempdir(), "kyn-road-ports")
    os.makedirs(folder, exist_ok=True)
    ports = []
    candidates = list(range(first, last + 1))
    random.SystemRandom().shuffle(candidates)
    for port in candidates:
        if len(ports) == count:
            break
        lock = open(os.path.join(folder, "%d.lock" % port), "a")
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except OSError:
            lock.close()
            continue
        probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            probe.bind(("127.0.0.1", port))
        except OSError:
            lock.close()
            continue
        finally:
            probe.close()
        _held_ports.append(lock)
        ports.append(port)
    if len(ports) < count:
        fail("no %d free ports of 127.0.0.1 between %d and %d" % (count, first, last))
    return ports


class Road:
    """The run command as a child process group, with its log in a file. The test server listens on ports of
    its own, which the client finds in the user settings of the run's fresh data folder."""

    # Further lines of those settings ("KEY=type:value"), for a kind of road that needs them.
    SETTINGS = ()

    def __init__(self, source, build, output, frames, client_options=(), server_options=()):
        self.output = output
        self.log_path = os.path.join(output, "run.log")
        self.home = tempfile.mkdtemp(prefix="kyn-road-")
        auth_port, world_port = free_udp_ports(2)
        settings = os.path.join(self.home, "Korvane", "Tessar")
        os.makedirs(settings)
        with open(os.path.join(settings, "kyn.cfg"), "w") as config:
            config.write("AUTHSERVERPORT=1:%d\n" % auth_port)
            config.writelines(line + "\n" for line in self.SETTINGS)
        env = dict(os.environ)
        env["KYN_BUILD_DIR"] = build
        env["XDG_DATA_HOME"] = self.home
        env["KYN_JOBS"] = "2"
        self.log = open(self.log_path, "w")
        command = ["bash", os.path.join(source, "scripts/dev.sh"), "run", "--auth-port", str(auth_port),
                   "--world-port", str(world_port)] + list(server_options) + ["--frames", str(frames)]
        self.process = subprocess.Popen(command + list(client_options), cwd=source, env=env, stdout=self.log,
                                        stderr=subprocess.STDOUT, start_new_session=True)

    def text(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()

    def count(self, pattern):
        return len(re.findall(pattern, self.text()))

    def wait_for_count(self, pattern, count, seconds):
        end = Deadline(seconds)
        while not end.passed() and self.process.poll() is None:
            if self.count(pattern) >= count:
                return
            time.sleep(0.2)
        fail("not %d times %r in the log within %d s; the log is %s" % (count, pattern, seconds, self.log_path))

    def wait_for(self, pattern, seconds):
        end = Deadline(seconds)
        while not end.passed():
            text = self.text()
            found = re.search(pattern, text)
            if found:
                return found
            if self.process.poll() is not None:
                break
            self.server_listens(text)
            time.sleep(0.2)
        fail("no %r in the log within %d s; the log is %s" % (pattern, seconds, self.log_path))

    def server_listens(self, text):
        """Fails at once where the test server could not take its ports: nothing the case waits for comes."""
        refused = re.search(r"kyntestserver: cannot listen on .*", text)
        if refused:
            fail("%s; the log is %s" % (refused.group(0), self.log_path))

    def finish(self, seconds):
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGTERM)
            self.process.wait()
            fail("the run did not end within %d s" % seconds)
        finally:
            self.log.close()

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.home, ignore_errors=True)


def window_rectangle():
    """The client window's place and size on the screen, from the X server's window tree."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    for line in tree.splitlines():
        if WINDOW_TITLE in line:
            found = re.search(r"(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)", line)
            if found:
                width, height, _, _, x, y = (int(v) for v in found.groups())
                return x, y, width, height
    fail("no client window on the display")


def grab(path):
    """The client window as the X server shows it, cut from the root window and saved as PNG."""
    image = window_image()
    image.write_png(path)
    return image


def window_image():
    """The client window as the X server shows it, cut from the root window (not saved: for a screen that
    shows for a moment only, looked at as often as can be)."""
    x, y, width, height = window_rectangle()
    dump = subprocess.run(["xwd", "-root", "-silent"], capture_output=True).stdout
    try:
        screen = xwdimage.read_xwd(dump)
    except ValueError as error:
        fail("the X server's window dump cannot be read: %s" % error)
    width = min(width, screen.width - x)
    height = min(height, screen.height - y)
    rows = [screen.rows[y + r][3 * x:3 * (x + width)] for r in range(height)]
    return xwdimage.Image(width, height, rows)


def share(image, left, top, right, bottom, test):
    """The share of the pixels of the rectangle (fractions of the picture) that pass the test."""
    x0, x1 = int(left * image.width), int(right * image.width)
    y0, y1 = int(top * image.height), int(bottom * image.height)
    passed = total = 0
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            total += 1
            passed += 1 if test(*image.pixel(x, y)) else 0
    return passed / max(total, 1)


# The colours the sample content fixes (tools/samplecontent): the sky's blues, the terrain's grass and sand
# under the sun, the avatar's orange torso.
def is_sky(r, g, b):
    return b > 150 and b > r + 40 and b >= g


def is_terrain(r, g, b):
    return not is_sky(r, g, b) and g >= b and (r, g, b) != (255, 255, 255)


def is_avatar(r, g, b):
    return r > 150 and r > g + 60 and g > b


def case_frame(road, output):
    road.wait_for(r"First world frame \(frame \d+\) (\d+) ms after start-up", 240)
    # The avatar's model and the terrain's layers load in the frames after the first, the avatar's from the
    # resource manager's thread after the front end's: a slow build (the sanitizers') may take a while longer.
    first = grab_until(os.path.join(output, "world-frame.png"),
                       lambda image: share(image, 0.35, 0.3, 0.65, 0.75, is_avatar) >= 0.01)
    # The other player walks its loop: a later frame differs where it went.
    second = grab_changed(os.path.join(output, "world-frame-later.png"), first)
    sky = share(first, 0.0, 0.0, 1.0, 1.0 / 3.0, is_sky)
    terrain = share(first, 0.0, 2.0 / 3.0, 1.0, 1.0, is_terrain)
    avatar = share(first, 0.35, 0.3, 0.65, 0.75, is_avatar)
    print("sky %.2f of the upper third, terrain %.2f of the lower third, avatar %.3f of the centre"
          % (sky, terrain, avatar))
    if sky < 0.6:
        fail("the upper third is not mostly sky (%.2f)" % sky)
    if terrain < 0.6:
        fail("the lower third is not mostly terrain (%.2f)" % terrain)
    if avatar < 0.01:
        fail("no avatar near the centre (%.3f)" % avatar)
    changed = changed_pixels(first, second)
    print("%d sampled pixels changed in a later frame" % changed)
    if changed < 20:
        fail("the later frame is the same: nobody walks")


def changed_pixels(first, second):
    """How many sampled pixels differ clearly between two pictures of the same size."""
    return changed_in(first, second, (0, 0, first.width, first.height))


def changed_in(first, second, box, step=2, hole=None):
    """How many sampled pixels (every second of every second row, or every pixel with a step of 1) of a box
    of pixels (left, top, right, bottom) differ clearly between two pictures; the box is cut to the
    pictures. Pixels in the hole (a box of pixels), given one, are left out."""
    left, top, right, bottom = (max(0, int(v)) for v in box)
    right, bottom = min(right, first.width, second.width), min(bottom, first.height, second.height)
    if left >= right:
        return 0
    if hole is not None:
        hole = tuple(int(v) for v in hole)
    changed = 0
    start, end, stride = 3 * left, 3 * right, 3 * step
    for y in range(top, bottom, step):
        a, b = first.rows[y], second.rows[y]
        # Most rows of two grabs are alike byte for byte: those are passed over whole.
        if a[start:end] == b[start:end]:
            continue
        if hole is not None and hole[1] <= y < hole[3]:
            spans = ((start, 3 * max(left, min(right, hole[0]))),
                     (3 * max(left, min(right, hole[2])), end))
        else:
            spans = ((start, end),)
        for first_byte, last_byte in spans:
            # The hole's edge may fall between sampled pixels: the span starts on the sampling's grid.
            first_byte += (stride - (first_byte - start) % stride) % stride
            for i in range(first_byte, last_byte, stride):
                if abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2]) > 60:
                    changed += 1
    return changed


def avatar_hole(image):
    """The box of pixels round the avatar the camera follows, where its idle animation moves while the rest
    of a view stands still: sized by the orange band across its shoulders in the middle of the picture (the
    figure stands about one band's width above it and two below), or, with none seen (the avatar hidden in
    a model it carries), the middle of the picture, where the camera keeps it."""
    xs, ys = avatar_pixels(image)
    if len(xs) < 20:
        return (int(0.4 * image.width), int(0.4 * image.height), int(0.6 * image.width),
                int(0.75 * image.height))
    left, right, top = min(xs), max(xs), min(ys)
    across = right - left
    return left - across // 4 - 4, top - across - 4, right + across // 4 + 4, top + 2 * across + 4


def avatar_pixels(image):
    """The sampled pixels of the avatar's orange in the middle of the picture: their columns and rows."""
    xs, ys = [], []
    for y in range(int(0.2 * image.height), int(0.8 * image.height), 2):
        row = image.rows[y]
        for x in range(int(0.3 * image.width), int(0.7 * image.width), 2):
            if is_avatar(row[3 * x], row[3 * x + 1], row[3 * x + 2]):
                xs.append(x)
                ys.append(y)
    return xs, ys


def avatar_centre(image):
    """The mean place of the avatar's orange in the middle of the picture, as fractions, or None."""
    xs, ys = avatar_pixels(image)
    if len(xs) < 20:
        return None
    return sum(xs) / len(xs) / image.width, sum(ys) / len(ys) / image.height


def grab_until(path, test, seconds=60.0, what=None):
    """The window looked at until its picture passes the test: a loaded machine draws what a key or a message
    asked for a frame or more later, and a slow build (the sanitizers') loads models over many frames. The
    picture that passed; once the seconds are over, a failure saying what did not show (with `what`) or the
    last picture taken, for the caller's own checks and messages."""
    deadline = Deadline(seconds)
    while True:
        image = grab(path)
        if test(image):
            return image
        if deadline.passed():
            if what is not None:
                fail("%s within %d s (%s)" % (what, seconds, os.path.basename(path)))
            return image
        time.sleep(0.3)


def grab_changed(path, before, box=None, least=20, seconds=60.0, what=None):
    """The window looked at until at least `least` sampled pixels of the box (pixels; the whole picture
    without one) differ from the picture before, as grab_until."""
    box = box if box is not None else (0, 0, before.width, before.height)
    return grab_until(path, lambda image: changed_in(before, image, box) >= least, seconds, what)


def grab_steady(path, measure, near, seconds=60.0, calm=1.0):
    """The window looked at until what `measure` makes of its picture has stayed near (`near(first, later)`)
    what it was over `calm` seconds of pictures: a camera that glides to where it was sent has arrived, even
    when a frame of a loaded machine takes most of that time. The last picture and its measure."""
    deadline = Deadline(seconds)
    image = grab(path)
    value, since = measure(image), time.time()
    while not deadline.passed():
        time.sleep(0.3)
        image = grab(path)
        now = measure(image)
        if not near(value, now):
            value, since = now, time.time()
        elif time.time() - since >= calm:
            break
    return image, now


def xdotool(*arguments):
    subprocess.run(["xdotool"] + [str(a) for a in arguments], check=True)


def hold(key, seconds):
    """The key pressed in the focused window and let go after the given time. The time the key is down is what
    a held key measures (a walk's distance, a turn's angle) and what a frame needs to see it down: it stays a
    fixed time on purpose; what the key does is waited for by the caller."""
    xdotool("keydown", key)
    time.sleep(seconds)
    xdotool("keyup", key)


def avatar_shown(output, name):
    """A picture of the world once the avatar stands in it (its model may still be loading on a slow build)."""
    return grab_with_avatar(os.path.join(output, name))


# What the avatar's speed (the sample game data's PhysicsComponent row 1: 10 m/s running) gives in the second
# W is held, with room for the frames the key's press and release fall between.
RUN_SPEED = 10.0
MOVEMENT = r"kyntestserver: movement (\d+) at (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+)"


def movements(road):
    return [(int(n), float(x), float(y), float(z)) for n, x, y, z in re.findall(MOVEMENT, road.text())]


def standing_still(road, after=0, seconds=60.0, rise=None):
    """The avatar's last movement update once it stands: the client sends updates while it moves only, and its
    place twice where it comes to rest, so the last two updates (newer than the first `after`) at one place
    say it stopped. With `rise`, only once the updates after `after` climbed that far above the first of them
    (a jump that went up and came down again). The updates after `after` and the last."""
    deadline = Deadline(seconds)
    while True:
        updates = [update for update in movements(road) if update[0] > after]
        rested = len(updates) >= 2 and all(abs(updates[-1][c] - updates[-2][c]) < 0.01 for c in (1, 2, 3))
        risen = rise is None or (updates and max(u[2] for u in updates) >= updates[0][2] + rise)
        if rested and risen:
            return updates, updates[-1]
        if deadline.passed() or road.process.poll() is not None:
            fail("the avatar did not come to rest%s within %d s of movement updates (%d of them after update %d)"
                 % ("" if rise is None else " after a rise of %.1f m" % rise, seconds, len(updates), after))
        time.sleep(0.2)


def case_walk(road, output):
    road.wait_for(r"First world frame", 240)
    # Its physics starts with its scene loaded, its controls once the server says it is ready; its first
    # movement update shows it standing.
    _, standing = standing_still(road)
    focus_client(300, 200)
    # The avatar's model comes from the resource manager's thread after the front end's; a slow build (the
    # sanitizers') may still be loading it, so the walk waits until it is drawn.
    before = avatar_shown(output, "before-walk.png")
    hold("w", 1.0)
    _, stopped = standing_still(road, standing[0])
    # The camera follows the avatar to where it stopped.
    walked = grab_changed(os.path.join(output, "after-walk.png"), before, least=200)
    # Held a little: a press and release within one frame would be gone before the controls look.
    hold("space", 0.25)
    standing_still(road, stopped[0], rise=1.0)
    # The shadows are looked at with the avatar landed.
    jumped = grab(os.path.join(output, "after-jump.png"))
    updates = movements(road)
    distance = math.hypot(stopped[1] - standing[1], stopped[3] - standing[3])
    print("walked %.2f m (from %.2f, %.2f to %.2f, %.2f) in %d movement updates"
          % (distance, standing[1], standing[3], stopped[1], stopped[3], len(updates)))
    if not 0.6 * RUN_SPEED <= distance <= 1.4 * RUN_SPEED:
        fail("a second of W walked %.2f m, not about %.1f m" % (distance, RUN_SPEED))
    # The camera looks along +x from behind the spawn point, so W walks the avatar that way: the updates the
    # server received in their order step along +x. A frame of a crowded machine can take half a second, and the
    # controller stepping that far at once may be put back a little out of what it ran into as it stops: a
    # quarter of a metre back is that, a walk back and forth is metres.
    walk = [update for update in updates if standing[0] < update[0] <= stopped[0]]
    if stopped[1] - standing[1] < 0.8 * distance or any(b[1] < a[1] - 0.5 for a, b in zip(walk, walk[1:])):
        fail("the avatar did not walk steadily away from the camera")
    jump = [update[2] for update in updates if update[0] > stopped[0]]
    print("highest point of the jump %s, standing at %.2f" % (max(jump, default=None), stopped[2]))
    if not jump or max(jump) < stopped[2] + 1.0:
        fail("space did not make the avatar jump")
    # The camera follows: the avatar is still in the middle of the picture, and what lies around it moved.
    for name, image in (("before", before), ("after", walked)):
        centre = avatar_centre(image)
        print("avatar %s the walk at %s" % (name, centre))
        if centre is None or abs(centre[0] - 0.5) > 0.1:
            fail("the avatar is not in the middle of the picture %s the walk" % name)
    if changed_pixels(before, walked) < 200:
        fail("the picture did not change with the walk: the camera stayed where it was")
    # The characters' and the smashable's drop shadows are soft dark discs on the ground: a square of plain
    # white there is a shadow drawn without its texture.
    for name, image in (("before the walk", before), ("after the jump", jumped)):
        white = share(image, 0.0, 1.0 / 3.0, 1.0, 1.0, lambda r, g, b: (r, g, b) == (255, 255, 255))
        print("plain white %.4f of the lower two thirds %s" % (white, name))
        if white > 0.002:
            fail("plain white squares on the ground %s (%.4f): a drop shadow without its texture" % (name, white))


def case_ghost(road, output):
    road.wait_for(r"First world frame", 240)
    # The avatar's ghost and the other player's.
    road.wait_for_count(r"Ghost of object \d+ \(template 1\) constructed", 2, 60)
    # The models come over the frames after their ghosts: the walk is looked at until the other player shows
    # walking, and once its ghost is removed, until its model has gone from the frames.
    walking = changes_over_a_second(output, "walking", lambda changed: changed >= 200)
    road.wait_for(r"Ghost of object \d+ removed by the server", 60)
    gone = changes_over_a_second(output, "gone", lambda changed: changed * 5 <= walking)
    print("%d sampled pixels changed in a second while the other player walked, %d after it left"
          % (walking, gone))
    if walking < 200:
        fail("the frame hardly changed while the other player walked")
    if gone * 5 > walking:
        fail("the frame still changes much after the other player left")


def grab_after(seconds, path):
    """The window's picture after the given time: for what changes over a time, which is measured on purpose
    (not for waiting until something shows; grab_until waits for that)."""
    time.sleep(seconds)
    return grab(path)


def changes_over_a_second(output, name, enough, seconds=60.0):
    """How many sampled pixels of the window change over a second, measured again until the count is enough
    or the seconds are over: the last count."""
    deadline = Deadline(seconds)
    while True:
        changed = changed_pixels(grab(os.path.join(output, name + ".png")),
                                 grab_after(1.0, os.path.join(output, name + "-1s-later.png")))
        if enough(changed) or deadline.passed():
            return changed


def case_logout(road, output):
    road.wait_for(r"First world frame", 240)
    result = road.finish(300)
    text = road.text()
    for pattern in (r"Zone 1000 unloaded in [0-9.]+ ms", r"Logging out", r"interfaces stopped",
                    r"interfaces deleted", r"kynclient: ran \d+ frames"):
        if not re.search(pattern, text):
            fail("the log has no %r" % pattern)
    if result != 0:
        fail("the run ended with %d" % result)


# The test server's characters: Alpha, Bravo, Charlie and Delta, with ids counted up from this one.
FIRST_CHARACTER_ID = 0x1000000000000101


def case_character(road, output):
    # The turntable turns Charlie, third on it, to the front; the selection plays Charlie only once the turn
    # brought it there, a few seconds after the turn began.
    road.wait_for(r"Character selection: the turntable turns to Charlie", 240)
    in_front = "Character selection: Charlie stands in front and plays"
    turning = Deadline(120.0)
    while in_front not in road.text() and not turning.passed():
        time.sleep(0.2)
    if in_front not in road.text():
        fail("the turntable did not turn Charlie to the front within %d s of its turn" % 120)
    found = road.wait_for(r"Logging in character (\d+)", 240)
    if int(found.group(1)) != FIRST_CHARACTER_ID + 2:
        fail("the character logged in is %s, not Charlie (%d)" % (found.group(1), FIRST_CHARACTER_ID + 2))
    # The turntable turned Charlie, third on it, to the front before the play: the client's log tells both,
    # since the play starts within a frame of the turn's end, too soon for a picture.
    text = road.text()
    turned = text.find("Character selection: the turntable turns to Charlie")
    played = text.find("Character selection: Charlie stands in front and plays")
    print("the turntable's turn to Charlie logged at %d, Charlie's play at %d, the login at %d"
          % (turned, played, found.start()))
    if turned < 0 or not turned < played < found.start():
        fail("the turntable did not turn Charlie to the front before the play")
    road.wait_for(r"First world frame", 240)
    # The world with the avatar in it, and a name over it: which character it is, the login and the log
    # above say; the letters of the bold names touch in pairs, so a count of them cannot.
    def name_over(image, centre):
        """A name billboard above the avatar's centre (fractions of the picture) and in its column."""
        return any(abs(x / image.width - centre[0]) < 0.1 and y / image.height < centre[1]
                   for x, y, _ in billboard_names(image))

    def charlie_shown(image):
        centre = avatar_centre(image)
        return faded_in(image) and centre is not None and name_over(image, centre)

    world = grab_until(os.path.join(output, "character-world.png"), charlie_shown)
    sky = share(world, 0.0, 0.0, 1.0, 1.0 / 3.0, is_sky)
    terrain = share(world, 0.0, 2.0 / 3.0, 1.0, 1.0, is_terrain)
    names = billboard_names(world)
    print("the world: sky %.2f of the upper third, terrain %.2f of the lower, avatar at %s, names at %s"
          % (sky, terrain, avatar_centre(world), [(round(x), round(y)) for x, y, _ in names]))
    if sky < 0.6 or terrain < 0.6 or avatar_centre(world) is None:
        fail("the world does not show with the avatar in it after Charlie was played")
    if not name_over(world, avatar_centre(world)):
        fail("no name shows over the avatar")


# ---- Lost and missing servers, the camera's zoom and the loop's pacing ----

SERVER_PORTS = r"kyntestserver: authentication on 127\.0\.0\.1:(\d+), world on 127\.0\.0\.1:(\d+)"
# The login form's status line (res/ui/frontend/LoginScreen.lua) and the generic popup's box, frame, text and
# button (res/ui/ingame/GenericPopup.lua).
def is_login_status(r, g, b):
    return r > 200 and g > 150 and b < 140 and r > b + 80


def is_popup_box(r, g, b):
    return (r, g, b) == (0xF0, 0xF0, 0xF0)


def is_popup_button(r, g, b):
    return (r, g, b) == (0x30, 0x60, 0xC0)


def is_dark_text(r, g, b):
    return r < 70 and g < 70 and b < 70


def is_login_panel(r, g, b):
    return (r, g, b) == (0x20, 0x60, 0xC0)


def children(pid):
    """The ids of a process's children, from /proc."""
    found = []
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/children" % (pid, task)) as listed:
                found.extend(int(child) for child in listed.read().split())
    except OSError:
        pass
    return found


def child_named(road, name):
    """The process of that name that the run command started, or None."""
    for child in children(road.process.pid):
        try:
            with open("/proc/%d/comm" % child) as comm:
                if comm.read().strip() == name:
                    return child
        except OSError:
            continue
    return None


def wait_for_exit(pid, seconds):
    end = Deadline(seconds)
    while not end.passed() and os.path.exists("/proc/%d" % pid):
        try:
            with open("/proc/%d/stat" % pid) as stat:
                if stat.read().split(")")[-1].split()[0] == "Z":
                    return
        except OSError:
            return
        time.sleep(0.1)
    if os.path.exists("/proc/%d" % pid):
        fail("process %d did not end within %d s" % (pid, seconds))


def bounds(image, test, left=0.0, top=0.0, right=1.0, bottom=1.0):
    """The smallest rectangle (pixels: x0, y0, x1, y1) holding every pixel of the region that passes the test,
    or None."""
    xs, ys = [], []
    for y in range(int(top * image.height), int(bottom * image.height)):
        for x in range(int(left * image.width), int(right * image.width)):
            if test(*image.pixel(x, y)):
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs), max(ys)


def client_windows(seconds=30.0):
    """The client's windows by their title. A loaded X server can answer a search before the window's title
    is set, or not at all for a while: the search is asked again until it finds the window or the time is up."""
    end = Deadline(seconds)
    while True:
        found = subprocess.run(["xdotool", "search", "--name", WINDOW_TITLE], capture_output=True,
                               text=True).stdout.split()
        if found:
            return found
        if end.passed():
            fail("no client window to type into")
        time.sleep(0.3)


def find_client_window():
    return client_windows()[0]


def focus_window_at(point=(300, 200)):
    """The client window focused with the pointer over it (SDL takes keys from the focused window under the
    pointer); its id."""
    window = find_client_window()
    xdotool("windowfocus", window)
    xdotool("mousemove", "--window", window, *point)
    wait_for_focus(window)
    return window


def wait_for_focus(window, seconds=30.0):
    """Until the X server has the window focused and the pointer over it, as the xdotool calls before asked."""
    deadline = Deadline(seconds)
    while True:
        focused = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
        under = subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True,
                               text=True).stdout
        if focused == str(window) and re.search(r"^WINDOW=%s$" % window, under, re.M):
            return
        if deadline.passed():
            fail("the client window %s did not get the focus and the pointer within %d s" % (window, seconds))
        time.sleep(0.1)


class RestartableServer:
    """The run command's test server, stopped and started again on its ports with the account's password (it
    takes the password from its environment, which the run made for itself)."""

    def __init__(self, road):
        self.road = road
        found = road.wait_for(SERVER_PORTS, 240)
        self.ports = found.group(1), found.group(2)
        self.process = None
        pid = child_named(road, "kyntestserver")
        if pid is None:
            fail("no test server among the run's processes")
        with open("/proc/%d/environ" % pid, "rb") as environ:
            variables = dict(entry.split(b"=", 1) for entry in environ.read().split(b"\0") if b"=" in entry)
        self.password = variables.get(b"KYN_LOGIN_PASSWORD", b"").decode()
        self.build = variables.get(b"KYN_BUILD_DIR", b"").decode()
        if not self.password or not self.build:
            fail("the test server was given no account password or build folder")
        self.pid = pid

    def stop(self):
        os.kill(self.pid, signal.SIGTERM)
        wait_for_exit(self.pid, 30)
        if self.process is not None:
            self.process.wait(timeout=30)
            self.process = None

    def start(self):
        env = dict(os.environ)
        env["KYN_LOGIN_PASSWORD"] = self.password
        command = [os.path.join(self.build, "tools/kyntestserver/kyntestserver"), "--account", "tester",
                   "--auth-port", self.ports[0], "--world-port", self.ports[1]]
        count = self.road.count(SERVER_PORTS)
        self.process = subprocess.Popen(command, env=env, stdout=self.road.log, stderr=subprocess.STDOUT)
        self.pid = self.process.pid
        self.road.wait_for_count(SERVER_PORTS, count + 1, 30)

    def close(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=30)


def grab_with_avatar(path, seconds=60):
    """The window's picture once the avatar shows near its middle (its model comes from the resource
    manager's thread, after the zone's), or the last picture taken when it does not within the time."""
    return grab_until(path, lambda image: avatar_centre(image) is not None, seconds)


def status_width(image):
    """How wide the login form's status line is written, in pixels (0 without a form or a status)."""
    panel = bounds(image, is_login_panel, 0.2, 0.2, 0.8, 0.8)
    if panel is None:
        return 0
    status = bounds(image, is_login_status, panel[0] / image.width, panel[1] / image.height,
                    (panel[2] + 1) / image.width, (panel[3] + 1) / image.height)
    return 0 if status is None else status[2] - status[0]


def case_noserver(road, output):
    # The test server listens elsewhere (a port of its own choosing): nothing answers where the client looks.
    asked = road.wait_for(r"Connecting to the authentication server 127\.0\.0\.1:(\d+) as tester", 240)
    failed = road.wait_for(r"Login failed: (The login server at 127\.0\.0\.1:(\d+) did not answer\.)", 60)
    print("the login form says: %s" % failed.group(1))
    if failed.group(2) != asked.group(1):
        fail("the message names port %s, the client asked port %s" % (failed.group(2), asked.group(1)))
    # The form stands in the middle of the window; its status line holds the message, many times wider than an
    # error number ("Error 1") would be. The form is looked at until a frame has drawn the message.
    image = grab_until(os.path.join(output, "no-server.png"), lambda image: status_width(image) >= 150)
    if bounds(image, is_login_panel, 0.2, 0.2, 0.8, 0.8) is None:
        fail("no login form in the middle of the window")
    width = status_width(image)
    print("the status line is %d pixels wide" % width)
    if width < 150:
        fail("the status line is %d pixels wide: not the plain message" % width)


def popup_on(image):
    """The dialog's box, its button and its text as rectangles, or None when no box shows."""
    box = bounds(image, is_popup_box, 0.1, 0.1, 0.9, 0.9)
    if box is None or box[2] - box[0] < 100:
        return None
    rect = [box[0] / image.width, box[1] / image.height, (box[2] + 1) / image.width, (box[3] + 1) / image.height]
    return {"box": box, "button": bounds(image, is_popup_button, *rect), "text": bounds(image, is_dark_text, *rect)}


def check_dialog(image):
    """A dialog in the middle of the window with its text inside its box and its button; the button's centre."""
    dialog = popup_on(image)
    if dialog is None:
        fail("no dialog on the screen")
    x0, y0, x1, y1 = dialog["box"]
    centre = ((x0 + x1) / 2 / image.width, (y0 + y1) / 2 / image.height)
    print("dialog box %s, centre at %.2f, %.2f of the window" % (dialog["box"], centre[0], centre[1]))
    if abs(centre[0] - 0.5) > 0.03 or abs(centre[1] - 0.5) > 0.03:
        fail("the dialog is not in the middle of the window")
    if dialog["text"] is None or dialog["button"] is None:
        fail("the dialog shows no text or no button")
    # Its text ends inside the box: nothing of it runs on into the world beside the box.
    beside = share(image, (x1 + 2) / image.width, y0 / image.height, min(1.0, (x1 + 200) / image.width),
                   (y1 + 1) / image.height, is_dark_text)
    if beside > 0.01:
        fail("dark text runs past the dialog's right side (%.3f)" % beside)
    bx0, by0, bx1, by1 = dialog["button"]
    return (bx0 + bx1) // 2, (by0 + by1) // 2


def click_at(window, point):
    """A left click at a point of the window, as the player clicks it: held a little, since a press and release
    within one frame would be gone before the UI looks (a frame under the sanitizers on a crowded machine may
    take a few tenths of a second). Under Xvfb SDL learns where the X server's pointer
    went after a move of xdotool's only at a button's press or release (a real mouse's motion tells it at
    once), so a middle click, which the UI ignores, and a nudge let it see the pointer over the point first."""
    xdotool("mousemove", "--window", window, *point)
    time.sleep(0.3)
    xdotool("click", "2")
    time.sleep(0.3)
    xdotool("mousemove_relative", "--", "1", "0")
    # The pick under the pointer is answered a frame after the pointer's move is seen.
    time.sleep(0.6)
    xdotool("mousedown", "1")
    time.sleep(0.4)
    xdotool("mouseup", "1")


def lose_server(road, server, output, name):
    """The test server stopped in the world: the dialog's picture and the place of its button."""
    lost = road.count(r"World connection lost")
    server.stop()
    road.wait_for_count(r"World connection lost", lost + 1, 60)
    return check_dialog(grab_until(os.path.join(output, name), lambda image: dialog_drawn(popup_on(image))))


def dialog_drawn(dialog):
    """Whether the dialog shows with its text and its button (its box comes a frame before its contents)."""
    return dialog is not None and dialog["text"] is not None and dialog["button"] is not None


def back_at_login(road, output, logins, name):
    """The login screen again once the world was left: its form, and no world behind it."""
    road.wait_for_count(r"Leaving the world", logins, 30)
    road.wait_for_count(r"Zone 1000 unloaded", logins, 30)
    # The screen announces itself with its instructions once it has come up.
    road.wait_for_count(r"Login feedback 0", logins + 1, 60)
    image = grab_until(os.path.join(output, name), lambda image: popup_on(image) is None and bounds(
        image, is_login_panel, 0.2, 0.2, 0.8, 0.8) is not None)
    if popup_on(image) is not None:
        fail("the dialog is still on the screen")
    if bounds(image, is_login_panel, 0.2, 0.2, 0.8, 0.8) is None:
        fail("no login form on the screen")
    if avatar_centre(image) is not None and share(image, 0.0, 0.0, 1.0, 1.0 / 3.0, is_sky) > 0.6:
        fail("the world is still shown behind the login screen")


def case_lostserver(road, output):
    server = RestartableServer(road)
    try:
        road.wait_for(r"First world frame", 240)
        road.wait_for(r"Ghost of object \d+ \(template 1\) constructed", 60)
        grab_with_avatar(os.path.join(output, "world.png"))
        window = focus_window_at()
        button = lose_server(road, server, output, "lost-dialog.png")
        click_at(window, button)
        back_at_login(road, output, 1, "login-again.png")

        # The server comes back; the player logs in by hand and plays the front character.
        server.start()
        focus_window_at((20, 20))
        lists = road.count(r"Received the character list")
        xdotool("type", "--delay", "60", "tester")
        xdotool("key", "Tab")
        xdotool("type", "--delay", "60", server.password)
        time.sleep(0.3)
        xdotool("key", "Return")
        road.wait_for_count(r"Received the character list", lists + 1, 60)
        ghosts = road.count(r"Ghost of object \d+ \(template 1\) constructed")
        logins = road.count(r"Logging in character")
        deadline = Deadline(60)
        # The selection's intro plays first; Return plays the front character once it may.
        while road.count(r"Logging in character") == logins and not deadline.passed():
            time.sleep(2.0)
            xdotool("key", "Return")
        road.wait_for_count(r"Logging in character", logins + 1, 10)
        road.wait_for_count(r"Received Load Zone", 2, 60)
        road.wait_for_count(r"Ghost of object \d+ \(template 1\) constructed", ghosts + 1, 60)
        again = grab_with_avatar(os.path.join(output, "world-again.png"))
        print("the avatar stands at %s of the world again" % (avatar_centre(again),))
        if avatar_centre(again) is None:
            fail("the second login shows no avatar in the world")

        # Lost once more: the dialog takes no keys, the game behind it goes on; its button answers it.
        button = lose_server(road, server, output, "lost-again-dialog.png")
        window = focus_window_at((20, 20))
        xdotool("key", "Return")
        # A time window on purpose: the dialog stays through it, and the world is not left.
        end = Deadline(2.0)
        while not end.passed():
            kept = grab(os.path.join(output, "lost-again-after-return.png"))
            if not dialog_drawn(popup_on(kept)) or road.count(r"Leaving the world") > 1:
                fail("Return answered the dialog, which takes no keys")
        click_at(window, button)
        back_at_login(road, output, 2, "login-after-button.png")
    finally:
        server.close()


def avatar_height(image):
    """How tall the avatar's orange stands in the middle column of the picture, in pixels: the longest stretch
    of rows with its orange there (the camera keeps the avatar in the middle; the nearer the camera, the taller
    it stands)."""
    xs = range(int(0.48 * image.width), int(0.52 * image.width), 2)
    rows = [y for y in range(int(0.2 * image.height), image.height) if any(is_avatar(*image.pixel(x, y)) for x in xs)]
    longest = run = 0
    for previous, y in zip([None] + rows, rows):
        run = run + 1 if previous is not None and y - previous <= 3 else 1
        longest = max(longest, run)
    return longest


def swayed(height, other):
    """Whether two of the avatar's heights differ by no more than its idle sway (a few pixels, a little more
    when it stands tall)."""
    return abs(height - other) <= 3 + 0.05 * max(height, other)


def case_zoom(road, output):
    road.wait_for(r"First world frame", 240)
    road.wait_for(r"Ghost of object \d+ \(template 1\) constructed", 60)
    # The world fades in from white after its load, the avatar's model comes over the frames after it: the
    # start is taken once the avatar stands drawn and its size holds still.
    path = os.path.join(output, "zoom-start.png")
    grab_until(path, lambda image: avatar_height(image) >= 10, what="no avatar drawn in the middle of the world")
    # A newly made avatar fades in, see-through for a while, where its colours are not told: a size that holds
    # still at nothing is looked at again until the avatar holds still drawn.
    start = grab_steady(path, avatar_height, swayed)[1]
    deadline = Deadline(60.0)
    while start < 10 and not deadline.passed():
        start = grab_steady(path, avatar_height, swayed)[1]
    if start < 10:
        fail("the avatar is not drawn steadily at the start (%d pixels tall)" % start)
    focus_window_at((512, 300))
    # A wheel notch zooms by half the range: three of them reach the nearest distance from the start. The
    # camera glides to each distance; each step is looked at once the avatar's size holds still.
    steps = [("in", "4", n) for n in range(1, 4)] + [("out", "5", n) for n in range(1, 4)]
    heights = {"start": start}
    for direction, button, n in steps:
        xdotool("click", button)
        image, height = grab_steady(os.path.join(output, "zoom-%s-%d.png" % (direction, n)), avatar_height, swayed)
        heights["%s %d" % (direction, n)] = height
        sky = share(image, 0.0, 0.05, 1.0, 0.25, is_sky)
        ground = share(image, 0.0, 0.75, 1.0, 0.95, is_terrain)
        avatar = share(image, 0.0, 0.0, 1.0, 1.0, is_avatar)
        print("zoomed %s %d: sky %.2f at the top, ground %.2f at the bottom, avatar %.2f of the view, %d pixels tall"
              % (direction, n, sky, ground, avatar, height))
        # From under the ground the terrain is not drawn (its back faces): the bottom shows sky or nothing of
        # the world; from inside the avatar its colours fill the view.
        if ground < 0.5:
            fail("zoomed %s %d: the bottom of the view is not ground (%.2f): the camera is below it"
                 % (direction, n, ground))
        if sky < 0.3:
            fail("zoomed %s %d: the top of the view is not sky (%.2f)" % (direction, n, sky))
        if avatar > 0.35:
            fail("zoomed %s %d: the avatar fills %.2f of the view: the camera is inside it" % (direction, n, avatar))
    # In, the camera comes nearer at each notch until the nearest distance, so the avatar grows or stays; out,
    # it goes back and past the start. A step of a few pixels either way is the avatar's idle sway.
    order = ["start"] + ["%s %d" % (direction, n) for direction, _, n in steps]
    print("the avatar's height in pixels: %s" % ", ".join("%s %d" % (step, heights[step]) for step in order))
    for earlier, later in zip(order, order[1:]):
        if later.startswith("in") and heights[later] < heights[earlier] and not swayed(heights[earlier], heights[later]):
            fail("zoomed %s the avatar shrank (%d pixels tall, %d before): the camera went away"
                 % (later, heights[later], heights[earlier]))
        if later.startswith("out") and heights[later] > heights[earlier] and not swayed(heights[earlier], heights[later]):
            fail("zoomed %s the avatar grew (%d pixels tall, %d before): the camera came nearer"
                 % (later, heights[later], heights[earlier]))
    if heights["in 3"] < 1.5 * heights["start"]:
        fail("zoomed in the avatar is %d pixels tall, %d at the start: the wheel did not bring the camera nearer"
             % (heights["in 3"], heights["start"]))
    if heights["out 3"] * 2 > heights["in 3"] or heights["out 3"] > heights["start"]:
        fail("zoomed out the avatar is %d pixels tall, %d zoomed in and %d at the start: the wheel did not take "
             "the camera back" % (heights["out 3"], heights["in 3"], heights["start"]))


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().split(")")[-1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def case_pacing(road, output):
    """The login screen waits ten seconds before the login is typed; the frames up to the first world frame and
    over ten seconds in the world are counted against the refresh. Frames that cost more than a refresh (a 3D
    screen in software GL on a loaded machine) keep those averages below it without the pacer too, so the run's
    fastest half second counts as well: its quick frames (the screens between, a frame that showed nothing new)
    come as fast as the loop can go unless each waits out its slot."""
    paced = road.wait_for(r"Main window: frames are paced by sleeping, at (\d+) Hz", 240)
    refresh = int(paced.group(1))
    road.wait_for(r"Login feedback 0", 240)
    # The stretch on the login screen whose frames are counted: a time on purpose.
    time.sleep(10.0)
    type_login(road, "tester", HandRoad.PASSWORD)
    xdotool("key", "Return")
    play_by(road, lambda: xdotool("key", "Return"), "Enter on the selection")
    first = road.wait_for(r"First world frame \(frame (\d+)\) (\d+) ms after start-up", 240)
    seen = time.time()
    frames, ms = int(first.group(1)), int(first.group(2))
    client = child_named(road, "kynclient")
    if client is None:
        fail("no client among the run's processes")
    cpu_before = cpu_seconds(client)
    # The stretch in the world whose frames are counted: a time on purpose.
    time.sleep(10.0)
    cpu = cpu_seconds(client) - cpu_before
    os.kill(client, signal.SIGTERM)
    stopped = time.time()
    ran = road.wait_for(r"kynclient: ran (\d+) frames", 60)
    start_rate = frames * 1000.0 / ms
    world_rate = (int(ran.group(1)) - frames) / (stopped - seen)
    print("paced at %d Hz: %d frames in the first %d ms (%.1f a second), %.1f a second in the world, %.0f %% of "
          "a processor" % (refresh, frames, ms, start_rate, world_rate, 100.0 * cpu / (stopped - seen)))
    # A frame at either end of the stretch may fall inside it, and the world's stretch is timed from the log's
    # line that starts it to the signal that ends it, both seen a little late: a few frames more.
    limit = min(refresh, 60) + 3
    if start_rate > limit or world_rate > limit:
        fail("more than %d frames a second in a window whose driver refuses a swap interval" % min(refresh, 60))
    burst = road.wait_for(r"Main window: at most (\d+) frames presented in any (\d+) ms", 60)
    most, stretch = int(burst.group(1)), int(burst.group(2))
    # The pacer lets a frame make up for a late wake-up before it: one more at either end.
    allowed = refresh * stretch // 1000 + 2
    print("at most %d frames in any %d ms (the refresh allows %d)" % (most, stretch, allowed))
    if most > allowed:
        fail("%d frames within %d ms, more than the %d Hz refresh allows" % (most, stretch, refresh))


# Each case: what it checks, the client's frame count, the test server's options, the client's options.
CASES = {
    "frame": (case_frame, 100000, (), ()),
    "logout": (case_logout, 400, (), ()),
    "walk": (case_walk, 100000, ("--log-movement",), ()),
    "ghost": (case_ghost, 100000, ("--other-player-seconds", "20"), ()),
    "character": (case_character, 100000, (), ("--character", "Charlie")),
}
CASES.update({
    # The test server takes a port of its own choosing (the last --auth-port wins), not the client's.
    "noserver": (case_noserver, 100000, ("--auth-port", "0"), ()),
    "lostserver": (case_lostserver, 100000, (), ()),
    "zoom": (case_zoom, 100000, (), ()),
})


# Input focus and text: the login typed by hand, the keys of a field kept from the game, whole typed text,
# names that reach the server whole or are refused, clicks however short. These cases run the client and the
# test server themselves, without the run command's --login, as a player does who types the login in.


class HandRoad(Road):
    """The run command's test server and client without --login: the account's password is the test's own,
    so that the login can be typed into the login screen by hand."""

    PASSWORD = "bpass"

    def __init__(self, source, build, output, frames, client_options=(), server_options=()):
        self.output = output
        self.log_path = os.path.join(output, "run.log")
        self.home = tempfile.mkdtemp(prefix="kyn-road-")
        auth_port, world_port = free_udp_ports(2)
        os.makedirs(os.path.join(self.home, "Korvane", "Tessar"))
        with open(os.path.join(self.home, "Korvane", "Tessar", "kyn.cfg"), "w") as config:
            config.write("AUTHSERVERPORT=1:%d\n" % auth_port)
        env = dict(os.environ, XDG_DATA_HOME=self.home, KYN_LOGIN_PASSWORD=self.PASSWORD)
        # The server takes the password from the environment; the client starts without it.
        script = ('cmake --build "$0" --target kynclient kyntestserver -j 2 >/dev/null || exit 1\n'
                  '"$0/tools/kyntestserver/kyntestserver" --account tester "$@" &\n'
                  'server=$!\ntrap \'kill "$server"; wait "$server"\' EXIT\n'
                  'env -u KYN_LOGIN_PASSWORD "$0/client/kynclient" --frames %d %s\n'
                  % (frames, " ".join(client_options)))
        command = ["bash", "-c", script, build, "--auth-port", str(auth_port), "--world-port",
                   str(world_port)] + list(server_options)
        self.log = open(self.log_path, "w")
        self.process = subprocess.Popen(command, cwd=source, env=env, stdout=self.log, stderr=subprocess.STDOUT,
                                        start_new_session=True)


def focus_client(x=40, y=40):
    """The client's window focused, the pointer resting in it at (x, y). SDL takes key events from the focused
    window under the pointer; it ignores events sent to a window."""
    window = client_windows()
    xdotool("windowfocus", window[0])
    xdotool("mousemove", "--window", window[0], x, y)
    wait_for_focus(window[0])
    return window[0]


def type_text(text, settle=0.5):
    """The text typed into the focused window, then `settle` seconds left for it to show (0 for a caller that
    waits for what it looks at)."""
    xdotool("type", "--delay", 120, text)
    time.sleep(settle)


def type_login(road, name, password):
    """The login screen up (its first feedback), then the name, Tab and the password typed in by hand."""
    login_form_shown(road)
    focus_client()
    type_text(name)
    xdotool("key", "Tab")
    type_text(password)


def login_form_shown(road, path=None):
    """The login screen up, its form with its fields and its green "Log in" button drawn over the front end's
    scene (the form says "Loading..." over a white window first, and letters typed then are lost): its
    picture."""
    road.wait_for(r"Login feedback 0", 240)
    path = path or os.path.join(road.output, "login-form.png")
    return grab_until(path, login_form_ready, what="no login form with its fields over the front end's scene")


def login_form_ready(image):
    panel = bounds(image, is_login_panel, 0.2, 0.2, 0.8, 0.8)
    if panel is None:
        return False
    form = (panel[0] / image.width, panel[1] / image.height, (panel[2] + 1) / image.width,
            (panel[3] + 1) / image.height)
    scene = share(image, 0.0, 0.7, 1.0, 1.0, lambda r, g, b: (r, g, b) != (255, 255, 255))
    return green_button_centre(image, form) is not None and scene > 0.9


def play_by(road, action, what):
    """The selection's play, by the action, once its intro lets it: tried every few seconds until the
    character is logged in (before the intro ends the screen takes no play)."""
    road.wait_for(r"Received the character list", 120)
    end = Deadline(120)
    while not end.passed():
        action()
        deadline = Deadline(4.0)
        while not deadline.passed():
            if re.search(r"Logging in character", road.text()):
                return
            time.sleep(0.2)
    fail("%s never played the character" % what)


def region_share(image, box, test):
    return share(image, box[0], box[1], box[2], box[3], test)


# Where the HUD's Backpack panel stands in the window (its movie's 820..1050 x 260..440 of 1280 x 720), right
# of the login form; a dark blue grey when shown.
BACKPACK = (0.70, 0.38, 0.80, 0.58)


def is_panel(r, g, b):
    return r < 70 and g < 80 and b < 100 and b >= r


# The selection's buttons are its green; its ">" arrow stands beside where the Backpack panel would open.
SELECTION_GREEN = (0x30, 0xA0, 0x50)
RIGHT_ARROW = (0.84, 0.425, 0.88, 0.47)


def walked_metres(road, seconds):
    """How far a held W walks the avatar, from the test server's movement updates."""
    _, before = standing_still(road)
    hold("w", seconds)
    # The client sends updates only while the avatar moves: none within the deadline is no step at all (the
    # keys went elsewhere).
    deadline = Deadline(10.0)
    while not any(update[0] > before[0] for update in movements(road)):
        if deadline.passed():
            return 0.0
        time.sleep(0.2)
    _, after = standing_still(road, before[0])
    return math.hypot(after[1] - before[1], after[3] - before[3])


def form_box(image):
    """The login form's box in the picture (pixels), or the whole picture without a form."""
    panel = bounds(image, is_login_panel, 0.2, 0.2, 0.8, 0.8)
    return panel if panel is not None else (0, 0, image.width, image.height)


def case_typedlogin(road, output):
    """The login typed by hand with a "b" and a "p" in the password: no Backpack or Passport panel opens over
    the form or the selection; Enter logs in, Enter on the selection plays, and then W walks."""
    before = login_form_shown(road, os.path.join(output, "login-before-typing.png"))
    focus_client()
    type_login(road, "tester", HandRoad.PASSWORD)
    # The password's dots show in its field once a frame has drawn them.
    typed = grab_changed(os.path.join(output, "login-typed.png"), before,
                         form_box(before), least=10)
    changed = changed_pixels(crop(before, BACKPACK), crop(typed, BACKPACK))
    print("%d sampled pixels of the Backpack's place changed while the password was typed" % changed)
    if changed > 20 or region_share(typed, BACKPACK, is_panel) > 0.5:
        fail("typing the password changed the picture where the Backpack panel would open")
    xdotool("key", "Return")
    road.wait_for(r"kyntestserver: login as \"tester\"", 60)
    road.wait_for(r"Received the character list", 60)
    # The selection comes over a few frames (its movie, then its intro): looked at until its arrow shows.
    selection = grab_until(os.path.join(output, "selection.png"), lambda image: region_share(
        image, RIGHT_ARROW, lambda r, g, b: (r, g, b) == SELECTION_GREEN) >= 0.5)
    arrow = region_share(selection, RIGHT_ARROW, lambda r, g, b: (r, g, b) == SELECTION_GREEN)
    print("the selection's \">\" arrow shows green on %.2f of its place" % arrow)
    if arrow < 0.5:
        fail("something stands over the character selection's \">\" arrow, beside where the Backpack panel opens")
    play_by(road, lambda: xdotool("key", "Return"), "Enter on the selection")
    road.wait_for(r"First world frame", 240)
    distance = walked_metres(road, 1.0)
    grab(os.path.join(output, "world-after-w.png"))
    print("a second of W walked %.2f m" % distance)
    if distance < 0.6 * RUN_SPEED:
        fail("W did not walk the avatar after Enter played it (%.2f m): the keys went elsewhere" % distance)
    if re.search(r"kyntestserver: typed line", road.text()):
        fail("the keys of the walk were typed into the chat")


def crop(image, box):
    x0, x1 = int(box[0] * image.width), int(box[2] * image.width)
    y0, y1 = int(box[1] * image.height), int(box[3] * image.height)
    return xwdimage.Image(x1 - x0, y1 - y0, [row[3 * x0:3 * x1] for row in image.rows[y0:y1]])


# Letters outside the US layout: Latin-1, Greek (with an accent) and CJK.
TYPED_LINE = "zo\u00eb \u03c9\u03bc\u03ad\u03b3\u03b1 \u6f22\u5b57"


def bind_letters(text):
    """Each letter the US layout lacks bound to a free key of the X keyboard map, so that xdotool types it as
    a key of the map (with a key it binds for a moment, the client may read the key after the map changed
    back)."""
    keymap = subprocess.run(["xmodmap", "-pke"], capture_output=True, text=True, check=True).stdout
    free = [int(n) for n in re.findall(r"^keycode\s+(\d+) =\s*$", keymap, re.M)]
    letters = sorted({c for c in text if ord(c) > 127})
    if len(free) < len(letters):
        fail("the X keyboard map has %d free keys for %d letters" % (len(free), len(letters)))
    for keycode, letter in zip(free, letters):
        subprocess.run(["xmodmap", "-e", "keycode %d = U%04X" % (keycode, ord(letter))], check=True)


def case_chattext(road, output):
    """Enter opens the chat field in the world, the typed line of Latin-1, Greek and CJK letters reaches the
    server in the chat's network message whole; a click in the world gives the keys back and W walks."""
    type_login(road, "tester", HandRoad.PASSWORD)
    xdotool("key", "Return")
    play_by(road, lambda: xdotool("key", "Return"), "Enter on the selection")
    road.wait_for(r"First world frame", 240)
    standing_still(road)
    window = focus_client()
    bind_letters(TYPED_LINE)
    # Return opens the chat field: its caret shows once a frame has drawn it, and only then do the letters go
    # to it.
    opened = grab(os.path.join(output, "chat-before.png"))
    xdotool("key", "Return")
    grab_changed(os.path.join(output, "chat-open.png"), opened, least=1,
                 what="Return did not open the chat field")
    type_text(TYPED_LINE, settle=0)
    grab(os.path.join(output, "chat-typed.png"))
    xdotool("key", "Return")
    found = road.wait_for(r"kyntestserver: typed line \"([^\n]*)\"", 30)
    print("the server received the typed line %r" % found.group(1))
    if found.group(1) != TYPED_LINE:
        fail("the typed line reached the server as %r, not %r" % (found.group(1), TYPED_LINE))
    grab(os.path.join(output, "chat-sent.png"))
    # Focused again, then a click in the world: the keys are the game's.
    sent = grab(os.path.join(output, "chat-sent.png"))
    xdotool("key", "Return")
    grab_changed(os.path.join(output, "chat-focused-again.png"), sent, least=1,
                 what="Return did not focus the chat field again")
    xdotool("mousemove", "--window", window, 600, 300)
    wait_for_focus(window)
    # The click reaches the chat field's movie in the frame after the one that reads it: the pause lets the
    # frames take the keys from the field before the walk's key comes (nothing outside the client shows when).
    xdotool("click", 1)
    time.sleep(1.0)
    distance = walked_metres(road, 1.0)
    grab(os.path.join(output, "world-after-click.png"))
    print("after the click a second of W walked %.2f m" % distance)
    if distance < 0.6 * RUN_SPEED:
        fail("W did not walk after a click in the world took the keys from the chat field (%.2f m)" % distance)


def is_status_text(r, g, b):
    return r > 200 and g > 150 and b < 120


# The login form's status line, where its refusals and errors show in yellow.
STATUS_LINE = (0.31, 0.53, 0.60, 0.57)


def green_button_centre(image, box):
    """The centre of the selection's green play button inside the box (fractions), in window pixels."""
    xs, ys = [], []
    for y in range(int(box[1] * image.height), int(box[3] * image.height)):
        for x in range(int(box[0] * image.width), int(box[2] * image.width)):
            if image.pixel(x, y) == SELECTION_GREEN:
                xs.append(x)
                ys.append(y)
    if len(xs) < 50:
        return None
    return sum(xs) // len(xs), sum(ys) // len(ys)


def case_loginname(road, output):
    """A login name holding the colon the login is framed by is refused on the form with a word of why and
    never sent; the right name then logs in, and a click on Play pressed and released at once plays."""
    type_login(road, 'ab:cd"ef', HandRoad.PASSWORD)
    xdotool("key", "Return")
    refused = grab_until(os.path.join(output, "login-name-refused.png"),
                         lambda image: region_share(image, STATUS_LINE, is_status_text) >= 0.005)
    status = region_share(refused, STATUS_LINE, is_status_text)
    print("status text %.3f of the status line; server log: %s" % (
        status, re.findall(r"kyntestserver: login as [^\n]*", road.text())))
    if re.search(r"kyntestserver: login as", road.text()):
        fail("the name with a colon went to the server")
    if status < 0.005:
        fail("the refused name shows no word of why on the form")
    # Back to the name field, which is cleared and given the right name.
    xdotool("key", "Tab")
    for _ in range(len('ab:cd"ef')):
        xdotool("key", "BackSpace")
    type_text("tester")
    xdotool("key", "Return")
    road.wait_for(r"kyntestserver: login as \"tester\"", 60)
    road.wait_for(r"Received the character list", 60)
    window = focus_client()

    def instant_click():
        shown = grab(os.path.join(output, "selection.png"))
        button = green_button_centre(shown, (0.45, 0.78, 0.75, 0.92))
        if button is None:
            return
        xdotool("mousemove", "--window", window, button[0], button[1])
        time.sleep(0.5)
        # Pressed and released in one go, well within a frame.
        xdotool("click", 1)
        xdotool("mousemove", "--window", window, 40, 40)

    play_by(road, instant_click, "An instant click on Play")
    road.wait_for(r"First world frame", 240)
    grab_with_avatar(os.path.join(output, "world-after-click.png"))


INPUT_CASES = {
    "typedlogin": (case_typedlogin, 100000, ("--log-movement",), ()),
    "chattext": (case_chattext, 100000, ("--log-movement",), ()),
    "loginname": (case_loginname, 100000, (), ()),
    "pacing": (case_pacing, 100000, (), ()),
}
CASES.update(INPUT_CASES)


# What the world shows (the cases names, minimap, panels and speedchat), looked at where the HUD's movie
# (1280 x 720, scaled into the window keeping its shape and centred) lays it out.
HUD_WIDTH, HUD_HEIGHT = 1280.0, 720.0


def hud_placement(width, height):
    """The HUD movie's top left corner in a window of the size and the window pixels of one movie pixel."""
    scale = min(width / HUD_WIDTH, height / HUD_HEIGHT)
    return (width - HUD_WIDTH * scale) / 2, (height - HUD_HEIGHT * scale) / 2, scale


# The sample zone's terrain runs from 0 to 128 m along x and z.
ZONE_METRES = 128.0


def focused_window():
    """The client window, focused, with the pointer over the world in its middle; its place and size."""
    window = client_windows()
    x, y, width, height = window_rectangle()
    xdotool("windowfocus", window[0])
    xdotool("mousemove", "--window", window[0], width // 2, height * 2 // 3)
    wait_for_focus(window[0])
    return window[0], width, height


def press(key, settle=0.8):
    """A key pressed and let go, held long enough for a frame to see it down, then `settle` seconds left for
    what it does. A caller that looks at what it does passes settle=0 and waits for that (grab_until,
    grab_changed, Road.wait_for)."""
    hold(key, 0.2)
    time.sleep(settle)


def click_hud(window, width, height, x, y, settle=0.8):
    """A left click at a point of the HUD's movie, held for a frame to see it, then `settle` seconds left for
    what it does (0 for a caller that waits for that)."""
    left, top, scale = hud_placement(width, height)
    xdotool("mousemove", "--window", window, int(left + x * scale), int(top + y * scale))
    time.sleep(0.5)
    xdotool("mousedown", 1)
    time.sleep(0.15)
    xdotool("mouseup", 1)
    time.sleep(settle)


def pixels_where(image, box, test):
    """The pixels of a box (left, top, right, bottom in pixels) that pass the test."""
    left, top, right, bottom = (int(v) for v in box)
    return [(x, y) for y in range(max(top, 0), min(bottom, image.height))
            for x in range(max(left, 0), min(right, image.width)) if test(*image.pixel(x, y))]


def hud_box(image, left, top, right, bottom):
    """A box of the HUD's movie in the picture's pixels."""
    x, y, scale = hud_placement(image.width, image.height)
    return x + left * scale, y + top * scale, x + right * scale, y + bottom * scale


def runs(values, gap=1):
    """How many separate stretches the numbers make, numbers less than gap apart counting as one stretch."""
    ordered = sorted(set(values))
    return sum(1 for i, v in enumerate(ordered) if i == 0 or v - ordered[i - 1] > gap)


def clusters(points, reach):
    """The points grouped by nearness (within reach pixels of one another), largest group first. Each point
    looks up its neighbours' places rather than every point left, so a near name's thousands of pixels take a
    moment, not minutes."""
    left = set(points)
    offsets = [(dx, dy) for dx in range(-reach, reach + 1) for dy in range(-reach, reach + 1) if dx or dy]
    groups = []
    while left:
        seed = left.pop()
        group, frontier = [seed], [seed]
        while frontier:
            px, py = frontier.pop()
            for dx, dy in offsets:
                q = (px + dx, py + dy)
                if q in left:
                    left.discard(q)
                    group.append(q)
                    frontier.append(q)
        groups.append(group)
    return sorted(groups, key=len, reverse=True)


# The name billboards' text in the default name colour (0, 0.47, 1), darker where the texture's filtering
# blends it with the transparent ground around the letters; not the players' blue legs.
def is_name(r, g, b):
    return r < 25 and b > 110 and 0.35 * b < g < 0.62 * b


def billboard_names(image):
    """The names drawn over the world, largest first: for each billboard's text its centre and how many
    letters it has (the stretches of columns its pixels cover, so that a letter broken across rows still
    counts once)."""
    found = []
    for points in name_groups(image, (0, 0, image.width, image.height * 0.6)):
        xs = [x for x, _ in points]
        ys = [y for _, y in points]
        found.append((sum(xs) / len(xs), sum(ys) / len(ys), runs(xs)))
    return found


def name_groups(image, box):
    """The pixels of each name drawn inside the box (pixels), largest first. The pieces of the letters are put
    together into names by their rows and their size, so that a near name's large letters and a far name's small
    ones touching beside it stay two names."""
    pieces = []
    for piece in clusters(pixels_where(image, box, is_name), 1):
        xs = [x for x, _ in piece]
        ys = [y for _, y in piece]
        pieces.append((min(xs), max(xs), min(ys), max(ys), piece))
    names = []  # [left, right, top, bottom, tallest piece, points]
    for left, right, top, bottom, piece in sorted(pieces, key=lambda p: p[0]):
        height = bottom - top + 1
        for name in names:
            beside = left - name[1] <= 6
            # A piece over or under another of the same letter, or a letter of the same size on the same line.
            same_letter = left <= name[1] and max(top - name[3], name[2] - bottom) <= 6
            same_line = min(bottom, name[3]) >= max(top, name[2]) and 2 * height >= name[4] and 2 * name[4] >= height
            if beside and (same_letter or same_line):
                name[1] = max(name[1], right)
                name[2] = min(name[2], top)
                name[3] = max(name[3], bottom)
                name[4] = max(name[4], height)
                name[5] += piece
                break
        else:
            names.append([left, right, top, bottom, height, list(piece)])
    return [points for *_, points in sorted(names, key=lambda n: len(n[5]), reverse=True) if len(points) >= 12]


def case_names(road, output):
    road.wait_for(r"First world frame", 240)
    road.wait_for_count(r"Ghost of object \d+ \(template 1\) constructed", 2, 60)
    # The avatar's and the other player's models and billboards come over the next frames: the world is
    # looked at until both names showed whole.
    deadline = Deadline(90)
    seen_own = seen_other = None
    attempt = 0
    while not deadline.passed() and (seen_own is None or seen_other is None):
        image = grab(os.path.join(output, "names-%d.png" % attempt))
        attempt += 1
        # The camera stands behind the avatar and the other player walks ahead of it: the avatar's name is the
        # largest.
        for index, (x, y, letters) in enumerate(billboard_names(image)):
            own = index == 0
            print("a name of %d letters at %.2f, %.2f%s" % (letters, x / image.width, y / image.height,
                                                            " (the avatar's)" if own else ""))
            if own and letters == len("Alpha"):
                seen_own = attempt - 1
            elif not own and letters == len("Echo"):
                seen_other = attempt - 1
        # The other player walks its loop, now near, now far.
        time.sleep(0.5)
    if seen_own is None:
        fail("no name of five whole letters (Alpha, the character played) over the avatar")
    if seen_other is None:
        fail("no name of four whole letters (Echo, the other player) away from the avatar")
    print("the avatar's name in names-%d.png, the other player's in names-%d.png" % (seen_own, seen_other))


# The player's dot on the minimap and the marks of its heading.
def is_dot(r, g, b):
    return r > 220 and g > 220 and b < 140


def minimap_dot(image):
    """The player's dot on the minimap and the way its heading marks point (a unit vector, y down), or
    None."""
    found = pixels_where(image, hud_box(image, 1064, 32, 1264, 232), is_dot)
    groups = clusters(found, 1)
    if not groups or len(groups[0]) < 12:
        return None
    body = groups[0]
    bx = sum(x for x, _ in body) / len(body)
    by = sum(y for _, y in body) / len(body)
    marks = [p for group in groups[1:] for p in group]
    if not marks:
        return (bx, by), None
    mx = sum(x for x, _ in marks) / len(marks) - bx
    my = sum(y for _, y in marks) / len(marks) - by
    length = math.hypot(mx, my)
    return (bx, by), (mx / length, my / length) if length > 0 else None


def dot_moved(dot, last):
    """Whether the minimap shows the player's dot with its heading, moved or turned from the last one seen
    (any dot when none was seen yet)."""
    if dot is None or dot[1] is None:
        return False
    if last is None:
        return True
    return math.hypot(dot[0][0] - last[0][0], dot[0][1] - last[0][1]) > 2 or \
        math.hypot(dot[1][0] - last[1][0], dot[1][1] - last[1][1]) > 0.2


def turned_marks(path, last, tap, seconds=60.0):
    """The minimap once its heading marks turned from the last dot seen, the turn key tapped until they do."""
    deadline = Deadline(seconds)
    while True:
        hold("Right", tap)
        image = grab_until(path, lambda image: dot_moved(minimap_dot(image), last), seconds=3.0)
        if dot_moved(minimap_dot(image), last) or deadline.passed():
            return image


def case_minimap(road, output):
    road.wait_for(r"First world frame", 240)
    _, standing = standing_still(road)
    focused_window()
    # The dot shows once the avatar has entered the world and reported its place: the picture before the
    # walk, then the key held, the avatar at rest again in the updates the server heard and the map once its
    # dot shows it moved (or its marks turned).
    looks = []
    last = None
    for key, seconds, name in ((None, 0, "minimap-before.png"), ("w", 1.0, "minimap-after-walk.png"),
                               ("Right", 0.1, "minimap-after-turn.png")):
        if key == "w":
            hold(key, seconds)
            _, standing = standing_still(road, standing[0])
        if key == "Right":
            # Short taps until the marks turn: the avatar turns some 360 degrees a second for as long as its
            # frames see the key down, and a loaded machine's frame can see a long press whole, which would
            # turn it past half a round, where the way it turned no longer shows.
            image = turned_marks(os.path.join(output, name), last, seconds)
        else:
            image = grab_until(os.path.join(output, name),
                               lambda image: dot_moved(minimap_dot(image), last))
        dot = minimap_dot(image)
        if dot is None or dot[1] is None:
            fail("no player's dot with its heading on the minimap in %s" % name)
        looks.append((image, dot, standing))
        last = dot
    (before, first, standing), (_, second, walked), (_, third, _) = looks
    (x0, y0), heading0 = first
    (x1, y1), heading1 = second
    heading2 = third[1]
    # Across the map x goes to the right and z downwards.
    scale = hud_placement(before.width, before.height)[2]
    expected = ((walked[1] - standing[1]) * scale * 200 / ZONE_METRES,
                (walked[3] - standing[3]) * scale * 200 / ZONE_METRES)
    moved = (x1 - x0, y1 - y0)
    print("the avatar walked %.2f, %.2f m; its dot moved %.1f, %.1f pixels (%.1f, %.1f expected)"
          % (walked[1] - standing[1], walked[3] - standing[3], moved[0], moved[1], expected[0], expected[1]))
    if math.hypot(*expected) < 5:
        fail("the avatar hardly walked")
    if math.hypot(moved[0] - expected[0], moved[1] - expected[1]) > 0.35 * math.hypot(*expected) + 2:
        fail("the dot did not move with the avatar")
    # Facing +x the marks point to the right; turned right (clockwise seen from above), downwards and right.
    angle0 = math.degrees(math.atan2(heading0[1], heading0[0]))
    angle2 = math.degrees(math.atan2(heading2[1], heading2[0]))
    print("the heading marks point at %.0f degrees, after the turn at %.0f (clockwise from the right)"
          % (angle0, angle2))
    if abs(angle0) > 25:
        fail("the heading marks do not point the way the avatar faces (+x, to the right)")
    if not 5 < math.remainder(angle2 - angle0, 360.0) < 175:
        fail("the heading marks did not turn clockwise with the avatar")


# The HUD's panels: their boxes and the lines of white text on them (their titles are yellow).
def is_white_text(r, g, b):
    return r > 200 and g > 200 and b > 200


def text_lines(image, box):
    """How many lines of white text (stretches of rows with white pixels, a letter's dot counted with its
    line) lie in the box."""
    return runs([y for _, y in pixels_where(image, box, is_white_text)], gap=3)


def case_panels(road, output):
    road.wait_for(r"First world frame", 240)
    standing_still(road)
    focused_window()
    # Each panel's key, its box on the HUD and the fewest lines it shows open below its title (lines whose
    # descenders touch the next line count as one; an empty panel shows its title alone): the backpack's
    # "Items (0 of 20)", "nothing yet", "Bricks (2 of 2000)" and the two bricks; the passport's player name,
    # tab and mission. Pressed again, the key closes the panel: no line is left in its box.
    # Each is looked at in its own box against a picture of the same world without it: its backing covers
    # the box, and its lines are there only with it (the world behind moves, its names and sky are no panel).
    panels = (("b", "backpack", (780, 250, 1040, 450), 4), ("p", "passport", (230, 32, 500, 222), 2))
    for key, name, box, fewest in panels:
        def lines(image):
            return text_lines(image, hud_box(image, *box))

        def backing(image):
            return share(image, *panel_fractions(image, box), is_panel)

        without = grab_until(os.path.join(output, name + "-before.png"), faded_in)
        press(key, settle=0)
        shown = grab_until(os.path.join(output, name + ".png"),
                           lambda image: backing(image) > 0.6 and lines(image) >= fewest)
        press(key, settle=0)
        closed = grab_until(os.path.join(output, name + "-closed.png"),
                            lambda image: backing(image) < 0.2 and lines(image) == 0)
        print("the %s: backing %.2f of its box and %d lines before, %.2f and %d open, %.2f and %d closed"
              % (name, backing(without), lines(without), backing(shown), lines(shown), backing(closed),
                 lines(closed)))
        if backing(without) > 0.2:
            fail("the %s's box was covered before it was opened" % name)
        if backing(shown) < 0.6:
            fail("the %s does not show in its box (its backing covers %.2f)" % (name, backing(shown)))
        if lines(shown) < fewest:
            fail("the %s does not list what the player has (%d lines)" % (name, lines(shown)))
        if backing(closed) > 0.2 or lines(closed) > 0:
            fail("the %s stayed open" % name)


def panel_fractions(image, box):
    """A box of the HUD's movie as fractions of the picture, a little inside its edges."""
    left, top, right, bottom = hud_box(image, *box)
    return ((left + 4) / image.width, (top + 4) / image.height, (right - 4) / image.width,
            (bottom - 4) / image.height)


# The speed-chat menu's rows (each a line of white text below its title) and the chat bubble.
def menu_rows(image):
    return text_lines(image, hud_box(image, 14, 244, 220, 440))


def is_bubble(r, g, b):
    return r > 230 and g > 230 and b > 225


def case_speedchat(road, output):
    road.wait_for(r"First world frame", 240)
    standing_still(road)
    window, width, height = focused_window()
    grab_until(os.path.join(output, "speedchat-before.png"), faded_in)
    steps = []
    region = (0, 0, width, height / 2)

    def bubbled(image):
        return len(pixels_where(image, region, is_bubble)) - len(pixels_where(before, region, is_bubble))

    def look(name, rows, test=lambda image: True):
        """The menu looked at until it shows the rows wanted (and the test passes), or the time is over."""
        image = grab_until(os.path.join(output, name), lambda image: menu_rows(image) == rows and test(image))
        steps.append((name, menu_rows(image)))
        return image

    # Tab opens the menu on "1 Greetings >" and "2 Emotes >"; the key 2 opens Emotes ("Wave", "Bow"), Escape
    # closes it. The changed menu shows once a frame has drawn it: each step is looked at until it shows.
    wanted = [2, 2, 0, 2, 3, 0]
    press("Tab", settle=0)
    menu = look("speedchat-menu.png", wanted[0])
    press("2", settle=0)
    # Emotes has two rows as the main menu has: it shows once its rows have changed.
    look("speedchat-emotes-by-key.png", wanted[1],
         lambda image: changed_in(menu, image, hud_box(image, 14, 244, 220, 440)) >= 20)
    press("Escape", settle=0)
    look("speedchat-closed.png", wanted[2])
    # Opened again, a click on its first row opens Greetings ("Hello!", "Point", "Thanks!"), whose first
    # entry the key 1 says: the menu closes and the line shows in a bubble over the avatar.
    press("Tab", settle=0)
    look("speedchat-menu-again.png", wanted[3])
    click_hud(window, width, height, 118, 256, settle=0)
    look("speedchat-greetings-by-click.png", wanted[4])
    before = grab(os.path.join(output, "speedchat-before-line.png"))
    press("1", settle=0)
    said = look("speedchat-line-said.png", wanted[5], lambda image: bubbled(image) >= 2000)
    print(", ".join("%s: %d rows" % step for step in steps))
    if [rows for _, rows in steps] != wanted:
        fail("the menu's rows were %s, not %s" % ([rows for _, rows in steps], wanted))
    bubble = bubbled(said)
    print("%d more bubble pixels over the world once the line was said" % bubble)
    if bubble < 2000:
        fail("no chat bubble with the line over the avatar")


# The cases of what the world shows, with their frame counts and options as above.
CASES.update({
    "names": (case_names, 100000, (), ()),
    "minimap": (case_minimap, 100000, ("--log-movement",), ()),
    "panels": (case_panels, 100000, ("--log-movement",), ()),
    "speedchat": (case_speedchat, 100000, ("--log-movement",), ()),
})

# The sample content's road: build mode from the sample zone, and a run's log free of errors.

# The key the default settings bind to build mode (TOGGLE_BUILD_MODE in kyn.cfg.default).
BUILD_MODE_KEY = "n"
# What the log says of a failure or of a file the run misses.
PROBLEM = re.compile(r"ERROR|File missing|not loaded|could not be loaded|Failed to Open|Recieved invalid")


def toggle_build_mode(road, output, picture, said, shown=lambda image: True):
    """The build-mode key pressed and the log's word of what it did, then the window looked at until it shows
    what the caller wants (`shown`; faded_in for the world back from build mode, which fades in from white
    over three seconds as the end of a load does)."""
    count = road.count(said)
    hold(BUILD_MODE_KEY, 0.2)
    road.wait_for_count(said, count + 1, 30)
    return grab_until(os.path.join(output, picture), shown)


def faded_in(image):
    """Whether the world shows in its own colours, the fade from white over: the sky at the top of its blue
    (a white fade over it pales it)."""
    return share(image, 0.0, 0.0, 1.0, 0.1, lambda r, g, b: is_sky(r, g, b) and r < 150) > 0.6


def centred(centre):
    """Whether the avatar's place (avatar_centre) is in the middle of the picture, as the game camera keeps it."""
    return centre is not None and abs(centre[0] - 0.5) <= 0.1


def case_buildmode(road, output):
    road.wait_for(r"First world frame", 240)
    road.wait_for(r"Ghost of object \d+ \(template 1\) constructed", 60)
    focus_client(300, 200)
    before = grab_until(os.path.join(output, "before-build-mode.png"),
                        lambda image: faded_in(image) and avatar_centre(image) is not None)
    building = toggle_build_mode(road, output, "build-mode.png", r"Build mode entered \(placement 1\)",
                                 lambda image: changed_pixels(before, image) >= 200)
    after = toggle_build_mode(road, output, "after-build-mode.png", r"Build mode left \(leave mode 0\)",
                              lambda image: faded_in(image) and centred(avatar_centre(image)))
    # Build mode looks at the avatar from its own camera; back in the game the camera is behind it again.
    moved = changed_pixels(before, building)
    centre = avatar_centre(after)
    print("%d sampled pixels changed with the build camera; the avatar after build mode at %s" % (moved, centre))
    if moved < 200:
        fail("the picture hardly changed in build mode: no build camera")
    if not centred(centre):
        fail("the avatar is not in the middle of the picture after build mode: the game camera did not return")


def logged_problems(road):
    """Each line of the run's output and of the client's own log files that tells of an error or a missing
    file, with how often it came (the output and the log file carry the same lines)."""
    texts = [road.text()]
    logs = os.path.join(road.home, "Korvane", "Tessar", "Log Files")
    for name in sorted(os.listdir(logs)) if os.path.isdir(logs) else []:
        with open(os.path.join(logs, name), errors="replace") as log:
            # "time<tab>level<tab>text" in the file, "level:text" in the output.
            fields = [line.split("\t", 2) for line in log.read().splitlines()]
            texts.append("\n".join("%s:%s" % (f[1], f[2]) if len(f) == 3 else f[0] for f in fields))
    problems = {}
    for text in texts:
        counted = {}
        for line in text.splitlines():
            if PROBLEM.search(line):
                counted[line] = counted.get(line, 0) + 1
        for line, count in counted.items():
            problems[line] = max(problems.get(line, 0), count)
    return problems


def expect_clean_log(road):
    text = road.text()
    if not re.search(r"interfaces deleted", text):
        fail("the run did not shut down: the log has no \"interfaces deleted\"")
    problems = logged_problems(road)
    for line, count in sorted(problems.items()):
        print("%d x %s" % (count, line))
    if problems:
        fail("the log has %d lines of errors or missing files, %d different: %s"
             % (sum(problems.values()), len(problems), "; ".join(sorted(problems))))


def case_cleanlog(road, output):
    road.wait_for(r"First world frame", 240)
    road.wait_for(r"Ghost of object \d+ \(template 1\) constructed", 60)
    focus_client(300, 200)
    avatar_shown(output, "session-start.png")
    # Across the grass and the sand, with a footstep on each foot; then build mode in and out, and a jump.
    hold("w", 3.0)
    hold("a", 1.0)
    toggle_build_mode(road, output, "session-build-mode.png", r"Build mode entered")
    toggle_build_mode(road, output, "session-after-build-mode.png", r"Build mode left", faded_in)
    # The session ends once the jump went up and came down (its movement updates say so). It is pressed with
    # the view at rest: the walk's last steps and the return from build mode drawn.
    from road_waits import grab_settled
    grab_settled(os.path.join(output, "session-before-jump.png"), seconds=20.0, besides_avatar=True)
    jump = movements(road)[-1][0]
    hold("space", 0.25)
    standing_still(road, jump, rise=1.0)
    grab(os.path.join(output, "session-end.png"))
    # The run ends as a stop signal ends it, so that the log-out and the shut-down log too; the client may
    # still be writing after the run command has gone.
    os.killpg(road.process.pid, signal.SIGTERM)
    deadline = Deadline(120)
    while not re.search(r"kynclient: ran \d+ frames", road.text()) and not deadline.passed():
        time.sleep(0.5)
    road.finish(30)
    expect_clean_log(road)


def case_cleanlog_headless(road, output):
    # The run command without a window, into the world and on until its frames are done.
    road.wait_for(r"First world frame", 240)
    road.finish(300)
    if not re.search(r"kynclient: ran \d+ frames headless", road.text()):
        fail("the run did not end headless after its frames")
    expect_clean_log(road)


CASES.update({
    "buildmode": (case_buildmode, 100000, (), ()),
    "cleanlog": (case_cleanlog, 100000, ("--log-movement",), ()),
    "cleanlog-headless": (case_cleanlog_headless, 1500, (), ("--headless",)),
})


def run_case(arguments, cases, usage, kind_of):
    """The case the arguments name, of the cases given, run in a road of the kind it takes."""
    if len(arguments) != 4 or arguments[3] not in cases:
        sys.stderr.write(usage)
        return 2
    source, build, output, case = arguments
    if not os.environ.get("DISPLAY"):
        fail("no DISPLAY: run under xvfb-run")
    os.makedirs(output, exist_ok=True)
    run, frames, server_options, client_options = cases[case]
    kind = kind_of(case)
    road = kind(source, build, output, frames, client_options=client_options, server_options=server_options)
    try:
        run(road, output)
    finally:
        road.stop()
    print("the run's log and pictures are in %s" % output)
    return 0


def main(arguments):
    return run_case(arguments, CASES, __doc__, lambda case: HandRoad if case in INPUT_CASES else Road)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
