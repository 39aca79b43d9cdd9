// The terminal's input parser over arbitrary bytes, fed as one read and as many.
//
// Input: the screen's width and height (1 to 255 each), then pieces, each a length byte,
// a pause byte (in 10 ms) and that many bytes. Fed at one moment, the pieces must give the
// events the whole input gives in a single read, once both have been given their timeouts;
// fed with their pauses, as the terminal front end does with Expire at each deadline, every
// event must still be a key or a mouse report on the screen with a driver button.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/terminal/TerminalInput.h"

using namespace toolbox;

namespace {

using platform::TerminalEvent;
using platform::TerminalInput;

struct Piece {
  std::string Bytes;
  int Pause;
};

void CheckEvents(const std::vector<TerminalEvent>& Events, int Width, int Height) {
  for (const TerminalEvent& E : Events) {
    if (E.Kind == TerminalEvent::Type::Key) {
      Require(E.Button == -1 && E.Column == 1 && E.Row == 1, "a key carries no mouse data");
      continue;
    }
    Require(E.Kind == TerminalEvent::Type::Press || E.Kind == TerminalEvent::Type::Release ||
                E.Kind == TerminalEvent::Type::Move,
            "an event is a key or a mouse report");
    Require(E.Column >= 1 && E.Column <= Width && E.Row >= 1 && E.Row <= Height,
            "a mouse report is on the screen");
    Require(E.Button >= -1 && E.Button <= 2, "a button is one the driver knows, or none");
    Require(E.Kind != TerminalEvent::Type::Press || E.Button >= 0, "a press is of a button");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  FuzzInput In(Data, Size);
  const int Width = 1 + In.TakeByte() % 255;
  const int Height = 1 + In.TakeByte() % 255;
  std::vector<Piece> Pieces;
  std::string Whole;
  while (!In.Empty()) {
    const std::size_t Length = In.TakeByte();
    const int Pause = In.TakeByte();
    Pieces.push_back({std::string(In.Take(Length)), Pause});
    Whole += Pieces.back().Bytes;
  }
  const TerminalInput::Clock::time_point Start{};
  const auto Later = Start + std::chrono::seconds(5);

  std::vector<TerminalEvent> AtOnce;
  TerminalInput One(Width, Height);
  One.Feed(Whole, Start, AtOnce);
  One.Expire(Later, AtOnce);
  Require(!One.Waiting(), "nothing is kept back once its timeout has passed");

  std::vector<TerminalEvent> InPieces;
  TerminalInput Many(Width, Height);
  for (const Piece& P : Pieces) Many.Feed(P.Bytes, Start, InPieces);
  Many.Expire(Later, InPieces);
  Require(InPieces == AtOnce, "bytes split across reads give the events of one read");

  std::vector<TerminalEvent> Paced;
  TerminalInput Timed(Width, Height);
  auto Now = Start;
  for (const Piece& P : Pieces) {
    const auto Next = Now + std::chrono::milliseconds(10 * P.Pause);
    while (Timed.Waiting() && Timed.Deadline() <= Next) {
      const auto Due = Timed.Deadline();
      Timed.Expire(Due, Paced);
      Require(!Timed.Waiting() || Timed.Deadline() > Due, "Expire at the deadline gives up");
    }
    Now = Next;
    Timed.Feed(P.Bytes, Now, Paced);
  }
  Timed.Expire(Now + std::chrono::seconds(5), Paced);
  Require(!Timed.Waiting(), "nothing is kept back once its timeout has passed");

  CheckEvents(AtOnce, Width, Height);
  CheckEvents(Paced, Width, Height);
  return 0;
}
