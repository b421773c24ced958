<?xml version="1.0" encoding="utf-8"?>
<!-- The search index's case table, written where it is used: in the
     attributes that hand it to the run, and into expressions as literals,
     which the evaluator copies more cheaply than a variable's value. -->
<!DOCTYPE xsl:stylesheet [
  <!ENTITY ix-wide-from "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞĀĂĄĆĈĊČĎĐĒĔĖĘĚĜĞĠĢĤĦĨĪĬĮİĲĴĶĹĻĽĿŁŃŅŇŊŌŎŐŒŔŖŘŚŜŞŠŢŤŦŨŪŬŮŰŲŴŶŸŹŻŽΆΈΉΊΌΎΏΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΪΫЀЁЂЃЄЅІЇЈЉЊЋЌЍЎЏАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ">
  <!ENTITY ix-wide-to "àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþāăąćĉċčďđēĕėęěĝğġģĥħĩīĭįiĳĵķĺļľŀłńņňŋōŏőœŕŗřśŝşšţťŧũūŭůűųŵŷÿźżžάέήίόύώαβγδεζηθικλμνξοπρστυφχψωϊϋѐёђѓєѕіїјљњћќѝўџабвгдежзийклмнопрстуфхцчшщъыьэюя">
  <!ENTITY ix-from "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789&lt;&gt;{}(),.:;*?|/\&quot; &ix-wide-from;&#127;">
  <!ENTITY ix-to "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz0123456789_________________&ix-wide-to;">
]>
<!--
  Renders one Delphi XML documentation file (the XML the compiler writes with
  "Generate XML documentation") as a self-contained HTML5 page. Run over a
  whole compiler output folder, the pages form a site: the program's or
  package's page is the index, every page carries the list of the run's
  units, and unit names, ancestors and cref links lead from page to page.

  Parameters a team sets once (edit the defaults here, or pass them with
  xsltproc stringparam):
    project-title  shown above each page's heading and in the window title;
                   empty leaves it out.
    source-link    pattern of a link to the declaration in the sources;
                   {file} and {line} are replaced by the declaration's file
                   name and line, e.g.
                   https://git.example.com/team/app/blob/main/src/{file}#L{line}
                   Empty: "file:line" stays plain text.
    nav-limit      the most units each page's navigation lists (1000): a
                   larger run lists, on each page, those around it in the
                   run's order, so that pages stay small.

  Parameters the converter passes (namespace urn:veltrane:run, read-only):
    pages  the pages the run writes, one per line, as paths relative to one
           root with "/" separators (the output folder, or the start folder).
    page   this page's own path relative to the same root.
  and the function run:page-of(name), the path of unit name's page (empty
  when the run writes none). Each page also hands Veltrane its declarations
  for the run's search index and its unit for the entry page (run:part and
  run:data, which Veltrane takes out of the page), and the modes run:files
  and run:file make the entry page index.<ext> at the end of the run. Without the parameters (another processor, or
  an older converter) the page links only within itself; without the
  function it searches the list.

  XSLT 1.0 with EXSLT (exsl:node-set, str:tokenize). The page needs nothing
  from the network: styles and a small script are inside it, and without
  the script every part of the page is shown.

  Cost: each unit name the page refers to is looked up once, through
  run:page-of, or else by a string search in the list; the list itself goes
  out once, as data for the script that builds the navigation. Without the
  function the index page splits the list once, to match it against its
  contained units.
