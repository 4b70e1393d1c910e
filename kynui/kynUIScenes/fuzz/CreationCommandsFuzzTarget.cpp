// The creation movies' commands (the typed name among them): lines of a command, a tab and its argument,
// handed to the character creation and face create screens' callbacks as the movies' commands arrive, between
// frames, against neighbours that answer nothing.
#include "kynUIScenes/CharacterCreationScene.h"
#include "kynUIScenes/UIS_CharacterCreation.h"
#include "kynUIScenes/UIS_FaceCreate.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UISceneCommand.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UIS_CharacterCreation_SceneStart(nullptr, nullptr);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    bool face = false;
    while (start <= input.size())
    {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos)
        {
            end = input.size();
        }
        const std::string_view line = input.substr(start, end - start);
        const size_t tab = line.find('\t');
        UISceneCommand command;
        command.SetCommand(line.substr(0, tab));
        command.SetArguments(tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1));
        if (face)
        {
            UIS_FaceCreate_iSendMessage(nullptr, nullptr, &command);
            UIS_FaceCreate_SceneUpdate(nullptr, nullptr, 1.0f, 0.016f);
        }
        else
        {
            UIS_CharacterCreation_iSendMessage(nullptr, nullptr, &command);
            UIS_CharacterCreation_SceneUpdate(nullptr, nullptr, 1.0f, 0.016f);
        }
        // "face" hands over as the movie's camera would; "tocc" comes back.
        if (!face && line.substr(0, 4) == "face")
        {
            UIS_CharacterCreation_SceneEnd(nullptr, nullptr);
            UIS_FaceCreate_SceneStart(nullptr, nullptr);
            face = true;
        }
        else if (face && line.substr(0, 4) == "tocc")
        {
            UIS_FaceCreate_SceneEnd(nullptr, nullptr);
            UIS_CharacterCreation_SceneStart(nullptr, nullptr);
            face = false;
        }
        start = end + 1;
    }
    if (face)
        UIS_FaceCreate_SceneEnd(nullptr, nullptr);
    else
        UIS_CharacterCreation_SceneEnd(nullptr, nullptr);
    CharacterCreationScene::SetFaceCreateActive(false);
    CharacterCreationScene::ReleaseSharedMannik();
    return 0;
}
