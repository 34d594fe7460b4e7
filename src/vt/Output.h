// A fixed-capacity byte buffer for what the terminal host writes: filled in place, handed to one
// write() per frame, never allocated once the host is set up.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace Terminal {

template <std::size_t Capacity>
class OutputBuffer {
 public:
  // Forgets what the buffer holds.
  void Clear() { length_ = 0; }

  // Appends bytes; what does not fit is dropped (the capacity is chosen so that it never happens).
  void Append(const char* bytes, std::size_t count) {
    if (count > Capacity - length_) count = Capacity - length_;
    std::memcpy(bytes_ + length_, bytes, count);
    length_ += count;
  }
  void Append(std::string_view text) { Append(text.data(), text.size()); }
  void Append(char c) {
    if (length_ < Capacity) bytes_[length_++] = c;
  }

  std::string_view View() const { return std::string_view(bytes_, length_); }
  std::size_t Size() const { return length_; }

 private:
  char bytes_[Capacity];
  std::size_t length_ = 0;
};

}  // namespace Terminal
