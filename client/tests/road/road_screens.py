#!/usr/bin/env python3
"""The front end's screens under a virtual X display, played by hand and looked at as a user would.

usage: road_screens.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

Each case runs the test server and the client without --login (road_test.py's HandRoad) and types the login
in. Cases:

  roundtrip  a login name with a colon refused, then "Remember my name" ticked and the name corrected; twice
          from the world to the selection (/logout), back to the login screen (its Back button) and into the
          world again with only the password typed: each screen whole (the selection's counter and name, the
          login form in the middle of the window over its backdrop with nothing of the selection left and no
          old warning, the avatar in the world), and a log free of objects added twice, messages to objects
          that are gone and of every line by the frame. Each selection before its Play shows the characters
          on the turntable, no zone's loading screen and none of the HUD's action bar; a line said in each
          login (which the server says back into the chat window) is gone from the window in the next
  selection  the selection's counter and the front character's name over its place; the Right arrow key and
          the ">" button turn the turntable the same way, the Left key and "<" the other, and the character
          each brings to the front is the one played
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test as road  # noqa: E402
from road_test import fail, grab, xdotool  # noqa: E402
from road_clock import Deadline  # noqa: E402
from road_waits import grab_changed, grab_settled, grab_until  # noqa: E402
from road_chat import CHAT_LINES, chat_lines  # noqa: E402

# What a screen left behind logs (the selection's previews meeting the world's character, a show's actors
# asked after they went) and what the log must never hold.
# A child's or parent's notice of a removal, sent while the zone's objects are deleted together, may find the
# other already gone: that is the unload's order, not an object left behind.
LEFT_BEHIND = (r"Attempted to add object to world twice", r"Render component already loaded for this object",
               r"Message sent to object that doesn't exist(?!:\d+:(?:ChildRemoved|ParentRemoved)\b)")

# The selection movie's places (res/ui/frontend/CharacterSelection.lua, 1280 x 720, drawn over the whole
# window): the counter at the top left, the name under the front character, the arrows and the Back button.
SELECTION_WIDTH, SELECTION_HEIGHT = 1280.0, 720.0
COUNTER = (24, 20, 320, 48)
NAME = (440, 492, 840, 530)
LEFT_ARROW = (150, 300, 210, 344)
RIGHT_ARROW = (1070, 300, 1130, 344)
BACK_BUTTON = (40, 64, 160, 108)
# The selection's 3D scene behind its movie: the turntable's purple and the characters' torsos standing on it.
TURNTABLE = (238, 384, 1044, 506)
FIGURES = (338, 178, 950, 412)
# What the HUD's screens, stretched over the window as the selection's movie is, would leave over it: the
# zone's loading screen (its title and its running bar, res/ui/ingame/LoadingScreen.lua) and the action bar's
# first slot (res/ui/ingame/ActionBar.lua), left of the Play button.
LOADING_TITLE = (440, 326, 840, 372)
LOADING_BAR = (440, 386, 840, 402)
FIRST_SKILL = (500, 640, 556, 704)


def in_window(image, box):
    """A box of the selection movie as fractions of the window."""
    return (box[0] / SELECTION_WIDTH, box[1] / SELECTION_HEIGHT, box[2] / SELECTION_WIDTH,
            box[3] / SELECTION_HEIGHT)


def centre_of(window_size, box):
    width, height = window_size
    return (int((box[0] + box[2]) / 2 * width / SELECTION_WIDTH),
            int((box[1] + box[3]) / 2 * height / SELECTION_HEIGHT))


def is_white(r, g, b):
    return r > 200 and g > 200 and b > 200


def white_share(image, box):
    return road.share(image, *in_window(image, box), is_white)


def is_green(r, g, b):
    return (r, g, b) == road.SELECTION_GREEN


def is_plate(r, g, b):
    return (r, g, b) == (0x20, 0x28, 0x30)


def is_turntable(r, g, b):
    return 70 < r < 110 and g < 45 and 95 < b < 135


def is_torso(r, g, b):
    return 100 < r < 150 and 20 < g < 60 and b < 30


def is_loading_bar(r, g, b):
    return (r, g, b) == (0x4A, 0x90, 0xD0)


def is_skill_slot(r, g, b):
    """The slot's grey blue over whatever lies behind it on the selection (its floor, a loading screen)."""
    return 28 < r < 50 and 40 < g < 65 and 55 < b < 85


