#pragma once
#include <memory>
#include <string>
#include <vector>

#include "link/backends/DriverLibrary.h"

// The vendor's calls as its driver exports them: statuses and counts 32-bit
// unsigned, the handle a pointer; WINAPI (stdcall) on Windows, which the 64-bit
// compiler takes as its one convention, and no decoration on Linux.
#ifdef _WIN32
#define TOLVIK_D2XX_CALL __stdcall
#else
#define TOLVIK_D2XX_CALL
#endif

namespace tolvik {

// Where the vendor's driver library is looked for, in this order: libftd2xx.so and
// /usr/local/lib/libftd2xx.so on Linux; ftd2xx.dll on Windows (beside the program
// or in the system directory, where the vendor's installer puts it).
std::vector<std::string> DefaultD2xxLibraryPaths();

// The first library of `paths` that loads and exports every one of `functions`;
// nullptr with `error` naming what was tried and what to install when none does.
std::unique_ptr<DriverLibrary> LoadD2xxLibrary(const std::vector<std::string>& paths,
                                               const std::vector<const char*>& functions,
                                               std::string& error);

// `function` of `library` as the type `Function`.
template <typename Function>
Function D2xxFunction(const DriverLibrary& library, const char* function) {
  return reinterpret_cast<Function>(library.Function(function));
}

}  // namespace tolvik
