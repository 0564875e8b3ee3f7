// Our dyadic numbers as Arb's (FLINT's ball arithmetic), exactly: for the
// oracle test and the benchmark beside Arb.
#pragma once

#include "real/dyadic.h"

#include <arb.h>
#include <flint/fmpz.h>

#include <sstream>

namespace rationary::real::arb {

// Arb's values in RAII wrappers.
struct Ball {
    arb_t value;
    Ball() { arb_init(value); }
    ~Ball() { arb_clear(value); }
    Ball(const Ball&) = delete;
    Ball& operator=(const Ball&) = delete;
};

struct Float {
    arf_t value;
    Float() { arf_init(value); }
    ~Float() { arf_clear(value); }
    Float(const Float&) = delete;
    Float& operator=(const Float&) = delete;
};

inline void ToArf(arf_t out, const Dyadic& d)
{
    fmpz_t m, e;
    fmpz_init(m);
    fmpz_init(e);
    std::ostringstream text;
    text << d.Mantissa();
    fmpz_set_str(m, text.str().c_str(), 10);
    fmpz_set_si(e, d.Exponent());
    arf_set_fmpz_2exp(out, m, e);
    fmpz_clear(m);
    fmpz_clear(e);
}

// d as an exact ball (of radius 0).
inline void ToBall(arb_t out, const Dyadic& d)
{
    Float f;
    ToArf(f.value, d);
    arb_set_arf(out, f.value);
}

}  // namespace rationary::real::arb
