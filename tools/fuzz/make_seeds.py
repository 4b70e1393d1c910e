#!/usr/bin/env python3
"""Writes the committed seed corpus of the fuzz targets whose readers take bytes of their own form (the others
use their tests' fixture folders): a few small valid inputs each, for the fuzzer to start from. Run from the
repository's root; the files are committed, so this runs only when a form changes."""

import os
import struct
import zlib


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data.encode() if isinstance(data, str) else data)


def u29(value):
    if value < 0x80:
        return bytes([value])
    if value < 0x4000:
        return bytes([0x80 | (value >> 7), value & 0x7F])
    return bytes([0x80 | (value >> 14), 0x80 | ((value >> 7) & 0x7F), value & 0x7F])


def amf_string(text):
    raw = text.encode()
    return u29(len(raw) << 1 | 1) + raw


# The bit stream: a count of read choices, the choices, then the stream.
bits = "gamemessages/fuzz/corpus/bitstream"
write(bits, "every-read", bytes([12]) + bytes(range(0, 144, 12)) + bytes(range(64)))
write(bits, "counted", bytes([4, 4, 5, 8, 9]) + struct.pack("<I", 3) + b"abc" + struct.pack("<H", 2) + b"hi" +
      bytes(16))
write(bits, "bits", bytes([3, 1, 13, 25]) + bytes([0xA5, 0x5A, 0xFF, 0x00, 0x81]))

# Game messages by id (two bytes), then a payload of the size their fields take.
messages = "gamemessages/fuzz/corpus/message"
for message_id, payload in [
        (15, bytes([0x80]) + struct.pack("<7f", 1, 2, 3, 1, 0, 0, 0)),  # Teleport
        (22, struct.pack("<BI", 0, 7)),  # SetPlayerControlScheme
        (31, bytes([0x80]) + struct.pack("<I", 2) + "hi".encode("utf-16-le") + bytes(24)),  # Die
        (37, struct.pack("<I", 1) + "a".encode("utf-16-le") + bytes(20)),  # PreloadAnimation
        (43, bytes([0x06]) + amf_string("x") + bytes(12)),  # SendPicoMessageToServer
        (113, struct.pack("<q", 1 << 40)),  # SetMaxCurrency
        (224, struct.pack("<iiI", 1, 2, 2) + struct.pack("<2f", 0.5, 1.5)),  # NotifyMissionTask
        (265, bytes(24)),  # InventorySynch
        (652, bytes(64)),  # DownloadPropertyData
        (969, struct.pack("<I", 1) + bytes(16)),  # ModularBuildFinish
]:
    write(messages, f"{message_id}", struct.pack("<H", message_id) + payload)

# Property data records: the 38 fields, texts as a count and UTF-16 units, then the points.
def wide(text):
    return struct.pack("<I", len(text)) + text.encode("utf-16-le")


def property_record(texts, points):
    head = struct.pack("<QQHHI", 7, 0, 1150, 1, 12) + wide(texts[0]) + wide(texts[1]) + wide(texts[2])
    head += struct.pack("<QiiiiQQiQ", 3, 1, 0, 0, 250, 1, 2, 0, 40) + wide(texts[3]) + wide(texts[4]) + wide(texts[5])
    head += struct.pack("<iiiBiiiQi", 30, 2, 0, 1, 1, 0, 5, 0, 0) + wide(texts[6])
    head += struct.pack("<IQIi4fQ", 0, 0, 0, 3, 0.0, 1.0, 2.0, 3.0, 0)
    return head + struct.pack("<I", len(points)) + b"".join(struct.pack("<3f", *p) for p in points)


props = "gamemessages/fuzz/corpus/property"
write(props, "named", property_record(["Home", "A house", "Owner", "", "Lot", "Small lot", ""], [(1, 2, 3)]))
write(props, "empty", property_record([""] * 7, []))
write(props, "points", property_record(["a"] * 7, [(i, -i, 0.5 * i) for i in range(4)]))

# A projectile's launch state: a presence bit, then position, rotation, caster, type, velocity, launch position,
# launch velocity, target and (with a target) the tracking radius, bit-packed behind the one bit.
def bit_packed(first_bit, payload):
    bits = "1" if first_bit else "0"
    bits += "".join(f"{byte:08b}" for byte in payload)
    bits += "0" * (-len(bits) % 8)
    return bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))


