#pragma once
#include <string>

namespace tolvik {

// A temporary file only this user may read or write, holding bytes handed from one
// process to others (a station's standard input to its workers). It is created
// anew, never over an existing file, in the system's temporary directory, and
// removed when the object goes, also after a stop by Ctrl-C or SIGTERM, which
// end the station's work in order.
class PrivateFile {
 public:
  // Creates the file with `bytes`; Path() is empty and `error` says why when it
  // cannot.
  PrivateFile(const std::string& bytes, std::string& error);
  ~PrivateFile();
  PrivateFile(const PrivateFile&) = delete;
  PrivateFile& operator=(const PrivateFile&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace tolvik
