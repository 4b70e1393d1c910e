#pragma once

#include "bricklib/AString.h"
#include "bricklib/BasicArray.h"
#include "bricklib/Object.h"
#include "bricklib/RefPointer.h"
#include "bricklib/String.h"

#include <cstdint>

namespace BRIK
{

class StorageScene2;

// Base of the model file readers: they never throw, they collect every problem as an error object.
class ModelLoader : public Object
{
public:
    enum ErrorCode : int32_t
    {
        kNoError = 0,
        kPathError = 1,
        kVersionError = 2,
        kJointError = 4,
        kCameraError = 8,
        kBrickError = 16,
        kPartError = 32,
        kBoneError = 64,
        kRigidError = 128,
        kBIError = 256,
        kParserError = 512,
        kContentError = 1024,
        kMiscError = 2048,
    };

    // One reported problem; its description is built from the fixed names of its code and detail.
    class Error : public Object
    {
    public:
        explicit Error(int32_t code_) : code(code_) {}
        // Appends (never clears first).
        virtual void AppendDescription(String& text) const;

        const int32_t code;
        String description;

    protected:
        // " error detail " and the name of detail in names, "unknown" outside them.
        static void AppendDetail(String& text, uint32_t detail, const char* const* names, uint32_t count);
    };

    class ContentError;
    class VersionError;
    class JointError;
    class CameraError;
    class BrickError;
    class PartError;
    class BoneError;
    class RigidError;
    class BIError;
    class ParserError;

    // The file text as bytes; target is filled (false: the load failed, see errors and errorMask).
    virtual bool Load(const AString& text, StorageScene2& target, uint32_t options) = 0;

    // The loader takes over the caller's new error.
    void ReportError(Error* error);
    void ResetErrors();

    // The name of a code, "unknown" for one not in the table.
    static const char* CodeName(int32_t code);

    BasicArray<RefPointer<Error>> errors;
    uint32_t errorMask = 0;
};

} // namespace BRIK
