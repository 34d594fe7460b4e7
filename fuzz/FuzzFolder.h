// A folder of the fuzzer process's own for the program's files: in /dev/shm, so that the reader's
// byte-at-a-time file calls stay in memory, and removed again when the process ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Fuzz {

// The folder, made on first use.
const std::string& Folder();

// Writes a file of the folder with exactly these bytes.
void WriteFolderFile(const char* name, const std::uint8_t* bytes, std::size_t size);

// Removes a file of the folder, if it is there.
void RemoveFolderFile(const char* name);

// True when the folder holds an entry of that name.
bool FolderHas(const char* name);

// Ends the fuzzer with a finding: the message on stderr, then abort, which libFuzzer reports with
// the input that caused it.
[[noreturn]] void Finding(const char* message);

}  // namespace Fuzz
