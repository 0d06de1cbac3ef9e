#!/usr/bin/python3
"""Smoke test of the web build in headless Chromium (WebGL2 through SwiftShader):
  - the page starts; start-up time and bytes downloaded before the first interactive frame;
  - the first level is drawn to a win by touch events, as autoplay plays it;
  - the won flag's board matches the native build's headless screenshot of the same moment;
  - a reload keeps the record and the consent answer (IndexedDB);
  - nothing in the console is an error, but for the game's own error-level lines that the native
    build logs in the same play.
Frame rate during play is reported. Screenshots go to OUT.
  smoke.py SITE_DIR NATIVE_BINARY OUT_DIR"""
import json
import os
import shutil
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402

from PIL import Image, ImageChops, ImageStat  # noqa: E402

W, H = 540, 960
ARGS = "--stepped%20--seed%201"
# The flag's board on screen at 540x960 (PNG rows from the top).
BOARD = (30, 255, 510, 635)
SETTLE = 90


def fail(msg):
    print(f"web smoke: FAIL: {msg}", flush=True)
    sys.exit(1)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def state(b):
    return json.loads(b.eval("Module.ccall('flagtrail_state', 'string', [], [])") or "null") or {}


def point(b, path):
    return json.loads(b.eval(f"Module.ccall('flagtrail_point', 'string', ['string'], [{json.dumps(path)}])"))


def draw_point(b):
    return json.loads(b.eval("Module.ccall('flagtrail_draw_point', 'string', [], [])"))


def css(p):
    """Screen pixels (origin bottom-left) to page points (origin top-left); the page runs at scale 1."""
    return p[0], H - p[1]


def tap(b, p):
    x, y = css(p)
    b.touch("touchStart", x, y)
    b.pump(0.15)
    b.touch("touchEnd", x, y)
    b.pump(0.3)


def advert_close(s):
    """The close button's path of a full-screen test advert on screen, else None."""
    for network in (((s.get("ads") or {}).get("networks")) or {}).values():
        showing = (network or {}).get("showing") if isinstance(network, dict) else None
        if showing and showing.get("path"):
            return showing["path"] + "/BtnClose"
    return None


def play_first_level(b, timeout):
    """Plays as autoplay does: holds the drawing area through each line and brush element, taps the
    correct colour (where the tutorial hand points) when the pen waits for one. Returns on the win."""
    end = time.time() + timeout
    holding = None
    while time.time() < end:
        s = state(b)
        game = s.get("game") or {}
        if game.get("playState") == "Win" or (game.get("flow") or {}).get("win"):
            if holding:
                b.touch("touchEnd", *css(holding[0]))
            return s
        level = game.get("level") or {}
        pen = game.get("pen") or {}
        if holding:
            if level.get("current") != holding[1] or game.get("playState") != "Playing":
                b.touch("touchEnd", *css(holding[0]))
                holding = None
                b.pump(0.3)
            else:
                b.pump(0.1)
            continue
        # A test advert on screen (the app-open one at the start, say): closed as autoplay does.
        close = advert_close(s)
        if close:
            at = point(b, close)
            if at:
                tap(b, at)
            else:
                b.pump(0.1)
            continue
        # A window's first run asks for the ad network's consent over everything: consent.
        if ((s.get("ads") or {}).get("consent") or {}).get("dialog"):
            at = point(b, "SdkConsent/Dialog/BtnConsent")
            if at:
                tap(b, at)
            else:
                b.pump(0.1)
            continue
        tutorial = s.get("tutorial") or {}
        if tutorial.get("phase") == "Pointing" and tutorial.get("target"):
            at = point(b, tutorial["target"])
            if at:
                tap(b, at)
                continue
        if game.get("playState") != "Playing" or pen.get("autoDraw", "None") != "None" or pen.get("state") == "Drawing":
            b.pump(0.1)
            continue
        if pen.get("state") == "WaitForPickColor":
            palette = game.get("palette") or {}
            elements = level.get("elements") or []
            cur = level.get("current", 0)
            want = elements[cur].get("correctColor") if 0 <= cur < len(elements) else None
            if not palette.get("open") or want is None:
                b.pump(0.1)
                continue
            colours = palette.get("colors") or []
            idx = next((i for i, c in enumerate(colours) if all(abs(a - b_) < 0.01 for a, b_ in zip(c, want))), -1)
            if idx < 0:
                fail(f"the correct colour {want} is not in the palette {colours}")
            at = point(b, palette["buttons"][idx])
            if not at:
                fail(f"palette button {palette['buttons'][idx]} has no screen point")
            tap(b, at)
            continue
        at = draw_point(b)
        if not at:
            b.pump(0.1)
            continue
        b.touch("touchStart", *css(at))
        holding = (at, level.get("current"))
        b.pump(0.2)
    fail(f"the first level was not won within {timeout}s (last state {json.dumps(state(b).get('game'))[:400]})")


