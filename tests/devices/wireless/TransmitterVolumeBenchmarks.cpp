// Time of one transmitter volume lookup, which the session runs every 500 ms
// per transmitter asking for its disk: 50 mounts of which 10 are FAT volumes,
// the match (or none) last, over the in-memory mount table and block-device
// map, so what is timed is the finder's own walk.
#include "devices/wireless/TransmitterVolumes.h"
#include "platform/storage/FakeStorage.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_FindTransmitterVolume(benchmark::State& state)
{
    const bool found = state.range(0) != 0;
    storage::FakeMountTable mounts;
    storage::FakeBlockDeviceMap blocks;
    std::vector<storage::MountEntry> entries;
    for (int i = 0; i < 40; ++i)
        entries.push_back({ "/srv/mount" + std::to_string(i), "/dev/nvme0n1p" + std::to_string(i), "ext4" });
    for (int i = 0; i < 10; ++i)
    {
        const std::string source = "/dev/sd" + std::string(1, char('b' + i)) + "1";
        entries.push_back({ "/media/user/NO NAME" + std::to_string(i), source, "vfat" });
        const std::uint32_t serial = found && i == 9 ? 0x1A2B3C4Du : 0x10000000u + std::uint32_t(i);
        blocks.add(source, { .disk = source.substr(0, source.size() - 1), .fat = storage::FatVolumeInfo { serial, "" } });
    }
    mounts.set(entries);
    for (auto _ : state)
        benchmark::DoNotOptimize(findTransmitterVolume("1a2b3c4d", mounts, blocks));
}
BENCHMARK(BM_FindTransmitterVolume)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
