#include "bricklib/LoadXMLOperation.h"

#include "PrimitiveXMLReader.h"

#include <utility>

namespace BRIK
{

BrickDatabase::LoadXMLOperation::LoadXMLOperation(BrickDatabase* database, uint32_t designID,
                                                  OperationManager& manager)
    : Operation(manager), primitive(new Primitive(database, designID))
{
    context.primitive = primitive.Get();
    context.parser = &parser;
}

BrickDatabase::LoadXMLOperation::~LoadXMLOperation()
{
    if (parser)
        XML_ParserFree(parser);
}

void BrickDatabase::LoadXMLOperation::Execute()
{
    // A packed text is unpacked into a text of this thread, which it also frees.
    AString unpackedText;
    if (packed)
    {
        unpacked = packed->Unpack(unpackedText);
        if (!unpacked)
            return;
    }
    const AString& source = packed ? unpackedText : text;
    // The parser is made and freed on the thread that parses: its blocks come from and go back to that
    // thread's own heap, where a parser made by the reading thread and freed by a worker made every worker
    // queue for the reading thread's heap.
    parser = XML_ParserCreate(nullptr);
    context.ok = parser != nullptr;
    if (!parser)
        return;
    PrimitiveXMLReader::Install(parser, context);
    const XML_Status status =
        XML_Parse(parser, source.GetBuffer(), static_cast<int>(source.GetLength()), XML_TRUE);
    XML_ParserFree(parser);
    parser = nullptr;
    if (!packed)
        parsedText = std::move(text);
    context.customField = nullptr;
    succeeded = status == XML_STATUS_OK && context.ok;
}

} // namespace BRIK
