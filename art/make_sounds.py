#!/usr/bin/env python3
"""Synthesise the game's music loop and sound effects as WAV files.

usage: make_sounds.py OUT_DIR   ->  OUT_DIR/music.wav, beep.wav, crash.wav

Plain python (no extra modules), fixed random seeds, so every run writes the
same samples.  The music is written as a circular buffer: anything that rings
past the last bar wraps around to the start, so the loop has no seam.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 44100
TAU = 2 * math.pi


def note_hz(n):
    """MIDI note number to Hz."""
    return 440.0 * 2 ** ((n - 69) / 12.0)


def table(harmonics, size=4096):
    """One cycle of a waveform built from (harmonic, amplitude) pairs, peak 1."""
    t = [sum(a * math.sin(TAU * h * i / size) for h, a in harmonics) for i in range(size)]
    peak = max(abs(v) for v in t)
    return [v / peak for v in t]


SAW = table([(h, 1.0 / h) for h in range(1, 12)])
SQUARE = table([(h, 1.0 / h) for h in range(1, 14, 2)])
SOFT = table([(1, 1.0), (2, 0.35), (3, 0.18), (4, 0.08)])
SINE = table([(1, 1.0)])


class Track:
    """Stereo circular mix buffer."""

    def __init__(self, seconds):
        self.n = int(round(seconds * RATE))
        self.l = [0.0] * self.n
        self.r = [0.0] * self.n

    def add(self, start, samples, pan=0.0, gain=1.0):
        gl = gain * math.cos((pan + 1) * math.pi / 4)
        gr = gain * math.sin((pan + 1) * math.pi / 4)
        n, L, R = self.n, self.l, self.r
        i0 = int(round(start * RATE))
        for k, v in enumerate(samples):
            i = (i0 + k) % n
            L[i] += v * gl
            R[i] += v * gr


def tone(wavetable, hz, dur, attack=0.005, decay=6.0, release=0.02, vibrato=0.0, cutoff=None):
    """A note: table oscillator with an exponential decay and a short release."""
    n = int(dur * RATE)
    size = len(wavetable)
    out = [0.0] * n
    phase = 0.0
    step = hz * size / RATE
    lp = 0.0
    a = 1.0 if cutoff is None else 1 - math.exp(-TAU * cutoff / RATE)
    for k in range(n):
        t = k / RATE
        s = step * (1 + vibrato * math.sin(TAU * 5.5 * t)) if vibrato else step
        phase = (phase + s) % size
        v = wavetable[int(phase)]
        env = math.exp(-decay * t)
        if t < attack:
            env *= t / attack
        if t > dur - release:
            env *= max(0.0, (dur - t) / release)
        v *= env
        if cutoff is not None:
            lp += a * (v - lp)
            v = lp
        out[k] = v
    return out


def kick():
    n = int(0.28 * RATE)
    out, phase = [0.0] * n, 0.0
    for k in range(n):
        t = k / RATE
        hz = 45 + 95 * math.exp(-t * 28)
        phase += TAU * hz / RATE
        out[k] = math.sin(phase) * math.exp(-t * 11) * (1 if t > 0.002 else t / 0.002)
    return out


def snare(rnd):
    n = int(0.2 * RATE)
    out, lp = [0.0] * n, 0.0
    for k in range(n):
        t = k / RATE
        noise = rnd.uniform(-1, 1)
        lp += 0.5 * (noise - lp)
        body = math.sin(TAU * 185 * t) * math.exp(-t * 30)
        out[k] = (0.75 * (noise - lp) * math.exp(-t * 18) + 0.5 * body)
    return out


def hat(rnd, dur=0.05):
    n = int(dur * RATE)
    out, prev = [0.0] * n, 0.0
    for k in range(n):
        t = k / RATE
        noise = rnd.uniform(-1, 1)
        out[k] = (noise - prev) * 0.5 * math.exp(-t * 70)  # first difference = bright
        prev = noise
    return out


def music():
    bpm = 124.0
    beat = 60.0 / bpm
    bar = 4 * beat
    bars = 16
    tr = Track(bars * bar)
    rnd = random.Random(1234)
    K, S = kick(), snare(rnd)
    hats = [hat(rnd) for _ in range(4)]
    # I - V - vi - IV in C, one chord per bar
    prog = [(48, [60, 64, 67]), (43, [59, 62, 67]), (45, [60, 64, 69]), (41, [60, 65, 69])]
    # lead melody over the four-bar phrase: (beat offset, midi note, beats)
    melody = [(0, 76, 1), (1, 79, 0.5), (1.5, 76, 0.5), (2, 74, 1), (3, 72, 1),
              (4, 74, 1.5), (5.5, 71, 0.5), (6, 74, 1), (7, 79, 1),
              (8, 76, 1), (9, 72, 0.5), (9.5, 76, 0.5), (10, 81, 1.5), (11.5, 79, 0.5),
              (12, 77, 1), (13, 76, 0.5), (13.5, 74, 0.5), (14, 72, 2)]
    cache = {}

    def cached(key, fn):
        if key not in cache:
            cache[key] = fn()
        return cache[key]

    for b in range(bars):
        t0 = b * bar
        root, chord = prog[b % 4]
        section = b // 4  # 0 intro, 1 +arp, 2 +lead, 3 full
        # drums
        for q in range(4):
            tr.add(t0 + q * beat, K, gain=0.75)
            if q in (1, 3):
                tr.add(t0 + q * beat, S, pan=0.1, gain=0.45 if section else 0.3)
            tr.add(t0 + q * beat + beat / 2, hats[(b + q) % 4], pan=0.35, gain=0.2)
            if section >= 2:
                tr.add(t0 + q * beat, hats[(b + q + 1) % 4], pan=-0.35, gain=0.1)
        # bass: driving eighths, octave jump on the last one
        for e in range(8):
            n = root + (12 if e == 7 else 0)
            tr.add(t0 + e * beat / 2, cached(("bass", n), lambda n=n: tone(
                SAW, note_hz(n - 12), beat / 2 * 0.95, decay=5, cutoff=700)), gain=0.42)
        # off-beat chord stabs
        for q in range(4):
            for n in chord:
                tr.add(t0 + q * beat + beat / 2, cached(("stab", n), lambda n=n: tone(
                    SQUARE, note_hz(n), beat * 0.45, decay=9, cutoff=2200)), pan=-0.25, gain=0.11)
        # soft pad under everything
        for n in chord:
            tr.add(t0, cached(("pad", n), lambda n=n: tone(SOFT, note_hz(n - 12), bar, attack=0.25, decay=0.4,
                                                          release=0.25, vibrato=0.003)), pan=0.2, gain=0.1)
        # sixteenth arpeggio from the second section on
        if section >= 1:
            arp = chord + [chord[0] + 12]
            for sx in range(16):
                n = arp[[0, 1, 2, 3, 2, 1, 2, 3][sx % 8]] + 12
                tr.add(t0 + sx * beat / 4, cached(("arp", n), lambda n=n: tone(
                    SQUARE, note_hz(n), beat / 4 * 0.9, decay=14, cutoff=3500)), pan=0.45, gain=0.085)
        # lead in the last two sections, with a little echo
        if section >= 2 and b % 4 == 0:
            for off, n, ln in melody:
                smp = cached(("lead", n, ln), lambda n=n, ln=ln: tone(
                    SOFT, note_hz(n), ln * beat * 0.95, attack=0.01, decay=1.2, release=0.05, vibrato=0.004))
                st = t0 + off * beat
                tr.add(st, smp, pan=-0.1, gain=0.27)
                tr.add(st + beat * 0.75, smp, pan=0.5, gain=0.09)
    # crash-cymbal-ish swell on the first beat of every phrase
    for b in range(0, bars, 4):
        tr.add(b * bar, hat(rnd, 0.6), pan=0.0, gain=0.2)
    return tr


def beep():
    dur = 0.15
    n = int(dur * RATE)
    out = [0.0] * n
    phase = 0.0
    for k in range(n):
        t = k / RATE
        hz = 988.0 if t < 0.05 else 1480.0
        phase += TAU * hz / RATE
        env = min(1.0, t / 0.003) * (math.exp(-(t if t < 0.05 else t - 0.05) * 18))
        env *= min(1.0, (dur - t) / 0.02)
        out[k] = env * (math.sin(phase) + 0.25 * math.sin(2 * phase) + 0.08 * math.sin(3 * phase))
    return out, out


def crash():
    dur = 1.05
    n = int(dur * RATE)
    rnd = random.Random(77)
    L = [0.0] * n
    R = [0.0] * n
    lp_l = lp_r = 0.0
    phase = 0.0
    for k in range(n):
        t = k / RATE
        # low thump
        hz = 35 + 70 * math.exp(-t * 12)
        phase += TAU * hz / RATE
        thump = math.sin(phase) * math.exp(-t * 7) * 0.9
        # crunch: noise that darkens as it decays, with a second hit
        cut = 0.05 + 0.6 * math.exp(-t * 6)
        lp_l += cut * (rnd.uniform(-1, 1) - lp_l)
        lp_r += cut * (rnd.uniform(-1, 1) - lp_r)
        env = math.exp(-t * 5.0) + (0.6 * math.exp(-(t - 0.09) * 9) if t > 0.09 else 0.0)
        L[k] = thump + lp_l * env * 1.4
        R[k] = thump + lp_r * env * 1.4
    # glassy crackle: short bright pings scattered over the first 0.8 s
    for _ in range(70):
        t0 = 0.03 + (rnd.random() ** 1.8) * 0.8
        hz = rnd.uniform(2800, 7200)
        amp = rnd.uniform(0.08, 0.25) * math.exp(-t0 * 2)
        pan = rnd.uniform(-1, 1)
        i0 = int(t0 * RATE)
        for k in range(int(0.04 * RATE)):
            if i0 + k >= n:
                break
            t = k / RATE
            v = amp * math.sin(TAU * hz * t) * math.exp(-t * 120)
            L[i0 + k] += v * (1 - pan) / 2 * 1.6
            R[i0 + k] += v * (1 + pan) / 2 * 1.6
    for k in range(n):  # final fade
        t = k / RATE
        if t > dur - 0.15:
            g = (dur - t) / 0.15
            L[k] *= g
            R[k] *= g
    return L, R


def write_wav(path, left, right):
    peak = max(max(abs(v) for v in left), max(abs(v) for v in right), 1e-9)
    scale = 0.95 * 32767 / peak
    frames = bytearray()
    for a, b in zip(left, right):
        frames += struct.pack("<hh", int(round(a * scale)), int(round(b * scale)))
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    tr = music()
    write_wav(os.path.join(out, "music.wav"), tr.l, tr.r)
    write_wav(os.path.join(out, "beep.wav"), *beep())
    write_wav(os.path.join(out, "crash.wav"), *crash())


if __name__ == "__main__":
    main()
