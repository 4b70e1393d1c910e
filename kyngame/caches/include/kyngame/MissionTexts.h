#pragma once

#include <array>
#include <string>

// The texts of one mission: its "MissionText" row (localised or as stored), its name, types and icon path.
struct MissionTexts
{
    std::u16string description;
    std::u16string storyIcon;
    std::u16string offer;
    std::u16string repeatOffer;
    std::u16string inProgress;
    std::u16string readyToComplete;
    std::u16string failureTip;
    std::u16string successTip;
    std::u16string offererIcon;
    std::u16string acceptChatBubble;
    std::u16string iconPath;
    std::string definedType;
    std::string definedSubtype;
    // "chat_state_1" to "chat_state_4".
    std::array<std::u16string, 4> chat;
    std::u16string turnInChat3;
    std::u16string turnInChat4;
    // States 1 to 4, then the turn-in animations of states 3 and 4.
    std::array<std::u16string, 6> animations;
    // Interact, offer accept, offer deny, progress, completed, failed, turn-in.
    std::array<std::string, 7> audioEvents;
    std::u16string name;
};
