#!/usr/bin/env python3
"""The world of the README's run under a virtual X display, played with keys and mouse and looked at.

usage: road_world.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

The run command as road_test.py starts it (its cases, helpers and pictures), with these cases:

  edge     S walks the avatar off the sample zone's edge: it falls, the server sends it back to the spawn
           point, and it stands on the ground there with the camera behind it (no white void); near the edge the
           camera, past it, sees ground below the horizon, no hole of sky or white
  mousecamera  the right mouse button held and the mouse moved turn the camera: the view turns, the avatar
           stays in its middle; without the button the same moves leave the view as it was
  names    Captain Ada's name shows over her, readable, and the avatar's name is still readable with the camera
           zoomed all the way out
  hudshape  the window made as wide as the screen (1280 x 768, a size the drag keeps): the HUD keeps its own
           shape, whole in the window: the minimap is square and as high as the movie's at the HUD's scale
  scripts  a chat line of Latin-1, Greek, Cyrillic, Chinese and Japanese letters typed into the chat field shows
           each word's own letters: the same words with their letters reversed draw differently (the sample
           word check refuses such words, so the line is not said)
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test as road  # noqa: E402
from road_test import fail, grab, xdotool  # noqa: E402
from road_clock import Deadline  # noqa: E402
from road_waits import grab_changed, grab_settled, grab_until, until  # noqa: E402


def wait_in_world(run, output):
    """The world shown, the avatar's first movement update in, its window focused and the avatar drawn; the
    window's id."""
    run.wait_for(r"First world frame", 240)
    run.wait_for(road.MOVEMENT, 60)
    window, _, _ = road.focused_window()
    road.avatar_shown(output, "in-world.png")
    return window


# The avatar's x from which the camera, some metres behind it, looks down past the terrain's edge at x 0.
EDGE_NEAR = 3.0


def is_void(r, g, b):
    """The clear colour or the sky's blue, which a hole past the terrain shows."""
    return (r, g, b) == (255, 255, 255) or road.is_sky(r, g, b)


def standing_under_sky(image):
    """The shares of sky in the upper third and of terrain in the lower, and where the avatar stands."""
    return (road.share(image, 0.0, 0.0, 1.0, 1.0 / 3.0, road.is_sky),
            road.share(image, 0.0, 2.0 / 3.0, 1.0, 1.0, road.is_terrain), road.avatar_centre(image))


def case_edge(run, output):
    wait_in_world(run, output)
    road.avatar_shown(output, "at-spawn.png")
    # The spawn point (32, 32) faces +x: S runs the avatar toward the camera, along -x, to the terrain's edge
    # at x 0 and off it.
    xdotool("keydown", "s")
    try:
        # Near the edge the camera behind the avatar stands past it and looks down: what lies below the
        # horizon there is the sky dome's ground, never the clear colour nor the sky.
        seen = len(road.movements(run))
        until(lambda: any(u[1] < EDGE_NEAR for u in road.movements(run)[seen:]), 20.0, 0.05)
        near = grab(os.path.join(output, "near-edge.png"))
        run.wait_for(r"kyntestserver: the player fell out of the zone at (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+)", 30)
    finally:
        xdotool("keyup", "s")
    # The bottom rows left and right of the action bar.
    holes = max(road.share(near, 0.0, 0.9, 0.38, 1.0, is_void), road.share(near, 0.45, 0.9, 1.0, 1.0, is_void))
    print("sky or clear colour below the horizon near the edge: %.3f of the bottom rows" % holes)
    if holes > 0.02:
        fail("the sky or the clear colour shows below the horizon past the terrain's edge (%.3f)" % holes)
    fell = re.findall(r"fell out of the zone at (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+)", run.text())[0]
    print("the avatar fell out of the zone at %s" % ", ".join(fell))
    if float(fell[0]) > 1.0:
        fail("the avatar fell before it reached the terrain's edge (x %s)" % fell[0])
    deadline = Deadline(30)
    back = None
    while not deadline.passed() and back is None:
        time.sleep(0.5)
        updates = [u for u in road.movements(run) if abs(u[1] - 32) < 2 and abs(u[3] - 32) < 2 and u[2] > -5]
        back = updates[-1] if updates else None
    if back is None:
        fail("the avatar did not come back to the spawn point")
    # The camera comes back behind the avatar over some frames.
    image = grab_until(os.path.join(output, "back-at-spawn.png"),
                       lambda image: (lambda sky, terrain, centre: sky >= 0.5 and terrain >= 0.5 and
                                      centre is not None)(*standing_under_sky(image)), seconds=30.0)
    sky, terrain, centre = standing_under_sky(image)
    print("back at %.1f, %.1f, %.1f: sky %.2f of the upper third, terrain %.2f of the lower, the avatar at %s"
          % (back[1], back[2], back[3], sky, terrain, centre))
    if sky < 0.5 or terrain < 0.5 or centre is None:
        fail("the avatar does not stand on the ground under the sky again")


