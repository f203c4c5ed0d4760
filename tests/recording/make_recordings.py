#!/usr/bin/env python3
"""Renders the recordings the tempo estimator is tested on, into one folder.

Each song is written here as a MIDI file (drums on channel 10, bass, chords,
melody) whose every note time is known, then rendered with fluidsynth and a
General MIDI soundfont, and for some songs passed through sox (reverb, EQ,
compression, noise) and an encoder (MP3, Ogg Vorbis, Opus, FLAC). The songs
without a pulse are made with sox and espeak-ng. manifest.tsv says, per
file, what the estimator must find.

Run once per build (the build's custom command does it); a second run with
the same script and soundfonts writes the same files.

usage: make_recordings.py OUT_DIR [--jobs N] [--only NAME...]
"""

import argparse
import concurrent.futures
import math
import os
import random
import shutil
import struct
import subprocess
import sys

FLUID_R3 = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
TIM_GM = "/usr/share/sounds/sf2/TimGM6mb.sf2"

# General MIDI drum keys
KICK, RIM, SNARE, CLAP, HAT, OPEN_HAT, CRASH, RIDE, TAMB, SHAKER = 36, 37, 38, 39, 42, 46, 49, 51, 54, 70
COWBELL = 56
HAT_PEDAL = 44

# MIDI time: one tick is 10 us (ppq 10000 at a set tempo of 100000 us per
# quarter), so note times written in seconds land within 5 us of the truth and
# a tempo ramp or human timing needs no tempo map.
PPQ = 10000
US_PER_QUARTER = 100000
TICKS_PER_SECOND = PPQ * 1_000_000 // US_PER_QUARTER


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def write_midi(path, notes, programs):
    """notes: (start_s, length_s, channel, key, velocity)."""
    events = []
    for ch, prog in programs.items():
        events.append((0, 0, bytes([0xC0 | ch, prog])))
    for start, length, ch, key, vel in notes:
        on = max(0, round(start * TICKS_PER_SECOND))
        off = max(on + 1, round((start + length) * TICKS_PER_SECOND))
        events.append((on, 2, bytes([0x90 | ch, key, max(1, min(127, vel))])))
        events.append((off, 1, bytes([0x80 | ch, key, 0])))
    events.sort(key=lambda e: (e[0], e[1]))
    track = bytearray(b"\x00\xff\x51\x03" + US_PER_QUARTER.to_bytes(3, "big"))
    now = 0
    for tick, _, data in events:
        track += vlq(tick - now) + data
        now = tick
    track += vlq(TICKS_PER_SECOND) + b"\xff\x2f\x00"  # a second of tail
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, PPQ))
        f.write(b"MTrk" + struct.pack(">I", len(track)) + track)


class Clock:
    """Beats to seconds: a steady tempo, a ramp, or sections."""

    def __init__(self, tempo=None, ramp=None, sections=None):
        self.tempo, self.ramp, self.sections = tempo, ramp, sections

    def seconds(self, beat):
        if self.ramp:
            t0, t1, beats = self.ramp
            if beat <= beats:
                if t0 == t1:
                    return beat * 60.0 / t0
                k = (t1 - t0) / beats
                return 60.0 / k * math.log((t0 + k * beat) / t0)
            return self.seconds(beats) + (beat - beats) * 60.0 / t1
        if self.sections:
            start = 0.0
            for tempo, beats in self.sections:
                if beat <= beats:
                    return start + beat * 60.0 / tempo
                beat -= beats
                start += beats * 60.0 / tempo
            return start + beat * 60.0 / self.sections[-1][0]
        return beat * 60.0 / self.tempo


# Chord roots of a I-vi-IV-V in C and a minor one, as MIDI keys.
PROGRESSIONS = {
    "major": [(60, 64, 67), (57, 60, 64), (53, 57, 60), (55, 59, 62)],
    "minor": [(57, 60, 64), (53, 57, 60), (48, 52, 55), (55, 59, 62)],
}


def shuffled16(s, late):
    """The s-th sixteenth from a bar's start, in beats, every odd one late by `late` (a shuffle)."""
    return s * 0.25 + (late if s % 2 else 0.0)


