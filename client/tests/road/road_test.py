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
          Charlie to the front and plays it: the character login names Charlie and the world shows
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

WINDOW_TITLE = "Tessar"


def fail(text):
    sys.stderr.write("FAIL: %s\n" % text)
    sys.exit(1)


def free_udp_ports(count):
    """Ports of 127.0.0.1 that no one uses now, so that runs of other builds on this machine do not meet."""
    sockets = []
    try:
        for _ in range(count):
            sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            sock.bind(("127.0.0.1", 0))
            sockets.append(sock)
        return [sock.getsockname()[1] for sock in sockets]
    finally:
        for sock in sockets:
            sock.close()


class Road:
    """The run command as a child process group, with its log in a file. The test server listens on ports of
    its own, which the client finds in the user settings of the run's fresh data folder."""

    def __init__(self, source, build, output, frames, client_options=(), server_options=()):
        self.output = output
        self.log_path = os.path.join(output, "run.log")
        self.home = tempfile.mkdtemp(prefix="kyn-road-")
        auth_port, world_port = free_udp_ports(2)
        settings = os.path.join(self.home, "Korvane", "Tessar")
        os.makedirs(settings)
        with open(os.path.join(settings, "kyn.cfg"), "w") as config:
            config.write("AUTHSERVERPORT=1:%d\n" % auth_port)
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
        end = time.time() + seconds
        while time.time() < end and self.process.poll() is None:
            if self.count(pattern) >= count:
                return
            time.sleep(0.2)
        fail("not %d times %r in the log within %d s; the log is %s" % (count, pattern, seconds, self.log_path))

    def wait_for(self, pattern, seconds):
        end = time.time() + seconds
        while time.time() < end:
            found = re.search(pattern, self.text())
            if found:
                return found
            if self.process.poll() is not None:
                break
            time.sleep(0.2)
        fail("no %r in the log within %d s; the log is %s" % (pattern, seconds, self.log_path))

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
    x, y, width, height = window_rectangle()
    dump = subprocess.run(["xwd", "-root", "-silent"], capture_output=True).stdout
    screen = xwdimage.read_xwd(dump)
    width = min(width, screen.width - x)
    height = min(height, screen.height - y)
    rows = [screen.rows[y + r][3 * x:3 * (x + width)] for r in range(height)]
    image = xwdimage.Image(width, height, rows)
    image.write_png(path)
    return image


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
    time.sleep(3.0)
    deadline = time.time() + 60
    first = grab(os.path.join(output, "world-frame.png"))
    while share(first, 0.35, 0.3, 0.65, 0.75, is_avatar) < 0.01 and time.time() < deadline:
        time.sleep(1.0)
        first = grab(os.path.join(output, "world-frame.png"))
    time.sleep(1.0)
    second = grab(os.path.join(output, "world-frame-1s-later.png"))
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
    print("%d sampled pixels changed in a second" % changed)
    if changed < 20:
        fail("the frame a second later is the same: nobody walks")


def changed_pixels(first, second):
    """How many sampled pixels differ clearly between two pictures of the same size."""
    changed = 0
    for y in range(0, first.height, 2):
        for x in range(0, first.width, 2):
            a, b = first.pixel(x, y), second.pixel(x, y)
            if sum(abs(a[c] - b[c]) for c in range(3)) > 60:
                changed += 1
    return changed


def avatar_centre(image):
    """The mean place of the avatar's orange in the middle of the picture, as fractions, or None."""
    xs, ys = [], []
    for y in range(int(0.2 * image.height), int(0.8 * image.height), 2):
        for x in range(int(0.3 * image.width), int(0.7 * image.width), 2):
            if is_avatar(*image.pixel(x, y)):
                xs.append(x)
                ys.append(y)
    if len(xs) < 20:
        return None
    return sum(xs) / len(xs) / image.width, sum(ys) / len(ys) / image.height


def xdotool(*arguments):
    subprocess.run(["xdotool"] + [str(a) for a in arguments], check=True)


def hold(key, seconds):
    """The key pressed in the focused window and let go after the given time."""
    xdotool("keydown", key)
    time.sleep(seconds)
    xdotool("keyup", key)


# What the avatar's speed (the sample game data's PhysicsComponent row 1: 10 m/s running) gives in the second
# W is held, with room for the frames the key's press and release fall between.
RUN_SPEED = 10.0
MOVEMENT = r"kyntestserver: movement (\d+) at (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+)"


def movements(road):
    return [(int(n), float(x), float(y), float(z)) for n, x, y, z in re.findall(MOVEMENT, road.text())]


