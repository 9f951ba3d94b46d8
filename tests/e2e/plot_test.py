# The File panel's plot on the real window, with the real pointer and keys:
# hovering it reads the time and tempo of the window under the pointer, at
# its left edge the first window's; a click gives it the keys, which step
# through the windows (Home, End, the arrows), and Ctrl+C copies them, saying
# "Copied"; moving away leaves nothing picked.
# Usage: plot_test.py QUINTREL FFMPEG

import os
import re
import sys
import tempfile
import unittest

# The harness beside this script, without leaving compiled files in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quintrel_session import DesktopTestCase, atspi, make_click_track, run, wait_until  # noqa: E402

APP, FFMPEG = sys.argv[1], sys.argv[2]

READING = re.compile(r"(\d+:\d\d)  (\d+\.\d) BPM")


class Plot(DesktopTestCase):
    def reading(self, session):
        """The reading line under the plot, when it reads a window."""
        for node in session.find("label"):
            match = READING.fullmatch(node.get_name())
            if match:
                return match
        return None

    def test_hovering_the_plot_reads_the_window_under_the_pointer(self):
        scratch = tempfile.TemporaryDirectory(prefix="quintrel-plot-")
        self.addCleanup(scratch.cleanup)
        folder = scratch.name
        make_click_track(FFMPEG, os.path.join(folder, "steady.wav"), 120, seconds=60)
        with self.desktop.launch(APP, args=["steady.wav"], working_dir=folder,
                                 settings={"source": "File"}) as session:
            plot = wait_until(lambda: (session.find("chart", "Tempo over time") or [None])[0],
                              lambda: f"the file's plot: {session.describe()}", timeout=120)
            session.focus_window()
            self.assertIsNone(self.reading(session), "a reading before the pointer came")
            box = plot.get_extents(atspi().CoordType.SCREEN)
            middle_y = box.y + box.height // 2

            def hover(x):
                run(["xdotool", "mousemove", str(x), str(middle_y)], session.env)

            # The middle of the plot: half-way through the minute.
            hover(box.x + box.width // 2)
            middle = wait_until(lambda: self.reading(session),
                                lambda: f"a reading at the plot's middle: {session.describe()}")
            minutes, seconds = middle.group(1).split(":")
            self.assertLess(abs(int(minutes) * 60 + int(seconds) - 30), 8, middle.group(0))
            self.assertLess(abs(float(middle.group(2)) - 120.0), 1.5, middle.group(0))
            self.assertEqual(plot.get_description(), middle.group(0), "the plot tells what it reads")

            # Its left edge: the first window, six seconds in.
            hover(box.x + 2)
            wait_until(lambda: self.reading(session) and self.reading(session).group(1) == "0:06",
                       lambda: f"the first window's reading: {self.reading(session) and self.reading(session).group(0)}")

            # A click, then the keys: the first window, the one after, the last.
            hover(box.x + box.width // 2)
            run(["xdotool", "click", "1"], session.env)
            wait_until(lambda: self.reading(session) and self.reading(session).group(1) != "0:06",
                       lambda: "the reading back at the middle")

            def read_after(key, time):
                session.key(key)
                wait_until(lambda: self.reading(session) and self.reading(session).group(1) == time,
                           lambda: f"{time} after {key}, not "
                                   f"{self.reading(session) and self.reading(session).group(0)}")
            read_after("Home", "0:06")
            read_after("Right", "0:09")
            read_after("Left", "0:06")
            session.key("End")
            last = wait_until(lambda: self.reading(session) and self.reading(session).group(1) > "0:40"
                              and self.reading(session),
                              lambda: f"the last window after End: {self.reading(session)}")
            self.assertLess(abs(float(last.group(2)) - 120.0), 1.5, last.group(0))

            session.key("ctrl+c")
            session.wait_for("label", "Copied")

            # Away from it: nothing read.
            run(["xdotool", "mousemove", "1020", "760"], session.env)
            wait_until(lambda: self.reading(session) is None,
                       lambda: f"no reading off the plot: {self.reading(session) and self.reading(session).group(0)}")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
