#pragma once
// IteratorFacade: an iterator's whole operator set from a minimal core, so that the
// iterators of the C++ face say only how they step and what they read.
//
// Derived derives from IteratorFacade<Derived, Category, T, Reference> and gives, privately
// with the facade as a friend:
// - Dereference() const, the element as Reference; Increment(); Equals(const Derived&) const;
// - for a bidirectional or random-access iterator, Decrement();
// - for a random-access one, Advance(difference_type) and Distance(const Derived& From)
//   const, the steps from From to this one.
// The facade adds the rest: *, -> (for a Reference that is an lvalue reference), both ++,
// both --, +=, -=, +, -, [], == and, for random access, <=>.
//
//   template <class T>
//   class Forward : public IteratorFacade<Forward<T>, std::forward_iterator_tag, T> {
//     friend IteratorFacade<Forward<T>, std::forward_iterator_tag, T>;
//     const T& Dereference() const { return *At; }
//     void Increment() { ++At; }
//     bool Equals(const Forward& Other) const { return At == Other.At; }
//     const T* At = nullptr;
//   };

#include <compare>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>

namespace toolbox {

namespace detail {

// A contiguous iterator names its element type too (std::to_address reads it); any other
// names none, since a value type beside a different element type makes neither readable.
template <class Category, class T>
struct ElementTypeOf {};
template <class T>
struct ElementTypeOf<std::contiguous_iterator_tag, T> {
  using element_type = const T;
};

}  // namespace detail

template <class Derived, class Category, class T, class Reference = const T&>
class IteratorFacade : public detail::ElementTypeOf<Category, T> {
  static constexpr bool Bidirectional =
      std::derived_from<Category, std::bidirectional_iterator_tag>;
  static constexpr bool RandomAccess = std::derived_from<Category, std::random_access_iterator_tag>;
  static constexpr bool Contiguous = std::derived_from<Category, std::contiguous_iterator_tag>;

 public:
  using iterator_concept = Category;
  // The older algorithms know no contiguous category: random access is theirs.
  using iterator_category =
      std::conditional_t<Contiguous, std::random_access_iterator_tag, Category>;
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using reference = Reference;
  using pointer = std::conditional_t<std::is_lvalue_reference_v<Reference>,
                                     std::add_pointer_t<Reference>, void>;

  reference operator*() const { return Self().Dereference(); }
  pointer operator->() const requires std::is_lvalue_reference_v<Reference> {
    return std::addressof(Self().Dereference());
  }
  reference operator[](difference_type N) const requires RandomAccess {
    Derived At = Self();
    At.Advance(N);
    return At.Dereference();
  }

  Derived& operator++() noexcept(noexcept(Core().Increment())) {
    Self().Increment();
    return Self();
  }
  Derived operator++(int) noexcept(noexcept(Core().Increment())) {
    Derived Was = Self();
    Self().Increment();
    return Was;
  }
  Derived& operator--() noexcept(noexcept(Core().Decrement())) requires Bidirectional {
    Self().Decrement();
    return Self();
  }
  Derived operator--(int) noexcept(noexcept(Core().Decrement())) requires Bidirectional {
    Derived Was = Self();
    Self().Decrement();
    return Was;
  }
  Derived& operator+=(difference_type N) noexcept(noexcept(Core().Advance(N))) requires
      RandomAccess {
    Self().Advance(N);
    return Self();
  }
  Derived& operator-=(difference_type N) noexcept(noexcept(Core().Advance(N))) requires
      RandomAccess {
    Self().Advance(-N);
    return Self();
  }

  friend Derived operator+(Derived I,
                           difference_type N) noexcept(noexcept(I += N)) requires RandomAccess {
    return I += N;
  }
  friend Derived operator+(difference_type N,
                           Derived I) noexcept(noexcept(I += N)) requires RandomAccess {
    return I += N;
  }
  friend Derived operator-(Derived I,
                           difference_type N) noexcept(noexcept(I -= N)) requires RandomAccess {
    return I -= N;
  }
  friend difference_type operator-(const Derived& A, const Derived& B) noexcept(
      noexcept(IteratorFacade::DistanceOf(A, B))) requires RandomAccess {
    return IteratorFacade::DistanceOf(A, B);
  }
  friend bool operator==(const Derived& A,
                         const Derived& B) noexcept(noexcept(IteratorFacade::EqualsOf(A, B))) {
    return IteratorFacade::EqualsOf(A, B);
  }
  friend std::strong_ordering operator<=>(const Derived& A, const Derived& B) noexcept(
      noexcept(IteratorFacade::DistanceOf(A, B))) requires RandomAccess {
    return IteratorFacade::DistanceOf(A, B) <=> 0;
  }

 private:
  // The core as the operators above reach it: the facade is Derived's friend, they are the
  // facade's.
  static bool EqualsOf(const Derived& A, const Derived& B) noexcept(noexcept(A.Equals(B))) {
    return A.Equals(B);
  }
  static difference_type DistanceOf(const Derived& A,
                                    const Derived& B) noexcept(noexcept(A.Distance(B))) {
    return A.Distance(B);
  }
  // For the noexcept of the operators: the core, unevaluated.
  static Derived& Core() noexcept;
  Derived& Self() { return static_cast<Derived&>(*this); }
  const Derived& Self() const { return static_cast<const Derived&>(*this); }
};

}  // namespace toolbox
