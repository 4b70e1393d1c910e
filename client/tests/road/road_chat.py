#!/usr/bin/env python3
"""The chat window in the README's run, played with keys as a player would and looked at on screen.

usage: road_chat.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

The run and its pictures as in road_test.py. Cases:

  chatwindow  a line typed into the chat field reaches the server's chat and shows in the chat window; "/loc",
          an unknown "/fps" and "/help" each answer with lines in the window; a line with a word the word check
          refuses stays in the field with a notice; a line the word check accepts, cancelled with Escape, leaves
          the field empty, opens no box and never reaches the server
  speedchatline  the speed chat's "Wave" (Tab, 2, 1) reaches the server as an emote, which the server plays
          back: the chat window shows the line of it
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test as road_kit  # noqa: E402
from road_test import fail, focused_window, grab, hold, type_text, xdotool  # noqa: E402
from road_waits import grab_changed, grab_settled, grab_until  # noqa: E402

# The chat window's lines, in the HUD movie's layout (nine lines of white text, the newest at the bottom).
CHAT_LINES = (14, 454, 480, 634)


def chat_lines(image):
    return road_kit.text_lines(image, road_kit.hud_box(image, *CHAT_LINES))


def in_world(road, output):
    """The world shown, its window focused, and the picture once the loading screen's fade and the first
    notices are done (the chat window's lines as they stay)."""
    road.wait_for(r"First world frame", 240)
    road.wait_for(road_kit.MOVEMENT, 60)
    focused_window()
    road_kit.avatar_shown(output, "chat-world.png")
    first = grab(os.path.join(output, "chat-start.png"))
    return grab_settled(os.path.join(output, "chat-start.png"), road_kit.hud_box(first, *CHAT_LINES), still=4)


def said(output, name, before, more, what):
    """The picture after a line was sent: at least `more` lines of text more in the chat window than before
    (the window shows nine at most)."""
    least = min(before + more, 9)
    image = grab_until(os.path.join(output, name), lambda picture: chat_lines(picture) >= least, seconds=10.0)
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


# The chat field's text and caret in the HUD movie, white on the field's blue.
FIELD = (114, 688, 488, 712)


def field_ink(image):
    return len(road_kit.pixels_where(image, road_kit.hud_box(image, *FIELD), road_kit.is_white_text))


def case_chatwindow(road, output):
    start = in_world(road, output)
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
    # A line with a word the word check refuses stays in the field, the refused word named below the lines.
    def notice(image):
        return len(road_kit.pixels_where(image, road_kit.hud_box(image, *MODERATION), is_notice))
    xdotool("key", "Return")
    type_text("hello zqxv")
    xdotool("key", "Return")
    refused = grab_until(os.path.join(output, "chat-refused.png"), lambda image: notice(image) >= 40, seconds=10.0)
    print("%d pixels of the refusal's notice" % notice(refused))
    if notice(refused) < 40:
        fail("the refused line shows no notice")
    xdotool("key", "Escape")
    grab_until(os.path.join(output, "chat-refused-cancelled.png"), lambda image: field_ink(image) < 40,
               seconds=10.0)
    # A line the word check takes, typed and cancelled with Escape: the field is left empty, no box opens,
    # and the next Enter opens an empty field, so that the line typed then is sent alone.
    before = grab(os.path.join(output, "chat-before-escape.png"))
    xdotool("key", "Return")
    type_text("hello brick fun")
    typed = grab_until(os.path.join(output, "chat-typed.png"),
                       lambda image: field_ink(image) >= field_ink(before) + 60, seconds=10.0)
    # On a slow machine the last letters show a few frames after the first: the field once they all came.
    typed = grab_settled(os.path.join(output, "chat-typed.png"), road_kit.hud_box(typed, *FIELD), seconds=10.0)
    hold("Escape", 0.2)
    after = grab_until(os.path.join(output, "chat-after-escape.png"),
                       lambda image: field_ink(image) <= field_ink(before) + 10, seconds=10.0)
    ink = [field_ink(image) for image in (before, typed, after)]
    print("the chat field's ink before the line, typed and after Escape: %d, %d, %d" % tuple(ink))
    if ink[1] < ink[0] + 60:
        fail("the line typed into the chat field does not show in it")
    if ink[2] > ink[0] + 10:
        fail("Escape left the line in the chat field")
    boxes = [len(road_kit.pixels_where(image, (0, 0, image.width, image.height), is_box))
             for image in (before, after)]
    print("pop-up coloured pixels before and after Escape: %d, %d" % tuple(boxes))
    if boxes[1] > boxes[0] + 500:
        fail("Escape in the chat field opened a box")
    xdotool("key", "Return")
    type_text("hi build")
    xdotool("key", "Return")
    sent = road.wait_for(r"kyntestserver: chat \"([^\"]*build)\"", 30)
    print("the line after the cancelled one reached the server as %r" % sent.group(1))
    if sent.group(1) != "hi build" or re.search(r"kyntestserver: [^\n]*brick fun", road.text()):
        fail("the line cancelled with Escape was sent (the server heard %r)" % sent.group(1))


def menu_step(output, key, name):
    """A key of the speed chat pressed, and the picture once the menu's place shows its effect."""
    before = grab(os.path.join(output, name))
    hold(key, 0.2)
    return grab_changed(os.path.join(output, name), before, road_kit.hud_box(before, *MENU), least=20,
                        seconds=10.0)


# The speed chat's menu on the HUD's movie.
MENU = (8, 220, 228, 440)


def case_speedchatline(road, output):
    before = in_world(road, output)
    lines = chat_lines(before)
    # Tab opens the menu, 2 its Emotes column, 1 its "Wave".
    menu_step(output, "Tab", "speedchat-menu.png")
    menu_step(output, "2", "speedchat-emotes.png")
    hold("1", 0.2)
    road.wait_for(r"kyntestserver: emote 1 played", 30)
    said(output, "speedchat-line-said.png", lines, 1, "the speed chat's wave")


CASES = {
    "chatwindow": (case_chatwindow, 100000, ("--log-movement",), ()),
    "speedchatline": (case_speedchatline, 100000, ("--log-movement",), ()),
}

if __name__ == "__main__":
    road_kit.CASES.update(CASES)
    sys.exit(road_kit.main(sys.argv[1:]))
