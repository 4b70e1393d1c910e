/*
 * Fills a trail template from one database row, column by column. ReadRow sends the real-valued
 * columns through ReadNumber, which accepts either number type, and the colours through
 * ReadColour, which also scales them. A colour channel that cannot be read keeps the value it had
 * before the call.
 */
#include "kynrender/TrailTemplate.h"

#include "database/KYNDBRowAccessors.h"

namespace
{
// Divides a column's 0 to 255 range down to 0 to 1, so 51 becomes 0.2.
constexpr float kColourScale = 255.0f;

// A number column as a float, whether the table keeps it as a whole or a real number.
bool ReadNumber(const TMapTableColumns* pkRow, const char16_t* pkColumn, float& fOut)
{
    if (GetDBValueFloat(pkRow, TrailTemplate::kTable, pkColumn, fOut))
    {
        return true;
    }
    int32_t iValue = 0;
    if (GetDBValueInt32(pkRow, TrailTemplate::kTable, pkColumn, iValue))
    {
        // Whole numbers beyond 2^24 can lose their last digits here: 16777217 becomes 16777216.
        fOut = static_cast<float>(iValue);
        return true;
    }
    return false;
}

void ReadColour(const TMapTableColumns* pkRow, const char16_t* const (&apkColumns)[4], NiColorA& kColour)
{
    // The pointers stand in the order r, g, b, a, and the column names must be passed in that same
    // order.
    float* apfChannels[4] = {&kColour.r, &kColour.g, &kColour.b, &kColour.a};
    for (int i = 0; i < 4; ++i)
    {
        float fValue = 0.0f;
        if (ReadNumber(pkRow, apkColumns[i], fValue))
        {
            *apfChannels[i] = fValue / kColourScale;
        }
    }
}
} // namespace

void TrailTemplate::ReadRow(const TMapTableColumns* pkRow)
{
    GetDBValueInt32(pkRow, kTable, u"trailID", trailID);
    std::string kTexture;
    // The folder is put in front just when a name was read, so a failed read does not leave a bare
    // folder path.
    if (GetDBValueString(pkRow, kTable, u"textureName", kTexture))
    {
        textureName = kTextureFolder + kTexture;
    }
    GetDBValueString(pkRow, kTable, u"bone1", bone1);
    GetDBValueString(pkRow, kTable, u"bone2", bone2);
    int32_t iBlend = 0;
    // Values other than 0 and 1 are ignored and the earlier blendmode stays.
    if (GetDBValueInt32(pkRow, kTable, u"blendmode", iBlend) && (iBlend == 0 || iBlend == 1))
    {
        blendmode = iBlend;
    }
    ReadNumber(pkRow, u"colorlifetime", colorlifetime);
    ReadColour(pkRow, {u"startColorR", u"startColorG", u"startColorB", u"startColorA"}, startColor);
    ReadColour(pkRow, {u"middleColorR", u"middleColorG", u"middleColorB", u"middleColorA"}, middleColor);
    ReadColour(pkRow, {u"endColorR", u"endColorG", u"endColorB", u"endColorA"}, endColor);
    GetDBValueInt32(pkRow, kTable, u"max_particles", max_particles);
    ReadNumber(pkRow, u"cardlifetime", cardlifetime);
    ReadNumber(pkRow, u"minTailFade", minTailFade);
    ReadNumber(pkRow, u"tailFade", tailFade);
    ReadNumber(pkRow, u"texWidth", texWidth);
    ReadNumber(pkRow, u"texLength", texLength);
    ReadNumber(pkRow, u"birthDelay", birthDelay);
    ReadNumber(pkRow, u"deathDelay", deathDelay);
}
