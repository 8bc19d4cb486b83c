/*
 * Times work with Google Benchmark and reduces the times to medians. For each piece,
 * medianMilliseconds gathers nine averages from averageMilliseconds, which registers the work in
 * the library's global list, runs it, reads the time from LatestRun and clears the list. Calls
 * must therefore not nest or overlap. millisecondsOf bypasses the library and times a single call.
 */
#include "figures/figures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <iostream>
#include <stdexcept>

namespace figures {
namespace {

/// Keeps the time of the latest run instead of printing a table.
struct LatestRun : benchmark::BenchmarkReporter {
    bool ReportContext(const Context&) override { return true; }
    // The time comes in the benchmark's own unit, so it is milliseconds only because kMillisecond
    // is set at registration.
    void ReportRuns(const std::vector<Run>& runs) override { milliseconds = runs.front().GetAdjustedRealTime(); }

    double milliseconds = 0;
};

double averageMilliseconds(const std::function<void()>& work)
{
    const auto repeat = [&work](benchmark::State& state) {
        while (state.KeepRunning())
            work();
    };
    benchmark::RegisterBenchmark("work", repeat)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.05);
    LatestRun latest;
    benchmark::RunSpecifiedBenchmarks(&latest);
    // Otherwise the next call would run this work again too.
    benchmark::ClearRegisteredBenchmarks();
    return latest.milliseconds;
}

} // namespace

void print(std::string_view name, double value)
{
    std::cout << name << ' ' << std::fixed << std::setprecision(3) << value << std::endl;
}

double median(std::vector<double> values)
{
    if (values.empty())
        throw std::invalid_argument("There is no median of no values.");
    std::ranges::sort(values);
    // Four values average indexes 1 and 2; five use index 2 twice.
    return (values[(values.size() - 1) / 2] + values[values.size() / 2]) / 2;
}

double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::vector<double> medianMilliseconds(const std::vector<std::function<void()>>& pieces)
{
    constexpr int rounds = 9;
    std::vector<std::vector<double>> times(pieces.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < pieces.size(); ++i)
            times[i].push_back(averageMilliseconds(pieces[i]));
    }
    std::vector<double> medians(pieces.size());
    std::ranges::transform(times, medians.begin(), median);
    return medians;
}

} // namespace figures
