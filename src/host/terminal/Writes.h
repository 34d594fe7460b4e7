// Writing to the terminal whole.
#pragma once

#include <string_view>

namespace Terminal {

// Writes all the bytes, after partial writes and interruptions too; false when the terminal has
// gone (hang-up, closed).
bool WriteAll(int fd, std::string_view bytes);

}  // namespace Terminal
