// The build puzzle of the pet-taming minigame: the grid of pieces drawn from the puzzle's model files, the
// player's picks, the build with its check and cost, and its outcome.
#include "kyngame/components/combat/KYNPlayerPetTamingComponent.h"

#include "client/KYNTranslator.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/components/building/BrickVisualization.h"
#include "kyngame/components/combat/MinigameBuildTimer.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentTimers.h"
#include "kyngame/components/shared/ComponentUI.h"
#include "kynphysics/PhysicsGetGravityMsg.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynruzadezoreru/BBBMsg2014.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetIconAboveHead.h"
#include "gamemessages/GetImagination.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/Help.h"
#include "gamemessages/ModifyImagination.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayEmote.h"
#include "gamemessages/SetTransparency.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynMath.h"
#include "kynutil/KynRandom.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/QBXLoader.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char16_t* kPuzzleTable = u"TamingBuildPuzzles";
constexpr int32_t kMaxRedraws = 3;
// Upper limit on how often SelectValidPieces draws again to avoid offering the same brick in the
// same colour twice. After the third redraw the last draw is taken without another comparison, so
// the search ends even when a model holds only alike bricks.
constexpr float kCopyAim = 0.1f;
// Least height above the ground at which a thrown copy is aimed, so that the throw does not end in
// the terrain when the build centre lies low.
constexpr float kCopyLift = 1.0f;
constexpr float kCopySpeed = 0.7f;
constexpr float kFullModelScatter = 3.0f;
constexpr int32_t kCopyCollisionGroup = 3;
// Seconds that TryBuild adds to the build's own duration before the timer of a right build fires.
// A wrong build has no such duration and waits the fixed kWrongBuildDelay instead.
constexpr float kRightBuildExtra = 2.0f;
constexpr float kWrongBuildDelay = 3.0f;
constexpr int32_t kFailTooltipTime = 5000;
constexpr size_t kTooltipLength = 1024;

// A uniform draw in [0, 1) and a uniform index below count (count above 0).
float UnitDraw()
{
    return static_cast<float>(static_cast<double>(KynRandom::Get().Draw()) * (1.0 / 4294967296.0));
}

size_t IndexDraw(size_t count)
{
    // The remainder is taken by count, so a zero count would divide by zero. SelectValidPieces,
    // which makes the draws, tests its list for empty before each first draw and does not shrink
    // it before a redraw.
    return static_cast<size_t>(KynRandom::Get().Draw() % static_cast<uint32_t>(count));
}

// A brick without materials counts as colour 0. The twin test, the piece's own colour and the
// matching against the full model go through this function, so they agree on what the same colour
// means.
int32_t FirstMaterial(const BrickInfo& brick)
{
    return brick.materials.empty() ? 0 : brick.materials.front();
}

// These settings go to every brick made by CreateDropBrick, both the copies thrown on a pick and
// the bricks added to complete the model, so a change here alters both.
void SetDropEffectConfig(KynNameValue& config)
{
    config.SetBool(u"dropeffect", true);
    config.SetBool(u"dropeffect.moveable", false);
    config.SetInt32(u"CollisionGroupID", kCopyCollisionGroup);
    config.SetBool(u"dropeffect.lastforever", true);
    config.SetFloat(u"explode_factor", 0.0f);
    config.SetInt32(u"shader_override", KYNPlayerPetTamingComponent::kPieceShader);
}

// The load message takes the rotation as x, y, z, w, while the NiQuaternion constructor used in
// this code takes w first. Copying by member name keeps the two orders from being mixed up.
void SetLoadRotation(ResMgrLoadObjectMsg& load, const NiQuaternion& rotation)
{
    load.rotation[0] = rotation.m_fX;
    load.rotation[1] = rotation.m_fY;
    load.rotation[2] = rotation.m_fZ;
    load.rotation[3] = rotation.m_fW;
}
} // namespace

// Rounds a piece count up to the next grid that can be laid out: 5 gives 6, 10 gives 12. Counts
// above 16 are cut to 16, the largest grid, so the result may be smaller than the argument.
int32_t KYNPlayerPetTamingComponent::GridSize(int32_t totalPieces)
{
    if (totalPieces <= 4)
    {
        return 4;
    }
    if (totalPieces <= 6)
    {
        return 6;
    }
    if (totalPieces <= 9)
    {
        return 9;
    }
    if (totalPieces <= 12)
    {
        return 12;
    }
    return 16;
}

