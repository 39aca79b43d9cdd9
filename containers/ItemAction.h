#pragma once
// ItemAction: what a collection's traversal calls for each element it visits.
//
// The action gets the address of one element's data and a continue flag that is true on
// entry; clearing the flag stops the traversal. Any callable of that signature will do: a
// function, a lambda with or without captures, a function object, const or not. ItemAction
// never allocates. A callable that converts to a plain function (a function, a lambda
// without captures) is kept as that function; any other is only referred to, so it is for
// passing down a call, not for keeping: such a callable must outlive the traversal.
//
//   Word Sum = 0;
//   List.ForEach([&](void* Data, bool&) { Sum += *static_cast<Byte*>(Data); });

#include <concepts>
#include <memory>
#include <type_traits>

namespace toolbox {

class ItemAction {
 public:
  using Function = void (*)(void* Data, bool& Continue);

  ItemAction(Function F) : Call(CallFunction) { Target.Plain = F; }

  // One constructor for every other callable: a lambda without captures reaches the
  // function constructor only through two conversions in a row, which a call's argument
  // may not take, so it is caught here and turned into its function.
  // (The constraint keeps ItemAction itself out, so copies and moves are never taken here.)
  template <class F>
  requires(!std::same_as<std::remove_cvref_t<F>, ItemAction> && std::invocable<F&, void*, bool&>)
      ItemAction(F&& Callable) {  // NOLINT(bugprone-forwarding-reference-overload)
    if constexpr (std::is_convertible_v<F&, Function>) {
      Call = CallFunction;
      Target.Plain = static_cast<Function>(Callable);
    } else {
      Call = CallObject<std::remove_reference_t<F>>;
      Target.Object = const_cast<void*>(static_cast<const void*>(std::addressof(Callable)));
    }
  }

  void operator()(void* Data, bool& Continue) const { Call(Target, Data, Continue); }

 private:
  union Callee {
    Function Plain;
    void* Object;
  };

  static void CallFunction(Callee T, void* Data, bool& Continue) { T.Plain(Data, Continue); }
  template <class F>
  static void CallObject(Callee T, void* Data, bool& Continue) {
    (*static_cast<F*>(T.Object))(Data, Continue);
  }

  Callee Target{};
  void (*Call)(Callee, void*, bool&) = nullptr;
};

}  // namespace toolbox
