/*
 * Plays a script of user actions against the machine, driven by the machine's own service calls.
 * The builder methods all end in Add, which files an action under the pass last set by After;
 * OnService carries out what is due and counts passes.
 */
#include "platform/headless/HeadlessFrontEnd.h"

#include <algorithm>

namespace toolbox::platform {

HeadlessFrontEnd::HeadlessFrontEnd(Machine& Owner, long GiveUpAfter)
    : M(Owner), Limit(GiveUpAfter) {
  M.Attach(this);
}

HeadlessFrontEnd::~HeadlessFrontEnd() {
  // Another front end may have been attached since; that one stays.
  if (M.AttachedFrontEnd() == this) M.Attach(nullptr);
}

HeadlessFrontEnd& HeadlessFrontEnd::After(long Passes) {
  Cursor = Passes;
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::Add(std::function<void(Machine&)> Action) {
  // Keep the script ordered by due pass; actions due together keep their written order.
  Step S{Cursor, std::move(Action)};
  // The search starts at Next, so a new step never lands among those already carried out. With
  // steps due at 2 and 5 pending, another due at 2 goes between them.
  auto At = std::upper_bound(Script.begin() + static_cast<long>(Next), Script.end(), S.Due,
                             [](long Due, const Step& Other) { return Due < Other.Due; });
  Script.insert(At, std::move(S));
  return *this;
}

HeadlessFrontEnd& HeadlessFrontEnd::MoveTo(int X, int Y) {
  return Add([X, Y](Machine& PC) { PC.Mouse().MoveTo(X, Y); });
}

HeadlessFrontEnd& HeadlessFrontEnd::MoveToCell(int Column, int Row) {
  return Add([Column, Row](Machine& PC) { PC.Mouse().MoveToCell(Column, Row); });
}

HeadlessFrontEnd& HeadlessFrontEnd::Press(int Button) {
  return Add([Button](Machine& PC) { PC.Mouse().Press(Button); });
}

HeadlessFrontEnd& HeadlessFrontEnd::Release(int Button) {
  return Add([Button](Machine& PC) { PC.Mouse().Release(Button); });
}

HeadlessFrontEnd& HeadlessFrontEnd::Click(int Button) { return Press(Button).Release(Button); }

HeadlessFrontEnd& HeadlessFrontEnd::Type(Word Key) {
  return Add([Key](Machine& PC) { PC.Keyboard().Type(Key); });
}

HeadlessFrontEnd& HeadlessFrontEnd::Do(std::function<void(Machine&)> Action) {
  return Add(std::move(Action));
}

void HeadlessFrontEnd::OnService(Service Kind) {
  while (Next < Script.size() && Script[Next].Due <= Completed) {
    // Move the action out first: it may add to the script.
    auto Action = std::move(Script[Next].Action);
    // Advanced before the call, so that a step the action adds is inserted behind this one and, if
    // already due, runs in this same loop.
    ++Next;
    Action(M);
  }
  if (Kind != Service::Keyboard) return;
  ++Completed;
  if (PassHook) PassHook(Completed);
  // GiveUp makes this happen once, however many passes follow.
  if (Completed >= Limit && !GiveUp) {
    GiveUp = true;
    M.Keyboard().Type(Keys::Escape);
  }
}

}  // namespace toolbox::platform
