#!/usr/bin/env python3
"""The world editor in the README's run, played with keys and mouse under a virtual X display.

usage: road_editor.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

The test server serves the character at GM level 9 (`--gm-level 9`), so that `/qmedit on` typed into the chat
switches the editor on. Cases:

  editor  the editor switched on from the chat: its top bar and right panel over the zone; each top-bar button
          and each panel tab clicked once and looked at; an NPC and a mission created through its panels into
          the editor's own database (checked in the file); an object of the palette placed and moved, the
          terrain raised with a brush, the zone saved into a folder of the case's own and loaded again showing
          both; the Exit button back to play, where the avatar walks again; the run's log stays short
"""
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test  # noqa: E402
from road_test import (MOVEMENT, changed_pixels, fail, grab, movements, share, window_rectangle,  # noqa: E402
                       xdotool)

# The editor movie's layout (res/ui/qm/Quillmark.lua): 1280 x 1024, laid at the window's top right, scaled down
# to the window's height when the window is smaller.
MOVIE_WIDTH, MOVIE_HEIGHT = 1280.0, 1024.0
BAR_COLOUR, PANEL_COLOUR, BUTTON_COLOUR = (0x30, 0x34, 0x3C), (0x26, 0x2A, 0x30), (0x4A, 0x50, 0x60)
# The top bar's first row, left to right: name, width (each followed by 2 pixels), from x = 2.
BAR_BUTTONS = [("save", 60), ("saveas", 60), ("saveopt", 60), ("load", 60), ("newzone", 60), ("deletezone", 72),
               ("reload", 72), ("exit", 60), ("help", 60), ("terrain", 60), ("objects", 60), ("entities", 60),
               ("measure", 60), ("chunks", 60), ("paths", 60), ("camera", 60), ("compact", 60)]
# Its second row: the display toggles (62 wide) and the debug display.
TOGGLES = ["objects", "flairs", "terrain", "sounds", "water", "fog", "enemies", "particles", "pbox", "blkv",
           "plhd", "invh", "wireframe"]
TABS = ["object", "groups", "vignettes", "search", "placement", "triggers", "scenes", "terrain", "colours",
        "environment", "paths", "npc", "missions"]
PANEL_X, TAB_X, TAB_Y = 1040, 1046, 696
SOURCE = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, os.pardir))


def bar_button(name):
    x = 2
    for button, width in BAR_BUTTONS:
        if button == name:
            return x + width / 2.0, 10.5
        x += width + 2
    fail("no top-bar button %s" % name)


def toggle_button(index):
    return 2 + index * 64 + 31, 29.5


