/*
 * Gives model load and save tests one shared path: a fixture file becomes a byte string, Load or
 * LoadEx puts it into the public scene, a save brings bytes back out, and the reader turns bytes
 * into a StorageScene2 tree that a test can inspect. Both loads report into the same two brick
 * lists, which a test checks after the call.
 */
#pragma once

#include "SceneTestSupport.h"

#include "bricklib/AString.h"
#include "bricklib/QVDBSImplementation.h"

#include <fstream>
#include <sstream>
#include <string>

namespace BRIK::ApiTest
{

// A public scene with the model files of the fixtures folder, saving and reading back through the readers.
struct ModelFileFixture : QVSceneFixture
{
    static std::string FixtureBytes(const char* name)
    {
        // The path is relative to the working directory; a file that cannot be opened gives an
        // empty string, not an error.
        std::ifstream in(std::string("fixtures/") + name, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
    static const uint8_t* Data(const std::string& bytes)
    {
        return reinterpret_cast<const uint8_t*>(bytes.data());
    }
    static uint32_t Size(const std::string& bytes) { return static_cast<uint32_t>(bytes.size()); }

    bool Load(const std::string& bytes)
    {
        return qv->Load(Data(bytes), Size(bytes), invalid.Get(), rejected.Get());
    }
    bool LoadEx(const std::string& bytes, const Matrix3D* at = nullptr, uint64_t identifier = 0)
    {
        return qv->LoadEx(Data(bytes), Size(bytes), at, identifier, invalid.Get(), rejected.Get());
    }
    // The bytes of a Save, empty when it failed.
    std::string Saved(bool centre = false)
    {
        const uint8_t* bytes = nullptr;
        uint32_t count = 0;
        if (!qv->Save(bytes, count, centre))
            return std::string();
        // Copied, because the next save replaces the scene's records and the bytes they hold.
        return std::string(reinterpret_cast<const char*>(bytes), count);
    }
    static RefPointer<StorageScene2> Read(const std::string& bytes)
    {
        RefPointer<StorageScene2> model;
        // ASSERT cannot be used in a function that returns a value, so a failed read is recorded
        // and the test runs on.
        EXPECT_TRUE(QVDBSImplementation::ReadModel(AString(bytes.data(), Size(bytes)), model));
        return model;
    }
    static BasicArray<String> MetaNames(const StorageScene2& model)
    {
        BasicArray<String> names;
        for (const StorageScene2::Meta& meta : model.meta)
            names.push_back(meta.name);
        return names;
    }
    static const String* MetaValue(const StorageScene2& model, const char* meta, const char* key)
    {
        // A record of the right name without the key does not end the search. The result points
        // into the model, which must outlive it, and is null when nothing matches.
        for (const StorageScene2::Meta& record : model.meta)
            if (record.name == String(meta))
                for (const auto& attribute : record.attributes)
                    if (attribute.name == String(key))
                        return &attribute.value;
        return nullptr;
    }

    RefPointer<QVBrickListImplementation> invalid{new QVBrickListImplementation()};
    RefPointer<QVBrickListImplementation> rejected{new QVBrickListImplementation()};
};

} // namespace BRIK::ApiTest