def style_notes(style, bars, beats_per_bar, rng):
    """(beat, length_beats, channel, key, velocity) of one song in beats."""
    out = []
    prog = PROGRESSIONS["minor" if style in ("reggae", "halftime", "dnb", "sixeight") else "major"]

    def drum(beat, key, vel):
        out.append((beat, 0.1, 9, key, vel))

    for bar in range(bars):
        b0 = bar * beats_per_bar
        chord = prog[bar % len(prog)]
        root = chord[0] - 24
        if style == "bossa":
            # Bossa nova: the clave-like rim and the bass on 1 and the "and"
            # of 2, the guitar's chords off the beat; no backbeat at all.
            for e in range(8):
                drum(b0 + e * 0.5, HAT, 60)
            for beat in (0, 1.5, 2, 3.5):
                drum(b0 + beat, KICK, 95)
                out.append((b0 + beat, 0.4, 1, root + (7 if beat in (1.5, 3.5) else 0), 95))
            for beat in (0, 0.75, 1.5, 2.5, 3.25):
                drum(b0 + beat, RIM, 90)
            for beat in (0.5, 1.5, 2.75, 3.5):
                for key in chord:
                    out.append((b0 + beat, 0.35, 2, key, 70))
        elif style == "house":
            for q in range(4):
                drum(b0 + q, KICK, 118)
                drum(b0 + q + 0.5, OPEN_HAT, 80)
                drum(b0 + q + 0.25, HAT, 45)
                drum(b0 + q + 0.75, HAT, 45)
                out.append((b0 + q + 0.5, 0.4, 1, root, 96))
            drum(b0 + 1, CLAP, 100)
            drum(b0 + 3, CLAP, 100)
            for s in (0, 1.5, 3):
                for k in chord:
                    out.append((b0 + s, 0.25, 2, k, 80))
        elif style in ("rock", "ballad", "punk"):
            hat_step = 1.0 if style == "punk" else 0.5
            for q in range(4):
                drum(b0 + q, KICK if q in (0, 2) else SNARE, 115 if q in (0, 2) else 110)
            if style == "rock" and bar % 2:
                drum(b0 + 2.5, KICK, 100)
            for i in range(int(4 / hat_step)):
                drum(b0 + i * hat_step, HAT, 90 if (i * hat_step) % 1 == 0 else 65)
            if bar % 8 == 0:
                drum(b0, CRASH, 100)
            for e in range(8):
                out.append((b0 + e * 0.5, 0.45, 1, root, 95 if e % 2 == 0 else 80))
            for k in chord:
                out.append((b0, 1.9, 2, k, 75))
                out.append((b0 + 2, 1.9, 2, k, 70))
            # melody: a phrase per two bars
            if bar % 2 == 0:
                for i, (beat, length) in enumerate(((0, 1), (1, 0.5), (1.5, 0.5), (2, 1.5), (4, 1), (5, 1), (6, 2))):
                    out.append((b0 + beat, length * 0.95, 3, chord[i % 3] + 12, 90))
        elif style == "funk":
            for s in range(16):
                drum(b0 + s * 0.25, HAT, 85 if s % 2 == 0 else 55)
            for beat in (0, 0.75, 2.5):
                drum(b0 + beat, KICK, 115)
            drum(b0 + 1, SNARE, 112)
            drum(b0 + 3, SNARE, 112)
            drum(b0 + 3.75, SNARE, 50)
            for beat, key in ((0, root), (0.75, root), (1.5, root + 12), (2.5, root + 7), (3.25, root + 10)):
                out.append((b0 + beat, 0.2, 1, key, 100))
            for beat in (0.5, 1.5, 2.5, 3.5):
                for k in chord:
                    out.append((b0 + beat, 0.15, 2, k + 12, 70))
        elif style == "swing":
            third = 2.0 / 3.0
            for q in range(4):
                drum(b0 + q, RIDE, 95)
                if q in (1, 3):
                    drum(b0 + q + third, RIDE, 70)
                    drum(b0 + q, HAT_PEDAL, 80)
                out.append((b0 + q, 0.9, 1, root + (0, 4, 7, 9)[q], 100))  # walking bass
            for beat in (1 + third, 3 + third) if bar % 2 else (0 + third, 2):
                for k in chord:
                    out.append((b0 + beat, 0.3, 2, k, 72))
            if bar % 4 == 3:
                drum(b0 + 3 + third, SNARE, 70)
        elif style == "reggae":
            for e in range(8):
                drum(b0 + e * 0.5, HAT, 70 if e % 2 == 0 else 50)
            drum(b0 + 2, KICK, 115)
            drum(b0 + 2, RIM, 105)
            for q in range(4):
                for k in chord:
                    out.append((b0 + q + 0.5, 0.2, 2, k + 12, 85))  # the skank, on the offbeats
            for beat, length, key in ((0, 0.9, root), (1.0, 0.5, root + 7), (1.5, 0.5, root + 10), (3, 0.9, root + 5)):
                out.append((b0 + beat, length, 1, key, 105))
        elif style == "halftime":
            for e in range(8):
                drum(b0 + e * 0.5, HAT, 80 if e % 2 == 0 else 55)
            drum(b0, KICK, 120)
            drum(b0 + 1.75, KICK, 100)
            drum(b0 + 2, SNARE, 118)
            if bar % 2:
                drum(b0 + 3.5, KICK, 95)
            out.append((b0, 1.7, 1, root, 105))
            out.append((b0 + 1.75, 2.0, 1, root + 3, 100))
            for k in chord:
                out.append((b0, 3.9, 2, k, 60))
        elif style == "dnb":
            for e in range(8):
                drum(b0 + e * 0.5, HAT, 75 if e % 2 == 0 else 55)
            drum(b0, KICK, 120)
            drum(b0 + 2.5, KICK, 105)
            drum(b0 + 1, SNARE, 115)
            drum(b0 + 3, SNARE, 115)
            out.append((b0, 1.4, 1, root, 105))
            out.append((b0 + 2.5, 1.4, 1, root + 5, 100))
            for k in chord:
                out.append((b0, 3.9, 2, k, 60))
        elif style == "waltz":
            out.append((b0, 0.9, 1, root, 105))
            for q in (1, 2):
                for k in chord:
                    out.append((b0 + q, 0.4, 2, k, 72))
            if bar % 2 == 0:
                for i, beat in enumerate((0, 1, 2, 3, 4.5, 5)):
                    out.append((b0 + beat, 0.9, 3, chord[i % 3] + 12, 88))
            drum(b0, KICK, 95)
            drum(b0 + 1, HAT, 60)
            drum(b0 + 2, HAT, 60)
        elif style == "sixeight":
            # 6/8 at a quarter tempo: six eighths per bar (3 quarters of time),
            # the felt beat the dotted quarter.
            for e in range(6):
                drum(b0 + e * 0.5, HAT, 85 if e in (0, 3) else 55)
                out.append((b0 + e * 0.5, 0.45, 2, chord[(e % 3)] + 12, 75 if e in (0, 3) else 55))
            drum(b0, KICK, 118)
            drum(b0 + 1.5, SNARE, 110)
            out.append((b0, 1.4, 1, root, 105))
            out.append((b0 + 1.5, 1.4, 1, root + 7, 95))
        elif style == "sixeight-rock":
            # 6/8 as a rock ballad plays it: kick on one, snare on four, the
            # eighths between only soft hats; chords and bass on one and four.
            for e in range(6):
                drum(b0 + e * 0.5, HAT, 80 if e in (0, 3) else 50)
            drum(b0, KICK, 118)
            drum(b0 + 1.5, SNARE, 112)
            if bar % 2:
                drum(b0 + 2.5, KICK, 90)
            for k in chord:
                out.append((b0, 1.4, 2, k, 78))
                out.append((b0 + 1.5, 1.4, 2, k, 70))
            out.append((b0, 1.4, 1, root, 100))
            out.append((b0 + 1.5, 1.4, 1, root + 5, 92))
        elif style == "disco":
            for q in range(4):
                drum(b0 + q, KICK, 118)
                drum(b0 + q + 0.5, OPEN_HAT, 85)
                for s16 in (0, 0.25, 0.5, 0.75):
                    drum(b0 + q + s16, SHAKER, 50)
                out.append((b0 + q, 0.2, 1, root, 100))
                out.append((b0 + q + 0.5, 0.2, 1, root + 12, 95))
            drum(b0 + 1, SNARE, 110)
            drum(b0 + 3, SNARE, 110)
            for k in chord:
                out.append((b0 + 1.5, 0.3, 2, k + 12, 80))
                out.append((b0 + 3.5, 0.3, 2, k + 12, 80))
        elif style == "arpeggio":
            keys = [chord[0] - 12, chord[1] - 12, chord[2] - 12, chord[0], chord[2], chord[1], chord[0], chord[2] - 12]
            for e in range(8):
                out.append((b0 + e * 0.5, 0.9, 0, keys[e], 85 if e % 2 == 0 else 65))
        elif style == "strings":
            for q in range(4):
                for k in chord:
                    out.append((b0 + q, 0.98, 0, k, 95 if q == 0 else 75))
                out.append((b0 + q, 0.98, 1, root + 12, 90))
        elif style == "blockchords":
            for q in range(4):
                for k in chord:
                    out.append((b0 + q, 0.95, 0, k, 90 if q == 0 else 70))
                out.append((b0 + q, 0.95, 0, root + 12, 80))
        elif style == "hiphop":
            for s in range(0, 16, 2):
                drum(b0 + shuffled16(s, 0.06), HAT, 80)
            for s in (0, 7, 10):
                drum(b0 + shuffled16(s, 0.06), KICK, 118)
            drum(b0 + 1, SNARE, 115)
            drum(b0 + 3, SNARE, 115)
            for k in chord:
                out.append((b0, 1.8, 2, k, 70))
                out.append((b0 + 2, 1.8, 2, k, 66))
            out.append((b0, 0.7, 1, root, 100))
            out.append((b0 + shuffled16(10, 0.06), 0.7, 1, root + 5, 100))
        elif style == "garage":
            # UK two-step garage: kick on one and a shuffled sixteenth before
            # three, snare on two and four, hats on the shuffled sixteenths
            # between the eighths; a beat tracked freely lands on that early
            # kick once a bar.
            drum(b0, KICK, 118)
            drum(b0 + shuffled16(7, 0.07), KICK, 105)
            drum(b0 + 1, SNARE, 110)
            drum(b0 + 3, SNARE, 110)
            for e in range(8):
                drum(b0 + shuffled16(2 * e + 1, 0.07), HAT, 65)
            out.append((b0, 0.4, 1, root, 100))
            out.append((b0 + shuffled16(7, 0.07), 0.4, 1, root + 7, 95))
            for k in chord:
                out.append((b0 + 0.5, 0.2, 2, k + 12, 60))
                out.append((b0 + 2.5, 0.2, 2, k + 12, 60))
        elif style == "speedgarage":
            # Speed garage: a kick on every beat, the open hat off it,
            # shuffled sixteenths, and a bass riff off the kick that repeats
            # every two beats, far more than the low band does at the beat.
            for q in range(4):
                drum(b0 + q, KICK, 115)
                drum(b0 + q + 0.5, OPEN_HAT, 75)
            for s in range(16):
                drum(b0 + shuffled16(s, 0.06), HAT, 55 if s % 2 else 40)
            drum(b0 + 1, SNARE, 100)
            drum(b0 + 3, SNARE, 100)
            for beat in (0.75, 1.5, 2.75, 3.5):
                out.append((b0 + beat, 0.3, 1, root + 12, 100))
        elif style == "afroswing":
            # Afroswing: the kick on a 3-3-2 of sixteenths in each half bar,
            # a rim on two and four, shaker sixteenths, chords on the
            # off-sixteenths; its beats are syncopated by a quarter, as drum
            # and bass's are at half its tempo.
            for beat in (0, 0.75, 1.5, 2, 2.75, 3.5):
                drum(b0 + beat, KICK, 105)
            drum(b0 + 1, RIM, 100)
            drum(b0 + 3, RIM, 100)
            for s in range(16):
                drum(b0 + s * 0.25, SHAKER, 60 if s % 4 == 0 else 40)
            for k in chord:
                out.append((b0 + 0.75, 0.4, 2, k + 12, 70))
                out.append((b0 + 2.75, 0.4, 2, k + 12, 65))
            out.append((b0, 0.7, 1, root, 100))
            out.append((b0 + 1.5, 0.5, 1, root + 7, 95))
        elif style == "electro":
            # Electro: an 808 kick on one, the "and" of two and the last
            # sixteenth of three, claps on two and four, sixteenth hats.
            # The kicks come near thirds of the bar, a periodicity at 3/4 of
            # the tempo that beats held to it still scatter about.
            for s in range(16):
                drum(b0 + s * 0.25, HAT, 60 if s % 2 == 0 else 40)
            for beat in (0, 1.5, 2.75):
                drum(b0 + beat, KICK, 115)
                out.append((b0 + beat, 0.3, 1, root, 100))
            drum(b0 + 1, CLAP, 110)
            drum(b0 + 3, CLAP, 110)
        elif style == "afro":
            # Afrobeat: open hats off the beat, kick on 1 and the "and" of 3,
            # a cowbell on a tresillo-like figure and the guitar on every
            # second 16th; the windows' own tempos drift to the figure's
            # dotted eighths, at 4/3 of the beat.
            for q in range(4):
                drum(b0 + q + 0.5, OPEN_HAT, 70)
                drum(b0 + q, HAT, 60)
            drum(b0, KICK, 115)
            drum(b0 + 2.5, KICK, 105)
            drum(b0 + 1, SNARE, 95)
            drum(b0 + 3, SNARE, 95)
            for beat in (0, 0.75, 1.5, 2.5, 3.0):
                drum(b0 + beat, COWBELL, 75)
            for s in range(16):
                if s % 4 in (1, 3):
                    out.append((b0 + s * 0.25, 0.2, 2, chord[s % 3] + 12, 72))
            out.append((b0, 0.7, 1, root, 100))
            out.append((b0 + 1.5, 0.4, 1, root + 7, 95))
            out.append((b0 + 2.5, 0.9, 1, root + 5, 95))
        elif style == "rnbslow":
            # Slow R&B in half time: the snare on three, kicks a sixteenth
            # before it and on the "and" of four, sixteenth hats.
            for s in range(16):
                drum(b0 + s * 0.25, HAT, 55 if s % 2 == 0 else 35)
            drum(b0, KICK, 110)
            drum(b0 + 1.75, KICK, 90)
            drum(b0 + 2, SNARE, 110)
            drum(b0 + 3.5, KICK, 85)
            for k in chord:
                out.append((b0, 3.8, 2, k + 12, 60))
            out.append((b0, 1.5, 1, root, 95))
            out.append((b0 + 1.75, 1.5, 1, root + 5, 90))
        elif style == "newjack":
            # New jack swing: swung sixteenth hats, the kick on one, the
            # swung "a" of one and the same two beats later, the snare on two
            # and four, a stab on the swung "and" of two.
            for s in range(16):
                drum(b0 + shuffled16(s, 0.08), HAT, 70 if s % 2 == 0 else 50)
            for s in (0, 3, 8, 11):
                drum(b0 + shuffled16(s, 0.08), KICK, 115)
            drum(b0 + 1, SNARE, 115)
            drum(b0 + 3, SNARE, 115)
            out.append((b0, 0.6, 1, root, 100))
            out.append((b0 + shuffled16(11, 0.08), 0.5, 1, root + 5, 95))
            for k in chord:
                out.append((b0 + shuffled16(6, 0.08), 0.3, 2, k + 12, 70))
        else:
            raise ValueError(style)
    return out


