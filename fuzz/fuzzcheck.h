#pragma once
// A harness states what must hold for every input. A broken property ends the run the way a
// sanitizer report does, so libFuzzer keeps the input and the corpus replay test fails.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                                \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, what);        \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