def scene_shares(image):
    """What the selection shows of its own 3D scene and what it shows of the HUD's screens: the turntable's
    and the torsos' shares, the loading title's white, the loading bar's blue, the action bar slot's grey and
    its letters' white."""
    return {"turntable": road.share(image, *in_window(image, TURNTABLE), is_turntable),
            "torsos": road.share(image, *in_window(image, FIGURES), is_torso),
            "loading title": white_share(image, LOADING_TITLE),
            "loading bar": road.share(image, *in_window(image, LOADING_BAR), is_loading_bar),
            "skill slot": road.share(image, *in_window(image, FIRST_SKILL), is_skill_slot),
            "skill name": white_share(image, FIRST_SKILL)}


def scene_faults(shares):
    """Why the selection before its Play is not whole: the characters on their turntable missing, or
    something of the world's HUD over them."""
    faults = []
    if shares["turntable"] < 0.2:
        faults.append("no turntable")
    if shares["torsos"] < 0.03:
        faults.append("no characters on the turntable")
    if shares["loading title"] > 0.002 or shares["loading bar"] > 0.001:
        faults.append("the zone's loading screen over it")
    if shares["skill slot"] > 0.2 or shares["skill name"] > 0.002:
        faults.append("the action bar's skill over it")
    return faults


def name_shown(image):
    """The share of the name's place that is its plate's dark and that is its letters' white."""
    return road.share(image, *in_window(image, NAME), is_plate), white_share(image, NAME)


def expect_name(image, where):
    """The front character's name on its plate: the plate's dark and the letters' white."""
    plate, letters = name_shown(image)
    print("%s: the name's plate covers %.2f of its place, letters %.3f" % (where, plate, letters))
    if plate < 0.5 or letters < 0.008:
        fail("%s: no name shown under the front character" % where)


def log_lines(run):
    return len(run.text().splitlines())


def expect_nothing_left_behind(run, where):
    text = run.text()
    for pattern in LEFT_BEHIND:
        found = re.findall(pattern + r"[^\n]*", text)
        if found:
            fail("%s the log says %d times %r" % (where, len(found), found[0]))


def quiet_log(run, where, seconds=5.0, most=40):
    """The log's growth over a few seconds of standing still, in lines a second."""
    before = log_lines(run)
    # The time window the rate is measured over, on purpose.
    time.sleep(seconds)
    rate = (log_lines(run) - before) / seconds
    print("%s the log grows by %.1f lines a second" % (where, rate))
    if rate > most:
        fail("%s the log grows by %.1f lines a second" % (where, rate))


def selection_shown(run, output, name, lists):
    """The selection up with its list of four and its intro over: its picture, with the counter, the front's
    name and the green Play button."""
    run.wait_for_count(r"Received the character list \(4 characters\)", lists, 60)

    def whole(image):
        plate, letters = name_shown(image)
        return plate >= 0.5 and letters >= 0.008 and white_share(image, COUNTER) >= 0.01 and \
            road.green_button_centre(image, (0.4, 0.82, 0.6, 0.92)) is not None and \
            not scene_faults(scene_shares(image))
    # The intro brings the counter, the name and the Play button in over some seconds, and the turntable takes
    # no turn before it is over: its end shows nothing outside the client, so the case gives it its time.
    time.sleep(6.0)
    image = grab_until(os.path.join(output, name), whole, seconds=30.0)
    expect_name(image, name)
    shown = white_share(image, COUNTER)
    print("%s: white %.3f of the counter's place" % (name, shown))
    if shown < 0.01:
        fail("%s: no counter on the selection" % name)
    if road.green_button_centre(image, (0.4, 0.82, 0.6, 0.92)) is None:
        fail("%s: no Play button on the selection" % name)
    shares = scene_shares(image)
    print("%s: %s" % (name, ", ".join("%s %.3f" % item for item in shares.items())))
    faults = scene_faults(shares)
    if faults:
        fail("%s: the selection before its Play shows %s" % (name, " and ".join(faults)))
    return image


def backdrop_sky(image):
    """The share of the window's top that is the login backdrop's sky, which a screen left over it hides."""
    return road.share(image, 0.0, 0.0, 1.0, 0.3, road.is_sky)


