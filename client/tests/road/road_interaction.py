#!/usr/bin/env python3
"""The sample zone played under a virtual X display: what the player walks to, smashes, collects and uses.

usage: road_interaction.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

Runs the README's run command as road_test.py does (without the other player, with the test server printing
the movement updates and what happens in the zone), walks the avatar by its keys to the zone's objects and
looks at the window. Cases:

  smash   F at the crate within reach casts the action bar's skill, which shows there cooling down, and
          smashes the crate: its brown is gone from the picture and the test server smashed it;
          the coins it dropped fly to the player who walks round the place and are picked up, and the
          profile's count of coins (opened by its button) changes
  mission Captain Ada offers her mission in the mission window and Accept takes it; the crate smashed, the flag
          walked onto and Ada spoken to again, the window shows it done and Complete hands it in; the passport
          shows it under way and handed in; Ada thanks the player in a message box whose OK answers her and
          closes it
  vendor  E beside the vendor opens its window with its wares; Buy buys the first (the test server takes the
          coins) and the player's own column lists it, whose Sell sells it back: the window closed and opened
          again lists the wares and nothing of the player's
"""
import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test  # noqa: E402
import xwdimage  # noqa: E402
from road_test import bounds, click_at, fail, focus_client, grab, hold, movements, share  # noqa: E402
from road_clock import Deadline  # noqa: E402
from road_waits import grab_settled, grab_until, new_movement, until  # noqa: E402

# The sample zone's objects (kynresmgr2/levelloaders/tests/SampleZone.h) and the test server's reach for an
# attack.
CRATE = (54.0, 30.0)
ADA = (60.0, 22.0)
FLAG = (50.0, 20.0)
# Where the player stands to speak to Ada: within her reach of 10 m and the crate within the attack's, the flag a
# few steps off and out of its own reach of 2 m (the nearest object in reach is the one E uses).
BY_ADA = (52.5, 22.0)
VENDOR = (62.0, 36.0)
ATTACK_REACH = 10.0
ZONE = r"kyntestserver: zone: "


def is_crate(r, g, b):
    """The crate's lit brown (tools/samplecontent: 0.55, 0.35, 0.15), not the avatar's brighter orange."""
    return 80 <= r <= 200 and 0.5 * r <= g <= 0.8 * r and b < 0.55 * g


def near(colour, rgb, tolerance=14):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, rgb))


# The in-game screens' colours (res/ui/ingame): the mission window's paper and its buttons' blue, which the
# message box's buttons share, and the message box's own paper.
def is_mission_paper(r, g, b):
    return near((r, g, b), (0xF2, 0xEE, 0xDC), 6)


def is_button_blue(r, g, b):
    return near((r, g, b), (0x3A, 0x6E, 0xA5), 10)


def is_vendor_paper(r, g, b):
    return near((r, g, b), (0xED, 0xE6, 0xD6), 5)


def is_box_paper(r, g, b):
    return near((r, g, b), (0xF4, 0xF4, 0xF0), 4)


# Where the screens stand in the window (fractions: left, top, right, bottom).
MISSION_WINDOW = (0.25, 0.1, 0.75, 0.85)
MESSAGE_BOX = (0.3, 0.3, 0.7, 0.65)
VENDOR_WINDOW = (0.2, 0.1, 0.8, 0.85)


def blue_runs(image, x0, x1, y):
    """The stretches of button blue wider than 20 pixels along a row, as (first, past the last) pixels."""
    runs, start = [], None
    for x in range(x0, x1 + 2):
        inside = x <= x1 and is_button_blue(*image.pixel(x, y))
        if inside and start is None:
            start = x
        elif not inside and start is not None:
            if x - start > 20:
                runs.append((start, x))
            start = None
    return runs


