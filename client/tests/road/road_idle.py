#!/usr/bin/env python3
"""The login screen left alone and then typed into, under a virtual X display, as a user would.

usage: road_idle.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

Runs the test server and the client without --login (road_test.py's HandRoad). Cases:

  typing  the login screen left alone for some seconds (the client's processor time over them is printed), then
          each letter typed into the name field shows in the field within the next few frames: a frame that
          would show what the window shows already is not drawn, and a frame whose movie changed always is (a
          letter left undrawn stays so until something else changes, which nothing does on the idle screen)
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test as road  # noqa: E402
from road_test import fail, grab, xdotool  # noqa: E402
from road_waits import grab_settled  # noqa: E402

# The login form's name field (res/ui/frontend/LoginScreen.lua) as fractions of the window.
NAME_FIELD = (0.41, 0.405, 0.61, 0.44)
# How long a typed letter may take to show: many frames, even slow ones.
LETTER_SECONDS = 5


def is_field_text(r, g, b):
    return r > 170 and g > 170 and b > 170


def text_end(image):
    """The rightmost column of the name field's text (or caret) in pixels, -1 when the field is empty."""
    x0, x1 = int(NAME_FIELD[0] * image.width), int(NAME_FIELD[2] * image.width)
    y0, y1 = int(NAME_FIELD[1] * image.height), int(NAME_FIELD[3] * image.height)
    end = -1
    for y in range(y0, y1):
        for x in range(x1 - 1, max(x0, end), -1):
            if is_field_text(*image.pixel(x, y)):
                end = x
                break
    return end


def case_typing(road_run, output):
    road_run.wait_for(r"Login feedback 0", 240)
    # The login screen's fade in done: what it shows stays, but for the figure idling at its left.
    first = grab(os.path.join(output, "login-shown.png"))
    grab_settled(os.path.join(output, "login-shown.png"), (first.width // 4, 0, first.width, first.height),
                 seconds=20.0, still=3)
    client = road.child_named(road_run, "kynclient")
    if client is None:
        fail("no client among the run's processes")
    started, cpu_before = time.time(), road.cpu_seconds(client)
    # The time window the processor's use is measured over, on purpose.
    time.sleep(8.0)
    print("the login screen left alone: %.0f %% of a processor" %
          (100.0 * (road.cpu_seconds(client) - cpu_before) / (time.time() - started)))
    road.focus_client()
    shown = text_end(grab(os.path.join(output, "login-empty.png")))
    for count, letter in enumerate("qwerty", 1):
        xdotool("type", letter)
        typed = time.time()
        # A frame comes some hundredths of a second later; under the sanitizers, on a crowded machine, some
        # tenths.
        while True:
            time.sleep(0.1)
            picture = grab(os.path.join(output, "login-typed-%d.png" % count))
            now = text_end(picture)
            if now > shown or time.time() - typed > LETTER_SECONDS:
                break
        print("after %d letters the name field's text ends at x %d (%.1f s after the key)" %
              (count, now, time.time() - typed))
        if now <= shown:
            fail("the letter %r typed into the name field did not show within %d s of its key" %
                 (letter, LETTER_SECONDS))
        shown = now


CASES = {
    "typing": (case_typing, 100000, (), ()),
}


def main(arguments):
    return road.run_case(arguments, CASES, __doc__, lambda case: road.HandRoad)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
