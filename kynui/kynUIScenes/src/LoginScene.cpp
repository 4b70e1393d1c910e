#include "kynUIScenes/LoginScene.h"

#include "kynUISystem/KVUIScaleformScene.h"

#include "client/GetCfgDataMsg.h"
#include "client/KYNTranslator.h"
#include "client/SetCfgDataMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynnetclient/NetworkConnectAuthMsg.h"
#include "kynui/UIInvokeFlash.h"
#include "kynui/UIProcessNewLoginFlag.h"
#include "kynui/UISetLoginFeedback.h"
#include "kynui/UISetLoginName.h"
#include "kynui/UISetLoginPassword.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <cstring>
#include <memory>
#include <string.h>

namespace
{
constexpr size_t kMaxNameLength = 32;
constexpr size_t kMaxFlashArgument = 259;
constexpr size_t kMaxVersionText = 511;
constexpr float kFlashPostPriority = 0.1f;
constexpr int32_t kFeedbackInstructions = 0;
constexpr int32_t kFeedbackBadLogin = 7;

std::unique_ptr<LoginScene>& Instance()
{
    static std::unique_ptr<LoginScene> scene;
    return scene;
}

struct AutomaticLogin
{
    std::u16string loginName;
    std::u16string password;
    bool set = false;
};

AutomaticLogin& Automatic()
{
    static AutomaticLogin login;
    return login;
}

bool ReadBool(KYNInterfaceTable& table, const char16_t* key, bool fallback)
{
    GetCfgDataMsg config;
    config.cfgData.SetBool(key, fallback);
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &config, KYN_MSG_SITE);
    return config.cfgData.GetBool(key);
}

std::u16string ReadText(KYNInterfaceTable& table, const char16_t* key, const char16_t* fallback)
{
    GetCfgDataMsg config;
    config.cfgData.SetWString(key, fallback);
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &config, KYN_MSG_SITE);
    return config.cfgData.GetWString(key);
}

// One key in a write of its own, merged into the user's settings.
void Write(KYNInterfaceTable& table, SetCfgDataMsg& set)
{
    set.create = true;
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &set, KYN_MSG_SITE);
}

// UTF-8 of at most the given bytes, cut before a character that would not fit whole.
std::string Utf8Within(const std::u16string& text, size_t bytes)
{
    std::string utf8 = WStringToUTF8(text);
    if (utf8.size() <= bytes)
    {
        return utf8;
    }
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
    {
        --end;
    }
    utf8.resize(end);
    return utf8;
}

void SendFeedback(KYNInterfaceTable& table, int32_t code)
{
    UISetLoginFeedback feedback;
    feedback.code = code;
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &feedback, KYN_MSG_SITE);
}

// Letters, digits and "-._~" as they are; every other byte as %XX.
std::string PercentEncode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~')
        {
            encoded.push_back(c);
        }
        else
        {
            encoded.push_back('%');
            encoded.push_back(kHex[byte >> 4]);
            encoded.push_back(kHex[byte & 0xF]);
        }
    }
    return encoded;
}
} // namespace

void WipeLoginText(std::u16string& text)
{
    if (!text.empty())
    {
        explicit_bzero(text.data(), text.size() * sizeof(char16_t));
    }
    text.clear();
}

void WipeLoginText(std::string& text)
{
    if (!text.empty())
    {
        explicit_bzero(text.data(), text.size());
    }
    text.clear();
}

void LoginScene::Update()
{
    if (mStartupStep == 0)
    {
        mStartupStep = 1;
        return;
    }
    if (mStartupStep == 1)
    {
        mStartupStep = 2;
        InitializeFeedbackInFlash();
        SendRememberFlagToFlash();
        UseSavedLoginInformation();
    }
}

bool LoginScene::CheckWhetherToRememberLoginInfo()
{
    return ReadBool(mTable, u"REMEMBER_LOGIN", false);
}

void LoginScene::SetWhetherToRememberLoginInfo(bool remember)
{
    SetCfgDataMsg set;
    set.cfgData.SetBool(u"REMEMBER_LOGIN", remember);
    Write(mTable, set);
}

void LoginScene::SaveLoginInformation(const std::u16string& loginName)
{
    if (!CheckWhetherToRememberLoginInfo())
    {
        ClearSavedLoginInformation();
        return;
    }
    SetCfgDataMsg set;
    set.cfgData.SetWString(u"LOGIN_NAME", loginName);
    Write(mTable, set);
}

void LoginScene::ClearSavedLoginInformation()
{
    SetWhetherToRememberLoginInfo(false);
    SetCfgDataMsg name;
    name.cfgData.SetWString(u"LOGIN_NAME", u"");
    Write(mTable, name);
}

void LoginScene::UseSavedLoginInformation()
{
    const std::u16string saved = ReadText(mTable, u"LOGIN_NAME", u"");
    if (saved.empty() || !CheckWhetherToRememberLoginInfo())
    {
        return;
    }
    const std::string text = Utf8Within(saved, kMaxFlashArgument);
    UISetLoginName fill;
    fill.name = text.c_str();
    mTable.SendInterfaceMessage(KYN_INTERFACE_UI, &fill, KYN_MSG_SITE);
}

void LoginScene::SendRememberFlagToFlash()
{
    UIProcessNewLoginFlag flag;
    flag.remember = CheckWhetherToRememberLoginInfo();
    mTable.SendInterfaceMessage(KYN_INTERFACE_UI, &flag, KYN_MSG_SITE);
}