STYLE_PROGRAMS = {
    "house": {1: 38, 2: 4},
    "bossa": {1: 32, 2: 24},
    "rock": {1: 33, 2: 30, 3: 81},
    "ballad": {1: 33, 2: 0, 3: 73},
    "punk": {1: 34, 2: 30, 3: 29},
    "funk": {1: 36, 2: 27},
    "swing": {1: 32, 2: 0},
    "reggae": {1: 33, 2: 16},
    "halftime": {1: 38, 2: 89},
    "dnb": {1: 38, 2: 89},
    "waltz": {1: 32, 2: 0, 3: 40},
    "sixeight": {1: 33, 2: 24},
    "sixeight-rock": {1: 33, 2: 0},
    "disco": {1: 38, 2: 50},
    "arpeggio": {0: 0},
    "strings": {0: 48, 1: 48},
    "blockchords": {0: 0},
    "hiphop": {1: 33, 2: 4},
    "afro": {1: 33, 2: 27},
    "garage": {1: 38, 2: 89},
    "speedgarage": {1: 38, 2: 81},
    "afroswing": {1: 38, 2: 4},
    "electro": {1: 38, 2: 81},
    "rnbslow": {1: 33, 2: 4},
    "newjack": {1: 38, 2: 81},
}

BEATS_PER_BAR = {"waltz": 3, "sixeight": 3, "sixeight-rock": 3}


