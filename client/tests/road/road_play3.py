#!/usr/bin/env python3
"""A player's session in the window: the chat window read back with the wheel, the coins on the HUD's bar, a
click on the exhibit and the choice build's choices, looked at on screen and in the test server's log.

usage: road_play3.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

The run and its pictures as in road_test.py. Cases:

  chatscroll  with the chat window full ("/help" twice), the wheel
          turned over it scrolls its lines back and the camera keeps its distance (the avatar stays its size);
          the same wheel over the world zooms in
  hudcoins  the HUD's bar counts the player's coins from the start, and the count changes when a brick is
          bought at the vendor
  exhibitclick  a click on the model an exhibit shows opens the exhibit's voting screen and casts no skill
          at it: the test server hears the vote and no cast
  choicenames  the choice build's window names its two choices after their models, not "Choice 1" and
          "Choice 2": each row's text is as long as a model's name
  petkeys  the taming screen's Build pressed before any piece is picked stays, and builds once the pieces
          are; the pet named, W walks the avatar and types nothing into the chat field
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_chat  # noqa: E402
import road_pet  # noqa: E402
import road_qbuild  # noqa: E402
import road_test as road_kit  # noqa: E402
from road_play2 import until as look  # noqa: E402
from road_building import screen_box  # noqa: E402
from road_interaction import SERVER, VENDOR, ZONE, into_world, stand_still, top_row_buttons, trade, walk_to  # noqa: E402
from road_test import changed_in, click_at, fail, grab, hold, share, type_text, xdotool  # noqa: E402


def avatar_share(image):
    return share(image, 0.0, 0.0, 1.0, 1.0, road_kit.is_avatar)


def point_hud(window, width, height, x, y):
    """The pointer moved to a point of the HUD's movie and nudged there: SDL under Xvfb sees a move of
    xdotool's only with a motion of the pointer's own. The caller waits for what it looks at."""
    left, top, scale = road_kit.hud_placement(width, height)
    xdotool("mousemove", "--window", window, int(left + x * scale), int(top + y * scale))
    xdotool("mousemove_relative", "--", "1", "0")


# The camera eases to a new distance within a second (the zoom case): a wheel that moved it shows by then.
CAMERA_SETTLES = 1.5
def text_changed(before, after, box):
    """How many pixels of the box turned into white text or out of it: the lines, not the world behind the
    window's see-through ground."""
    left, top, right, bottom = (int(v) for v in box)
    return sum(1 for y in range(top, bottom, 2) for x in range(left, right, 2)
               if road_kit.is_white_text(*before.pixel(x, y)) != road_kit.is_white_text(*after.pixel(x, y)))


def case_chatscroll(road, output):
    road_chat.in_world(road, output)
    window, width, height = road_kit.focused_window()
    road_kit.grab_with_avatar(os.path.join(output, "scroll-avatar.png"))
    # "/help" answers with about as many lines as the window's nine rows: twice, more than it shows.
    for count in (1, 2):
        xdotool("key", "Return")
        type_text("/help")
        xdotool("key", "Return")
        road.wait_for_count(r"kyntestserver: typed line \"/help\"", count, 30)
    full = grab(os.path.join(output, "scroll-full.png"))
    box = road_kit.hud_box(full, *road_chat.CHAT_LINES)
    start = avatar_share(full)
    # The pointer over the window's lines; the pause lets the scene's frames see it resting there (nothing
    # outside the client shows when they have).
    point_hud(window, width, height, 240, 540)
    time.sleep(1.0)
    before = grab(os.path.join(output, "scroll-before.png"))
    xdotool("click", "4")
    look(output, "scroll-back.png", lambda image: text_changed(before, image, box), lambda n: n >= 40,
         "pixels of the chat window's text changed by the wheel")
    time.sleep(CAMERA_SETTLES)  # the window in which a zoom would show, on purpose
    kept = avatar_share(grab(os.path.join(output, "scroll-after.png")))
    print("avatar's share of the view: %.3f before the wheel over the chat window, %.3f after" % (start, kept))
    if abs(kept - start) > max(0.01, 0.25 * start):
        fail("the wheel over the chat window moved the camera (avatar %.3f -> %.3f)" % (start, kept))
    # Off the window the same wheel zooms: the check above sees a zoom when there is one.
    point_hud(window, width, height, 900, 300)
    time.sleep(1.0)
    xdotool("click", "4")
    look(output, "scroll-world-zoom.png", avatar_share,
         lambda value: abs(value - kept) > max(0.01, 0.25 * kept),
         "avatar's share of the view after the wheel over the world (%.3f before)" % kept)


