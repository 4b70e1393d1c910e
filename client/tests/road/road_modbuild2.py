#!/usr/bin/env python3
"""The sample zone's modular build station played further under a virtual X display, with keys and mouse as a
user would, on the modbuild case's road (road_qbuild.py).

usage: road_modbuild2.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

Cases:

  modbuildnames   E beside the station starts its build mode: the bag lists the three modules by their
          names, each row's text as wide as a name and not as a template number, and the tip of the first
          module stands inside its panel, its text wrapped within it
  modbuildslots   the three modules used on the station's slots show in them: the red of the three stands
          one over the other, as high as the rocket and not as one module; the panel's Build completes the
          rocket, the confirm panel closes and the bag lists the rocket by its name
  modbuildcancel  one module put in its slot, the confirm panel's Cancel closes the panel and nothing else:
          the build mode stays on until the server ends it, its bag listing the two modules left
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test  # noqa: E402
from road_building import click_screen, lines_in, screen_box  # noqa: E402
from road_interaction import SERVER, ZONE  # noqa: E402
from road_qbuild import (BAG, BY_STATION, CONFIRM_BUILD_BUTTON, CONFIRM_BUTTONS,  # noqa: E402
                         CONFIRM_PANEL, face_slot, place_modules, red_patches, turn_a_little, use_spot)
from road_test import clusters, fail, grab, is_white_text, pixels_where, runs  # noqa: E402
from road_waits import grab_until  # noqa: E402

# The confirm panel's Cancel button on its movie (1280 x 720, stretched over the window).
CONFIRM_CANCEL_BUTTON = (787, 678)
# The bag's rows (res/ui/ingame/Building.lua): the first's top, each row's height, their left and right.
BAG_ROW_TOP, BAG_ROW_HEIGHT, BAG_ROW_LEFT, BAG_ROW_RIGHT = 290, 26, 1018, 1264
# The narrowest a row's text is with a module's name and its count ("Rocket Engine  x1"): a template number
# and its count ("7001  x1") take about half of it.
NAME_WIDTH = 85
# The tutorial panel (res/ui/ingame/Tutorial.lua) and the rows its help text takes inside it, and a strip of the
# same rows just right of its edge, which a line of the text that did not wrap crosses on its way out over the
# world (the world's own dark pixels there, a character's clothes, lie on other rows than the text's lines).
TIP_PANEL = (40, 200, 380, 370)
TIP_TEXT = (50, 236, 372, 328)
# The panel's last columns, inside its right edge: text wrapped to the panel keeps a margin there as wide as
# the one on the left, text that runs out of the panel crosses them. (Beside the panel lies the world, whose
# dark pixels look like text.)
TIP_EDGE = (369, 236, 379, 328)
# The share of the rocket's red that is as high as it is wide: one module stands about as high as wide, the
# three of the rocket one over the other twice as high.
STACKED = 1.6


def is_tip_panel(r, g, b):
    """The tutorial panel's cream (0xFFF6D8)."""
    return r > 240 and g > 230 and 195 < b < 235


def is_tip_text(r, g, b):
    """The help text's dark grey (0x202020), not the grey of the zone's buildings (0x404040)."""
    return max(r, g, b) < 48 and max(r, g, b) - min(r, g, b) < 10


def row_widths(image, rows):
    """The width of each bag row's white text, in the movie's pixels."""
    widths = []
    for row in range(rows):
        top = BAG_ROW_TOP + row * BAG_ROW_HEIGHT
        lit = pixels_where(image, screen_box(image, BAG_ROW_LEFT, top, BAG_ROW_RIGHT, top + BAG_ROW_HEIGHT - 2),
                           is_white_text)
        xs = [x for x, _ in lit]
        widths.append((max(xs) - min(xs)) * 1280.0 / image.width if xs else 0.0)
    return widths


def check_names(image, rows, what):
    widths = row_widths(image, rows)
    print("%s: the bag's rows' text %s movie pixels wide" % (what, ", ".join("%.0f" % w for w in widths)))
    for row, width in enumerate(widths):
        if width < NAME_WIDTH:
            fail("%s: the bag's row %d shows no name, its text %.0f pixels wide (a name takes %d)"
                 % (what, row + 1, width, NAME_WIDTH))


def start(road, output):
    """Into the world, by the station and E: the window and its size once the confirm panel and the bag's
    three modules show."""
    (window, width, height), _, opened = use_spot(road, output, BY_STATION, r"modular build started",
                                                  "modular-build.png",
                                                  lambda image: lines_in(image, CONFIRM_PANEL) >= 1 and
                                                  lines_in(image, BAG) >= 3)
    if lines_in(opened, BAG) < 3:
        fail("the bag does not list the three modules (%d lines)" % lines_in(opened, BAG))
    return window, width, height, opened


