#!/usr/bin/env python3
"""The world editor in the README's run, played with keys and mouse under a virtual X display.

usage: road_editor.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

The test server serves the character at GM level 9 (`--gm-level 9`), so that `/qmedit on` typed into the chat
switches the editor on. Cases:

  editor  the editor switched on from the chat: its top bar and right panel over the zone; a slash command typed
          into the chat then answered in the chat's lines; each top-bar button
          and each panel tab clicked once and looked at (the part of the window it changes measured against the
          picture before); an NPC and a mission created through its panels into the editor's own database
          (checked in the file); the display toggles hiding what the view shows; an object of the palette placed
          and moved and the terrain raised with a brush (each seen where it happened); the zone saved into a
          folder of the case's own, a second object placed and the zone loaded again: the load takes the second
          object away and shows the first and the raise; the Exit button back to play, where the avatar walks again; the
          run's log stays short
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
from road_test import (MOVEMENT, changed_in, changed_pixels, fail, grab, movements, share,  # noqa: E402
                       window_rectangle, xdotool)
from road_waits import grab_settled, grab_until, until  # noqa: E402
from road_clock import Deadline  # noqa: E402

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
        self.world_move(fx, fy)
        time.sleep(0.3)
        xdotool("mousedown", 1)
        time.sleep(0.15)
        xdotool("mouseup", 1)
        time.sleep(pause)

    def world_move(self, fx, fy, dx=0):
        """The pointer moved to a point of the world (as in world_click), dx pixels right of it."""
        xdotool("mousemove", "--window", self.window, int(fx * self.left_of_panel()) + dx, int(fy * self.height))

    def drag(self, fx, fy, steps, step):
        """The left button held from a point of the world (as in world_click) and moved right step by step."""
        self.world_move(fx, fy)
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

    def look_until(self, name, test, seconds=20.0):
        """The window looked at, as in look, until the picture passes the test or the seconds passed."""
        self.shots += 1
        return grab_until(os.path.join(self.output, "%02d-%s.png" % (self.shots, name)), test, seconds)

    def look_settled(self, name, box):
        """The window looked at, as in look, until the box (window pixels) stays the same in two looks."""
        self.shots += 1
        return grab_settled(os.path.join(self.output, "%02d-%s.png" % (self.shots, name)), box, seconds=10.0)

    def press_until(self, name, point, test, pause=0.3):
        """A point of the movie pressed, then looked at until the picture passes the test."""
        self.click(*point, pause=pause)
        return self.look_until(name, test)

    def world(self, left, top, right, bottom):
        """A rectangle of the world's view (fractions of the part of the window left of the panel and below
        the bar across the whole window's height) as the window's pixels."""
        return (int(left * self.left_of_panel()), int(max(top * self.height, 40 * self.scale)),
                int(right * self.left_of_panel()), int(bottom * self.height))

    def type_into(self, x, y, text):
        """A typed field of the movie given the focus and the text typed, then Enter."""
        self.click(x, y, 0.3)
        xdotool("type", "--delay", 60, text)
        time.sleep(0.3)
        xdotool("key", "Return")
        time.sleep(0.5)


    def box(self, x0, y0, x1, y1):
        """A rectangle of the movie as the window's pixels (left, top, right, bottom)."""
        left, top = self.at(x0, y0)
        right, bottom = self.at(x1, y1)
        return left, top, right, bottom

    def look_changed(self, name, before, box, least, what, seconds=8.0):
        """The window looked at until the box (window pixels) differs from the picture before in at least the
        given number of sampled pixels, or the seconds passed: a loaded machine draws the press a frame or more
        later. The count is printed; too few fail naming what was pressed."""
        self.shots += 1
        path = os.path.join(self.output, "%02d-%s.png" % (self.shots, name))
        end = Deadline(seconds)
        while True:
            shot = grab(path)
            changed = changed_in(before, shot, box)
            if changed >= least or end.passed():
                break
            time.sleep(0.5)
        print("%s: %d sampled pixels changed (at least %d wanted)" % (what, changed, least))
        if changed < least:
            fail("%s: only %d sampled pixels changed in its part of the window (%s), not %d"
                 % (what, changed, os.path.basename(path), least))
        return shot

    def press_changed(self, name, point, box, least, what, pause=0.6):
        """A point of the movie pressed, then looked at as in look_changed against the picture before."""
        before = grab(os.path.join(self.output, "before.png"))
        self.click(*point, pause=pause)
        return self.look_changed(name, before, box, least, what)