def case_walk(road, output):
    road.wait_for(r"First world frame", 240)
    # Its physics starts with its scene loaded, its controls once the server says it is ready; its first
    # movement update shows it standing.
    road.wait_for(MOVEMENT, 60)
    time.sleep(2.0)
    window = subprocess.run(["xdotool", "search", "--name", WINDOW_TITLE], capture_output=True,
                            text=True).stdout.split()
    if not window:
        fail("no client window to type into")
    # SDL takes key events from the focused window under the pointer; it ignores events sent to a window.
    xdotool("windowfocus", window[0])
    xdotool("mousemove", "--window", window[0], 300, 200)
    time.sleep(0.5)
    # The avatar's model comes from the resource manager's thread after the front end's; a slow build (the
    # sanitizers') may still be loading it, so the walk waits until it is drawn.
    deadline = time.time() + 60
    before = grab(os.path.join(output, "before-walk.png"))
    while avatar_centre(before) is None and time.time() < deadline:
        time.sleep(1.0)
        before = grab(os.path.join(output, "before-walk.png"))
    standing = movements(road)[-1]
    hold("w", 1.0)
    time.sleep(1.0)
    walked = grab(os.path.join(output, "after-walk.png"))
    stopped = movements(road)[-1]
    # Held a little: a press and release within one frame would be gone before the controls look.
    hold("space", 0.25)
    time.sleep(2.0)
    jumped = grab(os.path.join(output, "after-jump.png"))
    updates = movements(road)
    distance = math.hypot(stopped[1] - standing[1], stopped[3] - standing[3])
    print("walked %.2f m (from %.2f, %.2f to %.2f, %.2f) in %d movement updates"
          % (distance, standing[1], standing[3], stopped[1], stopped[3], len(updates)))
    if not 0.6 * RUN_SPEED <= distance <= 1.4 * RUN_SPEED:
        fail("a second of W walked %.2f m, not about %.1f m" % (distance, RUN_SPEED))
    # The camera looks along +x from behind the spawn point, so W walks the avatar that way: the updates the
    # server received in their order step along +x.
    walk = [update for update in updates if standing[0] < update[0] <= stopped[0]]
    if stopped[1] - standing[1] < 0.8 * distance or any(b[1] < a[1] - 0.1 for a, b in zip(walk, walk[1:])):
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
    time.sleep(3.0)
    walking = changed_pixels(grab(os.path.join(output, "walking.png")),
                             grab_after(1.0, os.path.join(output, "walking-1s-later.png")))
    road.wait_for(r"Ghost of object \d+ removed by the server", 60)
    time.sleep(2.0)
    gone = changed_pixels(grab(os.path.join(output, "gone.png")),
                          grab_after(1.0, os.path.join(output, "gone-1s-later.png")))
    print("%d sampled pixels changed in a second while the other player walked, %d after it left"
          % (walking, gone))
    if walking < 200:
        fail("the frame hardly changed while the other player walked")
    if gone * 5 > walking:
        fail("the frame still changes much after the other player left")


def grab_after(seconds, path):
    time.sleep(seconds)
    return grab(path)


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
    found = road.wait_for(r"Logging in character (\d+)", 240)
    if int(found.group(1)) != FIRST_CHARACTER_ID + 2:
        fail("the character logged in is %s, not Charlie (%d)" % (found.group(1), FIRST_CHARACTER_ID + 2))
    road.wait_for(r"First world frame", 240)
    grab(os.path.join(output, "character-world.png"))


# Each case: what it checks, the client's frame count, the test server's options, the client's options.
CASES = {
    "frame": (case_frame, 100000, (), ()),
    "logout": (case_logout, 400, (), ()),
    "walk": (case_walk, 100000, ("--log-movement",), ()),
    "ghost": (case_ghost, 100000, ("--other-player-seconds", "20"), ()),
    "character": (case_character, 100000, (), ("--character", "Charlie")),
}


def main(arguments):
    if len(arguments) != 4 or arguments[3] not in CASES:
        sys.stderr.write(__doc__)
        return 2
    source, build, output, case = arguments
    if not os.environ.get("DISPLAY"):
        fail("no DISPLAY: run under xvfb-run")
    os.makedirs(output, exist_ok=True)
    run, frames, server_options, client_options = CASES[case]
    road = Road(source, build, output, frames, client_options=client_options, server_options=server_options)
    try:
        run(road, output)
    finally:
        road.stop()
    print("the run's log and pictures are in %s" % output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
