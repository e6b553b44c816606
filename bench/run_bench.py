#!/usr/bin/env python3
"""Measures the game as a player meets it and prints one table: each figure, its target and, where
there is one, its ratio to the floor (a bare SDL2 program that opens the same window and draws one
CJK text, bench/floor/). Everything is measured in this one run, on this machine.

    bench/run_bench.py BUILD_DIR        (make bench runs it under xvfb-run)

The window figures need an X display: the virtual one of xvfb-run, 3840x2160 so that the largest
window fits, Mesa's software GL. The pixel identity of the composed screen is the result of its test
(tests/platform/ComposedScreenTest.cpp) in the sanitizers' build, when that has been built.
Processor use is read from /proc/PID/stat (user and system time of all the process's threads)
over a stretch of wall time; memory from /proc/PID/status and wait4's peak resident size.
"""

import json
import os
import platform
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
DATA = SOURCE / "data"
TICKS = os.sysconf("SC_CLK_TCK")
MIB = 1024 * 1024
RUNS = int(os.environ.get("BENCH_RUNS", "7"))
PLAY_SECONDS = int(os.environ.get("BENCH_PLAY_SECONDS", "90"))
# Simplified Chinese, as most players of this game read it; its lines type at 0.07 s a character.
PLAYER_ENVIRONMENT = dict(os.environ, LANGUAGE="", LC_ALL="", LC_MESSAGES="", LANG="zh_CN.UTF-8")


