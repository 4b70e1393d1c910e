"""The deadlines of the road cases' waits. A wait gives up once its seconds have passed at the pace the machine
lets a client run: with more runnable work than processors (the whole suite at once beside a build), a second of
the wall clock gives the client's frames only a share of a processor, and a wait for a frame, a message or a file
counts each second as that share. The share is the processors over the load, at least a sixth: a wait lasts at
most six times its seconds, and as long as they on a machine with room to spare. A time window a case keeps on
purpose (nothing may happen within it) is a deadline too: on a loaded machine it is longer, never shorter."""
import os
import time

LEAST_SHARE = 1.0 / 6.0


def processors():
    try:
        return len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        return os.cpu_count() or 1


def runnable():
    """The programs runnable now (the kernel's count of running tasks), and the last minute's mean of them: the
    mean lags a burst of new work by a minute, the count follows it at once."""
    try:
        with open("/proc/loadavg") as figures:
            fields = figures.read().split()
        return max(float(fields[0]), float(fields[3].split("/")[0]))
    except (OSError, IndexError, ValueError):
        try:
            return os.getloadavg()[0]
        except OSError:
            return 0.0


def share():
    """The share of a processor a runnable program gets now."""
    load = runnable()
    count = processors()
    return 1.0 if load <= count else max(LEAST_SHARE, count / load)


class Deadline:
    """A wait's end: `passed()` once its seconds have gone by at the machine's pace (see above)."""

    def __init__(self, seconds):
        self.left = float(seconds)
        self.last = time.monotonic()

    def passed(self):
        now = time.monotonic()
        self.left -= (now - self.last) * share()
        self.last = now
        return self.left <= 0.0
