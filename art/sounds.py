"""Sound recipes: every effect and both music loops synthesised from code (44.1 kHz, float).

Each recipe returns a numpy array (mono: shape (n,), stereo: shape (n, 2)) in -1..1. Noise comes
from generators with fixed seeds, so a rebuild gives the same samples. The music loops are
rendered into a circular buffer (a note's tail wraps to the start) and their first and last beats
are quiet, so the loop closes without a click even when the decoder adds a few silent samples.
"""
import numpy as np

RATE = 44100


def t_axis(dur):
    return np.arange(int(dur * RATE)) / RATE


def env_ad(n, attack, decay_tau):
    """Attack ramp (s) then exponential decay with time constant decay_tau (s)."""
    t = np.arange(n) / RATE
    a = np.clip(t / max(attack, 1e-4), 0, 1)
    return a * np.exp(-np.maximum(t - attack, 0) / decay_tau)


def fade(x, t_in, t_out):
    n = len(x)
    e = np.ones(n)
    a, b = int(t_in * RATE), int(t_out * RATE)
    if a:
        e[:a] = np.linspace(0, 1, a)
    if b:
        e[n - b:] = np.linspace(1, 0, b)
    return x * (e if x.ndim == 1 else e[:, None])


def phase(freq):
    """Instantaneous phase from a per-sample frequency curve (Hz)."""
    return 2 * np.pi * np.cumsum(freq) / RATE


def onepole_lp(x, cutoff):
    a = np.exp(-2 * np.pi * cutoff / RATE)
    y = np.empty_like(x)
    acc = 0.0
    for i, v in enumerate(x):
        acc = (1 - a) * v + a * acc
        y[i] = acc
    return y


def resonator(x, freqs, q):
    """Two-pole band-pass whose centre follows freqs (Hz, one per sample)."""
    y = np.zeros_like(x)
    y1 = y2 = 0.0
    for i in range(len(x)):
        w = 2 * np.pi * freqs[i] / RATE
        r = np.exp(-w / (2 * q))
        b1, b2 = 2 * r * np.cos(w), -r * r
        v = (1 - r) * x[i] + b1 * y1 + b2 * y2
        y2, y1 = y1, v
        y[i] = v
    return y


def formant_voice(f0, formants, n_harm=30, jitter=0.0, seed=1):
    """Harmonic voice: each harmonic k is weighted by the formant envelope at k * f0(t).
    formants: list of (centre curve Hz, bandwidth Hz, gain)."""
    rng = np.random.default_rng(seed)
    if jitter:
        f0 = f0 * (1 + jitter * onepole_lp(rng.standard_normal(len(f0)), 30.0) * 8)
    ph = phase(f0)
    out = np.zeros(len(f0))
    for k in range(1, n_harm + 1):
        fk = k * f0
        g = np.zeros(len(f0))
        for fc, bw, gain in formants:
            g += gain / (1 + ((fk - fc) / bw) ** 2)
        g *= (fk < RATE / 2 - 1000)
        out += g * np.sin(k * ph) / k ** 0.3
    return out / max(np.max(np.abs(out)), 1e-9)


def contour(points, n):
    """Piecewise-linear curve through (time fraction, value) points, n samples."""
    xs, ys = zip(*points)
    return np.interp(np.linspace(0, 1, n), xs, ys)


def normal(x, peak=0.9):
    return x * (peak / max(np.max(np.abs(x)), 1e-9))


# ----------------------------------------------------------------------------------------------
# effects


def btn_click():
    n = int(0.06 * RATE)
    t = np.arange(n) / RATE
    f = 1900 * np.exp(-t * 18) + 700
    x = np.sin(phase(f)) * env_ad(n, 0.001, 0.012)
    rng = np.random.default_rng(11)
    x += 0.25 * rng.standard_normal(n) * env_ad(n, 0.0005, 0.002)
    return normal(x, 0.8)


