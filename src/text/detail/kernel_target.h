// Which text kernels this build has, and how a function is compiled for AVX2 or AVX-512.
#pragma once

// The vector kernels (SSE2, AVX2, AVX-512) are built on x86-64 unless the build switches them off
// (BRACKENMOOR_VECTOR_KERNELS=OFF); everywhere else only the scalar kernels are.
#if defined(BRACKENMOOR_WANT_VECTOR_KERNELS) && defined(__x86_64__)
#define BRACKENMOOR_VECTOR_KERNELS 1
#else
#define BRACKENMOOR_VECTOR_KERNELS 0
#endif

// Compiles one function for AVX2 (and POPCNT, which every processor with AVX2 has), chosen at
// run time by the dispatcher. Every function of the AVX2 kernels carries the same attribute, so
// that each inlines into the others. The file is not compiled with -mavx2 as a whole: the inline
// functions of the headers it includes would then be compiled for AVX2 as well, and the linker
// could keep those copies for callers on any processor.
#define BRACKENMOOR_TARGET_AVX2 __attribute__((target("avx2,popcnt")))
// Compiles one function for AVX-512 with 512-bit byte permutes, likewise.
#define BRACKENMOOR_TARGET_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,avx2,popcnt")))
