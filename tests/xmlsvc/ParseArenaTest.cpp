/*
 * Checks the parse arena at three levels. Allocate, Owns, BlockSize and Reset are called directly
 * first. Then libxml2's own allocation functions run inside and outside a Scope, which makes an
 * arena the active one until the Scope ends. Last, two documents, one with an arena and one
 * without, load the same sources and must give the same text, errors and transform results. An
 * arena block is given back by Reset, not by xmlFree, so the tests keep arena and heap pointers
 * apart.
 */
#include <gtest/gtest.h>
#include <libxml/xmlmemory.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "XmlTestHelpers.h"
#include "xmlsvc/ParseArena.h"
#include "xmlsvc/XmlServices.h"

namespace {

using xmlsvc::detail::ParseArena;

bool Aligned(const void* block) {
  return reinterpret_cast<std::uintptr_t>(block) % 16 == 0;
}

TEST(ParseArena, HandsOutAlignedBlocksAndReusesThemAfterAReset) {
  // 262144 bytes, the largest request the arena takes: one byte more must return null rather than
  // a block.
  const std::size_t largest = std::size_t{1} << 18;
  struct Case {
    std::size_t size;
    bool fromArena;
  };
  // 15, 16 and 17 straddle the 16-byte alignment; size 0 still has to give a real, owned block.
  const Case cases[] = {{0, true},        {1, true},           {15, true},
                        {16, true},       {17, true},          {120, true},
                        {4096, true},     {largest, true},     {largest + 1, false}};
  ParseArena arena;
  void* first = nullptr;
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.size);
      void* block = arena.Allocate(c.size);
      // Fatal on a mismatch, because the lines below use the block.
      ASSERT_EQ(block != nullptr, c.fromArena);
      if (!block) continue;
      if (!first) first = block;
      EXPECT_TRUE(Aligned(block));
      EXPECT_TRUE(ParseArena::Owns(block));
      // The size asked for comes back, not one rounded up for alignment: 17 stays 17.
      EXPECT_EQ(ParseArena::BlockSize(block), c.size);
      std::memset(block, 0x5A, c.size);
    }
    // Several chunks' worth: the first few are kept for the next round, the
    // others go back.
    void* last = nullptr;
    // 24 blocks of 262144 bytes come to 6 MiB, so `last` lies in a chunk that Reset gives back;
    // after that it is only an address to ask about.
    for (int i = 0; i < 24; ++i) ASSERT_NE(last = arena.Allocate(largest), nullptr);
    arena.Reset();
    EXPECT_FALSE(ParseArena::Owns(last));
    EXPECT_EQ(arena.Used(), 0u);
    if (round == 0) {
      // The first request after a Reset lands where the very first one did. The second Reset drops
      // this extra block, so round two starts from an empty arena.
      EXPECT_EQ(arena.Allocate(0), first);
      arena.Reset();
    }
  }
  const auto heapBlock = std::make_unique<char[]>(64);
  EXPECT_FALSE(ParseArena::Owns(heapBlock.get()));
  EXPECT_FALSE(ParseArena::Owns(nullptr));
}

// The libraries' allocation functions: from the arena inside a Scope only,
// never freed one by one, and a request the arena cannot meet is noted.
TEST(ParseArena, LibraryAllocationsInsideAScope) {
  xmlsvc::XmlDocument::Create();  // starts the services and their allocator
  ParseArena arena;
  void* outside = xmlMalloc(32);
  EXPECT_FALSE(ParseArena::Owns(outside));
  {
    ParseArena::Scope scope(arena);
    EXPECT_EQ(ParseArena::Active(), &arena);
    auto* text = static_cast<char*>(xmlMalloc(6));
    std::memcpy(text, "hello", 6);
    EXPECT_TRUE(ParseArena::Owns(text));
    char* copy = xmlMemStrdup(text);
    EXPECT_TRUE(ParseArena::Owns(copy));
    EXPECT_STREQ(copy, "hello");
    // Growing from 6 to 4000 bytes must carry the old contents along.
    auto* grown = static_cast<char*>(xmlRealloc(text, 4000));
    EXPECT_TRUE(ParseArena::Owns(grown));
    EXPECT_STREQ(grown, "hello");
    // Shrinking keeps the block where it is.
    EXPECT_EQ(xmlRealloc(grown, 10), grown);
    xmlFree(grown);  // a no-op: the bytes stay until the Reset
    EXPECT_STREQ(copy, "hello");
    EXPECT_TRUE(ParseArena::Owns(xmlRealloc(nullptr, 8)));
    EXPECT_TRUE(arena.Whole());

    // A heap block stays on the heap.
    void* moved = xmlRealloc(outside, 64);
    EXPECT_FALSE(ParseArena::Owns(moved));
    // The reallocation may have moved the block, so the xmlFree at the end needs the new pointer.
    outside = moved;
    EXPECT_FALSE(arena.Whole());
  }
  EXPECT_EQ(ParseArena::Active(), nullptr);
  arena.Reset();
  EXPECT_TRUE(arena.Whole());
  {
    ParseArena::Scope scope(arena);
    // 1048576 bytes exceed the arena's largest block, so the request falls back to the heap and
    // Whole turns false. Such a block does need its xmlFree, even inside the Scope.
    void* large = xmlMalloc(std::size_t{1} << 20);
    EXPECT_FALSE(ParseArena::Owns(large));
    EXPECT_FALSE(arena.Whole());
    xmlFree(large);
  }
  xmlFree(outside);
}

