// What librationary exports: every name of its interface carries RATIONARY_API;
// everything else in the library stays hidden.
#pragma once

#if defined(RATIONARY_STATIC)
#define RATIONARY_API
#elif defined(_WIN32)
#if defined(RATIONARY_BUILDING_LIBRARY)
#define RATIONARY_API __declspec(dllexport)
#else
#define RATIONARY_API __declspec(dllimport)
#endif
#else
#define RATIONARY_API __attribute__((visibility("default")))
#endif
