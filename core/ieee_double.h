// The core's arithmetic is defined as IEEE 754 double precision with every
// operation rounded to double. A target that evaluates in wider registers
// (the x87 unit's 80 bits, FLT_EVAL_METHOD 2) rounds some results once instead
// of at each step and shows a different last digit, so such a build is refused
// here rather than shipped. For 32-bit x86, compile with -msse2 -mfpmath=sse.
#pragma once

#include <cfloat>

static_assert(FLT_EVAL_METHOD == 0,
              "notravo's arithmetic needs double evaluation without excess precision "
              "(FLT_EVAL_METHOD 0); on 32-bit x86 build with -msse2 -mfpmath=sse");