// Together with GridRows this splits a size from GridSize into full rows: 4 is 2 by 2, 6 is 3
// columns by 2 rows, 9 is 3 by 3, 12 is 4 columns by 3 rows and 16 is 4 by 4. Other sizes would
// not fill their rows, so the two functions must be changed together with GridSize.
int32_t KYNPlayerPetTamingComponent::GridColumns(int32_t gridSize)
{
    return gridSize <= 4 ? 2 : gridSize <= 9 ? 3 : 4;
}

int32_t KYNPlayerPetTamingComponent::GridRows(int32_t gridSize)
{
    return gridSize <= 6 ? 2 : gridSize <= 12 ? 3 : 4;
}

// Slots run along a row first and then upwards, and the offsets are relative to the player. In a
// grid of 9, slot 5 is column 5 % 3 = 2 and row 5 / 3 = 1, so it sits one pitch to the positive
// side and one step above the base height. A slot outside the grid gets zero for both offsets.
void KYNPlayerPetTamingComponent::SlotOffsets(int32_t slot, int32_t gridSize, float& horizontal,
                                              float& vertical)
{
    if (slot < 0 || slot >= gridSize)
    {
        horizontal = 0.0f;
        vertical = 0.0f;
        return;
    }
    const int32_t columns = GridColumns(gridSize);
    // The row distance grows with the columns: two columns give the pitch less 0.8, three the
    // pitch itself, four the pitch plus 0.8. Only the grid of 16 has more than three rows, and
    // there the step is held to the pitch so that the stack does not grow too tall.
    float step = static_cast<float>(columns - 3) * 0.8f + kPiecePitch;
    if (GridRows(gridSize) > 3)
    {
        step = std::min(step, kPiecePitch);
    }
    // Subtracting half the row's width centres the row on the player. With three columns the
    // offsets are minus one pitch, zero and plus one pitch; with two they are half a pitch to each
    // side.
    horizontal = static_cast<float>(slot % columns) * kPiecePitch -
                 kPiecePitch * static_cast<float>(columns - 1) * 0.5f;
    vertical = static_cast<float>(slot / columns) * step + kPieceBaseHeight;
}

// Goes through the rows of the puzzle table and keeps the first one whose NPCZim is the pet's
// template. If no row matches, mPuzzles stays empty, and SelectValidPieces then refuses to make a
// puzzle.
void KYNPlayerPetTamingComponent::LoadPuzzles(ZIM petTemplate)
{
    // The template is looked at only while mPuzzles is empty, so the list must be emptied before
    // puzzles for another pet can be read.
    if (!mPuzzles.empty())
    {
        return;
    }
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = kPuzzleTable;
    SendToGameObjects(&Table(), rows);
    for (const auto& entry : rows.msg.objects)
    {
        const TMapTableColumns* row = entry.second.get();
        TamingPuzzleRecord puzzle;
        GetDBValueInt32(row, kPuzzleTable, u"NPCZim", puzzle.NPCZim);
        if (puzzle.NPCZim != petTemplate)
        {
            continue;
        }
        GetDBValueInt32(row, kPuzzleTable, u"PuzzleModelZim", puzzle.PuzzleModelZim);
        GetDBValueWString(row, kPuzzleTable, u"ValidPiecesQBX", puzzle.ValidPiecesQBX);
        GetDBValueWString(row, kPuzzleTable, u"InvalidPiecesQBX", puzzle.InvalidPiecesQBX);
        GetDBValueWString(row, kPuzzleTable, u"FullModelQBX", puzzle.FullModelQBX);
        GetDBValueInt32(row, kPuzzleTable, u"Timelimit", puzzle.Timelimit);
        GetDBValueInt32(row, kPuzzleTable, u"NumValidPieces", puzzle.NumValidPieces);
        GetDBValueInt32(row, kPuzzleTable, u"TotalNumPieces", puzzle.TotalNumPieces);
        GetDBValueInt32(row, kPuzzleTable, u"imagCostPerBuild", puzzle.imagCostPerBuild);
        // The stored count is replaced by a real grid size, which SelectValidPieces relies on: it
        // uses this number as its count of slots and passes it on to GridColumns and SlotOffsets.
        puzzle.TotalNumPieces = GridSize(puzzle.TotalNumPieces);
        mPuzzles.push_back(std::move(puzzle));
        return;
    }
}

