#!/usr/bin/python3
"""Composes and synthesizes the game's music and sound effects.

Music: one looping piece for every "BGM" row of the story table, and always the title theme
主题 and the pieces 早晨, 校园, 家, 黄昏 and 夜晚. Each is a short pentatonic tune over a chord
progression, played by soft additive instruments (piano, harmonica, accordion, music box,
xylophone, marimba, plucked strings, a pad), with sox's reverb. Sound effects: one for every
"Sound" row, and always 铃声, 敲门, 脚步, 翻书 and 雨声. Unknown names still get something
fitting: music by its mood words, a sound by its words or else a soft chime.

Loops are seamless: notes that ring past the end of the loop are folded onto its start, and
the reverb is run over two copies of the loop and the second copy kept, so its tail also
wraps round. The encoder keeps them so. A Vorbis stream decodes with a small error that differs
from place to place, largest at the stream's two ends, so a loop from the file's last sample back
to its first would jump between two unrelated errors: a click. Instead the file holds the loop
and then its first LOOP_LEAD + LOOP_TAIL samples once more, and its LOOPSTART and LOOPLENGTH
comments (SDL_mixer's loop tags) send the player from the end of the second time round back to
LOOP_LEAD. As the loop is a whole number of the encoder's long blocks, every period is coded
alike and the two sides of that jump decode to the same samples; the generator decodes each
file and checks that they do.

Everything is deterministic: seeds come from the clip names, sox runs in repeatable mode
without dither, and oggenc gets a fixed stream serial and writes no date.

Usage: make_audio.py [--story Story.json] [--out Resources-folder]
"""

import argparse
import hashlib
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 22050
QUALITY = "1.5"  # Vorbis quality: soft synthesized timbres stay clean at this rate
VORBIS_BLOCK = 2048  # the encoder's long block at this rate and quality
LOOP_LEAD = 4096  # where a music file's loop starts: the encoder has settled by then
LOOP_TAIL = 4096  # what follows the loop's end, so that the stream's last block lies beyond it

DEFAULT_MUSIC = ["主题", "早晨", "校园", "家", "黄昏", "夜晚"]  # the title theme and one piece per time of day
DEFAULT_SOUNDS = ["铃声", "敲门", "脚步", "翻书", "雨声"]


def seed_of(text):
    return int.from_bytes(hashlib.md5(text.encode("utf-8")).digest()[:4], "big")


def midi_to_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# ----------------------------------------------------------------------------------------------
# Instruments: additive, so every pitch is exact and nothing needs a per-sample loop
# ----------------------------------------------------------------------------------------------
def partials(freq, duration, overtones, attack=0.004, release=0.05, vibrato=0.0):
    """Sum of sine partials: overtones is a list of (ratio, amplitude, decay per second)."""
    n = int(duration * RATE)
    t = np.arange(n, dtype=np.float64) / RATE
    phase_mod = 0.0
    if vibrato:
        depth = np.clip((t - 0.25) / 0.4, 0.0, 1.0) * vibrato
        phase_mod = depth * np.sin(2 * np.pi * 5.2 * t) / 5.2
    out = np.zeros(n)
    for ratio, amplitude, decay in overtones:
        f = freq * ratio
        if f >= RATE * 0.45:
            continue
        out += amplitude * np.sin(2 * np.pi * f * (t + phase_mod)) * np.exp(-decay * t)
    envelope = np.minimum(1.0, t / max(attack, 1e-4))
    tail = int(release * RATE)
    if tail and n > tail:
        envelope[-tail:] *= np.linspace(1.0, 0.0, tail) ** 2
    return out * envelope


def music_box(freq, duration):
    return partials(freq, duration + 1.6, [(1, 1.0, 2.2), (2, 0.35, 3.5), (3, 0.12, 6), (4.2, 0.10, 9), (5.4, 0.05, 14)],
                    attack=0.006, release=0.3)


def pluck(freq, duration):
    overtones = [(k, abs(math.sin(math.pi * k * 0.22)) / k ** 1.1, 1.8 + 0.9 * k * k ** 0.6) for k in range(1, 11)]
    return partials(freq, duration + 1.0, overtones, attack=0.004, release=0.25)


def marimba(freq, duration):
    return partials(freq, min(duration, 0.6) + 0.5, [(1, 1.0, 5.5), (3.93, 0.35, 22), (9.2, 0.06, 40)],
                    attack=0.002, release=0.1)


def soft_triangle(freq, duration):
    overtones = [(k, (1.0 / (k * k)), 0.6 + 0.2 * k) for k in (1, 3, 5, 7)]
    return partials(freq, duration + 0.5, overtones, attack=0.03, release=0.4)


