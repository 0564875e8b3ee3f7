// Our dyadic numbers as Arb's (FLINT's ball arithmetic), exactly: for the
// oracle test and the benchmark beside Arb.
#pragma once

#include "real/dyadic.h"

#include <arb.h>
#include <flint/fmpz.h>

#include <sstream>

namespace rationary::real::arb {

// One of Arb's values (an arb_t or arf_t: an array of one struct) in an
// RAII wrapper; value passes where Arb's functions take the type.
template <typename Struct, void (*Init)(Struct*), void (*Clear)(Struct*)>
struct Held {
    Struct value[1];
    Held() { Init(value); }
    ~Held() { Clear(value); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
};

using Ball = Held<arb_struct, arb_init, arb_clear>;
using Float = Held<arf_struct, arf_init, arf_clear>;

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
