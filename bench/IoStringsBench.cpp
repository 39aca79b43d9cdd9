// Costs of the text paths: reading CR LF lines from a stream, copying between streams, and
// laying out a formatted line as the screen does for each PrintFormatted.

#include <benchmark/benchmark.h>

#include <string>

#include "io/StreamObjectType.h"
#include "platform/Machine.h"
#include "strings/StringFunctions.h"
#include "strings/StringObjectType.h"
#include "tests/io/MemoryStream.h"

using namespace toolbox;

namespace {

std::string Lines(int Count, std::size_t Length) {
  std::string Text;
  for (int I = 0; I < Count; ++I) Text += std::string(Length, 'x') + "\r\n";
  return Text;
}

}  // namespace

// Range(0) lines of 60 characters read back one by one; items are lines.
static void BM_ReadLines(benchmark::State& State) {
  platform::Machine M;
  platform::UseMachine Current(M);
  const auto Count = static_cast<int>(State.range(0));
  const std::string Text = Lines(Count, 60);
  MemoryStream S;
  for (auto _ : State) {
    S.InitWith(Text);
    for (int I = 0; I < Count; ++I) benchmark::DoNotOptimize(S.ReadLine());
  }
  S.Done();
  State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_ReadLines)->Arg(200);

// Range(0) bytes copied through the 16 KiB buffer.
static void BM_CopyFrom(benchmark::State& State) {
  platform::Machine M;
  platform::UseMachine Current(M);
  const auto Count = static_cast<Long>(State.range(0));
  const std::string Text(static_cast<std::size_t>(Count), 'y');
  MemoryStream Src;
  MemoryStream Dest;
  for (auto _ : State) {
    Src.InitWith(Text);
    Dest.Init();
    Dest.CopyFrom(&Src, Count);
  }
  Src.Done();
  Dest.Done();
  State.SetBytesProcessed(State.iterations() * Count);
}
BENCHMARK(BM_CopyFrom)->Arg(65536);

// One formatted line: fields found, plain text, alignment and colour.
static void BM_FormattedLine(benchmark::State& State) {
  platform::Machine M;
  platform::UseMachine Current(M);
  BuildCaseTables();
  const ShortString Line("@J@@Yellow:Blue@The total of the month. Of every account kept");
  for (auto _ : State) {
    StringObjectType S;
    S.Init(&Line);
    benchmark::DoNotOptimize(S.GetAligned(78));
    benchmark::DoNotOptimize(S.GetColour());
    S.Done();
  }
}
BENCHMARK(BM_FormattedLine);

static void BM_Justify(benchmark::State& State) {
  const ShortString Text("The end. Of it all is near, and the words spread out");
  for (auto _ : State) benchmark::DoNotOptimize(Justify(Text, 200));
}
BENCHMARK(BM_Justify);
