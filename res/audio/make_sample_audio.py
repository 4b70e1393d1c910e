#!/usr/bin/env python3
"""Writes the sample sound data the client sets its audio up from, into the media folder beside this script.

usage: make_sample_audio.py OUTPUT_FOLDER [STAMP]     (sox from KYN_SOX, else from the PATH)

OUTPUT_FOLDER is the media folder (res/audio/KVAudio). For each of the 27 event projects the sound interface
loads, the engine stand-in's project manifest ("name.kvproj" beside the project's "name.fev" path): the four
base projects and Footsteps hold short sounds made with sox, one of its own for each event, the other 22 hold
the category tree and no events (the nine zone and activity ambience projects among them). Beside them go
"KVAudioMixer.dat" (the categories "master/music", "master/SFX", "master/Dialog" and
"master/Ambience" and the programs "Silence" and "Front_End", which the login screen activates) and
"KVAudioMetaEvents.dat" (the meta events "Footstep" and "Pet_Footstep", which the avatar's walk and run play
on each foot, and one set per ground surface of the sample zone mapping both to that surface's step in
Footsteps; the "SurfaceType" rows of res/zorvtest.xml name the sets). The base project Music_Front_End holds
the music cue "Silence", whose prompt plays a silent sound. Nothing is encrypted, so the project key stays 0.
The STAMP file is touched when everything is written.
"""
import os
import shutil
import struct
import subprocess
import sys

CATEGORIES = ["music", "SFX", "Dialog", "Ambience"]
# The zone and activity ambience the sound interface loads, in its order: the sample worlds Harbour, Forest,
# Glacier and Market and the five fixed ones; the projects are "Ambience/Ambience_<name>/Ambience_<name>.fev".
AMBIENCE = ["Harbour", "Vozed_Ive_Dive", "Forest", "Glacier", "Market", "Dud_Evir", "Zovuri_Vuzizove_Dizidod",
            "Racing", "Spaceship"]
# The projects without events: the general ambience and twelve of the further projects.
EMPTY_PROJECTS = [
    "Ambience/Ambience.fev",
    "Cinematics/Cinematics.fev",
    "Creatures/Creatures_Mechanical/Creatures_Mechanical.fev",
    "Creatures/Creatures_Organic/Creatures_Organic.fev",
    "Creatures/Creatures_Pets/Creatures_Pets.fev",
    "Destructibles/Destructibles.fev",
    "Foley/Foley.fev",
    "Interacts/Interacts.fev",
    "Missions/Missions.fev",
    "Weapons/Weapons.fev",
    "Vehicles/Vehicles.fev",
    "Dialog/Dialog.fev",
    "Music/Music_Global/Music_Global.fev",
] + ["Ambience/Ambience_%s/Ambience_%s.fev" % (name, name) for name in AMBIENCE]

# The projects with events, the four base projects first: (project file, group, [(event, GUID text, mode,
# category, sound, tone)]), a tone being sox's synth arguments, or None for silence; and the project's music
# cues.
EVENT_PROJECTS = [
    ("Emotes/Emotes.fev", "emotes",
     [("wave", "{5a4d0000-0000-4000-8000-000000000101}", "3d", "SFX", "wave.wav", ["0.4", "sine", "523-784"])],
     []),
    ("Min_Install/Min_Install.fev", "common",
     [("chime", "{5a4d0000-0000-4000-8000-000000000201}", "2d", "SFX", "chime.wav", ["0.3", "sine", "660"])],
     []),
    ("Music/Music_Front_End/Music_Front_End.fev", "music",
     [("silence", "{5a4d0000-0000-4000-8000-000000000301}", "2d", "music", "silence.wav", None),
      ("theme", "{5a4d0000-0000-4000-8000-000000000302}", "2d", "music", "theme.wav", ["0.5", "triangle", "330"])],
     [(1, "Silence", "Music_Front_End/music/silence")]),
    ("UI/UI.fev", "ui",
     [("click", "{5a4d0000-0000-4000-8000-000000000401}", "2d", "SFX", "click.wav", ["0.25", "sine", "880"]),
      ("open", "{5a4d0000-0000-4000-8000-000000000402}", "2d", "SFX", "open.wav", ["0.3", "sine", "440-880"])],
     []),
    # A step is a short burst of noise, coloured for its ground.
    ("Footsteps/Footsteps.fev", "footsteps",
     [("step_grass", "{5a4d0000-0000-4000-8000-000000000501}", "3d", "SFX", "step_grass.wav",
       ["0.08", "pinknoise", "lowpass", "1500"]),
      ("step_sand", "{5a4d0000-0000-4000-8000-000000000502}", "3d", "SFX", "step_sand.wav",
       ["0.12", "whitenoise", "highpass", "2500"]),
      ("step_rock", "{5a4d0000-0000-4000-8000-000000000503}", "3d", "SFX", "step_rock.wav",
       ["0.08", "whitenoise", "bandpass", "3000", "500"]),
      ("step_dirt", "{5a4d0000-0000-4000-8000-000000000504}", "3d", "SFX", "step_dirt.wav",
       ["0.09", "brownnoise", "lowpass", "800"]),
      ("step_plastic", "{5a4d0000-0000-4000-8000-000000000505}", "3d", "SFX", "step_plastic.wav",
       ["0.08", "square", "220", "lowpass", "2000"])],
     []),
]

