#!/usr/bin/env python3
"""Build mode's bricks played under a virtual X display with keys and mouse as a user would.

usage: road_build4.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

Cases:

  bagbricks  each row of the brick bag, the red and the blue brick, puts its brick on the pointer, and the brick
          put down on the ground is drawn in build mode's current colour (the blue it starts with), with no
          colour missing in the log
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test  # noqa: E402
from road_building import BAG, BRICK_BOX, ELSEWHERE, ELSEWHERE_BOX, GROUND, GROUND_AREA, brick_at  # noqa: E402
from road_building import lines_in  # noqa: E402
from road_play2 import key, until  # noqa: E402
from road_test import BUILD_MODE_KEY, MOVEMENT, fail, focused_window, xdotool  # noqa: E402

# The brick bag's rows (the bag's movie, 1280 x 720): the first row's middle and the rows' height.
FIRST_ROW = (1140, 303)
ROW_HEIGHT = 26
AWAY = (640, 200)
MISSING_COLOUR = r"Missing color for brik colorID"


def at(width, height, x, y):
    return int(x * width / 1280), int(y * height / 720)


def point(window, width, height, x, y):
    """The pointer at a point of the movie, seen by the client: SDL under Xvfb learns where xdotool's pointer
    went at a button's press (a middle one, which build mode ignores) or a motion of its own. The pauses part
    the events for the client's frames; the caller waits for what the pointer does."""
    xdotool("mousemove", "--window", window, *at(width, height, x, y))
    time.sleep(0.2)
    xdotool("click", "2")
    time.sleep(0.2)
    xdotool("mousemove_relative", "--", "2", "0")
    time.sleep(0.2)


def click(window, width, height, x, y):
    """A left click at a point of the movie; the caller waits for its effect."""
    point(window, width, height, x, y)
    xdotool("mousedown", "1")
    time.sleep(0.15)
    xdotool("mouseup", "1")


def in_build_mode(road, output):
    road.wait_for(r"First world frame", 240)
    road.wait_for(MOVEMENT, 60)
    window, width, height = focused_window()
    key(BUILD_MODE_KEY)
    road.wait_for(r"Build mode entered \(placement 1\)", 60)
    until(output, "bag.png", lambda image: lines_in(image, BAG), lambda n: n >= 2, "lines in the brick bag", 60)
    return window, width, height


def brick_in(box):
    return lambda image: brick_at(image, box)


def put_brick(road, output, window, width, height, row, place, box, name):
    """The bag's row taken and its brick put down at the place: the picture with the brick drawn in the box."""
    click(window, width, height, FIRST_ROW[0], FIRST_ROW[1] + row * ROW_HEIGHT)
    point(window, width, height, *place)
    # The brick on the pointer follows it into the box before it is put down there.
    until(output, name + "-carried.png", brick_in(box), lambda b: b is not None,
          "the brick of bag row %d on the pointer" % (row + 1))
    click(window, width, height, *place)
    point(window, width, height, *AWAY)
    image, _ = until(output, name + ".png", brick_in(box), lambda b: b is not None,
                     "the brick of bag row %d put down" % (row + 1))
    return image


def case_bagbricks(road, output):
    window, width, height = in_build_mode(road, output)
    for row, place, box in ((0, GROUND, BRICK_BOX), (1, ELSEWHERE, ELSEWHERE_BOX)):
        put_brick(road, output, window, width, height, row, place, box, "row%d" % (row + 1))
    if road.count(MISSING_COLOUR):
        fail("a brick of the bag was drawn in a colour build mode does not know: %s"
             % road.wait_for(MISSING_COLOUR + r" -?\d+", 1).group(0))


CASES = {
    "bagbricks": (case_bagbricks, 100000, ("--log-movement",), ()),
}


if __name__ == "__main__":
    sys.exit(road_test.run_case(sys.argv[1:], CASES, __doc__, lambda case: road_test.Road))
