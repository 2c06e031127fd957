// A library exporting the device library's 38 names, each as a function that
// takes nothing and returns true. Built once whole and once with one name
// renamed away (by a compile definition), to test the run-time loader.
#include "TorvFunctions.h"

#define STUB_FUNCTION(name)                                                                        \
    extern "C" __attribute__((visibility("default"))) unsigned char name(void) {                   \
        return 1;                                                                                  \
    }
TORV_FOR_EACH_FUNCTION(STUB_FUNCTION)
