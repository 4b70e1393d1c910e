#!/usr/bin/env python3
"""The name billboards over the sample zone's characters and objects, looked at under a virtual X display.

usage: road_labels.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

The run and its pictures as in road_test.py. Cases:

  labelsize  the avatar's name ("Alpha") with the camera all the way in and all the way out: near it stands
             no taller than half the avatar's torso (its letters sized to the world), far it is still
             readable, and at both distances its letters are whole (no gap where the "l" was)
  longname   beside the property entrance, with the players' names switched off in the settings (and turned
             on the spot where the vendor's name stands in front of it), its long name shows whole over it,
             its ends inside the billboard: the text is as wide against its height as the whole name, not cut
             to "mple Property Entran"
  petname    the wild pet tamed and named (the taming case's road): its billboard then reads the new name,
             a single word of the name's letters, no longer the two words of "Sample Pet"
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_pet  # noqa: E402
import road_test as road_kit  # noqa: E402
from road_interaction import SERVER, into_world, stand_still, walk_to  # noqa: E402
from road_property import BY_ENTRANCE  # noqa: E402
from road_test import fail, grab_steady, hold, xdotool  # noqa: E402
from road_waits import grab_until  # noqa: E402

# A near name no taller than this share of the avatar's torso below it (its letters sized to the world, as
# the billboard's quad is: some half a metre), a far one at least this many pixels.
NEAR_SHARE = 0.5
FAR_PIXELS = 8
# A gap between the columns of a name's letters wider than this share of its height is a word's space (or a
# letter missing): the gaps between the letters of a word are narrower.
WORD_GAP = 0.35
# Measured against each other: the spaces between words are some twice as wide as the widest gap between
# letters (9 and 8 pixels against 4 at 14 pixels high), so a gap this share of the widest is a space.
RELATIVE_GAP = 0.6
# "Sample Property Entrance" in the billboard's bold letters is some 14 times as wide as it is high (from its
# capitals' tops to the descenders of its p and y); cut at both ends, about 10.
WHOLE_ENTRANCE_RATIO = 12.0


def names(image, test, box, relative_gaps=False):
    """The texts of the colour within the box (fractions), as (left, top, right, bottom, word gaps), the
    widest first: the pieces of its letters put together, and the words of a line, which lie no further apart
    than their letters are high. A word's gap is wider than a share of the line's height; with relative_gaps
    it is one at least RELATIVE_GAP of the widest gap, which stands out from the gaps between letters (the
    measure then holds whatever the line's height, which a stray pixel or two of the colour joining the
    line stretches)."""
    left, top, right, bottom = (int(box[0] * image.width), int(box[1] * image.height),
                                int(box[2] * image.width), int(box[3] * image.height))
    found = road_kit.pixels_where(image, (left, top, right, bottom), test)
    words = [group for group in road_kit.clusters(found, 3) if len(group) >= 6]
    words.sort(key=lambda group: min(x for x, _ in group))
    lines = []  # [left, top, right, bottom, points]
    for group in words:
        xs = [x for x, _ in group]
        ys = [y for _, y in group]
        for line in lines:
            height = max(line[3] - line[1], max(ys) - min(ys)) + 1
            overlap = min(line[3], max(ys)) - max(line[1], min(ys))
            if overlap >= 0.5 * (max(ys) - min(ys)) and min(xs) - line[2] <= height:
                line[0], line[1] = min(line[0], min(xs)), min(line[1], min(ys))
                line[2], line[3] = max(line[2], max(xs)), max(line[3], max(ys))
                line[4] += group
                break
        else:
            lines.append([min(xs), min(ys), max(xs), max(ys), list(group)])
    texts = []
    for x0, y0, x1, y1, points in lines:
        if len(points) >= 12:
            xs = sorted(set(x for x, _ in points))
            widths = [b - a - 1 for a, b in zip(xs, xs[1:]) if b - a > 1]
            if relative_gaps:
                letters = sorted(widths)[len(widths) // 2] if widths else 0
                widest = max(widths, default=0)
                gaps = sum(1 for w in widths if w >= RELATIVE_GAP * widest) if widest > 2 * letters else 0
            else:
                gaps = sum(1 for w in widths if w > WORD_GAP * (y1 - y0 + 1))
            texts.append((x0, y0, x1, y1, gaps))
    return sorted(texts, key=lambda t: t[2] - t[0], reverse=True)


def centred(image, text):
    return abs((text[0] + text[2]) / 2.0 / image.width - 0.5) < 0.06


def own_name(image):
    """The avatar's name: the text in the name colour over the middle of the view."""
    middle = [t for t in names(image, road_kit.is_name, (0.2, 0.0, 0.8, 0.6)) if centred(image, t)]
    return max(middle, key=lambda t: t[3] - t[1], default=None)


def name_and_avatar(image):
    name = own_name(image)
    return (name[3] - name[1] + 1 if name else 0), road_kit.avatar_height(image)


def steady(first, later):
    return abs(first[0] - later[0]) <= 1 and road_kit.swayed(first[1], later[1])


