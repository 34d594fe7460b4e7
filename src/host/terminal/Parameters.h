// Expanding a terminal capability with parameters: the small stack language of terminfo strings
// (%p1 %d %i %+ %? %t %e %; ...), worked out into a caller's buffer without allocating, so that a
// cursor move can be formatted in the middle of a frame.
#pragma once

#include <cstddef>

namespace Terminal {

// The most parameters a capability takes.
constexpr int MostCapabilityParameters = 9;

// Expands the capability with up to nine integer parameters into out (capacity bytes); padding
// marks ($<5>, $<2*/>) are left out, since no terminal the program serves needs them. The length
// written, or -1 when the expansion does not fit or the capability is malformed.
int ExpandCapability(const char* capability, const int* parameters, int count, char* out,
                     std::size_t capacity);

// The same for one or two parameters.
int ExpandCapability(const char* capability, int first, char* out, std::size_t capacity);
int ExpandCapability(const char* capability, int first, int second, char* out,
                     std::size_t capacity);

}  // namespace Terminal
