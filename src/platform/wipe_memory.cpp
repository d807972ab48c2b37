/*
 * Overwrites the given bytes with zeros; a size of zero writes nothing.
 */
#include "platform/wipe_memory.h"

#include <string.h>

void WipeMemory(void* data, std::size_t size) {
  explicit_bzero(data, size);
}