# The mixer's programs: (name, id, priority); none fades or ends by itself.
PROGRAMS = [("Silence", 2, 2), ("Front_End", 3, 1)]

# The footstep meta events the animations' text keys name, and one set per ground surface (the "SurfaceType"
# rows of the game data): its name and the step event both meta events play on it.
META_EVENTS = ["Footstep", "Pet_Footstep"]
FOOTSTEP_SETS = [
    ("Footsteps_Grass", "{5a4d0000-0000-4000-8000-000000000501}"),
    ("Footsteps_Sand", "{5a4d0000-0000-4000-8000-000000000502}"),
    ("Footsteps_Rock", "{5a4d0000-0000-4000-8000-000000000503}"),
    ("Footsteps_Dirt", "{5a4d0000-0000-4000-8000-000000000504}"),
    ("Footsteps_Plastic", "{5a4d0000-0000-4000-8000-000000000505}"),
]


def project_name(project_file):
    return os.path.splitext(os.path.basename(project_file))[0]


def manifest_path(folder, project_file):
    return os.path.join(folder, os.path.splitext(project_file)[0] + ".kvproj")


def category_lines():
    return ['  <category name="%s"/>' % name for name in CATEGORIES]


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def write_tone(sox, path, tone):
    """A 48 kHz mono 16-bit WAV: the tone (sox's synth length, kind and, but for a noise, frequency, then any
    effects of its own) faded in and out at half level, or half a second of silence."""
    command = [sox, "-n", "-r", "48000", "-c", "1", "-b", "16", path]
    if tone is None:
        command += ["trim", "0", "0.5"]
    else:
        length, kind = tone[0], tone[1]
        # A noise takes no frequency; any other kind takes one.
        synth_length = 2 if kind.endswith("noise") else 3
        # At half level before any filter, which could clip it otherwise.
        command += ["synth"] + tone[:synth_length] + ["vol", "0.5"] + tone[synth_length:] + ["fade", "0.01",
                                                                                            length, "0.05"]
    subprocess.run(command, check=True)


def name_field(text):
    """A name as the data files keep it: its bytes, zero-padded to 128."""
    return text.encode("ascii").ljust(128, b"\0")


def mixer_file():
    """Version 1; the four categories, each with one effect of type 0 and no presets; the programs (no fades,
    no duration)."""
    data = struct.pack("<II", 1, len(CATEGORIES))
    for category in CATEGORIES:
        data += name_field("master/" + category) + struct.pack("<III", 1, 0, 0)
    data += struct.pack("<I", len(PROGRAMS))
    for program, program_id, priority in PROGRAMS:
        data += name_field(program) + struct.pack("<IIfff", program_id, priority, 0.0, 0.0, -1.0)
    return data


def meta_events_file():
    """Version 1; the meta events; the footstep sets, each mapping every meta event to its surface's step (the
    GUID as 38 characters of text and a zero byte)."""
    data = struct.pack("<II", 1, len(META_EVENTS)) + b"".join(name_field(event) for event in META_EVENTS)
    data += struct.pack("<I", len(FOOTSTEP_SETS))
    for set_name, guid in FOOTSTEP_SETS:
        data += name_field(set_name) + struct.pack("<I", len(META_EVENTS))
        for event in META_EVENTS:
            data += name_field(event) + guid.encode("ascii") + b"\0"
    return data


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    folder = sys.argv[1]
    sox = os.environ.get("KYN_SOX") or shutil.which("sox")
    if sox is None:
        sys.exit("make_sample_audio.py: sox is missing (scripts/deps.sh installs it)")
    for project_file in EMPTY_PROJECTS:
        lines = ['<project name="%s">' % project_name(project_file)] + category_lines() + ["</project>", ""]
        write_text(manifest_path(folder, project_file), "\n".join(lines))
    for project_file, group, events, cues in EVENT_PROJECTS:
        path = manifest_path(folder, project_file)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        lines = ['<project name="%s">' % project_name(project_file)] + category_lines()
        lines.append('  <group name="%s">' % group)
        for event, guid, mode, category, sound, tone in events:
            lines.append('    <event name="%s" guid="%s" mode="%s" ending="oneshot" maxPlaybacks="4" '
                         'category="%s" sound="%s"/>' % (event, guid, mode, category, sound))
            write_tone(sox, os.path.join(os.path.dirname(path), sound), tone)
        lines.append("  </group>")
        for cue_id, cue, event in cues:
            lines.append('  <cue id="%d" name="%s" event="%s"/>' % (cue_id, cue, event))
        lines += ["</project>", ""]
        write_text(path, "\n".join(lines))
    # A list file of earlier builds no longer names anything the client loads.
    stale_list = os.path.join(folder, "AmbienceProjects.txt")
    if os.path.exists(stale_list):
        os.remove(stale_list)
    with open(os.path.join(folder, "KVAudioMixer.dat"), "wb") as out:
        out.write(mixer_file())
    with open(os.path.join(folder, "KVAudioMetaEvents.dat"), "wb") as out:
        out.write(meta_events_file())
    if len(sys.argv) == 3:
        write_text(sys.argv[2], "sample sound data written\n")


if __name__ == "__main__":
    main()
