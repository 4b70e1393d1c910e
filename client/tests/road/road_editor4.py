#!/usr/bin/env python3
"""The world editor's zone save in the README's run, played with keys and mouse under a virtual X display.

usage: road_editor4.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

The test server serves the character at GM level 9, so that `/qmedit on` typed into the chat switches the
editor on. Cases:

  zonesave  Save shows the file panel (its title and path drawn in the panel), its path ending in the zone's
          own name; that name erased, its OK saves nothing anywhere (neither the source tree's git status nor
          the run's XDG data folder changes) and says so
  cratedrag  in the Objects mode the crate clicked (the panel's object read-out shows it) and moved with the
          Move function: dragged to the right it goes to the right on the screen
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test  # noqa: E402
from road_editor import (FILE_TITLE, LEAST_TEXT, SOURCE, EditorRoad, Movie, bar_button, chat_line,  # noqa: E402
                         editor_shown)
from road_interaction import is_crate  # noqa: E402
from road_test import MOVEMENT, fail, grab, movements, pixels_where, xdotool  # noqa: E402
from road_clock import Deadline  # noqa: E402

# The file panel's OK, the panel's object read-out and the Object tab's Move button (movie coordinates,
# res/ui/qm/Quillmark.lua).
FILE_OK = (1082, 522)
OBJECT_INFO = (1040, 394, 1280, 424)
MOVE_BUTTON = (1046 + 22, 696 + 8)


# What a zone save writes: the zone, its terrain, its scenes and their triggers.
ZONE_FILES = (".qvz", ".raw", ".lvl", ".qvtriggers")
# The file of the zone the test server serves (res/maps/test/test_zone.qvz): the editor's save dialog opens
# with it as the file name after the zone's folder.
ZONE_NAME = "test_zone.qvz"
REFUSED = r"The zone is not saved: the path (.*) names no file"


def git_status():
    """The source tree's changed and new files that a save could have written, as git lists them: anything
    below the resources, and zone files anywhere (the tree's other files are the developer's own edits)."""
    lines = subprocess.run(["git", "-C", SOURCE, "status", "--porcelain", "--untracked-files=all"],
                           capture_output=True, text=True).stdout.splitlines()
    return [line for line in lines if line[3:].startswith("res/") or line.rstrip('"').endswith(ZONE_FILES)]


def files_below(folder, ending):
    found = []
    for root, _, names in os.walk(folder):
        found.extend(os.path.join(root, name) for name in names if name.endswith(ending))
    return sorted(found)


def wait_until(test, seconds, step=0.5):
    """The test's value once it is true, or its last value after the seconds."""
    end = Deadline(seconds)
    while True:
        value = test()
        if value or end.passed():
            return value
        time.sleep(step)


def erase_zone_name():
    """The file panel's name erased key by key from the end of its path, as a player would, leaving the folder
    it ends in: a key too few leaves a name, one too many cuts into the folder and leaves a name too."""
    xdotool("key", "--repeat", str(len(ZONE_NAME)), "--delay", "60", "BackSpace")
    time.sleep(0.3)


def editor_on(road, output):
    """Into play, then the editor switched on from the chat; the movie once its bar and panel are drawn."""
    road.wait_for(r"First world frame", 240)
    road.wait_for(MOVEMENT, 60)
    road_test.focus_client(300, 200)
    chat_line("/qmedit on")
    road.wait_for(r"World editor: NPC templates and missions go to the database", 60)
    movie = Movie(road, output)
    shown = wait_until(lambda: min(editor_shown(grab(os.path.join(output, "editor-on.png")), movie)) >= 0.5, 60)
    if not shown:
        fail("the editor's top bar and right panel are not over the zone")
    return movie