def pad(freq, duration):
    n = int((duration + 1.2) * RATE)
    t = np.arange(n) / RATE
    out = np.zeros(n)
    for detune in (-0.35, 0.0, 0.35):
        f = freq * 2 ** (detune / 1200 * 12)
        for k, a in ((1, 1.0), (2, 0.25), (3, 0.1)):
            out += a * np.sin(2 * np.pi * f * k * t + detune * 3)
    envelope = np.minimum(1.0, t / 0.9) * np.where(t > duration, np.exp(-(t - duration) * 3.0), 1.0)
    return out * envelope / 3.0


def bass(freq, duration):
    return partials(freq, duration + 0.4, [(1, 1.0, 1.0), (2, 0.3, 2.0), (3, 0.06, 4.0)], attack=0.02, release=0.3)


def piano(freq, duration):
    """A soft piano: slightly stretched partials (a real string's stiffness), the upper ones
    fading first, and the damper closing a little after the written length."""
    overtones = []
    for k in range(1, 11):
        stretch = k * math.sqrt(1 + 0.0003 * k * k)
        overtones.append((stretch, (1.0 / k ** 1.4) * (0.6 if k == 2 else 1.0), 0.8 + 0.55 * k))
    tone = partials(freq, duration + 0.35, overtones, attack=0.005, release=0.3)
    return tone


def reed(freq, duration, detune_cents=0.0):
    overtones = [(k, a, 0.0) for k, a in zip(range(1, 9), (1.0, 0.6, 0.45, 0.25, 0.18, 0.1, 0.07, 0.05))]
    tone = partials(freq, duration + 0.12, overtones, attack=0.05, release=0.12, vibrato=0.002)
    if detune_cents:
        tone = 0.5 * tone + 0.5 * partials(freq * 2 ** (detune_cents / 1200), duration + 0.12, overtones, attack=0.05,
                                           release=0.12)
    return tone * 0.6


def harmonica(freq, duration):
    tone = reed(freq, duration)
    breath = np.random.RandomState(int(freq * 7) % 100000).normal(0, 0.02, tone.size)
    return tone + lowpass_fft(breath, 3000) * np.minimum(1.0, np.arange(tone.size) / (0.05 * RATE))


def accordion(freq, duration):
    # Two reeds a few cents apart: the gentle beating of a musette.
    return reed(freq, duration, detune_cents=7.0)


def xylophone(freq, duration):
    return partials(freq, min(duration, 0.5) + 0.5, [(1, 1.0, 4.5), (3.0, 0.28, 16), (6.0, 0.07, 30)],
                    attack=0.002, release=0.1)


def shaker(rng):
    n = int(0.08 * RATE)
    noise = rng.normal(0, 1, n)
    noise = highpass_fft(noise, 5000)
    return noise * np.exp(-np.arange(n) / (0.018 * RATE))


# Short, fast-fading voices need more level to carry the tune over the accompaniment.
MELODY_GAIN = {"marimba": 1.7, "xylophone": 1.6, "music_box": 1.15, "piano": 1.2, "harmonica": 0.9, "accordion": 0.85}

INSTRUMENTS = {
    "music_box": music_box, "pluck": pluck, "marimba": marimba, "triangle": soft_triangle, "pad": pad, "bass": bass,
    "piano": piano, "harmonica": harmonica, "accordion": accordion, "xylophone": xylophone,
}


# ----------------------------------------------------------------------------------------------
# Filters in the frequency domain (numpy only, no per-sample loops)
# ----------------------------------------------------------------------------------------------
def frequency_filter(signal, gain_of_frequency):
    size = 1 << int(math.ceil(math.log2(max(2, signal.size))))
    bins = np.fft.rfft(signal, size)
    frequencies = np.fft.rfftfreq(size, 1.0 / RATE)
    return np.fft.irfft(bins * gain_of_frequency(frequencies), size)[: signal.size]


def lowpass_fft(signal, cutoff):
    return frequency_filter(signal, lambda f: 1.0 / (1.0 + (f / cutoff) ** 4))


def highpass_fft(signal, cutoff):
    return frequency_filter(signal, lambda f: 1.0 / (1.0 + (cutoff / np.maximum(f, 1.0)) ** 4))


def bandpass_fft(signal, centre, width):
    return frequency_filter(signal, lambda f: np.exp(-0.5 * ((f - centre) / width) ** 2))


def sweep_filter(signal, centre_of_time, width):
    """A band-pass whose centre moves: overlapping Hann blocks, each filtered on its own."""
    block, hop = 1024, 512
    out = np.zeros(signal.size + block)
    padded = np.concatenate([signal, np.zeros(block)])
    window = np.hanning(block + 1)[:-1]
    frequencies = np.fft.rfftfreq(block, 1.0 / RATE)
    for start in range(0, signal.size, hop):
        centre = centre_of_time(start / RATE)
        piece = np.fft.rfft(padded[start:start + block] * window)
        gain = np.exp(-0.5 * ((frequencies - centre) / width) ** 2)
        out[start:start + block] += np.fft.irfft(piece * gain, block)
    return out[: signal.size]


