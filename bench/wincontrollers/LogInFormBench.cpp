// The registration form's checks as the "register" command runs them, up to the address
// pattern over the longest address taken (254 bytes); goal: under 50 us a registration. The
// refused overlong address shows what the length check before the pattern saves.
#include "wincontrollers/LogInController.h"

#include <benchmark/benchmark.h>
#include <string>

namespace
{

void registrationChecks(benchmark::State& state, const std::string& email)
{
    const std::string name = "a";
    const std::string password = "correct horse";
    for (auto _ : state) {
        wincontrollers::LogInController::Refusal refusal
            = wincontrollers::LogInController::checkRegistration(name, email, password, password);
        benchmark::DoNotOptimize(refusal);
    }
}

void BM_LogInFormLongestAddress(benchmark::State& state)
{
    registrationChecks(state, "  " + std::string(242, 'a') + "@example.com  ");
}
BENCHMARK(BM_LogInFormLongestAddress);

void BM_LogInFormShortAddress(benchmark::State& state)
{
    registrationChecks(state, "a@b.cd");
}
BENCHMARK(BM_LogInFormShortAddress);

void BM_LogInFormOverlongAddress(benchmark::State& state)
{
    registrationChecks(state, std::string(100000, 'a') + "@b.cd");
}
BENCHMARK(BM_LogInFormOverlongAddress);

} // namespace
