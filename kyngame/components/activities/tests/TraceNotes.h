/*
 * Turns values and game messages into short fixed strings, so that a test can compare a trace as
 * plain text. The functions share no state and need no order of calls; Point and Describe build on
 * Number and Narrow, and WithPrefix picks lines out of a finished trace. The exact wording is what
 * tests match, so changing a space or a word here changes what they see.
 */
#pragma once

#include "gamemessages/AttachObject.h"
#include "gamemessages/DetachObject.h"
#include "gamemessages/DisplayZoneSummary.h"
#include "gamemessages/GameMessageBase.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayCinematic.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PreloadAnimation.h"
#include "gamemessages/SetOffscreenAnimation.h"
#include "gamemessages/SetPhysicsActiveState.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetStunned.h"
#include "gamemessages/SetVisible.h"
#include "platform/engine/NiPoint3.h"

#include <cstdio>
#include <string>
#include <vector>

// The readable lines the activity tests write into their traces: numbers, points and the messages a rocket
// sends to the objects it moves, one line per message.
namespace TraceNotes
{
inline std::string Narrow(const std::u16string& text)
{
    // Each 16-bit unit is cut down to one char, with no UTF-8 conversion, so only ASCII text comes
    // through unchanged.
    return std::string(text.begin(), text.end());
}

inline std::string Number(float value)
{
    char text[32];
    // %g keeps six significant digits and drops trailing zeros: 4.0 gives "4", 0.1f gives "0.1"
    // and 1000000 gives "1e+06". Its longest output fits well within 32 characters.
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

inline std::string Point(const NiPoint3& p)
{
    return Number(p.x) + "," + Number(p.y) + "," + Number(p.z);
}

// The trace's lines that begin with the prefix.
inline std::vector<std::string> WithPrefix(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
    {
        // Searching backwards from position 0 can match only at the start of the line. "ui:" finds
        // "ui:5" but not "a ui:5", and an empty prefix matches every line.
        if (line.rfind(prefix, 0) == 0)
        {
            found.push_back(line);
        }
    }
    return found;
}

// The line of a message that moves, shows or animates an object, after "who:"; empty for other messages.
inline std::string Describe(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case SetVisible::kID:
    {
        const auto& visible = static_cast<SetVisible&>(message);
        return (visible.visible ? "shown " : "hidden ") + Number(visible.fadeTime);
    }
    case PreloadAnimation::kID:
    {
        const auto& preload = static_cast<PreloadAnimation&>(message);
        std::string line =
            "preload " + Narrow(preload.animationID) + " for " + std::to_string(preload.respondObjID);
        // Added only when the key is present, so a missing player reads differently from player 0.
        if (preload.userData.HasKey(u"Player"))
        {
            line += " player " + std::to_string(preload.userData.GetUInt64(u"Player"));
        }
        return line;
    }
    case PlayCinematic::kID:
    {
        const auto& cinematic = static_cast<PlayCinematic&>(message);
        return "cinematic " + Narrow(cinematic.pathName) + (cinematic.lockPlayer ? " locked" : "");
    }
    case SetStunned::kID:
    {
        const auto& stun = static_cast<SetStunned&>(message);
        // All six flags must be set for the plain line; if even one is missing, " partly" is
        // appended.
        const bool all = stun.bCantMove && stun.bCantTurn && stun.bCantAttack && stun.bCantEquip &&
                         stun.bCantInteract && stun.bIgnoreImmunity;
        // Every state change other than PUSH reads as a pop.
        return std::string(stun.StateChangeType == StateChangeType::PUSH ? "stun push" : "stun pop") +
               (all ? "" : " partly");
    }
    case PlayAnimation::kID:
    {
        const auto& play = static_cast<PlayAnimation&>(message);
        // The suffixes are independent: an animation with both flags set reads "play name now
        // tell".
        return "play " + Narrow(play.animationID) + (play.bPlayImmediate ? " now" : "") +
               (play.bTriggerOnCompleteMsg ? " tell" : "");
    }
    // Position and rotation lines carry no values, so a trace shows when an object was moved or
    // turned but not where to.
    case SetPosition::kID:
        return "place";
    case SetRotation::kID:
        return "turn";
    case SetPhysicsActiveState::kID:
        return std::string("physics ") +
               (static_cast<SetPhysicsActiveState&>(message).isActive ? "on" : "off");
    case DetachObject::kID:
        return "detach";
    case AttachObject::kID:
    {
        const auto& attach = static_cast<AttachObject&>(message);
        return "attach " + std::to_string(attach.childID) + " " + Narrow(attach.subNodeName);
    }
    case PlayFXEffect::kID:
        return "fx " + Narrow(static_cast<PlayFXEffect&>(message).effectType);
    case SetOffscreenAnimation::kID:
        return std::string("offscreen ") +
               (static_cast<SetOffscreenAnimation&>(message).bAnimateOffscreen ? "on" : "off");
    case DisplayZoneSummary::kID:
        return "summary " + std::to_string(static_cast<DisplayZoneSummary&>(message).sender);
    default:
        return {};
    }
}
} // namespace TraceNotes
