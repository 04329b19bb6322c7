// SPDX-License-Identifier: MIT
// The panel's content: band words that every display writes and the painter
// reads. A band word holds 16 vertically adjacent dots of one column, bit 15 on top.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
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

// The column store's words. Every write goes through operator[] or Span(),
// which note how far the writes reach, so that Clear() zeroes only that far:
// a short text is cleared in microseconds and pages never written stay
// untouched. Reading goes through the const accessors, which note nothing.
class ColumnWords {
    using Words = std::vector<uint16_t, ZeroPageAllocator<uint16_t>>;

public:
    using value_type = uint16_t;
    using const_iterator = Words::const_iterator;
    using iterator = const_iterator;  // no writes through iterators: they would go unnoted

    ColumnWords() : words_(kColumnStoreWords) {}

    size_t size() const { return words_.size(); }
    const uint16_t* data() const { return words_.data(); }
    const_iterator begin() const { return words_.begin(); }
    const_iterator end() const { return words_.end(); }
    const uint16_t& operator[](size_t i) const { return words_[i]; }
    const uint16_t& back() const { return words_.back(); }

    // One word to write.
    uint16_t& operator[](size_t i) {
        NoteWritten(i + 1);
        return words_[i];
    }
    // Words first .. first + count - 1 to write, cut to the store.
    std::span<uint16_t> Span(size_t first, size_t count) {
        first = std::min(first, words_.size());
        count = std::min(count, words_.size() - first);
        if (count == 0) return {};
        NoteWritten(first + count);
        return {words_.data() + first, count};
    }
    // Zeroes every word written since the last clear, writing only pages that
    // hold a set word.
    void Clear();
    // One past the last word written since the last clear: every word from
    // here on is zero.
    size_t WrittenEnd() const { return written_; }

    friend bool operator==(const ColumnWords& a, const ColumnWords& b) {
        return a.words_ == b.words_;
    }

private:
    void NoteWritten(size_t end) { written_ = std::max(written_, end); }

    Words words_;
    size_t written_ = 0;  // every word from here on is zero
};

struct DisplayState {
    ColumnWords ColumnStore;
    std::array<uint16_t, kHeadlineWords> HeadlineRow{};
    std::array<uint8_t, kTextBufferBytes> TextBuffer{};
    uint32_t TextLength = 0;  // bytes after loading, cells after rendering
    uint32_t ScrollPos = 0;   // in band words
    Kind DisplayKind = Kind::Comment;
    bool ClockBlink = false;  // the clock's colon toggle: one for the whole run, never reset
};

// Zeroes the whole column store, writing only pages that hold a set word, so
// pages never written stay free.
inline void ClearColumnStore(DisplayState& d) { d.ColumnStore.Clear(); }

// Clears 96 band words from word 8 * unit (48 columns of the 32-dot layout).
void BlankColumns(DisplayState& d, uint32_t unit);
// Clears 48 band words from word 8 * unit (48 columns of the 16-dot layout).
void BlankColumns16(DisplayState& d, uint32_t unit);

}  // namespace glint
