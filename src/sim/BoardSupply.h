#pragma once
#include <cstdint>
#include <vector>

namespace tolvik::sim {

// The operator of a station: brings boards to the dongle one after another. A
// board stays in place while the station connects to it, flashes it and looks at
// it again; once the station has asked for its identity three times (the last ones
// poll for the board to go), the operator lifts it off. The next board is
// put in a short pause later, with flash contents of its own that no download
// wrote. After the last board nothing comes any more.
class BoardSupply {
 public:
  // `boards` 0: one board that is never lifted off.
  explicit BoardSupply(uint32_t boards) : boards_(boards) {}

  // Called before each request reaches the target, at the simulator's time. True
  // when a new board has just been put in: the target is a fresh one.
  bool NewBoardArrived(uint64_t nowMs);
  // Called when the target has answered a request for its identity; the operator
  // may lift the board off after it.
  void AfterIdentity(uint64_t nowMs);

  bool Present() const { return present_; }
  uint32_t BoardNumber() const { return number_; }
  bool Exhausted() const { return boards_ > 0 && !present_ && number_ >= boards_; }

  // The flash window of board `number` (2 on) as it comes from the shelf: old
  // contents, different for every board, that a download must erase.
  static std::vector<uint8_t> OldContents(uint32_t number, uint32_t size);

 private:
  uint32_t boards_;
  uint32_t number_ = 1;
  bool present_ = true;
  uint32_t identities_ = 0;
  uint64_t nextArrivalMs_ = 0;
};

}  // namespace tolvik::sim