# The coin counter on the HUD's bar, left of its buttons, in the HUD movie's pixels, in yellow.
COINS = (956, 2, 1096, 22)


def coin_pixels(image):
    return road_kit.pixels_where(image, road_kit.hud_box(image, *COINS), road_chat.is_notice)


def case_hudcoins(road, output):
    into_world(road, output)
    window = road_kit.find_client_window()
    counted, _ = look(output, "coins-start.png", lambda image: len(coin_pixels(image)), lambda n: n >= 30,
                      "pixels of the coin counter on the HUD's bar")
    walk_to(road, (VENDOR[0] - 4.0, VENDOR[1] - 1.0), 1.5)
    hold("e", 0.25)
    road.wait_for(ZONE + r"vendor opened", 20)
    look(output, "coins-vendor.png", lambda image: len(top_row_buttons(image)), lambda n: n >= 1,
         "buttons in the vendor window's first row")
    trade(road, window, output, "coins-vendor.png", 0, r"bought template 3")
    box = road_kit.hud_box(counted, *COINS)
    look(output, "coins-bought.png", lambda image: changed_in(counted, image, box, step=1), lambda n: n >= 12,
         "pixels of the coin counter changed by the purchase")


def case_exhibitclick(road, output):
    # The pet case's own road to the exhibit, the model it shows clicked (the pet case clicks the pedestal)
    # until the voting screen opens, Vote cast. Counted from the click that opened the voting screen: the clicks
    # before it went by the exhibit.
    before = road_pet.case_exhibit(road, output, on_model=True)
    casts = road.count(ZONE + r"skill 1 cast") - before
    print("skills cast by the click that opened the voting screen and after it: %d (%d before it)" % (casts, before))
    if casts:
        fail("the click on the exhibit also cast the player's skill at it (%d casts)" % casts)


# The chat field's text, in the HUD movie's pixels (res/ui/ingame/hud.lua).
CHAT_FIELD = (116, 688, 488, 710)


