// The core's "KVAudioMetaEvents.dat": the input is the file the core's set-up reads, loaded into the
// meta-event and set registries (without the engine, so every mapping's event is unknown), saved back over
// itself and shut down.
#include "FuzzInputFile.h"
#include "KVAudioCommon/KVAudioFile.h"
#include "KVAudioCore/CKVAudioCorePC.h"
#include "KVAudioCore/KVAudioCoreOptions.h"

#include <cstddef>
#include <cstdint>

namespace
{
class MetaEventFileCore : public KVAudio::CKVAudioCorePC
{
public:
    void Run(const std::string& folder, const std::string& path)
    {
        KVAudio::KVAudioCoreOptions options;
        options.mediaPath = folder;
        if (SetUpAndRegisterKVAudioMetaEventsAndKVAudioMetaEventSets(options))
        {
            KVAudio::CKVAudioFile file;
            if (file.SetUp(path, true))
            {
                if (SaveKVAudioMetaEventDataFileKVAudioMetaEvents(file))
                    SaveKVAudioMetaEventDataFileKVAudioMetaEventSets(file);
                file.ShutDown();
            }
        }
        ShutDownAndUnregisterKVAudioMetaEventsAndKVAudioMetaEventSets();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzInputFile file("KVAudioMetaEvents.dat");
    const std::string path = file.Write(data, size);
    MetaEventFileCore core;
    core.Run(file.GetFolder(), path);
    return 0;
}