// Succeeds only when the file parses and holds at least one brick. On a parse failure the output
// list is emptied, so bricks of an earlier puzzle cannot be taken for this one's.
bool KYNPlayerPetTamingComponent::LoadBricks(const std::u16string& file, BrickInfoList& bricks)
{
    QBXLoader loader;
    if (!loader.ParseFile(WStringToString(file), &Table()))
    {
        bricks.clear();
        return false;
    }
    bricks = loader.GetBrickList();
    return !bricks.empty();
}

// Asks the BBB interface for the object template that belongs to a brick design. SelectValidPieces
// reads the answer -1 as no template and gives up the whole puzzle, because such a piece could not
// be loaded.
ZIM KYNPlayerPetTamingComponent::TemplateOfDesign(int32_t designID)
{
    BBBMsg2014 design;
    design.brickID = designID;
    Table().SendInterfaceMessage(KYN_INTERFACE_BBB, &design, KYN_MSG_SITE);
    return design.objectID;
}

// Picks a puzzle and fills mPieces with one piece per slot, mixing the needed valid bricks with
// invalid ones. On success mPieces has exactly TotalNumPieces entries, of which NumValidPieces
// carry the flag that TryBuild counts.
bool KYNPlayerPetTamingComponent::SelectValidPieces()
{
    mValidBricks.clear();
    mInvalidBricks.clear();
    mPieces.clear();
    // Every failure leaves through here, so a caller never sees a half-filled grid. mPuzzle and
    // mGridColumns are not put back and may already describe the puzzle that failed.
    auto fail = [this]
    {
        mValidBricks.clear();
        mInvalidBricks.clear();
        mPieces.clear();
        return false;
    };
    GetZIM petTemplate;
    ToObject(mPetID, petTemplate);
    if (petTemplate.objtemplate == -1 || mPuzzles.empty())
    {
        return fail();
    }
    mPuzzle = mPuzzles[IndexDraw(mPuzzles.size())];
    if (!LoadBricks(mPuzzle.ValidPiecesQBX, mValidBricks) ||
        !LoadBricks(mPuzzle.InvalidPiecesQBX, mInvalidBricks))
    {
        return fail();
    }
    const int32_t needed = mPuzzle.NumValidPieces;
    const int32_t grid = mPuzzle.TotalNumPieces;
    mGridColumns = GridColumns(grid);
    // More valid pieces than the grid holds could never be offered.
    if (needed > grid || static_cast<int32_t>(mValidBricks.size()) < needed ||
        static_cast<int32_t>(mValidBricks.size() + mInvalidBricks.size()) < grid)
    {
        return fail();
    }
    int32_t placed = 0;
    for (int32_t slot = 0; slot < grid; ++slot)
    {
        // The draw is made for every slot, also when the outcome is already forced, and a valid
        // piece is taken for about half of the draws until enough are placed. With 9 slots and 5
        // valid pieces, three invalid draws at the start leave 6 slots for 5 owed pieces; 6 <= 5 +
        // 1 then forces slots 3 to 7 valid, and slot 8 is invalid.
        const float draw = UnitDraw();
        // Once the slots left are no more than the valid pieces still owed and one, they take valid pieces,
        // so that every puzzle can be built.
        const bool forced = placed < needed && grid - slot <= needed - placed + 1;
        const bool valid = placed < needed && (forced || draw <= 0.5f);
        BrickInfoList& source = valid ? mValidBricks : mInvalidBricks;
        // The size checks above cover the two lists together, but one of them can still run out
        // while the other has bricks left, for instance when there are few invalid bricks and the
        // draws favour them.
        if (source.empty())
        {
            return fail();
        }
        size_t index = IndexDraw(source.size());
        ZIM templateID = TemplateOfDesign(source[index].designID);
        // Only valid pieces that were drawn freely are redrawn. A twin is a piece with the same
        // template and the same first material, which the player could not tell from this one.
        // Forced and invalid pieces keep their first draw.
        for (int32_t redraw = 0; valid && !forced && templateID != -1 && redraw < kMaxRedraws; ++redraw)
        {
            const int32_t colour = FirstMaterial(source[index]);
            const bool twin =
                std::any_of(mPieces.begin(), mPieces.end(),
                            [templateID, colour](const Piece& piece) {
                                return piece.choice.pieceID == templateID && piece.choice.secondID == colour;
                            });
            if (!twin)
            {
                break;
            }
            index = IndexDraw(source.size());
            templateID = TemplateOfDesign(source[index].designID);
        }
        if (templateID == -1)
        {
            return fail();
        }
        Piece piece;
        // The brick is copied into the piece before the erase below, because the erase shifts the
        // list and index would no longer point to it.
        piece.brick = source[index];
        piece.choice.pieceID = templateID;
        piece.choice.secondID = FirstMaterial(piece.brick);
        piece.choice.flag = valid;
        // In a choice, second holds the horizontal offset and first the vertical one.
        // LoadPieceOptions and MakeCopyOfBrick read them in the same way, as x and y.
        SlotOffsets(slot, grid, piece.choice.second, piece.choice.first);
        piece.choice.placement.position = piece.brick.position;
        piece.choice.placement.rotation = piece.brick.rotation;
        const int32_t designID = piece.brick.designID;
        source.erase(std::find_if(source.begin(), source.end(),
                                  [designID](const BrickInfo& brick) { return brick.designID == designID; }));
        mPieces.push_back(std::move(piece));
        placed += valid ? 1 : 0;
    }
    return true;
}