def tab_button(name):
    index = TABS.index(name)
    return TAB_X + (index % 5) * 46 + 22, 640 + (index // 5) * 18 + 8


def page_row(row):
    """The y of a row of a paged tab (NPC)."""
    return TAB_Y + 18 + row * 16 + 7


class Movie:
    """Clicks at points of the editor movie, wherever the window shows it."""

    def __init__(self, road, output):
        self.road = road
        self.output = output
        window = subprocess_output(["xdotool", "search", "--name", road_test.WINDOW_TITLE]).split()
        if not window:
            fail("no client window")
        self.window = window[0]
        _, _, self.width, self.height = window_rectangle()
        scale = 1.0
        if self.width < MOVIE_WIDTH or self.height < MOVIE_HEIGHT:
            scale = min(self.width / MOVIE_WIDTH, self.height / MOVIE_HEIGHT)
        self.scale = scale
        self.left = self.width - MOVIE_WIDTH * scale
        self.shots = 0

    def at(self, x, y):
        return int(self.left + x * self.scale), int(y * self.scale)

    def move(self, x, y):
        wx, wy = self.at(x, y)
        xdotool("mousemove", "--window", self.window, wx, wy)
        time.sleep(0.3)

    def click(self, x, y, pause=0.6):
        self.move(x, y)
        xdotool("mousedown", 1)
        time.sleep(0.15)
        xdotool("mouseup", 1)
        time.sleep(pause)

    def world_click(self, fx, fy, pause=0.8):
        """A click in the world, at fractions of the part of the window left of the panel."""
        xdotool("mousemove", "--window", self.window, int(fx * self.left_of_panel()), int(fy * self.height))
        time.sleep(0.3)
        xdotool("mousedown", 1)
        time.sleep(0.15)
        xdotool("mouseup", 1)
        time.sleep(pause)

    def drag(self, fx, fy, steps, step):
        """The left button held from a point of the world (as in world_click) and moved right step by step."""
        xdotool("mousemove", "--window", self.window, int(fx * self.left_of_panel()), int(fy * self.height))
        xdotool("mousedown", 1)
        for _ in range(steps):
            xdotool("mousemove_relative", "--", step, 0)
            time.sleep(0.05)
        xdotool("mouseup", 1)

    def left_of_panel(self):
        return self.left + PANEL_X * self.scale

    def look(self, name):
        """A picture of the window, kept with a number in its name in the order taken."""
        self.shots += 1
        return grab(os.path.join(self.output, "%02d-%s.png" % (self.shots, name)))

    def type_into(self, x, y, text):
        """A typed field of the movie given the focus and the text typed, then Enter."""
        self.click(x, y, 0.3)
        xdotool("type", "--delay", 60, text)
        time.sleep(0.3)
        xdotool("key", "Return")
        time.sleep(0.5)


def subprocess_output(command):
    return subprocess.run(command, capture_output=True, text=True).stdout


def editor_shown(image, movie):
    """The share of the top bar's strip that is the bar's colour and of the panel's column that is the panel's."""
    def near(colour):
        return lambda r, g, b: all(abs(v - c) < 12 for v, c in zip((r, g, b), colour))
    bar = share(image, movie.left / image.width, 0.0, 1.0, 38 * movie.scale / image.height,
                lambda r, g, b: near(BAR_COLOUR)(r, g, b) or near(BUTTON_COLOUR)(r, g, b))
    panel = share(image, (movie.left_of_panel() + 4) / image.width, 0.9, 1.0, 0.95, near(PANEL_COLOUR))
    return bar, panel


def chat_line(text):
    """A line typed into the chat: Enter opens the field, Enter sends it."""
    xdotool("key", "Return")
    time.sleep(0.8)
    xdotool("type", "--delay", 80, text)
    time.sleep(0.3)
    xdotool("key", "Return")
    time.sleep(1.0)


def button_shot(movie, name, point, pause=0.8):
    """A button of the movie pressed and the window looked at after it."""
    movie.click(*point, pause=pause)
    return movie.look(name)


def database_rows(road, table, column):
    """The values of a column of a table of the editor's own database file in the run's user folder."""
    path = os.path.join(road.home, "Korvane", "Tessar", "qmwtbony.db")
    if not os.path.isfile(path):
        fail("the editor's database %s was not made" % path)
    with sqlite3.connect(path) as connection:
        return [row[0] for row in connection.execute('SELECT "%s" FROM "%s"' % (column, table))]


def database_rows_with(road, table, column, value, seconds=30):
    """The column's values once one of them is the value, or as they stand after the seconds: the editor
    writes its rows a step after the click, later on a slow machine (a sanitizer build)."""
    end = time.time() + seconds
    while True:
        values = database_rows(road, table, column)
        if value in values or time.time() > end:
            return values
        time.sleep(0.5)


def type_into_file_panel(movie, path):
    """The file panel's path replaced by the given one, then OK."""
    xdotool("key", "--repeat", "160", "--delay", "5", "BackSpace")
    time.sleep(0.3)
    # A clone's folder may have letters the US layout lacks ("é"): each is a key of the map while typed.
    road_test.bind_letters(path)
    xdotool("type", "--delay", 40, path)
    time.sleep(0.3)
    movie.click(1082, 522, pause=2.0)


def save_and_load(road, movie, folder, before_edits):
    """The zone saved under the folder through the file panel and loaded again: it shows what was saved."""
    zone = os.path.join(folder, "deck.qvz")
    movie.click(*bar_button("objects"))
    movie.click(*bar_button("save"), pause=1.5)
    movie.look("save-dialog")
    type_into_file_panel(movie, zone)
    deadline = time.time() + 60
    while not os.path.isfile(zone) and time.time() < deadline:
        time.sleep(0.5)
    if not os.path.isfile(zone):
        fail("the zone was not saved as %s" % zone)
    time.sleep(3.0)
    saved = movie.look("saved")
    movie.click(*bar_button("saveas"), pause=1.5)
    movie.click(1158, 522)
    movie.click(*bar_button("load"), pause=1.5)
    type_into_file_panel(movie, zone)
    time.sleep(12.0)
    loaded = movie.look("loaded")
    print("%d sampled pixels differ between the saved and the loaded zone, %d from the zone before the edits"
          % (changed_pixels(saved, loaded), changed_pixels(before_edits, loaded)))
    if changed_pixels(saved, loaded) * 2 > changed_pixels(before_edits, loaded):
        fail("the loaded zone does not show the placed object and the painted terrain")


def case_editor(road, output):
    road.wait_for(r"First world frame", 240)
    road.wait_for_count(r"Ghost of object \d+ \(template 1\) constructed", 2, 60)
    road.wait_for(MOVEMENT, 60)
    time.sleep(3.0)
    road_test.focus_client(300, 200)
    grab(os.path.join(output, "00-play.png"))
    # Switched on from the chat: the chat's keys are the chat's, not the editor's.
    chat_line("/qmedit on")
    road.wait_for(r"World editor: NPC templates and missions go to the database", 60)
    time.sleep(6.0)
    movie = Movie(road, output)
    on = movie.look("editor-on")
    bar, panel = editor_shown(on, movie)
    print("editor on: %.2f of the top bar's strip and %.2f of the panel's column in their colours" % (bar, panel))
    if bar < 0.5 or panel < 0.5:
        fail("the editor's top bar and right panel are not over the zone")

    # The top bar's buttons, each once (Save, Save As, Load and Exit later, in their places). The display
    # toggles hide their class of things; the compact layout shrinks to the corner, which brings it back.
    before = on
    for name in ("terrain", "measure", "chunks", "paths", "entities", "objects", "camera", "help"):
        button_shot(movie, "bar-" + name, bar_button(name))
    # Saving without a name yet opens the file panel: cancelled here.
    button_shot(movie, "bar-saveopt", bar_button("saveopt"), pause=1.5)
    movie.click(1158, 522)
    shot = button_shot(movie, "bar-compact", bar_button("compact"))
    if editor_shown(shot, movie)[1] > 0.2:
        fail("the compact layout still shows the right panel")
    shot = button_shot(movie, "bar-corner", (MOVIE_WIDTH - 20, 20))
    if editor_shown(shot, movie)[1] < 0.5:
        fail("the corner did not bring the full layout back")
    for index, option in enumerate(TOGGLES):
        button_shot(movie, "toggle-" + option, toggle_button(index), pause=0.4)
    hidden = movie.look("toggles-hidden")
    # Shown again, all but the wireframe, which starts off and would be switched on.
    for index, option in enumerate(TOGGLES):
        if option != "wireframe":
            movie.click(*toggle_button(index), pause=0.2)
    button_shot(movie, "bar-debug", (2 + len(TOGGLES) * 64 + 30, 29.5))
    movie.click(2 + len(TOGGLES) * 64 + 30, 29.5)
    print("%d sampled pixels changed with every class of things hidden" % changed_pixels(before, hidden))
    if changed_pixels(before, hidden) < 200:
        fail("hiding the display classes changed nothing in the view")
    # New zone shows its panel (not created); Delete Zone asks and is answered "Don't Delete"; Reload data
    # reloads the game data and the zone file.
    button_shot(movie, "bar-newzone", bar_button("newzone"))
    button_shot(movie, "bar-deletezone", bar_button("deletezone"))
    button_shot(movie, "box-dont-delete", (PANEL_X + 6 + 2 * 76 + 36, 142))
    button_shot(movie, "bar-reload", bar_button("reload"), pause=4.0)

    # Each panel tab once.
    for tab in TABS:
        button_shot(movie, "tab-" + tab, tab_button(tab), pause=0.5)

    # An NPC through the creator: its lists fill the form, a name and a description typed, then created.
    movie.click(*tab_button("npc"))
    button_shot(movie, "npc-lists", (1160, page_row(0)), pause=2.0)
    movie.click(1046 + 76 + 18, 703)
    movie.type_into(1046 + 56, page_row(0), "Deck Hand")
    movie.type_into(1046 + 114 + 57, page_row(0), "Keeps the deck")
    movie.look("npc-parts")
    movie.click(1046 + 18, 703)
    button_shot(movie, "npc-created", (1160, page_row(10)), pause=3.0)
    names = database_rows_with(road, "Objects", "name", "Deck Hand")
    print("NPC templates in the editor's database: %s" % names)
    if "Deck Hand" not in names:
        fail("the NPC made in the editor is not in its database")

    # A mission through the mission editor's form.
    movie.click(*tab_button("missions"))
    movie.click(1160, 703, pause=2.0)
    for index, text in enumerate(["Deck Duty", "Swab the deck", None, None, None, None, "Help out", "Keep at it",
                                  "All clean", "Thanks"]):
        if text:
            movie.type_into(1046 + (index % 2) * 114 + 56, 696 + 18 + (index // 2) * 16 + 7, text)
    button_shot(movie, "mission-saved", (1160, 805), pause=3.0)
    missions = database_rows_with(road, "Missions", "name", "Deck Duty")
    print("missions in the editor's database: %s" % missions)
    if "Deck Duty" not in missions:
        fail("the mission made in the editor is not in its database")

    # An object of the palette placed where the pointer hits the ground, then moved with the Move function.
    movie.click(*tab_button("object"))
    movie.click(*bar_button("objects"))
    movie.click(1082, 194)
    palette = movie.look("palette")
    movie.click(1160, 229)
    movie.world_click(0.3, 0.75, pause=3.0)
    xdotool("key", "Escape")
    placed = movie.look("object-placed")
    if changed_pixels(palette, placed) < 50:
        fail("placing the palette's object changed nothing in the view")
    movie.click(1046 + 22, TAB_Y + 8)
    movie.drag(0.3, 0.75, 12, 8)
    time.sleep(1.5)
    moved = movie.look("object-moved")
    if changed_pixels(placed, moved) < 50:
        fail("moving the object changed nothing in the view")

    # The terrain raised with the height brush, dragged across the ground.
    movie.click(*bar_button("terrain"))
    movie.drag(0.55, 0.7, 40, 2)
    time.sleep(1.0)
    painted = movie.look("terrain-painted")
    if changed_pixels(moved, painted) < 50:
        fail("the brush changed nothing in the view")

    # Saved into a folder of the case's own below the resource folder, where zones load from (Save opens Save
    # As the first time), then loaded again.
    folder = tempfile.mkdtemp(prefix="road-editor-", dir=os.path.join(SOURCE, "res", "maps"))
    try:
        save_and_load(road, movie, folder, on)
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    # Exit: back to play, where the zone loads again with the avatar, which walks.
    # Exit: back to play, where the zone loads again with the avatar, which walks.
    movie.click(*bar_button("exit"), pause=2.0)
    road.wait_for_count(r"Ghost of object \d+ \(template 1\) constructed", 4, 120)
    time.sleep(4.0)
    road_test.focus_client(300, 200)
    standing = movements(road)[-1]
    road_test.hold("w", 1.0)
    time.sleep(1.0)
    grab(os.path.join(output, "99-play-again.png"))
    walked = movements(road)[-1]
    if walked[0] <= standing[0] or abs(walked[1] - standing[1]) + abs(walked[3] - standing[3]) < 3.0:
        fail("the avatar did not walk after the editor was left")
    lines = len(road.text().splitlines())
    print("the run's log has %d lines" % lines)
    if lines > MAX_LOG_LINES:
        fail("the run's log grew to %d lines (more than %d)" % (lines, MAX_LOG_LINES))


# What a whole case may log: the run's start and play and the editor's hundred-odd actions, not lines per frame
# or per packet.
MAX_LOG_LINES = 1500


CASES = {
    "editor": (case_editor, 100000, ("--gm-level", "9", "--log-movement"), ()),
}


if __name__ == "__main__":
    # The road test's runner, with these cases among its own.
    road_test.CASES.update(CASES)
    sys.exit(road_test.main(sys.argv[1:]))
