// Memory for the tree of one parsed document, handed out by bumping a
// pointer and taken back all at once.
//
// While a Scope is open on a thread, the libraries' allocations on that
// thread come from the arena (requests too large for a chunk still go to the
// heap). Freeing a block of any arena is a no-op, so a tree that mixes arena
// blocks with heap blocks (nodes added after the parse) is still freed by the
// library's own functions; Reset then makes the arena's memory reusable.
//
// The rule that keeps this safe: everything allocated inside a Scope must be
// gone, or unreachable, by the time Reset is called. A Scope therefore holds
// only the parse of one document with a parser context of its own (no state
// carried over from an earlier parse), and the document is freed before the
// Reset.
//
// Thread safety: an arena is owned by one thread at a time (its Scope and
// Reset run there); Owns and the free path are safe from any thread.
#pragma once

#include <cstddef>
#include <vector>

namespace xmlsvc::detail {

class ParseArena {
 public:
  ParseArena() = default;
  ~ParseArena();
  ParseArena(const ParseArena&) = delete;
  ParseArena& operator=(const ParseArena&) = delete;

  class Scope {
   public:
    explicit Scope(ParseArena& arena);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ParseArena* saved_;
  };

  // The arena of the open Scope on this thread, or null.
  static ParseArena* Active();

  // A block of at least `size` bytes, 16-byte aligned; null when the request
  // is too large for a chunk or no chunk can be had (the caller then asks
  // the heap).
  void* Allocate(std::size_t size);

  // Notes that a request made inside a Scope went to the heap instead.
  void NoteSpill() { spilled_ = true; }
  // True when, since the last Reset, every request made inside a Scope was
  // met by the arena: what was built there holds no heap block.
  bool Whole() const { return !spilled_; }

  // Every block handed out is forgotten. Keeps a few chunks for the next
  // document and returns the rest.
  void Reset();

  // True when `block` lies in a chunk of some arena. Safe from any thread.
  static bool Owns(const void* block);
  // The size asked for a block that Owns.
  static std::size_t BlockSize(const void* block);

  // Bytes handed out since the last Reset (headers and padding included).
  std::size_t Used() const { return used_ + static_cast<std::size_t>(cursor_ - chunkStart_); }

 private:
  bool NextChunk();

  std::vector<char*> chunks_;
  std::size_t current_ = 0;  // index of the chunk in use, chunks_.size() when none
  char* chunkStart_ = nullptr;
  char* cursor_ = nullptr;
  char* end_ = nullptr;
  std::size_t used_ = 0;  // bytes used in the chunks before the current one
  bool spilled_ = false;
};

}  // namespace xmlsvc::detail
