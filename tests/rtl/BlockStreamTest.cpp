/*
 * Checks that a stream built from pooled blocks returns exactly the bytes written to it, and that
 * its blocks find their way back to the pool. Each test fills streams with a known pattern,
 * compares what is read back, and uses the pool's count of blocks in use to follow ownership
 * through moving, clearing, destruction and use from several threads. The pool is declared before
 * its streams, so it outlives them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "rtl/BlockStream.h"

namespace {

constexpr std::size_t kBlock = rtl::BlockPool::kBlockSize;

// Steps of 7 visit all 26 letters before repeating, and i / 251 shifts the sequence every 251
// bytes: index 251 gives 'q' where the plain cycle would give 'p'. Misplaced pieces thus show up
// as differences.
std::string Pattern(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return text;
}

std::string ReadAll(rtl::BlockStream& stream, std::size_t piece) {
  std::string out;
  std::string buffer(piece, '\0');
  while (std::size_t n = stream.Read(buffer.data(), piece)) out.append(buffer, 0, n);
  return out;
}

TEST(BlockStream, KeepsWhatIsWrittenAcrossBlockBoundaries) {
  struct Case {
    const char* what;
    std::size_t size;
    std::size_t writePiece;  // the size of each Write
  };
  const Case cases[] = {
      {"nothing", 0, 1},
      {"one byte", 1, 1},
      {"exactly one block", kBlock, kBlock},
      {"one block and a byte", kBlock + 1, 4096},
      {"pieces that straddle blocks", 3 * kBlock + 123, 1000},
      {"one write of several blocks", 3 * kBlock + kBlock / 2, 4 * kBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rtl::BlockPool pool(2);
    const std::string text = Pattern(c.size);
    {
      rtl::BlockStream stream(pool);
      for (std::size_t at = 0; at < text.size(); at += c.writePiece) {
        stream.Write(text.data() + at, std::min(c.writePiece, text.size() - at));
      }
      EXPECT_EQ(stream.Size(), text.size());
      // The division rounds up: kBlock + 1 bytes hold two blocks, exactly kBlock hold one, and an
      // empty stream holds none.
      EXPECT_EQ(pool.BlocksInUse(), (c.size + kBlock - 1) / kBlock);

      rtl::TMemoryStream copy;
      stream.CopyTo(copy);
      EXPECT_EQ(copy.Data(), text);
      // Reading after CopyTo must still give the whole text, so copying may not use up the stream.
      EXPECT_EQ(ReadAll(stream, 777), text);
    }
    EXPECT_EQ(pool.BlocksInUse(), 0u) << "the blocks go back when the stream goes";
  }
}

TEST(BlockStream, MovingHandsTheBlocksOverAndClearingGivesThemBack) {
  rtl::BlockPool pool;
  const std::string text = Pattern(2 * kBlock + 5);
  rtl::BlockStream first(pool);
  first.Write(text.data(), text.size());

  rtl::BlockStream second(std::move(first));
  EXPECT_EQ(first.Size(), 0u);
  rtl::BlockStream third(pool);
  // This makes four blocks in use, three for the text and one for "x"; the assignment must bring
  // the count down to three.
  third.Write("x", 1);
  third = std::move(second);  // its own block goes back
  EXPECT_EQ(pool.BlocksInUse(), 3u);
  EXPECT_EQ(ReadAll(third, kBlock), text);

  third.Clear();
  EXPECT_EQ(third.Size(), 0u);
  EXPECT_EQ(pool.BlocksInUse(), 0u);
  third.Write("again", 5);
  EXPECT_EQ(ReadAll(third, 16), "again");

  // A stream without a pool has nowhere to take a block from: an empty write passes, a single byte
  // throws.
  rtl::BlockStream withoutPool;
  EXPECT_NO_THROW(withoutPool.Write("", 0));
  EXPECT_THROW(withoutPool.Write("x", 1), std::logic_error);
}

// Pages are written on the workers and given back on the thread that
// commits them; the pool is what they share.
TEST(BlockStream, StreamsFilledOnSeveralThreadsShareOnePool) {
  rtl::BlockPool pool(1);
  const std::string text = Pattern(kBlock + kBlock / 3);
  // Sized before the threads start, so the references they capture stay valid. Each thread fills
  // its own vector.
  std::vector<std::vector<rtl::BlockStream>> made(4);
  std::vector<std::thread> threads;
  for (auto& streams : made) {
    threads.emplace_back([&pool, &text, &streams] {
      for (int i = 0; i < 50; ++i) {
        streams.emplace_back(pool);
        streams.back().Write(text.data(), text.size());
        if (i % 2 == 0) streams.back().Clear();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  // Of 50 streams per thread the 25 with an even index were cleared, and each remaining text needs
  // two blocks: 4 * 25 * 2 = 200.
  EXPECT_EQ(pool.BlocksInUse(), 4u * 25u * 2u);
  for (auto& streams : made) {
    for (std::size_t i = 1; i < streams.size(); i += 2)
      EXPECT_EQ(ReadAll(streams[i], kBlock), text);
  }
  made.clear();
  EXPECT_EQ(pool.BlocksInUse(), 0u);
}

}  // namespace
