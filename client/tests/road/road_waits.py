"""Waits of the road cases for what they look at: a picture that changed where it is looked at, a view that
settled, a new movement update. Each polls with a deadline and hands back what it saw last, so that the
case's own check then says what was missing; a loaded machine draws an effect a frame or several later."""
import time

from road_test import avatar_hole, changed_in, grab, movements
from road_clock import Deadline  # noqa: E402


def until(test, seconds=20.0, every=0.25):
    """The test tried until it holds or the seconds pass; its last answer."""
    end = Deadline(seconds)
    while True:
        answer = test()
        if answer or end.passed():
            return answer
        time.sleep(every)


def grab_until(path, done, seconds=20.0, every=0.3):
    """The window grabbed until the picture passes the test or the seconds pass; the last picture."""
    end = Deadline(seconds)
    while True:
        picture = grab(path)
        if done(picture) or end.passed():
            return picture
        time.sleep(every)


def grab_changed(path, before, box, least=20, seconds=20.0):
    """The window grabbed until the box (pixels: left, top, right, bottom) differs from the picture before in
    at least so many sampled pixels; the last picture."""
    return grab_until(path, lambda picture: changed_in(before, picture, box) >= least, seconds)


def whole(picture):
    return 0, 0, picture.width, picture.height


def grab_settled(path, box=None, seconds=20.0, every=0.4, still=2, besides_avatar=False):
    """The window grabbed until the box (pixels, the whole window without one) shows the same in `still`
    grabs running, a fade or a screen's opening done; the last picture. Besides the avatar, the place round
    the avatar in the first grab is left out: its idle animation never stands still."""
    end = Deadline(seconds)
    last = grab(path)
    hole = avatar_hole(last) if besides_avatar else None
    same = 0
    while not end.passed() and same < still:
        time.sleep(every)
        picture = grab(path)
        same = same + 1 if changed_in(last, picture, box or whole(picture), hole=hole) < 4 else 0
        last = picture
    return last


def new_movement(road, seen, seconds=3.0):
    """The avatar's place once the test server logged a movement update after the first `seen` of them, or
    the last one it had when none came within the seconds (a standing avatar sends none)."""
    until(lambda: len(movements(road)) > seen, seconds, 0.1)
    updates = movements(road)
    return (updates[-1][1], updates[-1][3]) if updates else None

