/*
 * Holds the log and message-box texts that the download sequences share as narrow constexpr
 * strings, so each sequence logs the same bytes; the formats are printf-style.
 */
#pragma once

namespace tolvik {

// Log and box texts the two download sequences share, byte for byte.
inline constexpr const char* kTextMassErasing = "Mass Erasing ...";
// Logged when a mass erase succeeded and neither Program nor Verify is enabled, as the download's
// last line.
inline constexpr const char* kTextMassErasingOk = "Mass Erasing ok";
// %X prints the erase error in upper-case hexadecimal, unpadded.
inline constexpr const char* kTextMassEraseErrorFormat = "   Error from MassErase : %X";
inline constexpr const char* kTextNoCommunicationPort = "No Communication Port";
// The "\n" splits the box into two lines; when logged, the blanks around it are taken off.
inline constexpr const char* kTextAddressRangeExceeded =
    "Last address in file exceeds addressrange \n Download aborted.";
inline constexpr const char* kTextProgramm = "Programm...";
// With usedPageCount 3 this reads "   Erasing 3 pages of 512 bytes each."
inline constexpr const char* kTextErasingPagesFormat = "   Erasing %d pages of 512 bytes each.";
// Headline, byte count, then kTextBytes: for example "   Programming ... 7104 bytes".
inline constexpr const char* kTextCountLineFormat = "%s%d%s";
inline constexpr const char* kTextProgramming = "   Programming ... ";
inline constexpr const char* kTextVerifying = "   Verifying ... ";
inline constexpr const char* kTextBytes = " bytes";
inline constexpr const char* kTextDownloadComplete = "   Download complete";
inline constexpr const char* kTextVerifyComplete = "   Verify Complete.";
inline constexpr const char* kTextEraseSequenceError = "   Error in Erase Sequence !";
inline constexpr const char* kTextVerifySequenceError = "   Error in Verify Sequence !";

}  // namespace tolvik
