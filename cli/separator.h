// The decimal separator of the numeric locale, read with the C library.
#pragma once

namespace rationary::cli {

// The decimal point of LC_NUMERIC as the environment sets it (LC_ALL, then
// LC_NUMERIC, then LANG), by the window's rule: one printable ASCII
// character, else '.'. The C locale is back in force when it returns.
char LocaleDecimalSeparator();

}  // namespace rationary::cli
