// Hostile model files ordered by the alignment rules: each brick under the rule of its own design, as a
// scene's bricks are matched, and all parts gathered under every rule, as an assembly file is (its design
// comes from the file's name, so any rule can meet any content).
#include "bricklib/AlignmentTable.h"
#include "bricklib/ModelLoaderQBXML4.h"
#include "bricklib/ModelLoaderQBXML5.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return 0;
    static const BRIK::AlignmentTable table = BRIK::AlignmentTable::FromCatalogue();
    const BRIK::AString text(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size));
    BRIK::RefPointer<BRIK::StorageScene2> model(new BRIK::StorageScene2());
    BRIK::RefPointer<BRIK::ModelLoaderQBXML5> loader5(new BRIK::ModelLoaderQBXML5());
    if (!loader5->Load(text, *model, 0))
    {
        model->Clear();
        BRIK::RefPointer<BRIK::ModelLoaderQBXML4> loader4(new BRIK::ModelLoaderQBXML4());
        if (!loader4->Load(text, *model, 0))
            return 0;
    }
    for (const auto& brick : model->bricks)
        if (const BRIK::AlignmentTable::Row* row = table.Find(brick->designID))
            BRIK::AlignmentTable::Apply(*row, *brick);
    for (const BRIK::AlignmentTable::Row& row : table.rows)
    {
        BRIK::StorageScene2::Brick assembly(row.designID);
        for (const auto& brick : model->bricks)
            for (const auto& part : brick->parts)
                assembly.parts.push_back(part);
        BRIK::AlignmentTable::Apply(row, assembly);
    }
    return 0;
}