def projectile_state(target, radius=5.0, launch=(0.0, 5.0, 0.0)):
    payload = struct.pack("<3f4fqi", 1, 1, 1, 0, 0, 0, 1, 7, 2) + struct.pack("<3f", 1, 0, 0)
    payload += struct.pack("<3f3fq", *launch, 10, 0, 0, target)
    if target:
        payload += struct.pack("<f", radius)
    return bit_packed(True, payload)


projectiles = "kyngame/components/physics/fuzz/projectile_corpus"
write(projectiles, "untargeted", projectile_state(0))
write(projectiles, "homing", projectile_state(8, 2.5))
write(projectiles, "nan-launch", projectile_state(0, launch=(float("nan"), 1.0, 0.0)))
write(projectiles, "cut", projectile_state(8)[:40])

# AMF3 values as servers send them for the UI.
amf = "gamemessages/fuzz/corpus/amf3"
write(amf, "scalars", bytes([0x09]) + u29(4 << 1 | 1) + b"\x01" + b"\x02\x03\x04" + u29(300) + b"\x05" +
      struct.pack(">d", 2.5))
write(amf, "strings", bytes([0x09]) + u29(3 << 1 | 1) + b"\x01" + b"\x06" + amf_string("phrase") + b"\x06" +
      u29(0 << 1) + b"\x06" + amf_string(""))
write(amf, "associative", bytes([0x09]) + u29(1 << 1 | 1) + amf_string("name") + b"\x06" + amf_string("value") +
      b"\x01" + b"\x01")
write(amf, "nested", bytes([0x09]) + u29(2 << 1 | 1) + b"\x01" + b"\x09" + u29(1 << 1 | 1) + b"\x01\x03" +
      b"\x09" + u29(1 << 1))

# The name/value binary form: plain (flag 0) and compressed (flag 1).
def entry(key, code, value):
    raw = key.encode("utf-16-le")
    return bytes([len(raw)]) + raw + bytes([code]) + value


body = (struct.pack("<I", 4) + entry("name", 0, struct.pack("<H", 3) + "abc".encode("utf-16-le")) +
        entry("count", 1, struct.pack("<i", -5)) + entry("scale", 3, struct.pack("<f", 0.25)) +
        entry("stamp", 4, struct.pack("<d", 1.5)))
nvb = "kynutil/fuzz/corpus/namevalue-binary"
write(nvb, "plain", b"\x00" + body)
packed = zlib.compress(body)
write(nvb, "compressed", b"\x01" + struct.pack("<II", len(body), len(packed)) + packed)
write(nvb, "empty", b"\x00" + struct.pack("<I", 0))

write("kynutil/fuzz/corpus/namevalue-text", "settings",
      "NAME=0:tester\nCOUNT=1:12,SCALE=3:0.5\nFLAG=7:1\nWIDE=0:gr\u00fc\u00dfe\nnoequals\n")
write("kynutil/fuzz/corpus/manifest", "trunk.txt", "[version]\n42,1.0.7\n[files]\n"
      "Client/Res/Foo.TXT,10,aaa,5,bbb,ccc\nclient\\res\\gap.txt,,a,x,b,c\r\nTextures/A.dds,1,a,2,b,c\n")
write("kynutil/fuzz/corpus/quickcheck", "quickcheck.txt",
      "textures/Foo.DDS,abc,10,1.5\na,b,c,d,e\nClient\\Res\\Bar.txt,def,20,2.5\r\nshort,line\n")
write("kynutil/fuzz/corpus/wordlist", "chatplus_en_US.txt", "walk/DGRS\nhappy/PU\ndo/AG\r\n\n/S\nNew York\n")

# The configuration files: a first byte of 0 for the text form, 1 for the XML document.
config = "client/config/fuzz/corpus"
write(config, "text.cfg", "\x00# comment\nWIDTH=1:800\nWINDOWED=7:1\nLOCALE=0:en_US\nSCALE=3:1.5\n")
write(config, "settings.xml", "\x01<?xml version=\"1.0\"?>\n<CharacterSettings>\n"
      "<ConfigurableOption Name=\"WIDTH\" Type=\"1\"><ValueSet><Value>800</Value></ValueSet>"
      "</ConfigurableOption>\n</CharacterSettings>\n")

