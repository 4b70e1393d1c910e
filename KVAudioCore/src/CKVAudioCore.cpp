#include "KVAudioCore/CKVAudioCore.h"

namespace KVAudio
{
CKVAudioCore* CKVAudioCore::GetInstance()
{
    return nullptr;
}
} // namespace KVAudio
