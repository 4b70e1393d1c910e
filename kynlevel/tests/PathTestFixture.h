/*
 * Surrounds a path with scripted interfaces and moves paths to and from bytes. The constructor
 * registers four recording interfaces, which share one log, and sets their answers; the destructor
 * takes them out of the table again. The answers read the fixture's members when a message
 * arrives, so a case can change the editor state, the terrain height or the next id between calls.
 */
#pragma once

#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetQMManagerMsg.h"
#include "kynlevel/LevelIsQMActiveMsg.h"
#include "kynlevel/LevelMsg7108.h"
#include "kynlevel/LevelPath.h"
#include "kynutil/BoundedReader.h"
#include "kynutil/testing/FailingFile.h"
#include "kynutil/testing/RecordBytes.h"
#include "tests/RecordingEditor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The level, game-object and resource interfaces around a path: the level answers whether the editor is on
// and, when a case gives one, the terrain height; the game-object interface hands out new ids from 1000.
class PathTest : public ::testing::Test
{
protected:
    PathTest()
        : level(KYN_INTERFACE_LEVEL, nullptr, &log), gameObj(KYN_INTERFACE_GAMEOBJ, nullptr, &log),
          resources(KYN_INTERFACE_RESMGR, nullptr, &log), render(KYN_INTERFACE_RENDER, nullptr, &log)
    {
        for (KYNMainInterface* neighbour :
             {static_cast<KYNMainInterface*>(&level), static_cast<KYNMainInterface*>(&gameObj),
              static_cast<KYNMainInterface*>(&resources), static_cast<KYNMainInterface*>(&render)})
            GetKYNInterfaceTable().RegisterInterface(neighbour);
        level.Answer<LevelIsQMActiveMsg>([this](LevelIsQMActiveMsg&) { return editor; });
        level.Answer<LevelGetQMManagerMsg>(
            [this](LevelGetQMManagerMsg& asked)
            {
                // With the editor off the pointer is null and the message also goes unanswered, so
                // a caller sees the same state whichever of the two it tests.
                asked.editor = editor ? &qm : nullptr;
                return editor;
            });
        level.Answer<LevelMsg7108>(
            [this](LevelMsg7108& asked)
            {
                // This tests whether a height was given, not its value, so a terrain height of 0
                // is still answered. On refusal the message's height stays untouched.
                if (!terrainHeight)
                    return false;
                asked.height = *terrainHeight;
                return true;
            });
        gameObj.Answer<KYNGetNewObjectIDMsg>(
            [this](KYNGetNewObjectIDMsg& asked)
            {
                // Kinds are kept in request order: unless a case changes nextID, entry i belongs
                // to id 1000 + i.
                newIDKinds.push_back(asked.kind);
                asked.newID = nextID++;
                return true;
            });
    }
    ~PathTest() override
    {
        // The interfaces are members and die right after this body, so they must leave the table
        // here, or it would keep pointers to destroyed objects.
        for (KYNMainInterface* neighbour :
             {static_cast<KYNMainInterface*>(&level), static_cast<KYNMainInterface*>(&gameObj),
              static_cast<KYNMainInterface*>(&resources), static_cast<KYNMainInterface*>(&render)})
            GetKYNInterfaceTable().UnregisterInterface(neighbour);
    }

    static std::vector<uint8_t> Write(LevelPath& path)
    {
        FailingFile file;
        // A fatal assertion needs a function returning void, so a failed write marks the test as
        // failed and still returns the bytes the file holds.
        EXPECT_TRUE(path.ToFile(file.Get()));
        return file.Bytes();
    }
    // Reads from a copy of exactly the record's bytes, so that a read past them is an ASan fault.
    static bool Read(LevelPath& path, const std::vector<uint8_t>& bytes, size_t* left = nullptr)
    {
        const std::vector<uint8_t> exact(bytes);
        BoundedReader reader(exact.data(), exact.data() + exact.size());
        const bool ok = path.FromBuffer(reader);
        // The remainder is reported on failure too, so a case can see how far a refused record was
        // read.
        if (left != nullptr)
            *left = reader.Remaining();
        return ok;
    }

    // Declared before the interfaces because they take its address: members are built in this
    // order and destroyed in reverse, so the log outlives them.
    InterfaceLog log;
    RecordingEditor qm;
    RecordingInterface level;
    RecordingInterface gameObj;
    RecordingInterface resources;
    RecordingInterface render;
    bool editor = true;
    // Empty by default, which makes the level refuse height requests until a case sets a value.
    std::optional<float> terrainHeight;
    KYNOBJID nextID = 1000;
    std::vector<int32_t> newIDKinds;
};