def humanise(notes, clock, sigma_ms, seed):
    rng = random.Random(seed)
    out = []
    for beat, length, ch, key, vel in notes:
        start = clock.seconds(beat)
        end = clock.seconds(beat + length)
        shift = rng.gauss(0.0, sigma_ms / 1000.0) if sigma_ms else 0.0
        vel = vel + (rng.randint(-12, 12) if sigma_ms else 0)
        out.append((max(0.0, start + shift), end - start, ch, key, vel))
    return out


# name, style, clock, bars, rate, soundfont, sox effects, encoding, human ms, kind
# Kinds: steady (machine-timed: the tempo to the hundredth), human (its mean
# tempo), varying (a ramp or sections), none (no steady pulse).
SONGS = [
    ("house-124", "house", Clock(124), 16, 44100, FLUID_R3, [], "wav", 0),
    ("techno-128-mp3", "house", Clock(128), 16, 48000, FLUID_R3, [], "mp3", 0),
    ("house-120-ogg", "house", Clock(120), 14, 44100, TIM_GM, [], "ogg", 0),
    ("rock-100", "rock", Clock(100), 12, 44100, FLUID_R3, [], "wav", 0),
    ("rock-140-flac", "rock", Clock(140), 16, 48000, FLUID_R3, [], "flac", 0),
    ("rock-87-reverb", "rock", Clock(87), 12, 44100, TIM_GM, ["reverb", "60"], "wav", 0),
    ("rock-65", "rock", Clock(65), 8, 44100, FLUID_R3, [], "wav", 0),
    ("rock-200", "rock", Clock(200), 24, 48000, TIM_GM, [], "mp3", 0),
    ("ballad-60", "ballad", Clock(60), 8, 44100, FLUID_R3, [], "wav", 0),
    ("ballad-72", "ballad", Clock(72), 8, 44100, FLUID_R3, [], "wav", 0),
    ("punk-180", "punk", Clock(180), 20, 44100, FLUID_R3, ["compand", "0.01,0.2", "-60,-40,-10,-5", "-3"], "wav", 0),
    ("funk-96", "funk", Clock(96), 12, 44100, FLUID_R3, [], "wav", 0),
    ("funk-108-opus", "funk", Clock(108), 12, 48000, TIM_GM, [], "opus", 0),
    # Its tracked beats hop to the offbeat after seven: it read as a section
    # at 105.63 before one at 101.
    ("funk-101-ogg", "funk", Clock(101), 14, 44100, FLUID_R3, [], "ogg", 0),
    ("swing-160", "swing", Clock(160), 20, 44100, FLUID_R3, [], "wav", 0),
    ("swing-200", "swing", Clock(200), 24, 48000, FLUID_R3, [], "wav", 0),
    ("swing-130-ogg", "swing", Clock(130), 16, 44100, TIM_GM, [], "ogg", 0),
    ("reggae-76", "reggae", Clock(76), 10, 44100, FLUID_R3, [], "wav", 0),
    ("reggae-92-mp3", "reggae", Clock(92), 12, 44100, TIM_GM, [], "mp3", 0),
    ("halftime-140", "halftime", Clock(140), 16, 44100, FLUID_R3, [], "wav", 0),
    ("halftime-130", "halftime", Clock(130), 16, 48000, TIM_GM, ["equalizer", "100", "1q", "6"], "wav", 0),
    ("dnb-174", "dnb", Clock(174), 20, 44100, FLUID_R3, [], "wav", 0),
    ("waltz-150", "waltz", Clock(150), 20, 44100, FLUID_R3, [], "wav", 0),
    ("waltz-96", "waltz", Clock(96), 14, 48000, TIM_GM, [], "wav", 0),
    ("sixeight-120", "sixeight", Clock(120), 20, 44100, FLUID_R3, [], "wav", 0),
    ("sixeight-90-flac", "sixeight", Clock(90), 16, 44100, TIM_GM, [], "flac", 0),
    ("sixeight-72", "sixeight", Clock(72), 10, 44100, FLUID_R3, [], "wav", 0),
    ("sixeight-rock-100", "sixeight-rock", Clock(100), 16, 48000, TIM_GM, [], "wav", 0),
    ("arpeggio-72", "arpeggio", Clock(72), 10, 44100, FLUID_R3, [], "wav", 0),
    ("strings-100", "strings", Clock(100), 12, 48000, FLUID_R3, ["reverb", "40"], "wav", 0),
    ("blockchords-66", "blockchords", Clock(66), 8, 44100, TIM_GM, [], "ogg", 0),
    ("hiphop-90", "hiphop", Clock(90), 12, 44100, FLUID_R3, [], "mp3", 0),
    ("afro-108", "afro", Clock(108), 14, 44100, TIM_GM, [], "wav", 0),
    ("afro-100", "afro", Clock(100), 14, 44100, TIM_GM, [], "wav", 0),
    ("afro-90", "afro", Clock(90), 14, 44100, TIM_GM, [], "wav", 0),
    ("garage-132", "garage", Clock(132), 16, 44100, FLUID_R3, [], "wav", 0),
    ("speedgarage-130", "speedgarage", Clock(130), 16, 44100, TIM_GM, [], "wav", 0),
    ("afroswing-96", "afroswing", Clock(96), 12, 44100, FLUID_R3, [], "wav", 0),
    ("electro-116-human", "electro", Clock(116), 14, 44100, TIM_GM, [], "wav", 6),
    # Its freely tracked beats sit a sixteenth off the pulse for most bars
    # and slip back at the end: fitted through all of them, 68.28.
    ("rnbslow-69", "rnbslow", Clock(69), 9, 44100, TIM_GM, [], "wav", 0),
    ("newjack-104-88k", "newjack", Clock(104), 14, 48000, TIM_GM, [], "flac-88k", 0),
    # At 96 kHz the analysis runs at 10.7 kHz, where this song's dotted-half
    # level once won by a hair and its drifting beats gave 158.71.
    ("disco-163-96khz-flac", "disco", Clock(163), 20, 96000, FLUID_R3, [], "flac", 0),
    # Bossa nova, whose slower level's beats fall on a syncopated pattern
    # and scatter: the level twice as fast keeps time (it had no tempo).
    ("bossa-138-reverb", "bossa", Clock(138), 18, 48000, FLUID_R3, ["reverb", "60"], "wav", 0),
    ("bossa-126-reverb", "bossa", Clock(126), 16, 44100, FLUID_R3, ["reverb", "50"], "wav", 0),
    ("house-126-noisy", "house", Clock(126), 16, 44100, FLUID_R3, ["noise"], "wav", 0),
    ("rock-112-human", "rock", Clock(112), 14, 44100, FLUID_R3, [], "wav", 12),
    ("funk-104-human", "funk", Clock(104), 12, 48000, TIM_GM, [], "wav", 8),
    ("swing-140-human", "swing", Clock(140), 18, 44100, FLUID_R3, [], "mp3", 15),
    ("arpeggio-84-human", "arpeggio", Clock(84), 10, 44100, FLUID_R3, [], "wav", 10),
    ("rock-ramp-100-130", "rock", Clock(ramp=(100, 130, 96)), 24, 44100, FLUID_R3, [], "wav", 0),
    ("house-120-then-150", "house", Clock(sections=((120, 64), (150, 80))), 36, 44100, FLUID_R3, [], "wav", 0),
    ("rock-96-then-72", "rock", Clock(sections=((96, 48), (72, 32))), 20, 48000, TIM_GM, [], "wav", 0),
]

