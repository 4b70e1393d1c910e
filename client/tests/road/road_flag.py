#!/usr/bin/env python3
"""Captain Ada's flag collected as a player collects it, under a virtual X display.

usage: road_flag.py SOURCE_DIR BUILD_DIR OUTPUT_DIR CASE

Runs the README's run command as road_interaction.py does and plays her mission's collect task. Cases:

  flag    the mission taken from beside Ada within three metres of the flag (outside its own reach, so that E
          speaks to her): her window, opened again, still shows the collect task's line as the offer showed
          it, the test server heard of no flag collected and no collect task done, and the HUD tells of no
          task done; the flag walked onto, the test server counts it collected and the collect task done, and
          the HUD tells of the task done for a few seconds
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import road_test  # noqa: E402
from road_interaction import (ADA, FLAG, MISSION_WINDOW, SERVER, ZONE, distance, into_world,  # noqa: E402
                              is_mission_paper, near, position, press_button, speak_to_ada, walk_to)
from road_test import bounds, fail, hud_box, pixels_where, share  # noqa: E402
from road_waits import grab_until  # noqa: E402

# Beside Ada (her reach is 10 m) and under three metres from the flag, about as far as its own reach of 2 m
# (E speaks to her there): a flag whose volume reached this far was counted collected the moment the mission
# was taken. The avatar stops within half a metre of the point.
BESIDE_FLAG = (52.2, 21.1)
BESIDE_FLAG_WITHIN = 0.45
NEAR_ENOUGH = (1.9, 2.95)
COLLECTED = ZONE + r"flag collected"
COLLECT_DONE = ZONE + r"mission 1 task 1 done"

# The HUD's notice of a task done (res/ui/ingame/hud.lua): its box on the HUD's movie and its gold, told
# apart from the sunlit sand behind it, which comes within 30 of it.
TASK_NOTICE = (340, 232, 940, 266)


def is_notice(r, g, b):
    return near((r, g, b), (0xFF, 0xE0, 0x70), 18)


def notice_pixels(image):
    return len(pixels_where(image, hud_box(image, *TASK_NOTICE), is_notice))


def collect_line(image):
    """The mission window's line of the collect task (the second of its three, below the "Tasks" heading) as
    a box of pixels, from the window's paper."""
    x0, y0, x1, y1 = bounds(image, is_mission_paper, *MISSION_WINDOW)
    height = y1 - y0
    return x0, y0 + int(0.425 * height), x1, y0 + int(0.465 * height)


def window_shown(picture):
    return share(picture, 0.25, 0.15, 0.75, 0.8, is_mission_paper) >= 0.3


def window_closed(picture):
    return share(picture, 0.25, 0.15, 0.75, 0.8, is_mission_paper) < 0.05


def expect_not_collected(road, when):
    said = [line for line in (COLLECTED, COLLECT_DONE) if road.count(line)]
    if said:
        fail("%s, with the avatar at %s (%.2f m from the flag), the test server logged %s"
             % (when, position(road), distance(position(road), FLAG), " and ".join(repr(s) for s in said)))


def case_flag(road, output):
    into_world(road, output)
    window = road_test.find_client_window()
    # Slow frames (the sanitizers' build under load) move the avatar in long steps: the walk to so small a
    # spot may take a few tries more.
    speak_to_ada(road, output, "mission-offered.png", 1, at=BESIDE_FLAG, within=BESIDE_FLAG_WITHIN, seconds=120.0)
    at = position(road)
    print("the avatar speaks to Ada at %s: %.2f m from the flag, %.2f m from her"
          % (at, distance(at, FLAG), distance(at, ADA)))
    if not NEAR_ENOUGH[0] <= distance(at, FLAG) <= NEAR_ENOUGH[1]:
        fail("the avatar stopped %.2f m from the flag, outside the %.2f to %.2f m the case takes the mission at"
             % ((distance(at, FLAG),) + NEAR_ENOUGH))
    offered = press_button(road, window, output, "mission-offered.png", (is_mission_paper, MISSION_WINDOW), 0,
                           r"mission 1 taken")
    taken = grab_until(os.path.join(output, "mission-taken.png"), window_closed, seconds=10.0)
    # Her window once more, where the avatar stands: the collect task's line as the offer showed it (0/1).
    speak_to_ada(road, output, "mission-under-way.png", 2, at=None)
    under_way = grab_until(os.path.join(output, "mission-under-way.png"), window_shown)
    changed = road_test.changed_in(offered, under_way, collect_line(offered), step=1)
    print("%d pixels of the collect task's line changed from the offer to the mission under way" % changed)
    expect_not_collected(road, "once the mission was taken and her window opened again")
    if changed > 10:
        fail("the mission window shows the collect task otherwise than the offer did (%d pixels), before the "
             "flag was reached" % changed)
    shown = notice_pixels(taken)
    print("%d pixels of the task notice once the mission was taken" % shown)
    if shown > 5:
        fail("the HUD tells of a task done once the mission was taken (%d pixels)" % shown)
    press_button(road, window, output, "mission-under-way.png", (is_mission_paper, MISSION_WINDOW), 0,
                 r"mission 1 offered")
    grab_until(os.path.join(output, "mission-window-closed.png"), window_closed, seconds=10.0)
    expect_not_collected(road, "with her window closed again")
    # The flag walked onto: collected, its task done, and the HUD tells of it for a while (the walk ends once
    # the test server heard of the flag, so that the notice's few seconds are looked at).
    walk_to(road, FLAG, 0.8, done=lambda: road.count(COLLECTED) > 0)
    road.wait_for(COLLECTED, 20)
    road.wait_for(COLLECT_DONE, 20)
    told = grab_until(os.path.join(output, "task-notice.png"), lambda picture: notice_pixels(picture) >= 30)
    print("%d pixels of the task notice once the flag was collected" % notice_pixels(told))
    if notice_pixels(told) < 30:
        fail("the HUD tells nothing of the collect task done (%d pixels of its notice)" % notice_pixels(told))
    gone = grab_until(os.path.join(output, "task-notice-gone.png"), lambda picture: notice_pixels(picture) <= 5)
    if notice_pixels(gone) > 5:
        fail("the task notice stays on the HUD (%d pixels)" % notice_pixels(gone))


CASES = {
    "flag": (case_flag, 100000, SERVER, ()),
}


if __name__ == "__main__":
    sys.exit(road_test.run_case(sys.argv[1:], CASES, __doc__, lambda case: road_test.Road))