def login_shown(run, output, name, feedbacks):
    """The login screen up again: its form in the middle of the window over its backdrop, nothing of the
    selection left."""
    run.wait_for_count(r"Login feedback 0", feedbacks, 60)

    def whole(image):
        panel = road.bounds(image, road.is_login_panel, 0.2, 0.2, 0.8, 0.8)
        return panel is not None and panel[2] - panel[0] >= 200 and backdrop_sky(image) >= 0.5 and all(
            road.share(image, *in_window(image, box), is_green) <= 0.2 for box in (BACK_BUTTON, RIGHT_ARROW))
    image = grab_until(os.path.join(output, name), whole, seconds=20.0)
    panel = road.bounds(image, road.is_login_panel, 0.2, 0.2, 0.8, 0.8)
    print("%s: login form at %s" % (name, panel))
    if panel is None or panel[2] - panel[0] < 200:
        fail("%s: no login form in the middle of the window" % name)
    sky = backdrop_sky(image)
    print("%s: the backdrop's sky covers %.2f of the window's top" % (name, sky))
    if sky < 0.5:
        fail("%s: the login form stands without its backdrop (sky %.2f of the top): a screen covers it" %
             (name, sky))
    for what, box in (("Back button", BACK_BUTTON), ("> arrow", RIGHT_ARROW)):
        if road.share(image, *in_window(image, box), is_green) > 0.2:
            fail("%s: the selection's %s is still on the login screen" % (name, what))
    return image


def world_shown(run, output, name, entries):
    run.wait_for_count(r"Received Load Zone", entries, 240)
    run.wait_for_count(r"Ghost of object \d+ \(template 1\) constructed", 2 * entries, 60)
    image = road.grab_with_avatar(os.path.join(output, name))
    if road.avatar_centre(image) is None:
        fail("%s: no avatar in the world" % name)


def chat_settled(output, name):
    """The world's chat window once its lines stay as they are (the loading screen's fade and the first
    notices done): the picture and how many lines it shows."""
    first = grab(os.path.join(output, name))
    image = grab_settled(os.path.join(output, name), road.hud_box(first, *CHAT_LINES), still=4)
    return image, chat_lines(image)


def say_hello(run, output, trip, before):
    """A line said in the world, with the chat field opened by the caller: the server hears it and says it back
    into the chat window, which shows a line more."""
    road.type_text("hello world")
    xdotool("key", "Return")
    run.wait_for_count(r"kyntestserver: chat \"hello world\"", trip, 30)
    least = min(before + 1, 9)
    name = "chat-said-%d.png" % trip
    image = grab_until(os.path.join(output, name), lambda picture: chat_lines(picture) >= least, seconds=20.0)
    if chat_lines(image) < least:
        fail("%s: the line said is not in the chat window (%d lines, %d before)" % (name, chat_lines(image),
                                                                                   before))


def play_front(run, logins):
    deadline = Deadline(60)
    while run.count(r"Logging in character") < logins and not deadline.passed():
        xdotool("key", "Return")
        time.sleep(2.0)
    run.wait_for_count(r"Logging in character", logins, 10)


def stale_status(image):
    return road.region_share(image, road.STATUS_LINE, road.is_status_text)


def first_login(run, output):
    """A name with a colon refused first, with a word of why; then "Remember my name" ticked and the name
    corrected."""
    road.type_login(run, "ab:cd", road.HandRoad.PASSWORD)
    window = road.find_client_window()
    xdotool("key", "Return")
    refused = grab_until(os.path.join(output, "login-refused.png"), lambda image: stale_status(image) >= 0.005,
                         seconds=10.0)
    if stale_status(refused) < 0.005:
        fail("the name with a colon was not refused on the form")
    panel = road.bounds(refused, road.is_login_panel, 0.2, 0.2, 0.8, 0.8)
    # The box left of "Remember my name", 16 + 7 and 90 + 7 pixels into the form's movie of 400 x 200.
    scale = (panel[2] - panel[0] + 1) / 400.0
    road.click_at(window, (int(panel[0] + 23 * scale), int(panel[1] + 97 * scale)))
    time.sleep(0.5)
    xdotool("key", "Tab")
    for _ in range(len("ab:cd")):
        xdotool("key", "BackSpace")
    road.type_text("tester")
    xdotool("key", "Return")
    run.wait_for_count(r"kyntestserver: login as \"tester\"", 1, 60)


