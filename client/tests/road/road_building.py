#!/usr/bin/env python3
"""Building on the README's run, played under a virtual X display with keys and mouse as a user would.

usage: road_building.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

Cases:

  buildmodel  N enters build mode with its tools and the brick bag listing the player's bricks, and its grid
          button shows the grid; a brick taken from the bag is put down on the ground, selected by a click,
          turned by Q (its long side the other way) and put down elsewhere, selected again and removed by Delete; N leaves build mode with a
          model of one brick in it and with the tools, the bag and the backpack closed, N again loads the model
          back, and Save keeps it as a blueprint and frees the build area
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test  # noqa: E402
from road_test import (BUILD_MODE_KEY, MOVEMENT, changed_pixels, fail, focused_window,  # noqa: E402
                       grab, hold, hud_box, text_lines, xdotool)
from road_waits import grab_changed, grab_settled, grab_until  # noqa: E402

# Where the building screens stand on the HUD's movie (1280 x 720): the tool bar with its save button, the
# brick bag with its first row, the save form's save button, and the HUD's own backpack.
TOOLS = (250, 30, 1030, 94)
SAVE_BUTTON = (891, 74)
BAG = (1010, 256, 1272, 616)
FIRST_BRICK = (1140, 303)
SAVE_FORM_BUTTON = (663, 378)
SAVE_FORM = (470, 250, 810, 400)
BACKPACK = (780, 250, 1040, 450)
GRID_BUTTON = (815, 74)
# Two patches of ground beside the avatar as the build camera looks at it, the boxes around them, and a
# place for the pointer clear of both.
GROUND = (520, 450)
# Round the brick put down at GROUND, its lit top included: its sides are a darker blue than is_brick takes.
BRICK_BOX = (440, 350, 620, 520)
ELSEWHERE = (760, 450)
ELSEWHERE_BOX = (700, 350, 900, 520)
GROUND_AREA = (300, 380, 1000, 560)
AWAY = (640, 200)


def screen_box(image, left, top, right, bottom):
    """A box of a building screen's movie (1280 x 720, stretched over the window) in the picture's pixels; the
    HUD's own movie keeps its shape (hud_box)."""
    sx, sy = image.width / 1280.0, image.height / 720.0
    return left * sx, top * sy, right * sx, bottom * sy


def click_screen(window, width, height, x, y):
    """A left click at a point of a building screen's movie."""
    road_test.click_at(window, (int(x * width / 1280), int(y * height / 720)))
    time.sleep(0.8)


def lines_in(image, box, boxed=screen_box):
    return text_lines(image, boxed(image, *box))


def enter_build_mode(road, output, picture, count):
    """Build mode entered by its key: the picture once its tools and the bag's rows show and the build
    camera has come to rest."""
    hold(BUILD_MODE_KEY, 0.2)
    road.wait_for_count(r"Build mode entered \(placement 1\)", count, 30)
    path = os.path.join(output, picture)
    shown = grab_until(path, lambda image: lines_in(image, TOOLS) >= 1 and lines_in(image, BAG) >= 2, seconds=30.0)
    return grab_settled(path, screen_box(shown, *GROUND_AREA), seconds=10.0)


def point(window, width, height, x, y, settle=True):
    """The pointer at a point of the HUD's movie, seen by the client: SDL under Xvfb learns where xdotool's
    pointer went at a button's press (a middle one, which build mode ignores) or a motion of its own. Settled,
    it waits out the frame that answers the pick under it (for a press to follow); a caller that looks for
    the effect instead waits for that."""
    xdotool("mousemove", "--window", window, int(x * width / 1280), int(y * height / 720))
    time.sleep(0.3)
    xdotool("click", "2")
    time.sleep(0.3)
    xdotool("mousemove_relative", "--", "2", "0")
    if settle:
        time.sleep(0.8)


def put_down(window, width, height, x, y):
    point(window, width, height, x, y)
    xdotool("mousedown", "1")
    time.sleep(0.2)
    xdotool("mouseup", "1")
    time.sleep(1.0)


def moved_away(picture, other, box):
    """How many sampled pixels of a box of the HUD's movie differ between two pictures."""
    return road_test.changed_in(picture, other, screen_box(picture, *box))


