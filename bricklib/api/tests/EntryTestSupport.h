#pragma once

#include "ApiTestSupport.h"
#include "ArchiveTestSupport.h"

#include "bricklib/ObjectRegistry.h"
#include "bricklib/QVClickStickImplementation.h"
#include "bricklib/QVDBS.h"
#include "bricklib/QVDBSImplementation.h"
#include "bricklib/QVHingeAlignManipulatorImplementation.h"
#include "bricklib/QVHingeManipulatorImplementation.h"
#include "bricklib/QVSceneImplementation.h"
#include "bricklib/RootDirectory.h"
#include "bricklib/SyntheticPrimitive.h"
#include "bricklib/Thread.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace BRIK::ApiTest
{

using Testing::SyntheticPrimitive;

// The entry's synthetic archive: the standard primitives, two 2 x 2 bricks of four surfaces and an assembly
// of two of the second with a 1 x 1 plate between them (the database makes no bricks of its own of the
// primitives an assembly uses).
constexpr uint32_t kFourSurfaces = 9201;
constexpr uint32_t kTwinPart = 9202;
constexpr uint32_t kTwinAssembly = 9300;

// An assembly file of one-bone parts of the designs, each 1 further along x, every material 1.
inline std::string AssemblyFile(uint32_t designID, std::initializer_list<uint32_t> parts)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QBXML versionMajor=\"5\" versionMinor=\"0\">\n"
        "<Bricks><Brick refID=\"0\" designID=\"" +
        std::to_string(designID) + "\">";
    int index = 0;
    for (uint32_t part : parts)
    {
        const std::string ref = std::to_string(index);
        text += "<Part refID=\"" + ref + "\" designID=\"" + std::to_string(part) +
                "\" materials=\"1\"><Bone refID=\"" + ref + "\" transformation=\"1,0,0,0,1,0,0,0,1," + ref +
                ",0,0\"/></Part>";
        ++index;
    }
    return text + "</Brick></Bricks>\n</QBXML>\n";
}

// The members of a brick archive: its info file, the primitive files and the further files given.
inline std::vector<std::pair<std::string, std::string>>
ArchiveFiles(const BasicArray<SyntheticPrimitive>& primitives,
             const std::vector<std::pair<std::string, std::string>>& extra = {})
{
    std::vector<std::pair<std::string, std::string>> files;
    files.emplace_back("info.xml", "<BrickDatabase><Bricks version=\"1.0.0.0\"/></BrickDatabase>");
    for (const SyntheticPrimitive& primitive : primitives)
        files.emplace_back("Primitives/" + std::to_string(primitive.designID) + ".xml", primitive.ToXML());
    files.insert(files.end(), extra.begin(), extra.end());
    return files;
}

inline std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& files)
{
    std::vector<ArchiveTest::ZipMember> members;
    for (const auto& [name, data] : files)
        members.push_back({name, data, 8});
    return ArchiveTest::BuildZip(members);
}

inline BasicArray<SyntheticPrimitive> EntryPrimitives()
{
    BasicArray<SyntheticPrimitive> primitives = Testing::TestBrickDatabase::StandardPrimitives();
    for (uint32_t design : {kFourSurfaces, kTwinPart})
    {
        SyntheticPrimitive four = SyntheticPrimitive::Brick(design, 2, 2);
        four.faces = 4;
        primitives.push_back(four);
    }
    return primitives;
}

inline std::vector<std::pair<std::string, std::string>> EntryFiles()
{
    return ArchiveFiles(
        EntryPrimitives(),
        {{"Assemblies/9300.qbxml",
          AssemblyFile(kTwinAssembly, {kTwinPart, Testing::TestBrickDatabase::kPlate1x1, kTwinPart})}});
}

inline const std::string& EntryArchive()
{
    static const std::string archive = ZipOf(EntryFiles());
    return archive;
}

inline QVDBSImplementation* ImplementationOf(QVDBS* facade)
{
    return static_cast<QVDBSImplementation*>(facade);
}

// A facade of the bytes as the game opens its archive, the caller's reference taken over; null on failure.
inline RefPointer<QVDBSImplementation> Open(const std::string& bytes, const char16_t* name = u"Tessar",
                                            int32_t major = 0, int32_t minor = 0)
{
    return Adopt(
        ImplementationOf(CreateQVDBS(bytes.data(), static_cast<int32_t>(bytes.size()), name, major, minor)));
}

// No database alive, the calling thread detached and no memory volume mounted (so no storage factory).
inline bool LibraryIsEmpty()
{
    return QVDBSImplementation::GetInstanceCount() == 0 && Thread::Current() == nullptr &&
           !GetRootDirectory()->FindLiveChild(String(u"memory"));
}

// Each case starts and must end with an empty library.
struct EntryFixture : ::testing::Test
{
    void SetUp() override
    {
        ObjectRegistry::Instance().Clear();
        ASSERT_TRUE(LibraryIsEmpty());
    }
    void TearDown() override
    {
        EXPECT_TRUE(LibraryIsEmpty()) << "a database or the library's set-up was left";
    }
};

// A database of the entry's archive for each case.
struct FacadeFixture : EntryFixture
{
    void SetUp() override
    {
        EntryFixture::SetUp();
        facade = Open(EntryArchive());
        ASSERT_TRUE(facade);
    }
    void TearDown() override
    {
        facade = nullptr;
        EntryFixture::TearDown();
    }

    RefPointer<QVDBSImplementation> facade;
};

} // namespace BRIK::ApiTest