# ".sd0": the magic, then chunks of a length and one zlib stream.
sd0 = "kynresmgr2/fuzz/corpus"
magic = b"sd0\x01\xff"
chunk = zlib.compress(b"resource bytes " * 20)
write(sd0, "one-chunk.sd0", magic + struct.pack("<I", len(chunk)) + chunk)
second = zlib.compress(b"\x00" * 300)
write(sd0, "two-chunks.sd0", magic + struct.pack("<I", len(chunk)) + chunk + struct.pack("<I", len(second)) +
      second)
write(sd0, "magic-only.sd0", magic)

# Server packets: the connection (0 authentication, 1 chat, 2 world), then the header (connection type 5,
# packet id, padding) and the body.
packets = "kynnetclient/fuzz/corpus"


def packet(connection, packet_id, body):
    return bytes([connection]) + struct.pack("<HIB", 5, packet_id, 0) + body


write(packets, "login-response", packet(0, 0, bytes([1]) + bytes(40)))
write(packets, "load-static-zone", packet(2, 2, struct.pack("<HHI", 1000, 0, 0) + bytes(16)))
write(packets, "character-list", packet(2, 6, bytes([1, 0]) + bytes(32)))
write(packets, "game-message", packet(2, 11, struct.pack("<QH", 0x1234, 22) + struct.pack("<BI", 0, 7)))
write(packets, "chat-message", packet(1, 17, bytes(12) + struct.pack("<I", 2) + "hi".encode("utf-16-le")))
write(packets, "disconnect", packet(2, 15, struct.pack("<I", 4)))
write(packets, "friends-list", packet(1, 32, bytes([0]) + struct.pack("<H", 1) + bytes(24)))

# The social lists: the list (0 friends, 1 ignores), the promised count (u16), then the entries.
social = "kyngame/components/character/fuzz/social_corpus"


def name_field(text):
    raw = text.encode("utf-16-le")[:64]
    return raw + bytes(66 - len(raw))


write(social, "friends", bytes([0]) + struct.pack("<H", 2) + bytes([1]) + name_field("Crux") + name_field("Bob") +
      bytes([0]) + name_field("Nimbus") + name_field("amy"))
write(social, "friends-cut", bytes([0]) + struct.pack("<H", 3) + bytes([1]) + name_field("Crux") +
      name_field("Bob") + bytes(40))
write(social, "ignores", bytes([1]) + struct.pack("<H", 2) + name_field("Eve") + "M".encode("utf-16-le") * 33)

# The audio mixer's "KVAudioMixer.dat": the version, the categories (a 128-byte name, the effects, each a type
# and its presets of program ID and decibels), then the programs (name, ID, priority, fade-in, fade-out,
# duration); the files of the mixer's tests.
mixer = "KVAudioCore/fuzz/corpus"


def mixer_name(text):
    raw = text.encode()[:128]
    return raw + bytes(128 - len(raw))


def mixer_program(name, program_id, priority, fade_in=0.0, fade_out=0.0, duration=-1.0):
    return mixer_name(name) + struct.pack("<IIfff", program_id, priority, fade_in, fade_out, duration)


def mixer_volume_category(name, presets):
    return mixer_name(name) + struct.pack("<III", 1, 0, len(presets)) + b"".join(
        struct.pack("<If", program_id, volume) for program_id, volume in presets)


three = (struct.pack("<II", 1, 2) + mixer_volume_category("master/sfx", [(5, -20.0), (3, -6.0)]) +
         mixer_name("master/gone") + struct.pack("<I", 0) + struct.pack("<I", 3) +
         mixer_program("duck", 3, 3, 0.5, 1.0) + mixer_program("menu", 5, 5, 2.0, 4.0) +
         mixer_program("cinematic", 9, 30, 0.0, 0.0, 10.0))
write(mixer, "three-programs", three)
write(mixer, "empty", struct.pack("<III", 1, 0, 0))
write(mixer, "long-names", struct.pack("<II", 1, 1) + mixer_volume_category("c" * 128, []) + struct.pack("<I", 1) +
      mixer_program("p" * 200, 4, 9))