def is_brick(r, g, b):
    """The sample bricks' blue (29, 57, 214 lit), or the selection's cyan over it; not the purple of a pet's
    name, whose red is above its green, nor the avatar's name (0, 103, 220), whose green is near half its blue:
    on a loaded machine the name still shows over the build area for a while after build mode began."""
    return b > 150 and r < 90 and r <= g and (g < 0.35 * b or g > 200)


def brick_at(picture, box):
    """The middle of the brick's pixels in a box of the HUD's movie, in the movie's points; None without."""
    left, top, right, bottom = (int(v) for v in screen_box(picture, *box))
    found = [(x, y) for y in range(top, bottom, 2) for x in range(left, right, 2) if is_brick(*picture.pixel(x, y))]
    if len(found) < 20:
        return None
    sx, sy = 1280.0 / picture.width, 720.0 / picture.height
    return (sum(x for x, _ in found) / len(found) * sx, sum(y for _, y in found) / len(found) * sy)


def top_side(picture, box):
    """Where across the brick's outline in a box of the HUD's movie its top corner lies (0 its left end, 1 its
    right), from the brick's topmost rows; None without a brick. A long brick turned a quarter about the
    upright shows its top corner at the other end."""
    left, top, right, bottom = (int(v) for v in screen_box(picture, *box))
    found = [(x, y) for y in range(top, bottom) for x in range(left, right) if is_brick(*picture.pixel(x, y))]
    if len(found) < 80:
        return None
    xs = [x for x, _ in found]
    highest = min(y for _, y in found)
    crest = [x for x, y in found if y <= highest + 3]
    return (sum(crest) / len(crest) - min(xs)) / max(1, max(xs) - min(xs))


def select_brick(window, width, height, picture, path):
    """A click in the middle of the brick the picture shows on the ground; where, and the picture once the
    brick shows selected (its box differs from the picture before)."""
    brick = brick_at(picture, GROUND_AREA)
    if brick is None:
        fail("no brick on the ground")
    put_down(window, width, height, *brick)
    point(window, width, height, *AWAY, settle=False)
    box = screen_box(picture, *GROUND_AREA)
    return brick, grab_until(path, lambda image: road_test.changed_in(picture, image, box) >= 4, seconds=10.0)


