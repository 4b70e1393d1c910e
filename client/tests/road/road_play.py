#!/usr/bin/env python3
"""A player's session under a virtual X display: the screens and the world looked at and played by keys and
mouse as a player meets them.

usage: road_play.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

Cases:

  backdrop  the login screen and character selection in the window of the default size (1024 x 768): their
          3D backdrops fill the window, with no plain white of the cleared frame in the login screen's upper
          band above the set or in the selection's lower band behind Delete, Play and Create
  stillclick  the pointer resting where the lost connection's dialog will show its Ok button, the test server
          stopped: once the dialog is up, a click there without a move of the pointer answers it and the
          login screen comes back
  usehint  in the world, the Left key's first use shows its hint under the avatar; E, the use key, shows
          none (no "E steps right")
  jump    Space tapped (pressed and let go at once, shorter than a frame) makes the avatar jump; held for
          150 ms it jumps once, about 8 m high (the test server's movement updates), not out of the picture
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test as road  # noqa: E402
from road_test import fail, grab, xdotool  # noqa: E402
from road_clock import Deadline  # noqa: E402
from road_waits import grab_settled  # noqa: E402


def is_cleared(r, g, b):
    return (r, g, b) == (255, 255, 255)


def poll_picture(output, name, done, seconds):
    """Pictures of the window taken until one passes the test or the time is up; the last one."""
    deadline = Deadline(seconds)
    while True:
        image = grab(os.path.join(output, name))
        if done(image) or deadline.passed():
            return image
        time.sleep(0.5)


# The bands the player saw cleared in a window of 1024 x 768: the login screen's top 127 rows and the
# selection's lower 190 behind its bottom row of buttons.
LOGIN_BAND = (0.0, 0.0, 1.0, 127.0 / 768.0)
SELECTION_BAND = (0.0, 1.0 - 190.0 / 768.0, 1.0, 1.0)
PLAY_BUTTON_BOX = (0.4, 0.82, 0.6, 0.92)


def check_filled(image, band, where):
    cleared = road.region_share(image, band, is_cleared)
    print("%s: plain white %.4f of the band" % (where, cleared))
    if cleared > 0.001:
        fail("%s: the band shows the cleared frame (%.4f plain white), not the backdrop" % (where, cleared))


def case_backdrop(run, output):
    run.wait_for(r"Login feedback 0", 240)
    road.focus_client()
    _, _, width, height = road.window_rectangle()
    print("the window is %d x %d" % (width, height))
    if (width, height) != (1024, 768):
        fail("the window is %d x %d, not the default 1024 x 768" % (width, height))
    # The backdrop's scene comes from the resource manager's thread a little after the form: its sky and
    # ground show in the band once it is drawn.
    login = poll_picture(output, "login.png", lambda image: road.region_share(image, LOGIN_BAND, road.is_sky) > 0.9,
                         60)
    sky = road.region_share(login, LOGIN_BAND, road.is_sky)
    print("login: sky %.3f of the upper band" % sky)
    check_filled(login, LOGIN_BAND, "login")
    if sky < 0.9:
        fail("login: the backdrop's sky does not fill the upper band (%.3f)" % sky)

    road.type_login(run, "tester", road.HandRoad.PASSWORD)
    xdotool("key", "Return")
    run.wait_for(r"Received the character list", 60)

    def selection_up(image):
        return (road.green_button_centre(image, PLAY_BUTTON_BOX) is not None and
                road.region_share(image, SELECTION_BAND, is_cleared) < 0.001)

    selection = poll_picture(output, "selection.png", selection_up, 60)
    if road.green_button_centre(selection, PLAY_BUTTON_BOX) is None:
        fail("selection: no Play button")
    check_filled(selection, SELECTION_BAND, "selection")


def popup_button_point(width, height):
    """Where the lost connection's Ok shows: the middle of the generic popup's button (its movie of 320 x 120
    in the middle of the window, the button 120 to 200 across and 86 to 110 down)."""
    return width // 2 - 160 + 160, height // 2 - 60 + 98


def dialog_up(image):
    dialog = road.popup_on(image)
    return dialog is not None and dialog["button"] is not None and dialog["text"] is not None


def case_stillclick(run, output):
    server = road.RestartableServer(run)
    try:
        run.wait_for(r"First world frame", 240)
        run.wait_for(r"Ghost of object \d+ \(template 1\) constructed", 60)
        window = road.focus_window_at()
        _, _, width, height = road.window_rectangle()
        point = popup_button_point(width, height)
        # The pointer goes to the button's place before the dialog comes and stays there; SDL under Xvfb
        # learns of xdotool's move only at a button's press or release, so a middle click (which neither the
        # world nor the UI takes) lets it see the pointer there.
        xdotool("mousemove", "--window", window, *point)
        xdotool("click", "2")
        lost = run.count(r"World connection lost")
        server.stop()
        run.wait_for_count(r"World connection lost", lost + 1, 60)
        # The world fades out behind the dialog as it comes: its box and button are whole once it is up.
        image = poll_picture(output, "lost-dialog.png", dialog_up, 30)
        button = road.popup_on(image)
        if button is None or button["button"] is None:
            fail("no dialog with a button on the screen")
        x0, y0, x1, y1 = button["button"]
        print("the dialog's button %s, the pointer at %s" % (button["button"], point))
        if not (x0 <= point[0] <= x1 and y0 <= point[1] <= y1):
            fail("the dialog's button is not under the resting pointer")
        # Held a little, as a player clicks: a press and release within one frame would be gone before the
        # UI looks.
        xdotool("mousedown", "1")
        time.sleep(0.4)
        xdotool("mouseup", "1")
        road.back_at_login(run, output, 1, "login-again.png")
    finally:
        server.close()


# The HUD's movement hint, at 520, 600 of its movie in letters of 18 pixels.
HINT_BOX = (515, 594, 830, 628)


def hint_pixels(image):
    return len(road.pixels_where(image, road.hud_box(image, *HINT_BOX), road.is_white_text))


def case_usehint(run, output):
    run.wait_for(r"First world frame", 240)
    run.wait_for(road.MOVEMENT, 60)
    window, _, _ = road.focused_window()
    quiet = poll_picture(output, "world.png", lambda image: road.avatar_centre(image) is not None, 60)
    before = hint_pixels(quiet)
    # The Left key turns the avatar and is explained: its hint shows where the E key's would.
    road.hold("Left", 0.2)
    shown = poll_picture(output, "left-hint.png", lambda image: hint_pixels(image) > before + 40, 20)
    print("hint letters: %d before, %d after the Left key" % (before, hint_pixels(shown)))
    if hint_pixels(shown) <= before + 40:
        fail("the Left key's hint did not show")
    gone = poll_picture(output, "hint-gone.png", lambda image: hint_pixels(image) <= before + 5, 20)
    if hint_pixels(gone) > before + 5:
        fail("the Left key's hint did not go")
    road.hold("e", 0.2)
    # A time window on purpose: the hint would show within a frame or two of the key and stay four seconds,
    # so three seconds of pictures without it say that E has none.
    end = Deadline(3.0)
    most = 0
    while not end.passed():
        most = max(most, hint_pixels(grab(os.path.join(output, "after-e.png"))))
        time.sleep(0.3)
    print("hint letters after E: at most %d" % most)
    if most > before + 20:
        fail("the use key E showed a movement hint")


def movement_after(run, number, test, seconds):
    """The test server's movement updates after the numbered one, polled until they pass the test."""
    deadline = Deadline(seconds)
    while True:
        updates = [update for update in road.movements(run) if update[0] > number]
        if test(updates) or deadline.passed():
            return updates
        time.sleep(0.2)


