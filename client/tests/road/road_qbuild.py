#!/usr/bin/env python3
"""The sample zone's building spots played under a virtual X display, with keys and mouse as a user would.

usage: road_qbuild.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

Runs the README's run command as road_interaction.py does, walks the avatar behind the spawn point to a spot
and looks at the window. Cases:

  quickbuild  E beside the choice build opens its window with its two models; a click on the first shows its
          preview on the spot, Build picks it, and the test server builds it there as a quick build: the
          window closes and the tower stands on the spot once the server reports it completed
  modbuild    E beside the modular build station starts its build mode: the confirm panel opens with its
          advice and the brick bag lists the three modules the player holds; each module taken from the bag
          and used on the station's slot fills it, the panel's Build completes the rocket, and the test server
          ends the build mode with the rocket given to the player
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test  # noqa: E402
from road_building import click_screen, lines_in  # noqa: E402
from road_interaction import SERVER, ZONE, into_world, stand_still, walk_to  # noqa: E402
from road_test import fail, focused_window, grab, hold, share  # noqa: E402
from road_clock import Deadline  # noqa: E402
from road_waits import grab_changed, grab_until  # noqa: E402

# The building spots behind the spawn point (kynresmgr2/levelloaders/tests/SampleZone.h), and where the
# player stands to use each: within its reach and nearer to it than to the other.
CHOICE_BUILD = (20.0, 26.0)
BY_CHOICE_BUILD = (25.0, 26.5)
STATION = (20.0, 40.0)
BY_STATION = (25.0, 39.5)
# The building screens on their movie (1280 x 720, stretched over the window): the choice window with its
# first model's row and its Build button; the modular build's confirm panel with its Build button; the brick
# bag and its first row.
CHOICE_WINDOW = (440, 200, 840, 360)
FIRST_CHOICE = (640, 247)
CHOICE_BUILD_BUTTON = (495, 338)
CONFIRM_PANEL = (440, 600, 840, 700)
CONFIRM_BUTTONS = (440, 662, 840, 700)
CONFIRM_BUILD_BUTTON = (495, 678)
BAG = (1010, 256, 1272, 616)
FIRST_BAG_ROW = (1140, 303)


def is_tower(r, g, b):
    """The tower's lit purple (tools/samplecontent/quickbuild.json: 0.55, 0.15, 0.75), which neither the sky,
    the ground nor the avatar shows."""
    return b > 80 and r > 1.6 * g + 10 and b > 1.8 * g + 10


def tower_share(image):
    return share(image, 0.0, 0.1, 1.0, 0.9, is_tower)


def use_spot(road, output, place, event, picture, shown):
    """Into the world, walked to the place beside a spot, E there and the test server's word of it: the
    window, its size, the picture at the start and the picture of what the use opened, once it passes the
    test of what it shows."""
    start = into_world(road, output)
    window, width, height = focused_window()
    walk_to(road, place, 1.2)
    stand_still(road)
    hold("e", 0.25)
    road.wait_for(ZONE + event, 20)
    return (window, width, height), start, grab_until(os.path.join(output, picture), shown)


def case_quickbuild(road, output):
    (window, width, height), start, opened = use_spot(road, output, BY_CHOICE_BUILD, r"choice build opened",
                                                      "choice-window.png",
                                                      lambda image: lines_in(image, CHOICE_WINDOW) >= 3)
    # Its title and a row for each of its two models.
    lines = lines_in(opened, CHOICE_WINDOW)
    print("%d lines in the choice window" % lines)
    if lines < 3:
        fail("the choice window does not show its two models (%d lines)" % lines)
    before = tower_share(opened)
    # The first model's row shows it on the spot, before anything is built.
    click_screen(window, width, height, *FIRST_CHOICE)
    preview = grab_until(os.path.join(output, "choice-preview.png"),
                         lambda image: tower_share(image) >= before + 0.002)
    shown = tower_share(preview)
    print("tower's purple %.4f at the start, %.4f with the window open, %.4f previewed"
          % (tower_share(start), before, shown))
    if shown < before + 0.002:
        fail("the first model's preview does not show on the spot (%.4f of %.4f)" % (shown, before))
    click_screen(window, width, height, *CHOICE_BUILD_BUTTON)
    road.wait_for(ZONE + r"choice build picked: 1", 20)
    road.wait_for(ZONE + r"quick build started", 20)
    road.wait_for(ZONE + r"quick build completed", 30)
    # The builder stood still while it went up and turns again once it is done: the build placed him facing it,
    # where the avatar hides it from the camera behind him, and a turn brings it out beside him.
    # The tower shows once the turn is through; a turn the builder's last frames of standing still took is
    # turned again.
    def built_up(image):
        return lines_in(image, CHOICE_WINDOW) == 0 and tower_share(image) >= 0.002
    for turn in range(4):
        hold("Left", 0.2)
        built = grab_until(os.path.join(output, "quick-build-completed.png"), built_up, seconds=4.0)
        if built_up(built):
            break
    left = lines_in(built, CHOICE_WINDOW)
    standing = tower_share(built)
    print("%d lines where the choice window stood once built; the tower's purple %.4f" % (left, standing))
    if left > 0:
        fail("the choice window is still open once its model is built (%d lines)" % left)
    if standing < 0.002:
        fail("the built tower does not stand on the spot (%.4f)" % standing)


def is_module(r, g, b):
    """The red of the station's slots and modules (tools/samplecontent/quickbuild.json), unlike the avatar's
    orange, whose green stands well above its blue."""
    return r > 110 and g < 0.35 * r and b < 0.35 * r and abs(g - b) < 20


# The HUD's chat window on the lower left, which takes the clicks over it (fractions of the window).
CHAT = (0.0, 0.58, 0.4, 0.9)


# The fewest samples (every second pixel each way) of one patch of red that are taken for the station's slot:
# the station stands by the player, and a red roof far off in the zone makes a patch of some ninety.
LEAST_SLOT_SAMPLES = 150


def red_patches(image):
    """The patches of the slots' red seen clear of the chat window, the bag and the confirm panel below, each
    a list of its samples (every second pixel each way), largest first."""
    red = set()
    for y in range(int(0.12 * image.height), int(0.82 * image.height), 2):
        for x in range(0, int(0.78 * image.width), 2):
            inside_chat = CHAT[0] * image.width <= x < CHAT[2] * image.width and \
                CHAT[1] * image.height <= y < CHAT[3] * image.height
            if not inside_chat and is_module(*image.pixel(x, y)):
                red.add((x, y))
    patches = []
    while red:
        patch, frontier = [], [red.pop()]
        while frontier:
            x, y = frontier.pop()
            patch.append((x, y))
            for near in ((x + 2, y), (x - 2, y), (x, y + 2), (x, y - 2)):
                if near in red:
                    red.remove(near)
                    frontier.append(near)
        patches.append(patch)
    return sorted(patches, key=len, reverse=True)


def slot_point(image):
    """The middle of the largest patch of the slots' red, as a point of the picture; None where no patch is as
    large as the near station's."""
    patches = red_patches(image)
    if not patches or len(patches[0]) < LEAST_SLOT_SAMPLES:
        return None
    largest = patches[0]
    return sum(x for x, _ in largest) // len(largest), sum(y for _, y in largest) // len(largest)


