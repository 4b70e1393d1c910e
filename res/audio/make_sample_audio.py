#!/usr/bin/env python3
"""Writes the sample sound data the client sets its audio up from, into the media folder beside this script.

usage: make_sample_audio.py OUTPUT_FOLDER [STAMP]     (sox from KYN_SOX, else from the PATH)

OUTPUT_FOLDER is the media folder (res/audio/KVAudio). For each of the 27 event projects the sound interface
loads, the engine stand-in's project manifest ("name.kvproj" beside the project's "name.fev" path): the four
base projects hold short tones made with sox, the other 23 hold the category tree and no events. Beside them
go "AmbienceProjects.txt" (the nine zone and activity ambience projects, in order) and "KVAudioMixer.dat"
(the categories "master/music", "master/SFX", "master/Dialog" and "master/Ambience" and the program
"Silence"). The base project Music_Front_End holds the music cue "Silence", whose prompt plays a silent
sound. Nothing is encrypted, so the project key stays 0. The STAMP file is touched when everything is written.
"""
import os
import shutil
import struct
import subprocess
import sys

CATEGORIES = ["music", "SFX", "Dialog", "Ambience"]
# Made-up zone and activity names; the ambience projects are "Ambience/Ambience_<name>/Ambience_<name>.fev".
AMBIENCE = ["Harbour", "Forest", "Caves", "Dunes", "Glacier", "Market", "Arena", "Racing", "Keep"]
# The projects without events: the general ambience and the thirteen further projects.
EMPTY_PROJECTS = [
    "Ambience/Ambience.fev",
    "Cinematics/Cinematics.fev",
    "Creatures/Creatures_Mechanical/Creatures_Mechanical.fev",
    "Creatures/Creatures_Organic/Creatures_Organic.fev",
    "Creatures/Creatures_Pets/Creatures_Pets.fev",
    "Destructibles/Destructibles.fev",
    "Foley/Foley.fev",
    "Footsteps/Footsteps.fev",
    "Interacts/Interacts.fev",
    "Missions/Missions.fev",
    "Weapons/Weapons.fev",
    "Vehicles/Vehicles.fev",
    "Dialog/Dialog.fev",
    "Music/Music_Global/Music_Global.fev",
] + ["Ambience/Ambience_%s/Ambience_%s.fev" % (name, name) for name in AMBIENCE]

# The four base projects: (project file, group, [(event, GUID text, mode, category, sound, tone)]), a tone
# being sox's synth arguments, or None for silence; and the project's music cues.
BASE_PROJECTS = [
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
    """A 48 kHz mono 16-bit WAV: the tone faded in and out at half level, or half a second of silence."""
    command = [sox, "-n", "-r", "48000", "-c", "1", "-b", "16", path]
    if tone is None:
        command += ["trim", "0", "0.5"]
    else:
        length = tone[0]
        command += ["synth"] + tone + ["fade", "0.01", length, "0.05", "vol", "0.5"]
    subprocess.run(command, check=True)


def mixer_file():
    """Version 1; the four categories, each with one effect of type 0 and no presets; the program "Silence"
    (id 2, priority 2, no fades, no duration)."""
    def name(text):
        return text.encode("ascii").ljust(128, b"\0")
    data = struct.pack("<II", 1, len(CATEGORIES))
    for category in CATEGORIES:
        data += name("master/" + category) + struct.pack("<III", 1, 0, 0)
    data += struct.pack("<I", 1)
    data += name("Silence") + struct.pack("<IIfff", 2, 2, 0.0, 0.0, -1.0)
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
    for project_file, group, events, cues in BASE_PROJECTS:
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
    write_text(os.path.join(folder, "AmbienceProjects.txt"), "".join(name + "\n" for name in AMBIENCE))
    with open(os.path.join(folder, "KVAudioMixer.dat"), "wb") as out:
        out.write(mixer_file())
    if len(sys.argv) == 3:
        write_text(sys.argv[2], "sample sound data written\n")


if __name__ == "__main__":
    main()