void LoginScene::InitializeFeedbackInFlash()
{
    SendFeedback(mTable, kFeedbackInstructions);
}

void LoginScene::OpenAccountPage(const std::string& path)
{
    const std::string site = WStringToUTF8(ReadText(mTable, u"ACCOUNT_SITE_URL", u""));
    if (site.empty())
    {
        GetKynLogger().Log(u"No account site is configured (ACCOUNT_SITE_URL); the page is not opened", 2);
        return;
    }
    const std::string address = site + path;
    if (address.size() > kMaxAddressLength)
    {
        GetKynLogger().LogF(3, u"The account page's address of %d characters is too long to open",
                            static_cast<int32_t>(address.size()));
        return;
    }
    KVUIScaleformScene::OpenURLInBrowser(address.c_str());
}

void LoginScene::OpenRegistrationPage()
{
    OpenAccountPage("/en-us/Registration/Flash.aspx");
}

void LoginScene::OpenSignInPage()
{
    OpenAccountPage("/en-us/Signin.aspx");
}

void LoginScene::ChooseNewPassword(const std::string& loginName)
{
    OpenAccountPage("/en-us/SendPassword.aspx?Username=" + PercentEncode(loginName));
    UISetLoginPassword clear;
    clear.password = "";
    mTable.SendInterfaceMessage(KYN_INTERFACE_UI, &clear, KYN_MSG_SITE);
}

void LoginScene::LoginCommand(const std::string& argument)
{
    if (mLoginPending)
    {
        return;
    }
    std::u16string text = UTF8ToWString(argument);
    const size_t colon = text.find(u':');
    if (colon != std::u16string::npos && colon > 0 && colon + 1 < text.size())
    {
        std::u16string loginName = text.substr(0, colon);
        std::u16string password = text.substr(colon + 1);
        LoginWith(loginName, password);
        WipeLoginText(password);
    }
    WipeLoginText(text);
}

bool LoginScene::LoginWith(const std::u16string& loginName, const std::u16string& password)
{
    if (loginName.size() > kMaxFieldLength || password.size() > kMaxFieldLength)
    {
        GetKynLogger().LogF(3,
                            u"Login refused: the name and the password may have at most %d characters each",
                            static_cast<int32_t>(kMaxFieldLength));
        SendFeedback(mTable, kFeedbackBadLogin);
        return false;
    }
    SaveLoginInformation(loginName);
    return Login(mTable, loginName, password);
}

LoginScene* GetLoginScene()
{
    return Instance().get();
}

LoginScene& CreateLoginScene(KYNInterfaceTable& table)
{
    Instance().reset();
    Instance() = std::make_unique<LoginScene>(table);
    return *Instance();
}

void DestroyLoginScene()
{
    Instance().reset();
}

bool Login(KYNInterfaceTable& table, const std::u16string& loginName, const std::u16string& password)
{
    if (loginName.size() > kMaxNameLength)
    {
        return false;
    }
    if (LoginScene* scene = GetLoginScene())
    {
        scene->SetLoginPending(true);
    }
    NetworkConnectAuthMsg connect;
    connect.loginName = loginName;
    connect.password = password;
    table.SendInterfaceMessage(KYN_INTERFACE_NETWORK, &connect, KYN_MSG_SITE);
    return true;
}

void UpdateLegalText(KYNInterfaceTable& table)
{
    KYNTranslator& translator = GetKYNTranslator();
    const std::u16string server = ReadText(table, u"SERVERNAME", u"");
    std::u16string text;
    if (!server.empty())
    {
        text += translator.Translate(u"UI_VERSION_NAME") + u": " + server + u"\n";
    }
    text += translator.Translate(u"UI_VERSION_IP") + u": " + ReadText(table, u"AUTHSERVERIP", u"127.0.0.1") +
            u"\n";
    text += translator.Translate(u"UI_VERSION_VERSION") + u": " +
            ReadText(table, u"VERSION", u"<unknown version>");
    auto invoke = std::make_unique<UIInvokeFlash>();
    invoke->SetFunctionPath("_root.setVersionText");
    invoke->SetArgument(text.substr(0, kMaxVersionText));
    table.PostInterfaceMessage(KYN_INTERFACE_UI, kFlashPostPriority, std::move(invoke), KYN_MSG_SITE);
}

void OnLoginFeedback(int32_t code)
{
    LoginScene* scene = GetLoginScene();
    if (scene != nullptr && (code == kFeedbackInstructions || code == kFeedbackBadLogin))
    {
        scene->SetLoginPending(false);
    }
}

void SetLoginSceneAutomaticLogin(const std::u16string& loginName, const std::u16string& password)
{
    AutomaticLogin& login = Automatic();
    WipeLoginText(login.password);
    login.loginName = loginName;
    login.password = password;
    login.set = !loginName.empty();
}

bool HasLoginSceneAutomaticLogin()
{
    return Automatic().set;
}

// Taken by the scene's callbacks once the screen is announced.
bool TakeLoginSceneAutomaticLogin(std::u16string& loginName, std::u16string& password)
{
    AutomaticLogin& login = Automatic();
    if (!login.set)
    {
        return false;
    }
    loginName = login.loginName;
    password = login.password;
    WipeLoginText(login.password);
    login.loginName.clear();
    login.set = false;
    return true;
}
