// The mixer's "KVAudioMixer.dat": the input is the file the mixer's set-up reads. Without an audio core
// every category is an orphan, which reads the same bytes.
#include "FuzzInputFile.h"
#include "KVAudioCore/CKVAudioMixer.h"
#include "KVAudioCore/KVAudioCoreOptions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzInputFile file("KVAudioMixer.dat");
    file.Write(data, size);
    KVAudio::KVAudioCoreOptions options;
    options.mediaPath = file.GetFolder();
    KVAudio::CKVAudioMixer mixer;
    if (mixer.SetUp(options))
    {
        KVAudio::CKVAudioMixerStats stats;
        mixer.GetKVAudioMixerStats(stats);
        mixer.Update(0.5f);
        mixer.Flush();
        mixer.ShutDown();
    }
    return 0;
}
