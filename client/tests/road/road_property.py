#!/usr/bin/env python3
"""The sample zone's property played under a virtual X display with keys and mouse as a user would.

usage: road_property.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

Cases:

  property  E at the entrance behind the spawn point lists the lot, and a click on its row takes the player
            onto it; E at its vendor opens the rental window, whose Rent button rents it: the plaque, hidden
            before, shows its board on the lot; E at the plaque opens the management window with the lot's
            name, owner, rent and population and starts the owner's edit mode, and OK closes it: the edit
            action bar stays and the bag
            of models lists the house the lot comes with; a click on it takes it up and F puts it down on the lot,
            where it stands, and the bag of models lists it no more
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test  # noqa: E402
from road_building import click_screen, screen_box  # noqa: E402
from road_interaction import ZONE, distance, into_world, position, stand_still, walk_to  # noqa: E402
from road_test import (changed_pixels, fail, focused_window, grab, hold, is_white_text,  # noqa: E402
                       pixels_where, share)
from road_waits import grab_changed, grab_settled, grab_until, until  # noqa: E402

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


def use(road, output, by, event, picture, box, least, looked=None, seen=None):
    """Walked to the place, E, the test server's word of it and the screen's picture once at least so many
    lines of text show in the box of its movie; with a name for it, the picture before E too, which the
    test seen, given one, looks at first."""
    walk_to(road, by, 1.2)
    stand_still(road)
    before = grab_settled(os.path.join(output, looked), seconds=5.0, besides_avatar=True) if looked else None
    if seen is not None:
        seen(before)
    hold("e", 0.25)
    road.wait_for(ZONE + event, 20)
    # The screen's rows come a frame or more after the server's answer; its last line with them.
    grab_until(os.path.join(output, picture), lambda image: lines_of(image, box) >= least)
    image = grab_settled(os.path.join(output, picture), screen_box(grab(os.path.join(output, picture)), *box),
                         seconds=5.0)
    return (image, before) if looked else image


def lines_of(image, box):
    """About how many lines of white text the box of a screen's movie shows, by the height the text takes there
    (the screens' lines, 16 points apart, touch each other in a small window)."""
    rows = sorted({y for _, y in pixels_where(image, screen_box(image, *box), is_white_text)})
    return int(round((rows[-1] - rows[0]) * 720.0 / image.height / 16.0)) + 1 if rows else 0


def expect_lines(image, box, least, what):
    """At least so many lines of white text in the box of a screen's movie, by the height the text takes there
    (the screens' lines, 16 points apart, touch each other in a small window)."""
    found = lines_of(image, box)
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


def is_plaque_board(r, g, b):
    """The plaque's green board (0.1, 0.6, 0.3), lit, in shade or under the chat window's dark; unlike the
    grass, whose red stands above its blue, the sky's and the markers' blue, and the pet's lighter green
    (about 50, 170, 65), whose red is more than a quarter of its green."""
    return g > 50 and g > 1.5 * b and b > r + 12 and g > 4 * r


def board_band(image):
    """The band of the picture the plaque's board stands in, a few metres ahead of the camera behind the avatar
    (its board about 0.42 to 0.61 of the picture's height down), whatever way the avatar faces."""
    return 0, int(image.height * 0.3), image.width, int(image.height * 0.75)


def plaque_board(image):
    """About how many of the band's pixels show the plaque's board, by every other pixel of every other row
    (the board, some 1,000 pixels near, shows in a few hundred of them)."""
    left, top, right, bottom = board_band(image)
    return 4 * sum(1 for y in range(top, bottom, 2) for x in range(left, right, 2)
                   if is_plaque_board(*image.pixel(x, y)))


# The plaque's board, three or four metres off, as the camera behind the avatar shows it facing it.
BOARD_SHOWN = 300


def look_around(output, name, image=None):
    """The plaque's board pixels in looks all round from where the avatar stands, the picture given first: it
    turns on the spot between them, a whole turn and more, until a look shows the board. The counts and the
    last look."""
    boards = []
    for _ in range(12):
        if image is None:
            path = os.path.join(output, name)
            image = grab_settled(path, board_band(grab(path)), seconds=5.0, besides_avatar=True)
        boards.append(plaque_board(image))
        if boards[-1] >= BOARD_SHOWN:
            break
        hold("Left", 0.12)
        image = None
    return boards, image


def share_row(image):
    """The share of the bag of models' first row that shows a row of it."""
    left, top, right, bottom = screen_box(image, *MODELS_ROW)
    return share(image, left / image.width, top / image.height, right / image.width, bottom / image.height,
                 is_bag_row)


# Where the house stands once put down in front of the avatar, as the camera behind it shows it (fractions of
# the picture).
HOUSE_BOX = (0.30, 0.50, 0.70, 0.80)


def enter_lot(road, output, window, width, height):
    """E at the entrance lists the one lot; its row takes the player there."""
    listed = use(road, output, BY_ENTRANCE, r"property list shown", "entrance.png", ENTRANCE_SCREEN, 3)
    expect_lines(listed, ENTRANCE_SCREEN, 3, "entrance's list")
    click_screen(window, width, height, *FIRST_LOT)
    road.wait_for(ZONE + r"property entered", 20)
    # The server puts the avatar there: its next movement updates tell where it stands.
    at = until(lambda: (lambda place: place if place is not None and distance(place, ARRIVAL) <= 3.0 else None)(
        position(road)), seconds=10.0) or position(road)
    print("after entering, the avatar stands at %s" % (at,))
    if at is None or distance(at, ARRIVAL) > 3.0:
        fail("entering the lot did not take the avatar onto it (%s)" % (at,))
    entered = grab_until(os.path.join(output, "entered.png"),
                         lambda image: backing(image, ENTRANCE_SCREEN) <= 0.3, seconds=10.0)
    if backing(entered, ENTRANCE_SCREEN) > 0.3:
        fail("the entrance's list stayed open once the lot was entered")


def rent_lot(road, output, window, width, height, rented_seen=None):
    """Its vendor rents it out: the plaque, hidden while nobody owns the lot, shows itself once rented. Before
    the rent the avatar looks all round from where it will stand by the plaque (a walk ends facing whichever
    way its last step went). The board's pixels in those looks; the test rented_seen, given one, looks at the
    screen as soon as the test server rented the lot."""
    walk_to(road, BY_PLAQUE, 1.2)
    stand_still(road)
    unrented, _ = look_around(output, "unrented.png")
    print("before the rent, the plaque's board by it: %s pixels in looks all round" % unrented)
    rental = use(road, output, BY_VENDOR, r"property vendor opened", "rental.png", VENDOR_SCREEN, 4)
    expect_lines(rental, VENDOR_SCREEN, 4, "rental window")
    click_screen(window, width, height, *RENT_BUTTON)
    road.wait_for(ZONE + r"property rented", 20)
    if rented_seen is not None:
        rented_seen()
    rented = grab_until(os.path.join(output, "rented.png"), lambda image: backing(image, VENDOR_SCREEN) <= 0.3,
                        seconds=10.0)
    if backing(rented, VENDOR_SCREEN) > 0.3:
        fail("the rental window stayed open once the lot was rented")
    return unrented


def edit_lot(road, output, window, width, height, unrented):
    """Its plaque, walked to, stands on the lot with its board, which looks all round from there before the
    rent did not show; it opens the management window once, and its owner's edit mode with its action bar and
    the bag of models, which holds the house the lot comes with. The picture of edit mode once the management
    window is closed."""
    def plaque_stands(by_plaque):
        # The camera behind the avatar may see the board edge-on: it turns on the spot until the board faces
        # the camera, as the looks before the rent did from here.
        rented, _ = look_around(output, "by-plaque.png", by_plaque)
        print("once rented, the plaque's board by it: %s pixels in looks all round" % rented)
        if max(rented) < BOARD_SHOWN:
            fail("the plaque does not stand on the lot once it is rented (%d pixels of its board by it at most)"
                 % max(rented))
        if max(unrented) >= BOARD_SHOWN:
            fail("the plaque shows before anybody rents the lot (%d pixels of its board in a look from by it)"
                 % max(unrented))
    managed, _ = use(road, output, BY_PLAQUE, r"property management opened", "management.png", MANAGEMENT_SCREEN,
                     10, looked="by-plaque.png", seen=plaque_stands)
    expect_lines(managed, MANAGEMENT_SCREEN, 10, "management window")
    road.wait_for(ZONE + r"property editing", 20)
    click_screen(window, width, height, *MANAGEMENT_OK)
    editing = grab_until(os.path.join(output, "editing.png"),
                         lambda image: backing(image, MANAGEMENT_SCREEN) <= 0.3 and lines_of(image, EDIT_BAR) >= 1,
                         seconds=10.0)
    editing = grab_settled(os.path.join(output, "editing.png"), screen_box(editing, *MODELS_ROW), seconds=5.0)
    if backing(editing, MANAGEMENT_SCREEN) > 0.3:
        fail("the management window stayed open after OK")
    expect_lines(editing, EDIT_BAR, 1, "edit action bar")
    row = share_row(editing)
    print("bag of models: its first row fills %.2f of its place" % row)
    if row < 0.5:
        fail("the bag of models lists no model")
    return editing


def place_house(road, output, window, width, height, editing):
    """The house taken up from the bag is carried, its footprint on the ground, and F puts it down on the lot,
    where it stands, and the bag of models lists it no more. The picture once it stands there."""
    click_screen(window, width, height, *FIRST_MODEL)
    carrying = grab_changed(os.path.join(output, "carrying.png"), editing, (0, 0, editing.width, editing.height),
                            least=200)
    # The footprint follows the avatar a frame or two after it is taken up.
    carrying = grab_settled(os.path.join(output, "carrying.png"), seconds=5.0, besides_avatar=True)
    if changed_pixels(editing, carrying) < 200:
        fail("taking the house up from the bag changed nothing on the screen")
    # A press that lands before the carry has taken hold (a slow frame under load) puts nothing down and leaves
    # the house carried: it is pressed again then, never while a placement is on its way.
    # The house comes down some four metres ahead of the avatar, which the plaque left facing it by the lot's
    # near edge: facing out of the lot, the house is refused as outside it (11), as it should be, and the avatar
    # turns and puts it down again, as a player would.
    placed_line = ZONE + r"model placed on the property"
    refused_line = ZONE + r"model placement refused.*"
    put_down = placed_line + "|" + refused_line
    for attempt in range(3):
        answers = road.count(put_down)
        hold("f", 0.25)
        if not until(lambda: road.count(put_down) > answers, seconds=10.0):
            print("F put nothing down within 10 s: pressed again")
            hold("f", 0.5)
        road.wait_for_count(put_down, answers + 1, 20)
        if road.count(placed_line):
            break
        refused = re.findall(refused_line, road.text())[-1]
        if "(11)" not in refused or attempt == 2:
            fail("the house was not put down: %s" % refused)
        print("%s: the avatar turns and puts the house down again" % refused)
        hold("Left", 0.6)
        carrying = grab_settled(os.path.join(output, "carrying.png"), seconds=5.0, besides_avatar=True)
    before = share(carrying, *HOUSE_BOX, is_house_wall)
    placed = grab_until(os.path.join(output, "placed.png"),
                        lambda image: share(image, *HOUSE_BOX, is_house_wall) >= max(0.02, before + 0.015) and
                        share_row(image) <= 0.3)
    walls = share(placed, *HOUSE_BOX, is_house_wall)
    print("the house's walls fill %.3f of where it was put down (%.3f while carried)" % (walls, before))
    if walls < 0.02 or walls < before + 0.015:
        fail("the house put down on the lot is not seen standing there")
    row = share_row(placed)
    print("bag of models once the house is put down: its first row fills %.2f of its place" % row)
    if row > 0.3:
        fail("the bag of models still lists the house put down on the lot")
    return placed


def case_property(road, output):
    into_world(road, output)
    window, width, height = focused_window()
    enter_lot(road, output, window, width, height)
    unrented = rent_lot(road, output, window, width, height)
    editing = edit_lot(road, output, window, width, height, unrented)
    place_house(road, output, window, width, height, editing)


# The other player stays away; the test server prints the movement updates and the zone's events.
CASES = {
    "property": (case_property, 100000, ("--other-player-seconds", "-1", "--log-movement"), ()),
}


if __name__ == "__main__":
    sys.exit(road_test.run_case(sys.argv[1:], CASES, __doc__, lambda case: road_test.Road))