def case_roundtrip(run, output):
    first_login(run, output)
    selection_shown(run, output, "selection-0.png", 1)
    play_front(run, 1)
    world_shown(run, output, "world-0.png", 1)
    # The first login's own notices (the audio's, as it starts for the world) are all that the window may
    # show in a later login: what was said in a login goes with it.
    _, first_lines = chat_settled(output, "chat-0.png")
    lines = first_lines
    for trip in (1, 2):
        window = road.focus_client(300, 200)
        xdotool("key", "Return")
        time.sleep(0.5)
        say_hello(run, output, trip, lines)
        # Out of the world to the selection.
        road.type_text("/logout")
        xdotool("key", "Return")
        run.wait_for_count(r"Leaving the world", trip, 30)
        selection_shown(run, output, "selection-%d.png" % trip, 2 * trip)
        expect_nothing_left_behind(run, "back on the selection (trip %d)" % trip)
        quiet_log(run, "on the selection (trip %d)" % trip)
        # Its Back button to the login screen.
        image = grab(os.path.join(output, "selection-%d-back.png" % trip))
        road.click_at(window, centre_of((image.width, image.height), BACK_BUTTON))
        image = login_shown(run, output, "login-%d.png" % trip, 1 + trip)
        # The refusal of the first visit is gone with it.
        if stale_status(image) > 0.002:
            fail("login-%d.png: the login form still shows an old warning" % trip)
        expect_nothing_left_behind(run, "back on the login screen (trip %d)" % trip)
        quiet_log(run, "on the login screen (trip %d)" % trip)
        # And into the world again: the remembered name is filled in, and what is typed is the password.
        road.focus_client()
        road.type_text(road.HandRoad.PASSWORD)
        xdotool("key", "Return")
        run.wait_for_count(r"kyntestserver: login as \"tester\"", 1 + trip, 60)
        selection_shown(run, output, "selection-%d-again.png" % trip, 2 * trip + 1)
        play_front(run, 1 + trip)
        world_shown(run, output, "world-%d.png" % trip, 1 + trip)
        _, lines = chat_settled(output, "chat-%d.png" % trip)
        print("chat-%d.png: %d lines in the chat window, %d at the first login's start" % (trip, lines,
                                                                                         first_lines))
        if lines > first_lines:
            fail("chat-%d.png: the chat window shows %d lines, more than the %d of the first login's start: "
                 "the last login's lines stayed" % (trip, lines, first_lines))
    expect_nothing_left_behind(run, "after two round trips")
    quiet_log(run, "in the world after two round trips")
    print("the log holds %d lines after two round trips" % log_lines(run))


def name_place(image):
    """The name label's pixels as a picture of their own, to compare the names shown."""
    return road.crop(image, in_window(image, NAME))


def same_name(first, second):
    return road.changed_pixels(name_place(first), name_place(second)) < 10


def case_selection(run, output):
    road.type_login(run, "tester", road.HandRoad.PASSWORD)
    xdotool("key", "Return")
    first = selection_shown(run, output, "front-alpha.png", 1)
    window = road.focus_client(20, 20)
    size = (first.width, first.height)

    shots = [first]

    def turned(action, name):
        """The action, then the picture once the turntable had its time to turn: a turn whose frames come slowly
        (the sanitizer build's) looks settled between two of them, so the case gives it a window on purpose."""
        action()
        time.sleep(3.0)
        xdotool("mousemove", "--window", window, 20, 20)
        time.sleep(0.5)
        path = os.path.join(output, name)
        left, top, right, bottom = in_window(shots[-1], NAME)
        box = (left * size[0], top * size[1], right * size[0], bottom * size[1])
        shots.append(grab_settled(path, box, seconds=30.0, still=3))
        return shots[-1]

    by_key = turned(lambda: xdotool("key", "Right"), "after-right-key.png")
    back_by_button = turned(lambda: road.click_at(window, centre_of(size, LEFT_ARROW)), "after-left-button.png")
    by_button = turned(lambda: road.click_at(window, centre_of(size, RIGHT_ARROW)), "after-right-button.png")
    back_by_key = turned(lambda: xdotool("key", "Left"), "after-left-key.png")
    for name, image in (("the Right key", by_key), ("the > button", by_button)):
        expect_name(image, "after %s" % name)
    if same_name(first, by_key):
        fail("the Right key left the same name in front")
    if not same_name(by_key, by_button):
        fail("the > button brought another character to the front than the Right key")
    if not same_name(first, back_by_button) or not same_name(first, back_by_key):
        fail("the < button or the Left key did not bring the first character back")
    # The > button once more, then Play: the character the Right key brings is the account's fourth.
    turned(lambda: road.click_at(window, centre_of(size, RIGHT_ARROW)), "before-play.png")
    xdotool("mousemove", "--window", window, 20, 20)
    play_front(run, 1)
    found = run.wait_for(r"Logging in character (\d+)", 10)
    print("played character %s" % found.group(1))
    if int(found.group(1)) != road.FIRST_CHARACTER_ID + 3:
        fail("the > button played character %s, not Delta (%d)" % (found.group(1), road.FIRST_CHARACTER_ID + 3))


CASES = {
    "roundtrip": (case_roundtrip, 100000, (), ()),
    "selection": (case_selection, 100000, (), ()),
}


def main(arguments):
    return road.run_case(arguments, CASES, __doc__, lambda case: road.HandRoad)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
