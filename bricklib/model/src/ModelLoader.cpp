/*
 * Collects the problems that a model reader reports and turns them into text. ReportError lists
 * the error and merges its code into errorMask, so the mask tells which kinds occurred and the
 * list keeps the single reports in their order. A description is built by appending: the base
 * writes the code name and any free text, then a derived class adds its detail or versions. The
 * detail names come from the tables below, indexed by the enum values of ModelLoaderErrors.h.
 */
#include "bricklib/ModelLoader.h"

#include "bricklib/ModelLoaderErrors.h"

#include <iterator>

namespace BRIK
{

namespace
{

constexpr const char* kUnknown = "unknown";
constexpr const char* kContentDetails[] = {"empty", "missingQBXMLTag"};
constexpr const char* kCameraDetails[] = {"nonExistingCamera", "missingRefID", "reusedRefID"};
constexpr const char* kBrickDetails[] = {"missingRefID", "reusedRefID", "missingDesignID"};
constexpr const char* kPartDetails[] = {"missingRefID",
                                        "reusedRefID",
                                        "missingDesignID",
                                        "missingMaterial",
                                        "wrongMaterial",
                                        "wrongDecoration",
                                        "notOneMaterial",
                                        "assembly",
                                        "flex",
                                        "misc"};
// Shared by BoneError and RigidError, whose Detail values are the same.
constexpr const char* kRefIDDetails[] = {"missingRefID", "reusedRefID"};
constexpr const char* kBIDetails[] = {"nonExistingCamera", "nonExistingPart"};

} // namespace

const char* ModelLoader::CodeName(int32_t code)
{
    // Matches one single code. A combined mask such as 48 (kBrickError 16 | kPartError 32) matches
    // no case and gives "unknown".
    switch (code)
    {
    case kNoError:
        return "noError";
    case kPathError:
        return "pathError";
    case kVersionError:
        return "versionError";
    case kJointError:
        return "jointError";
    case kCameraError:
        return "cameraError";
    case kBrickError:
        return "brickError";
    case kPartError:
        return "partError";
    case kBoneError:
        return "boneError";
    case kRigidError:
        return "rigidError";
    case kBIError:
        return "biError";
    case kParserError:
        return "parserError";
    case kMiscError:
        return "miscError";
    default:
        return kUnknown;
    }
}

void ModelLoader::Error::AppendDescription(String& text) const
{
    text.AppendNarrow(CodeName(code));
    // Without free text the label is left out too, so a BrickError with detail 2 reads "brickError
    // error detail missingDesignID".
    if (!description.IsEmpty())
    {
        text.AppendNarrow(" Description: ");
        text += description;
    }
}

void ModelLoader::Error::AppendDetail(String& text, uint32_t detail, const char* const* names, uint32_t count)
{
    text.AppendNarrow(" error detail ");
    // The signed details are cast to uint32_t by the callers, so -1 arrives as 4294967295 and this
    // one comparison catches negative and too large values alike.
    text.AppendNarrow(detail < count ? names[detail] : kUnknown);
}

void ModelLoader::ContentError::AppendDescription(String& text) const
{
    // The qualified name calls the base version directly; an unqualified call would be virtual and
    // recurse without end. It comes first so that the code name leads the text.
    Error::AppendDescription(text);
    AppendDetail(text, static_cast<uint32_t>(detail), kContentDetails, std::size(kContentDetails));
}

void ModelLoader::VersionError::AppendDescription(String& text) const
{
    Error::AppendDescription(text);
    text.AppendNarrow(" expected Version ");
    expected.AppendText(text);
    text.AppendNarrow(" actual Version ");
    actual.AppendText(text);
}

void ModelLoader::CameraError::AppendDescription(String& text) const
{
    Error::AppendDescription(text);
    AppendDetail(text, static_cast<uint32_t>(detail), kCameraDetails, std::size(kCameraDetails));
}

void ModelLoader::BrickError::AppendDescription(String& text) const
{
    Error::AppendDescription(text);
    AppendDetail(text, static_cast<uint32_t>(detail), kBrickDetails, std::size(kBrickDetails));
}

void ModelLoader::PartError::AppendDescription(String& text) const
{
    Error::AppendDescription(text);
    AppendDetail(text, detail, kPartDetails, std::size(kPartDetails));
    // An error may be reported without a part, and there is then no design id to read.
    if (part)
    {
        text.AppendNarrow(" design id ");
        text.FromInt(part->designID);
    }
}

void ModelLoader::BoneError::AppendDescription(String& text) const
{
    Error::AppendDescription(text);
    AppendDetail(text, static_cast<uint32_t>(detail), kRefIDDetails, std::size(kRefIDDetails));
}

void ModelLoader::RigidError::AppendDescription(String& text) const
{
    Error::AppendDescription(text);
    AppendDetail(text, static_cast<uint32_t>(detail), kRefIDDetails, std::size(kRefIDDetails));
}

void ModelLoader::BIError::AppendDescription(String& text) const
{
    Error::AppendDescription(text);
    AppendDetail(text, static_cast<uint32_t>(detail), kBIDetails, std::size(kBIDetails));
}

void ModelLoader::ReportError(Error* error)
{
    // Holds a reference before the list grows, so the error is released even if push_back throws.
    // The error must not be null, since its code is read below.
    RefPointer<Error> held(error);
    errors.push_back(held);
    // Codes are single bits: a brick error (16) followed by a part error (32) leaves 48, and
    // repeating a code changes nothing.
    errorMask |= static_cast<uint32_t>(error->code);
}

void ModelLoader::ResetErrors()
{
    // List and mask are emptied together, as a mask left behind would name problems that are no
    // longer listed.
    errors.clear();
    errorMask = 0;
}

} // namespace BRIK
