// Memory blocks and stream copying stepped through every free room from nothing up to what
// they need: each run is either the whole result or the outcome a short heap has, bytes
// compared, and every heap block is accounted for.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "io/MemoryBlockObjectType.h"
#include "io/StreamObjectType.h"
#include "tests/LowMemory.h"
#include "tests/OnMachine.h"
#include "tests/io/MemoryStream.h"

using namespace toolbox;

namespace {

using Outcome = LowMemoryOutcome;

struct Blocks {
  MemoryBlockObjectType B;
  MemoryBlockObjectType Other;
  ~Blocks() {
    for (MemoryBlockObjectType* P : {&B, &Other})
      if (ObjectType::IsValid(P)) P->Done();
  }
};

std::vector<Byte> BytesOf(MemoryBlockObjectType& B) {
  if (!B.HasData()) return {};
  const Byte* P = B.GetPointer(0);
  return {P, P + B.GetSize()};
}

// A block of Count bytes 1, 2, 3, ...
std::unique_ptr<Blocks> WithOther(Word Count) {
  auto O = std::make_unique<Blocks>();
  std::vector<Byte> Bytes(Count);
  for (Word I = 0; I < Count; ++I) Bytes[I] = static_cast<Byte>(I + 1);
  O->Other.Init();
  O->Other.PutData(Bytes.data(), Count, 0);
  MemoryBlockError = false;
  return O;
}

class IoLowMemoryTest : public OnMachine {
 protected:
  template <class Setup, class Operation, class Judge>
  void Step(Setup S, Operation O, Judge J) {
    ExpectEveryRoomSound(PC.Heap(), S, O, J);
  }
};

// Every way a block gets its buffer: without room it has none, and says so where it was
// asked for bytes.
TEST_F(IoLowMemoryTest, a_block_without_room_has_no_buffer) {
  struct Case {
    const char* Name;
    void (*Operate)(Blocks&);
    bool Copies;  // the buffer holds Other's bytes
    bool Sized;   // the buffer is as long as Other
  };
  const Case Cases[] = {
      {"InitSized", [](Blocks& O) { O.B.InitSized(100); }, false, false},
      {"InitLike", [](Blocks& O) { O.B.InitLike(&O.Other); }, false, true},
      {"InitCopy", [](Blocks& O) { O.B.InitCopy(&O.Other); }, true, true},
      {"PutData into an empty block",
       [](Blocks& O) {
         O.B.Init();
         O.B.PutData(O.Other.GetPointer(0), O.Other.GetSize(), 0);
       },
       true, true},
      {"Allocate over a smaller buffer",
       [](Blocks& O) {
         O.B.InitSized(40);
         O.B.Allocate(100);
       },
       false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Step([] { return WithOther(60); }, C.Operate,
         [&C](Blocks& O) {
           const std::vector<Byte> Other = BytesOf(O.Other);
           if (Other.size() != 60) return Outcome::Wrong;
           const std::vector<Byte> Got = BytesOf(O.B);
           const std::size_t Want = C.Sized ? 60 : 100;
           if (Got.size() == Want &&
               (C.Copies ? Got == Other
                         : std::all_of(Got.begin(), Got.end(), [](Byte B) { return B == 0; })))
             return Outcome::Full;
           return ObjectType::IsValid(&O.B) && !O.B.HasData() ? Outcome::Stopped : Outcome::Wrong;
         });
  }
}

// CopyFrom moves the bytes through a block of StreamCopyBufferSize bytes: without it nothing
// moves, in either stream, and the refusal is reported.
TEST_F(IoLowMemoryTest, copy_from_without_room_for_its_buffer_moves_nothing) {
  struct Streams {
    MemoryStream From;
    MemoryStream To;
    ~Streams() {
      From.Done();
      To.Done();
    }
  };
  StreamCopyBufferSize = 64;
  const std::string Text(150, 'c');
  Step(
      [&Text] {
        auto O = std::make_unique<Streams>();
        O->From.InitWith(Text);
        O->To.InitWith("to:");
        O->To.Seek(3);
        return O;
      },
      [](Streams& O) { O.To.CopyFrom(&O.From, 150); },
      [&Text](Streams& O) {
        if (O.To.Text() == "to:" + Text && O.From.GetPos() == 150 && O.To.Errors == 0)
          return Outcome::Full;
        return O.To.Text() == "to:" && O.From.GetPos() == 0 && O.To.Errors == 1 ? Outcome::Refused
                                                                                : Outcome::Wrong;
      });
}

}  // namespace
