#!/usr/bin/env python3
"""The sample zone's wild pet tamed and its exhibit met under a virtual X display.

usage: road_pet.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

Runs the README's run command as road_interaction.py does and plays the zone's wild pet by keys and mouse.
Cases:

  pettaming  E beside the wild pet starts its taming: the taming screen opens with the pieces to pick and the
             time left, and four bricks float over the player's head, two of them the long bricks of the
             pet's model; the long ones clicked, the screen's Build turns green, and pressed it builds the
             model: the pet is tamed, the naming box asks its name, typed and given by Enter, and the taming
             screen and the pieces are gone, and the avatar is drawn again
  exhibit    the exhibit beside the spawn point, its model drawn on its pedestal, clicked beside it, opens its
             voting screen with the lines of the model's name, description, owner and votes and the player's
             votes left, and Vote casts a vote for the model (the test server counts it) and closes the screen
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test  # noqa: E402
from road_interaction import SERVER, ZONE, into_world, near, stand_still, walk_to  # noqa: E402
from road_property import lines_of  # noqa: E402
from road_clock import Deadline  # noqa: E402
from road_test import click_at, fail, grab, hold, share, type_text  # noqa: E402
from road_waits import grab_settled, grab_until  # noqa: E402

# The wild pet (kynresmgr2/levelloaders/tests/SampleZone.h), whose reach is 4 m: the player stands south of
# it, so that the pieces' grid, laid out along x, stands across the view.
PET = (40.0, 35.0)
BY_PET = (40.0, 32.0)
# The taming screen's place (res/ui/ingame/Building.lua) as fractions of the window, and its colours: the
# panel, its Build button once enough pieces are picked.
TAMING_SCREEN = (0.33, 0.76, 0.67, 0.93)
PET_NAME = "Sprout"
# The exhibit (SampleZone.h) on the left of the spawn point, whose reach is 6 m, and its voting screen's place.
EXHIBIT = (33.0, 24.0)
BY_EXHIBIT = (33.0, 28.5)
VOTING_SCREEN = (0.33, 0.25, 0.67, 0.56)
# The voting screen's body on its movie (res/ui/ingame/Building.lua, 1280 x 720 stretched over the window),
# between its title and its buttons, and the lines it shows: the model's name, its description, its owner and
# creator, its votes and the player's votes left.
VOTING_TEXT = (430, 208, 850, 362)
VOTING_LINES = 5
# The HUD's naming box (res/ui/ingame/hud.lua) and its backing's colour.
NAMING_BOX = (480, 300, 800, 410)


def is_naming_backing(r, g, b):
    return near((r, g, b), (0x20, 0x28, 0x38), 14)


def is_pedestal_top(r, g, b):
    """The pedestal's lit gold top (tools/samplecontent: 0.85, 0.65, 0.15: green some 0.76 of red), not the
    characters' yellow heads (green 0.83 of red and more), which stand beside it on the screen."""
    return r > 200 and 0.68 * r <= g <= 0.8 * r and b < 0.35 * g


def is_model_roof(r, g, b):
    """The red roof of the exhibit's model (tools/samplecontent: 0.7, 0.15, 0.1: green and blue some 0.21 and
    0.14 of red, lit or in shade), not the avatar's orange shirt (green some 0.32 of red, next to no blue),
    which shows right above the pedestal when the avatar stands behind it: a click there is a click on the
    avatar."""
    return r > 110 and 0.15 * r <= g <= 0.27 * r and 0.08 * r <= b <= 0.2 * r


def is_button_blue(r, g, b):
    return near((r, g, b), (0x3C, 0x5A, 0x80), 10)


def is_taming_panel(r, g, b):
    """The screens' dark blue backing, which lets a little of the world through."""
    return r < 70 and g < 80 and b < 100 and b > r + 8


def is_ready_green(r, g, b):
    return near((r, g, b), (0x40, 0x80, 0x40), 12)


def is_piece(r, g, b):
    """The pieces' flat grey, drawn in the shader kind of the floating bricks: alike in all three channels,
    unlike the grey bubble's tinted ground."""
    return max(r, g, b) - min(r, g, b) <= 3 and 140 <= r <= 220


def pieces(image):
    """The pieces over the player's head, as boxes (left, top, right, bottom) of the grey found on a grid of
    every third pixel above the screens, grouped where they touch."""
    step = 3
    found = set()
    for y in range(int(0.16 * image.height), int(0.6 * image.height), step):
        for x in range(0, int(0.82 * image.width), step):
            if is_piece(*image.pixel(x, y)):
                found.add((x, y))
    boxes = []
    while found:
        frontier = [found.pop()]
        group = list(frontier)
        while frontier:
            x, y = frontier.pop()
            for q in ((x + step, y), (x - step, y), (x, y + step), (x, y - step)):
                if q in found:
                    found.discard(q)
                    group.append(q)
                    frontier.append(q)
        if len(group) >= 20:
            xs = [p[0] for p in group]
            ys = [p[1] for p in group]
            boxes.append((min(xs), min(ys), max(xs), max(ys)))
    return boxes


