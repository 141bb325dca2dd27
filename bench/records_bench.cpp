// The record kit's hot paths beside the C library: list-directed reading of a 20,000-line file of
// numbers against a strtod loop over the same text, and E14.6 writing of a million values against
// snprintf("%14.6E").
#include "platform/records/format.h"
#include "platform/records/text_io.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 20000;
constexpr int kPerLine = 5;
constexpr int kValues = 1000000;

std::vector<double> sample_values(int n) {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> mant(-10.0, 10.0);
    std::uniform_int_distribution<int> ex(-20, 20);
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v)
        x = mant(rng) * std::pow(10.0, ex(rng));
    return v;
}

// The file as a solver writes it: five E14.6 fields a line, CR LF line ends.
const std::string& number_file() {
    static const std::string text = [] {
        const std::vector<double> v = sample_values(kLines * kPerLine);
        const kv::Format f("(5E14.6)");
        std::string out;
        for (int i = 0; i < kLines; ++i) {
            const kv::FortranValue row[kPerLine] = {v[i * 5], v[i * 5 + 1], v[i * 5 + 2], v[i * 5 + 3],
                                                    v[i * 5 + 4]};
            f.write(out, row);
        }
        return out;
    }();
    return text;
}

void BM_ListDirectedRead(benchmark::State& state) {
    const std::string& text = number_file();
    kv::TextReader r;
    for (auto _ : state) {
        state.PauseTiming();
        r.assign(text);
        state.ResumeTiming();
        double sum = 0, a, b, c, d, e;
        for (int i = 0; i < kLines; ++i) {
            if (r.read({a, b, c, d, e}) != kv::IO_OK) state.SkipWithError("read failed");
            sum += a + b + c + d + e;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLines * kPerLine);
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}

void BM_StrtodLoop(benchmark::State& state) {
    const std::string& text = number_file();
    for (auto _ : state) {
        double sum = 0;
        const char* p = text.c_str();
        char* end = nullptr;
        for (int i = 0; i < kLines * kPerLine; ++i) {
            sum += std::strtod(p, &end);
            p = end;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLines * kPerLine);
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}

// One WRITE per record of five values, as the file writers do.
void BM_WriteE14_6(benchmark::State& state) {
    const std::vector<double> v = sample_values(kValues);
    const kv::Format f("(5E14.6)");
    std::string out;
    out.reserve(static_cast<std::size_t>(kValues) * 15);
    for (auto _ : state) {
        out.clear();
        for (int i = 0; i < kValues; i += kPerLine) {
            const kv::FortranValue row[kPerLine] = {v[i], v[i + 1], v[i + 2], v[i + 3], v[i + 4]};
            f.write(out, row);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_SnprintfE14_6(benchmark::State& state) {
    const std::vector<double> v = sample_values(kValues);
    std::string out;
    out.reserve(static_cast<std::size_t>(kValues) * 15);
    for (auto _ : state) {
        out.clear();
        char buf[32];
        for (int i = 0; i < kValues; ++i) {
            const int n = std::snprintf(buf, sizeof buf, "%14.6E", v[i]);
            out.append(buf, static_cast<std::size_t>(n));
            if (i % kPerLine == kPerLine - 1) out.append("\r\n", 2);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

BENCHMARK(BM_ListDirectedRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrtodLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteE14_6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnprintfE14_6)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
