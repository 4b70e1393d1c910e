#include "kyninput/InputBindings.h"

#include "client/KYNConfigStore.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{
constexpr int32_t kForwardDir = 0;
constexpr int32_t kCameraSnap = 29;

class InputBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override { bindings.BuildTables(); }

    void Bind(const std::u16string& action, const std::u16string& value)
    {
        KynNameValue configuration;
        configuration.SetWString(action, value);
        bindings.ApplyConfiguration(configuration);
    }

    std::vector<int32_t> Actions(int32_t code) const
    {
        std::vector<int32_t> actions;
        bindings.FindActionsForCode(code, actions);
        return actions;
    }

    InputBindings bindings;
};
} // namespace

TEST_F(InputBindingsTest, TablesHoldEveryActionAndKeyName)
{
    // The game's 125 and the client's own build-mode key.
    EXPECT_EQ(bindings.GetActionIds().size(), 126u);
    EXPECT_EQ(bindings.GetKeyCodes().size(), 124u);
    for (const int32_t unused : {38, 39, 60, 61, 62, 63, 64})
    {
        for (const auto& [name, id] : bindings.GetActionIds())
        {
            EXPECT_NE(id, unused) << "action id " << unused << " is not used";
        }
    }
    EXPECT_EQ(bindings.GetActionIds().at(u"ORT_MODIFIER"), 131);
    EXPECT_EQ(bindings.GetActionIds().at(u"TOGGLE_BUILD_MODE"), 132);
    EXPECT_EQ(bindings.GetKeyCodes().at(u"VK_RCTRL"), 157);
    EXPECT_EQ(bindings.GetKeyCodes().at(u"VK_MBUTTON"), 225);
    EXPECT_TRUE(bindings.GetActionBindings().empty());
}

// Each value against the chords it gives; an empty list means the value binds nothing.
TEST_F(InputBindingsTest, ValuesGiveTheirChords)
{
    struct Case
    {
        std::u16string value;
        InputBindings::Alternatives chords;
    };
    const std::vector<Case> cases = {
        {u"VK_W|VK_UP", {{17}, {200}}},
        {u"VK_LCTRL+VK_Z|VK_F5", {{29, 44}, {63}}},
        {u"VK_W|VK_W", {{17}, {17}}},
        {u"|VK_SPACE", {{57}}},
        {u"VK_SPACE|", {{57}}},
        {u"VK_A||+VK_B+", {{30}, {48}}},
        {u"vk_w|VK_W ", {}},
        {u"VK_NOPE+VK_D", {{32}}},
        {u"", {}},
        {u"|||+++", {}},
    };
    for (const Case& entry : cases)
    {
        InputBindings::Alternatives chords;
        InputBindings::ParseBindingValue(entry.value, bindings.GetKeyCodes(), chords);
        EXPECT_EQ(chords, entry.chords) << std::string(entry.value.begin(), entry.value.end());
    }
}

TEST_F(InputBindingsTest, ValueYieldingNothingKeepsTheOldBindings)
{
    Bind(u"FORWARD_DIR", u"VK_W|VK_UP");
    KynLogCapture::Get().Clear();
    Bind(u"FORWARD_DIR", u"VK_NOTAKEY");
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"FORWARD_DIR", 3));
    EXPECT_EQ(Actions(17), std::vector<int32_t>{kForwardDir});
    // A missing or empty value is the normal case for most actions and says nothing.
    KynLogCapture::Get().Clear();
    Bind(u"FORWARD_DIR", u"");
    bindings.ApplyConfiguration(KynNameValue());
    EXPECT_TRUE(KynLogCapture::Get().lines.empty());
    EXPECT_EQ(Actions(200), std::vector<int32_t>{kForwardDir});
    // A long hostile value is one refusal.
    KynLogCapture::Get().Clear();
    Bind(u"FORWARD_DIR", std::u16string(100000, u'|') + std::u16string(100000, u'+'));
    EXPECT_EQ(KynLogCapture::Get().lines.size(), 1u);
    EXPECT_EQ(Actions(17), std::vector<int32_t>{kForwardDir});
}

TEST_F(InputBindingsTest, FindActionsByAscendingIdWithEveryChordKeyOnItsOwn)
{
    KynNameValue configuration;
    configuration.SetWString(u"CAMERA_SNAP", u"VK_LCTRL+VK_Z|VK_F5");
    configuration.SetWString(u"UNDO", u"VK_Z");
    configuration.SetWString(u"FORWARD_DIR", u"VK_W|VK_W");
    configuration.SetWString(u"JUMP", u"VK_W");
    bindings.ApplyConfiguration(configuration);
    EXPECT_EQ(Actions(29), std::vector<int32_t>{kCameraSnap});
    EXPECT_EQ(Actions(44), (std::vector<int32_t>{kCameraSnap, 106}));
    EXPECT_EQ(Actions(63), std::vector<int32_t>{kCameraSnap});
    EXPECT_EQ(Actions(17), (std::vector<int32_t>{kForwardDir, kForwardDir, 6}));
    EXPECT_TRUE(Actions(30).empty());
    EXPECT_TRUE(Actions(-1).empty());
    EXPECT_TRUE(Actions(1000).empty());
}

// The default settings give build mode a key of its own: N, which no other action of the default settings
// takes, in the world or in build mode (whose hot keys are raw keys of their own).
TEST_F(InputBindingsTest, TheDefaultSettingsGiveBuildModeAKeyNoOtherActionTakes)
{
    // The settings as the client reads them, from the tree's default file; no user file.
    const std::string user = ::testing::TempDir() + "kyninput_default_settings/";
    std::filesystem::create_directories(user);
    KYNConfigStore store(user, "../../");
    store.LoadConfigFiles();
    bindings.ApplyConfiguration(store.GetMergedConfig());
    std::filesystem::remove_all(user);
    EXPECT_EQ(Actions(bindings.GetKeyCodes().at(u"VK_N")), std::vector<int32_t>{132});
    // The keys of build mode's own tools and groups stay free of it.
    for (const char16_t* key : {u"VK_1", u"VK_2", u"VK_3", u"VK_4", u"VK_5", u"VK_6", u"VK_E", u"VK_U",
                                u"VK_G", u"VK_K", u"VK_L", u"VK_Z", u"VK_X", u"VK_C", u"VK_V"})
    {
        const std::vector<int32_t> actions = Actions(bindings.GetKeyCodes().at(key));
        EXPECT_EQ(std::count(actions.begin(), actions.end(), 132), 0);
    }
}
