#!/usr/bin/env python3
"""A player's session in the window, the things it met looked at on screen and in the test server's log.

usage: road_play2.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

The run and its pictures as in road_test.py. Cases:

  speedchathello  the speed chat's "Hello!" (Tab, 1, 1) reaches the server as its emote, which the server plays
          back: the chat window lists the line
  refusedcommands  commands above the player's level ("/victory", "/teleporttocamera", "/logoutaccount") each
          answer with a line in the chat window; "/teleport 0 0 0" answers with one, and the word check shows
          no refusal of its words
  chatlog  a chat with no chat log asked for leaves none in "Log Files"; "/logchat road-chat.txt" (GM level 6)
          opens the one it names there
  logthrough  the client killed the moment it tells of its first world frame: the log file in the user's
          "Log Files" already holds that line
"""
import glob
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import re

import road_chat  # noqa: E402
import road_test as road_kit  # noqa: E402
from road_test import fail, grab, hold, type_text, xdotool  # noqa: E402
from road_clock import Deadline  # noqa: E402


def key(name):
    """A key pressed and let go, held long enough for a frame to see it down; the caller waits for its
    effect."""
    hold(name, 0.2)


def until(output, name, measure, wanted, what, seconds=20.0):
    """The window grabbed until the measure of its picture passes the wanted test, or the seconds passed: a
    loaded machine draws a change a frame or more later. The last picture and its measure."""
    path = os.path.join(output, name)
    end = Deadline(seconds)
    while True:
        image = grab(path)
        value = measure(image)
        if wanted(value) or end.passed():
            break
        time.sleep(0.3)
    print("%s: %s" % (what, value))
    if not wanted(value):
        fail("%s: %s in %s" % (what, value, name))
    return image, value


def case_speedchathello(road, output):
    road_chat.in_world(road, output)
    _, lines = until(output, "hello-before.png", road_chat.chat_lines, lambda n: True, "lines before")
    # Tab opens the menu, 1 its Greetings column, 1 its "Hello!".
    for name, rows in (("Tab", 2), ("1", 3)):
        key(name)
        until(output, "hello-menu-%s.png" % name, road_kit.menu_rows, lambda n, rows=rows: n == rows,
              "menu rows after %s" % name)
    key("1")
    road.wait_for(r"kyntestserver: emote 3 played", 30)
    until(output, "hello-said.png", road_chat.chat_lines, lambda n: n >= min(lines + 1, 9),
          "lines in the chat window once Hello! was said (%d before)" % lines)


def notice_pixels(image):
    return len(road_kit.pixels_where(image, road_kit.hud_box(image, *road_chat.MODERATION), road_chat.is_notice))


def case_refusedcommands(road, output):
    road_chat.in_world(road, output)
    _, lines = until(output, "commands-start.png", road_chat.chat_lines, lambda n: True, "lines before")
    for number, command in enumerate(("/victory", "/teleporttocamera", "/logoutaccount", "/teleport 0 0 0")):
        xdotool("key", "Return")
        type_text(command)
        xdotool("key", "Return")
        road.wait_for(r"kyntestserver: typed line \"%s\"" % re.escape(command), 30)
        image, lines = until(output, "commands-%d.png" % number, road_chat.chat_lines,
                             lambda n, before=lines: n >= min(before + 1, 9),
                             "lines in the chat window once %s was answered (%d before)" % (command, lines))
        notice = notice_pixels(image)
        print("%d pixels of a word check's notice" % notice)
        if notice >= 40:
            fail("the word check refused words of the command line %s" % command)
    if road.count(r"kyntestserver: typed line \"/teleport 0 0 0\"") != 1:
        fail("the command line went out more than once")


def log_files(road):
    return glob.glob(os.path.join(road.home, "Korvane", "Tessar", "Log Files", "log_*.log"))


def log_folder(road):
    return os.path.join(road.home, "Korvane", "Tessar", "Log Files")


def case_chatlog(road, output):
    road_chat.in_world(road, output)
    xdotool("key", "Return")
    type_text("hello world")
    xdotool("key", "Return")
    road.wait_for(r"kyntestserver: chat \"hello world\"", 30)
    others = [name for name in os.listdir(log_folder(road)) if not name.startswith("log_")]
    print("files in Log Files besides the run's log after a chat: %s" % others)
    if others:
        fail("a chat log nobody asked for was written: %s" % others)
    xdotool("key", "Return")
    type_text("/logchat road-chat.txt")
    xdotool("key", "Return")
    road.wait_for(r"kyntestserver: typed line \"/logchat road-chat.txt\"", 30)
    path = os.path.join(log_folder(road), "road-chat.txt")
    end = Deadline(20)
    while not os.path.isfile(path) and not end.passed():
        time.sleep(0.2)
    if not os.path.isfile(path):
        fail("/logchat opened no chat log in Log Files")
    print("the chat log %s was opened" % path)


def case_logthrough(road, output):
    road.wait_for(r"First world frame", 240)
    client = road_kit.child_named(road, "kynclient")
    if client is None:
        fail("no client process to end")
    os.kill(client, signal.SIGKILL)
    road_kit.wait_for_exit(client, 30)
    files = log_files(road)
    if not files:
        fail("the run wrote no log file into the user's Log Files")
    for path in files:
        with open(path, errors="replace") as log:
            lines = log.read().splitlines()
        print("%s ends with %r" % (os.path.basename(path), lines[-1:] if lines else None))
        if any("First world frame" in line for line in lines):
            return
    fail("the log file lacks the client's last line, \"First world frame\", once the client was killed")


CASES = {
    "chatlog": (case_chatlog, 100000, ("--gm-level", "6", "--log-movement"), ()),
    "refusedcommands": (case_refusedcommands, 100000, ("--log-movement",), ()),
    "logthrough": (case_logthrough, 100000, (), ()),
    "speedchathello": (case_speedchathello, 100000, ("--log-movement",), ()),
}

if __name__ == "__main__":
    road_kit.CASES.update(CASES)
    sys.exit(road_kit.main(sys.argv[1:]))
