#!/usr/bin/env python3
"""Build mode's bricks edited under a virtual X display with keys and mouse as a user would.

usage: road_build5.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

Cases:

  deletebrick  a brick put down and clicked shows its selection box on the brick itself; the Delete key
          removes it; another one clicked with the Delete tool of the tool bar goes at the click; key 5
          removes a selected one too, and key 4 lights the Hinge tool
  savetips  the tip that brings the last model back goes once there is none to bring back; a brick put down
          and saved as a blueprint leaves the build area empty, and the blueprint's tip stays until another tip
          replaces it
  bagbricks  each row of the brick bag, the red and the blue brick, puts its brick on the pointer, and the
          brick put down on the ground is drawn in build mode's current colour (the blue it starts with),
          with no colour missing in the log
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test  # noqa: E402
from road_building import (AWAY, BAG, BRICK_BOX, ELSEWHERE, ELSEWHERE_BOX, GROUND, GROUND_AREA,  # noqa: E402
                           SAVE_BUTTON, SAVE_FORM, SAVE_FORM_BUTTON, brick_at, is_brick, lines_in, point,
                           screen_box)
from road_play2 import key, until  # noqa: E402
from road_test import BUILD_MODE_KEY, MOVEMENT, fail, focused_window, xdotool  # noqa: E402
from road_clock import Deadline  # noqa: E402
from road_waits import grab_changed, grab_settled, grab_until  # noqa: E402

# The brick bag's rows (the bag's movie, 1280 x 720): the first row's middle and the rows' height.
FIRST_ROW = (1140, 303)
ROW_HEIGHT = 26
# The tool bar's buttons (Building.lua: 82 x 24 points, 86 apart, from 10 right of the bar's left at 250 and
# 32 below its top at 30); the current tool's is lit (0x6A8AC0).


def tool_box(tool):
    left = 250 + 10 + tool * 86
    return left, 62, left + 82, 86


def tool_button(tool):
    left, top, right, bottom = tool_box(tool)
    return (left + right) // 2, (top + bottom) // 2


def is_lit(r, g, b):
    return abs(r - 0x6A) < 24 and abs(g - 0x8A) < 24 and abs(b - 0xC0) < 24


def tool_lit(image, tool):
    return len(pixels(image, tool_box(tool), is_lit)) > 100


DELETE_TOOL, HINGE_TOOL = 3, 4
# The tooltip above the action bar (Tooltip.lua).
TIP = (390, 520, 890, 592)
MISSING_COLOUR = r"Missing color for brik colorID"
NO_AUTOSAVE = r"No autosaved model to load"


def is_selected(r, g, b):
    """The selection box's cyan (the select tool's colour), not the bricks' blue."""
    return g > 200 and b > 200 and r < 120


def pixels(picture, box, test, step=2):
    left, top, right, bottom = (int(v) for v in screen_box(picture, *box))
    return {(x, y) for y in range(top, bottom, step) for x in range(left, right, step)
            if test(*picture.pixel(x, y))}


def outline(picture, box, test=is_brick):
    """The pixel rectangle (left, top, right, bottom) of the brick's pixels in a box of the movie; None
    without a brick."""
    found = pixels(picture, box, test)
    if len(found) < 20:
        return None
    xs, ys = [x for x, _ in found], [y for _, y in found]
    return min(xs), min(ys), max(xs), max(ys)


def click_movie(window, width, height, x, y):
    """A left click at a point of a building screen's movie; the caller waits for what it does."""
    road_test.click_at(window, (int(x * width / 1280), int(y * height / 720)))


def press_here():
    """A left press and release where the pointer is, held as click_at holds it for a frame to see it down;
    the caller waits for what it does."""
    xdotool("mousedown", "1")
    time.sleep(0.4)
    xdotool("mouseup", "1")


def away(window, width, height):
    point(window, width, height, *AWAY, settle=False)


def in_build_mode(road, output):
    road.wait_for(r"First world frame", 240)
    road.wait_for(MOVEMENT, 60)
    window, width, height = focused_window()
    key(BUILD_MODE_KEY)
    road.wait_for(r"Build mode entered \(placement 1\)", 60)
    until(output, "bag.png", lambda image: lines_in(image, BAG), lambda n: n >= 2, "lines in the brick bag", 60)
    return window, width, height


def is_brick_side(r, g, b):
    """The brick's blue, lit or shaded; not the ground's green."""
    return b > 60 and b > 1.5 * r and b > 1.3 * g


