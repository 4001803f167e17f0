#pragma once
#include <functional>

#include "engine/core/handle.h"
#include "engine/ui/button.h"

namespace eng {

/// A button with an on/off state. A click flips it; its checkmark object (if any) is shown while on.
class Toggle : public Button {
 public:
  /// Called with the new state after every change made by a click or by setOn(v, true).
  std::function<void(bool)> onValueChanged;
  /// Shown while on, hidden while off.
  ObjRef checkmark;

  bool isOn() const { return on_; }
  /// Sets the state; calls onValueChanged when it changed and `notify` is set.
  void setOn(bool on, bool notify = true);

 protected:
  void clicked() override { setOn(!on_); }

 private:
  bool on_ = false;
};

}  // namespace eng
