#pragma once

#include "bricklib/AString.h"
#include "bricklib/BrickDatabase.h"
#include "bricklib/Operation.h"
#include "bricklib/Primitive.h"
#include "bricklib/PrimitiveParseContext.h"
#include "bricklib/RefPointer.h"

#include <expat.h>

#include <memory>

namespace BRIK
{

// Parses one primitive file into a new primitive as an operation of the operation threads.
class BrickDatabase::LoadXMLOperation : public Operation
{
public:
    LoadXMLOperation(BrickDatabase* database, uint32_t designID,
                     OperationManager& manager = OperationManager::Instance());
    ~LoadXMLOperation() override;

    // Feeds the whole text in one final call; the text is let go afterwards. Its block is freed by
    // ReleaseParsedText or with the operation, on the thread that read the text: freed by the parsing
    // worker, the reading thread's blocks made the workers queue for that thread's heap.
    void Execute() override;

    AString text;

    // A text still packed as its archive holds it, read on the reading thread under the file-system lock and
    // unpacked by Execute on the parsing thread, so that the workers inflate side by side.
    class PackedText
    {
    public:
        virtual ~PackedText() = default;
        // The whole text into out; false when it does not unpack (a damaged member).
        virtual bool Unpack(AString& out) const = 0;
    };
    std::unique_ptr<PackedText> packed;
    // False once a packed text failed to unpack: the file counts as not opened.
    bool Unpacked() const { return unpacked; }

    const RefPointer<Primitive>& GetPrimitive() const { return primitive; }
    bool Succeeded() const { return succeeded; }
    uint32_t GetDesignID() const { return primitive->designID; }
    const PrimitiveParseContext& GetContext() const { return context; }
    void ReleaseParsedText()
    {
        parsedText.Clear();
        packed.reset();
    }

private:
    RefPointer<Primitive> primitive;
    XML_Parser parser = nullptr;
    PrimitiveParseContext context;
    bool succeeded = false;
    bool unpacked = true;
    AString parsedText;
};

} // namespace BRIK
