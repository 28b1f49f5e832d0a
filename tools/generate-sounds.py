#!/usr/bin/env python3
"""Synthesises the app's alarm sounds into resources/sounds/ (16-bit mono WAV, 22.05 kHz).

    tools/generate-sounds.py            write the six files
    tools/generate-sounds.py --check    verify that the committed files are this script's output

Only the Python standard library is used. The output is deterministic; --check allows one step of
rounding difference per sample, so another platform's math library does not count as a change.
Every sound starts and ends at silence, so it loops without a click.
"""

import argparse
import math
import os
import struct
import sys
import wave

RATE = 22050
PEAK = 0.7  # about -3 dBFS


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix(buffer, start, samples):
    """Adds samples into buffer from the sample index start, growing it when needed."""
    end = start + len(samples)
    if end > len(buffer):
        buffer.extend([0.0] * (end - len(buffer)))
    for i, value in enumerate(samples):
        buffer[start + i] += value


def partials(frequency, tones, seconds, attack=0.002):
    """A struck tone: tones is a list of (ratio, amplitude, decay time constant in seconds)."""
    count = int(seconds * RATE)
    out = [0.0] * count
    for ratio, amplitude, tau in tones:
        omega = 2.0 * math.pi * frequency * ratio / RATE
        if frequency * ratio >= RATE / 2:
            continue
        for n in range(count):
            t = n / RATE
            out[n] += amplitude * math.exp(-t / tau) * math.sin(omega * n)
    attack_samples = max(1, int(attack * RATE))
    for n in range(min(attack_samples, count)):
        out[n] *= n / attack_samples
    return out


def fade_out(buffer, seconds):
    samples = min(len(buffer), int(seconds * RATE))
    for i in range(samples):
        k = len(buffer) - samples + i
        buffer[k] *= 0.5 * (1.0 + math.cos(math.pi * (i + 1) / samples))
    return buffer


def fade_in(buffer, seconds):
    samples = min(len(buffer), int(seconds * RATE))
    for i in range(samples):
        buffer[i] *= i / samples
    return buffer


def fit(buffer, seconds):
    total = int(round(seconds * RATE))
    return (buffer + [0.0] * total)[:total]


def campana():
    """A hand bell struck twice: inharmonic bell partials that ring out."""
    bell = [(0.5, 0.35, 1.4), (1.0, 1.0, 1.1), (1.183, 0.45, 0.8), (1.506, 0.35, 0.6),
            (2.0, 0.55, 0.45), (2.514, 0.25, 0.3), (2.662, 0.2, 0.25), (3.011, 0.15, 0.18)]
    out = []
    mix(out, 0, partials(784.0, bell, 1.6))
    mix(out, int(1.6 * RATE), partials(784.0, bell, 1.6))
    return fade_out(fit(out, 3.2), 0.25)


def despertador():
    """A mechanical alarm clock: a clapper beating fast between two small bells, twice."""
    strike = [(1.0, 1.0, 0.06), (2.76, 0.5, 0.03), (5.4, 0.25, 0.015)]
    low = partials(1320.0, strike, 0.12, attack=0.001)
    high = partials(1480.0, strike, 0.12, attack=0.001)
    out = []
    for burst_start in (0.0, 1.2):
        hits = int(0.8 * 24)
        for k in range(hits):
            mix(out, int((burst_start + k / 24.0) * RATE), low if k % 2 == 0 else high)
    return fade_out(fit(out, 2.4), 0.05)


def ascendente():
    """A rising arpeggio that grows louder, over two octaves."""
    notes = [523.25, 659.25, 783.99, 1046.50, 1318.51, 1567.98, 2093.00]
    tone = [(1.0, 1.0, 0.45), (2.0, 0.3, 0.25), (3.0, 0.1, 0.15)]
    out = []
    for index, frequency in enumerate(notes):
        loudness = 0.35 + 0.65 * index / (len(notes) - 1)
        note = [loudness * v for v in partials(frequency, tone, 0.9, attack=0.01)]
        mix(out, int(index * 0.26 * RATE), note)
    return fade_out(fit(out, 3.0), 0.3)


def marimba():
    """A short marimba figure: wooden bars with their tuned overtones and a soft mallet click."""
    bar = [(1.0, 1.0, 0.5), (3.93, 0.35, 0.08), (9.2, 0.12, 0.03)]
    figure = [(0.00, 587.33), (0.18, 739.99), (0.36, 880.00), (0.54, 1174.66), (0.90, 880.00), (1.08, 1174.66)]
    out = []
    seed = 12345
    for start, frequency in figure:
        note = partials(frequency, bar, 1.2, attack=0.003)
        for n in range(int(0.004 * RATE)):  # the mallet: a few milliseconds of decaying noise
            seed = (1103515245 * seed + 12345) % 2147483648
            note[n] += 0.15 * (seed / 1073741824.0 - 1.0) * (1.0 - n / (0.004 * RATE))
        mix(out, int(start * RATE), note)
    return fade_out(fade_in(fit(out, 2.6), 0.002), 0.3)


def pulso():
    """Four soft beeps, then a pause."""
    beep_seconds = 0.09
    ramp = int(0.008 * RATE)
    count = int(beep_seconds * RATE)
    beep = []
    for n in range(count):
        envelope = 1.0
        if n < ramp:
            envelope = 0.5 * (1.0 - math.cos(math.pi * n / ramp))
        elif n >= count - ramp:
            envelope = 0.5 * (1.0 - math.cos(math.pi * (count - n) / ramp))
        phase = 2.0 * math.pi * 987.77 * n / RATE
        beep.append(envelope * (math.sin(phase) + 0.2 * math.sin(2.0 * phase)))
    out = []
    for k in range(4):
        mix(out, int(k * 0.16 * RATE), beep)
    return fit(out, 2.0)


def silencio():
    return silence(2.0)


SOUNDS = {
    "campana.wav": campana,
    "despertador.wav": despertador,
    "ascendente.wav": ascendente,
    "marimba.wav": marimba,
    "pulso.wav": pulso,
    "silencio.wav": silencio,
}


def to_pcm(samples):
    peak = max((abs(v) for v in samples), default=0.0)
    scale = PEAK / peak if peak > 0.0 else 0.0
    ints = [max(-32767, min(32767, int(round(v * scale * 32767.0)))) for v in samples]
    return struct.pack("<%dh" % len(ints), *ints)


def write(path, pcm):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(pcm)


def read(path):
    with wave.open(path, "rb") as source:
        if (source.getnchannels(), source.getsampwidth(), source.getframerate()) != (1, 2, RATE):
            return None
        return source.readframes(source.getnframes())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed files instead")
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                      "resources", "sounds"))
    arguments = parser.parse_args()
    different = []
    for name, make in SOUNDS.items():
        pcm = to_pcm(make())
        path = os.path.join(arguments.out, name)
        if not arguments.check:
            write(path, pcm)
            continue
        committed = read(path) if os.path.exists(path) else None
        if committed is None or len(committed) != len(pcm):
            different.append(name)
            continue
        ours = struct.unpack("<%dh" % (len(pcm) // 2), pcm)
        theirs = struct.unpack("<%dh" % (len(committed) // 2), committed)
        if any(abs(a - b) > 1 for a, b in zip(ours, theirs)):
            different.append(name)
    if different:
        print("not this script's output: " + ", ".join(different), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
