#pragma once
#include <string>

namespace tolvik {

// Loads a Motorola S-record file into the record table: S1, S2 and S3 data with
// 16-, 24- and 32-bit addresses; the S0 header, first if at all; S5 and S6 counts
// of the data records so far, which must match; S7, S8 or S9, without data, ends
// the file and must be its last record. As strict as the HEX reader: every
// record's checksum is checked, one record per line, and the first line that is
// not a good record stops the load with a box, as does a file without its
// termination record. Returns 1 when every record was stored; the caller ends the
// load (FinishHexLoad).
int LoadSRecordFile(const std::string& path);

}  // namespace tolvik
