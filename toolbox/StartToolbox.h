#pragma once
// StartToolbox: the one start-up of the toolbox, run once before anything else of it is used.
//
// It runs the start-up of every unit of the layers it is given, each once, in the toolbox's
// fixed order: strings, streams and speaker, object core, containers, mouse, screen and
// windows, keyboard. The layers are named as the argument, as the program links them; each
// brings the layers it needs, so
//
//   StartToolbox();                                   // every layer (MouseTesterToolbox::all)
//   StartToolbox<ContainersLayer>();                  // containers, io, core
//   StartToolbox<ScreenLayer>();                      // screen, input, io, strings, core
//
// The start-up of a layer not named is not compiled in: a program that links only the
// containers and what they need calls StartToolbox<ContainersLayer>() and links nothing of
// the mouse, screen or keyboard. Naming a layer the program does not link is an undefined
// reference to that layer's start-up at link time.

#include "containers/ContainersUnit.h"
#include "core/ObjectCoreUnit.h"
#include "core/Types.h"
#include "input/InputUnits.h"
#include "io/StreamsUnit.h"
#include "screen/ScreenUnit.h"
#include "strings/StringsUnit.h"
#include "toolbox/InstanceSizes.h"

namespace toolbox {

// Each layer's own unit bit; the layers below add to it the layers they need.
namespace layer_bit {
inline constexpr Word Core = 0x01, Io = 0x02, Strings = 0x04, Input = 0x08, Containers = 0x10,
                      Screen = 0x20;
}  // namespace layer_bit

// The layers, each with the layers it needs; combine them with |.
inline constexpr Word CoreLayer = layer_bit::Core;
inline constexpr Word IoLayer = layer_bit::Io | CoreLayer;
inline constexpr Word StringsLayer = layer_bit::Strings | CoreLayer;
inline constexpr Word InputLayer = layer_bit::Input | CoreLayer;
inline constexpr Word ContainersLayer = layer_bit::Containers | IoLayer;
inline constexpr Word ScreenLayer = layer_bit::Screen | InputLayer | IoLayer | StringsLayer;
inline constexpr Word EveryLayer = ContainersLayer | ScreenLayer;

template <Word Layers = EveryLayer>
void StartToolbox() {
  static_assert((Layers & CoreLayer) != 0 && (Layers & ~EveryLayer) == 0,
                "StartToolbox takes the toolbox's layers: CoreLayer, IoLayer, ... combined with |");
  namespace bit = layer_bit;
  // The runtime's own units (heap, standard input and output, the console) are the
  // machine's and are up before any of this runs.
  if constexpr ((Layers & bit::Strings) != 0) StartStringsUnit();
  if constexpr ((Layers & bit::Io) != 0) StartStreamsUnit();
  StartObjectCoreUnit();
  if constexpr ((Layers & bit::Containers) != 0) StartContainersUnit();
  if constexpr ((Layers & bit::Input) != 0) StartMouseUnit();
  if constexpr ((Layers & bit::Screen) != 0) StartScreenUnit();
  if constexpr ((Layers & bit::Input) != 0) StartKeyboardUnit();
}

}  // namespace toolbox