def window_box(image, left, top, right, bottom):
    """A rectangle of the window given as fractions of it, in its pixels."""
    return (int(left * image.width), int(top * image.height), int(right * image.width), int(bottom * image.height))


# The chat's lines over the world (fractions of the window), and the movie's parts: the panel's read-outs and
# lists above the tabs, the message box, the file panel's title and path, the new zone's line and the tab's own
# area (movie coordinates).
CHAT_LINES = (0.0, 0.59, 0.385, 0.835)
PANEL_TOP = (PANEL_X, 40, MOVIE_WIDTH, 636)
MESSAGE_BOX = (PANEL_X, 86, MOVIE_WIDTH, 152)
FILE_TITLE = (PANEL_X, 482, MOVIE_WIDTH, 512)
NEW_ZONE_LINE = (PANEL_X, 982, MOVIE_WIDTH, 1002)
TAB_AREA = (PANEL_X, 690, MOVIE_WIDTH, MOVIE_HEIGHT)
# What the least changes are, in sampled pixels (every second pixel of every second row), each a fraction of
# what a run measures (in brackets) so that a loaded machine's blur of a frame still passes: a chat line (640
# when the lines scroll, 100 or more for a line added below), a read-out or a file panel's title (60), the
# message box (400), a toggle's pressed colour (140), the debug display (10000), a tab's own elements (2000).
LEAST_CHAT_LINE, LEAST_TEXT, LEAST_BOX, LEAST_TOGGLE, LEAST_DEBUG, LEAST_TAB = 40, 15, 100, 40, 2000, 300
# The parts of the world's view (Movie.world) each edit is looked at in, clear of the chat's lines and the
# action bar: the view above the chat, where the display classes hide, and the place of the object put down
# after the save; the ground on the right, where the object is placed and moved and the terrain raised. And the fewest
# sampled pixels an edit changes there.
UPPER_VIEW = (0.0, 0.0, 1.0, 0.58)
SECOND_OBJECT_VIEW = (0.33, 0.35, 0.57, 0.56)
GROUND_VIEW = (0.6, 0.55, 1.0, 1.0)
PLACE_AT, RAISE_AT, PLACE_AGAIN_AT = (0.75, 0.85), (0.55, 0.7), (0.45, 0.5)
# The brush's stroke from RAISE_AT: steps of so many pixels to the right.
RAISE_STEPS, RAISE_STEP = 40, 2
LEAST_EDIT = 50
# The editor's help page, opened with the desktop's opener: the case's own, which notes what it was handed.
HELP_PAGE = "https://help.example.com/world-editor"


class EditorRoad(road_test.Road):
    """The road with the editor's help page in the user settings and an opener of the case's own first on the
    PATH, which writes the page it is handed into a file of the output folder."""

    SETTINGS = ("QUILLMARK_HELP=0:" + HELP_PAGE,)

    def __init__(self, source, build, output, frames, **options):
        folder = os.path.join(output, "opener")
        os.makedirs(folder, exist_ok=True)
        self.opened = os.path.join(output, "opened-pages.txt")
        if os.path.exists(self.opened):
            os.remove(self.opened)
        opener = os.path.join(folder, "xdg-open")
        with open(opener, "w") as script:
            script.write("#!/bin/sh\nprintf '%%s\\n' \"$1\" >> '%s'\n" % self.opened)
        os.chmod(opener, 0o755)
        os.environ["PATH"] = folder + os.pathsep + os.environ.get("PATH", "")
        super().__init__(source, build, output, frames, **options)

    def opened_pages(self, seconds=15):
        end = Deadline(seconds)
        while not os.path.isfile(self.opened) and not end.passed():
            time.sleep(0.5)
        if not os.path.isfile(self.opened):
            return []
        with open(self.opened) as pages:
            return pages.read().split()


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
    end = Deadline(seconds)
    while True:
        values = database_rows(road, table, column)
        if value in values or end.passed():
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


