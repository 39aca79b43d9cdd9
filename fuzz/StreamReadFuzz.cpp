// The stream's readers and writers over arbitrary bytes, each step compared with a plain
// model of what it must do to a stream that keeps its bytes in memory.
//
// Input: one byte for StreamCopyBufferSize (its value; 0 leaves CopyFrom without a buffer),
// one byte K, K bytes of steps with their arguments, then the stream's bytes. Steps (step
// byte mod 8): ReadLine, ReadChar, Read(n), Seek(p), WriteLine(text), WriteChar(c),
// CopyTo(second stream, n), CopyFrom(second stream, n). After each, the bytes, position and
// end test of both streams must be the model's.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "tests/io/MemoryStream.h"

using namespace toolbox;

namespace {

// A stream as the model sees it: its bytes and a position that Seek keeps inside them.
struct Model {
  std::string Bytes;
  Long Pos = 0;

  Long Size() const { return static_cast<Long>(Bytes.size()); }
  std::string Read(Long Count) {
    const Long N = Pos < Size() ? std::min(Count, Size() - Pos) : 0;
    std::string Got = Bytes.substr(static_cast<std::size_t>(Pos), static_cast<std::size_t>(N));
    Pos += N;
    return Got;
  }
  void Write(const std::string& B) {
    if (B.empty()) return;
    const auto End = static_cast<std::size_t>(Pos) + B.size();
    if (End > Bytes.size()) Bytes.resize(End);
    Bytes.replace(static_cast<std::size_t>(Pos), B.size(), B);
    Pos += static_cast<Long>(B.size());
  }
  void Seek(Long P) { Pos = std::clamp(P, Long{0}, Size()); }

  // A window of 255 bytes: the line up to its CR LF; without one, the window when it ends
  // the stream, otherwise an empty line and two bytes passed over.
  std::string ReadLine() {
    const std::string Window = Read(255);
    const auto M = static_cast<Long>(Window.size());
    const std::size_t End = Window.find("\r\n");
    Long Length = 0;
    if (End != std::string::npos)
      Length = static_cast<Long>(End);
    else if (Pos >= Size())
      Length = M;
    if (Length + 2 < M) Seek(Pos - (M - (Length + 2)));
    return Window.substr(0, static_cast<std::size_t>(Length));
  }
};

void Same(const MemoryStream& S, const Model& M, const char* Rule) {
  Require(S.Text() == M.Bytes && S.GetPos() == M.Pos && S.IsEOF() == (M.Pos >= M.Size()), Rule);
}

// CopyFrom in passes of the buffer's size; only what the source delivered arrives.
void ModelCopy(Model& From, Model& To, Long Count) {
  if (StreamCopyBufferSize == 0) return;
  if (Count > 0) To.Write(From.Read(Count));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  FuzzMachine Machine;
  FuzzInput In(Data, Size);
  StreamCopyBufferSize = In.TakeByte();
  FuzzInput Steps = [&In] {
    const std::string_view Script = In.Take(In.TakeByte());
    return FuzzInput(reinterpret_cast<const std::uint8_t*>(Script.data()), Script.size());
  }();
  MemoryStream S;
  MemoryStream Other;
  Model M;
  Model O;
  M.Bytes = std::string(In.Rest());
  S.InitWith(M.Bytes);
  Other.Init();
  while (!Steps.Empty()) {
    switch (Steps.TakeByte() % 8) {
      case 0: {
        const ShortString Line = S.ReadLine();
        Require(Line.Str() == M.ReadLine(), "ReadLine gives the model's line");
        break;
      }
      case 1: {
        const std::string Byte1 = M.Read(1);
        Require(S.ReadChar() == (Byte1.empty() ? '\0' : Byte1[0]), "ReadChar gives the next byte");
        break;
      }
      case 2: {
        const Word Count = Steps.TakeByte();
        std::string Buf(Count, '\0');
        S.Read(Buf.data(), Count);
        const std::string Want = M.Read(Count);
        Require(std::size_t{S.LastCount()} == Want.size() && Buf.compare(0, Want.size(), Want) == 0,
                "Read moves the model's bytes");
        break;
      }
      case 3: {
        const Long P = Steps.TakeByte() * 2 - 16;
        S.Seek(P);
        M.Seek(P);
        break;
      }
      case 4: {
        const std::string_view Text = Steps.Take(Steps.TakeByte() % 16);
        S.WriteLine(ShortString(Text));
        M.Write(std::string(Text) + "\r\n");
        break;
      }
      case 5: {
        const auto C = static_cast<char>(Steps.TakeByte());
        S.WriteChar(C);
        M.Write(std::string(1, C));
        break;
      }
      case 6: {
        const Long Count = Steps.TakeByte() * 4 - 64;
        S.CopyTo(&Other, Count);
        ModelCopy(M, O, Count);
        break;
      }
      default: {
        const Long Count = Steps.TakeByte() * 4 - 64;
        const Long At = Steps.TakeByte();
        Other.Seek(At);
        O.Seek(At);
        S.CopyFrom(&Other, Count);
        ModelCopy(O, M, Count);
        break;
      }
    }
    Same(S, M, "the stream's bytes and position are the model's");
    Same(Other, O, "the second stream's bytes and position are the model's");
  }
  S.Done();
  Other.Done();
  return 0;
}
