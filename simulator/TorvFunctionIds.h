// Numbers and names for the 38 library functions, so that settings and failure
// injection can address each one.
#pragma once

#include "TorvFunctions.h"

#include <array>
#include <cstddef>

enum class TorvFn : int {
#define TORV_FN_ID(name) name,
    TORV_FOR_EACH_FUNCTION(TORV_FN_ID)
#undef TORV_FN_ID
};

inline constexpr std::array kTorvFunctionNames = {
#define TORV_FN_NAME(name) #name,
    TORV_FOR_EACH_FUNCTION(TORV_FN_NAME)
#undef TORV_FN_NAME
};

inline constexpr std::size_t kTorvFunctionCount = kTorvFunctionNames.size();

inline constexpr const char* TorvFunctionName(TorvFn fn) {
    return kTorvFunctionNames[static_cast<std::size_t>(fn)];
}
