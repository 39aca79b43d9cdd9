#pragma once
// TerminalFrontEnd: the emulated PC in the user's terminal, with the user's mouse.

#include <memory>
#include <string>

#include "platform/FrontEnd.h"
#include "platform/Machine.h"

namespace platform {

class TerminalFrontEnd final : public FrontEnd {
 public:
  // Takes over the terminal on standard input and output and attaches to M. Null, with
  // Problem saying what is needed, when they are not a terminal.
  static std::unique_ptr<TerminalFrontEnd> Open(Machine& M, std::string& Problem);
  ~TerminalFrontEnd() override;

  void OnService(Service Kind) override;
  void OnExit() override;

 private:
  explicit TerminalFrontEnd(Machine& M);
  [[maybe_unused]] Machine& M;
};

}  // namespace platform
