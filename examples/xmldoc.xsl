<?xml version="1.0" encoding="utf-8"?>
<!--
  Renders one Delphi XML documentation file (the XML the compiler writes with
  "Generate XML documentation") as a self-contained HTML5 page.

  Plain XSLT 1.0, no extension functions, no external resources. Every
  selection walks a node's own children or descendants once; lookups across
  the file go through keys, so large form units stay linear.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:output method="html" encoding="utf-8" indent="no"/>

  <!-- Types declared in this unit, so that signatures can link to them. -->
  <xsl:key name="type" use="@name"
           match="/namespace/class | /namespace/struct | /namespace/object | /namespace/interface
                  | /namespace/enum | /namespace/set | /namespace/type | /namespace/pointer
                  | /namespace/array | /namespace/classref"/>

  <!-- Every enum value is also written as a constant of its enum type; the
       enum shows these, so the constants section leaves them out. -->
  <xsl:key name="enum-value" match="/namespace/enum/element" use="concat(../@name, '|', @name)"/>

  <xsl:variable name="nl" select="'&#10;'"/>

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
    <xsl:variable name="what">
      <xsl:choose>
        <xsl:when test="$contains">Program or package</xsl:when>
        <xsl:otherwise>Unit</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>

    <html lang="en">
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=utf-8"/>
        <meta name="viewport" content="width=device-width, initial-scale=1"/>
        <title><xsl:value-of select="@name"/> — Delphi documentation</title>
        <xsl:call-template name="css"/>
      </head>
      <body>
        <header>
          <p class="what"><xsl:value-of select="$what"/></p>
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
        </header>

        <xsl:if test="*">
          <nav class="toc">
            <h2>Contents</h2>
            <ul>
              <xsl:if test="devnotes"><li><a href="#overview">Overview</a></li></xsl:if>
              <xsl:call-template name="toc"><xsl:with-param name="set" select="$contains"/><xsl:with-param name="id">units</xsl:with-param><xsl:with-param name="title">Contained units</xsl:with-param></xsl:call-template>
              <xsl:call-template name="toc"><xsl:with-param name="set" select="$classes"/><xsl:with-param name="id">classes</xsl:with-param><xsl:with-param name="title">Classes</xsl:with-param><xsl:with-param name="names" select="true()"/></xsl:call-template>
              <xsl:call-template name="toc"><xsl:with-param name="set" select="$objects"/><xsl:with-param name="id">objects</xsl:with-param><xsl:with-param name="title">Objects</xsl:with-param><xsl:with-param name="names" select="true()"/></xsl:call-template>
              <xsl:call-template name="toc"><xsl:with-param name="set" select="$interfaces"/><xsl:with-param name="id">interfaces</xsl:with-param><xsl:with-param name="title">Interfaces</xsl:with-param><xsl:with-param name="names" select="true()"/></xsl:call-template>
              <xsl:call-template name="toc"><xsl:with-param name="set" select="$records"/><xsl:with-param name="id">records</xsl:with-param><xsl:with-param name="title">Records</xsl:with-param><xsl:with-param name="names" select="true()"/></xsl:call-template>
              <xsl:call-template name="toc"><xsl:with-param name="set" select="$enums"/><xsl:with-param name="id">enums</xsl:with-param><xsl:with-param name="title">Enumerations and sets</xsl:with-param></xsl:call-template>
              <xsl:call-template name="toc"><xsl:with-param name="set" select="$types"/><xsl:with-param name="id">types</xsl:with-param><xsl:with-param name="title">Other types</xsl:with-param></xsl:call-template>
              <xsl:call-template name="toc"><xsl:with-param name="set" select="$routines"/><xsl:with-param name="id">routines</xsl:with-param><xsl:with-param name="title">Routines</xsl:with-param></xsl:call-template>
              <xsl:call-template name="toc"><xsl:with-param name="set" select="$consts"/><xsl:with-param name="id">consts</xsl:with-param><xsl:with-param name="title">Constants</xsl:with-param></xsl:call-template>
              <xsl:call-template name="toc"><xsl:with-param name="set" select="$strings"/><xsl:with-param name="id">strings</xsl:with-param><xsl:with-param name="title">Resource strings</xsl:with-param></xsl:call-template>
              <xsl:call-template name="toc"><xsl:with-param name="set" select="$vars"/><xsl:with-param name="id">vars</xsl:with-param><xsl:with-param name="title">Variables</xsl:with-param></xsl:call-template>
              <xsl:call-template name="toc"><xsl:with-param name="set" select="$others"/><xsl:with-param name="id">others</xsl:with-param><xsl:with-param name="title">Other declarations</xsl:with-param></xsl:call-template>
            </ul>
          </nav>
        </xsl:if>

        <main>
          <xsl:if test="not(*)">
            <p class="empty">This file declares nothing.</p>
          </xsl:if>

          <xsl:if test="devnotes">
            <section id="overview">
              <h2>Overview</h2>
              <xsl:apply-templates select="devnotes" mode="doc"/>
            </section>
          </xsl:if>

          <xsl:if test="$contains">
            <section id="units">
              <h2>Contained units<xsl:text> </xsl:text><small><xsl:value-of select="count($contains)"/></small></h2>
              <ul class="units">
                <xsl:for-each select="$contains">
                  <li><xsl:value-of select="@name"/></li>
                </xsl:for-each>
              </ul>
            </section>
          </xsl:if>

          <xsl:call-template name="cards"><xsl:with-param name="set" select="$classes"/><xsl:with-param name="id">classes</xsl:with-param><xsl:with-param name="title">Classes</xsl:with-param></xsl:call-template>
          <xsl:call-template name="cards"><xsl:with-param name="set" select="$objects"/><xsl:with-param name="id">objects</xsl:with-param><xsl:with-param name="title">Objects</xsl:with-param></xsl:call-template>
          <xsl:call-template name="cards"><xsl:with-param name="set" select="$interfaces"/><xsl:with-param name="id">interfaces</xsl:with-param><xsl:with-param name="title">Interfaces</xsl:with-param></xsl:call-template>
          <xsl:call-template name="cards"><xsl:with-param name="set" select="$records"/><xsl:with-param name="id">records</xsl:with-param><xsl:with-param name="title">Records</xsl:with-param></xsl:call-template>

          <xsl:if test="$enums">
            <section id="enums">
              <h2>Enumerations and sets<xsl:text> </xsl:text><small><xsl:value-of select="count($enums)"/></small></h2>
              <table class="decls">
                <thead><tr><th>Name</th><th>Kind</th><th>Definition</th><th>Description</th></tr></thead>
                <tbody><xsl:apply-templates select="$enums" mode="type-row"/></tbody>
              </table>
            </section>
          </xsl:if>

          <xsl:if test="$types">
            <section id="types">
              <h2>Other types<xsl:text> </xsl:text><small><xsl:value-of select="count($types)"/></small></h2>
              <table class="decls">
                <thead><tr><th>Name</th><th>Kind</th><th>Definition</th><th>Description</th></tr></thead>
                <tbody><xsl:apply-templates select="$types" mode="type-row"/></tbody>
              </table>
            </section>
          </xsl:if>

          <xsl:if test="$routines">
            <section id="routines">
              <h2>Routines<xsl:text> </xsl:text><small><xsl:value-of select="count($routines)"/></small></h2>
              <xsl:call-template name="member-table"><xsl:with-param name="rows" select="$routines"/></xsl:call-template>
            </section>
          </xsl:if>

          <xsl:call-template name="const-table"><xsl:with-param name="set" select="$consts"/><xsl:with-param name="id">consts</xsl:with-param><xsl:with-param name="title">Constants</xsl:with-param></xsl:call-template>
          <xsl:call-template name="const-table"><xsl:with-param name="set" select="$strings"/><xsl:with-param name="id">strings</xsl:with-param><xsl:with-param name="title">Resource strings</xsl:with-param></xsl:call-template>

          <xsl:if test="$vars">
            <section id="vars">
              <h2>Variables<xsl:text> </xsl:text><small><xsl:value-of select="count($vars)"/></small></h2>
              <table class="decls vars">
                <thead><tr><th>Name</th><th>Type</th><th>Description</th></tr></thead>
                <tbody>
                  <xsl:for-each select="$vars">
                    <tr id="d-{@name}">
                      <td>
                        <code class="name"><xsl:value-of select="@name"/></code>
                        <xsl:if test="@visibility and @visibility != 'public'"><xsl:text> </xsl:text><xsl:call-template name="vis"/></xsl:if>
                        <xsl:if test="@file or @line or @offset or @size"><xsl:call-template name="where"/></xsl:if>
                      </td>
                      <td><code><xsl:call-template name="type-of"/></code></td>
                      <td><xsl:apply-templates select="devnotes | parameters/*/devnotes | */element/devnotes | element/devnotes" mode="doc"/></td>
                    </tr>
                  </xsl:for-each>
                </tbody>
              </table>
            </section>
          </xsl:if>

          <xsl:if test="$others">
            <section id="others">
              <h2>Other declarations<xsl:text> </xsl:text><small><xsl:value-of select="count($others)"/></small></h2>
              <table class="decls vars">
                <thead><tr><th>Element</th><th>Declaration</th><th>Description</th></tr></thead>
                <tbody>
                  <xsl:for-each select="$others">
                    <tr>
                      <td class="kind"><xsl:value-of select="name()"/></td>
                      <td><code><xsl:call-template name="generic-sig"/></code></td>
                      <td><xsl:apply-templates select="devnotes | parameters/*/devnotes | */element/devnotes | element/devnotes" mode="doc"/></td>
                    </tr>
                  </xsl:for-each>
                </tbody>
              </table>
            </section>
          </xsl:if>
        </main>
        <footer>Generated from the Delphi compiler's XML documentation for <xsl:value-of select="@name"/>.</footer>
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

  <xsl:template name="toc">
    <xsl:param name="set"/>
    <xsl:param name="id"/>
    <xsl:param name="title"/>
    <xsl:param name="names" select="false()"/>
    <xsl:if test="$set">
      <li>
        <a href="#{$id}"><xsl:value-of select="$title"/></a>
        <small><xsl:text> </xsl:text><xsl:value-of select="count($set)"/></small>
        <xsl:if test="$names">
          <div class="toc-names">
            <xsl:for-each select="$set">
              <a href="#d-{@name}"><xsl:value-of select="@name"/></a>
              <xsl:if test="position() != last()"><xsl:text> </xsl:text></xsl:if>
            </xsl:for-each>
          </div>
        </xsl:if>
      </li>
    </xsl:if>
  </xsl:template>

  <xsl:template name="cards">
    <xsl:param name="set"/>
    <xsl:param name="id"/>
    <xsl:param name="title"/>
    <xsl:if test="$set">
      <section id="{$id}">
        <h2><xsl:value-of select="$title"/><xsl:text> </xsl:text><small><xsl:value-of select="count($set)"/></small></h2>
        <xsl:apply-templates select="$set" mode="card"/>
      </section>
    </xsl:if>
  </xsl:template>

  <!-- ===================================================================
       Type cards: classes, objects, interfaces, records
       =================================================================== -->

  <xsl:template match="class | object | interface | struct" mode="card">
    <xsl:variable name="kw">
      <xsl:choose>
        <xsl:when test="self::struct and @packed = 'true'">packed record</xsl:when>
        <xsl:when test="self::struct">record</xsl:when>
        <xsl:otherwise><xsl:value-of select="local-name()"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <article class="card">
      <xsl:if test="parent::namespace"><xsl:attribute name="id">d-<xsl:value-of select="@name"/></xsl:attribute></xsl:if>
      <h3>
        <span class="kw"><xsl:value-of select="$kw"/></span>
        <xsl:text> </xsl:text>
        <xsl:value-of select="@name"/>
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
            <xsl:call-template name="type-link"><xsl:with-param name="t" select="@name"/><xsl:with-param name="title" select="@namespace"/></xsl:call-template>
          </xsl:for-each>
          <xsl:if test="@ancestor">
            <xsl:text> → </xsl:text>
            <xsl:call-template name="type-link"><xsl:with-param name="t" select="@ancestor"/></xsl:call-template>
          </xsl:if>
        </p>
      </xsl:if>
      <xsl:if test="interfaces/implements">
        <p class="chain">
          <span class="label">Implements</span>
          <xsl:for-each select="interfaces/implements">
            <xsl:call-template name="type-link"><xsl:with-param name="t" select="@name"/></xsl:call-template>
            <xsl:if test="position() != last()">, </xsl:if>
          </xsl:for-each>
        </p>
      </xsl:if>

      <xsl:apply-templates select="devnotes" mode="doc"/>

      <xsl:variable name="rows"
                    select="members/* | *[not(self::devnotes or self::ancestor or self::interfaces or self::members)]"/>
      <xsl:choose>
        <xsl:when test="$rows">
          <xsl:call-template name="member-table"><xsl:with-param name="rows" select="$rows"/></xsl:call-template>
        </xsl:when>
        <xsl:otherwise>
          <p class="muted">No members of its own.</p>
        </xsl:otherwise>
      </xsl:choose>

      <xsl:if test="members/class | members/object | members/struct | members/interface">
        <div class="nested">
          <xsl:apply-templates select="members/class | members/object | members/struct | members/interface" mode="card"/>
        </div>
      </xsl:if>

      <xsl:apply-templates select="ancestor" mode="inherited"/>
    </article>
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
        <xsl:value-of select="$m"/> methods, <xsl:value-of select="$p"/> properties, <xsl:value-of select="$e"/> events
      </summary>
      <xsl:for-each select="$chain">
        <div class="anc">
          <h4><xsl:value-of select="@name"/><xsl:if test="@namespace"><xsl:text> </xsl:text><small><xsl:value-of select="@namespace"/></small></xsl:if></h4>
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
          <xsl:call-template name="ref-list"><xsl:with-param name="refs" select="*[not(self::methodref or self::propertyref or self::eventref or self::ancestor or self::interfaces)]"/><xsl:with-param name="label">Other</xsl:with-param></xsl:call-template>
          <xsl:if test="*[devnotes]">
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
        <xsl:for-each select="$refs">
          <span title="{normalize-space(concat(@visibility, ' ', @procflags, ' ', @symflags))}"><xsl:value-of select="@name"/></span>
          <xsl:if test="position() != last()">, </xsl:if>
        </xsl:for-each>
      </p>
    </xsl:if>
  </xsl:template>

  <!-- ===================================================================
       Member tables: one row per field, routine, property, event, const
       =================================================================== -->

  <xsl:template name="member-table">
    <xsl:param name="rows"/>
    <table class="members">
      <thead><tr><th>Kind</th><th>Visibility</th><th>Declaration</th><th>Description</th></tr></thead>
      <tbody>
        <xsl:apply-templates select="$rows" mode="row"/>
      </tbody>
    </table>
  </xsl:template>

  <xsl:template match="*" mode="row">
    <tr>
      <xsl:if test="parent::namespace"><xsl:attribute name="id">d-<xsl:value-of select="@name"/></xsl:attribute></xsl:if>
      <td class="kind"><xsl:value-of select="local-name()"/></td>
      <td><xsl:call-template name="vis"/></td>
      <td class="sig"><code><xsl:apply-templates select="." mode="sig"/></code><xsl:if test="@file or @line or @offset or @size"><xsl:call-template name="where"/></xsl:if></td>
      <td><xsl:apply-templates select="devnotes | parameters/*/devnotes | */element/devnotes | element/devnotes" mode="doc"/></td>
    </tr>
  </xsl:template>

  <!-- A nested type gets a row here and its own card below the table. -->
  <xsl:template match="members/class | members/object | members/struct | members/interface" mode="row">
    <tr>
      <td class="kind">nested <xsl:value-of select="local-name()"/></td>
      <td><xsl:call-template name="vis"/></td>
      <td class="sig"><code><span class="kw"><xsl:value-of select="local-name()"/></span><xsl:text> </xsl:text><span class="name"><xsl:value-of select="@name"/></span></code></td>
      <td class="muted">Described below.</td>
    </tr>
  </xsl:template>

  <xsl:template name="vis">
    <xsl:if test="@visibility">
      <span class="vis vis-{translate(@visibility, ' ', '-')}"><xsl:value-of select="@visibility"/></span>
    </xsl:if>
  </xsl:template>

  <xsl:template name="where">
    <xsl:if test="@file or @line or @offset or @size">
      <span class="where">
        <xsl:value-of select="@file"/>
        <xsl:if test="@line">:<xsl:value-of select="@line"/></xsl:if>
        <xsl:if test="@offset"> offset <xsl:value-of select="@offset"/></xsl:if>
        <xsl:if test="@size"> size <xsl:value-of select="@size"/></xsl:if>
      </span>
    </xsl:if>
  </xsl:template>

  <xsl:template name="alias">
    <xsl:if test="@alias or (@namespace and not(self::ancestor))">
      <p class="alias">
        <xsl:choose>
          <xsl:when test="@alias">Alias of <code><xsl:call-template name="type-link"><xsl:with-param name="t" select="@alias"/></xsl:call-template></code></xsl:when>
          <xsl:otherwise>Declared</xsl:otherwise>
        </xsl:choose>
        <xsl:if test="@namespace"> in unit <code><xsl:value-of select="@namespace"/></code></xsl:if>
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
      <xsl:for-each select="parameters/parameter">
        <xsl:apply-templates select="." mode="param"/>
        <xsl:if test="position() != last()">; </xsl:if>
      </xsl:for-each>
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

  <xsl:template match="parameter" mode="param">
    <xsl:if test="@paramflags"><span class="kw"><xsl:value-of select="@paramflags"/></span><xsl:text> </xsl:text></xsl:if>
    <xsl:value-of select="@name"/>
    <xsl:if test="@type or array or type or pointer or set">
      <xsl:text>: </xsl:text>
      <xsl:call-template name="type-of"/>
    </xsl:if>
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
      <xsl:for-each select="parameters/parameter">
        <xsl:apply-templates select="." mode="param"/>
        <xsl:if test="position() != last()">; </xsl:if>
      </xsl:for-each>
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
        <xsl:call-template name="type-link"><xsl:with-param name="t" select="@type"/></xsl:call-template>
      </xsl:when>
      <xsl:when test="array | pointer | set | type">
        <xsl:apply-templates select="(array | pointer | set | type)[1]" mode="type-expr"/>
      </xsl:when>
      <xsl:otherwise><span class="muted">untyped</span></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="type-link">
    <xsl:param name="t"/>
    <xsl:param name="title"/>
    <xsl:choose>
      <xsl:when test="key('type', $t)">
        <a href="#d-{$t}"><xsl:if test="$title"><xsl:attribute name="title"><xsl:value-of select="$title"/></xsl:attribute></xsl:if><xsl:value-of select="$t"/></a>
      </xsl:when>
      <xsl:when test="$title">
        <span title="{$title}"><xsl:value-of select="$t"/></span>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$t"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="array" mode="type-expr">
    <span class="kw">array</span>
    <xsl:if test="@low or @high">[<xsl:value-of select="@low"/>..<xsl:value-of select="@high"/>]</xsl:if>
    <span class="kw"> of </span>
    <xsl:choose>
      <xsl:when test="array"><xsl:apply-templates select="array[1]" mode="type-expr"/></xsl:when>
      <xsl:when test="element/@type"><xsl:call-template name="type-link"><xsl:with-param name="t" select="element/@type"/></xsl:call-template></xsl:when>
      <xsl:when test="element"><xsl:apply-templates select="element[1]" mode="type-expr"/></xsl:when>
      <xsl:otherwise><span class="muted">?</span></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="element" mode="type-expr">
    <xsl:call-template name="type-of"/>
  </xsl:template>

  <xsl:template match="pointer" mode="type-expr">
    <xsl:call-template name="carets"><xsl:with-param name="n" select="@indircnt"/></xsl:call-template>
    <xsl:call-template name="type-link"><xsl:with-param name="t" select="@type"/></xsl:call-template>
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
      <xsl:when test="@type"><xsl:call-template name="type-link"><xsl:with-param name="t" select="@type"/></xsl:call-template></xsl:when>
      <xsl:otherwise><xsl:call-template name="element-list"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="type" mode="type-expr">
    <xsl:call-template name="type-link"><xsl:with-param name="t" select="@type"/></xsl:call-template>
  </xsl:template>

  <xsl:template match="classref" mode="type-expr">
    <span class="kw">class of </span>
    <xsl:call-template name="type-link"><xsl:with-param name="t" select="@ref"/></xsl:call-template>
  </xsl:template>

  <xsl:template match="enum" mode="type-expr">
    <xsl:call-template name="element-list"/>
  </xsl:template>

  <xsl:template match="*" mode="type-expr">
    <xsl:call-template name="generic-sig"/>
  </xsl:template>

  <xsl:template name="element-list">
    <xsl:text>(</xsl:text>
    <xsl:for-each select="element">
      <xsl:value-of select="@name"/>
      <xsl:if test="@value"> = <xsl:value-of select="@value"/></xsl:if>
      <xsl:if test="position() != last()">, </xsl:if>
    </xsl:for-each>
    <xsl:text>)</xsl:text>
  </xsl:template>

  <!-- One row of the enum/set and other-types tables. -->
  <xsl:template match="*" mode="type-row">
    <tr id="d-{@name}">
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
      <td><xsl:apply-templates select="devnotes | parameters/*/devnotes | */element/devnotes | element/devnotes" mode="doc"/></td>
    </tr>
  </xsl:template>

  <xsl:template name="const-table">
    <xsl:param name="set"/>
    <xsl:param name="id"/>
    <xsl:param name="title"/>
    <xsl:if test="$set">
      <section id="{$id}">
        <h2><xsl:value-of select="$title"/><xsl:text> </xsl:text><small><xsl:value-of select="count($set)"/></small></h2>
        <table class="decls">
          <thead><tr><th>Name</th><th>Type</th><th>Value</th><th>Description</th></tr></thead>
          <tbody>
            <xsl:for-each select="$set">
              <tr id="d-{@name}">
                <td>
                  <code class="name"><xsl:value-of select="@name"/></code>
                  <xsl:if test="@visibility and @visibility != 'public'"><xsl:text> </xsl:text><xsl:call-template name="vis"/></xsl:if>
                  <xsl:if test="@file or @line or @offset or @size"><xsl:call-template name="where"/></xsl:if>
                </td>
                <td><code><xsl:if test="@type"><xsl:call-template name="type-link"><xsl:with-param name="t" select="@type"/></xsl:call-template></xsl:if></code></td>
                <td class="value">
                  <code><xsl:value-of select="normalize-space(value)"/></code>
                  <xsl:if test="@symflags"><xsl:text> </xsl:text><span class="dir"><xsl:value-of select="@symflags"/></span></xsl:if>
                </td>
                <td><xsl:apply-templates select="devnotes | parameters/*/devnotes | */element/devnotes | element/devnotes" mode="doc"/></td>
              </tr>
            </xsl:for-each>
          </tbody>
        </table>
      </section>
    </xsl:if>
  </xsl:template>

  <!-- ===================================================================
       Doc comments: summary, param, returns, anything else, and plain text
       =================================================================== -->

  <xsl:template match="devnotes" mode="doc">
    <div class="doc">
      <xsl:if test="parent::retval"><xsl:attribute name="class">doc result</xsl:attribute></xsl:if>
      <xsl:if test="parent::retval"><span class="label">Result</span></xsl:if>
      <xsl:if test="parent::parameter"><span class="label"><xsl:value-of select="../@name"/></span></xsl:if>
      <xsl:if test="parent::element"><span class="label">Element</span></xsl:if>
      <xsl:apply-templates mode="doc"/>
    </div>
  </xsl:template>

  <xsl:template match="summary" mode="doc">
    <div class="summary"><xsl:apply-templates mode="doc"/></div>
  </xsl:template>

  <xsl:template match="param" mode="doc">
    <div class="param"><span class="pname"><xsl:value-of select="normalize-space(@name)"/></span><xsl:text> </xsl:text><xsl:apply-templates mode="doc"/></div>
  </xsl:template>

  <xsl:template match="returns" mode="doc">
    <div class="param"><span class="label">Returns</span><xsl:apply-templates mode="doc"/></div>
  </xsl:template>

  <xsl:template match="*" mode="doc">
    <div class="tag">
      <span class="label"><xsl:value-of select="local-name()"/></span>
      <xsl:for-each select="@*"><code><xsl:value-of select="."/></code><xsl:text> </xsl:text></xsl:for-each>
      <xsl:apply-templates mode="doc"/>
    </div>
  </xsl:template>

  <!-- Most notes hold one line of text between the line breaks that frame
       it; those go out at once. Others go line by line. -->
  <xsl:template match="text()" mode="doc">
    <xsl:variable name="u" select="translate(., ' &#9;&#13;', '')"/>
    <xsl:variable name="breaks" select="string-length($u) - string-length(translate($u, $nl, ''))"/>
    <xsl:choose>
      <xsl:when test="string-length($u) = $breaks"/>
      <xsl:when test="$breaks - number(starts-with($u, $nl)) - number(substring($u, string-length($u)) = $nl) = 0">
        <xsl:value-of select="normalize-space(.)"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="lines"><xsl:with-param name="s" select="."/></xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Doc text comes re-indented, one source line per line. Keep the line
       breaks (the block uses white-space: pre-line), trim each line, drop
       blank lines at either end and fold inner runs of them into one. -->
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

  <!-- ===================================================================
       Style
       =================================================================== -->

  <xsl:template name="css">
    <style>
