#include "platform/terminal/TerminalFrontEnd.h"

namespace platform {

std::unique_ptr<TerminalFrontEnd> TerminalFrontEnd::Open(Machine& /*M*/, std::string& Problem) {
  Problem = "the terminal front end is not built yet";
  return nullptr;
}

TerminalFrontEnd::TerminalFrontEnd(Machine& Owner) : M(Owner) {}
TerminalFrontEnd::~TerminalFrontEnd() = default;
void TerminalFrontEnd::OnService(Service /*Kind*/) {}
void TerminalFrontEnd::OnExit() {}

}  // namespace platform
