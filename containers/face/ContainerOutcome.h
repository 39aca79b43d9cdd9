#pragma once
// ContainerOutcome: whether a container operation went through, read off the one flag that
// every container's Error sets, without disturbing what the caller's flags say.
//
// The operation runs with the flag clear and the switch off, so its own Error is seen even
// when the flag was already set or the caller had switched errors off. Afterwards both are
// as the operation alone would have left them: the flag stays set if it was, becomes set on
// a refusal unless errors are switched off, and the switch is back as it was.
//
//   if (!Succeeded([&] { List.Add(&Value); })) ...   // refused, nothing changed

#include <utility>

#include "containers/CollectionObjectType.h"

namespace toolbox {

template <class Operation>
[[nodiscard]] bool Succeeded(Operation&& Run) {
  // The usual case, flag clear and errors on, needs nothing put back.
  if (!ContainerError && !ContainerErrorsOff) {
    std::forward<Operation>(Run)();
    return !ContainerError;
  }
  const bool WasSet = ContainerError;
  const bool WasOff = ContainerErrorsOff;
  ContainerError = false;
  ContainerErrorsOff = false;
  std::forward<Operation>(Run)();
  const bool Refused = ContainerError;
  ContainerErrorsOff = WasOff;
  ContainerError = WasSet || (Refused && !WasOff);
  return !Refused;
}

}  // namespace toolbox
