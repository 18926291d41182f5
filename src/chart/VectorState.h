// Chart: keeps Qt's wide-vector drawing code from slowing down the scalar
// arithmetic that follows it.
//
// Some of Qt's image routines (QImage::fill among them) return with the upper
// halves of the AVX registers still in use. Until a VZEROUPPER runs, every SSE
// instruction of the position model then pays a state-transition penalty: on the
// machines measured, a model call took 9 us instead of 1 us after a QImage::fill.
// Clearing the state is one cheap instruction, and a no-op where AVX is absent.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

namespace chart {

__attribute__((target("avx"))) inline void ClearUpperVectorStateAvx() { _mm256_zeroupper(); }

inline void ClearUpperVectorState() {
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx) ClearUpperVectorStateAvx();
}

}  // namespace chart

#else

namespace chart {
inline void ClearUpperVectorState() {}
}  // namespace chart

#endif
