#include "bricklib/LoadXMLOperation.h"

#include "PrimitiveXMLReader.h"

namespace BRIK
{

BrickDatabase::LoadXMLOperation::LoadXMLOperation(BrickDatabase* database, uint32_t designID,
                                                  OperationManager& manager)
    : Operation(manager), primitive(new Primitive(database, designID)), parser(XML_ParserCreate(nullptr))
{
    context.primitive = primitive.Get();
    context.parser = &parser;
    context.ok = parser != nullptr;
    if (parser)
        PrimitiveXMLReader::Install(parser, context);
}

BrickDatabase::LoadXMLOperation::~LoadXMLOperation()
{
    if (parser)
        XML_ParserFree(parser);
}

void BrickDatabase::LoadXMLOperation::Execute()
{
    if (!parser)
        return;
    const XML_Status status =
        XML_Parse(parser, text.GetBuffer(), static_cast<int>(text.GetLength()), XML_TRUE);
    XML_ParserFree(parser);
    parser = nullptr;
    text.Clear();
    context.customField = nullptr;
    succeeded = status == XML_STATUS_OK && context.ok;
}

} // namespace BRIK
