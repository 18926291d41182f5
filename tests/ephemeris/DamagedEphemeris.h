// Damaged copies of the DE431 files for tests: both files copied into a folder,
// then semo_18.se1 spoilt in one of the ways a disk or a download spoils a file.
// The spoiling is seeded, so every run makes the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace testing_ephemeris {

enum class Damage {
    MiddleTenthRandom,  // the middle tenth of the file overwritten with random bytes
    ScatteredBytes,     // 300 single bytes changed here and there (the header kept)
    Truncated,          // cut off after its first half
};

/// Copies sepl_18.se1 and semo_18.se1 from source into folder (created) and
/// spoils semo_18.se1 as damage says.
inline void MakeDamagedCopy(const std::filesystem::path& source, const std::filesystem::path& folder, Damage damage) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    fs::copy_file(source / "sepl_18.se1", folder / "sepl_18.se1", fs::copy_options::overwrite_existing);
    std::ifstream in(source / "semo_18.se1", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::mt19937 random(22);
    const std::size_t size = bytes.size();
    switch (damage) {
    case Damage::MiddleTenthRandom:
        for (std::size_t i = size * 45 / 100; i < size * 55 / 100; ++i) bytes[i] = static_cast<char>(random() & 0xff);
        break;
    case Damage::ScatteredBytes:
        for (int n = 0; n < 300; ++n) {
            const std::size_t at = 2000 + random() % (size - 2000);
            bytes[at] = static_cast<char>(random() & 0xff);
        }
        break;
    case Damage::Truncated:
        bytes.resize(size / 2);
        break;
    }
    std::ofstream out(folder / "semo_18.se1", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testing_ephemeris
