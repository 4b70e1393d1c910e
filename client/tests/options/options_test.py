#!/usr/bin/env python3
"""Every command and option of the README's options table, run as a user would run it, headless.

usage: options_test.py SOURCE_DIR BUILD_DIR OUTPUT_DIR

Each case takes a fresh XDG data folder of its own (its name holds a space and a non-ASCII letter) and free
ports of 127.0.0.1, and keeps its logs in OUTPUT_DIR. Cases:

  usage      the run command without a command, a test-server option without its value, the client's options
             without their values, the client's and the test server's unknown options answer with their usage
             and exit 2; the client's --help prints its usage and exits 0 without starting; the test server
             refuses --account without KYN_LOGIN_PASSWORD
  run        `bash scripts/dev.sh run` with every test-server option (--auth-port, --world-port,
             --other-player-seconds, --log-movement, --gm-level) and the client's --headless, --frames and --character,
             KYN_JOBS and KYN_BUILD_DIR set, a display named that does not exist: the test server listens on
             the given ports, the client logs in, plays Charlie, reaches the world, sends its movement, sees
             the other player leave, runs its frames headless and leaves; its log file is in the user folder's
             "Log Files" and its settings in kyn.xml there
  login      the test server run alone with --account and --other-player-seconds -1, the client alone with
             --login: a wrong KYN_LOGIN_PASSWORD is refused, the right one reaches the world with no other
             player; a headless run without --frames stops after 100 frames
  seconds    the test server with --seconds 1 stops by itself
"""
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The road test's helpers: its failure report, free ports, and the test server's first character id (Alpha,
# Bravo, Charlie and Delta are counted up from it).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "road"))
from road_test import FIRST_CHARACTER_ID, fail, free_udp_ports  # noqa: E402

# The user folder inside the XDG data folder.
USER_FOLDER = os.path.join("Korvane", "Tessar")


class Case:
    """A case's data folder (with the user settings that name the authentication port), environment and logs."""

    def __init__(self, source, build, output, name, auth_port=None):
        self.source, self.build, self.output, self.name = source, build, output, name
        self.home = tempfile.mkdtemp(prefix="kyn options \u00e9 ")
        self.user = os.path.join(self.home, USER_FOLDER)
        os.makedirs(self.user)
        if auth_port is not None:
            with open(os.path.join(self.user, "kyn.cfg"), "w") as config:
                config.write("AUTHSERVERPORT=1:%d\n" % auth_port)
        self.env = dict(os.environ)
        self.env["XDG_DATA_HOME"] = self.home
        self.env["KYN_BUILD_DIR"] = build
        self.env["KYN_JOBS"] = "2"
        for variable in ("DISPLAY", "WAYLAND_DISPLAY", "KYN_LOGIN_PASSWORD"):
            self.env.pop(variable, None)
        self.client = os.path.join(build, "client", "kynclient")
        self.server = os.path.join(build, "tools", "kyntestserver", "kyntestserver")

    def log_path(self, what):
        return os.path.join(self.output, "%s-%s.log" % (self.name, what))

    def run(self, what, command, expect_rc, env=None, timeout=300):
        """Runs a command to its end from the source folder; its output, which is kept in the case's log."""
        with open(self.log_path(what), "w") as log:
            try:
                done = subprocess.run(command, cwd=self.source, env=env or self.env, stdout=log,
                                      stderr=subprocess.STDOUT, timeout=timeout, start_new_session=True)
            except subprocess.TimeoutExpired:
                fail("%s: %s did not end within %d s" % (self.name, what, timeout))
        text = read(self.log_path(what))
        if done.returncode != expect_rc:
            fail("%s: %s left with %d, not %d; its log is %s" % (self.name, what, done.returncode, expect_rc,
                                                                 self.log_path(what)))
        return text

    def close(self):
        shutil.rmtree(self.home, ignore_errors=True)


def read(path):
    with open(path, errors="replace") as log:
        return log.read()


def expect(case, what, text, pattern):
    found = re.search(pattern, text, re.MULTILINE)
    if not found:
        fail("%s: no %r in the log of %s (%s)" % (case.name, pattern, what, case.log_path(what)))
    return found


def case_usage(case):
    dev = ["bash", os.path.join(case.source, "scripts", "dev.sh")]
    expect(case, "dev", case.run("dev", dev, 2), r"^usage: scripts/dev\.sh run .*\| test \| check")
    for option in ("--auth-port", "--world-port", "--other-player-seconds", "--gm-level"):
        text = case.run("dev-run" + option, dev + ["run", option], 2)
        expect(case, "dev-run" + option, text, r"scripts/dev\.sh: %s needs a value" % option)
    for option, answer in (("--frames", "--frames needs a whole number"), ("--login", "--login needs a login name"),
                           ("--character", "--character needs a character name")):
        text = case.run("client" + option, [case.client, option], 2)
        expect(case, "client" + option, text, "kynclient: " + answer)
        expect(case, "client" + option, text, r"^usage: kynclient \[--headless\] \[--frames N\]")
    expect(case, "client-frames-0", case.run("client-frames-0", [case.client, "--frames", "0"], 2),
           "--frames needs a whole number")
    text = case.run("client-bogus", [case.client, "--bogus"], 2)
    expect(case, "client-bogus", text, 'kynclient: unknown option "--bogus"')
    expect(case, "client-bogus", text, r"^usage: kynclient \[--headless\] \[--frames N\]")
    text = case.run("client-help", [case.client, "--help"], 0)
    expect(case, "client-help", text, r"^usage: kynclient \[--headless\] \[--frames N\]")
    if re.search(r"Interface|frames", text.split("--help, -h")[-1]):
        fail("usage: kynclient --help went on to start the client (%s)" % case.log_path("client-help"))
    expect(case, "server-unknown", case.run("server-unknown", [case.server, "--unknown"], 2),
           r"^usage: kyntestserver \[--auth-port N\] \[--world-port N\] \[--account NAME\] \[--seconds N\]")
    # A GM level outside 0 to 9 is refused as an unknown option is.
    expect(case, "server-gm-level", case.run("server-gm-level", [case.server, "--gm-level", "10"], 2),
           r"--gm-level N +the logged-in character plays at GM level N, 0 to 9")
    expect(case, "server-account", case.run("server-account", [case.server, "--account", "tester"], 2),
           "--account needs KYN_LOGIN_PASSWORD")


def case_run(case, auth_port, world_port):
    env = dict(case.env)
    # A display that does not exist: only --headless keeps the client off it. Headless frames come fast: the
    # world may be reached some hundred frames in, and the other player leaves a second after that, so the run
    # is given room for both.
    env["DISPLAY"] = ":kyn-no-such-display"
    command = ["bash", os.path.join(case.source, "scripts", "dev.sh"), "run", "--auth-port", str(auth_port),
               "--world-port", str(world_port), "--other-player-seconds", "1", "--log-movement", "--gm-level", "9",
               "--headless", "--frames", "1200", "--character", "Charlie"]
    text = case.run("run", command, 0, env=env)
    expect(case, "run", text,
           r"kyntestserver: authentication on 127\.0\.0\.1:%d, world on 127\.0\.0\.1:%d, GM level 9"
           % (auth_port, world_port))
    expect(case, "run", text, r"Received the character list")
    found = expect(case, "run", text, r"Logging in character (\d+)")
    if int(found.group(1)) != FIRST_CHARACTER_ID + 2:
        fail("run: the character played is %s, not Charlie (%d)" % (found.group(1), FIRST_CHARACTER_ID + 2))
    expect(case, "run", text, r"First world frame \(frame \d+\)")
    # The summary of the movement the server was sent; the updates themselves are looked at in the window by
    # the walk road case (a headless run on a fast machine may reach its last frame before the first one).
    expect(case, "run", text, r"kyntestserver: 1 logins, 0 refused, \d+ movement updates")
    expect(case, "run", text, r"Ghost of object \d+ removed by the server")
    expect(case, "run", text, r"kynclient: ran 1200 frames headless")
    logs = glob.glob(os.path.join(glob.escape(case.user), "Log Files", "log_kynclient_*.log"))
    if not logs:
        fail("run: no log file in %s" % os.path.join(case.user, "Log Files"))
    if "First world frame" not in read(logs[0]):
        fail("run: the log file %s does not show the world" % logs[0])
    if not os.path.isfile(os.path.join(case.user, "kyn.xml")):
        fail("run: no settings saved in %s" % os.path.join(case.user, "kyn.xml"))


def case_login(case, auth_port, world_port):
    server_env = dict(case.env)
    server_env["KYN_LOGIN_PASSWORD"] = "right password"
    server_log = open(case.log_path("server"), "w")
    server = subprocess.Popen([case.server, "--account", "tester", "--auth-port", str(auth_port), "--world-port",
                               str(world_port), "--other-player-seconds", "-1"], env=server_env, stdout=server_log,
                              stderr=subprocess.STDOUT)
    try:
        deadline = time.time() + 60
        while "authentication on" not in read(case.log_path("server")):
            if server.poll() is not None or time.time() > deadline:
                fail("login: the test server did not start; its log is %s" % case.log_path("server"))
            time.sleep(0.1)
        client = [case.client, "--login", "tester", "--frames", "150"]
        wrong = dict(case.env, KYN_LOGIN_PASSWORD="wrong password")
        expect(case, "wrong", case.run("wrong", client, 0, env=wrong), r"Login of tester refused")
        right = dict(case.env, KYN_LOGIN_PASSWORD="right password")
        client[-1] = "1500"
        text = case.run("right", client, 0, env=right)
        expect(case, "right", text, r"First world frame")
        ghosts = re.findall(r"Ghost of object \d+ \(template 1\) constructed", text)
        if len(ghosts) != 1:
            fail("login: %d characters in the world, not the avatar alone" % len(ghosts))
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait(timeout=30)
        server_log.close()
    expect(case, "server", read(case.log_path("server")), r"kyntestserver: 2 logins, 1 refused")
    expect(case, "default-frames", case.run("default-frames", [case.client, "--headless"], 0),
           r"kynclient: ran 100 frames headless")


def case_seconds(case):
    started = time.time()
    case.run("server", [case.server, "--auth-port", "0", "--world-port", "0", "--seconds", "1"], 0, timeout=30)
    if time.time() - started < 1.0:
        fail("seconds: the test server stopped before its second was over")


def main(arguments):
    if len(arguments) != 3:
        sys.stderr.write(__doc__)
        return 2
    source, build, output = (os.path.abspath(argument) for argument in arguments)
    os.makedirs(output, exist_ok=True)
    # Each case's ports are found free as it starts: ports found at the start would stay unused for minutes
    # while the cases before run, and a test run beside this one may take them up meanwhile.
    cases = [("usage", case_usage, 0), ("run", case_run, 2), ("login", case_login, 2), ("seconds", case_seconds, 0)]
    for name, check, port_count in cases:
        ports = free_udp_ports(port_count) if port_count else []
        case = Case(source, build, output, name, ports[0] if ports else None)
        try:
            check(case, *ports)
            print("%s: passed" % case.name)
        finally:
            case.close()
    print("the logs are in %s" % output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
