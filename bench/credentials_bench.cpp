// SPDX-License-Identifier: MIT
// What one check of a web password or token costs (crypto_pwhash_str_verify
// at the parameters the board stores), and a check remembered after it.
#include <benchmark/benchmark.h>

#include "web_credentials.h"

namespace {

void BM_HashCheck(benchmark::State& state) {
    const std::string hash = *glint::HashSecret("a password of twenty");
    for (auto _ : state)
        benchmark::DoNotOptimize(glint::SecretMatches("a password of twenty", hash));
    const glint::SecretHashCost cost = glint::HashCost();
    state.counters["opslimit"] = double(cost.opsLimit);
    state.counters["memlimit_MiB"] = double(cost.memLimit >> 20);
}
BENCHMARK(BM_HashCheck)->Unit(benchmark::kMillisecond);

void BM_RememberedCheck(benchmark::State& state) {
    glint::MemoryProfileStore store;
    glint::WebCredentials credentials;
    credentials.Load(store);
    credentials.SetPassword(store, glint::WebRole::Admin, "a password of twenty");
    credentials.Check("a password of twenty");
    for (auto _ : state) benchmark::DoNotOptimize(credentials.Check("a password of twenty"));
}
BENCHMARK(BM_RememberedCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
