/*
 * Loads documents whose DTDs point at local files, at a listening socket or at entities that
 * multiply, and checks what comes of them. The file cases plant marker texts in a temporary
 * folder, then load and save each document and search the result for a marker. The other tests ask
 * the listener whether it was contacted, or inspect the loaded tree directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "LocalListener.h"
#include "XmlTestHelpers.h"
#include "support/TempDir.h"
#include "xmlsvc/XmlServices.h"

namespace {

using xmlsvctest::LoadText;
using xmlsvctest::SaveText;

// Secrets beside the document that no parse may read.
class XmlParsingSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each file gives itself away by a text starting with SECRET, so one search covers them all.
    // The DTD has two ways to show: a default attribute, which needs no reference in the document,
    // and an entity.
    dir_.Write("secret.txt", "SECRET-FILE");
    dir_.Write("secret.ent", "<!ENTITY leak \"SECRET-PARAMETER\">");
    dir_.Write("secret.dtd",
               "<!ATTLIST d a CDATA \"SECRET-DEFAULT\">\n<!ENTITY dtdent \"SECRET-DTD\">");
  }

  // Loads and saves back, so that anything read shows in the text; a
  // document refused for its external entity gives the refusal instead.
  std::string LoadAndSave(const std::string& text) {
    // The base path lies in the folder of the planted files, so a relative name such as
    // "secret.txt" does lead to one of them. `saved` stays empty when the load throws, and the
    // failure text is returned in its place.
    std::string saved;
    std::string failure = xmlsvctest::OleFailure([&] {
      auto doc = LoadText(text, dir_ / "doc.xml");
      saved = SaveText(*doc);
    });
    return failure == "(no exception)" ? saved : failure;
  }

  testsupport::TempDir dir_;
};

TEST_F(XmlParsingSafety, ExternalFilesAreNeverRead) {
  const std::string cases[] = {
      "<!DOCTYPE d [<!ENTITY e SYSTEM \"secret.txt\">]><d>[&e;]</d>",
      "<!DOCTYPE d [<!ENTITY e SYSTEM \"file://" + dir_ / "secret.txt" + "\">]><d>[&e;]</d>",
      "<!DOCTYPE d [<!ENTITY e SYSTEM \"" + dir_ / "secret.txt" + "\">]><d a=\"&e;\"/>",
      "<!DOCTYPE d [<!ENTITY % p SYSTEM \"secret.ent\"> %p;]><d>[&leak;]</d>",
      "<!DOCTYPE d SYSTEM \"secret.dtd\"><d>[]</d>",
      "<!DOCTYPE d PUBLIC \"-//X//Y\" \"secret.dtd\"><d>[&dtdent;]</d>",
  };
  for (const auto& text : cases) {
    std::string saved = LoadAndSave(text);
    EXPECT_EQ(saved.find("SECRET"), std::string::npos) << text << "\n" << saved;
  }
}

TEST_F(XmlParsingSafety, NoNetworkAccess) {
  xmlsvctest::LocalListener listener;
  const std::string cases[] = {
      "<!DOCTYPE d [<!ENTITY e SYSTEM \"" + listener.Url() + "e\">]><d>&e;</d>",
      "<!DOCTYPE d [<!ENTITY % p SYSTEM \"" + listener.Url() + "p\"> %p;]><d/>",
      "<!DOCTYPE d SYSTEM \"" + listener.Url() + "d.dtd\"><d/>",
  };
  for (const auto& text : cases) {
    // The result is dropped: whether the document loads or is refused does not matter here, only
    // whether a connection was made.
    LoadAndSave(text);
    EXPECT_FALSE(listener.WasContacted()) << text;
  }
}

TEST_F(XmlParsingSafety, InternalEntitiesBecomeText) {
  auto doc = LoadText(
      "<!DOCTYPE d [<!ENTITY who \"мир\"><!ENTITY greet \"привет, &who;\">]>"
      "<d t=\"&greet;\">&greet;!</d>");
  xmlsvc::XmlNode root = doc->DocumentElement();
  ASSERT_TRUE(root);
  xmlsvc::XmlNode text = root.FirstChild();
  EXPECT_EQ(text.NodeType(), xmlsvc::kTextNode);
  EXPECT_EQ(text.NodeValue(), "привет, мир!");
  // The expanded entity and the literal "!" after it have to form a single text node, not two
  // neighbours.
  EXPECT_FALSE(text.NextSibling());
  EXPECT_EQ(root.Attributes().Item(0).NodeValue(), "привет, мир");
}

// Exponential and quadratic entity expansion both stop at the library's
// limits: the document does not load, and the test ends at once instead of
// exhausting memory.
TEST_F(XmlParsingSafety, EntityBombsDoNotLoad) {
  std::string laughs = "<!DOCTYPE l [<!ENTITY l0 \"lol\">";
  for (int i = 1; i <= 10; ++i) {
    laughs += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) laughs += "&l" + std::to_string(i - 1) + ";";
    laughs += "\">";
  }
  // Each level holds ten references to the one below, so l10 stands for 10^10 copies of "lol",
  // about 30 GB of text.
  laughs += "]><l>&l10;</l>";
  // No nesting here: 50,000 references to one entity of 100,000 characters make 5 * 10^9
  // characters out of about 250 KB of source.
  std::string quadratic = "<!DOCTYPE q [<!ENTITY a \"" + std::string(100000, 'A') + "\">]><q>";
  for (int i = 0; i < 50000; ++i) quadratic += "&a;";
  quadratic += "</q>";
  for (const std::string* text : {&laughs, &quadratic}) {
    // No OleFailure around this load: it has to return without throwing, and the refusal shows as
    // a document with no nodes.
    auto doc = LoadText(*text);
    EXPECT_FALSE(doc->FirstChild());
  }
}

}  // namespace
