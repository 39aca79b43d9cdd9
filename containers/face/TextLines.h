#pragma once
// TextLines: a text seen as lines, std::string_view in and std::string out.
//
// Like TypedView it is a layer on the text's own operations: a line goes in as the short
// string the text's Add takes, and comes out as a copy of the element's characters. A line
// longer than the 255 characters an element holds is refused, never cut, and so is one that
// holds CR LF, which the text's stream form would split in two: the change answers false
// and sets ContainerError as a refused operation does, and the text is unchanged. The
// walk follows the links and hands out each line's characters in place (valid until that
// line changes or goes, as NodeIterator describes). A view of a const text only reads.
//
//   TextObjectType T;
//   T.Init();
//   auto Lines = LinesOf(T);
//   if (!Lines.Add("first line")) ...
//   for (std::string_view Line : Lines) std::cout << Line << '\n';
//   std::optional<std::string> First = Lines.Get(1);

#include <concepts>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>

#include "containers/TextObjectType.h"
#include "containers/face/ContainerOutcome.h"
#include "containers/face/ElementIterators.h"
#include "containers/face/WholeStream.h"

namespace toolbox {

template <class C = TextObjectType>
requires std::derived_from<std::remove_const_t<C>, TextObjectType>
class TextLines {
  static constexpr bool Changing = !std::is_const_v<C>;

 public:
  using value_type = std::string_view;
  using iterator = NodeIterator<std::string_view, TextLineRead>;
  using const_iterator = iterator;

  TextLines() = default;
  // The view of Text; an empty one, with the text's Error, when it is not ready.
  static TextLines Of(C& Text) {
    if (!Text.IsReady()) {
      // Error records into the unit's flag only; the text stays as it is.
      const_cast<std::remove_const_t<C>&>(Text).Error();
      return {};
    }
    return TextLines(&Text);
  }

  explicit operator bool() const noexcept { return Seen != nullptr; }
  C* Raw() const noexcept { return Seen; }

  Word Count() const noexcept { return Seen != nullptr ? Seen->Count() : Word{0}; }
  bool empty() const noexcept { return Seen == nullptr || Seen->IsEmpty(); }
  // A copy of line Index; nothing when there is no such line.
  std::optional<std::string> Get(Word Index) const {
    if (Seen == nullptr || Index < 1 || Seen->NodeAt(Index) == nullptr) return std::nullopt;
    ShortString Line;
    Seen->GetItem(Index, &Line);
    return Line.Str();
  }
  // The first index holding Line, 0 when none does (and for a line no element could hold).
  Word IndexOf(std::string_view Line) const {
    if (Seen == nullptr || Line.size() > ShortString::MaxLength) return 0;
    const ShortString S(Line);
    return Seen->IndexOf(&S);
  }
  bool Contains(std::string_view Line) const { return IndexOf(Line) != 0; }

  // Changes, answering as TypedView's do; a line over 255 characters or holding CR LF is
  // refused.
  [[nodiscard]] bool Add(std::string_view Line) requires Changing {
    return Run(Line, [&](const ShortString& S) { Seen->Add(&S); });
  }
  // Line right after line After (1 and up).
  [[nodiscard]] bool Insert(std::string_view Line, Word After) requires Changing {
    return Run(Line, [&](const ShortString& S) { Seen->Insert(&S, After); });
  }
  [[nodiscard]] bool Put(Word Index, std::string_view Line) requires Changing {
    return Run(Line, [&](const ShortString& S) { Seen->PutItem(Index, &S); });
  }
  [[nodiscard]] bool Delete(Word Index) requires Changing {
    return Seen != nullptr && Succeeded([&] { Seen->Delete(Index); });
  }
  [[nodiscard]] bool Clear() requires Changing {
    return Seen != nullptr && Succeeded([&] { Seen->Clear(); });
  }
  [[nodiscard]] bool Sort(Byte Order = OrderAscending,
                          Byte Method = SortByMerge) requires Changing {
    return Seen != nullptr && Succeeded([&] { Seen->Sort(Order, Method); });
  }
  // The text's stream form to S; true when all of it went (WholeStream).
  [[nodiscard]] bool Store(StreamObjectType& S) requires Changing {
    return Seen != nullptr && StoreWhole(*Seen, S);
  }

  iterator begin() const noexcept {
    if (Seen == nullptr) return {};
    NodeObjectType* First = Seen->FirstNode();
    return iterator(First != nullptr ? First : Seen->GetTail());
  }
  iterator end() const noexcept { return Seen != nullptr ? iterator(Seen->GetTail()) : iterator(); }

 private:
  explicit TextLines(C* Text) : Seen(Text) {}

  template <class Operation>
  bool Run(std::string_view Line, Operation&& Change) {
    if (Seen == nullptr) return false;
    // A line holding CR LF would be stored as two lines: no stored form keeps it.
    if (Line.size() > ShortString::MaxLength || Line.find("\r\n") != std::string_view::npos) {
      Seen->Error();
      return false;
    }
    const ShortString S(Line);
    return Succeeded([&] { Change(S); });
  }

  C* Seen = nullptr;
};

// The view of Text, const or not.
template <class C>
TextLines<C> LinesOf(C& Text) {
  return TextLines<C>::Of(Text);
}

}  // namespace toolbox

// A view borrows the text, as std::span borrows its elements: its iterators outlive it.
template <class C>
inline constexpr bool std::ranges::enable_view<toolbox::TextLines<C>> = true;
template <class C>
inline constexpr bool std::ranges::enable_borrowed_range<toolbox::TextLines<C>> = true;