def case_modbuildnames(road, output):
    _, _, _, opened = start(road, output)
    check_names(opened, 3, "modular-build.png")

    def tip_shown(image):
        return road_test.share(image, *(v / s for v, s in zip(TIP_PANEL, (1280, 720, 1280, 720))),
                               is_tip_panel) > 0.5 and \
            len(pixels_where(image, screen_box(image, *TIP_TEXT), is_tip_text)) > 0
    tip = grab_until(os.path.join(output, "first-module-tip.png"), tip_shown)
    if not tip_shown(tip):
        fail("the first module's tip does not show in first-module-tip.png")
    rows = set(y for _, y in pixels_where(tip, screen_box(tip, *TIP_TEXT), is_tip_text))
    inside = runs(rows, gap=3)
    outside = len(pixels_where(tip, screen_box(tip, *TIP_EDGE), is_tip_text))
    print("the tip's text: %d lines inside its panel, %d of its pixels at its right edge" % (inside, outside))
    if outside > 0:
        fail("the tip's text runs out of its panel (%d of its pixels at its right edge)" % outside)
    if inside < 2:
        fail("the tip's text does not wrap inside its panel (%d lines)" % inside)


def rocket_box(image):
    """The box (left, top, right, bottom) of the station's red, its patches clear of the chat window and the
    bag gathered where they lie near one another; None without any."""
    points = [point for patch in red_patches(image) if len(patch) >= 20 for point in patch]
    if not points:
        return None
    group = clusters(points, max(4, int(0.03 * image.height)))[0]
    xs, ys = [x for x, _ in group], [y for _, y in group]
    return min(xs), min(ys), max(xs), max(ys)


def stacked(box):
    return box is not None and (box[3] - box[1]) >= STACKED * max(box[2] - box[0], 1)


def face_rocket(output, width, height, turns):
    """Turned until the station's red stands whole between the avatar and the bag, clear of the chat window
    (the avatar, nearer the camera, would cover it in the middle); the picture then."""
    for turn in range(turns):
        picture = grab(os.path.join(output, "rocket-faced.png"))
        box = rocket_box(picture)
        if box is not None and box[0] >= 0.56 * width and box[2] <= 0.78 * width and box[3] <= 0.8 * height:
            return picture
        turn_a_little(output)
    fail("the station's red never stood clear between the avatar and the bag (rocket-faced.png)")


def case_modbuildslots(road, output):
    window, width, height, opened = start(road, output)
    face_slot(output, width, height, 24)
    place_modules(road, output, window, width, height, 3, lines_in(opened, BAG))
    # The modules stand in their slots, whose ghosts hide once filled: what is red is the modules. Drawn in
    # their slots, they stand one over the other.
    face_rocket(output, width, height, 40)
    picture = grab_until(os.path.join(output, "modules-in-slots.png"), lambda image: stacked(rocket_box(image)),
                         seconds=10.0)
    box = rocket_box(picture)
    print("the modules placed: their red at %s" % (box,))
    if box is None:
        fail("no module shows in the station's slots (modules-in-slots.png)")
    if not stacked(box):
        fail("the modules placed do not show one over the other in their slots: their red %d high, %d wide"
             % (box[3] - box[1], box[2] - box[0]))
    click_screen(window, width, height, *CONFIRM_BUILD_BUTTON)
    road.wait_for(ZONE + r"modular build completed", 30)
    done = grab_until(os.path.join(output, "rocket-built.png"),
                      lambda image: lines_in(image, CONFIRM_BUTTONS) == 0 and lines_in(image, BAG) == 1 and
                      min(row_widths(image, 1)) >= NAME_WIDTH)
    if lines_in(done, CONFIRM_BUTTONS) > 0:
        fail("the confirm panel is still open once the rocket is built")
    # The build completed, the bag stays to show the rocket the server gave for the modules.
    if lines_in(done, BAG) != 1:
        fail("the bag does not list the rocket alone once built (%d lines)" % lines_in(done, BAG))
    check_names(done, 1, "rocket-built.png")


def case_modbuildcancel(road, output):
    window, width, height, opened = start(road, output)
    face_slot(output, width, height, 24)
    listed = place_modules(road, output, window, width, height, 1, lines_in(opened, BAG))
    click_screen(window, width, height, *CONFIRM_CANCEL_BUTTON)
    cancelled = grab_until(os.path.join(output, "cancelled.png"),
                           lambda image: lines_in(image, CONFIRM_BUTTONS) == 0)
    panel, bag = lines_in(cancelled, CONFIRM_BUTTONS), lines_in(cancelled, BAG)
    print("once cancelled: %d lines where the confirm panel's buttons stood, %d in the bag (%d before)"
          % (panel, bag, listed))
    if panel > 0:
        fail("the confirm panel is still open once cancelled (%d lines)" % panel)
    # Cancel leaves the build mode to the server, which has not ended it: the bag stays with the modules left.
    if bag < 2:
        fail("the bag closed on Cancel while the build mode is on (%d lines)" % bag)
    check_names(cancelled, 2, "cancelled.png")


# The other player stays away; the test server prints the movement updates and the zone's events.
CASES = {
    "modbuildnames": (case_modbuildnames, 100000, SERVER, ()),
    "modbuildslots": (case_modbuildslots, 100000, SERVER, ()),
    "modbuildcancel": (case_modbuildcancel, 100000, SERVER, ()),
}


if __name__ == "__main__":
    sys.exit(road_test.run_case(sys.argv[1:], CASES, __doc__, lambda case: road_test.Road))
