#pragma once
#include <cstdint>
#include <string>

namespace tolvik {

// Loads a raw binary file into the record table: its bytes in order from `base`.
// A file larger than the table can hold is refused before it is read. Returns 1
// when stored; the caller ends the load (FinishHexLoad).
int LoadBinaryFile(const std::string& path, uint32_t base);

}  // namespace tolvik
