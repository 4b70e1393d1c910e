#pragma once

#include "kynUIGfx/UIImage.h"

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <string>
#include <vector>

class KYNInterfaceTable;

// The movies' picture of the local player ("MannikSelf"): an avatar object of its own, dressed and equipped
// like the player and drawn head and shoulders or full body by its own camera into its texture.
class UIImageMannik : public UIImage
{
public:
    // One item object made on the avatar.
    struct Attachment
    {
        int32_t templateID = -1;
        KYNOBJID objectID = 0;
    };

    static constexpr int32_t kSize = 384;
    // The render environments of UI images start here.
    static constexpr int32_t kEnvironmentBase = 1100;

    UIImageMannik(KYNInterfaceTable& table, std::string command);
    ~UIImageMannik() override;

    void OnAppearanceChanged(KYNOBJID objectId, const std::string& text) override;
    void UpdateResources() override;
    void ParseCommand() override;
    void UpdateImage(float frameTime) override;

    bool ObjectsReady();
    void LoadMannikResource();
    void LoadAttachmentResource(int32_t templateID);
    bool UpdateAppearance();
    bool UpdateAttachments();

    KYNOBJID GetAvatarId() const { return avatarId; }
    const std::vector<Attachment>& GetAttachments() const { return attachments; }
    bool IsAppearancePending() const { return appearancePending; }

private:
    bool ObjectExists(KYNOBJID id) const;
    KYNOBJID NewObjectId() const;
    void Frame(float height, float distance);
    void SendRender(int32_t renderEnvironment, bool withDepth);
    // The image's environment number past the UI images' base, held to 32 bits.
    int32_t RenderEnvironment() const;

    KYNInterfaceTable& m_table;
    KYNOBJID sourceId = 0;
    KYNOBJID avatarId = 0;
    std::vector<Attachment> attachments;
    bool appearancePending = true;
};