def turn_a_little(output):
    """A short turn to the left, and the view once it turned."""
    before = grab(os.path.join(output, "turned.png"))
    hold("Left", 0.1)
    grab_changed(os.path.join(output, "turned.png"), before, (0, 0, before.width, before.height), least=50,
                 seconds=3.0)


def face_slot(output, width, height, turns):
    """The build mode puts the player in front of the station as he faces (a walk that went a step too far, on
    slow frames, leaves the station behind him, by the camera): he turns until its slot shows clear of the
    chat window in the middle half of the picture (at its edge it may be out of his reach or under the bag),
    above the panels at the bottom."""
    for turn in range(turns):
        seen = slot_point(grab(os.path.join(output, "turned.png")))
        if seen is not None and 0.25 * width <= seen[0] <= 0.75 * width and seen[1] <= 0.7 * height:
            return
        turn_a_little(output)


def place_modules(road, output, window, width, height, count, listed):
    """Each of count modules taken from the bag and used on the station's slot fills it; the bag lists one
    fewer. The click on the slot waits for the frame that takes the module up (slow frames, under the
    sanitizers on a crowded machine, may come a second apart), and the next module for the bag to list one
    fewer. A module the server did not see placed (a click lost between two slow frames), or one taken while
    the slot did not show, is taken and used again once the player turned, as a player would. The bag's lines
    once the last is placed."""
    for module in range(count):
        for attempt in range(3):
            placed = road.count(ZONE + r"module \d+ placed")
            before = grab(os.path.join(output, "module-%d-taken.png" % (module + 1)))
            click_screen(window, width, height, *FIRST_BAG_ROW)
            # Taken up, the module follows the pointer.
            picture = grab_changed(os.path.join(output, "module-%d-taken.png" % (module + 1)), before,
                                   (0, 0, before.width, before.height), least=20, seconds=5.0)
            slot = slot_point(picture)
            print("module %d: the slot at %s" % (module + 1, slot))
            if slot is None:
                if attempt == 2:
                    fail("no slot of the station shows in module-%d-taken.png" % (module + 1))
                # The slot stood on the edge of what counts as seen (half under the chat window, the avatar's
                # sway taking a few of its pixels): seen from a little further round, it shows whole.
                turn_a_little(output)
                face_slot(output, width, height, 24)
                continue
            road_test.click_at(window, slot)
            deadline = Deadline(10.0)
            while not deadline.passed() and road.count(ZONE + r"module \d+ placed") <= placed:
                time.sleep(0.5)
            if road.count(ZONE + r"module \d+ placed") > placed:
                break
            print("module %d was not placed by click %d" % (module + 1, attempt + 1))
            # Seen from a little further round, the slot may stand clear of what took the click.
            turn_a_little(output)
            face_slot(output, width, height, 24)
        deadline = Deadline(10.0)
        while not deadline.passed():
            time.sleep(0.5)
            now = lines_in(grab(os.path.join(output, "module-%d-placed.png" % (module + 1))), BAG)
            if now < listed:
                listed = now
                break
    return listed