:root{--fg:#1d232b;--muted:#68707c;--bg:#fff;--panel:#f6f8fa;--line:#d9dee4;--accent:#2358a6;--kw:#7a3e9d;--val:#1f7a4d}
@media (prefers-color-scheme:dark){:root{--fg:#e1e4e8;--muted:#98a1ad;--bg:#15181c;--panel:#1d2127;--line:#323841;--accent:#7fb0f5;--kw:#d19bf0;--val:#79d19f}}
*{box-sizing:border-box}
body{margin:0;color:var(--fg);background:var(--bg);font:15px/1.5 system-ui,-apple-system,"Segoe UI",Roboto,"Noto Sans","DejaVu Sans",sans-serif}
header,nav.toc,main,footer{max-width:1200px;margin:0 auto;padding:0 24px}
header{padding-top:28px;padding-bottom:12px;border-bottom:3px solid var(--accent)}
header .what{margin:0;text-transform:uppercase;letter-spacing:.08em;font-size:12px;color:var(--muted)}
h1{margin:2px 0 4px;font-size:30px;word-break:break-word}
.meta{margin:0;color:var(--muted)}
.meta b{color:var(--fg)}
nav.toc{margin-top:16px}
nav.toc h2{font-size:14px;text-transform:uppercase;letter-spacing:.06em;color:var(--muted);margin:0 0 6px}
nav.toc ul{margin:0;padding:0;list-style:none;columns:2 320px}
nav.toc li{break-inside:avoid;margin:0 0 6px}
.toc-names{font-size:13px;line-height:1.7}
.toc-names a{margin-right:.6em;font-family:ui-monospace,"DejaVu Sans Mono",Consolas,monospace;white-space:nowrap}
a{color:var(--accent);text-decoration:none}
a:hover{text-decoration:underline}
section{margin:28px 0}
h2{font-size:22px;border-bottom:1px solid var(--line);padding-bottom:4px}
h2 small,nav small{color:var(--muted);font-weight:normal;font-size:14px}
.card{border:1px solid var(--line);border-radius:8px;padding:14px 16px;margin:18px 0;background:var(--bg)}
.card h3{margin:0 0 6px;font-size:19px;font-family:ui-monospace,"DejaVu Sans Mono",Consolas,monospace;word-break:break-word}
.nested .card{margin-left:18px;border-style:dashed}
.chain,.alias{margin:4px 0;font-size:14px;font-family:ui-monospace,"DejaVu Sans Mono",Consolas,monospace;word-break:break-word}
.label{display:inline-block;min-width:0;margin-right:.6em;font:600 11px system-ui,sans-serif;text-transform:uppercase;letter-spacing:.05em;color:var(--muted)}
table{width:100%;border-collapse:collapse;margin:10px 0;font-size:14px}
th{text-align:left;font-size:12px;text-transform:uppercase;letter-spacing:.04em;color:var(--muted);border-bottom:2px solid var(--line);padding:4px 8px}
td{vertical-align:top;border-bottom:1px solid var(--line);padding:5px 8px}
tbody tr:hover{background:var(--panel)}
td.kind{white-space:nowrap;color:var(--muted);width:1%}
table.members td:nth-child(2){width:1%}
code{font-family:ui-monospace,"DejaVu Sans Mono",Consolas,monospace;font-size:13px;word-break:break-word}
table.decls td.sig{min-width:320px}
.kw{color:var(--kw)}
.name{font-weight:600}
.val{color:var(--val)}
td.value code{color:var(--val)}
.dir{color:var(--muted);font-style:italic}
.where{display:block;font-size:11px;color:var(--muted)}
.vis{display:inline-block;padding:0 6px;border-radius:9px;font-size:11px;line-height:18px;white-space:nowrap;background:var(--panel);border:1px solid var(--line);color:var(--muted)}
.vis-public{color:#1f7a4d;border-color:#9fd3b6}
.vis-published{color:#2358a6;border-color:#a6c3ec}
.vis-protected{color:#9a6700;border-color:#e6cf8f}
.vis-private,.vis-class-private,.vis-strict-private{color:#9e3a3a;border-color:#e2b0b0}
.doc{white-space:pre-line;margin:2px 0;overflow-wrap:anywhere}
.doc .doc{margin-top:4px}
td > .doc + .doc{margin-top:6px}
.doc.result{font-size:12px;color:var(--muted)}
table.members,table.decls{table-layout:fixed}
table.decls th:nth-child(1){width:26%}
table.decls th:nth-child(2){width:13%}
table.vars th:nth-child(2){width:34%}
code.name{word-break:normal;overflow-wrap:anywhere}
table.members th:nth-child(1){width:11%}
table.members th:nth-child(2){width:10%}
table.members th:nth-child(3){width:44%}
.summary{margin:0 0 2px}
.param,.tag{margin:2px 0 0 0}
.pname{font-family:ui-monospace,"DejaVu Sans Mono",Consolas,monospace;font-size:13px;font-weight:600;margin-right:.4em}
.card > .doc{margin:8px 0;padding:6px 10px;background:var(--panel);border-radius:6px}
details.inherited{margin-top:10px;border-top:1px dashed var(--line);padding-top:6px;font-size:13px}
details.inherited summary{cursor:pointer;color:var(--muted)}
.anc h4{margin:10px 0 2px;font-family:ui-monospace,"DejaVu Sans Mono",Consolas,monospace;font-size:14px}
.anc h4 small{color:var(--muted);font-weight:normal}
.refs{margin:2px 0;line-height:1.6}
.refdocs{margin:4px 0 0 12px}
.refdocs dt{font-family:ui-monospace,"DejaVu Sans Mono",Consolas,monospace;font-weight:600}
.refdocs dd{margin:0 0 4px 16px}
ul.units{columns:4 250px;overflow-wrap:anywhere;padding-left:18px;font-family:ui-monospace,"DejaVu Sans Mono",Consolas,monospace;font-size:13px}
.elements{font-family:ui-monospace,"DejaVu Sans Mono",Consolas,monospace;font-size:12px;color:var(--muted)}
.muted{color:var(--muted)}
.empty{color:var(--muted);font-style:italic}
footer{margin-top:40px;padding-top:10px;padding-bottom:30px;border-top:1px solid var(--line);font-size:12px;color:var(--muted)}
    </style>
  </xsl:template>

</xsl:stylesheet>
