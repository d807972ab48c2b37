// The few system calls the terminal backend makes on its descriptors, each
// retried on EINTR so that a signal never shows up as a failure.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

// Writes all of `bytes`; false when the write failed (the terminal is gone).
bool WriteAll(int fd, std::string_view bytes);

// One read of at most `size` bytes: the count, 0 at end of file, -1 on error
// (errno set; EAGAIN when nothing is waiting on a non-blocking descriptor).
ssize_t ReadSome(int fd, void* buffer, std::size_t size);