def drag(button, steps, dx):
    """The mouse moved by dx pixels a step, with the button held down when one is given."""
    if button:
        xdotool("mousedown", button)
        time.sleep(0.3)
    for _ in range(steps):
        xdotool("mousemove_relative", "--", dx, 0)
        time.sleep(0.05)
    time.sleep(0.3)
    if button:
        xdotool("mouseup", button)


def case_mousecamera(run, output):
    wait_in_world(run, output)
    road.avatar_shown(output, "before-drag.png")
    # The view at rest first (the camera's arrival behind the avatar done), so that what the plain moves
    # change is theirs.
    before = grab_settled(os.path.join(output, "before-drag.png"), seconds=20.0, besides_avatar=True)
    whole = (0, 0, before.width, before.height)
    # The same moves without a button, then with the right button held, then back; each picture once the view
    # has come to rest (the turn's last frames drawn).
    drag(None, 20, 10)
    moved = grab_settled(os.path.join(output, "after-plain-move.png"), seconds=10.0, besides_avatar=True)
    drag(3, 20, 10)
    grab_changed(os.path.join(output, "after-right-drag.png"), moved, whole, least=2000, seconds=10.0)
    turned = grab_settled(os.path.join(output, "after-right-drag.png"), seconds=10.0, besides_avatar=True)
    drag(3, 20, -10)
    grab_changed(os.path.join(output, "after-right-drag-back.png"), turned, whole, least=2000, seconds=10.0)
    back = grab_settled(os.path.join(output, "after-right-drag-back.png"), seconds=10.0, besides_avatar=True)
    plain = road.changed_pixels(before, moved)
    right = road.changed_pixels(moved, turned)
    centres = [road.avatar_centre(image) for image in (turned, back)]
    print("%d sampled pixels changed with the plain moves, %d with the right button held; the avatar at %s"
          % (plain, right, centres))
    if plain > 2000:
        fail("the view changed with the mouse moved without a button")
    if right < 4 * max(plain, 500):
        fail("the view did not turn with the right button held and the mouse moved")
    if any(centre is None or abs(centre[0] - 0.5) > 0.12 for centre in centres):
        fail("the avatar left the middle of the view as the camera turned")


def name_heights(image, box):
    """The height in pixels of each name drawn inside the box (fractions), with its letters."""
    names = []
    left, top, right, bottom = (int(box[0] * image.width), int(box[1] * image.height),
                                int(box[2] * image.width), int(box[3] * image.height))
    # Names on two lines near each other (the avatar's and a vendor's behind it) stay two names.
    for group in road.name_groups(image, (left, top, right, bottom)):
        ys = [y for _, y in group]
        xs = [x for x, _ in group]
        names.append((sum(xs) / len(xs) / image.width, max(ys) - min(ys) + 1, road.runs(xs)))
    return names


