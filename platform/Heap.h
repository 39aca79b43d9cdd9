#pragma once
// Heap: the PC's heap, through which every toolbox allocation goes.
//
// One arena of the machine's memory size, handed out in 8-byte granules as the runtime's heap
// does: a block takes its size rounded up to the granule, free neighbours merge when a block is
// given back, and placement is first fit by address. So the largest free block (MaxAvail) and
// the total free storage (MemAvail) part as on the PC once blocks come and go. There are no
// block headers: bitmaps and a table of sizes beside the arena mark where each block and each
// free run starts and how far it reaches, and they check every release. Every block has a 32-bit
// far reference, its offset in the arena plus one granule, so that 0 stays nil and no block is ever
// at FFFFFFFFh.
//
// An unchecked allocation it cannot serve stops the program with run-time error 203, as the
// runtime's heap does. Releasing storage that it did not hand out, twice, or with another size
// than it was obtained with stops the program with run-time error 204 (invalid pointer
// operation) instead of corrupting the heap.
//
//   platform::Heap H;               // 640 KiB, all free
//   void* P = H.Allocate(1);        // takes 8 bytes: H.MemAvail() == 655352
//   auto R = H.FarReference(P);     // 8, the first block's far reference
//   H.Release(H.FromFarReference(R), 1);

#include <cstddef>
#include <cstdint>
#include <vector>

namespace toolbox::platform {

class Heap {
 public:
  static constexpr std::size_t DefaultLimit = 640 * 1024;
  static constexpr std::size_t Granule = 8;
  // The most memory a machine can be given; far references to all of it fit 32 bits.
  // WebAssembly has no address space to reserve: its mmap hands out zeroed memory at once,
  // so there the arena is sized for what a page can afford to allocate up front.
#ifdef __EMSCRIPTEN__
  static constexpr std::size_t MaxLimit = std::size_t{16} << 20;
#else
  static constexpr std::size_t MaxLimit = std::size_t{1} << 30;
#endif

  Heap();
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;
  ~Heap();

  // Storage of Size bytes, or run-time error 203 when the heap cannot serve it.
  // Size 0 yields null and takes nothing.
  void* Allocate(std::size_t Size);
  // Gives back storage obtained with Allocate(Size). Null with Size 0 does nothing.
  void Release(void* P, std::size_t Size);
  // Release(Q, QSize), then Release(P, Size), with the same checks and the same heap after.
  // When Q's block starts where P's ends the two go back as one span, in one merge with
  // their free neighbours.
  void ReleasePair(void* P, std::size_t Size, void* Q, std::size_t QSize);

  // The largest block that Allocate can serve now.
  std::size_t MaxAvail() const {
    const std::size_t Top = TopStart < LimitGranules ? LimitGranules - TopStart : 0;
    const std::size_t Inner = Largest[Root];
    return (Top > Inner ? Top : Inner) * Granule;
  }
  // All free storage below the limit.
  std::size_t MemAvail() const { return AvailGranules * Granule; }

  std::size_t Limit() const { return LimitBytes; }
  // Sets the size of the heap, taken in whole granules (at most MaxLimit). Storage already in
  // use stays in use, even above the limit; free storage above it cannot be allocated.
  void SetLimit(std::size_t Bytes);

  // The storage that live blocks take, in whole granules.
  std::size_t Used() const { return UsedGranules * Granule; }
  std::size_t Blocks() const { return BlockCount; }

  // A block's 32-bit heap address, nil (0) for null. Any address inside the arena has one;
  // another is run-time error 204.
  std::uint32_t FarReference(const void* P) const {
    if (P == nullptr) return 0;
    const auto Offset =
        reinterpret_cast<std::uintptr_t>(P) - reinterpret_cast<std::uintptr_t>(Base);
    if (Offset > CapacityBytes()) NotInTheArena();
    return static_cast<std::uint32_t>(Offset + Granule);
  }
  // The address a far reference stands for; null for nil and for a value that names nothing
  // in the arena, such as the one with all 32 bits set.
  void* FromFarReference(std::uint32_t R) const {
    if (R < Granule || R - Granule > CapacityBytes()) return nullptr;
    return Base + (R - Granule);
  }

