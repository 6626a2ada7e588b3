#!/usr/bin/env python3
"""Synthesises the game's seven sound clips as small mono WAV files.

    python3 tools/gen_audio/gen_audio.py [output folder]   (default: content/Audio)

Everything is additive synthesis with fixed parameters, so the output is the same on every run.
"""
import array
import math
import os
import sys
import wave

RATE = 22050


def midi(n):
    return 440.0 * 2.0 ** ((n - 69) / 12.0)


NOTE = {name: i for i, name in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def note(text):
    """'E5' -> MIDI number."""
    return 12 * (int(text[-1]) + 1) + NOTE[text[:-1]]


def add_tone(buf, start, length, freq, amp, partials=((1.0, 1.0),), attack=0.005, decay=0.3,
             sweep_to=None, wrap=False):
    """Adds a tone with an exponential decay. partials: (frequency ratio, relative amplitude)."""
    n0 = int(start * RATE)
    count = int(length * RATE)
    size = len(buf)
    a_n = max(1, int(attack * RATE))
    phase = [0.0] * len(partials)
    for i in range(count):
        idx = n0 + i
        if idx >= size:
            if not wrap:
                break
            idx -= size
        t = i / RATE
        env = (i / a_n if i < a_n else 1.0) * math.exp(-t / decay)
        f = freq if sweep_to is None else freq * (sweep_to / freq) ** (i / count)
        s = 0.0
        for k, (ratio, pa) in enumerate(partials):
            phase[k] += 2.0 * math.pi * f * ratio / RATE
            s += pa * math.sin(phase[k])
        buf[idx] += amp * env * s


def add_pad(buf, start, length, freqs, amp, wrap=True):
    """A soft chord that swells in and out (raised-cosine envelope)."""
    n0 = int(start * RATE)
    count = int(length * RATE)
    size = len(buf)
    for i in range(count):
        idx = (n0 + i) % size if wrap else n0 + i
        if idx >= size:
            break
        t = i / RATE
        env = 0.5 - 0.5 * math.cos(2.0 * math.pi * i / count)
        s = 0.0
        for f in freqs:
            s += math.sin(2.0 * math.pi * f * t) + 0.25 * math.sin(4.0 * math.pi * f * t)
        buf[idx] += amp * env * s / len(freqs)


BELL = ((1.0, 1.0), (2.0, 0.35), (3.0, 0.12), (4.2, 0.06))
COIN = ((1.0, 1.0), (2.76, 0.4), (5.4, 0.15))


def finish(buf, peak, fade_out=0.02):
    top = max(abs(x) for x in buf) or 1.0
    gain = peak / top
    n_fade = int(fade_out * RATE)
    out = array.array("h")
    for i, x in enumerate(buf):
        v = x * gain
        if n_fade and i >= len(buf) - n_fade:
            v *= (len(buf) - i) / n_fade
        out.append(int(max(-32767, min(32767, round(v * 32767)))))
    return out


def write(folder, name, samples):
    path = os.path.join(folder, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples.tobytes())
    return path


def music():
    """A calm 20 s loop: 96 bpm, C - Am - F - G twice, bell melody on the major pentatonic."""
    beat = 60.0 / 96.0
    bar = 4 * beat
    buf = [0.0] * int(8 * bar * RATE)
    chords = [["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]] * 2
    roots = ["C3", "A2", "F2", "G2"] * 2
    melody = [
        "E5 . G5 . A5 G5 E5 .", "C5 . E5 . D5 C5 A4 .", "A4 . C5 . D5 . C5 A4", "G4 . A4 . D5 . . .",
        "E5 G5 A5 . C6 . A5 G5", "E5 . D5 C5 D5 . E5 .", "A5 . G5 . E5 D5 C5 .", "D5 . E5 . D5 . . .",
    ]
    for b in range(8):
        t0 = b * bar
        # The pad of the last bar runs over the end and wraps to the start: a seamless loop.
        add_pad(buf, t0 - 0.3, bar + 0.6, [midi(note(n)) for n in chords[b]], 0.22)
        for k in (0, 2):
            add_tone(buf, t0 + k * beat, 1.2, midi(note(roots[b])), 0.30, ((1.0, 1.0), (2.0, 0.2)),
                     attack=0.01, decay=0.35, wrap=True)
        for k, n in enumerate(melody[b].split()):
            if n != ".":
                add_tone(buf, t0 + k * beat / 2, 1.0, midi(note(n)), 0.22, BELL, attack=0.004, decay=0.28,
                         wrap=True)
    return finish(buf, 0.55, fade_out=0)


def popup():
    buf = [0.0] * int(0.2 * RATE)
    add_tone(buf, 0, 0.2, 520, 1.0, ((1.0, 1.0), (2.0, 0.2)), attack=0.004, decay=0.06, sweep_to=1040)
    return finish(buf, 0.6)


def button():
    buf = [0.0] * int(0.09 * RATE)
    add_tone(buf, 0, 0.09, 1500, 0.6, ((1.0, 1.0),), attack=0.001, decay=0.012)
    add_tone(buf, 0, 0.09, 750, 0.5, ((1.0, 1.0),), attack=0.002, decay=0.02)
    return finish(buf, 0.55)


def money():
    buf = [0.0] * int(0.55 * RATE)
    add_tone(buf, 0.0, 0.5, midi(note("B5")), 0.8, COIN, attack=0.002, decay=0.12)
    add_tone(buf, 0.07, 0.48, midi(note("E6")), 1.0, COIN, attack=0.002, decay=0.16)
    return finish(buf, 0.65)


def levelup():
    buf = [0.0] * int(0.7 * RATE)
    for i, n in enumerate(["C5", "E5", "G5", "C6"]):
        add_tone(buf, i * 0.08, 0.7 - i * 0.08, midi(note(n)), 0.8 + 0.1 * i, BELL, attack=0.003,
                 decay=0.1 + 0.05 * i)
    return finish(buf, 0.65)


def complete():
    buf = [0.0] * int(0.95 * RATE)
    for i, n in enumerate(["C5", "E5", "G5"]):
        add_tone(buf, i * 0.05, 0.9, midi(note(n)), 0.7, BELL, attack=0.004, decay=0.3)
    add_tone(buf, 0.2, 0.75, midi(note("C6")), 0.9, BELL, attack=0.003, decay=0.25)
    add_tone(buf, 0.28, 0.67, midi(note("G6")), 0.35, BELL, attack=0.003, decay=0.18)
    return finish(buf, 0.65)


def box():
    buf = [0.0] * int(0.85 * RATE)
    add_tone(buf, 0.0, 0.16, 120, 1.0, ((1.0, 1.0), (2.0, 0.3)), attack=0.002, decay=0.05, sweep_to=60)
    for i, n in enumerate(["G5", "C6", "E6", "G6"]):
        add_tone(buf, 0.12 + i * 0.06, 0.7 - i * 0.06, midi(note(n)), 0.55, COIN, attack=0.002,
                 decay=0.14 + 0.03 * i)
    return finish(buf, 0.65)


CLIPS = {
    "yx_bgm": music, "yx_popup": popup, "yx_button": button, "yx_money": money,
    "yx_levelup": levelup, "yx_complete1": complete, "yx_box": box,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "Audio")
    os.makedirs(folder, exist_ok=True)
    for name, make in CLIPS.items():
        samples = make()
        path = write(folder, name, samples)
        print(f"{os.path.relpath(path)}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
