#pragma once
#include <cstdint>
#include <string>

namespace tolvik {

// The files of the load under way, in the order they are loaded into one image:
// a download of several files (`tolvik flash boot.hex app.hex`) names the file at
// fault in every refusal, and the file each byte and record came from. A load of
// one file has one. BeginHexLoad forgets them.
void ForgetLoadedFiles();
// The next file of the load begins; its index, from 0.
uint32_t BeginLoadedFile(const std::string& path);
// The file being loaded now (the last begun); 0 and "" before the first.
uint32_t CurrentFileIndex();
const std::string& CurrentFilePath();
// The path of the file with `index`, as given; "" when there is none.
const std::string& LoadedFilePath(uint32_t index);
uint32_t LoadedFileCount();

// FILE `-` is the firmware read from standard input.
inline constexpr const char* kStandardInputPath = "-";
// How messages and the board log name a file: `path` as given, standard input as
// "<stdin>", as compilers name it.
std::string FirmwareFileName(const std::string& path);

}  // namespace tolvik
