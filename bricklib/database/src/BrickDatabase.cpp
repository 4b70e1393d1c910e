/*
 * Builds the brick catalogue from the archive's folders and fits model bricks to it. The
 * constructor reads just the version; Load then reads the primitive files on the calling thread
 * while workers unpack and parse them, and collects the results once the queue is finished.
 * Assemblies come next, because they look up those primitives, and the primitives that no assembly
 * used become bricks of one part. MatchBrick later relies on these records to bring a model's
 * parts into the same order.
 */
#include "bricklib/BrickDatabase.h"

#include "QBXML4Values.h"

#include "bricklib/ConnectionKindTables.h"
#include "bricklib/LoadXMLOperation.h"
#include "bricklib/ModelLoaderQBXML4.h"
#include "bricklib/ModelLoaderQBXML5.h"
#include "bricklib/OperationQueue.h"
#include "bricklib/ReadWholeFile.h"
#include "bricklib/TraceHook.h"
#include "bricklib/XMLDOMAString.h"
#include "bricklib/ZipStorageDirectory.h"

#include <algorithm>
#include <memory>

namespace BRIK
{

namespace
{

constexpr File::OpenMode kReadShared = File::OpenMode::Make(true, false, true, false);

// The decimal number at the start of a name; 0 when it starts with no digit.
uint32_t LeadingNumber(const String& name)
{
    uint64_t value = 0;
    for (uint32_t i = 0; i < name.GetLength(); ++i)
    {
        const char16_t c = name.GetBuffer()[i];
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + static_cast<uint64_t>(c - u'0');
        // Clamped after each digit: the largest step, 4294967295 * 10 + 9, still fits in 64 bits,
        // so a long run of digits ends at 4294967295 instead of wrapping round.
        if (value > 0xFFFFFFFFull)
            value = 0xFFFFFFFFull;
    }
    return static_cast<uint32_t>(value);
}

// The decimal number at the start of a value, as a float, read without the locale as every attribute of the
// database's files is.
float LeadingFloat(const String& value)
{
    std::string narrow;
    // Replaced before the cut to one byte, which could otherwise make a digit of a foreign
    // character: U+0131 would become 0x31, the digit 1.
    for (uint32_t i = 0; i < value.GetLength(); ++i)
        narrow += static_cast<char>(value.GetBuffer()[i] < 128 ? value.GetBuffer()[i] : '?');
    return QBXML4Values::Float(narrow.c_str());
}

bool Matches(const String& name, const char* pattern)
{
    return PathComponents::MatchWildcard(name, String(pattern));
}

// Primitive files parsed one after another by one worker. An operation of the pool takes its lock as it
// is handed out and as it ends, and wakes the next worker and the waiting reader: for one small file that
// cost the workers as much as the parse, and fourteen workers queued for the lock.
class ParseRun : public Operation
{
public:
    explicit ParseRun(OperationManager& manager) : Operation(manager) {}

    void Execute() override
    {
        for (BrickDatabase::LoadXMLOperation* file : files)
        {
            // A file whose parse throws counts as not parsed, as it did as an operation of its own; the
            // rest of the run still parses.
            try
            {
                file->Execute();
            }
            catch (...)
            {
            }
        }
    }

    // Lets go of the texts of the files, on the thread that read them.
    void ReleaseTexts()
    {
        for (BrickDatabase::LoadXMLOperation* file : files)
            file->ReleaseParsedText();
    }

    // Owned by the load, which outlives the run.
    BasicArray<BrickDatabase::LoadXMLOperation*> files;
};

// A primitive file of a zip archive as the archive holds it: the reading thread copies its bytes under the
// file-system lock and the worker inflates them, so that inflating no longer runs one file after another
// on the reading thread.
class PackedMemberText : public BrickDatabase::LoadXMLOperation::PackedText
{
public:
    bool Unpack(AString& out) const override
    {
        // Unpacked into a local text, so that out stays untouched when the member is damaged. An
        // empty member has nothing to inflate and succeeds with an empty text.
        AString bytes;
        if (member.uncompressedSize > 0)
        {
            if (!bytes.Reserve(member.uncompressedSize) ||
                !member.Unpack(reinterpret_cast<uint8_t*>(bytes.GetWritableBuffer())))
                return false;
            bytes.SetLength(member.uncompressedSize);
        }
        out = std::move(bytes);
        return true;
    }