def native_reference(native, out_png, data_dir):
    """The native build's headless frame of the same moment: the first level won through drive mode."""
    cmds = []
    shutil.rmtree(data_dir, ignore_errors=True)  # a fresh player, as the browser's profile is
    os.makedirs(data_dir, exist_ok=True)
    log = open(os.path.join(data_dir, "stderr.txt"), "w")
    p = subprocess.Popen([native, "--headless", "--drive", "--seed", "1", "--data-dir", data_dir],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log, text=True)

    def ask(c):
        cmds.append(c)
        p.stdin.write(json.dumps(c) + "\n")
        p.stdin.flush()
        return json.loads(p.stdout.readline())

    try:
        ask({"cmd": "step", "seconds": 1})
        for _ in range(300):
            s = ask({"cmd": "snapshot", "path": "Canvas"})["state"]
            game = s["game"]
            if game.get("playState") == "Win":
                break
            tutorial = s.get("tutorial") or {}
            pen = game.get("pen") or {}
            if advert_close(s):
                ask({"cmd": "tap", "path": advert_close(s)})
                ask({"cmd": "step", "seconds": 0.5})
            elif tutorial.get("phase") == "Pointing" and tutorial.get("target"):
                ask({"cmd": "tap", "path": tutorial["target"]})
                ask({"cmd": "step", "seconds": 0.5})
            elif not game.get("level") or game.get("playState") != "Playing":
                ask({"cmd": "step", "seconds": 0.3})
            elif pen.get("state") == "WaitForPickColor":
                palette = game["palette"]
                level = game["level"]
                want = level["elements"][level["current"]]["correctColor"]
                idx = next(i for i, c in enumerate(palette["colors"]) if all(abs(a - b) < 0.01 for a, b in zip(c, want)))
                ask({"cmd": "tap", "path": palette["buttons"][idx]})
                ask({"cmd": "step", "seconds": 0.5})
            elif game.get("playState") == "Playing" and pen.get("autoDraw", "None") == "None":
                ask({"cmd": "draw"})
                ask({"cmd": "step", "seconds": 0.3})
            else:
                ask({"cmd": "step", "seconds": 0.3})
        else:
            fail("the native build did not win the first level through drive mode (last state "
                 f"{json.dumps(game)[:300]}, tutorial {json.dumps(s.get('tutorial'))[:200]})")
        ask({"cmd": "step", "frames": SETTLE})
        ask({"cmd": "screenshot", "path": out_png})
        ask({"cmd": "step", "seconds": 10})  # the flight after the win, as the browser plays it on
        ask({"cmd": "quit"})
    finally:
        p.kill()
        p.wait()
        log.close()
    # The lines the game logs at error level in this play on the desktop (some report successes).
    with open(os.path.join(data_dir, "stderr.txt")) as f:
        return {line.strip() for line in f if line.startswith("[error]")}


def board_difference(a_png, b_png):
    a = Image.open(a_png).convert("RGB").crop(BOARD)
    b = Image.open(b_png).convert("RGB").crop(BOARD)
    diff = ImageChops.difference(a, b).convert("L")
    mean = ImageStat.Stat(diff).mean[0]
    far = sum(1 for v in diff.getdata() if v > 48) / (diff.width * diff.height)
    return mean, far