  // A live block: its far reference and the size it was obtained with.
  struct BlockInfo {
    std::uint32_t Reference;
    std::size_t Size;
  };
  // Every live block, in address order.
  std::vector<BlockInfo> LiveBlocks() const;

 private:
  using Bits = std::vector<std::uint64_t>;

  [[noreturn]] static void NotInTheArena();
  // The first granule of the block at P obtained with Size bytes; run-time error 204 when
  // there is none.
  std::size_t CheckedBlock(const void* P, std::size_t Size) const;
  // Granules G .. G + N - 1, whose block tags are gone, become free, merged with the free runs
  // on either side.
  void Free(std::size_t G, std::size_t N);
  std::size_t CapacityBytes() const { return Capacity * Granule; }
  void Grow(std::size_t Bytes);

  static std::uint64_t IsSet(const Bits& B, std::size_t G) { return (B[G >> 6] >> (G & 63)) & 1; }
  static void Set(Bits& B, std::size_t G) { B[G >> 6] |= std::uint64_t{1} << (G & 63); }
  static void Clear(Bits& B, std::size_t G) { B[G >> 6] &= ~(std::uint64_t{1} << (G & 63)); }
  // Makes Start .. End - 1 one free run below the top (its start bit is the caller's).
  void TagRun(std::size_t Start, std::size_t End) {
    const auto Length = static_cast<std::uint32_t>(End - Start);
    Tag[End - 1] = Length | RunEndTag;
    Tag[Start] = Length | RunStartTag | (Length == 1 ? RunEndTag : 0);
  }
  // The tag of a free run's first or last granule, or 0 for any other tag.
  static std::uint32_t RunLength(std::uint32_t T, std::uint32_t Which) {
    return (T & (BlockTag | Which)) == Which ? T & LengthMask : 0;
  }

  // The free runs below the top, by the word of the bitmaps they start in: the leaf of a word
  // holds the largest usable length of a run starting there, inner nodes the larger of their
  // children. Every run starts below TopStart, so only the smallest subtree that holds the
  // words up to TopStart's is kept up to date, and searched: its root is Root.
  // Takes N granules from the lowest free run below the top that holds them (the caller has
  // seen that one does) and gives its first granule.
  std::size_t TakeFirstFit(std::size_t N);
  void TopMoved();
  std::size_t LeafValue(std::size_t Chunk) const;
  void RaiseLeaf(std::size_t Chunk, std::size_t Length);
  void RefreshLeaf(std::size_t Chunk);
  void SetLeaf(std::size_t Chunk, std::size_t Length);
  void RefreshLeaves(std::size_t First, std::size_t Last);
  void BuildTree();
  std::size_t Usable(std::size_t Start, std::size_t End) const {
    return Start >= LimitGranules ? 0 : (End < LimitGranules ? End : LimitGranules) - Start;
  }

  std::byte* Base = nullptr;
  std::size_t Capacity = 0;  // granules of the arena that can be used, a multiple of 64
  std::size_t LimitBytes = DefaultLimit;
  std::size_t LimitGranules = 0;
  std::size_t TopStart = 0;  // the granule after the last block: all free from here on
  std::size_t AvailGranules = 0;
  std::size_t UsedGranules = 0;
  std::size_t BlockCount = 0;
  // One bit per granule: where a free run below the top starts.
  Bits FreeAt;
  // One word per granule: at a block's first granule its size in bytes with BlockTag added,
  // at a free run's first and last granule its length in granules with RunStartTag and
  // RunEndTag. A tag goes when its granule stops being such a boundary, so the tags mark
  // exactly the granules where blocks start and runs start and end.
  static constexpr std::uint32_t BlockTag = 0x80000000;
  static constexpr std::uint32_t RunStartTag = 0x40000000;
  static constexpr std::uint32_t RunEndTag = 0x20000000;
  static constexpr std::uint32_t LengthMask = 0x1FFFFFFF;
  std::uint32_t* Tag = nullptr;
  std::vector<std::uint32_t> Largest;  // the tree; leaves from index Leaves on
  std::size_t Leaves = 1;
  std::size_t Root = 1;
  std::size_t RootReach = 0;  // the first granule beyond the words under Root
};

}  // namespace toolbox::platform
