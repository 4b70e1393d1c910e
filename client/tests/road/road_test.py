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
"""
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
    # The avatar's model and the terrain's layers load in the frames after the first.
    time.sleep(3.0)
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
    changed = 0
    for y in range(0, first.height, 2):
        for x in range(0, first.width, 2):
            a, b = first.pixel(x, y), second.pixel(x, y)
            if sum(abs(a[c] - b[c]) for c in range(3)) > 60:
                changed += 1
    print("%d sampled pixels changed in a second" % changed)
    if changed < 20:
        fail("the frame a second later is the same: nobody walks")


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


def main(arguments):
    if len(arguments) != 4 or arguments[3] not in ("frame", "logout"):
        sys.stderr.write(__doc__)
        return 2
    source, build, output, case = arguments
    if not os.environ.get("DISPLAY"):
        fail("no DISPLAY: run under xvfb-run")
    os.makedirs(output, exist_ok=True)
    frames = 100000 if case == "frame" else 400
    road = Road(source, build, output, frames)
    try:
        {"frame": case_frame, "logout": case_logout}[case](road, output)
    finally:
        road.stop()
    print("the run's log and pictures are in %s" % output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
