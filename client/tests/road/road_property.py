#!/usr/bin/env python3
"""The sample zone's property played under a virtual X display with keys and mouse as a user would.

usage: road_property.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

Cases:

  property  E at the entrance behind the spawn point lists the lot, and a click on its row takes the player
            onto it; E at its vendor opens the rental window, whose Rent button rents it: the plaque shows
            itself; E at the plaque opens the management window with the lot's name, owner, rent and
            population and starts the owner's edit mode, and OK closes it: the edit action bar stays and the bag
            of models lists the house the lot comes with; a click on it takes it up and F puts it down on the lot,
            where it stands, and the bag of models lists it no more
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test  # noqa: E402
from road_building import click_screen, screen_box  # noqa: E402
from road_interaction import ZONE, distance, into_world, position, walk_to  # noqa: E402
from road_test import (changed_pixels, fail, focused_window, grab, hold, is_white_text,  # noqa: E402
                       pixels_where, share)

# The property's objects (kynresmgr2/levelloaders/tests/SampleZone.h) and where the test server puts a player
# who enters the lot; where the player stands to use each, within its reach of 6 m and out of the others'.
BY_ENTRANCE = (11.0, 30.0)
ARRIVAL = (10.0, 58.0)
BY_VENDOR = (7.0, 54.0)
BY_PLAQUE = (13.0, 54.0)
# The property's screens on their movie (1280 x 720, stretched over the window), each the body between its
# title and its buttons: the entrance's list with its first row, the rental window with its Rent button, the
# management window with its OK; the edit action bar's buttons and the bag of models with its first row.
ENTRANCE_SCREEN = (340, 114, 940, 520)
FIRST_LOT = (640, 183)
VENDOR_SCREEN = (390, 164, 890, 400)
RENT_BUTTON = (450, 418)
MANAGEMENT_SCREEN = (340, 104, 940, 490)
MANAGEMENT_OK = (385, 538)
EDIT_BAR = (300, 640, 980, 710)
MODELS_ROW = (1030, 294, 1250, 312)
FIRST_MODEL = (1140, 303)


def use(road, output, by, event, picture):
    """Walked to the place, E, the test server's word of it and the screen's picture."""
    walk_to(road, by, 1.2)
    time.sleep(1.0)
    hold("e", 0.25)
    road.wait_for(ZONE + event, 20)
    time.sleep(2.0)
    return grab(os.path.join(output, picture))


def expect_lines(image, box, least, what):
    """At least so many lines of white text in the box of a screen's movie, by the height the text takes there
    (the screens' lines, 16 points apart, touch each other in a small window)."""
    rows = sorted({y for _, y in pixels_where(image, screen_box(image, *box), is_white_text)})
    found = int(round((rows[-1] - rows[0]) * 720.0 / image.height / 16.0)) + 1 if rows else 0
    print("%s: about %d lines" % (what, found))
    if found < least:
        fail("the %s shows about %d lines of text, fewer than %d" % (what, found, least))


def is_backing(r, g, b):
    """The screens' dark blue backing (0x1C2434, nearly opaque over whatever lies behind)."""
    return abs(r - 0x1C) < 16 and abs(g - 0x24) < 16 and abs(b - 0x34) < 16


def backing(image, box):
    """The share of a box of a screen's movie that shows a screen's backing."""
    left, top, right, bottom = screen_box(image, *box)
    return share(image, left / image.width, top / image.height, right / image.width, bottom / image.height,
                 is_backing)


def is_bag_row(r, g, b):
    """A row of the bag (0x2C3C58) or its white label."""
    return (abs(r - 0x2C) < 12 and abs(g - 0x3C) < 12 and abs(b - 0x58) < 12) or is_white_text(r, g, b)


def is_house_wall(r, g, b):
    """The sample house's cream walls (0.9, 0.85, 0.7) in the zone's haze, lit or in shade."""
    return r >= 110 and abs(r - g) < 10 and 5 <= r - b <= 25


# Where the house stands once put down in front of the avatar, as the camera behind it shows it (fractions of
# the picture).
HOUSE_BOX = (0.30, 0.50, 0.70, 0.80)


def case_property(road, output):
    into_world(road, output)
    window, width, height = focused_window()
    # The entrance lists the one lot; its row takes the player there.
    listed = use(road, output, BY_ENTRANCE, r"property list shown", "entrance.png")
    expect_lines(listed, ENTRANCE_SCREEN, 3, "entrance's list")
    click_screen(window, width, height, *FIRST_LOT)
    road.wait_for(ZONE + r"property entered", 20)
    time.sleep(2.0)
    at = position(road)
    print("after entering, the avatar stands at %s" % (at,))
    if at is None or distance(at, ARRIVAL) > 3.0:
        fail("entering the lot did not take the avatar onto it (%s)" % (at,))
    entered = grab(os.path.join(output, "entered.png"))
    if backing(entered, ENTRANCE_SCREEN) > 0.3:
        fail("the entrance's list stayed open once the lot was entered")
    # Its vendor rents it out: the plaque, hidden while nobody owns the lot, shows itself.
    rental = use(road, output, BY_VENDOR, r"property vendor opened", "rental.png")
    expect_lines(rental, VENDOR_SCREEN, 4, "rental window")
    click_screen(window, width, height, *RENT_BUTTON)
    road.wait_for(ZONE + r"property rented", 20)
    time.sleep(2.0)
    rented = grab(os.path.join(output, "rented.png"))
    if changed_pixels(rental, rented) < 200:
        fail("renting the lot changed nothing on the screen")
    # Its plaque opens the management window once, and its owner's edit mode with its action bar and the bag
    # of models, which holds the house the lot comes with.
    managed = use(road, output, BY_PLAQUE, r"property management opened", "management.png")
    expect_lines(managed, MANAGEMENT_SCREEN, 10, "management window")
    road.wait_for(ZONE + r"property editing", 20)
    click_screen(window, width, height, *MANAGEMENT_OK)
    time.sleep(3.0)
    editing = grab(os.path.join(output, "editing.png"))
    if backing(editing, MANAGEMENT_SCREEN) > 0.3:
        fail("the management window stayed open after OK")
    expect_lines(editing, EDIT_BAR, 1, "edit action bar")
    left, top, right, bottom = screen_box(editing, *MODELS_ROW)
    row = share(editing, left / editing.width, top / editing.height, right / editing.width,
                bottom / editing.height, is_bag_row)
    print("bag of models: its first row fills %.2f of its place" % row)
    if row < 0.5:
        fail("the bag of models lists no model")
    # The house taken up from the bag is carried, its footprint on the ground, and F puts it down on the lot.
    click_screen(window, width, height, *FIRST_MODEL)
    time.sleep(3.0)
    carrying = grab(os.path.join(output, "carrying.png"))
    if changed_pixels(editing, carrying) < 200:
        fail("taking the house up from the bag changed nothing on the screen")
    hold("f", 0.25)
    road.wait_for(ZONE + r"model placed on the property", 20)
    time.sleep(3.0)
    placed = grab(os.path.join(output, "placed.png"))
    walls = share(placed, *HOUSE_BOX, is_house_wall)
    before = share(carrying, *HOUSE_BOX, is_house_wall)
    print("the house's walls fill %.3f of where it was put down (%.3f while carried)" % (walls, before))
    if walls < 0.02 or walls < before + 0.015:
        fail("the house put down on the lot is not seen standing there")
    left, top, right, bottom = screen_box(placed, *MODELS_ROW)
    row = share(placed, left / placed.width, top / placed.height, right / placed.width,
                bottom / placed.height, is_bag_row)
    print("bag of models once the house is put down: its first row fills %.2f of its place" % row)
    if row > 0.3:
        fail("the bag of models still lists the house put down on the lot")


# The other player stays away; the test server prints the movement updates and the zone's events.
CASES = {
    "property": (case_property, 100000, ("--other-player-seconds", "-1", "--log-movement"), ()),
}


if __name__ == "__main__":
    sys.exit(road_test.run_case(sys.argv[1:], CASES, __doc__, lambda case: road_test.Road))
