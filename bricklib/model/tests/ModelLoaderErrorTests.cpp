/*
 * Checks how loader errors describe themselves, how a loader collects them, and how long they keep
 * the part they refer to. Errors are created with new and handed over as raw pointers, which
 * Describe or ReportError then takes into its keeping. The expected strings are compared whole, so
 * a change of wording, spacing or order in a description fails here.
 */
#include "ModelTestSupport.h"
#include "bricklib/ModelLoaderErrors.h"

#include <gtest/gtest.h>

namespace BrikTest
{
namespace
{

using BRIK::ModelLoader;
using BRIK::RefPointer;
using BRIK::StorageScene2;
using BRIK::Version;

// The RefPointer takes hold of the raw error and lets it go on return, so a pointer passed in must
// not be used again afterwards.
std::string Describe(ModelLoader::Error* raw)
{
    RefPointer<ModelLoader::Error> error(raw);
    BRIK::String text;
    error->AppendDescription(text);
    return Narrow(text);
}

TEST(ModelLoaderErrorTest, DescriptionsNameCodeAndDetail)
{
    RefPointer<StorageScene2::Part> part(new StorageScene2::Part(5));
    const std::pair<ModelLoader::Error*, const char*> cases[] = {
        {new ModelLoader::VersionError(Version(5, 0), Version(4, 0)),
         "versionError expected Version 5 actual Version 4"},
        {new ModelLoader::VersionError(Version(4, 0), Version(1, 0, 0, 3)),
         "versionError expected Version 4 actual Version 1.0.0.3"},
        {new ModelLoader::PartError(part.Get(), 4), "partError error detail wrongMaterial design id 5"},
        {new ModelLoader::PartError(nullptr, 4), "partError error detail wrongMaterial"},
        {new ModelLoader::PartError(nullptr, 6), "partError error detail notOneMaterial"},
        {new ModelLoader::CameraError(7), "cameraError error detail unknown"},
        {new ModelLoader::CameraError(-1), "cameraError error detail unknown"},
        {new ModelLoader::ContentError(1), "unknown error detail missingQBXMLTag"},
        {new ModelLoader::BrickError(2), "brickError error detail missingDesignID"},
        {new ModelLoader::BoneError(1), "boneError error detail reusedRefID"},
        {new ModelLoader::RigidError(0), "rigidError error detail missingRefID"},
        {new ModelLoader::BIError(1), "biError error detail nonExistingPart"},
        {new ModelLoader::JointError(), "jointError"},
        {new ModelLoader::ParserError(), "parserError"},
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(text, Describe(error));

    RefPointer<ModelLoader::Error> described(new ModelLoader::BIError(0));
    described->description = BRIK::String(u"seen");
    // The same string is passed twice because AppendDescription must add to what is there, with no
    // separator, and must leave the error itself unchanged.
    BRIK::String twice;
    described->AppendDescription(twice);
    described->AppendDescription(twice);
    EXPECT_EQ(
        "biError Description: seen error detail nonExistingCamerabiError Description: seen error detail "
        "nonExistingCamera",
        Narrow(twice));
}

// A loader with nothing to read: only the error list is under test here.
struct NullLoader : ModelLoader
{
    bool Load(const BRIK::AString&, StorageScene2&, uint32_t) override { return false; }
};

TEST(ModelLoaderErrorTest, ReportingOrsCodesAndResetEmpties)
{
    RefPointer<NullLoader> loader(new NullLoader());
    loader->ReportError(new ModelLoader::VersionError(Version(5, 0), Version(4, 0)));
    loader->ReportError(new ModelLoader::ParserError());
    // 514 is 512 + 2, one bit for each of the two codes.
    EXPECT_EQ(514u, loader->errorMask);
    ASSERT_EQ(2u, loader->errors.size());
    EXPECT_EQ(ModelLoader::kVersionError, loader->errors[0]->code);
    EXPECT_EQ(ModelLoader::kParserError, loader->errors[1]->code);
    loader->ResetErrors();
    EXPECT_EQ(0u, loader->errorMask);
    EXPECT_TRUE(loader->errors.empty());
    loader->ReportError(new ModelLoader::PartError(nullptr, 1));
    loader->ReportError(new ModelLoader::PartError(nullptr, 2));
    // Two errors of the same code share a bit, so the mask is 32 and not 64.
    EXPECT_EQ(32u, loader->errorMask);
    EXPECT_STREQ("unknown", ModelLoader::CodeName(1024));
    EXPECT_STREQ("miscError", ModelLoader::CodeName(2048));
    EXPECT_STREQ("pathError", ModelLoader::CodeName(1));
}

TEST(ModelLoaderErrorTest, PartErrorKeepsItsPartAlive)
{
    RefPointer<ModelLoader::Error> error;
    {
        RefPointer<StorageScene2::Part> part(new StorageScene2::Part(9));
        // The inner scope ends the test's own reference; reading design id 9 afterwards works only
        // if the error holds one too.
        error = new ModelLoader::PartError(part.Get(), 3);
    }
    BRIK::String text;
    error->AppendDescription(text);
    EXPECT_EQ("partError error detail missingMaterial design id 9", Narrow(text));
}

} // namespace
} // namespace BrikTest