# ----------------------------------------------------------------------------------------------
# Composition
# ----------------------------------------------------------------------------------------------
MAJOR = [0, 2, 4, 5, 7, 9, 11]
PENTATONIC = [0, 2, 4, 7, 9]


class Piece:
    def __init__(self, root, tempo, meter, progression, melody, accompaniment, pattern, bass_pattern="root",
                 pad_level=0.16, density=0.5, percussion=False):
        self.root, self.tempo, self.meter = root, tempo, meter
        self.progression = progression
        self.melody, self.accompaniment, self.pattern = melody, accompaniment, pattern
        self.bass_pattern, self.pad_level, self.density = bass_pattern, pad_level, density
        self.percussion = percussion


# Degrees are 0-based steps of the major scale: 0 = I, 3 = IV, 4 = V, 5 = vi.
# The instruments follow the music rows' descriptions in the story table: the theme on a warm
# piano with a harmonica, the morning on xylophone and plucked strings, home on guitar and
# accordion, the night on a quiet piano, memories on a music box.
PIECES = {
    "主题": Piece(60, 72, 4, [0, 4, 5, 3, 0, 3, 1, 4], "harmonica", "piano", "arpeggio", pad_level=0.14, density=0.45),
    "早晨": Piece(67, 96, 4, [0, 3, 0, 4, 5, 3, 1, 4, 0, 3, 4, 4], "xylophone", "pluck", "arpeggio", pad_level=0.1,
                 density=0.55),
    "校园": Piece(65, 112, 4, [0, 5, 3, 4, 0, 5, 1, 4, 3, 4, 2, 5, 3, 4, 0, 4], "marimba", "pluck", "offbeat",
                 bass_pattern="bounce", pad_level=0.08, density=0.7, percussion=True),
    "家": Piece(62, 76, 4, [0, 2, 3, 0, 3, 4, 5, 4], "accordion", "pluck", "arpeggio", pad_level=0.12, density=0.4),
    "黄昏": Piece(57, 63, 4, [5, 3, 0, 4, 5, 3, 1, 2], "triangle", "pluck", "arpeggio", pad_level=0.24, density=0.4),
    "夜晚": Piece(63, 60, 3, [0, 5, 3, 4, 0, 5, 1, 4, 0, 3, 4, 0], "piano", "piano", "waltz", pad_level=0.18,
                 density=0.35),
    "回忆": Piece(64, 66, 3, [5, 3, 0, 4, 5, 1, 3, 4, 5, 3, 1, 4], "music_box", "music_box", "waltz", pad_level=0.22,
                 density=0.35),
}

MOODS = [
    (("主题", "标题", "开始"), "主题"),
    (("早", "晨", "清新", "阳光"), "早晨"),
    (("校", "学", "课", "热闹", "欢", "快乐", "开心", "玩", "跑"), "校园"),
    (("家", "温暖", "饭", "妈", "爸", "奶", "爷"), "家"),
    (("黄昏", "傍晚", "夕", "思", "悲", "伤", "难过", "离", "回忆", "雨"), "黄昏"),
    (("夜", "晚", "睡", "梦", "星", "月", "安静"), "夜晚"),
]