def _meow(dur, f_pts, open_pts, seed, jitter, bright=1.0):
    n = int(dur * RATE)
    f0 = contour(f_pts, n)
    t = np.arange(n) / RATE
    f0 = f0 * (1 + 0.012 * np.sin(2 * np.pi * 6.5 * t))
    op = contour(open_pts, n)  # 0 = lips closed ("m"), 1 = wide open ("ao")
    f1 = 450 + 650 * op
    f2 = 1300 + 700 * op * bright
    f3 = np.full(n, 3000.0)
    v = formant_voice(f0, [(f1, 120, 1.0), (f2, 200, 0.5 + 0.3 * bright), (f3, 400, 0.18)], jitter=jitter, seed=seed)
    amp = contour([(0, 0), (0.06, 0.6), (0.3, 1), (0.75, 0.8), (1, 0)], n)
    rng = np.random.default_rng(seed + 7)
    breath = onepole_lp(onepole_lp(rng.standard_normal(n), 2500), 2500) * 0.06 * amp
    return v * amp + breath


def cat_meow_intro():
    x = _meow(0.85, [(0, 430), (0.25, 720), (0.55, 640), (1, 420)], [(0, 0), (0.2, 0.3), (0.45, 1), (0.85, 0.6), (1, 0.2)],
              seed=3, jitter=0.002)
    return normal(fade(x, 0.01, 0.08), 0.85)


def cat_meow_hit():
    x = _meow(0.6, [(0, 650), (0.18, 1050), (0.5, 900), (1, 560)], [(0, 0.1), (0.15, 1), (0.7, 0.9), (1, 0.3)],
              seed=5, jitter=0.006, bright=1.3)
    return normal(fade(x, 0.005, 0.06), 0.9)


def dog_bark_hit():
    out = np.zeros(int(0.55 * RATE))
    rng = np.random.default_rng(21)
    for k, (start, f_hi) in enumerate(((0.0, 380), (0.24, 340))):
        n = int(0.17 * RATE)
        f0 = contour([(0, f_hi * 0.8), (0.15, f_hi), (1, f_hi * 0.6)], n)
        op = contour([(0, 0.3), (0.2, 1), (1, 0.4)], n)
        v = formant_voice(f0, [(500 + 500 * op, 160, 1.0), (1200 + 400 * op, 250, 0.7), (2600, 500, 0.3)],
                          jitter=0.01, seed=30 + k)
        noise = rng.standard_normal(n)
        noise = resonator(noise, 800 + 600 * op, 3.0)
        amp = contour([(0, 0), (0.04, 1), (0.35, 0.8), (1, 0)], n)
        b = (v + 0.8 * normal(noise, 1)) * amp
        i = int(start * RATE)
        out[i:i + n] += b
    return normal(out, 0.9)


def rat_chi_hit():
    out = np.zeros(int(0.5 * RATE))
    for k, (start, f) in enumerate(((0.0, 2900), (0.13, 3300), (0.27, 3100))):
        n = int(0.09 * RATE)
        t = np.arange(n) / RATE
        f0 = contour([(0, f * 0.85), (0.4, f * 1.12), (1, f * 0.9)], n) * (1 + 0.03 * np.sin(2 * np.pi * 45 * t))
        ph = phase(f0)
        v = np.sin(ph) + 0.25 * np.sin(2 * ph) + 0.08 * np.sin(3 * ph)
        amp = contour([(0, 0), (0.12, 1), (0.6, 0.7), (1, 0)], n)
        i = int(start * RATE)
        out[i:i + n] += v * amp * (1 - 0.15 * k)
    return normal(out, 0.75)


def cat_throw():
    n = int(0.5 * RATE)
    rng = np.random.default_rng(41)
    noise = rng.standard_normal(n)
    fc = contour([(0, 350), (0.45, 2400), (1, 700)], n)
    x = resonator(noise, fc, 1.6)
    amp = contour([(0, 0), (0.4, 1), (0.65, 0.7), (1, 0)], n) ** 1.5
    x = normal(x * amp, 1)
    st = np.stack([x * contour([(0, 1), (1, 0.55)], n), x * contour([(0, 0.55), (1, 1)], n)], axis=1)
    return normal(st, 0.8)