def case_buildmodel(road, output):
    road.wait_for(r"First world frame", 240)
    road.wait_for(MOVEMENT, 60)
    window, width, height = focused_window()
    road_test.avatar_shown(output, "before-build-mode.png")
    building = enter_build_mode(road, output, "build-mode.png", 1)
    tools, bag = lines_in(building, TOOLS), lines_in(building, BAG)
    print("%d lines on the tool bar, %d in the brick bag" % (tools, bag))
    if tools < 1:
        fail("build mode shows no tools")
    # The player's two kinds of bricks.
    if bag < 2:
        fail("the brick bag does not list the player's bricks (%d lines)" % bag)
    # The grid, shown by its button.
    click_screen(window, width, height, *GRID_BUTTON)
    point(window, width, height, *AWAY, settle=False)
    grid = grab_changed(os.path.join(output, "grid.png"), building, (0, 0, building.width, building.height),
                        least=200)
    if changed_pixels(building, grid) < 200:
        fail("the grid does not show")
    # A brick taken from the bag follows the pointer and stays where the button lets it go.
    click_screen(window, width, height, *FIRST_BRICK)
    put_down(window, width, height, *GROUND)
    point(window, width, height, *AWAY, settle=False)
    placed = grab_until(os.path.join(output, "brick-placed.png"), lambda image: brick_at(image, BRICK_BOX) is not None)
    # Let go, the brick settles onto the grid a frame or two later.
    placed = grab_settled(os.path.join(output, "brick-placed.png"), screen_box(placed, *GROUND_AREA), seconds=5.0)
    if brick_at(placed, BRICK_BOX) is None:
        fail("the brick put down does not show")
    # Clicked, it is selected; Q turns it and takes it up, and it goes down again elsewhere.
    brick, selected = select_brick(window, width, height, placed, os.path.join(output, "brick-selected.png"))
    if moved_away(placed, selected, BRICK_BOX) < 4:
        fail("the brick clicked shows no selection")
    point(window, width, height, *brick)
    hold("q", 0.2)
    put_down(window, width, height, *ELSEWHERE)
    point(window, width, height, *AWAY, settle=False)
    path = os.path.join(output, "brick-turned-and-moved.png")
    moved = grab_until(path, lambda image: brick_at(image, ELSEWHERE_BOX) is not None and
                       brick_at(image, BRICK_BOX) is None)
    moved = grab_settled(path, screen_box(moved, *GROUND_AREA), seconds=5.0)
    if brick_at(moved, ELSEWHERE_BOX) is None or brick_at(moved, BRICK_BOX) is not None:
        fail("the brick did not move to its new place")
    # Turned a quarter, the long brick's top corner stands at its other end.
    sides = top_side(placed, GROUND_AREA), top_side(moved, GROUND_AREA)
    print("the brick's top corner at %s across it as placed, at %s turned and moved" % sides)
    if None in sides or (sides[0] - 0.5) * (sides[1] - 0.5) >= 0 or abs(sides[0] - sides[1]) < 0.25:
        fail("Q did not turn the brick (its top corner at %s across it, then at %s)" % sides)
    # Selected again, Delete removes it.
    select_brick(window, width, height, moved, os.path.join(output, "brick-selected-again.png"))
    hold("Delete", 0.2)
    removed = grab_until(os.path.join(output, "brick-removed.png"),
                         lambda image: brick_at(image, GROUND_AREA) is None, seconds=10.0)
    if brick_at(removed, GROUND_AREA) is not None:
        fail("the brick deleted still shows")
    # A model of one brick, left in the build area: leaving closes what build mode opened and keeps the model
    # on the server.
    click_screen(window, width, height, *FIRST_BRICK)
    put_down(window, width, height, *GROUND)
    point(window, width, height, *AWAY, settle=False)
    model = grab_until(os.path.join(output, "model.png"), lambda image: brick_at(image, BRICK_BOX) is not None)
    hold(BUILD_MODE_KEY, 0.2)
    road.wait_for(r"Build mode left", 30)

    def open_lines(image):
        return {name: lines_in(image, box, boxed) for name, box, boxed in
                (("tools", TOOLS, screen_box), ("brick bag", BAG, screen_box), ("backpack", BACKPACK, hud_box))}
    # Leaving fades the world in from white: the screens are looked at once the fade is through.
    left = grab_until(os.path.join(output, "after-build-mode.png"),
                      lambda image: road_test.avatar_centre(image) is not None and not any(open_lines(image).values()))
    still = open_lines(left)
    print("lines left open after build mode: %s" % still)
    for name, count in still.items():
        if count > 0:
            fail("the %s stayed open after build mode" % name)
    # Back in build mode the model left there is loaded again.
    enter_build_mode(road, output, "build-mode-again.png", 2)
    road.wait_for(r"Autosaved model of \d+ bytes loaded", 30)
    point(window, width, height, *AWAY, settle=False)
    again = grab_until(os.path.join(output, "model-loaded-again.png"),
                       lambda image: brick_at(image, BRICK_BOX) is not None)
    print("the model's brick at %s, loaded again at %s" % (brick_at(model, BRICK_BOX), brick_at(again, BRICK_BOX)))
    if brick_at(again, BRICK_BOX) is None:
        fail("the model is not there again")
    # Saved under its name, it becomes a blueprint the server keeps, and the build area is free again.
    click_screen(window, width, height, *SAVE_BUTTON)
    # The save form opens over the middle, its button where it is clicked.
    grab_changed(os.path.join(output, "save-form.png"), again, screen_box(again, *SAVE_FORM), least=100)
    click_screen(window, width, height, *SAVE_FORM_BUTTON)
    road.wait_for(r"Blueprint \d+ saved", 30)
    point(window, width, height, *AWAY, settle=False)
    saved = grab_until(os.path.join(output, "model-saved.png"), lambda image: brick_at(image, BRICK_BOX) is None,
                       seconds=10.0)
    if brick_at(saved, BRICK_BOX) is not None:
        fail("the build area still holds the model saved")


CASES = {
    "buildmodel": (case_buildmodel, 100000, ("--log-movement",), ()),
}


if __name__ == "__main__":
    sys.exit(road_test.run_case(sys.argv[1:], CASES, __doc__, lambda case: road_test.Road))