write(mixer, "unknown-effect-type", struct.pack("<II", 1, 1) + mixer_name("master/sfx") +
      struct.pack("<IIIII", 2, 7, 0, 0, 0))
write(mixer, "cut-preset", three[:4 + 4 + 128 + 4 + 4 + 4 + 4 + 2])

# The in-game scene's movie calls: AMF3 arrays of the method name and its arguments, one after the other.
def amf_array(*values):
    return bytes([0x09]) + u29(len(values) << 1 | 1) + b"\x01" + b"".join(values)


def amf_text(text):
    return b"\x06" + amf_string(text)


def amf_object(**members):
    return b"\x0A\x0B\x01" + b"".join(amf_string(k) + v for k, v in members.items()) + b"\x01"


calls = "kynui/kynUISystem/fuzz/ingame_calls_corpus"
write(calls, "messages", amf_array(amf_text("sendMessage"), amf_text("toggleDragState"),
                                   amf_object(dragging=b"\x03")) +
      amf_array(amf_text("sendMessage"), amf_text("UseItem"), amf_object(id=amf_text("5"), type=b"\x04\x02")) +
      amf_array(amf_text("sendMessage"), amf_text("nobody")))
write(calls, "services", amf_array(amf_text("callService"), amf_text("GetConfigValues"),
                                   amf_object(keys=amf_array(amf_text("UI_AA"), b"\x04\x01"))) +
      amf_array(amf_text("callService"), amf_text("UseItemOn"), amf_object(id=amf_text("7"))) +
      amf_array(amf_text("callService"), amf_text("GetZoneLoadingState")))
write(calls, "game", amf_array(amf_text("callGameObjectService"), amf_text("localCharacter"), amf_text("GetZIM"),
                               amf_object(objtemplate=b"\x04\x05")) +
      amf_array(amf_text("sendGameObjectMessage"), amf_text("0"), amf_text("NoSuchMessage"), b"\x04\x01") +
      amf_array(amf_text("sendUIMessage"), amf_text("Hello"), b"\x01"))

# The activity's replicated users: one bit (changed), then a u32 count and per user its id and ten floats,
# packed without alignment, each byte most significant bit first.
activity = "kyngame/components/activities/fuzz/activity_corpus"


