#pragma once

#include "bricklib/AString.h"
#include "bricklib/BrickDatabase.h"
#include "bricklib/Operation.h"
#include "bricklib/Primitive.h"
#include "bricklib/PrimitiveParseContext.h"
#include "bricklib/RefPointer.h"

#include <expat.h>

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

    const RefPointer<Primitive>& GetPrimitive() const { return primitive; }
    bool Succeeded() const { return succeeded; }
    uint32_t GetDesignID() const { return primitive->designID; }
    const PrimitiveParseContext& GetContext() const { return context; }
    void ReleaseParsedText() { parsedText.Clear(); }

private:
    RefPointer<Primitive> primitive;
    XML_Parser parser = nullptr;
    PrimitiveParseContext context;
    bool succeeded = false;
    AString parsedText;
};

} // namespace BRIK