def case_petkeys(road, output):
    """The taming screen's Build pressed before any piece is picked does nothing and stays; the pieces picked,
    it builds; the pet named, W walks the avatar and types nothing into the chat field."""
    into_world(road, output)
    window = road_kit.find_client_window()
    walk_to(road, road_pet.BY_PET, 1.0)
    stand_still(road)
    hold("e", 0.25)
    road.wait_for(ZONE + r"pet taming begun", 20)

    def screen_box(image):
        return tuple(f * d for f, d in zip(road_pet.TAMING_SCREEN, (image.width, image.height) * 2))

    def buttons_and_pieces(image):
        return (len(road_kit.pixels_where(image, screen_box(image), road_pet.is_button_blue)),
                len(road_pet.pieces(image)))

    # The tutorial's tip comes first; the screen with its buttons and the pieces follow.
    opened, _ = look(output, "taming-open.png", buttons_and_pieces, lambda v: v[0] >= 100 and v[1] == 4,
                     "blue button pixels of the taming screen and pieces over the player's head", seconds=40.0)
    found = road_pet.pieces(opened)
    box = screen_box(opened)
    blue = road_kit.pixels_where(opened, box, road_pet.is_button_blue)
    xs, ys = [p[0] for p in blue], [p[1] for p in blue]
    # Build is the left one of the screen's two buttons.
    left = [p for p in blue if p[0] < (min(xs) + max(xs)) // 2]
    build = ((min(p[0] for p in left) + max(p[0] for p in left)) // 2, (min(ys) + max(ys)) // 2)
    click_at(window, build)
    time.sleep(4.0)  # a build short of its pieces would fail within three seconds and hide the button: on purpose
    pressed = grab(os.path.join(output, "taming-build-pressed.png"))
    kept = len(road_kit.pixels_where(pressed, box, road_pet.is_button_blue))
    print("pixels of the taming screen's blue buttons: %d before Build was pressed, %d after" % (len(blue), kept))
    if kept < len(blue) * 0.8:
        fail("Build pressed with no piece picked took the button away (%d of %d pixels left)" % (kept, len(blue)))
    # The pieces take clicks once they stand still, as in the taming case: found again where they stand now.
    found = road_pet.settled_pieces(output, "taming-still.png")
    found.sort(key=lambda b: b[2] - b[0], reverse=True)
    for piece in found[:2]:
        click_at(window, road_pet.centre(piece))
        time.sleep(1.0)
    picked, _ = look(output, "pieces-picked.png",
                     lambda image: len(road_kit.pixels_where(image, box, road_pet.is_ready_green)),
                     lambda n: n >= 100, "pixels of a green Build once the model's bricks are picked")
    road_pet.click_button(window, picked, box, road_pet.is_ready_green, "no green Build")
    road.wait_for(ZONE + r"pet tamed", 30)
    # The naming box (res/ui/ingame/hud.lua) over the middle of the HUD, in its dark blue.
    look(output, "pet-naming.png", lambda image: len(road_kit.pixels_where(
        image, road_kit.hud_box(image, 490, 340, 790, 400), road_pet.is_taming_panel)),
         lambda n: n >= 500, "pixels of the naming box")
    type_text(road_pet.PET_NAME)
    hold("Return", 0.2)
    road.wait_for(ZONE + r"pet named", 20)
    road.wait_for(ZONE + r"pet taming won", 20)
    named = grab(os.path.join(output, "pet-named.png"))
    field = road_kit.hud_box(named, *CHAT_FIELD)
    moved = road.count(road_kit.MOVEMENT)
    hold("w", 0.6)
    road.wait_for_count(road_kit.MOVEMENT, moved + 2, 20)
    walked = grab(os.path.join(output, "pet-named-walked.png"))
    typed = len(road_kit.pixels_where(walked, field, road_kit.is_white_text))
    print("white pixels in the chat field after W: %d (%d before)" % (
        typed, len(road_kit.pixels_where(named, field, road_kit.is_white_text))))
    if typed > len(road_kit.pixels_where(named, field, road_kit.is_white_text)) + 5:
        fail("W after the pet's naming typed into the chat field")


def row_text_width(image, row):
    """How wide the white text of a choice build row (its box in the screens' movie) is, in movie pixels."""
    found = road_kit.pixels_where(image, screen_box(image, *row), road_kit.is_white_text)
    if not found:
        return 0
    xs = [p[0] for p in found]
    return (max(xs) - min(xs)) * 1280.0 / image.width


# The choice window's two rows (res/ui/ingame/Building.lua): below its title, 28 pixels apart.
CHOICE_ROWS = ((448, 234, 832, 260), (448, 262, 832, 288))
# "Choice 1" at the rows' size is some 60 pixels wide; the models' names ("Sample Quick Build Tower") three
# times that.
NAMED_WIDTH = 120


def case_choicenames(road, output):
    road_qbuild.use_spot(road, output, road_qbuild.BY_CHOICE_BUILD, r"choice build opened", "choice-window.png",
                         lambda image: road_qbuild.lines_in(image, road_qbuild.CHOICE_WINDOW) >= 3)
    look(output, "choice-names.png", lambda image: [round(row_text_width(image, row)) for row in CHOICE_ROWS],
         lambda widths: all(width >= NAMED_WIDTH for width in widths),
         "widths of the choice rows' texts (movie pixels; a model's name is %d or more)" % NAMED_WIDTH)


CASES = {
    "chatscroll": (case_chatscroll, 100000, ("--log-movement",), ()),
    "hudcoins": (case_hudcoins, 100000, SERVER, ()),
    "exhibitclick": (case_exhibitclick, 100000, SERVER, ()),
    "choicenames": (case_choicenames, 100000, SERVER, ()),
    "petkeys": (case_petkeys, 100000, SERVER, ()),
}

if __name__ == "__main__":
    road_kit.CASES.update(CASES)
    sys.exit(road_kit.main(sys.argv[1:]))
