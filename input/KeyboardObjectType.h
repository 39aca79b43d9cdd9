#pragma once
// KeyboardObjectType: a non-blocking, non-consuming test for a waiting keystroke.

#include "core/ObjectType.h"
#include "input/InputUnits.h"

namespace toolbox {

// Use the enhanced keyboard's status function (11h) instead of 01h.
extern bool EnhancedKeyboard;

class KeyboardObjectType : public ObjectType {
 public:
  static const TypeDescriptor Descriptor;

  bool Init() { return ObjectType::Init(); }
  void Done() override;

  // A keystroke is waiting; it stays in the keyboard buffer.
  bool KeyPressed() const;

 protected:
  const TypeDescriptor& OwnDescriptor() const override { return Descriptor; }
};

extern KeyboardObjectType Keyboard;

}  // namespace toolbox