def main():
    site, native, out = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(out, exist_ok=True)
    port = free_port()
    server = subprocess.Popen(["python3", os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "web-server.py"),
                               site, str(port)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    b = None
    try:
        b = Browser(W, H)
        url = f"http://127.0.0.1:{port}/?args={ARGS}"
        b.navigate(url)
        loading = b.wait_for("typeof Module !== 'undefined' && Module.flagtrailFirstFrameAt", 120)
        # The first frame the level can be played in (the loading screen and any first-run form
        # come before it): the bytes it needed.
        deadline = time.time() + 120
        while not b.eval("Module.flagtrailPlayableAt"):
            s0 = state(b)
            close = advert_close(s0)
            consent = ((s0.get("ads") or {}).get("consent") or {}).get("dialog")
            at = point(b, close) if close else point(b, "SdkConsent/Dialog/BtnConsent") if consent else None
            if at:
                tap(b, at)
            b.pump(0.1)
            if time.time() > deadline:
                fail("no playable frame within 120 s")
        first = b.eval("Module.flagtrailPlayableAt")
        downloaded = b.eval("""(() => { const t = Module.flagtrailPlayableAt;
            const n = performance.getEntriesByType('navigation')[0];
            return performance.getEntriesByType('resource').filter(r => r.responseEnd <= t)
                .reduce((s, r) => s + r.transferSize, n ? n.transferSize : 0); })()""")
        b.pump(2)
        b.screenshot(os.path.join(out, "web-start.png"))
        frames0, t0 = b.eval("Module.ccall('flagtrail_frames', 'number', [], [])"), time.time()
        won = play_first_level(b, 240)
        frames1, t1 = b.eval("Module.ccall('flagtrail_frames', 'number', [], [])"), time.time()
        fps = (frames1 - frames0) / (t1 - t0)
        # The well-done popup settled: SETTLE frames of the stepped clock after the win, in both builds.
        b.wait_for(f"Module.ccall('flagtrail_frames', 'number', [], []) >= {frames1 + SETTLE}", 60, 0.02)
        b.screenshot(os.path.join(out, "web-win.png"))
        native_errors = native_reference(native, os.path.join(out, "native-win.png"), os.path.join(out, "native-data"))
        mean, far = board_difference(os.path.join(out, "web-win.png"), os.path.join(out, "native-win.png"))
        print(f"web smoke: board difference mean {mean:.2f}/255, {100 * far:.2f}% of pixels far apart", flush=True)
        if mean > 6 or far > 0.03:
            fail("the won flag in the browser does not match the native screenshot (see web-win.png, native-win.png)")
        # The map in flight after the win, then the saved record across a reload.
        b.pump(6)
        b.screenshot(os.path.join(out, "web-after-win.png"))
        record = (state(b).get("record") or {})
        if record.get("level", 0) < 1:
            b.wait_for("JSON.parse(Module.ccall('flagtrail_state','string',[],[])).record.level >= 1", 60)
        b.wait_for("Module.flagtrailSyncedAt > 0 && !Module.flagtrailSyncing", 30)
        b.reload()
        b.wait_for("typeof Module !== 'undefined' && Module.flagtrailFirstFrameAt", 120)
        b.pump(2)
        after = state(b).get("record") or {}
        b.screenshot(os.path.join(out, "web-reloaded.png"))
        if after.get("level", 0) < 1 or "JAPAN" not in (after.get("countryLib") or {}):
            fail(f"the record did not survive the reload: {json.dumps(after)[:300]}")
        consent = (state(b).get("ads") or {}).get("consent") or {}
        if consent.get("answer") != "consented" or consent.get("dialog"):
            fail(f"the consent answer did not survive the reload: {json.dumps(consent)[:300]}")
        errors = [t for kind, t in b.console
                  if (kind in ("error", "exception", "assert") and "favicon" not in t)
                  or (t.startswith("[error]") and t.strip() not in native_errors)]
        if errors:
            fail("errors in the console:\n  " + "\n  ".join(errors[:20]))
        print(f"web smoke: ok; first frame {loading / 1000:.2f}s, first playable frame {first / 1000:.2f}s after navigation, "
              f"{downloaded} bytes downloaded before it, {fps:.1f} frames/s during play, "
              f"first level won with {won.get('record', {}).get('winCount', '?')} win(s) recorded", flush=True)
    finally:
        if b:
            b.close()
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