// Starts a fresh selection, chooses the pieces and loads one clickable object for each. When the
// choice fails it returns false before any object is loaded; mSelected is empty by then in either
// case.
bool KYNPlayerPetTamingComponent::LoadPieceOptions()
{
    mSelected.clear();
    const NiPoint3 player = PlayerPosition();
    GetRotation turn;
    ToSelf(turn);
    if (!SelectValidPieces())
    {
        return false;
    }
    for (Piece& piece : mPieces)
    {
        KYNGetNewObjectIDMsg newID;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
        // The ID is stored in the piece because it is the link to everything that follows:
        // SelectPiece finds a clicked piece by it, mSelected and mCopies are keyed by it, and
        // ClearPiecesOverPlayer deletes by it.
        piece.objectID = newID.newID;
        ResMgrLoadObjectMsg load;
        load.objectID = piece.objectID;
        load.templateID = piece.choice.pieceID;
        load.position = player + NiPoint3(piece.choice.second, piece.choice.first, 0.0f);
        SetLoadRotation(load, NiQuaternion(turn.w, turn.x, turn.y, turn.z));
        load.brickColorID = piece.choice.secondID;
        load.spawnerID = OwnID();
        // The pieces are the player's icons: the icon's component draws them, keeps them over the player at
        // their offsets and lets them be clicked.
        load.overheadIcon = true;
        KynNameValue& config = load.configData;
        config.SetBool(u"isClickable", true);
        config.SetInt32(u"PickType", 2);
        // The icon's offset is the height and offset_secondary the sideways distance, the same two
        // values that place the object in load.position.
        config.SetFloat(u"offset", piece.choice.first);
        config.SetFloat(u"offset_secondary", piece.choice.second);
        config.SetBool(u"alwaysRotates", true);
        config.SetBool(u"forceClickable", true);
        config.SetBool(u"create_physics", false);
        config.SetBool(u"render_BRIK_Translate", true);
        config.SetInt32(u"shader_override", kPieceShader);
        Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
    }
    return true;
}

void KYNPlayerPetTamingComponent::SetNumSelected()
{
    GFxValue args;
    args.SetObject();
    args.GetOrCreateMember("NumSelected").SetNumber(static_cast<double>(mSelected.size()));
    SendUI("SetNumSelected", std::move(args));
}

