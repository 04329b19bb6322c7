// SPDX-License-Identifier: MIT
// The panel's content: band words that every display writes and the painter
// reads. A band word holds 16 vertically adjacent dots of one column, bit 15 on top.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace glint {

inline constexpr int kPanelColumns = 48;
inline constexpr int kPanelRows = 32;
inline constexpr uint32_t kColumnStoreWords = 393216;  // 786,432 bytes
inline constexpr uint32_t kColumnStoreBytes = kColumnStoreWords * 2;
inline constexpr int kHeadlineWords = 48;
inline constexpr uint32_t kTextBufferBytes = 2304;

// What the panel shows; the numbers are the ones the painting code and the
// tests have always used (4 is none).
enum class Kind : int {
    Comment = 0,
    Split = 1,
    Animation = 2,
    TimeBanner = 3,  // the cycle's time banner (comment layout)
    Clock = 5,
};

// Whole pages from the system, zero until written, and returned to it.
void* AllocateZeroPages(size_t bytes);
void FreeZeroPages(void* pages, size_t bytes) noexcept;

// The column store is mostly zeros: a short comment writes a few kilobytes of
// its 768. Its pages cost no memory until a word on them is written, so the
// allocator leaves value-initialised words as the system's zero pages.
// Storage of a fixed size only: a vector shrunk and grown again would keep
// its old words.
template <typename T>
struct ZeroPageAllocator {
    using value_type = T;
    ZeroPageAllocator() = default;
    template <typename U>
    ZeroPageAllocator(const ZeroPageAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(AllocateZeroPages(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { FreeZeroPages(p, n * sizeof(T)); }
    template <typename U>
    void construct(U*) noexcept {}
    template <typename U, typename... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    friend bool operator==(const ZeroPageAllocator&, const ZeroPageAllocator&) { return true; }
};

using ColumnWords = std::vector<uint16_t, ZeroPageAllocator<uint16_t>>;

struct DisplayState {
    ColumnWords ColumnStore = ColumnWords(kColumnStoreWords);
    std::array<uint16_t, kHeadlineWords> HeadlineRow{};
    std::array<uint8_t, kTextBufferBytes> TextBuffer{};
    uint32_t TextLength = 0;  // bytes after loading, cells after rendering
    uint32_t ScrollPos = 0;   // in band words
    Kind DisplayKind = Kind::Comment;
    bool ClockBlink = false;  // the clock's colon toggle: one for the whole run, never reset
};

// Zeroes the whole column store, writing only pages that hold a set word, so
// pages never written stay free.
void ClearColumnStore(DisplayState& d);

// Clears 96 band words from word 8 * unit (48 columns of the 32-dot layout).
void BlankColumns(DisplayState& d, uint32_t unit);
// Clears 48 band words from word 8 * unit (48 columns of the 16-dot layout).
void BlankColumns16(DisplayState& d, uint32_t unit);

}  // namespace glint