def case_names(run, output):
    wait_in_world(run, output)
    # Captain Ada stands 30 m ahead of the spawn point, left of the way it faces: her name is the one of
    # many letters (some run into each other at her distance) in the left half.
    deadline = Deadline(40)
    ada = None
    attempt = 0
    while not deadline.passed() and ada is None:
        image = grab(os.path.join(output, "ada-%d.png" % attempt))
        attempt += 1
        names = name_heights(image, (0.0, 0.0, 0.5, 0.6))
        print("names left of the middle (across, height, letters): %s" % names)
        # Her ten letters, bold, touch in pairs at her distance: six or so runs of columns, against the three
        # of "Alpha" in the middle.
        ada = next((name for name in names if name[2] >= 5), None)
        time.sleep(1.0)
    if ada is None:
        fail("no name of Captain Ada's letters over her")
    if ada[1] < 7:
        fail("Captain Ada's name is %d pixels high: not readable" % ada[1])
    # Zoomed all the way out, the avatar's name (over the middle) is still readable.
    for _ in range(30):
        xdotool("click", 5)
        time.sleep(0.05)

    def own_name(image):
        # "Alpha": at that size its bold letters touch in pairs (A, lp, ha) or less.
        return max((name for name in name_heights(image, (0.3, 0.0, 0.7, 0.6))
                    if name[2] in (3, 4, 5) and abs(name[0] - 0.5) < 0.05), key=lambda name: name[1], default=None)
    # The camera glides out over some frames: the picture once it has come to rest.
    grab_changed(os.path.join(output, "zoomed-out.png"), image, (0, 0, image.width, image.height), least=200,
                 seconds=10.0)
    far = grab_settled(os.path.join(output, "zoomed-out.png"), seconds=10.0, besides_avatar=True)
    names = name_heights(far, (0.3, 0.0, 0.7, 0.6))
    print("names in the middle zoomed out (across, height, letters): %s" % names)
    own = own_name(far)
    if own is None:
        fail("no name of Alpha's letters over the avatar zoomed out")
    if own[1] < 8:
        fail("the avatar's name zoomed out is %d pixels high: not readable" % own[1])


def is_frame(r, g, b):
    return r < 45 and g < 60 and b < 85