// Works as a switch: a first click selects the piece and throws a copy of it to the build spot, a
// second click takes both back. Clicks are ignored outside the building state, while a wrong build
// is waiting for its timer, and for objects that are not among mPieces.
void KYNPlayerPetTamingComponent::SelectPiece(KYNOBJID picked)
{
    if (mState != kStateBuilding || mBuildPending || picked == 0)
    {
        return;
    }
    const auto piece =
        std::find_if(mPieces.begin(), mPieces.end(),
                     [picked](const Piece& candidate) { return candidate.objectID == picked; });
    if (piece == mPieces.end())
    {
        return;
    }
    BrickVisualization* visualization = mBrickModel.GetVisualization();
    const auto selected = std::find(mSelected.begin(), mSelected.end(), picked);
    if (selected != mSelected.end())
    {
        mSelected.erase(selected);
        if (const auto copy = mCopies.find(picked); copy != mCopies.end())
        {
            if (visualization != nullptr)
            {
                // The copy's ID has to be handed over before the entry is erased from mCopies,
                // since the entry is what holds it.
                visualization->RemoveBrickFromVisualization(copy->second.first, 0.0f);
            }
            mCopies.erase(copy);
        }
        SetTransparencyOf(picked, 1.0f);
        SetNumSelected();
        return;
    }
    // This limit comes after the deselect branch, so a player with a full selection can still take
    // a piece back and choose another one.
    if (static_cast<int32_t>(mSelected.size()) >= mPuzzle.NumValidPieces)
    {
        return;
    }
    mSelected.push_back(picked);
    SetTransparencyOf(picked, kSelectedAlpha);
    // A colour of -1 asks MakeCopyOfBrick to use the piece's own colour.
    const KYNOBJID copy = MakeCopyOfBrick(picked, -1);
    BrickInfo brick = piece->brick;
    // The brick record carries the ID of its thrown copy, so that the visualization moves that
    // object. mCopies keeps the same pair, and PreprocessBricksForBuildVisualization searches it
    // for bricks it can reuse.
    brick.spawnedObject = copy;
    mCopies[picked] = {copy, brick};
    if (visualization != nullptr)
    {
        visualization->AddBrickRecord(brick);
    }
    SetNumSelected();
    if (static_cast<int32_t>(mSelected.size()) == mPuzzle.NumValidPieces)
    {
        Help help;
        help.iHelpID = kAllSelectedHelp;
        ToSelf(help);
    }
    PlayAnimation drop;
    drop.animationID = u"rebuild-drop-once";
    ToSelf(drop);
}

// Loads one brick as a moving object under a new ID and returns that ID. The ID is returned
// without asking whether the load worked.
KYNOBJID KYNPlayerPetTamingComponent::CreateDropBrick(ZIM templateID, const NiPoint3& position,
                                                      const NiQuaternion& rotation, int32_t colour,
                                                      const NiPoint3& velocity)
{
    KYNGetNewObjectIDMsg newID;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
    ResMgrLoadObjectMsg load;
    load.objectID = newID.newID;
    load.templateID = templateID;
    load.position = position;
    SetLoadRotation(load, rotation);
    load.brickColorID = colour;
    load.velocity = velocity;
    SetDropEffectConfig(load.configData);
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
    return newID.newID;
}