def case_modbuild(road, output):
    (window, width, height), _, opened = use_spot(road, output, BY_STATION, r"modular build started",
                                                  "modular-build.png",
                                                  lambda image: lines_in(image, CONFIRM_PANEL) >= 1 and
                                                  lines_in(image, BAG) >= 3)
    panel, bag = lines_in(opened, CONFIRM_PANEL), lines_in(opened, BAG)
    print("%d lines on the confirm panel, %d in the brick bag" % (panel, bag))
    if panel < 1:
        fail("the confirm panel shows no advice (%d lines)" % panel)
    if bag < 3:
        fail("the brick bag does not list the three modules (%d lines)" % bag)
    face_slot(output, width, height, 24)
    place_modules(road, output, window, width, height, 3, bag)
    filled = grab(os.path.join(output, "modules-placed.png"))
    left = lines_in(filled, BAG)
    print("%d lines in the brick bag with the modules placed" % left)
    if left >= bag:
        fail("the modules are still in the bag once placed (%d lines of %d)" % (left, bag))
    click_screen(window, width, height, *CONFIRM_BUILD_BUTTON)
    road.wait_for(ZONE + r"modular build completed", 30)
    done = grab_until(os.path.join(output, "modular-build-completed.png"),
                      lambda image: lines_in(image, CONFIRM_BUTTONS) == 0 and lines_in(image, BAG) >= 1)
    # The panel's buttons are gone (the help above them tells where the rocket flies from), and the bag lists
    # the rocket the server gave for the modules.
    closed, rocket = lines_in(done, CONFIRM_BUTTONS), lines_in(done, BAG)
    print("%d lines where the confirm panel's buttons stood once the rocket was built, %d in the bag"
          % (closed, rocket))
    if closed > 0:
        fail("the confirm panel is still open once the rocket is built (%d lines)" % closed)
    if rocket < 1:
        fail("the brick bag does not list the rocket built (%d lines)" % rocket)


# The other player stays away; the test server prints the movement updates and the zone's events.
CASES = {
    "quickbuild": (case_quickbuild, 100000, SERVER, ()),
    "modbuild": (case_modbuild, 100000, SERVER, ()),
}


if __name__ == "__main__":
    sys.exit(road_test.run_case(sys.argv[1:], CASES, __doc__, lambda case: road_test.Road))
