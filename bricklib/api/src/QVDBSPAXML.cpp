// The PAXML import: a parts inventory's XML list of loose bricks and assemblies with their colours and
// decorations, turned into new bricks of the facade's templates.
#include "bricklib/QVBrickListImplementation.h"
#include "bricklib/QVDBSImplementation.h"
#include "bricklib/TraceHook.h"
#include "bricklib/Version.h"
#include "bricklib/XMLDOM.h"

namespace BRIK
{
namespace
{

// The attribute as a decimal unsigned number; false when it is missing or does not read as one.
bool ReadNumber(const XMLDOMNode& element, const char16_t* name, uint32_t& value)
{
    String text;
    // A missing attribute leaves value untouched.
    if (!element.GetAttribute(String(name), text))
        return false;
    uint32_t cursor = 0;
    return text.ParseUInt32(value, cursor);
}

bool Named(const XMLDOMNode& element, const char16_t* name)
{
    return element.name == String(name);
}

// A "SubMaterial" or "Decoration" child of a brick or part applied to the part; anything else, a missing
// attribute or a surface outside the part changes nothing, and surface 0 never takes a decoration.
void ApplySurface(const XMLDOMNode& child, QVBrickImplementation& brick, uint32_t part)
{
    // The bound for both kinds of child. A part with three surfaces takes materials on 0 to 2 and
    // decorations on 1 and 2.
    const uint32_t surfaces = brick.GetNumberOfSurfaces(part);
    uint32_t surface = 0;
    uint32_t value = 0;
    if (Named(child, u"SubMaterial"))
    {
        if (ReadNumber(child, u"surfaceID", surface) && ReadNumber(child, u"materialID", value) &&
            surface < surfaces)
            brick.SetMaterial(part, surface, value);
    }
    else if (Named(child, u"Decoration"))
    {
        if (ReadNumber(child, u"surfaceID", surface) && ReadNumber(child, u"decorationID", value) &&
            surface >= 1 && surface < surfaces)
            brick.SetDecoration(part, surface, value);
    }
}

void ApplySurfaces(const XMLDOMNode& element, QVBrickImplementation& brick, uint32_t part)
{
    for (const RefPointer<XMLDOMNode>& child : element.children)
        ApplySurface(*child, brick, part);
}

// Always returns false, so that a caller can trace the reason and leave in one statement.
bool Refuse(const char* why)
{
    String text("PAXML: the document is refused: ");
    text.AppendNarrow(why);
    TraceHook::Instance().Trace(text, true);
    return false;
}

} // namespace

// Faults of the document as a whole refuse it before target is touched. Faults of a single item
// only skip that item, so true can also mean that few or no bricks were added.
bool QVDBSImplementation::ImportPAXML(const char* bytes, uint32_t size, QVBrickListImplementation& target)
{
    const RefPointer<XMLDOM> document(new XMLDOM());
    if (!bytes || !document->Parse(bytes, size))
        return Refuse("it is no well-formed XML");
    if (!Named(*document, u"PAXML"))
        return Refuse("its root is not PAXML");
    uint32_t major = 0;
    uint32_t minor = 0;
    if (!ReadNumber(*document, u"versionMajor", major) || !ReadNumber(*document, u"versionMinor", minor))
        return Refuse("its version is missing");
    // Only a lower bound: 0.9 is refused, while 1.0 and any later version go on.
    if (Version(major, minor) < Version(1, 0))
        return Refuse("its version is below 1.0");
    const XMLDOMNode* bag = document->FindChild(String(u"Bag"));
    if (!bag)
        return Refuse("it has no Bag");
    for (const RefPointer<XMLDOMNode>& item : bag->children)
    {
        uint32_t designID = 0;
        uint32_t material = 0;
        RefPointer<QVBrickImplementation> brick;
        if (Named(*item, u"Brick"))
        {
            if (!ReadNumber(*item, u"designID", designID) || !ReadNumber(*item, u"materialID", material))
                continue;
            QVBrickImplementation* made = GetTemplate(designID);
            // A template without parts is skipped because the material below goes to part 0.
            if (!made || made->parts.empty())
                continue;
            // The template is shared through the cache, so it is cloned before any change.
            // Colouring it directly would colour every later brick of that design.
            brick = made->CloneBrick();
            // The item's own material goes to surface 0 before the children are applied, so a
            // SubMaterial child for surface 0 has the last word.
            brick->SetMaterial(0, 0, material);
            ApplySurfaces(*item, *brick, 0);
        }
        else if (Named(*item, u"Assembly"))
        {
            if (!ReadNumber(*item, u"designID", designID))
                continue;
            QVBrickImplementation* made = GetTemplate(designID);
            if (!made)
                continue;
            // Parts of the assembly that no Part element names keep the materials of the template.
            brick = made->CloneBrick();
            for (const RefPointer<XMLDOMNode>& part : item->children)
            {
                uint32_t partDesign = 0;
                // A Part element lacking its design or material is skipped alone, and the rest of
                // the assembly is still applied.
                if (!Named(*part, u"Part") || !ReadNumber(*part, u"designID", partDesign) ||
                    !ReadNumber(*part, u"materialID", material))
                    continue;
                // The search goes on after a match, so one Part element colours every part of that
                // design: with designs 10, 20, 10 in the brick, an element for 10 reaches parts 0
                // and 2.
                for (uint32_t i = 0; i < brick->GetNumberOfParts(); ++i)
                    if (brick->GetPartDesignID(i) == partDesign)
                    {
                        brick->SetMaterial(i, 0, material);
                        ApplySurfaces(*part, *brick, i);
                    }
            }
        }
        // Still null for an element that is neither Brick nor Assembly, which is thereby ignored.
        if (brick)
            target.AddBrick(brick.Get());
    }
    return true;
}

} // namespace BRIK
