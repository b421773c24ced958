// The extension functions as stylesheets call them, through libxslt.
#include <gtest/gtest.h>

#include <string>

#include "msxsl/XsltRunner.h"

namespace msxsltest {
namespace {

// The expression is pasted into stylesheet markup, so a comparison sign is written as an entity,
// as in the &gt; of the Number test. The expected text is the result converted to a string.
struct ExpressionCase {
  const char* expression;
  const char* expected;
};

// Evaluates each expression against the same input, with the node at contextPath as the context
// node. Only functions or relative paths that look at the context node depend on that last
// argument.
void ExpectAll(const std::vector<ExpressionCase>& cases, std::string_view input = "<doc/>",
               std::string_view contextPath = "/") {
  for (const ExpressionCase& c : cases) {
    EXPECT_EQ(Evaluate(c.expression, input, contextPath), c.expected) << c.expression;
  }
}

// Tries eight names under two prefixes, sixteen lookups in all. A function is found by namespace
// URI and local name, so both prefixes must reach the same registration.
TEST(MsxslXPathFunctions, AllEightAreAvailableUnderAnyPrefix) {
  const char* const names[] = {"node-set",       "local-name", "namespace-uri", "number",
                               "string-compare", "utc",        "format-date",   "format-time"};
  for (const char* name : names) {
    for (const char* prefix : {"msxsl", "ms"}) {
      const std::string expression =
          std::string("function-available('") + prefix + ":" + name + "')";
      EXPECT_EQ(Evaluate(expression), "true") << expression;
    }
  }
  // script is an element of that namespace and not a function, so the namespace alone must not
  // make a name available.
  EXPECT_EQ(Evaluate("function-available('msxsl:script')"), "false");
  EXPECT_EQ(Evaluate("function-available('msxsl:format-datetime')"), "false");
}

// Each value-of writes one field and the bars separate them, which lets a single run cover
// fragments, node-sets, strings, numbers and booleans. The variable text is converted once and
// read twice in the for-each, and the last field converts the fragment again.
TEST(MsxslXPathFunctions, NodeSet) {
  const std::string stylesheet = TextStylesheet(R"xsl(
    <xsl:variable name="fragment"><a>1</a><a>2</a><b>3</b></xsl:variable>
    <xsl:variable name="items" select="/doc/item"/>
    <xsl:variable name="text" select="msxsl:node-set('kept')"/>
    <xsl:value-of select="count(msxsl:node-set($fragment)/a)"/>
    <xsl:text>|</xsl:text>
    <xsl:value-of select="msxsl:node-set($fragment)/a[2]"/>
    <xsl:text>|</xsl:text>
    <xsl:value-of select="count(msxsl:node-set($fragment)/self::node()[not(parent::node())])"/>
    <xsl:text>|</xsl:text>
    <xsl:value-of select="count(msxsl:node-set($items) | $items)"/>
    <xsl:text>|</xsl:text>
    <xsl:value-of select="ms:node-set(/doc/item)[2]/@id"/>
    <xsl:text>|</xsl:text>
    <xsl:value-of select="count(ms:node-set(/doc/missing))"/>
    <xsl:text>|</xsl:text>
    <xsl:value-of select="count(msxsl:node-set('abc'))"/>
    <xsl:text>|</xsl:text>
    <xsl:value-of select="msxsl:node-set('abc')/self::text()"/>
    <xsl:text>|</xsl:text>
    <xsl:value-of select="msxsl:node-set(6 * 7)"/>
    <xsl:text>|</xsl:text>
    <xsl:value-of select="msxsl:node-set(1 = 1)"/>
    <xsl:text>|</xsl:text>
    <xsl:value-of select="count(msxsl:node-set(''))"/>
    <xsl:text>|</xsl:text>
    <xsl:for-each select="/doc/item"><xsl:value-of select="$text"/></xsl:for-each>
    <xsl:text>|</xsl:text>
    <xsl:value-of select="count(msxsl:node-set($fragment)/a)"/>)xsl");
  const TransformResult result =
      RunStylesheet(stylesheet, R"(<doc><item id="x"/><item id="y"/></doc>)");
  ASSERT_TRUE(result.ok) << result.errors;
  // The fragment has two a elements, the second with text 2, and converts to one parentless root.
  // A node-set comes back as the same nodes: its union with the original still counts 2, where
  // copies would give 4. Then follow the id y, an empty set with count 0, and a single text node
  // for 'abc', for 42 and for true. An empty string also gives one node, not none. The final 2
  // shows that converting the fragment before did not use it up.
  EXPECT_EQ(result.output, "2|2|1|2|y|0|1|abc|42|true|1|keptkept|2");
}

TEST(MsxslXPathFunctions, NodeSetResultsLiveAsLongAsTheirVariables) {
  // Text nodes made from strings belong to fragments of the transformation:
  // held by global variables, parameters and local variables they must
  // stay valid until the last use.
  const std::string stylesheet = R"xsl(<xsl:stylesheet version="1.0"
      xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
      xmlns:msxsl="urn:schemas-microsoft-com:xslt">
    <xsl:output method="text"/>
    <xsl:variable name="global" select="msxsl:node-set('g')"/>
    <xsl:variable name="tree"><t>T</t></xsl:variable>
    <xsl:variable name="globalTree" select="msxsl:node-set($tree)"/>
    <xsl:template match="/">
      <xsl:for-each select="doc/item">
        <xsl:call-template name="show">
          <xsl:with-param name="p" select="msxsl:node-set(string(@id))"/>
        </xsl:call-template>
      </xsl:for-each>
    </xsl:template>
    <xsl:template name="show">
      <xsl:param name="p"/>
      <xsl:variable name="local" select="msxsl:node-set(concat('[', $p, ']'))"/>
      <xsl:value-of select="concat($global, $globalTree/t, $p, $local, ';')"/>
    </xsl:template>
  </xsl:stylesheet>)xsl";
  const TransformResult result =
      RunStylesheet(stylesheet, R"(<doc><item id="1"/><item id="2"/><item id="3"/></doc>)");
  ASSERT_TRUE(result.ok) << result.errors;
  // For the first item $global gives g, $globalTree/t gives T, $p gives 1 and $local gives [1].
  // The value of $p is created in the for-each, read inside the called template and read again to
  // build $local, so releasing it early would spoil the later parts.
  EXPECT_EQ(result.output, "gT1[1];gT2[2];gT3[3];");
}

// The test is written as not(a = b) because the first m has no predecessor. Comparing with an
// empty set is false, so not() makes it true and the first group gets its heading; with != that
// heading would be lost.
TEST(MsxslXPathFunctions, GroupingThroughNodeSet) {
  // Members sorted into a fragment, then grouped by comparing each with its
  // predecessor, which a fragment does not allow without node-set.
  const std::string stylesheet = TextStylesheet(R"xsl(
    <xsl:variable name="sorted">
      <xsl:for-each select="/unit/member">
        <xsl:sort select="@kind"/>
        <xsl:sort select="@name"/>
        <m kind="{@kind}" name="{@name}"/>
      </xsl:for-each>
    </xsl:variable>
    <xsl:for-each select="msxsl:node-set($sorted)/m">
      <xsl:if test="not(@kind = preceding-sibling::m[1]/@kind)">
        <xsl:value-of select="concat('[', @kind, ']')"/>
      </xsl:if>
      <xsl:value-of select="concat(' ', @name)"/>
    </xsl:for-each>)xsl");
  const TransformResult result = RunStylesheet(stylesheet, R"(<unit>
      <member kind="procedure" name="Run"/>
      <member kind="field" name="FCount"/>
      <member kind="property" name="Count"/>
      <member kind="procedure" name="Clear"/>
      <member kind="field" name="FName"/>
    </unit>)");
  ASSERT_TRUE(result.ok) << result.errors;
  // Sorting by kind and then name gives FCount, FName, Clear, Run, Count. A heading appears where
  // the kind changes, that is before FCount, Clear and Count.
  EXPECT_EQ(result.output, "[field] FCount FName[procedure] Clear Run[property] Count");
}

// The split is purely textual and happens at the first colon, so 'a:b:c' gives 'b:c'. A leading
// colon has no prefix before it, and ':b' stays whole. The prefix need not be declared: t is
// unknown in the input and t:Item still gives Item. The Cyrillic case expects 5 characters,
// although the word takes 10 bytes in UTF-8.
TEST(MsxslXPathFunctions, LocalName) {
  ExpectAll(
      {
          {"ms:local-name('a:b')", "b"},
          {"ms:local-name('b')", "b"},
          {"ms:local-name('')", ""},
          {"ms:local-name('a:b:c')", "b:c"},
          {"ms:local-name(':b')", ":b"},
          {"ms:local-name('xsl:template')", "template"},
          {"ms:local-name(/doc/@ref)", "Item"},
          {"ms:local-name(/doc/missing)", ""},
          {"string-length(ms:local-name('p:длина'))", "5"},
      },
      R"(<doc ref="t:Item"/>)");
}

TEST(MsxslXPathFunctions, NamespaceUriResolvesAtTheContextNode) {
  // The elements are in a default namespace, which unprefixed XPath 1.0 names do not match, so the
  // context paths use *. The prefix b is declared on x only: x and y see it and doc does not,
  // which gives the count of 2 in the predicate case. A name without a prefix yields an empty
  // string even though a default namespace is in scope.
  const char* input =
      R"(<doc xmlns:a="urn:a" xmlns="urn:default"><x xmlns:b="urn:b" attr="1"><y/></x></doc>)";
  // At an element: its own declarations and those of its ancestors.
  ExpectAll(
      {
          {"ms:namespace-uri('b:foo')", "urn:b"},
          {"ms:namespace-uri('a:foo')", "urn:a"},
          {"ms:namespace-uri('foo')", ""},
          {"ms:namespace-uri('')", ""},
          {"ms:namespace-uri('c:foo')", ""},
          {"ms:namespace-uri('xml:lang')", "http://www.w3.org/XML/1998/namespace"},
          // Prefixes of the stylesheet do not count.
          {"ms:namespace-uri('msxsl:x')", ""},
      },
      input, "/*/*");
  // At an attribute, a child element and a namespace node.
  ExpectAll({{"ms:namespace-uri('b:foo')", "urn:b"}}, input, "/*/*/@attr");
  // y declares nothing itself, so the lookup has to climb to its parent.
  ExpectAll({{"ms:namespace-uri('b:foo')", "urn:b"}}, input, "/*/*/*");
  // libxml2 represents a namespace node by an xmlNs and not by an xmlNode, so its element cannot
  // be reached through the usual parent field.
  ExpectAll({{"ms:namespace-uri('b:foo')", "urn:b"}}, input, "/*/*/namespace::b");
  // At the root only the xml prefix is bound.
  ExpectAll({{"ms:namespace-uri('a:foo')", ""},
             {"ms:namespace-uri('xml:x')", "http://www.w3.org/XML/1998/namespace"}},
            input, "/");
  // Inside a predicate the context node is the candidate.
  ExpectAll({{"count(//*[ms:namespace-uri('b:z') = 'urn:b'])", "2"}}, input);
}

// The argument is read as a string in XML Schema's number syntax, which adds exponents, INF and a
// leading plus to what the core function accepts. So true() becomes the text 'true' and gives NaN,
// where the core number() would give 1. '1e400' is too large for a double and becomes infinity,
// hence greater than 1e300. The last two rows guard against the extension changing the core
// function.
TEST(MsxslXPathFunctions, Number) {
  ExpectAll(
      {
          {"ms:number('1e3')", "1000"},
          {"ms:number('-2.5E-2')", "-0.025"},
          {"ms:number(' 12 ')", "12"},
          {"ms:number('INF')", "Infinity"},
          {"ms:number('-INF')", "-Infinity"},
          {"ms:number('NaN')", "NaN"},
          {"ms:number('')", "NaN"},
          {"ms:number('abc')", "NaN"},
          {"ms:number('1e')", "NaN"},
          {"ms:number('+5')", "5"},
          {"ms:number('1e3') + 1", "1001"},
          {"ms:number(/doc/@n) * 2", "300"},
          {"ms:number(/doc/missing)", "NaN"},
          {"ms:number(true())", "NaN"},
          {"ms:number(7)", "7"},
          {"ms:number('1e400') &gt; 1e300", "true"},
          // The core function still refuses the schema forms.
          {"number('INF')", "NaN"},
          {"number('+5')", "NaN"},
      },
      R"(<doc n="1.5E2"/>)");
}

// The third argument is a language and the fourth holds the options, so options can be given only
// together with a language, if need be an empty one. Numbers are compared as text: '10' sorts
// before '9' because '1' is less than '9'. For the two elements, z against Y is decided after case
// folding, so the result is 1, although Y has the smaller code point.
TEST(MsxslXPathFunctions, StringCompare) {
  ExpectAll(
      {
          {"ms:string-compare('a', 'b')", "-1"},
          {"ms:string-compare('b', 'a')", "1"},
          {"ms:string-compare('a', 'a')", "0"},
          {"ms:string-compare('a', 'A')", "-1"},
          {"ms:string-compare('a', 'A', 'en-US')", "-1"},
          {"ms:string-compare('a', 'A', 'en-US', 'u')", "1"},
          {"ms:string-compare('a', 'A', '', 'i')", "0"},
          {"ms:string-compare('apple', 'Banana')", "-1"},
          {"ms:string-compare('', '')", "0"},
          {"ms:string-compare('Ёлка', 'ёлка', 'ru-RU')", "1"},
          {"ms:string-compare('Ёлка', 'ёлка', 'ru-RU', 'i')", "0"},
          {"ms:string-compare(/doc/a, /doc/b)", "1"},
          {"ms:string-compare(10, 9)", "-1"},
      },
      "<doc><a>z</a><b>Y</b></doc>");
}

// The result keeps the kind of its argument: a date stays a date and a time stays a time. The
// attribute has spaces around it and crosses a month: 00:15 on 1 July at +03:00 is 21:15 on 30
// June. An empty node-set acts like an empty string.
TEST(MsxslXPathFunctions, Utc) {
  ExpectAll(
      {
          {"ms:utc('2026-12-14T10:00:00+03:00')", "2026-12-14T07:00:00.000"},
          {"ms:utc('2026-12-14T10:00:00Z')", "2026-12-14T10:00:00.000"},
          {"ms:utc('2026-12-14T10:00:00')", "2026-12-14T10:00:00.000"},
          {"ms:utc('2026-01-01T01:00:00+03:00')", "2025-12-31T22:00:00.000"},
          {"ms:utc('2000-02-29')", "2000-02-29"},
          {"ms:utc('1900-02-29')", ""},
          {"ms:utc('10:00:00+03:00')", "07:00:00.000"},
          {"ms:utc('')", ""},
          {"ms:utc('yesterday')", ""},
          {"ms:utc(/doc/@when)", "2026-06-30T21:15:00.000"},
          {"ms:utc(/doc/missing)", ""},
      },
      R"(<doc when=" 2026-07-01T00:15:00+03:00 "/>)");
}

// Picture and locale may be left out, and the en-US defaults then apply. The stamp is shown as
// written, 23:30 on the 14th, whereas ms:utc would move it to 20:30.
TEST(MsxslXPathFunctions, FormatDateAndTime) {
  ExpectAll(
      {
          {"ms:format-date('2026-12-14', 'd MMMM yyyy', 'ru-RU')", "14 декабря 2026"},
          {"ms:format-date('2026-12-14', 'MMMM d, yyyy')", "December 14, 2026"},
          {"ms:format-date('2026-12-14', 'dddd', 'EN_us')", "Monday"},
          {"ms:format-date('2026-12-14')", "12/14/2026"},
          {"ms:format-date('2026-12-14', '', 'ru-ru')", "14.12.2026"},
          {"ms:format-date(/doc/@stamp, 'yyyy-MM-dd')", "2026-12-14"},
          {"ms:format-date('10:00:00', 'd')", ""},
          {"ms:format-date('', 'd')", ""},
          {"ms:format-time('2026-12-14T00:05:00', 'h:mm tt')", "12:05 AM"},
          {"ms:format-time('12:00:00', 'hh:mm t')", "12:00 P"},
          {"ms:format-time(/doc/@stamp, 'HH:mm', 'ru-RU')", "23:30"},
          {"ms:format-time('13:05:00')", "1:05:00 PM"},
          {"ms:format-time('2026-12-14', 'HH')", ""},
      },
      R"(<doc stamp="2026-12-14T23:30:00+03:00"/>)");
}

// Calls each function with one argument too few and one too many. string-compare accepts two to
// four arguments, the two format functions one to three, and the others exactly one.
TEST(MsxslXPathFunctions, WrongArgumentCountIsAnXPathError) {
  const char* const expressions[] = {
      "msxsl:node-set()",
      "msxsl:node-set(1, 2)",
      "ms:local-name()",
      "ms:local-name('a', 'b')",
      "ms:namespace-uri()",
      "ms:namespace-uri('a', 'b')",
      "ms:number()",
      "ms:number('1', '2')",
      "ms:string-compare('a')",
      "ms:string-compare('a', 'b', 'c', 'd', 'e')",
      "ms:utc()",
      "ms:utc('a', 'b')",
      "ms:format-date()",
      "ms:format-date('2026-12-14', 'd', 'en-US', 'x')",
      "ms:format-time()",
      "ms:format-time('10:00:00', 'H', 'en-US', 'x')",
  };
  // The expression goes into a select attribute delimited by double quotes, so its own strings
  // must use single quotes.
  for (const char* expression : expressions) {
    const TransformResult result =
        RunStylesheet(TextStylesheet(std::string("<xsl:value-of select=\"") + expression + "\"/>"));
    EXPECT_FALSE(result.ok) << expression;
    // A failed transformation alone proves little, since a typing error in the expression would
    // also fail. The text ties the failure to the argument count.
    EXPECT_NE(result.errors.find("Invalid number of arguments"), std::string::npos)
        << expression << "\n"
        << result.errors;
  }
}

}  // namespace
}  // namespace msxsltest
