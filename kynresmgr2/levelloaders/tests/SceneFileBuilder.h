/*
 * Turns a scene described in plain public fields into the bytes of a level file laid out for the
 * chosen version. A caller changes the defaults it cares about and calls Build, which walks the
 * sections in file order and lets the version decide which are written and in what form. Build is
 * const and works on a fresh buffer, so one builder can be altered and built again. Nothing is
 * validated: a version or an entry count that the reader rejects is written like any other, which
 * is how the loader tests get their damaged files.
 */
#pragma once

#include "kynutil/testing/RecordBytes.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes scene files of any version byte by byte, as the tests' fixtures and the sample zone; kept apart
// from the editor's saver so that a fault shared by the saver and the reader cannot hide.
class SceneFileBuilder
{
public:
    // The kind reaches the file from version 38 and glomID from version 32. For an older version a
    // value set here is silently left out, and a test then sees the reader's default.
    struct Object
    {
        uint64_t objectID = 0;
        uint32_t templateID = 0;
        uint32_t kind = 1;
        uint32_t glomID = 1;
        float position[3] = {0, 0, 0};
        // w, x, y, z.
        float rotation[4] = {1, 0, 0, 0};
        float scale = 1.0f;
        std::u16string config;
        // Named entries of the optional block, each written as 85 bytes.
        uint32_t namedEntries = 0;
    };
    struct Sound
    {
        float position[3] = {0, 0, 0};
        // The configuration text from version 35, else the name in the fixed field.
        std::u16string config;
        std::u16string legacyName;
    };
    struct Particle
    {
        float position[3] = {0, 0, 0};
        float rotation[4] = {1, 0, 0, 0};
        std::u16string name;
    };
    struct Cutoff
    {
        int32_t group = 0;
        float minimum = 0.0f, maximum = 0.0f;
    };

    uint16_t version = 40;
    // The byte itself is written from version 32, but a nonzero value changes the layout only from
    // version 37, where it drops the favourite colour block.
    uint8_t settingsOmitted = 0;
    uint32_t revision = 4;
    // The five are not adjacent in the file: three come before the light position, the last two
    // after the ranges and cull groups. The loader test expects them back as ambient, specular,
    // upper hemisphere, fog and light colour, in that order.
    float colours[5][3] = {
        {0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}, {0.2f, 0.3f, 0.4f}, {0.9f, 0.8f, 0.7f}};
    float lightPosition[3] = {10, 20, 30};
    // Fog near, fog far, post-fog solid, post-fog fade, static and dynamic cut-offs.
    float rangeMin[6] = {100, 200, 10, 20, 300, 150};
    float rangeMax[6] = {400, 800, 40, 80, 900, 450};
    std::vector<Cutoff> cullGroups = {{3, 50, 150}};
    float spawnPosition[3] = {1, 2, 3};
    // Ordered w, x, y, z like an object's rotation, so the 1 is y.
    float spawnRotation[4] = {0, 0, 1, 0};
    std::string skyDome = "mesh\\env\\sky_day.nif";
    // Each inner vector needs at least three elements, as Build indexes 0 to 2 unchecked.
    std::vector<std::vector<float>> favouriteColours = {{1, 0, 0}, {0, 1, 0}};
    std::vector<Object> objects;
    std::vector<Sound> sounds;
    std::vector<Particle> particles;
    // Files that end before their particles leave the section out.
    bool writeParticles = true;

    // The 32-bit length counts bytes and no terminator follows, so a zero byte inside the text is
    // part of the counted length.
    static void LongString(RecordBytes& out, const std::string& text)
    {
        out.U32(static_cast<uint32_t>(text.size()));
        out.bytes.insert(out.bytes.end(), text.begin(), text.end());
    }

