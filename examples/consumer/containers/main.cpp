// containers-consumer: a program that links only the toolbox's containers layer. It starts
// the units of that layer and of those it needs with the one start-up, keeps a few lines in
// a text, sorts them, stores the text to the toolbox's memory stream and loads it back through the
// type registry, by the id the containers' start-up registered. It says what it found and
// answers 0 when all of it held.

#include <toolbox/Program.h>
#include <toolbox/containers/ContainersUnit.h>
#include <toolbox/containers/TextObjectType.h>
#include <toolbox/core/RegisterObjectType.h>
#include <toolbox/io/MemoryStreamObjectType.h>
#include <toolbox/platform/Machine.h>

#include <cstdio>

namespace {

int Failures = 0;

void Check(bool Held, const char* What) {
  std::printf("%s %s\n", Held ? "ok  " : "FAIL", What);
  if (!Held) ++Failures;
}

const RegistrationRecordType* RecordOf(Word Id) {
  for (const RegistrationRecordType* R = TypeRegistry.FirstRecord; R != nullptr; R = R->NextRecord)
    if (R->Id == Id) return R;
  return nullptr;
}

}  // namespace

int main() {
  platform::Machine PC;
  platform::UseMachine Current(PC);

  // Only the containers are linked: their start-up and that of io and the object core.
  StartToolbox<ContainersLayer>();
  const std::size_t Used = PC.Heap().Used();

  TextObjectType Lines;
  Lines.Init();
  for (const char* Line : {"pear", "apple", "fig"}) {
    const ShortString S = Line;
    Lines.Add(&S);
  }
  Lines.Sort(OrderAscending, SortByMerge);

  MemoryStreamObjectType S;
  S.Init();
  Lines.Store(&S);
  S.Seek(0);
  const RegistrationRecordType* Record = RecordOf(TextId);
  Check(Record != nullptr, "the text type registered by the containers' start-up");
  ObjectType* Loaded = Record != nullptr ? Record->Load(&S) : nullptr;
  Check(Loaded != nullptr && Loaded->IsEqual(&Lines), "the sorted text stored and loaded back");

  ShortString First;
  Lines.GetItem(1, &First);
  Check(First == ShortString("apple"), "the lines in order");

  if (Loaded != nullptr) Loaded->Free();
  Lines.Done();
  S.Done();
  Check(PC.Heap().Used() == Used, "every block given back to the heap");
  Check(!ContainerError, "no container error");

  std::printf("%s\n",
              Failures == 0 ? "containers-consumer: all well" : "containers-consumer: failed");
  return Failures == 0 ? 0 : 1;
}
