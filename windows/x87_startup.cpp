// The x87 unit as the fraction engine's arithmetic needs it, set before
// anything else of the program runs: 64-bit precision (the full significand
// of long double), rounding to nearest, every exception masked (control word
// 0x037F). Windows hands a new process 53-bit precision on some versions and
// runtimes; the engine's results depend on all 64 bits.
#include <cstdint>

namespace {

constexpr std::uint16_t kX87ControlWord = 0x037F;

[[gnu::constructor(101)]] void SetX87ControlWord()
{
    const std::uint16_t controlWord = kX87ControlWord;
    __asm__ volatile("fldcw %0" : : "m"(controlWord));
}

}  // namespace
