#pragma once
// HeadlessFrontEnd: the emulated PC in memory with a scripted user, for tests and CI.
//
// The script is a list of actions, each due after a number of passes of the program. A pass
// ends with the program's keyboard test (interrupt 16h), as an interactive program's loop
// does; before any service answers, every action that is due has happened. So an action due
// after 0 passes happens at the program's first service call, and one due after 3 passes
// is seen by the fourth pass.
//
//   platform::HeadlessFrontEnd User(M);
//   User.After(2).MoveToCell(10, 5).Press(0);
//   User.After(5).Type(platform::Keys::Escape);
//
// A program that is still running after GiveUpAfter passes gets an Escape key typed, so
// a test never hangs; GaveUp() then tells.

#include <functional>
#include <vector>

#include "platform/FrontEnd.h"
#include "platform/Machine.h"

namespace toolbox::platform {

class HeadlessFrontEnd final : public FrontEnd {
 public:
  // A change of the speaker's tone, as a listener hears it.
  struct ToneEvent {
    Word Hz;  // 0 when the tone stopped
    bool On;
    friend bool operator==(const ToneEvent&, const ToneEvent&) = default;
  };

  explicit HeadlessFrontEnd(Machine& M, long GiveUpAfter = 100000);
  ~HeadlessFrontEnd() override;
  HeadlessFrontEnd(const HeadlessFrontEnd&) = delete;
  HeadlessFrontEnd& operator=(const HeadlessFrontEnd&) = delete;

  // The actions that follow are due after Passes passes.
  HeadlessFrontEnd& After(long Passes);
  HeadlessFrontEnd& MoveTo(int X, int Y);             // driver points
  HeadlessFrontEnd& MoveToCell(int Column, int Row);  // text cell, 1-based
  HeadlessFrontEnd& Press(int Button);                // 0 left, 1 right, 2 middle
  HeadlessFrontEnd& Release(int Button);
  HeadlessFrontEnd& Click(int Button);  // press and release in the same pass
  HeadlessFrontEnd& Type(Word Key);
  // Any other action on the machine.
  HeadlessFrontEnd& Do(std::function<void(Machine&)> Action);

  // Keyboard tests the program has made: its completed passes.
  long Passes() const { return Completed; }
  bool GaveUp() const { return GiveUp; }
  // Actions not yet carried out.
  std::size_t Pending() const { return Script.size() - Next; }
  // A hook run at each completed pass, with the pass number (for assertions between passes).
  void OnPass(std::function<void(long)> Hook) { PassHook = std::move(Hook); }
  // Every change of the tone since the front end was attached, in order.
  const std::vector<ToneEvent>& Tones() const { return Heard; }

  void OnService(Service Kind) override;
  void OnTone(Word Hz) override { Heard.push_back({Hz, Hz != 0}); }

 private:
  struct Step {
    long Due;
    std::function<void(Machine&)> Action;
  };
  HeadlessFrontEnd& Add(std::function<void(Machine&)> Action);

  Machine& M;
  long Limit;
  long Cursor = 0;
  long Completed = 0;
  bool GiveUp = false;
  std::vector<Step> Script;
  std::size_t Next = 0;
  std::function<void(long)> PassHook;
  std::vector<ToneEvent> Heard;
};

}  // namespace toolbox::platform
