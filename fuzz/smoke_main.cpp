// SPDX-License-Identifier: MIT
// Runs a fuzz target's entry point without libFuzzer: every file of a corpus
// folder, then a fixed number of pseudo-random inputs, some of them mutations
// of the corpus. A finding aborts, which fails the ctest run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr size_t kDefaultMaxSize = 2100;  // past two full frames

int RunOne(const std::string& input) {
    return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> corpus;
    long randomRuns = 0;
    unsigned seed = 1;
    size_t maxSize = kDefaultMaxSize;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--random" && i + 1 < argc) {
            randomRuns = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--max-size" && i + 1 < argc) {
            maxSize = std::strtoul(argv[++i], nullptr, 10);
        } else {
            for (const auto& entry : std::filesystem::directory_iterator(arg)) {
                if (!entry.is_regular_file()) continue;
                std::ifstream file(entry.path(), std::ios::binary);
                corpus.emplace_back(std::istreambuf_iterator<char>(file),
                                    std::istreambuf_iterator<char>());
            }
        }
    }
    for (const auto& input : corpus) RunOne(input);

    std::mt19937 random(seed);
    auto byte = [&] { return static_cast<char>(random() & 0xFF); };
    for (long run = 0; run < randomRuns; ++run) {
        std::string input;
        if (!corpus.empty() && run % 2 == 0) {
            // Mutate a corpus entry: flip, insert or drop a few bytes.
            input = corpus[random() % corpus.size()];
            const int edits = 1 + static_cast<int>(random() % 4);
            for (int e = 0; e < edits; ++e) {
                const size_t at = input.empty() ? 0 : random() % input.size();
                switch (random() % 3) {
                    case 0:
                        if (!input.empty()) input[at] = byte();
                        break;
                    case 1:
                        input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), byte());
                        break;
                    default:
                        if (!input.empty()) input.erase(at, 1);
                }
            }
        } else {
            input.resize(random() % (maxSize + 1));
            for (auto& ch : input) ch = byte();
        }
        RunOne(input);
    }
    std::printf("%zu corpus inputs, %ld random inputs: no finding\n", corpus.size(), randomRuns);
    return 0;
}