// Makes the thrown double of an offered piece: finds where it starts and how it is turned, picks a
// spot near the build centre and works out the speed that carries it there. The piece itself stays
// where it is.
KYNOBJID KYNPlayerPetTamingComponent::MakeCopyOfBrick(KYNOBJID pieceID, int32_t colour)
{
    GetRotation turn;
    ToObject(pieceID, turn);
    GetPosition where;
    const bool placed = ToObject(pieceID, where);
    GetZIM templateID;
    ToObject(pieceID, templateID);
    const auto piece =
        std::find_if(mPieces.begin(), mPieces.end(),
                     [pieceID](const Piece& candidate) { return candidate.objectID == pieceID; });
    if (colour == -1)
    {
        colour = piece != mPieces.end() ? piece->choice.secondID : 0;
    }
    // A piece kept over the player by its icon has no body to tell where it is or how it is turned, and the
    // answers stay blank (no turn, the world's origin): the copy starts where the piece was made, at its
    // offsets from the player, turned the way the player faces (or unturned when that is no turn either).
    NiQuaternion rotation(turn.w, turn.x, turn.y, turn.z);
    const bool turned = IsValidQuat(rotation);
    if ((!placed || (!turned && where.pos == NiPoint3::ZERO)) && piece != mPieces.end())
    {
        where.pos = PlayerPosition() + NiPoint3(piece->choice.second, piece->choice.first, 0.0f);
    }
    if (!turned)
    {
        GetRotation facing;
        ToSelf(facing);
        const NiQuaternion player(facing.w, facing.x, facing.y, facing.z);
        rotation = IsValidQuat(player) ? player : NiQuaternion::IDENTITY;
    }
    // Each copy is aimed up to 0.1 to either side of the build centre in x and z, so that several
    // copies do not land on exactly the same point.
    NiPoint3 aim = mBuildCentre + NiPoint3((UnitDraw() * 2.0f - 1.0f) * kCopyAim, 0.0f,
                                           (UnitDraw() * 2.0f - 1.0f) * kCopyAim);
    aim.y = std::max(aim.y, GroundHeight(aim) + kCopyLift);
    // Thrown to arrive in 1 / 0.7 s under the world's gravity.
    PhysicsGetGravityMsg gravity;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &gravity, KYN_MSG_SITE);
    const float flight = 1.0f / kCopySpeed;
    const NiPoint3 offset = aim - where.pos;
    NiPoint3 velocity(offset.x * kCopySpeed, 0.0f, offset.z * kCopySpeed);
    // Solves offset = v * t + g * t * t / 2 for v, with t = 1 / 0.7, about 1.43 s. For a rise of 2
    // under a gravity of -9.8 the middle term is -10, so v = (2 + 10) / 1.43, about 8.4 upwards.
    // Sideways there is no acceleration, and distance times 0.7 is enough.
    velocity.y = (offset.y - 0.5f * gravity.gravity.y * flight * flight) / flight;
    return CreateDropBrick(templateID.objtemplate, where.pos, rotation, colour, velocity);
}

void KYNPlayerPetTamingComponent::TryBuild()
{
    // One build at a time, and only while building: a second request would charge again and arm a second
    // timer.
    if (mState != kStateBuilding || mBuildPending || mPendingBuildTimer != nullptr)
    {
        return;
    }
    const int32_t needed = mPuzzle.NumValidPieces;
    // Counts the selected pieces that carry the valid flag. The count is kept in a member because
    // BuildFailed shows it to the player after the delay.
    mCorrectCount = static_cast<int32_t>(
        std::count_if(mSelected.begin(), mSelected.end(),
                      [this](KYNOBJID id)
                      {
                          return std::any_of(mPieces.begin(), mPieces.end(),
                                             [id](const Piece& piece)
                                             { return piece.objectID == id && piece.choice.flag; });
                      }));
    // SelectPiece allows no more than the needed number of picks, so a right build means that all
    // picks are valid. A single wrong pick, or one too few, makes it a wrong build.
    const bool right = static_cast<int32_t>(mSelected.size()) >= needed && mCorrectCount == needed;
    std::unique_ptr<MinigameBuildTimer> timer;
    float delay = kWrongBuildDelay;
    PlayEmote emote;
    if (right)
    {
        // Leaving the building state blocks further picks and builds. A wrong build stays in the
        // building state and sets mBuildPending instead, which BuildFailed clears to let the game
        // go on.
        mState = kStatePaused;
        emote.emoteID = kRightBuildEmote;
        ToSelf(emote);
        GFxValue hideTimer;
        hideTimer.SetObject();
        hideTimer.GetOrCreateMember("visible").SetBoolean(false);
        SendUI("UpdateTamingTimer", std::move(hideTimer));
        // This has to run before Start, because it gives the visualization its bricks and their
        // start times and returns the duration that Start and the timer's delay both need.
        const float duration = PreprocessBricksForBuildVisualization();
        if (BrickVisualization* visualization = mBrickModel.GetVisualization())
        {
            visualization->Start(mBuildFocus, mBuildCentre, NiQuaternion::IDENTITY, NiQuaternion::IDENTITY,
                                 duration, OwnID());
            visualization->SetVisualizationState(BrickVisualization::kStateRunning);
        }
        timer = std::make_unique<MinigameBuildTimer>(this, OwnID(), true, mPuzzle.PuzzleModelZim, mBuildFocus,
                                                     &Table());
        ClearPiecesOverPlayer();
        if (mPetID != 0)
        {
            GetIconAboveHead icon;
            ToObject(mPetID, icon);
            if (icon.objIDIcon != 0)
            {
                SetTransparencyOf(icon.objIDIcon, 0.0f);
            }
        }
        delay = duration + kRightBuildExtra;
    }
    else
    {
        emote.emoteID = kWrongBuildEmote;
        ToSelf(emote);
        timer = std::make_unique<MinigameBuildTimer>(this, OwnID(), false, -1, NiPoint3::ZERO, &Table());
        mBuildPending = true;
    }
    // The timer is moved into ComponentTimers, which owns it from then on. The plain pointer is
    // taken first so that the component can still refer to the waiting timer, and it is kept only
    // if the start succeeded.
    MinigameBuildTimer* pending = timer.get();
    if (ComponentTimers::Start(delay, std::move(timer), &Table()))
    {
        mPendingBuildTimer = pending;
    }
    GFxValue button;
    button.SetObject();
    button.GetOrCreateMember("bShow").SetBoolean(false);
    SendUI("DisplayBuildButton", std::move(button));

    GetImagination imagination;
    ToSelf(imagination);
    if (imagination.imagination < mPuzzle.imagCostPerBuild)
    {
        GetKynLogger().LogF(3,
                            u"Player doesn't have enough imagination for the build, this shouldn't happen");
        return;
    }
    ModifyImagination cost;
    // Right and wrong builds cost the same, since both branches come through here. The amount is
    // negative because the message adds it to the player's imagination.
    cost.amount = -mPuzzle.imagCostPerBuild;
    ToSelf(cost);
}