def top_row_buttons(image):
    """The centres of the vendor window's first row of buttons, left to right: Buy of the first ware, Sell of
    the player's first item when there is one."""
    box = bounds(image, is_vendor_paper, *VENDOR_WINDOW)
    if box is None:
        return []
    x0, y0, x1, y1 = box
    blue = bounds(image, is_button_blue, x0 / image.width, y0 / image.height, x1 / image.width, y1 / image.height)
    if blue is None:
        return []
    y = blue[1] + 2
    return [((start + end) // 2, y + 8) for start, end in blue_runs(image, x0, x1, y)]


def trade(road, window, output, name, which, event):
    # The window's rows come a frame or more after the server's word of what changed.
    image = grab_until(os.path.join(output, name), lambda picture: len(top_row_buttons(picture)) > which)
    found = top_row_buttons(image)
    print("%s: first row's buttons at %s" % (name, found))
    if len(found) <= which:
        fail("the vendor window in %s has no button %d in its first row" % (name, which + 1))
    click_at(window, found[which])
    road.wait_for(ZONE + event, 20)


def buttons(image, paper, region):
    """The centres of a screen's buttons along its bottom, left to right: the blue runs across the lowest row of
    blue inside the rectangle of the screen's paper."""
    box = bounds(image, paper, *region)
    if box is None:
        return []
    x0, y0, x1, y1 = box
    blue = bounds(image, is_button_blue, x0 / image.width, (y0 + y1) / 2 / image.height, x1 / image.width,
                  (y1 + 1) / image.height)
    if blue is None:
        return []
    # Along the lowest row of the buttons' blue, below their labels (the screens' headings share the blue).
    y = blue[3] - 2
    runs = []
    for start, end in blue_runs(image, x0, x1, y):
        # The button's top at its left end, clear of its label; a tooltip may hide its lower part.
        top = y
        while top > y0 and is_button_blue(*image.pixel(start + 3, top - 1)):
            top -= 1
        runs.append(((start + end) // 2, (top + y) // 2))
    return runs


def press_button(road, window, output, name, screen, which, event):
    """The screen's picture, then a click on its button (0 the left one) and the test server's word of it."""
    paper, region = screen
    image = grab_until(os.path.join(output, name), lambda picture: len(buttons(picture, paper, region)) > which)
    found = buttons(image, paper, region)
    print("%s: %d buttons at %s" % (name, len(found), found))
    if len(found) <= which:
        fail("the screen in %s has no button %d" % (name, which + 1))
    click_at(window, found[which])
    road.wait_for(ZONE + event, 20)
    return image


def speak_to_ada(road, output, name, count, at=BY_ADA, within=1.0, seconds=40.0):
    """E beside Ada, walked to the point first (none: where the avatar stands), and her window looked at."""
    if at is not None:
        walk_to(road, at, within, seconds)
        stand_still(road)
    hold("e", 0.25)
    road.wait_for_count(ZONE + r"mission 1 offered", count, 20)
    image = grab_until(os.path.join(output, name),
                       lambda picture: share(picture, 0.25, 0.15, 0.75, 0.8, is_mission_paper) >= 0.3)
    paper = share(image, 0.25, 0.15, 0.75, 0.8, is_mission_paper)
    print("mission window's paper %.3f of the middle in %s" % (paper, name))
    if paper < 0.3:
        fail("no mission window in the middle of the picture %s (%.3f)" % (name, paper))


def position(road):
    updates = movements(road)
    return (updates[-1][1], updates[-1][3]) if updates else None


def stand_still(road, seconds=5.0):
    """Once the avatar's movement updates tell it stands: its last two at one place, or none new a while."""
    def still():
        updates = movements(road)
        if len(updates) >= 2 and abs(updates[-1][1] - updates[-2][1]) + abs(updates[-1][3] - updates[-2][3]) < 0.05:
            return True
        return not until(lambda: len(movements(road)) > len(updates), 0.6, 0.1)
    until(still, seconds, 0.1)
    return position(road)


def walk_until(road, key, arrived, seconds=40.0):
    """The key held in short presses until the avatar's last movement update satisfies the test. After each
    press the avatar is let come to rest before its place is read: on a loaded machine the release reaches the
    client frames late and the updates lag the avatar, and a walk read on the run went on metres past its mark."""
    end = Deadline(seconds)
    while not end.passed():
        at = position(road)
        if at is not None and arrived(at):
            return at
        seen = len(movements(road))
        hold(key, 0.15)
        new_movement(road, seen)
        stand_still(road)
    fail("the avatar did not get there with %s within %d s; it stands at %s" % (key, seconds, position(road)))


def walk_to(road, target, within, seconds=40.0, done=None):
    """The avatar steered to the point as a player steers it: W in short presses, and the arrow keys turning
    it toward the point whenever the way it went last strays from it; given a test, the walk ends as soon as
    it holds (what the walk was for happened on the way)."""
    end = Deadline(seconds)
    last = position(road)
    step = 0.3
    while not end.passed():
        if done is not None and done():
            return position(road)
        # Shorter steps near the point (the avatar runs 10 m a second), so that it does not circle round it.
        hold("w", step)
        # Where the step took it, by the server's next update.
        at = new_movement(road, len(movements(road)))
        if at is None or last is None:
            last = at
            continue
        if distance(at, target) < within:
            # Under load a frame sees the key's release late and the avatar runs on: it has arrived where it
            # comes to rest.
            at = stand_still(road)
            if distance(at, target) < within:
                return at
        if distance(at, last) < 0.05:
            # The press ended before a frame saw it (a loaded machine draws some ten frames a second): press
            # longer until a step moves the avatar, then shorten again by the distance left.
            step = min(0.3, step * 2.0)
            continue
        step = min(0.3, max(0.08, distance(at, target) / 20.0))
        went = math.atan2(at[1] - last[1], at[0] - last[0])
        wanted = math.atan2(target[1] - at[1], target[0] - at[0])
        # Positive: the point lies to the left of the way gone, toward -z when the avatar walks along +x.
        off = math.remainder(went - wanted, 2.0 * math.pi)
        if distance(at, last) > 0.3 and abs(off) > math.radians(15.0):
            # The avatar turns at about 360 degrees a second; turning a little short of the point converges.
            hold("Left" if off > 0 else "Right", min(0.4, abs(off) * 0.15))
            time.sleep(0.5)
        last = at
    fail("the avatar did not reach %s within %d s; it stands at %s" % (target, seconds, position(road)))


def face(road, point, within=math.radians(20.0), tries=8):
    """The avatar turned toward the point as a player turns it where he stands: a short step tells which way
    it faces (a walk ends facing whichever way its last step went), the arrow keys turn it by what is off, and
    so on until a step goes the point's way. Each step is some half a metre. Its place once it faces it."""
    step = 0.06
    for _ in range(tries):
        start = stand_still(road)
        seen = len(movements(road))
        hold("w", step)
        new_movement(road, seen)
        at = stand_still(road)
        if start is None or at is None or distance(at, start) < 0.05:
            # The press ended before a frame saw it: press longer.
            step = min(0.2, step * 2.0)
            continue
        went = math.atan2(at[1] - start[1], at[0] - start[0])
        wanted = math.atan2(point[1] - at[1], point[0] - at[0])
        off = math.remainder(went - wanted, 2.0 * math.pi)
        if abs(off) <= within:
            return at
        hold("Left" if off > 0 else "Right", min(0.6, abs(off) * 0.15))
        time.sleep(0.5)
    fail("the avatar did not come to face %s in %d steps; it stands at %s" % (point, tries, position(road)))


def distance(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def into_world(road, output):
    road.wait_for(r"First world frame", 240)
    road.wait_for(road_test.MOVEMENT, 60)
    focus_client(300, 200)
    return road_test.avatar_shown(output, "start.png")


def crop_bottom(image):
    """The action bar's place at the bottom of the window, left of the middle, as a picture of its own."""
    top, left, right = int(0.87 * image.height), int(0.25 * image.width), int(0.45 * image.width)
    rows = [image.rows[y][3 * left:3 * right] for y in range(top, image.height)]
    return xwdimage.Image(right - left, image.height - top, rows)


# The profile panel's place on the HUD's movie (res/ui/ingame/hud.lua).
PROFILE = (1028, 258, 1272, 428)


def coins_line(window, output, name, other=None):
    """The profile opened by its button at the HUD's top right, its picture with the box of the panel's line
    that holds the player's coins ("Reputation 0   Coins 25"), and the profile closed again. Given the
    picture of another look at it, the panel is looked at until that line differs from the other's."""
    closed = grab(os.path.join(output, name))
    x0, y0, x1, y1 = road_test.hud_box(closed, 1190, 2, 1274, 22)
    button = (int((x0 + x1) / 2), int((y0 + y1) / 2))
    panel = road_test.hud_box(closed, *PROFILE)
    coins = road_test.hud_box(closed, 1036, 301, 1270, 321)

    def shown(picture):
        return road_test.changed_in(closed, picture, panel) >= 200 and \
            (other is None or road_test.changed_in(other, picture, coins, step=1) >= 12)
    road_test.click_at(window, button)
    # The panel fills in over a frame or two once it opens.
    image = grab_until(os.path.join(output, name), shown)
    image = grab_settled(os.path.join(output, name), panel, seconds=5.0) if other is None else image
    road_test.click_at(window, button)
    grab_until(os.path.join(output, "profile-closed.png"),
               lambda picture: road_test.changed_in(closed, picture, panel) < 100)
    return image, coins


def case_smash(road, output):
    start = into_world(road, output)
    crate_before = share(start, 0.0, 0.3, 1.0, 1.0, is_crate)
    window = road_test.find_client_window()
    purse, coins_box = coins_line(window, output, "profile-before.png")
    # Along +x from the spawn point to within reach of the crate, which stands ahead on the left.
    at = walk_until(road, "w", lambda at: distance(at, CRATE) < ATTACK_REACH - 2.0)
    print("the avatar stops %.1f m from the crate" % distance(at, CRATE))
    near = grab_settled(os.path.join(output, "before-smash.png"), seconds=5.0, besides_avatar=True)
    hold("f", 0.25)
    road.wait_for(ZONE + r"crate smashed", 20)
    # The action bar shows the skill cooling down.
    cooling = grab_until(os.path.join(output, "skill-cooling-down.png"),
                         lambda picture: road_test.changed_pixels(crop_bottom(near), crop_bottom(picture)) >= 10,
                         seconds=5.0)
    cooled = road_test.changed_pixels(crop_bottom(near), crop_bottom(cooling))
    print("action bar: %d pixels changed by the cast" % cooled)
    if cooled < 10:
        fail("the action bar does not show the skill cooling down (%d pixels changed)" % cooled)
    crate_near = share(near, 0.0, 0.3, 1.0, 1.0, is_crate)
    after = grab_until(os.path.join(output, "after-smash.png"),
                       lambda picture: share(picture, 0.0, 0.3, 1.0, 1.0, is_crate) <= crate_near / 5.0)
    # The coins land up to 10 m around where the crate stood and fly to the player who comes near them: the
    # avatar walks round the place, and round it again further out when none came yet (on a crowded machine a
    # walk goes less far in its time); a coin that landed further off may stay where it lies.
    for step in range(12):
        picked = road.count(ZONE + r"coins picked up: 1")
        if picked >= 3 or (step >= 6 and picked >= 1):
            break
        angle = step * math.pi / 3.0
        reach = 3.5 if step < 6 else 6.5
        walk_to(road, (CRATE[0] + reach * math.cos(angle), CRATE[1] + reach * math.sin(angle)), 1.5)
    grab(os.path.join(output, "coins-picked-up.png"))
    road.wait_for(ZONE + r"coins picked up: 1", 20)
    print("%d of the crate's 3 coins picked up" % road.count(ZONE + r"coins picked up: 1"))
    # The profile counts the coins picked up.
    richer, _ = coins_line(window, output, "profile-after.png", other=purse)
    counted = road_test.changed_in(purse, richer, coins_box, step=1)
    print("%d pixels of the profile's coins line changed by the pickup" % counted)
    if counted < 12:
        fail("the profile's coins do not change once the coins are picked up (%d pixels)" % counted)
    shares = [share(image, 0.0, 0.3, 1.0, 1.0, is_crate) for image in (near, after)]
    print("crate's brown %.4f at the start, %.4f within reach, %.4f after the smash"
          % (crate_before, shares[0], shares[1]))
    # A few hundred pixels of the crate: the avatar may stop with it at the edge of the view.
    if shares[0] < 0.0004:
        fail("the crate does not show within reach (%.4f)" % shares[0])
    if shares[1] > shares[0] / 5.0:
        fail("the crate still shows after the smash (%.4f of %.4f)" % (shares[1], shares[0]))


def case_mission(road, output):
    into_world(road, output)
    window = road_test.find_client_window()
    # Ada offers her mission in its window; Accept takes it.
    speak_to_ada(road, output, "mission-offered.png", 1)
    press_button(road, window, output, "mission-offered.png", (is_mission_paper, MISSION_WINDOW), 0, r"mission 1 taken")
    grab_until(os.path.join(output, "mission-taken.png"),
               lambda picture: share(picture, 0.25, 0.15, 0.75, 0.8, is_mission_paper) < 0.05, seconds=5.0)
    # Her three tasks: the crate smashed (from where the player stands), the flag collected (walked onto), and
    # she spoken to again.
    hold("f", 0.25)
    road.wait_for(ZONE + r"mission 1 task 0 done", 20)
    walk_to(road, FLAG, 0.8)
    road.wait_for(ZONE + r"mission 1 task 1 done", 20)
    passport = open_passport(output, "mission-in-passport.png")
    speak_to_ada(road, output, "mission-done.png", 2)
    road.wait_for(ZONE + r"mission 1 task 2 done", 5)
    press_button(road, window, output, "mission-done.png", (is_mission_paper, MISSION_WINDOW), 0, r"mission 1 handed in")
    # She thanks the player in a message box; its OK answers her.
    road.wait_for(ZONE + r"message box shown", 20)
    press_button(road, window, output, "message-box.png", (is_box_paper, MESSAGE_BOX), 0, r"message box answered: OK")
    closed = grab_until(os.path.join(output, "message-box-answered.png"),
                        lambda picture: share(picture, 0.3, 0.3, 0.7, 0.7, is_box_paper) <= 0.05, seconds=10.0)
    if share(closed, 0.3, 0.3, 0.7, 0.7, is_box_paper) > 0.05:
        fail("the message box is still open once answered")
    handed_in = open_passport(output, "mission-handed-in.png", other=passport)
    if passport_changed(passport, handed_in) < 20:
        fail("the passport shows the mission handed in as it showed it under way")


def case_vendor(road, output):
    into_world(road, output)
    window = road_test.find_client_window()
    # The vendor stands ahead on the right; E beside it opens its window with its wares and the player's coins.
    walk_to(road, (VENDOR[0] - 4.0, VENDOR[1] - 1.0), 1.5)
    stand_still(road)
    hold("e", 0.25)
    road.wait_for(ZONE + r"vendor opened", 20)
    # Buy takes the first ware (a red brick, 4 coins of the 25); its Sell in the player's column sells it back.
    trade(road, window, output, "vendor-open.png", 0, r"bought template 3")
    trade(road, window, output, "vendor-bought.png", 1, r"sold an item")
    # Closed by its button and opened again, the window lists the wares and nothing of the player's.
    sold = grab_until(os.path.join(output, "vendor-sold.png"), lambda picture: len(top_row_buttons(picture)) == 1)
    x0, y0, x1, y1 = bounds(sold, is_vendor_paper, *VENDOR_WINDOW)
    click_at(window, (x0 + int(0.89 * (x1 - x0)), y0 + int(0.944 * (y1 - y0))))
    grab_until(os.path.join(output, "vendor-closed.png"),
               lambda picture: bounds(picture, is_vendor_paper, *VENDOR_WINDOW) is None)
    hold("e", 0.25)
    road.wait_for_count(ZONE + r"vendor opened", 2, 20)
    # The wares listed, then the window as it stays (a row of the player's would come with them).
    grab_until(os.path.join(output, "vendor-again.png"), lambda picture: len(top_row_buttons(picture)) >= 1)
    left, top, right, bottom = VENDOR_WINDOW
    again = grab_settled(os.path.join(output, "vendor-again.png"),
                         (int(left * sold.width), int(top * sold.height), int(right * sold.width),
                          int(bottom * sold.height)), seconds=5.0)
    if len(top_row_buttons(again)) != 1:
        fail("the vendor window opened again lists the item sold, or shows no wares")


# The passport's place on the HUD's movie, and how many lines of text it shows open.
PASSPORT = (230, 32, 500, 222)
PASSPORT_LINES = 2


def passport_changed(first, second):
    """How many sampled pixels of the passport's box differ between two pictures of it open: the world behind
    it, which moves, is not looked at."""
    return road_test.changed_in(first, second, road_test.hud_box(second, *PASSPORT))


def open_passport(output, name, other=None):
    """The passport opened by its key, its picture, and the passport closed again: its backing covers its box
    and its lines are there. Given the picture of another look at it, the passport is looked at until it
    differs from that in its box."""
    def lines(picture):
        return road_test.text_lines(picture, road_test.hud_box(picture, *PASSPORT))

    def backing(picture):
        return share(picture, *road_test.panel_fractions(picture, PASSPORT), road_test.is_panel)

    def shown(picture):
        return backing(picture) > 0.6 and lines(picture) >= PASSPORT_LINES and \
            (other is None or passport_changed(other, picture) >= 20)
    hold("p", 0.2)
    image = grab_until(os.path.join(output, name), shown)
    if backing(image) <= 0.6:
        fail("the passport does not show in its box in %s (its backing covers %.2f)" % (name, backing(image)))
    if other is None:
        image = grab_settled(os.path.join(output, name), road_test.hud_box(image, *PASSPORT), seconds=5.0)
    hold("p", 0.2)
    grab_until(os.path.join(output, "passport-closed.png"), lambda picture: lines(picture) == 0)
    return image


# The other player stays away; the test server prints the movement updates and the zone's events.
SERVER = ("--other-player-seconds", "-1", "--log-movement")
CASES = {
    "smash": (case_smash, 100000, SERVER, ()),
    "mission": (case_mission, 100000, SERVER, ()),
    "vendor": (case_vendor, 100000, SERVER, ()),
}


if __name__ == "__main__":
    sys.exit(road_test.run_case(sys.argv[1:], CASES, __doc__, lambda case: road_test.Road))
