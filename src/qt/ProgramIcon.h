#pragma once
#include <QIcon>

namespace tolvik {

// The program's icon: a chip receiving a download. Drawn rather than loaded, so
// the windows need no file beside the program and it is sharp at every size.
QIcon ProgramIcon();
QPixmap DrawProgramIcon(int pixels);

}  // namespace tolvik
