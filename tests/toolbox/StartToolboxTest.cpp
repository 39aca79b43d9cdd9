// The one start-up, for each set of layers a program may link: the units of those layers
// start, in the toolbox's order, and no other unit does.

#include "toolbox/StartToolbox.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "core/RegisterObjectType.h"
#include "io/SpeakerObjectType.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "tests/OnMachine.h"

using namespace toolbox;

namespace {

// Runs StartToolbox for different layer sets and reads the results back from the type registry and
// the mouse pointer.
class StartToolboxTest : public OnMachine {
 protected:
  std::vector<Word> RegisteredIds() const {
    std::vector<Word> Ids;
    // The cap of 64 ends the walk even if the records link back on themselves, so a bad chain
    // fails the comparison instead of hanging.
    for (const RegistrationRecordType* R = TypeRegistry.FirstRecord;
         R != nullptr && Ids.size() < 64; R = R->NextRecord)
      Ids.push_back(R->Id);
    return Ids;
  }

  platform::HeadlessFrontEnd User{PC};
};

// Listed in chain order, since the vectors are compared element by element: 201 comes after 220.
const std::vector<Word> ContainerIds{100, 110, 111, 120, 130, 200, 210, 220, 201, 222};
const std::vector<Word> ScreenIds{500, 501};

template <Word L>
using Layers = std::integral_constant<Word, L>;

TEST_F(StartToolboxTest, each_set_of_layers_starts_its_own_units_and_no_others) {
  struct Expected {
    std::vector<Word> Ids;
    bool PointerShown;
  };
  // Set carries the layers in its type, because StartToolbox needs them as a compile-time
  // argument.
  const auto Check = [this](auto Set, const Expected& E, const char* Name) {
    SCOPED_TRACE(Name);
    platform::Machine Fresh;
    platform::UseMachine MakeFreshCurrent(Fresh);
    platform::HeadlessFrontEnd FreshUser(Fresh);
    // Registered before the start-up, so a registry that kept it would show an extra id, even for
    // the core alone.
    RegistrationRecordType Earlier;
    TypeRegistry.Register(&Earlier);
    StartToolbox<decltype(Set)::value>();
    // The object core's start-up made a fresh registry: the record from before is gone.
    EXPECT_EQ(RegisteredIds(), E.Ids);
    EXPECT_EQ(Fresh.Mouse().PointerVisible(), E.PointerShown);
    EXPECT_TRUE(ObjectType::IsValid(&TypeRegistry));
    // Done while Fresh is still the current machine and Earlier still exists.
    TypeRegistry.Init();
  };
  std::vector<Word> Every = ContainerIds;
  Every.insert(Every.end(), ScreenIds.begin(), ScreenIds.end());
  Check(Layers<CoreLayer>{}, {{}, false}, "core");
  Check(Layers<IoLayer | StringsLayer>{}, {{}, false}, "io and strings");
  Check(Layers<InputLayer>{}, {{}, true}, "input");
  Check(Layers<ContainersLayer>{}, {ContainerIds, false}, "containers");
  // ScreenLayer includes the input bit, so the mouse unit starts and the pointer shows.
  Check(Layers<ScreenLayer>{}, {ScreenIds, true}, "screen");
  // 0x13 | 0x2F is 0x3F, the same value as EveryLayer.
  Check(Layers<ContainersLayer | ScreenLayer>{}, {Every, true}, "containers and screen");
  Check(Layers<EveryLayer>{}, {Every, true}, "every layer");
}

TEST_F(StartToolboxTest, without_an_argument_it_starts_every_layer_as_the_programs_do) {
  // Runs on the fixture's own PC, not a fresh machine.
  StartToolbox();
  EXPECT_TRUE(ObjectType::IsValid(&Speaker));
  EXPECT_EQ(RegisteredIds(),
            (std::vector<Word>{100, 110, 111, 120, 130, 200, 210, 220, 201, 222, 500, 501}));
  EXPECT_TRUE(PC.Mouse().PointerVisible());
  EXPECT_FALSE(ContainerError);
}

}  // namespace