-->
<xsl:stylesheet version="1.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:run="urn:veltrane:run"
                xmlns:exsl="http://exslt.org/common"
                xmlns:str="http://exslt.org/strings"
                exclude-result-prefixes="run exsl str">

  <xsl:output method="html" encoding="utf-8" indent="no"/>

  <xsl:param name="project-title" select="''"/>
  <xsl:param name="source-link" select="''"/>
  <!-- "no": pages without the search across the run, and no index for it. -->
  <xsl:param name="search" select="'yes'"/>
  <!-- The most bytes of one file of the search index; a larger one comes in pages. -->
  <xsl:param name="search-page-bytes" select="400000"/>
  <!-- A run of more pages carries, on each page, those around it (where
       Veltrane tells which they are): pages do not grow with the square of
       the run. -->
  <xsl:param name="nav-limit" select="1000"/>

  <xsl:param name="run:pages" select="''"/>
  <xsl:param name="run:page" select="''"/>

  <xsl:variable name="nl" select="'&#10;'"/>
  <xsl:variable name="upper" select="'ABCDEFGHIJKLMNOPQRSTUVWXYZ'"/>
  <xsl:variable name="lower" select="'abcdefghijklmnopqrstuvwxyz'"/>
  <xsl:variable name="unit" select="string(/namespace/@name)"/>
  <xsl:variable name="root" select="/"/>

  <!-- ===================================================================
       Where this page sits among the run's pages
       =================================================================== -->

  <!-- Tested on the short parameter: each use of the list copies it. -->
  <xsl:variable name="linked" select="$run:page != ''"/>
  <!-- Veltrane finds a unit's page itself; elsewhere the list is searched. -->
  <xsl:variable name="lookup" select="$linked and function-available('run:page-of')"/>

  <xsl:variable name="page-file">
    <xsl:call-template name="after-last">
      <xsl:with-param name="s" select="$run:page"/>
      <xsl:with-param name="sep" select="'/'"/>
    </xsl:call-template>
  </xsl:variable>
  <!-- This page's folder with its trailing "/", empty at the root. -->
  <xsl:variable name="dir" select="substring($run:page, 1, string-length($run:page) - string-length($page-file))"/>
  <!-- From this page's folder back up to the root. -->
  <xsl:variable name="up">
    <xsl:call-template name="repeat">
      <xsl:with-param name="s" select="'../'"/>
      <xsl:with-param name="n" select="string-length($dir) - string-length(translate($dir, '/', ''))"/>
    </xsl:call-template>
  </xsl:variable>
  <!-- The pages' extension, with its dot, taken from this page's name. -->
  <xsl:variable name="ext">
    <xsl:if test="contains($page-file, '.')">
      <xsl:text>.</xsl:text>
      <xsl:call-template name="after-last">
        <xsl:with-param name="s" select="$page-file"/>
        <xsl:with-param name="sep" select="'.'"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:variable>

  <!-- Units named by ancestors and aliases, each looked up once: <u n="unit" p="path"/>
       for those that have a page in the run. -->
  <xsl:variable name="unit-pages-rtf">
    <xsl:if test="$linked">
      <xsl:variable name="named-rtf">
        <xsl:for-each select="/descendant::ancestor[@namespace != $unit] | /namespace/*[@namespace != $unit]">
          <xsl:sort select="@namespace"/>
          <n><xsl:value-of select="@namespace"/></n>
        </xsl:for-each>
      </xsl:variable>
      <xsl:for-each select="exsl:node-set($named-rtf)/n[not(. = preceding-sibling::n[1])]">
        <xsl:variable name="p">
          <xsl:call-template name="find-page"><xsl:with-param name="name" select="string(.)"/></xsl:call-template>
        </xsl:variable>
        <xsl:if test="$p != ''"><u n="{.}" p="{$p}"/></xsl:if>
      </xsl:for-each>
    </xsl:if>
  </xsl:variable>
  <xsl:variable name="unit-pages" select="exsl:node-set($unit-pages-rtf)/u"/>

  <!-- ===================================================================
       Keys over this file. libxslt builds every key of the stylesheet on a
       document's first key() call. Each key names its nodes by absolute
       paths, so that none walks the whole file; the patterns are written
       without spaces, because libxslt reads a branch that starts with a
       space as relative and searches all descendants for it.
       =================================================================== -->

  <!-- Types by their short name, so that signatures can link to them. -->
  <xsl:key name="type" use="@name"
           match="/namespace/class|/namespace/struct|/namespace/object|/namespace/interface|/namespace/enum|/namespace/set|/namespace/type|/namespace/pointer|/namespace/array|/namespace/classref|/namespace/*/members/class|/namespace/*/members/struct|/namespace/*/members/object|/namespace/*/members/interface"/>

  <!-- Every enum value is also written as a constant of its enum type; the
       enum shows these, so the constants section leaves them out. -->
  <xsl:key name="enum-value" match="/namespace/enum/element" use="concat(../@name, '|', @name)"/>

  <!-- Routines by scope and name, to number overloads: older compilers do
       not always write the overload directive. Only routines are numbered,
       so only they are keyed: the key's cost is paid per node it holds. -->
  <xsl:key name="overloads" use="concat(generate-id(..), '|', @name)"
           match="/namespace/procedure|/namespace/function|/namespace/*/procedure|/namespace/*/function|/namespace/*/members/procedure|/namespace/*/members/function|/namespace/*/members/constructor|/namespace/*/members/destructor|/namespace/*/members/*/members/procedure|/namespace/*/members/*/members/function|/namespace/*/members/*/members/constructor|/namespace/*/members/*/members/destructor"/>

  <!-- Contained units, by their name in lower case (unit names ignore case). -->
  <xsl:key name="contained" match="/namespace/contains" use="translate(@name, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')"/>
  <!-- The index's pages of contained units, in a fragment of its own. -->
  <xsl:key name="page-of" match="/u" use="@n"/>
  <!-- The run's pages (the lines of the list, split) by their file name in lower case. -->
  <xsl:key name="run-page" match="/token" use="translate(str:tokenize(., '/')[last()], 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')"/>

  <!-- ===================================================================
       Page
       =================================================================== -->

  <xsl:template match="/">
    <xsl:text disable-output-escaping="yes">&lt;!DOCTYPE html&gt;&#10;</xsl:text>
    <xsl:apply-templates select="namespace"/>
    <xsl:if test="not(namespace)">
      <html lang="en">
        <head><meta http-equiv="Content-Type" content="text/html; charset=utf-8"/><title>Not Delphi documentation</title></head>
        <body><p>The root element is <code><xsl:value-of select="name(*)"/></code>, not <code>namespace</code>.</p></body>
      </html>
    </xsl:if>
  </xsl:template>

  <xsl:template match="namespace">
    <xsl:variable name="classes" select="class"/>
    <xsl:variable name="objects" select="object"/>
    <xsl:variable name="interfaces" select="interface"/>
    <xsl:variable name="records" select="struct"/>
    <xsl:variable name="enums" select="enum | set"/>
    <xsl:variable name="types" select="type | pointer | array | classref"/>
    <xsl:variable name="allconsts" select="const[not(@resourcestring = 'true')]"/>
    <xsl:variable name="consts"
                  select="$allconsts[not(key('enum-value', concat(@type, '|', @name)) and normalize-space(value) = @name)]"/>
    <xsl:variable name="strings" select="const[@resourcestring = 'true']"/>
    <xsl:variable name="vars" select="variable"/>
    <xsl:variable name="routines" select="procedure | function"/>
    <xsl:variable name="contains" select="contains"/>
    <xsl:variable name="others"
                  select="*[not(self::class or self::object or self::interface or self::struct or self::enum
                          or self::set or self::type or self::pointer or self::array or self::classref
                          or self::const or self::variable or self::procedure or self::function
                          or self::contains or self::devnotes)]"/>

    <html lang="en">
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=utf-8"/>
        <meta name="viewport" content="width=device-width, initial-scale=1"/>
        <title>
          <xsl:value-of select="@name"/>
          <xsl:choose>
            <xsl:when test="$project-title != ''"> — <xsl:value-of select="$project-title"/></xsl:when>
            <xsl:otherwise> — Delphi documentation</xsl:otherwise>
          </xsl:choose>
        </title>
        <xsl:call-template name="css"/>
      </head>
      <body>
        <header id="sec-top">
          <xsl:if test="$project-title != ''"><p class="project"><xsl:value-of select="$project-title"/></p></xsl:if>
          <p class="what">
            <xsl:choose>
              <xsl:when test="$contains">Program or package · index</xsl:when>
              <xsl:otherwise>Unit</xsl:otherwise>
            </xsl:choose>
          </p>
          <h1><xsl:value-of select="@name"/></h1>
          <p class="meta">
            <xsl:choose>
              <xsl:when test="@platform">Platform <b><xsl:value-of select="@platform"/></b></xsl:when>
              <xsl:otherwise><span class="muted">Platform not recorded</span></xsl:otherwise>
            </xsl:choose>
            <xsl:call-template name="stat"><xsl:with-param name="n" select="count($contains)"/><xsl:with-param name="one">contained unit</xsl:with-param><xsl:with-param name="many">contained units</xsl:with-param></xsl:call-template>
            <xsl:call-template name="stat"><xsl:with-param name="n" select="count($classes | $objects)"/><xsl:with-param name="one">class</xsl:with-param><xsl:with-param name="many">classes</xsl:with-param></xsl:call-template>
            <xsl:call-template name="stat"><xsl:with-param name="n" select="count($interfaces)"/><xsl:with-param name="one">interface</xsl:with-param><xsl:with-param name="many">interfaces</xsl:with-param></xsl:call-template>
            <xsl:call-template name="stat"><xsl:with-param name="n" select="count($records)"/><xsl:with-param name="one">record</xsl:with-param><xsl:with-param name="many">records</xsl:with-param></xsl:call-template>
            <xsl:call-template name="stat"><xsl:with-param name="n" select="count($routines)"/><xsl:with-param name="one">routine</xsl:with-param><xsl:with-param name="many">routines</xsl:with-param></xsl:call-template>
            <xsl:call-template name="stat"><xsl:with-param name="n" select="count($consts | $strings)"/><xsl:with-param name="one">constant</xsl:with-param><xsl:with-param name="many">constants</xsl:with-param></xsl:call-template>
          </p>
          <xsl:if test="$lookup and $search = 'yes'"><xsl:call-template name="search-box"/></xsl:if>
        </header>

        <aside class="side">
          <div class="tools" hidden="">
            <input type="search" id="q" placeholder="Filter this page" aria-label="Filter the contents and members of this page"/>
            <label><input type="checkbox" id="np" checked=""/> show private &amp; protected</label>
            <button type="button" id="az" aria-pressed="false" title="Sort contents and members A–Z">A–Z</button>
          </div>
          <xsl:if test="$linked">
            <nav id="run" aria-label="Units of this run" data-page="{$run:page}">
              <!-- A run of more pages than a page should carry: the count,
                   for the script to say that only the nearest are listed. -->
              <xsl:if test="$lookup and run:page-count() &gt; $nav-limit">
                <xsl:attribute name="data-total"><xsl:value-of select="run:page-count()"/></xsl:attribute>
              </xsl:if>
              <details>
                <summary>Units</summary>
                <input type="search" class="uq" placeholder="Find a unit" aria-label="Find a unit"/>
              </details>
              <xsl:choose>
                <xsl:when test="$lookup"><xsl:call-template name="run-pages"><xsl:with-param name="list" select="run:pages-near($nav-limit)"/></xsl:call-template></xsl:when>
                <xsl:otherwise><xsl:call-template name="run-pages"><xsl:with-param name="list" select="$run:pages"/></xsl:call-template></xsl:otherwise>
              </xsl:choose>
            </nav>
          </xsl:if>
          <xsl:if test="*">
            <nav class="toc" aria-label="Contents">
              <details open="">
                <summary>Contents</summary>
                <ul>
                  <xsl:if test="devnotes"><li><a href="#sec-overview">Overview</a></li></xsl:if>
                  <xsl:call-template name="toc"><xsl:with-param name="set" select="$contains"/><xsl:with-param name="id">units</xsl:with-param><xsl:with-param name="title">Contained units</xsl:with-param></xsl:call-template>
                  <xsl:call-template name="toc"><xsl:with-param name="set" select="$classes"/><xsl:with-param name="id">classes</xsl:with-param><xsl:with-param name="title">Classes</xsl:with-param><xsl:with-param name="names" select="true()"/></xsl:call-template>
                  <xsl:call-template name="toc"><xsl:with-param name="set" select="$objects"/><xsl:with-param name="id">objects</xsl:with-param><xsl:with-param name="title">Objects</xsl:with-param><xsl:with-param name="names" select="true()"/></xsl:call-template>
                  <xsl:call-template name="toc"><xsl:with-param name="set" select="$interfaces"/><xsl:with-param name="id">interfaces</xsl:with-param><xsl:with-param name="title">Interfaces</xsl:with-param><xsl:with-param name="names" select="true()"/></xsl:call-template>
                  <xsl:call-template name="toc"><xsl:with-param name="set" select="$records"/><xsl:with-param name="id">records</xsl:with-param><xsl:with-param name="title">Records</xsl:with-param><xsl:with-param name="names" select="true()"/></xsl:call-template>
                  <xsl:call-template name="toc"><xsl:with-param name="set" select="$enums"/><xsl:with-param name="id">enums</xsl:with-param><xsl:with-param name="title">Enumerations and sets</xsl:with-param><xsl:with-param name="names" select="true()"/></xsl:call-template>
                  <xsl:call-template name="toc"><xsl:with-param name="set" select="$types"/><xsl:with-param name="id">types</xsl:with-param><xsl:with-param name="title">Other types</xsl:with-param><xsl:with-param name="names" select="true()"/></xsl:call-template>
                  <xsl:call-template name="toc"><xsl:with-param name="set" select="$routines"/><xsl:with-param name="id">routines</xsl:with-param><xsl:with-param name="title">Routines</xsl:with-param><xsl:with-param name="names" select="true()"/></xsl:call-template>
                  <xsl:call-template name="toc"><xsl:with-param name="set" select="$consts"/><xsl:with-param name="id">consts</xsl:with-param><xsl:with-param name="title">Constants</xsl:with-param></xsl:call-template>
                  <xsl:call-template name="toc"><xsl:with-param name="set" select="$strings"/><xsl:with-param name="id">strings</xsl:with-param><xsl:with-param name="title">Resource strings</xsl:with-param></xsl:call-template>
                  <xsl:call-template name="toc"><xsl:with-param name="set" select="$vars"/><xsl:with-param name="id">vars</xsl:with-param><xsl:with-param name="title">Variables</xsl:with-param></xsl:call-template>
                  <xsl:call-template name="toc"><xsl:with-param name="set" select="$others"/><xsl:with-param name="id">others</xsl:with-param><xsl:with-param name="title">Other declarations</xsl:with-param></xsl:call-template>
                </ul>
              </details>
            </nav>
          </xsl:if>
        </aside>

        <main>
          <xsl:if test="not(*)">
            <p class="empty">This file declares nothing.</p>
          </xsl:if>

          <xsl:if test="devnotes">
            <section id="sec-overview">
              <xsl:call-template name="h2"><xsl:with-param name="id">sec-overview</xsl:with-param><xsl:with-param name="title">Overview</xsl:with-param></xsl:call-template>
              <xsl:apply-templates select="devnotes" mode="doc"/>
            </section>
          </xsl:if>

          <xsl:if test="$contains">
            <xsl:call-template name="contained-units"><xsl:with-param name="set" select="$contains"/></xsl:call-template>
          </xsl:if>

          <xsl:call-template name="cards"><xsl:with-param name="set" select="$classes"/><xsl:with-param name="id">classes</xsl:with-param><xsl:with-param name="title">Classes</xsl:with-param></xsl:call-template>
          <xsl:call-template name="cards"><xsl:with-param name="set" select="$objects"/><xsl:with-param name="id">objects</xsl:with-param><xsl:with-param name="title">Objects</xsl:with-param></xsl:call-template>
          <xsl:call-template name="cards"><xsl:with-param name="set" select="$interfaces"/><xsl:with-param name="id">interfaces</xsl:with-param><xsl:with-param name="title">Interfaces</xsl:with-param></xsl:call-template>
          <xsl:call-template name="cards"><xsl:with-param name="set" select="$records"/><xsl:with-param name="id">records</xsl:with-param><xsl:with-param name="title">Records</xsl:with-param></xsl:call-template>

          <xsl:if test="$enums">
            <section id="sec-enums">
              <xsl:call-template name="h2"><xsl:with-param name="id">sec-enums</xsl:with-param><xsl:with-param name="title">Enumerations and sets</xsl:with-param><xsl:with-param name="n" select="count($enums)"/></xsl:call-template>
              <table class="decls">
                <thead><tr><th>Name</th><th>Kind</th><th>Definition</th><th>Description</th></tr></thead>
                <tbody><xsl:apply-templates select="$enums" mode="type-row"/></tbody>
              </table>
            </section>
          </xsl:if>

          <xsl:if test="$types">
            <section id="sec-types">
              <xsl:call-template name="h2"><xsl:with-param name="id">sec-types</xsl:with-param><xsl:with-param name="title">Other types</xsl:with-param><xsl:with-param name="n" select="count($types)"/></xsl:call-template>
              <table class="decls">
                <thead><tr><th>Name</th><th>Kind</th><th>Definition</th><th>Description</th></tr></thead>
                <tbody><xsl:apply-templates select="$types" mode="type-row"/></tbody>
              </table>
            </section>
          </xsl:if>

          <xsl:if test="$routines">
            <section id="sec-routines">
              <xsl:call-template name="h2"><xsl:with-param name="id">sec-routines</xsl:with-param><xsl:with-param name="title">Routines</xsl:with-param><xsl:with-param name="n" select="count($routines)"/></xsl:call-template>
              <xsl:call-template name="member-table"><xsl:with-param name="rows" select="$routines"/></xsl:call-template>
            </section>
          </xsl:if>

          <xsl:call-template name="const-table"><xsl:with-param name="set" select="$consts"/><xsl:with-param name="id">consts</xsl:with-param><xsl:with-param name="title">Constants</xsl:with-param></xsl:call-template>
          <xsl:call-template name="const-table"><xsl:with-param name="set" select="$strings"/><xsl:with-param name="id">strings</xsl:with-param><xsl:with-param name="title">Resource strings</xsl:with-param></xsl:call-template>

          <xsl:if test="$vars">
            <section id="sec-vars">
              <xsl:call-template name="h2"><xsl:with-param name="id">sec-vars</xsl:with-param><xsl:with-param name="title">Variables</xsl:with-param><xsl:with-param name="n" select="count($vars)"/></xsl:call-template>
              <table class="decls vars">
                <thead><tr><th>Name</th><th>Type</th><th>Description</th></tr></thead>
                <tbody>
                  <xsl:for-each select="$vars">
                    <tr id="{translate(@name, '&lt;&gt;{} ', '()()')}">
                      <xsl:if test="contains(@visibility, 'pr')"><xsl:attribute name="class">np</xsl:attribute></xsl:if>
                      <td>
                        <code class="name"><xsl:value-of select="@name"/></code>
                        
                        <xsl:if test="@visibility and @visibility != 'public'"><xsl:text> </xsl:text><xsl:call-template name="vis"/></xsl:if>
                        <xsl:if test="@file or @line or @offset or @size"><xsl:call-template name="where"/></xsl:if>
                      </td>
                      <td><code><xsl:call-template name="type-of"/></code></td>
                      <td><xsl:call-template name="docs"/></td>
                    </tr>
                  </xsl:for-each>
                </tbody>
              </table>
            </section>
          </xsl:if>

          <xsl:if test="$others">
            <section id="sec-others">
              <xsl:call-template name="h2"><xsl:with-param name="id">sec-others</xsl:with-param><xsl:with-param name="title">Other declarations</xsl:with-param><xsl:with-param name="n" select="count($others)"/></xsl:call-template>
              <table class="decls vars">
                <thead><tr><th>Element</th><th>Declaration</th><th>Description</th></tr></thead>
                <tbody>
                  <xsl:for-each select="$others">
                    <tr>
                      <td class="kind"><xsl:value-of select="name()"/></td>
                      <td><code><xsl:call-template name="generic-sig"/></code></td>
                      <td><xsl:call-template name="docs"/></td>
                    </tr>
                  </xsl:for-each>
                </tbody>
              </table>
            </section>
          </xsl:if>
        </main>
        <footer>Generated from the Delphi compiler's XML documentation for <xsl:value-of select="@name"/>.</footer>
        <xsl:if test="$lookup"><xsl:call-template name="run-index"/></xsl:if>
        <xsl:call-template name="script"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template name="stat">
    <xsl:param name="n"/>
    <xsl:param name="one"/>
    <xsl:param name="many"/>
    <xsl:if test="$n &gt; 0">
      <xsl:text> · </xsl:text>
      <xsl:value-of select="$n"/>
      <xsl:text> </xsl:text>
      <xsl:choose>
        <xsl:when test="$n = 1"><xsl:value-of select="$one"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="$many"/></xsl:otherwise>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <!-- A section heading with its "#" link. -->
  <xsl:template name="h2">
    <xsl:param name="id"/>
    <xsl:param name="title"/>
    <xsl:param name="n" select="0"/>
    <h2>
      <xsl:value-of select="$title"/>
      <xsl:if test="$n &gt; 0"><xsl:text> </xsl:text><small><xsl:value-of select="$n"/></small></xsl:if>
      <xsl:text> </xsl:text>
      <a class="h" href="#{$id}">#</a>
    </h2>
  </xsl:template>

  <xsl:template name="toc">
    <xsl:param name="set"/>
    <xsl:param name="id"/>
    <xsl:param name="title"/>
    <xsl:param name="names" select="false()"/>
    <xsl:if test="$set">
      <li>
        <a href="#sec-{$id}"><xsl:value-of select="$title"/></a>
        <small><xsl:text> </xsl:text><xsl:value-of select="count($set)"/></small>
        <xsl:if test="$names">
          <ul class="names">
            <xsl:for-each select="$set">
              <li>
                <a href="#{translate(@name, '&lt;&gt;{} ', '()()')}">
                  <xsl:if test="$id = 'routines' and count(key('overloads', concat(generate-id(..), '|', @name))) &gt; 1">
                    <xsl:attribute name="href">#<xsl:value-of select="translate(@name, '&lt;&gt;{} ', '()()')"/><xsl:call-template name="overload-suffix"/></xsl:attribute>
                  </xsl:if>
                  <xsl:call-template name="breakable"><xsl:with-param name="s" select="string(@name)"/></xsl:call-template>
                </a>
              </li>
            </xsl:for-each>
          </ul>
        </xsl:if>
      </li>
    </xsl:if>
  </xsl:template>

  <xsl:template name="cards">
    <xsl:param name="set"/>
    <xsl:param name="id"/>
    <xsl:param name="title"/>
    <xsl:if test="$set">
      <section id="sec-{$id}">
        <xsl:call-template name="h2"><xsl:with-param name="id" select="concat('sec-', $id)"/><xsl:with-param name="title" select="$title"/><xsl:with-param name="n" select="count($set)"/></xsl:call-template>
        <xsl:apply-templates select="$set" mode="card"/>
      </section>
    </xsl:if>
  </xsl:template>

  <!-- ===================================================================
       The index: a program's or package's contained units
       =================================================================== -->

  <xsl:template name="contained-units">
    <xsl:param name="set"/>
    <!-- The run's pages whose file name is a contained unit's name:
         <u n="unit in lower case" p="path"/>. -->
    <xsl:variable name="found-rtf">
      <xsl:if test="$linked">
        <xsl:choose>
          <xsl:when test="$lookup">
            <xsl:for-each select="$set">
              <xsl:variable name="p" select="run:page-of(@name)"/>
              <xsl:if test="$p != ''"><u n="{translate(@name, $upper, $lower)}" p="{$p}"/></xsl:if>
            </xsl:for-each>
          </xsl:when>
          <xsl:otherwise>
            <!-- The file names that such pages would have, in lower case. -->
            <xsl:variable name="wanted-rtf">
              <xsl:for-each select="$set">
                <w><xsl:value-of select="translate(concat(@name, $ext), $upper, $lower)"/></w>
              </xsl:for-each>
            </xsl:variable>
            <xsl:variable name="wanted" select="exsl:node-set($wanted-rtf)/w"/>
            <!-- The list is split once and looked up through a key: it can hold
                 thousands of pages, and a program thousands of units. -->
            <xsl:for-each select="str:tokenize($run:pages, $nl)[1]">
              <xsl:for-each select="key('run-page', $wanted)">
                <xsl:variable name="file" select="translate(str:tokenize(., '/')[last()], $upper, $lower)"/>
                <u n="{substring($file, 1, string-length($file) - string-length($ext))}" p="{.}"/>
              </xsl:for-each>
            </xsl:for-each>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:if>
    </xsl:variable>
    <xsl:variable name="found" select="exsl:node-set($found-rtf)/u"/>
    <!-- The contained units that have a page, in their declared order: a
         program can contain thousands of units, and only these few are
         looked at one by one. -->
    <xsl:variable name="listed" select="key('contained', $found/@n)"/>
    <xsl:variable name="n-listed" select="count($listed)"/>
    <xsl:variable name="in-run" select="count($found[generate-id() = generate-id(key('page-of', @n)[1])])"/>
    <section id="sec-units">
      <xsl:choose>
        <xsl:when test="$linked">
          <xsl:call-template name="h2"><xsl:with-param name="id">sec-units</xsl:with-param><xsl:with-param name="title">Units documented in this run</xsl:with-param><xsl:with-param name="n" select="$in-run"/></xsl:call-template>
          <xsl:choose>
            <xsl:when test="$in-run &gt; 0">
              <ul class="index">
                <xsl:for-each select="$listed">
                  <xsl:variable name="name" select="string(@name)"/>
                  <xsl:variable name="n" select="translate($name, $upper, $lower)"/>
                  <xsl:for-each select="$found[1]">
                    <xsl:variable name="hits" select="key('page-of', $n)"/>
                    <xsl:variable name="own" select="$hits[starts-with(@p, $dir) and not(contains(substring(@p, string-length($dir) + 1), '/'))]"/>
                    <xsl:variable name="top" select="$hits[not(contains(@p, '/'))]"/>
                    <xsl:variable name="path" select="string(($own | $top[not($own)] | $hits[not($own | $top)])[1]/@p)"/>
                    <li>
                      <a class="unit">
                        <xsl:attribute name="href"><xsl:call-template name="href-to"><xsl:with-param name="path" select="$path"/></xsl:call-template></xsl:attribute>
                        <xsl:value-of select="$name"/>
                      </a>
                      <xsl:call-template name="unit-summary"><xsl:with-param name="path" select="$path"/></xsl:call-template>
                    </li>
                  </xsl:for-each>
                </xsl:for-each>
              </ul>
            </xsl:when>
            <xsl:otherwise><p class="muted">None of the contained units has a page in this run.</p></xsl:otherwise>
          </xsl:choose>
          <xsl:if test="count($set) &gt; $in-run">
            <h3 class="others">Other contained units <small><xsl:value-of select="count($set) - $in-run"/></small></h3>
            <ul class="units">
              <xsl:for-each select="$set[count(. | $listed) != $n-listed]"><li><xsl:value-of select="@name"/></li></xsl:for-each>
            </ul>
          </xsl:if>
        </xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="h2"><xsl:with-param name="id">sec-units</xsl:with-param><xsl:with-param name="title">Contained units</xsl:with-param><xsl:with-param name="n" select="count($set)"/></xsl:call-template>
          <ul class="units">
            <xsl:for-each select="$set"><li><xsl:value-of select="@name"/></li></xsl:for-each>
          </ul>
        </xsl:otherwise>
      </xsl:choose>
    </section>
  </xsl:template>

  <!-- The first line of a contained unit's own overview, read from its
       source file: beside the index's source when the pages sit in one
       folder, else at the page's place with the source's extension. A file
       that is missing or does not parse leaves the line out. -->
  <xsl:template name="unit-summary">
    <xsl:param name="path"/>
    <xsl:variable name="source" select="concat($up, substring($path, 1, string-length($path) - string-length($ext)), '.xml')"/>
    <xsl:variable name="notes" select="document($source, $root)/namespace/devnotes"/>
    <xsl:if test="$notes">
      <xsl:variable name="text">
        <xsl:choose>
          <xsl:when test="$notes/summary"><xsl:value-of select="normalize-space($notes/summary)"/></xsl:when>
          <xsl:otherwise>
            <xsl:call-template name="first-paragraph"><xsl:with-param name="s" select="string($notes)"/></xsl:call-template>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:variable>
      <xsl:variable name="sentence">
        <xsl:choose>
          <xsl:when test="contains($text, '. ')"><xsl:value-of select="concat(substring-before($text, '. '), '.')"/></xsl:when>
          <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
        </xsl:choose>
      </xsl:variable>
      <xsl:if test="$sentence != ''">
        <span class="gist">
          <xsl:choose>
            <xsl:when test="string-length($sentence) &gt; 200"><xsl:value-of select="concat(substring($sentence, 1, 197), '…')"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="$sentence"/></xsl:otherwise>
          </xsl:choose>
        </span>
      </xsl:if>
    </xsl:if>
  </xsl:template>

  <!-- The first paragraph of free text as one line: the lines up to the
       first blank one, leaving out rulers such as "//////". -->
  <xsl:template name="first-paragraph">
    <xsl:param name="s"/>
    <xsl:param name="got" select="''"/>
    <xsl:variable name="raw" select="normalize-space(substring-before(concat($s, $nl), $nl))"/>
    <xsl:variable name="line">
      <xsl:if test="translate($raw, '/*-=_#~+.|\ ', '') != ''"><xsl:value-of select="$raw"/></xsl:if>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="($line = '' and $got != '') or not(contains($s, $nl))"><xsl:value-of select="normalize-space(concat($got, ' ', $line))"/></xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="first-paragraph">
          <xsl:with-param name="s" select="substring-after($s, $nl)"/>
          <xsl:with-param name="got" select="concat($got, ' ', $line)"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- ===================================================================
       Type cards: classes, objects, interfaces, records
       =================================================================== -->

  <xsl:template match="class | object | interface | struct" mode="card">
    <xsl:param name="prefix" select="''"/>
    <xsl:variable name="id" select="concat($prefix, translate(@name, '&lt;&gt;{} ', '()()'))"/>
    <article class="card" id="{$id}">
      <xsl:if test="contains(@visibility, 'pr')"><xsl:attribute name="class">card np</xsl:attribute></xsl:if>
      <h3>
        <span class="kw">
          <xsl:choose>
            <xsl:when test="self::struct and @packed = 'true'">packed record</xsl:when>
            <xsl:when test="self::struct">record</xsl:when>
            <xsl:otherwise><xsl:value-of select="local-name()"/></xsl:otherwise>
          </xsl:choose>
        </span>
        <xsl:text> </xsl:text>
        <span class="name"><xsl:call-template name="breakable"><xsl:with-param name="s" select="string(@name)"/></xsl:call-template></span>
        <xsl:text> </xsl:text>
        <a class="h" href="#{$id}">#</a>
        <xsl:if test="@visibility"><xsl:text> </xsl:text><xsl:call-template name="vis"/></xsl:if>
        <xsl:if test="@file or @line or @offset or @size"><xsl:call-template name="where"/></xsl:if>
      </h3>
      <xsl:call-template name="alias"/>

      <xsl:if test="ancestor or @ancestor">
        <p class="chain">
          <span class="label">Ancestry</span>
          <xsl:value-of select="@name"/>
          <xsl:for-each select="ancestor/descendant-or-self::ancestor">
            <xsl:text> → </xsl:text>
            <xsl:call-template name="ancestor-link"/>
          </xsl:for-each>
          <xsl:if test="@ancestor">
            <xsl:text> → </xsl:text>
            <xsl:apply-templates select="@ancestor" mode="type-link"/>
          </xsl:if>
        </p>
      </xsl:if>
      <xsl:if test="interfaces/implements">
        <p class="chain">
          <span class="label">Implements</span>
          <xsl:for-each select="interfaces/implements">
            <xsl:apply-templates select="@name" mode="type-link"/>
            <xsl:if test="position() != last()">, </xsl:if>
          </xsl:for-each>
        </p>
      </xsl:if>

      <xsl:apply-templates select="devnotes" mode="doc"/>

      <xsl:variable name="rows"
                    select="members/* | *[not(self::devnotes or self::ancestor or self::interfaces or self::members)]"/>
      <xsl:choose>
        <xsl:when test="$rows">
          <xsl:call-template name="member-table"><xsl:with-param name="rows" select="$rows"/><xsl:with-param name="prefix" select="concat($id, '.')"/></xsl:call-template>
        </xsl:when>
        <xsl:otherwise>
          <p class="muted">No members of its own.</p>
        </xsl:otherwise>
      </xsl:choose>

      <xsl:if test="members/class | members/object | members/struct | members/interface">
        <div class="nested">
          <xsl:apply-templates select="members/class | members/object | members/struct | members/interface" mode="card">
            <xsl:with-param name="prefix" select="concat($id, '.')"/>
          </xsl:apply-templates>
        </div>
      </xsl:if>

      <xsl:apply-templates select="ancestor" mode="inherited"/>
    </article>
  </xsl:template>

  <!-- An ancestor: its name linked to its card on this page, or to its
       unit's page when the run has one; the unit named beside it. -->
  <xsl:template name="ancestor-link">
    <xsl:variable name="ns" select="string(@namespace)"/>
    <xsl:choose>
      <xsl:when test="$ns = $unit or $ns = ''">
        <xsl:apply-templates select="@name" mode="type-link"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="p" select="string($unit-pages[@n = $ns]/@p)"/>
        <xsl:choose>
          <xsl:when test="$p != ''">
            <xsl:variable name="href"><xsl:call-template name="href-to"><xsl:with-param name="path" select="$p"/></xsl:call-template></xsl:variable>
            <a href="{$href}#{translate(@name, '&lt;&gt;{} ', '()()')}" title="{$ns}">
              <xsl:if test="contains(@name, '&lt;')"><xsl:attribute name="href"><xsl:value-of select="$href"/></xsl:attribute></xsl:if>
              <xsl:value-of select="@name"/>
            </a>
          </xsl:when>
          <xsl:otherwise><span title="{$ns}"><xsl:value-of select="@name"/></span></xsl:otherwise>
        </xsl:choose>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A unit name: a link to its page when the run has one. -->
  <xsl:template name="unit-name">
    <xsl:param name="name"/>
    <xsl:variable name="p" select="string($unit-pages[@n = $name]/@p)"/>
    <xsl:choose>
      <xsl:when test="$p != ''">
        <a><xsl:attribute name="href"><xsl:call-template name="href-to"><xsl:with-param name="path" select="$p"/></xsl:call-template></xsl:attribute><xsl:value-of select="$name"/></a>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$name"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The inherited listing of the ancestor chain, folded away: it runs to
       hundreds of entries for forms and is rarely what a reader looks for. -->
  <xsl:template match="ancestor" mode="inherited">
    <xsl:variable name="chain" select="descendant-or-self::ancestor"/>
    <xsl:variable name="m" select="count(.//methodref)"/>
    <xsl:variable name="p" select="count(.//propertyref)"/>
    <xsl:variable name="e" select="count(.//eventref)"/>
    <details class="inherited">
      <summary>
        <xsl:text>Inherited from </xsl:text>
        <xsl:value-of select="count($chain)"/>
        <xsl:choose><xsl:when test="count($chain) = 1"> ancestor</xsl:when><xsl:otherwise> ancestors</xsl:otherwise></xsl:choose>
        <xsl:text>: </xsl:text>
        <xsl:value-of select="$m"/><xsl:text> method</xsl:text><xsl:if test="$m != 1">s</xsl:if>
        <xsl:text>, </xsl:text><xsl:value-of select="$p"/><xsl:text> propert</xsl:text><xsl:choose><xsl:when test="$p = 1">y</xsl:when><xsl:otherwise>ies</xsl:otherwise></xsl:choose>
        <xsl:text>, </xsl:text><xsl:value-of select="$e"/><xsl:text> event</xsl:text><xsl:if test="$e != 1">s</xsl:if>
      </summary>
      <xsl:for-each select="$chain">
        <div class="anc">
          <h4>
            <xsl:value-of select="@name"/>
            <xsl:if test="@namespace">
              <xsl:text> </xsl:text>
              <small>
                <xsl:call-template name="unit-name"><xsl:with-param name="name" select="string(@namespace)"/></xsl:call-template>
              </small>
            </xsl:if>
          </h4>
          <xsl:if test="interfaces/implements">
            <p><span class="label">Implements</span>
              <xsl:for-each select="interfaces/implements">
                <xsl:value-of select="@name"/>
                <xsl:if test="position() != last()">, </xsl:if>
              </xsl:for-each>
            </p>
          </xsl:if>
          <xsl:call-template name="ref-list"><xsl:with-param name="refs" select="methodref"/><xsl:with-param name="label">Methods</xsl:with-param></xsl:call-template>
          <xsl:call-template name="ref-list"><xsl:with-param name="refs" select="propertyref"/><xsl:with-param name="label">Properties</xsl:with-param></xsl:call-template>
          <xsl:call-template name="ref-list"><xsl:with-param name="refs" select="eventref"/><xsl:with-param name="label">Events</xsl:with-param></xsl:call-template>
          <!-- Counting children by name is cheap; testing each child is not,
               and an ancestor has hundreds of them. -->
          <xsl:if test="count(*) &gt; count(methodref) + count(propertyref) + count(eventref) + count(ancestor) + count(interfaces)">
            <xsl:call-template name="ref-list"><xsl:with-param name="refs" select="*[not(self::methodref or self::propertyref or self::eventref or self::ancestor or self::interfaces)]"/><xsl:with-param name="label">Other</xsl:with-param></xsl:call-template>
          </xsl:if>
          <xsl:if test="*/devnotes">
            <dl class="refdocs">
              <xsl:for-each select="*[devnotes]">
                <dt><xsl:value-of select="@name"/></dt>
                <dd><xsl:apply-templates select="devnotes" mode="doc"/></dd>
              </xsl:for-each>
            </dl>
          </xsl:if>
        </div>
      </xsl:for-each>
    </details>
  </xsl:template>

  <xsl:template name="ref-list">
    <xsl:param name="refs"/>
    <xsl:param name="label"/>
    <xsl:if test="$refs">
      <p class="refs">
        <span class="label"><xsl:value-of select="$label"/></span>
        <!-- The first apart, so that no entry tests its position. -->
        <xsl:for-each select="$refs[1]">
          <span title="{normalize-space(concat(@visibility, ' ', @procflags, ' ', @symflags))}"><xsl:value-of select="@name"/></span>
        </xsl:for-each>
        <xsl:for-each select="$refs[position() &gt; 1]">
          <xsl:text>, </xsl:text>
          <span title="{normalize-space(concat(@visibility, ' ', @procflags, ' ', @symflags))}"><xsl:value-of select="@name"/></span>
        </xsl:for-each>
      </p>
    </xsl:if>
  </xsl:template>

  <!-- ===================================================================
       Member tables: one row per field, routine, property, event, const
       =================================================================== -->

  <xsl:template name="member-table">
    <xsl:param name="rows"/>
    <xsl:param name="prefix" select="''"/>
    <table class="members">
      <thead><tr><th>Kind</th><th>Visibility</th><th>Declaration</th><th>Description</th></tr></thead>
      <tbody>
        <xsl:apply-templates select="$rows" mode="row"><xsl:with-param name="prefix" select="$prefix"/></xsl:apply-templates>
      </tbody>
    </table>
  </xsl:template>

  <xsl:template match="*" mode="row">
    <xsl:param name="prefix"/>
    <tr id="{$prefix}{translate(@name, '&lt;&gt;{} ', '()()')}">
      <!-- The compiler writes some fields without a name. -->
      <xsl:if test="not(@name)"><xsl:attribute name="id"><xsl:value-of select="concat($prefix, '-', position())"/></xsl:attribute></xsl:if>
      <xsl:call-template name="row-cells"/>
    </tr>
  </xsl:template>

  <!-- A routine's row: overloads are numbered. -->
  <xsl:template match="procedure | function | constructor | destructor" mode="row">
    <xsl:param name="prefix"/>
    <tr id="{$prefix}{translate(@name, '&lt;&gt;{} ', '()()')}">
      <xsl:choose>
        <xsl:when test="not(@name)"><xsl:attribute name="id"><xsl:value-of select="concat($prefix, '-', position())"/></xsl:attribute></xsl:when>
        <xsl:when test="count(key('overloads', concat(generate-id(..), '|', @name))) &gt; 1">
          <xsl:attribute name="id"><xsl:value-of select="concat($prefix, translate(@name, '&lt;&gt;{} ', '()()'))"/><xsl:call-template name="overload-suffix"/></xsl:attribute>
        </xsl:when>
      </xsl:choose>
      <xsl:call-template name="row-cells"/>
    </tr>
  </xsl:template>

  <xsl:template name="row-cells">
    <xsl:if test="contains(@visibility, 'pr')"><xsl:attribute name="class">np</xsl:attribute></xsl:if>
    <td class="kind"><xsl:value-of select="local-name()"/></td>
    <td class="vis-cell"><xsl:call-template name="vis"/></td>
    <td class="sig"><code><xsl:apply-templates select="." mode="sig"/></code><xsl:if test="@file or @line or @offset or @size"><xsl:call-template name="where"/></xsl:if></td>
    <td><xsl:call-template name="docs"/></td>
  </xsl:template>

  <!-- A nested type gets a row here, linked to its own card below the table. -->
  <xsl:template match="members/class | members/object | members/struct | members/interface" mode="row">
    <xsl:param name="prefix"/>
    <tr>
      <xsl:if test="contains(@visibility, 'pr')"><xsl:attribute name="class">np</xsl:attribute></xsl:if>
      <td class="kind">nested <xsl:value-of select="local-name()"/></td>
      <td class="vis-cell"><xsl:call-template name="vis"/></td>
      <td class="sig"><code><span class="kw"><xsl:value-of select="local-name()"/></span><xsl:text> </xsl:text><a class="name" href="#{$prefix}{translate(@name, '&lt;&gt;{} ', '()()')}"><xsl:value-of select="@name"/></a></code></td>
      <td class="muted">Described below.</td>
    </tr>
  </xsl:template>

  <xsl:template name="docs">
    <xsl:apply-templates select="devnotes | parameters/*/devnotes | */element/devnotes | element/devnotes" mode="doc"/>
  </xsl:template>

  <xsl:template name="vis">
    <xsl:if test="@visibility">
      <span class="vis vis-{translate(@visibility, ' ', '-')}"><xsl:value-of select="@visibility"/></span>
    </xsl:if>
  </xsl:template>

  <!-- Where a declaration sits: file:line (a link with source-link set),
       and a field's offset and size. Callers first test that the node has
       one of these, so the test is not repeated here. -->
  <xsl:template name="where">
    <span class="where">
      <xsl:choose>
        <xsl:when test="$source-link != '' and @file">
          <xsl:variable name="with-file">
            <xsl:call-template name="replace"><xsl:with-param name="s" select="$source-link"/><xsl:with-param name="what" select="'{file}'"/><xsl:with-param name="by" select="string(@file)"/></xsl:call-template>
          </xsl:variable>
          <a class="src">
            <xsl:attribute name="href"><xsl:call-template name="replace"><xsl:with-param name="s" select="$with-file"/><xsl:with-param name="what" select="'{line}'"/><xsl:with-param name="by" select="string(@line)"/></xsl:call-template></xsl:attribute>
            <xsl:value-of select="@file"/>
            <xsl:if test="@line">:<xsl:value-of select="@line"/></xsl:if>
          </a>
        </xsl:when>
        <xsl:otherwise>
          <xsl:value-of select="@file"/>
          <xsl:if test="@line">:<xsl:value-of select="@line"/></xsl:if>
        </xsl:otherwise>
      </xsl:choose>
      <xsl:if test="@offset"> offset <xsl:value-of select="@offset"/></xsl:if>
      <xsl:if test="@size"> size <xsl:value-of select="@size"/></xsl:if>
    </span>
  </xsl:template>

  <xsl:template name="alias">
    <xsl:if test="@alias or (@namespace and not(self::ancestor))">
      <p class="alias">
        <xsl:choose>
          <xsl:when test="@alias">Alias of <code><xsl:apply-templates select="@alias" mode="type-link"/></code></xsl:when>
          <xsl:otherwise>Declared</xsl:otherwise>
        </xsl:choose>
        <xsl:if test="@namespace"> in unit <code><xsl:call-template name="unit-name"><xsl:with-param name="name" select="string(@namespace)"/></xsl:call-template></code></xsl:if>
        <xsl:if test="@generated = 'true'"> (generated by the compiler)</xsl:if>
      </p>
    </xsl:if>
  </xsl:template>

  <!-- ===================================================================
       Signatures
       =================================================================== -->

  <xsl:template match="procedure | function | constructor | destructor" mode="sig">
    <xsl:if test="contains(concat(' ', @procflags, ' '), ' class ')"><span class="kw">class </span></xsl:if>
    <span class="kw"><xsl:value-of select="local-name()"/></span>
    <xsl:text> </xsl:text>
    <span class="name"><xsl:value-of select="@name"/></span>
    <xsl:if test="parameters/parameter">
      <xsl:text>(</xsl:text>
      <xsl:apply-templates select="parameters/parameter" mode="param"/>
      <xsl:text>)</xsl:text>
    </xsl:if>
    <xsl:for-each select="parameters/retval">
      <xsl:text>: </xsl:text>
      <xsl:call-template name="type-of"/>
    </xsl:for-each>
    <xsl:if test="@procflags"><xsl:call-template name="directives"><xsl:with-param name="s" select="normalize-space(@procflags)"/></xsl:call-template></xsl:if>
    <xsl:if test="@callconv"><xsl:call-template name="directives"><xsl:with-param name="s" select="normalize-space(@callconv)"/></xsl:call-template></xsl:if>
    <xsl:if test="@symflags"><xsl:call-template name="directives"><xsl:with-param name="s" select="normalize-space(@symflags)"/></xsl:call-template></xsl:if>
  </xsl:template>

  <!-- One parameter of a list, with "; " before all but the first. -->
  <xsl:template match="parameter" mode="param">
    <xsl:if test="position() != 1">; </xsl:if>
    <xsl:if test="@paramflags"><span class="kw"><xsl:value-of select="@paramflags"/></span><xsl:text> </xsl:text></xsl:if>
    <xsl:value-of select="@name"/>
    <xsl:choose>
      <xsl:when test="@type">
        <xsl:text>: </xsl:text>
        <xsl:apply-templates select="@type" mode="type-link"/>
      </xsl:when>
      <xsl:when test="array or type or pointer or set">
        <xsl:text>: </xsl:text>
        <xsl:call-template name="type-of"/>
      </xsl:when>
    </xsl:choose>
    <xsl:if test="value">
      <xsl:text> = </xsl:text>
      <span class="val"><xsl:value-of select="normalize-space(value)"/></span>
    </xsl:if>
  </xsl:template>

  <xsl:template match="property | event" mode="sig">
    <span class="kw">property</span>
    <xsl:text> </xsl:text>
    <span class="name"><xsl:value-of select="@name"/></span>
    <xsl:if test="parameters/parameter">
      <xsl:text>[</xsl:text>
      <xsl:apply-templates select="parameters/parameter" mode="param"/>
      <xsl:text>]</xsl:text>
    </xsl:if>
    <xsl:if test="@type">
      <xsl:text>: </xsl:text>
      <xsl:call-template name="type-of"/>
    </xsl:if>
    <xsl:if test="@index"><span class="kw"> index </span><xsl:value-of select="@index"/></xsl:if>
    <xsl:if test="@read"><span class="kw"> read </span><xsl:value-of select="@read"/></xsl:if>
    <xsl:if test="@write"><span class="kw"> write </span><xsl:value-of select="@write"/></xsl:if>
    <xsl:if test="@stored"><span class="kw"> stored </span><xsl:value-of select="@stored"/></xsl:if>
    <xsl:if test="@default"><span class="kw"> default </span><xsl:value-of select="@default"/></xsl:if>
    <xsl:if test="@hoisted = 'true'"><span class="dir"> (redeclared)</span></xsl:if>
    <xsl:if test="@symflags"><xsl:call-template name="directives"><xsl:with-param name="s" select="normalize-space(@symflags)"/></xsl:call-template></xsl:if>
  </xsl:template>

  <xsl:template match="field | variable" mode="sig">
    <span class="name"><xsl:value-of select="@name"/></span>
    <xsl:text>: </xsl:text>
    <xsl:call-template name="type-of"/>
    <xsl:if test="@symflags"><xsl:call-template name="directives"><xsl:with-param name="s" select="normalize-space(@symflags)"/></xsl:call-template></xsl:if>
  </xsl:template>

  <xsl:template match="const" mode="sig">
    <span class="kw">const</span>
    <xsl:text> </xsl:text>
    <span class="name"><xsl:value-of select="@name"/></span>
    <xsl:if test="@type">
      <xsl:text>: </xsl:text>
      <xsl:call-template name="type-of"/>
    </xsl:if>
    <xsl:if test="value">
      <xsl:text> = </xsl:text>
      <span class="val"><xsl:value-of select="normalize-space(value)"/></span>
    </xsl:if>
    <xsl:if test="@symflags"><xsl:call-template name="directives"><xsl:with-param name="s" select="normalize-space(@symflags)"/></xsl:call-template></xsl:if>
  </xsl:template>

  <!-- Anything the compiler may write that has no template of its own: its
       name and attributes, so nothing is silently lost. -->
  <xsl:template match="*" mode="sig">
    <xsl:call-template name="generic-sig"/>
  </xsl:template>

  <xsl:template name="generic-sig">
    <span class="kw"><xsl:value-of select="local-name()"/></span>
    <xsl:text> </xsl:text>
    <span class="name"><xsl:value-of select="@name"/></span>
    <xsl:for-each select="@*[local-name() != 'name' and local-name() != 'visibility' and local-name() != 'file' and local-name() != 'line']">
      <xsl:text> </xsl:text>
      <xsl:value-of select="local-name()"/>=<xsl:value-of select="."/>
    </xsl:for-each>
    <xsl:for-each select="value">
      <xsl:text> = </xsl:text>
      <span class="val"><xsl:value-of select="normalize-space(.)"/></span>
    </xsl:for-each>
  </xsl:template>

  <!-- "virtual overload" becomes "; virtual; overload". The kind words are
       left out: "class" already leads the signature. -->
  <xsl:template name="directives">
    <xsl:param name="s"/>
    <xsl:if test="$s">
      <xsl:variable name="head" select="substring-before(concat($s, ' '), ' ')"/>
      <xsl:if test="$head != 'class' and $head != 'constructor' and $head != 'destructor'">
        <xsl:text>; </xsl:text>
        <span class="dir"><xsl:value-of select="$head"/></span>
      </xsl:if>
      <xsl:call-template name="directives"><xsl:with-param name="s" select="substring-after($s, ' ')"/></xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- The type of the context node: its type attribute, or the anonymous
       array, pointer, set or type it carries as a child. -->
  <xsl:template name="type-of">
    <xsl:choose>
      <xsl:when test="@type">
        <xsl:apply-templates select="@type" mode="type-link"/>
      </xsl:when>
      <xsl:when test="array | pointer | set | type">
        <xsl:apply-templates select="(array | pointer | set | type)[1]" mode="type-expr"/>
      </xsl:when>
      <xsl:otherwise><span class="muted">untyped</span></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A type name (the attribute that holds it), linked to its declaration
       when this page has one (a top-level type before a nested one of the
       same name). Most names are declared elsewhere; for them the pattern's
       key lookup is the only one. -->
  <xsl:template match="@*[key('type', .)]" mode="type-link">
    <xsl:choose>
      <xsl:when test="key('type', .)[parent::namespace]"><a href="#{translate(., '&lt;&gt;{} ', '()()')}"><xsl:value-of select="."/></a></xsl:when>
      <xsl:otherwise>
        <xsl:variable name="t" select="string(.)"/>
        <xsl:for-each select="key('type', .)[1]">
          <a><xsl:attribute name="href">#<xsl:call-template name="id-of"/></xsl:attribute><xsl:value-of select="$t"/></a>
        </xsl:for-each>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="@*" mode="type-link">
    <xsl:value-of select="."/>
  </xsl:template>

  <xsl:template match="array" mode="type-expr">
    <span class="kw">array</span>
    <xsl:if test="@low or @high">[<xsl:value-of select="@low"/>..<xsl:value-of select="@high"/>]</xsl:if>
    <span class="kw"> of </span>
    <xsl:choose>
      <xsl:when test="array"><xsl:apply-templates select="array[1]" mode="type-expr"/></xsl:when>
      <xsl:when test="element/@type"><xsl:apply-templates select="(element/@type)[1]" mode="type-link"/></xsl:when>
      <xsl:when test="element"><xsl:apply-templates select="element[1]" mode="type-expr"/></xsl:when>
      <xsl:otherwise><span class="muted">?</span></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="element" mode="type-expr">
    <xsl:call-template name="type-of"/>
  </xsl:template>

  <xsl:template match="pointer" mode="type-expr">
    <xsl:call-template name="carets"><xsl:with-param name="n" select="@indircnt"/></xsl:call-template>
    <xsl:apply-templates select="@type" mode="type-link"/>
  </xsl:template>

  <xsl:template name="carets">
    <xsl:param name="n"/>
    <xsl:choose>
      <xsl:when test="not(string($n))">^</xsl:when>
      <xsl:when test="$n &gt; 0 and $n &lt; 16">^<xsl:call-template name="carets"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template></xsl:when>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="set" mode="type-expr">
    <span class="kw">set of </span>
    <xsl:choose>
      <xsl:when test="@type"><xsl:apply-templates select="@type" mode="type-link"/></xsl:when>
      <xsl:otherwise><xsl:call-template name="element-list"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="type" mode="type-expr">
    <xsl:apply-templates select="@type" mode="type-link"/>
  </xsl:template>

  <xsl:template match="classref" mode="type-expr">
    <span class="kw">class of </span>
    <xsl:apply-templates select="@ref" mode="type-link"/>
  </xsl:template>

  <xsl:template match="enum" mode="type-expr">
    <xsl:call-template name="element-list"/>
  </xsl:template>

  <xsl:template match="*" mode="type-expr">
    <xsl:call-template name="generic-sig"/>
  </xsl:template>

  <!-- An enumeration's values, each with its own anchor; a set's values
       are the enumeration's, so they carry none. -->
  <xsl:template name="element-list">
    <xsl:variable name="anchored" select="self::enum and parent::namespace"/>
    <xsl:text>(</xsl:text>
    <xsl:for-each select="element">
      <xsl:choose>
        <xsl:when test="$anchored"><span id="{translate(concat(../@name, '.', @name), '&lt;&gt;{} ', '()()')}"><xsl:value-of select="@name"/></span></xsl:when>
        <xsl:otherwise><xsl:value-of select="@name"/></xsl:otherwise>
      </xsl:choose>
      <xsl:if test="@value"> = <xsl:value-of select="@value"/></xsl:if>
      <xsl:if test="position() != last()">, </xsl:if>
    </xsl:for-each>
    <xsl:text>)</xsl:text>
  </xsl:template>

  <!-- One row of the enum/set and other-types tables. -->
  <xsl:template match="*" mode="type-row">
    <tr id="{translate(@name, '&lt;&gt;{} ', '()()')}">
      <xsl:if test="contains(@visibility, 'pr')"><xsl:attribute name="class">np</xsl:attribute></xsl:if>
      <td><code class="name"><xsl:value-of select="@name"/></code><xsl:if test="@file or @line or @offset or @size"><xsl:call-template name="where"/></xsl:if></td>
      <td class="kind">
        <xsl:choose>
          <xsl:when test="self::enum">enumeration</xsl:when>
          <xsl:when test="self::type">alias</xsl:when>
          <xsl:when test="self::classref">class reference</xsl:when>
          <xsl:otherwise><xsl:value-of select="local-name()"/></xsl:otherwise>
        </xsl:choose>
      </td>
      <td class="sig">
        <code><xsl:apply-templates select="." mode="type-expr"/></code>
        <xsl:if test="self::set and @type and element">
          <div class="elements"><xsl:call-template name="element-list"/></div>
        </xsl:if>
        <xsl:call-template name="alias"/>
        <xsl:if test="@visibility"><xsl:text> </xsl:text><xsl:call-template name="vis"/></xsl:if>
      </td>
      <td><xsl:call-template name="docs"/></td>
    </tr>
  </xsl:template>

  <xsl:template name="const-table">
    <xsl:param name="set"/>
    <xsl:param name="id"/>
    <xsl:param name="title"/>
    <xsl:if test="$set">
      <section id="sec-{$id}">
        <xsl:call-template name="h2"><xsl:with-param name="id" select="concat('sec-', $id)"/><xsl:with-param name="title" select="$title"/><xsl:with-param name="n" select="count($set)"/></xsl:call-template>
        <table class="decls">
          <thead><tr><th>Name</th><th>Type</th><th>Value</th><th>Description</th></tr></thead>
          <tbody>
            <xsl:for-each select="$set">
              <tr id="{translate(@name, '&lt;&gt;{} ', '()()')}">
                <xsl:if test="contains(@visibility, 'pr')"><xsl:attribute name="class">np</xsl:attribute></xsl:if>
                <td>
                  <code class="name"><xsl:value-of select="@name"/></code>
                  
                  <xsl:if test="@visibility and @visibility != 'public'"><xsl:text> </xsl:text><xsl:call-template name="vis"/></xsl:if>
                  <xsl:if test="@file or @line or @offset or @size"><xsl:call-template name="where"/></xsl:if>
                </td>
                <td><code><xsl:apply-templates select="@type" mode="type-link"/></code></td>
                <td class="value">
                  <code><xsl:value-of select="normalize-space(value)"/></code>
                  <xsl:if test="@symflags"><xsl:text> </xsl:text><span class="dir"><xsl:value-of select="@symflags"/></span></xsl:if>
                </td>
                <td><xsl:call-template name="docs"/></td>
              </tr>
            </xsl:for-each>
          </tbody>
        </table>
      </section>
    </xsl:if>
  </xsl:template>

  <!-- ===================================================================
       Anchors
       =================================================================== -->

  <!-- The anchor of the context node: its dotted name inside its owners
       ("TReadingLog.TEnumerator.MoveNext"), "<" and ">" of generic names
       written as "(" and ")" so that the name is valid in a URI, then "-2",
       "-3", ... for the second and later overloads. -->
  <xsl:template name="id-of">
    <xsl:variable name="full"><xsl:call-template name="full-name"/></xsl:variable>
    <xsl:value-of select="translate($full, '&lt;&gt;{} ', '()()')"/>
    <xsl:call-template name="overload-suffix"/>
  </xsl:template>

  <!-- "-2", "-3", ... for the second and later overloads of a routine. -->
  <xsl:template name="overload-suffix">
    <xsl:if test="contains('|procedure|function|constructor|destructor|', concat('|', local-name(), '|'))">
      <xsl:variable name="same" select="key('overloads', concat(generate-id(..), '|', @name))"/>
      <xsl:if test="count($same) &gt; 1">
        <xsl:variable name="me" select="generate-id()"/>
        <xsl:for-each select="$same">
          <xsl:if test="generate-id() = $me and position() &gt; 1">-<xsl:value-of select="position()"/></xsl:if>
        </xsl:for-each>
      </xsl:if>
    </xsl:if>
  </xsl:template>

  <xsl:template name="full-name">
    <xsl:choose>
      <xsl:when test="parent::members">
        <xsl:for-each select="../.."><xsl:call-template name="full-name"/></xsl:for-each>
        <xsl:text>.</xsl:text>
      </xsl:when>
      <xsl:when test="parent::namespace or not(parent::*)"/>
      <xsl:otherwise>
        <xsl:for-each select=".."><xsl:call-template name="full-name"/></xsl:for-each>
        <xsl:text>.</xsl:text>
      </xsl:otherwise>
    </xsl:choose>
    <xsl:value-of select="@name"/>
  </xsl:template>

  <!-- ===================================================================
       Links to other pages of the run
       =================================================================== -->

  <!-- The pages for the navigation as data for the script: as they came
       in a script element, which keeps them unescaped, unless a path could
       end the element early. -->
  <xsl:template name="run-pages">
    <xsl:param name="list"/>
    <xsl:choose>
      <xsl:when test="contains($list, '&lt;/')"><div id="run-pages" hidden="" data-pages="{$list}"></div></xsl:when>
      <xsl:otherwise><script type="text/plain" id="run-pages"><xsl:value-of select="$list"/></script></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The path (relative to the run's root) of the page of unit $name, or
       nothing when the run makes none: a page in this page's folder first,
       then one at the root, then the first one in a sub-folder. Each step
       is a string search in the list; most names are not in it at all, and
       for them the first search is the only one. -->
  <xsl:template name="find-page">
    <xsl:param name="name"/>
    <xsl:variable name="file" select="concat($name, $ext)"/>
    <xsl:choose>
      <xsl:when test="not($linked) or $name = ''"/>
      <xsl:when test="$lookup"><xsl:value-of select="run:page-of($name)"/></xsl:when>
      <xsl:when test="contains($run:pages, $file)">
        <!-- The list framed by line breaks, so that "\nNAME\n" finds a whole line. -->
        <xsl:variable name="list" select="concat($nl, $run:pages, $nl)"/>
        <xsl:choose>
          <xsl:when test="$dir != '' and contains($list, concat($nl, $dir, $file, $nl))">
            <xsl:value-of select="concat($dir, $file)"/>
          </xsl:when>
          <xsl:when test="contains($list, concat($nl, $file, $nl))">
            <xsl:value-of select="$file"/>
          </xsl:when>
          <xsl:when test="contains($list, concat('/', $file, $nl))">
            <xsl:call-template name="last-line">
              <xsl:with-param name="s" select="substring-before($list, concat('/', $file, $nl))"/>
            </xsl:call-template>
            <xsl:value-of select="concat('/', $file)"/>
          </xsl:when>
        </xsl:choose>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- The text after the last line break of $s, looked for in a growing
       tail of $s so that a long list is not walked line by line. -->
  <xsl:template name="last-line">
    <xsl:param name="s"/>
    <xsl:param name="n" select="256"/>
    <xsl:variable name="tail" select="substring($s, string-length($s) - $n + 1)"/>
    <xsl:choose>
      <xsl:when test="contains($tail, $nl) or string-length($tail) &gt;= string-length($s)">
        <xsl:call-template name="after-last"><xsl:with-param name="s" select="$tail"/><xsl:with-param name="sep" select="$nl"/></xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="last-line"><xsl:with-param name="s" select="$s"/><xsl:with-param name="n" select="$n * 4"/></xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The href of a page of the run (a path relative to the root), as seen
       from this page. -->
  <xsl:template name="href-to">
    <xsl:param name="path"/>
    <xsl:choose>
      <xsl:when test="$dir != '' and starts-with($path, $dir)"><xsl:value-of select="substring($path, string-length($dir) + 1)"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="concat($up, $path)"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A cref: "TFoo", "TFoo.Bar", "Unit.TFoo.Bar", "T:Unit.TFoo",
       "M:TFoo.Bar(System.Integer)", "TList{T}". Linked to its anchor on this
       page, else to the page of the longest leading unit name the run has;
       else shown as code. -->
  <xsl:template name="cref">
    <xsl:param name="cref"/>
    <xsl:param name="label"/>
    <xsl:variable name="c0" select="normalize-space($cref)"/>
    <xsl:variable name="c1">
      <xsl:choose>
        <xsl:when test="substring($c0, 2, 1) = ':'"><xsl:value-of select="substring($c0, 3)"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="$c0"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="name">
      <xsl:choose>
        <xsl:when test="contains($c1, '(')"><xsl:value-of select="substring-before($c1, '(')"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="$c1"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="shown">
      <xsl:choose>
        <xsl:when test="normalize-space($label) != ''"><xsl:value-of select="normalize-space($label)"/></xsl:when>
        <xsl:otherwise><code><xsl:call-template name="breakable"><xsl:with-param name="s" select="translate($c1, '{}', '&lt;&gt;')"/></xsl:call-template></code></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="key" select="translate($name, '&lt;&gt;{} ', '()()')"/>
    <xsl:if test="$c0 != ''">
    <xsl:variable name="local">
      <xsl:call-template name="local-id"><xsl:with-param name="key" select="$key"/></xsl:call-template>
      <xsl:if test="starts-with($key, concat($unit, '.'))">
        <xsl:call-template name="local-id"><xsl:with-param name="key" select="substring-after($key, concat($unit, '.'))"/></xsl:call-template>
      </xsl:if>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="$local != ''">
        <a class="ref" href="#{$local}"><xsl:copy-of select="$shown"/></a>
      </xsl:when>
      <xsl:when test="$name = $unit">
        <a class="ref" href="#sec-top"><xsl:copy-of select="$shown"/></a>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="head">
          <xsl:choose>
            <xsl:when test="contains($name, '&lt;')"><xsl:value-of select="substring-before($name, '&lt;')"/></xsl:when>
            <xsl:when test="contains($name, '{')"><xsl:value-of select="substring-before($name, '{')"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="$name"/></xsl:otherwise>
          </xsl:choose>
        </xsl:variable>
        <xsl:variable name="target">
          <xsl:call-template name="cref-page"><xsl:with-param name="prefix" select="$head"/><xsl:with-param name="name" select="$name"/></xsl:call-template>
        </xsl:variable>
        <xsl:choose>
          <xsl:when test="$target != ''"><a class="ref" href="{$target}"><xsl:copy-of select="$shown"/></a></xsl:when>
          <xsl:otherwise><span class="ref" title="{$c0}"><xsl:copy-of select="$shown"/></span></xsl:otherwise>
        </xsl:choose>
      </xsl:otherwise>
    </xsl:choose>
    </xsl:if>
    <xsl:if test="$c0 = ''"><xsl:value-of select="normalize-space($label)"/></xsl:if>
  </xsl:template>

  <!-- The anchor on this page of the declaration named $key (a dotted name
       with "<" and "{" read as "("), or nothing. Overloads lead to the first.
       Crefs are few, so this searches the file instead of keeping a key. -->
  <xsl:template name="local-id">
    <xsl:param name="key"/>
    <xsl:variable name="last"><xsl:call-template name="after-last"><xsl:with-param name="s" select="$key"/><xsl:with-param name="sep" select="'.'"/></xsl:call-template></xsl:variable>
    <xsl:variable name="owner" select="substring($key, 1, string-length($key) - string-length($last) - 1)"/>
    <xsl:variable name="olast"><xsl:call-template name="after-last"><xsl:with-param name="s" select="$owner"/><xsl:with-param name="sep" select="'.'"/></xsl:call-template></xsl:variable>
    <xsl:variable name="oowner" select="substring($owner, 1, string-length($owner) - string-length($olast) - 1)"/>
    <xsl:variable name="owners" select="/namespace/*[$owner != ''][translate(@name, '&lt;&gt;{} ', '()()') = $owner]"/>
    <xsl:variable name="outer" select="/namespace/*[$oowner != ''][translate(@name, '&lt;&gt;{} ', '()()') = $oowner]/members/*[@name = $olast]"/>
    <xsl:variable name="hit"
                  select="(/namespace/*[@name][not(self::contains)][translate(@name, '&lt;&gt;{} ', '()()') = $key]
                           [not(self::const and key('enum-value', concat(@type, '|', @name)) and normalize-space(value) = @name)]
                          | /namespace/enum/element[@name = $key]
                          | $owners/members/*[@name = $last] | $outer/members/*[@name = $last]
                          | ($owners | $outer)/*[@name = $last][self::field or self::procedure or self::function
                             or self::constructor or self::destructor or self::property or self::event
                             or self::const or self::element[parent::enum]])[1]"/>
    <xsl:for-each select="$hit"><xsl:call-template name="id-of"/></xsl:for-each>
  </xsl:template>

  <!-- The href for cref $name whose leading unit name is $prefix or a
       shorter dotted prefix of it; the rest becomes the anchor. -->
  <xsl:template name="cref-page">
    <xsl:param name="prefix"/>
    <xsl:param name="name"/>
    <xsl:if test="$linked and $prefix != '' and $prefix != $unit">
      <xsl:variable name="p">
        <xsl:call-template name="find-page"><xsl:with-param name="name" select="$prefix"/></xsl:call-template>
      </xsl:variable>
      <xsl:choose>
        <xsl:when test="$p != ''">
          <xsl:call-template name="href-to"><xsl:with-param name="path" select="$p"/></xsl:call-template>
          <xsl:if test="string-length($name) &gt; string-length($prefix) + 1">
            <xsl:value-of select="concat('#', translate(substring($name, string-length($prefix) + 2), '&lt;&gt;{} ', '()()'))"/>
          </xsl:if>
        </xsl:when>
        <xsl:when test="contains($prefix, '.')">
          <xsl:variable name="last">
            <xsl:call-template name="after-last"><xsl:with-param name="s" select="$prefix"/><xsl:with-param name="sep" select="'.'"/></xsl:call-template>
          </xsl:variable>
          <xsl:call-template name="cref-page">
            <xsl:with-param name="prefix" select="substring($prefix, 1, string-length($prefix) - string-length($last) - 1)"/>
            <xsl:with-param name="name" select="$name"/>
          </xsl:call-template>
        </xsl:when>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <!-- ===================================================================
       Doc comments
       =================================================================== -->

  <xsl:template match="devnotes" mode="doc">
    <div class="doc"><xsl:apply-templates mode="doc"/></div>
  </xsl:template>

  <!-- The notes of a signature's parts carry a label saying which part. -->
  <xsl:template match="retval/devnotes" mode="doc">
    <div class="doc result"><span class="label">Result</span><xsl:apply-templates mode="doc"/></div>
  </xsl:template>

  <xsl:template match="parameter/devnotes" mode="doc">
    <div class="doc"><span class="label"><xsl:value-of select="../@name"/></span><xsl:apply-templates mode="doc"/></div>
  </xsl:template>

  <xsl:template match="element/devnotes" mode="doc">
    <div class="doc"><span class="label">Element</span><xsl:apply-templates mode="doc"/></div>
  </xsl:template>

  <xsl:template match="summary | remarks" mode="doc">
    <div class="{local-name()}"><xsl:apply-templates mode="doc"/></div>
  </xsl:template>

  <xsl:template match="para | p" mode="doc">
    <div class="para"><xsl:apply-templates mode="doc"/></div>
  </xsl:template>

  <xsl:template match="c" mode="doc">
    <code><xsl:apply-templates mode="doc"/></code>
  </xsl:template>

  <xsl:template match="b | strong" mode="doc">
    <strong><xsl:apply-templates mode="doc"/></strong>
  </xsl:template>

  <xsl:template match="i | em" mode="doc">
    <em><xsl:apply-templates mode="doc"/></em>
  </xsl:template>

  <xsl:template match="br" mode="doc"><br/></xsl:template>

  <xsl:template match="paramref[normalize-space(@name) = ''] | typeparamref[normalize-space(@name) = '']" mode="doc">
    <xsl:apply-templates mode="doc"/>
  </xsl:template>

  <xsl:template match="paramref | typeparamref" mode="doc">
    <code class="pref"><xsl:value-of select="normalize-space(@name)"/><xsl:apply-templates mode="doc"/></code>
  </xsl:template>

  <xsl:template match="code" mode="doc">
    <pre><code><xsl:call-template name="code-lines"><xsl:with-param name="s" select="string(.)"/></xsl:call-template></code></pre>
  </xsl:template>

  <xsl:template match="see" mode="doc">
    <xsl:choose>
      <xsl:when test="@cref">
        <xsl:call-template name="cref"><xsl:with-param name="cref" select="@cref"/><xsl:with-param name="label" select="string(.)"/></xsl:call-template>
      </xsl:when>
      <xsl:when test="starts-with(normalize-space(@href), 'https://') or starts-with(normalize-space(@href), 'http://')">
        <a href="{normalize-space(@href)}">
          <xsl:choose>
            <xsl:when test="normalize-space(.) != ''"><xsl:apply-templates mode="doc"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="normalize-space(@href)"/></xsl:otherwise>
          </xsl:choose>
        </a>
      </xsl:when>
      <xsl:when test="@langword"><code><xsl:value-of select="@langword"/></code></xsl:when>
      <xsl:otherwise><xsl:apply-templates mode="doc"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Runs of seealso, param, typeparam and exception become one list each,
       at the place of the first of the run. -->
  <xsl:template match="seealso" mode="doc">
    <xsl:if test="not(preceding-sibling::*[1][self::seealso])">
      <div class="seealso">
        <span class="label">See also</span>
        <xsl:for-each select=". | following-sibling::seealso[generate-id(preceding-sibling::*[not(self::seealso)][1]) = generate-id(current()/preceding-sibling::*[not(self::seealso)][1])]">
          <xsl:choose>
            <xsl:when test="@cref"><xsl:call-template name="cref"><xsl:with-param name="cref" select="@cref"/><xsl:with-param name="label" select="string(.)"/></xsl:call-template></xsl:when>
            <xsl:otherwise><xsl:apply-templates mode="doc"/></xsl:otherwise>
          </xsl:choose>
          <xsl:if test="position() != last()">, </xsl:if>
        </xsl:for-each>
      </div>
    </xsl:if>
  </xsl:template>

  <xsl:template match="param | typeparam" mode="doc">
    <xsl:variable name="kind" select="local-name()"/>
    <xsl:if test="not(preceding-sibling::*[1][local-name() = $kind])">
      <dl class="params">
        <xsl:for-each select=". | following-sibling::*[local-name() = $kind][generate-id(preceding-sibling::*[local-name() != $kind][1]) = generate-id(current()/preceding-sibling::*[local-name() != $kind][1])]">
          <dt><code class="pref"><xsl:value-of select="normalize-space(@name)"/></code></dt>
          <dd><xsl:apply-templates mode="doc"/></dd>
        </xsl:for-each>
      </dl>
    </xsl:if>
  </xsl:template>

  <xsl:template match="exception" mode="doc">
    <xsl:if test="not(preceding-sibling::*[1][self::exception])">
      <div class="raises">
        <span class="label">Raises</span>
        <ul>
          <xsl:for-each select=". | following-sibling::exception[generate-id(preceding-sibling::*[not(self::exception)][1]) = generate-id(current()/preceding-sibling::*[not(self::exception)][1])]">
            <li>
              <xsl:call-template name="cref"><xsl:with-param name="cref" select="@cref"/></xsl:call-template>
              <xsl:if test="normalize-space(.) != ''"><xsl:text> </xsl:text><xsl:apply-templates mode="doc"/></xsl:if>
            </li>
          </xsl:for-each>
        </ul>
      </div>
    </xsl:if>
  </xsl:template>

  <xsl:template match="returns[not(normalize-space() or *)] | value[not(normalize-space() or *)]" mode="doc"/>

  <xsl:template match="returns | value | example | note" mode="doc">
    <div class="{local-name()}">
      <span class="label">
        <xsl:choose>
          <xsl:when test="self::returns">Returns</xsl:when>
          <xsl:when test="self::value">Value</xsl:when>
          <xsl:when test="self::example">Example</xsl:when>
          <xsl:otherwise>Note</xsl:otherwise>
        </xsl:choose>
      </span>
      <xsl:apply-templates mode="doc"/>
    </div>
  </xsl:template>

  <xsl:template match="list" mode="doc">
    <xsl:choose>
      <xsl:when test="@type = 'table'">
        <table class="list">
          <xsl:if test="listheader">
            <thead>
              <xsl:for-each select="listheader">
                <tr><th><xsl:apply-templates select="term" mode="doc"/></th><th><xsl:apply-templates select="description" mode="doc"/></th></tr>
              </xsl:for-each>
            </thead>
          </xsl:if>
          <tbody>
            <xsl:for-each select="item">
              <tr>
                <xsl:choose>
                  <xsl:when test="term or description">
                    <td><xsl:apply-templates select="term" mode="doc"/></td>
                    <td><xsl:apply-templates select="description" mode="doc"/></td>
                  </xsl:when>
                  <xsl:otherwise><td colspan="2"><xsl:apply-templates mode="doc"/></td></xsl:otherwise>
                </xsl:choose>
              </tr>
            </xsl:for-each>
          </tbody>
        </table>
      </xsl:when>
      <xsl:when test="@type = 'number'">
        <ol class="list"><xsl:apply-templates select="listheader | item" mode="list-item"/></ol>
      </xsl:when>
      <xsl:otherwise>
        <ul class="list"><xsl:apply-templates select="listheader | item" mode="list-item"/></ul>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="listheader | item" mode="list-item">
    <li>
      <xsl:if test="self::listheader"><xsl:attribute name="class">lh</xsl:attribute></xsl:if>
      <xsl:choose>
        <xsl:when test="term and description">
          <strong><xsl:apply-templates select="term" mode="doc"/></strong>
          <xsl:text> — </xsl:text>
          <xsl:apply-templates select="description" mode="doc"/>
        </xsl:when>
        <xsl:otherwise><xsl:apply-templates mode="doc"/></xsl:otherwise>
      </xsl:choose>
    </li>
  </xsl:template>

  <xsl:template match="term | description" mode="doc">
    <xsl:apply-templates mode="doc"/>
  </xsl:template>

  <!-- Any other tag stands for its text. -->
  <xsl:template match="*" mode="doc">
    <xsl:apply-templates mode="doc"/>
  </xsl:template>

  <!-- Text inside tags flows as prose: its white space collapses, and a
       space at either end is kept so that the words around an inline tag
       stay apart. Text straight under devnotes is the author's free text
       (often with no tags at all, or several declarations' comments in a
       row): its lines are kept. -->
  <xsl:template match="text()" mode="doc">
    <xsl:variable name="t" select="normalize-space(.)"/>
    <xsl:choose>
      <xsl:when test="$t = ''">
        <xsl:if test="position() != 1 and position() != last()"><xsl:text> </xsl:text></xsl:if>
      </xsl:when>
      <xsl:otherwise>
        <xsl:if test="position() != 1 and normalize-space(substring(., 1, 1)) = ''"><xsl:text> </xsl:text></xsl:if>
        <xsl:choose>
          <!-- Free text: a line after the first one that is not blank. -->
          <xsl:when test="parent::devnotes and normalize-space(substring-after(substring-after(., substring($t, 1, 1)), '&#10;')) != ''">
            <span class="free"><xsl:call-template name="lines"><xsl:with-param name="s" select="."/></xsl:call-template></span>
          </xsl:when>
          <xsl:otherwise><xsl:value-of select="$t"/></xsl:otherwise>
        </xsl:choose>
        <xsl:if test="position() != last() and normalize-space(substring(., string-length(.))) = ''"><xsl:text> </xsl:text></xsl:if>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Free text keeps its lines (the span shows them with white-space:
       pre-line): each line trimmed, blank lines at either end dropped, inner
       runs of them folded into one. -->
  <xsl:template name="lines">
    <xsl:param name="s"/>
    <xsl:param name="started" select="false()"/>
    <xsl:param name="blank" select="false()"/>
    <xsl:if test="string-length($s) &gt; 0">
      <xsl:variable name="text" select="normalize-space(substring-before(concat($s, $nl), $nl))"/>
      <xsl:choose>
        <xsl:when test="$text = ''">
          <xsl:call-template name="lines">
            <xsl:with-param name="s" select="substring-after($s, $nl)"/>
            <xsl:with-param name="started" select="$started"/>
            <xsl:with-param name="blank" select="$started"/>
          </xsl:call-template>
        </xsl:when>
        <xsl:otherwise>
          <xsl:if test="$started"><xsl:value-of select="$nl"/></xsl:if>
          <xsl:if test="$blank"><xsl:value-of select="$nl"/></xsl:if>
          <xsl:value-of select="$text"/>
          <xsl:call-template name="lines">
            <xsl:with-param name="s" select="substring-after($s, $nl)"/>
            <xsl:with-param name="started" select="true()"/>
          </xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <!-- A code block keeps its lines and their relative indentation: the
       indentation of its first line comes off every line, and blank lines
       at either end are dropped. -->
  <xsl:template name="code-lines">
    <xsl:param name="s"/>
    <xsl:param name="indent" select="-1"/>
    <xsl:param name="pending" select="0"/>
    <xsl:param name="started" select="false()"/>
    <xsl:if test="string-length($s) &gt; 0">
      <xsl:variable name="line" select="translate(substring-before(concat($s, $nl), $nl), '&#13;', '')"/>
      <xsl:variable name="rest" select="substring-after($s, $nl)"/>
      <xsl:choose>
        <xsl:when test="normalize-space($line) = ''">
          <xsl:call-template name="code-lines">
            <xsl:with-param name="s" select="$rest"/>
            <xsl:with-param name="indent" select="$indent"/>
            <xsl:with-param name="pending" select="$pending + number($started)"/>
            <xsl:with-param name="started" select="$started"/>
          </xsl:call-template>
        </xsl:when>
        <xsl:otherwise>
          <xsl:variable name="lead" select="string-length(substring-before($line, substring(normalize-space($line), 1, 1)))"/>
          <xsl:variable name="cut">
            <xsl:choose>
              <xsl:when test="$indent &lt; 0 or $lead &lt; $indent"><xsl:value-of select="$lead"/></xsl:when>
              <xsl:otherwise><xsl:value-of select="$indent"/></xsl:otherwise>
            </xsl:choose>
          </xsl:variable>
          <xsl:if test="$started"><xsl:value-of select="$nl"/></xsl:if>
          <xsl:call-template name="repeat"><xsl:with-param name="s" select="$nl"/><xsl:with-param name="n" select="$pending"/></xsl:call-template>
          <xsl:value-of select="substring($line, $cut + 1)"/>
          <xsl:call-template name="code-lines">
            <xsl:with-param name="s" select="$rest"/>
            <xsl:with-param name="indent">
              <xsl:choose>
                <xsl:when test="$indent &lt; 0"><xsl:value-of select="$lead"/></xsl:when>
                <xsl:otherwise><xsl:value-of select="$indent"/></xsl:otherwise>
              </xsl:choose>
            </xsl:with-param>
            <xsl:with-param name="started" select="true()"/>
          </xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <!-- ===================================================================
       String helpers
       =================================================================== -->

  <xsl:template name="after-last">
    <xsl:param name="s"/>
    <xsl:param name="sep"/>
    <xsl:choose>
      <xsl:when test="contains($s, $sep)">
        <xsl:call-template name="after-last"><xsl:with-param name="s" select="substring-after($s, $sep)"/><xsl:with-param name="sep" select="$sep"/></xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$s"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A qualified or generic name with a line-break opportunity after each
       "." and "<", so that a narrow column breaks it between its parts
       rather than inside one. -->
  <xsl:template name="breakable">
    <xsl:param name="s"/>
    <xsl:choose>
      <xsl:when test="not(contains($s, '.') or contains($s, '&lt;'))"><xsl:value-of select="$s"/></xsl:when>
      <xsl:otherwise>
        <xsl:variable name="dot" select="substring-before(concat($s, '.'), '.')"/>
        <xsl:variable name="lt" select="substring-before(concat($s, '&lt;'), '&lt;')"/>
        <xsl:variable name="head">
          <xsl:choose>
            <xsl:when test="string-length($dot) &lt; string-length($lt)"><xsl:value-of select="$dot"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="$lt"/></xsl:otherwise>
          </xsl:choose>
        </xsl:variable>
        <xsl:value-of select="substring($s, 1, string-length($head) + 1)"/>
        <!-- Written as text: the HTML serialiser would add an end tag. -->
        <xsl:text disable-output-escaping="yes">&lt;wbr&gt;</xsl:text>
        <xsl:call-template name="breakable"><xsl:with-param name="s" select="substring($s, string-length($head) + 2)"/></xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="repeat">
    <xsl:param name="s"/>
    <xsl:param name="n"/>
    <xsl:if test="$n &gt; 0">
      <xsl:value-of select="$s"/>
      <xsl:call-template name="repeat"><xsl:with-param name="s" select="$s"/><xsl:with-param name="n" select="$n - 1"/></xsl:call-template>
    </xsl:if>
  </xsl:template>

  <xsl:template name="replace">
    <xsl:param name="s"/>
    <xsl:param name="what"/>
    <xsl:param name="by"/>
    <xsl:choose>
      <xsl:when test="contains($s, $what)">
        <xsl:value-of select="concat(substring-before($s, $what), $by)"/>
        <xsl:call-template name="replace"><xsl:with-param name="s" select="substring-after($s, $what)"/><xsl:with-param name="what" select="$what"/><xsl:with-param name="by" select="$by"/></xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$s"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- ===================================================================
       Style and script
       =================================================================== -->

  <xsl:template name="css">
    <style>
:root{--fg:#1d232b;--muted:#5f6873;--bg:#fff;--panel:#f4f6f8;--line:#d9dee4;--accent:#2358a6;--kw:#7a3e9d;--val:#1f7a4d;--hl:#fff3b8}
@media (prefers-color-scheme:dark){:root{--fg:#e1e4e8;--muted:#98a1ad;--bg:#15181c;--panel:#1d2127;--line:#323841;--accent:#7fb0f5;--kw:#d19bf0;--val:#79d19f;--hl:#3b3520}}
*{box-sizing:border-box}
[hidden],.f-out,.hide-np .np{display:none!important}
body{margin:0;color:var(--fg);background:var(--bg);font:15px/1.5 system-ui,-apple-system,"Segoe UI",Roboto,"Noto Sans","DejaVu Sans",sans-serif}
code,pre,.card h3,.chain,.alias,.names,.anc h4,.refdocs dt,ul.units,#run ul,.elements{font-family:ui-monospace,"DejaVu Sans Mono",Consolas,monospace}
code,pre{font-size:13px}
header,main,footer{max-width:1240px;padding:0 24px}
.side{padding:12px 24px}
header{padding-top:24px;padding-bottom:12px;border-bottom:3px solid var(--accent)}
.project{margin:0 0 4px;font-weight:600;color:var(--accent)}
.what{margin:0;text-transform:uppercase;letter-spacing:.08em;font-size:12px;color:var(--muted)}
h1{margin:2px 0 4px;font-size:30px;overflow-wrap:anywhere}
.meta{margin:0;color:var(--muted)}
.meta b{color:var(--fg)}
a{color:var(--accent);text-decoration:none}
a:hover{text-decoration:underline}
a.h{color:var(--muted);font:normal 13px system-ui,sans-serif;opacity:.7;padding:0 .2em}
a.h:hover{opacity:1;color:var(--accent)}
.tools{display:flex;flex-wrap:wrap;gap:6px 12px;align-items:center;margin-bottom:10px;font-size:13px}
.tools input[type=search],.uq{flex:1 1 100%;width:100%;padding:6px 8px;font:inherit;font-size:14px;color:var(--fg);background:var(--bg);border:1px solid var(--line);border-radius:6px}
.tools button{font:inherit;padding:3px 10px;color:var(--fg);background:var(--panel);border:1px solid var(--line);border-radius:6px;cursor:pointer}
.tools button[aria-pressed=true]{background:var(--accent);border-color:var(--accent);color:var(--bg)}
.side details{margin:0 0 10px}
.side summary{cursor:pointer;font-size:13px;font-weight:600;text-transform:uppercase;letter-spacing:.06em;color:var(--muted);padding:2px 0}
.side ul{margin:4px 0;padding:0;list-style:none}
.side small{color:var(--muted)}
#run ul{max-height:45vh;overflow:auto;font-size:13px;margin-top:6px}
#run li{padding:1px 0;overflow-wrap:anywhere}
#run li.dir{margin-top:6px;color:var(--muted);font-size:12px}
#run a[aria-current]{font-weight:700;color:var(--fg)}
.toc>details>ul>li{margin:0 0 6px}
.names{font-size:13px;line-height:1.6;padding-left:10px!important;border-left:2px solid var(--line)}
.names a{overflow-wrap:anywhere}
section{margin:28px 0}
h2{font-size:22px;border-bottom:1px solid var(--line);padding-bottom:4px}
h2 small,h3 small{color:var(--muted);font-weight:normal;font-size:14px}
h3.others{font-size:16px}
.card{border:1px solid var(--line);border-radius:8px;padding:14px 16px;margin:18px 0;background:var(--bg)}
.card h3{margin:0 0 6px;font-size:19px;overflow-wrap:anywhere}
.nested .card{margin-left:18px;border-style:dashed}
.chain,.alias{margin:4px 0;font-size:14px;overflow-wrap:anywhere}
.label{display:inline-block;margin-right:.6em;font:600 11px system-ui,sans-serif;text-transform:uppercase;letter-spacing:.05em;color:var(--muted)}
table{width:100%;border-collapse:collapse;margin:10px 0;font-size:14px}
table.members,table.decls{table-layout:fixed}
th{text-align:left;font-size:12px;text-transform:uppercase;letter-spacing:.04em;color:var(--muted);border-bottom:2px solid var(--line);padding:4px 8px}
td{vertical-align:top;border-bottom:1px solid var(--line);padding:5px 8px;overflow-wrap:anywhere}
tbody tr:hover{background:var(--panel)}
:target,tr:target{background:var(--hl)}
td.kind{color:var(--muted);overflow-wrap:normal}
table.members th:nth-child(1){width:112px}
table.members th:nth-child(2){width:92px}
table.members th:nth-child(3){width:52%}
table.decls th:nth-child(1){width:25%}
table.decls th:nth-child(2){width:14%}
table.vars th:nth-child(2){width:34%}
.kw{color:var(--kw)}
.name{font-weight:600}
.val,td.value code{color:var(--val)}
.dir{color:var(--muted);font-style:italic}
.where{display:block;font-size:11px;color:var(--muted)}
.where a{color:inherit;text-decoration:underline dotted}
.vis{display:inline-block;padding:0 6px;border-radius:9px;font:11px/18px system-ui,sans-serif;white-space:nowrap;background:var(--panel);border:1px solid var(--line);color:var(--muted)}
.vis-public{color:#1f7a4d;border-color:#9fd3b6}
.vis-published{color:#2358a6;border-color:#a6c3ec}
.vis-protected,.vis-strict-protected{color:#9a6700;border-color:#e6cf8f}
.vis-private,.vis-class-private,.vis-strict-private{color:#9e3a3a;border-color:#e2b0b0}
.doc{margin:2px 0;overflow-wrap:anywhere}
.doc+.doc{margin-top:6px}
.doc.result{font-size:12px;color:var(--muted)}
.free{white-space:pre-line}
.summary,.remarks,.para,.returns,.value,.example,.note,.seealso,.raises{margin:0 0 4px}
.note{border-left:3px solid var(--accent);padding:2px 8px;background:var(--panel)}
.doc pre{margin:6px 0;padding:8px 10px;background:var(--bg);border:1px solid var(--line);border-radius:6px;overflow-x:auto;white-space:pre}
.doc code.pref,.doc .ref code{font-weight:600}
dl.params{margin:4px 0;display:grid;grid-template-columns:auto 1fr;gap:0 10px}
dl.params dt,dl.params dd{margin:0}
.raises ul,.doc ul,.doc ol{margin:2px 0;padding-left:20px}
table.list{font-size:13px;margin:6px 0}
li.lh{list-style:none;font-weight:600}
.card>.doc{margin:8px 0;padding:6px 10px;background:var(--panel);border-radius:6px}
details.inherited{margin-top:10px;border-top:1px dashed var(--line);padding-top:6px;font-size:13px}
details.inherited summary{cursor:pointer;color:var(--muted)}
.anc h4{margin:10px 0 2px;font-size:14px}
.anc h4 small{color:var(--muted);font-weight:normal}
.refs{margin:2px 0;line-height:1.6;overflow-wrap:anywhere}
.refdocs{margin:4px 0 0 12px}
.refdocs dt{font-weight:600}
.refdocs dd{margin:0 0 4px 16px}
ul.units{columns:4 220px;overflow-wrap:anywhere;padding-left:18px;font-size:13px}
ul.index{padding-left:18px;overflow-wrap:anywhere}
ul.index li{margin:0 0 6px}
a.unit{font:600 14px ui-monospace,"DejaVu Sans Mono",Consolas,monospace}
.gist{display:block;color:var(--muted);font-size:14px}
.elements{font-size:12px;color:var(--muted)}
.muted{color:var(--muted)}
.empty{color:var(--muted);font-style:italic}
.search{position:relative;margin-top:10px;max-width:520px}
.search input{width:100%;padding:6px 8px;font:inherit;font-size:14px;color:var(--fg);background:var(--bg);border:1px solid var(--line);border-radius:6px}
.search ol{position:absolute;z-index:20;left:0;right:0;margin:2px 0 0;padding:4px 0;list-style:none;max-height:60vh;overflow:auto;background:var(--bg);border:1px solid var(--line);border-radius:6px;box-shadow:0 4px 14px rgba(0,0,0,.18);font-size:14px}
.search li{padding:3px 10px;overflow-wrap:anywhere}
.search li a{font-family:ui-monospace,"DejaVu Sans Mono",Consolas,monospace;font-weight:600}
.search li a:focus{outline:2px solid var(--accent);outline-offset:1px}
.search li small{color:var(--muted)}
p.go{margin:16px 0}
footer{margin-top:40px;padding-top:10px;padding-bottom:30px;border-top:1px solid var(--line);font-size:12px;color:var(--muted)}
@media (min-width:1000px){
body.entry{display:block}
body{display:grid;grid-template-columns:300px minmax(0,1fr);grid-template-rows:auto auto 1fr;grid-template-areas:"side head" "side main" "side foot";align-items:start}
header{grid-area:head}main{grid-area:main}footer{grid-area:foot}
.side{grid-area:side;grid-row:1/4;position:sticky;top:0;height:100vh;overflow:auto;border-right:1px solid var(--line);padding-top:20px}
}
@media (max-width:700px){
header,main,footer,.side{padding-left:12px;padding-right:12px}
h1{font-size:24px}
table.members,table.decls,table.members>tbody,table.decls>tbody,table.members>tbody>tr,table.decls>tbody>tr,table.members>tbody>tr>td,table.decls>tbody>tr>td{display:block;width:auto}
table.members>thead,table.decls>thead{display:none}
table.members>tbody>tr,table.decls>tbody>tr{border:1px solid var(--line);border-radius:6px;padding:6px 10px;margin:8px 0}
table.members>tbody>tr>td,table.decls>tbody>tr>td{border:0;padding:2px 0}
table.members td.kind,table.members td.vis-cell,table.decls td.kind{display:inline-block;margin-right:8px;font-size:12px}
.card{padding:10px 12px}
.nested .card{margin-left:6px}
dl.params{display:block}
dl.params dd{margin:0 0 4px 12px}
}
@media print{
.side,a.h,#run{display:none!important}
body{display:block}
header,main,footer{max-width:none}
.f-out,.hide-np .np{display:revert!important}
a{color:inherit}
.card{break-inside:avoid-page}
}
    </style>
  </xsl:template>

  <!-- ===================================================================
       The run's search index and entry page. Veltrane takes the run:part
       and run:data elements out of each page, writes the parts' texts into
       the named files and collects the data into one document, from which
       the modes run:files and run:file make index.<ext> at the end. Under
       other processors none is made.
       =================================================================== -->

  <xsl:param name="run:file" select="''"/>

  <!-- A search box; its script loads the part of the index for the first
       three letters typed. -->
  <xsl:template name="search-box">
    <div class="search" data-root="{$up}" hidden="">
      <input type="search" placeholder="Search all units" aria-label="Search every unit of this run" autocomplete="off" aria-controls="sr" aria-expanded="false"/>
      <ol id="sr" role="listbox" aria-label="Search results" hidden=""></ol>
    </div>
  </xsl:template>

  <!-- What this page gives to the run's search index and entry page; the
       run takes it out of the page. Each declaration is a call
       VE(name, element[, anchor]) in the index file of the first three
       characters of its name (ASCII letters in lower case, "_" for
       punctuation; the search script makes the same key), after a call
       VP(page) for this page. A file over 400,000 bytes is split between
       pages into search/abc.js, search/abc.2.js ..., each but the last
       ending with VN(next file). All of them are lines of one part, which
       the run files by their keys: one element for the page instead of one
       for each entry. Written with selects only and no template calls:
       this runs for every declaration of every page. -->
  <xsl:variable name="ix-lead" select="concat('VP(&quot;', str:encode-uri($run:page, false()), '&quot;);&#10;')"/>
  <!-- The file key: the first three characters of a name, capitals in
       lower case (ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic) and
       these punctuation marks as "_", folded by the run with this table
       (key-from, key-to) as translate() would. The script makes the same key from
       what is typed. Small letters and digits stand for themselves early in
       the table: translate looks each character up from its start. Names hold no quote or backslash, so they go into the
       script's strings as they are. -->
  <xsl:variable name="ix-wide-from" select="'&ix-wide-from;'"/>
  <xsl:variable name="ix-wide-to" select="'&ix-wide-to;'"/>

  <xsl:template name="run-index">
    <xsl:if test="$search = 'yes'">
      <!-- Lines of entries: a key, a tab, the entry. The run files each
           under the first three characters of its key, folded with the
           table (key-from, key-to) as translate() would, and, for the
           declarations, also under those of each hump of their names
           (Buffer and Out in FlushBufferOut): a capital after a character
           that is not one. The parts inside take the attributes of this one. -->
      <run:part head="/* veltrane:run-file: search index */&#10;" lead="{$ix-lead}" page-bytes="{$search-page-bytes}" next="VN(&quot;{{next}}&quot;);&#10;">
        <!-- The unit, also under each later step of a dotted name. -->
        <run:part files="search/*_.js" key-length="3">
          <xsl:attribute name="key-from">&ix-from;</xsl:attribute>
          <xsl:attribute name="key-to">&ix-to;</xsl:attribute>
          <xsl:for-each select="/namespace">
            <xsl:variable name="unit-entry" select="concat('&#9;VE(&quot;', @name, '&quot;,&quot;namespace', substring('*', 1, count(contains[1])), '&quot;,&quot;&quot;);&#10;')"/>
            <xsl:value-of select="concat(@name, $unit-entry)"/>
            <xsl:for-each select="str:tokenize(@name, '.')[position() &gt; 1][translate(substring(., 1, 3), '&ix-from;', '&ix-to;') != translate(substring(current()/@name, 1, 3), '&ix-from;', '&ix-to;')]">
              <xsl:value-of select="concat(., $unit-entry)"/>
            </xsl:for-each>
          </xsl:for-each>
        </run:part>
        <run:part files="search/*_.js" key-length="3" key-starts="ABCDEFGHIJKLMNOPQRSTUVWXYZ&ix-wide-from;">
          <xsl:attribute name="key-from">&ix-from;</xsl:attribute>
          <xsl:attribute name="key-to">&ix-to;</xsl:attribute>
          <!-- The anchor is left to the script: the name with "(" and ")" for
               "<" and ">", and "-2", "-3", ... for the second and later
               declarations of one name on the page, overloads as id-of numbers
               them. A name with a type's prefix letter and a capital after it
               (TList, IStream, EError, PItem) is also filed without the
               letter: a character after it that the table drops (&#127;)
               makes the rest a hump. -->
          <xsl:for-each select="/namespace/*[@name][not(self::contains)]">
            <xsl:choose>
              <xsl:when test="contains('TIEP', substring(@name, 1, 1)) and substring(@name, 2, 1) != '' and contains($upper, substring(@name, 2, 1))">
                <xsl:value-of select="concat(substring(@name, 1, 1), '&#127;', substring(@name, 2), '&#9;VE(&quot;', @name, '&quot;,&quot;', local-name(), '&quot;);&#10;')"/>
              </xsl:when>
              <xsl:otherwise>
                <xsl:value-of select="concat(@name, '&#9;VE(&quot;', @name, '&quot;,&quot;', local-name(), '&quot;);&#10;')"/>
              </xsl:otherwise>
            </xsl:choose>
            <xsl:variable name="type" select="concat('&#9;VE(&quot;', @name, '.')"/>
            <xsl:for-each select="members/*[@name]">
              <xsl:value-of select="concat(@name, $type, @name, '&quot;,&quot;', local-name(), '&quot;);&#10;')"/>
            </xsl:for-each>
          </xsl:for-each>
          <!-- Types nested deeper: rare. -->
          <xsl:for-each select="/namespace/*/members/*/members//*[@name][parent::members]">
            <xsl:variable name="full"><xsl:call-template name="full-name"/></xsl:variable>
            <xsl:variable name="anchor"><xsl:call-template name="id-of"/></xsl:variable>
            <xsl:value-of select="concat(@name, '&#9;VE(&quot;', $full, '&quot;,&quot;', local-name(), '&quot;,&quot;', $anchor, '&quot;);&#10;')"/>
          </xsl:for-each>
        </run:part>
      </run:part>
    </xsl:if>
    <run:data>
      <u n="{/namespace/@name}" p="{$run:page}">
        <xsl:if test="/namespace/contains"><xsl:attribute name="program">yes</xsl:attribute></xsl:if>
        <xsl:call-template name="gist"><xsl:with-param name="notes" select="/namespace/devnotes"/></xsl:call-template>
      </u>
    </run:data>
  </xsl:template>

  <!-- The first sentence of an overview, at most 200 characters. -->
  <xsl:template name="gist">
    <xsl:param name="notes"/>
    <xsl:if test="$notes">
      <xsl:variable name="text">
        <xsl:choose>
          <xsl:when test="$notes/summary"><xsl:value-of select="normalize-space($notes/summary)"/></xsl:when>
          <xsl:otherwise>
            <xsl:call-template name="first-paragraph"><xsl:with-param name="s" select="string($notes)"/></xsl:call-template>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:variable>
      <xsl:variable name="sentence">
        <xsl:choose>
          <xsl:when test="contains($text, '. ')"><xsl:value-of select="concat(substring-before($text, '. '), '.')"/></xsl:when>
          <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
        </xsl:choose>
      </xsl:variable>
      <xsl:choose>
        <xsl:when test="string-length($sentence) &gt; 200"><xsl:value-of select="concat(substring($sentence, 1, 197), '…')"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="$sentence"/></xsl:otherwise>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <!-- The run's own files: the entry page, when any unit has a page. -->
  <xsl:template match="/" mode="run:files">
    <xsl:if test="run:index/run:source/u">
      <run:file name="index.{run:index/@extension}"/>
    </xsl:if>
  </xsl:template>

  <!-- The entry page: headed by the program or package and leading to its
       page when the run has exactly one, and listing the run's programs,
       packages and units. -->
  <xsl:template match="/" mode="run:file">
    <xsl:variable name="units" select="run:index/run:source/u"/>
    <xsl:variable name="programs" select="$units[@program]"/>
    <xsl:text disable-output-escaping="yes">&lt;!DOCTYPE html&gt;&#10;</xsl:text>
    <html lang="en">
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=utf-8"/>
        <meta name="viewport" content="width=device-width, initial-scale=1"/>
        <meta name="generator" content="Veltrane (veltrane:run-file)"/>
        <title>
          <xsl:choose>
            <xsl:when test="count($programs) = 1"><xsl:value-of select="$programs/@n"/></xsl:when>
            <xsl:otherwise>Units</xsl:otherwise>
          </xsl:choose>
          <xsl:choose>
            <xsl:when test="$project-title != ''"> — <xsl:value-of select="$project-title"/></xsl:when>
            <xsl:otherwise> — Delphi documentation</xsl:otherwise>
          </xsl:choose>
        </title>
        <xsl:call-template name="css"/>
      </head>
      <body class="entry">
        <header id="sec-top">
          <xsl:if test="$project-title != ''"><p class="project"><xsl:value-of select="$project-title"/></p></xsl:if>
          <p class="what">Documentation</p>
          <h1>
            <xsl:choose>
              <xsl:when test="count($programs) = 1"><xsl:value-of select="$programs/@n"/></xsl:when>
              <xsl:otherwise>Programs, packages and units</xsl:otherwise>
            </xsl:choose>
          </h1>
          <p class="meta">
            <xsl:value-of select="count($units)"/>
            <xsl:text> pages</xsl:text>
            <xsl:call-template name="stat"><xsl:with-param name="n" select="count($programs)"/><xsl:with-param name="one">program or package</xsl:with-param><xsl:with-param name="many">programs and packages</xsl:with-param></xsl:call-template>
            <xsl:call-template name="stat"><xsl:with-param name="n" select="count($units) - count($programs)"/><xsl:with-param name="one">unit</xsl:with-param><xsl:with-param name="many">units</xsl:with-param></xsl:call-template>
          </p>
          <xsl:if test="$search = 'yes'"><xsl:call-template name="search-box"/></xsl:if>
        </header>
        <main>
          <xsl:if test="count($programs) = 1">
            <p class="go">The program's or package's page: <a class="unit" href="{str:encode-uri($programs/@p, false())}"><xsl:value-of select="$programs/@n"/></a></p>
          </xsl:if>
          <xsl:if test="$programs">
            <section id="sec-programs">
              <xsl:call-template name="h2"><xsl:with-param name="id">sec-programs</xsl:with-param><xsl:with-param name="title">Programs and packages</xsl:with-param><xsl:with-param name="n" select="count($programs)"/></xsl:call-template>
              <ul class="index"><xsl:apply-templates select="$programs" mode="entry"><xsl:sort select="translate(@n, $upper, $lower)"/><xsl:sort select="@p"/></xsl:apply-templates></ul>
            </section>
          </xsl:if>
          <xsl:if test="$units[not(@program)]">
            <section id="sec-units">
              <xsl:call-template name="h2"><xsl:with-param name="id">sec-units</xsl:with-param><xsl:with-param name="title">Units</xsl:with-param><xsl:with-param name="n" select="count($units[not(@program)])"/></xsl:call-template>
              <ul class="index"><xsl:apply-templates select="$units[not(@program)]" mode="entry"><xsl:sort select="translate(@n, $upper, $lower)"/><xsl:sort select="@p"/></xsl:apply-templates></ul>
            </section>
          </xsl:if>
        </main>
        <footer>Generated from the Delphi compiler's XML documentation.</footer>
        <xsl:call-template name="script"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="u" mode="entry">
    <li>
      <a class="unit" href="{str:encode-uri(@p, false())}"><xsl:value-of select="@n"/></a>
      <xsl:if test="normalize-space(.) != ''"><span class="gist"><xsl:value-of select="."/></span></xsl:if>
    </li>
  </xsl:template>

  <xsl:template name="script">
    <script>
(function () {
  "use strict";
  var d = document, b = d.body;
  function all(sel, root) { return Array.prototype.slice.call((root || d).querySelectorAll(sel)); }
  function low(s) { return (s || "").toLowerCase(); }
  function nameOf(el) { var n = el.querySelector(".name"); return low(n ? n.textContent : el.textContent); }
  var wide = window.matchMedia &amp;&amp; window.matchMedia("(min-width: 1000px)").matches;

  <!-- The run's units, from the list of pages the page carries. -->
  var run = d.getElementById("run");
  if (run) {
    var me = run.getAttribute("data-page") || "", cut = me.lastIndexOf("/") + 1,
        dir = me.slice(0, cut), up = dir.replace(/[^\/]+\//g, "../"),
        dot = me.lastIndexOf("."), ext = dot >= cut ? me.slice(dot) : "",
        list = d.createElement("ul"), units = [];
    var data = d.getElementById("run-pages");
    (data.getAttribute("data-pages") || data.textContent).split("\n").forEach(function (p) {
      if (!p) return;
      var s = p.lastIndexOf("/") + 1, f = p.slice(s);
      if (ext &amp;&amp; f.slice(-ext.length) === ext) f = f.slice(0, -ext.length);
      units.push({ path: p, name: f, dir: p.slice(0, s), key: low(f) });
    });
    <!-- Grouped by folder (the root's first), A-Z inside each. -->
    units.sort(function (x, y) {
      return x.dir !== y.dir ? (x.dir &lt; y.dir ? -1 : 1) : x.key &lt; y.key ? -1 : x.key > y.key ? 1 : 0;
    });
    var frag = d.createDocumentFragment(), folder = "";
    units.forEach(function (u) {
      if (u.dir !== folder) {
        folder = u.dir;
        var head = d.createElement("li");
        head.className = "dir";
        head.textContent = folder;
        frag.appendChild(head);
      }
      var li = d.createElement("li"), a = d.createElement("a"),
          rel = dir &amp;&amp; u.path.indexOf(dir) === 0 ? u.path.slice(dir.length) : up + u.path;
      a.setAttribute("href", rel.split("/").map(encodeURIComponent).join("/"));
      a.textContent = u.name;
      if (u.path === me) a.setAttribute("aria-current", "page");
      li.appendChild(a);
      frag.appendChild(li);
    });
    list.appendChild(frag);
    run.querySelector("details").appendChild(list);
    var total = run.getAttribute("data-total");
    run.querySelector("summary").textContent = total
      ? "Units (" + units.length + " of " + total + ", those around this one)"
      : "Units (" + units.length + ")";
    if (wide) run.querySelector("details").open = true;
    var uq = run.querySelector(".uq");
    uq.addEventListener("input", function () {
      var q = low(uq.value.trim());
      all("li", list).forEach(function (li) { li.hidden = !!q &amp;&amp; (li.className === "dir" || low(li.textContent).indexOf(q) &lt; 0); });
    });
  }

  <!-- Search across the run: the part of the index for the first three
       letters typed comes as a script (no fetch: pages work from file://);
       names that start with the text first, then those that contain it. -->
  var sb = d.querySelector(".search");
  if (sb) {
    sb.hidden = false;
    var sq = sb.querySelector("input"), sr = sb.querySelector("ol"),
        root = sb.getAttribute("data-root") || "", parts = {}, asked = {}, nexts = {},
        kinds = { namespace: "unit", "namespace*": "program or package", struct: "record",
                  classref: "class reference", const: "constant", enum: "enumeration" };
    <!-- Each index file names its page with VP, then its declarations with VE. -->
    var cur = [];
    window.VP = function (page) {
      var src = d.currentScript ? d.currentScript.getAttribute("data-key") : "";
      cur = [page, []];
      (parts[src] = parts[src] || []).push(cur);
    };
    window.VE = function (name, kind, anchor) { cur[1].push(anchor === undefined ? [name, kind] : [name, kind, anchor]); };
    <!-- A large index file ends by naming its next page, loaded when asked for. -->
    window.VN = function (file) {
      var src = d.currentScript ? d.currentScript.getAttribute("data-key") : "";
      nexts[src] = file;
    };
    var load = function (k, file) {
      var s = d.createElement("script");
      s.src = root + file.split("/").map(encodeURIComponent).join("/");
      s.setAttribute("data-key", k);
      s.onload = s.onerror = function () { parts[k] = parts[k] || []; if (typed().k === k) search(); };
      d.head.appendChild(s);
    };
    var more = function () {
      var k = typed().k, file = nexts[k];
      if (!file) return;
      nexts[k] = "";
      load(k, file);
    };
    <!-- As the index makes it: the first three characters, letters of the
         table in lower case, punctuation as "_". -->
    var ixFrom = "<xsl:value-of select="$ix-wide-from"/>", ixTo = "<xsl:value-of select="$ix-wide-to"/>";
    var keyOf = function (text) {
      return Array.from(text).slice(0, 3).map(function (c) {
        var at = ixFrom.indexOf(c);
        return /[A-Z]/.test(c) ? c.toLowerCase() : /[&lt;&gt;{}(),.:;*?|\/\\" ]/.test(c) ? "_" : at >= 0 ? ixTo.charAt(at) : c;
      }).join("");
    };
    <!-- What was typed: "TList.Add" is looked up under "Add" and matched
         against whole names; anything else against each entry's own name
         (a member's without its type's). -->
    var typed = function () {
      var text = sq.value.trim().replace(/\.+$/, ""), dot = text.lastIndexOf(".");
      return { q: low(text), k: keyOf(dot > 0 ? text.slice(dot + 1) : text), whole: dot > 0 };
    };
    var unitOf = function (page) {
      var f = page.slice(page.lastIndexOf("/") + 1);
      try { f = decodeURIComponent(f); } catch (e) {}
      return f.lastIndexOf(".") > 0 ? f.slice(0, f.lastIndexOf(".")) : f;
    };
    var close = function () { sr.hidden = true; sq.setAttribute("aria-expanded", "false"); };
    var search = function () {
      var t = typed(), q = t.q, k = t.k;
      if (!q) { close(); return; }
      if (!parts[k]) {
        if (asked[k]) return;
        asked[k] = true;
        load(k, "search/" + k + "_.js");
        return;
      }
      var first = [], then = [];
      parts[k].forEach(function (part) {
        <!-- Anchors as the page makes them: "(" ")" for "<" ">", "-2", "-3"... for overloads. -->
        var seen = {};
        part[1].forEach(function (e) {
          if (e.length &lt; 3) {
            var n = seen[e[0]] = (seen[e[0]] || 0) + 1;
            e.push(e[0].replace(/[&lt;{]/g, "(").replace(/[&gt;}]/g, ")").replace(/ /g, "") + (n > 1 ? "-" + n : ""));
          }
        });
        part[1].forEach(function (e) {
          var own = low(t.whole || e[1].charAt(0) === "n" ? e[0] : e[0].slice(e[0].lastIndexOf(".") + 1)),
              at = own.indexOf(q);
          if (at === 0) first.push([own, e, part[0]]);
          else if (at > 0) then.push([own, e, part[0]]);
        });
      });
      var order = function (x, y) {
        return x[0].length - y[0].length || (x[0] &lt; y[0] ? -1 : x[0] > y[0] ? 1 : 0) ||
               (x[2] &lt; y[2] ? -1 : x[2] > y[2] ? 1 : 0);
      };
      var hits = first.sort(order).concat(then.sort(order)), frag = d.createDocumentFragment();
      hits.slice(0, 50).forEach(function (h) {
        var li = d.createElement("li"), a = d.createElement("a"), m = d.createElement("small"),
            anchor = h[1][2];
        li.setAttribute("role", "option");
        a.setAttribute("href", root + h[2] + (anchor ? "#" + anchor : ""));
        a.textContent = h[1][0];
        m.textContent = " " + (kinds[h[1][1]] || h[1][1]) + " · " + unitOf(h[2]);
        li.appendChild(a);
        li.appendChild(m);
        frag.appendChild(li);
      });
      if (hits.length > 50 || (!hits.length &amp;&amp; !nexts[k])) {
        var rest = d.createElement("li");
        rest.className = "muted";
        rest.textContent = hits.length ? (hits.length - 50) + " more: type more of the name" : "Nothing found";
        frag.appendChild(rest);
      }
      if (nexts[k]) {
        var further = d.createElement("li"), fa = d.createElement("a");
        fa.className = "more";
        fa.setAttribute("href", "#");
        fa.textContent = hits.length ? "More results…" : "Nothing found yet: search further…";
        further.appendChild(fa);
        frag.appendChild(further);
      }
      sr.textContent = "";
      sr.appendChild(frag);
      sr.hidden = false;
      sq.setAttribute("aria-expanded", "true");
    };
    sq.addEventListener("input", search);
    var links = function () { return all("a", sr); };
    sb.addEventListener("keydown", function (ev) {
      var list = links(), at = list.indexOf(d.activeElement);
      if (ev.key === "ArrowDown" || ev.key === "ArrowUp") {
        ev.preventDefault();
        if (sr.hidden || !list.length) return;
        var next = ev.key === "ArrowDown" ? at + 1 : at - 1;
        if (next &lt; 0) sq.focus(); else list[Math.min(next, list.length - 1)].focus();
      } else if (ev.key === "Enter" &amp;&amp; d.activeElement === sq &amp;&amp; list.length) {
        ev.preventDefault();
        list[0].click();
      } else if (ev.key === "Escape") {
        close();
        sq.focus();
      }
    });
    d.addEventListener("click", function (ev) { if (!sb.contains(ev.target)) close(); });
    sr.addEventListener("click", function (ev) {
      var a = ev.target.closest("a");
      if (a &amp;&amp; a.className === "more") { ev.preventDefault(); more(); sq.focus(); }
      else if (a) close();
    });
    <!-- Scrolled to the end of the results: the next page of the index. -->
    sr.addEventListener("scroll", function () {
      if (sr.scrollTop + sr.clientHeight >= sr.scrollHeight - 4 &amp;&amp; sr.querySelector("a.more")) more();
    });
  }

  <!-- A "#" link on every row that has an anchor. -->
  all("main tr[id]").forEach(function (r) {
    var a = d.createElement("a"), cell = r.querySelector("td.sig") || r.cells[0];
    a.className = "h";
    a.setAttribute("href", "#" + r.id);
    a.textContent = "#";
    cell.insertBefore(a, cell.querySelector(".where"));
  });

  var tools = d.querySelector(".tools");
  if (!tools) return;
  tools.hidden = false;
  var toc = d.querySelector(".toc details");
  if (toc &amp;&amp; !wide) toc.open = false;

  <!-- Private and protected members: shown unless switched off. -->
  var np = d.getElementById("np");
  np.addEventListener("change", function () { b.classList.toggle("hide-np", !np.checked); });

  <!-- The filter narrows the contents and the members to names that contain what was typed; a type whose own name matches keeps all its members. -->
  var q = d.getElementById("q"),
      rows = all("table.members > tbody > tr, table.decls > tbody > tr"),
      cards = all("article.card").reverse(),
      sections = all("main > section"),
      tocNames = all(".toc .names > li");
  cards.forEach(function (c) {
    c.vName = low(c.querySelector("h3 .name").textContent);
    c.vRows = [];
    c.vNested = all(".nested > article.card", c);
  });
  rows.forEach(function (r) {
    r.vName = nameOf(r);
    var c = r.parentNode.parentNode.closest("article.card");
    if (c) c.vRows.push(r);
  });
  function filter() {
    var s = low(q.value.trim());
    rows.forEach(function (r) { r.vHit = !s || r.vName.indexOf(s) >= 0; });
    cards.forEach(function (c) {
      var own = !s || c.vName.indexOf(s) >= 0, any = own;
      c.vRows.forEach(function (r) { if (own) r.vHit = true; any = any || r.vHit; });
      c.vNested.forEach(function (n) { any = any || !n.classList.contains("f-out"); });
      c.classList.toggle("f-out", !any);
    });
    rows.forEach(function (r) { r.classList.toggle("f-out", !r.vHit); });
    sections.forEach(function (sec) {
      if (sec.id === "sec-overview" || sec.id === "sec-units") return;
      sec.classList.toggle("f-out", !!s &amp;&amp; !sec.querySelector("article.card:not(.f-out), tbody > tr:not(.f-out)"));
    });
    tocNames.forEach(function (li) { li.classList.toggle("f-out", !!s &amp;&amp; low(li.textContent).indexOf(s) &lt; 0); });
  }
  var timer = 0;
  q.addEventListener("input", function () { clearTimeout(timer); timer = setTimeout(filter, rows.length > 2000 ? 120 : 0); });

  <!-- A-Z: contents, members and unit lists sorted by name; off again, back to declaration order. -->
  var az = d.getElementById("az"),
      lists = all(".toc .names, table.members > tbody, table.decls > tbody, ul.index, ul.units"),
      order = lists.map(function (l) { return Array.prototype.slice.call(l.children); });
  az.addEventListener("click", function () {
    var on = az.getAttribute("aria-pressed") !== "true";
    az.setAttribute("aria-pressed", String(on));
    lists.forEach(function (l, i) {
      var kids = order[i].slice();
      if (on) {
        var keys = kids.map(function (k) { return k.tagName === "TR" ? k.vName : low(k.textContent); });
        kids = kids.map(function (k, j) { return [keys[j], j, k]; })
                   .sort(function (x, y) { return x[0] &lt; y[0] ? -1 : x[0] > y[0] ? 1 : x[1] - y[1]; })
                   .map(function (x) { return x[2]; });
      }
      kids.forEach(function (k) { l.appendChild(k); });
    });
  });
})();
    </script>
  </xsl:template>

</xsl:stylesheet>