# What the estimator must say for a song: its kind and its truth.
def truth(song):
    name, style, clock, bars, rate, font, fx, enc, human = song
    if clock.ramp:
        return "ramp", clock.ramp[0], clock.ramp[1]
    if clock.sections:
        tempos = [t for t, _ in clock.sections]
        return "sections", tempos[0], tempos[-1]
    return ("human" if human else "steady"), clock.tempo, clock.tempo


def run(cmd):
    # sox dithers, and makes noise, with fresh random numbers on every run
    # unless it is told to repeat them (-R): without it a quiet recording's
    # tempo moved by a tenth of a BPM from one build to the next.
    if cmd[0] == "sox":
        cmd = ["sox", "-R"] + cmd[1:]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def encode(wav, out_dir, name, enc, rate):
    if enc == "wav":
        dst = os.path.join(out_dir, name + ".wav")
        os.replace(wav, dst)
        return dst
    dst = os.path.join(out_dir, name + "." + enc.split("-")[0])
    if enc == "mp3":
        run(["lame", "--quiet", "-b", "192", wav, dst])
    elif enc == "ogg":
        run(["oggenc", "-Q", "-q", "5", "-o", dst, wav])
    elif enc == "opus":
        run(["opusenc", "--quiet", "--bitrate", "128", wav, dst])
    elif enc == "flac":
        run(["flac", "-s", "-f", "-o", dst, wav])
    elif enc == "flac-88k":
        # 24-bit at 88.2 kHz, as a studio's masters are kept.
        run(["sox", wav, "-r", "88200", "-b", "24", dst])
    os.remove(wav)
    return dst