def click_button(window, image, box, colour, missing):
    """A click on the middle of the button of that colour within the box (pixels) of the picture."""
    found = road_test.pixels_where(image, box, colour)
    print("%d pixels of the button's colour" % len(found))
    if len(found) < 100:
        fail(missing)
    xs = [p[0] for p in found]
    ys = [p[1] for p in found]
    click_at(window, ((min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2))


def centre(box):
    return ((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)


def settled_pieces(output, name):
    """The pieces over the player's head once they stand still in the faded world, where they take clicks:
    found in a picture taken after the region above the screens stopped changing."""
    settled = grab(os.path.join(output, name))
    grab_settled(os.path.join(output, name),
                 (0, int(0.16 * settled.height), int(0.82 * settled.width), int(0.6 * settled.height)),
                 seconds=15.0, still=3)
    found = pieces(grab_until(os.path.join(output, name), lambda image: len(pieces(image)) == 4, seconds=10.0))
    print("pieces over the player's head: %s" % found)
    if len(found) != 4:
        fail("%s shows %d pieces over the player's head, not the puzzle's 4" % (name, len(found)))
    return found


def screen_shown(output, name, place, what, shown=lambda image: True):
    """The window's picture, with the screen's backing over most of its place (and what else the test wants
    shown), looked at until it is or the time is up."""
    image = grab_until(os.path.join(output, name),
                       lambda image: share(image, *place, is_taming_panel) >= 0.3 and shown(image), seconds=30.0)
    panel = share(image, *place, is_taming_panel)
    print("%s's panel %.3f of its place" % (what, panel))
    if panel < 0.3:
        fail("no %s in %s (%.3f)" % (what, name, panel))
    return image


def case_pettaming(road, output):
    into_world(road, output)
    window = road_test.find_client_window()
    walk_to(road, BY_PET, 1.0)
    stand_still(road)
    # The pet answers E once the client counts it near, which a slow frame may not have done yet when the
    # avatar comes to rest: a press it did not answer is made again, as a player would.
    begun = ZONE + r"pet taming begun"
    for _ in range(2):
        hold("e", 0.25)
        end = Deadline(10.0)
        while not road.count(begun) and not end.passed():
            time.sleep(0.3)
        if road.count(begun):
            break
        print("E began no taming within 10 s: pressed again")
    road.wait_for(begun, 20)
    # The tutorial's tip first; the grey bubble fades in over the first seconds, the pieces after it.
    screen_shown(output, "taming-open.png", TAMING_SCREEN, "taming screen", lambda image: len(pieces(image)) == 4)
    found = settled_pieces(output, "taming-open.png")
    opened = screen_shown(output, "taming-open.png", TAMING_SCREEN, "taming screen")
    # The model's bricks are the long ones, twice as wide as the decoys.
    found.sort(key=lambda box: box[2] - box[0], reverse=True)
    for box in found[:2]:
        click_at(window, centre(box))
        time.sleep(1.0)
    box = (TAMING_SCREEN[0] * opened.width, TAMING_SCREEN[1] * opened.height, TAMING_SCREEN[2] * opened.width,
           TAMING_SCREEN[3] * opened.height)
    picked = grab_until(os.path.join(output, "pieces-picked.png"),
                        lambda image: len(road_test.pixels_where(image, box, is_ready_green)) >= 100, seconds=10.0)
    click_button(window, picked, box, is_ready_green,
                 "the taming screen's Build did not turn green once the model's two bricks were picked")
    # The bricks fly into the model, which the server takes; the pet is the player's and wants a name.
    road.wait_for(ZONE + r"pet tamed", 30)
    grab_until(os.path.join(output, "pet-naming.png"),
               lambda image: share(image, *naming_box(image), is_naming_backing) >= 0.5)
    type_text(PET_NAME)
    hold("Return", 0.2)
    road.wait_for(ZONE + r"pet named", 20)
    road.wait_for(ZONE + r"pet taming won", 5)

    def gone(image):
        return share(image, *TAMING_SCREEN, is_taming_panel) <= 0.1 and not pieces(image) and \
            road_test.avatar_centre(image) is not None
    tamed = grab_until(os.path.join(output, "pet-tamed.png"), gone)
    panel = share(tamed, *TAMING_SCREEN, is_taming_panel)
    left = pieces(tamed)
    print("after the taming: panel %.3f, pieces %s" % (panel, left))
    if panel > 0.1:
        fail("the taming screen is still open once the pet is tamed (%.3f)" % panel)
    if left:
        fail("pieces still float over the player's head once the pet is tamed: %s" % left)
    if road_test.avatar_centre(tamed) is None:
        fail("the avatar is not drawn in pet-tamed.png once the pet is tamed")


def naming_box(image):
    """The naming box's place as fractions of the window."""
    left, top, right, bottom = road_test.hud_box(image, *NAMING_BOX)
    return left / image.width, top / image.height, right / image.width, bottom / image.height


def voting_opens(output, seconds):
    """Whether the voting screen's backing covers most of its place within the seconds."""
    image = grab_until(os.path.join(output, "exhibit-voting.png"),
                       lambda image: share(image, *VOTING_SCREEN, is_taming_panel) >= 0.3, seconds=seconds)
    return share(image, *VOTING_SCREEN, is_taming_panel) >= 0.3


def roof_pixels(image, top):
    """The pixels of the model's roof right above the pedestal's top."""
    x0, y0, x1, _ = top
    return road_test.pixels_where(image, (x0, max(0, y0 - (x1 - x0)), x1, y0), is_model_roof)


def exhibit_shown(image):
    """The pedestal's top in the picture and how many pixels of the model's roof show right above it."""
    top = road_test.bounds(image, is_pedestal_top, 0.0, 0.15, 0.82, 0.95)
    if top is None:
        return None, 0
    return top, len(roof_pixels(image, top))


def click_point(image, top, on_model):
    """Where the exhibit is clicked: the middle of the pedestal's top, or the middle of the model's roof."""
    roof = roof_pixels(image, top) if on_model else []
    if not roof:
        return centre(top)
    xs = sorted(p[0] for p in roof)
    ys = sorted(p[1] for p in roof)
    return xs[len(xs) // 2], ys[len(ys) // 2]


def in_the_open(image, top):
    """Whether the pedestal's top lies right of the chat window, whose see-through ground darkens the colours
    the exhibit is known by (res/ui/ingame/hud.lua: its right edge at 488 of the movie's 1280)."""
    return top is not None and top[0] > 0.38 * image.width


def same_place(a, b):
    """Whether two looks found the pedestal's top at one place (or both found none)."""
    if a is None or b is None:
        return a is b
    return all(abs(p - q) <= 3 for p, q in zip(a, b))


def settled_exhibit(path, seconds=10.0):
    """The window's picture once the pedestal's top stands at one place in two looks running: the camera goes on
    turning for a while after the mouse lets go or the avatar stops, the longer the slower the frames, and a
    look on the way shows the pedestal where a click no longer finds it."""
    end = Deadline(seconds)
    image = grab(path)
    top, _ = exhibit_shown(image)
    while not end.passed():
        time.sleep(0.5)
        again = grab(path)
        found, _ = exhibit_shown(again)
        if same_place(top, found):
            return again
        image, top = again, found
    return image


def face_exhibit(output, window):
    """The picture of the exhibit with its model, right of the chat window. The walk leaves the camera behind
    the avatar looking whichever way it came, and it may show the exhibit under the chat window, which takes
    the clicks there, or hidden behind the avatar: the camera is turned by the right mouse button (a turn on
    the spot leaves it where it looks), a step at a time, until the exhibit shows in the open."""
    def seen(image):
        top, roof = exhibit_shown(image)
        return roof >= 50 and in_the_open(image, top)
    path = os.path.join(output, "exhibit-near.png")
    grab_until(path, seen, seconds=10.0)
    image = settled_exhibit(path)
    # A drag of the pointer turns the avatar and the camera behind it that way: to the left, what the view shows
    # goes right on the screen. The exhibit is brought out to the right from under the chat window (whose dark
    # ground hides it: it shows there clipped at the window's edge, or not at all) and from behind the avatar;
    # when it does not show at all, the view is turned on in larger steps until it does. On a slow machine a
    # turn shows a frame or more late, or a drag turns less or nothing: each look decides again from where the
    # exhibit shows then, and only two steps running that carried it clearly the other way turn the drag round.
    drag = -1
    against = 0
    for _ in range(30):
        if seen(image):
            break
        before, _ = exhibit_shown(image)
        # The way the exhibit is to go on the screen: +1 to the right.
        way, moves = 1, 8
        if before is not None:
            # Shown without the model's roof: near the right edge of where it is looked for, it is brought back
            # left a little; anywhere else (under the chat window, or half behind the avatar), right.
            way, moves = (-1 if before[2] > 0.75 * image.width else 1), 3
            if way > 0:
                # The farther under the chat window, the longer the drag (a far exhibit moves little a step).
                moves = min(8, 3 + int(max(0.0, 0.38 * image.width - before[0]) / 40))
        step = 10 * way * drag
        # Each move is held for some frames: on a slow machine (or under the sanitizers) a frame takes a tenth
        # of a second or more, and a press, its moves and its release inside one or two frames turn nothing.
        road_test.xdotool("mousemove", "--window", window, image.width // 2, image.height // 3)
        road_test.xdotool("mousedown", "3")
        time.sleep(0.5)
        for _ in range(moves):
            road_test.xdotool("mousemove_relative", "--", str(step), "0")
            time.sleep(0.25)
        time.sleep(0.5)
        road_test.xdotool("mouseup", "3")
        image = settled_exhibit(path)
        after, _ = exhibit_shown(image)
        print("a turn of the camera by %d: the pedestal's top from %s to %s" % (step * moves, before, after))
        # The right edge tells the way it went: the left one stops at the chat window's edge.
        if before is not None and after is not None and (after[2] - before[2]) * way < -15:
            against += 1
            if against == 2:
                drag, against = -drag, 0
        else:
            against = 0
    return image


def case_exhibit(road, output, on_model=False):
    """The exhibit clicked on its pedestal, or on the model it shows (a model on an exhibit hands its clicks to
    the exhibit); the skill casts before the click that opened the voting screen, for the caller."""
    into_world(road, output)
    window = road_test.find_client_window()
    road.wait_for(ZONE + r"exhibit models sent", 30)
    walk_to(road, BY_EXHIBIT, 1.0)
    stand_still(road)
    # An exhibit is used by the mouse: a click on its pedestal. The model stands on the pedestal's top: its
    # roof shows right above it (the model comes from the server after the pedestal).
    near_it = face_exhibit(output, window)
    top, roof = exhibit_shown(near_it)
    if top is None:
        fail("the exhibit's pedestal does not show in exhibit-near.png")
    print("%d pixels of the model's roof above the pedestal" % roof)
    if roof < 50:
        fail("the exhibit's model is not drawn on its pedestal in exhibit-near.png")
    # On a crowded machine a click can land while the view still settles or go by between two frames: the
    # player clicks again on the pedestal where the screen did not open. A click the client took before it saw
    # the pointer over the pedestal is a click on the world, which casts the player's skill as any such click
    # does; the skill casts before the click that opened the screen are kept for the caller.
    casts = ZONE + r"skill 1 cast"
    point = click_point(near_it, top, on_model)
    for attempt in range(3):
        casts_before = road.count(casts)
        click_at(window, point)
        if voting_opens(output, 6.0):
            break
        print("no voting screen after click %d at %s" % (attempt + 1, point))
        # A click on the world casts the skill, which may turn the avatar and the camera behind it: the
        # exhibit is looked for again from where the camera looks now.
        grab(os.path.join(output, "exhibit-missed.png"))
        near_it = face_exhibit(output, window)
        found, _ = exhibit_shown(near_it)
        if found is not None:
            top = found
            point = click_point(near_it, top, on_model)
    # The screen first, then its text while it stays open: a screen open without its lines is told from none.
    screen_shown(output, "exhibit-voting.png", VOTING_SCREEN, "voting screen")
    seen = []

    def text_shown(image):
        open_ = share(image, *VOTING_SCREEN, is_taming_panel) >= 0.3
        seen.append(lines_of(image, VOTING_TEXT) if open_ else 0)
        return not open_ or seen[-1] >= VOTING_LINES
    shown = grab_until(os.path.join(output, "exhibit-voting.png"), text_shown, seconds=30.0)
    print("the voting screen shows about %d lines of text" % seen[-1])
    if seen[-1] < VOTING_LINES:
        fail("the voting screen shows %d lines at most while open, not the model's name, description, owner and "
             "votes and the player's votes left (%d)" % (max(seen), VOTING_LINES))
    box = road_test.bounds(shown, is_taming_panel, *VOTING_SCREEN)
    x0, y0, x1, y1 = box
    click_button(window, shown, (x0, (y0 + y1) // 2, (x0 + x1) // 2, y1), is_button_blue,
                 "the voting screen in exhibit-voting.png has no Vote button")
    road.wait_for(ZONE + r"exhibit vote cast", 20)
    voted = grab_until(os.path.join(output, "exhibit-voted.png"),
                       lambda image: share(image, *VOTING_SCREEN, is_taming_panel) <= 0.1, seconds=10.0)
    if share(voted, *VOTING_SCREEN, is_taming_panel) > 0.1:
        fail("the voting screen is still open once the vote is cast")
    return casts_before


CASES = {
    "pettaming": (case_pettaming, 100000, SERVER, ()),
    "exhibit": (case_exhibit, 100000, SERVER, ()),
}


if __name__ == "__main__":
    sys.exit(road_test.run_case(sys.argv[1:], CASES, __doc__, lambda case: road_test.Road))
