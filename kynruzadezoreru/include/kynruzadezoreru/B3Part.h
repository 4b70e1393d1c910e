#pragma once

#include "kynruzadezoreru/B3Behavior.h"
#include "kynruzadezoreru/B3BrickObject.h"

#include "bricklib/BoundingBox.h"
#include "bricklib/Matrix3D.h"
#include "kynresmgr2/ProceduralServices.h"
#include "platform/engine/NiColorA.h"
#include "platform/engine/NiExtraData.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiPointer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace BRIK
{
class QVBrick;
}
class B3Brick;
class BoxGen;
class KYNInterfaceTable;
class ResMgrRequestResourceMsg;
class TextureOnTriStrip;

// One part of a brick as the player sees and picks it: its own node placed as the library places the part,
// the part's model (or a white box of its size when the model is missing) below it, tagged "b3part" for the
// picker, with highlight, bounds box, colour and the marker of a behaviour bound to it.
class B3Part : public B3BrickObject
{
public:
    // The name of the picking tag on the model node.
    static constexpr const char* kTagName = "b3part";
    // The configuration key of the behaviour marker's texture, and its value when the key is missing.
    static constexpr const char16_t* kMarkerTextureKey = u"BBB_BEHAVIOR_MARKER_TEXTURE";
    static constexpr const char16_t* kDefaultMarkerTexture =
        u"textures/ui/mission_comics/Hud_icons/Smashable.dds";

    // Placed as the library brick's part, below the parent node, and asking for its model at once.
    B3Part(KYNInterfaceTable& table, NiNode* parent, B3Brick* brick, int32_t partIndex, int32_t designId,
           int32_t colourId);
    ~B3Part() override;
    B3Part(const B3Part&) = delete;
    B3Part& operator=(const B3Part&) = delete;

    void showBounds(const NiColorA& colour) override;
    void hideBounds() override;
    bool containsPart(B3Part* part, bool) override { return part == this; }
    void collectParts(Set& parts) override { parts.insert(this); }
    void collectChildren(Set& children) override { children.insert(this); }
    void setGroup(B3BrickGroup* group) override;
    void asGroup(NiPointer<B3BrickGroup>& group) override;

    // Asks for the part's model; nothing while a request is out.
    void requestModel();
    // The model request's completion: the loaded model, or the placeholder box without one.
    void requestModelCallback(ResMgrRequestResourceMsg& request);
    void show();
    void hide();
    // Nothing before the model has come.
    void highlight(const NiColorA& colour);
    void unHighlight();
    void setColour(int32_t colourId);
    int32_t getColour() const { return mColourId; }
    // Not counted; null once the brick object has gone.
    BRIK::QVBrick* getLibraryBrick() const;
    int32_t getPartIndex() const { return mPartIndex; }
    void getModelNode(NiNodePtr& node) const { node = mModelNode; }
    // The library's transformation of the part: its rows are the rotation's columns, its elements 12 to 14
    // the translation.
    void setTransform(const BRIK::Matrix3D& transformation);
    void getPosition(NiPoint3& position) const;
    void getBoundsMinMax(NiPoint3& minimum, NiPoint3& maximum) const;
    // The union of the part's bone boxes, each in its bone's own space or placed by the bone (world).
    void getLibraryBounds(BRIK::BoundingBox& box, bool world) const;
    // Position and direction in the world, written into the behaviour in the part's own space.
    void setBehaviorFromWorld(B3Behavior* behavior, const NiPoint3& position, const NiPoint3& direction);
    void setBehavior(B3Behavior* behavior);
    void clearBehavior() { setBehavior(nullptr); }
    void updateBehaviorMarker();

    B3Brick* GetBrick() const { return mBrick; }
    int32_t GetDesignId() const { return mDesignId; }
    bool IsVisible() const { return mVisible; }
    bool IsHighlighted() const { return mHighlighted; }
    int32_t GetPendingRequest() const { return mPendingRequest; }
    NiNode* GetOwnNode() const { return mOwnNode; }
    B3Behavior* GetBehavior() const { return mBehavior; }
    TextureOnTriStrip& GetMarker() const { return *mMarker; }
    BoxGen& GetBoundsBox() const { return *mBoundsBox; }
    // The brick object lets go of its parts when it goes.
    void DetachFromBrick() { mBrick = nullptr; }
    // The part a picked node belongs to, through the tag on it or on a node above it; null for none.
    static B3Part* FromPickedNode(NiAVObject* node);

private:
    // The part's generated geometry (its bounds box and its behaviour marker) in the build space's render
    // group of the part's table's render pipe while shown, and the marker's texture, asked of the resource
    // manager of that table; a request still out when the part goes is withdrawn.
    class GeometryServices : public ProceduralServices
    {
    public:
        explicit GeometryServices(KYNInterfaceTable& table) : mTable(table) {}
        ~GeometryServices() override;
        void AddRenderObject(NiAVObject* object, int32_t renderMode, int32_t renderPass) override;
        void RemoveRenderObject(NiAVObject* object) override;
        void RequestTexture(const std::u16string& fileName, TextureDone done) override;
        void ReleaseTexture(const std::u16string&) override {}
        uint32_t CreateVolumeShape(const std::vector<NiPoint3>&, float) override { return 0; }
        void ReleaseVolumeShape(uint32_t) override {}

    private:
        static void TextureLoaded(ResMgrRequestResourceMsg* request);
        void Cancel();

        KYNInterfaceTable& mTable;
        TextureDone mDone;
        int32_t mRequest = -1;
    };

    static void ModelLoaded(ResMgrRequestResourceMsg* request);
    void SetModel(NiNode* model);
    void LeaveRenderPipe(NiNode* model);
    std::u16string MarkerTexture() const;

    KYNInterfaceTable& mTable;
    GeometryServices mServices;
    bool mVisible = true;
    bool mHighlighted = false;
    int32_t mDesignId;
    int32_t mColourId;
    NiNodePtr mOwnNode;
    NiNodePtr mModelNode;
    NiPointer<BoxGen> mBoundsBox;
    B3Brick* mBrick;
    int32_t mPartIndex;
    B3BehaviorPtr mBehavior;
    NiPointer<TextureOnTriStrip> mMarker;
    int32_t mPendingRequest = -1;
};

using B3PartPtr = NiPointer<B3Part>;

// The box around a list of at least one part: their positions with their bounds boxes.
void getPartsBounds(const std::vector<B3PartPtr>& parts, NiPoint3& minimum, NiPoint3& maximum);
// True when every part has its model (an empty list too).
bool allModelsLoaded(const std::vector<B3PartPtr>& parts);
