/*
 * Gives the storage tests a mounted memory volume and short helpers for text, open modes and
 * files. SetUp registers the memory classes with the object factory and then opens the volume
 * through the root directory; TearDown lets go of everything in turn. The state lives in
 * library-wide singletons, so tests of one process must not overlap.
 */
#pragma once

#include "bricklib/Directory.h"
#include "bricklib/MemoryDirectory.h"
#include "bricklib/MemoryFile.h"
#include "bricklib/MemoryStorageFactory.h"
#include "bricklib/ObjectFactory.h"
#include "bricklib/ObjectRegistry.h"
#include "bricklib/RootDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace BrikTest
{

using BRIK::Directory;
using BRIK::File;
using BRIK::RefPointer;
using BRIK::String;

// Built from pointer and length, so zero units inside the text are kept.
inline std::u16string Text(const String& s)
{
    return std::u16string(s.GetBuffer(), s.GetLength());
}

inline std::vector<std::u16string> Texts(const BRIK::BasicArray<String>& list)
{
    std::vector<std::u16string> out;
    for (const String& s : list)
        out.push_back(Text(s));
    return out;
}

// Sharing is off unless asked for: Mode(true, true) reads and writes but shares neither.
inline File::OpenMode Mode(bool read, bool write, bool shareRead = false, bool shareWrite = false)
{
    return File::OpenMode::Make(read, write, shareRead, shareWrite);
}

// A fresh library state with the memory volume mounted, as the library's start leaves it.
class MemoryVolumeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Objects entered by an earlier test must be gone before the root is looked up.
        BRIK::ObjectRegistry::Instance().Clear();
        factory = new BRIK::MemoryStorageFactory();
        RefPointer<BRIK::ObjectFactory> objects = BRIK::ObjectFactory::Instance();
        // Both registrations come before the open below, which needs them to reach the volume. A
        // failed ASSERT here makes gtest skip the test body.
        ASSERT_TRUE(objects->Register(typeid(BRIK::MemoryDirectory), factory.Get(), typeid(Directory),
                                      BRIK::ObjectFactory::kRankMemory));
        ASSERT_TRUE(objects->Register(typeid(BRIK::MemoryFile), factory.Get(), typeid(File),
                                      BRIK::ObjectFactory::kRankMemory));
        root = BRIK::GetRootDirectory();
        memory = root->OpenDirectory(String(u"memory"), false);
        ASSERT_TRUE(memory);
    }

    void TearDown() override
    {
        // The fixture's own references go first, then the registry is emptied for the next test.
        memory = nullptr;
        root = nullptr;
        factory = nullptr;
        BRIK::ObjectRegistry::Instance().Clear();
    }

    // A file of the given bytes below the memory volume, its handle sharing everything.
    RefPointer<File> MakeFile(const char* path, const std::string& bytes)
    {
        RefPointer<File> file = memory->OpenFile(String(path), Mode(true, true, true, true), true);
        EXPECT_TRUE(file);
        // Empty bytes still create the file; just the write is left out.
        if (file && !bytes.empty())
        {
            EXPECT_TRUE(file->Write(bytes.size(), bytes.data()));
        }
        return file;
    }

    std::string ReadAll(const char* path)
    {
        // Shares reading and writing, so a handle from MakeFile may still be open.
        RefPointer<File> file = memory->OpenFile(String(path), Mode(true, false, true, true), false);
        if (!file)
            return "<missing>";
        std::string bytes(file->GetSize(), '\0');
        file->Read(bytes.size(), bytes.data());
        return bytes;
    }

    RefPointer<BRIK::MemoryStorageFactory> factory;
    RefPointer<Directory> root;
    RefPointer<Directory> memory;
};

} // namespace BrikTest
