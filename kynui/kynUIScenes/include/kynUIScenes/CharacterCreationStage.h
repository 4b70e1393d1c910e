#pragma once

#include <cstdint>
#include <memory>
#include <string>

class BaseMessage;
class KVUIManager;
class KVUIScaleformScene;
class NiNode;

// What the character creation and face create screens ask of the Flash scene they live in: its 3D scene's
// anchors and sequences, the game's cursor, the pointer as fractions of the screen and the movie itself. The
// program hands them the movie's scene; tests hand them a stage of their own.
class CharacterCreationStage
{
public:
    virtual ~CharacterCreationStage() = default;
    // The Flash scene for what takes one (the avatar preview, the wheels); null on a stage of the tests'.
    virtual KVUIScaleformScene* Scene() = 0;
    virtual NiNode* FindSceneNode(const std::string& name) = 0;
    virtual void PlaySceneSequence(const std::string& name, float frequency) = 0;
    virtual void SwitchToNewCursor(int32_t cursor) = 0;
    virtual void OverrideGameCursor(bool held) = 0;
    virtual bool IsCursorOverridden() = 0;
    // The pointer as fractions of the screen, y downward.
    virtual void GetMousePosition(float& x, float& y) = 0;
    // Calls a function of the movie with one text argument.
    virtual bool InvokeFlashString(const char* function, const char* text) = 0;
    // Hands a UI message to the movie scene itself rather than to every scene through the UI interface.
    virtual bool SendToScene(BaseMessage& message) = 0;

    // Over a Flash scene; a null scene finds nothing, plays nothing, holds no cursor and reads the pointer
    // at the top left.
    static std::unique_ptr<CharacterCreationStage> OverFlashScene(KVUIManager* manager,
                                                                  KVUIScaleformScene* scene);
};