def is_hover(r, g, b):
    """The hover box's magenta over the brick under the pointer."""
    return r > 200 and b > 200 and g < 100


def nudge_onto(width, height, place, middle):
    """A motion of the pointer's own from the place it put the brick down (where `point` left it) half way to
    the brick's middle: the client answers the pick under it again (the hover) after what the buttons did.
    The place lies on the brick's lower edge, which the grid's snap may leave a pixel or two short of it; half
    way up, the pointer stands on the brick, and a brick still carried (a release the client reads late)
    moves with it by as much and is put down inside its box."""
    here = (int(place[0] * width / 1280) + 2, int(place[1] * height / 720))
    there = (int((place[0] + middle[0]) / 2 * width / 1280), int((place[1] + middle[1]) / 2 * height / 720))
    xdotool("mousemove_relative", "--", str(there[0] - here[0]), str(there[1] - here[1]))


def put_brick(output, window, width, height, row, place, box, name):
    """The bag's row taken and its brick put down at the place: the picture with the brick drawn in the box,
    settled."""
    click_movie(window, width, height, FIRST_ROW[0], FIRST_ROW[1] + row * ROW_HEIGHT)
    # The brick on the pointer follows it into the box; the press puts it down there. Under load the click on
    # the row may reach the client after the first look: the pointer is shown the place again until then.
    carried = None
    end = Deadline(40)
    while carried is None and not end.passed():
        point(window, width, height, *place, settle=False)
        carried = grab_until(os.path.join(output, name + "-carried.png"), lambda image: brick_at(image, box),
                             seconds=5.0)
        carried = brick_at(carried, box)
    if carried is None:
        fail("the brick of bag row %d does not follow the pointer" % (row + 1))
    press_here()
    # Put down, the brick under the pointer shows the hover's box (a carried one shows none): only then
    # may the pointer leave, or a release the client reads late puts the brick down where the pointer went.
    nudge_onto(width, height, place, carried)
    grab_until(os.path.join(output, name + "-hover.png"), lambda image: len(pixels(image, box, is_hover)) >= 20)
    away(window, width, height)
    path = os.path.join(output, name + ".png")
    image = grab_until(path, lambda image: brick_at(image, box) is not None and not pixels(image, box, is_hover))
    image = grab_settled(path, screen_box(image, *GROUND_AREA), seconds=10.0)
    if brick_at(image, box) is None:
        fail("the brick of bag row %d was not put down" % (row + 1))
    return image


def on_brick(output, window, width, height, picture, box, name):
    """The pointer over the middle of the brick the picture shows in the box, once the client shows the
    hover's box there."""
    brick = brick_at(picture, box)
    if brick is None:
        fail("no brick to point at in %s" % name)
    point(window, width, height, *brick, settle=False)
    grab_until(os.path.join(output, name + "-hover.png"), lambda image: len(pixels(image, box, is_hover)) >= 20,
               seconds=10.0)
    return brick


def select(output, window, width, height, picture, box, name):
    """A click in the middle of the brick the picture shows in the box; the picture once it shows selected
    (the selection's box replaces the hover's under the pointer, which leaves only then: the click is read
    where the pointer is when the client reads the release)."""
    on_brick(output, window, width, height, picture, box, name)
    press_here()
    grab_until(os.path.join(output, name + "-clicked.png"), lambda image: len(pixels(image, box, is_selected)) >= 20,
               seconds=20.0)
    away(window, width, height)
    return grab_until(os.path.join(output, name + ".png"),
                      lambda image: len(pixels(image, box, is_selected)) >= 20 and not pixels(image, box, is_hover),
                      seconds=20.0)


def gone(output, name, box):
    image = grab_until(os.path.join(output, name), lambda image: brick_at(image, box) is None, seconds=20.0)
    return brick_at(image, box) is None


def lit_tool(output, name, tool, what):
    image = grab_until(os.path.join(output, name), lambda image: tool_lit(image, tool), seconds=20.0)
    if not tool_lit(image, tool):
        fail("%s did not make tool %d current (its button is not lit)" % (what, tool))


