/*
 * Gives the library's version text, the RATIONARY_VERSION_STRING macro.
 */
#include "rationary/version.h"

namespace rationary {

const char* Version() { return RATIONARY_VERSION_STRING; }

}  // namespace rationary
