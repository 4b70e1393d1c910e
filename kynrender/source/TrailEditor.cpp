/*
 * Keeps trail templates and live trails by trail ID and lets the UI read and change the templates.
 * UpdateTrail either loads a row and sends its values out through SendVars, or writes the
 * message's values into the cached template. A trail entered by AddLiveTrail has to be removed
 * under the same ID, since the live sets hold plain pointers.
 */
#include "kynrender/TrailEditor.h"

#include "kynrender/EffectTrail.h"
#include "kynrender/RenderUpdateTrailMsg.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UISendMessage.h"

#include <limits>

namespace
{
constexpr double kColourScale = 255.0;

void SendVars(const TrailTemplate& k)
{
    UISendMessage vars;
    vars.name.SetString("SetVars");
    auto number = [&vars](const char* pcName, double d) { vars.args.GetOrCreateMember(pcName).SetNumber(d); };
    number("CardLife", k.cardlifetime);
    number("ColorLife", k.colorlifetime);
    number("BirthDelay", k.birthDelay);
    number("DeathDelay", k.deathDelay);
    number("MaxParticles", k.max_particles);
    number("MinTailFade", k.minTailFade);
    number("TailFade", k.tailFade);
    number("TexWidth", k.texWidth);
    number("TexLength", k.texLength);
    const struct
    {
        const char* names[4];
        const NiColorA& colour;
    } kColours[] = {{{"cs_r", "cs_g", "cs_b", "cs_a"}, k.startColor},
                    {{"cm_r", "cm_g", "cm_b", "cm_a"}, k.middleColor},
                    {{"ce_r", "ce_g", "ce_b", "ce_a"}, k.endColor}};
    for (const auto& kColour : kColours)
    {
        const float afChannels[4] = {kColour.colour.r, kColour.colour.g, kColour.colour.b, kColour.colour.a};
        for (int i = 0; i < 4; ++i)
        {
            // Channels go out multiplied by 255 and unrounded, so 0.5 is sent as 127.5.
            number(kColour.names[i], afChannels[i] * kColourScale);
        }
    }
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_UI, &vars, KYN_MSG_SITE);
}

// A float of the editor as the row's whole number; one that is no number or out of range is refused.
bool WholeNumber(float f, int32_t& iOut)
{
    // The range test is negated so that NaN, which fails both comparisons, is refused too.
    // 2147483648 is the first float past the int32_t range, and casting it would be undefined.
    if (!(f > -2147483648.0f && f < 2147483648.0f))
    {
        return false;
    }
    // The cast drops the fraction: 7.9 gives 7 and -7.9 gives -7.
    iOut = static_cast<int32_t>(f);
    return true;
}
} // namespace

TrailEditor& TrailEditor::GetState()
{
    static TrailEditor editor;
    return editor;
}

const TrailTemplate* TrailEditor::FindTemplate(int32_t iTrailID) const
{
    auto it = m_kTemplates.find(iTrailID);
    return it != m_kTemplates.end() ? &it->second : nullptr;
}

void TrailEditor::CacheTemplate(int32_t iTrailID, const TrailTemplate& kTemplate)
{
    m_kTemplates[iTrailID] = kTemplate;
}

void TrailEditor::AddLiveTrail(int32_t iTrailID, EffectTrail* pkTrail)
{
    m_kLive[iTrailID].insert(pkTrail);
}

void TrailEditor::RemoveLiveTrail(int32_t iTrailID, EffectTrail* pkTrail)
{
    auto it = m_kLive.find(iTrailID);
    if (it == m_kLive.end())
    {
        return;
    }
    it->second.erase(pkTrail);
    // Empty sets are dropped, so the map keeps entries just for IDs that have live trails.
    if (it->second.empty())
    {
        m_kLive.erase(it);
    }
}

size_t TrailEditor::GetLiveTrailCount(int32_t iTrailID) const
{
    auto it = m_kLive.find(iTrailID);
    return it != m_kLive.end() ? it->second.size() : 0;
}

void TrailEditor::UpdateTrail(TrailEditor& editor, const RenderUpdateTrailMsg& message)
{
    // Trail ids are the rows' whole numbers; a wider one names no row.
    if (message.trailID < std::numeric_limits<int32_t>::min() ||
        message.trailID > std::numeric_limits<int32_t>::max())
    {
        return;
    }
    const auto iTrailID = static_cast<int32_t>(message.trailID);
    // The first message for an uncached ID loads the row and its own values are dropped; edits
    // count from the next message on.
    if (message.templateRequest || editor.FindTemplate(iTrailID) == nullptr)
    {
        // A trail without a node loads and keeps the row, and starts nothing.
        {
            EffectTrail kLoader(nullptr, iTrailID);
        }
        // Looked up again because the loader may have filled the cache; if the ID is still absent,
        // nothing is sent.
        if (const TrailTemplate* pkTemplate = editor.FindTemplate(iTrailID))
        {
            SendVars(*pkTemplate);
        }
        return;
    }
    // The check above proved that the entry exists, so this reference reaches the cached template
    // and adds no new one.
    TrailTemplate& k = editor.m_kTemplates[iTrailID];
    k.cardlifetime = message.cardLife;
    k.colorlifetime = message.colorLife;
    k.minTailFade = message.minTailFade;
    k.tailFade = message.tailFade;
    // A refused value leaves the previous max_particles in place.
    WholeNumber(message.maxParticles, k.max_particles);
    k.birthDelay = message.birthDelay;
    k.deathDelay = message.deathDelay;
    k.texLength = message.texLength;
    k.texWidth = message.texWidth;
    k.startColor = message.startColor;
    k.middleColor = message.middleColor;
    k.endColor = message.endColor;
}
