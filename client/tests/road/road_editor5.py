#!/usr/bin/env python3
"""The world editor's view, panel, display toggles and zone files in the README's run, played with keys and
mouse under a virtual X display.

usage: road_editor5.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

The test server serves the character at GM level 9, so that `/qmedit on` typed into the chat switches the
editor on. The run's XDG data folder is a temporary folder of the case's own (the road sets XDG_DATA_HOME for
the client). Cases:

  editorhud  the play HUD's zone bar and action bar drawn in play, gone under the editor, drawn again after
          its Exit
  paneltext  a save's refusal (the file panel's name erased from its path) in the panel's errors line, with
          the path it refused: its text ends above the palette's category buttons below it
  wireframe  the first press of the Wireframe toggle changes the view
  zoneload   a zone saved by a name of its own (typed into the file panel in place of the zone's) lands below
          the run's XDG data folder (the source tree's git status stays as it was); an object placed after the
          save, the saved zone loaded back from there shows the zone as saved
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test  # noqa: E402
from road_editor import (FILE_TITLE, LEAST_TEXT, LEAST_TOGGLE, PANEL_COLOUR, PANEL_X, TOGGLES,  # noqa: E402
                         UPPER_VIEW, EditorRoad, bar_button, editor_shown, loaded_as_saved, place_again_and_load,
                         toggle_button)
from road_editor4 import (FILE_OK, REFUSED, ZONE_FILES, editor_on, erase_zone_name, files_below,  # noqa: E402
                          git_status)
from road_test import MOVEMENT, changed_in, fail, hud_box, pixels_where, share, xdotool  # noqa: E402
from road_waits import grab_until, until  # noqa: E402

# The HUD's zone bar (its movie's coordinates, res/ui/ingame/hud.lua, left of the coins) and the action bar's
# first slot as the window shows it along its bottom (fractions of the window).
HUD_BAR = (0, 2, 900, 22)
SKILL_SLOT = (0.396, 0.9, 0.435, 0.97)
# The panel's errors line and the palette's category buttons below it: x, y, width, height (movie
# coordinates, res/ui/qm/Quillmark.lua).
ERRORS_LINE = (PANEL_X, 156, 1280, 184)
CATEGORY_BUTTONS = [(1046 + i * 76, 186, 72, 16) for i in range(3)]


def brightness(pixel):
    return sum(pixel)


def bar_share(image):
    """The share of the columns of the HUD's zone bar where the bar darkens the view just above it: 1 with
    the bar drawn, 0 without it (the sky's gradient is far smaller). The editor's panel is left out."""
    left, top, right, bottom = hud_box(image, *HUD_BAR)
    _, sky, _, _ = hud_box(image, 0, -5, 0, 0)
    right = min(right, image.width * 0.8)
    darkened = total = 0
    for x in range(int(left) + 2, int(right), 4):
        total += 1
        inside = brightness(image.pixel(x, int((top + bottom) / 2)))
        darkened += 1 if inside < 0.85 * brightness(image.pixel(x, max(0, int(sky)))) else 0
    return darkened / max(total, 1)


def slot_share(image):
    """The share of the action bar's first slot in the slot's dark colour."""
    return share(image, *SKILL_SLOT, lambda r, g, b: r + g + b < 240 and b >= r)


def hud_shares(image):
    return bar_share(image), slot_share(image)


def case_editorhud(road, output):
    road.wait_for(r"First world frame", 240)
    road.wait_for(MOVEMENT, 60)
    road_test.focus_client(300, 200)
    # In play, once the action bar has its skill.
    play = grab_until(os.path.join(output, "01-play.png"), lambda image: min(hud_shares(image)) >= 0.6, 60)
    print("in play: the zone bar darkens %.2f of its columns, the skill slot is %.2f dark" % hud_shares(play))
    if min(hud_shares(play)) < 0.6:
        fail("the play HUD's zone bar and action bar are not drawn in play (%.2f, %.2f)" % hud_shares(play))
    movie = editor_on(road, output)
    editing = movie.look_until("editor", lambda image: max(hud_shares(image)) <= 0.1, seconds=20.0)
    print("under the editor: the zone bar darkens %.2f of its columns, the skill slot is %.2f dark"
          % hud_shares(editing))
    if max(hud_shares(editing)) > 0.1:
        fail("the play HUD is still drawn under the editor (zone bar %.2f, skill slot %.2f)" % hud_shares(editing))
    movie.click(*bar_button("exit"), pause=0.0)
    road.wait_for_count(r"Ghost of object \d+ \(template 1\) constructed", 4, 120)
    back = movie.look_until("play-again", lambda image: min(hud_shares(image)) >= 0.6, seconds=60.0)
    print("back in play: the zone bar darkens %.2f of its columns, the skill slot is %.2f dark" % hud_shares(back))
    if min(hud_shares(back)) < 0.6:
        fail("the play HUD did not come back after the editor (zone bar %.2f, skill slot %.2f)" % hud_shares(back))


def near_panel(r, g, b):
    return all(abs(v - c) < 12 for v, c in zip((r, g, b), PANEL_COLOUR))


def cut_text(image, movie):
    """The pixels other than the panel's in the two rows right above the category buttons: a text running
    into the buttons shows there the part of its line the buttons, drawn after it, leave."""
    x, y, width, _ = CATEGORY_BUTTONS[0]
    right = CATEGORY_BUTTONS[-1][0] + CATEGORY_BUTTONS[-1][2]
    return len(pixels_where(image, movie.box(x, y - 2, right, y), lambda r, g, b: not near_panel(r, g, b)))


def case_paneltext(road, output):
    movie = editor_on(road, output)
    shot = movie.look("before-save")
    movie.click(*bar_button("save"), pause=0.0)
    shot = movie.look_changed("save-dialog", shot, movie.box(*FILE_TITLE), LEAST_TEXT,
                              "Save (the file panel's title and path)", seconds=20)
    erase_zone_name()
    movie.click(*FILE_OK, pause=0.0)
    road.wait_for(REFUSED, 30)
    # The refusal with the path it refused is in the errors line, above the palette's category buttons.
    refused = movie.look_changed("refused", shot, movie.box(*ERRORS_LINE), LEAST_TEXT,
                                 "OK with no name (the refusal in the errors line)", seconds=20)
    cut = cut_text(refused, movie)
    print("with the refusal shown: %d pixels of text right above the category buttons" % cut)
    if cut > 2:
        fail("the errors line's text runs into the category buttons below it (%d pixels of it right above them, "
             "the rest under them)" % cut)


def case_wireframe(road, output):
    movie = editor_on(road, output)
    view = movie.world(*UPPER_VIEW)
    before = movie.look_settled("before-wireframe", view)
    index = TOGGLES.index("wireframe")
    movie.click(*toggle_button(index), pause=0.0)
    # The toggle shows itself pressed, then the view turns to lines: a failure says which of the two is missing.
    x = 2 + index * 64
    movie.look_changed("wireframe-pressed", before, movie.box(x, 21, x + 62, 38), LEAST_TOGGLE,
                       "the first press of Wireframe (its pressed colour)", seconds=30)
    movie.look_changed("wireframe-on", before, view, 200, "the first press of Wireframe (the view)", seconds=30)


def case_zoneload(road, output):
    before = git_status()
    user = os.path.join(road.home, "Korvane", "Tessar")
    movie = editor_on(road, output)
    # Saved by a name of its own from the file panel, which starts where the editor saves with the zone's name.
    shot = movie.look("before-save")
    movie.click(*bar_button("save"), pause=0.0)
    dialog = movie.look_changed("save-dialog", shot, movie.box(*FILE_TITLE), LEAST_TEXT,
                                "Save (the file panel's title and path)", seconds=20)
    erase_zone_name()
    xdotool("type", "--delay", 60, "deck")
    movie.click(*FILE_OK, pause=0.0)

    def saved_zone():
        zones = [path for path in files_below(user, ".qvz") if os.path.basename(path) == "deck.qvz"]
        return zones and os.path.isfile(os.path.join(os.path.dirname(zones[0]), "deck.raw")) and zones[0]
    zone = until(saved_zone, 60, 0.5)
    print("zone files below the run's XDG data folder: %s" % files_below(user, ZONE_FILES))
    if not zone:
        fail("the zone was not saved as deck.qvz with its terrain below the run's XDG data folder %s" % user)
    changed = [line for line in git_status() if line not in before]
    print("the source tree's git status after the save: %s" % (changed or "as before"))
    if changed:
        fail("the save changed the source tree: %s" % changed)
    saved = movie.look_until("saved", lambda image: changed_in(dialog, image, movie.box(*FILE_TITLE)) >= LEAST_TEXT)

    # An object placed after the save: the load takes it away again.
    movie.click(*bar_button("objects"))
    movie.click(1082, 194)
    upper, unsaved, loaded = place_again_and_load(movie, saved, zone)
    refused = [line for line in road.text().splitlines() if "Refused resource path" in line]
    if refused:
        fail("the saved zone's files were refused: %s" % refused)
    if not loaded_as_saved(saved, unsaved, loaded, upper):
        fail("the zone loaded back from %s does not show the zone as saved" % zone)
    if min(editor_shown(loaded, movie)) < 0.5:
        fail("the editor's bar and panel are gone after the load")
    changed = [line for line in git_status() if line not in before]
    if changed:
        fail("the save and the load changed the source tree: %s" % changed)


OPTIONS = ("--gm-level", "9", "--log-movement")
CASES = {
    "editorhud": (case_editorhud, 100000, OPTIONS, ()),
    "paneltext": (case_paneltext, 100000, OPTIONS, ()),
    "wireframe": (case_wireframe, 100000, OPTIONS, ()),
    "zoneload": (case_zoneload, 100000, OPTIONS, ()),
}


if __name__ == "__main__":
    sys.exit(road_test.run_case(sys.argv[1:], CASES, __doc__, lambda case: EditorRoad))
