#!/usr/bin/env python3
"""The sample zone's property rented and edited under a virtual X display, looked at where its texts and its
edit bar show.

usage: road_property2.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

Cases:

  propertyedit  the rental's tooltip breaks its line where its text does ("You rented Brick Lane." over "Now go
                over there and build!"); once the house is put down the edit bar lights the mode before the carry
                again, its Behaviors button lights its own mode, and Done leaves edit mode: the test server ends
                it and the bar goes; the action bar's label of the editor's skill is its name, which fits its
                slot, not the locale key, which runs past it
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test  # noqa: E402
from road_building import click_screen, screen_box  # noqa: E402
from road_interaction import ZONE, into_world  # noqa: E402
from road_property import backing, edit_lot, enter_lot, place_house, rent_lot  # noqa: E402
from road_test import fail, focused_window, is_white_text, pixels_where, share  # noqa: E402
from road_waits import grab_until  # noqa: E402

# The tooltip's text above the action bar, on its movie (1280 x 720, stretched over the window).
TOOLTIP_TEXT = (396, 524, 884, 590)
# The edit bar's buttons (the modes Place and Behaviors, and Done) and a point of each to click clear of the
# action bar's slots, which lie under the bar's middle; the bar's left end, where no slot lies.
PLACE_BUTTON = (310, 676, 430, 700)
BEHAVIORS_BUTTON = (436, 676, 556, 700)
BEHAVIORS_CLICK = (465, 688)
DONE_CLICK = (922, 688)
EDIT_BAR_LEFT = (310, 645, 490, 705)
# The action bar's second slot, the editor's skill's, where its label's line lies, and the gaps beside it
# that a label wider than the slot runs into.
SECOND_SLOT_LABEL = (576, 644, 632, 662)
SLOT_GAPS = ((562, 644, 574, 662), (634, 644, 646, 662))


def text_height(image, box):
    """How tall, in the movie's pixels, the white text in the box of a movie stands (0 for none)."""
    rows = sorted({y for _, y in pixels_where(image, screen_box(image, *box), is_white_text)})
    return (rows[-1] - rows[0] + 1) * 720.0 / image.height if rows else 0.0


def is_lit(r, g, b):
    """The edit bar's button of the current mode (0x6A8AC0; the others are 0x3C5A80)."""
    return abs(r - 0x6A) < 14 and abs(g - 0x8A) < 14 and abs(b - 0xC0) < 14


def lit(image, box):
    left, top, right, bottom = screen_box(image, *box)
    return share(image, left / image.width, top / image.height, right / image.width, bottom / image.height,
                 is_lit) >= 0.4


def white_in(image, box):
    return len(pixels_where(image, screen_box(image, *box), is_white_text))


def case_propertyedit(road, output):
    into_world(road, output)
    window, width, height = focused_window()
    enter_lot(road, output, window, width, height)

    # A line of the tooltip's size stands under 20 of the movie's pixels; two lines over 24.
    def two_lines():
        shown = grab_until(os.path.join(output, "rented-tooltip.png"),
                           lambda image: text_height(image, TOOLTIP_TEXT) > 24, seconds=8.0)
        tall = text_height(shown, TOOLTIP_TEXT)
        print("the rental's tooltip: its text stands %.0f pixels of the movie tall" % tall)
        if tall == 0:
            fail("the rental's tooltip does not show")
        if tall <= 24:
            fail("the rental's tooltip shows its text on one line (%.0f pixels tall): the line break is not "
                 "drawn as one" % tall)
    unrented = rent_lot(road, output, window, width, height, rented_seen=two_lines)
    editing = edit_lot(road, output, window, width, height, unrented)
    if not lit(editing, PLACE_BUTTON):
        fail("the edit bar does not light its Place mode when edit mode starts")
    placed = place_house(road, output, window, width, height, editing)

    # The carry over, the editor is back in the mode it was in before, which the bar shows a second later.
    back = grab_until(os.path.join(output, "put-down.png"), lambda image: lit(image, PLACE_BUTTON), seconds=10.0)
    if not lit(back, PLACE_BUTTON):
        fail("once the house is put down the edit bar lights no mode: the editor still carries it")
    click_screen(window, width, height, *BEHAVIORS_CLICK)
    behaviours = grab_until(os.path.join(output, "behaviors.png"),
                            lambda image: lit(image, BEHAVIORS_BUTTON) and not lit(image, PLACE_BUTTON),
                            seconds=10.0)
    if not lit(behaviours, BEHAVIORS_BUTTON) or lit(behaviours, PLACE_BUTTON):
        fail("the edit bar's Behaviors button does not switch the editor to its mode")

    # Done: the test server ends edit mode, and the bar goes.
    if backing(placed, EDIT_BAR_LEFT) < 0.5:
        fail("the edit bar does not show while the lot is edited")
    click_screen(window, width, height, *DONE_CLICK)
    road.wait_for(ZONE + r"property editing left", 20)
    left = grab_until(os.path.join(output, "left.png"), lambda image: backing(image, EDIT_BAR_LEFT) <= 0.3,
                      seconds=10.0)
    print("the edit bar's backing fills %.2f of its left end while editing, %.2f after Done"
          % (backing(placed, EDIT_BAR_LEFT), backing(left, EDIT_BAR_LEFT)))
    if backing(left, EDIT_BAR_LEFT) > 0.3:
        fail("the edit bar stays once edit mode is left")

    # Out of the bar's way, the editor's skill's label on the action bar: its name, within its slot.
    inside = white_in(left, SECOND_SLOT_LABEL)
    beside = sum(white_in(left, gap) for gap in SLOT_GAPS)
    print("the editor's skill's label: %d white pixels in its slot, %d in the gaps beside it" % (inside, beside))
    if inside == 0:
        fail("the action bar shows no label for the editor's skill")
    if beside > 0:
        fail("the action bar's label for the editor's skill runs past its slot: the locale's key, not its name")


# The other player stays away; the test server prints the movement updates and the zone's events.
CASES = {
    "propertyedit": (case_propertyedit, 100000, ("--other-player-seconds", "-1", "--log-movement"), ()),
}


if __name__ == "__main__":
    sys.exit(road_test.run_case(sys.argv[1:], CASES, __doc__, lambda case: road_test.Road))