def loaded_as_saved(saved, unsaved, image, upper):
    """Whether where the later object stands the picture is nearer the saved zone than the one with the object."""
    return changed_in(saved, image, upper) * 2 < changed_in(unsaved, image, upper)


def place_again_and_load(movie, saved, zone):
    """With the objects tab's entry chosen, an object placed after the save, then Load: its changes not saved,
    the saved zone's path typed into the file panel. The box where the later object stands, the picture with
    it and the picture once the zone loaded again (or the time was up)."""
    upper = movie.world(*SECOND_OBJECT_VIEW)
    movie.click(1160, 229)
    movie.world_click(*PLACE_AGAIN_AT, pause=1.0)
    xdotool("key", "Escape")
    movie.look_until("placed-after-save", lambda image: changed_in(saved, image, upper) >= LEAST_EDIT)
    unsaved = movie.look_settled("placed-after-save", upper)
    print("the object placed after the save: %d sampled pixels changed where it stands"
          % changed_in(saved, unsaved, upper))
    if changed_in(saved, unsaved, upper) < LEAST_EDIT:
        fail("placing an object after the save changed nothing in the view")
    # With changes since the save, Load asks first; not saving them, its file panel opens.
    movie.press_changed("load-unsaved", bar_button("load"), movie.box(*MESSAGE_BOX), LEAST_BOX,
                        "Load with unsaved changes (the message box asking)", pause=1.5)
    movie.press_changed("load-dialog", (PANEL_X + 6 + 76 + 36, 142), movie.box(*FILE_TITLE), LEAST_TEXT,
                        "the message box's Don't Save (the file panel's title and path)", pause=1.5)
    type_into_file_panel(movie, zone)
    # The zone's load takes some seconds, longer on a loaded machine.
    loaded = movie.look_until("loaded", lambda image: loaded_as_saved(saved, unsaved, image, upper), seconds=60.0)
    print("where the later object stands, %d sampled pixels differ between the saved and the loaded zone, %d "
          "from the zone with the object placed after the save"
          % (changed_in(saved, loaded, upper), changed_in(unsaved, loaded, upper)))
    return upper, unsaved, loaded


def save_and_load(road, movie, folder, before_edits):
    """The zone saved under the folder through the file panel, an object placed after, and the zone loaded
    again: it shows what was saved, without the later object. A folder of the client's own tree is the
    user's: the zone is written to the same place below the user's folder, and the tree is left as it is."""
    asked = os.path.join(folder, "deck.qvz")
    zone = os.path.join(road.home, "Korvane", "Tessar", os.path.relpath(asked, SOURCE))
    movie.click(*bar_button("objects"))
    dialog = movie.press_changed("save-dialog", bar_button("save"), movie.box(*FILE_TITLE), LEAST_TEXT,
                                 "Save (the file panel's title and path)", pause=1.5)
    type_into_file_panel(movie, asked)
    if not until(lambda: os.path.isfile(zone), 60, 0.5):
        fail("the zone was not saved as %s" % zone)
    if os.listdir(folder):
        fail("the save wrote into the client's own tree: %s" % os.listdir(folder))
    # Saved, the file panel closes.
    saved = movie.look_until("saved", lambda image: changed_in(dialog, image, movie.box(*FILE_TITLE)) >= LEAST_TEXT)
    movie.click(*bar_button("saveas"), pause=1.5)
    movie.look_changed("saveas-dialog", saved, movie.box(*FILE_TITLE), LEAST_TEXT,
                       "Save As (the file panel's title and path)")
    movie.click(1158, 522)
    # A second object placed after the save, further off above the chat: the load takes it away again.
    upper, unsaved, loaded = place_again_and_load(movie, saved, zone)

    def in_the_view(first, second):
        # The world's view clear of the chat's lines and the panel, whose texts the load itself changes.
        return (changed_in(first, second, movie.world(*UPPER_VIEW)) +
                changed_in(first, second, movie.world(*GROUND_VIEW)))
    # The later object goes with the old zone, before the saved zone's objects and painted terrain are all
    # back: the view is looked at again until it shows the saved zone (or the time is up).
    loaded = movie.look_until("loaded", lambda image: loaded_as_saved(saved, unsaved, image, upper) and
                              in_the_view(saved, image) * 2 <= in_the_view(before_edits, image), seconds=30.0)
    print("%d sampled pixels of the view differ between the saved and the loaded zone, %d from the zone before "
          "the edits" % (in_the_view(saved, loaded), in_the_view(before_edits, loaded)))
    if not loaded_as_saved(saved, unsaved, loaded, upper):
        fail("the loaded zone still shows the object placed after the save: Load did not load the saved zone")
    if in_the_view(saved, loaded) * 2 > in_the_view(before_edits, loaded):
        fail("the loaded zone does not show the placed object and the painted terrain")