def cpu_seconds(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def status_kib(pid, name):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(name + ":"):
            return int(line.split()[1])
    return 0


def font_file():
    found = subprocess.run(["fc-match", "-f", "%{file}", "Noto Sans CJK SC:lang=zh-cn"], capture_output=True, text=True)
    return found.stdout.strip()


def first_frame_seconds(errors):
    for line in errors.splitlines():
        if line.startswith("first frame on screen:"):
            return float(line.split(":")[1].split()[0])
    return None


class Bench:
    def __init__(self, build):
        self.bin = Path(build) / "bin"
        self.work = Path(tempfile.mkdtemp(prefix="storyplayer-bench-"))
        self.rows = []
        # Other work on the machine takes the cores the figures are measured on.
        self.load = [os.getloadavg()[0]]

    def player(self, *arguments):
        return [str(self.bin / "storyplayer"), "--data", str(DATA), "--save-dir", str(self.work / "saves"),
                "--log", str(self.work / "storyplayer.log"), *arguments]

    def run(self, command, environment=None):
        """Runs to the end; gives wall seconds, peak resident bytes and the error output."""
        started = time.monotonic()
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                   env=environment or PLAYER_ENVIRONMENT)
        errors = process.stderr.read()
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        if process.returncode != 0:
            sys.exit(f"run_bench: {' '.join(command)} failed ({process.returncode}):\n{errors}")
        return time.monotonic() - started, usage.ru_maxrss * 1024, errors

    def replay(self, name, lines):
        file = self.work / name
        file.write_text("".join(line + "\n" for line in lines))
        return str(file)

    def add(self, figure, value, unit, target=None, floor=None, note=""):
        self.rows.append((figure, value, unit, target, floor, note))

    # --- Start-up and memory against the floor
    def start_up(self):
        font = font_file()
        # No sound card here: SDL's probing for one is no part of either program's first frame.
        quiet = dict(PLAYER_ENVIRONMENT, SDL_AUDIODRIVER="dummy")
        headless_walls = []
        for size in ("1280x720", "1920x1080"):
            floor_frames, floor_walls, floor_peaks = [], [], []
            game_frames, game_walls, game_peaks = [], [], []
            for _ in range(RUNS):   # interleaved, so that a busy moment of the machine hits both
                wall, peak, errors = self.run([str(self.bin / "bench_floor"), font, size], quiet)
                floor_frames.append(first_frame_seconds(errors))
                floor_walls.append(wall)
                floor_peaks.append(peak)
                wall, peak, errors = self.run(self.player("--frames", "1", "--stats", "--window", size), quiet)
                game_frames.append(first_frame_seconds(errors))
                game_walls.append(wall)
                game_peaks.append(peak)
                if size == "1280x720":
                    wall, _, _ = self.run(self.player("--headless", "--frames", "1"))
                    headless_walls.append(wall)
            floor_frame, floor_wall = statistics.median(floor_frames), statistics.median(floor_walls)
            floor_peak = statistics.median(floor_peaks)
            game_frame, game_wall = statistics.median(game_frames), statistics.median(game_walls)
            game_peak = statistics.median(game_peaks)
            if size == "1280x720":
                # The floor of the memory figures: the window a player opens first.
                self.floor_peak = floor_peak
            self.add(f"floor {size}: main to its frame on the screen", floor_frame * 1000, "ms")
            self.add(f"floor {size}: launch to exit", floor_wall * 1000, "ms")
            self.add(f"floor {size}: peak memory", floor_peak / MIB, "MiB")
            self.add(f"start-up {size}: main to the first title frame", game_frame * 1000, "ms",
                     f"≤ {1.15 * floor_frame * 1000:.0f} (1.15× floor)", game_frame / floor_frame)
            self.add(f"start-up {size}: launch to exit after the first frame", game_wall * 1000, "ms",
                     None, game_wall / floor_wall)
            self.add(f"memory {size}: peak at the first title frame", game_peak / MIB, "MiB",
                     f"≤ {(floor_peak + 25 * MIB) / MIB:.0f} (floor + 25)", game_peak / floor_peak)
        self.add("start-up: launch to exit after the first frame (headless)", statistics.median(headless_walls) * 1000,
                 "ms")

    # --- In the window, as a player plays
    def window(self, size, start, replay, warm, seconds, frames):
        command = self.player("--window", size, "--story", "1", *start, "--frames", str(frames))
        if replay:
            command += ["--replay", replay]
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=PLAYER_ENVIRONMENT)
        time.sleep(warm)
        cpu, wall = cpu_seconds(process.pid), time.monotonic()
        time.sleep(seconds)
        used = (cpu_seconds(process.pid) - cpu) / (time.monotonic() - wall)
        process.kill()
        process.wait()
        return used * 100

    def window_processor(self):
        clicks = self.replay("clicks.txt", [f"{frame} click 960 900" for frame in range(30, 60 * 3600, 20)])
        # Line 2 of chapter 1 is fully shown after 4 s; line 18 is a long line that types for
        # about 2.5 s; clicking from line 2 on brings the cards of the chapter in.
        targets = {"1280x720": ("2", "15", "40"), "1920x1080": ("2", "25", "60"), "3840x2160": (None, None, None)}
        for size, (idle_target, typing_target, through_target) in targets.items():
            if idle_target:
                idle = self.window(size, ["--chapter", "1", "--line", "2"], None, 4, 6, 60 * 60)
                self.add(f"window {size}: a fully shown line", idle, "% of a core", f"≤ {idle_target}")
            typing = self.window(size, ["--chapter", "1", "--line", "18"], None, 0.8, 2.3, 60 * 60)
            self.add(f"window {size}: a line typing", typing, "% of a core", typing_target and f"≤ {typing_target}")
            through = self.window(size, ["--chapter", "1", "--line", "2"], clicks, 2, 10, 60 * 60)
            self.add(f"window {size}: clicking through lines, cards entering", through, "% of a core",
                     through_target and f"≤ {through_target}")

    def window_steps(self, size="3840x2160", steps=900):
        """Whether every step of clicking through is drawn in a window of that size."""
        clicks = self.replay("clicks.txt", [f"{frame} click 960 900" for frame in range(30, 60 * 3600, 20)])
        wall, _, errors = self.run(self.player("--window", size, "--story", "1", "--chapter", "1", "--line", "2",
                                               "--replay", clicks, "--frames", str(steps), "--stats"))
        numbers = {}
        for line in errors.splitlines():
            if line.startswith("frames:"):
                stepped, drawn, skipped = (int(part.split()[0]) for part in line.split(":")[1].split(","))
                numbers.update(stepped=stepped, drawn=drawn, passes=drawn + skipped)
            elif line.startswith("frame work:"):
                numbers["p99"] = float(line.split("99th percentile")[1].split()[0])
        first = first_frame_seconds(errors) or 0
        # A frame that changed nothing is not drawn, and a step behind the clock is taken with the
        # next one, unshown: those steps are the ones a player did not see.
        self.add(f"window {size}: clicking through lines, frames presented a second", numbers["drawn"] / (wall - first),
                 "a second", "every step that changes (60)")
        self.add(f"window {size}: steps run without a frame of their own (of {numbers['stepped']})",
                 numbers["stepped"] - numbers["passes"], "steps", "0")
        self.add(f"window {size}: frame work of that, 99th percentile", numbers["p99"], "ms", "≤ 16")

    def pixel_identity(self):
        tests = SOURCE / "build" / "sanitize" / "bin" / "platform_tests"
        if not tests.is_file():
            print("run_bench: no pixel identity figure: build/sanitize/bin/platform_tests is not built (make test)",
                  file=sys.stderr)
            return
        report = self.work / "composed.json"
        ran = subprocess.run([str(tests), "--gtest_filter=WindowSizes/ComposedScreen.*", f"--gtest_output=json:{report}"],
                             capture_output=True, text=True,
                             env=dict(os.environ, LSAN_OPTIONS=f"suppressions={SOURCE / 'tests' / 'lsan.supp'}"))
        if not report.is_file():
            sys.exit(f"run_bench: the composed screen's test did not run:\n{ran.stdout}{ran.stderr}")
        compared = differing = 0
        for suite in json.loads(report.read_text())["testsuites"]:
            for case in suite["testsuite"]:
                compared += int(case.get("framesCompared", 0))
                differing += int(case.get("framesDiffering", 0))
        passed = ran.returncode == 0
        self.add(f"composed screen against the whole redraw: frames differing (of {compared}, three window sizes)",
                 differing, "frames" + ("" if passed else ", the test failed"), "0")

    def window_memory(self):
        clicks = self.replay("clicks.txt", [f"{frame} click 960 900" for frame in range(30, 60 * 3600, 20)])
        command = self.player("--window", "1280x720", "--story", "1", "--replay", clicks, "--stats",
                              "--frames", str(60 * PLAY_SECONDS))
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                   env=PLAYER_ENVIRONMENT)
        samples = []
        started = time.monotonic()
        while process.poll() is None:
            try:
                samples.append((time.monotonic() - started, status_kib(process.pid, "VmRSS") * 1024))
            except FileNotFoundError:
                break
            time.sleep(1)
        errors = process.stderr.read()
        process.wait()
        peak = max(size for _, size in samples)
        later = [(when, size) for when, size in samples if when >= 30]
        growth = (later[-1][1] - later[0][1]) / MIB / ((later[-1][0] - later[0][0]) / 60) if len(later) > 1 else 0
        self.add(f"memory: peak over {PLAY_SECONDS} s of clicking through story 1 (window)", peak / MIB, "MiB",
                 f"≤ {(self.floor_peak + 40 * MIB) / MIB:.0f} (floor + 40)", peak / self.floor_peak)
        self.add("memory: growth after the first 30 s of that", growth, "MiB/min", "≈ 0 (flat)")
        for line in errors.splitlines():
            if line.startswith("frame work:"):
                slowest = float(line.rsplit("slowest", 1)[1].split()[0])
                self.add("window: slowest frame of that play (first frame included)", slowest, "ms", "≤ 16")

    # --- The game's own work, in process (bench/bench_play.cpp)
    def game_work(self):
        output = subprocess.run([str(self.bin / "bench_play"), "--benchmark_format=json"], capture_output=True,
                                text=True, check=True).stdout
        results = {entry["name"].split("/")[0]: entry for entry in json.loads(output)["benchmarks"]}

        def ms(entry, key="real_time"):
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[entry["time_unit"]]
            return entry[key] * scale

        self.add("loading the two tables", ms(results["ReadingTheTwoTables"]), "ms")
        typing = results["FrameOfTypingWithCardsEntering"]
        self.add("frame work typing with cards entering: mean", ms(typing), "ms", "≤ 16")
        self.add("frame work typing with cards entering: slowest", typing["slowest_ms"], "ms", "≤ 16")
        history = results["FrameInWhichTheHistoryOpens"]
        self.add("frame work the history opens (101 rows): first time", history["slowest_ms"], "ms", "≤ 8")
        self.add("frame work the history opens (101 rows): again", ms(history), "ms", "≤ 16")
        self.add("BacktrackStory at index 150", ms(results["BacktrackStoryAtRow150"]), "ms", "≤ 16")

    def tools(self):
        tool = [str(self.bin / "storytool"), "--data", str(DATA), "--log", str(self.work / "storytool.log")]
        simulate = statistics.median(self.run(tool[:1] + ["simulate", "--story", "1"] + tool[1:])[0] for _ in range(3))
        self.add("whole-story simulation (storytool simulate --story 1)", simulate * 1000, "ms")
        lint = statistics.median(self.run(tool[:1] + ["lint"] + tool[1:])[0] for _ in range(RUNS))
        self.add("lint (storytool lint)", lint * 1000, "ms")

    # --- The page, in Debian's chromium (tests/web/bench.mjs), when `make web` has built it
    def page(self):
        web = Path(__file__).resolve().parent.parent / "tests" / "web"
        if not (web.parent.parent / "build-web" / "storyplayer.js").is_file() or not (web / "node_modules").is_dir():
            print("run_bench: no page figures: build-web/ or tests/web/node_modules is missing (make web, make deps)",
                  file=sys.stderr)
            return
        measured = subprocess.run(["node", "bench.mjs"], cwd=web, capture_output=True, text=True)
        if measured.returncode != 0:
            sys.exit(f"run_bench: tests/web/bench.mjs failed:\n{measured.stderr}")
        figures = json.loads(measured.stdout.strip().splitlines()[-1])
        self.add("page: bytes before the title (9 Mbit/s, 150 ms, as make serve-web sends them)",
                 figures["bytesBeforeTitle"] / 1e6, "MB", "≤ 1.5")
        self.add("page: navigation to the title on that link", figures["titleMilliseconds"], "ms", "≤ 2500")
        for name, key in (("the title", "title"), ("a fully shown line", "line")):
            rest = figures[key]
            self.add(f"page at rest on {name}: main thread busy", rest["busyShare"] * 100, "% of the time", "≤ 1")
            self.add(f"page at rest on {name}: animation frames asked for", rest["frames"], "in 10 s", "0")

    def print_table(self):
        self.load.append(os.getloadavg()[0])
        model = next((line.split(":", 1)[1].strip() for line in subprocess.run(
            ["lscpu"], capture_output=True, text=True).stdout.splitlines() if line.startswith("Model name")), "?")
        renderer = "Mesa software GL (llvmpipe) on Xvfb" if os.environ.get("DISPLAY") else "no display"
        # Other work on the machine slows both programs, the floor too, but not always alike.
        print(f"storyplayer bench, {time.strftime('%Y-%m-%d')}: {model}, {os.cpu_count()} cores, "
              f"{platform.system()} {platform.release()}, {renderer}, load average {self.load[0]:.1f} at the start "
              f"and {self.load[-1]:.1f} at the end")
        print()
        print("| figure | measured | target | × floor |")
        print("|---|---:|---|---:|")
        for figure, value, unit, target, floor, _ in self.rows:
            shown = f"{value:.3f} {unit}" if value < 1 else f"{value:.1f} {unit}" if value < 100 else f"{value:.0f} {unit}"
            ratio = f"{floor:.2f}" if floor is not None else ""
            print(f"| {figure} | {shown} | {target or ''} | {ratio} |")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: run_bench.py BUILD_DIR")
    bench = Bench(sys.argv[1])
    if not os.environ.get("DISPLAY"):
        sys.exit("run_bench: the window figures need a display; run it under xvfb-run (make bench does)")
    bench.start_up()
    bench.window_processor()
    bench.window_steps()
    bench.window_memory()
    bench.game_work()
    bench.tools()
    bench.page()
    bench.pixel_identity()
    bench.print_table()


if __name__ == "__main__":
    main()