def zoomed(output, picture, button):
    """The wheel turned all the way one way over the world; the picture once the camera came to rest and the
    avatar's name with it."""
    for _ in range(4):
        xdotool("click", button)
    return grab_steady(os.path.join(output, picture), name_and_avatar, steady)[0]


def case_labelsize(road, output):
    into_world(road, output)
    road_kit.focus_window_at((512, 300))
    for where, button in (("near", "4"), ("far", "5")):
        image = zoomed(output, "name-%s.png" % where, button)
        name = own_name(image)
        avatar = road_kit.avatar_height(image)
        if name is None:
            fail("no name over the avatar in name-%s.png" % where)
        height = name[3] - name[1] + 1
        print("%s: the avatar's name %d x %d pixels with %d gaps of a word's width, the avatar's torso %d "
              "pixels tall" % (where, name[2] - name[0] + 1, height, name[4], avatar))
        # "Alpha" is one word: a gap as wide as a space inside it is its "l" lost ("A pha").
        if name[4] != 0:
            fail("the avatar's name %s shows a gap of a letter's width: a letter of Alpha is missing" % where)
        if where == "near" and height > NEAR_SHARE * avatar:
            fail("near, the avatar's name is %d pixels high over a torso of %d: more than %.0f%% of it"
                 % (height, avatar, 100 * NEAR_SHARE))
        if where == "far" and height < FAR_PIXELS:
            fail("far, the avatar's name is %d pixels high: not readable" % height)


def entrance_name(image):
    """The widest text in the name colour in the upper part of the view: the entrance's, ahead of the
    avatar, whose own name the run does not show."""
    found = names(image, road_kit.is_name, (0.0, 0.05, 1.0, 0.6), relative_gaps=True)
    return found[0] if found else None


def case_longname(road, output):
    into_world(road, output)
    walk_to(road, BY_ENTRANCE, 1.2)
    stand_still(road)

    def long_enough(image):
        name = entrance_name(image)
        return name is not None and name[4] >= 2
    picture = os.path.join(output, "entrance-name.png")
    image = grab_until(picture, long_enough, seconds=20.0)
    # The walk ends facing whichever way its last step went, and from some of them the vendor's name, further
    # off on the lot, stands over the end of the entrance's and runs into it: the avatar turns on the spot, a
    # whole turn at most, until the entrance's name stands clear, as a player who cannot read it would.
    for _ in range(12):
        if long_enough(image):
            break
        hold("Left", 0.12)
        stand_still(road)
        image = grab_until(picture, long_enough, seconds=4.0)
    name = entrance_name(image)
    if name is None or name[4] < 2:
        fail("no name of three words beside the avatar in entrance-name.png (%s)" % (name,))
    width, height = name[2] - name[0] + 1, name[3] - name[1] + 1
    print("the entrance's name: %d x %d pixels, %d word gaps, %.1f times as wide as high"
          % (width, height, name[4], width / height))
    if width < WHOLE_ENTRANCE_RATIO * height:
        fail("the entrance's name is %.1f times as wide as high, less than the whole name's %.0f: its ends are "
             "cut" % (width / height, WHOLE_ENTRANCE_RATIO))


def is_pet_name(r, g, b):
    """The pets' name colour (0.5, 0.25, 1.0), darker where the texture's filtering blends its edges."""
    return b > 110 and 0.35 * b < r < 0.65 * b and 0.12 * b < g < 0.4 * b


def case_petname(road, output):
    road_pet.case_pettaming(road, output)

    def pet_names(image):
        return names(image, is_pet_name, (0.0, 0.0, 1.0, 0.7))
    # The billboard comes back with the taming's end, a frame or more after the server's word.
    image = grab_until(os.path.join(output, "pet-name.png"), lambda image: pet_names(image), seconds=20.0)
    found = pet_names(image)
    print("texts in the pets' name colour (left, top, right, bottom, word gaps): %s" % found)
    if not found:
        fail("no name over the pet once it is named")
    # Told apart by their length: over the chat window's dark ground some of the letters' pixels drop out of
    # the colour and a word can seem to break in two, but "Sample Pet" stays twice as long as "Sprout" is (its
    # ten letters and a space against six, some 8 and 4.3 times as wide as high).
    x0, y0, x1, y1, _ = found[0]
    ratio = (x1 - x0 + 1) / (y1 - y0 + 1)
    print("the pet's name is %.1f times as wide as high" % ratio)
    if ratio > 6.0:
        fail("the pet's name is %.1f times as wide as high, not the %s of %s: it still reads Sample Pet"
             % (ratio, "4 or so", road_pet.PET_NAME))


class WithoutPlayerNames(road_kit.Road):
    """The run with the players' names switched off in the user's settings, so that the avatar's own name does
    not stand in front of the names it walks up to."""

    SETTINGS = ("TURN_OFF_PLAYER_NAMES=7:1",)


CASES = {
    "labelsize": (case_labelsize, 100000, SERVER, ()),
    "longname": (case_longname, 100000, SERVER, ()),
    "petname": (case_petname, 100000, SERVER, ()),
}


if __name__ == "__main__":
    sys.exit(road_kit.run_case(sys.argv[1:], CASES, __doc__, lambda case: WithoutPlayerNames if case == "longname" else road_kit.Road))
