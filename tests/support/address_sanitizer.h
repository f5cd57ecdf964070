#pragma once

// MVCALC_ADDRESS_SANITIZER is 1 in a build with the address sanitizer: GCC says so by a macro of its own,
// Clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define MVCALC_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MVCALC_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef MVCALC_ADDRESS_SANITIZER
#define MVCALC_ADDRESS_SANITIZER 0
#endif
