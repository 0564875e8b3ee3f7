// Checks the programs' x87 start-up code from the inside and the probe's
// reading of it from the outside. A TLS callback, which Windows runs before
// the C runtime's constructors, sets the control word to 0x027F (53-bit
// precision, as some Windows runtimes hand a thread); the start-up code
// linked in must have set 0x037F by the time main runs. main prints both,
// then sets 0x007F (24-bit precision), says so and waits for the end of its
// standard input, so that the probe can read that value from the suspended
// thread.
#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace {

std::uint16_t ReadControlWord()
{
    std::uint16_t word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

void SetControlWord(std::uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word)); }

std::uint16_t beforeConstructors = 0;

void NTAPI EarlyCallback(PVOID, DWORD reason, PVOID)
{
    if (reason != DLL_PROCESS_ATTACH) return;
    SetControlWord(0x027F);
    beforeConstructors = ReadControlWord();
}

}  // namespace

// The C runtime's TLS directory runs the callbacks of the .CRT$XL? sections.
extern "C" [[gnu::section(".CRT$XLB"), gnu::used]] const PIMAGE_TLS_CALLBACK rationary_x87_early_callback =
    EarlyCallback;

int main()
{
    std::printf("before constructors: 0x%04X\n", static_cast<unsigned>(beforeConstructors));
    std::printf("at main: 0x%04X\n", static_cast<unsigned>(ReadControlWord()));
    SetControlWord(0x007F);
    std::printf("now: 0x%04X\n", static_cast<unsigned>(ReadControlWord()));
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