def case_zonesave(road, output):
    before = git_status()
    movie = editor_on(road, output)
    user = os.path.join(road.home, "Korvane", "Tessar")

    # Save: the file panel shows its title and the path of the zone's own file.
    shot = movie.look("before-save")
    movie.click(*bar_button("save"), pause=0.0)
    shot = movie.look_changed("save-dialog", shot, movie.box(*FILE_TITLE), LEAST_TEXT,
                              "Save (the file panel's title and path)", seconds=20)
    # The name erased, OK with the folder alone: no file anywhere, the refusal in the log.
    erase_zone_name()
    movie.click(*FILE_OK, pause=0.0)
    refused = REFUSED

    def nameless_files():
        return files_below(user, ZONE_FILES) + [line for line in git_status() if line not in before]
    # Until the refusal is logged or a file is written, whichever comes first.
    wait_until(lambda: re.search(refused, road.text()) or nameless_files(), 30)
    nameless = nameless_files()
    if nameless:
        fail("a save with no name wrote %s" % nameless)
    road.wait_for(refused, 30)
    print("refused: %s" % re.search(refused, road.text()).group(1))
    movie.look_changed("nameless-refused", shot, movie.box(*FILE_TITLE), LEAST_TEXT,
                       "OK with no name (the file panel closed)", seconds=20)


def is_crate_or_selected(r, g, b):
    """The crate's brown, or the red the editor tints a selected object."""
    return is_crate(r, g, b) or (r > 120 and g < 0.4 * r and b < 0.4 * r)


def crate_centre(image, movie):
    """The middle of the crate in the world's band between the top bar and the chat, or None."""
    box = (0, int(0.3 * image.height), int(movie.left_of_panel()), int(0.58 * image.height))
    points = pixels_where(image, box, is_crate_or_selected)
    if len(points) < 30:
        return None
    return sum(x for x, _ in points) / len(points), sum(y for _, y in points) / len(points)


def case_cratedrag(road, output):
    movie = editor_on(road, output)
    # The editor's view is drawn a frame or more after its bar and panel.
    shot = movie.look_until("editor", lambda image: crate_centre(image, movie) is not None)
    start = crate_centre(shot, movie)
    if start is None:
        anywhere = pixels_where(shot, (0, 0, shot.width, shot.height), is_crate_or_selected)
        where = ("around %.0f, %.0f" % (sum(x for x, _ in anywhere) / len(anywhere),
                                         sum(y for _, y in anywhere) / len(anywhere))) if anywhere else "nowhere"
        fail("no crate in the view of the editor (%d pixels of its colour in the window, %s; the avatar's "
             "movement updates end at %s)" % (len(anywhere), where, movements(road)[-1:]))
    print("the crate's middle at %.0f, %.0f" % start)
    movie.click(*bar_button("objects"), pause=0.0)
    # Selected with a click on it: the panel's object read-out names it.
    xdotool("mousemove", "--window", movie.window, int(start[0]), int(start[1]))
    time.sleep(0.3)
    xdotool("click", 1)
    shot = movie.look_changed("crate-selected", shot, movie.box(*OBJECT_INFO), LEAST_TEXT,
                              "the crate clicked (the panel's object read-out)", seconds=20)
    before = crate_centre(shot, movie)
    if before is None:
        fail("the selected crate is not in the view")
    movie.click(*MOVE_BUTTON, pause=0.0)
    # Held from the crate and moved right step by step; the editor keeps the pointer centred meanwhile.
    xdotool("mousemove", "--window", movie.window, int(before[0]), int(before[1]))
    time.sleep(0.3)
    xdotool("mousedown", 1)
    for _ in range(12):
        xdotool("mousemove_relative", "--", 8, 0)
        time.sleep(0.05)
    xdotool("mouseup", 1)
    frames = []

    def moved():
        frames.append(movie.look("crate-dragged"))
        after = crate_centre(frames[-1], movie)
        return after if after is not None and abs(after[0] - before[0]) >= 8 else None
    after = wait_until(moved, 20)
    if after is None:
        fail("the dragged crate did not move on the screen (it was at %.0f, %.0f)" % before)
    print("dragged to the right, the crate's middle went from %.0f, %.0f to %.0f, %.0f" % (before + after))
    if after[0] < before[0]:
        fail("dragged to the right, the crate went to the left (x %.0f to %.0f on the screen)"
             % (before[0], after[0]))


CASES = {
    "zonesave": (case_zonesave, 100000, ("--gm-level", "9", "--log-movement"), ()),
    "cratedrag": (case_cratedrag, 100000, ("--gm-level", "9", "--log-movement"), ()),
}


if __name__ == "__main__":
    sys.exit(road_test.run_case(sys.argv[1:], CASES, __doc__, lambda case: EditorRoad))