def jump_of(run, output, name, press):
    """The highest point of the jump the press makes, over the standing height, once the avatar stands
    again. The press comes once the avatar stands (its last two updates at one place): in the air, at its
    arrival or still coming down from the jump before, Space does not jump."""
    _, standing = road.standing_still(run)
    press()
    rose = movement_after(run, standing[0], lambda ups: any(u[2] > standing[2] + 1.0 for u in ups), 10)
    if not any(u[2] > standing[2] + 1.0 for u in rose):
        fail("%s: the avatar did not jump" % name)
    landed = movement_after(run, standing[0], lambda ups: ups[-1][2] < standing[2] + 0.2 and
                            any(u[2] > standing[2] + 1.0 for u in ups), 20)
    grab(os.path.join(output, "%s-landed.png" % name))
    top = max(u[2] for u in landed) - standing[2]
    print("%s: the avatar rose %.2f m over %d updates" % (name, top, len(landed)))
    return top


def case_jump(run, output):
    run.wait_for(r"First world frame", 240)
    run.wait_for(road.MOVEMENT, 60)
    # The controls take keys once the server's ready message has come, a frame or more after the server sent
    # it: the view at rest after that is frames later.
    run.wait_for(r"kyntestserver: zone: player ready", 60)
    road.focused_window()
    poll_picture(output, "world.png", lambda image: road.avatar_centre(image) is not None, 60)
    grab_settled(os.path.join(output, "world.png"), seconds=20.0, besides_avatar=True)
    jump_of(run, output, "tap", lambda: xdotool("key", "space"))
    top = jump_of(run, output, "press", lambda: road.hold("space", 0.15))
    # The updates sample the flight: the peak of an 8 m jump may fall between two of them, a second jump on
    # top of it (12 m) or a higher jump cannot.
    if top > 9.0:
        fail("a press of 150 ms lifted the avatar %.2f m, more than one jump of 8 m" % top)


CASES = {
    "backdrop": (case_backdrop, 100000, (), ()),
    "stillclick": (case_stillclick, 100000, (), ()),
    "usehint": (case_usehint, 100000, ("--log-movement",), ()),
    "jump": (case_jump, 100000, ("--log-movement",), ()),
}
HAND_CASES = {"backdrop"}


def main(arguments):
    return road.run_case(arguments, CASES, __doc__,
                         lambda case: road.HandRoad if case in HAND_CASES else road.Road)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