def case_deletebrick(road, output):
    window, width, height = in_build_mode(road, output)
    placed = put_brick(output, window, width, height, 0, GROUND, BRICK_BOX, "placed")
    selected = select(output, window, width, height, placed, GROUND_AREA, "selected")
    # The selection box lies on the brick: the brick's pixels turn cyan, and the cyan lies where the brick
    # was drawn (its lit blue or its shaded sides' darker blue).
    brick = pixels(placed, GROUND_AREA, is_brick)
    cyan = pixels(selected, GROUND_AREA, is_selected)
    covered = len(brick & cyan) / max(1, len(brick))
    inside = sum(1 for x, y in cyan if is_brick_side(*placed.pixel(x, y))) / max(1, len(cyan))
    print("selection box: %.2f of the brick covered, %.2f of the box on the brick" % (covered, inside))
    if covered < 0.8 or inside < 0.8:
        fail("the selection box is not drawn on the brick (%.2f of the brick covered, %.2f of the box on it)"
             % (covered, inside))
    key("Delete")
    if not gone(output, "deleted-by-key.png", GROUND_AREA):
        fail("the Delete key left the selected brick")
    # The Delete tool removes the brick it is clicked on.
    placed = put_brick(output, window, width, height, 0, GROUND, BRICK_BOX, "placed-again")
    click_movie(window, width, height, *tool_button(DELETE_TOOL))
    lit_tool(output, "delete-tool.png", DELETE_TOOL, "the tool bar's Delete")
    on_brick(output, window, width, height, placed, GROUND_AREA, "delete-tool")
    press_here()
    if not gone(output, "deleted-by-tool.png", GROUND_AREA):
        fail("the Delete tool left the brick it was clicked on")
    # Key 5 removes the selection (with the select tool, which key 1 picks), key 4 picks the Hinge tool.
    key("1")
    lit_tool(output, "select-tool.png", 0, "key 1")
    placed = put_brick(output, window, width, height, 0, GROUND, BRICK_BOX, "placed-third")
    select(output, window, width, height, placed, GROUND_AREA, "selected-third")
    key("5")
    if not gone(output, "deleted-by-5.png", GROUND_AREA):
        fail("key 5 left the selected brick")
    key("4")
    lit_tool(output, "hinge-tool.png", HINGE_TOOL, "key 4")


def tip_lines(image):
    return lines_in(image, TIP)


def case_savetips(road, output):
    window, width, height = in_build_mode(road, output)
    # A new character has no model to bring back: the tip that said it would goes once the server answered.
    road.wait_for(NO_AUTOSAVE, 30)
    quiet = grab_until(os.path.join(output, "no-autosave.png"), lambda image: tip_lines(image) == 0, seconds=20.0)
    if tip_lines(quiet):
        fail("the tip of the last model stays although there is none to bring back")
    placed = put_brick(output, window, width, height, 0, GROUND, BRICK_BOX, "placed")
    click_movie(window, width, height, *SAVE_BUTTON)
    grab_changed(os.path.join(output, "save-form.png"), placed, screen_box(placed, *SAVE_FORM), least=100)
    click_movie(window, width, height, *SAVE_FORM_BUTTON)
    road.wait_for(r"Blueprint \d+ saved", 30)
    away(window, width, height)
    # The model became a blueprint: the build area is emptied for the next model.
    if not gone(output, "saved.png", GROUND_AREA):
        fail("the build area still holds the model saved")
    shown = grab_until(os.path.join(output, "blueprint-tip.png"), lambda image: tip_lines(image) > 0, seconds=10.0)
    print("%d lines of the blueprint's tip" % tip_lines(shown))
    # A time window on purpose: the server's answer shows until another tip replaces it, not for some seconds.
    end = Deadline(7.0)
    while not end.passed():
        if tip_lines(road_test.grab(os.path.join(output, "blueprint-tip-kept.png"))) == 0:
            fail("the blueprint's tip went by itself before another tip replaced it")
        time.sleep(0.5)


def case_bagbricks(road, output):
    window, width, height = in_build_mode(road, output)
    for row, place, box in ((0, GROUND, BRICK_BOX), (1, ELSEWHERE, ELSEWHERE_BOX)):
        put_brick(output, window, width, height, row, place, box, "row%d" % (row + 1))
    if road.count(MISSING_COLOUR):
        fail("a brick of the bag was drawn in a colour build mode does not know: %s"
             % road.wait_for(MISSING_COLOUR + r" -?\d+", 1).group(0))


CASES = {
    "deletebrick": (case_deletebrick, 100000, ("--log-movement",), ()),
    "savetips": (case_savetips, 100000, ("--log-movement",), ()),
    "bagbricks": (case_bagbricks, 100000, ("--log-movement",), ()),
}


if __name__ == "__main__":
    sys.exit(road_test.run_case(sys.argv[1:], CASES, __doc__, lambda case: road_test.Road))