def case_hudshape(run, output):
    window = wait_in_world(run, output)
    # The player makes the window as wide as the screen: 1280 x 768 is inside the sizes the render interface
    # lets a drag keep (at least 1024 x 768, between 5:4 and 16:9), so the window stays as the drag left it.
    # The HUD is laid out again a frame or more after the window's new size.
    # The window first goes to the screen's left edge, so that all of it shows on the 1280 pixels of the screen.
    xdotool("windowmove", window, 0, 0)
    xdotool("windowsize", window, 1280, 768)
    wide = grab_until(os.path.join(output, "hud-wide.png"), lambda image: image.width == 1280, seconds=10.0)
    image = grab_settled(os.path.join(output, "hud-wide.png"),
                         (wide.width * 3 // 5, 0, wide.width, wide.height * 2 // 5), seconds=10.0)
    print("the window is %d x %d" % (image.width, image.height))
    if image.width != 1280 or image.height != 768:
        fail("the window did not become as wide as the player made it")
    # Above the characters' heads: the minimap's frame is the dark of the top right.
    frame = road.pixels_where(image, (image.width * 3 // 5, 0, image.width, image.height * 2 // 5), is_frame)
    if len(frame) < 50:
        fail("no minimap's frame in the top right")
    xs = [x for x, _ in frame]
    ys = [y for _, y in frame]
    width, height = max(xs) - min(xs) + 1, max(ys) - min(ys) + 1
    print("the minimap's frame is %d x %d pixels" % (width, height))
    if not 0.9 < width / height < 1.1:
        fail("the minimap is not square (%d x %d): the HUD is stretched" % (width, height))
    # The HUD stands whole in the window: the movie's 204 pixels of the frame at the scale that fits all of it.
    _, _, scale = road.hud_placement(image.width, image.height)
    if abs(height - 204 * scale) > 4:
        fail("the minimap is %d pixels high, not the movie's %d at the HUD's scale" % (height, round(204 * scale)))


# Each word of one script: Latin-1, Greek, Cyrillic, Chinese, Japanese.
WORDS = ["zo\u00ebl", "\u03c9\u03bc\u03ad\u03b3\u03b1", "\u0436\u0443\u043a", "\u6f22\u5b57", "\u304b\u306a"]


def is_field_ink(r, g, b):
    return r > 200 and g > 200 and b > 200


# The chat field's text in the HUD's movie.
FIELD = (116, 688, 488, 712)


def word_columns(ink, words):
    """The columns each word of the line takes, from the widest runs of empty columns between them."""
    columns = sorted({x for x, _ in ink})
    gaps = sorted(((b - a, a, b) for a, b in zip(columns, columns[1:]) if b - a > 1), reverse=True)
    edges = [columns[0]] + sorted(b for _, _, b in gaps[:len(words) - 1]) + [columns[-1] + 1]
    if len(edges) != len(words) + 1:
        fail("the text is not %d words" % len(words))
    return list(zip(edges, edges[1:]))


def compare_words(looks, words, what):
    """Each word drawn in both pictures, differently: a letter drawn as the face's box would draw the same
    with the word's letters reversed."""
    first, second = looks
    for word, (start, end) in zip(words, word_columns(first, words)):
        a = {p for p in first if start <= p[0] < end}
        b = {p for p in second if start <= p[0] < end}
        differ = len(a ^ b)
        print("%s %s: %d text pixels, %d differ reversed" % (what, word, len(a), differ))
        if len(a) < 15:
            fail("the word %s is not drawn in the %s" % (word, what))
        if differ < len(a) // 4:
            fail("the word %s draws the same in the %s with its letters reversed: its letters are boxes"
                 % (word, what))


def case_scripts(run, output):
    wait_in_world(run, output)
    road.bind_letters("".join(WORDS))
    xdotool("key", "Return")
    time.sleep(0.5)
    fields = []

    def ink(image):
        return road.pixels_where(image, road.hud_box(image, *FIELD), is_field_ink)
    for name, words in (("words", WORDS), ("reversed", [word[::-1] for word in WORDS])):
        line = " ".join(words)
        empty = grab(os.path.join(output, "field-%s.png" % name))
        road.type_text(line)
        # The line's last letters drawn: the field as it stays once the typing is through.
        path = os.path.join(output, "field-%s.png" % name)
        grab_until(path, lambda image: len(ink(image)) > len(ink(empty)) + 100, seconds=10.0)
        typed = grab_settled(path, road.hud_box(empty, *FIELD), seconds=10.0)
        fields.append(ink(typed))
        xdotool("key", "--repeat", len(line), "--delay", 30, "BackSpace")
        grab_until(os.path.join(output, "field-emptied.png"), lambda image: len(ink(image)) <= len(ink(empty)) + 10,
                   seconds=10.0)
    xdotool("key", "Escape")
    compare_words(fields, WORDS, "chat field")


CASES = {
    "edge": (case_edge, 100000, ("--log-movement", "--other-player-seconds", "-1"), ()),
    "mousecamera": (case_mousecamera, 100000, ("--log-movement", "--other-player-seconds", "-1"), ()),
    "names": (case_names, 100000, ("--log-movement",), ()),
    "hudshape": (case_hudshape, 100000, ("--log-movement",), ()),
    "scripts": (case_scripts, 100000, ("--log-movement", "--other-player-seconds", "-1"), ()),
}


if __name__ == "__main__":
    sys.exit(road.run_case(sys.argv[1:], CASES, __doc__, lambda case: road.Road))
