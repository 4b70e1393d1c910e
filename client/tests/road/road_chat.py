#!/usr/bin/env python3
"""The chat window in the README's run, played with keys as a player would and looked at on screen.

usage: road_chat.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

The run and its pictures as in road_test.py. Cases:

  chatwindow  a line typed into the chat field reaches the server's chat and shows in the chat window; "/loc",
          an unknown "/fps" and "/help" each answer with lines in the window; a line with a word the word check
          refuses stays in the field with a notice, and cancelled with Escape it leaves the field empty, opens no
          box and never reaches the server
  speedchatline  the speed chat's "Wave" (Tab, 2, 1) reaches the server as an emote, which the server plays
          back: the chat window shows the line of it
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test as road_kit  # noqa: E402
from road_test import fail, focused_window, grab, press, type_text, xdotool  # noqa: E402

# The chat window's lines, in the HUD movie's layout (nine lines of white text, the newest at the bottom).
CHAT_LINES = (14, 454, 480, 634)


def chat_lines(image):
    return road_kit.text_lines(image, road_kit.hud_box(image, *CHAT_LINES))


def in_world(road):
    road.wait_for(r"First world frame", 240)
    road.wait_for(road_kit.MOVEMENT, 60)
    # The loading screen's fade and the first notices.
    time.sleep(4.0)
    return focused_window()


def said(output, name, before, more, what):
    """The picture after a line was sent: at least `more` lines of text more in the chat window than before
    (the window shows nine at most)."""
    time.sleep(1.5)
    image = grab(os.path.join(output, name))
    lines = chat_lines(image)
    print("%s: %d lines in the chat window (%d before)" % (name, lines, before))
    if lines < min(before + more, 9):
        fail("%s: the chat window shows %d lines, not at least %d" % (what, lines, min(before + more, 9)))
    return lines


# The word check's notice below the lines, in yellow.
MODERATION = (14, 636, 480, 654)


def is_notice(r, g, b):
    return r > 200 and 150 < g < 230 and b < 130


def is_box(r, g, b):
    """The colour of a pop-up panel's ground (the small panels' movies), never the world's."""
    return r < 100 and g > 160 and b > 160 and abs(g - b) < 24


def case_chatwindow(road, output):
    in_world(road)
    start = grab(os.path.join(output, "chat-start.png"))
    lines = chat_lines(start)
    # A plain line: checked word by word, sent, said back by the server and listed.
    xdotool("key", "Return")
    type_text("hello world")
    xdotool("key", "Return")
    road.wait_for(r"kyntestserver: chat \"hello world\"", 30)
    lines = said(output, "chat-line.png", lines, 1, "the typed line")
    # The position, a command nobody knows and the help: each answers in the window.
    for command, name, more in (("/loc", "chat-loc.png", 1), ("/fps", "chat-unknown.png", 1),
                                ("/help", "chat-help.png", 9)):
        type_text(command)
        xdotool("key", "Return")
        road.wait_for(r"kyntestserver: typed line \"%s\"" % re.escape(command), 30)
        lines = said(output, name, lines, more, command)
    log = road.text()
    if re.search(r"from the network refused", log):
        fail("a line the player typed was refused as if it came from the network")
    # A line with a word the word check refuses stays in the field, the refused word named below the lines;
    # Escape then cancels it: no box opens, and the next Enter sends nothing.
    before = grab(os.path.join(output, "chat-before-escape.png"))
    xdotool("key", "Return")
    type_text("hello zqxv")
    xdotool("key", "Return")
    time.sleep(1.5)
    refused = grab(os.path.join(output, "chat-refused.png"))
    notice = len(road_kit.pixels_where(refused, road_kit.hud_box(refused, *MODERATION), is_notice))
    print("%d pixels of the refusal's notice" % notice)
    if notice < 40:
        fail("the refused line shows no notice")
    press("Escape")
    after = grab(os.path.join(output, "chat-after-escape.png"))
    boxes = [len(road_kit.pixels_where(image, (0, 0, image.width, image.height), is_box))
             for image in (before, after)]
    print("pop-up coloured pixels before and after Escape: %d, %d" % tuple(boxes))
    if boxes[1] > boxes[0] + 500:
        fail("Escape in the chat field opened a box")
    xdotool("key", "Return")
    press("Return")
    time.sleep(2.0)
    if re.search(r"zqxv\"", road.text()):
        fail("the refused line, cancelled with Escape, was sent")


def case_speedchatline(road, output):
    in_world(road)
    before = grab(os.path.join(output, "speedchat-line-before.png"))
    lines = chat_lines(before)
    # Tab opens the menu, 2 its Emotes column, 1 its "Wave".
    press("Tab")
    press("2")
    press("1")
    road.wait_for(r"kyntestserver: emote 1 played", 30)
    said(output, "speedchat-line-said.png", lines, 1, "the speed chat's wave")


CASES = {
    "chatwindow": (case_chatwindow, 100000, ("--log-movement",), ()),
    "speedchatline": (case_speedchatline, 100000, ("--log-movement",), ()),
}

if __name__ == "__main__":
    road_kit.CASES.update(CASES)
    sys.exit(road_kit.main(sys.argv[1:]))
