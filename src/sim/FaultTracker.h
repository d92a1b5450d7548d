#pragma once
#include <cstdint>

#include "sim/Simulator.h"

namespace tolvik::sim {

// Hands out the planned faults: each strikes once, at the call of its request.
class FaultTracker {
 public:
  explicit FaultTracker(SimFaultPlan plan) : plan_(std::move(plan)), used_(plan_.size(), false) {}

  // True (once) when a fault of `kind` is planned for exactly `request`.
  bool Strikes(SimFaultKind kind, uint32_t request) {
    return Take(kind, [request](uint32_t n) { return n == request; });
  }
  // True (once) when an unplug is planned for `request` or an earlier one.
  bool UnplugDue(uint32_t request) {
    return Take(SimFaultKind::kUnplug, [request](uint32_t n) { return n <= request; });
  }

  // The planned faults that have not struck (yet).
  SimFaultPlan NotStruck() const {
    SimFaultPlan left;
    for (size_t i = 0; i < plan_.size(); ++i) {
      if (!used_[i]) left.push_back(plan_[i]);
    }
    return left;
  }

 private:
  template <typename Due>
  bool Take(SimFaultKind kind, Due due) {
    for (size_t i = 0; i < plan_.size(); ++i) {
      if (!used_[i] && plan_[i].kind == kind && due(plan_[i].request)) {
        used_[i] = true;
        return true;
      }
    }
    return false;
  }

  SimFaultPlan plan_;
  std::vector<bool> used_;
};

}  // namespace tolvik::sim
