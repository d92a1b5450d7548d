#pragma once

namespace tolvik {

class DialogView;

// Flash in the I2C variant: reloads the HEX file, then mass-erases or erases the
// file's pages, writes the records and verifies them, as the three flash options
// say. Returns 1 when the run succeeded, 0 otherwise.
int RunI2cDownload(DialogView& view);

}  // namespace tolvik
