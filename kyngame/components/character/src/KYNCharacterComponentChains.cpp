/*
 * Runs the owner's smash chain: a smashed object starts a chain, advances the active one or breaks
 * it, and a timer ends a chain whose level takes too long. OnSmashedObject and RunChainTimeLimit
 * share the active chain, its level, the progress within that level and the level's start time,
 * and EndChain resets these four together. The UI is told only for the local character.
 */
#include "kyngame/components/character/KYNCharacterComponent.h"

#include "kyngame/components/shared/ComponentMessages.h"
#include "kynui/UIMsg14113.h"
#include "kynui/UIMsg14114.h"

#include "gamemessages/SmashedObject.h"

#include <algorithm>
#include <limits>

void KYNCharacterComponent::ShowChain(bool show) const
{
    if (!IsLocal())
    {
        return;
    }
    UIMsg14113 display;
    display.show = show;
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &display, KYN_MSG_SITE);
}

void KYNCharacterComponent::EndChain()
{
    mActiveChain = nullptr;
    mChainLevel = 0;
    mChainProgress = 0.0f;
    mChainLevelStart = 0;
}

bool KYNCharacterComponent::OnSmashedObject(GameMessageBase& message)
{
    const int32_t templateID = static_cast<SmashedObject&>(message).templateID;
    auto targets = [templateID](const SmashableChainRecord& chain)
    {
        return std::find(chain.targetTemplates.begin(), chain.targetTemplates.end(), templateID) !=
               chain.targetTemplates.end();
    };
    bool inChain = false;
    // A smash that breaks the active chain is not tried against the other chains, so a new chain
    // can start only with the next smash.
    if (mActiveChain != nullptr)
    {
        inChain = targets(*mActiveChain);
        if (!inChain)
        {
            ShowChain(false);
        }
    }
    else
    {
        const std::list<SmashableChainRecord>& chains = GetSmashableChains();
        const auto found = std::find_if(chains.begin(), chains.end(), targets);
        if (found == chains.end())
        {
            return true;
        }
        // This points into the chain list itself, so the list's elements must stay in place while
        // a chain is active.
        mActiveChain = &*found;
        mChainLevel = 0;
        mChainProgress = 0.0f;
        mChainLevelStart = 0;
        inChain = true;
        ShowChain(true);
    }
    if (inChain)
    {
        const SmashableChainLevel& level = mActiveChain->levels[static_cast<size_t>(mChainLevel)];
        // A level without a row counts no smashes and so completes on the first.
        mChainProgress += level.smashCount > 0 ? 1.0f / static_cast<float>(level.smashCount)
                                               : std::numeric_limits<float>::infinity();
        // With a smashCount of 4 each smash adds 0.25, so the fourth reaches 1.0. On the last
        // level of a continuous chain neither branch below applies, and the chain runs on at that
        // level.
        if (mChainProgress >= 1.0f)
        {
            if (mChainLevel + 1 < SmashableChainRecord::kLevels)
            {
                ++mChainLevel;
                mChainProgress = 0.0f;
                mChainLevelStart = 0;
            }
            else if (!mActiveChain->continuous)
            {
                inChain = false;
                ShowChain(false);
            }
        }
    }
    if (inChain)
    {
        if (IsLocal())
        {
            UIMsg14114 update;
            update.level = mChainLevel;
            update.progress = mChainProgress;
            update.smashCount = mActiveChain->levels[static_cast<size_t>(mChainLevel)].smashCount;
            Table().SendInterfaceMessage(KYN_INTERFACE_UI, &update, KYN_MSG_SITE);
        }
    }
    else
    {
        EndChain();
    }
    return true;
}

void KYNCharacterComponent::RunChainTimeLimit(uint32_t timeMs)
{
    if (mActiveChain == nullptr)
    {
        return;
    }
    const int32_t limit = mActiveChain->levels[static_cast<size_t>(mChainLevel)].timeLimit;
    if (limit <= 0)
    {
        return;
    }
    // Zero means the level's clock has not started. The first call after a level begins stamps it,
    // so time counts from that call and not from the smash.
    if (mChainLevelStart == 0)
    {
        mChainLevelStart = timeMs;
    }
    if (static_cast<float>(timeMs - mChainLevelStart) / 1000.0f >= static_cast<float>(limit))
    {
        EndChain();
        ShowChain(false);
    }
}
