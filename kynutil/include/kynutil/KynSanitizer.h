#pragma once

// KYN_ADDRESS_SANITIZER is 1 in a build with AddressSanitizer, which takes over the allocator and the fault
// signals: GCC says so with __SANITIZE_ADDRESS__, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define KYN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KYN_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef KYN_ADDRESS_SANITIZER
#define KYN_ADDRESS_SANITIZER 0
#endif
