/*
 * Times how fast a game object with ten components reads a replica update, reported as bits per
 * second. The stream is written once, in the order the reads take it, and then replayed, so the
 * writing stays outside the timed loop.
 */
#include "kyngame/KYNComponent.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNReplicaWString.h"

#include "gamemessages/BitStream.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
// A component with a typical replica part: a flag, a position, a counter and a short name.
class ReplicaBenchComponent : public KYNComponent
{
public:
    using KYNComponent::KYNComponent;
    void Unserialize(BitStream& stream, bool) override
    {
        if (stream.ReadBit())
        {
            stream.Read(mX);
            stream.Read(mY);
            stream.Read(mZ);
        }
        stream.Read(mCounter);
        KYNReplicaWString::Read(stream, mName);
    }
    float mX = 0, mY = 0, mZ = 0;
    uint32_t mCounter = 0;
    std::u16string mName;
};

void BM_UnserializeTenComponents(benchmark::State& state)
{
    constexpr int kComponents = 10;
    KYNInterfaceTable table;
    KYNGameObject object(1, KynNameValue(), -1, 0, &table);
    for (int i = 0; i < kComponents; ++i)
    {
        object.AddComponent(std::make_unique<ReplicaBenchComponent>(i));
    }
    BitStream stream;
    stream.Write(false);
    for (int i = 0; i < kComponents; ++i)
    {
        // The true bit tells the component's Unserialize that three floats follow. With false they
        // would have to be left out, or the counter would be read from the first float's bits.
        stream.Write(true);
        stream.Write(1.0f);
        stream.Write(2.0f);
        stream.Write(3.0f);
        stream.Write(uint32_t(i));
        KYNReplicaWString::Write(stream, u"component");
    }
    const uint32_t bits = stream.GetNumberOfBitsUsed();
    for (auto _ : state)
    {
        // Reading moves the stream's position on, so without this the second pass would start
        // where the first one stopped.
        stream.ResetReadPointer();
        object.Unserialize(stream, true);
        benchmark::ClobberMemory();
    }
    state.counters["bits/s"] = benchmark::Counter(
        static_cast<double>(bits) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UnserializeTenComponents);
} // namespace