def render_song(song, out_dir):
    name, style, clock, bars, rate, font, fx, enc, human = song
    notes = style_notes(style, bars, BEATS_PER_BAR.get(style, 4), random.Random(name))
    timed = humanise(notes, clock, human, seed=len(name) * 7919)
    work = os.path.join(out_dir, "work")
    mid = os.path.join(work, name + ".mid")
    write_midi(mid, timed, STYLE_PROGRAMS[style])
    raw = os.path.join(work, name + ".raw.wav")
    run(["fluidsynth", "-ni", "-q", "-F", raw, "-T", "wav", "-r", str(rate), "-g", "0.6", font, mid])
    wav = os.path.join(work, name + ".wav")
    if fx == ["noise"]:
        noise = os.path.join(work, name + ".noise.wav")
        length = subprocess.run(["soxi", "-D", raw], check=True, capture_output=True, text=True).stdout.strip()
        run(["sox", "-n", "-r", str(rate), "-c", "2", noise, "synth", length, "pinknoise", "vol", "0.08"])
        run(["sox", "-m", raw, noise, wav])
    elif fx:
        run(["sox", raw, wav] + fx)
    else:
        os.replace(raw, wav)
    return encode(wav, out_dir, name, enc, rate)


def render_pulseless(name, out_dir):
    """Recordings without a steady pulse."""
    work = os.path.join(out_dir, "work")
    dst = os.path.join(out_dir, name + ".wav")
    if name == "silence":
        run(["sox", "-n", "-r", "44100", "-c", "2", dst, "trim", "0", "20"])
    elif name == "white-noise":
        run(["sox", "-n", "-r", "44100", "-c", "1", dst, "synth", "20", "whitenoise", "vol", "0.5"])
    elif name == "sine-440":
        run(["sox", "-n", "-r", "48000", "-c", "1", dst, "synth", "20", "sine", "440", "vol", "0.5"])
    elif name == "speech":
        text = ("The quick brown fox jumps over the lazy dog. A tempo calculator shows the length of "
                "every note. Speech has syllables, but it has no steady beat, and no number should "
                "be shown for it. Pauses come where they come, and words are long or short as they "
                "need to be.")
        raw = os.path.join(work, "speech.raw.wav")
        run(["espeak-ng", "-w", raw, text])
        run(["sox", raw, "-r", "44100", dst])
    elif name == "one-hit":
        mid = os.path.join(work, "one-hit.mid")
        write_midi(mid, [(1.0, 0.5, 9, CRASH, 120), (1.0, 0.5, 9, KICK, 120)], {})
        raw = os.path.join(work, "one-hit.raw.wav")
        run(["fluidsynth", "-ni", "-q", "-F", raw, "-T", "wav", "-r", "44100", FLUID_R3, mid])
        run(["sox", raw, dst, "pad", "0", "8"])
    elif name == "tremolo-chord":
        # Three sines beating inside each frame, slowly swelling: the flux of
        # the beating repeats, but nothing in it begins.
        run(["sox", "-n", "-r", "44100", "-c", "1", dst, "synth", "20", "sine", "220", "sine", "277",
             "sine", "330", "remix", "-", "tremolo", "0.37", "40"])
    elif name == "chord-swell":
        # A chord of three sines, one to a channel, swelling in and out: mixed
        # down, their beating repeats each second, but nothing in it begins.
        run(["sox", "-n", "-r", "44100", dst, "synth", "20", "sine", "196", "sine", "247", "sine",
             "294", "fade", "q", "6", "20", "6", "vol", "0.3"])
    elif name == "saw-pad":
        # Three sawtooths held and swelling, two of whose fundamentals share
        # 2.2 Hz: the mix repeats at 132 BPM, but nothing in it begins.
        run(["sox", "-n", "-r", "44100", dst, "synth", "20", "sawtooth", "110", "sawtooth", "138.6",
             "sawtooth", "164.8", "remix", "-", "lowpass", "1500", "fade", "q", "6", "20", "6",
             "vol", "0.3"])
    elif name == "sine-sweep":
        # A tone gliding through the spectrum, written by sox's MP3 encoder,
        # which leaves the decoder's start in the file: one soft onset at the
        # start, then a pattern repeating as the tone crosses each analysis
        # bin, which nobody hears as a beat.
        dst = os.path.join(out_dir, name + ".mp3")
        run(["sox", "-n", "-r", "44100", "-c", "1", "-C", "192", dst, "synth", "16", "sine", "100:2500",
             "vol", "0.4"])
    elif name == "random-hits":
        rng = random.Random(20270103)
        notes, t = [], 0.5
        while t < 24:
            notes.append((t, 0.1, 9, rng.choice((KICK, SNARE, HAT, TAMB, CLAP)), rng.randint(70, 120)))
            t += rng.expovariate(2.5)
        mid = os.path.join(work, "random-hits.mid")
        write_midi(mid, notes, {})
        run(["fluidsynth", "-ni", "-q", "-F", dst, "-T", "wav", "-r", "44100", FLUID_R3, mid])
    return dst


PULSELESS = ["silence", "white-noise", "sine-440", "tremolo-chord", "chord-swell", "saw-pad", "speech",
             "one-hit", "random-hits", "sine-sweep"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out_dir")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--only", nargs="*")
    args = parser.parse_args()
    out = args.out_dir
    os.makedirs(os.path.join(out, "work"), exist_ok=True)
    songs = [s for s in SONGS if not args.only or s[0] in args.only]
    pulseless = [p for p in PULSELESS if not args.only or p in args.only]
    rows = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        song_jobs = [(s, pool.submit(render_song, s, out)) for s in songs]
        none_jobs = [(p, pool.submit(render_pulseless, p, out)) for p in pulseless]
        for song, job in song_jobs:
            kind, low, high = truth(song)
            rows.append((os.path.basename(job.result()), kind, song[1], low, high))
        for name, job in none_jobs:
            rows.append((os.path.basename(job.result()), "none", name, 0, 0))
    shutil.rmtree(os.path.join(out, "work"))
    with open(os.path.join(out, "manifest.tsv"), "w") as f:
        f.write("file\tkind\tstyle\tlow\thigh\n")
        for row in rows:
            f.write("\t".join(str(x) for x in row) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