struct SourceCase {
  const char* name;
  std::string text;
};

std::vector<SourceCase> Sources() {
  // Longer than the 262144 bytes one arena block can hold.
  std::string longText(300000, 'x');
  std::string manyAttributes = "<d";
  // The names a0 to a1999 differ because a repeated attribute would make the document ill-formed.
  for (int i = 0; i < 2000; ++i) manyAttributes += " a" + std::to_string(i) + "=\"v\"";
  manyAttributes += "/>";
  return {
      {"delphi unit",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
       "<namespace name=\"Unit1\">\n  <class name=\"TForm1\" file=\"Unit1.pas\" line=\"10\">\n"
       "    <members><procedure name=\"Paint\" visibility=\"public\"/></members>\n"
       "    <devnotes><summary>Главная форма &amp; окно</summary></devnotes>\n"
       "  </class>\n</namespace>\n"},
      {"utf-16", xmlsvctest::Utf16Le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<d>Ж</d>\n")},
      {"windows-1251",
       "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<d>\xCF\xF0\xE8\xE2\xE5\xF2</d>\n"},
      {"internal subset: entity and attribute default",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE d [\n<!ENTITY who \"мир\">\n"
       "<!ATTLIST d kind CDATA \"unit\">\n]>\n<d>привет, &who;</d>\n"},
      {"xml:id and namespaces",
       "<r xmlns=\"urn:a\" xmlns:b=\"urn:b\"><b:e xml:id=\"one\" xml:lang=\"ru\">1</b:e></r>"},
      {"CDATA, comments and instructions", "<?pi x?><!--c--><d><![CDATA[a < b]]><?q y?></d>"},
      {"a text node larger than a chunk's share", "<d>" + longText + "</d>"},
      {"many attributes", manyAttributes},
      {"not well-formed", "<d><e></d>"},
      {"undeclared prefix", "<p:d/>"},
  };
}

// A failed load becomes text too, so both documents must also fail with the same message.
std::string Describe(const xmlsvc::XmlDocument& doc) {
  if (!doc.Handle()) return "error: " + doc.LoadError();
  return xmlsvctest::SaveText(doc);
}

// A document that builds its trees in an arena reads, writes and transforms
// every kind of source as one that does not, load after load.
TEST(XmlDocumentArena, LoadsAsADocumentWithoutOne) {
  auto plain = xmlsvc::XmlDocument::Create();
  auto inArena = xmlsvc::XmlDocument::Create();
  inArena->UseArena();
  auto stylesheet = xmlsvctest::Compile(xmlsvctest::Sheet(
      "<xsl:output method=\"text\"/>"
      "<xsl:template match=\"/\">"
      "<xsl:for-each select=\"//*|//@*\"><xsl:value-of select=\"name()\"/>="
      "<xsl:value-of select=\"string-length(.)\"/>;</xsl:for-each>"
      "<xsl:value-of select=\"count(id('one'))\"/>"
      "<xsl:value-of select=\"count(//*[lang('ru')])\"/>"
      "</xsl:template>"));
  const std::vector<SourceCase> sources = Sources();
  // The same two documents are reused throughout, so a good load also follows the failed ones that
  // end the list.
  for (int round = 0; round < 3; ++round) {
    for (const SourceCase& c : sources) {
      SCOPED_TRACE(c.name);
      xmlsvctest::LoadText(*plain, c.text, "/docs/unit.xml");
      xmlsvctest::LoadText(*inArena, c.text, "/docs/unit.xml");
      ASSERT_EQ(Describe(*inArena), Describe(*plain));
      // Checking one document is enough: the descriptions have just been found equal.
      if (!plain->Handle()) continue;
      EXPECT_EQ(xmlsvctest::Transform(*stylesheet, *inArena),
                xmlsvctest::Transform(*stylesheet, *plain));
      // Done in the middle round, so that later loads replace trees that were changed by hand.
      if (round == 1) {
        // Nodes made after the load join the tree, then go with it.
        for (xmlsvc::XmlDocument* doc : {plain.get(), inArena.get()}) {
          const xmlsvc::XmlNode link =
              doc->CreateProcessingInstruction("xml-stylesheet", "href=\"a.xsl\"");
          doc->InsertBefore(link, doc->DocumentElement());
          // Needs `link` still in the tree as its reference node; once `link` is removed, "kept"
          // alone stays before the root element.
          doc->InsertBefore(doc->CreateProcessingInstruction("kept", "x"), link);
          doc->CreateProcessingInstruction("loose", "never inserted");
          doc->RemoveChild(link);
        }
        EXPECT_EQ(Describe(*inArena), Describe(*plain));
      }
    }
  }
}

}  // namespace