// Completes the set of thrown copies to the full model and gives each brick its start time.
// Returns the time at which the last brick of the model starts, or 0 when the model cannot be
// loaded, in which case TryBuild waits only its extra two seconds.
float KYNPlayerPetTamingComponent::PreprocessBricksForBuildVisualization()
{
    BrickInfoList full;
    if (!LoadBricks(mPuzzle.FullModelQBX, full))
    {
        return 0.0f;
    }
    BrickVisualization* visualization = mBrickModel.GetVisualization();
    // A copy may stand for one brick of the model only. Without this set, two equal bricks lying
    // close together would both match the same copy, and one would be missing from the build.
    std::set<KYNOBJID> reused;
    for (BrickInfo& brick : full)
    {
        const int32_t material = FirstMaterial(brick);
        const auto copy =
            std::find_if(mCopies.begin(), mCopies.end(),
                         [&brick, material, &reused](const auto& entry)
                         {
                             const BrickInfo& copied = entry.second.second;
                             return reused.count(entry.second.first) == 0 &&
                                    copied.designID == brick.designID && FirstMaterial(copied) == material &&
                                    (copied.position - brick.position).SqrLength() < kReuseDistanceSquared;
                         });
        if (copy != mCopies.end())
        {
            reused.insert(copy->second.first);
            continue;
        }
        // Bricks the player did not offer start at rest, up to 3 away from the build centre in x
        // and z, and fly in from there with the rest.
        const NiPoint3 near = mBuildCentre + NiPoint3((UnitDraw() * 2.0f - 1.0f) * kFullModelScatter, 0.0f,
                                                      (UnitDraw() * 2.0f - 1.0f) * kFullModelScatter);
        brick.spawnedObject = CreateDropBrick(TemplateOfDesign(brick.designID), near, NiQuaternion::IDENTITY,
                                              material, NiPoint3::ZERO);
        if (visualization != nullptr)
        {
            visualization->AddBrickRecord(brick);
        }
    }
    // Sorting comes before the start times are handed out, because k follows the list's order. The
    // first brick starts after one step, the second after two, and so on.
    mBrickModel.SortBricksByHeight();
    int32_t k = 0;
    for (const BrickInfo& brick : mBrickModel.GetBrickList())
    {
        ++k;
        if (visualization != nullptr)
        {
            visualization->AddBrickInfo(brick.spawnedObject, mBuildCentre + brick.position, brick.rotation,
                                        kBrickStartStep * static_cast<float>(k), kBrickFlightTime, true);
        }
    }
    // Covers the starts only, not the flight of the last brick; the extra time added by TryBuild
    // comes on top of it. Ten bricks give ten steps.
    return kBrickStartStep * static_cast<float>(full.size());
}

