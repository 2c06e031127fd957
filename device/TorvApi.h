// The device library as the program holds it: one pointer per function, filled
// by the run-time loader (TorvLoader.h) or, in tests, by a fake.
#pragma once

#include "TORV.h"
#include "TorvFunctions.h"

struct TorvApi {
#define TORV_API_MEMBER(name) decltype(&::name) name = nullptr;
    TORV_FOR_EACH_FUNCTION(TORV_API_MEMBER)
#undef TORV_API_MEMBER
};
