#pragma once

namespace tolvik {

class DialogView;

// The five-second sweep of the progress bar while the target erases its flash:
// 25 steps of 200 ms on the active clock.
void AnimateProgress(DialogView& view);

}  // namespace tolvik