void KYNPlayerPetTamingComponent::BuildSuccess()
{
    GFxValue toggle;
    toggle.SetObject();
    toggle.GetOrCreateMember("bShow").SetBoolean(false);
    toggle.GetOrCreateMember("NumRequired").SetNumber(0);
    SendUI("TogglePetTaming", std::move(toggle));
    ClearPiecesOverPlayer();
}

// Ends a wrong build in one of two ways. A player who cannot pay for another try loses the pieces,
// is told why and leaves the game; otherwise the selection is undone and the same grid is offered
// again.
void KYNPlayerPetTamingComponent::BuildFailed()
{
    GetImagination imagination;
    ToSelf(imagination);
    if (imagination.imagination < mPuzzle.imagCostPerBuild)
    {
        ClearPiecesOverPlayer();
        // No restore here: the pieces have just been posted for deletion, so their transparency no
        // longer matters.
        ClearSelectedPieces(false);
        mBuildPending = false;
        CreateToolTip(
            Translator().Translate(u"PTMG_YOU_DONT_HAVE_ENOUGH_IMAGINATION_TO_CONTINUE_THE_MINIGAME."),
            kFailTooltipTime);
        RequestExit();
        return;
    }
    PlayEmote sulk;
    sulk.emoteID = kFailedBuildPetEmote;
    ToObject(mPetID, sulk);
    // The locale's text was written as a printf format: the two counts go in, any other sequence stays as
    // written.
    CreateToolTip(KynFillPlaceholders(Translator().Translate(u"PTMG_FAIL"),
                                      {mCorrectCount, mPuzzle.NumValidPieces}, kTooltipLength),
                  kFailTooltipTime);
    // Reset only after the tooltip above has used the count, for example 2 right out of 5.
    mCorrectCount = 0;
    ClearSelectedPieces(true);
    // ClearSelectedPieces returns early without stopping anything when nothing was selected, so
    // the visualization is stopped here as well.
    if (BrickVisualization* visualization = mBrickModel.GetVisualization())
    {
        visualization->Stop(false, true);
    }
    mBuildPending = false;
    // The build hid the button; the game goes on, so the player needs it back for the next try.
    GFxValue button;
    button.SetObject();
    button.GetOrCreateMember("bShow").SetBoolean(true);
    SendUI("DisplayBuildButton", std::move(button));
}

// Forgets the picks and their copies and empties the brick model, but leaves the offered pieces in
// mPieces. With restore set, the picked pieces become opaque again for the next try. With nothing
// selected it does nothing and sends nothing to the UI.
void KYNPlayerPetTamingComponent::ClearSelectedPieces(bool restore)
{
    if (mSelected.empty())
    {
        return;
    }
    if (restore)
    {
        for (const KYNOBJID id : mSelected)
        {
            SetTransparencyOf(id, 1.0f);
        }
    }
    mSelected.clear();
    mCopies.clear();
    if (BrickVisualization* visualization = mBrickModel.GetVisualization())
    {
        visualization->Stop(false, true);
    }
    mBrickModel.ClearBrickList();
    GFxValue args;
    args.SetObject();
    SendUI("ClearNumSelected", std::move(args));
}

// Queues the deletion of each loaded piece and empties mPieces at once, so a click that arrives
// before the deletion finds no piece and is ignored. Pieces without an ID were never loaded and
// need no message. mSelected and mCopies are left to ClearSelectedPieces.
void KYNPlayerPetTamingComponent::ClearPiecesOverPlayer()
{
    for (const Piece& piece : mPieces)
    {
        if (piece.objectID == 0)
        {
            continue;
        }
        auto remove = std::make_unique<DeleteObjectMsg>();
        remove->objectID = piece.objectID;
        Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f, std::move(remove), KYN_MSG_SITE);
    }
    mPieces.clear();
}