def cat_hit():
    n = int(0.4 * RATE)
    t = np.arange(n) / RATE
    f = 45 + 130 * np.exp(-t * 22)
    body = np.sin(phase(f)) * env_ad(n, 0.002, 0.09)
    rng = np.random.default_rng(51)
    thump = onepole_lp(rng.standard_normal(n), 900) * env_ad(n, 0.001, 0.03) * 6
    slap = rng.standard_normal(n) * env_ad(n, 0.0005, 0.006) * 0.4
    return normal(fade(body + thump + slap, 0, 0.05), 0.95)


def _bell(freq, dur, amp=1.0, partials=((1, 1), (2.0, 0.35), (3.01, 0.18), (4.2, 0.1)), tau=0.35):
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    x = np.zeros(n)
    for ratio, g in partials:
        x += g * np.sin(2 * np.pi * freq * ratio * t) * np.exp(-t / (tau / ratio ** 0.5))
    return fade(amp * x * np.clip(t / 0.002, 0, 1), 0, 0.04)  # released, never cut


def _mix_at(out, x, start):
    i = int(start * RATE)
    j = min(len(out), i + len(x))
    out[i:j] += x[:j - i]


def score_up():
    out = np.zeros(int(0.9 * RATE))
    _mix_at(out, _bell(1318.5, 0.8), 0.0)  # E6
    _mix_at(out, _bell(1975.5, 0.75, 0.8), 0.09)  # B6
    return normal(fade(out, 0, 0.05), 0.8)


def _brass(freq, dur, amp=1.0):
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    bright = np.clip(t / 0.05, 0, 1) * np.exp(-t / 0.6) * 0.7 + 0.3
    x = np.zeros(n)
    for k in range(1, 14):
        x += np.sin(2 * np.pi * freq * k * t * (1 + 0.0008 * np.sin(2 * np.pi * 5 * t))) / k * bright ** (k * 0.35)
    e = np.clip(t / 0.015, 0, 1) * np.clip((dur - t) / 0.05, 0, 1)
    return amp * x * e


def highscore_up():
    out = np.zeros(int(1.9 * RATE))
    for k, (f, s, d) in enumerate(((523.25, 0.0, 0.16), (659.25, 0.15, 0.16), (783.99, 0.3, 0.16))):
        _mix_at(out, _brass(f, d, 0.8), s)
    for f in (523.25, 659.25, 783.99, 1046.5):
        _mix_at(out, _brass(f, 1.2, 0.5), 0.47)
    for k, f in enumerate((2093.0, 2637.0, 3136.0, 4186.0)):
        _mix_at(out, _bell(f, 0.6, 0.35, tau=0.25), 0.5 + 0.09 * k)
    return normal(fade(out, 0, 0.2), 0.9)


# ----------------------------------------------------------------------------------------------
# music

def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12)


NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(name):
    """'C5', 'F#4', 'Bb3' -> MIDI number."""
    base = NOTE[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        base += 1
        rest = rest[1:]
    elif rest[0] == "b":
        base -= 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + base


class Loop:
    """Circular stereo buffer of a whole number of beats; notes wrap past the end to the start."""

    def __init__(self, bpm, beats):
        self.beat = 60.0 / bpm
        self.n = int(round(beats * self.beat * RATE))
        self.buf = np.zeros((self.n, 2))

    def add(self, x, beat, pan=0.0, gain=1.0):
        x = fade(x, 0, 0.02)  # every note ends on a short release, never a cut
        i = int(round(beat * self.beat * RATE)) % self.n
        l, r = gain * (1 - pan) / 2 ** 0.5, gain * (1 + pan) / 2 ** 0.5
        pos = 0
        while pos < len(x):
            j = min(self.n, i + len(x) - pos)
            seg = x[pos:pos + j - i]
            self.buf[i:j, 0] += seg * l
            self.buf[i:j, 1] += seg * r
            pos += j - i
            i = 0

    def seconds(self, beats):
        return beats * self.beat


def inst_marimba(f, dur):
    n = int((dur + 0.6) * RATE)
    t = np.arange(n) / RATE
    x = (np.sin(2 * np.pi * f * t) * np.exp(-t / 0.45) + 0.35 * np.sin(2 * np.pi * f * 3.93 * t) * np.exp(-t / 0.08)
         + 0.1 * np.sin(2 * np.pi * f * 9.2 * t) * np.exp(-t / 0.03))
    return x * np.clip(t / 0.002, 0, 1)


def inst_pluck(f, dur):
    n = int((dur + 0.4) * RATE)
    t = np.arange(n) / RATE
    x = np.zeros(n)
    for k in range(1, 8):
        x += np.sin(2 * np.pi * f * k * t) / k ** 1.3 * np.exp(-t * (3 + 2.5 * k))
    e = np.clip(t / 0.003, 0, 1) * np.clip((dur + 0.05 - t) / 0.08, 0, 1)
    return x * e


def inst_bass(f, dur):
    n = int((dur + 0.1) * RATE)
    t = np.arange(n) / RATE
    x = np.sin(2 * np.pi * f * t) + 0.3 * np.sin(4 * np.pi * f * t) + 0.1 * np.sin(6 * np.pi * f * t)
    e = np.clip(t / 0.006, 0, 1) * np.exp(-t / 0.9) * np.clip((dur - t) / 0.04 + 1, 0, 1)
    return x * e


def inst_pad(f, dur):
    n = int((dur + 0.3) * RATE)
    t = np.arange(n) / RATE
    x = np.zeros(n)
    for det in (-0.004, 0.0, 0.004):
        for k in range(1, 5):
            x += np.sin(2 * np.pi * f * (1 + det) * k * t) / k ** 1.6
    e = np.clip(t / 0.25, 0, 1) * np.clip((dur + 0.3 - t) / 0.3, 0, 1)
    return x * e * 0.3


def drum_kick():
    n = int(0.25 * RATE)
    t = np.arange(n) / RATE
    return np.sin(phase(50 + 110 * np.exp(-t * 35))) * env_ad(n, 0.001, 0.09)


def drum_snare(seed):
    n = int(0.2 * RATE)
    rng = np.random.default_rng(seed)
    t = np.arange(n) / RATE
    noise = rng.standard_normal(n) * env_ad(n, 0.001, 0.05)
    return 0.5 * noise + 0.5 * np.sin(2 * np.pi * 190 * t) * env_ad(n, 0.001, 0.04)


def drum_hat(seed):
    n = int(0.06 * RATE)
    rng = np.random.default_rng(seed)
    x = rng.standard_normal(n)
    x = x - onepole_lp(x, 6000)
    return x * env_ad(n, 0.0005, 0.012)


def chord_tones(root, kind):
    steps = {"maj": (0, 4, 7), "min": (0, 3, 7)}[kind]
    return [root + s for s in steps]


def _melody(loop, notes, inst, start_beat, gain, pan=0.0, octave=0):
    b = start_beat
    for tok in notes.split():
        name, dur = tok.split(":")
        dur = float(dur)
        if name != "r":
            f = midi(pitch(name) + 12 * octave)
            loop.add(inst(f, loop.seconds(dur) * 0.9), b, pan, gain)
        b += dur
    return b


def menu_music():
    """Gentle marimba tune over plucked chords: 8 bars at 92 BPM (20.9 s)."""
    lp = Loop(92, 32)
    prog = [("C3", "maj"), ("A2", "min"), ("F2", "maj"), ("G2", "maj")] * 2
    for bar, (root, kind) in enumerate(prog):
        r = pitch(root)
        b0 = bar * 4
        last = bar == len(prog) - 1
        lp.add(inst_bass(midi(r), lp.seconds(1.8)), b0, 0, 0.55)
        if not last:
            lp.add(inst_bass(midi(r + 7), lp.seconds(1.6)), b0 + 2, 0, 0.45)
        for k in range(4 if not last else 3):
            for j, n in enumerate(chord_tones(r + 12, kind)):
                lp.add(inst_pluck(midi(n + 12), lp.seconds(0.4)), b0 + k + 0.5 + 0.03 * j, -0.3 + 0.3 * j, 0.16)
    mel = ("E5:1 G5:0.5 E5:0.5 D5:1 C5:1 "
           "C5:1 E5:0.5 C5:0.5 A4:2 "
           "F4:0.5 A4:0.5 C5:1 F5:1 E5:0.5 D5:0.5 "
           "D5:1.5 B4:0.5 G4:2 "
           "E5:0.5 F5:0.5 G5:1 C6:1 G5:1 "
           "A5:1 G5:0.5 E5:0.5 C5:2 "
           "F5:1 E5:0.5 D5:0.5 C5:1 A4:1 "
           "B4:1 D5:1 C5:1 r:1")
    _melody(lp, mel, inst_marimba, 0, 0.5, 0.1)
    for b in range(0, 31):
        lp.add(drum_hat(100 + b) * 0.6, b + 0.5, 0.4, 0.18)
    return _finish(lp)


def game_music():
    """Bouncy tune with drums: 12 bars at 128 BPM (22.5 s)."""
    lp = Loop(128, 48)
    prog = [("F2", "maj"), ("D2", "min"), ("A#1", "maj"), ("C2", "maj")] * 3
    for bar, (root, kind) in enumerate(prog):
        r = pitch(root)
        b0 = bar * 4
        last = bar == len(prog) - 1
        for k in range(4 if not last else 3):
            lp.add(inst_bass(midi(r + (12 if k % 2 else 0)), lp.seconds(0.45)), b0 + k, 0, 0.5)
            lp.add(inst_bass(midi(r + 7), lp.seconds(0.3)), b0 + k + 0.5, 0, 0.3)
        if not last:
            for n in chord_tones(r + 24, kind):
                lp.add(inst_pad(midi(n), lp.seconds(3.6)), b0, 0, 0.22)
        for k in range(4 if not last else 3):
            lp.add(drum_kick(), b0 + k, 0, 0.55 if k % 2 == 0 else 0.4)
            if k % 2 == 1:
                lp.add(drum_snare(200 + bar * 4 + k), b0 + k, 0.1, 0.35)
            lp.add(drum_hat(300 + bar * 8 + 2 * k), b0 + k + 0.5, 0.35, 0.2)
            lp.add(drum_hat(301 + bar * 8 + 2 * k), b0 + k + 0.75, 0.35, 0.1)
    a = ("C5:0.5 F5:0.5 A5:0.5 F5:0.5 C6:1 A5:1 "
         "D5:0.5 F5:0.5 A5:0.5 F5:0.5 D6:1 A5:1 "
         "A#4:0.5 D5:0.5 F5:0.5 A#5:0.5 A5:0.5 G5:0.5 F5:1 "
         "E5:0.5 G5:0.5 C6:0.5 G5:0.5 E5:1 C5:1 ")
    b = ("A5:0.75 G5:0.25 F5:0.5 A5:0.5 C6:1.5 r:0.5 "
         "F5:0.75 E5:0.25 D5:0.5 F5:0.5 A5:1.5 r:0.5 "
         "D6:0.5 C6:0.5 A#5:0.5 A5:0.5 G5:0.5 F5:0.5 D5:1 "
         "E5:0.5 F5:0.5 G5:0.5 A5:0.5 G5:1 r:1 ")
    c = ("C6:1 A5:0.5 F5:0.5 C6:1 A5:1 "
         "D6:1 A5:0.5 F5:0.5 D6:1 A5:1 "
         "A#5:0.5 A5:0.5 G5:0.5 F5:0.5 D5:0.5 F5:0.5 A#5:1 "
         "C6:0.5 A#5:0.5 A5:0.5 G5:0.5 F5:1 r:1")
    _melody(lp, a + b + c, inst_pluck, 0, 0.42, -0.1)
    return _finish(lp)


def _finish(lp):
    x = lp.buf
    x = x / max(np.max(np.abs(x)), 1e-9) * 0.85
    return fade(x, 0.004, 0.03)


SOUNDS = {
    "sound/menu_music.mp3": menu_music,
    "sound/game_music.mp3": game_music,
    "sound/btn_click.mp3": btn_click,
    "sound/cat_meow_intro.mp3": cat_meow_intro,
    "sound/cat_throw.mp3": cat_throw,
    "sound/cat_hit.mp3": cat_hit,
    "sound/cat_meow_hit.mp3": cat_meow_hit,
    "sound/dog_bark_hit.mp3": dog_bark_hit,
    "sound/rat_chi_hit.mp3": rat_chi_hit,
    "sound/score_up.mp3": score_up,
    "sound/highscore_up.mp3": highscore_up,
}
