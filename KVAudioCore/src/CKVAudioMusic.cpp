#include "KVAudioCore/CKVAudioMusic.h"

namespace KVAudio
{
CKVAudioMusic* CKVAudioMusic::GetInstance()
{
    return nullptr;
}
} // namespace KVAudio
