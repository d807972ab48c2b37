// Clears memory that held a secret in a way the compiler cannot optimise
// away as a dead store.
#pragma once

#include <cstddef>

void WipeMemory(void* data, std::size_t size);