def piece_for(name):
    if name in PIECES:
        return PIECES[name]
    for words, model in MOODS:
        if any(word in name for word in words):
            base = PIECES[model]
            break
    else:
        base = list(PIECES.values())[seed_of(name) % len(PIECES)]
    # A piece of its own: the mood of its model, another key, tempo and tune.
    seed = seed_of(name)
    return Piece(base.root + [-2, 2, 3, -3, 5][seed % 5], base.tempo + (seed // 5 % 9) - 4, base.meter,
                 base.progression, base.melody, base.accompaniment, base.pattern, base.bass_pattern, base.pad_level,
                 base.density, base.percussion)


def chord_notes(piece, degree):
    """The triad on a scale degree, as semitones above the key's root."""
    return [MAJOR[(degree + step) % 7] + 12 * ((degree + step) // 7) for step in (0, 2, 4)]


RHYTHMS_4 = [[1, 1, 1, 1], [1, 0.5, 0.5, 2], [1.5, 0.5, 1, 1], [2, 1, 1], [0.5, 0.5, 1, 2], [1, 1, 2], [2, 2],
             [1, 0.5, 0.5, 1, 1]]
RHYTHMS_3 = [[1, 1, 1], [2, 1], [1, 0.5, 0.5, 1], [3], [1.5, 0.5, 1]]


def compose_melody(piece, rng):
    """A tune in phrases of two bars, shaped A A' B A'' and so on: a child can hum it back.
    Returns (start beat, length in beats, semitone above the root) triples."""
    bars = len(piece.progression)
    rhythms = RHYTHMS_4 if piece.meter == 4 else RHYTHMS_3
    # Sparse pieces prefer the long-note rhythms.
    weights = np.array([1.0 / (1 + abs(len(r) / piece.meter - piece.density * 1.6)) for r in rhythms])
    weights /= weights.sum()
    scale = [p + 12 * octave for octave in (0, 1) for p in PENTATONIC] + [24]

    def nearest_index(semitone):
        return min(range(len(scale)), key=lambda i: abs(scale[i] - semitone))

    def make_phrase(start_index, degree_pair, ending):
        notes = []
        index = start_index
        plan = [(bar_in_phrase, degree, rhythms[rng.choice(len(rhythms), p=weights)])
                for bar_in_phrase, degree in enumerate(degree_pair)]
        count = sum(len(rhythm) for _, _, rhythm in plan)
        number = 0
        for bar_in_phrase, degree, rhythm in plan:
            beat = 0.0
            chord = [c % 12 for c in chord_notes(piece, degree)]
            for length in rhythm:
                # An arch: the tune tends to climb in the first half of a phrase and settle in
                # the second, by steps more often than by leaps, and turns back at the edges.
                rising = number < count / 2
                direction = 1 if rising else -1
                if rng.rand() < 0.25:
                    direction = -direction
                if index >= 8:
                    direction = -1
                elif index <= 2:
                    direction = 1
                proposed = index + direction * (1 if rng.rand() < 0.7 else 2)
                if number == 0:
                    proposed = index
                if beat == 0 or (piece.meter == 4 and beat == 2):
                    # Strong beats land on the note of the chord nearest to where the tune goes.
                    candidates = [i for i in range(1, len(scale) - 1) if scale[i] % 12 in chord]
                    proposed = min(candidates, key=lambda i: (abs(i - proposed), i))
                index = int(np.clip(proposed, 1, len(scale) - 2))
                notes.append([bar_in_phrase * piece.meter + beat, length, scale[index]])
                beat += length
                number += 1
        if ending:
            last_chord = [c % 12 for c in chord_notes(piece, degree_pair[-1])]
            # End on the chord's root where the pentatonic scale has it, else on another chord note.
            target = [i for i in range(len(scale)) if scale[i] % 12 == last_chord[0]]
            target = target or [i for i in range(len(scale)) if scale[i] % 12 in last_chord]
            index = min(target, key=lambda i: abs(i - index))
            notes[-1][2] = scale[index]
        return notes, index

    melody = []
    phrase_a = None
    index = nearest_index(12)
    for phrase_start in range(0, bars, 2):
        pair = piece.progression[phrase_start:phrase_start + 2]
        section = (phrase_start // 2) % 4
        if section in (1, 3) and phrase_a is not None and len(pair) == len(phrase_a[1]):
            # Repeat the opening phrase, changing only its second half to fit the chords.
            notes = [list(n) for n in phrase_a[0] if n[0] < piece.meter]
            tail, index = make_phrase(index, pair[1:], ending=True)
            notes += [[n[0] + piece.meter, n[1], n[2]] for n in tail]
        else:
            notes, index = make_phrase(index, pair, ending=(section == 3))
            if phrase_a is None:
                phrase_a = (notes, pair)
        melody += [(phrase_start * piece.meter + n[0], n[1], n[2]) for n in notes]
    # The loop ends by breathing: the last note is shortened so the tune restarts cleanly.
    last = melody[-1]
    melody[-1] = (last[0], min(last[1], 1.5), last[2])
    return melody


def render_music(name):
    piece = piece_for(name)
    rng = np.random.RandomState(seed_of(name))
    bars = len(piece.progression)
    total_beats = bars * piece.meter
    # A whole number of the encoder's long blocks (see make_music); the tempo gives way by a
    # few hundredths of a percent so that the loop stays a whole number of bars.
    length = VORBIS_BLOCK * max(1, int(round(total_beats * 60.0 / piece.tempo * RATE / VORBIS_BLOCK)))
    beat_seconds = length / RATE / total_beats
    loop = np.zeros(length)

    def add(sound, start_seconds, gain):
        """Adds a note to the loop; what rings past the end comes round to the start."""
        start = int(round(start_seconds * RATE)) % length
        position = 0
        while position < sound.size:
            room = min(sound.size - position, length - start)
            loop[start:start + room] += sound[position:position + room] * gain
            position += room
            start = 0

    melody_voice = INSTRUMENTS[piece.melody]
    accompaniment_voice = INSTRUMENTS[piece.accompaniment]
    # melody
    for beat, beats, semitone in compose_melody(piece, rng):
        velocity = 0.9 if beat % piece.meter == 0 else 0.75
        add(melody_voice(midi_to_hz(piece.root + semitone), beats * beat_seconds), beat * beat_seconds,
            0.32 * velocity * MELODY_GAIN.get(piece.melody, 1.0))
    # accompaniment, bass and pad, bar by bar
    for bar, degree in enumerate(piece.progression):
        chord = chord_notes(piece, degree)
        low = piece.root - 12
        bar_start = bar * piece.meter * beat_seconds
        if piece.pattern == "arpeggio":
            order = [chord[0], chord[2], chord[1] + 12, chord[2]] * 2
            for k, semitone in enumerate(order[: piece.meter * 2]):
                add(accompaniment_voice(midi_to_hz(low + semitone), beat_seconds * 0.5), bar_start + k * beat_seconds * 0.5,
                    0.12 if k % 2 else 0.15)
        elif piece.pattern == "offbeat":
            for k in range(piece.meter):
                for semitone in chord:
                    add(accompaniment_voice(midi_to_hz(low + semitone), beat_seconds * 0.3),
                        bar_start + (k + 0.5) * beat_seconds, 0.06)
        elif piece.pattern == "block":
            for k in (0, 2):
                for i, semitone in enumerate(chord):
                    add(accompaniment_voice(midi_to_hz(low + semitone), beat_seconds * 1.8),
                        bar_start + k * beat_seconds + i * 0.012, 0.08)
        elif piece.pattern == "waltz":
            add(accompaniment_voice(midi_to_hz(low - 12 + chord[0] + 12), beat_seconds * 2), bar_start, 0.1)
            for k in (1, 2):
                for semitone in chord[1:]:
                    add(accompaniment_voice(midi_to_hz(low + semitone), beat_seconds * 0.8), bar_start + k * beat_seconds,
                        0.05)
        bass_note = midi_to_hz(piece.root - 24 + chord[0])
        if piece.bass_pattern == "bounce":
            for k in range(piece.meter):
                note = bass_note if k % 2 == 0 else midi_to_hz(piece.root - 24 + chord[2])
                add(bass(note, beat_seconds * 0.7), bar_start + k * beat_seconds, 0.16)
        else:
            add(bass(bass_note, beat_seconds * piece.meter * 0.9), bar_start, 0.2)
        if piece.pad_level:
            for semitone in chord:
                add(pad(midi_to_hz(piece.root + semitone), piece.meter * beat_seconds), bar_start, piece.pad_level * 0.3)
        if piece.percussion:
            for k in range(piece.meter * 2):
                add(shaker(rng), bar_start + k * beat_seconds * 0.5, 0.05 if k % 2 else 0.025)
    return loop


# ----------------------------------------------------------------------------------------------
# Sound effects
# ----------------------------------------------------------------------------------------------
def silence(seconds):
    return np.zeros(int(seconds * RATE))


def place(buffer, sound, at_seconds, gain=1.0):
    start = int(at_seconds * RATE)
    end = min(buffer.size, start + sound.size)
    buffer[start:end] += sound[: end - start] * gain


def bell(freq, duration):
    return partials(freq, duration, [(1, 1.0, 1.2), (2.0, 0.5, 1.8), (2.76, 0.3, 2.6), (5.4, 0.12, 4.5), (8.9, 0.05, 7)],
                    attack=0.008, release=0.3)


def sound_school_bell(rng):
    # The four notes of a school chime, then the same notes turned round.
    out = silence(3.0)
    for k, note in enumerate((76, 72, 74, 67, 67, 74, 76, 72)):
        place(out, bell(midi_to_hz(note), 1.6), k * 0.34, 0.5 if k < 7 else 0.6)
    return out


def sound_knock(rng):
    out = silence(0.9)
    for k, at in enumerate((0.0, 0.2, 0.4)):
        n = int(0.16 * RATE)
        t = np.arange(n) / RATE
        body = (np.sin(2 * np.pi * 150 * t) * 0.8 + np.sin(2 * np.pi * 310 * t) * 0.4) * np.exp(-t * 38)
        click = lowpass_fft(rng.normal(0, 1, n), 1800) * np.exp(-t * 220) * 0.8
        place(out, body + click, at + 0.02, 0.9 if k < 2 else 1.0)
    return out


def sound_footsteps(rng):
    out = silence(2.1)
    for k in range(4):
        n = int(0.14 * RATE)
        t = np.arange(n) / RATE
        heel = lowpass_fft(rng.normal(0, 1, n), 700 + 80 * rng.rand()) * np.exp(-t * 45)
        toe = lowpass_fft(rng.normal(0, 1, n), 1400) * np.exp(-np.maximum(t - 0.05, 0) * 60) * (t > 0.05) * 0.4
        thump = np.sin(2 * np.pi * 90 * t) * np.exp(-t * 40) * 0.5
        place(out, heel + toe + thump, 0.05 + k * 0.48 + rng.uniform(-0.02, 0.02), 0.8 if k % 2 else 1.0)
    return out


def sound_page_turn(rng):
    seconds = 0.75
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    noise = rng.normal(0, 1, n)
    swish = sweep_filter(noise, lambda s: 1500 + 3500 * min(1.0, s / 0.45), 1400)
    envelope = np.sin(np.pi * np.clip(t / 0.55, 0, 1)) ** 1.5
    flap_at = int(0.52 * RATE)
    flap = np.zeros(n)
    flap[flap_at:flap_at + 600] = lowpass_fft(rng.normal(0, 1, 600), 2500) * np.exp(-np.arange(600) / 120)
    return swish * envelope * 0.8 + flap * 0.7


def sound_rain(rng):
    seconds = 3.0
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    hiss = lowpass_fft(highpass_fft(rng.normal(0, 1, n), 300), 3200) * 0.25
    out = hiss.copy()
    for _ in range(260):
        at = rng.uniform(0, seconds - 0.05)
        f = rng.uniform(1800, 5200)
        m = int(0.02 * RATE)
        tt = np.arange(m) / RATE
        drop = np.sin(2 * np.pi * f * (1 - tt * 8) * tt) * np.exp(-tt * 260)
        place(out, drop, at, rng.uniform(0.1, 0.35))
    envelope = np.minimum(1.0, t / 0.4) * np.minimum(1.0, (seconds - t) / 0.5)
    return out * envelope


def sound_door(rng):
    seconds = 1.6
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    # The creak: a train of little clicks whose rate wavers, through the wood's resonance.
    rate = 38 + 30 * t / seconds + 6 * np.sin(2 * np.pi * 3.1 * t)
    phase = np.cumsum(rate / RATE)
    pulses = (np.diff(np.floor(phase), prepend=0) > 0).astype(float)
    creak = bandpass_fft(pulses, 900, 260) + 0.6 * bandpass_fft(pulses, 1700, 300)
    creak *= np.sin(np.pi * np.clip(t / 1.15, 0, 1)) ** 0.8 * 6
    latch = np.zeros(n)
    at = int(1.25 * RATE)
    m = int(0.06 * RATE)
    tt = np.arange(m) / RATE
    latch[at:at + m] = (np.sin(2 * np.pi * 2100 * tt) * 0.5 + lowpass_fft(rng.normal(0, 1, m), 3000)) * np.exp(-tt * 90)
    return creak * 0.5 + latch * 0.6


def sound_cheer(rng):
    seconds = 2.6
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    voices = np.zeros(n)
    for _ in range(14):
        start = rng.uniform(0.0, 0.25)
        f0 = rng.uniform(300, 480)
        glide = f0 * (1 + 0.25 * np.clip((t - start) / 0.3, 0, 1)) * (1 - 0.12 * np.clip((t - start - 0.5) / 1.5, 0, 1))
        f = glide * (1 + 0.02 * np.sin(2 * np.pi * rng.uniform(5, 7) * t))
        phase = np.cumsum(f / RATE)
        saw = sum(np.sin(2 * np.pi * k * phase) / k for k in range(1, 14) if k * 500 < RATE * 0.45)
        envelope = np.clip((t - start) / 0.08, 0, 1) * np.exp(-np.maximum(t - start - 0.3, 0) * rng.uniform(1.2, 2.0))
        voices += saw * envelope
    vowel = lambda f: (np.exp(-0.5 * ((f - 850) / 160) ** 2) + 0.7 * np.exp(-0.5 * ((f - 1400) / 200) ** 2)
                       + 0.25 * np.exp(-0.5 * ((f - 2700) / 300) ** 2))
    voices = frequency_filter(voices, vowel)
    claps = np.zeros(n)
    for _ in range(36):
        at = rng.uniform(0.3, seconds - 0.3)
        m = int(0.03 * RATE)
        clap = bandpass_fft(rng.normal(0, 1, m), 1500, 700) * np.exp(-np.arange(m) / (0.006 * RATE))
        place(claps, clap, at, rng.uniform(0.3, 0.8))
    claps *= np.minimum(1.0, (seconds - t) / 0.8)
    out = voices / (np.abs(voices).max() + 1e-9) + claps * 0.5
    return out * np.minimum(1.0, (seconds - t) / 0.4)


def sound_birds(rng):
    seconds = 2.6
    out = silence(seconds)
    at = 0.05
    for bird, (base, count) in enumerate(((3200, 4), (2600, 3), (3500, 3))):
        for k in range(count):
            m = int(0.09 * RATE)
            tt = np.arange(m) / RATE
            f = base * (1 + 0.45 * np.sin(np.pi * tt / 0.09)) * (1 + rng.uniform(-0.05, 0.05))
            chirp = np.sin(2 * np.pi * np.cumsum(f / RATE)) * np.sin(np.pi * tt / 0.09) ** 2
            place(out, chirp, at, 0.5 if bird != 1 else 0.4)
            at += rng.uniform(0.11, 0.16)
        at += rng.uniform(0.25, 0.4)
    return out


def sound_chime(rng, name=""):
    seed = seed_of(name)
    first = 72 + [0, 2, 4, 7, 9][seed % 5]
    out = silence(1.6)
    place(out, bell(midi_to_hz(first), 1.4), 0.0, 0.5)
    place(out, bell(midi_to_hz(first + [5, 7, 4][seed // 5 % 3]), 1.2), 0.18, 0.45)
    return out


def sound_clap(rng):
    out = silence(2.0)
    for _ in range(70):
        at = rng.uniform(0.0, 1.6)
        m = int(0.03 * RATE)
        clap = bandpass_fft(rng.normal(0, 1, m), 1400, 700) * np.exp(-np.arange(m) / (0.006 * RATE))
        place(out, clap, at, rng.uniform(0.3, 0.8))
    t = np.arange(out.size) / RATE
    return out * np.minimum(1.0, (2.0 - t) / 0.6)


def sound_wind(rng):
    seconds = 3.0
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    whoosh = sweep_filter(rng.normal(0, 1, n), lambda s: 500 + 500 * math.sin(math.pi * s / seconds), 250)
    return whoosh * np.sin(np.pi * t / seconds) ** 1.5 * 3


def sound_phone(rng):
    out = silence(2.4)
    for ring in range(2):
        for k in range(8):
            note = (79, 83)[k % 2]
            place(out, partials(midi_to_hz(note), 0.09, [(1, 1, 8), (2, 0.2, 12)], attack=0.003, release=0.02),
                  ring * 1.1 + k * 0.07, 0.4)
    return out


def sound_whistle(rng):
    n = int(0.9 * RATE)
    t = np.arange(n) / RATE
    f = 2600 * (1 + 0.04 * np.sign(np.sin(2 * np.pi * 28 * t)))
    tone = np.sin(2 * np.pi * np.cumsum(f / RATE))
    return tone * np.minimum(1, t / 0.03) * np.minimum(1, (0.9 - t) / 0.1) * 0.4


def sound_bicycle_bell(rng):
    """叮铃铃: the thumb lever strikes a small bell a few times quickly, twice over."""
    out = silence(2.2)
    overtones = [(1, 1.0, 3.5), (1.49, 0.6, 5), (2.13, 0.35, 7), (2.74, 0.2, 9)]
    at = 0.02
    for burst in range(2):
        for k in range(6):
            place(out, partials(1900 * (1 + rng.uniform(-0.004, 0.004)), 1.0, overtones, attack=0.002, release=0.2), at,
                  0.35 if k else 0.45)
            at += 0.075
        at += 0.45
    return out


SOUNDS = [
    (("车铃", "自行车", "单车", "三轮"), sound_bicycle_bell),
    (("电话", "手机", "来电"), sound_phone),
    (("铃", "钟", "下课", "上课"), sound_school_bell),
    (("敲门", "敲"), sound_knock),
    (("脚步", "走", "跑步"), sound_footsteps),
    (("翻书", "翻页", "纸", "书"), sound_page_turn),
    (("雨",), sound_rain),
    (("开门", "关门", "门"), sound_door),
    (("欢呼", "欢", "喊", "笑声"), sound_cheer),
    (("鸟", "雀", "鸣"), sound_birds),
    (("掌声", "鼓掌", "拍手"), sound_clap),
    (("风",), sound_wind),
    (("哨",), sound_whistle),
]


def render_sound(name):
    rng = np.random.RandomState(seed_of(name))
    for words, function in SOUNDS:
        if any(word in name for word in words):
            return function(rng)
    return sound_chime(rng, name)


# ----------------------------------------------------------------------------------------------
# sox, normalising, encoding
# ----------------------------------------------------------------------------------------------
def run(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.exit(f"make_audio: {' '.join(command)} failed:\n{result.stderr.decode(errors='replace')}")


def sox_effects(signal, folder, effects):
    """Runs the signal through sox. -R seeds sox's randomness, -D turns dither off, and float
    samples on both sides keep the result exactly repeatable."""
    source, target = os.path.join(folder, "in.f32"), os.path.join(folder, "out.f32")
    signal.astype("<f4").tofile(source)
    run(["sox", "-R", "-D", "-t", "f32", "-r", str(RATE), "-c", "1", source,
         "-t", "f32", "-r", str(RATE), "-c", "1", target] + effects + ["channels", "1"])
    return np.fromfile(target, dtype="<f4").astype(np.float64)


def encode(signal, path, serial, folder, comments=()):
    pcm = np.clip(np.round(signal * 32767.0), -32768, 32767).astype("<i2")
    wav_path = os.path.join(folder, "clip.wav")
    with wave.open(wav_path, "wb") as file:
        file.setnchannels(1)
        file.setsampwidth(2)
        file.setframerate(RATE)
        file.writeframes(pcm.tobytes())
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tags = [argument for comment in comments for argument in ("-c", comment)]
    run(["oggenc", "-Q", "-q", QUALITY, "--serial", str(serial)] + tags + ["-o", path, wav_path])


def decode(path, folder):
    wav_path = os.path.join(folder, "decoded.wav")
    run(["oggdec", "-Q", "-o", wav_path, path])
    with wave.open(wav_path, "rb") as file:
        return np.frombuffer(file.readframes(file.getnframes()), dtype="<i2")


def check_loop(name, path, length, folder):
    """The samples the player jumps to at the loop's end must be those the stream would go on
    with: the same moment of the loop, coded the same way."""
    decoded = decode(path, folder)
    span = VORBIS_BLOCK
    first = decoded[LOOP_LEAD - span:LOOP_LEAD + span].astype(np.int32)
    again = decoded[LOOP_LEAD + length - span:LOOP_LEAD + length + span].astype(np.int32)
    if first.size != 2 * span or again.size != 2 * span or not np.array_equal(first, again):
        worst = int(np.abs(first - again).max()) if first.size == again.size else -1
        sys.exit(f"make_audio: Audio/BGM/{name}.ogg: the loop's two sides decode apart (by up to {worst}); "
                 f"the encoder did not code its periods alike: try another LOOP_LEAD or VORBIS_BLOCK")


def make_music(name, path, folder):
    loop = render_music(name)
    length = loop.size
    # Two copies through the reverb; keeping the second gives a tail that wraps round.
    wet = sox_effects(np.concatenate([loop, loop]), folder,
                      ["highpass", "60", "lowpass", "7000", "reverb", "45", "55", "80", "100", "12", "-3"])
    result = wet[length:2 * length]
    rms = math.sqrt(float(np.mean(result ** 2))) + 1e-12
    result *= 10 ** (-19.0 / 20.0) / rms
    peak = float(np.abs(result).max())
    if peak > 0.89:
        result *= 0.89 / peak
    stream = np.concatenate([result, result[:LOOP_LEAD + LOOP_TAIL]])
    encode(stream, path, seed_of("BGM/" + name) & 0x7FFFFFFF, folder,
           [f"LOOPSTART={LOOP_LEAD}", f"LOOPLENGTH={length}"])
    check_loop(name, path, length, folder)
    return length / RATE


def make_sound(name, path, folder):
    dry = render_sound(name)
    tail = np.zeros(int(0.35 * RATE))
    wet = sox_effects(np.concatenate([dry, tail]), folder, ["highpass", "40", "reverb", "22", "50", "45", "100", "0", "-6"])
    wet = wet[: min(wet.size, int(3.0 * RATE))]
    fade = min(int(0.25 * RATE), wet.size // 4)
    wet[-fade:] *= np.linspace(1.0, 0.0, fade) ** 2
    # Sounds are levelled by loudness, like the music, with a ceiling for sharp peaks.
    rms = math.sqrt(float(np.mean(wet ** 2))) + 1e-12
    peak = float(np.abs(wet).max()) + 1e-12
    wet *= min(10 ** (-20.0 / 20.0) / rms, 0.7 / peak)
    encode(wet, path, seed_of("Sound/" + name) & 0x7FFFFFFF, folder)
    return wet.size / RATE


def read_table(path):
    try:
        with open(path, encoding="utf-8") as file:
            return json.load(file)
    except (OSError, ValueError) as error:
        sys.exit(f"make_audio: cannot read the story table {path}: {error}")


def clip_names(table, array, member, defaults):
    names = list(defaults)
    for row in table.get(array, []) or []:
        value = row.get(member, "") if isinstance(row, dict) else ""
        if isinstance(value, str) and value and value not in names:
            names.append(value)
    return names


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    resources = os.path.normpath(os.path.join(here, "..", "data", "_Project", "Resources"))
    parser = argparse.ArgumentParser(description="Synthesize the game's music and sound effects.")
    parser.add_argument("--story", default=os.path.join(resources, "Story", "Story.json"))
    parser.add_argument("--out", default=resources, help="the Resources folder to write Audio/ into")
    arguments = parser.parse_args()
    for tool in ("sox", "oggenc", "oggdec"):
        if shutil.which(tool) is None:
            sys.exit(f"make_audio: {tool} is missing; install sox and vorbis-tools")
    table = read_table(arguments.story)
    with tempfile.TemporaryDirectory(prefix="make_audio_") as folder:
        for name in clip_names(table, "BGM", "bgm", DEFAULT_MUSIC):
            path = os.path.join(arguments.out, "Audio", "BGM", name + ".ogg")
            seconds = make_music(name, path, folder)
            print(f"composed Audio/BGM/{name}.ogg ({seconds:.1f} s, {os.path.getsize(path) // 1024} KB)")
        for name in clip_names(table, "Sound", "sound", DEFAULT_SOUNDS):
            path = os.path.join(arguments.out, "Audio", "Sound", name + ".ogg")
            seconds = make_sound(name, path, folder)
            print(f"made Audio/Sound/{name}.ogg ({seconds:.1f} s, {os.path.getsize(path) // 1024} KB)")


if __name__ == "__main__":
    main()