def case_editor(road, output):
    road.wait_for(r"First world frame", 240)
    road.wait_for_count(r"Ghost of object \d+ \(template 1\) constructed", 2, 60)
    road.wait_for(MOVEMENT, 60)
    road_test.focus_client(300, 200)
    road_test.avatar_shown(output, "00-play.png")
    # Switched on from the chat: the chat's keys are the chat's, not the editor's.
    chat_line("/qmedit on")
    road.wait_for(r"World editor: NPC templates and missions go to the database", 60)
    movie = Movie(road, output)
    # The editor's zone load and its movie come over the next seconds.
    on = movie.look_until("editor-on", lambda image: min(editor_shown(image, movie)) >= 0.5, seconds=60.0)
    bar, panel = editor_shown(on, movie)
    print("editor on: %.2f of the top bar's strip and %.2f of the panel's column in their colours" % (bar, panel))
    if bar < 0.5 or panel < 0.5:
        fail("the editor's top bar and right panel are not over the zone")
    # The editor's zone load takes every game object away, the player's with its chat box; the chat still
    # takes slash commands, whose answers show in its lines.
    chat_line("/fpscam on")
    movie.look_changed("chat-fpscam", on, window_box(on, *CHAT_LINES), LEAST_CHAT_LINE,
                       "/fpscam typed into the chat with the editor on (the editor's answer in the chat)")

    # The top bar's buttons, each once (Save, Save As, Load and Exit later, in their places). Each mode button
    # in an order where each switches the mode the one before chose, so that the editor's chat notes the change:
    # Entities is the Objects mode too, and Measure, Chunks and Paths switch the mode before off.
    for name in ("terrain", "measure", "objects", "chunks", "entities", "paths"):
        movie.press_changed("bar-" + name, bar_button(name), window_box(on, *CHAT_LINES), LEAST_CHAT_LINE,
                            "the %s mode button (the chat's note of the mode)" % name)
    movie.press_changed("bar-camera", bar_button("camera"), movie.box(*PANEL_TOP), LEAST_TEXT,
                        "the Camera button (the panel's camera read-out)")
    movie.click(*bar_button("help"))
    pages = road.opened_pages()
    print("the Help button opened %s" % pages)
    if pages != [HELP_PAGE]:
        fail("the Help button did not open the help page %s with the desktop's opener (it opened %s)"
             % (HELP_PAGE, pages))
    movie.look("bar-help")
    # Saving without a name yet opens the file panel: cancelled here, which closes it.
    shot = movie.press_changed("bar-saveopt", bar_button("saveopt"), movie.box(*FILE_TITLE), LEAST_TEXT,
                               "Save Opt (the file panel's title and path)", pause=1.5)
    movie.click(1158, 522)
    movie.look_changed("saveopt-cancelled", shot, movie.box(*FILE_TITLE), LEAST_TEXT,
                       "the file panel's Cancel (its title and path gone)")
    # The compact layout shrinks to the corner, which brings it back.
    shot = movie.press_until("bar-compact", bar_button("compact"), lambda image: editor_shown(image, movie)[1] <= 0.2)
    if editor_shown(shot, movie)[1] > 0.2:
        fail("the compact layout still shows the right panel")
    shot = movie.press_until("bar-corner", (MOVIE_WIDTH - 20, 20), lambda image: editor_shown(image, movie)[1] >= 0.5)
    if editor_shown(shot, movie)[1] < 0.5:
        fail("the corner did not bring the full layout back")
    # The display toggles hide their class of things (the wireframe's draws the wireframe), each showing itself
    # pressed; the view above the chat loses what they hide (the terrain, the fog).
    upper = movie.world(*UPPER_VIEW)
    before_hiding = movie.look("before-hiding")
    for index, option in enumerate(TOGGLES):
        x = 2 + index * 64
        movie.press_changed("toggle-" + option, toggle_button(index), movie.box(x, 21, x + 62, 38), LEAST_TOGGLE,
                            "the %s display toggle (its pressed colour)" % option, pause=0.4)
    hidden = movie.look_until("toggles-hidden", lambda image: changed_in(before_hiding, image, upper) >= 200)
    print("%d sampled pixels of the view changed with every class of things hidden"
          % changed_in(before_hiding, hidden, upper))
    if changed_in(before_hiding, hidden, upper) < 200:
        fail("hiding the display classes changed nothing in the view")
    # Each pressed again: every class shown again and the wireframe, which the first press switched on, off.
    for index, option in enumerate(TOGGLES):
        movie.click(*toggle_button(index), pause=0.2)
    # The debug display: its read-outs over the world's top left.
    debug = (2 + len(TOGGLES) * 64 + 30, 29.5)
    movie.press_changed("bar-debug", debug, window_box(on, 0.0, 0.05, 0.38, 0.25), LEAST_DEBUG,
                        "the Debug button (the debug display)")
    movie.click(*debug)
    # New zone shows its panel (not created); Delete Zone asks and is answered "Don't Delete"; Reload data
    # reloads the game data and the zone file.
    movie.press_changed("bar-newzone", bar_button("newzone"), movie.box(*NEW_ZONE_LINE), LEAST_TEXT,
                        "New Zone (its panel's line)")
    movie.press_changed("bar-deletezone", bar_button("deletezone"), movie.box(*MESSAGE_BOX), LEAST_BOX,
                        "Delete Zone (the message box asking)")
    movie.press_changed("box-dont-delete", (PANEL_X + 6 + 2 * 76 + 36, 142), movie.box(*MESSAGE_BOX),
                        LEAST_BOX, "the message box's Don't Delete (the box gone)")
    movie.press_changed("bar-reload", bar_button("reload"), movie.box(*PANEL_TOP), LEAST_TEXT,
                        "Reload data (the panel's read-out of the reload)", pause=4.0)

    # Each panel tab once, the first (shown from the start) last: each shows its own elements in place of the
    # tab's before.
    for tab in TABS[1:] + TABS[:1]:
        movie.press_changed("tab-" + tab, tab_button(tab), movie.box(*TAB_AREA), LEAST_TAB,
                            "the %s tab (the tab's area)" % tab, pause=0.5)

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
    movie.look("palette")
    movie.click(1160, 229)
    # Each edit is looked at on the ground where it happens, against the picture after the click that chose
    # it (which changes the panel and the chat's notes, not the ground).
    ground = movie.world(*GROUND_VIEW)
    picked = movie.look("palette-picked")
    movie.world_click(*PLACE_AT, pause=1.0)
    xdotool("key", "Escape")
    # What Escape leaves: the object put down, not the one the pointer carried.
    movie.look_until("object-placing", lambda image: changed_in(picked, image, ground) >= LEAST_EDIT)
    placed = movie.look_settled("object-placed", ground)
    print("placing the object: %d sampled pixels of the ground changed" % changed_in(picked, placed, ground))
    if changed_in(picked, placed, ground) < LEAST_EDIT:
        fail("placing the palette's object changed nothing in the view")
    movie.click(1046 + 22, TAB_Y + 8)
    chosen = movie.look("move-chosen")
    movie.drag(*PLACE_AT, 12, 8)
    movie.look_until("object-moving", lambda image: changed_in(chosen, image, ground) >= LEAST_EDIT)
    moved = movie.look_settled("object-moved", ground)
    print("moving the object: %d sampled pixels of the ground changed" % changed_in(chosen, moved, ground))
    if changed_in(chosen, moved, ground) < LEAST_EDIT:
        fail("moving the object changed nothing in the view")

    # The terrain raised with the height brush, dragged across the ground. The brush's outline lies on the
    # ground where the pointer last found it, so the ground is looked at first with the pointer where the
    # stroke ends, the outline there: after the stroke, what differs is the raised ground, which the
    # terrain's drawing takes up a while after the stroke.
    movie.click(*bar_button("terrain"))
    movie.world_move(*RAISE_AT, RAISE_STEPS * RAISE_STEP)
    movie.look_until("brush-outline", lambda image: changed_in(moved, image, ground) >= LEAST_EDIT)
    brush = movie.look_settled("brush-chosen", ground)
    movie.drag(*RAISE_AT, RAISE_STEPS, RAISE_STEP)
    movie.look_until("terrain-painting", lambda image: changed_in(brush, image, ground) >= LEAST_EDIT, seconds=30.0)
    painted = movie.look_settled("terrain-painted", ground)
    print("the brush: %d sampled pixels of the ground changed" % changed_in(brush, painted, ground))
    if changed_in(brush, painted, ground) < LEAST_EDIT:
        fail("the brush changed nothing in the view")

    # Saved into a folder of the case's own below the resource folder, where zones load from (Save opens Save
    # As the first time), then loaded again.
    folder = tempfile.mkdtemp(prefix="road-editor-", dir=os.path.join(SOURCE, "res", "maps"))
    try:
        save_and_load(road, movie, folder, on)
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    # Exit: back to play, where the zone loads again with the avatar, which walks.
    movie.click(*bar_button("exit"), pause=0.3)
    road.wait_for_count(r"Ghost of object \d+ \(template 1\) constructed", 4, 120)
    road_test.focus_client(300, 200)
    road_test.avatar_shown(output, "99-play-again.png")
    standing = movements(road)[-1]
    road_test.hold("w", 1.0)

    def walked_off():
        walked = movements(road)[-1]
        return walked[0] > standing[0] and abs(walked[1] - standing[1]) + abs(walked[3] - standing[3]) >= 3.0
    until(walked_off, 10.0)
    grab(os.path.join(output, "99-play-again.png"))
    walked = movements(road)[-1]
    if walked[0] <= standing[0] or abs(walked[1] - standing[1]) + abs(walked[3] - standing[3]) < 3.0:
        fail("the avatar did not walk after the editor was left")
    lines = len(road.text().splitlines())
    print("the run's log has %d lines" % lines)
    if lines > MAX_LOG_LINES:
        fail("the run's log grew to %d lines (more than %d)" % (lines, MAX_LOG_LINES))


# What a whole case may log: the run's start and play and the editor's hundred-odd actions, not lines per frame
# or per packet. A run logs about 110 lines; this is about twice that.
MAX_LOG_LINES = 240


CASES = {
    "editor": (case_editor, 100000, ("--gm-level", "9", "--log-movement"), ()),
}


if __name__ == "__main__":
    sys.exit(road_test.run_case(sys.argv[1:], CASES, __doc__, lambda case: EditorRoad))