    // Filled by the reading thread before the run is queued, then read by the worker.
    ZipPackedMember member;
};

// Takes the files whose packed text did not unpack out of the ids and the operations, as files that did not
// open never entered them. packedIds holds, beside each id, its packed operation or null.
void DropUnpackedFiles(const BasicArray<const BrickDatabase::LoadXMLOperation*>& packedIds,
                       BasicArray<uint32_t>& ids,
                       BasicArray<RefPointer<BrickDatabase::LoadXMLOperation>>& operations)
{
    // A null entry stands for a file that was read as plain text, so it cannot fail here.
    auto failed = [](const BrickDatabase::LoadXMLOperation* operation)
    { return operation && !operation->Unpacked(); };
    if (std::none_of(packedIds.begin(), packedIds.end(), failed))
        return;
    // Closes the gaps in place: ids {10, 20, 30} with 20 failed become {10, 30}. The same index
    // must mean the same file in ids and packedIds. This pass comes before the erase below, which
    // can free the operations that packedIds points to.
    size_t kept = 0;
    for (size_t i = 0; i < ids.size(); ++i)
        if (!failed(packedIds[i]))
            ids[kept++] = ids[i];
    ids.resize(kept);
    // Filtered by the operation itself and not by index, because a file whose text could not be
    // read has an id but no entry here.
    operations.erase(std::remove_if(operations.begin(), operations.end(),
                                    [&](const RefPointer<BrickDatabase::LoadXMLOperation>& operation)
                                    { return failed(operation.Get()); }),
                     operations.end());
}

String Quoted(uint32_t number)
{
    String text("\"");
    text.AppendNumber(static_cast<uint64_t>(number));
    text.AppendNarrow("\"");
    return text;
}

} // namespace

BrickDatabase::BrickDatabase(Directory* directory_, TraceHook* trace, OperationManager* manager)
    : directory(directory_), m_trace(trace), m_manager(manager)
{
    FillPlanarKindTables();
    FillAxleTypeTable();
    if (!directory)
        return;
    // A missing or unreadable info.xml is no error: the version keeps its default value, and Load
    // does not depend on it.
    RefPointer<File> info = directory->OpenFile(String("info.xml"), kReadShared, false);
    if (!info)
        return;
    XMLDOMAString document;
    if (!document.ParseFile(*info))
        return;
    const XMLDOMNodeAString* bricksElement = document.FindChild(AString("Bricks"));
    String text;
    if (bricksElement && bricksElement->GetAttribute(AString("version"), text))
        version.Parse(text);
}

BrickDatabase::~BrickDatabase() = default;

void BrickDatabase::Trace(const String& text) const
{
    (m_trace ? *m_trace : TraceHook::Instance()).Trace(text, true);
}

void BrickDatabase::TraceVerbose(const String& text) const
{
    (m_trace ? *m_trace : TraceHook::Instance()).TraceVerbose(text, true);
}

// Without rules of its own the base class accepts any assembly and leaves its parts in file order.
bool BrickDatabase::AlignAssembly(StorageScene2::Brick&)
{
    return true;
}

// True makes MatchBrick leave the parts as they are, with their number compared to the record but
// not their designs.
bool BrickDatabase::KeepsFileOrder(uint32_t) const
{
    return false;
}

// True makes MatchBrick order the parts by AlignAssembly instead of by design id.
bool BrickDatabase::HasAlignmentRule(uint32_t) const
{
    return false;
}

// Returns false when the Primitives folder does not open, or when the text of a primitive file
// cannot be read or parsed. In the second case the primitives that did parse stay available, but
// no bricks or decorations are added and the directories are kept. A file that does not open or
// unpack is passed over without failing the load.
bool BrickDatabase::Load(bool releaseDirectories, bool loadAssemblies)
{
    primitivesDirectory = directory ? directory->OpenDirectory(String("Primitives"), false) : nullptr;
    if (!primitivesDirectory)
    {
        Trace(String("BrickDatabase: Could not open Primitives directory."));
        return false;
    }
    OperationManager& manager = m_manager ? *m_manager : OperationManager::Instance();
    BasicSet<uint32_t> usedPrimitives;
    // Holds the references that keep the operations alive; the runs and packedIds have plain
    // pointers to them.
    BasicArray<RefPointer<LoadXMLOperation>> operations;
    RefPointer<OperationQueue> queue(new OperationQueue(manager));
    bool allLoaded = true;
    // Files go to the workers many at a time: the reading thread bounds the load, and each batch it adds
    // wakes a worker, which on a busy machine takes the reading thread's processor from it; with small
    // batches many workers started slower than one. A batch is a few runs of files, each run one operation.
    constexpr size_t kRunFiles = 16;
    constexpr size_t kAddBatch = 256;
    BasicArray<RefPointer<ParseRun>> runs;
    BasicArray<Operation*> batch;
    // 256 / 16 gives 16 runs in a full batch.
    batch.reserve(kAddBatch / kRunFiles);
    // The runs before this one are parsed and their texts let go.
    size_t released = 0;

    // A zip member is handed over packed; one that does not unpack counts as a file that did not open.
    ZipStorageDirectory* zipDirectory = dynamic_cast<ZipStorageDirectory*>(primitivesDirectory.Get());
    BasicArray<const LoadXMLOperation*> packedIds;
    primitivesDirectory->LockAndBeginEnumeration();
    for (; !primitivesDirectory->AtEnd(); primitivesDirectory->NextEntry())
    {
        RefPointer<File> file;
        std::unique_ptr<PackedMemberText> packed;
        String name;
        if (zipDirectory)
        {
            // A zip gives the name before the member is read, so members of other types cost no
            // read. In the other branch the name comes from the opened file.
            name = zipDirectory->CurrentName();
            if (!Matches(name, "*.xml"))
                continue;
            packed.reset(new PackedMemberText);
            const ZipPackedMember::Outcome outcome =
                zipDirectory->ReadCurrentPacked(kReadShared, packed->member);
            if (outcome == ZipPackedMember::Outcome::kRefused)
                continue;
            // This member is opened as an ordinary file instead. Clearing packed sends it down the
            // plain text path below.
            if (outcome == ZipPackedMember::Outcome::kInMemory)
            {
                packed.reset();
                file = primitivesDirectory->OpenCurrentFile(kReadShared, std::nullopt);
                if (!file)
                    continue;
            }
        }
        else
        {
            file = primitivesDirectory->OpenCurrentFile(kReadShared, std::nullopt);
            if (!file)
                continue;
            name = file->GetName();
            if (!Matches(name, "*.xml"))
                continue;
        }
        const uint32_t designID = LeadingNumber(name);
        primitiveIds.push_back(designID);
        RefPointer<LoadXMLOperation> operation(new LoadXMLOperation(this, designID, manager));
        // One entry is pushed for each id, null for plain text, to keep the two arrays in step for
        // DropUnpackedFiles.
        packedIds.push_back(packed ? operation.Get() : nullptr);
        if (packed)
            operation->packed = std::move(packed);
        else if (!ReadWholeFile(*file, operation->text))
        {
            String text("BrickDatabase: Could not load file for Primitive ");
            text.AppendNumber(static_cast<uint64_t>(designID));
            Trace(text);
            allLoaded = false;
            // Reading goes on after a failure, so that one load reports all the files that fail;
            // the result is false in the end.
            continue;
        }
        operations.push_back(operation);
        // A full batch is handed over when the next file needs a new run, not when its last run is
        // started. File 241 starts the sixteenth run, and file 257 sends the batch off and starts
        // the seventeenth. By then the runs sent are full, so no file is added to a run that a
        // worker may be reading.
        if (runs.empty() || runs.back()->files.size() == kRunFiles)
        {
            if (batch.size() == kAddBatch / kRunFiles)
            {
                queue->Add(batch);
                batch.clear();
                // Stops at the first run still being parsed; finished runs behind it wait for a
                // later pass. This bounds the texts held in memory while the workers keep up.
                for (; released < runs.size() && runs[released]->IsDone(); ++released)
                    runs[released]->ReleaseTexts();
            }
            runs.push_back(RefPointer<ParseRun>(new ParseRun(manager)));
            batch.push_back(runs.back().Get());
        }
        runs.back()->files.push_back(operation.Get());
    }
    primitivesDirectory->EndEnumerationAndUnlock();
    // Sends the last batch, whose runs may be fewer and the last of them partly filled. The
    // results may be read once Finish has returned, and not before.
    queue->Add(batch);
    queue->Finish();
    for (; released < runs.size(); ++released)
        runs[released]->ReleaseTexts();
    // Has to follow Finish, as the workers find out whether a text unpacks, and has to precede the
    // loop below, which would report a damaged member as a failed parse.
    DropUnpackedFiles(packedIds, primitiveIds, operations);

    for (const auto& operation : operations)
    {
        if (operation->Succeeded())
        {
            // When two files start with the same number, the later one in the enumeration replaces
            // the earlier.
            primitives[operation->GetDesignID()] = operation->GetPrimitive();
            continue;
        }
        String text("BrickDatabase: Could not parse Primitive ");
        text.AppendNumber(static_cast<uint64_t>(operation->GetDesignID()));
        Trace(text);
        allLoaded = false;
    }
    if (!allLoaded)
        return false;

    // Runs after the primitives are stored, because assemblies look up their parts there, and
    // before the loop below, which needs usedPrimitives to be complete.
    if (loadAssemblies)
        LoadAssemblies(String("Assemblies"), usedPrimitives);

    for (const auto& operation : operations)
    {
        const uint32_t designID = operation->GetDesignID();
        if (usedPrimitives.count(designID))
            continue;
        const Primitive& primitive = *operation->GetPrimitive();
        Brick brick;
        brick.designID = designID;
        Part part;
        part.designID = designID;
        // A primitive with no bone or one bone is placed by a single identity matrix; one with
        // three bones gets their three transformations.
        if (primitive.bones.size() < 2)
            part.transformations.push_back(Matrix3D::Identity());
        else
            for (const Primitive::Bone& bone : primitive.bones)
                part.transformations.push_back(bone.transformation);
        brick.parts.push_back(part);
        brick.defaultOrientation = operation->GetContext().defaultOrientation;
        brick.defaultCameraLat = operation->GetContext().defaultCameraLat;
        brick.defaultCameraLon = operation->GetContext().defaultCameraLon;
        brick.annotations = primitive.annotations;
        bricks[designID] = brick;
    }

    // A missing Decorations folder leaves the map empty and the load still succeeds. An image is
    // filed under its leading number, so "12.png" becomes entry 12.
    if (RefPointer<Directory> decorationDirectory = directory->OpenDirectory(String("Decorations"), false))
    {
        DescriptorSet entries;
        decorationDirectory->List(String("*"), entries);
        for (const Descriptor& entry : entries)
            if (Matches(entry.name, "*.bmp") || Matches(entry.name, "*.jpg") || Matches(entry.name, "*.png"))
                decorations[LeadingNumber(entry.name)] = entry.name;
    }

    // Comes last because the folders above are opened through directory. Afterwards GetDirectory
    // gives null and another Load would fail at its first step.
    if (releaseDirectories)
    {
        directory = nullptr;
        primitivesDirectory = nullptr;
    }
    return true;
}

// Turns each usable model file of the folder into one brick record. A file that fails at some step
// is skipped, with a trace message if it is a model file that opened, and does not fail the load.
void BrickDatabase::LoadAssemblies(const String& folder, BasicSet<uint32_t>& usedPrimitives)
{
    RefPointer<Directory> assemblies = directory->OpenDirectory(folder, false);
    if (!assemblies)
        return;
    assemblies->LockAndBeginEnumeration();
    for (; !assemblies->AtEnd(); assemblies->NextEntry())
    {
        RefPointer<File> file = assemblies->OpenCurrentFile(kReadShared, std::nullopt);
        if (!file || !Matches(file->GetName(), "*.qbxml"))
            continue;
        RefPointer<StorageScene2> model(new StorageScene2());
        Brick record;
        record.designID = LeadingNumber(file->GetName());
        // Prepared ahead because both failures below share it; an unreadable or empty text adds
        // its reason.
        String brickText("BrickDatabase: Brick \"");
        brickText += file->GetPath(true);
        brickText.AppendNarrow("\" could not be loaded.");
        AString text;
        if (!ReadWholeFile(*file, text) || text.IsEmpty())
        {
            brickText.AppendNarrow(" Could not open file");
            Trace(brickText);
            continue;
        }
        RefPointer<ModelLoaderQBXML5> loader5(new ModelLoaderQBXML5());
        if (!loader5->Load(text, *model, 0))
        {
            // Drops whatever the first loader may have put into the model, so that its leftovers
            // do not mix with the second try.
            model->Clear();
            RefPointer<ModelLoaderQBXML4> loader4(new ModelLoaderQBXML4());
            if (!loader4->Load(text, *model, 0))
            {
                Trace(brickText);
                continue;
            }
        }
        // The parts of all bricks in the file are gathered into one assembly, so a file that
        // splits them over two bricks gives the same record as one that does not. Each part's back
        // pointer follows it.
        RefPointer<StorageScene2::Brick> assembly(new StorageScene2::Brick(record.designID));
        for (const auto& brick : model->bricks)
            for (const auto& part : brick->parts)
            {
                assembly->parts.push_back(part);
                part->brick = assembly.Get();
            }
        String assemblyText("BrickDatabase: Assembly ");
        assemblyText += Quoted(record.designID);
        if (assembly->parts.empty())
        {
            assemblyText.AppendNarrow(" does not contain any parts.");
            TraceVerbose(assemblyText);
            continue;
        }
        // Aligned before the record is filled, so that the record stores its parts in the order
        // MatchBrick later gives to a model's parts.
        if (!AlignAssembly(*assembly))
        {
            assemblyText.AppendNarrow(" could not be aligned.");
            TraceVerbose(assemblyText);
            continue;
        }
        bool complete = true;
        for (const auto& part : assembly->parts)
        {
            const Primitive* primitive = GetPrimitive(part->designID);
            if (!primitive)
            {
                assemblyText.AppendNarrow(" is missing part ");
                assemblyText += Quoted(part->designID);
                assemblyText.AppendNarrow(".");
                TraceVerbose(assemblyText);
                complete = false;
                // One missing part is enough to drop the record; it has not entered bricks yet, so
                // nothing needs undoing.
                break;
            }
            Part recordPart;
            recordPart.designID = part->designID;
            // The placement comes from the assembly file, not from the bones of the primitive.
            for (const auto& bone : part->bones)
                recordPart.transformations.push_back(bone->transformation);
            record.parts.push_back(recordPart);
            // On equal names a later part's value replaces an earlier one, and the file's own
            // Annotation entries, read below, replace both.
            for (const auto& [name, value] : primitive->annotations)
                record.annotations[name] = value;
        }
        if (!complete)
            continue;
        // The same defaults as a primitive file's parse starts with. A DefaultCamera entry that
        // gives just "lat" leaves "lon" at its default.
        record.defaultCameraLat = -0.800467f;
        record.defaultCameraLon = 0.76566267f;
        for (const StorageScene2::Meta& meta : model->meta)
        {
            if (meta.name == String("Annotation"))
                for (const auto& attribute : meta.attributes)
                    record.annotations[attribute.name] = attribute.value;
            else if (meta.name == String("DefaultCamera"))
                for (const auto& attribute : meta.attributes)
                {
                    if (attribute.name == String("lat"))
                        record.defaultCameraLat = LeadingFloat(attribute.value);
                    else if (attribute.name == String("lon"))
                        record.defaultCameraLon = LeadingFloat(attribute.value);
                }
        }
        // Marked once the assembly is known to be complete, so the parts of a skipped assembly can
        // still become bricks of their own.
        for (const Part& part : record.parts)
            usedPrimitives.insert(part.designID);
        bricks[record.designID] = record;
    }
    assemblies->EndEnumerationAndUnlock();
}

// Null for an unknown id. The database keeps its own reference; a caller that may outlive it needs
// a RefPointer.
Primitive* BrickDatabase::GetPrimitive(uint32_t designID) const
{
    const auto found = primitives.find(designID);
    return found == primitives.end() ? nullptr : found->second.Get();
}

// Points into the bricks map, so it must not be kept after the database is gone.
const BrickDatabase::Brick* BrickDatabase::GetBrick(uint32_t designID) const
{
    const auto found = bricks.find(designID);
    return found == bricks.end() ? nullptr : &found->second;
}

// Orders the parts like the database record, then fits their material and decoration lists to the
// primitives. It works on the brick itself: when a later part has no primitive, it returns false
// with the parts perhaps already reordered and earlier ones resized.
bool BrickDatabase::MatchBrick(StorageScene2::Brick& brick)
{
    // A brick of one part has no order to settle and needs no record, just a known primitive.
    if (brick.parts.size() >= 2)
    {
        const Brick* record = GetBrick(brick.designID);
        if (!record || record->parts.size() != brick.parts.size())
            return false;
        if (HasAlignmentRule(brick.designID))
        {
            if (!AlignAssembly(brick))
                return false;
        }
        else if (!KeepsFileOrder(brick.designID))
        {
            // Each model part serves one database part: the first unused one of its design.
            BasicArray<RefPointer<StorageScene2::Part>> ordered;
            // For a record of designs {10, 20, 10} and model parts {10a, 10b, 20} the result is
            // {10a, 20, 10b}; the flags keep 10a from being taken twice.
            BasicArray<bool> used(brick.parts.size(), false);
            for (const Part& wanted : record->parts)
                for (size_t i = 0; i < brick.parts.size(); ++i)
                    if (!used[i] && brick.parts[i]->designID == wanted.designID)
                    {
                        used[i] = true;
                        ordered.push_back(brick.parts[i]);
                        break;
                    }
            // Fewer parts means that some wanted design found no unused part. As the counts were
            // equal at the start, a full list also means that no model part is left over.
            if (ordered.size() != record->parts.size())
                return false;
            brick.parts = ordered;
        }
    }
    for (const auto& part : brick.parts)
    {
        const Primitive* primitive = GetPrimitive(part->designID);
        if (!primitive)
            return false;
        // A part keeps at least one material even with no faces. New entries are 0 and surplus
        // ones are cut: with three faces, {5} becomes {5, 0, 0}.
        part->materials.resize(primitive->faceCount > 0 ? primitive->faceCount : 1, 0);
        // Decorations are cut to the face count but not filled up, so a shorter list stays short.
        if (part->decoration.size() > primitive->faceCount)
            part->decoration.resize(primitive->faceCount);
    }
    return true;
}

// The base class sets no material manual, so without a derived class that does, all ids give
// false.
bool BrickDatabase::GetMaterial(uint32_t materialID, MaterialDescription& out) const
{
    return materialManual ? materialManual->GetMaterial(materialID, out) : false;
}

} // namespace BRIK