def bits_to_bytes(bits):
    out = bytearray((len(bits) + 7) // 8)
    for i, bit in enumerate(bits):
        if bit:
            out[i // 8] |= 0x80 >> (i % 8)
    return bytes(out)


def byte_bits(data):
    return [(byte >> (7 - i)) & 1 for byte in data for i in range(8)]


def activity_users(users, count=None):
    body = struct.pack("<I", len(users) if count is None else count)
    for user_id in users:
        body += struct.pack("<Q", user_id) + struct.pack("<10f", *[float(i) for i in range(10)])
    return bits_to_bytes([1] + byte_bits(body))


write(activity, "unchanged", bits_to_bytes([0]))
write(activity, "no-users", activity_users([]))
write(activity, "three-users", activity_users([201, 202, 203]))
write(activity, "hostile-count", activity_users([201], count=0xFFFFFFFF))

# The script component's replicated variables: one bit (has variables), a u16 count of UTF-16 units, the units.
scripts = "kyngame/components/world/fuzz/script_corpus"


def script_vars(text, count=None):
    units = text.encode("utf-16-le")
    body = struct.pack("<H", len(text) if count is None else count) + units
    return bits_to_bytes([1] + byte_bits(body))


write(scripts, "none", bits_to_bytes([0]))
write(scripts, "empty", script_vars(""))
write(scripts, "two-vars", script_vars("door=0:open,\nlevel=1:3"))
write(scripts, "hostile-count", script_vars("door=0:open", count=0xFFFF))
# The shooting gallery's replica as the fuzz target reads it: an initial update (the users' bit, the six camera
# floats, the parameters' bit and the block of three doubles, seven floats, the user and two floats), then a
# later update.
gallery = "kyngame/components/activities/fuzz/gallery_corpus"
gallery_block = (struct.pack("<3d", 300.0, 1000.0, 5.0) + struct.pack("<7f", 1, 2, 3, 0.25, 0, 0, 1) +
                 struct.pack("<Q", 202) + struct.pack("<2f", 60.0, 70.0))
gallery_camera = byte_bits(struct.pack("<6f", 1, 2, 3, 4, 5, 6))
write(gallery, "initial-and-update", bits_to_bytes([0] + gallery_camera + [1] + byte_bits(gallery_block) + [0, 1] +
                                                   byte_bits(gallery_block)))
write(gallery, "no-parameters", bits_to_bytes([0] + gallery_camera + [0, 0, 0]))
write(gallery, "cut-block", bits_to_bytes([0] + gallery_camera + [1] + byte_bits(gallery_block[:20])))
# The audio core's "KVAudioMetaEvents.dat": the version, the meta events (128-byte names), the sets (a name, a
# count of mappings, each a meta-event name and a 39-byte GUID text with its zero byte); the files of the
# meta-event tests.
metaevents = "KVAudioCore/fuzz/metaevent-corpus"


def guid_field(first):
    return ("{%08x-0000-0000-0000-000000000000}" % first).encode() + b"\0"


golden = (struct.pack("<II", 1, 2) + mixer_name("hit") + mixer_name("step") + struct.pack("<I", 2) +
          mixer_name("a") + struct.pack("<I", 1) + mixer_name("hit") + guid_field(3) +
          mixer_name("b") + struct.pack("<I", 1) + mixer_name("step") + guid_field(1))
write(metaevents, "golden", golden)
write(metaevents, "version-7", struct.pack("<I", 7) + golden[4:])
write(metaevents, "empty", struct.pack("<III", 1, 0, 0))
write(metaevents, "long-name", struct.pack("<II", 1, 1) + mixer_name("x" * 200) + struct.pack("<I", 0))
write(metaevents, "unknown-meta-event", struct.pack("<II", 1, 1) + mixer_name("hit") + struct.pack("<I", 1) +
      mixer_name("a") + struct.pack("<I", 2) + mixer_name("gone") + guid_field(3) + mixer_name("hit") +
      guid_field(99))
write(metaevents, "cut-mapping", golden[:4 + 4 + 256 + 4 + 128 + 4 + 128 + 20])
write(metaevents, "huge-count", struct.pack("<II", 1, 0xFFFFFFFF) + mixer_name("hit"))

# A pet's replicated block: presence, status bits, mode, the interaction, owner and name each behind a bit
# (the name as a one-byte count of UTF-16 units).
pets = "kyngame/components/combat/fuzz/pet_corpus"


def pet_block(status, mode, interaction=None, owner=None, name=None, count=None):
    bits = [1] + byte_bits(struct.pack("<II", status, mode))
    for value in (interaction, owner):
        bits += [0] if value is None else [1] + byte_bits(struct.pack("<q", value))
    if name is None:
        bits += [0]
    else:
        bits += [1] + byte_bits(bytes([len(name) if count is None else count]) + name.encode("utf-16-le"))
    return bits_to_bytes(bits)


write(pets, "absent", bytes([0]))
write(pets, "wild", pet_block(0x30001, 0, interaction=55))
write(pets, "owned-named", pet_block(0x10045, 2, owner=1, name="Rex"))
write(pets, "name-past-end", pet_block(0x1, 0, owner=1, name="Fluffy Bun", count=255))
write(pets, "cut", pet_block(0x1, 0, interaction=55)[:5])

# Replica traffic of four objects through the ghost handling: steps of one byte (object = byte % 4, kind = byte
# / 4 % 5: construct with a template byte and a counted construction, serialise with a counted stream,
# destroy, one frame, the delete queue's grace). A construction after the id and template is the object's
# name (a 32-bit count of UTF-16 units, then the units), then its state: without a whole name the ghost
# manager refuses it and nothing past that is reached.
ghosts = "kyngame/components/combat/fuzz/ghost_sequence_corpus"


def construct(obj, template, state):
    return bytes([obj, template, len(state)]) + bytes(state)


def serialize(obj, data):
    return bytes([obj + 4, len(data)]) + bytes(data)


def destroy(obj):
    return bytes([obj + 8])


FRAME = bytes([12])
GRACE = bytes([16])
ghost_state = list(struct.pack("<I", 0)) + [0x00, 0x12, 0x34, 0x56, 0x78, 0x9A]
named_state = list(struct.pack("<I", 3) + "Rex".encode("utf-16-le")) + [0x00, 0x12, 0x34]
write(ghosts, "reenters-after-the-delete-queue",
      construct(0, 1, ghost_state) + FRAME + serialize(0, [0x00, 1, 2, 3, 4]) + destroy(0) + FRAME +
      construct(0, 1, ghost_state) + FRAME + serialize(0, [0x80, 9, 9, 9]) + FRAME)
write(ghosts, "reenters-in-one-go",
      construct(1, 3, ghost_state) + FRAME + destroy(1) + construct(1, 3, ghost_state) + FRAME + FRAME +
      destroy(1) + FRAME)
write(ghosts, "waits-out-the-grace",
      construct(2, 0, ghost_state) + FRAME + destroy(2) + FRAME + GRACE + construct(2, 2, ghost_state) + FRAME)
write(ghosts, "four-objects",
      b"".join(construct(o, o, ghost_state) for o in range(4)) + FRAME +
      b"".join(serialize(o, [0x40, o, o, o]) for o in range(4)) + destroy(3) + destroy(1) + FRAME + GRACE)
write(ghosts, "two-ghosts-one-object",
      construct(0, 1, ghost_state) + FRAME + construct(0, 1, ghost_state) + FRAME + destroy(0) + FRAME)
write(ghosts, "named-twice-before-a-frame",
      construct(3, 2, named_state) + construct(3, 2, named_state) + FRAME + destroy(3) + FRAME + GRACE)

# The sync of a waiting behaviour: the template choice (43, 56, 40, an attack delay), the follow-up's index
# among the kit's behaviours (16 bits), then the stream.
sync = "kyngame/components/combat/fuzz/skill_sync_corpus"


def sync_seed(template, index, stream):
    return bytes([template]) + struct.pack("<H", index) + stream


write(sync, "charge", sync_seed(0, 0, struct.pack("<f", 0.75)))
write(sync, "none", sync_seed(3, 5, b"\x80"))
write(sync, "short", sync_seed(1, 0, b"\x01\x02"))
write(sync, "switch-keep", sync_seed(1, 3, struct.pack("<iq", 201, 0)))
write(sync, "verify", sync_seed(2, 4, struct.pack("<iq", 401, 2) + bytes(2)))
write(sync, "switch-to-a-tree", sync_seed(1, 7, struct.pack("<iq", 2801, 0) + b"\xff" * 8))
write(sync, "none-into-a-tree", sync_seed(3, 40, b"\x55" * 16))

# A server's packets over the transport: a length byte, a reliability and channel byte, the packet (its kind
# first: 83 a game packet, 60 to 62 a replica's construction, update and destruction, 16 to 24 what looks
# like the peer's own connection events, 25 a time stamp).
transport = "kynnetclient/fuzz/transport_corpus"


def sent(data, how=3):
    return bytes([len(data), how]) + data


def replica(kind, wire, payload=b"", stamp=None):
    return bytes([kind]) + struct.pack("<iBI", wire, 0 if stamp is None else 1, stamp or 0) + payload


game = bytes([83]) + struct.pack("<HIB", 4, 1, 0) + b"\x01\x02\x03\x04"
write(transport, "game-packet", sent(game))
write(transport, "game-packets-every-reliability", b"".join(sent(game, how) for how in range(20)))
write(transport, "forged-events", b"".join(sent(bytes([event, 0])) for event in range(16, 25)) + sent(game))
# A construction after the wire header: the object id, the template, the name (a 32-bit count of UTF-16 units,
# then the units), then the object's state.
def construction(object_id, template, name="", state=b""):
    return struct.pack("<qiI", object_id, template, len(name)) + name.encode("utf-16-le") + state


write(transport, "replica-life",
      sent(replica(60, 7, construction(0x0800000000000005, 21, state=b"\x00\x12\x34"))) +
      sent(replica(61, 7, b"\x80\x01\x02", stamp=1234)) + sent(replica(62, 7)))
# The server constructs a wire id twice, destroys it and constructs it again, and constructs the object once
# more under another wire id while its ghost still waits.
again = replica(60, 9, construction(0x0800000000000006, 22, "Rex", b"\x00\x12"))
write(transport, "replica-again",
      sent(again) + sent(again) + sent(replica(62, 9)) + sent(again) +
      sent(replica(60, 10, construction(0x0800000000000006, 22, "Rex", b"\x00\x12"))))
write(transport, "replica-unknown", sent(replica(61, 99, b"\x00")) + sent(replica(62, 99)))
write(transport, "timestamped", sent(bytes([25]) + struct.pack("<I", 5000) + game))

# What the database proxy sends: packets of a 16-bit length, the type (16 bits), the id (32 bits), a zero and
# the body (the version answer's version, a disconnect's reason and version, a query answer's block length, its
# success byte and the keyed result).
proxy = "database/fuzz/proxy_corpus"


def counted(*packets):
    return b"".join(struct.pack("<H", len(p)) + p for p in packets)


def version(number):
    return struct.pack("<HIBI", 0, 0, 0, number)


def answer(block):
    return struct.pack("<HIBIB", 5, 60, 0, len(block), 1) + block


def disconnect(reason, number):
    return struct.pack("<HIBII", 0, 1, 0, reason, number)


# The keyed result {id: 7, name: "Gravel", scale: 1.5} as the client's keyed results serialise.
row = bytes.fromhex("000300000004690064000107000000086e0061006d006500000600470072006100760065006c000a730063"
                    "0061006c006500030000c03f")
write(proxy, "version-then-answer", counted(version(130529), answer(row)))
write(proxy, "answer-without-version", counted(answer(row)))
write(proxy, "wrong-version", counted(version(1), answer(row)))
write(proxy, "version-empty-answer-disconnect", counted(version(130529), answer(b""), disconnect(2, 5)))
write(proxy, "disconnect-reasons",
      counted(version(130529), disconnect(0, 0), version(130529), disconnect(1, 3), disconnect(3, 0)))

# The slash command line target: a road byte (even: a typed line, odd: a macro's text), the user's level, then
# UTF-8 text.
slash = "kyngame/slashcommands/fuzz/line_corpus"
write(slash, "location", b"\x00\x09/loc")
write(slash, "say", b"\x00\x00hello there")
write(slash, "whisper-blanks", b"\x00\x06/w  bob   hi")
write(slash, "invokeflash", b"\x00\x09/invokeflash hud fn a  b")
write(slash, "guild-create-long", b"\x00\x06/gcreate ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn")
write(slash, "match-huge", b"\x00\x09/match j 99999999999")
write(slash, "pause-huge", b"\x00\x06/pause 1e999")
write(slash, "macro", b"\x01\x06-p2\n/loc\n# a comment\n\n/wave\n")
write(slash, "sendmail-blanks", b"\x00\x09/sendmail bob  hello   see  you")
write(slash, "petcommand-huge", b"\x00\x09/petcommand 0 99999999999999999999999 gotoobject")
write(slash, "camlookat-same", b"\x00\x09/camlookat 1 2 3 1 2 3 4")
write(slash, "listmissions-float", b"\x00\x09/listmissions -1e999")
write(slash, "propmod-info", b"\x00\x09/propmod 3  two  blanks")
write(slash, "perfdump-run", b"\x01\x09/perfdumpstart\n/perfdump run\n/perfdump\n")
write(slash, "toggledraw-shaders", b"\x00\x09/toggledraw shader 0 -1")
write(slash, "bakelight-fast", b"\x00\x09/bakelight fast 0.5 7 filter 1 2 x")
write(slash, "showdebug-page", b"\x00\x09/showdebug on 10")
write(slash, "getbbb-long", b"\x00\x09/getbbb abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN")

# The desktop folder's user-dirs.dirs text: any bytes.
user_dirs = "platform/system/fuzz/user_dirs_corpus"
write(user_dirs, "plain", b'XDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_MUSIC_DIR="$HOME/Music"\n')
write(user_dirs, "quoted", b'# comment\n  XDG_DESKTOP_DIR="/srv/d\\"esk"\nXDG_DESKTOP_DIR="unterminated\n')