    std::vector<uint8_t> Build() const
    {
        RecordBytes out;
        // The version goes out twice, low byte first, so version 40 starts the file with 28 00 28
        // 00 in hex. These four bytes are the least the reader accepts.
        out.U8(static_cast<uint8_t>(version)).U8(static_cast<uint8_t>(version >> 8));
        out.U8(static_cast<uint8_t>(version)).U8(static_cast<uint8_t>(version >> 8));
        if (version >= 32)
            out.U8(settingsOmitted);
        if (version >= 37)
            out.U32(revision);
        for (int colour = 0; colour < 3; ++colour)
            out.F32(colours[colour][0]).F32(colours[colour][1]).F32(colours[colour][2]);
        out.F32(lightPosition[0]).F32(lightPosition[1]).F32(lightPosition[2]);
        // From version 39 all six minimums precede all six maximums, 48 bytes in all. Versions 31
        // to 38 have room for one fog pair only, taken from rangeMin, so rangeMax never reaches
        // those files.
        if (version >= 39)
        {
            for (float value : rangeMin)
                out.F32(value);
            for (float value : rangeMax)
                out.F32(value);
        }
        else if (version >= 31)
        {
            out.F32(rangeMin[0]).F32(rangeMin[1]);
        }
        if (version >= 40)
        {
            out.U32(static_cast<uint32_t>(cullGroups.size()));
            for (const Cutoff& cutoff : cullGroups)
                out.I32(cutoff.group).F32(cutoff.minimum).F32(cutoff.maximum);
        }
        if (version >= 31)
            out.F32(colours[3][0]).F32(colours[3][1]).F32(colours[3][2]);
        if (version >= 36)
            out.F32(colours[4][0]).F32(colours[4][1]).F32(colours[4][2]);
        out.F32(spawnPosition[0]).F32(spawnPosition[1]).F32(spawnPosition[2]);
        if (version >= 33)
            out.F32(spawnRotation[0]).F32(spawnRotation[1]).F32(spawnRotation[2]).F32(spawnRotation[3]);
        LongString(out, skyDome);
        // Five length-prefixed strings stand between the sky dome and the next section, and a
        // reader has to step over each by its own length.
        if (version >= 34)
            for (int reserved = 0; reserved < 5; ++reserved)
                LongString(out, "(invalid)");
        if (version >= 37 && settingsOmitted == 0)
        {
            // The block size counts the colour count as well as the colours but not itself: two
            // colours give 4 + 2 * 12 = 28. It lets a reader skip colours it does not take.
            out.U32(static_cast<uint32_t>(4 + favouriteColours.size() * 12));
            out.U32(static_cast<uint32_t>(favouriteColours.size()));
            for (const auto& colour : favouriteColours)
                out.F32(colour[0]).F32(colour[1]).F32(colour[2]);
        }
        if (version <= 2)
            return out.bytes;
        out.U32(static_cast<uint32_t>(objects.size()));
        for (const Object& object : objects)
        {
            out.U64(object.objectID).U32(object.templateID);
            if (version >= 38)
                out.U32(object.kind);
            if (version >= 32)
                out.U32(object.glomID);
            out.F32(object.position[0]).F32(object.position[1]).F32(object.position[2]);
            out.F32(object.rotation[0])
                .F32(object.rotation[1])
                .F32(object.rotation[2])
                .F32(object.rotation[3]);
            out.F32(object.scale).U32(static_cast<uint32_t>(object.config.size())).Units(object.config);
            if (version >= 7)
            {
                out.U32(object.namedEntries);
                // The filler is 64 bytes plus 85 per entry, so 2 entries give 234 bytes. A reader
                // that misjudges this length lands in 0xAB bytes or inside the next object instead
                // of at its start.
                if (object.namedEntries > 0)
                    out.bytes.insert(out.bytes.end(), 64 + object.namedEntries * 85, 0xAB);
            }
        }
        // Versions 3 and 4 end after the objects, without even a zero sound count.
        if (version < 5)
            return out.bytes;
        out.U32(static_cast<uint32_t>(sounds.size()));
        for (const Sound& sound : sounds)
        {
            out.F32(sound.position[0]).F32(sound.position[1]).F32(sound.position[2]);
            if (version >= 35)
            {
                out.U32(static_cast<uint32_t>(sound.config.size())).Units(sound.config);
            }
            else
            {
                std::u16string field = sound.legacyName;
                // The field is always 260 units: a shorter name is padded with zeros and a longer
                // one is cut, with no terminator left.
                field.resize(260, u'\0');
                out.Units(field);
            }
        }
        if (!writeParticles)
            return out.bytes;
        out.U32(static_cast<uint32_t>(particles.size()));
        for (const Particle& particle : particles)
        {
            out.F32(particle.position[0]).F32(particle.position[1]).F32(particle.position[2]);
            out.F32(particle.rotation[0])
                .F32(particle.rotation[1])
                .F32(particle.rotation[2])
                .F32(particle.rotation[3]);
            // The two zero bytes after the name are not included in its length, so the next
            // emitter starts two bytes later than the length alone suggests.
            out.U32(static_cast<uint32_t>(particle.name.size())).Units(particle.name).U8(0).U8(0);
        }
        return out.bytes;
    }
};
