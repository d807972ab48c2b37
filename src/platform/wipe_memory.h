// Clearing memory that held a secret, in a way the compiler cannot drop as
// a store nobody reads.
#pragma once

#include <cstddef>

void WipeMemory(void* data, std::size_t size);
